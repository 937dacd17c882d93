// The scanner: reads source lines and cuts them into tokens.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "zkpr_parser.h"
#include "zkut_threadregistry.h"
#include "zkut_workbench.h"

namespace {

// Turns input lines into one token for each call of Scan: the terminal in m_token, its text in
// m_text and, for a number, the value in m_long or m_double as m_kind tells. Read_line fetches and
// checks a line; Scan cuts it from m_cursor on and asks for another when a statement, string or
// comment is unfinished. The parse stack steers this: its top selects blob and integer scanning,
// and its contents decide whether a sign may start a number and whether the end of a line may end
// the input. m_line_ascii, m_col_byte and m_col_chars describe the current m_line and must change
// with it.
constexpr size_t kMaxLine = 65535;

bool Is_space(unsigned char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r' || c == '\n'; }

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Length of the valid UTF-8 sequence at s[i], 0 when it is not valid text.
size_t Utf8_length(const std::string& s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c == 0) return 0;
  if (c < 0x80) return 1;
  size_t n;
  unsigned cp;
  if ((c & 0xE0) == 0xC0) {
    n = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the line is refused here, before its missing bytes are read.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    const unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (d & 0x3F);
  }
  // Refuses longer forms than needed, surrogates and values past 0x10FFFF: the bytes C0 80 decode
  // to 0, which is below 0x80, so they are not valid.
  if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return n;
}

// Bytes from i on that are plain ASCII text (1 .. 0x7F), eight at a time.
size_t Ascii_run(const std::string& s, size_t i) {
  const char* const p = s.data();
  const size_t n = s.size();
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  // A break says only that one of these eight bytes is unfit; the byte loop below finds which one,
  // and also takes the last bytes when fewer than eight remain. There the subtraction makes a zero
  // byte wrap to a huge value, so one comparison refuses it along with bytes past 0x7F.
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    if ((w | ((w - kOnes) & ~w)) & kHigh) break;  // a byte past 0x7F, or a zero byte
  }
  while (i < n && static_cast<unsigned char>(p[i]) - 1u < 0x7Fu) ++i;
  return i;
}

// Characters (not bytes) before byte position pos.
size_t Char_column(const std::string& s, size_t pos) {
  size_t n = 0;
  for (size_t k = 0; k < pos && k < s.size(); ++k)
    if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) ++n;
  return n;
}

// The word must be given in capitals, since only the line's characters are converted.
bool Upper_word_is(const std::string& line, size_t from, size_t to, const char* word) {
  const size_t n = std::strlen(word);
  if (to - from != n) return false;
  for (size_t k = 0; k < n; ++k)
    if (Upper(line[from + k]) != word[k]) return false;
  return true;
}

}  // namespace

void ZKPR_Parser::Get_line() {
  if (Read_line()) return;
  // With more than two symbols on the stack the end of input is a syntax error; otherwise it is
  // the normal end.
  if (m_stack.size() > 2) throw ZKPR_Syntax_error(ZKPR_STATUS_SYNTAX);
  throw ZKPR_End_of_file();
}

