/*
 * Runs the property page for a table's constraints with two grids: one row for each constraint
 * above, and the columns of the selected constraint, current_, in the other. Each constraint row
 * carries its QvosConstraint pointer, and a blank last row without one turns into a new constraint
 * when it is clicked or edited. Grid events pass through GridEvent, which reports errors, runs the
 * deferred grid work noted in posted_ and updates the sheet's modified state. Edits go straight
 * into the table's objects. New constraints can be edited freely, while stored ones can be
 * enabled, disabled or dropped.
 */
#include "qvos/qvostbcn.h"

#include <vector>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxadbapp.h"
#include "plat/admin/qvxxcoreutility.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/cframewnd.h"
#include "plat/ui/messagebox.h"
#include "plat/ui/waitcursor.h"
#include "qvos/qvoscolumn.h"
#include "qvos/qvosconstraint.h"
#include "qvos/qvosquery.h"
#include "qvos/qvostable.h"
#include "qvosgridfont.h"

namespace {

// Paired with a number that is different at each assertion in this source, so a trace points to
// one check.
constexpr const char* kSource = "qvostbcn";
// Bits that are combined in posted_: 1 asks for the constraint grid's deferred work, 2 for the
// column grid's, and 3 would run both.
constexpr int kPostConstraintGrid = 1, kPostColumnGrid = 2;  // the page's messages 0x401 and 0x402
constexpr UINT kMsgNoName = 3547, kMsgCaption = 3537, kMsgSecondPrimary = 3408;

CString Msg(UINT number) {
  QvxnString s;
  s.LoadMessage(number, "QVS", 0);
  return s;
}

void Tell(const std::string& text, UINT number = 0) {
  plat::ui::MessageBoxRequest box;
  box.text = text;
  box.style = MB_OK;
  box.messageNumber = number;
  plat::ui::ShowMessageBox(box);
}

// Serves both as the drop-down list of the type column and as the test in KnownType, so the two
// cannot disagree.
const char* const kTypes[] = {"UNIQUE", "PRIMARY", "FOREIGN", "CHECK"};

bool KnownType(const CString& type) {
  for (const char* t : kTypes)
    if (type == t) return true;
  return false;
}

}  // namespace

QvosTBConstraintPage::QvosTBConstraintPage() : QvoPropertyPage(IDD_TB_CONSTRAINTS) {}

QvosTBConstraintPage::QvosTBConstraintPage(QvosTable* table) : QvoPropertyPage(IDD_TB_CONSTRAINTS), table_(table) {}

QvosTBConstraintPage::~QvosTBConstraintPage() = default;

void QvosTBConstraintPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  table_ = dynamic_cast<QvosTable*>(object);
}

// The row item holds the pointer as an integer. The blank last row has no item and gives null,
// which callers use to recognise it.
QvosConstraint* QvosTBConstraintPage::ConstraintAt(long row) const {
  return reinterpret_cast<QvosConstraint*>(constraintGrid_.GetRowItem(row));
}

void QvosTBConstraintPage::SetCheck(QvxcSpreadSheet& grid, long column, long row, bool checked) {
  if (!QvxcSpread::SetCellBitmapByColIndexRowIndex(grid, column, row, checked ? CMmtx::kCheckMark : CMmtx::kEmptyBox))
    QmrAssertFailedLine(kSource, 1);
}

void QvosTBConstraintPage::ShowCaption(const QvxnString& name) {
  CString text;
  // The message text itself is the format string, so message 3537 must have no placeholder beyond
  // the one for the name.
  text.Format(Msg(kMsgCaption).GetString(), name.GetString());
  SetDlgItemText(IDC_TBCN_CAPTION, text);
}

// Appends the first column of each result row to out, keeping what is there. A null result adds
// nothing; a dispatch error goes on to the caller, and the callers treat it differently.
void QvosTBConstraintPage::ListFromAction(const char* action, std::initializer_list<CString> params,
                                          CStringArray& out) {
  auto rows = qvos::Query(table_->GetSession(), action, params);
  for (int r = 0; rows && r < rows->NumRows(); ++r) out.Add(CString(rows->GetItem(r, 0)));
}

// The names are collected before the grid is touched, so a dispatch error leaves the previous
// drop-down list whole. A query without a result empties the list.
void QvosTBConstraintPage::LoadReferencedColumns(const QvxnString& schema, const QvxnString& table) {
  CStringArray columns;
  try {
    ListFromAction("ColumnList", {schema, table}, columns);
  } catch (const COleDispatchException& e) {
    QmrTrace("The referenced columns stay as they were: %s\n", e.m_strDescription.c_str());
    return;
  }
  columnGrid_.SetColumnList(kRefdColumn, columns);
}

