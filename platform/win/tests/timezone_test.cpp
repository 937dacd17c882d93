// The time zone read from TZ, as the schedule pages ask for it.
#include "plat/timezone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "plat/testing/fixture.h"

namespace {

class TimeZone : public plat::testing::TempEnv {};

TEST_F(TimeZone, BiasesComeFromTheZone) {
  struct Case {
    const char* tz;
    LONG bias;
    DWORD state;
  } cases[] = {
      {"UTC0", 0, TIME_ZONE_ID_UNKNOWN},        {"IST-5:30", -330, TIME_ZONE_ID_UNKNOWN},
      {"NPT-5:45", -345, TIME_ZONE_ID_UNKNOWN}, {"NST3:30", 210, TIME_ZONE_ID_UNKNOWN},
      {"EST5", 300, TIME_ZONE_ID_UNKNOWN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tz);
    SetEnv("TZ", c.tz);
    TIME_ZONE_INFORMATION tz;
    EXPECT_EQ(GetTimeZoneInformation(&tz), c.state);
    EXPECT_EQ(tz.Bias, c.bias);
    EXPECT_EQ(tz.StandardBias, 0);
    EXPECT_EQ(tz.DaylightBias, 0);
  }
}

TEST_F(TimeZone, AZoneWithDaylightTimeSaysWhichIsInForce) {
  // Half the year in daylight time: whatever today is, the answer is one of
  // the two and the biases are the zone's.
  SetEnv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
  TIME_ZONE_INFORMATION tz;
  const DWORD state = GetTimeZoneInformation(&tz);
  EXPECT_TRUE(state == TIME_ZONE_ID_DAYLIGHT || state == TIME_ZONE_ID_STANDARD) << state;
  EXPECT_EQ(tz.Bias, -60);
  EXPECT_EQ(tz.DaylightBias, -60);
}

TEST_F(TimeZone, ANullPointerIsRefused) { EXPECT_EQ(GetTimeZoneInformation(nullptr), TIME_ZONE_ID_INVALID); }

}  // namespace
