/*
 * Drives the property pages and the advanced storage dialog for a snapshot, writing each accepted
 * input straight into the shared QvosSnapshot, whose setters and Check methods refresh the
 * modified state and the statement. The cluster ties the pages together: with one set, the
 * tablespace and the storage controls are closed. A new schema on the general page resets the
 * cluster and leaves a flag, which the cluster page picks up when it is next activated. While a
 * page fills its controls, initialized_ is zero, so that notifications caused by the filling are
 * not written back as input.
 */
#include "qvos/qvossnpg.h"

#include <exception>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/ui/controls.h"
#include "qvos/qvosquery.h"
#include "qvos/qvossnapshot.h"

namespace {

constexpr UINT kMsgNoCluster = 3500;
constexpr UINT kMsgBadColumn = 4010;
constexpr UINT kClusterNotice = 42653;
// Also the order of the entries in the refresh box. RefreshClause of the snapshot recognises the
// mode by comparing with these same texts, so a number changed on one side only would silently
// drop the clause.
const UINT kRefreshMessages[] = {2900, 2901, 2902};
constexpr const char* kDefaultTablespace = "<Default>";
#ifndef LBN_SELCANCEL
// Supplies the Windows value where the headers do not define the macro; OnCommand of the cluster
// page needs it.
constexpr UINT LBN_SELCANCEL = 3;
#endif

CString Msg(UINT number) {
  QvxnString m;
  m.LoadMessage(number, "QVS", 0);
  return m;
}

CComboBox* Combo(CWnd* page, UINT id) { return static_cast<CComboBox*>(page->GetDlgItem(id)); }
CListBox* List(CWnd* page, UINT id) { return static_cast<CListBox*>(page->GetDlgItem(id)); }
void Enable(CWnd* page, UINT id, bool on) {
  if (CWnd* w = page->GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
}
void Hide(CWnd* page, UINT id) {
  if (CWnd* w = page->GetDlgItem(id)) w->ShowWindow(SW_HIDE);
}
// Both ends are included, and numbers without a control are skipped.
void HideRange(CWnd* page, UINT first, UINT last) {
  for (UINT id = first; id <= last; ++id) Hide(page, id);
}

// Empty when nothing is selected. It reads the list and not the edit field, which still holds the
// old text while CBN_SELCHANGE is handled.
CString Selected(CComboBox* box) {
  CString s;
  if (box->GetCurSel() >= 0) box->GetLBText(box->GetCurSel(), s);
  return s;
}

// The absence of a cluster is stored as a message text, so an empty cluster name would count as
// having one.
bool HasCluster(QvosSnapshot* s) { return s->GetCluster() != Msg(kMsgNoCluster); }

// Without an object or session the version is 0, which the tests for below 3 and above 2 treat
// like an old server.
int VersionOf(QvoSessObject* o) {
  CoWubSes* s = o ? o->GetSession() : nullptr;
  short major = 0, minor = 0, patch = 0;
  return s ? s->GetVersion(&major, &minor, &patch) : 0;
}

// The storage controls a cluster takes over; the ones only a new snapshot may change.
void EnableStorage(CWnd* page, bool enabled, bool creating) {
  for (UINT id : {IDC_ST_INITIAL_LABEL, IDC_ST_NEXT_LABEL, IDC_ST_NEXT, IDC_ST_NEXT_UNIT, IDC_ST_PCTINCREASE_LABEL,
                  IDC_ST_PCTINCREASE, IDC_ST_FRAME1, IDC_ST_MAXEXTENTS_LABEL, IDC_ST_MAXEXTENTS, IDC_ST_UNLIMITED,
                  IDC_ST_MAXVALUE, IDC_ST_PCTFREE_LABEL, IDC_ST_PCTFREE, IDC_ST_PCTUSED_LABEL, IDC_ST_PCTUSED,
                  IDC_ST_MAXTRANS_LABEL, IDC_ST_MAXTRANS, IDC_ST_FRAME2, IDC_ST_FRAME3})
    Enable(page, id, enabled);
  // These need both conditions. On an existing snapshot without a cluster the next extent can be
  // edited, for example, but the initial one cannot.
  for (UINT id : {IDC_ST_INITIAL, IDC_ST_INITIAL_UNIT, IDC_ST_MINEXTENTS_LABEL, IDC_ST_MINEXTENTS,
                  IDC_ST_INITRANS_LABEL, IDC_ST_INITRANS})
    Enable(page, id, enabled && creating);
}

void HideFreeLists(CWnd* page) {
  HideRange(page, IDC_ST_FLGROUPS_LABEL, IDC_ST_FREELISTS);
  Hide(page, IDC_ST_FRAME4);
}

}  // namespace

// ---- general page ----

QvosSNGeneralPage::QvosSNGeneralPage(QvosSnapshot* snapshot) : QvoPropertyPage(IDD_SN_GENERAL), snapshot_(snapshot) {}

QvosSNGeneralPage::~QvosSNGeneralPage() = default;

void QvosSNGeneralPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  // Null for an object of another kind; the page's methods then leave the controls alone or pass
  // messages to the base.
  snapshot_ = dynamic_cast<QvosSnapshot*>(object);
}

