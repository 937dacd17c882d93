// The worksheet's reading of its text: words, blanks and the ends of
// statements outside literals and comments, as a run and its scripts read them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat::sql::wstext {

// ASCII case and blanks, as the "C" locale has them.
std::string Upper(std::string_view s);
bool Blank(char c);
std::string_view Trim(std::string_view s);
// The first word, upper-cased (letters, digits, "_" and "$"); end: where it ends.
std::string FirstWord(std::string_view s, size_t* end = nullptr);
// Up to max blank-separated words, upper-cased.
std::vector<std::string> Words(std::string_view s, size_t max);
// True for the heads of statements whose inner semicolons do not end them.
bool IsBlockHead(std::string_view text);

// Where a statement's scan stands at the end of a line.
struct ScanState {
  bool inQuote = false;    // '...'
  bool inName = false;     // "..."
  bool inComment = false;  // /* ... */
};
// Scans one line; answers whether its last significant character outside
// literals and comments is ";".
bool ScanLine(std::string_view line, ScanState& st);
// Drops the last ";" outside literals and comments, and what follows it.
std::string WithoutTerminator(std::string text);
// Splits a text at semicolons outside literals and comments: each statement
// (trimmed, without its ";") with the line it starts on.
std::vector<std::pair<std::string, int>> SplitStatements(std::string_view body, int firstLine);

// The items of a query's select list as written (each trimmed): the
// expressions between its top-level SELECT (and DISTINCT or ALL) and its
// FROM, apart at top-level commas; empty when the text is not a query.
std::vector<std::string_view> SelectItems(std::string_view sql);

// A value taken out of a statement's text as a parameter.
struct InsertValue {
  bool text = false;  // a quoted string (s), else an integer (i)
  int64_t i = 0;
  std::string s;
};
// For "INSERT INTO name [(columns)] VALUES (v, ...)[, (v, ...)]" whose every
// value v is a literal (a number, optionally signed, a quoted string or
// NULL) and which holds no comment: true, with its text where each string
// and each integer that 64 bits hold is "?", and those values in order.
// Other numbers and NULL stay in the text. Any other statement: false.
bool InsertShape(std::string_view sql, std::string& shape, std::vector<InsertValue>& values);

}  // namespace plat::sql::wstext
