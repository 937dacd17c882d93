/*
 * Loads numbered messages and converts texts: line ends, identifiers, integers and hexadecimal.
 * The parsing functions return FALSE on bad input instead of a partial result. Apart from
 * LoadMessage, which replaces the object's own text, the functions work only on their arguments.
 */
#include "plat/admin/qvxnstring.h"

#include <cctype>
#include <climits>
#include <cstring>

#include "plat/admin/qvxxcoreutility.h"
#include "plat/resources.h"

BOOL QvxnString::LoadMessage(UINT number, LPCTSTR catalogue, int flag) {
  std::string code = catalogue ? catalogue : "";
  const plat::res::MessageFile* file = nullptr;
  try {
    file = plat::res::MessageFile::Load(code, QvxxCoreUtility::GetLanguageSymbol().str());
  } catch (const std::exception&) {
    file = nullptr;  // a damaged file counts as missing: the number is shown instead
  }
  const std::string* text = file ? file->Find(number) : nullptr;
  // Five digits with leading zeros: catalogue "ABC" and number 942 give "ABC-00942". This stands
  // in for a text that is not found, and with flag 1 it precedes the found one.
  CString head;
  head.Format("%s-%05u", code.c_str(), number);
  if (!text) {
    CString::operator=(head);
    number_ = number;
    return FALSE;
  }
  if (flag == 1)
    CString::operator=(head + ": " + text->c_str());
  else
    CString::operator=(text->c_str());
  number_ = number;
  return TRUE;
}

CString QvxnString::InsertCR(const CString& text) {
  const std::string& in = text.str();
  std::string out;
  out.reserve(in.size() + in.size() / 16);
  // Copied a line at a time.
  size_t from = 0;
  for (size_t nl = in.find('\n'); nl != std::string::npos; nl = in.find('\n', nl + 1)) {
    out.append(in, from, nl - from);
    if (nl == 0 || in[nl - 1] != '\r') out += '\r';
    // from stays on the '\n', which goes out with the next piece: "a\nb" is written as "a", then
    // '\r', then "\nb".
    from = nl;
  }
  out.append(in, from, std::string::npos);
  return CString(std::move(out));
}

CString QvxnString::StripCR(const CString& text) {
  const std::string& in = text.str();
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    // Only a '\r' directly before '\n' goes; a lone one is kept.
    if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n') continue;
    out += in[i];
  }
  return CString(std::move(out));
}

CString QvxnString::GetTamberId(LPCTSTR name) {
  CString s(name);
  s.Trim();
  // A name in double quotes loses them but keeps its case; without quotes, emp becomes EMP.
  if (s.GetLength() >= 2 && s[0] == '"' && s[s.GetLength() - 1] == '"') return s.Mid(1, s.GetLength() - 2);
  return s.MakeUpper();
}

BOOL QvxnString::IsValidTamberID(LPCTSTR name) {
  if (!name) return FALSE;
  size_t n = std::strlen(name);
  if (n >= 2 && name[0] == '"' && name[n - 1] == '"') {
    // The 30-byte limit applies to the name without its quotes, so a pair of quotes alone is
    // refused.
    size_t len = n - 2;
    if (len < 1 || len > 30) return FALSE;
    for (size_t i = 1; i + 1 < n; ++i)
      if (name[i] == '"' || (unsigned char)name[i] < 0x20) return FALSE;
    return TRUE;
  }
  if (n < 1 || n > 30 || !std::isalpha((unsigned char)name[0])) return FALSE;
  for (size_t i = 1; i < n; ++i) {
    unsigned char c = (unsigned char)name[i];
    if (!std::isalnum(c) && c != '_' && c != '$' && c != '#') return FALSE;
  }
  return TRUE;
}

BOOL QvxnString::ConvertToInteger(LPCTSTR text, int& value) {
  if (!text) return FALSE;
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool neg = false;
  if (*p == '+' || *p == '-') neg = *p++ == '-';
  if (!std::isdigit((unsigned char)*p)) return FALSE;
  long long v = 0;
  while (std::isdigit((unsigned char)*p)) {
    v = v * 10 + (*p++ - '0');
    // One above INT_MAX passes here, because the sign is applied later: "-2147483648" is valid,
    // while "2147483648" fails the final range check. Stopping early also keeps v from
    // overflowing.
    if (v > (long long)INT_MAX + 1) return FALSE;
  }
  while (*p == ' ' || *p == '\t') ++p;
  if (*p) return FALSE;
  if (neg) v = -v;
  if (v < INT_MIN || v > INT_MAX) return FALSE;
  value = int(v);
  return TRUE;
}

BOOL QvxnString::HexToRaw(LPCTSTR hex, CByteArray& bytes) {
  bytes.RemoveAll();
  if (!hex) return FALSE;
  size_t n = std::strlen(hex);
  // Two digits make a byte, so an odd count is refused; "0AFF" gives 10 and 255, and an empty text
  // gives no bytes and TRUE.
  if (n % 2) return FALSE;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  bytes.SetSize(int(n / 2));
  for (size_t i = 0; i < n; i += 2) {
    int hi = digit(hex[i]), lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) {
      bytes.RemoveAll();
      return FALSE;
    }
    bytes[int(i / 2)] = BYTE(hi * 16 + lo);
  }
  return TRUE;
}

CString QvxnString::RawToHex(const BYTE* bytes, int length) {
  static const char* d = "0123456789ABCDEF";
  std::string out;
  out.reserve(size_t(length > 0 ? length : 0) * 2);
  for (int i = 0; i < length; ++i) {
    out += d[bytes[i] >> 4];
    out += d[bytes[i] & 15];
  }
  return CString(std::move(out));
}
