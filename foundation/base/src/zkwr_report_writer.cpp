/*
 * Lays out reports from named styles made of fields and writes them to a file or, in buffer mode,
 * to a string. A write that finds the page full calls New_page(), which prints headers through the
 * same style code. WriteStyle() formats the fields, places them on rows of code points and sends
 * the encoded rows to Put(), which gathers bytes until Drain() hands them to the stream. With a
 * contents list, the body goes to a temporary file and Close() writes the contents pages and joins
 * the two. Page and line counters are shared by all of these steps.
 */
#include "zkwr_report_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "zkex_exception.h"
#include "zkfc_hooks.h"
#include "zkfl_file_channel.h"
#include "zkfl_fileservices.h"
#include "zkmm_message.h"
#include "zkut_client.h"
#include "zkut_workbench.h"

namespace {

// ---- characters: rows and wrapping work on code points ----
std::u32string Decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The top bits of the lead byte give the sequence length. A byte that fits no pattern, or a
    // sequence cut off by the end of the string, is taken as one code point with the byte's own
    // value, so the loop goes on without reading past the end.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + len > s.size()) len = 1;
    // The mask drops the length bits: 0x1f for two bytes, 0x0f for three, 0x07 for four. For C3
    // A9, 0xC3 gives 3, and 3 shifted by six with 0x29 added is U+00E9.
    char32_t cp = len == 1 ? c : c & (0xff >> (len + 1));
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    out += cp;
    i += len;
  }
  return out;
}

// Appends only the first n code points, which lets WriteStyle() leave out the blanks at the end of
// a row.
void Encode(const std::u32string& s, size_t n, std::string& out) {
  for (size_t i = 0; i < n; ++i) {
    const char32_t c = s[i];
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xc0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xe0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
      out += static_cast<char>(0xf0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (c & 0x3f));
    }
  }
}

// What the writer gathers before it writes to the report file.
constexpr size_t kBufferSize = 64 * 1024;

// The separators after which a wrapped text may break.
constexpr char32_t kBreakAfter[] = U",.";

// Tests exactly two separators, so a third one added to kBreakAfter must be added here as well.
bool IsBreakAfter(char32_t c) { return c == kBreakAfter[0] || c == kBreakAfter[1]; }

ZKST_String Message(long number) {
  ZKST_String s;
  // Number 0 means no message and gives an empty text, which is how an optional label is left out.
  if (number) s.LoadMessage(static_cast<unsigned long>(number));
  return s;
}

}  // namespace

// Sizes are forced into range and not rejected: a width of 200 becomes 132, a length of 0 means 60
// lines and a length of 100 becomes 66.
ZKWR_Report_writer::ZKWR_Report_writer(const ZKST_String& filename, long page_length, long page_width, long spacing,
                                       long options)
    : m_filename(filename),
      m_page_width(static_cast<int32_t>(std::clamp(page_width, 1L, 132L))),
      m_page_length(static_cast<int32_t>(page_length == 0 ? 60 : std::clamp(page_length, 1L, 66L))),
      m_spacing(static_cast<int32_t>(std::max(spacing, 0L))),
      m_options(static_cast<int32_t>(options)) {}

ZKWR_Report_writer::~ZKWR_Report_writer() {
  try {
    Close();
  } catch (...) {
    // A destructor reports nothing; the messages stay pending.
  }
  // Close() can throw before it reaches the stream, for example when a header style is absent; the
  // stream is then closed here. The styles go last because Close() still prints with them.
  if (m_report_fp) {
    Drain();
    std::fclose(m_report_fp);
  }
  for (size_t i = m_styles.size(); i-- > 0;) delete m_styles[i];
}

// ---- opening and closing ----
void ZKWR_Report_writer::OpenError(const ZKST_String& name) {
  // A zero errno is reported as EIO, so there is always a real error number. Callers clear errno
  // before fopen() to keep an older failure from being reported.
  const int err = errno ? errno : EIO;
  const long number = zkmm_xlate_c_error(static_cast<unsigned long>(err));
  zkex_signal(number, name);
  throw ZKEX_Exception(number);
}

void ZKWR_Report_writer::Open() {
  if (m_is_open) Close();
  m_page_no = 0;
  m_banner_pending = 1;
  m_page_line = m_page_length + 1;
  if (m_write_buffer) {
    m_is_open = 1;
    m_page_line = 1;
    return;
  }
  ZKST_String full;
  ZKFL_FileServices::ConstructFilename(full, m_filename, ZKST_String("report.lis"), 1);
  m_filename = full;
  if (m_options & OPT_CONTENTS) {
    // The contents pages stand before the body but are known only at the end. The body therefore
    // goes to a temporary file and the final name is written in Close(), which rules out
    // appending.
    m_options &= ~OPT_APPEND;
    ZKFL_FileServices::Mktemp(m_contents_file, ZKST_String(".tmp"));
    ZKFL_FileServices::Mktemp(m_body_file, ZKST_String(".tmp"));
  } else {
    m_body_file = m_filename;
  }
  errno = 0;
  std::FILE* fp = std::fopen(m_body_file.c_str(), (m_options & OPT_APPEND) ? "a" : "w");
  if (!fp) OpenError(m_body_file);
  StartStream(fp);
  m_is_open = 1;
}

