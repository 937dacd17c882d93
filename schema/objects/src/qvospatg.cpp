#include "qvos/qvospatg.h"

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxadbapp.h"
#include "plat/admin/qvxnstring.h"
#include "plat/admin/qvxxcoreutility.h"
#include "plat/ui/controls.h"
#include "qvos/qvosquery.h"
#include "qvos/qvostablepartition.h"
#include "qvos/qvostbst.h"

namespace {

constexpr UINT kMsgColumn = 6023, kMsgDatatype = 3509, kMsgHighValue = 6024, kMsgTable = 1701, kMsgBlocks = 6044,
               kMsgPlaceholder = 6045, kMsgSplitFrom = 6056;
constexpr const char* kDefault = "<Default>";
constexpr long kValueColumn = 2;

CString Msg(UINT number) {
  QvxnString s;
  s.LoadMessage(number, "QVS", 0);
  return s;
}

void Enable(CWnd* w, UINT id, BOOL on) {
  if (CWnd* item = w->GetDlgItem(int(id))) item->EnableWindow(on);
}
void Show(CWnd* w, UINT id, BOOL on) {
  if (CWnd* item = w->GetDlgItem(int(id))) item->ShowWindow(on ? SW_SHOW : SW_HIDE);
}
CComboBox* Combo(CWnd* w, UINT id) { return static_cast<CComboBox*>(w->GetDlgItem(int(id))); }

CString SelectedText(CComboBox* box) {
  CString text;
  if (box->GetCurSel() >= 0) box->GetLBText(box->GetCurSel(), text);
  return text;
}

void SelectText(CComboBox* box, const CString& text) { box->SetCurSel(box->FindStringExact(-1, text)); }

// Outside the US the grids use the program's fixed-pitch font.
void ClientFont(CMmtx& grid) {
  if (QvxxCoreUtility::GetLanguageSymbol() == "US") return;
  QvxaDBApp* app = QvxaDBApp::Current();
  const CString face = app ? app->GetFixedPitchFontName() : CString();
  if (!face.IsEmpty()) grid.SetFontName(face);
}

}  // namespace

// ---- general page ----

QvosPaTGenPage::QvosPaTGenPage() : QvoPropertyPage(IDD_PART_GENERAL) {}

QvosPaTGenPage::QvosPaTGenPage(QvosTablePartition* partition)
    : QvoPropertyPage(IDD_PART_GENERAL), partition_(partition) {}

QvosPaTGenPage::~QvosPaTGenPage() = default;

void QvosPaTGenPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  partition_ = dynamic_cast<QvosTablePartition*>(object);
}

BOOL QvosPaTGenPage::OnInitDialog() {
  ++filling_;
  QvxcSpreadSheet& g = grid_;
  g.Attach(this, IDC_PG_GRID);
  g.SetUp(3, 0);
  ClientFont(g);
  g.SetRowHeaderWidth(20);
  const UINT headings[] = {kMsgColumn, kMsgDatatype, kMsgHighValue};
  for (long c = 0; c < 3; ++c) {
    g.SetColumnKind(c, CMmtx::kText);
    g.SetColumnHeading(c, Msg(headings[c]));
    g.SetColumnWidth(c, 10);
  }
  CStringArray maxvalue;
  maxvalue.Add("MAXVALUE");
  g.SetColumnList(kValueColumn, maxvalue);
  CMmtx::Events e;
  e.textChanged = [this](long c, long r, CString*, CString* now) {
    if (!filling_ && now) OnGridCellChanged(c, r, *now);
    if (partition_ && !filling_) SetModified(partition_->IsModified());
  };
  g.SetEvents(e);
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
  ++filling_;
  SetDlgItemText(IDC_PG_NAME, p.GetPartName());
  SetDlgItemText(IDC_PG_OBJECTLABEL, Msg(kMsgTable));
  SetDlgItemText(IDC_PG_BLOCKSLABEL, Msg(kMsgBlocks));
  SetDlgItemText(IDC_PG_BLOCKS, p.GetBlocksUsed());
  SetDlgItemText(IDC_PG_ROWS, p.GetNumOfRows());
  if (p.IsSplit() && p.GetSplitParent()) {
    CString note;
    note.Format(Msg(kMsgSplitFrom), p.GetSplitParent()->GetPartName().str().c_str());
    SetDlgItemText(IDC_PG_SPLITNOTE, note);
  }
  FillHighValueGrid();
  FillOwnerList();
  FillTableList();
  CComboBox* ts = Combo(this, IDC_PG_TABLESPACE);
  ts->ResetContent();
  ts->AddString(kDefault);
  try {
    auto rows = qvos::Query(p.GetSession(), "TablespaceInfo", {});
    for (int r = 0; rows && r < rows->NumRows(); ++r) ts->AddString(CString(rows->GetItem(r, 0)));
  } catch (const COleDispatchException& ex) {
    QmrTrace("The tablespace list stays as filled: %s\n", ex.m_strDescription.c_str());
  }
  ts->SetCurSel(0);
  if (!p.GetTablespace().IsEmpty()) {
    const int at = ts->FindStringExact(-1, p.GetTablespace());
    if (at >= 0) ts->SetCurSel(at);
  }
  EnableControls();
  --filling_;
}

