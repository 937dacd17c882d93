/*
 * Holds one logon together with the session it opened, which it owns: destroying the credential
 * closes that session.
 */
#include "plat/admin/qvxacredential.h"

#include "plat/sql/cowubses.h"

QvxaCredential::QvxaCredential(LPCTSTR user, LPCTSTR password, LPCTSTR service, QvxaCredentialRole role,
                               std::unique_ptr<CoWubSes> session, BOOL repLogin)
    : user_(user), password_(password), service_(service), role_(role), session_(std::move(session)),
      repLogin_(repLogin) {}

QvxaCredential::~QvxaCredential() {
  ReleaseSession();
  password_ = CString(std::string(password_.GetLength(), '\0').c_str());
}

void QvxaCredential::ReleaseSession() {
  // Closed before deletion; a repeated call finds session_ empty and does nothing.
  if (session_) session_->CloseSession();
  session_.reset();
}
