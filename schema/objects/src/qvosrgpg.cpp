// The refresh group's pages: general (name, owner, dates and options) and
// snapshots (the available snapshots and the members, moved both ways).
#include <exception>

#include "plat/admin/qmrtrace.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/ui/controls.h"
#include "plat/ui/waitcursor.h"
#include "qvos/qvosquery.h"
#include "qvos/qvosrg.h"

namespace {

constexpr UINT kMsgRefreshing = 2500;
constexpr UINT kMsgRefreshNow = 2501;

CComboBox* Combo(CWnd* page, UINT id) { return static_cast<CComboBox*>(page->GetDlgItem(id)); }
CListBox* List(CWnd* page, UINT id) { return static_cast<CListBox*>(page->GetDlgItem(id)); }
CButton* Button(CWnd* page, UINT id) { return static_cast<CButton*>(page->GetDlgItem(id)); }
void Enable(CWnd* page, UINT id, bool on) { page->GetDlgItem(id)->EnableWindow(on ? TRUE : FALSE); }

CString Msg(UINT number) {
  QvxnString m;
  m.LoadMessage(number, "QVS", 0);
  return m;
}

bool IsDBA(QvoSessObject* o) { return o->GetSession() && o->GetSession()->GetDBA(); }

}  // namespace

// ---- general page ----

QvosRGGeneralPage::QvosRGGeneralPage(QvosRefreshGroup* group) : QvoPropertyPage(IDD_RG_GENERAL), group_(group) {}

QvosRGGeneralPage::~QvosRGGeneralPage() = default;

void QvosRGGeneralPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  group_ = dynamic_cast<QvosRefreshGroup*>(object);
}

BOOL QvosRGGeneralPage::OnInitDialog() { return QvoPropertyPage::OnInitDialog(); }

BOOL QvosRGGeneralPage::OnKillActive() { return QvoPropertyPage::OnKillActive(); }

void QvosRGGeneralPage::FillLists() {
  CWaitCursor wait;
  QvosRefreshGroup& g = *group_;
  CComboBox* owners = Combo(this, IDC_RG_OWNER);
  owners->ResetContent();
  CString owner = g.GetSchemaName();
  if (owner.IsEmpty()) owner = g.GetDefaultSchemaName();
  try {
    if (g.IsCreating()) {
      auto rows = qvos::Query(g.GetSession(), "UserList", {});
      for (int r = 0; rows && r < rows->NumRows(); ++r) owners->AddString(rows->GetItem(r, 0).c_str());
      owners->SelectString(-1, owner);
      g.SetSchema(owner);
    } else {
      owners->AddString(g.GetSchemaName());
      SetDlgItemText(IDC_RG_NAME, g.GetObjectName());
      Enable(this, IDC_RG_NAME, false);
      Enable(this, IDC_RG_OWNER, false);
    }
  } catch (const std::exception&) {
    QmrTrace("Initialization Failure!!!\n");
  }
  CComboBox* segments = Combo(this, IDC_RG_RBS);
  segments->ResetContent();
  if (!IsDBA(&g)) return;
  try {
    auto rows = qvos::Query(g.GetSession(), "GetRollbackSegmentList", {});
    for (int r = 0; rows && r < rows->NumRows(); ++r) segments->AddString(rows->GetItem(r, 0).c_str());
    // An empty list leaves the group without a rollback segment.
    if (rows && rows->NumRows() > 0) {
      segments->SetCurSel(0);
      g.SetRollbackSegment(QvxnString(rows->GetItem(0, 0).c_str()));
    }
    g.CheckRollbackSegment();
  } catch (const std::exception&) {
    QmrTrace("Failure obtaining rollback segments for this schema!!!\n");
  }
}

