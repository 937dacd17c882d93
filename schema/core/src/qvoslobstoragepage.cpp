/*
 * Shows and edits LOB storage settings on a table's property page, and one LOB segment in a modal
 * dialog. The page works on the definition of the selected column, or on the single one shared by
 * all attributes, and fills its controls from it. User commands go back through OnCommand into the
 * definition's setters, after which the page takes its modified state from the table. The counter
 * filling_ is raised while code writes to controls, so that the notifications this causes are not
 * taken for user input. The segment dialog edits the segment object itself, and Cancel puts its
 * values back.
 */
#include "qvos/qvoslobstoragepage.h"

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxnstring.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/waitcursor.h"
#include "qvos/qvosextentobj.h"
#include "qvos/qvoslobstorage.h"
#include "qvos/qvosquery.h"
#include "qvos/qvostable.h"

namespace {

constexpr UINT kMsgDefaultTablespace = 3542;
constexpr UINT kMsgStorageOf = 5023, kMsgLobIndexOf = 5024, kMsgLobDataOf = 5025;

CString Msg(UINT number) {
  QvxnString s;
  s.LoadMessage(number, "QVS", 0);
  return s;
}

CString Text(const CWnd* w, UINT id) {
  CString text;
  w->GetDlgItemText(int(id), text);
  return text;
}

void Enable(CWnd* w, UINT id, BOOL on) { w->GetDlgItem(int(id))->EnableWindow(on); }
BOOL Checked(const CWnd* w, UINT id) { return w->IsDlgButtonChecked(int(id)) == BST_CHECKED; }
UINT Check(int on) { return on ? BST_CHECKED : BST_UNCHECKED; }

}  // namespace

// ---- base ----

QvosLobStoragePage::QvosLobStoragePage() : QvoPropertyPage(IDD_LOB_STORAGE) {}

QvosLobStoragePage::QvosLobStoragePage(QvosExtentObj* object) : QvoPropertyPage(IDD_LOB_STORAGE), object_(object) {}

QvosLobStoragePage::QvosLobStoragePage(QvosExtentObj* object, UINT templateId)
    : QvoPropertyPage(templateId), object_(object) {}

QvosLobStoragePage::~QvosLobStoragePage() = default;

void QvosLobStoragePage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  // Null when the object is of another kind.
  object_ = dynamic_cast<QvosExtentObj*>(object);
}

