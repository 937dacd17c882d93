// The debugger's source buffer.
#include "zkkb_debug.h"

#include <sys/stat.h>

#include <algorithm>

#include "zkkb_engine.h"
#include "zkkb_execute.h"
#include "zkut_workbench.h"

// Holds the numbered text of one source file for the debugger, with its breakpoints, its current
// line and the hash that ties it to parsed statements. The breakpoints sit packed at the front of
// a fixed array, m_break_count of them in use. Its room comes from kb_maximum_debug_breaks, or is
// 10 when that is not positive. Setting or cancelling a break informs the host through the
// engine's callbacks when this buffer is the current one.
ZKKB_Debug::ZKKB_Debug() {
  const long room = ZKUT_Workbench::GetEnvInt(ZKST_String("kb_maximum_debug_breaks"), -999);
  m_max_breaks = room > 0 ? room : 10;
  m_breaks.reset(new unsigned long[static_cast<size_t>(m_max_breaks)]());
}

ZKKB_Debug::ZKKB_Debug(const ZKKB_Debug& other)
    : ZKEL_Element(other),
      m_name(other.m_name),
      m_filename(other.m_filename),
      m_max_breaks(other.m_max_breaks),
      m_break_count(other.m_break_count),
      m_breaks(new unsigned long[static_cast<size_t>(other.m_max_breaks)]()),
      m_current_line(other.m_current_line),
      m_hash(other.m_hash),
      m_text(other.m_text),
      m_line_count(other.m_line_count) {
  std::copy(other.m_breaks.get(), other.m_breaks.get() + other.m_max_breaks, m_breaks.get());
}

ZKKB_Debug& ZKKB_Debug::operator=(const ZKKB_Debug& other) {
  if (this == &other) return *this;
  // The new array is allocated and filled before any member changes, so a failed allocation leaves
  // this buffer as it was.
  std::unique_ptr<unsigned long[]> breaks(new unsigned long[static_cast<size_t>(other.m_max_breaks)]());
  std::copy(other.m_breaks.get(), other.m_breaks.get() + other.m_max_breaks, breaks.get());
  ZKEL_Element::operator=(other);
  m_name = other.m_name;
  m_filename = other.m_filename;
  m_max_breaks = other.m_max_breaks;
  m_break_count = other.m_break_count;
  m_breaks = std::move(breaks);
  m_current_line = other.m_current_line;
  m_hash = other.m_hash;
  m_text = other.m_text;
  m_line_count = other.m_line_count;
  return *this;
}

ZKST_String& ZKKB_Debug::Filename(const ZKST_String& full_name) {
  struct stat st;
  const unsigned long size =
      ::stat(full_name.c_str(), &st) == 0 && st.st_size > 0 ? static_cast<unsigned long>(st.st_size) : 0;
  m_text.Empty();
  // Reserves room for the text plus what numbering the lines adds: a file of 3000 bytes asks for
  // 3000 + 12 * 100 + 20000 = 24200. A file that cannot be examined counts as size 0.
  m_text.Preallocate(static_cast<int>(size + 12 * (size / 30) + 20000));
  m_line_count = 0;
  m_current_line = 0;
  m_hash = full_name.ComputeHash();
  m_filename = full_name;
  return m_filename;
}

void ZKKB_Debug::Set_break(unsigned long line) {
  // A line already set is accepted silently, even when the array is full, so a line takes up one
  // entry at most.
  if (Is_break(line)) return;
  if (m_break_count >= m_max_breaks) {
    ZKST_String room;
    room.Set(m_max_breaks, "%ld");
    zkkb::Fail(8028, {&room});
  }
  m_breaks[static_cast<size_t>(m_break_count++)] = line;
  if (this == ZKKB_Engine::m_current_buffer && ZKKB_Engine::m_set_break_cb) ZKKB_Engine::m_set_break_cb(line);
}

void ZKKB_Debug::Cancel_break(unsigned long line) {
  unsigned long* begin = m_breaks.get();
  unsigned long* end = begin + m_break_count;
  unsigned long* at = std::find(begin, end, line);
  if (at == end) return;
  // Closes the gap and keeps the order: cancelling 20 in 10, 20, 30 leaves 10, 30.
  std::copy(at + 1, end, at);
  --m_break_count;
  if (this == ZKKB_Engine::m_current_buffer && ZKKB_Engine::m_can_break_cb) ZKKB_Engine::m_can_break_cb(line, 1);
}

long ZKKB_Debug::Is_break(unsigned long line) const {
  const unsigned long* begin = m_breaks.get();
  return std::find(begin, begin + m_break_count, line) != begin + m_break_count ? 1 : 0;
}

unsigned long ZKKB_Debug::Break_line(long index) const {
  return index >= 0 && index < m_max_breaks ? m_breaks[static_cast<size_t>(index)] : 0;
}

void ZKKB_Debug::Display_buffer() {
  // Set even without a host callback, since the break statements fall back on the current buffer.
  ZKKB_Engine::m_current_buffer = this;
  if (!ZKKB_Engine::m_set_buf_cb) return;
  ZKKB_Engine::m_set_buf_cb(*this);
  // Breaks set while another buffer was current were not reported, so the host gets them all after
  // the text.
  if (ZKKB_Engine::m_set_break_cb)
    for (long i = 0; i < m_break_count; ++i) ZKKB_Engine::m_set_break_cb(m_breaks[static_cast<size_t>(i)]);
}

void ZKKB_Debug::Display_line_marker() {
  if (ZKKB_Engine::m_set_line_cb) ZKKB_Engine::m_set_line_cb();
}