void ZKWR_Report_writer::Close() {
  // From here on New_page() prints no banner; the contents part below writes it itself.
  m_banner_pending = 0;
  if (!m_is_open) return;
  if (m_options & OPT_CONTENTS) {
    // The contents pages carry the standard header: check before anything closes.
    Find_style(STYLE_FIRST_HEADER, 1);
    Find_style(STYLE_NEXT_HEADER, 1);
  }
  if (!m_write_buffer && m_report_fp) {
    const bool drained = Drain();
    // The stream is closed even if the last block could not be written. The pointer is then
    // cleared before any error is raised, so the destructor does not close it a second time.
    const bool failed = std::fclose(m_report_fp) != 0 || !drained;
    m_report_fp = nullptr;
    if (failed) {
      m_is_open = 0;
      Log_file_error(errno, m_page_line, m_page_no);
    }
  }
  if (m_options & OPT_CONTENTS) {
    // In this mode Section() stops recording entries, which would change m_contents during the
    // loop below, and page numbers are printed in roman.
    m_contents_mode = 1;
    ZKWR_Style* contents = Find_style(STYLE_CONTENTS, 0);
    if (!contents) contents = &Define_style(STYLE_CONTENTS, ZKWR_DATA);
    if (!m_write_buffer) {
      errno = 0;
      std::FILE* fp = std::fopen(m_contents_file.c_str(), "w");
      if (!fp) {
        m_is_open = 0;
        OpenError(m_contents_file);
      }
      StartStream(fp);
      if (m_options & OPT_BANNER) {
        m_page_line = 1;
        Blank_line();
        if (ZKWR_Style* banner = Find_style(STYLE_BANNER, 0)) Write(banner);
        Put("\f\f\n", 3);
      }
    }
    // The style outlives this call, so its fields are defined only at the first close; a second
    // definition would be a layout error.
    if (!contents->Find_field(1, 0)) {
      Define_field(STYLE_CONTENTS, 1, ZKWR_STRING, -1, 1, 9, 0, 0, ZKWR_LEFT, ZKWR_JUST_NONE, 0);
      Define_field(STYLE_CONTENTS, 2, ZKWR_STRING, -1, 1, 0, 0, '.', ZKWR_LEFT, ZKWR_JUST_NONE, 0);
      Define_field(STYLE_CONTENTS, 3, ZKWR_INT, -1, m_page_width - 10, 10, 0, 0, ZKWR_RIGHT, ZKWR_JUST_NONE, 0);
    }
    m_page_no = 0;
    m_page_line = m_page_length + 1;
    // Set before the blank line, because that line starts page 1 of the contents and prints the
    // header with this subtitle.
    Set_subtitle(7819);
    Blank_line();
    for (const Contents_entry_t& e : m_contents) {
      const long d = 2L * e.level;
      // The column comes first because the width is limited by it. On an 80-column page, level 1
      // puts the title at column 19 with width 55, and level 0 at 17 with width 57. Both end at
      // column 73, so the dots line up.
      Set_column(STYLE_CONTENTS, 1, d + 4);
      Set_column(STYLE_CONTENTS, 2, d + 17);
      Set_width(STYLE_CONTENTS, 2, m_page_width - d - 23);
      Set(STYLE_CONTENTS, 1, e.number);
      Set(STYLE_CONTENTS, 2, e.title);
      Set(STYLE_CONTENTS, 3, static_cast<long>(e.page));
      if (e.level == 0) Blank_line();
      Write(contents);
    }
    if (!m_write_buffer) {
      Put("\f", 1);
      // An odd count of contents pages gets one more form feed, so the body starts on an odd
      // sheet: one contents page, one empty page, then the body as the third.
      if (m_page_no % 2 == 1) Put("\f", 1);
      Put("\n", 1);
      const bool failed = !Drain() || std::ferror(m_report_fp) != 0;
      std::fclose(m_report_fp);
      m_report_fp = nullptr;
      if (failed) {
        m_is_open = 0;
        Log_file_error(EIO, m_page_line, m_page_no);
      }
      // The order matters: contents pages first, then the body behind them. The temporary files
      // are deleted only after both copies.
      ZKFL_FileServices::CopyFileA(m_filename, m_contents_file, 0);
      ZKFL_FileServices::CopyFileA(m_filename, m_body_file, 1);
      ZKFL_FileServices::DeleteFileA(m_contents_file);
      ZKFL_FileServices::DeleteFileA(m_body_file);
    }
  }
  m_contents.clear();
  m_is_open = 0;
}

// ---- output ----
void ZKWR_Report_writer::Flush() {
  // Moves the gathered bytes to the stream and then flushes it. Without an open stream it does
  // nothing.
  if (m_report_fp && (!Drain() || std::fflush(m_report_fp) != 0)) Log_file_error(errno, m_page_line, m_page_no);
}

void ZKWR_Report_writer::StartStream(std::FILE* fp) {
  // The writer gathers its pieces itself and hands the stream whole blocks.
  std::setvbuf(fp, nullptr, _IONBF, 0);
  m_report_fp = fp;
  m_pending.clear();
  m_pending.reserve(kBufferSize);
}

bool ZKWR_Report_writer::Drain() {
  // An empty buffer still reports an error that the stream met earlier.
  if (m_pending.empty()) return !std::ferror(m_report_fp);
  const size_t n = m_pending.size();
  const bool ok = std::fwrite(m_pending.data(), 1, n, m_report_fp) == n && !std::ferror(m_report_fp);
  // Cleared after a failed write too, so the lost block is not written again by a later call.
  m_pending.clear();
  return ok;
}

// A true result means the text was accepted, not that it is in the file; a write error can show up
// only at a later Drain().
bool ZKWR_Report_writer::Put(const char* text, size_t n) {
  if (m_write_buffer) {
    m_report_buffer += std::string(text, n);
    return true;
  }
  if (!m_report_fp) {
    // Gives Log_file_error() a number to report when no stream is open.
    errno = EBADF;
    return false;
  }
  // With 65000 bytes gathered, another 1000 would pass 65536, so the old ones are written first
  // and the 1000 start a new block. A text of a full block or more goes straight to the stream.
  if (m_pending.size() + n > kBufferSize) {
    if (!Drain()) return false;
    if (n >= kBufferSize) return std::fwrite(text, 1, n, m_report_fp) == n && !std::ferror(m_report_fp);
  }
  m_pending.append(text, n);
  return true;
}

