/*
 * Runs the catalog logon and the two-radio choice dialogs. The logon copies its members to the
 * controls on opening and back on OK, then connects through the document; the choice dialog keeps
 * m_choice in step with the clicks.
 */
#include "qvrcatalogdlgs.h"

#include "qvrdoc.h"
#include "qvrmessages.h"

QvrCatalogLogonDlg::QvrCatalogLogonDlg(QvrDoc* doc, CWnd* parent) : CDialog(QVR_IDD_BASIC_LOGON, parent), doc_(doc) {}

BOOL QvrCatalogLogonDlg::OnInitDialog() {
  SetWindowText(GetAppMessage(14145));
  if (CWnd* role = GetDlgItem(QVR_IDC_LOGON_ROLE)) role->EnableWindow(FALSE);
  SetDlgItemText(QVR_IDC_LOGON_USER, user_);
  SetDlgItemText(QVR_IDC_LOGON_PASSWORD, password_);
  SetDlgItemText(QVR_IDC_LOGON_SERVICE, service_);
  return CDialog::OnInitDialog();
}

// A failed parse or connection leaves the dialog open for another try. The connection gets the
// members, not the local strings, and is tried only after the parse succeeds.
void QvrCatalogLogonDlg::OnOK() {
  CString user, password, service;
  GetDlgItemText(QVR_IDC_LOGON_USER, user);
  GetDlgItemText(QVR_IDC_LOGON_PASSWORD, password);
  GetDlgItemText(QVR_IDC_LOGON_SERVICE, service);
  SetUsername(user);
  SetPassword(password);
  SetService(service);
  // The user box may hold the whole logon "user/password@service".
  if (ParseUserString(user) && doc_ && doc_->ConnectCatalog(user_, password_, service_)) EndDialog(IDOK);
}

QvrCatalogChoiceDlg::QvrCatalogChoiceDlg(UINT templateId, int presetId, int otherId)
    : CDialog(templateId, nullptr), presetId_(presetId), otherId_(otherId) {}

BOOL QvrCatalogChoiceDlg::OnInitDialog() {
  CheckDlgButton(presetId_, 1);
  CheckDlgButton(otherId_, 0);
  m_choice = 1;
  return TRUE;
}

BOOL QvrCatalogChoiceDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    // The ids are members because one id can play either part: 7375 gives 0 in QvrUseCatalogDlg
    // but 1 in QvrCatalogCancelDlg.
    if (int(LOWORD(wParam)) == presetId_) {
      m_choice = 1;
      return TRUE;
    }
    if (int(LOWORD(wParam)) == otherId_) {
      m_choice = 0;
      return TRUE;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}
