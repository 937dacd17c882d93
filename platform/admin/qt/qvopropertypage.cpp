#include "plat/admin/qvopropertypage.h"

#include "plat/admin/qvopropertysheet.h"
#include "plat/admin/qvosessobject.h"
#include "plat/ui/controls.h"

namespace {
// Objects show their sheet through the window layer once pages are linked in.
struct LauncherInstall {
  LauncherInstall() {
    plat::admin::SetDialogLauncher([](QvoSessObject* object, CWnd* parent) {
      QvoSessPropertySheet sheet(object->GetDialogCaption(), parent, 0);
      int r = sheet.DoModal(object, nullptr);
      QvoResult result;
      if (r == -1)
        result.SetFailure("The object's property sheet cannot be shown.", 3, 0);
      else if (r != IDOK)
        result.SetFailure("", 7, 0);  // cancelled
      return result;
    });
  }
} g_launcherInstall;
}  // namespace

QvoPropertyPage::QvoPropertyPage(UINT templateId) : CPropertyPage(templateId) {}

QvoPropertyPage::~QvoPropertyPage() = default;

BOOL QvoPropertyPage::OnInitDialog() {
  BOOL r = CPropertyPage::OnInitDialog();
  InitializeDialog();
  initialized_ = TRUE;
  return r;
}

BOOL QvoPropertyPage::OnSetActive() { return CPropertyPage::OnSetActive(); }

BOOL QvoPropertyPage::OnKillActive() { return CPropertyPage::OnKillActive(); }

void QvoPropertyPage::InitializeDialog() {}

void QvoPropertyPage::OnHelp() {}

QvoResult QvoPropertyPage::UpdateObject() { return QvoResult::SUCCESS; }

BOOL QvoPropertyPage::Initialized() { return initialized_; }

void QvoPropertyPage::SetObject(QvoSessObject* object) { object_ = object; }

void QvoPropertyPage::Resize() {}

void QvoPropertyPage::CommitFailed(const QvoResult&) {}

void QvoPropertyPage::CommitSucceeded() {}

void QvoPropertyPage::OnUpdate(LPARAM, CObject*) {}

QvoPropertySheet* QvoPropertyPage::GetPS() const { return dynamic_cast<QvoPropertySheet*>(GetSheet()); }

void QvoPropertyPage::DrawHeading(CDC*, CWnd* heading, LPCTSTR text) {
  if (!heading) return;
  heading->SetWindowText(text);
  plat::ui::SetBold(heading, true);
}

void QvoPropertyPage::DrawPicture(CDC*, CWnd* frame, HBITMAP bitmap) {
  if (frame) static_cast<CStatic*>(frame)->SetBitmap(bitmap);
}
