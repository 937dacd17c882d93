/*
 * Shows the job's schedule in a control and stores it back into the object whenever the page is
 * left. Leaving runs through OnKillActive, which refuses while the schedule cannot be stored; the
 * wizard buttons call it first through CanLeavePage, so a commit sees the stored schedule.
 */
#include "qvrschedulepg.h"

#include "plat/ui/waitcursor.h"

namespace {
enum : int { kControl = 7051, kHeading = 7331 };
}

// host_ takes control_, so control_ has to stay declared before it in the class.
QvrSchedulePg::QvrSchedulePg(QvrObject* object)
    : QvrR8Page(object, object->GetSchedulePageId(), 14159, kHeading), host_(control_, "QvrSchedulePg") {}

QvrSchedulePg::~QvrSchedulePg() = default;

void QvrSchedulePg::DoDataExchange(CDataExchange* dx) {
  QvrR8Page::DoDataExchange(dx);
  DDX_Control(dx, kControl, control_);
}

BOOL QvrSchedulePg::OnInitDialog() {
  CWaitCursor wait;
  QvrR8Page::OnInitDialog();
  if (InWizard()) {
    EnableSheetButton(QVR_IDC_BACK, TRUE);
    EnableSheetButton(QVR_IDC_NEXT, TRUE);
  }
  host_.SetUpControl();
  return TRUE;
}

void QvrSchedulePg::InitializeDialog() {
  host_.LoadSchedule(Obj());
  control_.EnableWindow(TRUE);
}

BOOL QvrSchedulePg::OnSetActive() {
  if (InWizard()) {
    EnableSheetButton(QVR_IDC_BACK, TRUE);
    EnableSheetButton(QVR_IDC_NEXT, TRUE);
    LoadHeading("schedule.bmp");
  }
  QvrR8Page::OnSetActive();
  return TRUE;
}

BOOL QvrSchedulePg::OnKillActive() {
  if (host_.StoreSchedule(Obj())) return QvrR8Page::OnKillActive();
  host_.ReportScheduleError(Obj(), FALSE);
  return FALSE;
}

LRESULT QvrSchedulePg::OnWizardBack() {
  // Back validates too: a schedule that cannot be stored keeps the user here, as -1 tells the
  // sheet to stay.
  if (!CanLeavePage()) return -1;
  return GoBack();
}

LRESULT QvrSchedulePg::OnWizardNext() {
  if (!CanLeavePage()) return -1;
  return GoNext(Obj()->GetSchedulePageId(), Obj()->GetNoChannelStep() ? 30365 : 7312);
}

BOOL QvrSchedulePg::OnWizardFinish() {
  // Outside a wizard this page commits nothing itself.
  if (!InWizard()) return TRUE;
  if (!CanLeavePage()) return FALSE;
  return CommitObject();
}
