// Date and time as days since 30 December 1899 (fraction = time of day),
// with a validity status, and the span between two of them.
#pragma once

#include "plat/api.h"

#include <ctime>

#include "plat/ui/cstring.h"

class PLAT_API COleDateTimeSpan {
 public:
  enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };
  COleDateTimeSpan() = default;
  explicit COleDateTimeSpan(double days) : m_span(days) {}
  COleDateTimeSpan(long days, int hours, int minutes, int seconds) { SetDateTimeSpan(days, hours, minutes, seconds); }
  void SetDateTimeSpan(long days, int hours, int minutes, int seconds) {
    m_span = double(days) + (hours * 3600.0 + minutes * 60.0 + seconds) / 86400.0;
    m_status = valid;
  }
  double GetTotalDays() const { return m_span; }
  double GetTotalHours() const { return m_span * 24; }
  double GetTotalMinutes() const { return m_span * 1440; }
  double GetTotalSeconds() const { return m_span * 86400; }
  long GetDays() const { return long(m_span); }
  int GetHours() const;
  int GetMinutes() const;
  int GetSeconds() const;
  DateTimeSpanStatus GetStatus() const { return m_status; }
  bool operator==(const COleDateTimeSpan& o) const { return m_span == o.m_span; }
  bool operator<(const COleDateTimeSpan& o) const { return m_span < o.m_span; }

  double m_span = 0;
  DateTimeSpanStatus m_status = valid;
};

class PLAT_API COleDateTime {
 public:
  enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

  COleDateTime() = default;
  COleDateTime(int year, int month, int day, int hour, int minute, int second) {
    SetDateTime(year, month, day, hour, minute, second);
  }
  COleDateTime(time_t t) { *this = t; }  // local time
  COleDateTime& operator=(time_t t);

  static COleDateTime GetCurrentTime();

  // 0 when set, 1 (and status invalid) for an impossible date or time.
  int SetDateTime(int year, int month, int day, int hour, int minute, int second);
  int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }
  int SetTime(int hour, int minute, int second) { return SetDateTime(1899, 12, 30, hour, minute, second); }
  void SetStatus(DateTimeStatus s) { m_status = s; }
  DateTimeStatus GetStatus() const { return m_status; }

  // Fields of a valid value; -1 when invalid.
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 = Sunday
  int GetDayOfYear() const;  // 1 = 1 January

  // strftime-style; empty when invalid.
  CString Format(const char* format) const;
  // "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS]", "HH:MM[:SS]", "MM/DD/YYYY[ HH:MM[:SS]]".
  bool ParseDateTime(const char* text);
  // Broken-down local fields; false when invalid.
  bool GetAsTm(std::tm& out) const;

  COleDateTime operator+(const COleDateTimeSpan& s) const;
  COleDateTime operator-(const COleDateTimeSpan& s) const;
  COleDateTimeSpan operator-(const COleDateTime& o) const { return COleDateTimeSpan(m_dt - o.m_dt); }
  bool operator==(const COleDateTime& o) const { return m_status == o.m_status && m_dt == o.m_dt; }
  bool operator!=(const COleDateTime& o) const { return !(*this == o); }
  bool operator<(const COleDateTime& o) const { return m_dt < o.m_dt; }
  bool operator>(const COleDateTime& o) const { return m_dt > o.m_dt; }
  bool operator<=(const COleDateTime& o) const { return m_dt <= o.m_dt; }
  bool operator>=(const COleDateTime& o) const { return m_dt >= o.m_dt; }

  double m_dt = 0;
  DateTimeStatus m_status = valid;

 private:
  struct Fields {
    int y, mo, d, h, mi, s;
  };
  bool Split(Fields& f) const;
};
