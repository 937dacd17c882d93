// The simulator's reading of the column lists of CREATE TABLE and ALTER
// TABLE: the SQL function sim_ddl that the dictionary steps of the table
// statements call to learn the columns and constraints a statement makes.
//
//   sim_ddl(text, list, 'ncol')                 number of column definitions
//   sim_ddl(text, list, 'col', i, field)        field of column i (from 1):
//       name, type, length, precision, scale, default, nullable
//       (an empty type, nullable or has_default "0": not stated), has_default
//   sim_ddl(text, list, 'ncons')                number of table constraints
//   sim_ddl(text, list, 'cons', i, field [, j]) field of constraint i:
//       name, type (P U R C), check, r_owner, r_table, delete_rule, status,
//       ncolumns, column (the j-th, from 1)
//
//   sim_ddl(text, '', 'nnamed', 0, word)        number of "word CONSTRAINT name"
//   sim_ddl(text, '', 'named', i, word)         the name of the i-th of them
//
// list: 'create' the first parenthesised list, 'add' the one after "ADD(",
// 'modify' the one after "MODIFY(". Names are read as the server reads them:
// quoted exactly, unquoted in upper case.
#include "simddl.h"

#include <cctype>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace plat::srv {
namespace {

struct ColumnDef {
  std::string name, type, length, precision, scale, defaultValue, nullable;
  bool hasDefault = false;
};

struct ConstraintDef {
  std::string name, type, check, rOwner, rTable, deleteRule = "NO ACTION", status = "ENABLED";
  std::vector<std::string> columns;
};

bool Upper(const std::string& s, const char* word) {
  std::string u;
  for (char c : s) u.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  return u == word;
}

// A token and where it stands in the statement's text.
struct Tok : std::string {
  Tok(std::string text, size_t from, size_t to) : std::string(std::move(text)), b(from), e(to) {}
  size_t b, e;
};

// The text being read (SimDdl's first argument), for pieces taken as they stand.
thread_local const std::string* t_source = nullptr;

std::string Source(size_t from, size_t to) { return to > from ? t_source->substr(from, to - from) : std::string(); }

// Tokens: a double-quoted name (kept with its quotes), a single-quoted text
// (kept whole), a word, or one punctuation character.
std::vector<Tok> Tokens(const std::string& s) {
  std::vector<Tok> out;
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (std::isspace(c)) {
      ++i;
    } else if (c == '"' || c == '\'') {
      size_t j = i + 1;
      for (;;) {
        j = s.find(static_cast<char>(c), j);
        if (j == std::string::npos) {
          j = s.size();
          break;
        }
        if (c == '\'' && j + 1 < s.size() && s[j + 1] == '\'') {
          j += 2;
          continue;
        }
        ++j;
        break;
      }
      out.emplace_back(s.substr(i, j - i), i, j);
      i = j;
    } else if (std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80) {
      size_t j = i;
      while (j < s.size()) {
        const unsigned char d = static_cast<unsigned char>(s[j]);
        if (!(std::isalnum(d) || d == '_' || d == '$' || d == '#' || d == '.' || d >= 0x80)) break;
        ++j;
      }
      out.emplace_back(s.substr(i, j - i), i, j);
      i = j;
    } else {
      out.emplace_back(std::string(1, static_cast<char>(c)), i, i + 1);
      ++i;
    }
  }
  return out;
}

std::string NameOf(const std::string& token) {
  if (token.size() >= 2 && token.front() == '"') return token.substr(1, token.size() - 2);
  std::string u;
  for (char c : token) u.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  return u;
}

// The tokens of the list that starts after the "(" at `open`, split at its top-level commas.
std::vector<std::vector<Tok>> Items(const std::vector<Tok>& t, size_t open) {
  std::vector<std::vector<Tok>> items(1);
  int depth = 0;
  for (size_t i = open + 1; i < t.size(); ++i) {
    if (t[i] == "(") ++depth;
    if (t[i] == ")" && depth-- == 0) break;
    if (t[i] == "," && depth == 0) {
      items.emplace_back();
      continue;
    }
    items.back().push_back(t[i]);
  }
  if (items.size() == 1 && items[0].empty()) items.clear();
  return items;
}

std::vector<std::vector<Tok>> ListOf(const std::string& text, const std::string& list) {
  const std::vector<Tok> t = Tokens(text);
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] != "(") continue;
    if (list == "create") return Items(t, i);
    if (i > 0 && ((list == "add" && Upper(t[i - 1], "ADD")) || (list == "modify" && Upper(t[i - 1], "MODIFY"))))
      return Items(t, i);
    if (list == "create") break;
  }
  return {};
}

bool IsConstraint(const std::vector<Tok>& item) {
  if (item.empty()) return false;
  for (const char* w : {"CONSTRAINT", "CHECK", "UNIQUE", "PRIMARY", "FOREIGN"})
    if (Upper(item[0], w)) return true;
  return false;
}

