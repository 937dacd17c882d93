/*
 * Connects the dialog's events to the schedule host, which moves the schedule between the control
 * and the object.
 */
#include "qvrscheduledlg.h"

#include "plat/ui/waitcursor.h"

QvrScheduleDlg::QvrScheduleDlg(QvrBackupObject* object, UINT templateId, const char* hostName)
    : CDialog(templateId), object_(object), host_(control_, hostName) {}

QvrScheduleDlg::~QvrScheduleDlg() = default;

void QvrScheduleDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, QVR_IDC_SCHEDULE_CONTROL, control_);
}

BOOL QvrScheduleDlg::OnInitDialog() {
  CWaitCursor wait;
  // The base call runs the data exchange that attaches control_, so it must come before the host
  // uses the control.
  CDialog::OnInitDialog();
  host_.SetUpControl();
  host_.LoadSchedule(object_);
  control_.EnableWindow(TRUE);
  return TRUE;
}

void QvrScheduleDlg::OnOK() {
  if (host_.StoreSchedule(object_)) {
    EndDialog(IDOK);
    return;
  }
  host_.ReportScheduleError(object_, FALSE);
}
