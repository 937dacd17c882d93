// The backup program's application object: its single instance (the named
// mutex "KYBBackupStartUpMutex"), the framework's start with the resource
// module, the OLE template server, the idle work after each new target
// session (the method's menu bar and toolbar group, the state warnings), a
// pending catalog registration, the about box and the stored-script
// temporary table's name.
#pragma once

#include <memory>

#include "plat/admin/qvxadbapp.h"
#include "plat/admin/qvxnstring.h"
#include "plat/namedmutex.h"
#include "plat/ui/cdialog.h"
#include "plat/ui/oletemplateserver.h"

#define QVR_IDD_ABOUT 7001
#define QVR_IDC_ABOUT_TEXT 7067
#define QVR_IDC_ABOUT_METHOD 7506

class QvrAboutDlg : public CDialog {
 public:
  QvrAboutDlg() : CDialog(QVR_IDD_ABOUT, nullptr) {}
  BOOL OnInitDialog() override;
};

class QvrApp : public QvxaDBApp {
 public:
  static constexpr const char* kClsid = "{2aec50f6-d127-11cf-b48b-00a02456394a}";
  static constexpr const char* kMutexName = "KYBBackupStartUpMutex";

  QvrApp();
  ~QvrApp() override;

  // The start: the mutex (another instance: message 14055 in a stop box,
  // FALSE), the framework with "qvrr" and "nuv", the template server. Started
  // embedded or for automation the class factories are registered; else the
  // server's registration is updated (the document is opened by the caller).
  BOOL InitInstance() override;
  using QvxaDBApp::InitInstance;
  // TRUE when the start stopped because another instance runs.
  BOOL IsAlreadyRunning() const { return alreadyRunning_; }
  // TRUE when the resource module "qvrr" was found.
  BOOL HasResources() const { return resources_; }

  // The idle work on the main window's active document; always FALSE.
  BOOL OnIdle(long count);
  // The command map: the about box.
  BOOL OnCommand(UINT id) override;
  void OnAppAbout();

  // The configured stored-script temporary table ("QMRKYB_TmpTableNameForStoredScript"
  // of HKEY_LOCAL_MACHINE "SOFTWARE\TAMBER"), or empty; a name once read stays.
  QvxnString& GetTmpTableNameForStoredScript(QvxnString& name);

  COleTemplateServer m_server;

 private:
  std::unique_ptr<plat::NamedMutex> mutex_;
  QvxnString tmpTableName_;
  BOOL alreadyRunning_ = FALSE;
  BOOL resources_ = FALSE;
};
