/*
 * Shows the schedule control on a wizard page and carries the schedule string to and from the job
 * object. Initialization loads the object's string into the control; leaving the page reads it
 * back, and a failure keeps the page open. The host object does the work on the control, while
 * this page supplies the job and draws the heading in wizard mode.
 */
#include "wvkschedulepg.h"

#include "plat/admin/qvxcdib.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ui/waitcursor.h"
#include "qvrdoc.h"
#include "qvrmessages.h"

namespace {
const char* const kSource = "wvkschpg";
enum : int { kHeading = 7331, kPicture = 7383, kHeadingMessage = 14159 };
}  // namespace

// The cast gives a null wizard when the object is a plain WvkObject; the schedule still works
// through object_. control_ must stay declared before host_, which is constructed with it.
WvkSchedulePg::WvkSchedulePg(WvkObject* object, int index)
    : WvkWizPage(index, WVK_IDD_SCHEDULE, dynamic_cast<WvkWiz*>(object)),
      host_(control_, "WvkSchedulePg", kSource),
      object_(object) {}

WvkSchedulePg::~WvkSchedulePg() = default;

BOOL WvkSchedulePg::GetGMTOffsetText(CString& text) { return QvrScheduleHost::MakeTimeZoneText(text, kSource); }

UINT WvkSchedulePg::GetScheduleErrorMessage(SCODE code) { return QvrScheduleHost::ScheduleErrorMessage(code, kSource); }

void WvkSchedulePg::DoDataExchange(CDataExchange* dx) {
  WvkWizPage::DoDataExchange(dx);
  DDX_Control(dx, WVK_IDC_SCHEDULE_CONTROL, control_);
}

BOOL WvkSchedulePg::OnInitDialog() {
  CWaitCursor wait;
  const BOOL result = WvkWizPage::OnInitDialog();
  plat::ui::OnPaint(this, [this] { Paint(); });
  host_.SetUpControl();
  return result;
}

void WvkSchedulePg::InitializeDialog() {
  WvkWizPage::InitializeDialog();
  LoadSchedule();
  control_.EnableWindow(TRUE);
}

BOOL WvkSchedulePg::TransferSchedule(BOOL toControl) {
  if (toControl) return object_ ? control_.PutSchedule(object_->GetSchedule()) : FALSE;
  std::string schedule;
  if (!host_.ReadSchedule(schedule)) return FALSE;
  // In debug mode any string but "/R=I" shows 13007 and returns before SetSchedule, so the object
  // keeps its earlier schedule.
  if (QvrDoc* doc = GetCurrentQvrDoc(); doc && doc->GetDebugMode() && schedule != "/R=I") {
    QvxnMsgDlg(GetAppMessage(13007)).DoModal(0);
    return 0;
  }
  if (object_) object_->SetSchedule(schedule.c_str());
  return TRUE;
}

void WvkSchedulePg::LoadSchedule() { host_.LoadSchedule(object_ ? &object_->GetJob() : nullptr); }

int WvkSchedulePg::ShowScheduleError(BOOL loading) {
  return host_.ReportScheduleError(object_ ? &object_->GetJob() : nullptr, loading) ? 1 : 0;
}

BOOL WvkSchedulePg::OnKillActive() {
  // The base class runs after the schedule has been stored; returning 0 keeps the page active.
  if (!TransferSchedule(FALSE)) {
    ShowScheduleError(FALSE);
    return 0;
  }
  return WvkWizPage::OnKillActive();
}

BOOL WvkSchedulePg::OnSetActive() {
  WvkWizPage::OnSetActive();
  if (object_ && !object_->IsPropertySheetMode()) object_->LoadHeadingBitmap("schedule.bmp", GetDlgItem(kPicture));
  return 1;
}

void WvkSchedulePg::Paint() {
  // A property sheet has no wizard heading, so nothing is drawn there.
  if (!object_ || object_->IsPropertySheetMode()) return;
  DrawHeading(nullptr, GetDlgItem(kHeading), CString(GetAppMessage(kHeadingMessage)));
  if (QvxcDib* dib = object_->GetHeadingBitmap()) QvrDrawHeadingPicture(dib, GetDlgItem(kPicture));
}
