#include "plat/server/statementcheck.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <utility>

#include "plat/server/sequence.h"
#include "plat/server/servererror.h"
#include "plat/server/serversession.h"
#include "simengine.h"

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
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool Starts(std::string_view upperName, const char* prefix) {
  const size_t n = std::strlen(prefix);
  return upperName.size() >= n && upperName.compare(0, n, prefix) == 0;
}

// Kinds of names, upper-cased.
bool IsEngine(std::string_view n) { return Starts(n, "SQLITE_"); }
bool IsDictView(std::string_view n) { return Starts(n, "SIM_V_") || n == "DUAL" || n == "V$VERSION"; }
// The dictionary's tables; "ZK_SEQUENCE" held the sequences of an earlier
// layout, which only their statements change.
bool IsDictionary(std::string_view n) { return (Starts(n, "SIM_") && !IsDictView(n)) || n == "ZK_SEQUENCE"; }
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
bool IsReserved(std::string_view n) { return IsEngine(n) || IsDictView(n) || IsDictionary(n) || IsConsole(n); }

void RolledBack(void*) { SecurityChanged(); }

// Whether the text names one of the engine's own objects ("sqlite_..."),
// however quoted, outside literals and comments.
bool NamesEngine(std::string_view s) {
  static constexpr std::string_view kPrefix = "SQLITE_";
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '\'') {
      const size_t e = s.find('\'', i + 1);
      i = e == std::string_view::npos ? s.size() : e + 1;  // '' inside a literal: two literals, same words
    } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      const size_t e = s.find("*/", i + 2);
      i = e == std::string_view::npos ? s.size() : e + 2;
    } else if ((c == 's' || c == 'S') && s.size() - i >= kPrefix.size()) {
      size_t k = 0;
      while (k < kPrefix.size() && std::toupper(static_cast<unsigned char>(s[i + k])) == kPrefix[k]) ++k;
      if (k == kPrefix.size()) return true;
      ++i;
    } else {
      ++i;
    }
  }
  return false;
}

struct Token {
  enum Kind { Word, Quoted, Dot, Open, Close, Comma, Other } kind;
  size_t begin, end;  // in the text
  std::string name;   // Word and Quoted: the name as the server folds it
};

std::vector<Token> Tokens(std::string_view s);

// Whether the text declares a query of its own under a dictionary view's
// name ("WITH sim_v_x AS (...)"): what that query reads is the user's.
bool DeclaresDictView(std::string_view s) {
  bool mentioned = false;
  for (size_t i = 0; i + 6 <= s.size() && !mentioned; ++i)
    mentioned = (s[i] == 's' || s[i] == 'S') && Upper(s.substr(i, 6)) == "SIM_V_";
  if (!mentioned) return false;
  const std::vector<Token> t = Tokens(s);
  for (size_t i = 0; i < t.size(); ++i) {
    if (!(t[i].kind == Token::Word || t[i].kind == Token::Quoted) || !IsDictView(t[i].name)) continue;
    size_t k = i + 1;
    if (k < t.size() && t[k].kind == Token::Open) {  // its column list
      int open = 0;
      for (; k < t.size(); ++k) {
        if (t[k].kind == Token::Open) ++open;
        if (t[k].kind == Token::Close && --open == 0) break;
      }
      ++k;
    }
    if (k < t.size() && t[k].kind == Token::Word && t[k].name == "AS") {
      ++k;
      while (k < t.size() && t[k].kind == Token::Word && (t[k].name == "NOT" || t[k].name == "MATERIALIZED")) ++k;
      if (k < t.size() && t[k].kind == Token::Open) return true;
    }
  }
  return false;
}

