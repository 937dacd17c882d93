// Date and time entries of the older utility's pages, bound to dialog items.
#pragma once

#include <ctime>

#include "plat/admin/qvxcdate.h"

// The local moment of that date and time (daylight saving as it is then).
std::time_t QvrLocalMoment(int y, int mo, int d, int h, int mi, int s);
// The moment as the pages show and keep it: "MM/DD/YYYY HH:MM:SS".
CString QvrMomentText(int y, int mo, int d, int h, int mi, int s);

class WvkDateCtrl {
 public:
  WvkDateCtrl() = default;
  virtual ~WvkDateCtrl();
  // Binds the parent's item, takes the user's date format and shows today.
  BOOL Attach(UINT id, CWnd* parent);
  BOOL AttachAt(UINT id, CWnd* parent, time_t time);
  // The date of the time in local time.
  BOOL SetDate(time_t time);
  BOOL GetDate(int& year, int& month, int& day) const;
  QvxcDate& Control() { return date_; }

 private:
  QvxcDate date_;
};

class WvkTimeCtrl {
 public:
  WvkTimeCtrl() = default;
  virtual ~WvkTimeCtrl();
  BOOL Attach(UINT id, CWnd* parent);
  BOOL AttachAt(UINT id, CWnd* parent, time_t time);
  // Hour, minute and second of the time in local time.
  BOOL SetTime(time_t time);
  BOOL GetTime(int& hour, int& minute, int& second) const;
  QvxcTime& Control() { return time_; }

 private:
  QvxcTime time_;
};
