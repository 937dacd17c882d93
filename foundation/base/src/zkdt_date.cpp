/*
 * Holds a date and time as a value that may be missing, and converts it to and from text. Two text
 * forms are kept apart: a fixed month/day/year form, which parsing and the database binds rely on,
 * and a display form built from the user's locale. Conversions that make no sense for a date, such
 * as to a number or a raw buffer, throw through DateError. Ordering goes through Compare, which
 * settles missing dates before it uses the operators.
 */
#include "zkdt_date.h"

#include <locale.h>

#include <clocale>
#include <cstdio>
#include <ctime>

#include "zkex_exception.h"
#include "zkfc_hooks.h"
#include "zkst_arg.h"
#include "zkut_runtimehooks.h"

namespace {

const ZKST_String& CDateMask() {
  static const ZKST_String* m = new ZKST_String("%m/%d/%Y %H:%M:%S");
  return *m;
}
const ZKST_String& CDateScanMask() {
  static const ZKST_String* m = new ZKST_String("%d/%d/%d %d:%d:%d");
  return *m;
}
const ZKST_String& ODateMask() {
  // The form of CDateMask in the server's notation. The masks must change together, or a date
  // written with one is misread by another.
  static const ZKST_String* m = new ZKST_String("MM/DD/YYYY HH24:MI:SS");
  return *m;
}

// The user's locale for dates and times, as the environment names it now
// ("C" when it names none that exists). The caller frees it.
locale_t UserTimeLocale() {
  // A separate locale object leaves the process-wide locale, and so other threads, untouched.
  locale_t l = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  if (!l) l = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
  return l;
}

}  // namespace

void ZKDT_Date::DateError() {
  zkex_signal(7020);
  // It always throws, which is why the value-returning members below need no return statement.
  throw ZKEX_Error(7020);
}

ZKDT_Date::ZKDT_Date() : ZKVA_BaseType(ZKVA_DATE), m_date(COleDateTime::GetCurrentTime()) {}

ZKDT_Date::ZKDT_Date(const COleDateTime& date) : ZKVA_BaseType(ZKVA_DATE), m_date(date) {}

ZKDT_Date::ZKDT_Date(const ZKST_String& text, const ZKST_String& mask) : ZKVA_BaseType(ZKVA_DATE) {
  // No text means now, not a missing date.
  if (text.IsMissing() || !text.IsNotEmpty())
    m_date = COleDateTime::GetCurrentTime();
  else
    Set(text, mask.c_str());
}

ZKDT_Date::ZKDT_Date(const ZKDT_Date& other) : ZKVA_BaseType(ZKVA_DATE), m_date(other.m_date) {}

ZKDT_Date& ZKDT_Date::operator=(const ZKDT_Date& other) {
  if (this != &other) m_date = other.m_date;
  return *this;
}

long ZKDT_Date::SetMissing() {
  m_date.SetStatus(COleDateTime::null);
  return 1;
}

// From here to ExtendString a date refuses raw and numeric access. Callers that need bytes, such
// as the stream's BindParams, convert it to text first.
unsigned long ZKDT_Date::BufferSize() const { DateError(); }
unsigned long ZKDT_Date::DataSize() const { DateError(); }
void* ZKDT_Date::Data() { DateError(); }
void ZKDT_Date::Lock() { DateError(); }
void ZKDT_Date::Unlock() { DateError(); }
long ZKDT_Date::IsLocked() const { DateError(); }
long ZKDT_Date::Int() const { DateError(); }
unsigned long ZKDT_Date::UInt() const { DateError(); }
short ZKDT_Date::Short() const { DateError(); }
unsigned short ZKDT_Date::UShort() const { DateError(); }
char ZKDT_Date::Char() const { DateError(); }
unsigned char ZKDT_Date::UChar() const { DateError(); }
double ZKDT_Date::Float() const { DateError(); }
void ZKDT_Date::Set(double, const char*) { DateError(); }
void ZKDT_Date::Set(unsigned char, const char*) { DateError(); }
void ZKDT_Date::Set(char, const char*) { DateError(); }
void ZKDT_Date::Set(unsigned short, const char*) { DateError(); }
void ZKDT_Date::Set(short, const char*) { DateError(); }
void ZKDT_Date::Set(unsigned long, const char*) { DateError(); }
void ZKDT_Date::Set(long, const char*) { DateError(); }
unsigned long ZKDT_Date::ExtendBuffer() { DateError(); }
unsigned long ZKDT_Date::ExtendString() { DateError(); }

void ZKDT_Date::String(ZKST_String& text) const { text.Copy(LocaleTimestampFormat()); }

void ZKDT_Date::String(ZKST_String& text, const ZKST_String& mask) const {
  // Format hands over a heap string that the caller must delete.
  ZKST_String* s = Format(mask);
  text.Copy(*s);
  delete s;
}

void ZKDT_Date::Date(ZKDT_Date& date) const {
  if (&date != this) date.m_date = m_date;
}

void ZKDT_Date::Set(const ZKDT_Date& date, const char*) {
  if (&date != this) m_date = date.m_date;
}

