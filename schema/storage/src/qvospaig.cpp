/*
 * Edits one index partition: a general page for its name, tablespace and upper bounds, and storage
 * pages and a dialog that build on the shared storage classes. InitializeDialog loads the general
 * page from the partition, and OnCommand and the grid callback write changes straight back to it.
 * Each grid row refers to the bound entry it shows, so an edit reaches the entry without a search.
 * The storage parts work on the base class's object and mainly adjust which controls are shown and
 * enabled after the base has run.
 */
#include "qvos/qvospaig.h"

#include <string>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ui/controls.h"
#include "qvos/qvosindexpartition.h"
#include "qvos/qvosquery.h"
#include "qvos/qvostbst.h"
#include "qvospartitionpages.h"

namespace {

using namespace qvos::partpage;

constexpr UINT kMsgLeafBlocks = 6049, kMsgPlaceholder = 6045, kMsgIndex = 11108;

}  // namespace

// ---- general page ----

QvosPaIGenPage::QvosPaIGenPage() : QvoPropertyPage(IDD_PART_GENERAL) {}

QvosPaIGenPage::QvosPaIGenPage(QvosIndexPartition* partition)
    : QvoPropertyPage(IDD_PART_GENERAL), partition_(partition) {}

QvosPaIGenPage::~QvosPaIGenPage() = default;

void QvosPaIGenPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  partition_ = dynamic_cast<QvosIndexPartition*>(object);
}

