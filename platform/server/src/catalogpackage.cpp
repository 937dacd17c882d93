#include "plat/server/catalogpackage.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "plat/server/database.h"
#include "plat/server/servererror.h"
#include "plat/server/statementcheck.h"

namespace plat::srv {
namespace {

constexpr int kNotRegistered = 20001;
constexpr int kNoScript = 20400;
constexpr int kBadStatement = 6550;

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Lower case with every run of blanks, tabs and line ends as one blank.
std::string Norm(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += char(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string Trim(std::string_view s) {
  size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
  return a == std::string_view::npos ? std::string() : std::string(s.substr(a, b - a + 1));
}

// The statements of the block, split at ";" outside literals.
std::vector<std::string> Statements(std::string_view text) {
  std::vector<std::string> out;
  std::string cur;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\'') {
      if (quoted && i + 1 < text.size() && text[i + 1] == '\'') {
        cur += "''";
        ++i;
        continue;
      }
      quoted = !quoted;
    }
    if (c == ';' && !quoted) {
      out.push_back(Trim(cur));
      cur.clear();
      continue;
    }
    cur += c;
  }
  if (quoted) Raise(kBadStatement, "a literal of the block is not closed");
  if (!Trim(cur).empty()) Raise(kBadStatement, "the block does not end with \"end;\"");
  return out;
}

// The text of a statement "<head>'<literal>'<tail>" (head compared without
// regard to case and blanks), or nothing when it has another shape.
std::optional<std::string> Literal(const std::string& stmt, std::string_view head, std::string_view tail) {
  if (stmt.size() < head.size() + tail.size() + 2) return std::nullopt;
  if (Lower(stmt.substr(0, head.size())) != Lower(head)) return std::nullopt;
  if (Lower(stmt.substr(stmt.size() - tail.size())) != Lower(tail)) return std::nullopt;
  std::string_view body = std::string_view(stmt).substr(head.size(), stmt.size() - head.size() - tail.size());
  if (body.size() < 2 || body.front() != '\'' || body.back() != '\'') return std::nullopt;
  std::string out;
  for (size_t i = 1; i + 1 < body.size(); ++i) {
    if (body[i] == '\'') {
      if (i + 2 < body.size() && body[i + 1] == '\'') {
        out += '\'';
        ++i;
        continue;
      }
      return std::nullopt;  // a lone quote inside: not one literal
    }
    out += body[i];
  }
  return out;
}

// "<name> := <integer>"
std::optional<long long> Number(const std::string& stmt, std::string_view name) {
  const std::string head = std::string(name) + " := ";
  if (stmt.rfind(head, 0) != 0) return std::nullopt;
  const std::string v = Trim(stmt.substr(head.size()));
  if (v.empty()) return std::nullopt;
  size_t i = v[0] == '-' ? 1 : 0;
  if (i == v.size()) return std::nullopt;
  for (size_t j = i; j < v.size(); ++j)
    if (!std::isdigit(static_cast<unsigned char>(v[j]))) return std::nullopt;
  long long n = 0;
  const auto r = std::from_chars(v.data(), v.data() + v.size(), n);
  if (r.ec != std::errc()) return std::nullopt;  // beyond what a number of the catalog holds
  return n;
}

// MM-DD-YYYY HH24:MI:SS as the catalog keeps times: YYYY-MM-DD HH:MM:SS.
std::string StoredTime(const std::string& t) {
  if (t.size() != 19 || t[2] != '-' || t[5] != '-' || t[10] != ' ')
    Raise(kBadStatement, "the reset time \"" + t + "\" is not MM-DD-YYYY HH24:MI:SS");
  return t.substr(6, 4) + "-" + t.substr(0, 2) + "-" + t.substr(3, 2) + t.substr(10);
}

bool IsIdentifier(const std::string& s) {
  if (s.empty() || s.size() > 30 || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '$' && c != '#') return false;
  return true;
}

struct Block {
  Database& db;
  std::optional<std::string> dbName{}, resetTime{};
  std::optional<long long> dbId{}, resetScn{};
  long long dbKey = 0;
  enum class Pending { None, Replace, Delete } pending = Pending::None;
  std::string script{};
  std::vector<std::string> lines{};
  std::optional<std::string> line{};  // the block's variable "line"
  std::string readName{};             // getScript's script, for the read loop

