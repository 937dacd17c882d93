/*
 * Implements the string class over a std::string: slicing, searching, trimming, formatting and
 * loading from resources. Indexes and counts are int; slicing and editing clamp them to the
 * string, while searches answer -1 for a bad start or no match. The formatting calls end in
 * FormatV or FormatMessageV, which build the result apart and store it last. GetBuffer and
 * ReleaseBuffer are a pair around direct writes to the characters.
 */
#include "plat/ui/cstring.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "plat/ui/resourcechain.h"

namespace {
inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
// ASCII only, so CompareNoCase does not depend on the locale, unlike MakeUpper and MakeLower.
inline char Fold(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
}  // namespace

int CString::CompareNoCase(const char* o) const {
  if (!o) o = "";
  const char* a = s_.c_str();
  while (*a && *o) {
    char x = Fold(*a++), y = Fold(*o++);
    // Compared as unsigned, so bytes above 127 sort after ASCII whether or not char is signed.
    if (x != y) return (unsigned char)x < (unsigned char)y ? -1 : 1;
  }
  // One string is a prefix of the other here, and the shorter sorts first.
  if (*a) return 1;
  if (*o) return -1;
  return 0;
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  if (first < 0) first = 0;
  if (count < 0) count = 0;
  // substr throws when the start lies past the end, so this must come first. A count that is too
  // large is simply cut.
  if (first >= GetLength()) return CString();
  return CString(s_.substr(size_t(first), size_t(count)));
}

CString CString::Left(int count) const { return count <= 0 ? CString() : CString(s_.substr(0, size_t(count))); }

CString CString::Right(int count) const {
  if (count <= 0) return CString();
  if (count >= GetLength()) return *this;
  return CString(s_.substr(s_.size() - size_t(count)));
}

CString CString::SpanIncluding(const char* set) const {
  size_t n = s_.find_first_not_of(set ? set : "");
  // npos means that no character ended the span, and substr then returns the whole string.
  return CString(s_.substr(0, n));
}

CString CString::SpanExcluding(const char* set) const {
  size_t n = s_.find_first_of(set ? set : "");
  return CString(s_.substr(0, n));
}

CString& CString::MakeUpper() {
  // toupper is undefined for negative values other than EOF, hence the unsigned char cast.
  for (auto& c : s_) c = char(std::toupper((unsigned char)c));
  return *this;
}

CString& CString::MakeLower() {
  for (auto& c : s_) c = char(std::tolower((unsigned char)c));
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(s_.begin(), s_.end());
  return *this;
}

int CString::Replace(char from, char to) {
  int n = 0;
  for (auto& c : s_)
    if (c == from) { c = to; ++n; }
  return n;
}

int CString::Replace(const char* from, const char* to) {
  if (!from || !*from) return 0;
  // Copies, so from and to may point into this string.
  std::string f(from), t(to ? to : "");
  int n = 0;
  std::string out;
  size_t pos = 0;
  for (;;) {
    size_t hit = s_.find(f, pos);
    if (hit == std::string::npos) break;
    out.append(s_, pos, hit - pos);
    out += t;
    // The search goes on after the match in the old text, so inserted text is not scanned again:
    // replacing "a" by "aa" in "aba" gives "aabaa" and returns 2.
    pos = hit + f.size();
    ++n;
  }
  if (n) {
    out.append(s_, pos, std::string::npos);
    s_ = std::move(out);
  }
  return n;
}

int CString::Remove(char c) {
  auto before = s_.size();
  s_.erase(std::remove(s_.begin(), s_.end(), c), s_.end());
  return int(before - s_.size());
}

int CString::Insert(int index, char c) {
  index = std::clamp(index, 0, GetLength());
  s_.insert(size_t(index), 1, c);
  return GetLength();
}

int CString::Insert(int index, const char* s) {
  index = std::clamp(index, 0, GetLength());
  s_.insert(size_t(index), s ? s : "");
  return GetLength();
}

int CString::Delete(int index, int count) {
  if (index < 0) index = 0;
  if (count > 0 && index < GetLength()) s_.erase(size_t(index), size_t(count));
  return GetLength();
}

CString& CString::TrimLeft() {
  size_t i = 0;
  while (i < s_.size() && IsSpace(s_[i])) ++i;
  s_.erase(0, i);
  return *this;
}

CString& CString::TrimLeft(char c) {
  size_t i = 0;
  while (i < s_.size() && s_[i] == c) ++i;
  s_.erase(0, i);
  return *this;
}

CString& CString::TrimLeft(const char* set) {
  s_.erase(0, std::min(s_.find_first_not_of(set ? set : ""), s_.size()));
  return *this;
}

CString& CString::TrimRight() {
  size_t n = s_.size();
  while (n > 0 && IsSpace(s_[n - 1])) --n;
  s_.resize(n);
  return *this;
}

CString& CString::TrimRight(char c) {
  size_t n = s_.size();
  while (n > 0 && s_[n - 1] == c) --n;
  s_.resize(n);
  return *this;
}

CString& CString::TrimRight(const char* set) {
  size_t n = s_.find_last_not_of(set ? set : "");
  // npos means that only characters from set were found, so everything goes.
  s_.resize(n == std::string::npos ? 0 : n + 1);
  return *this;
}

int CString::Find(char c, int start) const {
  if (start < 0 || start >= GetLength()) return -1;
  size_t p = s_.find(c, size_t(start));
  return p == std::string::npos ? -1 : int(p);
}

int CString::Find(const char* s, int start) const {
  // Unlike the char overload, a start equal to the length is accepted.
  if (start < 0 || start > GetLength()) return -1;
  size_t p = s_.find(s ? s : "", size_t(start));
  return p == std::string::npos ? -1 : int(p);
}

int CString::ReverseFind(char c) const {
  size_t p = s_.rfind(c);
  return p == std::string::npos ? -1 : int(p);
}

int CString::FindOneOf(const char* set) const {
  size_t p = s_.find_first_of(set ? set : "");
  return p == std::string::npos ? -1 : int(p);
}

// Runs of delimiters count as one, so empty fields are not returned. For "a,,b" with ",", start
// goes 0, 2, 4, yielding "a" and "b", and the third call sets it to -1. The last token leaves
// start at the length, so test for -1 after each call, before using the result.
CString CString::Tokenize(const char* set, int& start) const {
  if (start < 0) return CString();
  std::string_view sv(s_);
  std::string_view delims(set ? set : "");
  size_t b = sv.find_first_not_of(delims, size_t(start));
  if (b == std::string_view::npos) {
    start = -1;
    return CString();
  }
  size_t e = sv.find_first_of(delims, b);
  if (e == std::string_view::npos) e = sv.size();
  start = int(e < sv.size() ? e + 1 : e);
  return CString(sv.substr(b, e - b));
}

void CString::FormatV(const char* fmt, va_list args) {
  if (!fmt) fmt = "";
  char small[256];
  va_list copy;
  // The first vsnprintf uses up its argument list, and the second pass below needs a fresh one.
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (n < 0) {
    s_.clear();
    return;
  }
  // n leaves out the terminator: 255 characters fit the buffer, 256 do not.
  if (size_t(n) < sizeof small) {
    s_.assign(small, size_t(n));
    return;
  }
  std::string out(size_t(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), fmt, args);
  out.resize(size_t(n));
  // Stored only after formatting, so an argument may point into this string's own text.
  s_ = std::move(out);
}

void CString::Format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  FormatV(fmt, args);
  va_end(args);
}

