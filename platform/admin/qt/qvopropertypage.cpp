/*
 * Gives property pages their life cycle and drawing helpers, and registers at static
 * initialisation the launcher that shows an object's sheet. OnInitDialog fills a page through the
 * virtual InitializeDialog; the sheet later calls UpdateObject and then reports the commit's
 * outcome to the page. Many of these hooks are empty here, so a derived page overrides just what
 * it needs.
 */
#include "plat/admin/qvopropertypage.h"

#include <QLabel>
#include <QPixmap>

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
  // Set after filling, so Initialized() is still false while InitializeDialog sets the controls.
  initialized_ = TRUE;
  return r;
}

BOOL QvoPropertyPage::OnSetActive() { return CPropertyPage::OnSetActive(); }

BOOL QvoPropertyPage::OnKillActive() { return CPropertyPage::OnKillActive(); }

void QvoPropertyPage::InitializeDialog() {}

void QvoPropertyPage::OnHelp() {}

// Success by default: a page with nothing to store does not hold up a commit.
QvoResult QvoPropertyPage::UpdateObject() { return QvoResult::SUCCESS; }

BOOL QvoPropertyPage::Initialized() { return initialized_; }

void QvoPropertyPage::SetObject(QvoSessObject* object) { object_ = object; }

void QvoPropertyPage::Resize() {}

void QvoPropertyPage::CommitFailed(const QvoResult&) {}

void QvoPropertyPage::CommitSucceeded() {}

void QvoPropertyPage::OnUpdate(LPARAM, CObject*) {}

// Null when the page is in no sheet or in one of another class.
QvoPropertySheet* QvoPropertyPage::GetPS() const { return dynamic_cast<QvoPropertySheet*>(GetSheet()); }

void QvoPropertyPage::DrawHeading(CDC*, CWnd* heading, LPCTSTR text) {
  if (!heading) return;
  heading->SetWindowText(text);
  plat::ui::SetBold(heading, true);
}

namespace {
// The copy of a picture that a frame keeps: the caller may free its bitmap
// once the picture is drawn.
class FramePicture : public QObject {
 public:
  using QObject::QObject;
  QPixmap pix;
};
constexpr const char* kFramePicture = "plat_framepicture";
}  // namespace

void QvoPropertyPage::DrawPicture(CDC*, CWnd* frame, HBITMAP bitmap) {
  auto* label = frame ? qobject_cast<QLabel*>(static_cast<QWidget*>(frame->m_hWnd)) : nullptr;
  if (!label) return;
  auto* held = label->findChild<FramePicture*>(kFramePicture, Qt::FindDirectChildrenOnly);
  if (!bitmap) {
    // The control points at held->pix, so it must let go before held is deleted.
    static_cast<CStatic*>(frame)->SetBitmap(nullptr);
    delete held;
    return;
  }
  const QPixmap& pix = *reinterpret_cast<const QPixmap*>(bitmap);
  // The same picture drawn again changes nothing (pages draw on every paint).
  auto* shown = reinterpret_cast<const QPixmap*>(static_cast<CStatic*>(frame)->GetBitmap());
  // Equal pixels are not enough: the control must also still be showing the held copy, as someone
  // may have set another bitmap on it.
  if (held && shown == &held->pix && held->pix.toImage() == pix.toImage()) return;
  if (!held) {
    // The label is the Qt parent, so the copy is deleted along with it.
    held = new FramePicture(label);
    held->setObjectName(kFramePicture);
  }
  held->pix = pix;
  static_cast<CStatic*>(frame)->SetBitmap(reinterpret_cast<HBITMAP>(&held->pix));
}
