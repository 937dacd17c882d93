/*
 * Turns a typed logon or a command line into an open session wrapped in a credential.
 * ParseUserString and SetCommandLine fill the user, password and service fields, and OpenLogon
 * works from those fields, so they must be filled before it runs. Connect makes the command line
 * logon through OpenLogon and stops trying after one failure.
 */
#include "plat/admin/qvxadlgbasiclogon.h"

#include <sstream>

#include "plat/admin/qvxadbapp.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/messagebox.h"
#include "plat/ui/trace.h"

QvxaDlgBasicLogon::~QvxaDlgBasicLogon() = default;

BOOL QvxaDlgBasicLogon::ParseUserString(LPCTSTR text) {
  std::string t = text ? text : "";
  std::string user = t, password, service;
  // The last '@' starts the service, so a password may contain one: "u/p@x@db" gives user "u",
  // password "p@x" and service "db".
  if (size_t at = t.rfind('@'); at != std::string::npos) {
    user = t.substr(0, at);
    service = t.substr(at + 1);
  }
  if (size_t slash = user.find('/'); slash != std::string::npos) {
    password = user.substr(slash + 1);
    user = user.substr(0, slash);
  }
  if (user.empty()) return FALSE;
  user_ = user.c_str();
  // A part that is missing keeps the field's earlier value, and a fixed service is not replaced.
  if (!password.empty()) password_ = password.c_str();
  if (!serviceFixed_ && !service.empty()) service_ = service.c_str();
  return TRUE;
}

BOOL QvxaDlgBasicLogon::OpenLogon(BOOL repLogin, BOOL silent) {
  credential_.reset();
  lastError_.Empty();
  auto session = std::make_unique<CoWubSes>();
  short rc = session->OpenSession(user_, password_, service_, 0);
  // Both 0 and 2 count as a logon; any other code takes the error path.
  if (rc == 0 || rc == 2) {
    // The framework's role: an administrator of the database, or an ordinary user.
    QvxaCredentialRole role = session->GetDBA() ? QVXA_ROLE_ADMINISTRATOR : QVXA_ROLE_DEFAULT;
    credential_ = std::make_unique<QvxaCredential>(user_, password_, service_, role, std::move(session), repLogin);
    role_ = role;
    return TRUE;
  }
  short code = 0, number = 0;
  std::string text;
  // Read now, because the session and its error go away when this function returns.
  session->GetError(&code, &number, &text);
  if (text.empty()) text = "The logon to \"" + service_.str() + "\" failed.";
  lastError_ = text.c_str();
  password_ = CString(std::string(password_.GetLength(), '\0').c_str());
  password_.Empty();
  if (!silent) {
    plat::ui::MessageBoxRequest m;
    m.text = text;
    m.style = MB_OK | MB_ICONSTOP;
    plat::ui::ShowMessageBox(m);
  }
  return FALSE;
}

void QvxaCmdLine::SetCommandLine(LPCTSTR commandLine) {
  std::istringstream in(commandLine ? commandLine : "");
  std::string word;
  while (in >> word) {
    if (word.rfind("-", 0) == 0) continue;
    // The start logon is "user@service"; a password on the command line is
    // not taken (it would be visible to every process on the host).
    std::string user = word, service;
    if (size_t at = word.rfind('@'); at != std::string::npos) {
      user = word.substr(0, at);
      service = word.substr(at + 1);
    }
    if (user.find('/') != std::string::npos) {
      plat::ui::Trace("QvxaCmdLine: a password on the command line is ignored");
      user = user.substr(0, user.find('/'));
    }
    if (user_.IsEmpty()) user_ = user.c_str();
    if (service_.IsEmpty() && !serviceFixed_) service_ = service.c_str();
    // Only the first word without a leading '-' is used.
    break;
  }
  if (password_.IsEmpty())
    if (QvxaDBApp* app = QvxaDBApp::Current()) password_ = app->GetStartPassword();
}

BOOL QvxaCmdLine::Connect(int) {
  (void)doc_;
  (void)mainWnd_;
  // A missing user or password does not set failed_, so a later call can still try once they are
  // filled.
  if (failed_ || user_.IsEmpty() || password_.IsEmpty()) return FALSE;
  if (OpenLogon(FALSE, FALSE)) return TRUE;
  failed_ = TRUE;
  return FALSE;
}
