#include "plat/server/sequence.h"

#include <sqlite3.h>

#include <cctype>
#include <charconv>
#include <vector>

#include "plat/server/database.h"
#include "plat/server/servererror.h"
#include "plat/server/serversession.h"
#include "plat/server/statementcheck.h"

namespace plat::srv {
namespace {

constexpr const char kNoMax[] = "999999999999999999999999999";

struct Word {
  std::string text;  // upper-cased unless quoted
  bool quoted = false;
};

// The statement's words: names (plain or quoted), numbers, "." apart.
bool Words(std::string_view s, std::vector<Word>& out) {
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (std::isspace(static_cast<unsigned char>(c)) || c == ';') {
      ++i;
    } else if (c == '"') {
      const size_t e = s.find('"', i + 1);
      if (e == std::string_view::npos || e == i + 1) return false;
      out.push_back({std::string(s.substr(i + 1, e - i - 1)), true});
      i = e + 1;
    } else if (c == '.') {
      out.push_back({".", false});
      ++i;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '+') {
      size_t j = i + 1;
      while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_' || s[j] == '$' || s[j] == '#'))
        ++j;
      std::string w(s.substr(i, j - i));
      for (char& ch : w) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      out.push_back({std::move(w), false});
      i = j;
    } else {
      return false;
    }
  }
  return true;
}

bool Integer(const std::string& v) {
  size_t d = v.size() > 1 && v[0] == '-' ? 1 : 0;
  if (d == v.size() || v.size() - d > 28) return false;
  for (size_t k = d; k < v.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(v[k]))) return false;
  return true;
}

bool ValidName(const Word& w) {
  if (w.quoted) return w.text.size() <= 30 && w.text.find('"') == std::string::npos;
  if (w.text.empty() || w.text.size() > 30 || !std::isalpha(static_cast<unsigned char>(w.text[0]))) return false;
  for (char c : w.text)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#')) return false;
  return true;
}

// Runs one of the server's own statements on conn; rows of its first column go to out.
void Run(sqlite3* conn, const char* sql, const std::vector<std::string>& values, std::vector<std::string>* out = nullptr) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(conn, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) RaiseSqlite(conn, rc);
  for (size_t i = 0; i < values.size(); ++i)
    sqlite3_bind_text(st, static_cast<int>(i + 1), values[i].data(), static_cast<int>(values[i].size()), SQLITE_TRANSIENT);
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    if (out) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      out->emplace_back(t ? reinterpret_cast<const char*>(t) : "");
    }
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) RaiseSqlite(conn, rc);
}

bool Exists(sqlite3* conn, const char* sql, const std::vector<std::string>& values) {
  std::vector<std::string> rows;
  Run(conn, sql, values, &rows);
  return !rows.empty();
}

// A bound as a number, with the server's largest as no bound.
long double Bound(const std::string& v) {
  long double x = 0;
  bool neg = !v.empty() && v[0] == '-';
  for (size_t k = neg ? 1 : 0; k < v.size(); ++k) x = x * 10 + (v[k] - '0');
  return neg ? -x : x;
}

}  // namespace

bool IsSequenceStatement(std::string_view sql) {
  size_t i = 0;
  // Only the first two words matter; a text with anything else in them is no sequence statement.
  while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
  size_t e = i;
  while (e < sql.size() && std::isalpha(static_cast<unsigned char>(sql[e]))) ++e;
  size_t f = e;
  while (f < sql.size() && std::isspace(static_cast<unsigned char>(sql[f]))) ++f;
  size_t g = f;
  while (g < sql.size() && std::isalpha(static_cast<unsigned char>(sql[g]))) ++g;
  if (f == e || g == f) return false;
  auto same = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k)
      if (std::toupper(static_cast<unsigned char>(a[k])) != b[k]) return false;
    return true;
  };
  const std::string_view first = sql.substr(i, e - i), second = sql.substr(f, g - f);
  return (same(first, "CREATE") || same(first, "DROP")) && same(second, "SEQUENCE");
}

