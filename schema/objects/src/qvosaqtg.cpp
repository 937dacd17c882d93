/*
 * Edits a queue table's general properties and storage settings. InitializeDialog loads the lists
 * and the table's values into the controls, and OnCommand sends each later change to a handler
 * that updates the table object. The sort grid is driven by clicks: the table's sort column list
 * holds the chosen keys in order, and the second column shows their positions. Payload and object
 * type changes also decide whether the property sheet has its third page, for LOB columns. The
 * storage page enables its controls according to whether the object is still being created.
 */
#include "qvos/qvosaqtg.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvopropertysheet.h"
#include "plat/admin/qvxadbapp.h"
#include "plat/admin/qvxxcoreutility.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/controls.h"
#include "plat/ui/waitcursor.h"
#include "qvos/qvosadvqueuetable.h"
#include "qvos/qvosquery.h"
#include "qvosgridfont.h"
#include "qvospagesupport.h"

using namespace qvos::pagesupport;

namespace {

constexpr const char* kSource = "qvosaqtg";
constexpr const char* kDefault = "<Default>";
constexpr UINT kMsgSortKey = 5019, kMsgPosition = 5020;
// The order must match kEnqueueRow and kPriorityRow, and SortKeyOfText recognises these labels by
// their words, so changing a label can break the sort grid.
constexpr const char* kRowLabels[2] = {"Enqueue Time", "Priority"};

// Chooses the first entry that begins with the text; false when none does.
bool SelectPrefix(CComboBox* box, const CString& text) {
  // An empty text counts as no match, and the current selection is then left alone.
  const int at = text.IsEmpty() ? -1 : box->FindString(-1, text);
  if (at >= 0) box->SetCurSel(at);
  return at >= 0;
}

// The box is emptied first, so a null result leaves it empty.
void Fill(CComboBox* box, const std::unique_ptr<QveDataSet>& rows, bool skipEmpty) {
  box->ResetContent();
  for (int r = 0; rows && r < rows->NumRows(); ++r) {
    if (skipEmpty && rows->GetItem(r, 0).empty()) continue;
    box->AddString(rows->GetItem(r, 0).c_str());
  }
}

bool Contains(const CString& s, const char* part) { return s.str().find(part) != std::string::npos; }

// The position is saved before GetNext moves past it. Keys are compared whole, so pass the names
// that SortKeyOfText returns.
POSITION FindKey(CStringList& list, const CString& key) {
  for (POSITION p = list.GetHeadPosition(); p;) {
    POSITION at = p;
    if (list.GetNext(p) == key) return at;
  }
  return nullptr;
}

}  // namespace

// ---- general page ----

QvosAQTGeneralPage::QvosAQTGeneralPage() : QvoPropertyPage(IDD_AQT_GENERAL) {}

QvosAQTGeneralPage::QvosAQTGeneralPage(QvosAdvQueueTable* table) : QvoPropertyPage(IDD_AQT_GENERAL), table_(table) {}

QvosAQTGeneralPage::~QvosAQTGeneralPage() { grid_.DestroyWindow(); }

void QvosAQTGeneralPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  table_ = dynamic_cast<QvosAdvQueueTable*>(object);
}

// Turns a grid label or a piece of a stored sort order into the key kept in the list: both Enqueue
// Time and ENQ_TIME give ENQ_TIME. The search is case-sensitive, and an unknown text is reported
// and gives an empty key.
CString QvosAQTGeneralPage::SortKeyOfText(const CString& text) {
  if (Contains(text, "Enq") || Contains(text, "ENQ")) return "ENQ_TIME";
  if (Contains(text, "Priority") || Contains(text, "PRIORITY")) return "PRIORITY";
  QmrAssertFailedLine(kSource, __LINE__);
  return CString();
}

