/*
 * Converts between schedule strings such as /R=D/IN=02/SD=20240131/ST=08:30 and ScheduleFields.
 * ParseSchedule checks the prefix, then each item, then the rules between items, and returns the
 * code of the first problem or 0. It fills a local copy and hands it over only on success, so a
 * failed call leaves the caller's fields alone. ComposeSchedule writes the fields in a fixed order
 * and does not check them.
 */
#include "plat/ui/schedulestring.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace plat::ui {
namespace {

using sv = std::string_view;

bool Digits(sv s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}
// Expects digits only. Callers test that first and pass at most four, so the sum cannot overflow.
int Num(sv s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}
bool IsDate(sv s) {
  if (s.size() != 8 || !Digits(s)) return false;
  const int y = Num(s.substr(0, 4)), m = Num(s.substr(4, 2)), d = Num(s.substr(6, 2));
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1970 || m < 1 || m > 12 || d < 1) return false;
  // Century years are leap years only when divisible by 400, so 20000229 passes and 21000229 does
  // not.
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= (m == 2 && leap ? 29 : kDays[m - 1]);
}
// HH:MM; hours up to maxHour.
bool IsClock(sv s, int maxHour) {
  return s.size() == 5 && s[2] == ':' && Digits(s.substr(0, 2)) && Digits(s.substr(3, 2)) &&
         Num(s.substr(0, 2)) <= maxHour && Num(s.substr(3, 2)) <= 59;
}
// Each item has one or two digits within lo to hi. "1,,3" and "1," fail on their empty item, while
// repeats such as "1,1" pass.
bool IsDayList(sv s, int lo, int hi) {
  if (s.empty()) return false;
  for (;;) {
    const size_t comma = s.find(',');
    const sv item = s.substr(0, comma);
    if (item.size() > 2 || !Digits(item) || Num(item) < lo || Num(item) > hi) return false;
    if (comma == sv::npos) return true;
    s.remove_prefix(comma + 1);
  }
}

}  // namespace

SCODE ParseSchedule(sv text, ScheduleFields* out) {
  // strchr also finds the terminating zero of its list, so a zero character has to be ruled out
  // before it.
  if (text.size() < 4 || text.substr(0, 3) != "/R=" || text[3] == '\0' || !std::strchr("IODHWM", text[3]))
    return MMDX32_E_NOTSCHEDULE;
  ScheduleFields f;
  f.kind = text[3];
  sv rest = text.substr(4);
  if (f.kind == 'I') {
    if (!rest.empty()) return MMDX32_E_NOTSCHEDULE;
    if (out) *out = f;
    return 0;
  }
  bool sd = false, st = false, ed = false, et = false, in = false, day = false;
  while (!rest.empty()) {
    if (rest[0] != '/') return MMDX32_E_ITEM;
    rest.remove_prefix(1);
    const size_t next = rest.find('/');
    const sv token = rest.substr(0, next);
    // The slash stays at the front of rest, so the next round can check for it. A trailing slash
    // leaves an empty token and is refused.
    rest = next == sv::npos ? sv() : rest.substr(next);
    if (token.empty()) return MMDX32_E_ITEM;
    if (token == "GMT") {
      if (f.gmt) return MMDX32_E_ITEM;
      f.gmt = true;
      continue;
    }
    const size_t eq = token.find('=');
    if (eq == sv::npos) return MMDX32_E_ITEM;
    const sv tag = token.substr(0, eq), value = token.substr(eq + 1);
    // True the first time a tag is seen. A repeated tag is refused even when its value is the
    // same.
    auto once = [](bool& seen) { return !std::exchange(seen, true); };
    if (tag == "SD") {
      if (!once(sd)) return MMDX32_E_ITEM;
      if (!IsDate(value)) return MMDX32_E_STARTDATE;
      f.startDate = value;
    } else if (tag == "ST") {
      if (!once(st)) return MMDX32_E_ITEM;
      if (!IsClock(value, 23)) return MMDX32_E_STARTTIME;
      f.startTime = value;
    } else if (tag == "ED") {
      if (!once(ed)) return MMDX32_E_ITEM;
      if (!IsDate(value)) return MMDX32_E_ENDDATE;
      f.endDate = value;
    } else if (tag == "ET") {
      if (!once(et)) return MMDX32_E_ITEM;
      if (!IsClock(value, 23)) return MMDX32_E_ENDTIME;
      f.endTime = value;
    } else if (tag == "IN") {
      if (!once(in)) return MMDX32_E_ITEM;
      // Kind D takes two digits from 01 to 99, and H takes a time from 00:01 to 99:59. Other kinds
      // accept no interval.
      const bool ok = f.kind == 'D'   ? value.size() == 2 && Digits(value) && Num(value) > 0
                      : f.kind == 'H' ? IsClock(value, 99) && value != "00:00"
                                      : false;
      if (!ok) return MMDX32_E_INTERVAL;
      f.interval = value;
    } else if (tag == "DAY") {
      if (!once(day)) return MMDX32_E_ITEM;
      const bool ok = f.kind == 'W' ? IsDayList(value, 0, 6) : f.kind == 'M' ? IsDayList(value, 1, 31) : false;
      if (!ok) return MMDX32_E_DAYS;
      f.days = value;
    } else {
      return MMDX32_E_ITEM;
    }
  }
  // Items may come in any order, so missing ones can be judged only after the loop. The end check
  // compares YYYYMMDD followed by HH:MM as text, which sorts like time because the widths are
  // fixed. An end equal to the start passes.
  if (!sd) return MMDX32_E_STARTDATE;
  if (!st) return MMDX32_E_STARTTIME;
  if (et && !ed) return MMDX32_E_ENDTIME;
  if ((f.kind == 'D' || f.kind == 'H') && !in) return MMDX32_E_INTERVAL;
  if ((f.kind == 'W' || f.kind == 'M') && !day) return MMDX32_E_DAYS;
  // Without an end time the schedule ends when its end date begins.
  if (ed && f.endDate + (et ? f.endTime : "00:00") < f.startDate + f.startTime) return MMDX32_E_ENDBEFORESTART;
  if (out) *out = f;
  return 0;
}

std::string ComposeSchedule(const ScheduleFields& f) {
  std::string s = "/R=";
  s += f.kind;
  if (f.kind == 'I') return s;
  if (f.kind == 'D' || f.kind == 'H') s += "/IN=" + f.interval;
  if (f.kind == 'W' || f.kind == 'M') s += "/DAY=" + f.days;
  s += "/SD=" + f.startDate + "/ST=" + f.startTime;
  if (!f.endDate.empty()) {
    s += "/ED=" + f.endDate;
    // An end time is written only with an end date, since ParseSchedule refuses ET without ED.
    if (!f.endTime.empty()) s += "/ET=" + f.endTime;
  }
  if (f.gmt) s += "/GMT";
  return s;
}

}  // namespace plat::ui
