// A channel on the console: standard input, output and error.
#pragma once

#include "zkfc_api.h"

#include <cstdio>

#include "zkfl_channel.h"

class ZKFC_API ZKFL_TTY_Channel : public ZKFL_Channel {
 public:
  ZKFL_TTY_Channel();
  ~ZKFL_TTY_Channel() override;
  long Allow_output() const override { return 1; }
  long Is_tty() const override { return 1; }

 protected:
  long Read_next(const ZKST_String& prompt, ZKST_String& line) override;
  void Write_text(const ZKST_String& text) override;
  void Write_error(const ZKST_String& text) override;

 private:
  std::FILE* m_in = nullptr;
  std::FILE* m_out = nullptr;
  std::FILE* m_err = nullptr;
};