void ZKDT_Date::Set(const ZKST_String& text, const char*) {
  int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
  const int n = std::sscanf(text.c_str(), CDateScanMask().c_str(), &month, &day, &year, &hour, &minute, &second);
  // Five fields are enough, as the seconds may be left out: "12/31/1999 23:59" scans five and
  // keeps second at 0, while "12/31/1999" scans three and is refused.
  if (n == EOF || n < 5) {
    zkex_signal(7095, text);
    throw ZKEX_Error(7095);
  }
  // Two-digit years fall in 1970 to 2069: 69 becomes 2069, 70 becomes 1970. From 100 on the year
  // is taken as written.
  if (year < 70)
    year += 2000;
  else if (year < 100)
    year += 1900;
  m_date.SetDateTime(year, month, day, hour, minute, second);
}

long ZKDT_Date::operator==(const ZKDT_Date& o) const {
  // A missing date equals nothing, not even another missing one; Compare treats that pair
  // differently.
  if (IsMissing() || o.IsMissing()) return 0;
  return m_date.GetStatus() == o.m_date.GetStatus() && m_date.m_dt == o.m_date.m_dt ? 1 : 0;
}

long ZKDT_Date::operator<(const ZKDT_Date& o) const {
  if (IsMissing()) return 0;
  if (o.IsMissing()) return 1;
  return m_date < o.m_date ? 1 : 0;
}

long ZKDT_Date::operator>(const ZKDT_Date& o) const {
  // Missing counts as later than any date that is present, mirroring operator<.
  if (IsMissing()) return o.IsMissing() ? 0 : 1;
  if (o.IsMissing()) return 0;
  return m_date > o.m_date ? 1 : 0;
}

// Missing dates sort after every date and level with each other, so that
// the comparison is a valid ordering.
long ZKDT_Date::Compare(const ZKVA_BaseType& other) const {
  if (!other.IsDate()) DateError();
  const auto& o = static_cast<const ZKDT_Date&>(other);
  // This must come before the operators: two missing dates are neither less nor equal by them, so
  // each would otherwise compare as greater than the other.
  if (IsMissing() && o.IsMissing()) return 0;
  if (*this < o) return -1;
  if (*this == o) return 0;
  return 1;
}

ZKST_String* ZKDT_Date::Format(const ZKST_String& mask) const {
  return new ZKST_String(m_date.Format(mask.c_str()).GetString());
}

ZKST_String ZKDT_Date::LocaleTimestampFormat() const {
  // A missing or invalid date has no fields to show.
  if (IsMissing()) return MissingDateText();
  if (m_date.GetStatus() != COleDateTime::valid) return ZKST_String();
  std::tm tm{};
  // The tm fields count from other bases: Friday 1 March 2024 gives year 124, month 2, weekday 5
  // (Sunday is 0) and day of year 60.
  tm.tm_year = m_date.GetYear() - 1900;
  tm.tm_mon = m_date.GetMonth() - 1;
  tm.tm_mday = m_date.GetDay();
  tm.tm_wday = m_date.GetDayOfWeek() - 1;
  tm.tm_yday = m_date.GetDayOfYear() - 1;
  tm.tm_hour = m_date.GetHour();
  tm.tm_min = m_date.GetMinute();
  tm.tm_sec = m_date.GetSecond();
  tm.tm_isdst = -1;
  char date_text[50] = "";
  char time_text[50] = "";
  if (locale_t loc = UserTimeLocale()) {
    strftime_l(date_text, sizeof date_text, "%x", &tm, loc);
    strftime_l(time_text, sizeof time_text, "%X", &tm, loc);
    freelocale(loc);
  }
  std::string pattern;
  zkut::Getenv("timestamp_format", "-999", pattern);
  // In the pattern %1 stands for the date text and %2 for the time text, so a setting can reorder
  // them or drop one.
  if (pattern.empty()) pattern = "%1 %2";
  ZKST_String out;
  out.Format(ZKST_String(pattern), ZKST_Arg(date_text), ZKST_Arg(time_text));
  return out;
}

ZKST_String ZKDT_Date::CurrentTime() { return ZKDT_Date().LocaleTimestampFormat(); }

COleDateTimeSpan ZKDT_Date::DiffTime(const ZKDT_Date& first, const ZKDT_Date& second) {
  // Positive when second is the later date.
  return second.m_date - first.m_date;
}

ZKST_String& ZKDT_Date::ToLocaleString(const ZKST_String& in, ZKST_String& out) {
  try {
    ZKDT_Date date;
    // A missing or empty text leaves the current time in place. A text that cannot be parsed gives
    // message 7717 instead of an exception.
    if (!in.IsMissing() && in.IsNotEmpty()) date.Set(in);
    out.Set(date);
  } catch (...) {
    out.LoadMessage(7717);
  }
  return out;
}

ZKST_String ZKDT_Date::GetCDateMask() { return CDateMask(); }
ZKST_String ZKDT_Date::GetCDateScanMask() { return CDateScanMask(); }
ZKST_String ZKDT_Date::GetODateMask() { return ODateMask(); }

ZKST_String& ZKDT_Date::MissingDateText() {
  // One string shared by all dates and returned by reference, so assigning to it changes what
  // LocaleTimestampFormat shows for a missing date.
  static ZKST_String* text = new ZKST_String();
  return *text;
}
