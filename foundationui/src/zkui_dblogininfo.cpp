/*
 * Asks for user, password and service in a modal dialog and returns them either as one connect
 * string or as three values. The fields are filled beforehand through the setters or
 * ConnectString, copied to the controls when the dialog starts and read back by OnOK.
 */
#include "zkui_dblogininfo.h"

#include "plat/ui/controls.h"
#include "plat/ui/messagebox.h"
#include "plat/ui/waitcursor.h"
#include "zkui_module.h"
#include "zkut_workbench.h"

namespace {
constexpr int kUser = 1088, kPassword = 1089, kService = 1090, kConnectAs = 11104, kHelp = 57670;

void Exchange(CDataExchange* dx, int id, ZKST_String& field) {
  // The field is written only when saving; on the way to the controls it stays as it is.
  CString text(field.c_str());
  DDX_Text(dx, id, text);
  if (dx->m_bSaveAndValidate) field = ZKST_String(text.str());
}
}  // namespace

ZKUI_DbLoginInfo::ZKUI_DbLoginInfo(CWnd* parent) : CDialog(23301, parent) {}

void ZKUI_DbLoginInfo::ConnectString(const ZKST_String& connect) {
  ZKST_String user, password, service;
  ZKUT_Workbench::SplitConnectStr(connect, user, password, service);
  Username(user);
  Password(password);
  Service(service);
}

void ZKUI_DbLoginInfo::DoDataExchange(CDataExchange* dx) {
  Exchange(dx, kUser, m_user);
  Exchange(dx, kPassword, m_password);
  Exchange(dx, kService, m_service);
}

BOOL ZKUI_DbLoginInfo::OnInitDialog() {
  CDialog::OnInitDialog();
  auto* combo = static_cast<CComboBox*>(GetDlgItem(kConnectAs));
  if (combo->GetCount() == 0) combo->AddString(zkui::Text(23500).c_str());
  // The base call came first because it loads the fields into the controls.
  combo->SetCurSel(0);
  if (m_title.IsNotEmpty()) SetWindowText(m_title.c_str());
  GetDlgItem(kUser)->SetFocus();
  if (m_serviceReadOnly) {
    static_cast<CEdit*>(GetDlgItem(kService))->SetReadOnly(TRUE);
    GetDlgItem(kService)->EnableWindow(FALSE);
  }
  return FALSE;
}

void ZKUI_DbLoginInfo::OnOK() {
  // When the transfer fails the dialog stays open.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

BOOL ZKUI_DbLoginInfo::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kHelp && HIWORD(wParam) == BN_CLICKED) {
    // The topic is derived from the template id: 0x20000 + 23301 = 154373.
    plat::ui::RecordHelpRequest({std::string(), 1, 0x20000 + 23301});
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

INT_PTR ZKUI_DbLoginInfo::GetUserConnInfo(ZKST_String& out) {
  const INT_PTR result = DoModal();
  if (result == IDOK) {
    ZKUT_Workbench::BuildConnectStr(m_user, m_password, m_service, out);
  } else {
    // Cancel, and a dialog that could not be shown, hand back no logon.
    out = ZKST_String();
  }
  return result;
}

// On a result other than IDOK the three outputs are emptied, so values the caller passed in do not
// survive a cancel.
INT_PTR ZKUI_DbLoginInfo::GetUserConnInfo(ZKST_String& user, ZKST_String& password, ZKST_String& service) {
  const INT_PTR result = DoModal();
  if (result == IDOK) {
    user = m_user;
    password = m_password;
    service = m_service;
  } else {
    user = password = service = ZKST_String();
  }
  return result;
}
