/*
 * Implements the property pages and the advanced storage dialog of a table partition. The general
 * page shows name, owner, table, tablespace and one bound per partitioning column, and writes
 * edits straight into the partition. Its filling_ counter separates changes made by code from the
 * user's: while it is above zero, notifications do not reach the partition. The storage pages
 * mostly extend their base pages and adjust which controls are shown or enabled.
 */
#include "qvos/qvospatg.h"

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ui/controls.h"
#include "qvos/qvosquery.h"
#include "qvos/qvostablepartition.h"
#include "qvos/qvostbst.h"
#include "qvospartitionpages.h"

namespace {

using namespace qvos::partpage;

constexpr UINT kMsgTable = 1701, kMsgBlocks = 6044, kMsgPlaceholder = 6045;

// A text that is not in the list gives -1, and SetCurSel(-1) clears the selection.
void SelectText(CComboBox* box, const CString& text) { box->SetCurSel(box->FindStringExact(-1, text)); }

}  // namespace

// ---- general page ----

QvosPaTGenPage::QvosPaTGenPage() : QvoPropertyPage(IDD_PART_GENERAL) {}

QvosPaTGenPage::QvosPaTGenPage(QvosTablePartition* partition)
    : QvoPropertyPage(IDD_PART_GENERAL), partition_(partition) {}

QvosPaTGenPage::~QvosPaTGenPage() = default;

void QvosPaTGenPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  // An object of another type gives null, which InitializeDialog and OnCommand check before they
  // use the partition.
  partition_ = dynamic_cast<QvosTablePartition*>(object);
}

