// The line formatter of ZKST_String and its margin settings.
#include <array>
#include <cstring>
#include <string_view>

#include "zkex_exception.h"
#include "zkst_string.h"
#include "zkst_utf8.h"

using zkst::CharLen;

const std::string& ZKST_String::EndOfLine() {
  if (!m_endOfLine) {
    auto* eol = new std::string;
    if (m_postfix) *eol += m_postfix->View();
    *eol += m_addCR ? "\r\n" : "\n";
    eol->append(m_leftMargin, ' ');
    if (m_prefix) *eol += m_prefix->View();
    m_endOfLine = eol;
  }
  return *m_endOfLine;
}

void ZKST_String::DiscardEndOfLine() {
  delete m_endOfLine;
  m_endOfLine = nullptr;
}

unsigned long ZKST_String::CurrentLineLength() const {
  const char* text = m_text.data();
  const std::size_t n = m_text.size();
  if (n <= 32) {
    // A short text (a column's value, a word) of eight bytes or more is read
    // eight at a time first: with no line end and no byte above ASCII it is
    // one line of n characters.
    if (n >= 8) {
      constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull,
                         kEnds = 0x0a0a0a0a0a0a0a0aull;
      uint64_t any = 0, w;
      std::size_t i = 0;
      for (; i + 8 <= n; i += 8) {
        std::memcpy(&w, text + i, 8);
        const uint64_t e = w ^ kEnds;
        any |= ((e - kOnes) & ~e) | w;
      }
      if (i < n) {
        std::memcpy(&w, text + n - 8, 8);
        const uint64_t e = w ^ kEnds;
        any |= ((e - kOnes) & ~e) | w;
      }
      if ((any & kHighs) == 0) return n;
    }
    // Else byte by byte back to its last line end: an ASCII line counts its
    // bytes.
    std::size_t from = n;
    bool ascii = true;
    for (; from > 0 && text[from - 1] != '\n'; --from) ascii &= static_cast<unsigned char>(text[from - 1]) < 0x80;
    return ascii ? n - from : zkst::CountChars(std::string_view(text + from, n - from));
  }
  const void* end = memrchr(text, '\n', n);
  if (!end) return zkst::CountChars(m_text);
  return zkst::CountChars(std::string_view(m_text).substr(static_cast<const char*>(end) - text + 1));
}

namespace {

struct LineWriter {
  std::string& out;
  const std::string& eol;
  unsigned long limit;
  unsigned long lineStart;
  unsigned long column;
  std::string pending;
  unsigned long lineEnds = 0;

