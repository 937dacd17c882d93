#include "zkst_stringptr.h"

#include "zkex_exception.h"
#include "zkst_utf8.h"

ZKST_StringPtr& ZKST_StringPtr::operator=(const ZKST_String& s) {
  m_string = &s;
  m_start = s.c_str();
  m_position = m_start;
  m_index = 0;
  m_count = static_cast<long>(s.CharCount());
  return *this;
}

ZKST_StringPtr& ZKST_StringPtr::operator++() {
  if (!m_string || m_index >= m_count) throw ZKEX_STBoundsError();
  const char* end = m_start + m_string->ByteCount();
  m_position += zkst::CharLen(m_position, end);
  ++m_index;
  return *this;
}

ZKST_StringPtr ZKST_StringPtr::operator++(int) {
  ZKST_StringPtr old = *this;
  ++*this;
  return old;
}

ZKST_StringPtr& ZKST_StringPtr::operator--() {
  if (!m_string || m_index <= 0) {
    m_position = m_start;
    m_index = 0;
    throw ZKEX_STBoundsError();
  }
  *this = *this - 1L;
  return *this;
}

ZKST_StringPtr ZKST_StringPtr::operator--(int) {
  ZKST_StringPtr old = *this;
  --*this;
  return old;
}

ZKST_StringPtr ZKST_StringPtr::operator+(long n) const {
  if (n < 0) return *this - (-n);
  if (!m_string || m_index + n > m_count) throw ZKEX_STBoundsError();
  ZKST_StringPtr r = *this;
  const char* end = m_start + m_string->ByteCount();
  for (long i = 0; i < n; ++i) r.m_position += zkst::CharLen(r.m_position, end);
  r.m_index += n;
  return r;
}

ZKST_StringPtr ZKST_StringPtr::operator-(long n) const {
  if (n < 0) return *this + (-n);
  if (!m_string || m_index - n < 0) throw ZKEX_STBoundsError();
  // Rebuilt by walking from the start: UTF-8 is walked forwards.
  ZKST_StringPtr r = *this;
  r.m_position = m_start;
  r.m_index = 0;
  return r + (m_index - n);
}

long ZKST_StringPtr::operator-(const ZKST_StringPtr& other) const {
  if (m_string != other.m_string || m_start != other.m_start) throw ZKEX_STBoundsError();
  return m_index - other.m_index;
}

ZKST_Char ZKST_StringPtr::operator[](long n) const {
  long i = m_index + n;
  if (!m_string || i < 0 || i >= m_count) throw ZKEX_STBoundsError();
  return m_string->GetAt(i);
}

ZKST_Char ZKST_StringPtr::operator*() const { return (*this)[0]; }
