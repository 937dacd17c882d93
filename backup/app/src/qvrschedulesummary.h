// The summary lines of a schedule string, as every wizard's summary shows
// them: the repetition, the start, the optional end and the GMT note.
#pragma once

#include "plat/ui/cstring.h"

// The messages of the repetition line: its heading (0: none) and the texts of
// a job run at once, once, daily, hourly, weekly and monthly.
struct QvrScheduleMessages {
  UINT heading, immediately, once, daily, hourly, weekly, monthly;
};
inline constexpr QvrScheduleMessages kQvrScheduleMessages{12099, 14000, 14001, 14002, 14003, 14005, 14006};
// The report wizard's own texts, without a heading.
inline constexpr QvrScheduleMessages kQvrReportScheduleMessages{0, 14196, 14197, 14198, 14199, 14200, 14201};

// text becomes the lines (six blanks, the heading and the repetition; then
// the start, end and GMT lines each after CR LF and twelve blanks).
void QvrGetScheduleSummary(const CString& schedule, CString& text,
                           const QvrScheduleMessages& messages = kQvrScheduleMessages);
