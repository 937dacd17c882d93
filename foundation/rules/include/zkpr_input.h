// Where a parser reads its source lines from: a text buffer or a file.
// A channel adapter (window, terminal) derives from ZKPR_Input as well.
#pragma once

#include "zkfc_api.h"

#include <cstdint>
#include <cstdio>
#include <string>

class ZKFC_API ZKPR_Input {
 public:
  virtual ~ZKPR_Input() = default;
  // The next line without its line end; false at the end of the input.
  // The prompt is shown only by interactive inputs.
  virtual bool Read(const std::string& prompt, std::string& line) = 0;
  // Identifies the current source file (0 for a buffer).
  virtual uint32_t Hash() const { return 0; }
  // Number of the line read last (1-based).
  virtual long Line() const = 0;
  virtual bool Is_file() const { return false; }
  virtual bool Is_buffer() const { return false; }
  // Name of the open file ("" for other inputs).
  virtual std::string File_name() const { return {}; }
  // Flags kept by the input: 1 verify, 2 nesting.
  void Set_flag(unsigned flag) { m_flags |= flag; }
  void Clear_flag(unsigned flag) { m_flags &= ~flag; }
  bool Flag(unsigned flag) const { return (m_flags & flag) != 0; }

 private:
  unsigned m_flags = 0;
};

// Reads lines from a text held in memory; "\n", "\r\n" and "\r" end lines.
class ZKFC_API ZKPR_Buffer_input : public ZKPR_Input {
 public:
  ZKPR_Buffer_input() = default;
  explicit ZKPR_Buffer_input(std::string text) { Buffer(std::move(text)); }
  void Buffer(std::string text);
  bool Read(const std::string& prompt, std::string& line) override;
  long Line() const override { return m_line; }
  bool Is_buffer() const override { return true; }

 private:
  std::string m_text;
  size_t m_pos = 0;
  long m_line = 0;
};

// Reads the lines of one text file.
class ZKFC_API ZKPR_File_input : public ZKPR_Input {
 public:
  ZKPR_File_input() = default;
  ~ZKPR_File_input() override;
  ZKPR_File_input(const ZKPR_File_input&) = delete;
  ZKPR_File_input& operator=(const ZKPR_File_input&) = delete;
  // Opens the file (the name completed with the default extension when it
  // has none); a file that cannot be opened throws ZKPR_File_error 7029.
  void Open(const std::string& name);
  void Default_file(const std::string& defaults) { m_default = defaults; }
  bool Read(const std::string& prompt, std::string& line) override;
  uint32_t Hash() const override { return m_hash; }
  long Line() const override { return m_line; }
  bool Is_file() const override { return true; }
  std::string File_name() const override { return m_name; }

 private:
  std::FILE* m_file = nullptr;
  std::string m_name;
  std::string m_default;
  uint32_t m_hash = 0;
  long m_line = 0;
  bool m_pending_cr = false;
};
