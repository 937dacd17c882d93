/*
 * Logs on with or without showing the dialog; both ways end in the base class's Connect, with the
 * same service kind and the caller's flags.
 */
#include "qvrconsolelogondlg.h"

#include "qvrdoc.h"
#include "qvrmessages.h"

QvrConsoleLogonDlg::QvrConsoleLogonDlg(QvrDoc* doc, CWnd* parent) : QvxaDlgLogon(doc, parent), qvrDoc_(doc) {}

int QvrConsoleLogonDlg::DoModal(int flags) {
  connectFlags_ = flags;
  return QvxaDlgLogon::DoModal(flags, kind_);
}

BOOL QvrConsoleLogonDlg::ConnectSilently(int flags) { return Connect(flags, kind_, TRUE, 0); }

BOOL QvrConsoleLogonDlg::ResolveService(QvxnString& service) {
  if (!qvrDoc_) return TRUE;
  // ResolveConsoleTarget looks a name up only while the stored one is empty, so the name of an
  // earlier service must be cleared first.
  qvrDoc_->ClearConsoleTargetName();
  qvrDoc_->CreateNotificationObject();
  QvxnString resolved;
  if (!qvrDoc_->ResolveConsoleTarget(service, &resolved)) return FALSE;
  service = qvrDoc_->GetConsoleTargetName();
  return TRUE;
}

BOOL QvrConsoleLogonDlg::OnInitDialog() {
  // With flags of 0 this is an administrator's logon; the role is set before the base class
  // initialises the dialog.
  if (connectFlags_ == 0) {
    SetWindowText(GetAppMessage(14144));
    SetRole(QVXA_ROLE_ADMINISTRATOR);
  }
  return QvxaDlgLogon::OnInitDialog();
}

void QvrConsoleLogonDlg::OnOK() {
  CString u, p, s;
  GetDlgItemText(QVXA_IDC_USER, u);
  GetDlgItemText(QVXA_IDC_PASSWORD, p);
  GetDlgItemText(QVXA_IDC_SERVICE, s);
  SetUsername(u);
  SetPassword(p);
  if (!IsServiceFixed()) SetService(s);
  // The server's logon error is shown here, so the user knows why the dialog stays.
  if (Connect(connectFlags_, kind_, FALSE, 0)) {
    m_nState = 0;
    EndDialog(IDOK);
  }
}
