#include "plat/timezone.h"

#include <ctime>

namespace {
// Minutes east of UTC of local time at t, and whether daylight time is in force there.
bool Offset(std::time_t t, long* eastMinutes, bool* daylight) {
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return false;
  *eastMinutes = long(tm.tm_gmtoff / 60);
  *daylight = tm.tm_isdst > 0;
  return true;
}
}  // namespace

DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION info) {
  if (!info) return TIME_ZONE_ID_INVALID;
  tzset();
  const std::time_t now = std::time(nullptr);
  long east = 0;
  bool dst = false;
  if (!Offset(now, &east, &dst)) return TIME_ZONE_ID_INVALID;
  // Look through the year for the other kind of time, a month apart.
  long standardEast = dst ? 0 : east, daylightEast = dst ? east : 0;
  bool haveStandard = !dst, haveDaylight = dst;
  for (int month = 1; month <= 12 && !(haveStandard && haveDaylight); ++month) {
    long e = 0;
    bool d = false;
    if (!Offset(now + std::time_t(month) * 30 * 86400, &e, &d)) continue;
    if (d && !haveDaylight) daylightEast = e, haveDaylight = true;
    if (!d && !haveStandard) standardEast = e, haveStandard = true;
  }
  TIME_ZONE_INFORMATION out;
  if (!haveStandard) standardEast = daylightEast;  // daylight all year: treat it as the standard
  out.Bias = LONG(-standardEast);
  out.StandardBias = 0;
  out.DaylightBias = haveDaylight && haveStandard ? LONG(-(daylightEast - standardEast)) : 0;
  *info = out;
  if (!(haveDaylight && haveStandard)) return TIME_ZONE_ID_UNKNOWN;
  return dst ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}
