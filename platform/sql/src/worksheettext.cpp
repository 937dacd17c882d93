/*
 * Reads SQL text character by character, without building a parse tree, to answer narrow
 * questions: where a statement ends, whether it holds inner semicolons, what it inserts, what it
 * selects. The scanners step over literals, double-quoted names and comments, so a semicolon or
 * comma inside one does not count. ScanLine works line by line and carries its state in a
 * ScanState that the caller keeps between calls; the others take the whole text at once.
 * InsertShape and SelectItems give up on text they cannot follow, with false and an empty list
 * respectively.
 */
#include "worksheettext.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace plat::sql::wstext {

// ASCII case and blanks, as the "C" locale has them.
std::string Upper(std::string_view s) {
  // Only a to z change, byte for byte, so the length stays the same and UTF-8 sequences pass
  // through intact.
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool Blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The result is a view into the caller's text, so that text must outlive it. All-blank input gives
// an empty view.
std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && Blank(s[b])) ++b;
  while (e > b && Blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// The first word, upper-cased (letters, digits, "_" and "$").
std::string FirstWord(std::string_view s, size_t* end) {
  // The offset stored in end counts from the first non-blank character, not from the start of the
  // argument: for "  select 1" it is 6.
  s = Trim(s);
  size_t i = 0;
  while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_' || s[i] == '$')) ++i;
  if (end) *end = i;
  return Upper(s.substr(0, i));
}

std::vector<std::string> Words(std::string_view s, size_t max) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!cur.empty()) out.push_back(Upper(cur)), cur.clear();
      // Stops as soon as enough words are in, so a long text is not read to its end.
      if (out.size() >= max) return out;
    } else {
      cur += c;
    }
  }
  if (!cur.empty() && out.size() < max) out.push_back(Upper(cur));
  return out;
}

// True for the heads of statements whose inner semicolons do not end them.
bool IsBlockHead(std::string_view text) {
  // Five words are the most the tests below look at, as in CREATE OR REPLACE TYPE BODY, so a short
  // prefix is enough and a long script costs no more than a short one.
  auto w = Words(text.substr(0, std::min<size_t>(text.size(), 200)), 6);
  if (w.empty()) return false;
  // A missing word reads as empty and so matches nothing. Trailing ";" and "(" are stripped
  // because Words splits at blanks only: "BEGIN;" must still read as BEGIN.
  auto word = [&](size_t i) -> std::string {
    if (i >= w.size()) return {};
    std::string x = w[i];
    while (!x.empty() && (x.back() == ';' || x.back() == '(')) x.pop_back();
    return x;
  };
  if (word(0) == "BEGIN" || word(0) == "DECLARE") return true;
  if (word(0) != "CREATE") return false;
  size_t k = 1;
  if (word(1) == "OR" && word(2) == "REPLACE") k = 3;
  const std::string kind = word(k);
  return kind == "PROCEDURE" || kind == "FUNCTION" || kind == "PACKAGE" || kind == "TRIGGER" ||
         (kind == "TYPE" && word(k + 1) == "BODY");
}


// Scans one line; answers whether its last significant character outside
// literals and comments is ";".
bool ScanLine(std::string_view line, ScanState& st) {
  char last = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (st.inComment) {
      if (c == '*' && i + 1 < line.size() && line[i + 1] == '/') st.inComment = false, ++i;
      continue;
    }
    if (st.inQuote) {
      // A doubled quote needs no case of its own: the first closes the literal and the second
      // opens it again at once.
      if (c == '\'') st.inQuote = false;
      last = c;
      continue;
    }
    if (st.inName) {
      if (c == '"') st.inName = false;
      last = c;
      continue;
    }
    // Leaving the loop keeps last as it was, so "x; -- note" still counts as ended.
    if (c == '-' && i + 1 < line.size() && line[i + 1] == '-') break;
    if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
      st.inComment = true;
      ++i;
      continue;
    }
    if (c == '\'') st.inQuote = true;
    if (c == '"') st.inName = true;
    if (!Blank(c)) last = c;
  }
  return last == ';' && !st.inQuote && !st.inName && !st.inComment;
}