BOOL QvosPaTGenPage::OnInitDialog() {
  // Raised while the grid and picture are set up, so that events from the setup are not taken as
  // typing.
  ++filling_;
  // The callback keeps a pointer to this page, so the grid must not raise events after the page is
  // gone. The modified mark is refreshed after the partition has taken the new bound.
  SetUpHighValueGrid(this, grid_, [this](long c, long r, CString*, CString* now) {
    if (!filling_ && now) OnGridCellChanged(c, r, *now);
    if (partition_ && !filling_) SetModified(partition_->IsModified());
  });
  // The page's picture: a bitmap that does not load leaves the frame empty.
  if (picture_.LoadBitmap(19973)) InsertPicture(nullptr, static_cast<CStatic*>(GetDlgItem(IDC_PG_PICTURE)), &picture_);
  --filling_;
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

void QvosPaTGenPage::InsertPicture(CDC*, CStatic* frame, CBitmap* bitmap) {
  if (frame && bitmap && bitmap->IsLoaded()) frame->SetBitmap(*bitmap);
}

void QvosPaTGenPage::InitializeDialog() {
  if (!partition_) return;
  QvosTablePartition& p = *partition_;
  // Setting the name field sends EN_CHANGE and filling the grid raises cell events. With the
  // counter raised, neither is written back to the partition.
  ++filling_;
  SetDlgItemText(IDC_PG_NAME, p.GetPartName());
  SetDlgItemText(IDC_PG_OBJECTLABEL, Msg(kMsgTable));
  SetDlgItemText(IDC_PG_BLOCKSLABEL, Msg(kMsgBlocks));
  SetDlgItemText(IDC_PG_BLOCKS, p.GetBlocksUsed());
  SetDlgItemText(IDC_PG_ROWS, p.GetNumOfRows());
  ShowSplitNote(this, p, p.GetSplitParent());
  FillHighValueGrid();
  FillOwnerList();
  FillTableList();
  FillTablespaceBox(this, p);
  // Comes after the filling steps: it sets the editable state of rows that must already exist, and
  // for a working copy it replaces the owner and table lists with one name each.
  EnableControls();
  --filling_;
}

// Shows the bounds the partition already has. If there are none, it creates one per partitioning
// column with a placeholder value and adds it to the partition, so merely opening the page can
// extend the partition's bound list.
void QvosPaTGenPage::FillHighValueGrid() {
  QvosTablePartition& p = *partition_;
  QvxcSpreadSheet& g = grid_;
  g.RemoveAllRows();
  long row = 0;
  if (!p.GetColHVList().IsEmpty()) {
    for (POSITION pos = p.GetColHVList().GetHeadPosition(); pos; ++row)
      ShowHighValueRow(g, row, static_cast<QvosColHV*>(p.GetColHVList().GetNext(pos)));
    return;
  }
  const CStringList& columns = p.GetPartitionColumnList();
  for (POSITION pos = columns.GetHeadPosition(); pos; ++row) {
    const QvxnString column(columns.GetNext(pos));
    // A new partition takes the column's datatype from its table, any other from its own column
    // data.
    const QvxnString type = p.IsNew() ? p.GetTableColDataType(column) : p.GetColDataTypeStr1(column);
    auto* hv = new QvosColHV(column, type, QvxnString(Msg(kMsgPlaceholder)));
    p.AddColHV(hv);
    // The row stores the pointer of the bound, which OnGridCellChanged later writes through. The
    // bound must therefore outlive the row.
    ShowHighValueRow(g, row, hv);
  }
}

void QvosPaTGenPage::EnableControls() {
  EnableGeneralControls(this, grid_, *partition_, partition_->GetPartOwner(), partition_->GetParent());
}

// Unlike the table list, this does not catch a query failure; it passes to the caller.
void QvosPaTGenPage::FillOwnerList() {
  QvosTablePartition& p = *partition_;
  CComboBox* owner = Combo(this, IDC_PG_OWNER);
  owner->ResetContent();
  auto rows = qvos::Query(p.GetSession(), "UserList", {});
  for (int r = 0; rows && r < rows->NumRows(); ++r) owner->AddString(CString(rows->GetItem(r, 0)));
  SelectText(owner, p.GetPartOwner());
}

// Lists the partitioned tables of the partition's current owner, so a new owner must be set first.
// On a failed query the box keeps what it has.
void QvosPaTGenPage::FillTableList() {
  QvosTablePartition& p = *partition_;
  CComboBox* table = Combo(this, IDC_PG_OBJECT);
  table->ResetContent();
  try {
    auto rows = qvos::Query(p.GetSession(), "PartitionedTableList", {p.GetPartOwner(), "*_%", "*"});
    for (int r = 0; rows && r < rows->NumRows(); ++r) table->AddString(CString(rows->GetItem(r, 0)));
    if (rows && rows->NumRows() > 0) SelectText(table, p.GetParent());
  } catch (const COleDispatchException& ex) {
    QmrTrace("The table list stays as filled: %s\n", ex.m_strDescription.c_str());
  }
}

// The columns are read before the grid is rebuilt from them, and the enabling follows because the
// new rows start without it.
void QvosPaTGenPage::RefreshPartitionColumns() {
  partition_->GetPartitionColumns();
  FillHighValueGrid();
  EnableControls();
}

void QvosPaTGenPage::OnSelChangeOwner() {
  partition_->SetPartOwner(SelectedText(Combo(this, IDC_PG_OWNER)));
  // The former table belongs to the previous owner, so the parent is cleared before the lists and
  // columns are read again.
  partition_->SetParent("");
  FillTableList();
  RefreshPartitionColumns();
}

void QvosPaTGenPage::OnSelChangeTable() {
  partition_->SetParent(SelectedText(Combo(this, IDC_PG_OBJECT)));
  RefreshPartitionColumns();
}

void QvosPaTGenPage::OnSelChangeTablespace() { SelectTablespace(this, *partition_); }

void QvosPaTGenPage::OnGridCellChanged(long column, long row, const CString& text) {
  if (column != kValueColumn) return;
  auto* hv = reinterpret_cast<QvosColHV*>(grid_.GetRowItem(row));
  if (!hv) return;
  // The first characters of the datatype decide about quoting: VARCHAR2(20) gives VARC and RAW(16)
  // gives RAW, so both are quoted, while NUMBER is kept as typed.
  const CString head = grid_.GetCellText(1, row).Left(4);
  hv->m_value = TypedBound(text, head == "VARC" || head == "CHAR" || head.Left(3) == "RAW");
  partition_->UpdateModified();
}

BOOL QvosPaTGenPage::OnKillActive() {
  // Takes the name once more on leaving the page, whatever notifications arrived before.
  TakeName(this, partition_);
  return QvoPropertyPage::OnKillActive();
}

BOOL QvosPaTGenPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  // Notifications caused by code go to the base class and leave the partition alone.
  if (!partition_ || filling_) return QvoPropertyPage::OnCommand(wParam, lParam);
  // Kept raised while a handler runs, because the handlers refill lists and the grid, which would
  // otherwise come back here as user input.
  ++filling_;
  bool handled = true;
  try {
    if (code == EN_CHANGE && id == IDC_PG_NAME) {
      CString name;
      GetDlgItemText(IDC_PG_NAME, name);
      partition_->SetPartName(name);
    } else if (code == CBN_SELCHANGE && id == IDC_PG_OWNER) {
      OnSelChangeOwner();
    } else if (code == CBN_SELCHANGE && id == IDC_PG_OBJECT) {
      OnSelChangeTable();
    } else if (code == CBN_SELCHANGE && id == IDC_PG_TABLESPACE) {
      OnSelChangeTablespace();
    } else {
      handled = false;
    }
  } catch (const COleDispatchException& ex) {
    QmrTrace("%s\n", ex.m_strDescription.c_str());
  }
  --filling_;
  if (!handled) return QvoPropertyPage::OnCommand(wParam, lParam);
  SetModified(partition_->IsModified());
  return TRUE;
}