void RunSequenceStatement(sqlite3* conn, const ServerSession& session, std::string_view sql) {
  std::vector<Word> w;
  if (!Words(sql, w) || w.size() < 3) Raise(err::kSyntax, "invalid SQL statement");
  const bool create = w[0].text == "CREATE";
  // [OWNER.]NAME
  std::string owner = session.user() == "SYS" ? "SYSTEM" : session.user(), name;
  size_t k = 2;
  if (k + 2 < w.size() && w[k + 1].text == "." && !w[k + 1].quoted) {
    if (!ValidName(w[k]) || !ValidName(w[k + 2])) Raise(903, "invalid table name");
    owner = w[k].text == "SYS" && !w[k].quoted ? "SYSTEM" : w[k].text;
    name = w[k + 2].text;
    k += 3;
  } else {
    if (!ValidName(w[k])) Raise(903, "invalid table name");
    name = w[k].text;
    k += 1;
  }
  const Rights& r = session.rights();
  const bool own = owner == (session.user() == "SYS" ? "SYSTEM" : session.user());
  if (!Exists(conn, "SELECT 1 FROM sim_user WHERE name = ?1", {owner}))
    Raise(1918, "user '" + owner + "' does not exist");
  if (!create) {
    if (k != w.size()) Raise(933, "SQL command not properly ended");
    if (!own && !r.Has("DROP ANY SEQUENCE")) Raise(err::kInsufficientPrivileges, "insufficient privileges");
    if (!Exists(conn, "SELECT 1 FROM sim_sequence WHERE owner = ?1 AND name = ?2", {owner, name}))
      Raise(2289, "sequence does not exist");
    Run(conn, "DELETE FROM sim_sequence WHERE owner = ?1 AND name = ?2", {owner, name});
    return;
  }
  if (!(own ? r.Has("CREATE SEQUENCE") || r.Has("CREATE ANY SEQUENCE") : r.Has("CREATE ANY SEQUENCE")))
    Raise(err::kInsufficientPrivileges, "insufficient privileges");
  std::string increment = "1", start, max = kNoMax, min = "1", cycle = "N", order = "N", cache = "20";
  bool maxSet = false, minSet = false;
  auto number = [&](size_t at) -> std::string {
    if (at >= w.size() || !Integer(w[at].text)) Raise(err::kSyntax, "invalid SQL statement (a number is missing)");
    return w[at].text;
  };
  while (k < w.size()) {
    const std::string& x = w[k].text;
    if (x == "INCREMENT" && k + 1 < w.size() && w[k + 1].text == "BY") {
      increment = number(k + 2);
      if (Bound(increment) == 0) Raise(4002, "INCREMENT must be a nonzero integer");
      k += 3;
    } else if (x == "START" && k + 1 < w.size() && w[k + 1].text == "WITH") {
      start = number(k + 2);
      k += 3;
    } else if (x == "MAXVALUE") {
      max = number(k + 1), maxSet = true;
      k += 2;
    } else if (x == "MINVALUE") {
      min = number(k + 1), minSet = true;
      k += 2;
    } else if (x == "CACHE") {
      cache = number(k + 1);
      k += 2;
    } else if (x == "NOMAXVALUE" || x == "NOMINVALUE" || x == "NOCYCLE" || x == "NOORDER") {
      ++k;
    } else if (x == "NOCACHE") {
      cache = "0";
      ++k;
    } else if (x == "CYCLE" || x == "ORDER") {
      (x == "CYCLE" ? cycle : order) = "Y";
      ++k;
    } else {
      Raise(err::kSyntax, "invalid SQL statement");
    }
  }
  // A descending sequence runs from -1 down to the server's smallest by default.
  if (Bound(increment) < 0) {
    if (!maxSet) max = "-1";
    if (!minSet) min = "-999999999999999999999999999";
  }
  if (start.empty()) start = Bound(increment) < 0 ? max : min;
  if (Bound(min) >= Bound(max)) Raise(4004, "MINVALUE must be less than MAXVALUE");
  if (Bound(start) < Bound(min)) Raise(4006, "START WITH cannot be less than MINVALUE");
  if (Bound(start) > Bound(max)) Raise(4008, "START WITH cannot be more than MAXVALUE");
  if (Exists(conn, "SELECT 1 FROM sim_named_object WHERE owner = ?1 AND name = ?2", {owner, name}))
    Raise(err::kNameInUse, "name is already used by an existing object");
  Run(conn,
      "INSERT INTO sim_sequence (owner, name, min_value, max_value, increment_by, last_number, cycle_flag, order_flag,"
      " cache_size) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
      {owner, name, min, max, increment, start, cycle, order, cache});
}

int64_t NextSequenceValue(sqlite3* conn, std::string_view owner, std::string_view name) {
  const std::string o = owner == "SYS" ? "SYSTEM" : std::string(owner);
  std::vector<std::string> row;
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(conn,
                              "SELECT last_number, increment_by, min_value, max_value, cycle_flag FROM sim_sequence"
                              " WHERE owner = ?1 AND name = ?2",
                              -1, &st, nullptr);
  if (rc != SQLITE_OK) RaiseSqlite(conn, rc);
  sqlite3_bind_text(st, 1, o.data(), static_cast<int>(o.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
  rc = sqlite3_step(st);
  if (rc == SQLITE_ROW)
    for (int i = 0; i < 5; ++i) {
      const unsigned char* t = sqlite3_column_text(st, i);
      row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
    }
  sqlite3_finalize(st);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) RaiseSqlite(conn, rc);
  if (row.empty()) Raise(2289, "sequence does not exist");
  const long double value = Bound(row[0]), step = Bound(row[1]), lo = Bound(row[2]), hi = Bound(row[3]);
  if (value > hi || value < lo) {
    Raise(8004, "sequence " + std::string(name) + ".NEXTVAL " + (step > 0 ? "exceeds MAXVALUE" : "goes below MINVALUE") +
                    " and cannot be instantiated");
  }
  long double next = value + step;
  if ((next > hi || next < lo) && row[4] == "Y") next = step > 0 ? lo : hi;
  const int64_t v = static_cast<int64_t>(value);
  const std::string nextText = std::to_string(static_cast<int64_t>(next));
  // Past the bound the stored number says so: the next call fails.
  Run(conn, "UPDATE sim_sequence SET last_number = ?3 WHERE owner = ?1 AND name = ?2", {o, std::string(name), nextText});
  return v;
}

}  // namespace plat::srv