void QvosPaTGenPage::FillHighValueGrid() {
  QvosTablePartition& p = *partition_;
  QvxcSpreadSheet& g = grid_;
  g.RemoveAllRows();
  long row = 0;
  if (!p.GetColHVList().IsEmpty()) {
    for (POSITION pos = p.GetColHVList().GetHeadPosition(); pos; ++row) {
      auto* hv = static_cast<QvosColHV*>(p.GetColHVList().GetNext(pos));
      g.InsertRow(row);
      g.SetRowItem(row, reinterpret_cast<intptr_t>(hv));
      g.SetCellText(0, row, hv->m_column);
      g.SetCellEditable(0, row, false);
      g.SetCellText(1, row, hv->m_datatype);
      g.SetCellEditable(1, row, false);
      g.SetCellText(kValueColumn, row, hv->m_value);
    }
    return;
  }
  const CStringList& columns = p.GetPartitionColumnList();
  for (POSITION pos = columns.GetHeadPosition(); pos; ++row) {
    const QvxnString column(columns.GetNext(pos));
    const QvxnString type = p.IsNew() ? p.GetTableColDataType(column) : p.GetColDataTypeStr1(column);
    auto* hv = new QvosColHV(column, type, QvxnString(Msg(kMsgPlaceholder)));
    g.InsertRow(row);
    g.SetCellText(0, row, column);
    g.SetCellEditable(0, row, false);
    g.SetCellText(1, row, type);
    g.SetCellEditable(1, row, false);
    g.SetCellText(kValueColumn, row, hv->m_value);
    p.AddColHV(hv);
    g.SetRowItem(row, reinterpret_cast<intptr_t>(hv));
  }
}

void QvosPaTGenPage::EnableControls() {
  QvosTablePartition& p = *partition_;
  Enable(this, IDC_PG_TSLABEL, TRUE);
  Enable(this, IDC_PG_TABLESPACE, TRUE);
  const bool editable = p.IsCreating() || p.IsSplit() || p.IsNew();
  for (long r = 0; r < grid_.GetRowCount(); ++r) {
    grid_.SetCellEditable(kValueColumn, r, editable);
    // The value of an existing partition is shown as plain text.
    if (!editable) grid_.SetCellPlain(kValueColumn, r);
  }
  const bool creating = p.IsCreating() != FALSE;
  Enable(this, IDC_PG_OWNER, creating && !p.IsPATemporary());
  Enable(this, IDC_PG_OBJECT, creating && !p.IsPATemporary());
  if (creating && p.IsPATemporary()) {
    // A working copy in the table's sheet names only its own table.
    CComboBox* owner = Combo(this, IDC_PG_OWNER);
    owner->ResetContent();
    owner->SetCurSel(owner->AddString(p.GetPartOwner()));
    CComboBox* table = Combo(this, IDC_PG_OBJECT);
    table->ResetContent();
    table->SetCurSel(table->AddString(p.GetParent()));
  }
  for (UINT id : {IDC_PG_STATSLABEL1, IDC_PG_STATSLABEL2, IDC_PG_BLOCKSLABEL, IDC_PG_BLOCKS}) Show(this, id, !creating);
  Enable(this, IDC_PG_ROWS, !creating);
}

