#include "zkst_string.h"

#include <cstring>

// Without margins the text is taken as it is: no line length is kept then,
// as when text is appended.
ZKST_String& ZKST_String::CopyBytes(const char* text, unsigned long n_bytes) {
  if (m_formatting) {
    AssignRaw(std::string(text, n_bytes));
    return *this;
  }
  // Bytes that fit are copied in place (they may be a part of this text: a
  // shorter text is moved in before the length is cut; a longer one cannot
  // lie inside); the general assignment grows the buffer.
  const std::size_t size = m_text.size();
  if (n_bytes <= size) {
    if (n_bytes) std::memmove(m_text.data(), text, n_bytes);
    m_text.resize(n_bytes);
  } else if (n_bytes <= m_text.capacity()) {
    m_text.resize(n_bytes);
    std::memcpy(m_text.data(), text, n_bytes);
  } else {
    m_text.assign(text, n_bytes);
  }
  m_locked = 0;
  return *this;
}