int QvosSNGeneralPage::Version() { return VersionOf(snapshot_); }

BOOL QvosSNGeneralPage::OnKillActive() { return QvoPropertyPage::OnKillActive(); }

BOOL QvosSNGeneralPage::OnInitDialog() {
  QvoPropertyPage::OnInitDialog();
  if (!snapshot_) return TRUE;
  if (snapshot_->IsCreating()) {
    // The ranges depend on the numbering of the dialog's controls. The last two leave out 9424, so
    // a new control numbered inside one of them would be hidden as well.
    HideRange(this, IDC_SN_MASOWNER, IDC_SN_MASLINK);
    HideRange(this, IDC_SN_LASTREFRESHED, 9423);
    HideRange(this, 9425, 9426);
  } else {
    Hide(this, IDC_SN_QUERY);
    Hide(this, IDC_SN_QUERYLABEL);
    // The same boundary as the test for above 2 in EnableControls and in
    // QvosSnapshot::LoadDetails, so the three belong together.
    if (Version() < 3) {
      Hide(this, 9422);
      Hide(this, 9423);
      Hide(this, 9425);
    }
  }
  return TRUE;
}

void QvosSNGeneralPage::EnableControls() {
  QvosSnapshot& s = *snapshot_;
  const bool creating = s.IsCreating() != 0;
  // The tablespace can be chosen only for a new snapshot that is not placed in a cluster.
  Enable(this, IDC_SN_TABLESPACE_LABEL, creating && !HasCluster(&s));
  Enable(this, IDC_SN_TABLESPACE, creating && !HasCluster(&s));
  Enable(this, IDC_SN_NAME, creating);
  Enable(this, IDC_SN_SCHEMA, creating);
  // Unlike the name and schema, the refresh mode and dates stay open for an existing snapshot;
  // only the server version decides.
  const bool dates = Version() > 2;
  Enable(this, IDC_SN_REFRESH, dates);
  Enable(this, IDC_SN_START, dates);
  Enable(this, IDC_SN_NEXT, dates);
}

