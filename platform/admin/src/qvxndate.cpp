/*
 * Formats and parses dates in one fixed text layout.
 */
#include "plat/admin/qvxndate.h"

#include <cstdio>

CString QvxnDate::GetDateTimeFormat() { return CString("YYYY-MM-DD HH24:MI:SS"); }

CString QvxnDate::GetDate(const COleDateTime& t) { return t.Format("%Y-%m-%d %H:%M:%S"); }

BOOL QvxnDate::ParseDate(LPCTSTR text, COleDateTime& time) {
  int y, mo, d, h, mi, s;
  char tail;
  // tail catches trailing text: a seventh match means something follows the seconds, and the text
  // is refused.
  if (!text || std::sscanf(text, "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) return FALSE;
  return time.SetDateTime(y, mo, d, h, mi, s) == 0;
}
