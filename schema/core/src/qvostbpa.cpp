/*
 * Drives the property page on which a table's partitions are defined or changed. While the table
 * is being created the user picks partition columns and builds up partitions; for an existing
 * table the column lists are hidden and a four-column grid shows the loaded partitions. Input
 * comes in through OnCommand or through the grid's event callbacks, and both lead to the same
 * handlers, which act on the table or partition and then bring the grid into line. Grid rows hold
 * raw partition pointers, so rows and the table's partition list must change together. The counter
 * filling_ holds back command handling and modified-state updates while the page fills its own
 * controls.
 */
#include "qvos/qvostbpa.h"

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ui/messagebox.h"
#include "plat/ui/waitcursor.h"
#include "qvos/qvoscolumn.h"
#include "qvos/qvospartexchangepage.h"
#include "qvos/qvosquery.h"
#include "qvos/qvostable.h"
#include "qvos/qvostablepartition.h"
#include "qvospartitionpages.h"

namespace {

using namespace qvos::partpage;

constexpr const char* kSource = "QVOSTBPA";
constexpr UINT kMsgNoName = 3547, kMsgNoTablespace = 3542, kMsgColumnsChange = 6046;
// The separator's place in the set of menu entries shown.
constexpr short kSeparatorBit = 7;

bool Contains(const CStringList& list, const CString& name) { return list.Find(name) != nullptr; }

// Takes out the first match only, and does nothing when the name is not in the list.
void RemoveName(CStringList& list, const CString& name) {
  if (POSITION pos = list.Find(name)) list.RemoveAt(pos);
}

}  // namespace

QvosTBPartitionPage::QvosTBPartitionPage() : QvoPropertyPage(IDD_TB_PARTITION) {}

QvosTBPartitionPage::QvosTBPartitionPage(QvosTable* table) : QvoPropertyPage(IDD_TB_PARTITION), table_(table) {}

QvosTBPartitionPage::~QvosTBPartitionPage() = default;

// The buttons' pictures load once the buttons have their windows; a picture
// that does not load leaves its button as it is.
void QvosTBPartitionPage::LoadButtons() {
  // Each entry refers to the member button itself, so the loop works on the page's own objects.
  // The last number is what gets reported when the pictures fail to load.
  struct {
    CBitmapButton& button;
    UINT id, up, down, focus, disabled;
    int line;
  } buttons[] = {{addButton_, IDC_PA_ADDCOLUMN, 19959, 19957, 19958, 19960, 91},
                 {removeButton_, IDC_PA_REMOVECOLUMN, 19963, 19961, 19962, 19964, 93},
                 {upButton_, IDC_PA_MOVEUP, 19967, 19965, 19966, 19968, 95},
                 {downButton_, IDC_PA_MOVEDOWN, 19971, 19969, 19970, 19972, 97}};
  for (auto& b : buttons) {
    if (!b.button.SubclassDlgItem(b.id, this)) continue;
    if (b.button.LoadBitmaps(b.up, b.down, b.focus, b.disabled))
      b.button.SizeToContent();
    else
      QmrAssertFailedLine(kSource, b.line);
  }
}

// An object that is not a QvosTable leaves table_ null, which the page's entry points test before
// they use it.
void QvosTBPartitionPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  table_ = dynamic_cast<QvosTable*>(object);
}

// With no table this is false, so the page then takes the layout for existing tables.
bool QvosTBPartitionPage::Creating() const { return table_ && table_->IsCreating(); }

// The range check also turns the -1 that SelectedRow gives for "nothing selected" into a null
// pointer. The row item is the partition pointer stored by SetRowItem, so it is good only while
// the table keeps that partition.
QvosTablePartition* QvosTBPartitionPage::PartitionAt(long row) const {
  if (row < 0 || row >= grid_.GetRowCount()) return nullptr;
  return reinterpret_cast<QvosTablePartition*>(grid_.GetRowItem(row));
}

long QvosTBPartitionPage::SelectedRow() const {
  const std::vector<long> rows = grid_.GetSelectedRows();
  return rows.empty() ? -1 : rows.front();
}

