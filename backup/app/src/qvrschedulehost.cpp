/*
 * Moves a schedule string between the control and a job and turns the control's last error into a
 * message box. The overloads that take a backup object only look up its job and pass it on.
 * Loading and error reporting call each other: a refused load reports, and a Yes after a refused
 * store loads again.
 */
#include "qvrschedulehost.h"

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxxcoreutility.h"
#include "plat/ui/messagebox.h"
#include "qvrbackupobject.h"
#include "qvrgmtoffset.h"
#include "qvrmessages.h"

BOOL QvrScheduleHost::MakeTimeZoneText(CString& text, const char* source) { return QvrGetGmtOffsetText(text, source); }

UINT QvrScheduleHost::ScheduleErrorMessage(SCODE code, const char* source) {
  // The cast lets the signed code match labels above 0x7FFFFFFF. An unlisted code such as
  // 0x800A03EF gives the general 8508.
  switch (uint32_t(code)) {
    case 0x800A03E8u:
      return 8504;
    case 0x800A03E9u:
      return 8505;
    case 0x800A03EAu:
      return 8503;
    case 0x800A03EBu:
      return 8500;
    case 0x800A03ECu:
      return 8501;
    case 0x800A03EDu:
      return 8506;
    case 0x800A03EEu:
      return 8502;
    case 0x800A03F0u:
      return 8507;
    case 0:
      QmrAssertFailedLine(source, __LINE__);
      return 0;
    default:
      return 8508;
  }
}

void QvrScheduleHost::SetUpControl() {
  control_.SetTextProperty(MMDX32_DISPID_NLSLANG, QvxxCoreUtility::GetNLSLang());
  CString zone;
  // A failure is only traced; the property below is still set, with whatever zone then holds.
  if (!MakeTimeZoneText(zone, source_)) QmrTrace("%s::OnInitDialog - Could not determine GMT offset.\n", hostName_);
  control_.SetTextProperty(MMDX32_DISPID_GMTOFFSET, zone);
  control_.SetFlagProperty(MMDX32_DISPID_OFFERGMT, TRUE);
  control_.SetFlagProperty(MMDX32_DISPID_READONLY, FALSE);
}

namespace {
QvrJob* JobOf(QvrBackupObject* object) { return object ? &object->GetJob() : nullptr; }
}  // namespace

BOOL QvrScheduleHost::LoadSchedule(QvrBackupObject* object) { return LoadSchedule(JobOf(object)); }
BOOL QvrScheduleHost::StoreSchedule(QvrBackupObject* object) { return StoreSchedule(JobOf(object)); }
BOOL QvrScheduleHost::ReportScheduleError(QvrBackupObject* object, BOOL loading) {
  return ReportScheduleError(JobOf(object), loading);
}

BOOL QvrScheduleHost::LoadSchedule(QvrJob* job) {
  // A null job skips the control and takes the same path as a refused schedule: report, then the
  // default.
  if (job && control_.PutSchedule(job->GetScheduleText())) return TRUE;
  ReportScheduleError(job, TRUE);
  return control_.PutSchedule("/R=I");
}

BOOL QvrScheduleHost::ReadSchedule(std::string& schedule) {
  BSTR text = nullptr;
  if (!control_.GetSchedule(&text)) return FALSE;
  schedule = plat::ole::ToUtf8(text);
  // The string returned by the control belongs to this method and is freed once copied. On failure
  // schedule is left unchanged.
  SysFreeString(text);
  return TRUE;
}

BOOL QvrScheduleHost::StoreSchedule(QvrJob* job) {
  std::string schedule;
  if (!ReadSchedule(schedule)) return FALSE;
  if (job) job->SetScheduleText(schedule.c_str());
  return TRUE;
}

BOOL QvrScheduleHost::ReportScheduleError(QvrJob* job, BOOL loading) {
  const UINT m = ScheduleErrorMessage(control_.GetLastErrorCode(), source_);
  const CString detail = m ? CString(GetAppMessage(m)) : CString();
  CString text = GetAppMessage(8509);
  const int at = text.Find("%s");
  // Only the first "%s" is replaced, by cutting around its two characters, so a percent sign in
  // the detail is not read as a format. Without a "%s" the detail is dropped.
  if (at >= 0) text = text.Left(at) + detail + text.Mid(at + 2);
  text += "\r\n";
  text += GetAppMessage(loading ? 8510 : 8511);
  // No is the default button, so pressing Enter does not discard the user's entries.
  const UINT style = loading ? MB_OK : MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
  int answer = 0;
  if (showOnce_) {
    plat::ui::MessageBoxRequest box;
    box.text = text.GetString();
    box.style = style;
    box.messageNumber = 8509;
    answer = plat::ui::ShowMessageBox(box);
  } else {
    answer = AppMessageBox(text, style, 0, 8509);
  }
  if (loading) return TRUE;
  if (answer != IDYES) return FALSE;
  // A further refusal here reports with loading TRUE, which returns above, so the two methods
  // cannot keep calling each other.
  LoadSchedule(job);
  return TRUE;
}