void QvosSNGeneralPage::InitializeDialog() {
  if (!snapshot_) return;
  // Stays zero until the last line: SetDlgItemText raises EN_CHANGE on an edit control such as the
  // name, and OnCommand would write half-filled fields back into the snapshot.
  initialized_ = 0;
  QvosSnapshot& s = *snapshot_;
  CComboBox* spaces = Combo(this, IDC_SN_TABLESPACE);
  spaces->ResetContent();
  spaces->AddString(kDefaultTablespace);
  // If the tablespaces cannot be read because of a COleDispatchException, the box keeps the
  // default entry and filling goes on.
  try {
    auto rows = qvos::Query(s.GetSession(), "TablespaceInfo", {});
    for (int r = 0; rows && r < rows->NumRows(); ++r) spaces->AddString(rows->GetItem(r, 0).c_str());
  } catch (const COleDispatchException&) {
  }
  spaces->SetCurSel(0);
  // SelectString keeps the default entry selected when the tablespace is not in the list.
  if (!s.GetTablespace().IsEmpty()) spaces->SelectString(-1, s.GetTablespace());
  EnableControls();
  SetDlgItemText(IDC_SN_NAME, s.GetObjectName());
  CComboBox* schemas = Combo(this, IDC_SN_SCHEMA);
  schemas->ResetContent();
  auto users = qvos::Query(s.GetSession(), "UserList", {});
  for (int r = 0; users && r < users->NumRows(); ++r) schemas->AddString(users->GetItem(r, 0).c_str());
  // The default schema is stored in the snapshot before the selection below reads it; selecting it
  // in the box alone would not reach the object.
  if (s.IsCreating() && s.GetSchemaName().IsEmpty()) s.SetSnapshotSchema(s.GetDefaultSchemaName());
  schemas->SetCurSel(schemas->FindStringExact(-1, s.GetSchemaName()));
  CComboBox* refresh = Combo(this, IDC_SN_REFRESH);
  refresh->ResetContent();
  for (UINT m : kRefreshMessages) refresh->AddString(Msg(m));
  // A refresh value that equals none of the three texts leaves the box without a selection, as
  // FindStringExact then returns -1.
  refresh->SetCurSel(refresh->FindStringExact(-1, s.GetRefresh()));
  SetDlgItemText(IDC_SN_START, s.GetStartDate());
  SetDlgItemText(IDC_SN_NEXT, s.GetNextDate());
  SetDlgItemText(IDC_SN_REFRESHGROUP, s.GetRefreshGroup());
  // An edit control breaks lines only at a carriage return and line feed, hence the conversion.
  // RunStatement strips them again before executing.
  SetDlgItemText(IDC_SN_QUERY, QvxnString::InsertCR(s.GetSubQuery()));
  static_cast<CEdit*>(GetDlgItem(IDC_SN_QUERY))->SetReadOnly(s.IsCreating() ? FALSE : TRUE);
  SetDlgItemText(IDC_SN_MASOWNER, s.GetMasOwner());
  SetDlgItemText(IDC_SN_MASTABLE, s.GetMasTable());
  SetDlgItemText(IDC_SN_MASLINK, s.GetMasLink());
  SetDlgItemText(IDC_SN_UPDTRIGGER, s.GetUpdTrigger());
  SetDlgItemText(IDC_SN_UPDLOG, s.GetUpdLog());
  SetDlgItemText(IDC_SN_LASTREFRESHED, s.GetLastRefreshed());
  SetDlgItemText(IDC_SN_CANLOG, s.GetCanLog());
  EnableControls();
  initialized_ = 1;
}

BOOL QvosSNGeneralPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  // Until InitializeDialog has finished, or without a snapshot, nothing is interpreted here.
  if (!snapshot_ || !initialized_) return QvoPropertyPage::OnCommand(wParam, lParam);
  QvosSnapshot& s = *snapshot_;
  CString text;
  if (code == EN_CHANGE && id == IDC_SN_NAME) {
    GetDlgItemText(id, text);
    s.SetSnapshotName(text);
  } else if (code == CBN_SELCHANGE && id == IDC_SN_SCHEMA) {
    s.SetSnapshotSchema(Selected(Combo(this, id)));
    // Clusters are listed per schema, so the chosen one cannot outlive a change of schema. The
    // flag set next makes QvosSNClusterPage::OnSetActive reload its list and empty the columns.
    s.SetCluster(QvxnString(Msg(kMsgNoCluster)));
    s.SchemaChanged(1);
  } else if (code == EN_CHANGE && id == IDC_SN_QUERY) {
    GetDlgItemText(id, text);
    // The setter has to come first, because the check compares the value just stored with the
    // loaded one. The refresh mode and both dates follow the same pair of steps.
    s.SetSubQuery(QvxnString(text));
    s.CheckSubQueryChanged();
  } else if (code == CBN_SELCHANGE && id == IDC_SN_REFRESH) {
    s.SetRefresh(QvxnString(Selected(Combo(this, id))));
    s.CheckRefreshChanged();
  } else if (code == EN_CHANGE && id == IDC_SN_START) {
    GetDlgItemText(id, text);
    s.SetStartDate(QvxnString(text));
    s.CheckStartDateChanged();
  } else if (code == EN_CHANGE && id == IDC_SN_NEXT) {
    GetDlgItemText(id, text);
    s.SetNextDate(QvxnString(text));
    s.CheckNextDateChanged();
  } else if (code == CBN_SELCHANGE && id == IDC_SN_TABLESPACE) {
    CComboBox* box = Combo(this, id);
    // For a new snapshot entry 0 is the default marker and is stored as an empty name, so that its
    // text is not used as a tablespace.
    s.SetTablespace(QvxnString(s.IsCreating() && box->GetCurSel() == 0 ? CString() : Selected(box)));
  } else {
    return QvoPropertyPage::OnCommand(wParam, lParam);
  }
  return TRUE;
}

