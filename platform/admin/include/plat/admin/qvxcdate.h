// Date and time entry on a dialog edit control, in the user's locale format
// (with a four-digit year and seconds).
#pragma once

#include "plat/api.h"

#include "plat/ui/coledatetime.h"
#include "plat/ui/cwnd.h"

class PLAT_API QvxcDate : public CWnd {
 public:
  // Takes the locale's date format; flags are reserved (0).
  BOOL DateInitByLocale(int flags = 0);
  CString GetFormat() const { return format_; }
  BOOL SetDate(int year, int month, int day);
  // FALSE when the text is not a date in the format.
  BOOL GetDate(int& year, int& month, int& day) const;

 private:
  CString format_;
};

class PLAT_API QvxcTime : public CWnd {
 public:
  BOOL TimeInitByLocale(int flags = 0);
  CString GetFormat() const { return format_; }
  BOOL SetTime(int hour, int minute, int second);
  BOOL GetTime(int& hour, int& minute, int& second) const;

 private:
  CString format_;
};
