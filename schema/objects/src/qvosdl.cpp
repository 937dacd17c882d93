#include "qvos/qvosdl.h"

#include "plat/admin/qvxndate.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ui/controls.h"
#include "plat/ui/waitcursor.h"
#include "qvosobjectsupport.h"

using qvos::detail::Cell;
using qvos::detail::Failure;
using qvos::detail::Guarded;
using qvos::detail::Query;
using qvos::detail::StoredName;

namespace {

constexpr QvoType kDBLinkKind = 43;
constexpr UINT kCaption = 42250;
constexpr UINT kMsgBadName = 1000;
constexpr UINT kMsgDrop = 1201;
constexpr UINT kMsgWorks = 1202;
constexpr UINT kMsgFails = 1203;
constexpr UINT kMsgPasswordWithoutUser = 1204;
constexpr UINT kMsgPasswordAgain = 1205;

CString Upper(CString s) { return s.MakeUpper(); }

}  // namespace

QvosDBLink::QvosDBLink() : QvoSchemaObject(kDBLinkKind) {
  RestoreLoaded();
  CString caption;
  caption.LoadString(kCaption);
  SetDialogCaption(caption);
}

// A link made like another one takes its settings but never its password.
QvosDBLink::QvosDBLink(const QvosDBLink& other) : QvoSchemaObject(other) {
  loadedPrivileged_ = other.privileged_;
  loadedPublic_ = other.public_;
  loadedService_ = other.service_;
  loadedUser_ = other.user_;
  loadedCreated_ = other.created_;
  RestoreLoaded();
  CString caption;
  caption.LoadString(kCaption);
  SetDialogCaption(caption);
}

QvosDBLink::~QvosDBLink() = default;

QvoResult QvosDBLink::Init(LPCTSTR name, CoWubSes* session, long flags) {
  QvoResult r = QvoSchemaObject::Init(name, session, flags);
  if (r.Failed()) return r;
  if (!IsCreating()) r = Load();
  today_ = QvxnDate::GetDate(COleDateTime::GetCurrentTime());
  return r;
}

QvoResult QvosDBLink::Reinit(long flags) {
  QvoResult r = QvoSessObject::Reinit(flags);
  if (r.Failed() || IsCreating()) return r;
  return Load();
}

QvoPropertyPage* QvosDBLink::GetPageAt(int index) { return index == 0 ? new QvosDLGeneralPage(this) : nullptr; }

QvoResult QvosDBLink::SetDBLinkName(LPCTSTR name) {
  QvoResult r = SetObjectName(name ? name : "");
  if (r.Succeeded()) UpdateModified();
  return r;
}

QvoResult QvosDBLink::Load() {
  QvoResult r = Guarded([&] {
    auto rows =
        Query(GetSession(), "GetDBLinkDetails", {GetSchemaName(), GetObjectName(), QvxnDate::GetDateTimeFormat()});
    loadedUser_ = Cell(rows, 0, 3);
    loadedPrivileged_ = loadedUser_ == "CURRENT_USER" ? 1 : 0;
    loadedPassword_ = !IsCreating() && !loadedUser_.IsEmpty() && !loadedPrivileged_ ? kPasswordMask : "";
    loadedService_ = Cell(rows, 0, 4);
    loadedCreated_ = Cell(rows, 0, 5);
    loadedPublic_ = Upper(GetSchemaName()) == "PUBLIC" ? 1 : 0;
  });
  RestoreLoaded();
  return r;
}

void QvosDBLink::RestoreLoaded() {
  privileged_ = loadedPrivileged_;
  public_ = loadedPublic_;
  service_ = loadedService_;
  user_ = loadedUser_;
  password_ = loadedPassword_;
  created_ = loadedCreated_;
  privilegedChanged_ = publicChanged_ = userChanged_ = passwordChanged_ = serviceChanged_ = 0;
}