void ZKWR_Report_writer::Log_file_error(int error_number, long page_line, long page_no) {
  // Goes back to the position the caller saved before its output, then clears the stream's error
  // mark so that later calls do not fail because of it. It ends by throwing.
  m_page_line = static_cast<int32_t>(page_line);
  m_page_no = static_cast<int32_t>(page_no);
  if (m_report_fp) std::clearerr(m_report_fp);
  const long number = zkmm_xlate_c_error(static_cast<unsigned long>(error_number ? error_number : EIO));
  zkex_signal(number, m_filename);
  throw ZKEX_FileError(number);
}

void ZKWR_Report_writer::Check(long page_line, long page_no) {
  // Forces gathered output to the stream, so a delayed failure is reported here with the position
  // the caller passes in.
  if (!m_write_buffer && (!m_report_fp || !Drain())) Log_file_error(errno, page_line, page_no);
}

long ZKWR_Report_writer::Write(long indent, const ZKST_String& text, long newline) {
  // Saved before New_page() can move the counters, so an error names the place where this write
  // began.
  const long line = m_page_line, page = m_page_no;
  if (!m_write_buffer && m_page_line > m_page_length) New_page();
  const std::string& t = text.Text();
  if (indent > 0) {
    static const std::string kBlanks(256, ' ');
    // Blanks go out in blocks of at most 256: an indent of 600 is written as 256, 256 and 88.
    for (long left = indent; left > 0; left -= 256) Put(kBlanks.data(), static_cast<size_t>(std::min(left, 256L)));
  }
  bool ok = Put(t.data(), t.size());
  if (newline) ok = Put("\n", 1) && ok;
  if (!ok) Log_file_error(errno, line, page);
  if (newline) ++m_page_line;
  const long room = m_page_width - std::max(indent, 0L);
  // A text has no more characters than bytes, so the slower character count is needed only when
  // the bytes exceed the room. The result 1 tells the caller that the line was too wide; it was
  // written in full all the same.
  if (static_cast<long>(t.size()) <= room) return 0;
  return static_cast<long>(text.CharCount()) > room ? 1 : 0;
}

void ZKWR_Report_writer::Blank_line() {
  if (m_write_buffer) {
    m_report_buffer += '\n';
    ++m_page_line;
    return;
  }
  const long line = m_page_line, page = m_page_no;
  if (m_page_line > m_page_length) {
    New_page();
    // A blank line that falls on a page break is dropped, as the new page already begins with its
    // header. On later pages of a continuous report New_page() writes nothing, so there the blank
    // line is kept.
    if (!((m_options & OPT_CONTINUOUS) && m_page_no > 1)) return;
  }
  if (!Put("\n", 1)) Log_file_error(errno, line, page);
  ++m_page_line;
}

void ZKWR_Report_writer::Printf(const ZKST_String& format, const ZKST_Arg& a1, const ZKST_Arg& a2, const ZKST_Arg& a3,
                                const ZKST_Arg& a4, const ZKST_Arg& a5) {
  ZKST_String text;
  text.Format(format, a1, a2, a3, a4, a5);
  // The line counter advances by the newlines in the finished text, which may also come from the
  // arguments. Text without a newline leaves the counter where it is.
  const long lines = static_cast<long>(std::count(text.Text().begin(), text.Text().end(), '\n'));
  if (m_write_buffer) {
    m_report_buffer += text.Text();
  } else {
    const long line = m_page_line, page = m_page_no;
    if (m_page_line > m_page_length) New_page();
    std::string out = text.Text();
    // Carriage returns are removed for the file only; the memory buffer keeps them.
    out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
    if (!Put(out)) Log_file_error(errno, line, page);
  }
  m_page_line += static_cast<int32_t>(lines);
}

void ZKWR_Report_writer::Repeat(const ZKST_String& text, long count, long newline) {
  // The text goes in as an argument and not as the format string itself.
  for (long i = 0; i < count; ++i) Printf(ZKST_String("%1"), ZKST_Arg(text));
  if (newline) Blank_line();
}

void ZKWR_Report_writer::Print_banner(const ZKST_String& prefix, const ZKST_String& text) {
  const long a = static_cast<long>(prefix.CharCount());
  // The dashes fill what the prefix leaves of the page: 77 for a prefix of three on 80 columns,
  // none if the prefix is wider than the page.
  const ZKST_String rule = prefix + ZKST_String('-', static_cast<unsigned long>(std::max(0L, m_page_width - a)));
  Blank_line();
  Writeln(rule);
  Writeln(prefix + "  " + text);
  Writeln(rule);
  Blank_line();
}

void ZKWR_Report_writer::Print_banner(const ZKST_String& prefix, long message) {
  Print_banner(prefix, Message(message));
}