// ---- cluster page ----

QvosSNClusterPage::QvosSNClusterPage(QvosSnapshot* snapshot)
    : QvoPropertyPage(IDD_SN_CLUSTER), snapshot_(snapshot), up_(new CBitmapButton), down_(new CBitmapButton) {}

// The page owns both buttons from its constructor on, whether or not OnInitDialog ever attached
// them to windows.
QvosSNClusterPage::~QvosSNClusterPage() {
  delete up_;
  delete down_;
}

void QvosSNClusterPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  snapshot_ = dynamic_cast<QvosSnapshot*>(object);
}

BOOL QvosSNClusterPage::OnKillActive() { return QvoPropertyPage::OnKillActive(); }

// The buttons' pictures load once the buttons have their windows.
BOOL QvosSNClusterPage::OnInitDialog() {
  QvoPropertyPage::OnInitDialog();
  // Pictures are loaded only if the template has the control and it could be subclassed.
  if (up_->SubclassDlgItem(IDC_SN_UP, this)) {
    // The four numbers are the normal, pressed, focused and disabled pictures, in that order.
    if (!up_->LoadBitmaps(19967, 19965, 19966, 19968)) QmrAssertFailedLine("qvossnpg", __LINE__);
    // Takes the size from the loaded picture, so it has to follow LoadBitmaps.
    up_->SizeToContent();
  }
  if (down_->SubclassDlgItem(IDC_SN_DOWN, this)) {
    if (!down_->LoadBitmaps(19971, 19969, 19970, 19972)) QmrAssertFailedLine("qvossnpg", __LINE__);
    down_->SizeToContent();
  }
  return TRUE;
}

// The marker goes in ahead of the clusters because OnSetActive selects it as entry 0. It also
// remains when the query throws a COleDispatchException. The snapshot's schema at the time of the
// call decides which clusters are listed.
void QvosSNClusterPage::FillClusters() {
  CComboBox* clusters = Combo(this, IDC_SN_CLUSTER);
  clusters->ResetContent();
  clusters->AddString(Msg(kMsgNoCluster));
  try {
    auto rows = qvos::Query(snapshot_->GetSession(), "ClusterList", {snapshot_->GetSchemaName()});
    for (int r = 0; rows && r < rows->NumRows(); ++r) clusters->AddString(rows->GetItem(r, 0).c_str());
  } catch (const COleDispatchException&) {
  }
}

void QvosSNClusterPage::InitializeDialog() {
  if (!snapshot_) return;
  initialized_ = 0;
  QvosSnapshot& s = *snapshot_;
  const bool creating = s.IsCreating() != 0;
  FillClusters();
  CComboBox* clusters = Combo(this, IDC_SN_CLUSTER);
  clusters->SetCurSel(clusters->FindStringExact(-1, s.GetCluster()));
  // A cluster missing from the list, perhaps because the query failed, is shown as plain text
  // instead.
  if (clusters->GetCurSel() < 0) clusters->SetWindowText(s.GetCluster());
  Enable(this, IDC_SN_CLUSTER, creating);
  Enable(this, IDC_SN_COLNAME, creating);
  CListBox* columns = List(this, IDC_SN_COLUMNS);
  columns->ResetContent();
  CStringList& cols = s.GetClusCols();
  // The position of a column carries meaning, so the list box must not have the sort style;
  // AddString would then reorder the entries.
  for (POSITION p = cols.GetHeadPosition(); p;) columns->AddString(cols.GetNext(p));
  Enable(this, IDC_SN_COLUMNS, creating);
  // All four begin disabled: typing a column name enables Add, and selecting a column enables the
  // others as its position allows.
  for (UINT id : {IDC_SN_ADD, IDC_SN_REMOVE, IDC_SN_UP, IDC_SN_DOWN}) Enable(this, id, false);
  initialized_ = 1;
}

