/*
 * Decides whether pieces of text may stand in a SQL statement as names, numbers, literals,
 * fragments or expressions, and finds where names and lists split. The checks scan byte by byte,
 * tracking quotes and parentheses where they matter, without parsing SQL. Names have two forms:
 * NormaliseTypedName turns what was typed into the stored form, and QuoteStoredName turns the
 * stored form into statement text. Output arguments are written only on success.
 * IsSingleExpression builds on IsSingleFragment, and IsBoundLiteral on the literal checks and
 * SplitTopLevel.
 */
#include "qvos/qvosident.h"

#include <cctype>
#include <string>
#include <vector>

namespace qvos {
namespace {

// Characters of UTF-8 text (continuation bytes are not counted).
int CharCount(const CString& s) {
  int n = 0;
  // An e with an acute accent is the two bytes C3 A9; only C3 is counted, so it is one character.
  for (unsigned char c : s.str())
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

bool IsUnquotedIdentifier(const std::string& s) {
  // The casts to unsigned char matter: isalpha and isalnum are undefined for negative values,
  // which bytes above 7F can be as plain char. Reserved words are not looked for.
  if (s.empty() || s.size() > 30 || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  for (unsigned char c : s)
    if (!std::isalnum(c) && c != '_' && c != '$' && c != '#') return false;
  return true;
}

bool IsNumberLiteral(const std::string& s) {
  // Digits on both sides of the point are counted together: .5 and 5. pass, a lone point does not.
  // An E needs at least one digit after it, and anything left over fails the last test.
  size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  size_t digits = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  }
  if (!digits) return false;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    size_t exp = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++exp;
    if (!exp) return false;
  }
  return i == s.size();
}

// 'text' with every inner quote doubled, and no control character.
bool IsQuotedLiteral(const std::string& s) {
  if (s.size() < 2 || s.front() != '\'' || s.back() != '\'') return false;
  for (size_t i = 1; i + 1 < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7F) return false;
    if (c == '\'') {
      // A quote in the last inner place would pair with the closing one, so 'a'' is refused while
      // 'a''b' passes.
      if (i + 2 >= s.size() || s[i + 1] != '\'') return false;
      ++i;
    }
  }
  return true;
}

}  // namespace

bool QuoteStoredName(const CString& stored, CString& quoted) {
  // The limit is 30 characters, not bytes. An inner double quote is refused rather than doubled.
  const int n = CharCount(stored);
  if (n < 1 || n > 30) return false;
  for (unsigned char c : stored.str())
    if (c == '"' || c < 0x20 || c == 0x7F) return false;
  quoted = "\"" + stored.str() + "\"";
  return true;
}

bool NormaliseTypedName(const CString& typed, CString& stored) {
  CString t(typed);
  t.Trim();
  const std::string& s = t.str();
  // emp becomes EMP, while "Emp" loses its quotes and keeps its case. The length test keeps a lone
  // quote from serving as both ends.
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') {
    CString inner(s.substr(1, s.size() - 2));
    CString q;
    if (!QuoteStoredName(inner, q)) return false;
    stored = inner;
    return true;
  }
  if (!IsUnquotedIdentifier(s)) return false;
  stored = t;
  stored.MakeUpper();
  return true;
}

bool IsIdentifierPath(const CString& path) {
  const std::string& s = path.str();
  size_t i = 0;
  for (;;) {
    // A quoted part may contain dots, so its end is the next quote and not the next dot.
    if (i < s.size() && s[i] == '"') {
      size_t end = s.find('"', i + 1);
      if (end == std::string::npos) return false;
      CString q;
      if (!QuoteStoredName(CString(s.substr(i + 1, end - i - 1)), q)) return false;
      i = end + 1;
    } else {
      size_t end = s.find('.', i);
      if (end == std::string::npos) end = s.size();
      if (!IsUnquotedIdentifier(s.substr(i, end - i))) return false;
      i = end;
    }
    if (i == s.size()) return true;
    if (s[i] != '.') return false;
    // Another part must follow the dot: at the end of the text the next pass finds an empty part
    // and refuses it.
    ++i;
  }
}

