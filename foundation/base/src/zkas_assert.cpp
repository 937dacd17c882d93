/*
 * Builds the text of a failed assertion and asks the user whether to go on. zkas_assert saves the
 * error number, has zkas_assert_text format it with the system's wording, and ends the process or
 * returns depending on the answer.
 */
#include "zkas_assert.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "zkfc_hooks.h"

namespace {

// The system's text for an error number, broken into lines of at most 40
// characters; empty when the system has none.
std::string SystemText(unsigned long code) {
  char buf[256];
  const char* t = strerror_r(static_cast<int>(code), buf, sizeof buf);
  if (!t || !*t || std::strncmp(t, "Unknown error", 13) == 0) return std::string();
  std::string out;
  std::size_t col = 0;
  const char* p = t;
  while (*p) {
    const char* w = p;
    while (*p && *p != ' ') ++p;
    std::size_t len = static_cast<std::size_t>(p - w);
    // The 1 is the joining space. At column 35 a word of 4 fits exactly (40), while a word of 5
    // makes 41 and starts a new line. A word longer than 40 is not split.
    if (col && col + 1 + len > 40) {
      out += "\n";
      col = 0;
    } else if (col) {
      out += ' ';
      ++col;
    }
    out.append(w, len);
    col += len;
    while (*p == ' ') ++p;
  }
  return out;
}

}  // namespace

// The buffer must hold 1024 bytes and is also the return value. Null texts are printed as nothing,
// and a null origin drops the " from " as well.
const char* zkas_assert_text(char* buffer, const char* expression, const char* file, unsigned long line,
                             const char* origin, unsigned long error_code) {
  const std::size_t cap = 1024;
  std::string text;
  char head[1024];
  std::snprintf(head, sizeof head, "%s: Assertion %s%s%s failed on line %lu:\n Last MSWindows error code: %lu (",
                file ? file : "", expression ? expression : "", origin ? " from " : "", origin ? origin : "", line,
                error_code);
  text = head;
  std::string sys = SystemText(error_code);
  if (sys.empty()) {
    char fallback[256];
    std::snprintf(fallback, sizeof fallback, "Unable to obtain error message text!\n%s: Error %lu from %s on line %d",
                  "ZKAS", static_cast<unsigned long>(errno), "FormatMessage", 99);
    text += fallback;
  } else {
    text += sys;
  }
  text += ")";
  text += "\n\nContinue execution?";
  // At most 1023 characters are kept, leaving one byte for the terminator that the copy includes.
  if (text.size() > cap - 1) text.resize(cap - 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return buffer;
}

void zkas_assert(const char* expression, const char* file, unsigned long line, const char* origin) {
  // Read before anything else, because later library calls may change errno.
  const unsigned long code = static_cast<unsigned long>(errno);
  char text[1024];
  zkas_assert_text(text, expression, file, line, origin, code);
  std::fputc('\a', stderr);
  // Yes/No with the warning icon, brought to the foreground.
  int answer = zkfc::MessageBox(text, "Assertion Failure", 0x4u | 0x30u | 0x10000u);
  // Answer 7 is the No button, so the user declined to continue. Other answers return to the code
  // that failed the assertion.
  if (answer == 7) std::exit(1);
}
