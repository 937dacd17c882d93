/*
 * Lets the user set LOB storage for a queue table, either one storage shared by all attributes or
 * one for each LOB column. The table object holds that mode and the storages; the page reads the
 * mode through Together and finds the storage to edit with GetCurrentLobStorage. OnCommand writes
 * a change of mode to the table first and then shows the storage that now applies. The filling_
 * count marks the page's own updates, which OnCommand passes to the base without touching the
 * table.
 */
#include "qvos/qvosqtlob.h"

#include "plat/admin/qmrtrace.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/ui/waitcursor.h"
#include "qvos/qvosadvqueuetable.h"
#include "qvos/qvoslobstorage.h"
#include "qvos/qvosquery.h"

namespace {

constexpr UINT kMsgDefaultTablespace = 3542;

CString Msg(UINT number) {
  QvxnString s;
  s.LoadMessage(number, "QVS", 0);
  return s;
}

void Enable(CWnd* w, UINT id, BOOL on) { w->GetDlgItem(int(id))->EnableWindow(on); }
BOOL Checked(const CWnd* w, UINT id) { return w->IsDlgButtonChecked(int(id)) == BST_CHECKED; }
UINT Check(int on) { return on ? BST_CHECKED : BST_UNCHECKED; }
CComboBox* Box(const CWnd* w, UINT id) { return static_cast<CComboBox*>(w->GetDlgItem(int(id))); }

}  // namespace

QvosQTLobStoragePage::QvosQTLobStoragePage() : QvosLobStoragePage() {}

QvosQTLobStoragePage::QvosQTLobStoragePage(QvosAdvQueueTable* table) : QvosLobStoragePage(table) {}

QvosQTLobStoragePage::QvosQTLobStoragePage(QvosAdvQueueTable* table, UINT templateId)
    : QvosLobStoragePage(table, templateId) {}

QvosQTLobStoragePage::~QvosQTLobStoragePage() = default;

void QvosQTLobStoragePage::SetObject(QvoSessObject* object) { QvosLobStoragePage::SetObject(object); }

QvosAdvQueueTable* QvosQTLobStoragePage::Table() const { return dynamic_cast<QvosAdvQueueTable*>(GetExtentObj()); }

int QvosQTLobStoragePage::Together() const {
  QvosAdvQueueTable* t = Table();
  return t ? t->GetLobAttributesTogether() : 0;
}

CString QvosQTLobStoragePage::SelectedColumn() const {
  CComboBox* box = Box(this, IDC_LOB_PATHS);
  CString text;
  if (box->GetCurSel() >= 0) box->GetLBText(box->GetCurSel(), text);
  return text;
}

// Only looks up and never adds, so it can return null until a display step has created the entry.
// Flag 1 finds the shared storage, flag 0 that of the selected column.
QvosLobStorage* QvosQTLobStoragePage::GetCurrentLobStorage() {
  QvosAdvQueueTable* t = Table();
  if (!t) return nullptr;
  if (Together()) return t->FindLobStorage("", 1);
  const CString column = SelectedColumn();
  return column.IsEmpty() ? nullptr : t->FindLobStorage(column, 0);
}

BOOL QvosQTLobStoragePage::OnInitDialog() {
  QvosLobStoragePage::OnInitDialog();
  FillLobTablespaceList();
  return TRUE;
}

void QvosQTLobStoragePage::FillLobTablespaceList() {
  CComboBox* box = Box(this, IDC_LOB_TABLESPACE);
  box->ResetContent();
  box->AddString(Msg(kMsgDefaultTablespace));
  QvosAdvQueueTable* t = Table();
  if (!t) return;
  try {
    auto rows = qvos::Query(t->GetSession(), "TablespaceInfo", {});
    for (int r = 0; rows && r < rows->NumRows(); ++r) box->AddString(rows->GetItem(r, 0).c_str());
  } catch (const COleDispatchException& e) {
    // A failed query is not fatal: the list holds the default entry and whatever rows were added,
    // and the selection below still takes place.
    QmrTrace("The LOB tablespace list keeps what it has: %s\n", e.m_strDescription.c_str());
  }
  box->SetCurSel(0);
  SelectTablespace(t->GetTablespace());
}

void QvosQTLobStoragePage::SelectTablespace(const QvxnString& name) { ChooseTablespace(name, false); }