  long long ScriptKey(const std::string& name) {
    Rows r;
    db.Execute("SELECT script_key FROM rc_script WHERE db_key = :d AND name = :n",
               {Bind::Int(":d", dbKey), Bind::Text(":n", name)}, &r);
    return r.count() ? std::stoll(r.at(0, 0)) : 0;
  }
  void NeedDatabase() {
    if (dbKey == 0) Raise(kNotRegistered, "stw_ledger.setDatabase has not been called");
  }

  void SetDatabase() {
    if (!dbName || !resetTime || !dbId || !resetScn) Raise(kBadStatement, "setDatabase before its values are set");
    Rows r;
    db.Execute(
        "SELECT db_key FROM rc_database WHERE db_id = :i AND db_name = :n AND reset_change = :c AND reset_time = :t"
        " ORDER BY db_key",
        {Bind::Int(":i", *dbId), Bind::Text(":n", *dbName), Bind::Int(":c", *resetScn),
         Bind::Text(":t", StoredTime(*resetTime))},
        &r);
    if (r.count() == 0) Raise(kNotRegistered, "target database not found in recovery catalog");
    dbKey = std::stoll(r.at(0, 0));
  }

  void Commit() {
    NeedDatabase();
    if (pending == Pending::Replace) {
      long long key = ScriptKey(script);
      if (key == 0) {
        db.Execute("INSERT INTO rc_script (db_key, name) VALUES (:d, :n)",
                   {Bind::Int(":d", dbKey), Bind::Text(":n", script)});
        key = ScriptKey(script);
      }
      db.Execute("DELETE FROM rc_script_line WHERE script_key = :k", {Bind::Int(":k", key)});
      for (size_t i = 0; i < lines.size(); ++i)
        db.Execute("INSERT INTO rc_script_line (script_key, line_no, text) VALUES (:k, :l, :t)",
                   {Bind::Int(":k", key), Bind::Int(":l", int64_t(i)), Bind::Text(":t", lines[i])});
    } else if (pending == Pending::Delete) {
      const long long key = ScriptKey(script);
      if (key == 0) Raise(kNoScript, "stored script not found: " + script);
      db.Execute("DELETE FROM rc_script_line WHERE script_key = :k", {Bind::Int(":k", key)});
      db.Execute("DELETE FROM rc_script WHERE script_key = :k", {Bind::Int(":k", key)});
    }
    pending = Pending::None;
    lines.clear();
  }

  void ReadInto(const std::string& table) {
    NeedDatabase();
    if (!IsIdentifier(table)) Raise(kBadStatement, "\"" + table + "\" is not a table name");
    // The server's own tables take no script lines.
    if (IsServerTable(table)) Raise(err::kInsufficientPrivileges, "insufficient privileges");
    const long long key = ScriptKey(readName);
    if (key == 0) Raise(kNoScript, "stored script not found: " + readName);
    Rows r;
    db.Execute("SELECT text FROM rc_script_line WHERE script_key = :k ORDER BY line_no", {Bind::Int(":k", key)}, &r);
    for (size_t i = 0; i < r.count(); ++i)
      db.Execute("INSERT INTO \"" + table + "\" (name) VALUES (:l)", {Bind::Text(":l", r.at(i, 0))});
  }

