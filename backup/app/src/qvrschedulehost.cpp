#include "qvrschedulehost.h"

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxxcoreutility.h"
#include "qvrbackupobject.h"
#include "qvrgmtoffset.h"
#include "qvrmessages.h"

namespace {
const char* const kSource = "qvrschpg";
}

BOOL QvrScheduleHost::MakeTimeZoneText(CString& text) { return QvrGetGmtOffsetText(text, kSource); }

UINT QvrScheduleHost::ScheduleErrorMessage(SCODE code) {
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
      QmrAssertFailedLine(kSource, __LINE__);
      return 0;
    default:
      return 8508;
  }
}

void QvrScheduleHost::SetUpControl() {
  control_.SetTextProperty(MMDX32_DISPID_NLSLANG, QvxxCoreUtility::GetNLSLang());
  CString zone;
  if (!MakeTimeZoneText(zone)) QmrTrace("%s::OnInitDialog - Could not determine GMT offset.\n", hostName_);
  control_.SetTextProperty(MMDX32_DISPID_GMTOFFSET, zone);
  control_.SetFlagProperty(MMDX32_DISPID_OFFERGMT, TRUE);
  control_.SetFlagProperty(MMDX32_DISPID_READONLY, FALSE);
}

BOOL QvrScheduleHost::LoadSchedule(QvrBackupObject* object) {
  if (object && control_.PutSchedule(object->GetSchedule())) return TRUE;
  ReportScheduleError(object, TRUE);
  return control_.PutSchedule("/R=I");
}

BOOL QvrScheduleHost::StoreSchedule(QvrBackupObject* object) {
  BSTR text = nullptr;
  if (!control_.GetSchedule(&text)) return FALSE;
  const std::string schedule = plat::ole::ToUtf8(text);
  SysFreeString(text);
  if (object) object->SetSchedule(schedule.c_str());
  return TRUE;
}

BOOL QvrScheduleHost::ReportScheduleError(QvrBackupObject* object, BOOL loading) {
  const UINT m = ScheduleErrorMessage(control_.GetLastErrorCode());
  const CString detail = m ? CString(GetAppMessage(m)) : CString();
  CString text = GetAppMessage(8509);
  const int at = text.Find("%s");
  if (at >= 0) text = text.Left(at) + detail + text.Mid(at + 2);
  text += "\r\n";
  text += GetAppMessage(loading ? 8510 : 8511);
  if (loading) {
    AppMessageBox(text, MB_OK, 0, 8509);
    return TRUE;
  }
  if (AppMessageBox(text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, 0, 8509) != IDYES) return FALSE;
  LoadSchedule(object);
  return TRUE;
}