void QvosDBLink::CheckPrivilegedModified() {
  privilegedChanged_ = privileged_ != loadedPrivileged_;
  UpdateModified();
}
void QvosDBLink::CheckPublicModified() {
  publicChanged_ = public_ != loadedPublic_;
  UpdateModified();
}
void QvosDBLink::CheckUsernameModified() {
  userChanged_ = user_ != loadedUser_;
  UpdateModified();
}
void QvosDBLink::CheckPasswordModified() {
  passwordChanged_ = password_ != loadedPassword_;
  UpdateModified();
}
void QvosDBLink::CheckServiceNameModified() {
  serviceChanged_ = service_ != loadedService_;
  UpdateModified();
}

void QvosDBLink::UpdateModified() {
  const int modified =
      !IsCreating() && (privilegedChanged_ || publicChanged_ || userChanged_ || passwordChanged_ || serviceChanged_);
  if (!modified && !IsCreating())
    SetSQLText("");
  else
    Statements(0);
  SetModified(modified);
}

// ---- clauses ----

QvxnString QvosDBLink::PublicClause0() { return loadedPublic_ ? "PUBLIC " : ""; }

QvxnString QvosDBLink::PublicClause() { return public_ ? "PUBLIC " : ""; }

QvxnString QvosDBLink::ConnectToClause() {
  if (privileged_) return "CONNECT TO CURRENT_USER";
  if (user_.IsEmpty() && password_.IsEmpty()) return "";
  QvxnString out = "CONNECT TO \"" + QvxnString::GetTamberId(user_) + "\" IDENTIFIED BY ";
  if (!password_.IsEmpty()) out += kPasswordMask;
  return out;
}

QvxnString QvosDBLink::UsingClause() {
  if (service_.IsEmpty()) return "";
  CString service = service_;
  service.Replace("'", "''");
  return "USING '" + service + "'";
}

// ---- statements ----

QvoResult QvosDBLink::Validate() {
  if (IsCreating() && !QvxnString::IsValidTamberID(GetObjectName())) return Failure(kMsgBadName, 11);
  if (!privileged_ && !user_.IsEmpty() && !QvxnString::IsValidTamberID(user_)) return Failure(kMsgBadName, 11);
  // A fixed user and its password go together: "IDENTIFIED BY USING ..." is no statement either.
  if (!privileged_ && user_.IsEmpty() != password_.IsEmpty()) return Failure(kMsgPasswordWithoutUser, 1);
  // The mask is no password: re-creating a stored fixed-user link needs it typed again.
  if (!privileged_ && !user_.IsEmpty() && password_ == kPasswordMask && loadedPassword_ == kPasswordMask)
    return Failure(kMsgPasswordAgain, 1);
  return QvoResult::SUCCESS;
}

QvoResult QvosDBLink::Statements(int execute) {
  CoWubSes* session = GetSession();
  std::string dropText, createText;
  QvoResult r = QvoResult::SUCCESS;
  if (!IsCreating()) {
    r = Guarded([&] {
      if (!session) throw std::runtime_error("no session");
      QveParamSet p;
      p.AddItem(PublicClause0().str());
      p.AddItem(StoredName(GetObjectName()).str());
      qvos::detail::RunAction(session, "DropDBLink", p, execute, dropText);
    });
  }
  if (r.Succeeded()) {
    r = Guarded([&] {
      if (!session) throw std::runtime_error("no session");
      const bool fixed = !privileged_ && (!user_.IsEmpty() || !password_.IsEmpty());
      // "CONNECT TO  IDENTIFIED BY ..." is no statement: a password needs its user.
      if (fixed && (user_.IsEmpty() || (execute && password_.IsEmpty()))) throw qvos::RefusedValue(kMsgPasswordWithoutUser);
      QveParamSet p;
      p.AddItem(PublicClause().str());
      p.AddItem(IsCreating() ? GetObjectName().str() : StoredName(GetObjectName()).str());
      p.AddItem(privileged_ ? " CONNECT TO CURRENT_USER" : fixed ? " CONNECT TO" : "");
      p.AddItem(fixed ? "\"" + QvxnString::GetTamberId(user_).str() + "\"" : "");
      p.AddItem(!fixed ? "" : execute || password_.IsEmpty() ? " IDENTIFIED BY" : " IDENTIFIED BY ********");
      p.AddItem(fixed && execute ? password_.str() : "");
      p.AddItem(service_.IsEmpty() ? "" : " USING");
      p.AddItem(service_.str());
      qvos::detail::RunAction(session, "CreateDBLink", p, execute, createText);
    });
  }
  if (r.Failed()) {
    SetSQLText(qvos::detail::LoadedText(qvos::detail::kMsgStatementFailed, "QVX"));
    return r;
  }
  if (!execute) SetSQLText((dropText + createText).c_str());
  return r;
}