int FindNameSeparator(const CString& qualified) {
  // An unclosed quote hides the dots after it, so the result is -1 unless a dot came before that
  // quote.
  bool inQuotes = false;
  const std::string& s = qualified.str();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '"')
      inQuotes = !inQuotes;
    else if (s[i] == '.' && !inQuotes)
      return static_cast<int>(i);
  }
  return -1;
}

bool IsWholeNumber(const CString& text) {
  int v = 0;
  // Only the success of the conversion counts; the value is dropped.
  return QvxnString::ConvertToInteger(text, v) != FALSE;
}

bool UnsignedNumber(const CString& text, CString& digits) {
  const std::string& s = text.str();
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  // At most ten digits keep v far from overflow, and the later test limits it to 2147483647. The
  // digits are returned as typed, so 007 stays 007.
  if (b == e || e - b > 10) return false;
  unsigned long long v = 0;
  for (size_t i = b; i < e; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    v = v * 10 + static_cast<unsigned>(s[i] - '0');
  }
  if (v > 2147483647ull) return false;
  digits = CString(s.substr(b, e - b));
  return true;
}

bool IsSingleFragment(const CString& text) {
  const std::string& s = text.str();
  char quote = 0;
  int depth = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // A line end or tab outside quotes is a blank to the server.
    const bool blank = c == '\n' || c == '\r' || c == '\t';
    if ((c < 0x20 && !(blank && !quote)) || c == 0x7F) return false;
    // A doubled quote closes and reopens at once, so it needs no case of its own.
    if (quote) {
      if (c == static_cast<unsigned char>(quote)) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = static_cast<char>(c);
    } else if (c == ';') {
      return false;
    } else if ((c == '-' || c == '/') && i + 1 < s.size() && s[i + 1] == (c == '-' ? '-' : '*')) {
      return false;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth < 0) {
      // Refuses )( at its first character, although the counts would match at the end.
      return false;
    }
  }
  return quote == 0 && depth == 0;
}

bool IsSingleExpression(const CString& text) {
  // After this check quotes are known to be closed and parentheses balanced, so depth cannot fall
  // below zero in the scan.
  if (!IsSingleFragment(text)) return false;
  static const char* const kKeywords[] = {"CONSTRAINT", "PRIMARY", "UNIQUE", "REFERENCES", "CHECK",
                                          "DEFAULT",    "ENABLE",  "DISABLE", "SCOPE"};
  // Words that leave an operand still to come: NULL after them is a value.
  static const char* const kBeforeValue[] = {"IS", "NOT", "AND", "OR", "WHEN", "THEN", "ELSE", "CASE", "IN",
                                             "LIKE", "BETWEEN", "SELECT", "RETURN"};
  const std::string& s = text.str();
  char quote = 0;
  int depth = 0;
  // Whether the last top-level token ends an operand (a name, number,
  // literal or closing parenthesis).
  bool afterOperand = false;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (quote) {
      if (c == static_cast<unsigned char>(quote)) quote = 0;
      ++i;
      if (!quote && depth == 0) afterOperand = true;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = static_cast<char>(c);
      ++i;
      continue;
    }
    if (c == '(') {
      ++depth;
      ++i;
      continue;
    }
    if (c == ')') {
      --depth;
      ++i;
      if (depth == 0) afterOperand = true;
      continue;
    }
    // Commas, keywords and NULL inside parentheses are left alone, so NVL(A, NULL) passes.
    if (depth > 0) {
      ++i;
      continue;
    }
    // A comma at the top level would begin a second item.
    if (c == ',') return false;
    if (std::isalpha(c) || c == '_') {
      std::string word;
      while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_' || s[i] == '$' ||
                              s[i] == '#'))
        word.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(s[i++]))));
      for (const char* k : kKeywords)
        if (word == k) return false;
      bool valueWord = false;
      for (const char* k : kBeforeValue)
        if (word == k) valueWord = true;
      // 0 NULL is refused, but in X IS NULL the word IS has cleared afterOperand, so NULL counts
      // as a value.
      if (word == "NULL" && afterOperand) return false;
      // "NOT NULL" after an operand: NOT here, NULL next.
      if (word == "NOT" && afterOperand) {
        size_t j = i;
        while (j < s.size() && std::isspace(static_cast<unsigned char>(s[j]))) ++j;
        std::string next;
        while (j < s.size() && std::isalpha(static_cast<unsigned char>(s[j])))
          next.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(s[j++]))));
        if (next == "NULL") return false;
      }
      afterOperand = !valueWord;
      continue;
    }
    if (std::isdigit(c) || c == '.') {
      while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '.')) ++i;
      afterOperand = true;
      continue;
    }
    // Operators clear the state, so 1 + NULL passes; blanks leave it as it is.
    if (!std::isspace(c)) afterOperand = false;
    ++i;
  }
  return true;
}

