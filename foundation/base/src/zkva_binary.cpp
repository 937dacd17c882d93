#include "zkva_binary.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "zkex_exception.h"
#include "zkst_string.h"

namespace {
unsigned char* Alloc(unsigned long n) {
  auto* p = static_cast<unsigned char*>(std::malloc(n ? n : 1));
  if (!p) throw ZKEX_VirtualMemoryError();
  return p;
}
}  // namespace

ZKVA_Binary::ZKVA_Binary() : ZKVA_BaseType(ZKVA_BINARY), m_size(100), m_buffer(Alloc(100)) {}

ZKVA_Binary::ZKVA_Binary(const ZKVA_Binary& o)
    : ZKVA_BaseType(o), m_length(o.m_length), m_size(o.m_size ? o.m_size : 100), m_buffer(Alloc(m_size)) {
  if (m_length) std::memcpy(m_buffer, o.m_buffer, m_length);
}

ZKVA_Binary::~ZKVA_Binary() { std::free(m_buffer); }

ZKVA_Binary& ZKVA_Binary::operator=(const ZKVA_BaseType& other) {
  if (!other.IsBinary()) Mismatch();
  if (&other != this) Set(static_cast<const ZKVA_Binary&>(other));
  return *this;
}

ZKVA_Binary& ZKVA_Binary::operator+=(const ZKVA_BaseType& other) {
  if (!other.IsBinary()) Mismatch();
  if (&other == this) return *this;
  const auto& o = static_cast<const ZKVA_Binary&>(other);
  Append(o.m_buffer, o.m_length);
  return *this;
}

void ZKVA_Binary::SetBufferSize(unsigned long size) {
  if (size <= m_size) return;
  auto* p = static_cast<unsigned char*>(std::realloc(m_buffer, size));
  if (!p) throw ZKEX_VirtualMemoryError();
  m_buffer = p;
  m_size = size;
}

void ZKVA_Binary::Append(const unsigned char* bytes, unsigned long length) {
  if (!length) return;
  SetBufferSize(m_length + length);
  std::memmove(m_buffer + m_length, bytes, length);
  m_length += length;
}

void ZKVA_Binary::Write(const void* bytes, unsigned long n) {
  SetBufferSize(n);
  std::memmove(m_buffer, bytes, n);
}

void ZKVA_Binary::Set(const ZKVA_Binary& other, const char*) {
  if (&other == this) return;
  SetBufferSize(other.m_length);
  if (other.m_length) std::memcpy(m_buffer, other.m_buffer, other.m_length);
  m_length = other.m_length;
}

void ZKVA_Binary::Set(const ZKST_String& text, const char*) { Write(text.c_str(), text.ByteCount()); }

// A long is written as its 32-bit form.
void ZKVA_Binary::Set(unsigned long value, const char*) {
  uint32_t v = static_cast<uint32_t>(value);
  Write(&v, 4);
}

void ZKVA_Binary::Set(long value, const char*) {
  int32_t v = static_cast<int32_t>(value);
  Write(&v, 4);
}

void ZKVA_Binary::Set(const unsigned char* bytes, const char*) {
  if (!bytes) return;
  Write(bytes, std::strlen(reinterpret_cast<const char*>(bytes)));
}

void ZKVA_Binary::String(ZKST_String& text) const {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(m_length * 2);
  for (unsigned long i = 0; i < m_length; ++i) {
    out += hex[m_buffer[i] >> 4];
    out += hex[m_buffer[i] & 15];
  }
  text.Concatenate(out.c_str());
}

long ZKVA_Binary::Compare(const ZKVA_BaseType& other) const {
  if (!other.IsBinary()) Mismatch();
  const auto& o = static_cast<const ZKVA_Binary&>(other);
  // Byte order first, then the shorter value first.
  unsigned long n = m_length < o.m_length ? m_length : o.m_length;
  int c = n ? std::memcmp(m_buffer, o.m_buffer, n) : 0;
  if (c) return c < 0 ? -1 : 1;
  return m_length < o.m_length ? -1 : m_length > o.m_length ? 1 : 0;
}
