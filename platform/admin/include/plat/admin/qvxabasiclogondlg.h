// The framework's basic logon as a dialog (template 10430 of "qvxar"): user,
// password, service and the role to connect as (normal, operator or
// administrator). OK only takes the values; the program connects with them.
#pragma once

#include "plat/api.h"

#include <string>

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

namespace plat::admin {

// For a program started where no one can answer dialogs: answers the next
// basic logon dialog with the user and service of the connect text
// ("USER@SERVICE") and the password read as one line from the descriptor
// (the given default when the descriptor is -1), and makes any other dialog
// fail with the program's name on standard error. False, said on standard
// error, when the password cannot be read.
PLAT_API bool AnswerLogonWithoutDisplay(const char* program, const std::string& connect, int passwordFd,
                                        const std::string& defaultPassword);

}  // namespace plat::admin