// ---- storage page ----

QvosPaTStPage::QvosPaTStPage() = default;

QvosPaTStPage::QvosPaTStPage(QvosTablePartition* partition) : QvosStoragePage(partition) {}

QvosPaTStPage::~QvosPaTStPage() = default;

BOOL QvosPaTStPage::OnInitDialog() {
  QvosStoragePage::OnInitDialog();
  return TRUE;
}

void QvosPaTStPage::InitializeDialog() {
  QvosStoragePage::InitializeDialog();
  Show(this, IDC_ST_ADVANCED, TRUE);
}

BOOL QvosPaTStPage::OnSetActive() {
  // If the base page refuses activation, the controls are left untouched.
  if (!QvosStoragePage::OnSetActive()) return FALSE;
  EnableStorageControls(1);
  return TRUE;
}

// Leaving is allowed without calling the base page's OnKillActive.
BOOL QvosPaTStPage::OnKillActive() { return TRUE; }

// The first group follows e alone; the second also needs a partition still being created, so it
// stays disabled for an existing one.
void QvosPaTStPage::EnableStorageControls(int e) {
  const BOOL c = GetExtentObj() && GetExtentObj()->IsCreating();
  for (UINT id : {9713, 9716, 9717, 9718, 9722, 9724, 9725, 9719, 9720, 9730}) Enable(this, id, e);
  for (UINT id : {9714, 9715, 9723}) Enable(this, id, e && c);
}

BOOL QvosPaTStPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_ST_ADVANCED && GetExtentObj()) {
    // The dialog works on the same partition object as this page, so the modified mark is read
    // again from that object once it closes.
    QvosPTStorageAdvancedDlg dialog(dynamic_cast<QvosTablePartition*>(GetExtentObj()), nullptr);
    dialog.DoModal();
    SetModified(GetExtentObj()->IsModified());
    return TRUE;
  }
  return QvosStoragePage::OnCommand(wParam, lParam);
}

// ---- advanced storage page ----

QvosPaTAdvStPage::QvosPaTAdvStPage() = default;

QvosPaTAdvStPage::QvosPaTAdvStPage(QvosTablePartition* partition)
    : QvosAdvStoragePage(partition), partition_(partition) {}

QvosPaTAdvStPage::~QvosPaTAdvStPage() = default;

// The base page and partition_ must refer to the same object, so both are set here; an object of
// another type leaves partition_ null.
void QvosPaTAdvStPage::SetObject(QvoSessObject* object) {
  QvosAdvStoragePage::SetObject(object);
  partition_ = dynamic_cast<QvosTablePartition*>(object);
}

BOOL QvosPaTAdvStPage::OnInitDialog() {
  QvosAdvStoragePage::OnInitDialog();
  Show(this, IDC_ST_CLUSTERNOTE, FALSE);
  return TRUE;
}

BOOL QvosPaTAdvStPage::OnSetActive() {
  if (!QvosAdvStoragePage::OnSetActive()) return FALSE;
  ShowParallelOptions(1);
  // Hidden again on each activation, after the parallel options have been shown.
  Show(this, IDC_ST_CLUSTERNOTE, FALSE);
  return TRUE;
}

BOOL QvosPaTAdvStPage::OnKillActive() { return TRUE; }

void QvosPaTAdvStPage::ShowParallelOptions(int enable) {
  if (!GetExtentObj()) return;
  ++filling_;
  // The qualified name reaches the shared function; unqualified, the call would find this method
  // instead. The counter marks the control changes as made by code.
  qvos::ShowParallelOptions(this, *GetExtentObj(), enable);
  --filling_;
}

// ---- advanced storage dialog ----

QvosPTStorageAdvancedDlg::QvosPTStorageAdvancedDlg(QvosTablePartition* partition, CWnd* parent)
    : QvosStorageAdvancedDlg(partition, parent) {}

QvosPTStorageAdvancedDlg::~QvosPTStorageAdvancedDlg() = default;

BOOL QvosPTStorageAdvancedDlg::OnInitDialog() {
  QvosStorageAdvancedDlg::OnInitDialog();
  Show(this, IDC_ST_CLUSTERNOTE, FALSE);
  EnableControls(1);
  return TRUE;
}

// Uses the enabling rules shared with other partition storage dialogs, applied to the dialog's own
// object.
void QvosPTStorageAdvancedDlg::EnableControls(int e) { EnableStorageDialog(this, object_, e); }
