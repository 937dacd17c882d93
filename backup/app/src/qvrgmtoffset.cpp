/*
 * Turns the time zone rules in force into the short offset text; the second function reads them
 * from the system and hands them to the first.
 */
#include "qvrgmtoffset.h"

#include "plat/admin/qmrtrace.h"

BOOL QvrMakeGmtOffsetText(const TIME_ZONE_INFORMATION& zone, DWORD state, CString& text, LPCTSTR source) {
  long bias = zone.Bias;
  if (state == TIME_ZONE_ID_STANDARD) bias += zone.StandardBias;
  if (state == TIME_ZONE_ID_DAYLIGHT) bias += zone.DaylightBias;
  const long offset = -bias;
  const long hours = offset / 60;
  long rest = offset % 60;
  // A bias of 210 gives offset -210, hours -3 and rest -30; made positive, the rest yields "-3.5".
  if (rest == -30) rest = 30;
  if (rest != 0 && rest != 30) {
    QmrAssertFailedLine(source, __LINE__);
    rest = 0;
  }
  text.Format("%+1d%s", int(hours), rest == 30 ? ".5" : "");
  return TRUE;
}

BOOL QvrGetGmtOffsetText(CString& text, LPCTSTR source) {
  text = "";
  TIME_ZONE_INFORMATION zone;
  const DWORD state = GetTimeZoneInformation(&zone);
  if (state == TIME_ZONE_ID_INVALID) return FALSE;
  return QvrMakeGmtOffsetText(zone, state, text, source);
}
