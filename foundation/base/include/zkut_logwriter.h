// The writer of a client's log. The workbench makes one per registered
// client through a factory, which the report writer installs; until then a
// plain line writer serves.
#pragma once

#include "zkfc_api.h"

#include <cstdio>
#include <string>

#include "zkst_string.h"

class ZKFC_API ZKUT_LogWriter {
 public:
  struct Pair {
    ZKST_String label;  // empty: no label
    ZKST_String value;
  };
  virtual ~ZKUT_LogWriter() = default;
  // The page header: title, subtitle (may be empty), margin text, three
  // label and value pairs, the separator text.
  virtual void StandardHeader(const ZKST_String& title, const ZKST_String& subtitle, const ZKST_String& margin,
                              const Pair (&pairs)[3], const ZKST_String& separator) = 0;
  // Opens the file; throws ZKEX_FileError (message signalled) when it cannot.
  virtual void Open() = 0;
  // One line of text (with indent 0 and a newline).
  virtual void Write(const ZKST_String& text) = 0;
  virtual void Close() = 0;
  virtual const ZKST_String& FileName() const = 0;
};

// The plain writer: the header lines at the top of the file, then the lines
// as written, each flushed.
class ZKFC_API ZKUT_FileLogWriter : public ZKUT_LogWriter {
 public:
  explicit ZKUT_FileLogWriter(const ZKST_String& file_name) : m_file_name(file_name) {}
  ~ZKUT_FileLogWriter() override;
  void StandardHeader(const ZKST_String& title, const ZKST_String& subtitle, const ZKST_String& margin,
                      const Pair (&pairs)[3], const ZKST_String& separator) override;
  void Open() override;
  void Write(const ZKST_String& text) override;
  void Close() override;
  const ZKST_String& FileName() const override { return m_file_name; }

 private:
  void Put(const std::string& line);
  ZKST_String m_file_name;
  std::string m_header;
  std::FILE* m_file = nullptr;
};