void QvosRGGeneralPage::InitializeDialog() {
  if (!group_) return;
  initialized_ = 0;
  QvosRefreshGroup& g = *group_;
  FillLists();
  const bool creating = g.IsCreating() != 0;
  Combo(this, IDC_RG_OWNER)->SelectString(-1, g.GetSchemaName());
  SetDlgItemText(IDC_RG_NAME, g.GetObjectName());
  Enable(this, IDC_RG_NAME, creating);
  Enable(this, IDC_RG_OWNER, creating);
  Enable(this, IDC_RG_REFRESHNOW, !creating);
  Enable(this, IDC_RG_BROKENLABEL, !creating);
  Enable(this, IDC_RG_USEDEFAULTRBS, IsDBA(&g));
  Button(this, IDC_RG_IMPLICITDESTROY)->SetCheck(g.GetImplicitDestroy() ? BST_CHECKED : BST_UNCHECKED);
  Button(this, IDC_RG_BROKEN)->SetCheck(g.GetBroken() ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemText(IDC_RG_NEXTDATE, g.GetNextDate());
  SetDlgItemText(IDC_RG_INTERVAL, g.GetInterval());
  if (creating) {
    g.SetRefreshAfterErrors(QvosRefreshGroup::kNo);
    g.SetPushDeferredRPC(QvosRefreshGroup::kYes);
    g.SetUseDefaultRollbackSegment(IsDBA(&g) ? QvosRefreshGroup::kNo : QvosRefreshGroup::kYes);
  }
  Button(this, IDC_RG_REFRESHAFTERERRORS)->SetCheck(g.GetRefreshAfterErrors());
  Button(this, IDC_RG_PUSHDEFERREDRPC)->SetCheck(g.GetPushDeferredRPC());
  Button(this, IDC_RG_USEDEFAULTRBS)->SetCheck(g.GetUseDefaultRollbackSegment());
  const bool own = g.GetUseDefaultRollbackSegment() == QvosRefreshGroup::kNo;
  Enable(this, IDC_RG_RBSLABEL, own);
  Enable(this, IDC_RG_RBS, own);
  initialized_ = 1;
}

// A new group takes no "not set": the box goes back to unchecked.
QvosRefreshGroup::TriState QvosRGGeneralPage::ReadTriState(UINT id) {
  CButton* box = Button(this, id);
  const int state = box->GetCheck();
  if (state == BST_INDETERMINATE && group_->IsCreating()) {
    box->SetCheck(BST_UNCHECKED);
    return QvosRefreshGroup::kNo;
  }
  return state == BST_CHECKED         ? QvosRefreshGroup::kYes
         : state == BST_INDETERMINATE ? QvosRefreshGroup::kNotSet
                                      : QvosRefreshGroup::kNo;
}

BOOL QvosRGGeneralPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (!group_ || !initialized_) return QvoPropertyPage::OnCommand(wParam, lParam);
  QvosRefreshGroup& g = *group_;
  CString text;
  if (code == EN_CHANGE && id == IDC_RG_NAME) {
    GetDlgItemText(id, text);
    g.SetRefreshGroupName(text);
  } else if (code == CBN_EDITCHANGE && id == IDC_RG_OWNER) {
    GetDlgItemText(id, text);
    g.SetSchema(text);
  } else if (code == CBN_SELCHANGE && id == IDC_RG_OWNER) {
    CComboBox* box = Combo(this, id);
    if (box->GetCurSel() >= 0) box->GetLBText(box->GetCurSel(), text);
    g.SetSchema(text);
  } else if (code == EN_CHANGE && id == IDC_RG_NEXTDATE) {
    GetDlgItemText(id, text);
    g.SetNextDate(QvxnString(text));
    g.CheckNextDateModified();
  } else if (code == EN_CHANGE && id == IDC_RG_INTERVAL) {
    GetDlgItemText(id, text);
    g.SetInterval(QvxnString(text));
    g.CheckIntervalModified();
  } else if (code == BN_CLICKED && id == IDC_RG_IMPLICITDESTROY) {
    g.SetImplicitDestroy(Button(this, id)->GetCheck() == BST_CHECKED ? 1 : 0);
    g.CheckImplicitDestroyModified();
  } else if (code == BN_CLICKED && id == IDC_RG_PUSHDEFERREDRPC) {
    g.SetPushDeferredRPC(ReadTriState(id));
    g.CheckPushDeferredRPCModified();
  } else if (code == BN_CLICKED && id == IDC_RG_REFRESHAFTERERRORS) {
    g.SetRefreshAfterErrors(ReadTriState(id));
    g.CheckRefreshAfterErrorsModified();
  } else if (code == BN_CLICKED && id == IDC_RG_USEDEFAULTRBS) {
    g.SetUseDefaultRollbackSegment(ReadTriState(id));
    const bool own = g.GetUseDefaultRollbackSegment() == QvosRefreshGroup::kNo;
    Enable(this, IDC_RG_RBSLABEL, own);
    Enable(this, IDC_RG_RBS, own);
    g.CheckUseDefaultRollbackSegmentModified();
  } else if ((code == CBN_EDITCHANGE || code == CBN_SELCHANGE) && id == IDC_RG_RBS) {
    CComboBox* box = Combo(this, id);
    if (code == CBN_SELCHANGE && box->GetCurSel() >= 0)
      box->GetLBText(box->GetCurSel(), text);
    else
      GetDlgItemText(id, text);
    g.SetRollbackSegment(QvxnString(text));
    g.CheckRollbackSegment();
  } else if (code == BN_CLICKED && id == IDC_RG_REFRESHNOW) {
    OnRefreshNow();
  } else {
    return QvoPropertyPage::OnCommand(wParam, lParam);
  }
  return TRUE;
}

