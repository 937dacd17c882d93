// The database-application framework's application: its resource module,
// the command line it was started with and whether that still holds the
// start logon, the embedding and automation switches, the about box's
// version text, the fixed-pitch font of text panes and the application's
// command map.
#pragma once

#include "plat/api.h"

#include <memory>
#include <string>
#include <vector>

#include "plat/ui/cstring.h"

class CWnd;
class CFont;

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
  // The program's own start, on top of the framework's.
  virtual BOOL InitInstance() { return TRUE; }
  virtual int ExitInstance() { return 0; }

  // The application's command map, last in a frame's routing; TRUE when the
  // command was handled.
  virtual BOOL OnCommand(UINT id) {
    (void)id;
    return FALSE;
  }

  // Takes the switches "-Embedding"/"/Embedding" and "-Automation"/"/Automation".
  void ParseCommandLine(const std::vector<std::string>& args);
  bool m_bRunEmbedded = false;
  bool m_bRunAutomated = false;

  // The framework's version line of about boxes.
  CString GetAboutBoxVersion() const { return "Version 8.0.3"; }
  // The fixed-pitch font of text panes (made on first use; the window half).
  CFont* GetFixedPitchFont();
  // Its face name, empty when there is none (the grids of the pages take it).
  CString GetFixedPitchFontName();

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
  std::shared_ptr<CFont> fixedFont_;
};
