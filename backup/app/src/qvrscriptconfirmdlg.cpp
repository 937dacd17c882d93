/*
 * Fills a confirmation box from a backup object and rearranges a wizard's buttons so that Finish
 * can be seen. The dialog asks the object for its text once, as it opens; a null object leaves the
 * box empty. The button function is separate and works on the page's parent, so the page must
 * already sit in its sheet.
 */
#include "qvrscriptconfirmdlg.h"

#include "plat/ui/cpropertypage.h"
#include "qvrbackupobject.h"

QvrScriptConfirmDlg::QvrScriptConfirmDlg(QvrBackupObject* object)
    : CDialog(QVR_IDD_SCRIPT_CONFIRM, nullptr), object_(object) {}

BOOL QvrScriptConfirmDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CString text;
  if (object_) object_->GetScriptText(text);
  SetDlgItemText(QVR_IDC_SCRIPT_SUMMARY, text);
  return TRUE;
}

namespace {

CWnd* Button(CWnd* sheet, int id) {
  CWnd* w = sheet->GetDlgItem(id);
  return w && w->GetSafeHwnd() ? w : nullptr;
}

}  // namespace

BOOL ShowWizardFinishButton(CPropertyPage* page) {
  CWnd* sheet = page ? page->GetParent() : nullptr;
  if (!sheet) return FALSE;
  CWnd* back = Button(sheet, QVR_ID_WIZBACK);
  CWnd* next = Button(sheet, QVR_ID_WIZNEXT);
  CWnd* cancel = Button(sheet, IDCANCEL);
  if (!back || !next || !cancel) return FALSE;
  RECT nextRect{}, cancelRect{}, backRect{};
  next->GetWindowRect(&nextRect);
  cancel->GetWindowRect(&cancelRect);
  back->GetWindowRect(&backRect);
  // Taken while both rectangles are still in screen coordinates. With Next ending at 314 and
  // Cancel at 400 the shift is 86; a second call would measure from Next's new place and move the
  // buttons again.
  const int shift = cancelRect.right - nextRect.right;
  sheet->ScreenToClient(&nextRect);
  sheet->ScreenToClient(&backRect);
  back->MoveWindow(backRect.left - shift, backRect.top, backRect.right - backRect.left, backRect.bottom - backRect.top);
  next->MoveWindow(nextRect.left - shift, nextRect.top, nextRect.right - nextRect.left, nextRect.bottom - nextRect.top);
  CWnd* finish = Button(sheet, QVR_ID_WIZFINISH);
  if (!finish) return FALSE;
  finish->ShowWindow(SW_SHOW);
  return TRUE;
}
