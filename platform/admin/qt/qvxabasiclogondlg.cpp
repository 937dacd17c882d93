/*
 * Carries user, password, service and role between the logon dialog's fields and its controls, and
 * can queue the same answers in the modal responder for a run without a display. OnInitDialog
 * copies the fields out and OnOK copies them back.
 */
#include "plat/admin/qvxabasiclogondlg.h"

#include <algorithm>
#include <iostream>

#include "plat/secretline.h"
#include "plat/ui/controls.h"
#include "plat/ui/modalresponder.h"
#include "plat/ui/cwnd.h"

QvxaBasicLogonDlg::QvxaBasicLogonDlg(CWnd* parent) : CDialog(IDD, parent) {}

QvxaBasicLogonDlg::~QvxaBasicLogonDlg() { ReplacePassword(""); }

void QvxaBasicLogonDlg::ReplacePassword(LPCTSTR password) {
  if (!password_.IsEmpty()) {
    const int n = password_.GetLength();
    char* p = password_.GetBuffer(n);
    // The characters are zeroed before the length is cut, because shortening alone would leave
    // them in the buffer.
    for (int i = 0; i < n; ++i) p[i] = 0;
    password_.ReleaseBuffer(0);
  }
  password_ = password ? password : "";
}

BOOL QvxaBasicLogonDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_USER, user_);
  SetDlgItemText(IDC_PASSWORD, password_);
  SetDlgItemText(IDC_SERVICE, service_);
  if (serviceFixed_)
    if (CWnd* s = GetDlgItem(IDC_SERVICE)) s->EnableWindow(FALSE);
  if (auto* role = dynamic_cast<CComboBox*>(GetDlgItem(IDC_ROLE))) {
    role->ResetContent();
    role->AddString("Normal");
    role->AddString("SYSOPER");
    role->AddString("SYSDBA");
    // The role's number is used as the list index, so the order of the three strings must match
    // it: OnOK casts index 1 or 2 straight back to a role.
    role->SetCurSel(role_ == QVXA_ROLE_OPERATOR || role_ == QVXA_ROLE_ADMINISTRATOR ? int(role_) : 0);
  }
  return TRUE;
}

void QvxaBasicLogonDlg::OnOK() {
  CString user, password, service;
  GetDlgItemText(IDC_USER, user);
  GetDlgItemText(IDC_PASSWORD, password);
  GetDlgItemText(IDC_SERVICE, service);
  user_ = user;
  ReplacePassword(password);
  // A fixed service keeps its value whatever the control holds.
  if (!serviceFixed_) service_ = service;
  int sel = 0;
  if (auto* role = dynamic_cast<CComboBox*>(GetDlgItem(IDC_ROLE))) sel = role->GetCurSel();
  // No combo box, or no selection (-1), gives the default role.
  role_ = sel == 1 || sel == 2 ? QvxaCredentialRole(sel) : QVXA_ROLE_DEFAULT;
  CDialog::OnOK();
}

bool plat::admin::AnswerLogonWithoutDisplay(const char* program, const std::string& connect, int passwordFd,
                                            const std::string& defaultPassword) {
  std::string user = connect, service;
  // The last "@" divides the text: "a@b@c" gives user "a@b" and service "c". Without one, the
  // whole text is the user and the service stays empty.
  const size_t at = connect.rfind('@');
  if (at != std::string::npos) user = connect.substr(0, at), service = connect.substr(at + 1);
  std::string password;
  // A negative descriptor means none was given, so the default password is used.
  if (passwordFd >= 0) {
    if (!plat::ReadSecretLine(passwordFd, password)) {
      std::cerr << program << ": the password could not be read from descriptor " << passwordFd << "\n";
      return false;
    }
  } else {
    password = defaultPassword;
  }
  auto& responder = plat::ui::ModalResponder::Instance();
  responder.InstallForProgram(program);
  // Queues the answer, so this must run before the dialog opens. Button 1 is IDOK.
  responder.ExpectDialog(QvxaBasicLogonDlg::IDD)
      .SetText(QvxaBasicLogonDlg::IDC_USER, user)
      .SetText(QvxaBasicLogonDlg::IDC_PASSWORD, password)
      .SetText(QvxaBasicLogonDlg::IDC_SERVICE, service)
      .Press(1);
  std::fill(password.begin(), password.end(), '\0');
  return true;
}