// The names between the "(" at `i` and its ")"; i ends after the ")".
std::vector<std::string> NameList(const std::vector<Tok>& item, size_t& i) {
  std::vector<std::string> out;
  if (i >= item.size() || item[i] != "(") return out;
  for (++i; i < item.size() && item[i] != ")"; ++i)
    if (item[i] != ",") out.push_back(NameOf(item[i]));
  if (i < item.size()) ++i;
  return out;
}

// Text of the tokens from i up to the ")" that closes the "(" at i.
std::string Parenthesised(const std::vector<Tok>& item, size_t& i) {
  if (i >= item.size() || item[i] != "(") return {};
  const size_t from = item[i].e;
  int depth = 0;
  for (; i < item.size(); ++i) {
    if (item[i] == "(") ++depth;
    if (item[i] == ")" && --depth == 0) return Source(from, item[i++].b);
  }
  return Source(from, t_source->size());
}

// A column and the constraints written in its clause (UNIQUE, CHECK, REFERENCES), which go to `inline_`.
ColumnDef Column(const std::vector<Tok>& item, std::vector<ConstraintDef>& inline_) {
  ColumnDef c;
  size_t i = 0;
  if (i < item.size()) c.name = NameOf(item[i++]);
  if (i < item.size() && !Upper(item[i], "DEFAULT") && !Upper(item[i], "NOT") && !Upper(item[i], "NULL")) {
    c.type = NameOf(item[i++]);
    // NUMBER(p,s), VARCHAR2(n)
    if (i < item.size() && item[i] == "(") {
      std::vector<std::string> sizes;
      for (++i; i < item.size() && item[i] != ")"; ++i)
        if (item[i] != ",") sizes.push_back(item[i]);
      if (i < item.size()) ++i;
      if (c.type == "NUMBER" || c.type == "FLOAT") {
        if (!sizes.empty()) c.precision = sizes[0];
        c.scale = sizes.size() > 1 ? sizes[1] : (sizes.empty() ? "" : "0");
      } else if (!sizes.empty()) {
        c.length = sizes[0];
      }
    }
  }
  if (c.type == "NUMBER") c.length = "22";
  if (c.type == "DATE") c.length = "7";
  if (c.type == "ROWID") c.length = "10";
  if (c.type == "CLOB" || c.type == "BLOB" || c.type == "NCLOB") c.length = "4000";
  if (c.length.empty() && !c.type.empty()) c.length = "0";
  while (i < item.size()) {
    if (Upper(item[i], "DEFAULT")) {
      int depth = 0;
      size_t from = 0, to = 0;
      for (++i; i < item.size(); ++i) {
        if (depth == 0 && (Upper(item[i], "NOT") || Upper(item[i], "NULL") || Upper(item[i], "UNIQUE") ||
                           Upper(item[i], "REFERENCES") || Upper(item[i], "CHECK")))
          break;
        if (item[i] == "(") ++depth;
        if (item[i] == ")") --depth;
        if (!to) from = item[i].b;
        to = item[i].e;
      }
      c.defaultValue = Source(from, to);
      c.hasDefault = true;
    } else if (Upper(item[i], "NOT") && i + 1 < item.size() && Upper(item[i + 1], "NULL")) {
      c.nullable = "N";
      i += 2;
    } else if (Upper(item[i], "NULL")) {
      c.nullable = "Y";
      ++i;
    } else if (Upper(item[i], "UNIQUE")) {
      ConstraintDef u;
      u.type = "U";
      u.columns.push_back(c.name);
      inline_.push_back(u);
      ++i;
    } else if (Upper(item[i], "CHECK")) {
      ConstraintDef k;
      k.type = "C";
      k.columns.push_back(c.name);
      ++i;
      k.check = Parenthesised(item, i);
      inline_.push_back(k);
    } else if (Upper(item[i], "REFERENCES")) {
      ConstraintDef r;
      r.type = "R";
      r.columns.push_back(c.name);
      ++i;
      if (i < item.size()) r.rOwner = NameOf(item[i++]);
      if (i < item.size() && item[i] == ".") ++i;
      if (i < item.size()) r.rTable = NameOf(item[i++]);
      NameList(item, i);
      inline_.push_back(r);
    } else {
      ++i;
    }
  }
  return c;
}

