// The console logon dialog of the backup document: the framework's logon
// dialog for the service kind "CONSOLE", which maps the entered service to
// the console's target name before it connects.
#pragma once

#include "plat/admin/qvxadlglogon.h"

class QvrDoc;

class QvrConsoleLogonDlg : public QvxaDlgLogon {
 public:
  QvrConsoleLogonDlg(QvrDoc* doc, CWnd* parent);
  using QvxaDlgLogon::DoModal;
  virtual int DoModal(int flags);
  // Connects with the values without showing anything.
  BOOL ConnectSilently(int flags);
  BOOL ResolveService(QvxnString& service) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  int connectFlags_ = 0;
  QvxnString kind_{CString("CONSOLE")};
  QvrDoc* qvrDoc_;
};