void ZKWR_Report_writer::New_page() {
  ++m_page_no;
  // In a continuous report only the first page has a header. Later ones merely restart the line
  // count, without form feed or output.
  if (m_page_no > 1 && (m_options & OPT_CONTINUOUS)) {
    m_page_line = 1;
    return;
  }
  const zkwr_style_type_t wanted =
      (m_options & OPT_FIRST_HEADER) || m_page_no == 1 ? ZKWR_PAGE_HEADER : ZKWR_NEXT_PAGE_HEADER;
  ZKWR_Style* header = nullptr;
  for (ZKWR_Style* s : m_styles)
    if (s->Type() == wanted) {
      header = s;
      break;
    }
  if (!m_write_buffer) {
    // The page number has already been raised, so an error here is reported for the page just
    // finished.
    if (m_page_no > 1 && !Put("\f\n", 2)) Log_file_error(errno, m_page_line, m_page_no - 1);
    // Must be set before banner and header are written: WriteStyle() places fields by this counter
    // and calls New_page() again when it reaches the last line.
    m_page_line = 1;
    if (m_banner_pending && (m_options & OPT_BANNER)) {
      // With a contents list the banner belongs in front of the contents pages, so it is left to
      // Close().
      if (!(m_options & OPT_CONTENTS)) {
        m_banner_pending = 0;
        Blank_line();
        if (ZKWR_Style* banner = Find_style(STYLE_BANNER, 0)) Write(banner);
        Put("\f\f\n", 3);
      }
      m_page_line = 1;
    }
    if (header) Write(header);
  }
  if (m_options & OPT_COLUMN_HEADER) {
    for (ZKWR_Style* s : m_styles)
      if (s->Type() == ZKWR_DEFAULT_COL_HEADER) {
        Write(s);
        break;
      }
  } else if (header && !m_write_buffer && !(m_options & OPT_CONTINUOUS)) {
    // Without a column header, one empty line sets the text off from the header, and two after the
    // shorter header of later pages.
    Put("\n", 1);
    ++m_page_line;
    if (header->Type() == ZKWR_NEXT_PAGE_HEADER) {
      Put("\n", 1);
      ++m_page_line;
    }
  }
}

void ZKWR_Report_writer::Append_file(const ZKST_String& filename) {
  if (!m_is_open) {
    // With no report open, the file is joined to the report file as it is. In an open report it
    // goes through Writeln() line by line, so pages and headers are kept up.
    ZKFL_FileServices::CopyFileA(m_filename, filename, 1);
    return;
  }
  ZKFL_File_Channel channel;
  channel.Input_file(filename);
  ZKST_String line;
  while (channel.Read(ZKST_String(), line)) Writeln(line);
  channel.Close();
}

// ---- styles and fields ----
ZKWR_Style& ZKWR_Report_writer::Define_style(zkwr_style_name_t name, zkwr_style_type_t type) {
  for (ZKWR_Style* s : m_styles) {
    // Names must be unique, and so must these three types, because New_page() looks headers up by
    // type and takes the first one it finds.
    const bool unique = type == ZKWR_PAGE_HEADER || type == ZKWR_DEFAULT_COL_HEADER || type == ZKWR_NEXT_PAGE_HEADER;
    if (s->Name() == name || (unique && s->Type() == type)) zkwr_layout_error(7816, name);
  }
  // Room is made before the style is allocated, so push_back() cannot fail and lose the new
  // object.
  if (m_styles.size() == m_styles.capacity()) m_styles.reserve(m_styles.size() + 10);
  m_styles.push_back(new ZKWR_Style(name, type));
  return *m_styles.back();
}

// Returns null for an unknown name only if must_exist is 0. Callers that pass 1 use the result
// without a test.
ZKWR_Style* ZKWR_Report_writer::Find_style(zkwr_style_name_t name, long must_exist) const {
  for (ZKWR_Style* s : m_styles)
    if (s->Name() == name) return s;
  if (must_exist) zkwr_layout_error(7816, name);
  return nullptr;
}

void ZKWR_Report_writer::Delete_style(zkwr_style_name_t name) {
  for (auto it = m_styles.begin(); it != m_styles.end(); ++it) {
    if ((*it)->Name() != name) continue;
    delete *it;
    m_styles.erase(it);
    // The erase has made the iterator invalid, so the loop must not go on.
    return;
  }
  zkwr_layout_error(7816, name);
}

ZKWR_Field& ZKWR_Report_writer::Field(zkwr_style_name_t style, zkwr_field_name_t name) const {
  return *Find_style(style, 1)->Find_field(name, 1);
}

void ZKWR_Report_writer::FitColumn(ZKWR_Field& f, long column) {
  // A field justified on the page takes its position from that setting in WriteStyle(), so its
  // column is held at 1 and the whole page width is open to it.
  if (f.Column_just() != ZKWR_JUST_NONE) column = 1;
  if (column < 1) column = 1;
  if (column >= m_page_width) column = std::max(1L, m_page_width - 1L);
  f.Column(column);
  // A new column may leave less room, so the present width is fitted again.
  FitWidth(f, f.Width());
}

void ZKWR_Report_writer::FitWidth(ZKWR_Field& f, long width) {
  if (width < 0) width = 0;
  // Cuts the field at the right edge: column 70 with width 20 on an 80-column page gets width 11,
  // which covers columns 70 to 80.
  if (f.Column() + width - 1 > m_page_width) width = m_page_width - f.Column() + 1;
  f.Width(width);
}

void ZKWR_Report_writer::FitLine(ZKWR_Field& f, long line) {
  // Positive lines are absolute and negative ones count from the current line, with -1 the current
  // line itself; 0 is taken as -1. A value beyond the page in either direction becomes the
  // absolute last line.
  if (line == 0) line = -1;
  if (line < 0 && -line > m_page_length) line = m_page_length;
  if (line > m_page_length) line = m_page_length;
  f.Line(line);
}

