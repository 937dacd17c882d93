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