BOOL QvosSNClusterPage::OnSetActive() {
  const BOOL base = QvoPropertyPage::OnSetActive();
  if (!base) return base;
  // Without a change of schema the page keeps its contents; only the flag left by the general page
  // leads to the reset below.
  if (!snapshot_ || !snapshot_->IsSchemaChanged()) return TRUE;
  QvosSnapshot& s = *snapshot_;
  // Cleared at once, so one change of schema causes one reset. For an existing snapshot the flag
  // is dropped and nothing else happens.
  s.SchemaChanged(0);
  if (!s.IsCreating()) return TRUE;
  initialized_ = 0;
  FillClusters();
  s.SetCluster(QvxnString(Msg(kMsgNoCluster)));
  s.CheckClusterChanged();
  Combo(this, IDC_SN_CLUSTER)->SetCurSel(0);
  List(this, IDC_SN_COLUMNS)->ResetContent();
  // The list box and the snapshot's own column list are emptied together, since the remaining
  // columns were picked for a cluster of the former schema.
  s.GetClusCols().RemoveAll();
  SetDlgItemText(IDC_SN_COLNAME, "");
  for (UINT id : {IDC_SN_ADD, IDC_SN_UP, IDC_SN_DOWN}) Enable(this, id, false);
  initialized_ = 1;
  return TRUE;
}

void QvosSNClusterPage::OnAdd() {
  CString name;
  GetDlgItemText(IDC_SN_COLNAME, name);
  // A bad name is refused before anything changes, so the typed text stays in the field to be
  // corrected.
  if (!QvxnString::IsValidTamberID(name)) {
    QvxnString text;
    text.LoadMessage(kMsgBadColumn, "QVS", 0);
    QvxnMsgDlg box(text);
    box.DoModal(MB_OK);
    return;
  }
  // Emptying the field raises EN_CHANGE, which the guard keeps away from OnCommand. Its handler
  // would have disabled Add, so that is done by hand just below.
  initialized_ = 0;
  SetDlgItemText(IDC_SN_COLNAME, "");
  initialized_ = 1;
  Enable(this, IDC_SN_ADD, false);
  CListBox* columns = List(this, IDC_SN_COLUMNS);
  // Runs from the end because DeleteString moves later entries down. With a match at 1 of 0 to 2,
  // entry 2 becomes 1, but index 0, the next one visited, has not moved.
  for (int i = columns->GetCount() - 1; i >= 0; --i) {
    CString entry;
    columns->GetText(i, entry);
    if (entry.CompareNoCase(name) == 0) columns->DeleteString(i);
  }
  columns->AddString(name);
  columns->SetCurSel(-1);
  CStringList& cols = snapshot_->GetClusCols();
  if (POSITION p = cols.Find(name)) cols.RemoveAt(p);
  // Appended at the end, so adding a name again in the same spelling moves it to the last
  // position.
  cols.AddTail(name);
  snapshot_->CheckClusterColumnsChanged();
}

void QvosSNClusterPage::OnRemove() {
  CListBox* columns = List(this, IDC_SN_COLUMNS);
  const int at = columns->GetCurSel();
  // A double click also leads here and may find nothing selected.
  if (at < 0) return;
  CString entry;
  // The text is fetched before the deletion, because it is needed to find the column in the
  // snapshot's list.
  columns->GetText(at, entry);
  columns->DeleteString(at);
  CStringList& cols = snapshot_->GetClusCols();
  if (POSITION p = cols.Find(entry)) cols.RemoveAt(p);
  // Deleting the selected entry leaves the list without a selection, and these three buttons act
  // on one.
  for (UINT id : {IDC_SN_UP, IDC_SN_DOWN, IDC_SN_REMOVE}) Enable(this, id, false);
  snapshot_->CheckClusterColumnsChanged();
}

void QvosSNClusterPage::OnClusterSelected() {
  QvosSnapshot& s = *snapshot_;
  s.SetCluster(QvxnString(Selected(Combo(this, IDC_SN_CLUSTER))));
  s.CheckClusterChanged();
  List(this, IDC_SN_COLUMNS)->ResetContent();
  // Columns are picked for one particular cluster, so another choice discards them in the list box
  // and in the snapshot.
  s.GetClusCols().RemoveAll();
  initialized_ = 0;
  SetDlgItemText(IDC_SN_COLNAME, "");
  initialized_ = 1;
  for (UINT id : {IDC_SN_ADD, IDC_SN_REMOVE, IDC_SN_UP, IDC_SN_DOWN}) Enable(this, id, false);
  // With no cluster there are no columns to enter, and since only typing in this field enables
  // Add, closing it closes the whole input.
  Enable(this, IDC_SN_COLNAME, HasCluster(&s));
}

