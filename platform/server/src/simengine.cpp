#include "simengine.h"

#include <sqlite3.h>

#include <cctype>
#include <string_view>

#include "plat/server/database.h"
#include "plat/server/servererror.h"
#include "plat/server/statementcheck.h"

namespace plat::srv {
namespace {

struct Request {
  std::string kind, owner, name, clause;
};
thread_local std::vector<Request> t_pending;

using Table = std::vector<std::vector<std::string>>;

Table Query(sqlite3* conn, const std::string& sql, const std::vector<std::string>& values = {}) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(conn, sql.c_str(), -1, &st, nullptr);
  if (rc != SQLITE_OK) RaiseSqlite(conn, rc);
  for (size_t i = 0; i < values.size(); ++i)
    sqlite3_bind_text(st, static_cast<int>(i + 1), values[i].data(), static_cast<int>(values[i].size()), SQLITE_TRANSIENT);
  Table out;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
      const unsigned char* t = sqlite3_column_text(st, c);
      row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
    }
    out.push_back(std::move(row));
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) RaiseSqlite(conn, rc);
  return out;
}

void Exec(sqlite3* conn, const std::string& sql) {
  char* msg = nullptr;
  const int rc = sqlite3_exec(conn, sql.c_str(), nullptr, nullptr, &msg);
  sqlite3_free(msg);
  if (rc != SQLITE_OK) RaiseSqlite(conn, rc);
}

