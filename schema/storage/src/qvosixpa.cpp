/*
 * Runs the property page that shows an index's partitions, with one layout for an index being
 * created and another for an existing one. Grid rows carry plain pointers to partitions that the
 * index's list owns, so a row must go when its partition does. Buttons, grid events and the grid's
 * menu lead to the same handlers, which change the index first, then the row, and finally the
 * page's modified state. While filling_ is above zero the page is being filled, and commands pass
 * straight to the base class.
 */
#include "qvos/qvosixpa.h"

#include <vector>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ui/messagebox.h"
#include "qvos/qvosindex.h"
#include "qvos/qvosindexpartition.h"
#include "qvos/qvosquery.h"
#include "qvospartitionpages.h"

namespace {

using namespace qvos::partpage;

constexpr const char* kSource = "QVOSIXPA";
constexpr UINT kMsgNoName = 3547, kMsgNoTablespace = 3542, kMsgColumnsChange = 6046;
// Each bit records an entry now in the grid's menu. Edit, remove, separator and split together
// give 2 + 4 + 8 + 32 = 46.
constexpr uint32_t kBitAdd = 1, kBitEdit = 2, kBitRemove = 4, kBitSeparator = 8, kBitSplit = 32;

}  // namespace

QvosIXPartitionPage::QvosIXPartitionPage() : QvoPropertyPage(IDD_TB_PARTITION) {}

QvosIXPartitionPage::QvosIXPartitionPage(QvosIndex* index) : QvoPropertyPage(IDD_TB_PARTITION), index_(index) {}

QvosIXPartitionPage::~QvosIXPartitionPage() = default;

void QvosIXPartitionPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  // An object of another type leaves index_ null; loading, activation and command handling test
  // for that.
  index_ = dynamic_cast<QvosIndex*>(object);
}

bool QvosIXPartitionPage::Creating() const { return index_ && index_->IsCreating(); }
bool QvosIXPartitionPage::Global() const { return index_ && index_->GetIndexType() == "GLOBAL"; }

// Row numbers out of range give null, including the -1 that SelectedRow returns, so the two can be
// combined without a test between them.
QvosIndexPartition* QvosIXPartitionPage::PartitionAt(long row) const {
  if (row < 0 || row >= grid_.GetRowCount()) return nullptr;
  return reinterpret_cast<QvosIndexPartition*>(grid_.GetRowItem(row));
}

// With several rows selected, only the first one reported counts.
long QvosIXPartitionPage::SelectedRow() const {
  const std::vector<long> rows = grid_.GetSelectedRows();
  return rows.empty() ? -1 : rows.front();
}

