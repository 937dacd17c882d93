// Failed internal checks and traces of the administration libraries, both
// into the framework's trace sink. A failed check never stops the program.
#pragma once

#include "plat/api.h"

#include "plat/ui/types.h"

// Records "Assertion failed: <source>, line <n>".
PLAT_API void QmrAssertFailedLine(LPCTSTR source, int line);
// printf-style trace.
PLAT_API void QmrTrace(LPCTSTR format, ...) __attribute__((format(printf, 1, 2)));