BOOL QvosLobStoragePage::OnInitDialog() {
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

BOOL QvosLobStoragePage::OnSetActive() { return QvoPropertyPage::OnSetActive() ? TRUE : FALSE; }

void QvosLobStoragePage::InitializeDialog() {
  // The spin controls must already be attached by DoDataExchange. The range limits the spin
  // buttons; typed text goes to the definition as it stands and is checked by Validate.
  chunkSpin_.SetRange(0, 32767);
  pctVersionSpin_.SetRange(0, 32767);
  static_cast<CComboBox*>(GetDlgItem(IDC_LOB_PATHS))->ResetContent();
}

void QvosLobStoragePage::DoDataExchange(CDataExchange* dx) {
  QvoPropertyPage::DoDataExchange(dx);
  // Writing the edit fields raises EN_CHANGE, which OnCommand would otherwise store as user input.
  // A counter, not a flag, lets fills nest.
  if (!dx->m_bSaveAndValidate) ++filling_;
  DDX_Control(dx, IDC_LOB_CHUNK_SPIN, chunkSpin_);
  DDX_Text(dx, IDC_LOB_CHUNK, chunk_);
  DDX_Control(dx, IDC_LOB_PCTVERSION_SPIN, pctVersionSpin_);
  DDX_Text(dx, IDC_LOB_PCTVERSION, pctVersion_);
  if (!dx->m_bSaveAndValidate) --filling_;
}

// ---- table ----

void QvosLobStoragePage::ChooseTablespace(const QvxnString& name, bool emptyTakesFirst) {
  auto* box = static_cast<CComboBox*>(GetDlgItem(IDC_LOB_TABLESPACE));
  // An empty name stands for the default tablespace, the first entry, and selects it only if the
  // caller asks. A name not in the list leaves the selection alone.
  if (name.IsEmpty()) {
    if (emptyTakesFirst && box->GetCount() > 0) box->SetCurSel(0);
    return;
  }
  const int at = box->FindString(-1, name);
  if (at >= 0) box->SetCurSel(at);
}

void QvosLobStoragePage::ShowLobValues(QvosLobStorage* lob, bool emptyTakesFirst) {
  if (!lob) return;
  ++filling_;
  CheckDlgButton(IDC_LOB_INROW, Check(lob->GetStorageInRow()));
  CheckDlgButton(IDC_LOB_NOCACHE, Check(!lob->GetCache()));
  CheckDlgButton(IDC_LOB_CACHE, Check(lob->GetCache()));
  CheckDlgButton(IDC_LOB_LOGGING, Check(lob->GetLogging()));
  chunk_ = lob->GetChunk();
  pctVersion_ = lob->GetPctVersion();
  SetDlgItemText(IDC_LOB_CHUNK, chunk_);
  SetDlgItemText(IDC_LOB_PCTVERSION, pctVersion_);
  ChooseTablespace(lob->DataSegment().GetTablespace(), emptyTakesFirst);
  ChooseTablespace(lob->LobIndex().GetTablespace(), emptyTakesFirst);
  --filling_;
  // These settings can be chosen only for a new LOB; ModifyLobClause does not write them for an
  // existing one.
  const BOOL isNew = lob->IsNewLob();
  Enable(this, IDC_LOB_INROW, isNew);
  Enable(this, IDC_LOB_TABLESPACE, isNew);
  static_cast<CEdit*>(GetDlgItem(IDC_LOB_CHUNK))->SetReadOnly(!isNew);
  // Logging is open only while caching is off, since CachingItems writes it only along with
  // NOCACHE.
  Enable(this, IDC_LOB_LOGGING, !lob->GetCache());
}

// Returns false for a command it does not know, so that the caller can pass it on. lob must not be
// null.
bool QvosLobStoragePage::OnLobValueCommand(QvosLobStorage* lob, UINT id, UINT code) {
  if (code == CBN_SELCHANGE && id == IDC_LOB_TABLESPACE) {
    // On a new LOB entry 0 is the default-tablespace text and not a name, so it is stored as an
    // empty string.
    auto* box = static_cast<CComboBox*>(GetDlgItem(int(id)));
    CString text;
    if (box->GetCurSel() >= 0) box->GetLBText(box->GetCurSel(), text);
    // Only the data segment's tablespace changes; the LOB index keeps its own.
    lob->DataSegment().SetTablespace(lob->IsNewLob() && box->GetCurSel() == 0 ? CString() : text);
    // SetTablespace is called on the segment, so the definition must be told to compare again and
    // inform its owner.
    lob->CheckModified();
  } else if (code == BN_CLICKED && id == IDC_LOB_INROW) {
    lob->SetStorageInRow(Checked(this, id) ? 1 : 0);
  } else if (code == BN_CLICKED && id == IDC_LOB_LOGGING) {
    lob->SetLogging(Checked(this, id) ? 1 : 0);
  } else if (code == BN_CLICKED && (id == IDC_LOB_NOCACHE || id == IDC_LOB_CACHE)) {
    // Serves both radio buttons: a checked CACHE compares TRUE with TRUE and gives 1, a checked
    // NOCACHE compares TRUE with FALSE and gives 0.
    lob->SetCache(Checked(this, id) == (id == IDC_LOB_CACHE) ? 1 : 0);
    Enable(this, IDC_LOB_LOGGING, !lob->GetCache());
  } else if (code == EN_CHANGE && id == IDC_LOB_CHUNK) {
    chunk_ = Text(this, id);
    lob->SetChunk(chunk_);
  } else if (code == EN_CHANGE && id == IDC_LOB_PCTVERSION) {
    pctVersion_ = Text(this, id);
    lob->SetPctVersion(pctVersion_);
  } else if (code == BN_CLICKED && (id == IDC_LOB_SEGMENT || id == IDC_LOB_INDEX)) {
    RunLobSegmentDialog(lob, id == IDC_LOB_INDEX);
  } else {
    return false;
  }
  return true;
}

void QvosLobStoragePage::RunLobSegmentDialog(QvosLobStorage* lob, bool index) {
  if (!lob) return;
  // A reference, not a copy: the dialog changes the definition's own segment.
  QvosLobDSIX& storage = index ? lob->LobIndex() : lob->DataSegment();
  QvosLobDsIxStorageModalPage dialog(&storage, lob->GetColumnName());
  const bool ok = dialog.DoModal() == IDOK;
  // After Cancel the values are back; the segment's modified state follows them either way.
  storage.CheckStorageModified();
  // Comes after CheckStorageModified because it reads the segment's modified flag.
  if (ok) lob->CheckModified();
}

QvosTBLobStoragePage::QvosTBLobStoragePage() : QvosLobStoragePage() {}

QvosTBLobStoragePage::QvosTBLobStoragePage(QvosTable* table) : QvosLobStoragePage(table), table_(table) {}

QvosTBLobStoragePage::QvosTBLobStoragePage(QvosTable* table, UINT templateId)
    : QvosLobStoragePage(table, templateId), table_(table) {}

QvosTBLobStoragePage::~QvosTBLobStoragePage() = default;

void QvosTBLobStoragePage::SetObject(QvoSessObject* object) {
  QvosLobStoragePage::SetObject(object);
  // Null for anything but a table; the handlers then leave the definitions alone.
  table_ = dynamic_cast<QvosTable*>(object);
}

BOOL QvosTBLobStoragePage::OnInitDialog() {
  // The tablespace list is filled before the page's controls are filled from
  // the definitions, which select in it.
  auto* box = static_cast<CComboBox*>(GetDlgItem(IDC_LOB_TABLESPACE));
  box->ResetContent();
  // Must stay the first entry: OnLobValueCommand recognises the default by index 0, and
  // ChooseTablespace selects it for an empty name.
  box->AddString(Msg(kMsgDefaultTablespace));
  if (table_) {
    try {
      auto rows = qvos::Query(table_->GetSession(), "TablespaceInfo", {});
      for (int r = 0; rows && r < rows->NumRows(); ++r) box->AddString(rows->GetItem(r, 0).c_str());
      box->SetCurSel(0);
      // Preselects the table's own tablespace; if it is not listed, the default entry stays
      // selected.
      if (!table_->GetTablespace().IsEmpty()) {
        const int at = box->FindString(-1, table_->GetTablespace());
        if (at >= 0) box->SetCurSel(at);
      }
    } catch (const COleDispatchException& e) {
      QmrTrace("The LOB tablespace list keeps its first entry: %s\n", e.m_strDescription.c_str());
    }
  }
  QvosLobStoragePage::OnInitDialog();
  return TRUE;
}

// Empty when nothing is selected.
CString QvosTBLobStoragePage::SelectedPath() const {
  auto* box = static_cast<CComboBox*>(GetDlgItem(IDC_LOB_PATHS));
  CString text;
  if (box->GetCurSel() >= 0) box->GetLBText(box->GetCurSel(), text);
  return text;
}

// In shared mode the definition is looked up under an empty name with the attribute flag 1,
// otherwise under the selected path. Null without a table or a selected path, so callers must
// check.
QvosLobStorage* QvosTBLobStoragePage::CurrentLob() {
  if (!table_) return nullptr;
  if (table_->GetLobAttributeStorage()) return table_->FindLobStorage("", 1);
  const CString path = SelectedPath();
  return path.IsEmpty() ? nullptr : table_->FindLobStorage(path, 0);
}

void QvosTBLobStoragePage::InitializeDialog() {
  QvosLobStoragePage::InitializeDialog();
  if (!table_) return;
  QvosTable& t = *table_;
  const int shared = t.GetLobAttributeStorage();
  ++filling_;
  CheckDlgButton(IDC_LOB_ATTRIBUTES, Check(shared));
  CheckDlgButton(IDC_LOB_COLUMNS, Check(!shared));
  --filling_;
  Enable(this, IDC_LOB_PATHS, !shared);
  // Shared attribute storage can be switched on only while the table is being created.
  Enable(this, IDC_LOB_ATTRIBUTES, t.IsCreating());
  if (shared)
    SelectSharedDefinition();
  else
    RefreshColumnList();
  // Keeps the members in step with the definition, so that a later exchange towards the controls
  // does not write old numbers.
  if (QvosLobStorage* lob = CurrentLob()) {
    chunk_ = lob->GetChunk();
    pctVersion_ = lob->GetPctVersion();
  }
}

BOOL QvosTBLobStoragePage::OnSetActive() {
  if (!QvosLobStoragePage::OnSetActive()) return FALSE;
  // Columns may have changed while another page was in front, so the list is checked each time
  // this page is shown.
  if (table_ && !table_->GetLobAttributeStorage()) RefreshColumnList();
  return TRUE;
}

// Rebuilds the path list and keeps the selection where it can. table_ must be set, which the
// callers check.
void QvosTBLobStoragePage::RefreshColumnList() {
  QvosTable& t = *table_;
  // A table being created is always read again, an existing one only when its column list is
  // marked stale.
  if (!t.IsCreating() && !t.m_lobColumnsStale) return;
  CWaitCursor wait;
  CStringList paths;
  t.GetLobColumns(paths);
  // Drops the definitions of columns that are gone, so that they do not reach the statement.
  t.RemoveUnlistedLobStorages(paths);
  // Read before ResetContent, which clears the selection.
  const CString remembered = SelectedPath();
  auto* box = static_cast<CComboBox*>(GetDlgItem(IDC_LOB_PATHS));
  ++filling_;
  box->ResetContent();
  for (POSITION pos = paths.GetHeadPosition(); pos;) box->AddString(paths.GetNext(pos));
  // An exact search, so that a remembered DOC does not select DOC2; if the path is gone, the first
  // entry is taken.
  const int at = remembered.IsEmpty() ? -1 : box->FindStringExact(-1, remembered);
  box->SetCurSel(at >= 0 ? at : 0);
  --filling_;
  // With no LOB column there is nothing to show; CurrentLob then returns null and value commands
  // go to the base class.
  if (box->GetCount() > 0) FillFrom(t.GetLobStorage(SelectedPath(), 0));
}

void QvosTBLobStoragePage::SelectSharedDefinition() { FillFrom(table_->GetLobStorage("", 1)); }

void QvosTBLobStoragePage::SelectTablespace(const QvxnString& name) { ChooseTablespace(name, true); }

void QvosTBLobStoragePage::FillFrom(QvosLobStorage* lob) { ShowLobValues(lob, true); }

void QvosTBLobStoragePage::RunSegmentDialog(bool index) { RunLobSegmentDialog(CurrentLob(), index); }

BOOL QvosTBLobStoragePage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  // Notifications raised by the page's own fills go straight to the base class and change no
  // definition.
  if (!table_ || filling_) return QvosLobStoragePage::OnCommand(wParam, lParam);
  QvosTable& t = *table_;
  // Used only in the last branch. The mode branches may remove definitions through
  // RefreshColumnList, so this pointer must not be used after them.
  QvosLobStorage* lob = CurrentLob();
  if (code == BN_CLICKED && id == IDC_LOB_ATTRIBUTES) {
    const int shared = Checked(this, id) ? 1 : 0;
    t.SetLobAttributeStorage(shared);
    Enable(this, IDC_LOB_PATHS, !shared);
    SelectSharedDefinition();
  } else if (code == BN_CLICKED && id == IDC_LOB_COLUMNS) {
    // The reverse of the attributes button: a checked columns button means not shared, so it gives
    // 0. The mode is set before the refresh because CurrentLob depends on it.
    const int shared = Checked(this, id) ? 0 : 1;
    t.SetLobAttributeStorage(shared);
    Enable(this, IDC_LOB_PATHS, !shared);
    RefreshColumnList();
  } else if (code == CBN_SELCHANGE && id == IDC_LOB_PATHS) {
    const CString path = SelectedPath();
    if (!path.IsEmpty()) FillFrom(t.GetLobStorage(path, 0));
  } else if (!lob || !OnLobValueCommand(lob, id, code)) {
    return QvosLobStoragePage::OnCommand(wParam, lParam);
  }
  // The definition has already reported to its owner, so the table's state is current here.
  SetModified(t.IsModified());
  return TRUE;
}

