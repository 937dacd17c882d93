/*
 * Gathers user, password and service for a logon, either through the dialog or directly from
 * stored values. OnInitDialog shows the stored values, and OnOK reads them back and calls the same
 * Connect that callers can use without a dialog. Connect lets ResolveService adjust the service
 * name before OpenLogon does the work.
 */
#include "plat/admin/qvxadlglogon.h"

#include <cstdio>

#include "plat/ui/controls.h"
#include "plat/ui/cwnd.h"
#include "plat/ui/modalresponder.h"

QvxaDlgLogon::QvxaDlgLogon(QvxaDoc* doc, CWnd* parent) : CDialog(QVXA_IDD_LOGON, parent), doc_(doc) {}

QvxaDlgLogon::~QvxaDlgLogon() = default;

int QvxaDlgLogon::DoModal(int flags, LPCTSTR kind) {
  flags_ = flags;
  kind_ = kind;
  // Without a display or an installed responder nobody could answer the dialog, so the call ends
  // as a cancel.
  if (!plat::ui::HaveWindowSystem() && !plat::ui::ModalResponder::Instance().Installed()) {
    std::fprintf(stderr, "No display to ask for a logon: the logon is cancelled.\n");
    return IDCANCEL;
  }
  m_nState = 1;
  int r = int(CDialog::DoModal());
  m_nState = 0;
  return r;
}

BOOL QvxaDlgLogon::ResolveService(QvxnString&) { return TRUE; }

BOOL QvxaDlgLogon::Connect(int flags, LPCTSTR kind, BOOL silent, int) {
  flags_ = flags;
  kind_ = kind;
  if (user_.IsEmpty() || password_.IsEmpty()) return FALSE;
  QvxnString service;
  service = service_;
  if (!ResolveService(service)) return FALSE;
  service_ = service;
  return OpenLogon(FALSE, silent);
}

BOOL QvxaDlgLogon::OnInitDialog() {
  SetDlgItemText(QVXA_IDC_USER, user_);
  SetDlgItemText(QVXA_IDC_PASSWORD, password_);
  SetDlgItemText(QVXA_IDC_SERVICE, service_);
  if (serviceFixed_)
    if (CWnd* s = GetDlgItem(QVXA_IDC_SERVICE)) s->EnableWindow(FALSE);
  return TRUE;
}

void QvxaDlgLogon::OnOK() {
  CString u, p, s;
  GetDlgItemText(QVXA_IDC_USER, u);
  GetDlgItemText(QVXA_IDC_PASSWORD, p);
  GetDlgItemText(QVXA_IDC_SERVICE, s);
  user_ = u;
  password_ = p;
  if (!serviceFixed_) service_ = s;
  // A failed connect leaves the dialog open with its entries, ready for another try.
  if (Connect(flags_, kind_, FALSE, 0)) EndDialog(IDOK);
}