BOOL QvosIXPartitionPage::OnInitDialog() {
  // A counter and not a flag, so that one filling step inside another does not end the outer one
  // early. Each increment needs its decrement.
  ++filling_;
  const bool creating = Creating();
  if (creating) {
    Show(this, IDC_PA_EXISTGRID, FALSE);
    Show(this, IDC_PA_EXISTLABEL, FALSE);
    for (UINT id : {IDC_PA_AVAILLABEL, IDC_PA_NOTE, IDC_PA_PARTLABEL}) Show(this, id, TRUE);
    // The order buttons belong to the table's page.
    Show(this, IDC_PA_MOVEUP, FALSE);
    Show(this, IDC_PA_MOVEDOWN, FALSE);
    // Each entry ties a button to its control and to four bitmap numbers, in the order LoadBitmaps
    // expects: up, down, focus, disabled.
    struct {
      CBitmapButton& button;
      UINT id, up, down, focus, disabled;
    } buttons[] = {{addButton_, IDC_PA_ADDCOLUMN, 19959, 19957, 19958, 19960},
                   {removeButton_, IDC_PA_REMOVECOLUMN, 19963, 19961, 19962, 19964}};
    for (auto& b : buttons) {
      if (!b.button.SubclassDlgItem(b.id, this)) continue;
      if (b.button.LoadBitmaps(b.up, b.down, b.focus, b.disabled))
        b.button.SizeToContent();
      else
        QmrAssertFailedLine(kSource, 90);
    }
    // A partition needs at least one partitioning column, so adding stays disabled while that list
    // is empty.
    Enable(this, IDC_PA_ADDPART, List(this, IDC_PA_PARTCOLUMNS)->GetCount() > 0);
    EnablePartitionButtons(this, FALSE);
  } else {
    for (UINT id :
         {IDC_PA_PARTLABEL, IDC_PA_AVAILLABEL, IDC_PA_NOTE, IDC_PA_MOVEDOWN, IDC_PA_MOVEUP, IDC_PA_REMOVECOLUMN,
          IDC_PA_ADDCOLUMN, IDC_PA_AVAILCOLUMNS, IDC_PA_PARTCOLUMNS, IDC_PA_NEWGRID, IDC_PA_NEWLABEL})
      Show(this, id, FALSE);
  }
  QvxcSpreadSheet& g = grid_;
  g.Attach(this, creating ? IDC_PA_NEWGRID : IDC_PA_EXISTGRID);
  // A new index has no statistics to show and gets two columns, name and tablespace. An existing
  // one gets two more, which UpdateRowOnIXPartitionPage recognises by the column count.
  g.SetUp(creating ? 2 : 4, 0);
  g.SetRowHeaderWidth(20);
  const UINT headings[] = {6025, 6026, 6043, 6044};
  for (long c = 0; c < (creating ? 2 : 4); ++c) {
    g.SetColumnKind(c, CMmtx::kText);
    g.SetColumnHeading(c, Msg(headings[c]));
    g.SetColumnWidth(c, creating ? (c == 0 ? 13 : 12) : 8);
  }
  SetDlgItemText(IDC_PA_AVAILLABEL, Msg(6072));
  SetDlgItemText(IDC_PA_PARTLABEL, Msg(6073));
  SetDlgItemText(IDC_PA_EXISTLABEL, Msg(6073));
  CMmtx::Events e;
  // Wraps every grid handler, so that the modified state is brought up to date after each action,
  // except while the page is being filled.
  auto guarded = [this](auto&& body) {
    Reported(body);
    if (index_ && !filling_) SetModified(index_->IsModified());
  };
  // guarded is captured by value because the handlers outlive this method; a reference to the
  // local would dangle.
  e.clicked = [this, guarded](long c, long r) { guarded([&] { OnGridClick(c, r); }); };
  e.menuOpening = [this, guarded] { guarded([&] { OnGridMenuOpen(); }); };
  e.menuEntry = [this, guarded](short id) { guarded([&] { OnGridMenuCommand(id); }); };
  e.activated = [this, guarded](long, long r) { guarded([&] { OnGridEditCell(r); }); };
  e.cellDeleteKey = [this, guarded](long, long r) { guarded([&] { OnGridEditCell(r); }); };
  if (creating)
    e.rowDeleteKey = [this, guarded](long r) {
      guarded([&] {
        // On a row with no partition behind it, the key only disables the partition buttons.
        if (PartitionAt(r)) {
          OnGridEditCell(r);
        } else {
          EnablePartitionButtons(this, FALSE);
        }
      });
    };
  g.SetEvents(e);
  --filling_;
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

void QvosIXPartitionPage::InitializeDialog() {
  if (!index_) return;
  ++filling_;
  grid_.RemoveAllRows();
  try {
    LoadPartitionedColumns();
  } catch (const COleDispatchException& ex) {
    Tell(ex.m_strDescription);
  }
  if (!Creating()) {
    // The partitions must be loaded first, since both calls below read the index's list.
    index_->LoadPartitions();
    ShowPartitionedColumns();
    ShowLoadedPartitions();
    // The partitioning columns of an existing index are fixed, so these controls are disabled as
    // well as hidden.
    for (UINT id : {IDC_PA_REMOVECOLUMN, IDC_PA_ADDCOLUMN, IDC_PA_PARTCOLUMNS, IDC_PA_AVAILCOLUMNS})
      Enable(this, id, FALSE);
  } else {
    SetWindowStatus();
  }
  --filling_;
}

BOOL QvosIXPartitionPage::OnSetActive() {
  if (!QvoPropertyPage::OnSetActive()) return FALSE;
  if (!index_) return TRUE;
  ++filling_;
  SetWindowStatus();
  // The index's columns and type can change while another page is active, so the lists are built
  // anew on every activation.
  LoadPartitionedColumns();
  if (Creating()) {
    if (index_->GetPartColumns().IsEmpty()) ShowLoadedPartitions();
    CListBox* part = List(this, IDC_PA_PARTCOLUMNS);
    // The index's own column list is the authority; the list box is refilled from it and its
    // selection is lost.
    part->ResetContent();
    for (POSITION pos = index_->GetPartColumns().GetHeadPosition(); pos;)
      part->AddString(index_->GetPartColumns().GetNext(pos));
    Enable(this, IDC_PA_ADDPART, part->GetCount() > 0);
  }
  --filling_;
  return TRUE;
}

// Gives 0 only for a new LOCAL index, whose controls it disables. GLOBAL enables them, and any
// other type leaves them as they are.
int QvosIXPartitionPage::SetWindowStatus() {
  if (!Creating()) return 1;
  const QvxnString& type = index_->GetIndexType();
  const UINT ids[] = {IDC_PA_REMOVECOLUMN, IDC_PA_ADDCOLUMN, IDC_PA_PARTCOLUMNS, IDC_PA_AVAILCOLUMNS};
  if (type == "LOCAL") {
    // A LOCAL index takes its partitioning from its table.
    for (UINT id : ids) Enable(this, id, FALSE);
    return 0;
  }
  if (type == "GLOBAL")
    for (UINT id : ids) Enable(this, id, TRUE);
  return 1;
}

// Needs index_ to be set, which both callers check first. The list offers all columns of the
// index, including those already chosen for partitioning.
void QvosIXPartitionPage::LoadPartitionedColumns() {
  CListBox* avail = List(this, IDC_PA_AVAILCOLUMNS);
  avail->ResetContent();
  keyListRefilled_ = 0;
  for (POSITION pos = index_->GetIndColumns().GetHeadPosition(); pos;)
    avail->AddString(index_->GetIndColumns().GetNext(pos));
}

void QvosIXPartitionPage::ShowPartitionedColumns() {
  CListBox* part = List(this, IDC_PA_PARTCOLUMNS);
  part->ResetContent();
  CObList& partitions = index_->GetPartitionList();
  if (partitions.IsEmpty()) return;
  // Any partition would do, as each loaded one holds an entry for every partitioning column; the
  // first is simply at hand. An index without partitions leaves the list box empty.
  auto* first = static_cast<QvosIndexPartition*>(partitions.GetHead());
  for (POSITION pos = first->GetColHVList().GetHeadPosition(); pos;)
    part->AddString(static_cast<QvosColHV1*>(first->GetColHVList().GetNext(pos))->m_column);
}

void QvosIXPartitionPage::ShowLoadedPartitions() {
  grid_.RemoveAllRows();
  // Counted apart from the list position because dropped partitions get no row. With three
  // partitions and the second dropped, the third lands in row 1.
  long row = 0;
  for (POSITION pos = index_->GetPartitionList().GetHeadPosition(); pos;) {
    auto* p = static_cast<QvosIndexPartition*>(index_->GetPartitionList().GetNext(pos));
    if (p->IsDropPartition()) continue;  // dropped in this sheet
    grid_.InsertRow(row);
    UpdateRowOnIXPartitionPage(p, row);
    grid_.SetRowItem(row, reinterpret_cast<intptr_t>(p));
    ++row;
  }
}

void QvosIXPartitionPage::UpdateRowOnIXPartitionPage(QvosIndexPartition* p, long row) {
  grid_.SetCellText(0, row, p->GetPartName().IsEmpty() ? Msg(kMsgNoName) : CString(p->GetPartName()));
  grid_.SetCellText(1, row, p->GetTsName().IsEmpty() ? Msg(kMsgNoTablespace) : CString(p->GetTsName()));
  if (grid_.GetColumnCount() > 2) {
    grid_.SetCellText(2, row, p->GetNumOfRows());
    grid_.SetCellText(3, row, p->GetLeafBlocks());
  }
  // Cells are locked because edits go through the partition's dialog, which validates them.
  for (long c = 0; c < grid_.GetColumnCount(); ++c) grid_.SetCellEditable(c, row, false);
}

// Bounds belong to particular columns, so a changed column set makes the existing partitions
// meaningless. After a yes they are all deleted. An empty grid needs no question, and a no leaves
// everything as it was.
bool QvosIXPartitionPage::ConfirmColumnChange() {
  if (grid_.GetRowCount() > 0) {
    plat::ui::MessageBoxRequest box;
    box.text = Msg(kMsgColumnsChange).str();
    box.style = MB_YESNO | MB_ICONQUESTION;
    box.messageNumber = kMsgColumnsChange;
    if (plat::ui::ShowMessageBox(box) != IDYES) return false;
    // The rows go before the partitions, so no row holds a pointer to a deleted object.
    grid_.RemoveAllRows();
    CObList& list = index_->GetPartitionList();
    while (!list.IsEmpty()) delete static_cast<QvosIndexPartition*>(list.RemoveHead());
    index_->UpdateModified();
  }
  return true;
}

void QvosIXPartitionPage::AfterColumnChange() {
  Enable(this, IDC_PA_ADDPART, List(this, IDC_PA_PARTCOLUMNS)->GetCount() > 0);
  EnablePartitionButtons(this, FALSE);
}

void QvosIXPartitionPage::OnAddColumn() {
  if (!ConfirmColumnChange()) return;
  CListBox* avail = List(this, IDC_PA_AVAILCOLUMNS);
  CListBox* part = List(this, IDC_PA_PARTCOLUMNS);
  const int sel = avail->GetCurSel();
  if (sel >= 0) {
    CString name;
    avail->GetText(sel, name);
    // A column already in the list is taken out first, so it never appears twice.
    const int there = part->FindStringExact(-1, name);
    if (there >= 0) part->DeleteString(UINT(there));
    part->AddString(name);
    avail->SetCurSel(-1);
    CStringList& columns = index_->GetPartColumns();
    // The index's list is treated the same way, and a repeated column moves to the end: adding A
    // to A, B gives B, A.
    if (POSITION pos = columns.Find(name)) columns.RemoveAt(pos);
    columns.AddTail(name);
    Enable(this, IDC_PA_ADDCOLUMN, FALSE);
    Enable(this, IDC_PA_REMOVECOLUMN, TRUE);
    index_->CheckPartColumnsModified();
    part->SetCurSel(part->FindStringExact(-1, name));
  }
  AfterColumnChange();
}

void QvosIXPartitionPage::OnRemoveColumn() {
  if (!ConfirmColumnChange()) return;
  CListBox* part = List(this, IDC_PA_PARTCOLUMNS);
  const int sel = part->GetCurSel();
  if (sel >= 0) {
    CString name;
    // The name has to be read before the entry is deleted, as it is still needed for the index's
    // list and for the selection below.
    part->GetText(sel, name);
    part->DeleteString(UINT(sel));
    CStringList& columns = index_->GetPartColumns();
    if (POSITION pos = columns.Find(name)) columns.RemoveAt(pos);
    Enable(this, IDC_PA_REMOVECOLUMN, FALSE);
    Enable(this, IDC_PA_ADDCOLUMN, TRUE);
    index_->CheckPartColumnsModified();
    CListBox* avail = List(this, IDC_PA_AVAILCOLUMNS);
    // The column never left the list of available ones, so it is only selected there, ready to be
    // added again.
    avail->SetCurSel(avail->FindStringExact(-1, name));
  }
  AfterColumnChange();
}

void QvosIXPartitionPage::OnAddPartition() {
  // The index may have no columns recorded while the list box shows some. They are copied over so
  // that the new partition gets its columns.
  if (index_->GetPartColumns().IsEmpty()) {
    CListBox* part = List(this, IDC_PA_PARTCOLUMNS);
    for (int i = 0; i < part->GetCount(); ++i) {
      CString c;
      part->GetText(i, c);
      index_->GetPartColumns().AddTail(c);
    }
  }
  QvosIndexPartition* p = index_->AddNewPartition(index_->GetPartColumns());
  if (!p) return;
  // The count is also the index just past the last row: with three rows, 0 to 2, the new one
  // becomes row 3.
  const long row = grid_.GetRowCount();
  grid_.InsertRow(row);
  QvxcSpread::SetRowIndicatorBitmapByIndex(grid_, row, CMmtx::kRowMarked);
  grid_.SetRowItem(row, reinterpret_cast<intptr_t>(p));
  UpdateRowOnIXPartitionPage(p, row);
}

void QvosIXPartitionPage::OnEditPartition() {
  const long row = ChosenPartitionRow(this, SelectedRow());
  if (row < 0) return;
  QvosIndexPartition* p = PartitionAt(row);
  // A cancelled dialog returns null and the row keeps its text.
  if (p && p->EditPartition()) UpdateRowOnIXPartitionPage(p, row);
}

void QvosIXPartitionPage::OnRemovePartition() {
  const long row = ChosenPartitionRow(this, SelectedRow());
  if (row < 0) return;
  QvosIndexPartition* p = PartitionAt(row);
  if (!p) return;
  // A partition that already exists in the database is dropped through the index. One that lives
  // only in this sheet, new or from a split, is taken out by RemovePartition, and its row stays if
  // that fails.
  if (!Creating() && !p->IsNew() && !p->IsSplit()) {
    index_->DropIndexPartition(p);
    grid_.DeleteRow(row);
    return;
  }
  if (index_->RemovePartition(p)) {
    grid_.DeleteRow(row);
    if (grid_.GetRowCount() == 0) {
      EnablePartitionButtons(this, FALSE);
    }
  }
}

void QvosIXPartitionPage::OnSplitPartition() {
  const long row = SelectedRow();
  // Without a selection the row is -1 and this gives null, which ends the method.
  QvosIndexPartition* p = PartitionAt(row);
  if (!p) return;
  QvosIndexPartition* copy = p->SplitPartition();
  if (!copy) return;
  // The split copy appears directly below its source: splitting row 2 puts it in row 3.
  grid_.InsertRow(row + 1);
  QvxcSpread::SetRowIndicatorBitmapByIndex(grid_, row + 1, CMmtx::kRowMarked);
  grid_.SetRowItem(row + 1, reinterpret_cast<intptr_t>(copy));
  UpdateRowOnIXPartitionPage(copy, row + 1);
}

void QvosIXPartitionPage::OnGridClick(long, long row) {
  SelectOnly(grid_, row);
  grid_.SetGridSetting(77, 0);
  const BOOL has = PartitionAt(row) != nullptr;
  EnablePartitionButtons(this, has);
}

void QvosIXPartitionPage::OnGridEditCell(long row) {
  // The selection has to be set first, because OnEditPartition works on the selected row and is
  // not given this one.
  SelectOnly(grid_, row);
  OnEditPartition();
  if (PartitionAt(row)) {
    EnablePartitionButtons(this, TRUE);
  }
}

// Entries must be added through here: OnGridMenuOpen removes only those whose bit is recorded. A
// separator has no text, so no message is looked up for it.
void QvosIXPartitionPage::AddMenu(short id, UINT message, uint32_t bit) {
  grid_.AddMenuEntry(id == CMmtx::kSeparator ? CString() : Msg(message), id);
  menuItems_ |= bit;
}

void QvosIXPartitionPage::OnGridMenuOpen() {
  const struct {
    uint32_t bit;
    short id;
  } known[] = {{kBitAdd, kAdd},
               {kBitEdit, kEdit},
               {kBitRemove, kRemove},
               {kBitSeparator, CMmtx::kSeparator},
               {kBitSplit, kSplit}};
  // The menu is rebuilt on each opening. Taking out just the recorded entries avoids removing one
  // that was never added.
  for (const auto& k : known)
    if (menuItems_ & k.bit) grid_.RemoveMenuEntry(k.id);
  menuItems_ = 0;
  const long row = SelectedRow();
  if (row < 0) {
    // With no row selected, adding is the only choice, and it needs a new GLOBAL index with at
    // least one partitioning column. Otherwise the menu does not open.
    const bool offer = Creating() && Global() && List(this, IDC_PA_PARTCOLUMNS)->GetCount() > 0;
    if (offer) AddMenu(kAdd, 3516, kBitAdd);
    grid_.EnableMenu(offer);
    return;
  }
  QvosIndexPartition* p = PartitionAt(row);
  if (!p) {
    grid_.EnableMenu(false);
    return;
  }
  if (Creating()) AddMenu(kAdd, 3516, kBitAdd);
  AddMenu(kEdit, 3556, kBitEdit);
  if (Global()) AddMenu(kRemove, 3535, kBitRemove);
  // Only a partition the database already holds can be split, and only in a GLOBAL index.
  if (!p->IsNew() && !p->IsSplit() && !Creating() && Global()) {
    AddMenu(CMmtx::kSeparator, 0, kBitSeparator);
    // A partition keeps a link to one pending copy, so it is not offered for a second split while
    // the first is outstanding.
    if (!p->IsItSplitted()) AddMenu(kSplit, 3557, kBitSplit);
  }
  grid_.EnableMenu(true);
}

void QvosIXPartitionPage::OnGridMenuCommand(short item) {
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
    case kSplit:
      OnSplitPartition();
      break;
    default:
      break;
  }
}

