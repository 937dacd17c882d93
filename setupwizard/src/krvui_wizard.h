// krvwiz, the repository setup wizard: an operation page (validate, drop or
// the discovered-node list), a product page, a node-list file page and a
// connection page, over the foundation's wizard framework. Finish hands the
// choices to the repository manager or to the discovered-node list.
#pragma once

#include "krv_repositorymgr.h"
#include "plat/ui/cwinapp.h"
#include "zkwiz_wizard.h"

class KRVUI_App : public CWinApp {
 public:
  // Builds the sheet and its four pages, runs the wizard modally; FALSE: the
  // program ends when the wizard closes.
  BOOL InitInstance() override;
  // The help file: "NUV" + language symbol + ".HLP" when it is found under
  // the setting "help_path", else "NUVUS.HLP"; ">concept" appended.
  void SetHelpFile();
  // The result of the wizard's DoModal in the last InitInstance.
  INT_PTR LastResult() const { return m_lastResult; }

  CString m_helpFile;

 private:
  INT_PTR m_lastResult = 0;
};

class KRVUI_WizardSheet : public ZKWIZ_WizardSheet {
  DECLARE_DYNCREATE(KRVUI_WizardSheet)
 public:
  KRVUI_WizardSheet() : ZKWIZ_WizardSheet(LPCTSTR("")) {}
  KRVUI_WizardSheet(LPCTSTR caption, CWnd* parent, UINT firstPage) : ZKWIZ_WizardSheet(caption, parent, firstPage) {}
};

// Operation page (template 23302).
class KRVUI_Page0 : public ZKWIZ_WizardPage {
  DECLARE_DYNCREATE(KRVUI_Page0)
 public:
  KRVUI_Page0() : ZKWIZ_WizardPage(23302) {}
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  int FinishPage() override { return 1; }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // 1 validate, 3 drop, 5 node list.
  int Operation() const { return m_operation; }

 private:
  int m_operation = KRVMGR_OPT_VALIDATE;
};

// Product page (template 23303).
class KRVUI_Page1 : public ZKWIZ_WizardPage {
  DECLARE_DYNCREATE(KRVUI_Page1)
 public:
  KRVUI_Page1() : ZKWIZ_WizardPage(23303) {}
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  int FinishPage() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // 0 every product, 1 the console, 2 KELD, 3 PRAV, 4 QOR.
  int Choice() const { return m_choice; }
  // The product code the choice stands for under the operation.
  static const char* ProductCode(int choice, int operation);
  KRV_RepositoryMgr& Manager() { return m_manager; }

 private:
  int PageOperation() const;
  void Free(int id);
  void OnEveryProduct();
  void OnConsole();
  void OnAddOn(int id);

  int m_choice = 1;
  KRV_RepositoryMgr m_manager;
};

// Node-list file page (template 23304).
class KRVUI_Page2 : public ZKWIZ_WizardPage {
  DECLARE_DYNCREATE(KRVUI_Page2)
 public:
  KRVUI_Page2() : ZKWIZ_WizardPage(23304) {}
  BOOL OnSetActive() override;
  int FinishPage() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The file dialog's filter: description and pattern, each ended by a zero
  // character, the whole by a second one, in 128 characters.
  const char* Filter() const { return m_filter; }

 private:
  void OnBrowse();
  void OnFileNameChanged();

  char m_filter[128] = {};
  KRV_RepositoryMgr m_manager;
};

// The connection page's logon: user, password and service kept apart, so
// that a password may hold "/" or "@".
struct KRVUI_Logon {
  CString user, password, service;
};

// Connection page (template 23305).
class KRVUI_Page3 : public ZKWIZ_WizardPage {
  DECLARE_DYNCREATE(KRVUI_Page3)
 public:
  KRVUI_Page3() : ZKWIZ_WizardPage(23305) {}
  BOOL OnSetActive() override;
  int FinishPage() override { return 1; }
  void DoDataExchange(CDataExchange* dx) override;
  // Reads the controls into the logon.
  void GetLogon(KRVUI_Logon& out);

 private:
  CString m_user, m_service, m_password;
};

// The sheet and its four pages, added in order 0 to 3 in wizard mode: what the
// application builds on its stack and runs modally.
struct KRVUI_Wizard {
  KRVUI_Wizard();
  KRVUI_Wizard(const KRVUI_Wizard&) = delete;
  KRVUI_Wizard& operator=(const KRVUI_Wizard&) = delete;

  KRVUI_WizardSheet sheet;
  KRVUI_Page0 page0;
  KRVUI_Page1 page1;
  KRVUI_Page2 page2;
  KRVUI_Page3 page3;
};
