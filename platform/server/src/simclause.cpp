#include "simclause.h"

#include <cctype>
#include <string>
#include <vector>

namespace plat::srv {
namespace {

std::string Arg(sqlite3_value** argv, int i) {
  const unsigned char* t = sqlite3_value_text(argv[i]);
  return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
}

void Result(sqlite3_context* ctx, const std::string& s) {
  sqlite3_result_text(ctx, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// The first position of `word` outside single and double quotes, or npos.
size_t FindOutside(const std::string& s, const std::string& word, size_t from = 0) {
  char quote = 0;
  for (size_t i = from; i < s.size(); ++i) {
    if (quote) {
      if (s[i] == quote) quote = 0;
      continue;
    }
    if (s.compare(i, word.size(), word) == 0) return i;
    if (s[i] == '\'' || s[i] == '"') quote = s[i];
  }
  return std::string::npos;
}

void SkipBlanks(const std::string& s, size_t& i) {
  while (i < s.size() && s[i] == ' ') ++i;
}

// A name at i, as the server reads it: quoted exactly, else in upper case.
std::string ReadName(const std::string& s, size_t& i) {
  SkipBlanks(s, i);
  std::string out;
  if (i < s.size() && s[i] == '"') {
    const size_t end = s.find('"', i + 1);
    if (end == std::string::npos) return out;
    out = s.substr(i + 1, end - i - 1);
    i = end + 1;
    return out;
  }
  while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_' || s[i] == '$' || s[i] == '#'))
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(s[i++])));
  return out;
}

std::string ReadDigits(const std::string& s, size_t& i) {
  SkipBlanks(s, i);
  std::string out;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) out += s[i++];
  return out;
}

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}

struct GlobalClause {
  std::vector<std::string> columns, names, bounds;
};

GlobalClause ReadRange(const std::string& s, const std::string& head);

GlobalClause ReadGlobal(const std::string& s) { return ReadRange(s, " GLOBAL PARTITION BY RANGE ( "); }

GlobalClause ReadRange(const std::string& s, const std::string& head) {
  GlobalClause g;
  size_t i = FindOutside(s, head);
  if (i == std::string::npos) return g;
  i += head.size();
  for (;;) {
    std::string name = ReadName(s, i);
    if (name.empty()) break;
    g.columns.push_back(name);
    SkipBlanks(s, i);
    if (i < s.size() && s[i] == ',') {
      ++i;
      continue;
    }
    break;
  }
  const std::string part = " PARTITION ", values = " VALUES LESS THAN ( ";
  for (size_t at = FindOutside(s, part, i); at != std::string::npos; at = FindOutside(s, part, at + 1)) {
    size_t j = at + part.size();
    std::string name = ReadName(s, j);
    if (name.empty() || s.compare(j, values.size(), values) != 0) continue;
    j += values.size();
    // The bound runs to the parenthesis that closes the list.
    int depth = 0;
    char quote = 0;
    size_t end = j;
    for (; end < s.size(); ++end) {
      const char c = s[end];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '\'') {
        quote = c;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')') {
        if (depth-- == 0) break;
      }
    }
    g.names.push_back(name);
    g.bounds.push_back(Trim(s.substr(j, end - j)));
    at = end;
  }
  return g;
}

}  // namespace

void SimClauseWord(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (argc != 3) {
    sqlite3_result_error(ctx, "sim_clause_word takes three arguments", -1);
    return;
  }
  const std::string s = Arg(argv, 0), keyword = Arg(argv, 1), kind = Arg(argv, 2);
  size_t i = FindOutside(s, keyword);
  if (i == std::string::npos) return Result(ctx, "");
  i += keyword.size();
  if (kind == "name") return Result(ctx, ReadName(s, i));
  if (kind == "number") return Result(ctx, ReadDigits(s, i));
  if (kind == "size") {
    std::string digits = ReadDigits(s, i);
    if (digits.empty()) return Result(ctx, "");
    long long v = std::stoll(digits.substr(0, 12));
    if (i < s.size() && s[i] == 'K') v *= 1024;
    if (i < s.size() && s[i] == 'M') v *= 1024 * 1024;
    return Result(ctx, std::to_string(v));
  }
  // 'expr'
  size_t end = s.size();
  for (const char* stop : {" HASHKEYS ", " PARALLEL", " NOPARALLEL"}) {
    const size_t p = FindOutside(s, stop, i);
    if (p != std::string::npos && p < end) end = p;
  }
  Result(ctx, Trim(s.substr(i, end - i)));
}

void SimClauseParallel(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (argc != 3) {
    sqlite3_result_error(ctx, "sim_clause_parallel takes three arguments", -1);
    return;
  }
  const std::string s = Arg(argv, 0), which = Arg(argv, 1), otherwise = Arg(argv, 2);
  if (FindOutside(s, " NOPARALLEL") != std::string::npos) return Result(ctx, "1");
  if (FindOutside(s, " PARALLEL") == std::string::npos) return Result(ctx, otherwise);
  const std::string keyword = which == "degree" ? " DEGREE " : " INSTANCES ";
  size_t i = FindOutside(s, keyword);
  if (i == std::string::npos) return Result(ctx, which == "degree" ? "DEFAULT" : otherwise);
  i += keyword.size();
  const std::string digits = ReadDigits(s, i);
  Result(ctx, digits.empty() ? "DEFAULT" : digits);
}

namespace {
// The part of a partitioning clause that the second argument asks for: the
// count of its columns ("ncol") or partitions ("npart"), or the third
// argument's column ("col"), partition name ("name") or bound (else), from 1;
// empty past the last.
void ResultPart(sqlite3_context* ctx, int argc, sqlite3_value** argv, const GlobalClause& g) {
  const std::string what = Arg(argv, 1);
  if (what == "ncol") return sqlite3_result_int(ctx, static_cast<int>(g.columns.size()));
  if (what == "npart") return sqlite3_result_int(ctx, static_cast<int>(g.names.size()));
  const int n = argc > 2 ? sqlite3_value_int(argv[2]) : 0;
  const std::vector<std::string>& list = what == "col" ? g.columns : what == "name" ? g.names : g.bounds;
  if (n < 1 || static_cast<size_t>(n) > list.size()) return Result(ctx, "");
  Result(ctx, list[n - 1]);
}
}  // namespace

void SimIndexParts(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (argc < 2) {
    sqlite3_result_error(ctx, "sim_index_parts takes two or three arguments", -1);
    return;
  }
  ResultPart(ctx, argc, argv, ReadGlobal(Arg(argv, 0)));
}

void SimTableParts(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (argc < 2) {
    sqlite3_result_error(ctx, "sim_table_parts takes two or three arguments", -1);
    return;
  }
  ResultPart(ctx, argc, argv, ReadRange(Arg(argv, 0), " PARTITION BY RANGE ( "));
}

}  // namespace plat::srv
