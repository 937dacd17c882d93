// UTF-8 character helpers of the string module (internal).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zkst {

// Bytes of the character at p (1 for a byte that starts no valid sequence).
inline unsigned CharLen(const char* p, const char* end) {
  const unsigned char c = static_cast<unsigned char>(*p);
  unsigned n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  if (n == 1) return 1;
  if (end - p < static_cast<long>(n)) return 1;
  for (unsigned i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80) return 1;
  return n;
}

// The code point of a character of n bytes (the byte itself for n == 1).
inline uint32_t Decode(const char* p, unsigned n) {
  const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
  switch (n) {
    case 2: return ((u[0] & 0x1Fu) << 6) | (u[1] & 0x3Fu);
    case 3: return ((u[0] & 0x0Fu) << 12) | ((u[1] & 0x3Fu) << 6) | (u[2] & 0x3Fu);
    case 4: return ((u[0] & 0x07u) << 18) | ((u[1] & 0x3Fu) << 12) | ((u[2] & 0x3Fu) << 6) | (u[3] & 0x3Fu);
    default: return u[0];
  }
}

inline void Encode(uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The closing quote of a quoted piece that starts at p (a doubled quote
// inside stands for one); nullptr when the piece is not closed before end.
inline const char* ClosingQuote(const char* p, const char* end) {
  const char c = *p;
  for (const char* q = p + 1; q < end; ++q) {
    if (*q != c) continue;
    if (q + 1 < end && q[1] == c) {
      ++q;
      continue;
    }
    return q;
  }
  return nullptr;
}

inline unsigned long CountChars(std::string_view s) {
  const char* p = s.data();
  const char* end = p + s.size();
  unsigned long n = 0;
  while (p < end) {
    // ASCII runs are the common case.
    if (static_cast<unsigned char>(*p) < 0x80) {
      ++p;
    } else {
      p += CharLen(p, end);
    }
    ++n;
  }
  return n;
}

// Byte offset of the first n characters (the size when there are fewer).
inline std::size_t BytesOf(std::string_view s, unsigned long n) {
  const char* p = s.data();
  const char* end = p + s.size();
  while (n && p < end) {
    p += CharLen(p, end);
    --n;
  }
  return static_cast<std::size_t>(p - s.data());
}

// White space of the text: blank, tab, LF, VT, FF, CR and the ideographic space.
inline bool IsWhite(const char* p, unsigned n) {
  if (n == 1) {
    char c = *p;
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
  }
  return n == 3 && Decode(p, 3) == 0x3000;
}

bool IsPrintable(const char* p, unsigned n);
uint32_t ToUpper(uint32_t cp);
uint32_t ToLower(uint32_t cp);

}  // namespace zkst