// After a move the list box holds the valid order. The snapshot's list is rebuilt from it top to
// bottom, and ClusterClause writes the columns in that order.
void QvosSNClusterPage::RebuildColumns() {
  CListBox* columns = List(this, IDC_SN_COLUMNS);
  CStringList& cols = snapshot_->GetClusCols();
  cols.RemoveAll();
  for (int i = 0; i < columns->GetCount(); ++i) {
    CString entry;
    columns->GetText(i, entry);
    cols.AddTail(entry);
  }
  snapshot_->CheckClusterColumnsChanged();
}

void QvosSNClusterPage::OnMove(int by) {
  CListBox* columns = List(this, IDC_SN_COLUMNS);
  const int at = columns->GetCurSel();
  if (at < 0) return;
  // Kept within the list: with three entries, moving entry 2 down gives 3, which is cut back to 2,
  // and nothing moves.
  int to = at + by;
  if (to < 0) to = 0;
  if (to >= columns->GetCount()) to = columns->GetCount() - 1;
  if (to != at) {
    CString entry;
    columns->GetText(at, entry);
    columns->DeleteString(at);
    // The target index refers to the list after the deletion. Moving A in A, B, C down by one
    // leaves B, C, and inserting at 1 gives B, A, C.
    columns->InsertString(to, entry);
  }
  // The deletion dropped the selection; setting it again lets repeated clicks carry the same entry
  // along.
  columns->SetCurSel(to);
  Enable(this, IDC_SN_UP, to > 0);
  // For the last of three entries this tests 2 < 2, so Down is closed while Up stays open.
  Enable(this, IDC_SN_DOWN, to < columns->GetCount() - 1);
  RebuildColumns();
}

void QvosSNClusterPage::OnColumnSelected() {
  CListBox* columns = List(this, IDC_SN_COLUMNS);
  const int at = columns->GetCurSel();
  // Reached when a selection is cancelled; the buttons have nothing to act on.
  if (at < 0) {
    for (UINT id : {IDC_SN_UP, IDC_SN_DOWN, IDC_SN_REMOVE}) Enable(this, id, false);
    return;
  }
  Enable(this, IDC_SN_REMOVE, true);
  Enable(this, IDC_SN_UP, at > 0);
  Enable(this, IDC_SN_DOWN, at < columns->GetCount() - 1);
}

BOOL QvosSNClusterPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (!snapshot_ || !initialized_) return QvoPropertyPage::OnCommand(wParam, lParam);
  if (code == EN_CHANGE && id == IDC_SN_COLNAME) {
    CString text;
    GetDlgItemText(id, text);
    // Any text opens Add; whether it is a valid name is decided in OnAdd.
    Enable(this, IDC_SN_ADD, !text.IsEmpty());
  } else if (code == BN_CLICKED && id == IDC_SN_ADD) {
    OnAdd();
  } else if ((code == BN_CLICKED && id == IDC_SN_REMOVE) || (code == LBN_DBLCLK && id == IDC_SN_COLUMNS)) {
    OnRemove();
  } else if (code == CBN_SELCHANGE && id == IDC_SN_CLUSTER) {
    OnClusterSelected();
  } else if (code == BN_CLICKED && id == IDC_SN_UP) {
    OnMove(-1);
  } else if (code == BN_CLICKED && id == IDC_SN_DOWN) {
    OnMove(1);
  } else if ((code == LBN_SELCHANGE || code == LBN_SELCANCEL) && id == IDC_SN_COLUMNS) {
    OnColumnSelected();
  } else {
    return QvoPropertyPage::OnCommand(wParam, lParam);
  }
  return TRUE;
}

// ---- storage page, advanced storage page, storage advanced dialog ----

QvosSNStoragePage::QvosSNStoragePage(QvosSnapshot* snapshot) : QvosStoragePage(snapshot) {}

QvosSNStoragePage::~QvosSNStoragePage() = default;

BOOL QvosSNStoragePage::OnInitDialog() {
  QvosStoragePage::OnInitDialog();
  return TRUE;
}

