// Buffered files with text-line reading and writing. Lines are read with
// any ending (LF, CR LF, CR) and written as given.
#pragma once

#include "plat/api.h"

#include <cstdio>

#include "plat/ui/cstring.h"

class PLAT_API CFileException {
 public:
  enum { none = 0, genericException = 1, fileNotFound = 2, badPath = 3, accessDenied = 5, diskFull = 14 };
  int m_cause = none;
  int m_lOsError = 0;  // errno
  CString m_strFileName;
};

class PLAT_API CFile {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum SeekPosition { begin = 0, current = 1, end = 2 };

  CFile() = default;
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;
  virtual ~CFile() { Close(); }

  // FALSE (with the cause filled in) when the file cannot be opened.
  virtual BOOL Open(const char* name, UINT flags, CFileException* error = nullptr);
  virtual void Close();
  BOOL IsOpen() const { return f_ != nullptr; }
  // Bytes read; 0 at the end.
  UINT Read(void* buf, UINT count);
  // FALSE when not everything was written.
  BOOL Write(const void* buf, UINT count);
  int64_t Seek(int64_t offset, UINT from);
  int64_t GetPosition() const;
  int64_t GetLength() const;
  void Flush();
  CString GetFilePath() const { return path_; }
  CString GetFileName() const;
  static BOOL Remove(const char* name);
  static BOOL Rename(const char* from, const char* to);

 protected:
  std::FILE* f_ = nullptr;
  CString path_;
};

class PLAT_API CStdioFile : public CFile {
 public:
  CStdioFile() = default;
  // A line without its ending; FALSE at the end of the file.
  BOOL ReadString(CString& line);
  // Writes the text as it is.
  BOOL WriteString(const char* text);
};
