// What the hosts of the schedule control share (the schedule page of the
// release-8 wizards and sheets, the schedule dialog of the catalog
// resynchronisation, the schedule dialog of a stored script): the control's
// set-up, moving the schedule string between the control and the backup
// object, and the error box built from the control's last error.
#pragma once

#include "plat/ui/mmdx32.h"

class QvrBackupObject;

class QvrScheduleHost {
 public:
  // hostName names the host in the trace of a time zone that cannot be read.
  QvrScheduleHost(Mmdx32& control, const char* hostName) : control_(control), hostName_(hostName) {}

  // Properties 3 (language), 2 (GMT offset), 4 TRUE and 1 FALSE.
  void SetUpControl();
  // The object's schedule into the control; a refused one is reported and
  // "/R=I" shown instead (the answer is the control's for that).
  BOOL LoadSchedule(QvrBackupObject* object);
  // The control's schedule into the object; FALSE (the object unchanged) when
  // the control's entries form no schedule.
  BOOL StoreSchedule(QvrBackupObject* object);
  // 8509 with the control's error text, then 8510 (loading: OK, TRUE) or 8511
  // (storing: Yes puts the object's schedule back into the control and
  // answers TRUE, No answers FALSE).
  BOOL ReportScheduleError(QvrBackupObject* object, BOOL loading);

  static BOOL MakeTimeZoneText(CString& text);
  // The message of a last-error code of the control; 0 for 0 (reported as a failed check).
  static UINT ScheduleErrorMessage(SCODE code);

 private:
  Mmdx32& control_;
  const char* hostName_;
};
