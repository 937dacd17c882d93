// Object kinds and the small utilities of the workbench.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

#include "plat/process.h"
#include "zkex_exception.h"
#include "zkmm_message.h"
#include "zkut_internal.h"
#include "zkut_workbench.h"

namespace {

[[noreturn]] void Fail(long number, const ZKST_String& insert) {
  zkex_signal(number, insert);
  throw ZKEX_Exception(number);
}

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string Trimmed(const std::string& s, bool leading) {
  std::size_t b = 0, e = s.size();
  while (e > b && IsWhite(s[e - 1])) --e;
  if (leading)
    while (b < e && IsWhite(s[b])) ++b;
  return s.substr(b, e - b);
}

std::string MessageText(long number) {
  ZKST_String t;
  t.LoadMessage(static_cast<unsigned long>(number));
  return t.Text();
}

}  // namespace

namespace zkut {

std::string GroupDigits(long value, std::string_view sep) {
  std::string digits = std::to_string(value);
  if (sep.empty()) return digits;
  const std::size_t start = digits[0] == '-' ? 1 : 0;
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 * sep.size());
  const std::size_t count = digits.size() - start;
  out.append(digits, 0, start);
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0 && (count - i) % 3 == 0) out += sep;
    out += digits[start + i];
  }
  return out;
}

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false, quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
      word += '"';
      in_word = true;
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (in_word) words.push_back(std::move(word));
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(std::move(word));
  return words;
}

void MaskConnectStrings(std::string& text) {
  if (text.find('@') == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\t' || text[i] == '\n') {
      out += text[i++];
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\n') ++end;
    const std::string_view word(text.data() + i, end - i);
    const std::size_t slash = word.find('/');
    const std::size_t at = word.find('@');
    // user (no "/" or "@"), "/", password (no "/"), "@", the rest.
    if (slash != std::string_view::npos && slash > 0 && at != std::string_view::npos && at > slash + 1 &&
        word.substr(slash + 1, at - slash - 1).find('/') == std::string_view::npos) {
      out.append(word.substr(0, slash));
      out.append(word.substr(at));
    } else {
      out.append(word);
    }
    i = end;
  }
  text = std::move(out);
}

}  // namespace zkut

long ZKUT_Workbench::MapSymbol(long code) {
  switch (code) {
#define ZK_TYPE_CASE(c, name, message) \
  case c:                              \
    return message;
#define ZK_TYPE_CASE_UNNAMED(c, message) \
  case c:                                \
    return message;
    ZK_TYPE_KINDS(ZK_TYPE_CASE, ZK_TYPE_CASE_UNNAMED)
#undef ZK_TYPE_CASE
#undef ZK_TYPE_CASE_UNNAMED
    default:
      return 7727;
  }
}

ZKST_String& ZKUT_Workbench::SymbolName(long code, ZKST_String& out) {
  switch (code) {
#define ZK_TYPE_CASE(c, name, message) \
  case c:                              \
    out = #name;                       \
    return out;
#define ZK_TYPE_CASE_UNNAMED(c, message)
    ZK_TYPE_KINDS(ZK_TYPE_CASE, ZK_TYPE_CASE_UNNAMED)
#undef ZK_TYPE_CASE
#undef ZK_TYPE_CASE_UNNAMED
    default:
      out = "???";
      return out;
  }
}

ZKST_String& ZKUT_Workbench::GetName(long kind, const ZKST_String& name, ZKST_String& out) {
  if (kind == 0) kind = -999;
  std::string text = MessageText(MapSymbol(kind));
  std::string n = (kind == 600 || kind == 700) ? std::string() : name.Text();
  text = Trimmed(text, kind == 9999);
  n = Trimmed(n, false);
  ZKST_String upper_text(text), upper_name(n);
  upper_text.UpCase();
  upper_name.UpCase();
  if (upper_name.Text() == upper_text.Text()) n.clear();
  if (!n.empty())
    text += ", '" + n + "',";
  else if (text.empty())
    text = "entry";
  out = text;
  return out;
}

ZKST_String& ZKUT_Workbench::FormatPath(ZKST_String& out, long kind, const ZKST_String& a, const ZKST_String& b,
                                        const ZKST_String& c, const ZKST_String& d) {
  ZKST_String text(MessageText(MapSymbol(kind)));
  text.DownCase();
  std::string r = text.Text() + " '";
  bool first = true;
  for (const ZKST_String* part : {&a, &b, &c, &d}) {
    if (!part->IsNotEmpty()) continue;
    if (!first) r += '.';
    r += part->Text();
    first = false;
  }
  r += '\'';
  out = r;
  return out;
}

void ZKUT_Workbench::AtoL(const ZKST_String& text, long& out) {
  const std::string t = Trimmed(text.Text(), false);
  if (t.empty()) {
    out = 0;
    return;
  }
  const int saved = errno;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(t.c_str(), &end, 10);
  const bool ok = end != t.c_str() && *end == '\0' && errno != ERANGE && v >= INT32_MIN && v <= INT32_MAX;
  if (!ok) Fail(7038, text);
  errno = saved;
  out = static_cast<long>(v);
}