BOOL QvosAQTGeneralPage::OnInitDialog() {
  grid_.Attach(this, IDC_AQT_SORTGRID);
  grid_.SetUp(2, 0);
  qvos::detail::ClientFont(grid_);
  grid_.SetColumnKind(0, CMmtx::kText);
  grid_.SetColumnHeading(0, Msg(kMsgSortKey));
  grid_.SetColumnWidth(0, 20);
  grid_.SetColumnKind(1, CMmtx::kText);
  grid_.SetColumnHeading(1, Msg(kMsgPosition));
  grid_.SetColumnWidth(1, 7);
  CMmtx::Events events;
  // Clicks are the only grid event handled, because the cells are locked and positions are
  // assigned by OnSortGridClick.
  events.clicked = [this](long c, long r) { OnSortGridClick(c, r); };
  grid_.SetEvents(events);
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

// The order matters: InitSortGrid creates the rows that ShowSortOrder numbers, and grouping is
// applied last because it may take a key out again.
void QvosAQTGeneralPage::InitializeDialog() {
  if (!table_) return;
  QvosAdvQueueTable& t = *table_;
  ++filling_;
  // Tablespaces.
  CComboBox* spaces = Box(this, IDC_AQT_TABLESPACE);
  spaces->ResetContent();
  spaces->AddString(kDefault);
  try {
    auto rows = qvos::Query(t.GetSession(), "TablespaceInfo", {});
    for (int r = 0; rows && r < rows->NumRows(); ++r) spaces->AddString(rows->GetItem(r, 0).c_str());
  } catch (const COleDispatchException& e) {
    QmrTrace("The tablespace list keeps what it has: %s\n", e.m_strDescription.c_str());
  }
  // The first entry is selected beforehand, so it stays selected when the table names no
  // tablespace or one that is not listed.
  spaces->SetCurSel(0);
  SelectPrefix(spaces, t.GetTablespace());
  Enable(this, {IDC_AQT_TABLESPACE_LABEL, IDC_AQT_TABLESPACE}, t.IsCreating());

  FillSchemaList();
  FillObjectTypeLists();
  InitSortGrid();
  if (!t.IsCreating()) {
    DisableForExisting();
    // An existing table only has its positions displayed; a table being created also gets its sort
    // column list filled from the text.
    ShowSortOrder(false);
  } else if (!t.GetSortOrder().IsEmpty()) {
    ShowSortOrder(true);
  }
  SetDlgItemText(IDC_AQT_NAME, t.GetObjectName());
  SetDlgItemText(IDC_AQT_COMMENT, t.GetUserComment());
  CheckDlgButton(IDC_AQT_RAW, t.IsPayloadTypeRaw() ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_AQT_OBJECT, t.IsPayloadTypeObject() ? BST_CHECKED : BST_UNCHECKED);
  --filling_;
  if (t.IsPayloadTypeRaw()) EnableObjectTypeControls(FALSE);
  ++filling_;
  CheckDlgButton(IDC_AQT_MULTIPLE, t.IsMultipleRecipients() ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_AQT_GROUPING, t.IsTransactionalMessageGrouping() ? BST_CHECKED : BST_UNCHECKED);
  --filling_;
  if (t.IsCreating()) ApplyGroupingToSortGrid(t.IsTransactionalMessageGrouping() ? 1 : 0);
}

// For a new table without a schema the default schema is set on the table. Otherwise the given
// schema also becomes the owner. The box finally shows the table's owner.
void QvosAQTGeneralPage::FillSchemaList() {
  QvosAdvQueueTable& t = *table_;
  CComboBox* box = Box(this, IDC_AQT_SCHEMA);
  Fill(box, qvos::Query(t.GetSession(), "UserList", {}), false);
  if (t.IsCreating()) {
    if (t.GetSchemaName().IsEmpty()) {
      t.SetViewSchema(t.GetDefaultSchemaName());
    } else {
      SelectPrefix(box, t.GetSchemaName());
      t.SetOwner(t.GetSchemaName());
    }
  }
  SelectPrefix(box, t.GetOwner());
}

// Fills the owner list, settles the object schema, and only then loads the types, because that
// query takes the schema just set.
void QvosAQTGeneralPage::FillObjectTypeLists() {
  QvosAdvQueueTable& t = *table_;
  CoWubSes* s = t.GetSession();
  CComboBox* owners = Box(this, IDC_AQT_TYPE_OWNER);
  Fill(owners, qvos::Query(s, "GetObjectOwners", {}), true);
  const bool emptyType = t.GetObjectType().IsEmpty();
  if (!emptyType) {
    auto rows = qvos::Query(s, "GetObjectTypeOwner", {t.GetObjectType()});
    const CString owner = rows && rows->NumRows() > 0 ? CString(rows->GetItem(0, 0)) : CString();
    // An owner missing from the list is added, so the box can still offer it.
    if (!SelectPrefix(owners, owner) && !owner.IsEmpty()) owners->AddString(owner);
    t.SetObjectSchema(owner);
  } else {
    CString owner = t.GetDefaultSchemaName();
    if (!SelectPrefix(owners, owner)) {
      // If the default schema owns no listed types, the first owner is taken, and the table is
      // given the owner that the box shows.
      if (owners->GetCount() > 0) owners->SetCurSel(0);
      owner = Selected(owners);
    } else {
      owner = Selected(owners);
    }
    t.SetObjectSchema(owner);
  }
  CComboBox* types = Box(this, IDC_AQT_TYPE);
  Fill(types, qvos::Query(s, "GetObjectTypesForOwner", {t.GetObjectSchema()}), false);
  if (!emptyType) {
    if (!SelectPrefix(types, t.GetObjectType())) types->AddString(t.GetObjectType());
  } else if (types->GetCount() > 0) {
    types->SetCurSel(0);
    // The preselected type is stored at once, since selecting it from code sends no change
    // notification.
    t.SetObjectType(Selected(types));
  }
}

void QvosAQTGeneralPage::InitSortGrid() {
  grid_.RemoveAllRows();
  for (long r = 0; r < 2; ++r) {
    grid_.InsertRow(r);
    grid_.SetCellText(0, r, kRowLabels[r]);
    grid_.SetCellText(1, r, "");
    grid_.SetCellEditable(0, r, false);
    grid_.SetCellEditable(1, r, false);
  }
}

// The tablespace box is not listed here because InitializeDialog has already set its state.
void QvosAQTGeneralPage::DisableForExisting() {
  EnableObjectTypeControls(FALSE);
  Enable(this,
         {IDC_AQT_NAME, IDC_AQT_SCHEMA, IDC_AQT_COMMENT, IDC_AQT_RAW, IDC_AQT_OBJECT, IDC_AQT_MULTIPLE,
          IDC_AQT_GROUPING, IDC_AQT_SORTGRID, 1187, 1188, 1189, 1190, 1191, 1192},
         FALSE);
}

// Splits the comma-separated order and numbers the matching rows. ENQ_TIME,PRIORITY gives the
// enqueue row 1 and the priority row 2. With rebuild set, each key is also added to the table's
// list unless it is already there.
void QvosAQTGeneralPage::ShowSortOrder(bool rebuild) {
  QvosAdvQueueTable& t = *table_;
  const std::string order = t.GetSortOrder().str();
  int n = 0;
  size_t start = 0;
  while (start <= order.size()) {
    size_t comma = order.find(',', start);
    if (comma == std::string::npos) comma = order.size();
    CString piece(order.substr(start, comma - start));
    piece.Trim();
    start = comma + 1;
    long row = -1;
    if (Contains(piece, "ENQ"))
      row = kEnqueueRow;
    else if (Contains(piece, "PRIORITY"))
      row = kPriorityRow;
    if (row < 0) {
      // Empty pieces and NONE are expected and take no position; anything else unknown is reported
      // and skipped.
      if (!piece.IsEmpty() && !Contains(piece, "NONE")) QmrAssertFailedLine(kSource, __LINE__);
      continue;
    }
    ++n;
    grid_.SetCellText(1, row, Decimal(n));
    if (rebuild) {
      const CString key = SortKeyOfText(piece);
      if (!FindKey(t.GetSortColumns(), key)) t.GetSortColumns().AddTail(key);
    }
  }
}

// Takes a key out and closes the gap in the numbering. If the enqueue row is 1 and the priority
// row 2, removing the first blanks its cell and turns the 2 into 1.
void QvosAQTGeneralPage::RemoveSortKey(long row) {
  QvosAdvQueueTable& t = *table_;
  CStringList& keys = t.GetSortColumns();
  const CString key = SortKeyOfText(grid_.GetCellText(0, row));
  POSITION pos = FindKey(keys, key);
  if (!pos) return;
  int removed = 0;
  QvxnString::ConvertToInteger(grid_.GetCellText(1, row), removed);
  keys.RemoveAt(pos);
  grid_.SetCellText(1, row, "");
  for (long r = 0; r < grid_.GetRowCount(); ++r) {
    int at = 0;
    // Blank cells are meant to fail the conversion and so stay blank.
    if (QvxnString::ConvertToInteger(grid_.GetCellText(1, r), at) && at > removed)
      grid_.SetCellText(1, r, Decimal(at - 1));
  }
}

// A click toggles the key: a chosen one is removed, a new one goes to the end and its position is
// the new list count. Only a table being created can be changed this way.
void QvosAQTGeneralPage::OnSortGridClick(long column, long row) {
  if (!table_) return;
  QvosAdvQueueTable& t = *table_;
  if (column != 0 && column != 1) {
    t.OnModifiedSortList();
    return;
  }
  if (!t.IsCreating() || row < 0 || row > 1) return;
  if (row == kEnqueueRow && !enqueueSelectable_) return;
  const CString key = SortKeyOfText(grid_.GetCellText(0, row));
  if (FindKey(t.GetSortColumns(), key)) {
    RemoveSortKey(row);
  } else {
    t.GetSortColumns().AddTail(key);
    grid_.SetCellText(1, row, Decimal(t.GetSortColumns().GetCount()));
  }
  t.OnModifiedSortList();
  SetModified(t.IsModified());
}

// With grouping on, the enqueue row no longer reacts to clicks, and its key is dropped if it had
// been chosen.
void QvosAQTGeneralPage::ApplyGroupingToSortGrid(int grouping) {
  enqueueSelectable_ = grouping == 0;
  if (grouping && FindKey(table_->GetSortColumns(), "ENQ_TIME")) RemoveSortKey(kEnqueueRow);
}

void QvosAQTGeneralPage::EnableObjectTypeControls(BOOL enable) {
  Enable(this, {IDC_AQT_TYPE_OWNER_LABEL, IDC_AQT_TYPE, IDC_AQT_TYPE_LABEL, IDC_AQT_TYPE_OWNER}, enable);
  UpdateLobPage();
}

// Keeps the sheet at three pages when the table has LOB columns and removes the last page when it
// has none. The page count is tested first, so repeated calls do not add or remove a page twice.
void QvosAQTGeneralPage::UpdateLobPage() {
  if (!table_) return;
  QvoPropertySheet* sheet = GetPS();
  if (!sheet) return;
  CWaitCursor wait;
  const BOOL lobs = table_->AreLobColumns();
  if (lobs && sheet->GetPageCount() != 3)
    sheet->AddNPages(table_->GetNumPages() - 1, 1);
  else if (!lobs && sheet->GetPageCount() == 3)
    sheet->RemoveLastNPages(1);
}

// LOB storage goes first because it was set for the previous payload; the type controls and the
// extra page are then brought in line with the new one.
void QvosAQTGeneralPage::OnPayload(const char* payload) {
  QvosAdvQueueTable& t = *table_;
  t.RemoveAllLobStorage(0);
  t.SetPayloadType(payload);
  EnableObjectTypeControls(CString(payload) == "OBJECT" ? TRUE : FALSE);
}

void QvosAQTGeneralPage::OnSelChangeObjectType() {
  QvosAdvQueueTable& t = *table_;
  t.RemoveAllLobStorage(0);
  t.SetObjectType(Selected(Box(this, IDC_AQT_TYPE)));
  UpdateLobPage();
}

// Loads the new owner's types and makes the first one the table's type. Schema and type are both
// set before UpdateLobPage, which asks the table about its LOB columns.
void QvosAQTGeneralPage::OnSelChangeTypeOwner() {
  QvosAdvQueueTable& t = *table_;
  t.RemoveAllLobStorage(0);
  const CString owner = Selected(Box(this, IDC_AQT_TYPE_OWNER));
  CComboBox* types = Box(this, IDC_AQT_TYPE);
  {
    CWaitCursor wait;
    try {
      Fill(types, qvos::Query(t.GetSession(), "GetObjectTypesForOwner", {owner}), false);
    } catch (const COleDispatchException& e) {
      // The list stays empty rather than showing another owner's types.
      types->ResetContent();
      QmrTrace("The types of %s stay unlisted: %s\n", owner.str().c_str(), e.m_strDescription.c_str());
    } catch (const std::exception& e) {
      types->ResetContent();
      QmrAssertFailedLine(kSource, __LINE__);
      QmrTrace("The types of %s stay unlisted: %s\n", owner.str().c_str(), e.what());
    }
  }
  t.SetObjectSchema(owner);
  if (types->GetCount() > 0) types->SetCurSel(0);
  t.SetObjectType(Selected(types));
  UpdateLobPage();
}

void QvosAQTGeneralPage::OnMultipleRecipients() {
  QvosAdvQueueTable& t = *table_;
  // The new state is the opposite of what the table holds, not what the button shows, and the
  // button is then set to match.
  const int v = t.IsMultipleRecipients() ? 0 : 1;
  CheckDlgButton(IDC_AQT_MULTIPLE, v ? BST_CHECKED : BST_UNCHECKED);
  t.SetMultipleRecipients(v);
}

void QvosAQTGeneralPage::OnMessageGrouping() {
  QvosAdvQueueTable& t = *table_;
  const int v = t.IsTransactionalMessageGrouping() ? 0 : 1;
  CheckDlgButton(IDC_AQT_GROUPING, v ? BST_CHECKED : BST_UNCHECKED);
  ApplyGroupingToSortGrid(v);
  t.SetTransactionalMessageGrouping(v);
}

void QvosAQTGeneralPage::OnSelChangeTablespace() {
  QvosAdvQueueTable& t = *table_;
  CComboBox* box = Box(this, IDC_AQT_TABLESPACE);
  // For a new table the first entry, filled from kDefault, is stored as an empty name instead of
  // its display text.
  if (t.IsCreating() && box->GetCurSel() == 0)
    t.SetTablespace("");
  else
    t.SetTablespace(Selected(box));
}

// Handled commands end by refreshing the modified state; all others go to the base class.
BOOL QvosAQTGeneralPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (!table_ || filling_) return QvoPropertyPage::OnCommand(wParam, lParam);
  QvosAdvQueueTable& t = *table_;
  // Handlers change controls themselves, and the notifications this raises must not start another
  // handler.
  ++filling_;
  bool handled = true;
  CString text;
  if (code == EN_CHANGE) GetDlgItemText(int(id), text);
  if (code == EN_CHANGE && id == IDC_AQT_NAME)
    t.SetQueueTableName(text);
  else if (code == EN_CHANGE && id == IDC_AQT_COMMENT)
    t.SetUserComment(text);
  else if (code == CBN_SELCHANGE && id == IDC_AQT_SCHEMA)
    t.SetViewSchema(Selected(Box(this, id)));
  else if (code == BN_CLICKED && id == IDC_AQT_RAW)
    OnPayload("RAW");
  else if (code == BN_CLICKED && id == IDC_AQT_OBJECT)
    OnPayload("OBJECT");
  else if (code == CBN_SELCHANGE && id == IDC_AQT_TYPE_OWNER)
    OnSelChangeTypeOwner();
  else if (code == CBN_SELCHANGE && id == IDC_AQT_TYPE)
    OnSelChangeObjectType();
  else if (code == BN_CLICKED && id == IDC_AQT_MULTIPLE)
    OnMultipleRecipients();
  else if (code == BN_CLICKED && id == IDC_AQT_GROUPING)
    OnMessageGrouping();
  else if (code == CBN_SELCHANGE && id == IDC_AQT_TABLESPACE)
    OnSelChangeTablespace();
  else
    handled = false;
  --filling_;
  if (!handled) return QvoPropertyPage::OnCommand(wParam, lParam);
  SetModified(t.IsModified());
  return TRUE;
}