ConstraintDef Constraint(const std::vector<Tok>& item) {
  ConstraintDef c;
  size_t i = 0;
  if (Upper(item[i], "CONSTRAINT") && i + 1 < item.size()) {
    c.name = NameOf(item[i + 1]);
    i += 2;
  }
  if (i >= item.size()) return c;
  if (Upper(item[i], "CHECK")) {
    c.type = "C";
    ++i;
    c.check = Parenthesised(item, i);
  } else if (Upper(item[i], "UNIQUE")) {
    c.type = "U";
    ++i;
    c.columns = NameList(item, i);
  } else if (Upper(item[i], "PRIMARY") || Upper(item[i], "FOREIGN")) {
    c.type = Upper(item[i], "PRIMARY") ? "P" : "R";
    i += 2;  // KEY
    c.columns = NameList(item, i);
    if (c.type == "R" && i < item.size() && Upper(item[i], "REFERENCES")) {
      ++i;
      if (i < item.size()) c.rOwner = NameOf(item[i++]);
      if (i < item.size() && item[i] == ".") ++i;
      if (i < item.size()) c.rTable = NameOf(item[i++]);
      NameList(item, i);
    }
  }
  for (; i < item.size(); ++i) {
    if (Upper(item[i], "CASCADE")) c.deleteRule = "CASCADE";
    if (Upper(item[i], "DISABLE")) c.status = "DISABLED";
  }
  return c;
}

void Text(sqlite3_context* ctx, const std::string& s) {
  sqlite3_result_text(ctx, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

std::string Arg(sqlite3_value** argv, int argc, int i) {
  if (i >= argc) return {};
  const unsigned char* t = sqlite3_value_text(argv[i]);
  return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
}

}  // namespace

void SimDdl(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  const std::string text = Arg(argv, argc, 0), list = Arg(argv, argc, 1), what = Arg(argv, argc, 2);
  t_source = &text;
  const int index = argc > 3 ? sqlite3_value_int(argv[3]) : 0;
  const std::string field = Arg(argv, argc, 4);
  const int sub = argc > 5 ? sqlite3_value_int(argv[5]) : 0;
  if (what == "nnamed" || what == "named") {
    const std::vector<Tok> t = Tokens(text);
    int n = 0;
    for (size_t i = 0; i + 2 < t.size(); ++i) {
      if (!Upper(t[i], field.c_str()) || !Upper(t[i + 1], "CONSTRAINT")) continue;
      if (++n == index && what == "named") return Text(ctx, NameOf(t[i + 2]));
    }
    if (what == "nnamed") return sqlite3_result_int(ctx, n);
    return sqlite3_result_null(ctx);
  }
  std::vector<ColumnDef> columns;
  std::vector<ConstraintDef> constraints, inline_;
  for (const auto& item : ListOf(text, list)) {
    if (IsConstraint(item))
      constraints.push_back(Constraint(item));
    else if (!item.empty())
      columns.push_back(Column(item, inline_));
  }
  // The columns' own constraints after the table's, whose numbers stay as they were.
  constraints.insert(constraints.end(), inline_.begin(), inline_.end());
  if (what == "ncol") return sqlite3_result_int(ctx, static_cast<int>(columns.size()));
  if (what == "ncons") return sqlite3_result_int(ctx, static_cast<int>(constraints.size()));
  if (what == "col" && index >= 1 && index <= static_cast<int>(columns.size())) {
    const ColumnDef& c = columns[index - 1];
    if (field == "name") return Text(ctx, c.name);
    if (field == "type") return Text(ctx, c.type);
    if (field == "length") return Text(ctx, c.length);
    if (field == "precision") return Text(ctx, c.precision);
    if (field == "scale") return Text(ctx, c.scale);
    if (field == "default") return Text(ctx, c.defaultValue);
    if (field == "nullable") return Text(ctx, c.nullable);
    if (field == "has_default") return Text(ctx, c.hasDefault ? "1" : "0");
  }
  if (what == "cons" && index >= 1 && index <= static_cast<int>(constraints.size())) {
    const ConstraintDef& c = constraints[index - 1];
    if (field == "name") return Text(ctx, c.name);
    if (field == "type") return Text(ctx, c.type);
    if (field == "check") return Text(ctx, c.check);
    if (field == "r_owner") return Text(ctx, c.rOwner);
    if (field == "r_table") return Text(ctx, c.rTable);
    if (field == "delete_rule") return Text(ctx, c.deleteRule);
    if (field == "status") return Text(ctx, c.status);
    if (field == "sysname") {
      // A name the server gives an unnamed constraint, the same in every step of one statement.
      char buf[16];
      std::snprintf(buf, sizeof buf, "SYS_C%07zu",
                    std::hash<std::string>{}(text + "#" + std::to_string(index)) % 10000000);
      return Text(ctx, c.name.empty() ? std::string(buf) : c.name);
    }
    if (field == "ncolumns") return sqlite3_result_int(ctx, static_cast<int>(c.columns.size()));
    if (field == "column" && sub >= 1 && sub <= static_cast<int>(c.columns.size()))
      return Text(ctx, c.columns[sub - 1]);
  }
  sqlite3_result_null(ctx);
}

}  // namespace plat::srv
