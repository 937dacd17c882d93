// The framework's logon dialog (template QVXA_IDD_LOGON of the resource
// module "qvxar"): user, password and service, connected on OK. A program
// maps the entered service through the ResolveService hook first.
#pragma once

#include "plat/api.h"

#include "plat/admin/qvxadlgbasiclogon.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ui/cdialog.h"

#define QVXA_IDD_LOGON 30700
#define QVXA_IDC_USER 30701
#define QVXA_IDC_PASSWORD 30702
#define QVXA_IDC_SERVICE 30703

class PLAT_API QvxaDlgLogon : public CDialog, public QvxaDlgBasicLogon {
 public:
  QvxaDlgLogon(QvxaDoc* doc, CWnd* parent);
  ~QvxaDlgLogon() override;

  // Shows the dialog; IDOK once a session is open. Without a display (and no
  // test answering) nothing can be asked: IDCANCEL, said on standard error.
  // The dialog's plain DoModal stays beside it.
  using CDialog::DoModal;
  virtual int DoModal(int flags, LPCTSTR kind);
  // The service hook: maps the entered service before the connect; FALSE stops it.
  virtual BOOL ResolveService(QvxnString& service);
  // Resolves the service and connects with the dialog's values.
  BOOL Connect(int flags, LPCTSTR kind, BOOL silent, int reserved);

  BOOL OnInitDialog() override;
  void OnOK() override;

  // The first state field: set while a logon is being asked for.
  int m_nState = 0;

 protected:
  QvxaDoc* doc_;
  int flags_ = 0;
  CString kind_;
};
