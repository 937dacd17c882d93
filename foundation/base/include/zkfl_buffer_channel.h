// A channel over a text held in memory.
#pragma once

#include "zkfc_api.h"

#include "zkfl_channel.h"

class ZKFC_API ZKFL_Buffer_Channel : public ZKFL_Channel {
 public:
  ZKFL_Buffer_Channel() = default;
  explicit ZKFL_Buffer_Channel(const ZKST_String& text);
  long Is_buffer() const override { return 1; }
  void Buffer(const ZKST_String& text) override;

 protected:
  // A line ends at a line feed, a form feed or a carriage return; a carriage
  // return followed by a line feed is one line end.
  long Read_next(const ZKST_String& prompt, ZKST_String& line) override;

 private:
  ZKST_String m_buffer;
  unsigned long m_position = 0;  // byte offset of the next character
  unsigned long m_length = 0;    // characters
};
