/*
 * Stores a date and time as a double counting days from 1899-12-30 and converts it to and from
 * calendar fields. SetDateTime is where fields are checked and encoded, and Split is where they
 * are decoded; the getters, formatting and arithmetic go through them. Both rest on a pair of
 * day-number conversions based on 1970-01-01, shifted by kEpochOffset. An invalid status makes the
 * getters return -1 and is kept by arithmetic.
 */
#include "plat/ui/coledatetime.h"

#include <cmath>
#include <cstdio>

namespace {
// Days from 1970-01-01 for a proleptic Gregorian date.
long long DaysFromCivil(int y, unsigned m, unsigned d) {
  // Years are counted from March, so the leap day falls at the end and month lengths follow one
  // formula. For 1899-12-30: era 4, yoe 299, doy 304, doe 109511, result -25569.
  y -= m <= 2;
  // Subtracting 399 makes the division round down for negative years, which keeps yoe within 0 to
  // 399.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + (long long)doe - 719468;
}
// Inverse of DaysFromCivil. Day 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10, hence
// 1970-01-01.
void CivilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = unsigned(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = int(doy - (153 * mp + 2) / 5 + 1);
  m = int(mp < 10 ? mp + 3 : mp - 9);
  // Uses the m assigned just above: January and February belong to the next calendar year.
  y = int((long long)yoe + era * 400 + (m <= 2));
}
const long long kEpochOffset = DaysFromCivil(1899, 12, 30);  // days of 1899-12-30 from 1970-01-01
bool Leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// m must be 1 to 12; SetDateTime tests the month before it calls this.
int MonthDays(int y, int m) {
  static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && Leap(y) ? 29 : d[m - 1];
}
}  // namespace

// The whole span is rounded to seconds before it is split, so the three parts agree with one
// another. The sign is dropped: -1.5 days is 129600 seconds, 36 hours, and returns 12.
int COleDateTimeSpan::GetHours() const { return int(std::llround(std::fabs(m_span) * 86400) / 3600 % 24); }
int COleDateTimeSpan::GetMinutes() const { return int(std::llround(std::fabs(m_span) * 86400) / 60 % 60); }
int COleDateTimeSpan::GetSeconds() const { return int(std::llround(std::fabs(m_span) * 86400) % 60); }

COleDateTime& COleDateTime::operator=(time_t t) {
  std::tm tm{};
  if (!localtime_r(&t, &tm)) {
    m_status = invalid;
    return *this;
  }
  // The fields are local time, so the stored value carries no time zone.
  SetDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return *this;
}

COleDateTime COleDateTime::GetCurrentTime() { return COleDateTime(std::time(nullptr)); }

// Returns 0 on success and 1 on a field out of range, which also resets the value to 0.
int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
  if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > MonthDays(year, month) || hour < 0 ||
      hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    m_dt = 0;
    m_status = invalid;
    return 1;
  }
  double days = double(DaysFromCivil(year, unsigned(month), unsigned(day)) - kEpochOffset);
  // For 1899-12-29 06:00, days is -1 and frac 0.25, stored as -1.25.
  double frac = (hour * 3600 + minute * 60 + second) / 86400.0;
  // Before the epoch the fraction counts forward from the (negative) day, as the format defines.
  m_dt = days >= 0 ? days + frac : days - frac;
  m_status = valid;
  return 0;
}

bool COleDateTime::Split(Fields& f) const {
  if (m_status != valid) return false;
  // Truncating toward zero and taking the absolute fraction undoes the sign rule of SetDateTime:
  // -1.25 gives day -1 and 21600 seconds, 06:00.
  double whole = std::trunc(m_dt);
  double frac = std::fabs(m_dt - whole);
  // Most second counts have no exact binary fraction, so truncating here could lose a second.
  long long secs = std::llround(frac * 86400.0);
  long long day = (long long)whole;
  if (secs >= 86400) {
    secs -= 86400;
    day += m_dt >= 0 ? 1 : -1;
  }
  CivilFromDays(day + kEpochOffset, f.y, f.mo, f.d);
  f.h = int(secs / 3600);
  f.mi = int(secs / 60 % 60);
  f.s = int(secs % 60);
  return true;
}