void QvosQTLobStoragePage::InitializeDialog() {
  QvosLobStoragePage::InitializeDialog();
  QvosAdvQueueTable* t = Table();
  if (!t) return;
  const int together = Together();
  ++filling_;
  CheckDlgButton(IDC_LOB_ATTRIBUTES, Check(together));
  CheckDlgButton(IDC_LOB_COLUMNS, Check(!together));
  --filling_;
  Enable(this, IDC_LOB_PATHS, !together);
  Enable(this, IDC_LOB_ATTRIBUTES, t->IsCreating());
  if (together)
    ShowAttributeLobStorage();
  else
    RefreshLobColumns();
  // Must follow the display step above, which adds the storage that this lookup finds.
  if (QvosLobStorage* lob = GetCurrentLobStorage()) {
    chunk_ = lob->GetChunk();
    pctVersion_ = lob->GetPctVersion();
  }
}

BOOL QvosQTLobStoragePage::OnSetActive() {
  if (!QvosLobStoragePage::OnSetActive()) return FALSE;
  // The columns are read again on each visit, as the table's LOB columns may have changed since
  // the last one.
  if (Table() && !Together()) RefreshLobColumns();
  return TRUE;
}

void QvosQTLobStoragePage::RefreshLobColumns() {
  QvosAdvQueueTable* t = Table();
  if (!t) return;
  CWaitCursor wait;
  CStringList columns;
  t->GetLobColumns(columns);
  t->PruneLobStorage(columns);
  // Read before ResetContent empties the box. With A, B and C listed and B selected, B stays
  // selected if it is still a column; otherwise the first entry is taken. No columns means no
  // selection, and no storage is added.
  const CString remembered = SelectedColumn();
  CComboBox* box = Box(this, IDC_LOB_PATHS);
  ++filling_;
  box->ResetContent();
  for (POSITION p = columns.GetHeadPosition(); p;) box->AddString(columns.GetNext(p));
  // An exact search, since a prefix search for COL1 could stop at COL10.
  const int at = remembered.IsEmpty() ? -1 : box->FindStringExact(-1, remembered);
  if (at >= 0)
    box->SetCurSel(at);
  else if (box->GetCount() > 0)
    box->SetCurSel(0);
  --filling_;
  if (box->GetCount() > 0) ShowLobStorage(t->GetOrAddLobStorage(SelectedColumn(), 0));
}

void QvosQTLobStoragePage::ShowAttributeLobStorage() {
  if (QvosAdvQueueTable* t = Table()) ShowLobStorage(t->GetOrAddLobStorage("", 1));
}

void QvosQTLobStoragePage::ShowLobStorage(QvosLobStorage* lob) { ShowLobValues(lob, false); }

void QvosQTLobStoragePage::RunSegmentDialog(bool index) { RunLobSegmentDialog(GetCurrentLobStorage(), index); }

BOOL QvosQTLobStoragePage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  QvosAdvQueueTable* t = Table();
  if (!t || filling_) return QvosLobStoragePage::OnCommand(wParam, lParam);
  if (code == BN_CLICKED && id == IDC_LOB_ATTRIBUTES) {
    // Each button writes the same setting from its own side: attributes checked gives 1, columns
    // checked gives 0. The mode is then read back from the table, so the path box follows what the
    // table holds.
    t->SetLobAttributesTogether(Checked(this, id) ? 1 : 0);
    Enable(this, IDC_LOB_PATHS, !Together());
    ShowAttributeLobStorage();
  } else if (code == BN_CLICKED && id == IDC_LOB_COLUMNS) {
    t->SetLobAttributesTogether(Checked(this, id) ? 0 : 1);
    Enable(this, IDC_LOB_PATHS, !Together());
    RefreshLobColumns();
  } else if (code == CBN_SELCHANGE && id == IDC_LOB_PATHS) {
    CWaitCursor wait;
    const CString column = SelectedColumn();
    if (!column.IsEmpty()) ShowLobStorage(t->GetOrAddLobStorage(column, 0));
  } else if (QvosLobStorage* lob = GetCurrentLobStorage(); !lob || !OnLobValueCommand(lob, id, code)) {
    // Not a LOB value control, or no storage to change yet: the base handles it, and the modified
    // flag is not updated here.
    return QvosLobStoragePage::OnCommand(wParam, lParam);
  }
  SetModified(t->IsModified());
  return TRUE;
}