void QvosRGGeneralPage::OnRefreshNow() {
  CButton* button = Button(this, IDC_RG_REFRESHNOW);
  button->SetState(TRUE);
  button->EnableWindow(FALSE);
  button->SetWindowText(Msg(kMsgRefreshing));
  if (group_->RefreshNow().Succeeded()) {
    OnInitDialog();
    InitializeDialog();
  }
  button->SetWindowText(Msg(kMsgRefreshNow));
  button->EnableWindow(TRUE);
  button->SetState(FALSE);
}

// ---- snapshots page ----

QvosRGSnapshotsPage::QvosRGSnapshotsPage(QvosRefreshGroup* group)
    : QvoPropertyPage(IDD_RG_SNAPSHOTS), add_(new CBitmapButton), remove_(new CBitmapButton), group_(group) {}

QvosRGSnapshotsPage::~QvosRGSnapshotsPage() {
  delete add_;
  delete remove_;
}

void QvosRGSnapshotsPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  group_ = dynamic_cast<QvosRefreshGroup*>(object);
}

BOOL QvosRGSnapshotsPage::OnKillActive() { return QvoPropertyPage::OnKillActive(); }

// The buttons' pictures load once the buttons have their windows.
BOOL QvosRGSnapshotsPage::OnInitDialog() {
  if (add_->SubclassDlgItem(IDC_RG_ADD, this)) {
    if (!add_->LoadBitmaps(19967, 19965, 19966, 19968)) QmrAssertFailedLine("qvosrgpg", __LINE__);
    add_->SizeToContent();
  }
  if (remove_->SubclassDlgItem(IDC_RG_REMOVE, this)) {
    if (!remove_->LoadBitmaps(19971, 19969, 19970, 19972)) QmrAssertFailedLine("qvosrgpg", __LINE__);
    remove_->SizeToContent();
  }
  return QvoPropertyPage::OnInitDialog();
}

void QvosRGSnapshotsPage::InitializeDialog() {
  if (!group_) return;
  CWaitCursor wait;
  CListBox* available = List(this, IDC_RG_AVAILABLE);
  available->ResetContent();
  try {
    auto rows = qvos::Query(group_->GetSession(), "GetCurrentSnapshotList", {});
    for (int r = 0; rows && r < rows->NumRows(); ++r) available->AddString(rows->GetItem(r, 0).c_str());
  } catch (const std::exception& e) {
    QmrTrace("The available snapshots stay unlisted: %s\n", e.what());
  }
  if (!group_->IsCreating()) {
    CListBox* members = List(this, IDC_RG_MEMBERS);
    members->ResetContent();
    for (CString m = group_->GetFirstSnapshot(); !group_->AtEndOfSnapshots(); m = group_->GetNextSnapshot())
      members->AddString(m);
  }
  Enable(this, IDC_RG_ADD, false);
  Enable(this, IDC_RG_REMOVE, false);
}

void QvosRGSnapshotsPage::OnAdd() {
  CListBox* available = List(this, IDC_RG_AVAILABLE);
  const int at = available->GetCurSel();
  if (at < 0) return;
  CString text;
  available->GetText(at, text);
  available->DeleteString(at);
  List(this, IDC_RG_MEMBERS)->AddString(text);
  group_->AddSnapshot(text);
  group_->CheckMembersModified();
  Enable(this, IDC_RG_ADD, false);
}

void QvosRGSnapshotsPage::OnRemove() {
  CListBox* members = List(this, IDC_RG_MEMBERS);
  const int at = members->GetCurSel();
  if (at < 0) return;
  CString text;
  members->GetText(at, text);
  members->DeleteString(at);
  group_->RemoveSnapshot(text);
  group_->CheckMembersModified();
  List(this, IDC_RG_AVAILABLE)->AddString(text);
  Enable(this, IDC_RG_REMOVE, false);
}

BOOL QvosRGSnapshotsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (!group_) return QvoPropertyPage::OnCommand(wParam, lParam);
  if ((code == BN_CLICKED && id == IDC_RG_ADD) || (code == LBN_DBLCLK && id == IDC_RG_AVAILABLE)) {
    OnAdd();
  } else if ((code == BN_CLICKED && id == IDC_RG_REMOVE) || (code == LBN_DBLCLK && id == IDC_RG_MEMBERS)) {
    OnRemove();
  } else if (code == LBN_SELCHANGE && id == IDC_RG_AVAILABLE) {
    Enable(this, IDC_RG_ADD, true);
  } else if (code == LBN_SELCHANGE && id == IDC_RG_MEMBERS) {
    Enable(this, IDC_RG_REMOVE, true);
  } else {
    return QvoPropertyPage::OnCommand(wParam, lParam);
  }
  return TRUE;
}
