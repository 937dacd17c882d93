// The system's time zone as the programs ask for it: the bias of local time
// from UTC in minutes (UTC = local time + bias), the extra bias of standard
// and of daylight time, and which of the two is in force now.
#pragma once

#include "plat/api.h"
#include "plat/basetypes.h"

#define TIME_ZONE_ID_UNKNOWN 0u
#define TIME_ZONE_ID_STANDARD 1u
#define TIME_ZONE_ID_DAYLIGHT 2u
#define TIME_ZONE_ID_INVALID 0xFFFFFFFFu

struct TIME_ZONE_INFORMATION {
  LONG Bias = 0;          // minutes west of UTC in standard time
  LONG StandardBias = 0;  // added to Bias in standard time (0 here)
  LONG DaylightBias = 0;  // added to Bias in daylight time (usually -60)
};
typedef TIME_ZONE_INFORMATION* LPTIME_ZONE_INFORMATION;

// Fills info from the process's time zone (TZ, read afresh on every call).
// Answers TIME_ZONE_ID_UNKNOWN for a zone without daylight time, STANDARD or
// DAYLIGHT by the time now, TIME_ZONE_ID_INVALID (info untouched) for a null
// pointer or when the local time cannot be read.
PLAT_API DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION info);