// Returns true only with a line that is not empty, and false only at the end of input. Blank lines
// are passed over, inside a string or comment too; a cancel, an over-long line or a bad byte
// throws.
bool ZKPR_Parser::Read_line() {
  // The workbench's cancel, taken as the channel takes it: once.
  if (ZKUT_Workbench::Exists() && ZKUT_ThreadRegistry::CancelPressed(0)) {
    ZKUT_ThreadRegistry::ClearCancelled(0);
    m_input_available = m_more_input = false;
    m_token = m_t.eofile;
    m_text = "_|_";
    m_prompt = m_primary_prompt;
    throw ZKEX_Warning(ZKPR_STATUS_CANCELLED);
  }
  m_cursor = m_column = 0;
  for (;;) {
    // The channel echoes the line with its prompt while verify is set.
    if (m_read_prompt.View() != m_prompt) m_read_prompt = m_prompt;
    if (!m_input->Read(m_read_prompt, m_read_line)) {
      m_input_available = m_more_input = false;
      m_token = m_t.eofile;
      m_text = "_|_";
      m_line_ascii = false;
      m_line.clear();
      m_cursor = m_column = 0;
      // the end of input stands at column 1, also inside a string or comment
      // begun on an earlier line
      m_token_line = static_cast<int32_t>(m_line_number);
      m_token_column = 0;
      m_col_byte = m_col_chars = 0;
      m_prompt = m_primary_prompt;
      return false;
    }
    m_line_ascii = false;
    m_line.assign(m_read_line.View());
    m_hash = static_cast<uint32_t>(m_input->Hash());
    m_line_number = m_input->Line();
    m_prompt = m_primary_prompt;
    // Bad bytes and over-long lines end the statement with a clear message.
    if (m_line.size() > kMaxLine) {
      m_line_ascii = false;
      // The refused line is dropped and input marked unavailable before the throw, so a later Scan
      // gives the end-of-file terminal instead of cutting up the rest.
      m_line.clear();
      m_input_available = m_more_input = false;
      Signal(ZKPR_STATUS_LINE_TOO_LONG, {std::to_string(m_line_number), std::to_string(kMaxLine)});
      throw ZKEX_Warning(ZKPR_STATUS_LINE_TOO_LONG);
    }
    const size_t ascii = Ascii_run(m_line, 0);
    for (size_t k = ascii; k < m_line.size();) {
      const size_t n = Utf8_length(m_line, k);
      if (n == 0) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(m_line[k]));
        // The message counts columns in characters from 1, while m_token_column counts from 0.
        const std::string column = std::to_string(Char_column(m_line, k) + 1);
        m_line_ascii = false;
        m_line.clear();
        m_input_available = m_more_input = false;
        Signal(ZKPR_STATUS_BAD_BYTE, {std::to_string(m_line_number), column, hex});
        throw ZKEX_Warning(ZKPR_STATUS_BAD_BYTE);
      }
      k += n;
    }
    // Inside a string or comment, trailing blanks may be part of the text and a first word REM is
    // no remark, so the line stays whole.
    if (!m_inside_comment_or_string) {
      size_t end = m_line.size();
      while (end > 0 && Is_space(static_cast<unsigned char>(m_line[end - 1]))) --end;
      m_line.resize(end);
      if (m_remarks) {
        size_t b = 0;
        while (b < m_line.size() && (m_line[b] == ' ' || m_line[b] == '\t' || m_line[b] == '\f' || m_line[b] == '\v')) ++b;
        size_t e = b;
        while (e < m_line.size() && m_line[e] != ' ' && m_line[e] != '\t' && m_line[e] != '\f' && m_line[e] != '\v') ++e;
        // Leaves before the line is saved, so remarks do not reach m_saved_source, while blank
        // lines do.
        if (Upper_word_is(m_line, b, e, "REMARK") || Upper_word_is(m_line, b, e, "REM")) continue;
      }
    }
    if (m_save_source) {
      if (!m_saved_source.empty()) m_saved_source += '\n';
      m_saved_source += m_line;
    }
    if (m_line.empty()) continue;
    // The run was measured before trimming and can be longer than the line is now: "a" with two
    // blanks after it has a run of 3 and a size of 1.
    m_line_ascii = ascii >= m_line.size();  // trimming takes bytes from the end only
    m_cursor = 0;
    m_col_byte = m_col_chars = 0;
    return true;
  }
}

bool ZKPR_Parser::Comment_at(const std::string& marker) const {
  if (marker.empty()) return false;
  if (m_cursor < m_line.size() && m_line[m_cursor] != marker[0]) return false;  // most characters start none
  return m_line.compare(m_cursor, marker.size(), marker) == 0;
}

// Returns 0 with the cursor unmoved when no comment starts here, else 1 with the cursor just past
// the comment.
long ZKPR_Parser::Scan_comment_block() {
  const std::string* end = nullptr;
  size_t start_len = 0;
  if (Comment_at(m_start_comment)) {
    end = &m_end_comment;
    start_len = m_start_comment.size();
  } else if (Comment_at(m_start_comment2)) {
    end = &m_end_comment2;
    start_len = m_start_comment2.size();
  } else {
    return 0;
  }
  // An empty end marker makes the comment run to the end of the line, as "//" does under the kbl
  // settings.
  if (end->empty()) {
    m_cursor = m_line.size();
    return 1;
  }
  m_cursor += start_len;
  for (;;) {
    if (m_cursor >= m_line.size()) {
      // The new line starts with the cursor at 0, so the search goes on there; an end marker split
      // over two lines is not found. If input runs out, the exception from Get_line leaves this
      // loop.
      Get_continued_line();
      continue;
    }
    if (m_line.compare(m_cursor, end->size(), *end) == 0) {
      m_cursor += end->size();
      return 1;
    }
    ++m_cursor;
  }
}

