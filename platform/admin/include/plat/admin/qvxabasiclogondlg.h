// The framework's basic logon as a dialog (template 10430 of "qvxar"): user,
// password, service and the role to connect as (normal, operator or
// administrator). OK only takes the values; the program connects with them.
#pragma once

#include "plat/api.h"

#include "plat/admin/qvxadlgbasiclogon.h"
#include "plat/ui/cdialog.h"

class PLAT_API QvxaBasicLogonDlg : public CDialog, public QvxaDlgBasicLogon {
 public:
  enum { IDD = 10430, IDC_USER = 10431, IDC_PASSWORD = 10432, IDC_SERVICE = 10433, IDC_ROLE = 10434 };
  explicit QvxaBasicLogonDlg(CWnd* parent = nullptr);
  // The password is overwritten before it is let go.
  ~QvxaBasicLogonDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  // Replaces the password, overwriting the old text first.
  void ReplacePassword(LPCTSTR password);
};