int COleDateTime::GetYear() const { Fields f; return Split(f) ? f.y : -1; }
int COleDateTime::GetMonth() const { Fields f; return Split(f) ? f.mo : -1; }
int COleDateTime::GetDay() const { Fields f; return Split(f) ? f.d : -1; }
int COleDateTime::GetHour() const { Fields f; return Split(f) ? f.h : -1; }
int COleDateTime::GetMinute() const { Fields f; return Split(f) ? f.mi : -1; }
int COleDateTime::GetSecond() const { Fields f; return Split(f) ? f.s : -1; }

int COleDateTime::GetDayOfWeek() const {
  Fields f;
  if (!Split(f)) return -1;
  long long days = DaysFromCivil(f.y, unsigned(f.mo), unsigned(f.d));  // 1970-01-01 was a Thursday
  // The added 7 keeps the remainder positive before 1970. Day -1 gives (-1 + 7 + 4) % 7 = 3, a
  // Wednesday, returned as 4.
  int wd = int(((days % 7) + 7 + 4) % 7);                                // 0 = Sunday
  return wd + 1;
}

int COleDateTime::GetDayOfYear() const {
  Fields f;
  if (!Split(f)) return -1;
  return int(DaysFromCivil(f.y, unsigned(f.mo), unsigned(f.d)) - DaysFromCivil(f.y, 1, 1)) + 1;
}

bool COleDateTime::GetAsTm(std::tm& tm) const {
  Fields f;
  if (!Split(f)) return false;
  tm = std::tm{};
  tm.tm_year = f.y - 1900;
  tm.tm_mon = f.mo - 1;
  tm.tm_mday = f.d;
  tm.tm_hour = f.h;
  tm.tm_min = f.mi;
  tm.tm_sec = f.s;
  tm.tm_wday = GetDayOfWeek() - 1;
  tm.tm_yday = GetDayOfYear() - 1;
  // Leaves it to mktime to work out whether daylight saving applies.
  tm.tm_isdst = -1;
  return true;
}

CString COleDateTime::Format(const char* format) const {
  std::tm tm;
  if (!format || !GetAsTm(tm)) return CString();
  char buf[512];
  // strftime returns 0 when the result does not fit the buffer, so an overlong result comes back
  // empty.
  size_t n = std::strftime(buf, sizeof buf, format, &tm);
  return CString(buf, int(n));
}

bool COleDateTime::ParseDateTime(const char* text) {
  if (!text) return false;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail = 0;
  int n;
  // The count of converted fields selects the form: "2024-03-05 14:30" yields 5 and leaves seconds
  // at 0. Text right after the seconds fills tail, making 7, and the form is refused.
  if ((n = std::sscanf(text, "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail)) >= 3 && n <= 6) {
  } else if ((n = std::sscanf(text, "%2d/%2d/%4d %2d:%2d:%2d%c", &mo, &d, &y, &h, &mi, &s, &tail)) >= 3 && n <= 6) {
  } else if ((n = std::sscanf(text, "%2d:%2d:%2d%c", &h, &mi, &s, &tail)) >= 2 && n <= 3) {
    return SetTime(h, mi, s) == 0;
  } else {
    m_status = invalid;
    return false;
  }
  return SetDateTime(y, mo, d, h, mi, s) == 0;
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& sp) const {
  COleDateTime r = *this;
  if (m_status != valid) return r;
  // Work in linear seconds so the sign convention before the epoch stays right.
  Fields f;
  Split(f);
  long long base = (DaysFromCivil(f.y, unsigned(f.mo), unsigned(f.d)) * 86400LL) + f.h * 3600 + f.mi * 60 + f.s;
  long long t = base + std::llround(sp.m_span * 86400.0);
  // Rounds down, so times before 1970 keep a non-negative second of day: t = -1 gives day -1 and
  // second 86399.
  long long day = t >= 0 ? t / 86400 : -((-t + 86399) / 86400);
  long long sec = t - day * 86400;
  int y, m, d;
  CivilFromDays(day, y, m, d);
  // A sum outside the years 100 to 9999 makes r invalid.
  r.SetDateTime(y, m, d, int(sec / 3600), int(sec / 60 % 60), int(sec % 60));
  return r;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& sp) const { return *this + COleDateTimeSpan(-sp.m_span); }
