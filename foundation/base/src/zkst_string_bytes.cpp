#include "zkst_string.h"

#include <cstring>

// Without margins the text is taken as it is: no line length is kept then,
// as when text is appended.
ZKST_String& ZKST_String::CopyBytesSlow(const char* text, unsigned long n_bytes) {
  if (m_formatting) {
    AssignRaw(std::string(text, n_bytes));
    return *this;
  }
  // Bytes from elsewhere that fit the text's present length are copied over
  // it and the length cut: the common case of a line read over the last one.
  const char* own = m_text.data();
  const std::size_t size = m_text.size();
  if (n_bytes == 0) {
    m_text.clear();
  } else if (n_bytes <= size && (text + n_bytes <= own || text >= own + size)) {
    std::memcpy(m_text.data(), text, n_bytes);
    m_text.resize(n_bytes);
  } else {
    m_text.assign(text, n_bytes);
  }
  m_locked = 0;
  return *this;
}

namespace {
// True when none of the n bytes is a zero byte, a line end or above ASCII:
// eight bytes at a time, the last eight taken again where n is no multiple.
bool PlainLine(const char* p, std::size_t n) {
  if (n < 8) {
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned char c = static_cast<unsigned char>(p[i]);
      if (c == 0 || c == '\n' || c >= 0x80) return false;
    }
    return true;
  }
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull, kEnds = 0x0a0a0a0a0a0a0a0aull;
  auto flags = [&](uint64_t w) {
    const uint64_t e = w ^ kEnds;
    return ((w - kOnes) & ~w) | ((e - kOnes) & ~e) | w;  // a zero byte, a line end, a high bit
  };
  uint64_t any = 0, w;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::memcpy(&w, p + i, 8);
    any |= flags(w);
  }
  if (i < n) {
    std::memcpy(&w, p + n - 8, 8);
    any |= flags(w);
  }
  return (any & kHighs) == 0;
}
}  // namespace

ZKST_String& ZKST_String::CopyTerminated(const char* text, unsigned long n) {
  if (m_formatting || !text || n > kShortCopy || !PlainLine(text, n)) return Copy(text);
  char* own = m_text.data();
  const std::size_t size = m_text.size();
  if (n <= size && (text + n <= own || text >= own + size)) {
    m_text.erase(n);
    CopyShort(own, text, n);
  } else {
    m_text.assign(text, n);
  }
  m_locked = 0;
  m_lineLength = static_cast<uint32_t>(n);  // one line, one byte a character
  return *this;
}
