#include "plat/server/statementcheck.h"

#include <sqlite3.h>

#include <atomic>
#include <cctype>
#include <cstring>

#include "plat/server/servererror.h"
#include "plat/server/serversession.h"

namespace plat::srv {

namespace sql {
extern const char* const k_repository_sql;
}

namespace {

std::atomic<uint64_t> g_stamp{1};

struct Refusal {
  bool set = false;
  int number = 0;
  std::string text;
};
thread_local Refusal t_refusal;

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool Starts(std::string_view upperName, const char* prefix) {
  const size_t n = std::strlen(prefix);
  return upperName.size() >= n && upperName.compare(0, n, prefix) == 0;
}

// Kinds of names, upper-cased.
bool IsEngine(std::string_view n) { return Starts(n, "SQLITE_"); }
bool IsDictView(std::string_view n) { return Starts(n, "SIM_V_") || n == "DUAL" || n == "V$VERSION"; }
bool IsDictionary(std::string_view n) { return Starts(n, "SIM_") && !IsDictView(n); }
// The console's tables: those the repository's schema makes on every server.
bool IsConsole(std::string_view n) {
  static const std::unordered_set<std::string> names = [] {
    std::unordered_set<std::string> out;
    const std::string text = Upper(sql::k_repository_sql);
    for (size_t p = 0; (p = text.find("CREATE TABLE ", p)) != std::string::npos;) {
      p += 13;
      size_t e = p;
      while (e < text.size() && (std::isalnum(static_cast<unsigned char>(text[e])) || text[e] == '_')) ++e;
      out.insert(text.substr(p, e - p));
    }
    return out;
  }();
  return names.count(std::string(n)) != 0;
}
// The client library's sequences: every user's CREATE SEQUENCE and NEXTVAL.
bool IsPublic(std::string_view n) { return n == "ZK_SEQUENCE"; }
bool IsReserved(std::string_view n) { return IsEngine(n) || IsDictView(n) || IsDictionary(n) || IsConsole(n); }

void RolledBack(void*) { SecurityChanged(); }

}  // namespace

// The user whose statement runs: the dictionary views show that user's objects.
void StatementCheck::SessionUser(sqlite3_context* ctx, int, sqlite3_value**) {
  auto* c = static_cast<StatementCheck*>(sqlite3_user_data(ctx));
  sqlite3_result_text(ctx, c->user_.c_str(), -1, SQLITE_TRANSIENT);
}

namespace {

const char kInvalid[] = "invalid SQL statement";
const char kNoTable[] = "table or view does not exist";
const char kNoPrivilege[] = "insufficient privileges";

}  // namespace

bool TakeRefusal(int& number, std::string& text) {
  if (!t_refusal.set) return false;
  number = t_refusal.number;
  text = std::move(t_refusal.text);
  t_refusal = {};
  return true;
}

bool IsServerTable(std::string_view name) { return IsReserved(Upper(name)); }

uint64_t SecurityStamp() { return g_stamp.load(std::memory_order_acquire); }
void SecurityChanged() { g_stamp.fetch_add(1, std::memory_order_acq_rel); }

StatementCheck::StatementCheck(sqlite3* conn) : conn_(conn) {
  sqlite3_set_authorizer(conn_, &StatementCheck::Callback, this);
  sqlite3_create_function(conn_, "sim_session_user", 0, SQLITE_UTF8, this, &StatementCheck::SessionUser, nullptr,
                          nullptr);
  // A rolled-back grant or owner must not stay in anybody's cache.
  sqlite3_rollback_hook(conn_, RolledBack, nullptr);
}

StatementCheck::~StatementCheck() {
  sqlite3_set_authorizer(conn_, nullptr, nullptr);
  sqlite3_rollback_hook(conn_, nullptr, nullptr);
}

void StatementCheck::Begin(const ServerSession& session, std::string_view sql) {
  rights_ = nullptr;
  const Rights& r = session.rights();  // may read the dictionary: before the checks start
  Refresh();
  user_ = session.user();
  made_.clear();
  dictView_ = false;
  // The first word after blanks and comments.
  size_t i = 0;
  for (;;) {
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
    if (sql.compare(i, 2, "--") == 0) {
      i = sql.find('\n', i);
      if (i == std::string_view::npos) i = sql.size();
    } else if (sql.compare(i, 2, "/*") == 0) {
      i = sql.find("*/", i + 2);
      i = i == std::string_view::npos ? sql.size() : i + 2;
    } else {
      break;
    }
  }
  size_t e = i;
  while (e < sql.size() && std::isalpha(static_cast<unsigned char>(sql[e]))) ++e;
  const std::string head = Upper(sql.substr(i, e - i));
  ddl_ = head == "CREATE" || head == "DROP" || head == "ALTER";
  t_refusal = {};
  rights_ = &r;
}

void StatementCheck::End() { rights_ = nullptr; }

void StatementCheck::Refresh() {
  unsigned version = 0;
  sqlite3_file_control(conn_, "main", SQLITE_FCNTL_DATA_VERSION, &version);
  const uint64_t stamp = SecurityStamp();
  if (stamp == stamp_ && version == dataVersion_) return;
  owners_.clear();
  names_.clear();
  auto read = [&](const char* sql, auto&& row) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(conn_, sql, -1, &st, nullptr) == SQLITE_OK) {
      while (sqlite3_step(st) == SQLITE_ROW) row(st);
    }
    sqlite3_finalize(st);
  };
  auto text = [](sqlite3_stmt* st, int col) {
    const unsigned char* t = sqlite3_column_text(st, col);
    return std::string(t ? reinterpret_cast<const char*>(t) : "");
  };
  read("SELECT upper(name), owner FROM sim_object", [&](sqlite3_stmt* st) { owners_[text(st, 0)] = text(st, 1); });
  read("SELECT upper(name) FROM sqlite_master WHERE type IN ('table', 'view')",
       [&](sqlite3_stmt* st) { names_.insert(text(st, 0)); });
  stamp_ = stamp;
  dataVersion_ = version;
}

