// The base library's date: the date-time format it gives to the server, and
// dates written in that format.
#pragma once

#include "plat/api.h"

#include "plat/ui/coledatetime.h"

class PLAT_API QvxnDate {
 public:
  // The server-side format of a date-time ("YYYY-MM-DD HH24:MI:SS").
  static CString GetDateTimeFormat();
  // The time written in GetDateTimeFormat; empty for an invalid time.
  static CString GetDate(const COleDateTime& time);
  // Reads a text in GetDateTimeFormat; FALSE when it is not one.
  static BOOL ParseDate(LPCTSTR text, COleDateTime& time);
};
