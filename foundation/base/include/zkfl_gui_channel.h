// A channel over three callbacks of a host window.
#pragma once

#include "zkfc_api.h"

#include "zkfl_channel.h"

class ZKFC_API ZKFL_Gui_Channel : public ZKFL_Channel {
 public:
  ZKFL_Gui_Channel() = default;
  ZKFL_Gui_Channel(zkfl_read_fn read, zkfl_write_fn write, zkfl_write_fn error);
  long Allow_output() const override { return 1; }
  long Is_tty() const override { return 1; }
  long Is_gui() const override { return 1; }
  void Set_read(zkfl_read_fn f) override { m_read = f; }
  void Set_write(zkfl_write_fn f) override { m_write = f; }
  void Set_error(zkfl_write_fn f) override { m_error = f; }

 protected:
  // End of input without a read callback or when the callback throws.
  long Read_next(const ZKST_String& prompt, ZKST_String& line) override;
  void Write_text(const ZKST_String& text) override;
  void Write_error(const ZKST_String& text) override;

 private:
  zkfl_read_fn m_read = nullptr;
  zkfl_write_fn m_write = nullptr;
  zkfl_write_fn m_error = nullptr;
};
