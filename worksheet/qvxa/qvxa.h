// The least of the database-application framework the worksheet stands on
// that the shared framework (plat/admin) does not offer yet: the application
// base with its command-line switches, the basic logon dialog and the
// template server's registration records. The same names as the framework's, so that the worksheet
// moves onto the shared framework unchanged once it offers these.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plat/admin/qvxadoc.h"
#include "plat/admin/qvxnstring.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/cdialog.h"
#include "plat/ui/crichedit.h"

// The basic logon dialog (template 10430 of the application's resources).
class QvxaDlgBasicLogon : public CDialog {
 public:
  enum { IDD = 10430, IDC_USER = 10431, IDC_PASSWORD = 10432, IDC_SERVICE = 10433, IDC_ROLE = 10434 };
  explicit QvxaDlgBasicLogon(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
  ~QvxaDlgBasicLogon() override;
  void SetUsername(const CString& s) { user_ = s; }
  void SetPassword(const CString& s);
  void SetService(const CString& s) { service_ = s; }
  void SetRole(int role) { role_ = role; }
  CString GetUsername() const { return user_; }
  CString GetPassword() const { return password_; }
  CString GetService() const { return service_; }
  int GetRole() const { return role_; }
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CString user_, password_, service_;
  int role_ = 0;
};

// Records of the OLE server registration (no system registry is changed).
class COleTemplateServer {
 public:
  void ConnectTemplate(const std::string& clsid, void* docTemplate, bool multiInstance);
  void UpdateRegistry(int serverType);
  static void RegisterAll();
  static void UpdateRegistryAll();
  // What was asked, in order ("ConnectTemplate {clsid} multi", "RegisterAll" ...).
  static std::vector<std::string>& Journal();
};
enum { OAT_INPLACE_SERVER = 0, OAT_SERVER = 1 };

// The application base: resources, help prefix, the command-line switches.
class QvxaDBApp {
 public:
  virtual ~QvxaDBApp() = default;
  // Registers the resource module and the application's name; FALSE when
  // the resource module cannot be found.
  BOOL InitInstance(const char* resourceModule, const char* helpPrefix);
  virtual BOOL InitInstance() = 0;
  virtual int ExitInstance() { return 0; }
  // The application's command map, last in the frame's routing; TRUE when
  // the command was handled.
  virtual BOOL OnCommand(UINT id) {
    (void)id;
    return FALSE;
  }
  CString GetAboutBoxVersion() const { return "Version 8.0.3"; }
  // The fixed-pitch font of text panes (made on first use).
  CFont* GetFixedPitchFont();
  // "-Embedding"/"/Embedding" and "-Automation"/"/Automation".
  void ParseCommandLine(const std::vector<std::string>& args);
  bool m_bRunEmbedded = false;
  bool m_bRunAutomated = false;
  std::string m_helpPrefix;
  std::string m_resourceModule;

 private:
  std::unique_ptr<CFont> fixedFont_;
};

