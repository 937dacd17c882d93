// The local offset from GMT as the schedule control shows it: "+5.5", "-3.5",
// "+0", "+2". Every schedule page and dialog of the program, the older
// utility's and the file-copy pages too, takes it from here.
#pragma once

#include "plat/timezone.h"
#include "plat/ui/cstring.h"

// offset = -(bias + the standard bias in standard time, or + the daylight bias
// in daylight time; the plain bias when neither is in force). The text is
// "%+1d%s": the hours truncated toward zero and ".5" for a half hour. A rest
// of other than 0 or 30 minutes is reported as a failed internal check of
// source, and the text is built as for 0. TRUE.
BOOL QvrMakeGmtOffsetText(const TIME_ZONE_INFORMATION& zone, DWORD state, CString& text, LPCTSTR source);
// The same from the system's time zone; FALSE (text empty) when it cannot be read.
BOOL QvrGetGmtOffsetText(CString& text, LPCTSTR source);