BOOL QvosPaIGenPage::OnInitDialog() {
  ++filling_;
  // The callback stays connected for the life of the grid. While filling_ is raised it ignores
  // changes, so text written by the page does not reach the partition as an edit.
  SetUpHighValueGrid(this, grid_, [this](long c, long r, CString*, CString* now) {
    if (!filling_ && now) OnGridCellChanged(c, r, *now);
    if (partition_ && !filling_) SetModified(partition_->IsModified());
  });
  // The page's picture: a bitmap that does not load leaves the frame empty.
  if (picture_.LoadBitmap(19974)) InsertPicture(nullptr, static_cast<CStatic*>(GetDlgItem(IDC_PG_PICTURE)), &picture_);
  --filling_;
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

void QvosPaIGenPage::InsertPicture(CDC*, CStatic* frame, CBitmap* bitmap) {
  // The static control shows the bitmap without owning it, so the bitmap must outlive it; the
  // caller passes the page's own picture_.
  if (frame && bitmap && bitmap->IsLoaded()) frame->SetBitmap(*bitmap);
}

void QvosPaIGenPage::InitializeDialog() {
  if (!partition_) return;
  QvosIndexPartition& p = *partition_;
  ++filling_;
  SetDlgItemText(IDC_PG_NAME, p.GetPartName());
  SetDlgItemText(IDC_PG_OBJECTLABEL, Msg(kMsgIndex, "QVX"));
  SetDlgItemText(IDC_PG_BLOCKSLABEL, Msg(kMsgLeafBlocks));
  SetDlgItemText(IDC_PG_BLOCKS, p.GetLeafBlocks());
  SetDlgItemText(IDC_PG_ROWS, p.GetNumOfRows());
  ShowSplitNote(this, p, p.GetSplitParent());
  FillHighValueGrid();
  // A failed schema list reaches the caller.
  CComboBox* owner = Combo(this, IDC_PG_OWNER);
  owner->ResetContent();
  auto users = qvos::Query(p.GetSession(), "UserList", {});
  for (int r = 0; users && r < users->NumRows(); ++r) owner->AddString(CString(users->GetItem(r, 0)));
  owner->SetCurSel(owner->FindStringExact(-1, p.GetPartOwner()));
  CComboBox* index = Combo(this, IDC_PG_OBJECT);
  index->ResetContent();
  try {
    auto rows = qvos::Query(p.GetSession(), "PartitionedIndexList", {p.GetPartOwner(), "*_%", "*"});
    for (int r = 0; rows && r < rows->NumRows(); ++r) index->AddString(CString(rows->GetItem(r, 0)));
    if (rows && rows->NumRows() > 0) {
      // A partition without an index takes the first one listed, and this must happen before the
      // lookup in the next line. If the list is empty, the parent is cleared and a blank entry
      // selected.
      if (p.GetParent().IsEmpty()) p.SetParent(QvxnString(rows->GetItem(0, 0)));
      index->SetCurSel(index->FindStringExact(-1, p.GetParent()));
    } else {
      p.SetParent("");
      index->SetCurSel(index->AddString(""));
    }
  } catch (const COleDispatchException& ex) {
    QmrTrace("The index list stays as filled: %s\n", ex.m_strDescription.c_str());
  }
  FillTablespaceBox(this, p);
  EnableControls();
  --filling_;
}

// Shows the bounds the partition already has, so values entered earlier are kept. If there are
// none, it creates an entry with a placeholder for each partition column, in column order.
void QvosPaIGenPage::FillHighValueGrid() {
  QvosIndexPartition& p = *partition_;
  QvxcSpreadSheet& g = grid_;
  g.RemoveAllRows();
  long row = 0;
  if (!p.GetColHVList().IsEmpty()) {
    for (POSITION pos = p.GetColHVList().GetHeadPosition(); pos; ++row)
      ShowHighValueRow(g, row, static_cast<QvosColHV1*>(p.GetColHVList().GetNext(pos)));
    return;
  }
  const CStringList& columns = p.GetPartitionColumnNames();
  for (POSITION pos = columns.GetHeadPosition(); pos; ++row) {
    const QvxnString column(columns.GetNext(pos));
    auto* hv = new QvosColHV1(column, p.GetColDataTypeStr1(column), QvxnString(Msg(kMsgPlaceholder)));
    // The partition receives the same pointer that the row shows, so an edit in the grid changes
    // the partition's own entry.
    p.AddColHV(hv);
    ShowHighValueRow(g, row, hv);
  }
}

void QvosPaIGenPage::EnableControls() {
  EnableGeneralControls(this, grid_, *partition_, partition_->GetPartOwner(), partition_->GetParent());
}

void QvosPaIGenPage::OnGridCellChanged(long column, long row, const CString& text) {
  if (column != kValueColumn) return;
  // The row item is the address of the bound entry, or 0 for a row without one, which is skipped.
  auto* hv = reinterpret_cast<QvosColHV1*>(grid_.GetRowItem(row));
  if (!hv) return;
  // Four letters are enough to tell character types from others: VARCHAR2(20) gives VARC and
  // counts as one, NUMBER gives NUMB and does not.
  const CString head = grid_.GetCellText(1, row).Left(4);
  hv->m_value = TypedBound(text, head == "VARC" || head == "CHAR");
  partition_->UpdateModified();
}

BOOL QvosPaIGenPage::OnKillActive() {
  // Takes the name over before the base class handles leaving the page.
  TakeName(this, partition_);
  return QvoPropertyPage::OnKillActive();
}

BOOL QvosPaIGenPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  // Filling the boxes must not write back to the partition, so such messages go to the base class.
  if (!partition_ || filling_) return QvoPropertyPage::OnCommand(wParam, lParam);
  QvosIndexPartition& p = *partition_;
  if (code == EN_CHANGE && id == IDC_PG_NAME) {
    CString name;
    GetDlgItemText(IDC_PG_NAME, name);
    p.SetPartName(name);
  } else if (code == CBN_SELCHANGE && id == IDC_PG_TABLESPACE) {
    SelectTablespace(this, p);
  } else {
    return QvoPropertyPage::OnCommand(wParam, lParam);
  }
  SetModified(p.IsModified());
  return TRUE;
}

// ---- storage page ----

QvosPaIStPage::QvosPaIStPage() = default;

QvosPaIStPage::QvosPaIStPage(QvosIndexPartition* partition) : QvosStoragePage(partition) {}

QvosPaIStPage::~QvosPaIStPage() = default;

