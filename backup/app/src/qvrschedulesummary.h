// The summary lines of a schedule string, as every wizard's summary shows
// them: the repetition, the start, the optional end and the GMT note.
#pragma once

#include "plat/ui/cstring.h"

// text becomes the lines (six blanks, message 12099 and the repetition; then
// the start, end and GMT lines each after CR LF and twelve blanks).
void QvrGetScheduleSummary(const CString& schedule, CString& text);
