#include "zkva_float.h"

#include <climits>

#include "zkex_exception.h"
#include "zkmm_message.h"
#include "zkst_arg.h"
#include "zkst_string.h"

namespace {
int64_t Truncate(double v) {
  if (!(v > -9223372036854775808.0 && v < 9223372036854775808.0)) throw ZKEX_IntegerOverflow();
  return static_cast<int64_t>(v);
}
}  // namespace

ZKVA_Float::ZKVA_Float(double value) : ZKVA_BaseType(ZKVA_FLOAT), m_value(value) {}

ZKVA_Float& ZKVA_Float::operator=(const ZKVA_BaseType& other) {
  if (!other.IsFloat()) Mismatch();
  if (&other != this) m_value = static_cast<const ZKVA_Float&>(other).m_value;
  return *this;
}

long ZKVA_Float::Int() const {
  RequireUnsafe();
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(Truncate(m_value))));
}
unsigned long ZKVA_Float::UInt() const {
  RequireUnsafe();
  return static_cast<uint32_t>(static_cast<uint64_t>(Truncate(m_value)));
}
short ZKVA_Float::Short() const {
  RequireUnsafe();
  return static_cast<short>(static_cast<uint16_t>(static_cast<uint64_t>(Truncate(m_value))));
}
unsigned short ZKVA_Float::UShort() const {
  RequireUnsafe();
  return static_cast<uint16_t>(static_cast<uint64_t>(Truncate(m_value)));
}
char ZKVA_Float::Char() const {
  RequireUnsafe();
  return static_cast<char>(static_cast<uint8_t>(static_cast<uint64_t>(Truncate(m_value))));
}
unsigned char ZKVA_Float::UChar() const {
  RequireUnsafe();
  return static_cast<uint8_t>(static_cast<uint64_t>(Truncate(m_value)));
}

void ZKVA_Float::String(ZKST_String& text) const { text.Set(m_value, "%f"); }

void ZKVA_Float::String(ZKST_String& text, unsigned long decimals) const {
  if (decimals == 0) {
    String(text);
    return;
  }
  ZKST_String format;
  format.Format(ZKST_String("%.%1f"), ZKST_Arg(decimals));
  text.Set(m_value, format.c_str());
}

void ZKVA_Float::Date(ZKDT_Date&) const { Mismatch(); }
void ZKVA_Float::Set(const ZKDT_Date&, const char*) { Mismatch(); }
void ZKVA_Float::Set(const ZKST_String& text, const char*) { m_value = zkva_parse_double(text); }
void ZKVA_Float::Set(double value, const char*) { m_value = value; }
void ZKVA_Float::Set(unsigned char value, const char*) { m_value = value; }
void ZKVA_Float::Set(char value, const char*) { m_value = static_cast<signed char>(value); }
void ZKVA_Float::Set(unsigned short value, const char*) { m_value = value; }
void ZKVA_Float::Set(short value, const char*) { m_value = value; }
void ZKVA_Float::Set(unsigned long value, const char*) { m_value = static_cast<double>(value); }
void ZKVA_Float::Set(long value, const char*) { m_value = static_cast<double>(value); }

long ZKVA_Float::Compare(const ZKVA_BaseType& other) const {
  if (!other.IsFloat()) Mismatch();
  double o = static_cast<const ZKVA_Float&>(other).m_value;
  return m_value < o ? -1 : m_value > o ? 1 : 0;
}

void ZKVA_Float::Display(ZKST_String& text) {
  if (m_value == -999.0)
    text.Format(UseDefaulted() ? 7154 : 7155);
  else
    String(text, Precision());
}

void ZKVA_Float::ValidateRange(const ZKST_String& text, long lo, long hi) {
  const double kept = m_value;
  Validate(text);
  bool out = (lo != -999 && m_value < static_cast<double>(lo)) || (hi != -999 && m_value > static_cast<double>(hi));
  if (!out) return;
  m_value = kept;
  RangeError(lo, hi);
}