long ZKPR_Parser::Scan_hint() {
  // The closer is tried first, and only while a hint is open. For a "--+" hint, Scan also supplies
  // the "--" itself when the line ends.
  if (m_in_hint && !m_hint_closer.empty() && m_line.compare(m_cursor, m_hint_closer.size(), m_hint_closer) == 0) {
    m_text = m_hint_closer;
    m_cursor += m_hint_closer.size();
    m_hint_closer.clear();
    m_in_hint = false;
    Lookup_token();
    return 1;
  }
  if (m_line.compare(m_cursor, 3, "/*+") == 0) {
    m_text = "/*+";
    m_hint_closer = "*/";
  } else if (m_line.compare(m_cursor, 3, "--+") == 0) {
    m_text = "--+";
    m_hint_closer = "--";
  } else {
    return 0;
  }
  m_cursor += 3;
  m_in_hint = true;
  Lookup_token();
  return 1;
}

void ZKPR_Parser::Scan_control() {
  ++m_cursor;  // the backslash
  // Without translation only the backslash is added, and the next character goes back to
  // Scan_string: a quote after it then ends the string. A backslash at the end of a line is kept
  // in the same way.
  if (m_xlate_controls && m_cursor < m_line.size()) {
    const char c = m_line[m_cursor++];
    switch (c) {
      case '"':
      case '\'':
      case '?':
      case '\\': m_text += c; break;
      case 'a': m_text += '\a'; break;
      case 'b': m_text += '\b'; break;
      case 'f': m_text += '\f'; break;
      case 'n': m_text += '\n'; break;
      case 'r': m_text += '\r'; break;
      case 't': m_text += '\t'; break;
      case 'v': m_text += '\v'; break;
      // Adds nothing to the text, so both characters of \0 vanish.
      case '0': break;
      default:
        m_text += '\\';
        --m_cursor;  // the character is taken as it is, with its whole sequence
        break;
    }
    return;
  }
  m_text += '\\';
}

void ZKPR_Parser::Get_continued_line() {
  m_inside_comment_or_string = true;
  m_prompt = Continuation_prompt();
  try {
    Get_line();
  } catch (...) {
    // The flag must also fall when Get_line throws, or the next statement's lines would be read
    // without trimming and without the remark test.
    m_inside_comment_or_string = false;
    throw;
  }
  m_inside_comment_or_string = false;
}

void ZKPR_Parser::Scan_string(char quote) {
  ++m_cursor;
  for (;;) {
    if (m_cursor >= m_line.size()) {
      // Lines of one string are joined with nothing between them: ab on one line and cd on the
      // next give abcd. The line that opens the string was trimmed when read; the following ones
      // keep their trailing blanks.
      Get_continued_line();
      continue;
    }
    const char c = m_line[m_cursor];
    if (c == quote) {
      if (m_cursor + 1 < m_line.size() && m_line[m_cursor + 1] == quote) {
        // A doubled quote does not end the string, and both quotes stay in m_text.
        m_text += quote;
        m_text += quote;
        m_cursor += 2;
        continue;
      }
      ++m_cursor;
      break;
    }
    if (c == '\\') {
      Scan_control();
      continue;
    }
    // Each blank character, a tab for instance, is stored as a space, one for one.
    if (Is_space(static_cast<unsigned char>(c))) {
      m_text += ' ';
      ++m_cursor;
      continue;
    }
    m_text += c;
    ++m_cursor;
  }
  m_token = (m_quoted_idents && quote == '"') ? m_t.ident : m_t.strings;
  m_kind = ZKPR_LEAF_STRING;
}