BOOL QvosIXPartitionPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (!index_ || filling_) return QvoPropertyPage::OnCommand(wParam, lParam);
  // At most one of the two lists keeps a selection, and only the button that acts on it is
  // enabled.
  auto availChanged = [&] {
    Enable(this, IDC_PA_ADDCOLUMN, TRUE);
    List(this, IDC_PA_PARTCOLUMNS)->SetCurSel(-1);
    Enable(this, IDC_PA_REMOVECOLUMN, FALSE);
  };
  auto partChanged = [&] {
    Enable(this, IDC_PA_REMOVECOLUMN, TRUE);
    List(this, IDC_PA_AVAILCOLUMNS)->SetCurSel(-1);
    Enable(this, IDC_PA_ADDCOLUMN, FALSE);
  };
  try {
    if (code == LBN_SELCHANGE && id == IDC_PA_AVAILCOLUMNS) {
      availChanged();
    } else if (code == LBN_SELCHANGE && id == IDC_PA_PARTCOLUMNS) {
      partChanged();
    } else if (code == LBN_DBLCLK && id == IDC_PA_AVAILCOLUMNS) {
      // A double click first sets the buttons and clears the other list's selection, as a single
      // click would, and then acts.
      availChanged();
      OnAddColumn();
    } else if (code == LBN_DBLCLK && id == IDC_PA_PARTCOLUMNS) {
      partChanged();
      OnRemoveColumn();
    } else if (code == BN_CLICKED && id == IDC_PA_ADDCOLUMN) {
      OnAddColumn();
    } else if (code == BN_CLICKED && id == IDC_PA_REMOVECOLUMN) {
      OnRemoveColumn();
    } else if (code == BN_CLICKED && id == IDC_PA_ADDPART) {
      OnAddPartition();
    } else if (code == BN_CLICKED && id == IDC_PA_EDITPART) {
      OnEditPartition();
    } else if (code == BN_CLICKED && id == IDC_PA_REMOVEPART) {
      OnRemovePartition();
    } else {
      // Commands not handled here return early and leave the modified state alone.
      return QvoPropertyPage::OnCommand(wParam, lParam);
    }
  } catch (const COleDispatchException& ex) {
    Tell(ex.m_strDescription);
  }
  // Also reached after a reported error, since the action may have changed the index before it
  // failed.
  SetModified(index_->IsModified());
  return TRUE;
}