void QvosSNStoragePage::InitializeDialog() {
  QvosStoragePage::InitializeDialog();
  HideFreeLists(this);
}

BOOL QvosSNStoragePage::OnSetActive() {
  // Goes straight to QvoPropertyPage, passing over QvosStoragePage, so the control states are set
  // here.
  const BOOL base = QvoPropertyPage::OnSetActive();
  if (!base) return base;
  // The shared storage template keeps its Advanced button hidden for the pages that have none.
  if (CWnd* advanced = GetDlgItem(IDC_ST_ADVANCED)) advanced->ShowWindow(SW_SHOW);
  auto* s = dynamic_cast<QvosSnapshot*>(GetExtentObj());
  if (!s) return TRUE;
  // Asked again at each activation, because the cluster may have been changed on another page
  // since the last one.
  const bool enabled = !HasCluster(s);
  EnableStorage(this, enabled, s->IsCreating() != 0);
  CWnd* note = GetDlgItem(IDC_ST_NOTE);
  if (note) {
    if (enabled) {
      note->ShowWindow(SW_HIDE);
    } else {
      CString text;
      text.LoadString(kClusterNotice);
      // The notice tells the user why the storage controls are closed, so it is shown only with a
      // cluster.
      note->SetWindowText(text);
      note->ShowWindow(SW_SHOW);
    }
  }
  return TRUE;
}

BOOL QvosSNStoragePage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_ST_ADVANCED && HIWORD(wParam) == BN_CLICKED) {
    // The dialog edits the page's own snapshot. The click counts as handled even if the object is
    // of another kind.
    if (auto* s = dynamic_cast<QvosSnapshot*>(GetExtentObj())) {
      QvosSNStorageAdvancedDlg dialog(s, nullptr);
      dialog.DoModal();
    }
    return TRUE;
  }
  return QvosStoragePage::OnCommand(wParam, lParam);
}

QvosSNAdvStoragePage::QvosSNAdvStoragePage(QvosSnapshot* snapshot) : QvosAdvStoragePage(snapshot) {}

QvosSNAdvStoragePage::~QvosSNAdvStoragePage() = default;

BOOL QvosSNAdvStoragePage::OnInitDialog() {
  // The controls already exist when a dialog receives its initialisation message, so they can be
  // hidden before the base runs.
  HideRange(this, 9736, 9745);
  QvosAdvStoragePage::OnInitDialog();
  return TRUE;
}

BOOL QvosSNAdvStoragePage::OnSetActive() {
  const BOOL base = QvoPropertyPage::OnSetActive();
  if (!base) return base;
  auto* s = dynamic_cast<QvosSnapshot*>(GetExtentObj());
  // Only hides the note; with a cluster its visibility is left as it is.
  if (s && !HasCluster(s)) Hide(this, IDC_ST_CLUSTERNOTE);
  return TRUE;
}

QvosSNStorageAdvancedDlg::QvosSNStorageAdvancedDlg(QvosSnapshot* snapshot, CWnd* parent)
    : QvosStorageAdvancedDlg(snapshot, parent) {}

QvosSNStorageAdvancedDlg::~QvosSNStorageAdvancedDlg() = default;

BOOL QvosSNStorageAdvancedDlg::OnInitDialog() {
  QvosStorageAdvancedDlg::OnInitDialog();
  HideFreeLists(this);
  auto* s = dynamic_cast<QvosSnapshot*>(GetExtentObj());
  if (!s) return TRUE;
  const bool enabled = !HasCluster(s);
  // Follows the rule of EnableStorage: a cluster takes these settings over, so they are open only
  // without one.
  for (UINT id : {IDC_ST_PCTFREE_LABEL, IDC_ST_PCTFREE, IDC_ST_PCTUSED_LABEL, IDC_ST_PCTUSED, IDC_ST_MAXTRANS_LABEL,
                  IDC_ST_MAXTRANS, IDC_ST_FRAME2, IDC_ST_FRAME3})
    Enable(this, id, enabled);
  // The initial transactions also need a snapshot still being created, as on the storage page.
  Enable(this, IDC_ST_INITRANS_LABEL, enabled && s->IsCreating());
  Enable(this, IDC_ST_INITRANS, enabled && s->IsCreating());
  if (enabled) Hide(this, IDC_ST_CLUSTERNOTE);
  return TRUE;
}