// ---- storage page ----

QvosAQTStoragePage::QvosAQTStoragePage() : QvosStoragePage() {}

QvosAQTStoragePage::QvosAQTStoragePage(QvosAdvQueueTable* table) : QvosStoragePage(table) {}

QvosAQTStoragePage::~QvosAQTStoragePage() = default;

BOOL QvosAQTStoragePage::OnInitDialog() {
  QvosStoragePage::OnInitDialog();
  return TRUE;
}

BOOL QvosAQTStoragePage::OnSetActive() {
  const BOOL base = QvosStoragePage::OnSetActive();
  if (!base) return base;
  // Runs after the base class has activated the page, so these settings are applied last.
  EnableStorageControls();
  return TRUE;
}

// Only the sizes of later extents, the extent limit and the space and
// transaction limits of blocks change after creation.
void QvosAQTStoragePage::EnableStorageControls() {
  QvosExtentObj* o = GetExtentObj();
  if (!o) return;
  const BOOL creating = o->IsCreating();
  Enable(this,
         {IDC_ST_INITIAL_LABEL, IDC_ST_INITIAL, IDC_ST_INITIAL_UNIT, IDC_ST_MINEXTENTS_LABEL, IDC_ST_MINEXTENTS,
          IDC_ST_INITRANS_LABEL, IDC_ST_INITRANS, IDC_ST_FREELISTS_LABEL, IDC_ST_FREELISTS, IDC_ST_FLGROUPS_LABEL,
          IDC_ST_FLGROUPS, IDC_ST_FRAME4},
         creating);
  // The edit for the extent limit is left out here because its state depends on the button read
  // below.
  Enable(this,
         {IDC_ST_NEXT_LABEL, IDC_ST_NEXT, IDC_ST_NEXT_UNIT, IDC_ST_MAXEXTENTS_LABEL, IDC_ST_PCTINCREASE_LABEL,
          IDC_ST_PCTINCREASE, IDC_ST_PCTFREE_LABEL, IDC_ST_PCTFREE, IDC_ST_PCTUSED_LABEL, IDC_ST_PCTUSED,
          IDC_ST_MAXTRANS_LABEL, IDC_ST_MAXTRANS},
         TRUE);
  // The extent limit's value edit follows its UNLIMITED / value choice.
  Enable(this, {IDC_ST_MAXEXTENTS}, IsDlgButtonChecked(IDC_ST_UNLIMITED) == BST_CHECKED ? FALSE : TRUE);
}