ZKWR_Field& ZKWR_Report_writer::Define_field(zkwr_style_name_t style, zkwr_field_name_t name, zkwr_field_type_t type,
                                             long line, long column, long width, long indent, long fillchar,
                                             zkwr_field_just_t data_just, zkwr_field_just_t column_just,
                                             long attributes) {
  ZKWR_Style* s = Find_style(style, 1);
  if (s->Find_field(name, 0)) zkwr_layout_error(7815, name);
  // If no justification is given, numbers, page numbers and section headings go right and all
  // other types left.
  if (data_just == ZKWR_JUST_NONE) {
    const bool numeric =
        type == ZKWR_INT || type == ZKWR_UNS || type == ZKWR_FLOAT || type == ZKWR_PAGENUMBER || type == ZKWR_SECTION;
    data_just = numeric ? ZKWR_RIGHT : ZKWR_LEFT;
  }
  ZKWR_Field* f = nullptr;
#define ZKWR_NEW(Class) new Class(name, line, column, width, indent, fillchar, data_just, column_just, attributes)
  switch (type) {
    case ZKWR_INT:
      f = ZKWR_NEW(ZKWR_Int);
      break;
    case ZKWR_UNS:
      f = ZKWR_NEW(ZKWR_Uns);
      break;
    case ZKWR_FLOAT:
      f = ZKWR_NEW(ZKWR_Float);
      break;
    case ZKWR_STRING:
      f = ZKWR_NEW(ZKWR_String);
      break;
    case ZKWR_EXTERNAL_STRING:
      f = ZKWR_NEW(ZKWR_External_string);
      break;
    case ZKWR_DATE:
      f = ZKWR_NEW(ZKWR_Date);
      break;
    case ZKWR_CURDATE:
      f = ZKWR_NEW(ZKWR_Curdate);
      break;
    case ZKWR_PAGENUMBER:
      f = ZKWR_NEW(ZKWR_Pagenumber);
      break;
    case ZKWR_REPEATING:
      f = ZKWR_NEW(ZKWR_Repeating);
      break;
    case ZKWR_VERSION:
      f = ZKWR_NEW(ZKWR_Version);
      break;
    case ZKWR_SECTION:
      f = ZKWR_NEW(ZKWR_Section);
      break;
    default:
      zkwr_layout_error(7815, name);
  }
#undef ZKWR_NEW
  // The constructor stored the position as given; it is brought within the page before the field
  // joins the style.
  FitColumn(*f, column);
  FitLine(*f, line);
  if (type == ZKWR_VERSION && ZKUT_Workbench::Exists()) {
    // The lock is held while the client is looked up and read. The text is fixed at this point, so
    // a later change of client does not alter the field.
    zkfc::ProcessLockGuard lock;
    if (ZKUT_Client* client = ZKUT_Workbench::Current()) {
      ZKST_String v;
      v.Format(ZKST_String("%1 %2"), ZKST_Arg(client->Name()), ZKST_Arg(client->Version()));
      f->Set(v);
    }
  }
  s->Add_field(f);
  return *f;
}

void ZKWR_Report_writer::Delete_field(zkwr_style_name_t style, zkwr_field_name_t name) {
  ZKWR_Style* s = Find_style(style, 1);
  ZKWR_Field* f = s->Find_field(name, 1);
  // Taken out of the style before it is freed, so the style does not keep a dangling pointer.
  s->Delete_field(f);
  delete f;
}

void ZKWR_Report_writer::Set(zkwr_style_name_t style, zkwr_field_name_t name, long value) {
  Field(style, name).Set(value);
}
void ZKWR_Report_writer::Set(zkwr_style_name_t style, zkwr_field_name_t name, unsigned long value) {
  Field(style, name).Set(value);
}
void ZKWR_Report_writer::Set(zkwr_style_name_t style, zkwr_field_name_t name, double value) {
  Field(style, name).Set(value);
}
void ZKWR_Report_writer::Set(zkwr_style_name_t style, zkwr_field_name_t name, const ZKST_String& value) {
  Field(style, name).Set(value);
}
void ZKWR_Report_writer::Set(zkwr_style_name_t style, zkwr_field_name_t name, const ZKDT_Date& value) {
  Field(style, name).Set(value);
}
void ZKWR_Report_writer::Set_column(zkwr_style_name_t style, zkwr_field_name_t name, long column) {
  FitColumn(Field(style, name), column);
}
void ZKWR_Report_writer::Set_width(zkwr_style_name_t style, zkwr_field_name_t name, long width) {
  FitWidth(Field(style, name), width);
}
void ZKWR_Report_writer::Set_line(zkwr_style_name_t style, zkwr_field_name_t name, long line) {
  FitLine(Field(style, name), line);
}
void ZKWR_Report_writer::Set_level(zkwr_style_name_t style, zkwr_field_name_t name, long level) {
  Field(style, name).Set(level, ZKST_String());
}

void ZKWR_Report_writer::Write(zkwr_style_name_t style) {
  ZKWR_Style* s = Find_style(style, 1);
  // The page turns before the fields are formatted, so page numbers and contents entries carry the
  // new page.
  if (!m_write_buffer && m_page_line > m_page_length) New_page();
  WriteStyle(*s);
}

// Makes no page check of its own, because New_page() prints its headers through this overload. A
// null style is ignored.
void ZKWR_Report_writer::Write(ZKWR_Style* style) {
  if (style) WriteStyle(*style);
}

void ZKWR_Report_writer::Reset_level(long level) {
  if (level >= 0 && level < 20) m_level_counters[level] = 0;
}