namespace {
// Whether t (after leading white space) is a decimal real: a sign, digits
// with at most one point and at least one digit, and an exponent of digits.
// Hexadecimal, "inf" and "nan", which strtod also reads, are not.
bool DecimalReal(const std::string& t) {
  size_t i = 0;
  while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  size_t digits = 0;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t exponent = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++exponent;
    if (exponent == 0) return false;
  }
  return i == t.size();
}
}  // namespace

void ZKUT_Workbench::AtoF(const ZKST_String& text, double& out) {
  const std::string t = Trimmed(text.Text(), false);
  if (t.empty()) {
    out = 0;
    return;
  }
  if (!DecimalReal(t)) Fail(7037, text);
  const int saved = errno;
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  const bool overflow = errno == ERANGE && std::fabs(v) == HUGE_VAL;
  if (end == t.c_str() || *end != '\0' || overflow) Fail(7037, text);
  errno = saved;
  out = v;
}

namespace {
long YesNo(const ZKST_String& text, long first_message, long second_message) {
  ZKST_String copy(Trimmed(text.Text(), true));
  copy.UpCase();
  if (copy.Text() == "1") return 1;
  if (copy.Text() == "0") return 0;
  const unsigned long n = copy.CharCount();
  ZKST_String first(MessageText(first_message)), second(MessageText(second_message));
  first.UpCase();
  second.UpCase();
  if (first.Left(n).Text() == copy.Text()) return 0;
  if (second.Left(n).Text() == copy.Text()) return 1;
  return 0;
}
}  // namespace

void ZKUT_Workbench::AtoED(const ZKST_String& text, long& out) {
  out = 0;
  out = YesNo(text, 7157, 7156);
}

void ZKUT_Workbench::AtoTF(const ZKST_String& text, long& out) {
  out = 0;
  out = YesNo(text, 7159, 7158);
}

ZKST_String& ZKUT_Workbench::FormatInteger(ZKST_String& out, long value, long) {
  const std::lconv* lc = std::localeconv();
  out = zkut::GroupDigits(static_cast<long>(static_cast<int32_t>(value)),
                          lc && lc->thousands_sep ? lc->thousands_sep : "");
  return out;
}

long ZKUT_Workbench::CompareVersion(const ZKST_String& a, const ZKST_String& b) {
  auto split = [](const ZKST_String& s, long(&parts)[10]) {
    for (long& p : parts) p = 0;
    const std::string t = Trimmed(s.Text(), false);
    std::size_t at = 0;
    for (int i = 0; i < 10 && at <= t.size(); ++i) {
      std::size_t dot = t.find('.', at);
      std::string comp = t.substr(at, dot == std::string::npos ? std::string::npos : dot - at);
      if (comp.empty()) break;
      AtoL(ZKST_String(comp), parts[i]);
      if (dot == std::string::npos) break;
      at = dot + 1;
    }
  };
  long pa[10], pb[10];
  split(a, pa);
  split(b, pb);
  for (int i = 0; i < 10; ++i) {
    if (pa[i] < pb[i]) return -1;
    if (pa[i] > pb[i]) return 1;
  }
  return 0;
}

void ZKUT_Workbench::StripCarriageReturns(ZKST_String& text) {
  if (text.Text().find('\r') == std::string::npos) return;
  std::string t = text.Text();
  t.erase(std::remove(t.begin(), t.end(), '\r'), t.end());
  text = std::move(t);
}

void ZKUT_Workbench::BuildConnectStr(const ZKST_String& user, const ZKST_String& password, const ZKST_String& service,
                                     ZKST_String& out) {
  std::string r = user.Text();
  if (password.IsNotEmpty() && r.find('/') == std::string::npos) r += "/" + password.Text();
  if (service.IsNotEmpty() && r.find('@') == std::string::npos) r += "@" + service.Text();
  out = r;
}

void ZKUT_Workbench::SplitConnectStr(const ZKST_String& connect, ZKST_String& user, ZKST_String& password,
                                     ZKST_String& service) {
  std::string parts[3];
  int current = 0;
  for (char c : connect.Text()) {
    if (c == '/')
      current = 1;
    else if (c == '@')
      current = 2;
    else
      parts[current] += c;
  }
  user = parts[0];
  password = parts[1];
  service = parts[2];
}

ZKST_String& ZKUT_Workbench::DisplayConnectStr(const ZKST_String& connect, ZKST_String& out) {
  ZKST_String user, password, service;
  SplitConnectStr(connect, user, password, service);
  std::string r = user.Text();
  if (service.IsNotEmpty()) r += "@" + service.Text();
  out = r;
  return out;
}

void ZKUT_Workbench::InvokeCommand(const ZKST_String& command) {
  const std::vector<std::string> argv = zkut::SplitCommandLine(command.Text());
  try {
    if (argv.empty()) throw plat::ProcessError("empty command line");
    plat::StartProcess(argv);
  } catch (const std::exception&) {
    std::string shown = command.Text();
    zkut::MaskConnectStrings(shown);
    Fail(7143, ZKST_String(shown));
  }
}
