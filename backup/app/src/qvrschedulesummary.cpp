/*
 * Builds the summary by reading fixed positions and tags of the schedule string; its first four
 * characters choose the repetition text, and an immediate job ends after that line.
 */
#include "qvrschedulesummary.h"

#include <cstring>

#include "qvrmessages.h"

namespace {

const char* const kCrLf = "\r\n";
const char* const kInd = "      ";

CString Msg(UINT n) { return CString(GetAppMessage(n)); }

CString Mid(const CString& s, int p, int n) {
  // Positions outside the text give an empty string, so a short schedule leaves gaps in the
  // summary.
  if (p < 0 || n <= 0 || p >= s.GetLength()) return CString();
  return s.Mid(p, n);
}

// The n characters after the tag, or an empty text when s lacks the tag.
CString After(const CString& s, const char* tag, int n) {
  const int at = s.Find(tag);
  if (at < 0) return CString();
  return Mid(s, at + int(strlen(tag)), n);
}

}  // namespace

void QvrGetScheduleSummary(const CString& s, CString& text, const QvrScheduleMessages& m) {
  const CString r = Mid(s, 0, 4);
  text = kInd;
  if (m.heading) text += Msg(m.heading);
  if (r == "/R=I") {
    text += Msg(m.immediately);
    return;
  }
  CString line;
  const int sd = s.Find("/SD=");
  if (r == "/R=O") {
    line = Msg(m.once);
  } else if (r == "/R=D") {
    line = Msg(m.daily) + Mid(s, 8, 2);
  } else if (r == "/R=H") {
    // Takes characters 8 to 9 and 11 to 12, skipping the one between.
    line = Msg(m.hourly) + Mid(s, 8, 2) + " " + Msg(14004) + Mid(s, 11, 2);
  } else if (r == "/R=W") {
    // Runs from character 9 up to "/SD=": with sd 14 that is five characters. Without the tag sd
    // is -1, the length -10 and the text empty.
    line = Msg(m.weekly) + Mid(s, 9, sd - 9);
  } else if (r == "/R=M") {
    line = Msg(m.monthly) + Mid(s, 9, sd - 9);
  } else {
    line = Msg(14007);
    line.Replace("%1", r);
  }
  text += line;
  text += CString(kCrLf) + kInd + kInd + Msg(14008) + After(s, "/SD=", 8) + " " + Msg(14009) + After(s, "/ST=", 5);
  if (s.Find("/ED=") >= 0) {
    text += CString(kCrLf) + kInd + kInd + Msg(14010) + After(s, "/ED=", 8);
    // An end time is shown only together with an end date.
    if (s.Find("/ET=") >= 0) text += CString(" ") + Msg(14011) + After(s, "/ET=", 5);
  }
  if (s.Find("/GMT") >= 0) text += CString(kCrLf) + kInd + kInd + Msg(14012);
}