BOOL QvosTBPartitionPage::OnInitDialog() {
  // Raised so that notifications sent during the set-up are not taken for user input; the matching
  // decrement comes once the grid is ready.
  ++filling_;
  const bool creating = Creating();
  UINT gridId = IDC_PA_EXISTGRID;
  if (creating) {
    gridId = IDC_PA_NEWGRID;
    for (UINT id : {IDC_PA_EXISTGRID, IDC_PA_EXISTLABEL}) Show(this, id, FALSE);
    for (UINT id : {IDC_PA_AVAILLABEL, IDC_PA_NOTE, IDC_PA_PARTLABEL}) Show(this, id, TRUE);
    LoadButtons();
    // A partition can only be added once at least one partition column has been chosen.
    Enable(this, IDC_PA_ADDPART, List(this, IDC_PA_PARTCOLUMNS)->GetCount() > 0);
    EnablePartitionButtons(this, FALSE);
  } else {
    for (UINT id :
         {IDC_PA_PARTLABEL, IDC_PA_AVAILLABEL, IDC_PA_NOTE, IDC_PA_REMOVECOLUMN, IDC_PA_ADDCOLUMN, IDC_PA_MOVEDOWN,
          IDC_PA_MOVEUP, IDC_PA_AVAILCOLUMNS, IDC_PA_PARTCOLUMNS, IDC_PA_NEWGRID, IDC_PA_NEWLABEL})
      Show(this, id, FALSE);
  }
  QvxcSpreadSheet& g = grid_;
  g.Attach(this, gridId);
  // The column count set here is also what UpdateRowOnTBPartitionPage tests to decide whether the
  // row and block figures are shown.
  g.SetUp(creating ? 2 : 4, 0);
  g.SetRowHeaderWidth(20);
  g.SetColumnKind(0, CMmtx::kText);
  g.SetColumnHeading(0, Msg(6025));
  g.SetColumnKind(1, CMmtx::kText);
  g.SetColumnHeading(1, Msg(6026));
  if (creating) {
    g.SetColumnWidth(0, 13);
    g.SetColumnWidth(1, 12);
  } else {
    g.SetColumnWidth(0, 8);
    g.SetColumnWidth(1, 8);
    g.SetColumnKind(2, CMmtx::kText);
    g.SetColumnHeading(2, Msg(6043));
    g.SetColumnWidth(2, 8);
    g.SetColumnKind(3, CMmtx::kText);
    g.SetColumnHeading(3, Msg(6044));
    g.SetColumnWidth(3, 8);
  }
  CMmtx::Events e;
  // Wraps each grid handler so that, once it has run, the sheet's modified state follows the
  // table's, as OnCommand does for the buttons. It captures the page pointer by value because the
  // callbacks outlive this function.
  auto guarded = [this](auto&& body) {
    Reported(body);
    if (table_ && !filling_) SetModified(table_->IsModified());
  };
  e.clicked = [this, guarded](long c, long r) { guarded([&] { OnGridClick(c, r); }); };
  e.menuOpening = [this, guarded] { guarded([&] { OnGridMenuOpen(); }); };
  e.menuEntry = [this, guarded](short id) { guarded([&] { OnGridMenuCommand(id); }); };
  e.activated = [this, guarded](long c, long r) { guarded([&] { OnGridEditCell(c, r); }); };
  // The Delete key, on a cell or on a row header, opens the partition for editing through
  // OnEditPartition; it does not remove it.
  e.cellDeleteKey = [this, guarded](long c, long r) { guarded([&] { OnGridEditCell(c, r); }); };
  e.rowDeleteKey = [this, guarded](long r) { guarded([&] { OnGridEditRow(r); }); };
  g.SetEvents(e);
  --filling_;
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

void QvosTBPartitionPage::InitializeDialog() {
  if (!table_) return;
  ++filling_;
  grid_.RemoveAllRows();
  CListBox* avail = List(this, IDC_PA_AVAILCOLUMNS);
  // Catching the exception here ends the column fill early but lets the partitions still be loaded
  // and filling_ be lowered again.
  try {
    avail->ResetContent();
    for (POSITION pos = table_->GetFirstColumnPos(); pos;)
      avail->AddString(table_->GetNextColumn(pos)->GetColumnName());
  } catch (const COleDispatchException& ex) {
    Tell(ex.m_strDescription);
  }
  if (!Creating()) {
    // The partitions must be loaded first, since both calls below read the table's partition list.
    table_->LoadPartitions();
    ShowPartitionedColumns();
    ShowLoadedPartitions();
  }
  --filling_;
}

BOOL QvosTBPartitionPage::OnSetActive() {
  if (!QvoPropertyPage::OnSetActive()) return FALSE;
  if (!table_) return TRUE;
  ++filling_;
  // Refilled on each activation, so the lists follow the table's current columns and not those
  // present when the page was first filled.
  LoadPartitionedColumns();
  if (Creating()) {
    if (table_->GetPartColumns().IsEmpty()) ShowLoadedPartitions();
    CListBox* part = List(this, IDC_PA_PARTCOLUMNS);
    part->ResetContent();
    for (POSITION pos = table_->GetPartColumns().GetHeadPosition(); pos;)
      part->AddString(table_->GetPartColumns().GetNext(pos));
    Enable(this, IDC_PA_ADDPART, part->GetCount() > 0);
  }
  --filling_;
  return TRUE;
}

void QvosTBPartitionPage::LoadPartitionedColumns() {
  CListBox* avail = List(this, IDC_PA_AVAILCOLUMNS);
  try {
    avail->ResetContent();
    for (POSITION pos = table_->GetFirstColumnPos(); pos;) {
      const CString name = table_->GetNextColumn(pos)->GetColumnName();
      // A column shows in one list or the other. With columns A, B and C and B used for
      // partitioning, this list gets A and C.
      if (!Contains(table_->GetPartColumns(), name)) avail->AddString(name);
    }
  } catch (const COleDispatchException& ex) {
    Tell(ex.m_strDescription);
  }
}

void QvosTBPartitionPage::ShowPartitionedColumns() {
  CListBox* part = List(this, IDC_PA_PARTCOLUMNS);
  part->ResetContent();
  CObList& partitions = table_->GetPartitionList();
  if (partitions.IsEmpty()) return;
  // The first partition's column list stands for the whole table here; an empty partition list
  // leaves the box empty.
  auto* first = static_cast<QvosTablePartition*>(partitions.GetHead());
  for (POSITION pos = first->GetColHVList().GetHeadPosition(); pos;)
    part->AddString(static_cast<QvosColHV*>(first->GetColHVList().GetNext(pos))->m_column);
}

void QvosTBPartitionPage::ShowLoadedPartitions() {
  grid_.RemoveAllRows();
  long row = 0;
  for (POSITION pos = table_->GetPartitionList().GetHeadPosition(); pos; ++row) {
    auto* p = static_cast<QvosTablePartition*>(table_->GetPartitionList().GetNext(pos));
    // A partition dropped in this sheet no longer shows.
    if (p->IsDropPartition()) {
      // Cancels the loop's increment so that skipped partitions leave no gap. With P1, P2 dropped
      // and P3, row goes from 1 to 0 and back to 1, and P3 lands in row 1 directly below P1.
      --row;
      continue;
    }
    grid_.InsertRow(row);
    UpdateRowOnTBPartitionPage(p, row);
    grid_.SetRowItem(row, reinterpret_cast<intptr_t>(p));
  }
}

void QvosTBPartitionPage::UpdateRowOnTBPartitionPage(QvosTablePartition* p, long row) {
  // An unnamed partition, or one without a tablespace, gets a message text in its cell, so the
  // cell text must not be read back as the real name.
  const CString name = p->GetPartName().IsEmpty() ? Msg(kMsgNoName) : CString(p->GetPartName());
  const CString ts = p->GetTsName().IsEmpty() ? Msg(kMsgNoTablespace) : CString(p->GetTsName());
  grid_.SetCellText(0, row, name);
  grid_.SetCellText(1, row, ts);
  if (grid_.GetColumnCount() > 2) {
    grid_.SetCellText(2, row, p->GetNumOfRows());
    grid_.SetCellText(3, row, p->GetBlocksUsed());
  }
  // Cells stay read-only, so changes go through EditPartition and the row is then redrawn from the
  // partition.
  for (long c = 0; c < grid_.GetColumnCount(); ++c) grid_.SetCellEditable(c, row, false);
}

// ---- column lists ----

void QvosTBPartitionPage::OnSelChangeAvailColumns() {
  Enable(this, IDC_PA_ADDCOLUMN, TRUE);
  // The two lists share a single selection, so just one of the add and remove buttons is enabled.
  // Setting the selection in code sends no LBN_SELCHANGE, so the two handlers do not set each
  // other off.
  List(this, IDC_PA_PARTCOLUMNS)->SetCurSel(-1);
  Enable(this, IDC_PA_REMOVECOLUMN, FALSE);
}

void QvosTBPartitionPage::OnSelChangePartColumns() {
  Enable(this, IDC_PA_REMOVECOLUMN, TRUE);
  List(this, IDC_PA_AVAILCOLUMNS)->SetCurSel(-1);
  Enable(this, IDC_PA_ADDCOLUMN, FALSE);
}

// Gate for adding or removing a partition column, since existing partitions were defined for the
// old set of columns. A false return means the user declined and nothing has changed. With an
// empty grid no question is asked.
bool QvosTBPartitionPage::ConfirmColumnChange() {
  if (grid_.GetRowCount() > 0) {
    plat::ui::MessageBoxRequest box;
    box.text = Msg(kMsgColumnsChange).str();
    box.style = MB_YESNO | MB_ICONQUESTION;
    box.messageNumber = kMsgColumnsChange;
    if (plat::ui::ShowMessageBox(box) != IDYES) return false;
  }
  // The partitions defined so far are given up.
  grid_.RemoveAllRows();
  // The rows went first because they hold pointers to the partitions in this list.
  table_->RemovePartitionList();
  return true;
}

void QvosTBPartitionPage::AfterColumnChange() {
  if (List(this, IDC_PA_PARTCOLUMNS)->GetCount() > 0) {
    Enable(this, IDC_PA_ADDPART, TRUE);
  } else {
    // Without partition columns no partition can exist, so editing and removing are switched off
    // along with adding.
    for (UINT id : {IDC_PA_ADDPART, IDC_PA_EDITPART, IDC_PA_REMOVEPART}) Enable(this, id, FALSE);
  }
}

void QvosTBPartitionPage::OnAddColumn() {
  if (!ConfirmColumnChange()) return;
  CListBox* avail = List(this, IDC_PA_AVAILCOLUMNS);
  CListBox* part = List(this, IDC_PA_PARTCOLUMNS);
  const int sel = avail->GetCurSel();
  if (sel >= 0) {
    CString name;
    avail->GetText(sel, name);
    avail->DeleteString(UINT(sel));
    // An entry of the same name is taken out before the new one is added, so the box never shows
    // the column twice.
    const int there = part->FindStringExact(-1, name);
    if (there >= 0) part->DeleteString(UINT(there));
    part->AddString(name);
    avail->SetCurSel(-1);
    // Removing before appending keeps the name unique and puts it last: adding A to the list A, B
    // gives B, A.
    RemoveName(table_->GetPartColumns(), name);
    table_->GetPartColumns().AddTail(name);
    Enable(this, IDC_PA_ADDCOLUMN, FALSE);
    table_->CheckPartitionColumns();
    // The selection follows the column into the other list, so the remove button becomes the
    // usable one and the step can be undone at once.
    Enable(this, IDC_PA_REMOVECOLUMN, TRUE);
    part->SetCurSel(part->FindStringExact(-1, name));
    if (QvosColumn* c = table_->GetColumn(QvxnString(name))) c->SetPartitionedColumn(1);
  }
  AfterColumnChange();
}

void QvosTBPartitionPage::OnRemoveColumn() {
  if (!ConfirmColumnChange()) return;
  CListBox* part = List(this, IDC_PA_PARTCOLUMNS);
  const int sel = part->GetCurSel();
  if (sel >= 0) {
    CString name;
    part->GetText(sel, name);
    part->DeleteString(UINT(sel));
    RemoveName(table_->GetPartColumns(), name);
    Enable(this, IDC_PA_REMOVECOLUMN, FALSE);
    table_->CheckPartitionColumns();
    Enable(this, IDC_PA_ADDCOLUMN, TRUE);
    if (QvosColumn* c = table_->GetColumn(QvxnString(name))) c->SetPartitionedColumn(0);
    // Has to come after RemoveName, because the refill leaves out names still among the partition
    // columns. It also puts the column back in table order instead of at the end.
    LoadPartitionedColumns();
  }
  AfterColumnChange();
}

void QvosTBPartitionPage::MoveSelected(int by) {
  CListBox* part = List(this, IDC_PA_PARTCOLUMNS);
  const int sel = part->GetCurSel();
  const int to = sel + by;
  // The selection needs its own test: with nothing selected, sel is -1 and a move down gives a
  // target of 0, which would look valid.
  if (sel < 0 || to < 0 || to >= part->GetCount()) return;
  CString name;
  part->GetText(sel, name);
  part->DeleteString(UINT(sel));
  // The target index is right in both directions although the deletion shifts the entries. Moving
  // A down in A, B, C leaves B, C, and inserting at 1 gives B, A, C.
  part->InsertString(to, name);
  part->SetCurSel(to);
  CStringList columns;
  for (int i = 0; i < part->GetCount(); ++i) {
    CString c;
    part->GetText(i, c);
    columns.AddTail(c);
  }
  QvosTable::CopyLists(columns, table_->GetPartColumns());
  // A move keeps the partitions already defined, unlike adding or removing a column, so the new
  // order is passed on for them as well.
  table_->UpdateManagePartitions(columns);
  table_->CheckPartitionColumns();
}

void QvosTBPartitionPage::OnMoveUp() { MoveSelected(-1); }
void QvosTBPartitionPage::OnMoveDown() { MoveSelected(1); }

void QvosTBPartitionPage::PartColumnsFromList() {
  // A list that already has names is kept; the box is only a source when the table has none, as
  // can happen for an existing table whose box was filled from its first partition.
  if (!table_->GetPartColumns().IsEmpty()) return;
  CListBox* part = List(this, IDC_PA_PARTCOLUMNS);
  for (int i = 0; i < part->GetCount(); ++i) {
    CString c;
    part->GetText(i, c);
    table_->GetPartColumns().AddTail(c);
  }
}

// ---- partitions ----

void QvosTBPartitionPage::OnAddPartition() {
  PartColumnsFromList();
  QvosTablePartition* p = table_->AddNewPartition(table_->GetPartColumns());
  // No partition means no row, so the grid stays in step with the table.
  if (!p) return;
  const long row = grid_.GetRowCount();
  grid_.InsertRow(row);
  if (!QvxcSpread::SetRowIndicatorBitmapByIndex(grid_, row, CMmtx::kRowMarked)) QmrAssertFailedLine(kSource, 480);
  // This link is what lets PartitionAt find the partition later; without it the edit, remove and
  // menu actions would have nothing to work on.
  grid_.SetRowItem(row, reinterpret_cast<intptr_t>(p));
  UpdateRowOnTBPartitionPage(p, row);
}

void QvosTBPartitionPage::OnEditPartition() {
  const long row = ChosenPartitionRow(this, SelectedRow());
  if (row < 0) return;
  QvosTablePartition* p = PartitionAt(row);
  if (!p) return;
  // The row is redrawn only when EditPartition reports success.
  if (p->EditPartition()) UpdateRowOnTBPartitionPage(p, row);
}

void QvosTBPartitionPage::OnRemovePartition() {
  const long row = ChosenPartitionRow(this, SelectedRow());
  if (row < 0) return;
  QvosTablePartition* p = PartitionAt(row);
  if (!p) return;
  // A partition that was already part of an existing table goes through DropTablePartition. One
  // that is new, came from a split, or belongs to a table still being created goes through
  // RemovePartition, and its row stays if that call returns false.
  if (!Creating() && !p->IsNew() && !p->IsSplit()) {
    table_->DropTablePartition(p);
    grid_.DeleteRow(row);
    return;
  }
  if (table_->RemovePartition(p)) {
    grid_.DeleteRow(row);
    if (grid_.GetRowCount() == 0) {
      EnablePartitionButtons(this, FALSE);
    }
  }
}

void QvosTBPartitionPage::OnSplitPartition() {
  PartColumnsFromList();
  const long row = SelectedRow();
  if (row < 0) {
    QmrAssertFailedLine(kSource, 689);
    return;
  }
  QvosTablePartition* p = PartitionAt(row);
  if (!p) return;
  QvosTablePartition* copy = p->SplitPartition();
  if (!copy) return;
  // The new partition goes directly below its source: splitting row 2 fills row 3 and pushes later
  // rows down by one.
  grid_.InsertRow(row + 1);
  if (!QvxcSpread::SetRowIndicatorBitmapByIndex(grid_, row + 1, CMmtx::kRowMarked)) QmrAssertFailedLine(kSource, 700);
  grid_.SetRowItem(row + 1, reinterpret_cast<intptr_t>(copy));
  UpdateRowOnTBPartitionPage(copy, row + 1);
}

void QvosTBPartitionPage::OnExchangePartition() {
  const long row = SelectedRow();
  QvosTablePartition* p = PartitionAt(row);
  if (!p) {
    QmrAssertFailedLine(kSource, 820);
    return;
  }
  // Set before the dialog opens and taken back unless the user confirms with OK; the partition's
  // modified state is worked out again either way.
  p->SetExchange(1);
  QvosPartExchangePage dialog(nullptr, p, 0);
  if (dialog.DoModal() == IDOK) {
    p->UpdateModified();
    table_->UpdateModified();
  } else {
    p->SetExchange(0);
    p->UpdateModified();
  }
}

void QvosTBPartitionPage::Deferred(short item) {
  const long row = SelectedRow();
  QvosTablePartition* p = PartitionAt(row);
  if (!p) {
    QmrAssertFailedLine(kSource, item == kMakeUnusable ? 776 : item == kRebuildUnusable ? 797 : 751);
    return;
  }
  // Any item other than the first three falls through to the index rebuild, so callers must pass
  // only the four ids that OnGridMenuCommand groups together.
  QvoResult r = item == kTruncateDrop    ? p->TruncateDropStorage(0)
                : item == kTruncateReuse ? p->TruncateReuseStorage(0)
                : item == kMakeUnusable  ? p->MakeLocalIndexesUnusable(0)
                                         : p->RebuildUnusableLocalIndexes(0);
  // A failure is shown only if the result itself asks for it; other failures pass without a
  // message.
  if (r.Failed() && r.ShouldShow()) Tell(r.GetErrorText().str());
}

// ---- grid events ----

void QvosTBPartitionPage::OnGridClick(long, long row) {
  SelectOnly(grid_, row);
  grid_.SetGridSetting(77, 0);
  // A click on a row with no partition behind it disables the partition buttons.
  const BOOL has = PartitionAt(row) != nullptr;
  EnablePartitionButtons(this, has);
}

void QvosTBPartitionPage::OnGridEditCell(long, long row) {
  // The row must be selected first, because OnEditPartition starts from the selection and not from
  // a row argument.
  SelectOnly(grid_, row);
  OnEditPartition();
  if (PartitionAt(row)) {
    EnablePartitionButtons(this, TRUE);
  }
}

void QvosTBPartitionPage::OnGridEditRow(long row) {
  if (!PartitionAt(row)) {
    EnablePartitionButtons(this, FALSE);
    return;
  }
  OnGridEditCell(0, row);
}

// Adds an entry and records it as a bit in menuItems_, so that the next opening knows what to
// remove. An id of 3 sets bit 3, while the separator uses bit 7, so no other entry may have id 7,
// and ids must stay below the 16 that the removal loop covers.
void QvosTBPartitionPage::AddMenu(short id, UINT message) {
  grid_.AddMenuEntry(id == CMmtx::kSeparator ? CString() : Msg(message), id);
  menuItems_ |= 1u << (id == CMmtx::kSeparator ? kSeparatorBit : id);
}

void QvosTBPartitionPage::OnGridMenuOpen() {
  // The menu is rebuilt on each opening, so the entries of the last one go first; otherwise they
  // would pile up.
  for (short id = 0; id < 16; ++id) {
    if (!(menuItems_ & (1u << id))) continue;
    grid_.RemoveMenuEntry(id == kSeparatorBit ? CMmtx::kSeparator : id);
  }
  menuItems_ = 0;
  const long row = SelectedRow();
  if (row < 0) {
    // With no row selected, adding is the only action offered, and only once there are partition
    // columns.
    if (List(this, IDC_PA_PARTCOLUMNS)->GetCount() > 0) {
      AddMenu(kAdd, 3516);
      grid_.EnableMenu(true);
    } else {
      grid_.EnableMenu(false);
    }
    return;
  }
  QvosTablePartition* p = PartitionAt(row);
  if (!p) {
    grid_.EnableMenu(false);
    return;
  }
  AddMenu(kAdd, 3516);
  AddMenu(kEdit, 3556);
  // An existing table must keep at least one partition row, so removal needs two or more; a table
  // being created may lose its last one.
  if (Creating() || grid_.GetRowCount() >= 2) AddMenu(kRemove, 3535);
  // These actions are for partitions the table already had, so new ones and those made by a split
  // do not get them.
  if (!p->IsNew() && !Creating() && !p->IsSplit()) {
    AddMenu(CMmtx::kSeparator, 0);
    AddMenu(kTruncateDrop, 6029);
    AddMenu(kTruncateReuse, 6030);
    AddMenu(kMakeUnusable, 6034);
    AddMenu(kRebuildUnusable, 6035);
    AddMenu(kExchange, 6053);
    if (!p->IsItSplitted()) AddMenu(kSplit, 3557);
  }
  grid_.EnableMenu(true);
}

void QvosTBPartitionPage::OnGridMenuCommand(short item) {
  switch (item) {
    case kAdd:
      OnAddPartition();
      break;
    case kEdit:
      OnEditPartition();
      break;
    case kRemove:
      OnRemovePartition();
      break;
    case kTruncateDrop:
    case kTruncateReuse:
    case kMakeUnusable:
    case kRebuildUnusable:
      Deferred(item);
      break;
    case kSplit:
      OnSplitPartition();
      break;
    case kExchange:
      OnExchangePartition();
      break;
    default:
      break;
  }
}

BOOL QvosTBPartitionPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  // Messages that arrive while the page fills its controls, or when it has no table, go straight
  // to the base class.
  if (!table_ || filling_) return QvoPropertyPage::OnCommand(wParam, lParam);
  try {
    if (code == LBN_DBLCLK && id == IDC_PA_AVAILCOLUMNS) {
      // Clears the other list's selection and sets the buttons as a single click would, before the
      // column is moved.
      OnSelChangeAvailColumns();
      OnAddColumn();
    } else if (code == LBN_DBLCLK && id == IDC_PA_PARTCOLUMNS) {
      OnSelChangePartColumns();
      OnRemoveColumn();
    } else if (code == LBN_SELCHANGE && id == IDC_PA_AVAILCOLUMNS) {
      OnSelChangeAvailColumns();
    } else if (code == LBN_SELCHANGE && id == IDC_PA_PARTCOLUMNS) {
      OnSelChangePartColumns();
    } else if (code == BN_CLICKED && id == IDC_PA_ADDCOLUMN) {
      OnAddColumn();
    } else if (code == BN_CLICKED && id == IDC_PA_REMOVECOLUMN) {
      OnRemoveColumn();
    } else if (code == BN_CLICKED && id == IDC_PA_MOVEUP) {
      OnMoveUp();
    } else if (code == BN_CLICKED && id == IDC_PA_MOVEDOWN) {
      OnMoveDown();
    } else if (code == BN_CLICKED && id == IDC_PA_ADDPART) {
      OnAddPartition();
    } else if (code == BN_CLICKED && id == IDC_PA_EDITPART) {
      OnEditPartition();
    } else if (code == BN_CLICKED && id == IDC_PA_REMOVEPART) {
      OnRemovePartition();
    } else {
      // Returns at once, so a command this page does not handle leaves the modified state alone.
      return QvoPropertyPage::OnCommand(wParam, lParam);
    }
  } catch (const COleDispatchException& ex) {
    Tell(ex.m_strDescription);
  }
  // Also reached after a caught exception, since the handler may have changed the table before it
  // failed.
  SetModified(table_->IsModified());
  return TRUE;
}
