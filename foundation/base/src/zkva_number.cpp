/*
 * Keeps a number as encoded bytes in a fixed 22-byte heap buffer with a length beside it, and
 * gives it the conversions, arithmetic and checks of the generic value type. Constructors first
 * set up a default buffer and then convert into it; assignments from plain values go through such
 * a temporary. Arithmetic passes buffer and length pairs to the zknu and mantle40 routines and
 * builds its result in another number. Requests that a number cannot meet, such as a date or a row
 * id, end in Mismatch(), which this code relies on not to return.
 */
#include "zkva_number.h"

#include <cstring>

#include "zkex_exception.h"
#include "zkmm_message.h"
#include "zknu_ops.h"
#include "zkst_string.h"

namespace {
constexpr size_t kStorage = 22;
}

// The constructors below delegate here, so the object already counts as constructed when their
// conversion runs. If that conversion throws, the destructor still runs and frees the buffer.
ZKVA_Number::ZKVA_Number() : ZKVA_BaseType(ZKVA_NUMBER), m_buffer(new unsigned char[kStorage]) {
  std::memset(m_buffer, 0, kStorage);
  m_buffer[0] = 0x80;
}

ZKVA_Number::ZKVA_Number(long value) : ZKVA_Number() {
  // Zero needs no conversion, because the 0x80 byte from the default constructor already stands
  // for it.
  if (value != 0) zknu::FromLong(value, m_buffer, &m_length);
}

ZKVA_Number::ZKVA_Number(unsigned long value) : ZKVA_Number() { zknu::FromULong(value, m_buffer, &m_length); }
ZKVA_Number::ZKVA_Number(double value) : ZKVA_Number() { zknu::FromDouble(value, m_buffer, &m_length); }
ZKVA_Number::ZKVA_Number(const ZKST_String& text) : ZKVA_Number() { zknu::FromText(text.c_str(), m_buffer, &m_length); }

ZKVA_Number::ZKVA_Number(const ZKVA_Number& other) : ZKVA_Number() {
  std::memcpy(m_buffer, other.m_buffer, kStorage);
  m_length = other.m_length;
}

ZKVA_Number::~ZKVA_Number() { delete[] m_buffer; }

void ZKVA_Number::SetBytes(const unsigned char* bytes, int32_t length) {
  // Length 0 means that the first byte counts the bytes after it. With bytes[0] = 21, n is 22 and
  // just fits; with 22, n is 23 and the call throws before the old value is touched.
  const size_t n = length == 0 ? static_cast<size_t>(bytes[0]) + 1 : static_cast<size_t>(length);
  if (length < 0 || n > kStorage) throw ZKEX_NumberConversion();
  // The bytes after n are cleared so that nothing of a longer former value remains. The source
  // must not lie inside m_buffer, since it would be wiped here before the copy.
  std::memset(m_buffer, 0, kStorage);
  std::memcpy(m_buffer, bytes, n);
  m_length = length;
}

ZKVA_Number& ZKVA_Number::operator=(const ZKVA_BaseType& other) {
  // Both sides must be numbers, since the static_cast below does no check of its own.
  if (!ZKVA_BaseType::IsNumber() || !other.IsNumber()) Mismatch();
  if (&other == this) return *this;
  const auto& o = static_cast<const ZKVA_Number&>(other);
  std::memcpy(m_buffer, o.m_buffer, kStorage);
  m_length = o.m_length;
  return *this;
}

ZKVA_Number& ZKVA_Number::operator=(long value) {
  // The conversion runs in a temporary, so if it throws, this object still has its old value. The
  // three assignments that follow work the same way.
  const ZKVA_Number n(value);
  return *this = n;
}
ZKVA_Number& ZKVA_Number::operator=(unsigned long value) {
  const ZKVA_Number n(value);
  return *this = n;
}
ZKVA_Number& ZKVA_Number::operator=(double value) {
  const ZKVA_Number n(value);
  return *this = n;
}
ZKVA_Number& ZKVA_Number::operator=(const ZKST_String& text) {
  const ZKVA_Number n(text);
  return *this = n;
}