// Returns 0 before it changes the token, text or cursor, so Scan can go on and treat the same
// characters as something else. A nonzero argument asks for the integer terminal, with the value
// limited to a long.
long ZKPR_Parser::Scan_numeric_string(long integer) {
  const size_t start = m_cursor;
  const char* const line = m_line.data();
  const char* const end = line + m_line.size();
  const char* p = line + start;
  double value = 0.0;
  size_t used = 0;
  if (p[0] == '0' && p + 1 < end && Upper(p[1]) == 'X') {
    uint64_t v = 0;
    auto r = std::from_chars(p + 2, end, v, 16);
    if (r.ec == std::errc::result_out_of_range || (r.ec == std::errc() && v > 0xFFFFFFFFull)) return 0;
    if (r.ec != std::errc()) {
      value = 0;
      // For "0xg" the token is 0, and "xg" is left for the next call.
      used = 1;  // only the "0" converts
    } else {
      value = static_cast<double>(v);
      used = static_cast<size_t>(r.ptr - p);
    }
  } else {
    bool negative = false;
    const char* q = p;
    // The sign is taken off here because from_chars does not accept a leading plus. A sign with no
    // number after it returns 0 and is then scanned as an ordinary character.
    if (*q == '+' || *q == '-') {
      negative = *q == '-';
      ++q;
    }
    const bool digit = q < end && *q >= '0' && *q <= '9';
    const bool dot_digit = q + 1 < end && *q == '.' && q[1] >= '0' && q[1] <= '9';
    if (!digit && !dot_digit) return 0;
    // A run of up to 15 digits with no fraction or exponent after it is
    // exact as it is read here; anything else takes the full conversion.
    const char* run = q;
    // The loop may read a 16th digit, only to show that the run is too long for the short way.
    uint64_t whole = 0;
    while (run < end && run - q < 16 && *run >= '0' && *run <= '9') whole = whole * 10 + static_cast<uint64_t>(*run++ - '0');
    const bool plain = digit && run - q <= 15 &&
                       (run == end || (*run != '.' && *run != 'e' && *run != 'E' && (*run < '0' || *run > '9')));
    if (plain) {
      value = static_cast<double>(whole);
      if (negative) value = -value;
      used = static_cast<size_t>(run - p);
    } else {
      auto r = std::from_chars(q, end, value, std::chars_format::general);
      // A number too large for a double, such as 1e999, is refused rather than becoming infinity.
      if (r.ec != std::errc() || !std::isfinite(value)) return 0;
      if (negative) value = -value;
      used = static_cast<size_t>(r.ptr - p);
      // "1..5" is 1, "..", 5
      if (r.ptr < end && *r.ptr == '.' && r.ptr[-1] == '.') {
        --used;
      }
    }
  }
  m_text.assign(m_line, start, used);
  m_cursor = start + used;
  if (integer) {
    m_token = m_t.integer;
    m_kind = ZKPR_LEAF_LONG;
    // This limits instead of wrapping: 0xFFFFFFFF gives 2147483647 here but -1 as an intconst
    // below, and 2.9 gives 2.
    m_long = value >= 2147483647.0 ? 2147483647 : value <= -2147483648.0 ? INT32_MIN : static_cast<int32_t>(value);
    return 1;
  }
  m_token = m_t.intconst;
  // Whole numbers from 0 to 4294967295 are longs holding their 32-bit
  // pattern (4294967295 and 0xFFFFFFFF read back as -1), and so are negative
  // whole numbers that fit a long; everything else is a double.
  if (value >= 0.0 && value <= 4294967295.0 && value == std::floor(value)) {
    m_kind = ZKPR_LEAF_LONG;
    // The step through uint32_t keeps the conversion from double in range; a direct cast of
    // 4294967295.0 to int32_t would be undefined.
    m_long = static_cast<int32_t>(static_cast<uint32_t>(value));
  } else if (value >= -2147483648.0 && value < 0.0 && value == std::floor(value)) {
    m_kind = ZKPR_LEAF_LONG;
    m_long = static_cast<int32_t>(value);
  } else {
    m_kind = ZKPR_LEAF_DOUBLE;
    m_double = value;
  }
  return 1;
}

void ZKPR_Parser::Lookup_token() {
  const size_t len = m_text.size();
  if (len == 1) {
    // one character: looked up once, then kept (the tables stay as they are)
    uint16_t& known = m_single[static_cast<unsigned char>(m_text[0])];
    if (!known) {
      Lookup_word();
      // Stored one higher, so that 0 can mean "not looked up yet" even for terminal 0. The key is
      // the character as written, so a and A fill separate entries.
      known = static_cast<uint16_t>(m_token + 1);
    }
    m_token = known - 1;
    return;
  }
  Lookup_word();
}

