#include "zkfl_file_channel.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "zkex_exception.h"

ZKFL_File_Channel::~ZKFL_File_Channel() { Close(); }

void ZKFL_File_Channel::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_closed = true;
  m_begin = m_end = m_scanned = 0;
  m_ends = 0;
}

// The unread rest moves to the front and the file fills the buffer behind it
// with one read: false at the end of the file.
bool ZKFL_File_Channel::Fill() {
  if (m_begin > 0) {
    std::memmove(m_buf.get(), m_buf.get() + m_begin, m_end - m_begin);
    m_end -= m_begin;
    m_begin = 0;
  }
  m_scanned = m_begin;
  m_ends = 0;
  ssize_t n;
  do {
    n = ::read(m_fd, m_buf.get() + m_end, kBufferSize - m_end);
  } while (n < 0 && errno == EINTR);
  if (n < 0) FileError(errno, &m_input);
  if (n == 0) {
    m_eof = true;
    return false;
  }
  m_end += static_cast<std::size_t>(n);
  return true;
}

long ZKFL_File_Channel::Read_next(const ZKST_String&, ZKST_String& line) {
  std::string_view text;
  if (!Next(text)) return 0;
  line.CopyBytes(text.data(), text.size());
  return 1;
}

bool ZKFL_File_Channel::NextSlow(std::string_view& text) {
  if (m_closed) return false;
  if (m_fd < 0) {
    ConstructFilename(m_file, m_input, m_default, 0);
    m_hash = m_file.ComputeHash();
    AddFilename(m_file);
    m_fd = ::open(m_file.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) FileError(errno, &m_file);
    m_buf.reset(new char[kBufferSize]);
  }
  for (;;) {
    const char* start = m_buf.get() + m_begin;
    const std::size_t avail = m_end - m_begin;
    // A line end within the first piece (or right after a full piece).
    const std::size_t look = avail < kPiece + 1 ? avail : kPiece + 1;
    if (const void* nl = avail ? std::memchr(start, '\n', look) : nullptr) {
      const std::size_t len = static_cast<std::size_t>(static_cast<const char*>(nl) - start);
      m_begin += len + 1;
      text = std::string_view(start, TrimmedLength(start, len));
      break;
    }
    if (avail > kPiece) {
      // A longer line arrives in pieces, each ending on a whole character.
      std::size_t cut = kPiece;
      while (cut > 0 && (static_cast<unsigned char>(start[cut]) & 0xC0) == 0x80) --cut;
      if (cut == 0) cut = kPiece;
      text = std::string_view(start, TrimmedLength(start, cut));
      m_begin += cut;
      break;
    }
    if (m_eof) {
      if (avail == 0) return false;
      text = std::string_view(start, TrimmedLength(start, avail));
      m_begin = m_end;
      break;
    }
    Fill();
  }
  // The search for line ends starts again after this line.
  m_scanned = m_begin;
  m_ends = 0;
  return true;
}
