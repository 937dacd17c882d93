#include "zkva_int.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "zkex_exception.h"
#include "zkfc_hooks.h"
#include "zkut_workbench.h"
#include "zkmm_message.h"
#include "zkst_arg.h"
#include "zkst_string.h"
#include "zkva_float.h"

namespace {

[[noreturn]] void RangeError(long number, const ZKST_String& text) {
  ZKMM_Message* m = ZKMM_Message::NewMessage(number);
  m->AddArg(text);
  m->Signal();
  throw ZKEX_Exception(number);
}

// A truncated double as a 64-bit integer; out of range raises 7034.
int64_t Truncate(double v) {
  if (!(v > -9223372036854775808.0 && v < 9223372036854775808.0)) throw ZKEX_IntegerOverflow();
  return static_cast<int64_t>(v);
}

}  // namespace

long zkva_parse_long(const ZKST_String& text) {
  ZKST_String t(text.Text());
  t.TrimTrailing();
  errno = 0;
  char* end = nullptr;
  const char* s = t.c_str();
  long v = std::strtol(s, &end, 10);
  if (errno == ERANGE || (errno == 0 && end != s && (v > INT32_MAX || v < INT32_MIN))) RangeError(7038, text);
  if (end == s || *end != '\0') throw ZKEX_TypeMismatch();
  // Digits must have been read: strtol accepts a lone sign as nothing read.
  return v;
}

double zkva_parse_double(const ZKST_String& text) {
  ZKST_String t(text.Text());
  t.TrimTrailing();
  errno = 0;
  char* end = nullptr;
  const char* s = t.c_str();
  double v = std::strtod(s, &end);
  if (errno == ERANGE && end != s) RangeError(7037, text);
  if (end == s || *end != '\0') throw ZKEX_TypeMismatch();
  return v;
}

void ZKVA_Int::Overflow() { throw ZKEX_IntegerOverflow(); }

ZKVA_Int& ZKVA_Int::operator=(const ZKVA_BaseType& other) {
  if (!other.IsInt()) Mismatch();
  if (&other != this) m_value = static_cast<const ZKVA_Int&>(other).m_value;
  return *this;
}

long ZKVA_Int::IsMissing() const { return IsScale2() ? m_value == -999 * 100 : m_value == -999; }

long ZKVA_Int::SetMissing() {
  if (IsScale2()) {
    SetUnsafe();
    m_value = -999 * 100;
  } else {
    m_value = -999;
  }
  return 1;
}

unsigned long ZKVA_Int::UInt() const {
  RequireUnsafe();
  return static_cast<uint32_t>(m_value);
}
short ZKVA_Int::Short() const {
  RequireUnsafe();
  return static_cast<short>(m_value);
}
unsigned short ZKVA_Int::UShort() const {
  RequireUnsafe();
  return static_cast<unsigned short>(m_value);
}
char ZKVA_Int::Char() const {
  RequireUnsafe();
  return static_cast<char>(m_value);
}
unsigned char ZKVA_Int::UChar() const {
  RequireUnsafe();
  return static_cast<unsigned char>(m_value);
}
double ZKVA_Int::Float() const {
  RequireUnsafe();
  return m_value;
}

void ZKVA_Int::String(ZKST_String& text) const { text.Set(static_cast<long>(m_value), "%d"); }

void ZKVA_Int::String(ZKST_String& text, unsigned long n) const { text.Set(n, "%lu"); }

namespace {
// The value's 32 bits read as unsigned (a 64-bit long would sign-extend).
unsigned long AsUnsigned(int32_t v) { return static_cast<uint32_t>(v); }
}  // namespace

void ZKVA_Int::Date(ZKDT_Date&) const { Mismatch(); }
void ZKVA_Int::Set(const ZKDT_Date&, const char*) { Mismatch(); }

void ZKVA_Int::Set(const ZKST_String& text, const char*) { m_value = static_cast<int32_t>(zkva_parse_long(text)); }

void ZKVA_Int::Set(double value, const char*) {
  RequireUnsafe();
  m_value = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(Truncate(value))));
}

void ZKVA_Int::Set(unsigned char value, const char*) { m_value = value; }
void ZKVA_Int::Set(char value, const char*) { m_value = static_cast<signed char>(value); }
void ZKVA_Int::Set(unsigned short value, const char*) { m_value = value; }
void ZKVA_Int::Set(short value, const char*) { m_value = value; }

void ZKVA_Int::Set(unsigned long value, const char*) {
  RequireUnsafe();
  m_value = static_cast<int32_t>(static_cast<uint32_t>(value));
}

