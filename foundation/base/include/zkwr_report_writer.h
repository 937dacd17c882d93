// Paged plain-text reports: free text lines, or styles of positioned fields,
// with page headers, column headers, wrapping, numbered sections, a banner
// page and a table of contents put in front of the report when it closes.
// A report goes to a file ("report.lis" by default) or, in buffer mode, to
// a string. Pages hold at most 132 columns and 66 lines (60 by default).
#pragma once

#include "zkfc_api.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "zkst_arg.h"
#include "zkst_string.h"
#include "zkwr_field.h"
#include "zkwr_style.h"

class ZKFC_API ZKWR_Report_writer {
 public:
  enum : long {
    OPT_COLUMN_HEADER = 1,  // the default column header after every page header
    OPT_CONTINUOUS = 2,     // only the first page has a header
    OPT_CONTENTS = 4,       // a table of contents in front of the report
    OPT_APPEND = 8,         // continue an existing file
    OPT_FIRST_HEADER = 16,  // every page gets the first page's header
    OPT_BANNER = 32         // a banner page before the first page
  };
  // The writer's own styles.
  enum : long { STYLE_BANNER = 15, STYLE_CONTENTS = 16, STYLE_FIRST_HEADER = 17, STYLE_NEXT_HEADER = 18 };

  ZKWR_Report_writer(const ZKST_String& filename, long page_length, long page_width, long spacing, long options);
  // Closes the report (errors are dropped), then deletes the styles.
  ~ZKWR_Report_writer();
  ZKWR_Report_writer(const ZKWR_Report_writer&) = delete;
  ZKWR_Report_writer& operator=(const ZKWR_Report_writer&) = delete;

  void Open();
  void Close();
  long IsOpen() const { return m_is_open; }
  const ZKST_String& Filename() const { return m_filename; }
  long WriteBuffer() const { return m_write_buffer; }
  long WriteBuffer(long on) { return m_write_buffer = static_cast<int32_t>(on); }
  void ReportBuffer(ZKST_String& out) const { out = m_report_buffer; }
  void Set_c_header() { m_c_header = 1; }
  // Hands what was written to the file.
  void Flush();
  long Page_no() const { return m_page_no; }
  long Page_line() const { return m_page_line; }
  long Page_length() const { return m_page_length; }
  long Page_width() const { return m_page_width; }

  // ---- free text ----
  // Answers 1 when the line (indent and text) is wider than the page: it is
  // written whole all the same; 0 otherwise.
  long Write(long indent, const ZKST_String& text, long newline);
  long Write(const ZKST_String& text) { return Write(0, text, 0); }
  long Writeln(const ZKST_String& text) { return Write(0, text, 1); }
  void Writeln() { Blank_line(); }
  void Spaces(long count) { Write(count, m_blank, 0); }
  void Blank_line();
  void Printf(const ZKST_String& format, const ZKST_Arg& a1 = ZKST_Arg(), const ZKST_Arg& a2 = ZKST_Arg(),
              const ZKST_Arg& a3 = ZKST_Arg(), const ZKST_Arg& a4 = ZKST_Arg(), const ZKST_Arg& a5 = ZKST_Arg());
  void Repeat(const ZKST_String& text, long count, long newline);
  void Print_banner(const ZKST_String& prefix, const ZKST_String& text);
  void Print_banner(const ZKST_String& prefix, long message);
  void New_page();
  void Append_file(const ZKST_String& filename);