  void Run(const std::vector<std::string>& stmts) {
    bool begun = false;
    for (size_t i = 0; i < stmts.size(); ++i) {
      std::string s = stmts[i];
      const std::string low = Lower(s);
      if (!begun) {
        // The declarations; "begin" opens the body.
        if (low.rfind("declare", 0) == 0) s = Trim(s.substr(7));
        const std::string l2 = Lower(s);
        size_t b = l2.find("begin");
        if (b == std::string::npos) continue;
        if (b != 0 && !std::isspace(static_cast<unsigned char>(l2[b - 1]))) continue;
        begun = true;
        s = Trim(s.substr(b + 5));
        if (s.empty()) continue;
      }
      const std::string l = Norm(s);
      if (auto v = Literal(s, "db_name := ", "")) {
        dbName = *v;
      } else if (auto n = Number(l, "db_id")) {
        dbId = *n;
      } else if (auto n2 = Number(l, "reset_scn")) {
        resetScn = *n2;
      } else if (auto t = Literal(s, "reset_time := to_date(", ",'MM-DD-YYYY HH24:MI:SS')")) {
        resetTime = *t;
      } else if (l == "stw_ledger.setdatabase(db_name, reset_scn, reset_time ,db_id)") {
        SetDatabase();
      } else if (auto r = Literal(s, "stw_ledger.replaceScript(", ")")) {
        NeedDatabase();
        pending = Pending::Replace;
        script = *r;
        lines.clear();
      } else if (auto d = Literal(s, "stw_ledger.deleteScript(", ")")) {
        NeedDatabase();
        pending = Pending::Delete;
        script = *d;
      } else if (auto g = Literal(s, "stw_ledger.getScript(", ")")) {
        NeedDatabase();
        readName = *g;
      } else if (auto v2 = Literal(s, "line := ", "")) {
        line = *v2;
      } else if (l == "stw_ledger.putline(line)") {
        if (pending != Pending::Replace || !line) Raise(kBadStatement, "putLine outside a replaced script");
        lines.push_back(*line);
      } else if (l == "stw_ledger.commitchanges") {
        Commit();
      } else if (l == "loop line := stw_ledger.getline()") {
        // The read loop: "if line is null then exit" / "else insert into T (name) values (line)" / "end if" / "end
        // loop".
        if (i + 3 >= stmts.size() || Norm(stmts[i + 1]) != "if line is null then exit")
          Raise(kBadStatement, "the read loop has another shape");
        const std::string ins = Trim(stmts[i + 2]);
        const std::string li = Norm(ins);
        const std::string head = "else insert into ", tail = " (name) values (line)";
        if (li.rfind(head, 0) != 0 || li.size() <= head.size() + tail.size() ||
            li.compare(li.size() - tail.size(), tail.size(), tail) != 0)
          Raise(kBadStatement, "the read loop has another shape");
        const std::string table = Trim(li.substr(head.size(), li.size() - head.size() - tail.size()));
        if (readName.empty()) Raise(kBadStatement, "getLine before getScript");
        ReadInto(table);
        size_t j = i + 3;
        while (j < stmts.size() && Norm(stmts[j]) != "end loop") {
          if (Norm(stmts[j]) != "end if") Raise(kBadStatement, "the read loop has another shape");
          ++j;
        }
        if (j == stmts.size()) Raise(kBadStatement, "the read loop is not closed");
        i = j;
      } else if (l == "commit" || l.empty()) {
      } else if (l == "end") {
        if (i + 1 != stmts.size()) Raise(kBadStatement, "text after the block's end");
        return;
      } else {
        Raise(kBadStatement, "the catalog does not know the statement \"" + s.substr(0, 60) + "\"");
      }
    }
    Raise(kBadStatement, "the block does not end with \"end;\"");
  }
};

}  // namespace

bool IsCatalogBlock(std::string_view text) {
  const std::string t = Norm(text);
  return t.rfind("declare", 0) == 0 && t.find("stw_ledger.") != std::string::npos;
}

void RunCatalogBlock(Database& db, std::string_view text) {
  Block b{db};
  const std::vector<std::string> stmts = Statements(text);
  const bool own = !db.InTransaction();
  if (own) db.Begin();
  try {
    b.Run(stmts);
    if (own) db.Commit();
  } catch (...) {
    if (own) db.Rollback();
    throw;
  }
}

}  // namespace plat::srv
