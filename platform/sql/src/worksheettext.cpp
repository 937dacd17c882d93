#include "worksheettext.h"

#include <algorithm>
#include <cctype>

namespace plat::sql::wstext {

// ASCII case and blanks, as the "C" locale has them.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool Blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && Blank(s[b])) ++b;
  while (e > b && Blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// The first word, upper-cased (letters, digits, "_" and "$").
std::string FirstWord(std::string_view s, size_t* end) {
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
  auto w = Words(text.substr(0, std::min<size_t>(text.size(), 200)), 6);
  if (w.empty()) return false;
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
      if (c == '\'') st.inQuote = false;
      last = c;
      continue;
    }
    if (st.inName) {
      if (c == '"') st.inName = false;
      last = c;
      continue;
    }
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
    if (Trim(cur).empty() && !std::isspace(static_cast<unsigned char>(c))) curLine = line;
    cur += c;
  }
  if (!Trim(cur).empty()) out.emplace_back(std::string(Trim(cur)), curLine);
  return out;
}

}  // namespace plat::sql::wstext
