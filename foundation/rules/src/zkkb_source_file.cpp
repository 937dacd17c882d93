// A rule source file is checked as a whole before any of it is parsed: a
// run or a load of a directory, or of a file that is not text (a NUL byte,
// invalid UTF-8), stops with a message naming the file and nothing done.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "zkex_exception.h"
#include "zkmm_message.h"
#include "zkfl_fileservices.h"
#include "zkkb_internal.h"
#include "zkut_workbench.h"

namespace {

// Length of the valid UTF-8 sequence at p[i] (n bytes in all), 0 when it is
// not valid text.
size_t Utf8_length(const unsigned char* p, size_t i, size_t n) {
  const unsigned char c = p[i];
  if (c == 0) return 0;
  if (c < 0x80) return 1;
  size_t len;
  unsigned cp;
  if ((c & 0xE0) == 0xC0) {
    len = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + len > n) return 0;
  for (size_t k = 1; k < len; ++k) {
    const unsigned char d = p[i + k];
    if ((d & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (d & 0x3F);
  }
  if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return len;
}

}  // namespace

namespace zkkb {

void Source_file(const ZKST_String& name, const ZKST_String& default_name, ZKST_String& full) {
  ZKFL_FileServices::ConstructFilename(full, name, default_name, 1);
  // The console is read as it comes; so are pipes and devices.
  if (full.Text() == "con") return;
  struct stat st;
  if (::stat(full.c_str(), &st) != 0) {
    // The system's error (7029 for a missing file), and the file error
    // that names the file in its text.
    const int error = errno;
    const long status = zkmm_xlate_c_error(static_cast<unsigned long>(error));
    Signal(status, {&full});
    errno = error;
    ZKKB_Engine::Log_file_error(1, full);
    ZKKB_Engine::Fatal_error(status);
  }
  if (S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    ZKKB_Engine::Log_file_error(0, full);
  }
  if (!S_ISREG(st.st_mode)) return;
  std::FILE* f = std::fopen(full.c_str(), "rb");
  if (!f) {
    ZKKB_Engine::Log_file_error(0, full);
  }
  // Read in pieces; a character cut by a piece's end waits for the next.
  std::string pending;
  char buf[65536];
  long line = 1, column = 1;
  bool end = false;
  while (!end) {
    const size_t got = std::fread(buf, 1, sizeof buf, f);
    if (got < sizeof buf) {
      if (std::ferror(f)) {
        const int error = errno;
        std::fclose(f);
        errno = error;
        ZKKB_Engine::Log_file_error(0, full);
      }
      end = true;
    }
    pending.append(buf, got);
    const auto* p = reinterpret_cast<const unsigned char*>(pending.data());
    const size_t n = pending.size();
    size_t i = 0;
    while (i < n) {
      size_t len = Utf8_length(p, i, n);
      // Not yet known: the rest of the character is in the next piece.
      if (len == 0 && !end && n - i < 4 && p[i] >= 0xC0) break;
      if (len == 0) {
        std::fclose(f);
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", p[i]);
        ZKST_String l, c, h(hex);
        l.Set(line, "%ld");
        c.Set(column, "%ld");
        Signal(7198, {&l, &c, &h});
        Signal(8064, {&full, &l});
        ZKKB_Engine::Fatal_error(7198);
      }
      if (p[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
      i += len;
    }
    pending.erase(0, i);
  }
  std::fclose(f);
}

}  // namespace zkkb