void QvosPaTGenPage::FillOwnerList() {
  QvosTablePartition& p = *partition_;
  CComboBox* owner = Combo(this, IDC_PG_OWNER);
  owner->ResetContent();
  auto rows = qvos::Query(p.GetSession(), "UserList", {});
  for (int r = 0; rows && r < rows->NumRows(); ++r) owner->AddString(CString(rows->GetItem(r, 0)));
  SelectText(owner, p.GetPartOwner());
}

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

void QvosPaTGenPage::RefreshPartitionColumns() {
  partition_->GetPartitionColumns();
  FillHighValueGrid();
  EnableControls();
}

void QvosPaTGenPage::OnSelChangeOwner() {
  partition_->SetPartOwner(SelectedText(Combo(this, IDC_PG_OWNER)));
  partition_->SetParent("");
  FillTableList();
  RefreshPartitionColumns();
}

void QvosPaTGenPage::OnSelChangeTable() {
  partition_->SetParent(SelectedText(Combo(this, IDC_PG_OBJECT)));
  RefreshPartitionColumns();
}

void QvosPaTGenPage::OnSelChangeTablespace() {
  QvosTablePartition& p = *partition_;
  CComboBox* ts = Combo(this, IDC_PG_TABLESPACE);
  const int sel = ts->GetCurSel();
  if (sel < 0) return;
  // "<Default>" names no tablespace, for a new partition and an existing one alike.
  p.SetTablespace(sel == 0 ? QvxnString() : QvxnString(SelectedText(ts)));
}

void QvosPaTGenPage::OnGridCellChanged(long column, long row, const CString& text) {
  if (column != kValueColumn) return;
  auto* hv = reinterpret_cast<QvosColHV*>(grid_.GetRowItem(row));
  if (!hv) return;
  const CString type = grid_.GetCellText(1, row);
  const CString head = type.Left(4);
  const bool character = head == "VARC" || head == "CHAR" || head.Left(3) == "RAW";
  // A character bound becomes one quoted literal whatever was typed (each quote
  // inside doubled); any other bound is checked as a literal when the partition commits.
  if (character && text != "MAXVALUE") {
    std::string quoted = "'";
    for (char ch : text.str()) quoted += ch == '\'' ? std::string("''") : std::string(1, ch);
    hv->m_value = QvxnString(quoted + "'");
  } else {
    hv->m_value = QvxnString(text);
  }
  partition_->UpdateModified();
}

BOOL QvosPaTGenPage::OnKillActive() {
  if (partition_) {
    CString name;
    GetDlgItemText(IDC_PG_NAME, name);
    partition_->SetName(name);
  }
  return QvoPropertyPage::OnKillActive();
}

BOOL QvosPaTGenPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (!partition_ || filling_) return QvoPropertyPage::OnCommand(wParam, lParam);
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
  if (!QvosStoragePage::OnSetActive()) return FALSE;
  EnableStorageControls(1);
  return TRUE;
}

BOOL QvosPaTStPage::OnKillActive() { return TRUE; }

void QvosPaTStPage::EnableStorageControls(int e) {
  const BOOL c = GetExtentObj() && GetExtentObj()->IsCreating();
  for (UINT id : {9713, 9716, 9717, 9718, 9722, 9724, 9725, 9719, 9720, 9730}) Enable(this, id, e);
  for (UINT id : {9714, 9715, 9723}) Enable(this, id, e && c);
}

BOOL QvosPaTStPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_ST_ADVANCED && GetExtentObj()) {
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
  Show(this, IDC_ST_CLUSTERNOTE, FALSE);
  return TRUE;
}

BOOL QvosPaTAdvStPage::OnKillActive() { return TRUE; }

void QvosPaTAdvStPage::ShowParallelOptions(int enable) {
  if (!GetExtentObj()) return;
  ++filling_;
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

void QvosPTStorageAdvancedDlg::EnableControls(int e) {
  const BOOL c = object_ && object_->IsCreating();
  // The dialog has no group boxes (9731-9733) to follow.
  for (UINT id : {9709, 9710, 9711, 9712, 9705, 9707, 9708, 9728, 9726}) Enable(this, id, e);
  for (UINT id : {9706, 9729, 9727}) Enable(this, id, e && c);
}
