// The database login dialog: user, password (masked) and service, handed
// back apart or as a connect string user/password@service.
#pragma once

#include "zkgui_api.h"

#include "plat/ui/cdialog.h"
#include "zkst_string.h"

class ZKGUI_API ZKUI_DbLoginInfo : public CDialog {
 public:
  explicit ZKUI_DbLoginInfo(CWnd* parent = nullptr);
  ~ZKUI_DbLoginInfo() override = default;

  ZKST_String& Username() { return m_user; }
  ZKST_String& Password() { return m_password; }
  ZKST_String& Service() { return m_service; }
  void Username(const ZKST_String& text) { m_user = text.IsMissing() ? ZKST_String() : text; }
  void Password(const ZKST_String& text) { m_password = text.IsMissing() ? ZKST_String() : text; }
  void Service(const ZKST_String& text) { m_service = text.IsMissing() ? ZKST_String() : text; }
  void ConnectString(const ZKST_String& connect);
  void SetTitle(const ZKST_String& text) { m_title = text; }
  void SvcIsReadOnly(int flag) { m_serviceReadOnly = flag; }
  int SvcIsReadOnly() const { return m_serviceReadOnly; }
  // Runs the dialog: IDOK with out the connect string, IDCANCEL (2) with out
  // empty, or -1 (the dialog could not be shown) with out empty.
  INT_PTR GetUserConnInfo(ZKST_String& out);
  // The same with the logon's parts kept apart (a password may hold "/" or "@").
  INT_PTR GetUserConnInfo(ZKST_String& user, ZKST_String& password, ZKST_String& service);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  ZKST_String m_user, m_password, m_service, m_title;
  int m_serviceReadOnly = 0;
};