ZKVA_Number::operator long() const { return zknu::ToLong(m_buffer, m_length); }
ZKVA_Number::operator unsigned long() const { return zknu::ToULong(m_buffer, m_length); }
ZKVA_Number::operator double() const { return zknu::ToDouble(m_buffer, m_length); }
ZKST_String ZKVA_Number::Text() const { return ZKST_String(zknu::ToText(m_buffer, m_length)); }

int ZKVA_Number::Cmp(const ZKVA_Number& o) const { return zknu::Compare(m_buffer, m_length, o.m_buffer, o.m_length); }

// Each use defines two methods from one zknu operation. The first writes into a new number. The
// assigning one reads its left operand from a copy, because Apply() writes the result into this
// object's own buffer.
#define ZKVA_NUMBER_OP(Name, Assign, op)                                                                  \
  ZKVA_Number ZKVA_Number::Name(const ZKVA_Number& o) const {                                             \
    ZKVA_Number r;                                                                                        \
    zknu::Apply(zknu::Op::op, m_buffer, m_length, o.m_buffer, o.m_length, r.m_buffer, &r.m_length);       \
    return r;                                                                                             \
  }                                                                                                       \
  ZKVA_Number& ZKVA_Number::Assign(const ZKVA_Number& o) {                                                \
    const ZKVA_Number copy(*this);                                                                        \
    zknu::Apply(zknu::Op::op, copy.m_buffer, copy.m_length, o.m_buffer, o.m_length, m_buffer, &m_length); \
    return *this;                                                                                         \
  }
ZKVA_NUMBER_OP(Add, AddAssign, Add)
ZKVA_NUMBER_OP(Sub, SubAssign, Sub)
ZKVA_NUMBER_OP(Mul, MulAssign, Mul)
ZKVA_NUMBER_OP(Div, DivAssign, Div)
ZKVA_NUMBER_OP(Mod, ModAssign, Mod)
#undef ZKVA_NUMBER_OP

ZKVA_Number& ZKVA_Number::operator++() {
  zknu::CheckToNumber(plat::mantle40::Inc(m_buffer, &m_length));
  return *this;
}

ZKVA_Number ZKVA_Number::operator++(int) {
  ZKVA_Number before(*this);
  ++*this;
  return before;
}

ZKVA_Number ZKVA_Number::operator--(int) {
  ZKVA_Number before(*this);
  --*this;
  return before;
}

ZKVA_Number ZKVA_Number::operator-() const {
  ZKVA_Number r;
  zknu::CheckToNumber(plat::mantle40::Neg(m_buffer, m_length, r.m_buffer, &r.m_length));
  return r;
}

ZKVA_Number ZKVA_Number::Exp() const {
  ZKVA_Number r;
  zknu::CheckArithmetic(plat::mantle40::Exp(m_buffer, m_length, r.m_buffer, &r.m_length, 6), false);
  return r;
}

ZKVA_Number ZKVA_Number::Ln() const {
  ZKVA_Number r;
  zknu::CheckArithmetic(plat::mantle40::Ln(m_buffer, m_length, r.m_buffer, &r.m_length), false);
  return r;
}

ZKVA_Number ZKVA_Number::Sqrt() const {
  ZKVA_Number r;
  zknu::CheckArithmetic(plat::mantle40::Sqrt(m_buffer, m_length, r.m_buffer, &r.m_length), false);
  return r;
}

ZKVA_Number ZKVA_Number::Log(const ZKVA_Number& base) const {
  ZKVA_Number r;
  zknu::Apply(zknu::Op::Log, m_buffer, m_length, base.m_buffer, base.m_length, r.m_buffer, &r.m_length);
  return r;
}

// The library answers 1 for an integral value and 2 for one with a fraction. With another answer
// both this and IsFloat() give 0, so one being 0 does not prove the other.
long ZKVA_Number::IsInt() const { return plat::mantle40::IsInt(m_buffer, m_length) == 1 ? 1 : 0; }
long ZKVA_Number::IsFloat() const { return plat::mantle40::IsInt(m_buffer, m_length) == 2 ? 1 : 0; }

