// A logon of the database-application framework: who logged on to which
// service, in which role, and the session it opened (owned by the credential).
#pragma once

#include "plat/api.h"

#include <memory>

#include "plat/ui/cstring.h"

class CoWubSes;

// The roles of a logon. The framework gives a logon role 2 when the session
// may administer the database (the user holds the DBA role), else 0.
enum QvxaCredentialRole : int {
  QVXA_ROLE_DEFAULT = 0,
  QVXA_ROLE_OPERATOR = 1,
  QVXA_ROLE_ADMINISTRATOR = 2,
};

class PLAT_API QvxaCredential {
 public:
  QvxaCredential(LPCTSTR user, LPCTSTR password, LPCTSTR service, QvxaCredentialRole role,
                 std::unique_ptr<CoWubSes> session, BOOL repLogin);
  ~QvxaCredential();
  QvxaCredential(const QvxaCredential&) = delete;
  QvxaCredential& operator=(const QvxaCredential&) = delete;

  CoWubSes* GetSession() const { return session_.get(); }
  BOOL IsRepLogin() const { return repLogin_; }
  QvxaCredentialRole GetRole() const { return role_; }
  CString GetService() const { return service_; }
  CString GetUsername() const { return user_; }
  // Kept in memory only, for the logons the program hands to the console.
  CString GetPassword() const { return password_; }
  // Closes and deletes the session.
  void ReleaseSession();

 private:
  CString user_, password_, service_;
  QvxaCredentialRole role_;
  std::unique_ptr<CoWubSes> session_;
  BOOL repLogin_;
};
