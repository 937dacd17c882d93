// The framework's byte string: UTF-8 text with value semantics, a writable
// buffer for C-style callers, printf-style and numbered-insert formatting and
// strings loaded by id from the registered resource libraries.
#pragma once

#include "plat/api.h"

#include <cstdarg>
#include <string>
#include <string_view>

#include "plat/ui/types.h"

// Wraps one std::string, the object's only state, and gives it the call style of a C-string class.
// Lengths, indexes and comparisons count bytes, so a UTF-8 character may take several positions.
// Null pointers given to the converting constructor, assignment, operator+=, Compare and the
// comparison operators count as empty text. Pointers handed out lead into the string's own storage
// and hold only until it is next changed or destroyed. Text written through GetBuffer needs
// ReleaseBuffer afterwards, so that the length matches what was written.
class PLAT_API CString {
 public:
  CString() = default;
  CString(const CString&) = default;
  // Being noexcept lets std::vector move strings when it grows instead of copying them.
  CString(CString&&) noexcept = default;
  CString(const char* s) : s_(s ? s : "") {}
  // Takes exactly n bytes, embedded NULs included, so s must have that many readable; zero or
  // negative n gives an empty string.
  CString(const char* s, int n) : s_(s ? std::string(s, n > 0 ? size_t(n) : 0) : std::string()) {}
  // CString('-', 3) is "---"; a repeat of zero or less gives an empty string.
  CString(char c, int repeat = 1) : s_(repeat > 0 ? size_t(repeat) : 0, c) {}
  CString(const std::string& s) : s_(s) {}
  CString(std::string&& s) noexcept : s_(std::move(s)) {}
  CString(std::string_view s) : s_(s) {}

  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(const char* s) { s_ = s ? s : ""; return *this; }
  CString& operator=(char c) { s_.assign(1, c); return *this; }
  CString& operator=(const std::string& s) { s_ = s; return *this; }

  // Bytes, not characters: "é" in UTF-8 has length 2.
  int GetLength() const { return int(s_.size()); }
  BOOL IsEmpty() const { return s_.empty(); }
  void Empty() { s_.clear(); }
  // at() checks the range: an index equal to the length throws std::out_of_range, and so does a
  // negative one, which turns into a huge size_t.
  char GetAt(int i) const { return s_.at(size_t(i)); }
  void SetAt(int i, char c) { s_.at(size_t(i)) = c; }
  char operator[](int i) const { return s_.at(size_t(i)); }
  // A variadic call does not apply this conversion; pass GetString() for a %s argument.
  operator LPCTSTR() const { return s_.c_str(); }
  const char* GetString() const { return s_.c_str(); }
  const std::string& str() const { return s_; }
  std::string& str() { return s_; }

  CString& operator+=(const CString& o) { s_ += o.s_; return *this; }
  CString& operator+=(const char* o) { if (o) s_ += o; return *this; }
  CString& operator+=(char c) { s_ += c; return *this; }
  // Unlike operator+=, this does no null check: o must point to n readable bytes and n must not be
  // negative.
  CString& Append(const char* o, int n) { s_.append(o, size_t(n)); return *this; }
  void AppendChar(char c) { s_ += c; }

  // Only the sign of the result has meaning. Bytes compare as unsigned values, so "Z" sorts before
  // "a".
  int Compare(const char* o) const { return s_.compare(o ? o : ""); }
  int CompareNoCase(const char* o) const;
  // Plain byte order; no locale rules apply.
  int Collate(const char* o) const { return Compare(o); }
  int CollateNoCase(const char* o) const { return CompareNoCase(o); }

  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;
  CString SpanIncluding(const char* set) const;
  CString SpanExcluding(const char* set) const;

  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();
  int Replace(char from, char to);
  int Replace(const char* from, const char* to);
  int Remove(char c);
  int Insert(int index, char c);
  int Insert(int index, const char* s);
  int Delete(int index, int count = 1);
  CString& TrimLeft();
  CString& TrimLeft(char c);
  CString& TrimLeft(const char* set);
  CString& TrimRight();
  CString& TrimRight(char c);
  CString& TrimRight(const char* set);
  CString& Trim() { TrimRight(); return TrimLeft(); }
  CString& Trim(const char* set) { TrimRight(set); return TrimLeft(set); }

  int Find(char c, int start = 0) const;
  int Find(const char* s, int start = 0) const;
  int ReverseFind(char c) const;
  int FindOneOf(const char* set) const;
  CString Tokenize(const char* set, int& start) const;

  // printf-style; a format of this string's own buffer is safe.
  void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* fmt, va_list args);
  // The attribute counts the hidden this as argument 1, hence fmt is 2 and the checked values
  // start at 3.
  void AppendFormat(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  // "%1".."%9" inserts (each a C string); "%%" is a percent sign.
  void FormatMessage(const char* fmt, ...);
  void FormatMessageV(const char* fmt, va_list args);

  // The string with this id from the registered resource libraries; FALSE
  // (and the string emptied) when no library has it.
  BOOL LoadString(UINT id);

  // Writable buffer of at least minLength characters; ReleaseBuffer fixes the
  // length (-1: up to the first NUL).
  char* GetBuffer(int minLength = 0);
  char* GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);
  char* LockBuffer() { return GetBuffer(0); }
  // Leaves the length alone; after writing text of another length, call ReleaseBuffer.
  void UnlockBuffer() {}
  void FreeExtra() { s_.shrink_to_fit(); }
  // Reserves capacity only; the length stays the same. n must not be negative.
  void Preallocate(int n) { s_.reserve(size_t(n)); }

  friend CString operator+(const CString& a, const CString& b) { return CString(a.s_ + b.s_); }
  friend CString operator+(const CString& a, const char* b) { return CString(a.s_ + (b ? b : "")); }
  friend CString operator+(const char* a, const CString& b) { return CString(std::string(a ? a : "") + b.s_); }
  friend CString operator+(const CString& a, char b) { return CString(a.s_ + b); }
  friend CString operator+(char a, const CString& b) { return CString(std::string(1, a) + b.s_); }
  friend bool operator==(const CString& a, const CString& b) { return a.s_ == b.s_; }
  // The exact const char* overload is needed: with conversions both to and from const char*, a
  // mixed comparison would otherwise be ambiguous with the built-in pointer comparison.
  friend bool operator==(const CString& a, const char* b) { return a.s_ == (b ? b : ""); }
  friend bool operator==(const char* a, const CString& b) { return b == a; }
  friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
  friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
  friend bool operator!=(const char* a, const CString& b) { return !(b == a); }
  friend bool operator<(const CString& a, const CString& b) { return a.s_ < b.s_; }
  friend bool operator>(const CString& a, const CString& b) { return a.s_ > b.s_; }
  friend bool operator<=(const CString& a, const CString& b) { return a.s_ <= b.s_; }
  friend bool operator>=(const CString& a, const CString& b) { return a.s_ >= b.s_; }

 private:
  std::string s_;
};

template <>
struct std::hash<CString> {
  // Hashes the same bytes that operator== compares, so equal strings hash alike, as unordered
  // containers require.
  size_t operator()(const CString& s) const noexcept { return std::hash<std::string>()(s.str()); }
};
