#include "zkfl_tty_channel.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <vector>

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

// The standard streams are one stream each for every terminal channel of the
// process: a channel made while another reads (the debugger's prompt inside
// a statement typed at the statement prompt) reads on where that one stopped,
// not behind what the other's buffer already took, and their output keeps
// its order.
// A stream is shared while the descriptor still names the same file: a
// channel made after the descriptor was pointed elsewhere opens its own.
struct Shared {
  int fd;
  dev_t dev;
  ino_t ino;
  std::FILE* stream;
  long users;
};
std::mutex g_shared_mutex;
std::vector<Shared> g_shared;

std::FILE* OpenShared(int fd, const char* mode) {
  std::lock_guard<std::mutex> guard(g_shared_mutex);
  struct stat st;
  const bool known = ::fstat(fd, &st) == 0;
  if (known)
    for (Shared& s : g_shared)
      if (s.fd == fd && s.dev == st.st_dev && s.ino == st.st_ino) {
        ++s.users;
        return s.stream;
      }
  std::FILE* f = OpenConsole(fd, mode);
  if (f && known) g_shared.push_back(Shared{fd, st.st_dev, st.st_ino, f, 1});
  return f;
}

void CloseShared(std::FILE* f) {
  if (!f) return;
  std::lock_guard<std::mutex> guard(g_shared_mutex);
  for (auto it = g_shared.begin(); it != g_shared.end(); ++it) {
    if (it->stream != f) continue;
    if (--it->users > 0) {
      std::fflush(f);
      return;
    }
    g_shared.erase(it);
    break;
  }
  std::fclose(f);
}
}  // namespace

ZKFL_TTY_Channel::ZKFL_TTY_Channel() {
  m_in = OpenShared(0, "r");
  m_out = m_in ? OpenShared(1, "w") : nullptr;
  m_err = m_out ? OpenShared(2, "w") : nullptr;
  if (!m_err) {
    const int error = errno;
    CloseShared(m_in);
    CloseShared(m_out);
    m_in = m_out = nullptr;
    FileError(error, nullptr);
  }
}

ZKFL_TTY_Channel::~ZKFL_TTY_Channel() {
  CloseShared(m_in);
  CloseShared(m_out);
  CloseShared(m_err);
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