void ZKVA_Int::Set(long value, const char*) {
  if (value > INT32_MAX || value < INT32_MIN) {
    // Wider than the value: only an unsafe value keeps the low-order bits.
    RequireUnsafe();
  }
  m_value = static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long>(value)));
}

long ZKVA_Int::Compare(const ZKVA_BaseType& other) const {
  if (!other.IsInt()) Mismatch();
  int32_t o = static_cast<const ZKVA_Int&>(other).m_value;
  return m_value < o ? -1 : m_value > o ? 1 : 0;
}

namespace {

void MissingText(const ZKVA_BaseType& v, ZKST_String& text) { text.Format(v.UseDefaulted() ? 7154 : 7155); }

// The upper-cased words that mean 0, and those that mean 1, loaded once.
struct Words {
  std::vector<std::string> zero, one;
};

std::mutex g_wordsLock;
Words* g_words = nullptr;

std::string Upper(unsigned long number) {
  ZKST_String s;
  s.LoadMessage(number);
  s.TrimLeading();
  s.TrimTrailing();
  s.UpCase();
  return s.Text();
}

const Words& TrueFalseWords() {
  std::lock_guard<std::mutex> g(g_wordsLock);
  // Loaded again while the second word reads empty (the texts were not there yet).
  if (!g_words || g_words->zero.size() < 2 || g_words->zero[1].empty()) {
    auto* w = new Words;
    w->zero = {"0", Upper(7159), Upper(7157), Upper(7161)};
    w->one = {"1", Upper(7158), Upper(7156), Upper(7160)};
    delete g_words;
    g_words = w;
  }
  return *g_words;
}

bool IsPrefixOf(const std::string& input, const std::string& word) {
  return !word.empty() && input.size() <= word.size() && word.compare(0, input.size(), input) == 0;
}

}  // namespace

void ZKVA_Int::Display(ZKST_String& text) {
  if (IsTrueFalse()) {
    text.Format(m_value ? 7158 : 7159);
  } else if (IsScale2()) {
    SetUnsafe();
    double v = m_value * 0.01;
    if (v == -999.0)
      MissingText(*this, text);
    else
      text.Set(v, "%.2f");
  } else if (IsScaleK()) {
    if (m_value == -999) {
      MissingText(*this, text);
    } else {
      ZKST_String n;
      if (Type() & ZKVA_UNSIGNED)
        String(n, AsUnsigned(m_value));
      else
        String(n);
      text.Format(ZKST_String("%1K"), ZKST_Arg(n));
    }
  } else if (IsObjtype()) {
    const unsigned long number = static_cast<unsigned long>(ZKUT_Workbench::MapSymbol(m_value));
    if (number)
      text.Format(number);
    else
      text.Copy("");
  } else if (IsEnableDisable()) {
    text.Format(m_value ? 7156 : 7157);
  } else if (m_value == -999) {
    MissingText(*this, text);
  } else if (Type() & ZKVA_UNSIGNED) {
    String(text, AsUnsigned(m_value));
  } else {
    String(text);
  }
}

void ZKVA_Int::Validate(const ZKST_String& text) {
  if (IsTrueFalse() || IsEnableDisable()) {
    ZKST_String in(text.Text());
    in.TrimLeading();
    in.TrimTrailing();
    in.UpCase();
    const std::string& s = in.Text();
    if (s.empty()) {
      m_value = 0;
      return;
    }
    const Words& w = TrueFalseWords();
    for (const auto& word : w.zero)
      if (IsPrefixOf(s, word)) {
        m_value = 0;
        return;
      }
    for (const auto& word : w.one)
      if (IsPrefixOf(s, word)) {
        m_value = 1;
        return;
      }
    // A number means what it says; any other word is refused.
    m_value = zkva_parse_long(in) != 0 ? 1 : 0;
    return;
  }
  if (IsScale2()) {
    SetUnsafe();
    double v = zkva_parse_double(text) * 100.0;
    int64_t t = Truncate(v);
    if (t > INT32_MAX || t < INT32_MIN) throw ZKEX_IntegerOverflow();
    m_value = static_cast<int32_t>(t);
    return;
  }
  Set(text);
}

void ZKVA_Int::ValidateRange(const ZKST_String& text, long lo, long hi) {
  const int32_t kept = m_value;
  Validate(text);
  long l = lo, h = hi;
  if (IsScale2()) {
    if (l != -999) l *= 100;
    if (h != -999) h *= 100;
  }
  bool out = (lo != -999 && m_value < l) || (hi != -999 && m_value > h);
  if (!out) return;
  m_value = kept;
  RangeError(lo, hi);
}