// ---- formatting ----
ZKST_String ZKWR_Report_writer::Section(const ZKWR_Field& field, long width) {
  // Levels outside the twenty counters are held at the nearest one.
  const long n = std::clamp(field.Level(), 0L, 19L);
  // A level deeper than any reached so far starts at 1; otherwise its counter goes up. After "2.1"
  // and "2.2", a new top heading "3" leaves the lower counter alone, so the next sub-heading is
  // "3.3", or "3.1" if Reset_level(1) was called in between.
  if (n > m_section_depth) {
    m_level_counters[n] = 1;
    ++m_section_depth;
  } else {
    ++m_level_counters[n];
  }
  std::string number;
  for (long i = 0; i <= n; ++i) {
    if (i) number += '.';
    number += std::to_string(m_level_counters[i]);
  }
  ZKST_String cut = ZKST_String(number).Left(static_cast<unsigned long>(std::max(width, 0L)));
  const ZKST_String title = field.Title();
  // Formatting a section has side effects, a raised counter and a new contents entry, so a heading
  // must be formatted just once for each time it is printed.
  if (!m_contents_mode) Contents_entry(cut, title, n);
  return cut + "  " + title;
}

void ZKWR_Report_writer::Contents_entry(const ZKST_String& number, const ZKST_String& title, long level) {
  if (m_contents.size() == m_contents.capacity()) m_contents.reserve(m_contents.size() + 10);
  // Before the first page has started the counter is still 0, and the entry is listed under page
  // 1.
  m_contents.push_back({number, title, static_cast<int32_t>(level), m_page_no == 0 ? 1 : m_page_no});
}

void ZKWR_Report_writer::Format(ZKWR_Field& field) {
  ZKST_String raw;
  if (field.Type() == ZKWR_PAGENUMBER) {
    raw = field.String(m_page_no, m_contents_mode);
  } else if (field.Type() == ZKWR_SECTION) {
    raw = Section(field, field.Width());
    // Tells WriteStyle() not to leave this heading alone at the foot of a page.
    m_keep = 1;
  } else {
    raw = field.String();
  }
  field.Formatted_lines(1);
  std::string t;
  t.reserve(raw.Text().size());
  // Tabs become single blanks, and form feeds and carriage returns are dropped, since they would
  // upset the columns and the page count.
  for (char c : raw.Text()) {
    if (c == '\t')
      t += ' ';
    else if (c != '\f' && c != '\r')
      t += c;
  }
  const long width = field.Width();
  const std::u32string text = Decode(t);
  // Width is measured in code points, so an accented letter counts as one. Text that fits is taken
  // unchanged.
  if (static_cast<long>(text.size()) <= width) {
    field.Formatted(std::move(t));
    return;
  }
  // Cut the text into pieces.
  struct Piece {
    std::u32string text;
    bool newline = false;
  };
  std::vector<Piece> pieces;
  const bool sticky = field.Sticky_space() != 0;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == U'\n') {
      pieces.push_back({U"", true});
      ++i;
      continue;
    }
    Piece p;
    bool ended = false;
    while (i < text.size()) {
      const char32_t c = text[i];
      if (c == U'\n') {
        ended = true;
        break;
      }
      // A blank ends the piece unless the field has sticky spaces. One at the very start is taken
      // in, so the loop always moves forward.
      if (c == U' ' && !sticky && !p.text.empty()) {
        ended = true;
        break;
      }
      p.text += c;
      ++i;
      // A word longer than the width is cut here and goes on in the next piece.
      if (static_cast<long>(p.text.size()) >= width) break;
      if (IsBreakAfter(c)) {
        ended = true;
        break;
      }
    }
    // Blanks after a word stay with it, so a wrapped line does not begin with them. After a cut at
    // full width they are left for the next piece.
    if (ended || static_cast<long>(p.text.size()) < width)
      while (i < text.size() && text[i] == U' ') p.text += text[i++];
    pieces.push_back(std::move(p));
  }
  // Place them on lines.
  std::u32string out;
  long current = 0;
  for (const Piece& p : pieces) {
    const long len = static_cast<long>(p.text.size());
    // With width 12, "alpha beta, gamma" has the pieces "alpha ", "beta, " and "gamma". The first
    // two fill 12 exactly and the third goes to a new line. The test on current keeps an overlong
    // first piece from leaving an empty line before it.
    if (p.newline || (current > 0 && current + len > width)) {
      field.Inc_formatted_lines();
      out += U'\n';
      current = 0;
      // Wrapped lines start with the indent, which is not counted in current.
      if (field.Indent() > 0) out.append(static_cast<size_t>(field.Indent()), U' ');
    }
    out += p.text;
    current += len;
  }
  std::string encoded;
  encoded.reserve(out.size());
  Encode(out, out.size(), encoded);
  field.Formatted(std::move(encoded));
}

