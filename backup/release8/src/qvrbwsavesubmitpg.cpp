/*
 * Collects the job's name, description and destinations, and checks them before the user can go
 * back or finish. BindSaveSubmitFields connects the controls in OnInitDialog, and both ways out
 * pass through Validate.
 */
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
  // A script can be stored only in a recovery catalog, so without a document that uses one the
  // choice is disabled.
  if (!doc || !doc->UseRecoveryCatalog()) GetDlgItem(kStore)->EnableWindow(FALSE);
  EnableSheetButton(QVR_IDC_NEXT, FALSE);
  EnableSheetButton(QVR_IDC_BACK, TRUE);
  BindSaveSubmitFields(kName, kDescription, kSave, kSubmit, kStore);
  return TRUE;
}

BOOL QvrBwSaveSubmitPg::OnSetActive() {
  EnableSheetButton(QVR_IDC_BACK, TRUE);
  EnableSheetButton(QVR_IDC_NEXT, FALSE);
  LoadHeading("savsub.bmp");
  return QvrR8Page::OnSetActive();
}

BOOL QvrBwSaveSubmitPg::Validate() { return ValidateSaveSubmit(kName, kSave, kSubmit, kStore); }

LRESULT QvrBwSaveSubmitPg::OnWizardBack() {
  // Going back is checked as well; -1 keeps the sheet on this page.
  if (!Validate()) return -1;
  return GoBack();
}

BOOL QvrBwSaveSubmitPg::OnWizardFinish() {
  if (!Validate()) return FALSE;
  return CommitObject();
}