// Drops the last ";" outside literals and comments, and what follows it.
std::string WithoutTerminator(std::string text) {
  ScanState st;
  size_t cut = std::string::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (st.inComment) {
      if (c == '*' && i + 1 < text.size() && text[i + 1] == '/') st.inComment = false, ++i;
      continue;
    }
    if (st.inQuote) {
      if (c == '\'') st.inQuote = false;
      continue;
    }
    if (st.inName) {
      if (c == '"') st.inName = false;
      continue;
    }
    if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      st.inComment = true;
      ++i;
      continue;
    }
    if (c == '\'') st.inQuote = true;
    if (c == '"') st.inName = true;
    if (c == ';') cut = i;
  }
  if (cut != std::string::npos) text.erase(cut);
  return text;
}

// Splits a block's body at semicolons outside literals and comments.
std::vector<std::pair<std::string, int>> SplitStatements(std::string_view body, int firstLine) {
  std::vector<std::pair<std::string, int>> out;
  ScanState st;
  std::string cur;
  int line = firstLine, curLine = firstLine;
  for (size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    // Counted before any state is looked at, so line breaks inside literals and block comments
    // keep the numbers right.
    if (c == '\n') ++line;
    if (st.inComment) {
      if (c == '*' && i + 1 < body.size() && body[i + 1] == '/') st.inComment = false, ++i;
      continue;
    }
    if (!st.inQuote && !st.inName && c == '-' && i + 1 < body.size() && body[i + 1] == '-') {
      while (i + 1 < body.size() && body[i + 1] != '\n') ++i;
      continue;
    }
    if (!st.inQuote && !st.inName && c == '/' && i + 1 < body.size() && body[i + 1] == '*') {
      st.inComment = true;
      ++i;
      continue;
    }
    if (c == '\'' && !st.inName) st.inQuote = !st.inQuote;
    if (c == '"' && !st.inQuote) st.inName = !st.inName;
    if (c == ';' && !st.inQuote && !st.inName) {
      if (!Trim(cur).empty()) out.emplace_back(std::string(Trim(cur)), curLine);
      cur.clear();
      continue;
    }
    // While nothing but blanks has been gathered, the start line moves along; the first real
    // character fixes it.
    if (Trim(cur).empty() && !std::isspace(static_cast<unsigned char>(c))) curLine = line;
    cur += c;
  }
  if (!Trim(cur).empty()) out.emplace_back(std::string(Trim(cur)), curLine);
  return out;
}

namespace {

// A reading of an INSERT of literal values, token by token.
class InsertReader {
 public:
  InsertReader(std::string_view sql, std::string& shape, std::vector<InsertValue>& values)
      : t_(sql), shape_(shape), values_(values) {}

  // Any step that does not match ends the reading with false, and shape and values may then be
  // half filled, so they count only after true.
  bool Read() {
    shape_.clear();
    values_.clear();
    if (!Keyword("INSERT") || !Keyword("INTO") || !Name()) return false;
    Blanks();
    if (Peek('(') && !List([this] { return Identifier(); })) return false;
    if (!Keyword("VALUES")) return false;
    // One round per row, so VALUES (1), (2) is read as a single statement with two values.
    do {
      Blanks();
      if (!List([this] { return Value(); })) return false;
      Blanks();
    } while (Comma());
    if (Peek(';')) Copy(1);
    Blanks();
    // Nothing may follow the optional semicolon. A statement whose values all stay in the shape,
    // such as one with only NULLs, is refused too, as it has nothing to collect.
    if (i_ != t_.size() || values_.empty() || values_.size() > kMaxValues) return false;
    // Adds the tail after the last literal, which no Literal call has copied.
    shape_.append(t_.data() + copied_, i_ - copied_);
    return true;
  }

 private:
  // "(" item { "," item } ")", blanks around each item.
  template <class Item>
  bool List(Item&& item) {
    if (!Peek('(')) return false;
    Copy(1);
    do {
      Blanks();
      if (!item()) return false;
      Blanks();
    } while (Comma());
    if (!Peek(')')) return false;
    Copy(1);
    return true;
  }