// Works in three passes: format all fields, place their lines on blank rows in memory, then write
// the rows. Fields that share a line can thus be placed in any left-to-right order.
void ZKWR_Report_writer::WriteStyle(ZKWR_Style& style) {
  const long saved_line = m_page_line, saved_page = m_page_no;
  m_keep = 0;
  if (style.Type() == ZKWR_DEFAULT_COL_HEADER) Blank_line();
  ZKWR_Field** fields = style.Fields();
  const long count = style.Field_count();
  long tallest = -1;
  for (long k = 0; k < count; ++k) {
    // Silent fields are formatted too, so a silent section still advances its number; they are
    // only skipped when the rows are filled.
    Format(*fields[k]);
    tallest = std::max(tallest, fields[k]->Formatted_lines());
  }
  std::vector<std::u32string> rows;
  std::vector<bool> touched;
  for (long k = 0; k < count; ++k) {
    ZKWR_Field& f = *fields[k];
    if (f.Silent()) continue;
    long first;
    if (f.Line() < 0) {
      // Line -1 gives the current line and -2 the one after it.
      first = -f.Line() + m_page_line - 1;
      if (style.Type() == ZKWR_DEFAULT_COL_HEADER || style.Type() == ZKWR_COL_HEADER ||
          (f.Name() == 3 && m_contents_mode))
        first += tallest - f.Formatted_lines();
    } else if (f.Line() >= m_page_line) {
      first = f.Line();
    } else {
      // An absolute line that the page has already passed cannot be printed any more, so the field
      // is left out.
      continue;
    }
    // The field's lines: its non-empty text lines, then the underscore.
    std::vector<std::u32string> lines;
    const std::u32string all = Decode(f.Formatted().Text());
    for (size_t at = 0; at <= all.size();) {
      size_t end = all.find(U'\n', at);
      if (end == std::u32string::npos) end = all.size();
      if (end > at) lines.push_back(all.substr(at, end - at));
      at = end + 1;
    }
    const size_t text_lines = lines.size();
    if (f.Fillchar() && text_lines > 0) {
      std::u32string& last = lines.back();
      if (static_cast<long>(last.size()) < f.Width()) {
        // Fills up the last line after one blank: "Intro" in width 10 with a dot becomes "Intro
        // ....".
        if (!last.empty() && last.back() != U' ') last += U' ';
        while (static_cast<long>(last.size()) < f.Width()) last += static_cast<char32_t>(f.Fillchar());
      }
    }
    if (f.Underscore()) lines.push_back(std::u32string(static_cast<size_t>(std::max(f.Width(), 0L)), U'-'));
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::u32string& t = lines[i];
      const long len = static_cast<long>(t.size()), w = f.Width();
      long data = 0;
      if (f.Data_just() == ZKWR_CENTRE)
        data = w / 2 - len / 2;
      else if (f.Data_just() == ZKWR_RIGHT)
        data = w - len;
      long col = 0;
      switch (f.Column_just()) {
        case ZKWR_JUST_NONE:
          col = f.Column() - 1;
          break;
        case ZKWR_LEFT:
          col = 0;
          break;
        case ZKWR_CENTRE:
          col = m_page_width / 2 - w / 2;
          break;
        case ZKWR_RIGHT:
          col = m_page_width - w;
          break;
      }
      // Text wider than its field gives a negative offset when centred or set right; it then
      // starts at the left edge.
      const long offset = std::max(0L, data + col);
      const size_t row = static_cast<size_t>(first - m_page_line + static_cast<long>(i));
      if (rows.size() <= row) {
        rows.resize(row + 1, std::u32string(static_cast<size_t>(m_page_width), U' '));
        touched.resize(row + 1, false);
      }
      std::u32string& r = rows[row];
      // Rows start at page width and grow for longer text. Where fields overlap, the one placed
      // later overwrites the earlier one.
      if (r.size() < static_cast<size_t>(offset) + t.size()) r.resize(static_cast<size_t>(offset) + t.size(), U' ');
      r.replace(static_cast<size_t>(offset), t.size(), t);
      touched[row] = true;
    }
  }
  std::string out;
  for (size_t row = 0; row < rows.size(); ++row) {
    if (m_keep && m_page_length - m_page_line < 2) m_page_line = m_page_length;
    if (m_page_line == m_page_length) New_page();
    out.clear();
    if (touched[row]) {
      size_t n = rows[row].find_last_not_of(U' ');
      n = n == std::u32string::npos ? 0 : n + 1;
      Encode(rows[row], n, out);
    }
    out += '\n';
    if (!Put(out)) Log_file_error(errno, saved_line, saved_page);
    // Only the first row has to be kept from the foot of the page; the rest may break as usual.
    m_keep = 0;
    const long row_line = m_page_line;
    ++m_page_line;
    if (style.Type() == ZKWR_DATA && m_spacing) {
      if (!m_write_buffer && row_line + m_spacing > m_page_length) {
        New_page();
      } else {
        for (long s = 0; s < m_spacing; ++s) {
          if (!Put("\n", 1)) Log_file_error(errno, saved_line, saved_page);
          ++m_page_line;
        }
      }
    }
  }
}

// ---- standard header ----
void ZKWR_Report_writer::Standard_header(long title, long subtitle, const ZKST_String& margin, long label1,
                                         const ZKST_String& value1, long label2, const ZKST_String& value2, long label3,
                                         const ZKST_String& value3, long separator) {
  // Looks the message numbers up first, so both ways of defining the header share one layout
  // routine.
  const ZKST_String labels[3] = {Message(label1), Message(label2), Message(label3)};
  const ZKST_String values[3] = {value1, value2, value3};
  Standard_header_texts(Message(title), Message(subtitle), margin, labels, values,
                        separator ? Message(separator) : ZKST_String());
}

