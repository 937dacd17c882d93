/*
 * Formats failed assertions and printf-style messages for the trace output; a failed assertion is
 * only reported, and execution goes on.
 */
#include "plat/admin/qmrtrace.h"

#include <cstdarg>

#include "plat/ui/cstring.h"
#include "plat/ui/trace.h"

void QmrAssertFailedLine(LPCTSTR source, int line) {
  CString s;
  s.Format("Assertion failed: %s, line %d", source ? source : "?", line);
  plat::ui::Trace(s.str());
}

void QmrTrace(LPCTSTR format, ...) {
  va_list args;
  va_start(args, format);
  plat::ui::TraceV(format, args);
  va_end(args);
}
