// The database-application framework's application: its resource module,
// the command line it was started with and whether that still holds the
// start logon.
#pragma once

#include "plat/api.h"

#include "plat/ui/cstring.h"

class CWnd;

class PLAT_API QvxaDBApp {
 public:
  QvxaDBApp();
  virtual ~QvxaDBApp();
  QvxaDBApp(const QvxaDBApp&) = delete;
  QvxaDBApp& operator=(const QvxaDBApp&) = delete;

  // The application of this process (the last one constructed), or null.
  static QvxaDBApp* Current();

  // Registers the resource module and the framework's own ("qvxar"); FALSE
  // when the program's module is missing.
  virtual BOOL InitInstance(LPCTSTR resourceModule, LPCTSTR helpPrefix);

  // The command line (arguments after the program name, joined by blanks)
  // and the password that came apart from it.
  void SetCommandLine(LPCTSTR commandLine);
  CString GetCommandLine() const { return commandLine_; }
  void SetStartPassword(LPCTSTR password) { startPassword_ = password; }
  CString GetStartPassword() const { return startPassword_; }
  // TRUE while the command line still holds the start logon.
  BOOL m_bCmdLineLogon = FALSE;

  // The configured scratch table for a queue's subscribers; empty: the default.
  CString GetTmpTableNameForQueueSubscribers() const { return queueSubscriberTable_; }
  void SetTmpTableNameForQueueSubscribers(LPCTSTR name) { queueSubscriberTable_ = name ? name : ""; }

  CWnd* m_pMainWnd = nullptr;
  CString GetResourceModule() const { return resourceModule_; }

 private:
  CString commandLine_, startPassword_, resourceModule_;
  CString queueSubscriberTable_;
};