  static constexpr size_t kMaxValues = 999;
  static bool Letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
  static bool Digit(char c) { return c >= '0' && c <= '9'; }
  static bool Part(char c) { return Letter(c) || Digit(c) || c == '$' || c == '#'; }
  bool Peek(char c) const { return i_ < t_.size() && t_[i_] == c; }
  // The text up to here goes to the shape as it is; only literals are
  // replaced (Literal), so the shape is copied in spans between them.
  void Copy(size_t n) { i_ += n; }
  // Must be called while i_ still stands on the literal's first character: the span before it is
  // flushed, then both marks jump to end, which skips the literal itself.
  void Literal(size_t end) {
    shape_.append(t_.data() + copied_, i_ - copied_);
    shape_ += '?';
    i_ = copied_ = end;
  }
  // Blanks only: a comment makes the statement another's to read.
  void Blanks() {
    size_t e = i_;
    while (e < t_.size() && Blank(t_[e])) ++e;
    Copy(e - i_);
  }
  bool Comma() {
    if (!Peek(',')) return false;
    Copy(1);
    return true;
  }
  // The word must be given in capital letters, since clearing bit 0x20 folds only the text's side.
  // The check after the match keeps VALUESX from passing as VALUES.
  bool Keyword(std::string_view word) {
    Blanks();
    if (t_.size() - i_ < word.size()) return false;
    for (size_t k = 0; k < word.size(); ++k)
      if ((t_[i_ + k] & ~0x20) != word[k]) return false;
    if (i_ + word.size() < t_.size() && Part(t_[i_ + word.size()])) return false;
    Copy(word.size());
    return true;
  }
  // A plain or double-quoted identifier.
  bool Identifier() {
    if (Peek('"')) {
      // The name ends at the next double quote, so one with a doubled quote inside is not read
      // whole, and the statement then fails at the leftover quote.
      const size_t e = t_.find('"', i_ + 1);
      if (e == std::string_view::npos || e == i_ + 1) return false;
      for (size_t k = i_ + 1; k < e; ++k)
        if (static_cast<unsigned char>(t_[k]) < 0x20) return false;
      Copy(e + 1 - i_);
      return true;
    }
    if (i_ >= t_.size() || !Letter(t_[i_])) return false;
    size_t e = i_;
    while (e < t_.size() && Part(t_[e])) ++e;
    Copy(e - i_);
    return true;
  }
  bool Name() {
    Blanks();
    if (!Identifier()) return false;
    // No blanks are taken around the dot; "a . b" makes the reading fail.
    if (!Peek('.')) return true;
    Copy(1);
    return Identifier();
  }
  // Text and plain integers are collected and replaced; NULL, fractions, exponents and long
  // numbers are accepted but stay in the shape. Whatever else stands there, such as a function
  // call, is refused.
  bool Value() {
    if (Peek('\'')) {
      InsertValue& v = values_.emplace_back();
      v.text = true;
      for (size_t k = i_ + 1;;) {
        const size_t q = t_.find('\'', k);
        if (q == std::string_view::npos) return false;
        v.s.append(t_.data() + k, q - k);
        // Two quotes in a row stand for one inside the text, so the search goes on behind them.
        if (q + 1 < t_.size() && t_[q + 1] == '\'') {
          v.s += '\'';
          k = q + 2;
          continue;
        }
        if (v.s.find('\0') != std::string::npos) return false;
        Literal(q + 1);
        return true;
      }
    }
    // The sign stays in the shape and only the digits are collected: -5 becomes "-?" with the
    // value 5. A quoted text after a sign is refused.
    if (Peek('-') || Peek('+')) {
      Copy(1);
      Blanks();
    }
    if (i_ < t_.size() && Letter(t_[i_])) {
      // NULL stays as it is; no other word is a literal.
      size_t e = i_;
      while (e < t_.size() && Part(t_[e])) ++e;
      if (e - i_ != 4 || Upper(t_.substr(i_, 4)) != "NULL") return false;
      Copy(4);
      return true;
    }
    size_t e = i_;
    while (e < t_.size() && Digit(t_[e])) ++e;
    const size_t digits = e - i_;
    bool integer = digits > 0;
    if (e < t_.size() && t_[e] == '.') {
      integer = false;
      ++e;
      while (e < t_.size() && Digit(t_[e])) ++e;
    }
    // Refuses an empty number and a lone dot, while ".5" and "5." pass.
    if (e == i_ || (e == i_ + 1 && t_[i_] == '.')) return false;
    if (e < t_.size() && (t_[e] == 'e' || t_[e] == 'E')) {
      integer = false;
      size_t x = e + 1;
      if (x < t_.size() && (t_[x] == '+' || t_[x] == '-')) ++x;
      if (x >= t_.size() || !Digit(t_[x])) return false;
      while (x < t_.size() && Digit(t_[x])) ++x;
      e = x;
    }
    // A number must end cleanly: "12ab" and "1.2.3" are refused rather than read in part.
    if (e < t_.size() && (Part(t_[e]) || t_[e] == '.')) return false;
    // Any 18-digit number fits a signed 64-bit integer, so the sum below cannot overflow one.
    if (!integer || digits > 18) {
      // Kept as written: the store reads it as it reads any such number.
      Copy(e - i_);
      return true;
    }
    InsertValue& v = values_.emplace_back();
    for (size_t k = i_; k < e; ++k) v.i = v.i * 10 + (t_[k] - '0');
    Literal(e);
    return true;
  }