// Missing is a reserved value and not a separate flag, so a number that happens to equal
// ZKVA_MISSING also counts as missing.
long ZKVA_Number::IsMissing() const { return Cmp(ZKVA_Number(ZKVA_MISSING)) == 0 ? 1 : 0; }

long ZKVA_Number::SetMissing() {
  *this = ZKVA_MISSING;
  return 1;
}

void ZKVA_Number::Display(ZKST_String& text) {
  if (IsMissing())
    text.Format(UseDefaulted() ? 7154 : 7155);
  else
    String(text);
}

// The text is stored first and checked afterwards. With old value 5, limits 1 to 10 and text "12",
// the object briefly holds 12, goes back to 5, and then RangeError(1, 10) is called.
void ZKVA_Number::ValidateRange(const ZKST_String& text, long lo, long hi) {
  const ZKVA_Number kept(*this);
  Validate(text);
  bool out = false;
  try {
    // A limit equal to ZKVA_MISSING is not checked. With both limits missing Int() is not called,
    // so a fraction is accepted.
    out = (lo != ZKVA_MISSING && Int() < lo) || (hi != ZKVA_MISSING && Int() > hi);
  } catch (...) {
    // A value that is not integral cannot be checked: the old value stays.
    *this = kept;
    throw;
  }
  if (!out) return;
  *this = kept;
  RangeError(lo, hi);
}

unsigned long ZKVA_Number::ExtendBuffer(unsigned long, long) { Mismatch(); }

long ZKVA_Number::Int() const {
  // A fraction is refused here and not rounded; the plain conversion operator does no such check.
  if (!IsInt()) Mismatch();
  return static_cast<long>(*this);
}

unsigned long ZKVA_Number::UInt() const {
  if (!IsInt()) Mismatch();
  return static_cast<unsigned long>(*this);
}

short ZKVA_Number::Short() const {
  RequireUnsafe();
  // Keeps the low 16 bits only, so 70000 becomes 4464 and 40000 becomes -25536. RequireUnsafe()
  // has to permit this first.
  return static_cast<short>(static_cast<long>(*this) & 0xFFFF);
}

unsigned short ZKVA_Number::UShort() const {
  RequireUnsafe();
  return static_cast<unsigned short>(static_cast<unsigned long>(*this) & 0xFFFF);
}

char ZKVA_Number::Char() const { Mismatch(); }
unsigned char ZKVA_Number::UChar() const { Mismatch(); }
void ZKVA_Number::Date(ZKDT_Date&) const { Mismatch(); }
const zk_rowid_t* ZKVA_Number::RowId() const { Mismatch(); }
const zk_hashid_t* ZKVA_Number::HashId() const { Mismatch(); }
double ZKVA_Number::Float() const { return static_cast<double>(*this); }
void ZKVA_Number::String(ZKST_String& text) const { text.Copy(zknu::ToText(m_buffer, m_length)); }

void ZKVA_Number::Set(const zk_hashid_t*, const char*) { Mismatch(); }
void ZKVA_Number::Set(const zk_rowid_t*, const char*) { Mismatch(); }
void ZKVA_Number::Set(const ZKDT_Date&, const char*) { Mismatch(); }
void ZKVA_Number::Set(const ZKST_String& text, const char*) { *this = text; }
void ZKVA_Number::Set(double value, const char*) { *this = value; }
void ZKVA_Number::Set(unsigned char value, const char*) { *this = static_cast<unsigned long>(value); }
// Going through signed char gives the same result whether or not plain char is signed on the
// platform: byte 0xFF is stored as -1 here, and as 255 by the unsigned char overload.
void ZKVA_Number::Set(char value, const char*) { *this = static_cast<long>(static_cast<signed char>(value)); }
void ZKVA_Number::Set(unsigned short value, const char*) { *this = static_cast<unsigned long>(value); }
void ZKVA_Number::Set(short value, const char*) { *this = static_cast<long>(value); }
void ZKVA_Number::Set(unsigned long value, const char*) { *this = value; }
void ZKVA_Number::Set(long value, const char*) { *this = value; }

long ZKVA_Number::Compare(const ZKVA_BaseType& other) const {
  if (!other.IsNumber()) Mismatch();
  return Cmp(static_cast<const ZKVA_Number&>(other));
}
