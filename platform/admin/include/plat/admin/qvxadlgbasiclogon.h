// The logon values of the framework's logon forms (the command line and the
// logon dialog) and the one way they connect: open a session on the service
// of the service directory and hand it back with its credential.
#pragma once

#include "plat/api.h"

#include <memory>

#include "plat/admin/qvxacredential.h"
#include "plat/ui/cstring.h"

class QvxaDoc;
class CWnd;

class PLAT_API QvxaDlgBasicLogon {
 public:
  QvxaDlgBasicLogon() = default;
  virtual ~QvxaDlgBasicLogon();
  QvxaDlgBasicLogon(const QvxaDlgBasicLogon&) = delete;
  QvxaDlgBasicLogon& operator=(const QvxaDlgBasicLogon&) = delete;

  void SetUsername(LPCTSTR user) { user_ = user; }
  void SetPassword(LPCTSTR password) { password_ = password; }
  void SetService(LPCTSTR service) { service_ = service; }
  void SetRole(QvxaCredentialRole role) { role_ = role; }
  void FixService() { serviceFixed_ = TRUE; }
  BOOL IsServiceFixed() const { return serviceFixed_; }
  CString GetUsername() const { return user_; }
  CString GetPassword() const { return password_; }
  CString GetService() const { return service_; }
  QvxaCredentialRole GetRole() const { return role_; }

  // Splits "user[/password][@service]" into the logon values; the password
  // runs to the last "@". A fixed service is kept. FALSE for an empty user.
  BOOL ParseUserString(LPCTSTR text);

  // The session and credential of the last successful connect; the caller
  // takes the credential (and with it the session).
  CoWubSes* GetSession() const { return credential_ ? credential_->GetSession() : nullptr; }
  QvxaCredential* GetCredential() const { return credential_.get(); }
  std::unique_ptr<QvxaCredential> TakeCredential() { return std::move(credential_); }

  // The server's text of the last failed connect (empty after a success).
  CString GetLastError() const { return lastError_; }

 protected:
  // Opens the session; on failure the server's logon error is shown in a
  // stop box unless silent, and kept in GetLastError. The password is wiped
  // from the form after a failure, so nothing of a failed logon stays.
  BOOL OpenLogon(BOOL repLogin, BOOL silent);

  CString user_, password_, service_;
  QvxaCredentialRole role_ = QVXA_ROLE_DEFAULT;
  BOOL serviceFixed_ = FALSE;
  std::unique_ptr<QvxaCredential> credential_;
  CString lastError_;
};

// The logon the program was started with: "user@service" on the command line
// and the password apart from it (the application reads it from an inherited
// pipe; it is never on the argument list).
class PLAT_API QvxaCmdLine : public QvxaDlgBasicLogon {
 public:
  QvxaCmdLine(QvxaDoc* doc, CWnd* mainWnd) : doc_(doc), mainWnd_(mainWnd) {}
  // Takes the logon part of the command line ("user@service", the first
  // word that is not an option).
  void SetCommandLine(LPCTSTR commandLine);
  // Connects with the values; incomplete values, or values that already
  // failed once, connect nothing (so a failure is shown only once).
  BOOL Connect(int connectFlags);

 private:
  QvxaDoc* doc_;
  CWnd* mainWnd_;
  BOOL failed_ = FALSE;
};
