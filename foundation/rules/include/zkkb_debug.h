// A source buffer of the debugger: the text of one source file with its
// breakpoints, addressed by its name; statements find it by the hash of
// their file's name.
#pragma once

#include "zkfc_api.h"

#include <memory>

#include "plat/ui/cstring.h"
#include "zkel_element.h"
#include "zkst_string.h"

class ZKFC_API ZKKB_Debug : public ZKEL_Element {
 public:
  // Room for "kb_maximum_debug_breaks" breakpoints (10 when it is 0 or
  // less; a missing setting ends the process).
  ZKKB_Debug();
  ZKKB_Debug(const ZKKB_Debug& other);
  ZKKB_Debug& operator=(const ZKKB_Debug& other);
  ~ZKKB_Debug() override = default;
  ZKEL_Element* Clone() const override { return new ZKKB_Debug(*this); }

  ZKST_String& Name() { return m_name; }
  ZKST_String& Name(const ZKST_String& name) {
    m_name = name;
    return m_name;
  }
  ZKST_String& Filename() { return m_filename; }
  // Takes the full name of the file the buffer is to hold: the text is
  // emptied with room reserved for the file's numbered lines, and the hash
  // is the name's.
  ZKST_String& Filename(const ZKST_String& full_name);
  const CString& Buffer() const { return m_text; }
  // Appends the text (one line as shown) and counts one line.
  void Add_line(const CString& line) {
    m_text += line;
    ++m_line_count;
  }
  unsigned long Hash() const { return m_hash; }
  unsigned long Hash(unsigned long hash) { return m_hash = hash; }
  unsigned long Line_count() const { return m_line_count; }
  unsigned long Current_line() const { return m_current_line; }
  // Lowered to the line count when larger.
  unsigned long Current_line(unsigned long line) {
    return m_current_line = line > m_line_count ? m_line_count : line;
  }
  long Break_count() const { return m_break_count; }
  long Max_breaks() const { return m_max_breaks; }
  void Cancel_all_breaks() { m_break_count = 0; }

  // A breakpoint on the line (once; beyond the room message 8028); removing
  // one keeps the order of the others. The host hears of either when this
  // buffer is the current one.
  void Set_break(unsigned long line);
  void Cancel_break(unsigned long line);
  long Is_break(unsigned long line) const;
  // The line of the breakpoint at the index (0 to Max_breaks - 1), else 0.
  unsigned long Break_line(long index) const;
  // Tells the host to show this buffer, or its current line.
  void Display_buffer();
  void Display_line_marker();

 private:
  ZKST_String m_name;
  ZKST_String m_filename;
  long m_max_breaks = 10;
  long m_break_count = 0;
  std::unique_ptr<unsigned long[]> m_breaks;
  unsigned long m_current_line = 0;
  unsigned long m_hash = 0;
  CString m_text;
  unsigned long m_line_count = 0;
};