// The common frame of the grid events. A dispatch error ends the handler's own work with a
// message, but the deferred work and the modified state below are still handled.
template <class F>
void QvosTBConstraintPage::GridEvent(F&& body) {
  try {
    body();
  } catch (const COleDispatchException& e) {
    Tell(e.m_strDescription);
  }
  // The bits are copied and cleared before the deferred work runs, so an event raised by that work
  // starts with none set and cannot repeat it.
  const int posted = posted_;
  posted_ = 0;
  if (posted & kPostConstraintGrid) constraintGrid_.RunDeferred();
  if (posted & kPostColumnGrid) columnGrid_.RunDeferred();
  // The sheet's Apply follows the table's modified state.
  if (table_ && !filling_) SetModified(table_->IsModified());
}

// ---- set-up and fill ----

double QvosTBConstraintPage::ComputeGridSettingHeight() {
  const int height = constraintGrid_.GetFontHeight();
  return height > 0 ? 3.0 * height : 30.0;
}

// Here width0_ belongs to the constraint's own columns and width1_ to the referenced ones, which
// get the odd pixel: 301 becomes 150 and 151.
void QvosTBConstraintPage::ComputeColumnWidths() {
  CRect rect;
  columnGrid_.GetWindowRect(&rect);
  const int w = rect.Width() - columnGrid_.GetRowHeaderWidth();
  width0_ = w / 2;
  width1_ = w - width0_;
  scrollBarWidth_ = GetSystemMetrics(SM_CXVSCROLL);
}

