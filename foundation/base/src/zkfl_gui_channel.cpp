/*
 * Reads and writes through callbacks given at construction; without a read callback input is at
 * its end, and without a write or error callback that text is dropped.
 */
#include "zkfl_gui_channel.h"

#include "zkex_exception.h"

ZKFL_Gui_Channel::ZKFL_Gui_Channel(zkfl_read_fn read, zkfl_write_fn write, zkfl_write_fn error)
    : m_read(read), m_write(write), m_error(error) {}

long ZKFL_Gui_Channel::Read_next(const ZKST_String& prompt, ZKST_String& line) {
  m_line = 0;
  if (!m_read) return 0;
  // A ZKEX_Exception from the callback counts as end of input; other exception types reach the
  // caller.
  try {
    m_read(prompt, line);
  } catch (const ZKEX_Exception&) {
    return 0;
  }
  return 1;
}

void ZKFL_Gui_Channel::Write_text(const ZKST_String& text) {
  if (!m_write) return;
  ZKST_String out;
  XlateString(out, text);
  m_write(out);
}

void ZKFL_Gui_Channel::Write_error(const ZKST_String& text) {
  if (!m_error) return;
  ZKST_String out;
  XlateString(out, text);
  m_error(out);
}
