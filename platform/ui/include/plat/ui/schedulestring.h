// The schedule string a job runs by, as the schedule control reads and
// writes it (the format is described in mmdx32.h). Without windows: the
// control and the tests of its format share it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "plat/api.h"

typedef int32_t SCODE;

// Last-error codes.
#define MMDX32_E_NOTSCHEDULE ((SCODE)0x800A03E8)  // no "/R=" and a known kind, or "/R=I" with more
#define MMDX32_E_STARTDATE ((SCODE)0x800A03E9)    // start date missing or not a date
#define MMDX32_E_STARTTIME ((SCODE)0x800A03EA)    // start time missing or not a time
#define MMDX32_E_ENDDATE ((SCODE)0x800A03EB)      // end date not a date
#define MMDX32_E_ENDTIME ((SCODE)0x800A03EC)      // end time not a time, or without an end date
#define MMDX32_E_INTERVAL ((SCODE)0x800A03ED)     // interval missing, out of range or of another kind
#define MMDX32_E_DAYS ((SCODE)0x800A03EE)         // day list missing, out of range or of another kind
#define MMDX32_E_ENDBEFORESTART ((SCODE)0x800A03EF)
#define MMDX32_E_ITEM ((SCODE)0x800A03F0)  // an unknown or repeated item, or a stray "/"

namespace plat::ui {

// The fields of a schedule string.
struct ScheduleFields {
  char kind = 'I';  // I O D H W M
  std::string interval, days, startDate, startTime, endDate, endTime;
  bool gmt = false;
};
// Reads a schedule string: 0 with the fields, or the MMDX32_E_ code of the
// first fault (fields untouched). Never reads past the text's end.
PLAT_API SCODE ParseSchedule(std::string_view text, ScheduleFields* fields);
// The string of the fields, items in the control's order (unchecked).
PLAT_API std::string ComposeSchedule(const ScheduleFields& fields);

}  // namespace plat::ui