void CString::AppendFormat(const char* fmt, ...) {
  // A temporary keeps the present text intact while arguments that may point to it are read.
  CString more;
  va_list args;
  va_start(args, fmt);
  more.FormatV(fmt, args);
  va_end(args);
  s_ += more.s_;
}

void CString::FormatMessageV(const char* fmt, va_list args) {
  // Collect up to nine inserts: the highest "%n" that the format uses decides how many are read.
  std::string f(fmt ? fmt : "");
  int highest = 0;
  for (size_t i = 0; i + 1 < f.size(); ++i)
    if (f[i] == '%') {
      char d = f[i + 1];
      if (d >= '1' && d <= '9') highest = std::max(highest, d - '0');
      // Skips the character after the percent sign, so "%%1" is an escaped percent followed by 1,
      // not an insert.
      ++i;
    }
  std::vector<std::string> inserts;
  for (int i = 0; i < highest; ++i) {
    // Each argument up to the highest number is read, used or not: "%3 %1" needs three const char*
    // arguments.
    const char* a = va_arg(args, const char*);
    inserts.emplace_back(a ? a : "");
  }
  std::string out;
  out.reserve(f.size());
  for (size_t i = 0; i < f.size(); ++i) {
    if (f[i] == '%' && i + 1 < f.size()) {
      char d = f[i + 1];
      if (d >= '1' && d <= '9') {
        out += inserts[size_t(d - '1')];
        ++i;
        continue;
      }
      if (d == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    // A percent sign before any other character, or at the end, is copied as it is.
    out += f[i];
  }
  s_ = std::move(out);
}

void CString::FormatMessage(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  FormatMessageV(fmt, args);
  va_end(args);
}

BOOL CString::LoadString(UINT id) {
  if (const std::string* s = plat::ui::FindResourceString(int(id))) {
    s_ = *s;
    return TRUE;
  }
  s_.clear();
  return FALSE;
}

// The length becomes at least minLength and stays so until ReleaseBuffer sets the real one. The
// pointer holds only until the string is next changed.
char* CString::GetBuffer(int minLength) {
  if (minLength > GetLength()) s_.resize(size_t(minLength));
  return s_.data();
}

char* CString::GetBufferSetLength(int length) {
  s_.resize(length > 0 ? size_t(length) : 0);
  return s_.data();
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0)
    s_.resize(std::strlen(s_.c_str()));
  else
    s_.resize(std::min(size_t(newLength), s_.size()));
}
