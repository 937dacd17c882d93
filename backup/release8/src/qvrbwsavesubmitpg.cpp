#include "qvrbwsavesubmitpg.h"

#include "qvrdoc.h"
#include "qvrmessages.h"

namespace {
enum : int { kName = 7367, kDescription = 7368, kSave = 7306, kSubmit = 7307, kStore = 7308, kHeading = 7321 };
}

QvrBwSaveSubmitPg::QvrBwSaveSubmitPg(QvrObject* object) : QvrR8Page(object, kTemplate, 14016, kHeading) {}

QvrBwSaveSubmitPg::~QvrBwSaveSubmitPg() = default;

BOOL QvrBwSaveSubmitPg::OnInitDialog() {
  QvrR8Page::OnInitDialog();
  QvrDoc* doc = GetCurrentQvrDoc();
  if (!doc || !doc->UseRecoveryCatalog()) GetDlgItem(kStore)->EnableWindow(FALSE);
  EnableSheetButton(QVR_IDC_NEXT, FALSE);
  EnableSheetButton(QVR_IDC_BACK, TRUE);
  CheckDlgButton(kSave, Obj()->GetSaveInLibrary() ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kSubmit, Obj()->GetSubmitJob() ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kStore, Obj()->GetStoreAsScript() ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemText(kName, Obj()->GetUniqueJobName());
  SetDlgItemText(kDescription, Obj()->GetJobDescription());
  plat::ui::OnNotify(this, kName, EN_CHANGE, [this] {
    CString t;
    GetDlgItemText(kName, t);
    Obj()->SetUniqueJobName(t);
  });
  plat::ui::OnNotify(this, kDescription, EN_CHANGE, [this] {
    CString t;
    GetDlgItemText(kDescription, t);
    Obj()->SetJobDescription(t);
  });
  plat::ui::OnNotify(this, kSave, BN_CLICKED, [this] { Obj()->SetSaveInLibrary(IsDlgButtonChecked(kSave) ? 1 : 0); });
  plat::ui::OnNotify(this, kSubmit, BN_CLICKED, [this] { Obj()->SetSubmitJob(IsDlgButtonChecked(kSubmit) ? 1 : 0); });
  plat::ui::OnNotify(this, kStore, BN_CLICKED, [this] { Obj()->SetStoreAsScript(IsDlgButtonChecked(kStore) ? 1 : 0); });
  return TRUE;
}

BOOL QvrBwSaveSubmitPg::OnSetActive() {
  EnableSheetButton(QVR_IDC_BACK, TRUE);
  EnableSheetButton(QVR_IDC_NEXT, FALSE);
  LoadHeading("savsub.bmp");
  return QvrR8Page::OnSetActive();
}

BOOL QvrBwSaveSubmitPg::Validate() {
  CString name;
  GetDlgItemText(kName, name);
  UINT refused = 0;
  if (name.Find('@') >= 0)
    refused = 14019;
  else if (name.IsEmpty())
    refused = 14020;
  if (refused) {
    AppMessageBox(GetAppMessage(refused), MB_OK, 0);
    GetDlgItem(kName)->SetFocus();
    return FALSE;
  }
  if (!IsDlgButtonChecked(kSave) && !IsDlgButtonChecked(kSubmit) && !IsDlgButtonChecked(kStore)) {
    AppMessageBox(GetAppMessage(14021), MB_OK, 0);
    return FALSE;
  }
  return TRUE;
}

LRESULT QvrBwSaveSubmitPg::OnWizardBack() {
  if (!Validate()) return -1;
  return GoBack();
}

BOOL QvrBwSaveSubmitPg::OnWizardFinish() {
  if (!Validate()) return FALSE;
  return CommitObject();
}
