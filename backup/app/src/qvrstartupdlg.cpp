/*
 * Runs the start-up choice as a dialog whose public members are both its input and its result. The
 * caller sets the preset, the option text and the picture name before opening it; clicks then keep
 * m_choice and m_remember up to date. The picture is loaded by the document at the start and
 * fetched from it again at each paint.
 */
#include "qvrstartupdlg.h"

#include "plat/admin/qvxcdib.h"
#include "qvrdoc.h"

QvrStartupDlg::QvrStartupDlg(QvrDoc* doc, CWnd* parent) : CDialog(QVR_IDD_STARTUP, parent), doc_(doc) {}

BOOL QvrStartupDlg::OnInitDialog() {
  if (doc_) doc_->LoadStartupBitmap(m_pictureName, GetDlgItem(QVR_IDC_STARTUP_PICTURE));
  // Any choice other than 0 is shown as copies, so exactly one of the two buttons starts checked.
  CheckDlgButton(QVR_IDC_STARTUP_TOOL, m_choice == 0 ? 1 : 0);
  CheckDlgButton(QVR_IDC_STARTUP_COPIES, m_choice == 0 ? 0 : 1);
  CheckDlgButton(QVR_IDC_STARTUP_REMEMBER, m_remember ? 1 : 0);
  SetDlgItemText(QVR_IDC_STARTUP_TOOL, m_optionText);
  plat::ui::OnPaint(this, [this] { OnPaint(); });
  return TRUE;
}

void QvrStartupDlg::OnPaint() {
  QvxcDib* picture = doc_ ? doc_->GetStartupBitmap() : nullptr;
  if (!picture) return;
  CWnd* control = GetDlgItem(QVR_IDC_STARTUP_PICTURE);
  CPaintDC dc(control);
  CRect area;
  control->GetClientRect(&area);
  picture->DrawBitmap(&dc, &area, nullptr);
}

BOOL QvrStartupDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case QVR_IDC_STARTUP_TOOL: m_choice = 0; return TRUE;
      case QVR_IDC_STARTUP_COPIES: m_choice = 1; return TRUE;
      case QVR_IDC_STARTUP_REMEMBER: m_remember = IsDlgButtonChecked(QVR_IDC_STARTUP_REMEMBER) ? TRUE : FALSE; return TRUE;
      default: break;
    }
  }
  // OK and Cancel are not handled above and reach the base class here.
  return CDialog::OnCommand(wParam, lParam);
}
