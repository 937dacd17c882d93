// One page of a property sheet or wizard, built from its template the first
// time it is shown.
#pragma once

#include "plat/api.h"

#include "plat/ui/cdialog.h"

class CPropertySheet;

#define PSP_DEFAULT 0x0000
#define PSP_USETITLE 0x0008
#define PSP_HASHELP 0x0020

struct PLAT_API PROPSHEETPAGE_T {
  DWORD dwSize = 0;
  DWORD dwFlags = PSP_DEFAULT;
  const char* pszTitle = nullptr;
};

class PLAT_API CPropertyPage : public CDialog {
 public:
  explicit CPropertyPage(UINT templateId, UINT captionId = 0);
  ~CPropertyPage() override;

  // Each visit; TRUE lets the page become active.
  virtual BOOL OnSetActive();
  // Before another page becomes active, and before OK or Finish; FALSE keeps
  // the page. The base reads the controls (UpdateData).
  virtual BOOL OnKillActive();
  void OnOK() override;
  void OnCancel() override;
  // OK and Apply; FALSE keeps the sheet open. The base calls OnOK.
  virtual BOOL OnApply();
  virtual void OnReset();
  virtual BOOL OnQueryCancel();
  // 0 = the neighbouring page, -1 = stay, else the template id of the page to show.
  virtual LRESULT OnWizardBack();
  virtual LRESULT OnWizardNext();
  // TRUE lets the wizard end with ID_WIZFINISH.
  virtual BOOL OnWizardFinish();

  // Enables Apply.
  void SetModified(BOOL changed = TRUE);
  void CancelToClose();
  BOOL IsModifiedPage() const { return modified_; }
  BOOL IsCreated() const { return created_; }
  CString GetCaption() const { return caption_; }
  CPropertySheet* GetSheet() const { return sheet_; }

  PROPSHEETPAGE_T m_psp;

 private:
  friend class CPropertySheet;
  CPropertySheet* sheet_ = nullptr;
  BOOL created_ = FALSE;
  BOOL modified_ = FALSE;
  BOOL visited_ = FALSE;
  CString caption_;
};