CString BlankLineEnds(const CString& text) {
  const std::string& s = text.str();
  std::string out;
  out.reserve(s.size());
  char quote = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '\r' || c == '\n' || c == '\t') {
      // A CR LF pair becomes one blank, not two.
      if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      out.push_back(' ');
      continue;
    }
    out.push_back(c);
  }
  return CString(out);
}

QueryEnding ReadQueryEnding(const CString& text) {
  const std::string& s = text.str();
  QueryEnding end;
  char quote = 0;
  bool line = false, block = false;
  char last = 0;  // the last character outside quotes and comments that is no blank
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const char next = i + 1 < s.size() ? s[i + 1] : '\0';
    if (line) {
      if (c == '\n') line = false;
      continue;
    }
    if (block) {
      if (c == '*' && next == '/') block = false, ++i;
      continue;
    }
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      last = c;
    } else if (c == '-' && next == '-') {
      line = true;
      ++i;
    } else if (c == '/' && next == '*') {
      block = true;
      // Steps over the asterisk, so that it cannot also serve as the first half of the closing
      // mark.
      ++i;
    } else if (!std::isspace(static_cast<unsigned char>(c))) {
      last = c;
    }
  }
  // The flags describe where the text stops: with lineComment set, anything added on the same line
  // would fall into the comment. A semicolon counts even if blanks or comments follow it.
  end.openQuote = quote != 0;
  end.openComment = block;
  end.lineComment = line;
  end.semicolon = last == ';';
  return end;
}

std::vector<std::string> SplitTopLevel(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  bool quoted = false;
  int depth = 0;
  // A comma splits only outside single quotes and parentheses: 'a,b', F(1,2) gives two items. An
  // empty text gives one empty item.
  for (char c : s) {
    if (c == '\'') quoted = !quoted;
    if (!quoted && c == '(') ++depth;
    if (!quoted && c == ')') --depth;
    if (!quoted && depth == 0 && c == ',') {
      out.push_back(cur);
      cur.clear();
      continue;
    }
    cur.push_back(c);
  }
  out.push_back(cur);
  for (std::string& item : out) {
    CString t(item);
    t.Trim();
    item = t.str();
  }
  return out;
}

bool IsBoundLiteral(const CString& value) {
  CString t(value);
  t.Trim();
  const std::string& s = t.str();
  if (t.CompareNoCase("MAXVALUE") == 0) return true;
  if (IsNumberLiteral(s) || IsQuotedLiteral(s)) return true;
  CString head(s.substr(0, 8));
  // 8 is the length of TO_DATE( and 9 adds the closing parenthesis, so at least one character must
  // lie between them.
  if (s.size() > 9 && head.CompareNoCase("TO_DATE(") == 0 && s.back() == ')') {
    const std::vector<std::string> args = SplitTopLevel(s.substr(8, s.size() - 9));
    // Up to three arguments are accepted, each a quoted literal; a nested call or a column name is
    // refused.
    if (args.empty() || args.size() > 3) return false;
    for (const std::string& a : args)
      if (!IsQuotedLiteral(a)) return false;
    return true;
  }
  return false;
}

}  // namespace qvos
