/*
 * Turns the values of report fields into text. The base class supplies neutral defaults, and the
 * typed fields override what they support: numbers are printed and held to the field width,
 * strings take numbers by formatting them first, and dates, page numbers and repeated patterns
 * have their own rules. The report writer later wraps and places the text.
 */
#include "zkwr_field.h"

#include <cstdio>

#include "zkst_arg.h"

namespace {

// Source of the current date for zkwr_now(); while it is null, a default ZKDT_Date is returned.
zkwr_clock_fn g_clock = nullptr;

// The number's text, or the width filled with "*" when it is wider.
ZKST_String Fit(const char* text, long width) {
  ZKST_String s(text);
  // With width 3, "1234" becomes "***", so a cut number is not mistaken for a smaller one. A width
  // of 0 or less gives an empty string.
  if (static_cast<long>(s.CharCount()) > width)
    return ZKST_String('*', static_cast<unsigned long>(width > 0 ? width : 0));
  return s;
}

}  // namespace

void zkwr_set_clock(zkwr_clock_fn clock) { g_clock = clock; }
ZKDT_Date zkwr_now() { return g_clock ? g_clock() : ZKDT_Date(); }

ZKWR_Field::ZKWR_Field(zkwr_field_name_t name, long line, long column, long width, long indent, long fillchar,
                       zkwr_field_just_t data_just, zkwr_field_just_t column_just, long attributes,
                       zkwr_field_type_t type)
    : m_name(name),
      m_attributes(attributes),
      m_type(type),
      m_column(static_cast<int32_t>(column)),
      m_width(static_cast<int32_t>(width)),
      m_line(static_cast<int32_t>(line)),
      m_indent(static_cast<int32_t>(indent)),
      m_fillchar(static_cast<int32_t>(fillchar)),
      m_data_just(data_just),
      m_column_just(column_just) {}

ZKST_String ZKWR_Field::String(long, long) const { return m_value; }
ZKST_String ZKWR_Field::String() const { return m_value; }
// The base setters do nothing, so a value of a type that a field class does not override is
// silently dropped.
void ZKWR_Field::Set(long, const ZKST_String&) {}
void ZKWR_Field::Set(const ZKDT_Date&) {}
void ZKWR_Field::Set(const ZKST_String&) {}
void ZKWR_Field::Set(double) {}
void ZKWR_Field::Set(unsigned long) {}
void ZKWR_Field::Set(long) {}
ZKST_String ZKWR_Field::Title() const { return m_value; }
long ZKWR_Field::Level() const { return 0; }

ZKST_String ZKWR_Int::String() const {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", m_int);
  return Fit(buf, m_width);
}

ZKST_String ZKWR_Uns::String() const {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%u", m_uns);
  return Fit(buf, m_width);
}

ZKST_String ZKWR_Float::String() const {
  // The largest double has 309 digits before the point, so sign, point and decimals fit easily.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.2f", m_float);
  return Fit(buf, m_width);
}

void ZKWR_String::Set(double value) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%f", value);
  Set(ZKST_String(buf));
}

void ZKWR_String::Set(unsigned long value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%u", static_cast<unsigned>(value));
  Set(ZKST_String(buf));
}

void ZKWR_String::Set(long value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d", static_cast<int>(value));
  Set(ZKST_String(buf));
}

void ZKWR_External_string::Set(long number) {
  m_string = ZKST_String();
  m_string.LoadMessage(static_cast<unsigned long>(number));
}

ZKST_String ZKWR_Date::String() const {
  ZKST_String s;
  m_date.String(s);
  return s;
}

ZKST_String ZKWR_Curdate::String() const {
  ZKST_String s;
  m_date.String(s);
  return s;
}

ZKST_String ZKWR_Pagenumber::String(long page, long contents) const {
  static const char* const kRoman[] = {"i",  "ii",  "iii",  "iv",  "v",  "vi",  "vii",  "viii",  "ix",  "x",
                                       "xi", "xii", "xiii", "xiv", "xv", "xvi", "xvii", "xviii", "xix", "xx"};
  ZKST_String number;
  // Contents pages 1 to 20 use the table, so page 4 gives "iv"; page 21 falls through to decimal
  // "21". A contents page of 0 or below leaves the number empty.
  if (contents && page <= 20) {
    if (page > 0) number = kRoman[page - 1];
  } else {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld", page);
    number = buf;
  }
  ZKST_String out;
  out.Format(7820, ZKST_Arg(number));
  return out;
}

void ZKWR_Repeating::Set(const ZKST_String& pattern) {
  const long n = std::min(static_cast<long>(pattern.CharCount()), static_cast<long>(m_width));
  // An empty pattern or a zero width ends here, which also keeps n from being a zero divisor
  // below.
  if (n <= 0) return;
  const ZKST_String unit = pattern.Left(static_cast<unsigned long>(n));
  std::string text = m_string.Text();
  // With pattern "-=" and width 5, n is 2: two whole copies and one character of a third give
  // "-=-=-".
  for (long k = 0; k < m_width / n; ++k) text += unit.Text();
  text += unit.Left(static_cast<unsigned long>(m_width % n)).Text();
  m_string = std::move(text);
}