void QvosPaIStPage::InitializeDialog() {
  QvosStoragePage::InitializeDialog();
  Show(this, IDC_ST_ADVANCED, TRUE);
}

BOOL QvosPaIStPage::OnSetActive() {
  if (!QvosStoragePage::OnSetActive()) return FALSE;
  // Runs after the base activation so that the rules for a partition have the last word on which
  // controls are enabled.
  EnableStorageControls(1);
  return TRUE;
}

// Leaving the page is accepted without running the base handler.
BOOL QvosPaIStPage::OnKillActive() { return TRUE; }

// The first group is open just for a new partition, the second whenever e is set. Without an
// object the first group is disabled.
void QvosPaIStPage::EnableStorageControls(int e) {
  const BOOL c = GetExtentObj() && GetExtentObj()->IsCreating();
  for (UINT id : {9714, 9715, 9723, 9706, 9729, 9727}) Enable(this, id, e && c);
  for (UINT id : {9713, 9722, 9705, 9728, 9726, 9716, 9717, 9718, 9724, 9725, 9719,
                  9720, 9730, 9709, 9710, 9711, 9712, 9707, 9708, 9731, 9732, 9733})
    Enable(this, id, e);
}

BOOL QvosPaIStPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_ST_ADVANCED && GetExtentObj()) {
    QvosPIStorageAdvancedDlg dialog(dynamic_cast<QvosIndexPartition*>(GetExtentObj()), nullptr);
    dialog.DoModal();
    // Updated however the dialog was closed, since its result is not looked at and the partition
    // itself tells whether it changed.
    SetModified(GetExtentObj()->IsModified());
    return TRUE;
  }
  return QvosStoragePage::OnCommand(wParam, lParam);
}

// ---- advanced storage page ----

QvosPaIAdvStPage::QvosPaIAdvStPage() = default;

QvosPaIAdvStPage::QvosPaIAdvStPage(QvosIndexPartition* partition)
    : QvosAdvStoragePage(partition), partition_(partition) {}

QvosPaIAdvStPage::~QvosPaIAdvStPage() = default;

void QvosPaIAdvStPage::SetObject(QvoSessObject* object) {
  QvosAdvStoragePage::SetObject(object);
  partition_ = dynamic_cast<QvosIndexPartition*>(object);
}

BOOL QvosPaIAdvStPage::OnInitDialog() {
  QvosAdvStoragePage::OnInitDialog();
  Show(this, IDC_ST_CLUSTERNOTE, FALSE);
  return TRUE;
}

BOOL QvosPaIAdvStPage::OnSetActive() {
  if (!QvosAdvStoragePage::OnSetActive()) return FALSE;
  // Hidden again on each activation, after the base class has set up its controls.
  Show(this, IDC_ST_CLUSTERNOTE, FALSE);
  if (GetExtentObj()) {
    // The helper writes to the controls, and the raised counter marks those changes as the page's
    // own.
    ++filling_;
    qvos::ShowParallelOptions(this, *GetExtentObj(), 1);
    --filling_;
  }
  return TRUE;
}

BOOL QvosPaIAdvStPage::OnKillActive() { return TRUE; }

// ---- advanced storage dialog ----

QvosPIStorageAdvancedDlg::QvosPIStorageAdvancedDlg(QvosIndexPartition* partition, CWnd* parent)
    : QvosStorageAdvancedDlg(partition, parent) {}

QvosPIStorageAdvancedDlg::~QvosPIStorageAdvancedDlg() = default;

BOOL QvosPIStorageAdvancedDlg::OnInitDialog() {
  QvosStorageAdvancedDlg::OnInitDialog();
  Show(this, IDC_ST_CLUSTERNOTE, FALSE);
  // Comes after the base has created and filled the dialog, because it needs the controls to
  // exist.
  EnableControls(1);
  return TRUE;
}

void QvosPIStorageAdvancedDlg::EnableControls(int e) { EnableStorageDialog(this, object_, e); }
