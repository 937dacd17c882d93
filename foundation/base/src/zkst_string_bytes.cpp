#include "zkst_string.h"

// Without margins the text is taken as it is: no line length is kept then,
// as when text is appended.
ZKST_String& ZKST_String::CopyBytes(const char* text, unsigned long n_bytes) {
  if (m_formatting) {
    AssignRaw(std::string(text, n_bytes));
    return *this;
  }
  m_text.assign(text, n_bytes);
  m_locked = 0;
  return *this;
}