  // ---- styles and fields ----
  ZKWR_Style& Define_style(zkwr_style_name_t name, zkwr_style_type_t type);
  ZKWR_Style* Find_style(zkwr_style_name_t name, long must_exist) const;
  void Delete_style(zkwr_style_name_t name);
  ZKWR_Field& Define_field(zkwr_style_name_t style, zkwr_field_name_t name, zkwr_field_type_t type, long line,
                           long column, long width, long indent, long fillchar, zkwr_field_just_t data_just,
                           zkwr_field_just_t column_just, long attributes);
  void Delete_field(zkwr_style_name_t style, zkwr_field_name_t name);
  void Set(zkwr_style_name_t style, zkwr_field_name_t name, long value);
  void Set(zkwr_style_name_t style, zkwr_field_name_t name, int value) { Set(style, name, static_cast<long>(value)); }
  void Set(zkwr_style_name_t style, zkwr_field_name_t name, unsigned long value);
  void Set(zkwr_style_name_t style, zkwr_field_name_t name, double value);
  void Set(zkwr_style_name_t style, zkwr_field_name_t name, const ZKST_String& value);
  void Set(zkwr_style_name_t style, zkwr_field_name_t name, const char* value) { Set(style, name, ZKST_String(value)); }
  void Set(zkwr_style_name_t style, zkwr_field_name_t name, const ZKDT_Date& value);
  void Set_column(zkwr_style_name_t style, zkwr_field_name_t name, long column);
  void Set_width(zkwr_style_name_t style, zkwr_field_name_t name, long width);
  void Set_line(zkwr_style_name_t style, zkwr_field_name_t name, long line);
  void Set_level(zkwr_style_name_t style, zkwr_field_name_t name, long level);
  void Write(zkwr_style_name_t style);
  void Write(ZKWR_Style* style);
  void Reset_level(long level);

  // ---- standard header ----
  // Message numbers; subtitle, labels 0 for none, separator 0 for "-".
  void Standard_header(long title, long subtitle, const ZKST_String& margin, long label1, const ZKST_String& value1,
                       long label2, const ZKST_String& value2, long label3, const ZKST_String& value3, long separator);
  // The same from texts (an empty subtitle or label for none, an empty separator for "-").
  void Standard_header_texts(const ZKST_String& title, const ZKST_String& subtitle, const ZKST_String& margin,
                             const ZKST_String (&labels)[3], const ZKST_String (&values)[3],
                             const ZKST_String& separator);
  void Set_subtitle(long message);
  void Set_subtitle(const ZKST_String& text);
  void Clear_subtitle();

 private:
  struct Contents_entry_t {
    ZKST_String number;
    ZKST_String title;
    int32_t level;
    int32_t page;
  };

  void Format(ZKWR_Field& field);
  ZKST_String Section(const ZKWR_Field& field, long width);
  void Contents_entry(const ZKST_String& number, const ZKST_String& title, long level);
  [[noreturn]] void Log_file_error(int error_number, long page_line, long page_no);
  void WriteStyle(ZKWR_Style& style);
  // Output to the stream or the buffer; false on a stream error.
  bool Put(const char* text, size_t n);
  bool Put(const std::string& text) { return Put(text.data(), text.size()); }
  // Takes an opened report stream; its output is gathered in m_pending.
  void StartStream(std::FILE* fp);
  // Writes what is gathered; false on a stream error.
  bool Drain();
  void Check(long page_line, long page_no);
  ZKWR_Field& Field(zkwr_style_name_t style, zkwr_field_name_t name) const;
  void FitColumn(ZKWR_Field& field, long column);
  void FitWidth(ZKWR_Field& field, long width);
  void FitLine(ZKWR_Field& field, long line);
  [[noreturn]] void OpenError(const ZKST_String& name);

  ZKST_String m_report_buffer;
  int32_t m_banner_pending = 0;
  int32_t m_write_buffer = 0;
  ZKST_String m_filename;
  std::FILE* m_report_fp = nullptr;
  std::string m_pending;
  int32_t m_page_width;
  int32_t m_page_length;
  int32_t m_spacing;
  int32_t m_options;
  int32_t m_page_line = 1;
  int32_t m_page_no = 0;
  ZKST_String m_contents_file;
  ZKST_String m_body_file;
  std::vector<ZKWR_Style*> m_styles;
  std::vector<Contents_entry_t> m_contents;
  int32_t m_contents_mode = 0;
  int32_t m_section_depth = 0;
  int32_t m_level_counters[20] = {};
  int32_t m_is_open = 0;
  int32_t m_keep = 0;
  int32_t m_c_header = 0;
  ZKST_String m_blank;
};
