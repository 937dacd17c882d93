#include "plat/console/schedule.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using plat::console::Schedule;

std::time_t Gmt(int y, int mo, int d, int h, int mi) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  return timegm(&tm);
}

TEST(Schedule, MalformedStringsAreRefusedWithTheirReason) {
  struct Case {
    const char* text;
    const char* reason;
  } cases[] = {
      {"", "Schedule \"\" does not start with \"/R=\" and a repeat kind."},
      {"/R=X", "Schedule \"/R=X\": unknown repeat kind 'X' (expected I, O, D, H, W or M)."},
      {"/R=I/SD=20261227", "Schedule \"/R=I/SD=20261227\": \"/R=I\" takes nothing after it."},
      {"/R=O/SD=20261227",
       "Schedule \"/R=O/SD=20261227\": a start date \"/SD=\" and a start time \"/ST=\" are required."},
      {"/R=O/SD=20261327/ST=10:00",
       "Schedule \"/R=O/SD=20261327/ST=10:00\": start date \"20261327\" is not a date YYYYMMDD."},
      {"/R=O/SD=20261227/ST=24:00",
       "Schedule \"/R=O/SD=20261227/ST=24:00\": start time \"24:00\" is not a time HH:MM."},
      {"/R=D/SD=20261227/ST=10:00", "Schedule \"/R=D/SD=20261227/ST=10:00\": the interval \"/IN=\" is missing."},
      {"/R=D/IN=00/SD=20261227/ST=10:00",
       "Schedule \"/R=D/IN=00/SD=20261227/ST=10:00\": day interval \"00\" is not a number 01 to 99."},
      {"/R=W/DAY=7/SD=20261227/ST=10:00",
       "Schedule \"/R=W/DAY=7/SD=20261227/ST=10:00\": week days \"7\" are not a list of 0 to 6."},
      {"/R=O/SD=20261227/ST=10:00/ET=11:00",
       "Schedule \"/R=O/SD=20261227/ST=10:00/ET=11:00\": \"/ET=\" needs an end date \"/ED=\"."},
      {"/R=D/IN=01/SD=20261227/ST=10:00/ED=20261226",
       "Schedule \"/R=D/IN=01/SD=20261227/ST=10:00/ED=20261226\": the end lies before the start."},
      {"/R=O/SD=20261227/ST=10:00/XX=1", "Schedule \"/R=O/SD=20261227/ST=10:00/XX=1\": unknown item \"/XX=\"."},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(Schedule::Parse(c.text, &why)) << c.text;
    EXPECT_EQ(why, c.reason);
  }
}

TEST(Schedule, RunTimesFollowTheKind) {
  const std::time_t from = Gmt(2026, 12, 27, 12, 0);  // a Sunday
  struct Case {
    const char* text;
    std::time_t first, second;  // 0: none
  } cases[] = {
      {"/R=I", from, 0},
      {"/R=O/SD=20261228/ST=09:30/GMT", Gmt(2026, 12, 28, 9, 30), 0},
      {"/R=O/SD=20261201/ST=09:30/GMT", from, 0},  // passed: at once
      {"/R=D/IN=02/SD=20261220/ST=06:00/GMT", Gmt(2026, 12, 28, 6, 0), Gmt(2026, 12, 30, 6, 0)},
      {"/R=H/IN=01:30/SD=20261227/ST=11:00/GMT", Gmt(2026, 12, 27, 12, 30), Gmt(2026, 12, 27, 14, 0)},
      {"/R=W/DAY=1,5/SD=20261201/ST=08:00/GMT", Gmt(2026, 12, 28, 8, 0), Gmt(2027, 1, 1, 8, 0)},
      {"/R=M/DAY=31/SD=20261201/ST=08:00/GMT", Gmt(2026, 12, 31, 8, 0), Gmt(2027, 1, 31, 8, 0)},
      {"/R=D/IN=01/SD=20261227/ST=13:00/ED=20261227/GMT", Gmt(2026, 12, 27, 13, 0), 0},
  };
  for (const Case& c : cases) {
    std::string why;
    auto s = Schedule::Parse(c.text, &why);
    ASSERT_TRUE(s) << c.text << ": " << why;
    auto first = s->FirstRun(from);
    ASSERT_TRUE(first) << c.text;
    EXPECT_EQ(*first, c.first) << c.text;
    auto second = s->NextRun(*first);
    EXPECT_EQ(second.value_or(0), c.second) << c.text;
  }
}

}  // namespace