BOOL QvosTBConstraintPage::OnInitDialog() {
  // The grids exist before the base fills the page (InitializeDialog).
  ++filling_;
  QvxcSpreadSheet& g = constraintGrid_;
  g.Attach(this, IDC_TBCN_CONSTRAINTS);
  g.SetUp(7, 0);
  qvos::detail::ClientFont(g);
  g.SetRowHeaderWidth(20);
  // Taken after ClientFont, because the value depends on the grid's font. The column grid gets the
  // same value further down.
  setting37_ = short(ComputeGridSettingHeight());
  g.SetGridSetting(37, setting37_);
  for (long c : {long(kName), long(kType), long(kRefdSchema), long(kRefdTable), long(kCheck)})
    g.SetColumnKind(c, CMmtx::kText);
  for (long c : {long(kDisabled), long(kCascade)})
    if (!QvxcSpread::SetColumnBitmapByIndex(g, c, CMmtx::kEmptyBox)) QmrAssertFailedLine(kSource, 2);
  CStringArray types, schemas;
  for (const char* t : kTypes) types.Add(t);
  g.SetColumnList(kType, types);
  // A failed query must not stop the dialog from opening; the schema column then has an empty
  // drop-down list.
  try {
    ListFromAction("UserList", {}, schemas);
  } catch (const COleDispatchException& e) {
    QmrTrace("The schema list stays empty: %s\n", e.m_strDescription.c_str());
  }
  g.SetColumnList(kRefdSchema, schemas);
  g.SetColumnList(kRefdTable, CStringArray());
  const struct {
    long column;
    UINT heading;
    short width;
  } columns[] = {{kName, 3508, 9},      {kType, 3527, 7},    {kDisabled, 3528, 4}, {kRefdSchema, 3529, 7},
                 {kRefdTable, 3530, 7}, {kCascade, 3531, 5}, {kCheck, 3532, 10}};
  for (const auto& c : columns) {
    g.SetColumnHeading(c.column, Msg(c.heading));
    g.SetColumnWidth(c.column, c.width);
  }
  g.SetColumnSetting(kName, 2, 1);
  g.SetColumnSetting(kName, 8, 1);
  g.SetColumnSetting(kDisabled, 6, 18);
  g.SetColumnSetting(kCascade, 6, 18);
  ShowCaption("");

  QvxcSpreadSheet& k = columnGrid_;
  k.Attach(this, IDC_TBCN_COLUMNS);
  k.SetUp(2, 0);
  qvos::detail::ClientFont(k);
  k.SetRowHeaderWidth(20);
  k.SetGridSetting(6, 0);
  k.SetGridSetting(37, setting37_);
  ComputeColumnWidths();
  k.SetColumnKind(kConsColumn, CMmtx::kText);
  k.SetColumnKind(kRefdColumn, CMmtx::kText);
  k.SetColumnHeading(kConsColumn, Msg(3533));
  k.SetColumnHeading(kRefdColumn, Msg(3534));
  k.SetColumnList(kConsColumn, CStringArray());
  k.SetColumnList(kRefdColumn, CStringArray());
  k.SetColumnPixelWidth(kConsColumn, short(width0_));
  k.SetColumnPixelWidth(kRefdColumn, short(width1_));

  CMmtx::Events ce;
  ce.menuOpening = [this] { GridEvent([&] { OnConstraintMenuOpening(); }); };
  ce.menuEntry = [this](short id) { GridEvent([&] { OnConstraintMenu(id); }); };
  ce.textChanged = [this](long c, long r, CString* o, CString* n) {
    GridEvent([&] { OnConstraintTextChanged(c, r, o, n); });
  };
  ce.clicked = [this](long c, long r) { GridEvent([&] { OnConstraintClicked(c, r); }); };
  ce.cellDeleteKey = [this](long c, long r) { GridEvent([&] { OnConstraintDeleteKey(c, r); }); };
  ce.rowDeleteKey = [this](long r) { GridEvent([&] { OnConstraintRowDeleteKey(r); }); };
  ce.rowChanged = [this](long r) { GridEvent([&] { SelectConstraintRow(r); }); };
  ce.editEnded = [this](long c, long r, CString* t) { GridEvent([&] { OnConstraintEditEnded(c, r, t); }); };
  // The handlers are connected after the set-up, so that nothing done to this grid above reaches
  // them.
  g.SetEvents(ce);
  CMmtx::Events ke;
  ke.menuOpening = [this] { GridEvent([&] { OnColumnMenuOpening(); }); };
  ke.menuEntry = [this](short id) { GridEvent([&] { OnColumnMenu(id); }); };
  ke.textChanged = [this](long c, long r, CString* o, CString* n) {
    GridEvent([&] { OnColumnTextChanged(c, r, o, n); });
  };
  ke.scrollBarShown = [this](bool shown) { GridEvent([&] { OnColumnScrollBar(shown); }); };
  ke.columnResized = [this](long c, short w) { GridEvent([&] { OnColumnResized(c, w); }); };
  k.SetEvents(ke);
  --filling_;
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

// Rebuilds the constraint rows from the table, adds the blank row and selects the first one.
// Clearing current_ beforehand matters for that last step, since SelectConstraintRow does nothing
// when the pointer is unchanged.
void QvosTBConstraintPage::InitializeDialog() {
  if (!table_) return;
  ++filling_;
  QvxcSpreadSheet& g = constraintGrid_;
  // The constraints may be other objects now (a reload): nothing of the old list stays current.
  ClearConstraintColumns();
  g.RemoveAllRows();
  long r = 0;
  for (POSITION pos = table_->GetFirstConstraintPos(); pos; ++r) {
    QvosConstraint* c = table_->GetNextConstraint(pos);
    // Decides nearly every cell below: a constraint that is new can be edited, a stored one is
    // shown as plain text or locked.
    const bool isNew = c->IsNew() != 0;
    const bool foreign = c->GetConstraintType() == "FOREIGN";
    g.InsertRow(r);
    g.SetRowItem(r, reinterpret_cast<intptr_t>(c));
    // The placeholder is for display; the constraint itself keeps its empty name.
    g.SetCellText(kName, r, c->GetConstraintName().IsEmpty() ? Msg(kMsgNoName) : CString(c->GetConstraintName()));
    g.SetCellEditable(kName, r, isNew);
    g.SetCellText(kType, r, c->GetConstraintType());
    if (!isNew) g.SetCellPlain(kType, r);
    g.SetCellEditable(kType, r, isNew);
    SetCheck(g, kDisabled, r, c->IsDisabled() != 0);
    if (!isNew) {
      g.SetCellPlain(kRefdSchema, r);
      g.SetCellPlain(kRefdTable, r);
    }
    if (foreign) {
      g.SetCellText(kRefdSchema, r, c->GetRefdSchema());
      g.SetCellText(kRefdTable, r, c->GetRefdTable());
      SetCheck(g, kCascade, r, c->CascadeOnDelete() != 0);
    } else {
      for (long k : {long(kRefdSchema), long(kRefdTable)}) {
        g.SetCellText(k, r, "");
        g.SetCellEnabled(k, r, false);
      }
      g.SetCellEnabled(kCascade, r, false);
    }
    g.SetCellEditable(kRefdSchema, r, isNew);
    g.SetCellEditable(kRefdTable, r, isNew);
    // The box is a bitmap that OnConstraintClicked switches, so the cell takes no text even for a
    // new constraint.
    g.SetCellEditable(kCascade, r, false);
    if (c->GetConstraintType() == "CHECK") {
      g.SetCellText(kCheck, r, c->GetCheckConstraint());
    } else {
      g.SetCellText(kCheck, r, "");
      g.SetCellEnabled(kCheck, r, false);
    }
    g.SetCellEditable(kCheck, r, isNew);
  }
  // The count must match the rows inserted by the loop, because the blank row goes directly after
  // them: three constraints fill rows 0 to 2 and the blank row is 3.
  const long n = table_->GetConstraintCount();
  g.InsertRow(n);
  FormatConstraintRow(n, 0, 0);
  SelectConstraintRow(0);
  --filling_;
}

// Rebuilds the list of columns to choose from at each activation, since the table's columns may
// have changed in the meantime. An object table offers the attributes of its type; another table
// offers its columns, each followed by its attributes if it has an object type.
BOOL QvosTBConstraintPage::OnSetActive() {
  if (!QvoPropertyPage::OnSetActive()) return FALSE;
  if (!table_) return TRUE;
  QvosTable& t = *table_;
  CoWubSes* session = t.GetSession();
  // Without a session, or without this option, columns are listed by name alone and their types
  // are not expanded.
  const bool objects = session && session->IsOptionSupported(1);
  CStringList paths;
  if (t.IsObjectTable()) {
    if (!objects) QmrAssertFailedLine(kSource, 3);
    CWaitCursor wait;
    QvosExtentObj::ExpandObjectAttributes(t.GetObjectTableTypeSchema() + "." + t.GetObjectTableTypeName(), "", 2, paths,
                                          session, 1, 0);
  } else {
    for (POSITION pos = t.GetFirstColumnPos(); pos;) {
      QvosColumn* c = t.GetNextColumn(pos);
      paths.AddTail(CString(c->GetColumnName()));
      if (QvosColumn::IsPredefinedType(c->GetDatatype()) || !objects) continue;
      CWaitCursor wait;
      CStringList attributes;
      QvosExtentObj::ExpandObjectAttributes(c->GetDatatypeSchema() + "." + c->GetDatatype(),
                                            QvxnString::GetTamberId(c->GetColumnName()), 2, attributes, session, 1, 0);
      for (POSITION a = attributes.GetHeadPosition(); a;) paths.AddTail(attributes.GetNext(a));
    }
  }
  CStringArray list;
  for (POSITION pos = paths.GetHeadPosition(); pos;) list.Add(paths.GetNext(pos));
  columnGrid_.SetColumnList(kConsColumn, list);
  // Rows already on display get the new list cell by cell, in addition to the column's own list
  // above.
  for (long r = 0; r < columnGrid_.GetRowCount(); ++r) columnGrid_.SetCellList(kConsColumn, r, list);
  return TRUE;
}

// Gives a row without a stored constraint its first look. With both flags 0 it is the blank last
// row: no type and an empty box for cascade. With both set it is a new UNIQUE constraint, whose
// reference, check and cascade cells are disabled because they do not apply to that type.
void QvosTBConstraintPage::FormatConstraintRow(long row, int editable, int withDefaults) {
  QvxcSpreadSheet& g = constraintGrid_;
  const long last = g.GetRowCount() - 1;
  const bool e = editable != 0, d = withDefaults != 0;
  if (d) g.SetCellText(kName, row, Msg(kMsgNoName));
  g.SetCellSetting14(kName, row, e && row != last ? 1 : 0);
  g.SetCellText(kType, row, d ? "UNIQUE" : "");
  g.SetCellEditable(kType, row, e);
  SetCheck(g, kDisabled, row, false);
  g.SetCellEditable(kDisabled, row, e);
  for (long c : {long(kRefdSchema), long(kRefdTable), long(kCheck)}) {
    g.SetCellEditable(c, row, e);
    g.SetCellEnabled(c, row, !(e && d));
  }
  g.SetCellEditable(kCascade, row, e);
  if (e && d) {
    g.SetCellEnabled(kCascade, row, false);
  } else {
    g.SetCellEnabled(kCascade, row, true);
    SetCheck(g, kCascade, row, false);
  }
}

// These values must agree with the defaults that FormatConstraintRow shows: type UNIQUE and not
// disabled.
void QvosTBConstraintPage::InitNewConstraint(QvosConstraint* constraint) {
  constraint->SetNew(1);
  constraint->SetConstraintType("UNIQUE");
  constraint->SetDisable(0, 1);
  columnGrid_.SetCellEnabled(kRefdColumn, 0, false);
}

// Makes the row's constraint the current one and shows its columns. An unchanged pointer returns
// at once, so the column grid is not rebuilt during an edit; callers that need a rebuild must
// reset current_ first. The blank row empties the column grid.
void QvosTBConstraintPage::SelectConstraintRow(long row) {
  QvosConstraint* c = ConstraintAt(row);
  if (c == current_) return;
  current_ = c;
  ShowCaption(c ? c->GetConstraintName() : QvxnString());
  if (c)
    ShowConstraintColumns(c);
  else
    ClearConstraintColumns();
}

void QvosTBConstraintPage::ClearConstraintColumns() {
  ShowCaption("");
  columnGrid_.RemoveAllRows();
  current_ = nullptr;
}

void QvosTBConstraintPage::ShowConstraintColumns(QvosConstraint* c) {
  if (!c) {
    QmrAssertFailedLine(kSource, 4);
    return;
  }
  // The columns of a stored constraint are loaded the first time it is shown. If that fails, the
  // trace records it and the grid shows whatever columns the constraint has.
  if (!c->IsInitialized() && !c->IsNew()) {
    const QvoResult r = table_->LoadConstraintColumns(c);
    if (r.Failed()) QmrTrace("The constraint's columns are not known: %s\n", r.GetErrorText().GetString());
  }
  QvxcSpreadSheet& k = columnGrid_;
  k.RemoveAllRows();
  const bool isNew = c->IsNew() != 0;
  const bool foreign = c->GetConstraintType() == "FOREIGN";
  // A new constraint has one more row for the next column: two columns give three rows, where a
  // stored constraint would have two.
  const long n = c->GetNumOfColumns() + (isNew ? 1 : 0);
  LoadReferencedColumns(c->GetRefdSchema(), c->GetRefdTable());
  for (long i = 0; i < n; ++i) {
    k.InsertRow(i);
    const bool filled = i < c->GetNumOfColumns();
    k.SetCellText(kConsColumn, i, filled ? CString(c->GetConsColumnAt(int(i))) : CString());
    k.SetCellText(kRefdColumn, i, filled && foreign ? CString(c->GetRefdColumnAt(int(i))) : CString());
    if (isNew) {
      k.SetCellEditable(kConsColumn, i, true);
      k.SetCellEditable(kRefdColumn, i, foreign);
      k.SetCellEnabled(kRefdColumn, i, foreign);
    } else {
      k.SetCellPlain(kConsColumn, i);
      k.SetCellPlain(kRefdColumn, i);
      k.SetCellEditable(kConsColumn, i, false);
      k.SetCellEditable(kRefdColumn, i, false);
      k.SetCellEnabled(kRefdColumn, i, foreign);
    }
  }
  // The extra row has no constraint column yet. OnColumnTextChanged enables this cell once one has
  // been entered.
  if (isNew && foreign) k.SetCellEnabled(kRefdColumn, n - 1, false);
}

// The mask records which entries were added, so that opening the menu again does not add them
// twice.
void QvosTBConstraintPage::ResetConstraintMenu() {
  if (constraintMenu_ & 0x1) constraintGrid_.RemoveMenuEntry(0);
  if (constraintMenu_ & 0x2) constraintGrid_.RemoveMenuEntry(1);
  constraintMenu_ = 0;
}

void QvosTBConstraintPage::ResetColumnMenu() {
  if (columnMenu_ & 0x1) columnGrid_.RemoveMenuEntry(0);
  columnMenu_ = 0;
}

// ---- the constraint grid's events ----

void QvosTBConstraintPage::OnConstraintMenuOpening() {
  QvxcSpreadSheet& g = constraintGrid_;
  ResetConstraintMenu();
  if (!g.HasSelection()) {
    g.EnableMenu(false);
    return;
  }
  const std::vector<long> rows = g.GetSelectedRows();
  if (rows.empty() || rows[0] < 0) {
    QmrAssertFailedLine(kSource, 5);
    return;
  }
  // The first selected row decides. Entry 0 drops the constraint, entry 1 drops it with cascade,
  // and the blank row has no menu.
  if (ConstraintAt(rows[0])) {
    g.AddMenuEntry(Msg(3535), 0);
    g.AddMenuEntry(Msg(3536), 1);
    constraintMenu_ = 0x3;
    g.EnableMenu(true);
  } else {
    g.EnableMenu(false);
  }
}

void QvosTBConstraintPage::OnConstraintMenu(short id) { Drop(id); }

// Drops the constraint of the first selected row. A new one leaves the table's list at once; a
// stored one is marked, and its row disappears from the grid. Afterwards the row that is now
// selected supplies the column grid, which is emptied if no valid constraint is left.
void QvosTBConstraintPage::Drop(short id) {
  QvxcSpreadSheet& g = constraintGrid_;
  if ((id != 0 && id != 1) || !g.HasSelection()) return;
  const std::vector<long> rows = g.GetSelectedRows();
  if (rows.empty() || rows[0] < 0) {
    QmrAssertFailedLine(kSource, 6);
    return;
  }
  const long r = rows[0];
  QvosConstraint* c = ConstraintAt(r);
  if (!c) return;
  if (c->IsNew()) {
    // Reset before the removal, so that current_ does not go on pointing to a constraint the table
    // has given up.
    if (c == current_) current_ = nullptr;
    table_->RemoveConstraint(c);
  } else {
    c->SetDrop(1);
    if (id == 1) c->SetDropCascade(1);
  }
  g.DeleteRow(r);
  if (table_->GetValidConstraintCount() > 0 && g.HasSelection())
    SelectConstraintRow(g.GetSelectedRows()[0]);
  else
    ClearConstraintColumns();
  table_->ConstraintChanged();
}

void QvosTBConstraintPage::OnConstraintDeleteKey(long column, long row) {
  if (column != kName) return;
  // Drop works on the selection, so this row must be the selected one. The 1 means that the key
  // drops a stored constraint with cascade.
  constraintGrid_.ClearSelection();
  constraintGrid_.SelectRow(row);
  Drop(1);
}

void QvosTBConstraintPage::OnConstraintRowDeleteKey(long row) {
  // Passes kName because the handler ignores the key in other columns. The test keeps the blank
  // row from being deleted.
  if (ConstraintAt(row)) OnConstraintDeleteKey(kName, row);
}

void QvosTBConstraintPage::OnConstraintEditEnded(long column, long row, CString* text) {
  if (column == kName && text && text->IsEmpty()) constraintGrid_.SetCellText(kName, row, Msg(kMsgNoName));
}

void QvosTBConstraintPage::OnConstraintTextChanged(long column, long row, CString* oldText, CString* newText) {
  if (!oldText || !newText) return;
  QvxcSpreadSheet& g = constraintGrid_;
  // Editing a cell starts with a click on it; the trailing row becomes a constraint first.
  if (!ConstraintAt(row)) OnConstraintClicked(column, row);
  QvosConstraint* c = ConstraintAt(row);
  if (!c) return;
  SelectConstraintRow(row);
  QvosTable& t = *table_;
  // Copies are taken because the cells behind these events are rewritten below.
  const CString before = *oldText, now = *newText;
  switch (column) {
    case kName:
      c->SetConstraintName(now);
      ShowCaption(now);
      t.ConstraintChanged();
      return;
    case kType: {
      // Set before the comparison, so the deferred work also runs when the same type is chosen
      // again or the new one is refused.
      posted_ |= kPostConstraintGrid;
      if (now == before) return;
      // Only the four kinds of constraint can be written.
      if (!KnownType(now)) {
        g.SetCellText(kType, row, before);
        return;
      }
      if (now == "PRIMARY") {
        // A table has one primary key at most. This row cannot match itself, since its type is
        // just now changing to PRIMARY; on a match the cell gets its former text back.
        for (POSITION pos = t.GetFirstConstraintPos(); pos;) {
          if (t.GetNextConstraint(pos)->GetConstraintType() != "PRIMARY") continue;
          Tell(Msg(kMsgSecondPrimary).str(), kMsgSecondPrimary);
          g.SetCellText(kType, row, before);
          return;
        }
      }
      QvxcSpreadSheet& k = columnGrid_;
      k.RemoveAllRows();
      // Columns and references of the old type do not carry over. The cells below are filled from
      // the constraint, so this has to come first.
      c->ClearConstraint();
      const bool foreign = now == "FOREIGN";
      g.SetCellText(kRefdSchema, row, c->GetRefdSchema());
      g.SetCellText(kRefdTable, row, c->GetRefdTable());
      g.SetCellEnabled(kRefdSchema, row, foreign);
      g.SetCellEnabled(kRefdTable, row, foreign);
      SetCheck(g, kCascade, row, false);
      g.SetCellEnabled(kCascade, row, foreign);
      if (now == "CHECK") {
        g.SetCellText(kCheck, row, c->GetCheckConstraint());
        g.SetCellEnabled(kCheck, row, true);
      } else {
        // UNIQUE and PRIMARY start with an empty column row. FOREIGN gets its row when a
        // referenced table is chosen, and CHECK has none because its condition stands in the
        // constraint grid.
        if (!foreign) {
          k.InsertRow(0);
          k.SetCellEnabled(kRefdColumn, 0, false);
        }
        c->SetCheckConstraint("");
        g.SetCellText(kCheck, row, c->GetCheckConstraint());
        g.SetCellEnabled(kCheck, row, false);
      }
      c->SetConstraintType(now);
      t.ConstraintChanged();
      return;
    }
    case kRefdSchema: {
      posted_ |= kPostConstraintGrid;
      if (now == before) return;
      columnGrid_.RemoveAllRows();
      c->ClearConstraint();
      // The table chosen before belongs to the old schema.
      g.SetCellText(kRefdTable, row, "");
      CStringArray tables;
      ListFromAction("TableList", {now, "*_%", "*"}, tables);
      // The list is set for this one cell, since other rows may refer to other schemas.
      g.SetCellList(kRefdTable, row, tables);
      c->SetRefdSchema(now);
      t.ConstraintChanged();
      return;
    }
    case kRefdTable: {
      posted_ |= kPostConstraintGrid;
      if (now == before) return;
      QvxcSpreadSheet& k = columnGrid_;
      k.RemoveAllRows();
      c->ClearConstraint();
      // Read from the cell and stored again below, so that schema and table are both set after
      // ClearConstraint.
      const CString schema = g.GetCellText(kRefdSchema, row);
      LoadReferencedColumns(schema, now);
      k.InsertRow(0);
      k.SetCellEnabled(kRefdColumn, 0, false);
      c->SetRefdTable(now);
      c->SetRefdSchema(schema);
      t.ConstraintChanged();
      return;
    }
    case kCheck:
      c->SetCheckConstraint(now);
      t.ConstraintChanged();
      return;
    default:
      return;
  }
}

// Handles a click in two steps: a row without a constraint first becomes a new one, with a fresh
// blank row below it, and then the click takes effect. A click on the disabled box of the blank
// row therefore creates a UNIQUE constraint and switches the box as well.
void QvosTBConstraintPage::OnConstraintClicked(long column, long row) {
  QvxcSpreadSheet& g = constraintGrid_;
  QvosTable& t = *table_;
  if (!ConstraintAt(row)) {
    // The table receives the object through AddConstraint; the row keeps a plain pointer, and this
    // page does not delete it.
    auto* c = new QvosConstraint;
    g.SetRowItem(row, reinterpret_cast<intptr_t>(c));
    FormatConstraintRow(row, 1, 1);
    g.InsertRow(row + 1);
    if (!QvxcSpread::SetRowIndicatorBitmapByIndex(g, row, CMmtx::kRowMarked)) QmrAssertFailedLine(kSource, 7);
    c->SetConstraintName("");
    InitNewConstraint(c);
    g.SetCellSetting14(column, row, 0);
    t.AddConstraint(c);
    FormatConstraintRow(row + 1, 0, 0);
    t.ConstraintChanged();
  }
  SelectConstraintRow(row);
  QvosConstraint* c = ConstraintAt(row);
  // Works for stored constraints too, whereas cascade below can be switched just while the
  // constraint is new.
  if (column == kDisabled) {
    const bool disable = !c->IsDisabled();
    c->SetDisable(disable, 0);
    SetCheck(g, kDisabled, row, disable);
    t.ConstraintChanged();
  } else if (column == kCascade && c->IsNew()) {
    const bool cascade = !c->CascadeOnDelete();
    c->SetCascadeOnDelete(cascade);
    SetCheck(g, kCascade, row, cascade);
    t.ConstraintChanged();
  }
}

// ---- the column grid's events ----

void QvosTBConstraintPage::OnColumnMenuOpening() {
  QvxcSpreadSheet& k = columnGrid_;
  ResetColumnMenu();
  const std::vector<long> rows = k.GetSelectedRows();
  if (k.HasSelection() && !rows.empty() && rows[0] != k.GetRowCount() - 1) {
    k.AddMenuEntry(Msg(3538), 0);
    columnMenu_ = 0x1;
    k.EnableMenu(true);
  } else {
    k.EnableMenu(false);
  }
}

void QvosTBConstraintPage::OnColumnMenu(short id) {
  QvxcSpreadSheet& k = columnGrid_;
  if (id != 0 || !k.HasSelection()) return;
  const std::vector<long> rows = k.GetSelectedRows();
  if (rows.empty() || rows[0] < 0) {
    QmrAssertFailedLine(kSource, 8);
    return;
  }
  const long r = rows[0];
  if (!current_) {
    QmrAssertFailedLine(kSource, 9);
    return;
  }
  if (r >= current_->GetNumOfColumns()) return;  // the empty row holds no column
  // Row numbers and column indexes must stay equal, so both sides drop the same entry: removing 1
  // of 0 to 2 moves the former 2 to index 1 in the grid and in the constraint.
  k.DeleteRow(r);
  current_->RemoveColumn(int(r));
  table_->ConstraintChanged();
}

void QvosTBConstraintPage::OnColumnTextChanged(long column, long row, CString* oldText, CString* newText) {
  if (!oldText || !newText) return;
  QvxcSpreadSheet& k = columnGrid_;
  const CString before = *oldText, now = *newText;
  if (column != kConsColumn && column != kRefdColumn) return;
  posted_ |= kPostColumnGrid;
  if (now == before) return;
  if (!current_) {
    QmrAssertFailedLine(kSource, 10);
    return;
  }
  if (now.IsEmpty()) QmrAssertFailedLine(kSource, 11);
  QvosConstraint& c = *current_;
  const bool foreign = c.GetConstraintType() == "FOREIGN";
  if (column == kConsColumn) {
    // Text in the last row appends a column and opens another empty row; in an earlier row it
    // replaces the name in place. With one column and rows 0 and 1, an entry in row 1 becomes the
    // second column and row 2 is the new empty one.
    if (row == k.GetRowCount() - 1) {
      if (c.AddColumn(now, "") < 0) QmrAssertFailedLine(kSource, 12);
      k.InsertRow(row + 1);
      k.SetCellEditable(kRefdColumn, row + 1, false);
      k.SetCellEnabled(kRefdColumn, row + 1, false);
    } else if (row < c.GetNumOfColumns()) {
      c.SetConsColumnAt(int(row), now);
    }
    // With its constraint column in place, the row may now take a referenced column, provided the
    // constraint is FOREIGN.
    k.SetCellEditable(kRefdColumn, row, foreign);
    k.SetCellEnabled(kRefdColumn, row, foreign);
  } else if (row < c.GetNumOfColumns()) {
    c.SetRefdColumnAt(int(row), now);
  }
  table_->ConstraintChanged();
}

void QvosTBConstraintPage::OnColumnScrollBar(bool shown) {
  // The same state reported twice must not change the widths twice. A bar of 17 pixels takes 8
  // from the first column and 9 from the second, and gives back the same amounts when it goes.
  if (int(shown) == scrollBarShown_) return;
  scrollBarShown_ = shown;
  const int b = scrollBarWidth_, h = b / 2;
  if (shown) {
    width0_ -= h;
    width1_ -= b - h;
  } else {
    width0_ += h;
    width1_ += b - h;
  }
  columnGrid_.SetColumnPixelWidth(kConsColumn, short(width0_));
  columnGrid_.SetColumnPixelWidth(kRefdColumn, short(width1_));
}

void QvosTBConstraintPage::OnColumnResized(long column, short width) {
  if (column == kConsColumn) {
    // Keeps the total width constant, using the old width before it is replaced: with 150 and 151,
    // widening the first column to 180 leaves 121 for the second.
    width1_ += width0_ - width;
    width0_ = width;
    columnGrid_.SetColumnPixelWidth(kRefdColumn, short(width1_));
  } else if (column == kRefdColumn) {
    width0_ += width1_ - width;
    width1_ = width;
    columnGrid_.SetColumnPixelWidth(kConsColumn, short(width0_));
  } else {
    QmrAssertFailedLine(kSource, 13);
  }
}