// The functions a user's statement may call: those of the server's dialect
// (with the engine's forms its rewrites produce: ifnull for NVL, the
// sequence and view-column helpers of the client library).
bool DialectFunction(std::string_view upperName) {
  static const std::unordered_set<std::string_view> names = {
      // numbers
      "ABS", "CEIL", "CEILING", "FLOOR", "ROUND", "TRUNC", "MOD", "POWER", "POW", "SQRT", "SIGN", "EXP", "LN", "LOG",
      // texts
      "UPPER", "LOWER", "SUBSTR", "SUBSTRING", "INSTR", "LENGTH", "LTRIM", "RTRIM", "TRIM", "REPLACE", "CHAR",
      "CONCAT", "LIKE",
      // nulls and choices
      "NVL", "IFNULL", "COALESCE", "NULLIF", "DECODE", "GREATEST", "LEAST",
      // dates and conversions
      "SYSDATE", "USER", "TO_CHAR", "TO_DATE", "TO_NUMBER", "DATE", "DATETIME", "STRFTIME", "JULIANDAY",
      // groups and rows
      "COUNT", "SUM", "MIN", "MAX", "AVG", "ROW_NUMBER", "RANK", "DENSE_RANK",
      // the client library's rewrites
      "ZK_NEXTVAL", "ZK_CURRVAL", "TW_VIEW_COLUMN"};
  return names.count(upperName) != 0;
}

// The functions the engine calls itself while it carries out an ALTER TABLE.
bool EngineStepFunction(std::string_view upperName) {
  return upperName == "PRINTF" || Starts(upperName, "SQLITE_RENAME_") || upperName == "SQLITE_DROP_COLUMN";
}

}  // namespace

// The user whose statement runs: the dictionary views show that user's objects.
void StatementCheck::SessionUser(sqlite3_context* ctx, int, sqlite3_value**) {
  auto* c = static_cast<StatementCheck*>(sqlite3_user_data(ctx));
  sqlite3_result_text(ctx, c->user_.c_str(), -1, SQLITE_TRANSIENT);
}