  std::string_view t_;
  size_t i_ = 0, copied_ = 0;
  std::string& shape_;
  std::vector<InsertValue>& values_;
};

}  // namespace

// The shape must not share storage with sql, because it is cleared before the text is read.
bool InsertShape(std::string_view sql, std::string& shape, std::vector<InsertValue>& values) {
  return InsertReader(sql, shape, values).Read();
}

// Splits the select list at its top-level commas: "SELECT a, f(b, c) FROM t" gives "a" and "f(b,
// c)". The items are views into sql, which must outlive them. No SELECT, unbalanced parentheses,
// or an unclosed quote or comment met on the way give an empty list.
std::vector<std::string_view> SelectItems(std::string_view sql) {
  std::vector<std::string_view> items;
  const size_t n = sql.size();
  int depth = 0;
  size_t from = std::string_view::npos;  // where the current item starts
  // Matches a whole word only, in any case, so FROM is not found in FROM_DATE; w must be in
  // capitals.
  auto word = [&](size_t i, const char* w) {
    const size_t len = std::strlen(w);
    if (i + len > n || (i > 0 && (std::isalnum(static_cast<unsigned char>(sql[i - 1])) || sql[i - 1] == '_'))) return false;
    for (size_t k = 0; k < len; ++k)
      if (std::toupper(static_cast<unsigned char>(sql[i + k])) != w[k]) return false;
    return i + len == n || !(std::isalnum(static_cast<unsigned char>(sql[i + len])) || sql[i + len] == '_');
  };
  for (size_t i = 0; i < n; ++i) {
    const char c = sql[i];
    if (c == '\'' || c == '"') {
      const size_t e = sql.find(c, i + 1);
      if (e == std::string_view::npos) return {};
      i = e;
      continue;
    }
    if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      i = sql.find('\n', i);
      if (i == std::string_view::npos) break;
      continue;
    }
    if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      const size_t e = sql.find("*/", i + 2);
      if (e == std::string_view::npos) return {};
      i = e + 1;
      continue;
    }
    if (c == '(') ++depth;
    else if (c == ')') --depth;
    // Text in parentheses is passed over, so in "WITH q AS (SELECT a FROM t) SELECT b FROM q" the
    // outer SELECT is the one found, and the FROM in EXTRACT(YEAR FROM d) does not end the list.
    if (depth != 0) continue;
    if (from == std::string_view::npos) {
      if (word(i, "SELECT")) {
        from = i + 6;
        size_t lead = 0;
        while (from + lead < n && std::isspace(static_cast<unsigned char>(sql[from + lead]))) ++lead;
        if (word(from + lead, "DISTINCT")) from += lead + 8;
        else if (word(from + lead, "ALL")) from += lead + 3;
        // The loop's own increment then lands on from, the first character after SELECT and any
        // DISTINCT or ALL.
        i = from - 1;
      }
      continue;
    }
    if (c == ',') {
      items.push_back(Trim(sql.substr(from, i - from)));
      from = i + 1;
    } else if (word(i, "FROM") || word(i, "WHERE") || word(i, "ORDER") || word(i, "GROUP") || word(i, "UNION") ||
               word(i, "INTO")) {
      items.push_back(Trim(sql.substr(from, i - from)));
      return items;
    }
  }
  if (from == std::string_view::npos || depth != 0) return {};
  items.push_back(Trim(sql.substr(from)));
  // Without a closing clause word the last item runs to the end of the text and may carry
  // semicolons: "SELECT 1 ; ;" must give "1".
  while (!items.empty() && !items.back().empty() && items.back().back() == ';') {
    items.back().remove_suffix(1);
    items.back() = Trim(items.back());
  }
  return items;
}

}  // namespace plat::sql::wstext
