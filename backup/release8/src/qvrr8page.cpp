#include "qvrr8page.h"

#include "plat/admin/qvopropertysheet.h"
#include "plat/admin/qvxcdib.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ui/cpropertysheet.h"
#include "plat/ui/cwnd.h"
#include "qvrmessages.h"

QvrR8Page::QvrR8Page(QvrObject* object, UINT templateId, UINT headingMessage, int headingItem)
    : QvoPropertyPage(templateId), object_(object), headingMessage_(headingMessage), headingItem_(headingItem) {}

QvrR8Page::~QvrR8Page() = default;

void QvrR8Page::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  if (auto* o = dynamic_cast<QvrObject*>(object)) object_ = o;
}

BOOL QvrR8Page::OnInitDialog() {
  const BOOL r = QvoPropertyPage::OnInitDialog();
  plat::ui::OnPaint(this, [this] {
    if (InWizard()) PaintHeading();
  });
  return r;
}

BOOL QvrR8Page::OnSetActive() {
  const BOOL r = QvoPropertyPage::OnSetActive();
  if (InWizard()) PaintHeading();
  return r;
}

CString QvrR8Page::Msg(UINT n) { return CString(GetAppMessage(n)); }

void QvrR8Page::EnableSheetButton(UINT id, BOOL on) {
  CPropertySheet* sheet = GetSheet();
  if (!sheet || !plat::ui::HasDlgItem(sheet, int(id))) return;
  if (!sheet->IsWizard()) {
    sheet->GetDlgItem(int(id))->EnableWindow(on);
    return;
  }
  // A wizard's buttons keep the state they had until a page changes one.
  auto state = [&](UINT button) {
    if (button == id) return on != FALSE;
    return plat::ui::HasDlgItem(sheet, int(button)) && sheet->GetDlgItem(int(button))->IsWindowEnabled() != FALSE;
  };
  sheet->SetWizardButtons((state(QVR_IDC_BACK) ? PSWIZB_BACK : 0u) | (state(QVR_IDC_NEXT) ? PSWIZB_NEXT : 0u) |
                          (state(QVR_IDC_FINISH) ? PSWIZB_FINISH : PSWIZB_DISABLEDFINISH));
}

LRESULT QvrR8Page::GoBack() {
  const UINT previous = object_->GetPreviousPageId();
  object_->PopVisitedPage();
  return previous == UINT(-1) ? -1 : LRESULT(previous);
}

LRESULT QvrR8Page::GoNext(UINT ownId, UINT next) {
  object_->PushVisitedPage(ownId);
  return LRESULT(next);
}

BOOL QvrR8Page::CommitObject() {
  QvoResult r = object_->Commit();
  if (r.Succeeded()) return TRUE;
  if (r.GetCause() != 2) QvxnMsgDlg(r.GetErrorText().GetString()).DoModal();
  return FALSE;
}

void QvrR8Page::LoadHeading(LPCTSTR bitmapFile) {
  object_->LoadHeadingBitmap(bitmapFile, GetDlgItem(pictureItem_));
}

void QvrR8Page::PaintHeading() {
  if (headingItem_) {
    CWnd* heading = GetDlgItem(headingItem_);
    CString shown;
    heading->GetWindowText(shown);
    const CString text = Msg(headingMessage_);
    if (shown != text) DrawHeading(nullptr, heading, text);
  }
  if (QvxcDib* dib = object_->GetHeadingBitmap()) QvrDrawHeadingPicture(dib, GetDlgItem(pictureItem_));
}

void QvrR8Page::BindSaveSubmitFields(int name, int description, int save, int submit, int store) {
  CheckDlgButton(save, Obj()->GetSaveInLibrary() ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(submit, Obj()->GetSubmitJob() ? BST_CHECKED : BST_UNCHECKED);
  if (store) CheckDlgButton(store, Obj()->GetStoreAsScript() ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemText(name, Obj()->GetUniqueJobName());
  SetDlgItemText(description, Obj()->GetJobDescription());
  plat::ui::OnNotify(this, name, EN_CHANGE, [this, name] {
    CString t;
    GetDlgItemText(name, t);
    Obj()->SetUniqueJobName(t);
  });
  plat::ui::OnNotify(this, description, EN_CHANGE, [this, description] {
    CString t;
    GetDlgItemText(description, t);
    Obj()->SetJobDescription(t);
  });
  plat::ui::OnNotify(this, save, BN_CLICKED, [this, save] { Obj()->SetSaveInLibrary(IsDlgButtonChecked(save) ? 1 : 0); });
  plat::ui::OnNotify(this, submit, BN_CLICKED,
                     [this, submit] { Obj()->SetSubmitJob(IsDlgButtonChecked(submit) ? 1 : 0); });
  if (store)
    plat::ui::OnNotify(this, store, BN_CLICKED,
                       [this, store] { Obj()->SetStoreAsScript(IsDlgButtonChecked(store) ? 1 : 0); });
}

BOOL QvrR8Page::ValidateSaveSubmit(int name, int save, int submit, int store) {
  CString text;
  GetDlgItemText(name, text);
  UINT refused = 0;
  if (text.Find('@') >= 0)
    refused = 14019;
  else if (text.IsEmpty())
    refused = 14020;
  if (refused) {
    AppMessageBox(GetAppMessage(refused), MB_OK, 0);
    GetDlgItem(name)->SetFocus();
    return FALSE;
  }
  const BOOL stored = store && plat::ui::HasDlgItem(this, store) && IsDlgButtonChecked(store);
  if (!IsDlgButtonChecked(save) && !IsDlgButtonChecked(submit) && !stored) {
    AppMessageBox(GetAppMessage(14021), MB_OK, 0);
    return FALSE;
  }
  return TRUE;
}
