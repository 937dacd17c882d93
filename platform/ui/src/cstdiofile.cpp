/*
 * Wraps a C stdio stream as a binary file class, with a text-line layer on top. Open maps the
 * flags to an fopen mode and must succeed before the other calls do anything; on a closed file
 * reads give 0 and positions -1. Reads and writes share one stream position, so on a read-write
 * file put a Seek between the two, as C stdio requires.
 */
#include "plat/ui/cstdiofile.h"

#include <cerrno>
#include <cstring>

BOOL CFile::Open(const char* name, UINT flags, CFileException* error) {
  // The previous file is closed even if the new open then fails; path_ keeps its old name in that
  // case.
  Close();
  const char* mode;
  bool write = (flags & modeWrite) != 0, rw = (flags & modeReadWrite) != 0;
  bool create = (flags & modeCreate) != 0, keep = (flags & modeNoTruncate) != 0;
  if (rw)
    mode = create && !keep ? "w+b" : "r+b";
  else if (write)
    mode = create && !keep ? "wb" : "r+b";
  else
    mode = "rb";
  // With modeNoTruncate the first try is "r+b", so existing content survives; the truncating modes
  // below are for when that fails.
  std::FILE* f = name ? std::fopen(name, mode) : nullptr;
  if (!f && create && keep && name) f = std::fopen(name, rw ? "w+b" : "wb");  // no-truncate of a missing file creates it
  if (!f) {
    if (error) {
      error->m_lOsError = errno;
      error->m_strFileName = name ? name : "";
      switch (errno) {
        case ENOENT: error->m_cause = CFileException::fileNotFound; break;
        case ENOTDIR: case ENAMETOOLONG: error->m_cause = CFileException::badPath; break;
        case EACCES: case EPERM: case EROFS: error->m_cause = CFileException::accessDenied; break;
        case ENOSPC: error->m_cause = CFileException::diskFull; break;
        default: error->m_cause = CFileException::genericException;
      }
    }
    return FALSE;
  }
  f_ = f;
  path_ = name;
  // These flags together mean append: the stream would otherwise start at byte 0 and overwrite.
  if (write && create && keep) std::fseek(f_, 0, SEEK_END);
  return TRUE;
}

void CFile::Close() {
  if (f_) std::fclose(f_);
  // Makes a second Close harmless, and Open relies on that for a file not yet opened.
  f_ = nullptr;
}

UINT CFile::Read(void* buf, UINT count) { return f_ ? UINT(std::fread(buf, 1, count, f_)) : 0; }

BOOL CFile::Write(const void* buf, UINT count) { return f_ && std::fwrite(buf, 1, count, f_) == count; }

int64_t CFile::Seek(int64_t offset, UINT from) {
  if (!f_) return -1;
  // Any other value of from counts from the beginning.
  int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
  if (fseeko(f_, off_t(offset), whence) != 0) return -1;
  return GetPosition();
}

int64_t CFile::GetPosition() const { return f_ ? int64_t(ftello(f_)) : -1; }

int64_t CFile::GetLength() const {
  if (!f_) return -1;
  // The length is found by moving to the end, so the position has to be saved and restored.
  off_t here = ftello(f_);
  fseeko(f_, 0, SEEK_END);
  off_t n = ftello(f_);
  fseeko(f_, here, SEEK_SET);
  return int64_t(n);
}

void CFile::Flush() {
  if (f_) std::fflush(f_);
}

CString CFile::GetFileName() const {
  int slash = path_.ReverseFind('/');
  return slash < 0 ? path_ : path_.Mid(slash + 1);
}

BOOL CFile::Remove(const char* name) { return name && std::remove(name) == 0; }

BOOL CFile::Rename(const char* from, const char* to) { return from && to && std::rename(from, to) == 0; }

// Accepts LF, CR LF and lone CR and strips them. "a\r\nb" gives "a", then "b", then FALSE.
BOOL CStdioFile::ReadString(CString& line) {
  line.Empty();
  if (!f_) return FALSE;
  int c;
  bool any = false;
  std::string& s = line.str();
  while ((c = std::getc(f_)) != EOF) {
    any = true;
    if (c == '\n') return TRUE;
    if (c == '\r') {
      int next = std::getc(f_);
      // After a lone CR this character belongs to the next line.
      if (next != '\n' && next != EOF) std::ungetc(next, f_);
      return TRUE;
    }
    s += char(c);
  }
  // A last line without a terminator still counts; FALSE means nothing was left to read.
  return any ? TRUE : FALSE;
}

BOOL CStdioFile::WriteString(const char* text) {
  if (!text) return TRUE;
  return Write(text, UINT(std::strlen(text)));
}