void ZKPR_Parser::Lookup_word() {
  const size_t len = m_text.size();
  if (len >= 1 && static_cast<long>(len) <= m_t.reserved_limit && len < m_t.v_index_count && m_word_start) {
    char upper[64];
    for (size_t k = 0; k < len; ++k) upper[k] = Upper(m_text[k]);
    // the terminals of this length and first character, compared in place
    const char* const* const v = m_t.v;
    // A row has 257 cells for 256 characters, so cell + 1 is a valid end for character 255 too.
    // For "if", length 2 and first character I (73) give cell 257 + 73 = 330. That cell already
    // fixes the first character, so the comparison starts at 1.
    const size_t cell = (len - 1) * 257 + static_cast<unsigned char>(upper[0]);
    for (uint32_t i = m_word_start[cell], end = m_word_start[cell + 1]; i < end; ++i) {
      const uint16_t t = m_word_order[i];
      const char* const w = v[t];
      size_t k = 1;
      while (k < len && w[k] == upper[k]) ++k;
      if (k == len) {
        m_token = t;
        return;
      }
    }
  }
  // Whatever matches no terminal, empty or over-long text included, becomes an ident.
  m_token = m_t.ident;
}

// Compares case exactly, so callers pass text in capitals. Empty text is a prefix of every name,
// and the length test keeps memcmp inside the name.
long ZKPR_Parser::Is_prefix_of(const std::string& text, const char* name) {
  const size_t n = std::strlen(name);
  return text.size() <= n && std::memcmp(text.data(), name, text.size()) == 0;
}