QvoResult QvosDBLink::Commit() {
  if (!IsModified() && !IsCreating()) return QvoResult::SUCCESS;
  QvoResult r = Validate();
  if (r.Failed()) return r;
  r = Statements(1);
  if (r.Failed()) return r;
  if (IsCreating()) SetObjectName(QvxnString::GetTamberId(GetObjectName()));
  loadedPrivileged_ = privileged_;
  loadedPublic_ = public_;
  loadedService_ = service_;
  loadedUser_ = user_;
  loadedPassword_ = password_;
  loadedCreated_ = created_;
  privilegedChanged_ = publicChanged_ = userChanged_ = passwordChanged_ = serviceChanged_ = 0;
  UpdateModified();
  return QvoResult::SUCCESS;
}

QvoResult QvosDBLink::DisplayCreationDate(CWnd* control) {
  created_ = IsModified() || IsCreating() ? today_ : loadedCreated_;
  if (control) control->SetWindowText(created_);
  return QvoResult::SUCCESS;
}

QvoResult QvosDBLink::TestTheLink() {
  CWaitCursor wait;
  bool works = false;
  QvoResult r = Guarded([&] {
    auto rows = Query(GetSession(), "TestDBLink", {StoredName(GetObjectName())});
    works = rows && rows->NumRows() > 0;
  });
  if (r.Succeeded() && !works) return Failure(kMsgFails, 3);
  return r;
}

QvoResult QvosDBLink::Drop() {
  return qvos::detail::DropAfterQuestion(GetSession(), kMsgDrop, GetObjectName(), "DropDBLink", [&](QveParamSet& p) {
    p.AddItem(PublicClause0().str());
    p.AddItem(StoredName(GetObjectName()).str());
  });
}

// ---- the page ----

QvosDLGeneralPage::QvosDLGeneralPage(QvosDBLink* link) : QvoPropertyPage(IDD_DL_GENERAL), link_(link) {}

QvosDLGeneralPage::~QvosDLGeneralPage() = default;

void QvosDLGeneralPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  link_ = dynamic_cast<QvosDBLink*>(object);
}

BOOL QvosDLGeneralPage::OnInitDialog() {
  QvoPropertyPage::OnInitDialog();
  if (link_ && link_->IsCreating()) GetDlgItem(IDC_DL_TEST)->ShowWindow(SW_HIDE);
  return TRUE;
}

BOOL QvosDLGeneralPage::OnKillActive() { return QvoPropertyPage::OnKillActive(); }