void ZKWR_Report_writer::Standard_header_texts(const ZKST_String& title, const ZKST_String& subtitle,
                                               const ZKST_String& margin, const ZKST_String (&labels)[3],
                                               const ZKST_String (&values)[3], const ZKST_String& separator) {
  // These definitions fail if the styles already exist, so the header can be set up once per
  // writer. It belongs before Open(), which moves the line counter so that the first write prints
  // it.
  Define_style(STYLE_FIRST_HEADER, ZKWR_PAGE_HEADER);
  Define_style(STYLE_NEXT_HEADER, ZKWR_NEXT_PAGE_HEADER);
  Define_style(STYLE_BANNER, ZKWR_DATA);
  const long W = m_page_width;
  const long v = m_c_header ? 2 : 1;
  const long margin_len = static_cast<long>(margin.CharCount());
  // Text starts two columns after the margin: a margin of two characters puts it in column 4.
  const long o = margin_len ? margin_len + 2 : 1;
  ZKST_String label_text[3];
  long w = 0;
  for (int i = 0; i < 3; ++i) {
    if (!labels[i].IsNotEmpty()) continue;
    label_text[i] = labels[i];
    // Each label ends in a colon, and the widest one sets w, so the values start in the same
    // column.
    if (label_text[i].Text().back() != ':') label_text[i] += ':';
    w = std::max(w, static_cast<long>(label_text[i].CharCount()));
  }
  long next = v + 4;
  long pair_line[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i)
    if (label_text[i].IsNotEmpty()) pair_line[i] = next++;
  const long C = next;
  constexpr long H = STYLE_FIRST_HEADER;

  if (m_c_header) {
    Define_field(H, 14, ZKWR_STRING, 1, 1, W, 0, 0, ZKWR_LEFT, ZKWR_JUST_NONE, 0);
    Set(H, 14, ZKST_String("/") + ZKST_String('*', static_cast<unsigned long>(W - 1)));
  }
  Define_field(H, 2, ZKWR_VERSION, v, o, 32, 0, 0, ZKWR_LEFT, ZKWR_JUST_NONE, 0);
  Define_field(H, 3, ZKWR_CURDATE, v, 1, 23, 0, 0, ZKWR_RIGHT, ZKWR_RIGHT, 0);
  Define_field(H, 13, ZKWR_STRING, v, 1, margin_len, 0, 0, ZKWR_LEFT, ZKWR_LEFT, 0);
  {
    std::string repeated;
    // One copy for each line from v to C. The field is as wide as one margin, so Format() wraps
    // the run down the left side.
    for (long i = 0; i < C - v + 1; ++i) repeated += margin.Text();
    Set(H, 13, ZKST_String(repeated));
  }
  Define_field(H, 1, ZKWR_EXTERNAL_STRING, v + 1, 1, 32, 0, 0, ZKWR_CENTRE, ZKWR_CENTRE, 0);
  Set(H, 1, title);
  Define_field(H, 4, ZKWR_EXTERNAL_STRING, v + 2, 1, 32, 0, 0, ZKWR_CENTRE, ZKWR_CENTRE, 0);
  Set(H, 4, subtitle);
  for (int i = 0; i < 3; ++i) {
    if (!pair_line[i]) continue;
    // Labels get the field names 6, 8 and 10, and their values 7, 9 and 11.
    const long label = 6 + 2 * i, value = 7 + 2 * i;
    Define_field(H, label, ZKWR_STRING, pair_line[i], o, w, 0, 0, ZKWR_LEFT, ZKWR_JUST_NONE, 0);
    Set(H, label, label_text[i]);
    Define_field(H, value, ZKWR_STRING, pair_line[i], o + w + 1, static_cast<long>(values[i].CharCount()), 0, 0,
                 ZKWR_LEFT, ZKWR_JUST_NONE, 0);
    Set(H, value, values[i]);
  }
  // A continuous report does not print later page headers, so it has no page number.
  if (!(m_options & OPT_CONTINUOUS)) Define_field(H, 5, ZKWR_PAGENUMBER, C - 1, 1, 20, 0, 0, ZKWR_RIGHT, ZKWR_RIGHT, 0);
  if (m_c_header) {
    Define_field(H, 12, ZKWR_STRING, C, 1, W, 0, 0, ZKWR_LEFT, ZKWR_JUST_NONE, 0);
    Set(H, 12, ZKST_String('*', static_cast<unsigned long>(W - 1)) + "/");
  } else {
    Define_field(H, 12, ZKWR_REPEATING, C, 1, W, 0, 0, ZKWR_LEFT, ZKWR_LEFT, 0);
    Set(H, 12, separator.IsNotEmpty() ? separator : ZKST_String("-"));
  }
  Define_field(H, 15, ZKWR_STRING, C + 1, 1, 1, 0, 0, ZKWR_LEFT, ZKWR_LEFT, 0);

  constexpr long N = STYLE_NEXT_HEADER;
  // Later pages repeat only title, subtitle and page number, on two lines.
  Define_field(N, 1, ZKWR_EXTERNAL_STRING, 1, 1, 32, 0, 0, ZKWR_CENTRE, ZKWR_CENTRE, 0);
  Set(N, 1, title);
  Define_field(N, 4, ZKWR_EXTERNAL_STRING, 2, 1, 32, 0, 0, ZKWR_CENTRE, ZKWR_CENTRE, 0);
  Set(N, 4, subtitle);
  if (!(m_options & OPT_CONTINUOUS)) Define_field(N, 5, ZKWR_PAGENUMBER, 2, 1, 20, 0, 0, ZKWR_RIGHT, ZKWR_RIGHT, 0);

  constexpr long B = STYLE_BANNER;
  // Banner lines are absolute positions on a sheet of their own; FitLine() pulls them up to the
  // last line on shorter pages.
  Define_field(B, 2, ZKWR_EXTERNAL_STRING, 9, 1, 80, 0, 0, ZKWR_CENTRE, ZKWR_CENTRE, 0);
  Set(B, 2, title);
  Define_field(B, 3, ZKWR_STRING, 12, 1, 80, 0, 0, ZKWR_CENTRE, ZKWR_CENTRE, 0);
  Set(B, 3, values[0]);
  Define_field(B, 1, ZKWR_VERSION, 41, 1, 30, 0, 0, ZKWR_CENTRE, ZKWR_CENTRE, 0);
  Define_field(B, 4, ZKWR_CURDATE, 44, 1, 30, 0, 0, ZKWR_CENTRE, ZKWR_CENTRE, 0);
  m_page_line = 1;
}

void ZKWR_Report_writer::Set_subtitle(long message) { Set_subtitle(Message(message)); }

void ZKWR_Report_writer::Set_subtitle(const ZKST_String& text) {
  // Changes both headers, so the new text shows from the next header printed. Both styles must
  // already be defined.
  Set(STYLE_FIRST_HEADER, 4, text);
  Set(STYLE_NEXT_HEADER, 4, text);
}

void ZKWR_Report_writer::Clear_subtitle() { Set_subtitle(ZKST_String()); }
