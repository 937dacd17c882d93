// A window-framework application: the one object of a program that starts it
// (InitInstance), holds its main window and names its help file.
#pragma once

#include "plat/api.h"

#include "plat/ui/cstring.h"

class CWnd;

class PLAT_API CWinApp {
 public:
  CWinApp();
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // The application of this process (the last one constructed), or null.
  static CWinApp* Current();

  // Starts the program; FALSE ends it once InitInstance returns.
  virtual BOOL InitInstance() { return FALSE; }
  virtual int ExitInstance() { return 0; }

  // Kept for the programs that call them: the controls they stand for are
  // always available here.
  void EnableControlContainer() {}
  BOOL Enable3dControls() { return TRUE; }

  // The help file's name, as the application chose it.
  const CString& HelpFile() const { return helpFile_; }
  void HelpFile(const CString& name) { helpFile_ = name; }

  CWnd* m_pMainWnd = nullptr;

 private:
  CString helpFile_;
};
