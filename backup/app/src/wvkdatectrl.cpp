/*
 * Binds date and time entries to dialog items and converts between time_t, calendar fields and
 * text. Attaching runs in a fixed order: bind the control, set its format from the locale, then
 * show the time. Each step that can fail answers FALSE. The two free functions work without a
 * control.
 */
#include "wvkdatectrl.h"

namespace {
bool Local(time_t t, struct tm& out) { return localtime_r(&t, &out) != nullptr; }
}  // namespace

WvkDateCtrl::~WvkDateCtrl() = default;

BOOL WvkDateCtrl::Attach(UINT id, CWnd* parent) { return AttachAt(id, parent, ::time(nullptr)); }

BOOL WvkDateCtrl::AttachAt(UINT id, CWnd* parent, time_t time) {
  if (!date_.SubclassDlgItem(id, parent)) return FALSE;
  date_.DateInitByLocale(0);
  return SetDate(time);
}

BOOL WvkDateCtrl::SetDate(time_t time) {
  struct tm t {};
  if (!Local(time, t)) return FALSE;
  // struct tm counts years from 1900 and months from 0: 99 and 2 become 1999 and 3.
  return date_.SetDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

BOOL WvkDateCtrl::GetDate(int& year, int& month, int& day) const { return date_.GetDate(year, month, day); }

WvkTimeCtrl::~WvkTimeCtrl() = default;

BOOL WvkTimeCtrl::Attach(UINT id, CWnd* parent) { return AttachAt(id, parent, ::time(nullptr)); }

BOOL WvkTimeCtrl::AttachAt(UINT id, CWnd* parent, time_t time) {
  if (!time_.SubclassDlgItem(id, parent)) return FALSE;
  time_.TimeInitByLocale(0);
  return SetTime(time);
}

BOOL WvkTimeCtrl::SetTime(time_t time) {
  struct tm t {};
  if (!Local(time, t)) return FALSE;
  return time_.SetTime(t.tm_hour, t.tm_min, t.tm_sec);
}

BOOL WvkTimeCtrl::GetTime(int& hour, int& minute, int& second) const { return time_.GetTime(hour, minute, second); }

std::time_t QvrLocalMoment(int y, int mo, int d, int h, int mi, int s) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // A negative value lets mktime find out whether daylight saving applies. mktime also carries
  // fields out of range, so 31 April becomes 1 May, and answers -1 for a moment it cannot
  // represent.
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

CString QvrMomentText(int y, int mo, int d, int h, int mi, int s) {
  CString t;
  // The year comes first in the arguments but third in the text: 1999, 3, 7, 4, 5, 6 gives
  // "03/07/1999 04:05:06".
  t.Format("%.2d/%.2d/%.4d %.2d:%.2d:%.2d", mo, d, y, h, mi, s);
  return t;
}
