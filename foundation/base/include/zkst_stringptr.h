// A character position in one string.
#pragma once

#include "zkfc_api.h"

#include "zkst_string.h"

// Walks one string by characters while keeping the string, a start, a byte position and two
// counters together. It holds plain pointers and owns nothing, so the string must outlive it, and
// copies refer to the same string.
class ZKFC_API ZKST_StringPtr {
 public:
  ZKST_StringPtr() = default;
  explicit ZKST_StringPtr(const ZKST_String& s) { *this = s; }
  ZKST_StringPtr& operator=(const ZKST_String& s);
  ZKST_StringPtr(const ZKST_StringPtr&) = default;
  ZKST_StringPtr& operator=(const ZKST_StringPtr&) = default;

  ZKST_StringPtr& operator++();
  ZKST_StringPtr operator++(int);
  ZKST_StringPtr& operator--();
  ZKST_StringPtr operator--(int);
  ZKST_StringPtr operator+(long n) const;
  // Without this overload an int would be ambiguous between the long and unsigned long versions.
  ZKST_StringPtr operator+(int n) const { return *this + static_cast<long>(n); }
  ZKST_StringPtr operator+(unsigned long n) const { return *this + static_cast<long>(n); }
  ZKST_StringPtr operator-(long n) const;
  ZKST_StringPtr operator-(int n) const { return *this - static_cast<long>(n); }
  ZKST_StringPtr operator-(unsigned long n) const { return *this - static_cast<long>(n); }
  ZKST_StringPtr& operator+=(long n) { return *this = *this + n; }
  ZKST_StringPtr& operator-=(long n) { return *this = *this - n; }
  long operator-(const ZKST_StringPtr& other) const;
  ZKST_Char operator[](long n) const;
  ZKST_Char operator*() const;
  // Reaches the string, not the character; null in a default-constructed position.
  const ZKST_String* operator->() const { return m_string; }
  const ZKST_String* PointsTo() const { return m_string; }
  // Passed as a C string, the object reads from its current position, not from the start of the
  // string.
  operator const char*() const { return m_position; }

  long NextIndex() const { return m_index; }
  long CharCount() const { return m_count; }
  const char* Position() const { return m_position; }

 private:
  friend class ZKST_String;
  const ZKST_String* m_string = nullptr;
  const char* m_start = nullptr;
  const char* m_position = nullptr;
  long m_index = 0;
  long m_count = 0;
};
