/*
 * Gives a dialog page its default answers to the sheet that hosts it. The sheet calls OnSetActive
 * and OnKillActive around a visit, which move data between members and controls, and the remaining
 * hooks on Apply, Cancel and wizard steps.
 */
#include "plat/ui/cpropertypage.h"

#include "plat/ui/cpropertysheet.h"
#include "wndimpl.h"

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : CDialog(templateId, nullptr) {
  if (captionId) caption_.LoadString(captionId);
}

CPropertyPage::~CPropertyPage() {
  // The sheet's destructor clears sheet_, so either object may be destroyed first.
  if (sheet_) sheet_->RemovePage(this);
}

BOOL CPropertyPage::OnSetActive() {
  // The first visit was filled by OnInitDialog; later visits show the members again.
  if (plat_impl()->widget && created_ && visited_) UpdateData(FALSE);
  visited_ = TRUE;
  return TRUE;
}

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

BOOL CPropertyPage::OnApply() {
  OnOK();
  modified_ = FALSE;
  return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }

BOOL CPropertyPage::OnQueryCancel() { return TRUE; }

LRESULT CPropertyPage::OnWizardBack() { return 0; }

// 0 means the next page, -1 stays here, and another value is the template ID of the page to show.
LRESULT CPropertyPage::OnWizardNext() { return 0; }

BOOL CPropertyPage::OnWizardFinish() { return TRUE; }

void CPropertyPage::SetModified(BOOL changed) {
  modified_ = changed;
  if (sheet_) sheet_->UpdateButtons();
}

void CPropertyPage::CancelToClose() {
  if (!sheet_) return;
  if (CWnd* ok = sheet_->plat_impl()->Control(IDOK) ? sheet_->GetDlgItem(IDOK) : nullptr) ok->SetWindowText("Close");
  if (sheet_->plat_impl()->Control(IDCANCEL)) sheet_->GetDlgItem(IDCANCEL)->EnableWindow(FALSE);
}