std::string Quote(std::string_view n) {
  std::string q = "\"";
  for (char c : n) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

bool EngineHas(sqlite3* conn, const char* type, const std::string& stored) {
  return !Query(conn, "SELECT 1 FROM sqlite_master WHERE type = ?1 AND name = ?2", {type, stored}).empty();
}

// A column's declaration as the engine keeps it: the server's datatype with
// its size, so that a client describes it as the server would.
std::string Declaration(const std::vector<std::string>& c) {
  const std::string& type = c[1];
  std::string d = Quote(c[0]) + " " + (type.empty() ? std::string("VARCHAR2") : type);
  if (type == "NUMBER" && !c[3].empty())
    d += "(" + c[3] + (c[4].empty() || c[4] == "0" ? std::string() : "," + c[4]) + ")";
  else if ((type == "VARCHAR2" || type == "CHAR" || type == "NCHAR" || type == "NVARCHAR2" || type == "RAW" ||
            type == "VARCHAR") && c[2] != "0" && !c[2].empty())
    d += "(" + c[2] + ")";
  if (c[5] == "N") d += " NOT NULL";
  return d;
}

void ApplyIndex(sqlite3* conn, const Request& r);

// The server's datatype of an engine column's declared type.
void ServerType(std::string type, std::string& datatype, std::string& length, std::string& precision,
                std::string& scale) {
  length = "0";
  precision.clear();
  scale.clear();
  const size_t open = type.find('(');
  if (open != std::string::npos) {
    const std::string size = type.substr(open + 1, type.find(')') - open - 1);
    type.resize(open);
    while (!type.empty() && type.back() == ' ') type.pop_back();
    const size_t comma = size.find(',');
    (type == "NUMBER" || type == "NUMERIC" || type == "DECIMAL" ? precision : length) = size.substr(0, comma);
    if (comma != std::string::npos) scale = size.substr(comma + 1);
  }
  if (type.empty() || type == "TEXT") type = "VARCHAR2", length = "4000";
  if (type == "VARCHAR") type = "VARCHAR2";
  if (type == "NUM" || type == "INT" || type == "INTEGER" || type == "REAL" || type == "NUMERIC" || type == "DECIMAL" ||
      type == "FLOAT" || type == "DOUBLE")
    type = "NUMBER";
  if (type == "NUMBER") length = "22";
  if (type == "DATE") length = "7";
  datatype = type;
}

void ApplyTable(sqlite3* conn, StatementCheck& check, const Request& r) {
  const std::string stored = StorageName(r.owner, r.name);
  const bool inDictionary =
      !Query(conn, "SELECT 1 FROM sim_table WHERE owner = ?1 AND name = ?2", {r.owner, r.name}).empty();
  const bool inEngine = EngineHas(conn, "table", stored);
  if (!inDictionary) {
    if (inEngine) Exec(conn, "DROP TABLE " + Quote(stored));
    return;
  }
  const Table cols = Query(conn,
                           "SELECT name, datatype, data_length, data_precision, data_scale, nullable FROM sim_column"
                           " WHERE owner = ?1 AND table_name = ?2 ORDER BY position",
                           {r.owner, r.name});
  if (cols.empty()) {
    // A table made from a query: the engine makes it, and its columns are the dictionary's.
    size_t i = 0;
    while (i < r.clause.size() && std::isspace(static_cast<unsigned char>(r.clause[i]))) ++i;
    if (inEngine || r.clause.size() < i + 3 || (r.clause.compare(i, 3, "AS ") != 0 && r.clause.compare(i, 3, "as ") != 0))
      return;
    Exec(conn, "CREATE TABLE " + Quote(stored) + " AS " + check.ResolveAs(r.owner, r.clause.substr(i + 3)));
    RecordEngineTable(conn, r.owner, r.name);
    return;
  }
  std::string decl;
  for (const auto& c : cols) decl += (decl.empty() ? "" : ", ") + Declaration(c);
  if (!inEngine) {
    Exec(conn, "CREATE TABLE " + Quote(stored) + " (" + decl + ")");
    return;
  }
  // The engine's columns as declared; the same list needs nothing.
  const Table have = Query(conn, "SELECT name, type, \"notnull\" FROM pragma_table_info(?1) ORDER BY cid", {stored});
  std::string haveDecl;
  for (const auto& h : have)
    haveDecl += (haveDecl.empty() ? "" : ", ") + Quote(h[0]) + " " + h[1] + (h[2] == "1" ? " NOT NULL" : "");
  if (haveDecl == decl) return;
  // Rebuilt with the dictionary's columns; the rows keep the columns both have.
  std::string common;
  for (const auto& c : cols)
    for (const auto& h : have)
      if (h[0] == c[0]) common += (common.empty() ? "" : ", ") + Quote(c[0]);
  const std::string scratch = stored + "#rebuild";
  Exec(conn, "CREATE TABLE " + Quote(scratch) + " (" + decl + ")");
  if (!common.empty())
    Exec(conn, "INSERT INTO " + Quote(scratch) + " (" + common + ") SELECT " + common + " FROM " + Quote(stored));
  Exec(conn, "DROP TABLE " + Quote(stored));
  // The views over the table name it again once it has its name back (a
  // rename on these connections neither rewrites nor checks them).
  Exec(conn, "ALTER TABLE " + Quote(scratch) + " RENAME TO " + Quote(stored));
  for (const auto& ix :
       Query(conn, "SELECT owner, name FROM sim_index WHERE table_owner = ?1 AND table_name = ?2", {r.owner, r.name}))
    ApplyIndex(conn, {"INDEX", ix[0], ix[1], ""});
}

void ApplyIndex(sqlite3* conn, const Request& r) {
  const std::string stored = StorageName(r.owner, r.name);
  const Table row = Query(conn,
                          "SELECT table_owner, table_name, table_type, uniqueness FROM sim_index"
                          " WHERE owner = ?1 AND name = ?2",
                          {r.owner, r.name});
  if (EngineHas(conn, "index", stored)) Exec(conn, "DROP INDEX " + Quote(stored));
  if (row.empty() || row[0][2] != "TABLE") return;
  const std::string table = StorageName(row[0][0], row[0][1]);
  if (!EngineHas(conn, "table", table)) return;
  std::string cols;
  for (const auto& c : Query(conn,
                             "SELECT column_name FROM sim_index_column WHERE owner = ?1 AND index_name = ?2"
                             " ORDER BY position",
                             {r.owner, r.name}))
    cols += (cols.empty() ? "" : ", ") + Quote(c[0]);
  if (cols.empty()) return;
  Exec(conn, std::string("CREATE ") + (row[0][3] == "UNIQUE" ? "UNIQUE " : "") + "INDEX " + Quote(stored) + " ON " +
                 Quote(table) + " (" + cols + ")");
}

// A view's query without the server's restriction clause, which the engine does not know.
std::string ViewQuery(std::string text) {
  auto upper = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string u = upper(text);
  for (const char* tail : {" WITH READ ONLY", " WITH CHECK OPTION", "\nWITH READ ONLY", "\nWITH CHECK OPTION"}) {
    const size_t at = u.rfind(tail);
    if (at != std::string::npos) return text.substr(0, at);
  }
  return text;
}

void ApplyView(sqlite3* conn, StatementCheck& check, const Request& r) {
  const std::string stored = StorageName(r.owner, r.name);
  if (EngineHas(conn, "view", stored)) Exec(conn, "DROP VIEW " + Quote(stored));
  const Table row = Query(conn, "SELECT text FROM sim_view WHERE owner = ?1 AND name = ?2", {r.owner, r.name});
  if (row.empty()) return;
  // A query the engine cannot read (the server's own functions and forms)
  // stays a view of the dictionary only.
  const std::string sql = "CREATE VIEW " + Quote(stored) + " AS " + check.ResolveAs(r.owner, ViewQuery(row[0][0]));
  if (sqlite3_exec(conn, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return;
  sqlite3_stmt* probe = nullptr;
  const std::string read = "SELECT * FROM " + Quote(stored);
  const bool readable = sqlite3_prepare_v2(conn, read.c_str(), -1, &probe, nullptr) == SQLITE_OK;
  sqlite3_finalize(probe);
  if (!readable) Exec(conn, "DROP VIEW " + Quote(stored));
}

}  // namespace

void SimEngineObject(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  auto text = [&](int i) {
    const unsigned char* t = i < argc ? sqlite3_value_text(argv[i]) : nullptr;
    return std::string(t ? reinterpret_cast<const char*>(t) : "");
  };
  t_pending.push_back({text(0), text(1), text(2), text(3)});
  sqlite3_result_int(ctx, 1);
}

bool EngineObjectsPending() { return !t_pending.empty(); }

void ApplyEngineObjects(sqlite3* conn, StatementCheck& check) {
  std::vector<Request> work;
  work.swap(t_pending);
  for (const Request& r : work) {
    if (r.kind == "TABLE")
      ApplyTable(conn, check, r);
    else if (r.kind == "INDEX")
      ApplyIndex(conn, r);
    else if (r.kind == "VIEW")
      ApplyView(conn, check, r);
  }
}

}  // namespace plat::srv

namespace plat::srv {

void RecordEngineTable(sqlite3* conn, const std::string& owner, const std::string& name) {
  const std::string stored = StorageName(owner, name);
  Query(conn,
        "INSERT OR IGNORE INTO sim_table (owner, name, tablespace) SELECT ?1, ?2, default_tablespace FROM sim_user"
        " WHERE name = ?1 UNION ALL SELECT ?1, ?2, 'SYSTEM' WHERE NOT EXISTS (SELECT 1 FROM sim_user WHERE name = ?1)",
        {owner, name});
  Query(conn,
        "INSERT OR IGNORE INTO sim_segment (owner, name, kind, tablespace) SELECT owner, name, 'TABLE', tablespace"
        " FROM sim_table WHERE owner = ?1 AND name = ?2",
        {owner, name});
  const Table info = Query(conn, "SELECT upper(name), upper(type), \"notnull\" FROM pragma_table_info(?1) ORDER BY cid",
                           {stored});
  // The columns the engine no longer has go; the rest keep their places.
  std::string names;
  for (const auto& c : info) names += (names.empty() ? "" : ",") + c[0];
  Query(conn,
        "DELETE FROM sim_column WHERE owner = ?1 AND table_name = ?2"
        " AND instr(',' || ?3 || ',', ',' || name || ',') = 0",
        {owner, name, names});
  for (const auto& c : info) {
    std::string type, length, precision, scale;
    ServerType(c[1], type, length, precision, scale);
    Query(conn,
          "INSERT INTO sim_column (owner, table_name, position, name, datatype, data_length, data_precision,"
          " data_scale, nullable) SELECT ?1, ?2, (SELECT ifnull(max(position), 0) + 1 FROM sim_column WHERE owner = ?1"
          " AND table_name = ?2), ?3, ?4, ?5, ?6, ?7, ?8"
          " WHERE NOT EXISTS (SELECT 1 FROM sim_column WHERE owner = ?1 AND table_name = ?2 AND name = ?3)",
          {owner, name, c[0], type, length, precision, scale, c[2] == "1" ? "N" : "Y"});
  }
  // Positions without gaps, in the dictionary's order.
  const Table order = Query(conn, "SELECT name FROM sim_column WHERE owner = ?1 AND table_name = ?2 ORDER BY position",
                            {owner, name});
  Query(conn, "UPDATE sim_column SET position = position + 100000 WHERE owner = ?1 AND table_name = ?2", {owner, name});
  for (size_t i = 0; i < order.size(); ++i)
    Query(conn, "UPDATE sim_column SET position = ?4 WHERE owner = ?1 AND table_name = ?2 AND name = ?3",
          {owner, name, order[i][0], std::to_string(i + 1)});
}

void ForgetTable(sqlite3* conn, const std::string& owner, const std::string& name) {
  for (const auto& ix : Query(conn, "SELECT owner, name FROM sim_index WHERE table_owner = ?1 AND table_name = ?2"
                                    " AND table_type = 'TABLE'",
                              {owner, name}))
    ForgetIndex(conn, ix[0], ix[1]);
  static const char* const kSteps[] = {
      "DELETE FROM sim_table WHERE owner = ?1 AND name = ?2",
      "DELETE FROM sim_row WHERE owner = ?1 AND table_name = ?2",
      "DELETE FROM sim_column WHERE owner = ?1 AND table_name = ?2",
      "DELETE FROM sim_partition WHERE owner = ?1 AND table_name = ?2",
      "DELETE FROM sim_part_key_column WHERE owner = ?1 AND name = ?2",
      ("DELETE FROM sim_constraint_column WHERE owner = ?1 AND constraint_name IN (SELECT name FROM sim_constraint"
       " WHERE owner = ?1 AND table_name = ?2)"),
      "DELETE FROM sim_constraint WHERE owner = ?1 AND table_name = ?2",
      "DELETE FROM sim_lob WHERE owner = ?1 AND table_name = ?2",
      "DELETE FROM sim_segment WHERE owner = ?1 AND name = ?2 AND kind IN ('TABLE', 'OBJECT TABLE')",
      "DELETE FROM sim_object_table WHERE owner = ?1 AND name = ?2"};
  for (const char* step : kSteps) Query(conn, step, {owner, name});
}

void RecordEngineIndex(sqlite3* conn, const std::string& owner, const std::string& name, const std::string& tableOwner,
                       const std::string& table) {
  const std::string stored = StorageName(owner, name);
  const Table sql = Query(conn, "SELECT upper(sql) FROM sqlite_master WHERE type = 'index' AND name = ?1", {stored});
  const bool unique = !sql.empty() && sql[0][0].rfind("CREATE UNIQUE", 0) == 0;
  Query(conn,
        "INSERT OR REPLACE INTO sim_index (owner, name, table_owner, table_name, uniqueness) VALUES (?1, ?2, ?3, ?4, ?5)",
        {owner, name, tableOwner, table, unique ? "UNIQUE" : "NONUNIQUE"});
  Query(conn, "DELETE FROM sim_index_column WHERE owner = ?1 AND index_name = ?2", {owner, name});
  Query(conn,
        "INSERT INTO sim_index_column (owner, index_name, position, column_name) SELECT ?1, ?2, seqno + 1, upper(name)"
        " FROM pragma_index_info(?3)",
        {owner, name, stored});
  Query(conn,
        "INSERT OR IGNORE INTO sim_segment (owner, name, kind, tablespace) SELECT ?1, ?2, 'INDEX', tablespace"
        " FROM sim_table WHERE owner = ?3 AND name = ?4",
        {owner, name, tableOwner, table});
}

void ForgetIndex(sqlite3* conn, const std::string& owner, const std::string& name) {
  static const char* const kSteps[] = {
      "DELETE FROM sim_index WHERE owner = ?1 AND name = ?2",
      "DELETE FROM sim_index_column WHERE owner = ?1 AND index_name = ?2",
      "DELETE FROM sim_index_partition WHERE owner = ?1 AND index_name = ?2",
      "DELETE FROM sim_index_part_key_column WHERE owner = ?1 AND index_name = ?2",
      "DELETE FROM sim_segment WHERE owner = ?1 AND name = ?2 AND kind = 'INDEX'"};
  for (const char* step : kSteps) Query(conn, step, {owner, name});
}

void RecordView(sqlite3* conn, const std::string& owner, const std::string& name, const std::string& query) {
  Query(conn, "INSERT OR REPLACE INTO sim_view (owner, name, text) VALUES (?1, ?2, ?3)", {owner, name, query});
}

void ForgetView(sqlite3* conn, const std::string& owner, const std::string& name) {
  Query(conn, "DELETE FROM sim_view WHERE owner = ?1 AND name = ?2", {owner, name});
}

}  // namespace plat::srv
