/*
 * Wraps the client core's decimal arithmetic: conversions and operations hand their status to a
 * check that returns on success and throws otherwise. Apply picks the routine by Op and sends its
 * status through CheckArithmetic. Conversions from and to text need the NLS language id, whose
 * accessor opens the NLS context if it is not open yet.
 */
#include "zknu_ops.h"

#include <cstdint>
#include <cstring>

#include "zkex_exception.h"
#include "zknlscontext.h"
#include "zkst_string.h"

namespace m40 = plat::mantle40;

namespace zknu {

void CheckToNumber(int status) {
  if (status == m40::kOk) return;
  if (status == m40::kOverflow) throw ZKEX_NumberOverflow();
  throw ZKEX_NumberConversion();
}

void CheckToInteger(int status) {
  if (status == m40::kOk) return;
  if (status == m40::kOverflow) throw ZKEX_IntegerOverflow();
  throw ZKEX_NumberConversion();
}

void CheckArithmetic(int status, bool division) {
  if (status == m40::kInvalid) {
    // Div and Mod give 7103, the other operations 7105. The message is signalled before the throw,
    // so the pending list carries the same number as the exception.
    const long number = division ? 7103 : 7105;
    zkex_signal(number);
    throw ZKEX_Error(number);
  }
  CheckToNumber(status);
}

void FromLong(long value, Byte* out, int* len) {
  // Widened to 64 bits, so the size passed is 8 whatever the width of long.
  const int64_t v = value;
  CheckToNumber(m40::FromInt(&v, sizeof v, m40::kSigned, out, len));
}

void FromULong(unsigned long value, Byte* out, int* len) {
  const uint64_t v = value;
  CheckToNumber(m40::FromInt(&v, sizeof v, m40::kUnsigned, out, len));
}

void FromDouble(double value, Byte* out, int* len) { CheckToNumber(m40::FromDouble(&value, 8, out, len)); }

void FromText(const char* text, Byte* out, int* len) {
  const ZKST_String s(text);
  CheckToNumber(
      m40::FromText(text, static_cast<int>(s.CharCount()), out, len, 0, 0, 0, 0, 0, ZKNLSContext::LanguageId()));
}

long ToLong(const Byte* num, int len) {
  int64_t v = 0;
  CheckToInteger(m40::ToInt(num, len, &v, sizeof v, m40::kSigned));
  return static_cast<long>(v);
}

unsigned long ToULong(const Byte* num, int len) {
  uint64_t v = 0;
  CheckToInteger(m40::ToInt(num, len, &v, sizeof v, m40::kUnsigned));
  return static_cast<unsigned long>(v);
}

double ToDouble(const Byte* num, int len) {
  double d = 0;
  CheckToNumber(m40::ToDouble(num, len, &d, 8));
  return d;
}

std::string ToText(const Byte* num, int len) {
  char buf[64];
  // Offers one byte less than the buffer holds, leaving room for the terminating zero.
  CheckToNumber(m40::ToText(num, len, buf, 63, ZKNLSContext::LanguageId()));
  return buf;
}

void Apply(Op op, const Byte* a, int a_len, const Byte* b, int b_len, Byte* out, int* out_len) {
  // An op that matches no case keeps this status and ends in ZKEX_NumberConversion.
  int st = m40::kNotConvertible;
  switch (op) {
    case Op::Add:
      st = m40::Add(a, a_len, b, b_len, out, out_len);
      break;
    case Op::Sub:
      st = m40::Sub(a, a_len, b, b_len, out, out_len);
      break;
    case Op::Mul:
      st = m40::Mul(a, a_len, b, b_len, out, out_len);
      break;
    case Op::Div:
      st = m40::Div(a, a_len, b, b_len, out, out_len);
      break;
    case Op::Mod:
      st = m40::Mod(a, a_len, b, b_len, out, out_len);
      break;
    case Op::Log:
      // The operands are swapped, base first: a = 100 and b = 10 calls Log with 10, then 100, and
      // gives 2.
      st = m40::Log(b, b_len, a, a_len, out, out_len);
      break;  // a to the base b
  }
  CheckArithmetic(st, op == Op::Div || op == Op::Mod);
}

int Compare(const Byte* a, int a_len, const Byte* b, int b_len) { return m40::Cmp(a, a_len, b, b_len); }

}  // namespace zknu
