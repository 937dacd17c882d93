// Text to number conversions of the variables: the whole text must be a
// decimal number (blanks around it allowed, an empty text is 0).
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "zkex_exception.h"
#include "zkkb_internal.h"

namespace {

// Turns the text of a variable into a 32-bit integer or a double. AtoL and AtoF both strip the
// surrounding blanks, give zero when nothing is left, and check the rest strictly. Text that fails
// goes to Refuse, which signals the error number with the original text and throws, so no partial
// result comes back.
std::string_view Trimmed(const ZKST_String& text) {
  std::string_view s = text.Text();
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

[[noreturn]] void Refuse(long number, const ZKST_String& text) {
  zkkb::Signal(number, {&text});
  throw ZKEX_Exception(number);
}

}  // namespace

namespace zkkb {

int32_t AtoL(const ZKST_String& text) {
  std::string_view s = Trimmed(text);
  if (s.empty()) return 0;
  bool negative = false;
  size_t i = 0;
  if (s[0] == '+' || s[0] == '-') {
    negative = s[0] == '-';
    i = 1;
  }
  if (i == s.size()) Refuse(7038, text);
  int64_t value = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c < '0' || c > '9') Refuse(7038, text);
    value = value * 10 + (c - '0');
    // Checked after each digit, so a long text cannot overflow the 64-bit value. The bound is one
    // above INT32_MAX to let -2147483648 through; 2147483648 without a minus passes here and is
    // refused once the sign is applied.
    if (value > 2147483648LL) Refuse(7038, text);
  }
  if (negative) value = -value;
  if (value > INT32_MAX) Refuse(7038, text);
  return static_cast<int32_t>(value);
}

double AtoF(const ZKST_String& text) {
  std::string_view s = Trimmed(text);
  if (s.empty()) return 0.0;
  const std::string copy(s);
  // strtod also accepts inf, nan and hexadecimal such as 0x1F, so other letters are refused before
  // it runs.
  for (char c : copy) {
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E'))
      Refuse(7037, text);
  }
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || errno == ERANGE || !std::isfinite(v)) Refuse(7037, text);
  return v;
}

}  // namespace zkkb