std::string StatementCheck::OwnerOf(std::string_view name) {
  if (!active()) Refresh();
  auto it = owners_.find(Upper(name));
  return it == owners_.end() ? std::string("SYSTEM") : it->second;
}

void StatementCheck::Finish() {
  if (made_.empty()) return;
  const Rights* keep = rights_;
  rights_ = nullptr;  // the dictionary's own statements
  for (const Made& m : made_) {
    const std::string name = Upper(m.name);
    if (!m.kind.empty() && names_.count(name)) continue;  // "IF NOT EXISTS" of an existing table
    sqlite3_stmt* st = nullptr;
    const char* sql = m.kind.empty() ? "DELETE FROM sim_object WHERE name = ?1"
                                     : "INSERT OR REPLACE INTO sim_object (name, owner, kind) VALUES (?1, ?2, ?3)";
    if (sqlite3_prepare_v2(conn_, sql, -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, user_.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 3, m.kind.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(st);
    }
    sqlite3_finalize(st);
  }
  made_.clear();
  rights_ = keep;
  SecurityChanged();
}

int StatementCheck::Callback(void* self, int code, const char* a3, const char* a4, const char* db,
                             const char* inner) {
  auto* c = static_cast<StatementCheck*>(self);
  if (!c->rights_) return SQLITE_OK;
  return c->Check(code, a3, a4, db, inner);
}

int StatementCheck::Deny(int number, const std::string& text) {
  if (!t_refusal.set) t_refusal = {true, number, text};
  return SQLITE_DENY;
}

// Reading or changing a table that is not the dictionary's or the engine's.
int StatementCheck::TableAccess(std::string_view table, const char* what, const char* anyPrivilege) {
  const Rights& r = *rights_;
  if (IsPublic(table)) return SQLITE_OK;
  if (IsConsole(table)) {
    if (r.Has(anyPrivilege)) return SQLITE_OK;
    return r.Has("SELECT ANY TABLE") ? Deny(err::kInsufficientPrivileges, kNoPrivilege) : Deny(err::kNoSuchTable, kNoTable);
  }
  const std::string owner = OwnerOf(table);
  if (owner == user_ || r.Has(anyPrivilege) || r.HasOn(owner, table, what)) return SQLITE_OK;
  if (r.AnyOn(owner, table) || r.Has("SELECT ANY TABLE")) return Deny(err::kInsufficientPrivileges, kNoPrivilege);
  return Deny(err::kNoSuchTable, kNoTable);
}

int StatementCheck::Check(int code, const char* a3, const char* a4, const char* db, const char* inner) {
  const Rights& r = *rights_;
  const std::string n3 = Upper(a3 ? a3 : ""), n4 = Upper(a4 ? a4 : "");
  // The session's own temporary tables (a count(*) names no database).
  const std::string& table = code == SQLITE_ALTER_TABLE ? n4 : n3;
  const bool temp = (db && std::strcmp(db, "temp") == 0) ||
                    (!db && (code == SQLITE_READ) && !names_.count(table) && !IsReserved(table));
  // Names a user's statement may not make, drop or alter; an existing one
  // is reported as the name in use, as the server does.
  auto definition = [&](const std::string& name) -> int {
    if (!IsReserved(name)) return SQLITE_OK;
    if (names_.count(name)) return Deny(err::kNameInUse, "name is already used by an existing object");
    return Deny(err::kInsufficientPrivileges, kNoPrivilege);
  };
  // An object of the table (index, trigger) or the table itself changed.
  auto ownerOrAny = [&](const std::string& name, const char* anyPrivilege) -> int {
    const std::string owner = OwnerOf(name);
    if (owner == user_ || r.Has(anyPrivilege)) return SQLITE_OK;
    return r.AnyOn(owner, name) || r.Has("SELECT ANY TABLE") ? Deny(err::kInsufficientPrivileges, kNoPrivilege)
                                                             : Deny(err::kNoSuchTable, kNoTable);
  };
  auto onTable = [&](const std::string& table, const char* anyPrivilege) -> int {
    if (temp) return SQLITE_OK;
    if (IsReserved(table) || IsPublic(table)) return Deny(err::kInsufficientPrivileges, kNoPrivilege);
    return ownerOrAny(table, anyPrivilege);
  };
  switch (code) {
    case SQLITE_SELECT:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
    case SQLITE_RECURSIVE:
    case SQLITE_REINDEX:
    case SQLITE_ANALYZE:
      return SQLITE_OK;
    case SQLITE_FUNCTION:
      return n4 == "LOAD_EXTENSION" ? Deny(err::kSyntax, kInvalid) : SQLITE_OK;
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_VTABLE:
      return Deny(err::kSyntax, kInvalid);
    case SQLITE_PRAGMA:
      // Only the column lists the dictionary views are made of.
      return dictView_ && n3 == "TABLE_INFO" ? SQLITE_OK : Deny(err::kSyntax, kInvalid);
    case SQLITE_READ: {
      if (IsDictView(n3)) {
        dictView_ = true;
        return SQLITE_OK;
      }
      if (inner && IsDictView(Upper(inner))) {
        dictView_ = true;
        return SQLITE_OK;
      }
      if (IsEngine(n3)) return ddl_ ? SQLITE_OK : Deny(err::kNoSuchTable, kNoTable);
      if (IsDictionary(n3)) {
        if (!r.Has("SELECT ANY DICTIONARY")) return Deny(err::kNoSuchTable, kNoTable);
        return n3 == "SIM_USER" && n4 == "PASSWORD_HASH" ? SQLITE_IGNORE : SQLITE_OK;  // no session reads a hash
      }
      if (temp) return SQLITE_OK;
      return TableAccess(n3, "SELECT", "SELECT ANY TABLE");
    }
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE: {
      if (IsEngine(n3) || IsDictionary(n3) || IsDictView(n3)) {
        if (ddl_ && (n3 == "SQLITE_MASTER" || n3 == "SQLITE_TEMP_MASTER")) return SQLITE_OK;  // the definition itself
        return r.Has("SELECT ANY DICTIONARY") && !IsEngine(n3) ? Deny(err::kInsufficientPrivileges, kNoPrivilege)
                                                               : Deny(err::kNoSuchTable, kNoTable);
      }
      if (temp) return SQLITE_OK;
      const bool ins = code == SQLITE_INSERT, upd = code == SQLITE_UPDATE;
      return TableAccess(n3, ins ? "INSERT" : upd ? "UPDATE" : "DELETE",
                         ins ? "INSERT ANY TABLE" : upd ? "UPDATE ANY TABLE" : "DELETE ANY TABLE");
    }
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_VIEW: {
      const bool table = code == SQLITE_CREATE_TABLE;
      if (int rc = definition(n3); rc != SQLITE_OK) return rc;
      if (!(table ? r.Has("CREATE TABLE") || r.Has("CREATE ANY TABLE") : r.Has("CREATE VIEW") || r.Has("CREATE ANY VIEW")))
        return Deny(err::kInsufficientPrivileges, kNoPrivilege);
      made_.push_back({n3, table ? "TABLE" : "VIEW"});
      return SQLITE_OK;
    }
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_VIEW:
      return definition(n3);
    case SQLITE_CREATE_INDEX:
      return onTable(n4, "CREATE ANY INDEX");
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_TEMP_TRIGGER:
      return onTable(n4, "CREATE ANY TRIGGER");
    case SQLITE_CREATE_TEMP_INDEX:
      return IsReserved(n4) ? Deny(err::kInsufficientPrivileges, kNoPrivilege) : SQLITE_OK;
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_VIEW: {
      if (IsReserved(n3) || IsPublic(n3)) return Deny(err::kInsufficientPrivileges, kNoPrivilege);
      if (int rc = ownerOrAny(n3, code == SQLITE_DROP_TABLE ? "DROP ANY TABLE" : "DROP ANY VIEW"); rc != SQLITE_OK)
        return rc;
      made_.push_back({n3, ""});
      return SQLITE_OK;
    }
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TRIGGER:
      return SQLITE_OK;
    case SQLITE_DROP_INDEX:
      return onTable(n4, "DROP ANY INDEX");
    case SQLITE_DROP_TRIGGER:
      return onTable(n4, "DROP ANY TRIGGER");
    case SQLITE_ALTER_TABLE:
      return onTable(n4, "ALTER ANY TABLE");
    default:
      return Deny(err::kSyntax, kInvalid);
  }
}

}  // namespace plat::srv
