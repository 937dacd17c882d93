/*
 * Lets the user edit the backup object's schedule, either as a wizard page or in a property sheet.
 * InitializeDialog loads the schedule into the control and OnKillActive stores it back. Next, Back
 * and a wizard's Finish all pass through CanLeavePage first, so a schedule that can't be stored
 * holds the user here. The visited pages are kept in the object, not in the page.
 */
#include "qvbschedulepg.h"

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxcdib.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ui/cpropertysheet.h"
#include "plat/ui/waitcursor.h"
#include "qvbobject.h"
#include "qvrmessages.h"

namespace {
const char* const kSource = "qvbschpg";
enum : int { kHeading = 7331, kPicture = 7383, kHeadingMessage = 14049 };
}  // namespace

// The control is declared before the host in the class, so it already exists when the host
// receives it.
QvbSchedulePg::QvbSchedulePg(QvbObject* object)
    : QvoPropertyPage(object ? object->GetSchedulePageId() : 7301),
      host_(control_, "QvbSchedulePg", kSource, true),
      object_(object),
      templateId_(object ? object->GetSchedulePageId() : 7301) {}

QvbSchedulePg::~QvbSchedulePg() = default;

// An object of another type leaves object_ as it was. The template id stays the one chosen at
// construction.
void QvbSchedulePg::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  if (auto* o = dynamic_cast<QvbObject*>(object)) object_ = o;
}

BOOL QvbSchedulePg::GetGMTOffsetText(CString& text) { return QvrScheduleHost::MakeTimeZoneText(text, kSource); }

UINT QvbSchedulePg::GetScheduleErrorMessage(SCODE code) { return QvrScheduleHost::ScheduleErrorMessage(code, kSource); }

void QvbSchedulePg::DoDataExchange(CDataExchange* dx) {
  QvoPropertyPage::DoDataExchange(dx);
  DDX_Control(dx, QVB_IDC_SCHEDULE_CONTROL, control_);
}

// With finish off, PSWIZB_DISABLEDFINISH keeps the Finish button visible but grey. Outside a
// wizard nothing happens.
void QvbSchedulePg::SetButtons(BOOL back, BOOL next, BOOL finish) {
  CPropertySheet* sheet = GetSheet();
  if (!sheet || !sheet->IsWizard()) return;
  sheet->SetWizardButtons((back ? PSWIZB_BACK : 0u) | (next ? PSWIZB_NEXT : 0u) |
                          (finish ? PSWIZB_FINISH : PSWIZB_DISABLEDFINISH));
}

BOOL QvbSchedulePg::OnInitDialog() {
  CWaitCursor wait;
  QvoPropertyPage::OnInitDialog();
  if (object_ && !object_->IsPropertySheetMode()) SetButtons(TRUE, TRUE, FALSE);
  plat::ui::OnPaint(this, [this] { Paint(); });
  host_.SetUpControl();
  return 1;
}

void QvbSchedulePg::InitializeDialog() {
  QvoPropertyPage::InitializeDialog();
  LoadSchedule();
  control_.EnableWindow(TRUE);
}

BOOL QvbSchedulePg::TransferSchedule(BOOL toControl) {
  if (toControl) return object_ ? control_.PutSchedule(object_->GetSchedule()) : FALSE;
  return host_.StoreSchedule(object_);
}

void QvbSchedulePg::LoadSchedule() { host_.LoadSchedule(object_); }

int QvbSchedulePg::ShowScheduleError(BOOL loading) { return host_.ReportScheduleError(object_, loading) ? 1 : 0; }

// The base class is asked only after the schedule was stored; a failure shows the error and
// returns 0, which keeps the page active.
BOOL QvbSchedulePg::OnKillActive() {
  if (!TransferSchedule(FALSE)) {
    ShowScheduleError(FALSE);
    return 0;
  }
  return QvoPropertyPage::OnKillActive();
}

BOOL QvbSchedulePg::OnSetActive() {
  if (object_ && !object_->IsPropertySheetMode()) {
    // Back and Next on; Finish stays as the pages before left it (on once
    // the last page was seen).
    CPropertySheet* sheet = GetSheet();
    const BOOL finish =
        sheet && plat::ui::HasDlgItem(sheet, ID_WIZFINISH) && sheet->GetDlgItem(ID_WIZFINISH)->IsWindowEnabled();
    SetButtons(TRUE, TRUE, finish);
    object_->LoadHeadingBitmap("schedule.bmp", GetDlgItem(kPicture));
  }
  QvoPropertyPage::OnSetActive();
  return 1;
}

// The page is recorded only once it may be left, so a refused Next adds nothing to the history.
// The result -1 keeps the wizard on this page.
LRESULT QvbSchedulePg::OnWizardNext() {
  if (!CanLeavePage()) return -1;
  if (object_) object_->PushVisitedPage(templateId_);
  return QVB_IDD_NEXT_AFTER_SCHEDULE;
}

LRESULT QvbSchedulePg::OnWizardBack() {
  if (!CanLeavePage()) return -1;
  if (!object_) return -1;
  // Read the target before the pop changes the history.
  const UINT previous = object_->GetPreviousPageId();
  object_->PopVisitedPage();
  return LRESULT(previous);
}

BOOL QvbSchedulePg::OnWizardFinish() {
  if (!object_ || object_->IsPropertySheetMode()) return 1;
  if (!CanLeavePage()) return 0;
  QvoResult r = object_->Commit();
  if (r.Failed()) {
    // Cause 2 ends without a message box, but the wizard stays open as after other failures.
    if (r.GetCause() != 2) QvxnMsgDlg(r.GetErrorText().GetString()).DoModal(0);
    return 0;
  }
  return 1;
}

void QvbSchedulePg::Paint() {
  if (!object_ || object_->IsPropertySheetMode()) return;
  DrawHeading(nullptr, GetDlgItem(kHeading), CString(GetAppMessage(kHeadingMessage)));
  // The picture is loaded in OnSetActive; without one only the heading is drawn.
  if (QvxcDib* dib = object_->GetHeadingBitmap()) QvrDrawHeadingPicture(dib, GetDlgItem(kPicture));
}