void ZKPR_Parser::Scan() {
  auto mark = [this](size_t byte_pos) {
    m_token_line = static_cast<int32_t>(m_line_number);
    if (m_line_ascii) {
      // In an ASCII line bytes and characters agree, so the position needs no counting.
      m_token_column = static_cast<int32_t>(byte_pos < m_line.size() ? byte_pos : m_line.size());
      return;
    }
    // characters before the token, counted on from the last token of the line
    if (byte_pos < m_col_byte) m_col_byte = m_col_chars = 0;
    for (; m_col_byte < byte_pos && m_col_byte < m_line.size(); ++m_col_byte)
      if ((static_cast<unsigned char>(m_line[m_col_byte]) & 0xC0) != 0x80) ++m_col_chars;
    m_token_column = static_cast<int32_t>(m_col_chars);
  };
  m_kind = ZKPR_LEAF_STRING;
  m_text.clear();
  if (!m_input_available) {
    m_token = m_t.eofile;
    m_text = "_|_";
    m_more_input = false;
    m_column = m_cursor;
    mark(m_cursor);
    return;
  }
  const long x = m_stack.empty() ? 0 : m_stack.back();
  // The symbol on top of the stack can ask for the raw rest of the line, so quotes, comments and
  // operators in it are not looked at.
  if (m_blob && x >= 0 && x <= m_t.nsy && m_blob[x]) {
    // the rest of the line, empty when nothing follows on it
    size_t b = m_cursor;
    while (b < m_line.size() && Is_space(static_cast<unsigned char>(m_line[b]))) ++b;
    mark(b);
    m_text.assign(m_line, b, std::string::npos);
    m_cursor = m_line.size();
    m_token = m_t.strings;
    return;
  }
  // Digits are not in this set, so a word such as a1 stays whole.
  constexpr uint8_t kWordEnd = C_SPACE | C_QUOTE | C_TERMINATOR | C_OPERATOR;
  bool have = false;
  size_t word_start = m_cursor;
  for (;;) {
    if (m_cursor >= m_line.size()) {
      if (have) break;
      // At the end of a line the order matters: if everything still on the stack can be empty, the
      // input ends here; otherwise an open "--+" hint is closed; only then is another line read.
      if (Syntactically_complete()) {
        m_token = m_t.eofile;
        m_text = "_|_";
        m_more_input = false;
        mark(m_cursor);
        return;
      }
      if (m_hint_closer == "--") {
        mark(m_cursor);
        m_text = "--";
        m_hint_closer.clear();
        m_in_hint = false;
        Lookup_token();
        return;
      }
      m_prompt = Continuation_prompt();
      Get_line();
      m_column = m_cursor;
      continue;
    }
    const char c = m_line[m_cursor];
    const unsigned char uc = static_cast<unsigned char>(c);
    const uint8_t cls = m_class[uc];
    if (cls & C_SPACE) {
      if (have) break;
      ++m_cursor;
      m_column = m_cursor;
      continue;
    }
    if (cls & C_QUOTE) {
      if (have) break;
      mark(m_cursor);
      // Inside a hint a quote is a token by itself, so a lone one cannot start a string that runs
      // past the hint's closer.
      if (m_in_hint) {
        m_text = c;
        ++m_cursor;
        Lookup_token();
        return;
      }
      Scan_string(c);
      return;
    }
    if (!have) {
      // Comes before the terminator test, which would give two single dots.
      if (c == '.' && m_cursor + 1 < m_line.size() && m_line[m_cursor + 1] == '.') {
        mark(m_cursor);
        m_text = "..";
        m_cursor += 2;
        Lookup_token();
        return;
      }
      // A sign joins the number only where the stack accepts an intconst; elsewhere it remains an
      // operator.
      if ((c == '-' || c == '+') && Is_expected_token(m_t.intconst, static_cast<long>(m_stack.size()) - 1)) {
        mark(m_cursor);
        if (Scan_numeric_string(0)) return;
      }
      if (cls & C_NUMBER) {
        mark(m_cursor);
        if (Scan_numeric_string(m_t.integer != 0 && x == m_t.integer ? 1 : 0)) return;
      }
    }
    const bool terminator = (cls & C_TERMINATOR) != 0;
    const bool oper = !terminator && (cls & C_OPERATOR) != 0;
    if (terminator || oper) {
      if (have) break;
      mark(m_cursor);
      if (m_hints && Scan_hint()) return;
      if ((cls & C_COMMENT) && ((terminator && Comment_at(m_start_comment)) ||
                                (oper && (Comment_at(m_start_comment) || Comment_at(m_start_comment2))))) {
        Scan_comment_block();
        m_column = m_cursor;
        continue;
      }
      m_text.clear();
      m_text.push_back(c);
      ++m_cursor;
      // The first two operator characters join without a look at the table; only the third is
      // tested.
      if (oper && m_compound_opers && m_cursor < m_line.size() &&
          (m_class[static_cast<unsigned char>(m_line[m_cursor])] & C_OPERATOR)) {
        m_text += m_line[m_cursor];
        ++m_cursor;
        // a third operator character joins only when the three form a terminal (">>>")
        if (m_cursor < m_line.size() && (m_class[static_cast<unsigned char>(m_line[m_cursor])] & C_OPERATOR)) {
          m_text += m_line[m_cursor];
          Lookup_token();
          if (m_token != m_t.ident) {
            ++m_cursor;
            return;
          }
          // Back to two characters. The lookup below must run again, since the failed one left
          // ident in m_token.
          m_text.pop_back();
        }
      }
      Lookup_token();
      return;
    }
    if (!have) {
      have = true;
      // Kept because mark runs only after the whole word is read, when the cursor has moved on.
      word_start = m_cursor;
    }
    // The word runs on to the next blank, quote, terminator or operator, a
    // whole UTF-8 sequence at a time (validated when the line was read).
    const size_t from = m_cursor;
    const size_t size = m_line.size();
    const char* const line = m_line.data();
    size_t at = from;
    if (m_line_ascii) {
      // The first byte needs no test: the branches above have ruled out every class that ends a
      // word.
      do ++at;
      while (at < size && !(m_class[static_cast<unsigned char>(line[at])] & kWordEnd));
    } else {
      do {
        const unsigned char b = static_cast<unsigned char>(line[at]);
        // Steps by the lead byte, so the later bytes of a sequence are never looked up in m_class
        // and cannot split a character.
        at += b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      } while (at < size && !(m_class[static_cast<unsigned char>(line[at])] & kWordEnd));
      if (at > size) at = size;
    }
    m_text.append(line + from, at - from);
    m_cursor = at;
  }
  mark(word_start);
  // Only words are converted, and only their ASCII letters; strings and numbers have returned
  // before this. The lookup ignores case anyway, so this affects just the text handed on.
  if (m_upcase_data)
    for (char& ch : m_text) ch = Upper(ch);
  Lookup_token();
}