// NEXTVAL and CURRVAL of a sequence of the user's schema (the client
// library's rewrite of NAME.NEXTVAL); a failure carries the server's text.
void StatementCheck::NextValue(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* c = static_cast<StatementCheck*>(sqlite3_user_data(ctx));
  const unsigned char* t = sqlite3_value_text(argv[0]);
  const std::string name = Upper(t ? reinterpret_cast<const char*>(t) : "");
  // The server's own steps, even while the user's statement is being prepared.
  const Rights* rights = std::exchange(c->rights_, nullptr);
  struct Restore {
    StatementCheck* c;
    const Rights* r;
    ~Restore() { c->rights_ = r; }
  } restore{c, rights};
  try {
    const int64_t v = NextSequenceValue(c->conn_, c->user_, name);
    c->currval_[c->user_ + "." + name] = v;
    sqlite3_result_int64(ctx, v);
  } catch (const ServerError& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

void StatementCheck::CurrentValue(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* c = static_cast<StatementCheck*>(sqlite3_user_data(ctx));
  const unsigned char* t = sqlite3_value_text(argv[0]);
  const std::string name = Upper(t ? reinterpret_cast<const char*>(t) : "");
  auto it = c->currval_.find(c->user_ + "." + name);
  if (it == c->currval_.end()) {
    const std::string text = "QMR-08002: sequence " + name + ".CURRVAL is not yet defined in this session";
    return sqlite3_result_error(ctx, text.c_str(), -1);
  }
  sqlite3_result_int64(ctx, it->second);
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
  // The engine's interfaces that hand out or take addresses stay off.
  sqlite3_db_config(conn_, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
  sqlite3_db_config(conn_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  // A renamed table leaves the views over it naming the old name, as the
  // server leaves them invalid, and a view gone bad stops no rename.
  sqlite3_exec(conn_, "PRAGMA legacy_alter_table = ON", nullptr, nullptr, nullptr);
  sqlite3_create_function(conn_, "sim_session_user", 0, SQLITE_UTF8, this, &StatementCheck::SessionUser, nullptr,
                          nullptr);
  sqlite3_create_function(conn_, "zk_nextval", 1, SQLITE_UTF8, this, &StatementCheck::NextValue, nullptr, nullptr);
  sqlite3_create_function(conn_, "zk_currval", 1, SQLITE_UTF8, this, &StatementCheck::CurrentValue, nullptr, nullptr);
  // A rolled-back grant or owner must not stay in anybody's cache.
  sqlite3_rollback_hook(conn_, RolledBack, nullptr);
}

StatementCheck::~StatementCheck() {
  sqlite3_set_authorizer(conn_, nullptr, nullptr);
  sqlite3_rollback_hook(conn_, nullptr, nullptr);
}

void StatementCheck::Begin(const ServerSession& session, std::string_view sql) {
  rights_ = nullptr;
  ++begins_;
  const Rights& r = session.rights();  // may read the dictionary: before the checks start
  Refresh();
  user_ = session.user();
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
  defs_.clear();
  if (ddl_) ddlText_.assign(sql);
  // The engine reads its own tables to carry out a definition; a user's
  // text never reads them, not even inside one.
  namesEngine_ = NamesEngine(sql);
  // A query the text itself names as a dictionary view reads nothing on the view's behalf.
  namesDictQuery_ = DeclaresDictView(sql);
  t_refusal = {};
  rights_ = &r;
}

void StatementCheck::End() { rights_ = nullptr; }

void StatementCheck::Refresh() {
  unsigned version = 0;
  sqlite3_file_control(conn_, "main", SQLITE_FCNTL_DATA_VERSION, &version);
  const uint64_t stamp = SecurityStamp();
  if (stamp == stamp_ && version == dataVersion_) return;
  users_.clear();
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
  read("SELECT upper(name) FROM sim_user", [&](sqlite3_stmt* st) { users_.insert(text(st, 0)); });
  read("SELECT upper(name) FROM sqlite_master WHERE type IN ('table', 'view')",
       [&](sqlite3_stmt* st) { names_.insert(text(st, 0)); });
  stamp_ = stamp;
  dataVersion_ = version;
}

std::string StatementCheck::OwnerOf(std::string_view name) {
  // "OWNER.NAME" is a table of that user's schema; any other is SYSTEM's.
  const std::string n = Upper(name);
  const size_t dot = n.find('.');
  if (dot != std::string::npos && users_.count(n.substr(0, dot))) return n.substr(0, dot);
  return "SYSTEM";
}

// A table's name within its owner's schema, as grants name it: "U.NAME" of
// user U is NAME, a table of SYSTEM keeps its name.
std::string StatementCheck::NameInSchema(std::string_view table, const std::string& owner) {
  const std::string n = Upper(table);
  if (owner != "SYSTEM" && n.size() > owner.size() && n.compare(0, owner.size() + 1, owner + ".") == 0)
    return n.substr(owner.size() + 1);
  return n;
}

int StatementCheck::Callback(void* self, int code, const char* a3, const char* a4, const char* db,
                             const char* inner) {
  auto* c = static_cast<StatementCheck*>(self);
  if (!c->rights_) return SQLITE_OK;
  return c->Check(code, a3, a4, db, inner);
}

bool StatementCheck::byDictView(const char* inner) const {
  return inner && !namesDictQuery_ && IsDictView(Upper(inner));
}

int StatementCheck::Deny(int number, const std::string& text) {
  if (!t_refusal.set) t_refusal = {true, number, text};
  return SQLITE_DENY;
}

// Reading or changing a table that is not the dictionary's or the engine's.
int StatementCheck::TableAccess(std::string_view table, const char* what, const char* anyPrivilege) {
  const Rights& r = *rights_;
  if (IsConsole(table)) {
    if (r.Has(anyPrivilege)) return SQLITE_OK;
    return r.Has("SELECT ANY TABLE") ? Deny(err::kInsufficientPrivileges, kNoPrivilege) : Deny(err::kNoSuchTable, kNoTable);
  }
  const std::string owner = OwnerOf(table), name = NameInSchema(table, owner);
  if (owner == user_ || r.Has(anyPrivilege) || r.HasOn(owner, name, what)) return SQLITE_OK;
  if (r.AnyOn(owner, name) || r.Has("SELECT ANY TABLE")) return Deny(err::kInsufficientPrivileges, kNoPrivilege);
  return Deny(err::kNoSuchTable, kNoTable);
}

int StatementCheck::Check(int code, const char* a3, const char* a4, const char* db, const char* inner) {
  const int rc = Decide(code, a3, a4, db, inner);
  if (rc == SQLITE_OK && ddl_ && !(db && std::strcmp(db, "temp") == 0)) {
    switch (code) {
      case SQLITE_CREATE_TABLE:
      case SQLITE_DROP_TABLE:
      case SQLITE_CREATE_VIEW:
      case SQLITE_DROP_VIEW:
      case SQLITE_CREATE_INDEX:
      case SQLITE_DROP_INDEX:
        defs_.push_back({code, Upper(a3 ? a3 : ""), Upper(a4 ? a4 : "")});
        break;
      case SQLITE_ALTER_TABLE:
        defs_.push_back({code, Upper(a4 ? a4 : ""), {}});
        break;
      default:
        break;
    }
  }
  return rc;
}

int StatementCheck::Decide(int code, const char* a3, const char* a4, const char* db, const char* inner) {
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
    return r.AnyOn(owner, NameInSchema(name, owner)) || r.Has("SELECT ANY TABLE") ? Deny(err::kInsufficientPrivileges, kNoPrivilege)
                                                             : Deny(err::kNoSuchTable, kNoTable);
  };
  auto onTable = [&](const std::string& table, const char* anyPrivilege) -> int {
    if (temp) return SQLITE_OK;
    if (IsReserved(table)) return Deny(err::kInsufficientPrivileges, kNoPrivilege);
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
      // The dictionary views and the engine's own steps of a definition use
      // functions of their own; a user's text only the dialect's.
      if (DialectFunction(n4) || byDictView(inner)) return SQLITE_OK;
      if (engineStep() && EngineStepFunction(n4)) return SQLITE_OK;
      return Deny(err::kInvalidIdentifier, "\"" + n4 + "\": invalid identifier");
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
      if (byDictView(inner)) {
        dictView_ = true;
        return SQLITE_OK;
      }
      if (IsEngine(n3)) return engineStep() ? SQLITE_OK : Deny(err::kNoSuchTable, kNoTable);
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
        // The definition itself (a renamed table's counter too).
        if (engineStep() && (n3 == "SQLITE_MASTER" || n3 == "SQLITE_TEMP_MASTER" || n3 == "SQLITE_SEQUENCE"))
          return SQLITE_OK;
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
      // In the user's own schema CREATE TABLE (VIEW) will do, in another's only the ANY privilege.
      const char* any = table ? "CREATE ANY TABLE" : "CREATE ANY VIEW";
      const bool own = OwnerOf(n3) == user_ || (user_ == "SYS" && OwnerOf(n3) == "SYSTEM");
      if (!(r.Has(any) || (own && r.Has(table ? "CREATE TABLE" : "CREATE VIEW"))))
        return Deny(err::kInsufficientPrivileges, kNoPrivilege);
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
      if (IsReserved(n3)) return Deny(err::kInsufficientPrivileges, kNoPrivilege);
      return ownerOrAny(n3, code == SQLITE_DROP_TABLE ? "DROP ANY TABLE" : "DROP ANY VIEW");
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


// ---- schemas ----

namespace {

// The statement's tokens outside literals and comments.
std::vector<Token> Tokens(std::string_view s) {
  std::vector<Token> out;
  out.reserve(s.size() / 4 + 4);
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      const size_t e = s.find("*/", i + 2);
      i = e == std::string_view::npos ? s.size() : e + 2;
    } else if (c == '\'') {
      size_t j = i + 1;
      for (; j < s.size(); ++j)
        if (s[j] == '\'') {
          if (j + 1 < s.size() && s[j + 1] == '\'') { ++j; continue; }
          break;
        }
      out.push_back({Token::Other, i, std::min(j + 1, s.size()), {}});
      i = std::min(j + 1, s.size());
    } else if (c == '"') {
      const size_t e = s.find('"', i + 1);
      const size_t end = e == std::string_view::npos ? s.size() : e + 1;
      const std::string_view inner = e == std::string_view::npos ? s.substr(i + 1) : s.substr(i + 1, e - i - 1);
      out.push_back({Token::Quoted, i, end, Upper(inner)});
      i = end;
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80) {
      size_t j = i;
      while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_' || s[j] == '$' ||
                              s[j] == '#' || static_cast<unsigned char>(s[j]) >= 0x80))
        ++j;
      out.push_back({Token::Word, i, j, Upper(s.substr(i, j - i))});
      i = j;
    } else {
      const Token::Kind k = c == '.' ? Token::Dot : c == '(' ? Token::Open : c == ')' ? Token::Close
                          : c == ',' ? Token::Comma : Token::Other;
      out.push_back({k, i, i + 1, {}});
      ++i;
    }
  }
  return out;
}

bool NeverATable(const std::string& w) {
  static const std::unordered_set<std::string> words = {"IF",     "NOT",    "EXISTS", "SELECT", "VALUES", "DEFAULT",
                                                        "SET",    "WHERE",  "AS",     "ON",     "UNIQUE", "TEMP",
                                                        "TEMPORARY", "FROM", "JOIN", "TABLE", "VIEW", "INDEX",
                                                        "WITH", "DISTINCT", "ALL", "LATERAL"};
  return words.count(w) != 0;
}

bool IsName(const Token& t) { return t.kind == Token::Word || t.kind == Token::Quoted; }

// Words after which a name in a FROM list is no table's alias.
bool ClauseWord(const std::string& w) {
  static const std::unordered_set<std::string> words = {
      "WHERE", "ORDER", "GROUP", "HAVING", "LIMIT", "UNION", "EXCEPT", "INTERSECT", "JOIN", "INNER", "LEFT",
      "RIGHT", "FULL", "CROSS", "NATURAL", "OUTER", "ON", "USING", "SET", "VALUES", "WINDOW", "INDEXED", "NOT",
      "DEFAULT", "SELECT", "RETURNING", "DO", "AS", "MINUS", "FOR", "CONNECT", "START"};
  return words.count(w) != 0;
}

}  // namespace

std::string StorageName(std::string_view owner, std::string_view name) {
  const std::string o = Upper(owner);
  return o == "SYSTEM" || o == "SYS" ? Upper(name) : o + "." + Upper(name);
}

void StatementCheck::RecordDefinitions() {
  // The server's own statements, even while the user's statement is in its scope.
  struct Restore {
    StatementCheck* c;
    const Rights* r;
    ~Restore() { c->rights_ = r; }
  } restore{this, std::exchange(rights_, nullptr)};
  std::vector<Definition> defs;
  defs.swap(defs_);
  {
    Refresh();
    auto split = [&](const std::string& stored, std::string& owner, std::string& name) {
      owner = OwnerOf(stored);
      name = NameInSchema(stored, owner);
      return !IsReserved(name) && !IsReserved(stored);
    };
    auto exists = [&](const char* type, const std::string& stored) {
      sqlite3_stmt* st = nullptr;
      bool found = false;
      if (sqlite3_prepare_v2(conn_, "SELECT 1 FROM sqlite_master WHERE type = ?1 AND name = ?2 COLLATE NOCASE", -1, &st,
                             nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, type, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, stored.c_str(), -1, SQLITE_TRANSIENT);
        found = sqlite3_step(st) == SQLITE_ROW;
      }
      sqlite3_finalize(st);
      return found;
    };
    for (const Definition& d : defs) {
      std::string owner, name;
      if (!split(d.first, owner, name)) continue;
      switch (d.code) {
        case SQLITE_CREATE_TABLE:
        case SQLITE_ALTER_TABLE:
          if (exists("table", d.first))
            RecordEngineTable(conn_, owner, name);
          else
            ForgetTable(conn_, owner, name);  // renamed: its new name is among those recorded below
          break;
        case SQLITE_DROP_TABLE:
          if (!exists("table", d.first)) ForgetTable(conn_, owner, name);
          break;
        case SQLITE_CREATE_INDEX: {
          std::string tableOwner, table;
          if (split(d.second, tableOwner, table) && exists("index", d.first))
            RecordEngineIndex(conn_, owner, name, tableOwner, table);
          break;
        }
        case SQLITE_DROP_INDEX:
          if (!exists("index", d.first)) ForgetIndex(conn_, owner, name);
          break;
        case SQLITE_CREATE_VIEW: {
          // The query as the user wrote it: after the AS that follows the view's name.
          const std::vector<Token> t = Tokens(ddlText_);
          size_t k = 0;
          while (k < t.size() && !(t[k].kind == Token::Word && t[k].name == "VIEW")) ++k;
          int depth = 0;
          for (++k; k < t.size(); ++k) {
            if (t[k].kind == Token::Open) ++depth;
            if (t[k].kind == Token::Close) --depth;
            if (depth == 0 && t[k].kind == Token::Word && t[k].name == "AS") break;
          }
          if (k < t.size() && exists("view", d.first)) {
            std::string query = ddlText_.substr(t[k].end);
            while (!query.empty() && (std::isspace(static_cast<unsigned char>(query.front())))) query.erase(0, 1);
            while (!query.empty() && (std::isspace(static_cast<unsigned char>(query.back())) || query.back() == ';'))
              query.pop_back();
            RecordView(conn_, owner, name, query);
          }
          break;
        }
        case SQLITE_DROP_VIEW:
          if (!exists("view", d.first)) ForgetView(conn_, owner, name);
          break;
        default:
          break;
      }
    }
    // A table renamed in a user's schema is recorded under its new name.
    if (std::any_of(defs.begin(), defs.end(), [](const Definition& d) { return d.code == SQLITE_ALTER_TABLE; })) {
      std::vector<std::pair<std::string, std::string>> missing;
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(conn_,
                             "SELECT OWNER, TABLE_NAME FROM sim_stored_table s WHERE OWNER <> 'SYSTEM' AND NOT EXISTS"
                             " (SELECT 1 FROM sim_table t WHERE t.owner = s.OWNER AND t.name = s.TABLE_NAME)",
                             -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
          missing.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                               reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
      }
      sqlite3_finalize(st);
      for (const auto& [owner, name] : missing) RecordEngineTable(conn_, owner, name);
    }
  }
}

std::string StatementCheck::ResolveAs(std::string_view owner, std::string_view sql) {
  Refresh();
  const std::string saved = std::exchange(user_, Upper(owner));
  std::string out = Resolve(sql);
  user_ = saved;
  return out;
}

std::string StatementCheck::Resolve(std::string_view sql) const {
  const bool ownSchema = !(user_ == "SYSTEM" || user_ == "SYS");
  // SYSTEM's names are kept as they are: only OWNER.NAME can name another schema.
  if (!ownSchema && sql.find('.') == std::string_view::npos) return std::string(sql);
  const std::vector<Token> t = Tokens(sql);
  auto quoted = [](const std::string& n) {
    std::string q = "\"";
    for (char c : n) {
      if (c == '"') q += '"';
      q += c;
    }
    return q + "\"";
  };
  std::string out;
  size_t copied = 0;
  auto replace = [&](size_t from, size_t to, const std::string& with) {
    out.append(sql.substr(copied, from - copied));
    out += with;
    copied = to;
  };
  // The statement's head: a definition names its object in the user's schema.
  std::string head;
  if (!t.empty() && t[0].kind == Token::Word) head = t[0].name;
  // Names a WITH clause gives its queries are no tables of the schema, at
  // the clause's depth and within it.
  auto skipParens = [&](size_t k) {  // from an opening parenthesis to after its closing one
    int open = 0;
    for (; k < t.size(); ++k) {
      if (t[k].kind == Token::Open) ++open;
      if (t[k].kind == Token::Close && --open == 0) return k + 1;
    }
    return k;
  };
  auto withNamesAt = [&](size_t i, std::unordered_set<std::string>& names) {
    size_t j = i + 1;
    if (j < t.size() && t[j].kind == Token::Word && t[j].name == "RECURSIVE") ++j;
    while (j < t.size() && IsName(t[j])) {
      const std::string& name = t[j].name;
      size_t k = j + 1;
      if (k < t.size() && t[k].kind == Token::Open) k = skipParens(k);
      if (k >= t.size() || t[k].kind != Token::Word || t[k].name != "AS") return;
      ++k;
      while (k < t.size() && t[k].kind == Token::Word && (t[k].name == "NOT" || t[k].name == "MATERIALIZED")) ++k;
      if (k >= t.size() || t[k].kind != Token::Open) return;
      names.insert(name);
      k = skipParens(k);
      if (k >= t.size() || t[k].kind != Token::Comma) return;
      j = k + 1;
    }
  };
  std::vector<std::unordered_set<std::string>> withScopes(1);
  auto withName = [&](const std::string& name) {
    for (const auto& scope : withScopes)
      if (scope.count(name)) return true;
    return false;
  };
  std::vector<bool> inFrom{false};
  int depth = 0;
  bool createIndexOn = false;
  for (size_t i = 0; i < t.size(); ++i) {
    const Token& x = t[i];
    if (x.kind == Token::Open) {
      ++depth;
      inFrom.push_back(false);
      withScopes.emplace_back();
      continue;
    }
    if (x.kind == Token::Close) {
      if (depth > 0) --depth, inFrom.pop_back(), withScopes.pop_back();
      continue;
    }
    if (x.kind == Token::Word && x.name == "WITH") withNamesAt(i, withScopes.back());
    if (x.kind == Token::Word) {
      if (x.name == "FROM" || x.name == "JOIN")
        inFrom.back() = true;
      else if (ClauseWord(x.name) && x.name != "AS")
        inFrom.back() = false;
      if (NeverATable(x.name)) continue;
    }
    if (!IsName(x)) continue;
    const Token* prev = i > 0 ? &t[i - 1] : nullptr;
    if (prev && prev->kind == Token::Dot) continue;
    const bool dotted = i + 2 < t.size() && t[i + 1].kind == Token::Dot && IsName(t[i + 2]);
    const std::string pw = prev && prev->kind == Token::Word ? prev->name : "";
    // Where a table's name stands.
    const bool afterIfExists = pw == "EXISTS" && i >= 2 && (t[i - 2].name == "IF" || t[i - 2].name == "NOT");
    const bool tablePlace = pw == "FROM" || pw == "JOIN" || pw == "INTO" || pw == "UPDATE" || pw == "TABLE" ||
                            pw == "VIEW" || pw == "INDEX" || pw == "REFERENCES" || pw == "TRIGGER" || afterIfExists ||
                            (createIndexOn && pw == "ON") ||
                            (prev && prev->kind == Token::Comma && inFrom.back()) ||
                            // the new name of ALTER TABLE ... RENAME TO, in the same schema
                            (head == "ALTER" && pw == "TO" && i >= 2 && t[i - 2].kind == Token::Word &&
                             t[i - 2].name == "RENAME");
    if (x.kind == Token::Word && pw == "INDEX" && head == "CREATE") createIndexOn = true;
    const bool listed = pw == "FROM" || pw == "JOIN" || (prev && prev->kind == Token::Comma && inFrom.back());
    auto alias = [&](size_t next, const std::string& name) -> std::string {
      if (!listed) return {};
      if (next < t.size() && IsName(t[next]) && !(t[next].kind == Token::Word && ClauseWord(t[next].name) &&
                                                   t[next].name != "AS"))
        return {};
      if (next < t.size() && t[next].kind == Token::Word && t[next].name == "AS") return {};
      return " AS " + quoted(name);
    };
    if (dotted) {
      // OWNER.NAME of a known user: the table of that user's schema.
      const std::string& owner = x.name;
      if (!users_.count(owner)) continue;
      const Token& n = t[i + 2];
      if (n.kind == Token::Word && (n.name == "NEXTVAL" || n.name == "CURRVAL")) continue;
      const std::string& name = n.name;
      // OWNER.NAME.COLUMN outside the table list names the table by the alias the list gives it.
      const bool column = !tablePlace && i + 3 < t.size() && t[i + 3].kind == Token::Dot;
      const std::string stored = column ? name : StorageName(owner, name);
      replace(x.begin, n.end, quoted(stored) + (tablePlace ? alias(i + 3, name) : ""));
      i += 2;
      continue;
    }
    if (!ownSchema || !tablePlace) continue;
    if (i + 1 < t.size() && t[i + 1].kind == Token::Open && pw != "TABLE" && pw != "INTO" && pw != "ON" &&
        pw != "REFERENCES" && pw != "EXISTS")
      continue;  // a table-valued function
    const std::string& name = x.name;
    if (withName(name)) continue;
    const std::string stored = StorageName(user_, name);
    const bool defining = head == "CREATE" && (pw == "TABLE" || pw == "VIEW" || pw == "INDEX" || pw == "TRIGGER" ||
                                               (afterIfExists && i >= 3));
    const bool temporary = head == "CREATE" && t.size() > 1 && (t[1].name == "TEMP" || t[1].name == "TEMPORARY");
    if (temporary) continue;
    // The server's own tables and the session's temporary ones keep their names.
    if (IsReserved(name)) continue;
    if (!defining) {
      if (sqlite3_table_column_metadata(conn_, "temp", name.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr) == SQLITE_OK)
        continue;
    }
    replace(x.begin, x.end, quoted(stored) + alias(i + 1, name));
  }
  if (copied == 0) return std::string(sql);
  out.append(sql.substr(copied));
  return out;
}

}  // namespace plat::srv
