/*
 * Serves a text held in memory one line per read, each read resuming where the last one stopped.
 */
#include "zkfl_buffer_channel.h"

ZKFL_Buffer_Channel::ZKFL_Buffer_Channel(const ZKST_String& text) { Buffer(text); }

void ZKFL_Buffer_Channel::Buffer(const ZKST_String& text) {
  m_buffer = text;
  m_position = 0;
  m_length = m_buffer.CharCount();
}

long ZKFL_Buffer_Channel::Read_next(const ZKST_String&, ZKST_String& line) {
  const std::string_view v = m_buffer.View();
  const std::size_t start = m_position;
  if (start >= v.size()) {
    line = "";
    return 0;
  }
  std::size_t i = start;
  while (i < v.size() && v[i] != '\n' && v[i] != '\f' && v[i] != '\r') ++i;
  line.CopyBytes(v.data() + start, i - start);
  if (i < v.size()) {
    m_position = i + 1;
    // A carriage return and line feed together end one line; otherwise "a\r\nb" would give an
    // empty line between "a" and "b".
    if (v[i] == '\r' && m_position < v.size() && v[m_position] == '\n') ++m_position;
    return 1;
  }
  m_position = v.size();
  return i > start ? 1 : 0;
}