// ---- modal dialog of one LOB segment ----

QvosLobDsIxStorageModalPage::QvosLobDsIxStorageModalPage() : QvosStoragePage(nullptr, IDD_LOB_SEGMENT) {}

// Keeps a plain pointer to the caller's segment, which must outlive the dialog.
QvosLobDsIxStorageModalPage::QvosLobDsIxStorageModalPage(QvosLobDSIX* storage, QvxnString column)
    : QvosStoragePage(storage, IDD_LOB_SEGMENT), storage_(storage), column_(column) {}

QvosLobDsIxStorageModalPage::~QvosLobDsIxStorageModalPage() = default;

BOOL QvosLobDsIxStorageModalPage::OnInitDialog() {
  // The storage page's set-up runs this dialog's InitializeDialog.
  QvosStoragePage::OnInitDialog();
  // The caption is joined from two messages and the column name; the segment's index mark picks
  // the second message.
  CString caption = Msg(kMsgStorageOf);
  caption += Msg(storage_ && storage_->m_isIndex ? kMsgLobIndexOf : kMsgLobDataOf);
  caption += column_;
  SetWindowText(caption);
  return TRUE;
}

void QvosLobDsIxStorageModalPage::InitializeDialog() {
  QvosStoragePage::InitializeDialog();
  if (!storage_) return;
  // These two settings are closed for both kinds of LOB segment.
  for (UINT id : {IDC_ST_PCTFREE_LABEL, IDC_ST_PCTFREE, IDC_ST_PCTUSED_LABEL, IDC_ST_PCTUSED}) Enable(this, id, FALSE);
  // The transaction fields open for the index alone, the segment for which LoadSegmentStorage
  // reads them.
  const BOOL index = storage_->m_isIndex != 0;
  for (UINT id : {IDC_ST_INITRANS_LABEL, IDC_ST_INITRANS, IDC_ST_MAXTRANS_LABEL, IDC_ST_MAXTRANS})
    Enable(this, id, index);
  // Free lists can be set only while the segment is new; Init gave both segments the creating
  // state of their LOB.
  const BOOL isNew = storage_->IsCreating();
  for (UINT id : {IDC_ST_FREELISTS_LABEL, IDC_ST_FREELISTS, IDC_ST_FLGROUPS_LABEL, IDC_ST_FLGROUPS, IDC_ST_FRAME4})
    Enable(this, id, isNew);
}

// IDOK makes RunLobSegmentDialog compare the definition again.
void QvosLobDsIxStorageModalPage::OnOK() { EndDialog(IDOK); }

void QvosLobDsIxStorageModalPage::OnCancel() {
  // Put back before the dialog ends, so that the caller's CheckStorageModified sees the restored
  // values.
  if (storage_) storage_->RestoreStorageExceptTablespace();
  EndDialog(IDCANCEL);
}