  // A token boundary (step 5 of the algorithm).
  void Boundary(std::string& token, unsigned long tokenChars, bool blank, bool lineEnd) {
    if (lineEnd) {
      pending += token;
      out += pending;
      out += eol;
      pending.clear();
      ++lineEnds;
      column = lineStart;
    } else if (limit && column + tokenChars >= limit) {
      if (column > lineStart) {
        out += pending;
        out += eol;
        ++lineEnds;
        pending.clear();
        if (blank) {
          column = lineStart;
        } else {
          pending += token;
          column = lineStart + tokenChars;
        }
      } else {
        pending += token;
        column += tokenChars;
      }
    } else {
      pending += token;
      column += tokenChars;
    }
    token.clear();
  }
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The characters that end the token they close ("),:;?@", and the zero
// byte, as a search of that set finds its end) and those that are a token
// of their own unless the line is full ("%&+[]{}~").
enum : unsigned char { kOrdinary = 0, kEndsToken = 1, kOwnToken = 2 };
constexpr auto kMarks = [] {
  std::array<unsigned char, 256> m{};
  for (unsigned char c : std::string_view("),:;?@\0", 7)) m[c] = kEndsToken;
  for (unsigned char c : std::string_view("%&+[]{}~")) m[c] = kOwnToken;
  return m;
}();
// The bytes a text written as it is may hold: ASCII but the line ends and
// the quotes.
constexpr auto kVerbatim = [] {
  std::array<unsigned char, 256> v{};
  for (int c = 0; c < 0x80; ++c) v[static_cast<size_t>(c)] = 1;
  for (unsigned char c : std::string_view("\r\n\f'\"")) v[c] = 0;
  return v;
}();

}  // namespace

unsigned long ZKST_String::FormatWithinMargins(std::string_view text, unsigned long start_column, std::string& out) {
  const std::string& eol = EndOfLine();
  const unsigned long postfixLen = m_postfix ? m_postfix->CharCount() : 0;
  const unsigned long prefixLen = m_prefix ? m_prefix->CharCount() : 0;
  unsigned long limit = 0;
  if (m_rightMargin) limit = m_rightMargin > postfixLen ? m_rightMargin - postfixLen : 1;
  const unsigned long lineStart = m_leftMargin + prefixLen;

  // A text of ASCII without line ends or quotes that ends before the limit
  // (a keyword, a name, a mark) is written as it is: no token of it breaks.
  const unsigned long from = start_column == 0 ? lineStart : start_column;
  const unsigned long room = limit > lineStart ? limit - lineStart : 0;
  if (limit == 0 || (from + text.size() < limit && text.size() < room)) {
    bool plain = true;
    for (char c : text)
      if (kVerbatim[static_cast<unsigned char>(c)] == 0) {
        plain = false;
        break;
      }
    if (plain) {
      if (start_column == 0) {
        out.append(m_leftMargin, ' ');
        if (m_prefix) out += m_prefix->View();
      }
      out += text;
      return 0;
    }
  }

  out.reserve(out.size() + text.size() + text.size() / 32 + 16);
  LineWriter w{out, eol, limit, lineStart, 0, {}, 0};
  if (start_column == 0) {
    out.append(m_leftMargin, ' ');
    if (m_prefix) out += m_prefix->View();
    w.column = lineStart;
  } else {
    w.column = start_column;
  }

  std::string token;
  unsigned long tokenChars = 0;
  bool tokenBlank = false;
  auto boundary = [&](bool lineEnd) {
    if (token.empty() && !lineEnd) return;
    w.Boundary(token, tokenChars, tokenBlank, lineEnd);
    tokenChars = 0;
    tokenBlank = false;
  };
  auto emit = [&](std::string_view t, unsigned long chars, bool blank) {
    boundary(false);
    token.assign(t);
    tokenChars = chars;
    tokenBlank = blank;
    boundary(false);
  };
  const unsigned long maxToken = limit > lineStart ? limit - lineStart : 0;

  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char c = *p;
    if (c == ' ' || c == '\t') {
      const char* q = p;
      while (q < end && (*q == ' ' || *q == '\t')) ++q;
      emit(std::string_view(p, static_cast<std::size_t>(q - p)), static_cast<unsigned long>(q - p), true);
      p = q;
      continue;
    }
    if (c == '\r' || c == '\n' || c == '\f') {
      p += (c == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
      boundary(true);
      continue;
    }
    const char next = p + 1 < end ? p[1] : '\0';
    if (c == '!' || c == '>' || c == '^' || c == '|' || c == '/' || c == '*' || c == '<') {
      bool pair = (next == '=' && (c == '!' || c == '>' || c == '^' || c == '<')) || (c == '|' && next == '|') ||
                  (c == '/' && next == '*') || (c == '*' && next == '/') || (c == '<' && next == '>');
      unsigned long n = pair ? 2 : 1;
      emit(std::string_view(p, n), n, false);
      p += n;
      continue;
    }
    if (c == '-') {
      if (next == '-') {
        const char* q = p;
        while (q < end && *q != '\n') ++q;
        if (q > p && q < end && q[-1] == '\r') --q;  // the line end stays a line end
        std::string_view comment(p, static_cast<std::size_t>(q - p));
        emit(comment, zkst::CountChars(comment), false);
        p = q;
      } else {
        emit(std::string_view(p, 1), 1, false);
        ++p;
      }
      continue;
    }
    short action = c == '\'' ? m_singleQuote : c == '"' ? m_doubleQuote : static_cast<short>(QUOTE_ORDINARY);
    if (action != QUOTE_ORDINARY) {
      const char* q = zkst::ClosingQuote(p, end);
      if (q) {
        std::string_view lit(p, static_cast<std::size_t>(q + 1 - p));
        emit(lit, zkst::CountChars(lit), false);
        p = q + 1;
        continue;
      }
      if (action == QUOTE_STRICT) throw ZKEX_STUnbalancedQuotes();
      // fall through: the quote is an ordinary character
    } else {
      const bool numberDot =
          c == '.' && ((p > text.data() && (IsDigit(p[-1]) || p[-1] == '+' || p[-1] == '-')) || IsDigit(next) ||
                       next == 'e' || next == 'E');
      const unsigned char mark = kMarks[static_cast<unsigned char>(c)];
      if (mark == kEndsToken || (c == '.' && !numberDot)) {
        token += c;
        ++tokenChars;
        boundary(false);
        ++p;
        continue;
      }
      if (mark == kOwnToken) {
        if (limit && !token.empty() && w.column + tokenChars >= limit) {
          boundary(false);  // the character is read again on the next turn
          continue;
        }
        token += c;
        ++tokenChars;
        boundary(false);
        ++p;
        continue;
      }
    }
    // An ordinary character.
    unsigned n = CharLen(p, end);
    if (maxToken && tokenChars >= maxToken) boundary(true);
    token.append(p, n);
    ++tokenChars;
    p += n;
  }
  if (!token.empty() && limit && w.column + tokenChars >= limit) {
    w.Boundary(token, tokenChars, tokenBlank, false);
  }
  out += w.pending;
  out += token;
  return w.lineEnds;
}

long ZKST_String::EnableFormatting(long reformat) {
  long old = m_formatting;
  if (m_rightMargin == 0) {
    m_leftMargin = 0;
    m_rightMargin = 76;
    m_specifiedRightMargin = 76;
    m_minimumWidth = 10;
    m_increment = 20;
    DiscardEndOfLine();
  }
  m_formatting = 1;
  if (reformat) {
    std::string out;
    FormatWithinMargins(m_text, 0, out);
    m_text = std::move(out);
  }
  SetLineLength();
  return old;
}

long ZKST_String::DisableFormatting() {
  long old = m_formatting;
  m_formatting = 0;
  return old;
}

long ZKST_String::EnableAddCR() {
  long old = m_addCR;
  if (!m_addCR) DiscardEndOfLine();  // the cached line end must follow the flag
  m_addCR = 1;
  return old;
}

long ZKST_String::DisableAddCR() {
  long old = m_addCR;
  if (m_addCR) DiscardEndOfLine();
  m_addCR = 0;
  return old;
}

unsigned long ZKST_String::LeftMargin(long value) {
  unsigned long old = m_leftMargin;
  if (value < 0 || static_cast<unsigned long>(value) == m_leftMargin) return old;
  const unsigned long L = static_cast<unsigned long>(value);
  m_leftMargin = static_cast<uint32_t>(L);
  if (m_rightMargin) {
    unsigned long R = m_rightMargin;
    if (L > old) {
      while (L + m_minimumWidth > R) R += m_increment;
    } else if (L + m_minimumWidth < R) {
      while (R > m_increment && L + m_minimumWidth < R) R -= m_increment;
      if (R < m_specifiedRightMargin) R = m_specifiedRightMargin;
    }
    m_rightMargin = static_cast<uint32_t>(R);
  }
  DiscardEndOfLine();
  return old;
}

unsigned long ZKST_String::DecrLeftMargin(unsigned long n) {
  if (n > m_leftMargin) return m_leftMargin;
  return LeftMargin(static_cast<long>(m_leftMargin - n));
}

unsigned long ZKST_String::RightMargin(long value) {
  unsigned long old = m_rightMargin;
  if (value < 0) return old;
  if (value > 0 && static_cast<unsigned long>(value) < m_leftMargin + m_minimumWidth) return old;
  m_rightMargin = m_specifiedRightMargin = static_cast<uint32_t>(value);
  return old;
}

unsigned long ZKST_String::IncrRightMargin(unsigned long n) {
  unsigned long old = m_rightMargin;
  m_rightMargin = static_cast<uint32_t>(m_rightMargin + n);
  return old;
}

unsigned long ZKST_String::DecrRightMargin(unsigned long n) {
  unsigned long old = m_rightMargin;
  if (m_rightMargin < m_leftMargin + n) return old;
  m_rightMargin = static_cast<uint32_t>(m_rightMargin - n);
  return old;
}

unsigned long ZKST_String::MinimumWidth(unsigned long value) {
  unsigned long old = m_minimumWidth;
  if (m_rightMargin && m_leftMargin + value > m_rightMargin) return old;
  m_minimumWidth = static_cast<uint32_t>(value);
  return old;
}

unsigned long ZKST_String::RightMarginIncrement(unsigned long value) {
  unsigned long old = m_increment;
  if (value == 0) return old;
  m_increment = static_cast<uint32_t>(value);
  return old;
}

void ZKST_String::Prefix(const ZKST_String& prefix) {
  auto* p = new ZKST_String(prefix.Text());
  delete m_prefix;
  m_prefix = p;
  DiscardEndOfLine();
}

void ZKST_String::Postfix(const ZKST_String& postfix) {
  auto* p = new ZKST_String(postfix.Text());
  delete m_postfix;
  m_postfix = p;
  DiscardEndOfLine();
}

unsigned long ZKST_String::RestoreOriginalRightMargin() {
  unsigned long old = m_rightMargin;
  m_rightMargin = m_specifiedRightMargin;
  return old;
}
