#include "zkfl_tty_channel.h"

#include <unistd.h>

#include <cerrno>

#include "zkex_exception.h"

namespace {
// The console device: the process's standard streams, each opened anew.
std::FILE* OpenConsole(int fd, const char* mode) {
  const int copy = ::dup(fd);
  if (copy < 0) return nullptr;
  std::FILE* f = ::fdopen(copy, mode);
  if (!f) ::close(copy);
  return f;
}
}  // namespace

ZKFL_TTY_Channel::ZKFL_TTY_Channel() {
  m_in = OpenConsole(0, "r");
  m_out = m_in ? OpenConsole(1, "w") : nullptr;
  m_err = m_out ? OpenConsole(2, "w") : nullptr;
  if (!m_err) {
    const int error = errno;
    if (m_in) std::fclose(m_in);
    if (m_out) std::fclose(m_out);
    m_in = m_out = nullptr;
    FileError(error, nullptr);
  }
}

ZKFL_TTY_Channel::~ZKFL_TTY_Channel() {
  if (m_in) std::fclose(m_in);
  if (m_out) std::fclose(m_out);
  if (m_err) std::fclose(m_err);
}

long ZKFL_TTY_Channel::Read_next(const ZKST_String& prompt, ZKST_String& line) {
  m_line = 0;
  // The prompt is shown before the read waits, to a person at a terminal only.
  if (::isatty(::fileno(m_in))) {
    std::fputs(prompt.c_str(), m_out);
    std::fflush(m_out);
  }
  char buf[1024];
  if (!std::fgets(buf, sizeof buf, m_in)) {
    if (std::ferror(m_in)) {
      const int error = errno;
      std::clearerr(m_in);
      FileError(error, nullptr);
    }
    return 0;
  }
  line = buf;
  return 1;
}

void ZKFL_TTY_Channel::Write_text(const ZKST_String& text) {
  std::fputs(text.c_str(), m_out);
  std::fflush(m_out);
}

void ZKFL_TTY_Channel::Write_error(const ZKST_String& text) {
  std::fputs(text.c_str(), m_err);
  std::fflush(m_err);
}
