#include "zkfl_file_channel.h"

#include <cerrno>
#include <cstring>

#include "zkex_exception.h"

namespace {
constexpr std::size_t kBufferSize = 64 * 1024;

// The length without trailing white space (ASCII and the ideographic space).
inline bool IsBlank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

inline std::size_t TrimmedLength(const char* p, std::size_t n) {
  while (n > 0) {
    const char c = p[n - 1];
    if (IsBlank(static_cast<unsigned char>(c))) {
      --n;
    } else if (static_cast<unsigned char>(c) == 0x80 && n >= 3 && p[n - 2] == '\x80' && p[n - 3] == '\xE3') {
      n -= 3;
    } else {
      break;
    }
  }
  return n;
}

}  // namespace

ZKFL_File_Channel::~ZKFL_File_Channel() { Close(); }

void ZKFL_File_Channel::Close() {
  if (m_fp) std::fclose(m_fp);
  m_fp = nullptr;
  m_closed = true;
}

bool ZKFL_File_Channel::Fill() {
  if (m_begin > 0) {
    std::memmove(m_buf.get(), m_buf.get() + m_begin, m_end - m_begin);
    m_end -= m_begin;
    m_begin = 0;
  }
  const std::size_t n = std::fread(m_buf.get() + m_end, 1, kBufferSize - m_end, m_fp);
  if (n == 0) {
    if (std::ferror(m_fp)) {
      const int error = errno;
      std::clearerr(m_fp);
      FileError(error, &m_input);
    }
    m_eof = true;
    return false;
  }
  m_end += n;
  return true;
}

long ZKFL_File_Channel::Read_next(const ZKST_String&, ZKST_String& line) {
  if (m_closed) return 0;
  if (!m_fp) {
    ConstructFilename(m_file, m_input, m_default, 0);
    m_hash = m_file.ComputeHash();
    AddFilename(m_file);
    m_fp = std::fopen(m_file.c_str(), "r");
    if (!m_fp) FileError(errno, &m_file);
    m_buf.reset(new char[kBufferSize]);
  }
  for (;;) {
    const char* start = m_buf.get() + m_begin;
    const std::size_t avail = m_end - m_begin;
    // A line end within the first piece (or right after a full piece).
    const std::size_t look = avail < kPiece + 1 ? avail : kPiece + 1;
    if (const void* nl = std::memchr(start, '\n', look)) {
      std::size_t len = static_cast<std::size_t>(static_cast<const char*>(nl) - start);
      m_begin += len + 1;
      line.CopyBytes(start, TrimmedLength(start, len));
      return 1;
    }
    if (avail > kPiece) {
      // A longer line arrives in pieces, each ending on a whole character.
      std::size_t cut = kPiece;
      while (cut > 0 && (static_cast<unsigned char>(start[cut]) & 0xC0) == 0x80) --cut;
      if (cut == 0) cut = kPiece;
      line.CopyBytes(start, TrimmedLength(start, cut));
      m_begin += cut;
      return 1;
    }
    if (m_eof) {
      if (avail == 0) return 0;
      line.CopyBytes(start, TrimmedLength(start, avail));
      m_begin = m_end;
      return 1;
    }
    Fill();
  }
}
