// What the hosts of the schedule control share (the schedule pages of the
// release-8 and utility wizards and sheets, the schedule dialog of the catalog
// resynchronisation, the schedule dialog of a stored script): the control's
// set-up, moving the schedule string between the control and the job that
// holds it, and the error box built from the control's last error.
#pragma once

#include <string>

#include "plat/ui/mmdx32.h"

class QvrBackupObject;
class QvrJob;

class QvrScheduleHost {
 public:
  // hostName names the host in the trace of a time zone that cannot be read;
  // source names it in a failed internal check; a host whose error box is
  // shown once (not again when the framework's box answers nothing) says so
  // with showOnce.
  QvrScheduleHost(Mmdx32& control, const char* hostName, const char* source = kSource, bool showOnce = false)
      : control_(control), hostName_(hostName), source_(source), showOnce_(showOnce) {}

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

  // The same for the job that holds the schedule (a null job: nothing to load
  // or store into).
  BOOL LoadSchedule(QvrJob* job);
  BOOL StoreSchedule(QvrJob* job);
  BOOL ReportScheduleError(QvrJob* job, BOOL loading);
  // The control's schedule string; FALSE when its entries form none.
  BOOL ReadSchedule(std::string& schedule);

  static constexpr const char* kSource = "qvrschpg";
  static BOOL MakeTimeZoneText(CString& text, const char* source = kSource);
  // The message of a last-error code of the control; 0 for 0 (reported as a
  // failed check of source).
  static UINT ScheduleErrorMessage(SCODE code, const char* source = kSource);

 private:
  Mmdx32& control_;
  const char* hostName_;
  const char* source_;
  bool showOnce_;
};