void QvosDLGeneralPage::InitializeDialog() {
  if (!link_) return;
  ++initializing_;
  const BOOL creating = link_->IsCreating();
  SetDlgItemText(IDC_DL_NAME, link_->GetObjectName());
  GetDlgItem(IDC_DL_NAME)->EnableWindow(creating);

  const int mode = link_->GetPrivileged()            ? IDC_DL_CURRENTUSER
                   : !link_->GetUsername().IsEmpty() ? IDC_DL_FIXEDUSER
                                                     : IDC_DL_CONNECTEDUSER;
  const bool currentUserOffered = link_->GetServerVersion() >= 6;
  for (int id : {IDC_DL_CURRENTUSER, IDC_DL_CONNECTEDUSER, IDC_DL_FIXEDUSER}) {
    CheckDlgButton(id, id == mode && (id != IDC_DL_CURRENTUSER || currentUserOffered) ? BST_CHECKED : BST_UNCHECKED);
    GetDlgItem(id)->EnableWindow(creating && (id != IDC_DL_CURRENTUSER || currentUserOffered));
  }

  if (CString(link_->GetSchemaName()).MakeUpper() == "PUBLIC") link_->SetPublic(1);
  CheckDlgButton(IDC_DL_PUBLIC, link_->GetPublic() ? BST_CHECKED : BST_UNCHECKED);
  GetDlgItem(IDC_DL_PUBLIC)->EnableWindow(creating);

  const bool fixed = mode == IDC_DL_FIXEDUSER;
  SetDlgItemText(IDC_DL_USER, fixed ? CString(link_->GetUsername()) : CString());
  SetDlgItemText(IDC_DL_PASSWORD, fixed ? CString(link_->GetPassword()) : CString());
  for (int id : {IDC_DL_USER, IDC_DL_PASSWORD, IDC_DL_USERLABEL, IDC_DL_PASSWORDLABEL})
    GetDlgItem(id)->EnableWindow(creating && fixed);
  SetDlgItemText(IDC_DL_SERVICE, link_->GetServiceName());
  GetDlgItem(IDC_DL_SERVICE)->EnableWindow(creating);
  link_->DisplayCreationDate(GetDlgItem(IDC_DL_CREATED));
  --initializing_;
}

void QvosDLGeneralPage::EnableUser(BOOL enable, BOOL empty) {
  ++initializing_;
  if (empty) {
    SetDlgItemText(IDC_DL_USER, "");
    SetDlgItemText(IDC_DL_PASSWORD, "");
  }
  --initializing_;
  if (empty) {
    link_->SetUsername("");
    link_->CheckUsernameModified();
    link_->SetPassword("");
    link_->CheckPasswordModified();
  }
  for (int id : {IDC_DL_USER, IDC_DL_PASSWORD, IDC_DL_USERLABEL, IDC_DL_PASSWORDLABEL})
    GetDlgItem(id)->EnableWindow(enable);
}

void QvosDLGeneralPage::ValueChanged() {
  link_->DisplayCreationDate(GetDlgItem(IDC_DL_CREATED));
  SetModified(link_->IsModified());
}

BOOL QvosDLGeneralPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (!link_ || initializing_) return QvoPropertyPage::OnCommand(wParam, lParam);
  CString text;
  switch (id) {
    case IDC_DL_CURRENTUSER:
    case IDC_DL_CONNECTEDUSER:
    case IDC_DL_FIXEDUSER:
      if (code != BN_CLICKED) break;
      link_->SetPrivileged(id == IDC_DL_CURRENTUSER ? 1 : 0);
      link_->CheckPrivilegedModified();
      EnableUser(id == IDC_DL_FIXEDUSER, id != IDC_DL_FIXEDUSER);
      ValueChanged();
      return TRUE;
    case IDC_DL_PUBLIC:
      if (code != BN_CLICKED) break;
      link_->SetPublic(IsDlgButtonChecked(IDC_DL_PUBLIC) == BST_CHECKED ? 1 : 0);
      link_->CheckPublicModified();
      ValueChanged();
      return TRUE;
    case IDC_DL_USER:
    case IDC_DL_PASSWORD:
    case IDC_DL_SERVICE:
    case IDC_DL_NAME:
      if (code != EN_CHANGE) break;
      GetDlgItemText(id, text);
      if (id == IDC_DL_USER) {
        link_->SetUsername(text);
        link_->CheckUsernameModified();
      } else if (id == IDC_DL_PASSWORD) {
        link_->SetPassword(text);
        link_->CheckPasswordModified();
      } else if (id == IDC_DL_SERVICE) {
        link_->SetServiceName(text);
        link_->CheckServiceNameModified();
      } else {
        link_->SetDBLinkName(text);
      }
      ValueChanged();
      return TRUE;
    case IDC_DL_TEST:
      if (code != BN_CLICKED) break;
      QvxnMsgDlg(qvos::detail::LoadedText(link_->TestTheLink().Succeeded() ? kMsgWorks : kMsgFails)).DoModal(MB_OK);
      return TRUE;
    default:
      break;
  }
  return QvoPropertyPage::OnCommand(wParam, lParam);
}
