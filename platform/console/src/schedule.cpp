/*
 * Turns a schedule text such as "/R=D/SD=20240131/ST=08:00/IN=02" into a Schedule and works out
 * from it when a job is due. Parse checks the whole text and fills the fields, and the time
 * calculations rely on what it has ruled out, such as zero intervals and unsorted day lists.
 * FirstRun and NextRun both go through Candidate, which differs for them only in whether the given
 * time itself may be the answer. MakeTime and Split convert between calendar fields and time_t, in
 * GMT or local time as the schedule says. No past runs are remembered here: the caller passes the
 * time to count from.
 */
#include "plat/console/schedule.h"

#include <algorithm>
#include <cctype>

namespace plat::console {
namespace {

bool Digits(std::string_view s, size_t n) {
  return s.size() == n && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Expects digits only, checked by the caller beforehand; with the four digits used at most, the
// int cannot overflow.
int Num(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

// The month must be 1 to 12, since it indexes the table. February 2000 has 29 days, February 2100
// has 28.
int DaysIn(int y, int mo) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return mo == 2 && leap ? 29 : kDays[mo - 1];
}

bool ParseDate(std::string_view s, int* y, int* mo, int* d) {
  if (!Digits(s, 8)) return false;
  *y = Num(s.substr(0, 4));
  *mo = Num(s.substr(4, 2));
  *d = Num(s.substr(6, 2));
  // The month is tested before DaysIn uses it as an index, so the order of these tests matters.
  return *y >= 1970 && *mo >= 1 && *mo <= 12 && *d >= 1 && *d <= DaysIn(*y, *mo);
}

bool ParseClock(std::string_view s, int* h, int* mi) {
  if (s.size() != 5 || s[2] != ':' || !Digits(s.substr(0, 2), 2) || !Digits(s.substr(3, 2), 2)) return false;
  *h = Num(s.substr(0, 2));
  *mi = Num(s.substr(3, 2));
  return *h <= 23 && *mi <= 59;
}

// Reads a comma list of one- or two-digit numbers: "5,1,05" gives {1, 5}. On failure the list may
// already hold the items read so far.
bool ParseDays(std::string_view s, int lo, int hi, std::vector<int>* out) {
  if (s.empty()) return false;
  size_t pos = 0;
  // With "<=" a trailing comma still gets a pass: for "1," pos reaches 2, the item is empty and
  // the list is refused.
  while (pos <= s.size()) {
    size_t comma = s.find(',', pos);
    std::string_view item = s.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
    if (item.empty() || item.size() > 2 || !Digits(item, item.size())) return false;
    int v = Num(item);
    if (v < lo || v > hi) return false;
    out->push_back(v);
    if (comma == std::string_view::npos) break;
    pos = comma + 1;
  }
  // Candidate looks days up with binary_search, which needs this order; unique also drops only
  // neighbouring duplicates.
  std::sort(out->begin(), out->end());
  out->erase(std::unique(out->begin(), out->end()), out->end());
  return true;
}

// Returning nullopt lets Parse report and leave in a single statement. A null error pointer means
// the caller wants no text.
std::nullopt_t Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return std::nullopt;
}

}  // namespace

std::optional<Schedule> Schedule::Parse(std::string_view text, std::string* error) {
  std::string shown(text);
  // The length test also guards the read of text[3] below.
  if (text.size() < 4 || text.substr(0, 3) != "/R=")
    return Fail(error, "Schedule \"" + shown + "\" does not start with \"/R=\" and a repeat kind.");
  Schedule s;
  switch (text[3]) {
    case 'I':
      s.kind_ = Kind::Immediate;
      break;
    case 'O':
      s.kind_ = Kind::Once;
      break;
    case 'D':
      s.kind_ = Kind::Daily;
      break;
    case 'H':
      s.kind_ = Kind::Hourly;
      break;
    case 'W':
      s.kind_ = Kind::Weekly;
      break;
    case 'M':
      s.kind_ = Kind::Monthly;
      break;
    default:
      return Fail(error, "Schedule \"" + shown + "\": unknown repeat kind '" + std::string(1, text[3]) +
                             "' (expected I, O, D, H, W or M).");
  }
  std::string_view rest = text.substr(4);
  // An immediate schedule is complete here, so it never meets the start date requirement further
  // down.
  if (s.kind_ == Kind::Immediate) {
    if (!rest.empty()) return Fail(error, "Schedule \"" + shown + "\": \"/R=I\" takes nothing after it.");
    return s;
  }
  bool sd = false, st = false, ed = false, et = false, in = false, day = false;
  while (!rest.empty()) {
    if (rest[0] != '/')
      return Fail(error, "Schedule \"" + shown + "\": expected \"/\" before \"" + std::string(rest) + "\".");
    rest.remove_prefix(1);
    size_t next = rest.find('/');
    std::string_view token = rest.substr(0, next);
    // The rest keeps its leading "/", so the check at the top of the loop can fail only on the
    // first pass, as for "/R=Daily". A lone trailing "/" yields an empty token, refused as an
    // unknown item.
    rest = next == std::string_view::npos ? std::string_view() : rest.substr(next);
    size_t eq = token.find('=');
    std::string_view tag = token.substr(0, eq);
    std::string_view value = eq == std::string_view::npos ? std::string_view() : token.substr(eq + 1);
    auto bad = [&](const std::string& why) { return Fail(error, "Schedule \"" + shown + "\": " + why); };
    auto once = [&](bool& seen) {
      if (seen) return false;
      seen = true;
      return true;
    };
    if (token == "GMT") {
      if (s.gmt_) return bad("\"/GMT\" is given twice.");
      s.gmt_ = true;
    } else if (eq == std::string_view::npos) {
      return bad("unknown item \"/" + std::string(token) + "\".");
    } else if (tag == "SD") {
      if (!once(sd)) return bad("\"/SD=\" is given twice.");
      if (!ParseDate(value, &s.startY_, &s.startMo_, &s.startD_))
        return bad("start date \"" + std::string(value) + "\" is not a date YYYYMMDD.");
    } else if (tag == "ST") {
      if (!once(st)) return bad("\"/ST=\" is given twice.");
      if (!ParseClock(value, &s.startH_, &s.startMi_))
        return bad("start time \"" + std::string(value) + "\" is not a time HH:MM.");
    } else if (tag == "ED") {
      if (!once(ed)) return bad("\"/ED=\" is given twice.");
      if (!ParseDate(value, &s.endY_, &s.endMo_, &s.endD_))
        return bad("end date \"" + std::string(value) + "\" is not a date YYYYMMDD.");
      s.hasEnd_ = true;
    } else if (tag == "ET") {
      if (!once(et)) return bad("\"/ET=\" is given twice.");
      if (!ParseClock(value, &s.endH_, &s.endMi_))
        return bad("end time \"" + std::string(value) + "\" is not a time HH:MM.");
    } else if (tag == "IN") {
      if (!once(in)) return bad("\"/IN=\" is given twice.");
      if (s.kind_ == Kind::Daily) {
        // Two digits are required, so "7" is refused and "07" accepted. Zero must not pass:
        // Candidate divides by the interval.
        if (!Digits(value, 2) || Num(value) == 0)
          return bad("day interval \"" + std::string(value) + "\" is not a number 01 to 99.");
        s.intervalDays_ = Num(value);
      } else if (s.kind_ == Kind::Hourly) {
        int h = 0, m = 0;
        // The digit tests come first because Num does not check its input. Hours may go up to 99,
        // and "01:30" becomes 90 minutes; "00:00" would make a zero step in Candidate.
        if (value.size() != 5 || value[2] != ':' || !Digits(value.substr(0, 2), 2) || !Digits(value.substr(3, 2), 2) ||
            (m = Num(value.substr(3, 2))) > 59 || ((h = Num(value.substr(0, 2))) == 0 && m == 0))
          return bad("hour interval \"" + std::string(value) + "\" is not HH:MM of at least one minute.");
        s.intervalMinutes_ = h * 60 + m;
      } else {
        return bad("\"/IN=\" belongs to daily and hourly schedules only.");
      }
    } else if (tag == "DAY") {
      if (!once(day)) return bad("\"/DAY=\" is given twice.");
      if (s.kind_ == Kind::Weekly) {
        if (!ParseDays(value, 0, 6, &s.days_))
          return bad("week days \"" + std::string(value) + "\" are not a list of 0 to 6.");
      } else if (s.kind_ == Kind::Monthly) {
        if (!ParseDays(value, 1, 31, &s.days_))
          return bad("month days \"" + std::string(value) + "\" are not a list of 1 to 31.");
      } else {
        return bad("\"/DAY=\" belongs to weekly and monthly schedules only.");
      }
    } else {
      return bad("unknown item \"/" + std::string(tag) + "=\".");
    }
  }
  auto bad = [&](const std::string& why) { return Fail(error, "Schedule \"" + shown + "\": " + why); };
  if (!sd || !st) return bad("a start date \"/SD=\" and a start time \"/ST=\" are required.");
  if (et && !ed) return bad("\"/ET=\" needs an end date \"/ED=\".");
  if ((s.kind_ == Kind::Daily || s.kind_ == Kind::Hourly) && !in) return bad("the interval \"/IN=\" is missing.");
  if ((s.kind_ == Kind::Weekly || s.kind_ == Kind::Monthly) && !day) return bad("the day list \"/DAY=\" is missing.");
  // Compared only after all items are read, because "/GMT" may stand anywhere and changes what
  // MakeTime returns. An end equal to the start is accepted.
  if (s.hasEnd_ && s.MakeTime(s.endY_, s.endMo_, s.endD_, s.endH_, s.endMi_) <
                       s.MakeTime(s.startY_, s.startMo_, s.startD_, s.startH_, s.startMi_))
    return bad("the end lies before the start.");
  return s;
}

// The day may run past the end of the month: timegm and mktime normalise it, so 32 January becomes
// 1 February. Candidate counts days this way.
std::time_t Schedule::MakeTime(int y, int mo, int d, int h, int mi) const {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  // Lets mktime decide whether summer time applies on that date.
  tm.tm_isdst = -1;
  return gmt_ ? timegm(&tm) : std::mktime(&tm);
}

void Schedule::Split(std::time_t t, std::tm* out) const {
  if (gmt_)
    gmtime_r(&t, out);
  else
    localtime_r(&t, out);
}

std::optional<std::time_t> Schedule::FirstRun(std::time_t from) const { return Candidate(from, false); }

// Strictly later than the given time, so passing the time of a run never returns that same run.
std::optional<std::time_t> Schedule::NextRun(std::time_t after) const {
  if (!repeats()) return std::nullopt;
  return Candidate(after, true);
}

// Finds the earliest run at or after t, or after t only when strict; nullopt when there is none.
std::optional<std::time_t> Schedule::Candidate(std::time_t t, bool strict) const {
  auto ok = [&](std::time_t c) { return strict ? c > t : c >= t; };
  if (kind_ == Kind::Immediate) return t;
  const std::time_t start = MakeTime(startY_, startMo_, startD_, startH_, startMi_);
  std::optional<std::time_t> found;
  switch (kind_) {
    case Kind::Immediate:
      break;
    case Kind::Once:
      // A start that has passed runs at once.
      found = strict ? std::nullopt : std::optional<std::time_t>(std::max(start, t));
      break;
    case Kind::Hourly: {
      // Jumps over the whole steps already elapsed instead of looping through them. Start 08:00,
      // step 90 minutes, t 12:00: two steps lead to 11:00, and the loop moves on to 12:30. Steps
      // are elapsed time, so local clock times may shift when summer time changes.
      const std::time_t step = std::time_t(intervalMinutes_) * 60;
      std::time_t c = start;
      if (c < t) c += ((t - c) / step) * step;
      while (!ok(c)) c += step;
      found = c;
      break;
    }
    case Kind::Daily: {
      // Estimates the interval count, then goes one back, because local days can last 23 or 25
      // hours and the estimate could overshoot. Start 1 January 08:00, every 2 days, t 10 January
      // 08:00: 9 / 2 is 4, less one is 3, giving 7 January; the loop then passes the 9th and stops
      // at the 11th.
      long k = t > start ? long((t - start) / (86400L * intervalDays_)) - 1 : 0;
      if (k < 0) k = 0;
      std::time_t c = MakeTime(startY_, startMo_, startD_ + int(k * intervalDays_), startH_, startMi_);
      while (!ok(c)) {
        ++k;
        // Rebuilt from the calendar date rather than by adding seconds, which keeps the clock time
        // across summer time changes.
        c = MakeTime(startY_, startMo_, startD_ + int(k * intervalDays_), startH_, startMi_);
      }
      found = c;
      break;
    }
    case Kind::Weekly:
    case Kind::Monthly: {
      std::tm day{};
      Split(std::max(start, t), &day);
      // Tries day by day from the later of start and t. Today's time may already have passed,
      // which ok rejects. Months without a listed day are skipped: for day 31, May follows March.
      for (int i = 0; i < 800 && !found; ++i) {
        std::time_t c = MakeTime(day.tm_year + 1900, day.tm_mon + 1, day.tm_mday + i, startH_, startMi_);
        std::tm at{};
        Split(c, &at);
        // The key is read from the converted time, since tm_mday + i may lie beyond the month's
        // end.
        int key = kind_ == Kind::Weekly ? at.tm_wday : at.tm_mday;
        if (c >= start && ok(c) && std::binary_search(days_.begin(), days_.end(), key)) found = c;
      }
      break;
    }
  }
  // The end is inclusive: a run falling exactly on it still counts. This also drops a one-time job
  // whose late start would come after the end.
  if (found && hasEnd_ && *found > MakeTime(endY_, endMo_, endD_, endH_, endMi_)) return std::nullopt;
  return found;
}

}  // namespace plat::console
