// A channel on a text file, opened by its first read. Lines arrive in pieces
// of at most 1023 bytes (never splitting a character).
#pragma once

#include "zkfc_api.h"

#include <cstdio>
#include <memory>

#include "zkfl_channel.h"

class ZKFC_API ZKFL_File_Channel : public ZKFL_Channel {
 public:
  static constexpr unsigned long kPiece = 1023;

  ZKFL_File_Channel() { m_trimsLines = true; }
  explicit ZKFL_File_Channel(ZKFL_Channel* parent) : ZKFL_Channel(parent) { m_trimsLines = true; }
  ~ZKFL_File_Channel() override;
  long Is_file() const override { return 1; }
  void Input_file(const ZKST_String& name) override { m_input = name; }
  void Default_file(const ZKST_String& name) override { m_default = name; }
  void Close();

 protected:
  long Read_next(const ZKST_String& prompt, ZKST_String& line) override;

 private:
  bool Fill();

  ZKST_String m_input;
  ZKST_String m_default;
  std::FILE* m_fp = nullptr;
  bool m_closed = false;
  std::unique_ptr<char[]> m_buf;
  std::size_t m_begin = 0;
  std::size_t m_end = 0;
  bool m_eof = false;
};
