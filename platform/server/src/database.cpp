#include "plat/server/database.h"

#include <fcntl.h>
#include <sodium.h>
#include <sqlite3.h>

#include <strings.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <utility>

#include "plat/server/servererror.h"
#include "plat/server/statementcheck.h"
#include "simclause.h"
#include "simddl.h"
#include "simfiles.h"
#include "simengine.h"
#include "simtype.h"

namespace fs = std::filesystem;

namespace plat::srv {

// The last refusal of a user's statement on this thread (statementcheck.cpp).
bool TakeRefusal(int& number, std::string& text);

namespace sim_init {
// Fills a new database, or brings one of an earlier layout up to date (simulator.cpp).
void Populate(Database& db);
void Upgrade(Database& db, int fromLayout);
// After a new database was filled, outside the registry's lock (simulator.cpp).
void Created(Database& db);
}  // namespace sim_init

namespace {

struct TransparentHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

std::atomic<uint64_t> g_serial{0};
// The layout of the dictionary, kept in the file's user_version.
constexpr int kLayout = 19;
constexpr size_t kStatementCacheLimit = 512;
constexpr size_t kFirstRows = 8;  // rows of room a query's answer starts with

std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}
std::map<std::string, std::weak_ptr<Database>>& Registry() {
  static std::map<std::string, std::weak_ptr<Database>> r;
  return r;
}

struct ThreadCache {
  uint64_t serial = 0;
  void* conn = nullptr;
};
thread_local ThreadCache t_cache;

bool Contains(const char* msg, const char* what) { return msg && std::strstr(msg, what) != nullptr; }

// sim_password_ok(hash, password): 1 when the password matches a user's
// stored hash, else 0 (also for NULL). Lets a step check a password it was
// handed without the password being kept anywhere.
void PasswordOk(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  int ok = 0;
  if (argc == 2 && sqlite3_value_type(argv[0]) == SQLITE_TEXT && sqlite3_value_type(argv[1]) != SQLITE_NULL &&
      sodium_init() >= 0) {
    const char* hash = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const char* pw = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    const int n = sqlite3_value_bytes(argv[1]);
    ok = hash && pw && n > 0 && crypto_pwhash_str_verify(hash, pw, static_cast<unsigned long long>(n)) == 0;
  }
  sqlite3_result_int(ctx, ok);
}

// to_char(time, format): a time "YYYY-MM-DD HH:MM:SS" in the server's
// date-format words (YYYY YY MM MON DD HH24 HH12 HH MI SS AM PM); any other
// character is copied. NULL in, NULL out.
void ToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (argc != 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  const char* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const char* f = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
  int Y = 0, M = 0, D = 0, h = 0, m = 0, sec = 0;
  if (!t || std::sscanf(t, "%d-%d-%d %d:%d:%d", &Y, &M, &D, &h, &m, &sec) < 3) {
    sqlite3_result_error(ctx, "to_char: not a time", -1);
    return;
  }
  static const char* const kMon[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  std::string out;
  char buf[16];
  auto starts = [&](const char* p, const char* w) { return strncasecmp(p, w, std::strlen(w)) == 0; };
  for (const char* p = f ? f : ""; *p;) {
    if (starts(p, "YYYY")) { std::snprintf(buf, sizeof buf, "%04d", Y); out += buf; p += 4; }
    else if (starts(p, "YY")) { std::snprintf(buf, sizeof buf, "%02d", Y % 100); out += buf; p += 2; }
    else if (starts(p, "MON")) { out += (M >= 1 && M <= 12) ? kMon[M - 1] : "???"; p += 3; }
    else if (starts(p, "MM")) { std::snprintf(buf, sizeof buf, "%02d", M); out += buf; p += 2; }
    else if (starts(p, "MI")) { std::snprintf(buf, sizeof buf, "%02d", m); out += buf; p += 2; }
    else if (starts(p, "DD")) { std::snprintf(buf, sizeof buf, "%02d", D); out += buf; p += 2; }
    else if (starts(p, "HH24")) { std::snprintf(buf, sizeof buf, "%02d", h); out += buf; p += 4; }
    else if (starts(p, "HH12") || starts(p, "HH")) {
      std::snprintf(buf, sizeof buf, "%02d", h % 12 == 0 ? 12 : h % 12); out += buf; p += starts(p, "HH12") ? 4 : 2;
    }
    else if (starts(p, "SS")) { std::snprintf(buf, sizeof buf, "%02d", sec); out += buf; p += 2; }
    else if (starts(p, "AM") || starts(p, "PM")) { out += h < 12 ? "AM" : "PM"; p += 2; }
    else out.push_back(*p++);
  }
  sqlite3_result_text(ctx, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

}  // namespace

namespace {
// What a kept user's statement was checked against.
struct KeptState {
  uint64_t security = 0, begins = 0;
  unsigned dataVersion = 0;
  int schema = 0;
  bool operator==(const KeptState&) const = default;
};
}  // namespace

struct Database::Conn {
  sqlite3* db = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*, TransparentHash, std::equal_to<>> stmts;
  // The cached statement handed out last, and its text (the cache's key):
  // a caller that runs one statement again and again finds it unhashed.
  const std::string* lastText = nullptr;
  sqlite3_stmt* lastStmt = nullptr;
  std::unique_ptr<StatementCheck> check;
  sqlite3_stmt* userStmt = nullptr;  // the user's statement being run
  // Users' statements kept ("USER\ntext"), all checked against kept.
  std::unordered_map<std::string, sqlite3_stmt*, TransparentHash, std::equal_to<>> userKept;
  KeptState kept;
  bool keptHandedOut = false;
  void ForgetKept() {
    for (auto& [key, st] : userKept) sqlite3_finalize(st);
    userKept.clear();
  }
  ~Conn() {
    ForgetKept();
    for (auto& [sql, st] : stmts) sqlite3_finalize(st);
    if (userStmt) sqlite3_finalize(userStmt);
    check.reset();
    if (db) sqlite3_close_v2(db);
  }
};

// The engine's own text never reaches the caller: the server's number and
// text do (only an internal error carries the engine's words as its arguments).
void RaiseSqlite(sqlite3* db, int rc) {
  const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  if (db && (rc & 0xff) == rc) rc = sqlite3_extended_errcode(db);
  std::string detail(msg ? msg : "");
  int primary = rc & 0xff;
  if (primary == SQLITE_AUTH || Contains(msg, "not authorized") || Contains(msg, "is prohibited")) {
    // Refused by the checks of a user's statement: their error, else the plain refusal.
    int number = 0;
    std::string text;
    if (TakeRefusal(number, text)) Raise(number, text);
    Raise(err::kInsufficientPrivileges, "insufficient privileges");
  }
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) Raise(54, "resource busy");
  // A server function of the statement failed with the server's own error.
  if (msg && std::strncmp(msg, "QMR-", 4) == 0 && std::strlen(msg) > 11 && msg[9] == ':' && msg[10] == ' ') {
    int number = 0;
    bool digits = true;
    for (int i = 4; i < 9; ++i) {
      digits = digits && std::isdigit(static_cast<unsigned char>(msg[i]));
      number = number * 10 + (msg[i] - '0');
    }
    if (digits) Raise(number, msg + 11);
  }
  if (primary == SQLITE_CONSTRAINT) {
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) Raise(1, "unique constraint violated");
    if (rc == SQLITE_CONSTRAINT_NOTNULL) Raise(1400, "cannot insert NULL");
    if (rc == SQLITE_CONSTRAINT_FOREIGNKEY) Raise(2291, "integrity constraint violated - parent key not found");
    Raise(2290, "check constraint violated");
  }
  if (Contains(msg, "no such table")) Raise(err::kNoSuchTable, "table or view does not exist");
  if (Contains(msg, "already exists")) Raise(err::kNameInUse, "name is already used by an existing object");
  if (const char* col = msg ? std::strstr(msg, "no such column: ") : nullptr) {
    std::string name(col + 16);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Raise(904, "\"" + name + "\": invalid identifier");
  }
  if (const char* fn = msg ? std::strstr(msg, "no such function: ") : nullptr) {
    std::string name(fn + 18);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Raise(904, "\"" + name + "\": invalid identifier");
  }
  if (Contains(msg, "syntax error") || Contains(msg, "incomplete input") || Contains(msg, "unrecognized token"))
    Raise(err::kSyntax, "invalid SQL statement");
  if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) Raise(1578, "the database file is damaged");
  Raise(err::kGeneric, "internal error code, arguments: [" + detail + "]");
}

Database::Database(std::string path, std::string service)
    : path_(std::move(path)), service_(std::move(service)), serial_(++g_serial) {}

Database::~Database() {
  if (t_cache.serial == serial_) t_cache = {};
}

std::shared_ptr<Database> Database::Open(const Service& service) {
  if (service.kind != Service::Kind::Sqlite)
    Raise(err::kUnknownService, "the service \"" + service.name + "\" needs a backend this installation does not have");
  std::shared_ptr<Database> db;
  bool created = false;
  {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    auto& reg = Registry();
    if (auto it = reg.find(service.target); it != reg.end()) {
      if (auto known = it->second.lock()) {
        // A file removed behind our back is created again.
        if (fs::exists(known->path_)) return known;
      }
    }
    db.reset(new Database(service.target, service.name));
    created = db->Initialise();
    reg[service.target] = db;
  }
  // What a new database sets up beyond itself opens other services.
  if (created) sim_init::Created(*db);
  return db;
}

Database::Conn& Database::ThreadConn() {
  if (t_cache.serial == serial_) return *static_cast<Conn*>(t_cache.conn);
  std::lock_guard<std::mutex> lock(mu_);
  auto& slot = conns_[std::this_thread::get_id()];
  if (!slot) {
    auto c = std::make_unique<Conn>();
    int rc = sqlite3_open_v2(path_.c_str(), &c->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
      std::string why = c->db ? sqlite3_errmsg(c->db) : sqlite3_errstr(rc);
      Raise(err::kNotAvailable, "cannot open the database of service \"" + service_ + "\" (" + why + ")");
    }
    sqlite3_busy_timeout(c->db, 15000);
    sqlite3_extended_result_codes(c->db, 1);
    sqlite3_create_function(c->db, "to_char", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, ToChar, nullptr, nullptr);
    sqlite3_create_function(c->db, "sim_password_ok", 2, SQLITE_UTF8, nullptr, PasswordOk, nullptr, nullptr);
    sqlite3_create_function(c->db, "sim_ddl", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, SimDdl, nullptr, nullptr);
    sqlite3_create_function(c->db, "sim_type", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, SimType, nullptr,
                            nullptr);
    sqlite3_create_function(c->db, "sim_clause_word", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, SimClauseWord,
                            nullptr, nullptr);
    sqlite3_create_function(c->db, "sim_clause_parallel", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            SimClauseParallel, nullptr, nullptr);
    sqlite3_create_function(c->db, "sim_table_parts", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, SimTableParts,
                            nullptr, nullptr);
    sqlite3_create_function(c->db, "sim_engine_object", -1, SQLITE_UTF8, nullptr, SimEngineObject, nullptr, nullptr);
    sqlite3_create_function(c->db, "sim_index_parts", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, SimIndexParts,
                            nullptr, nullptr);
    simfiles::Register(c->db, &path_);
    sqlite3_exec(c->db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;", nullptr,
                 nullptr, nullptr);
    c->check = std::make_unique<StatementCheck>(c->db);
    slot = std::move(c);
  }
  t_cache = {serial_, slot.get()};
  return *slot;
}

sqlite3* Database::Connection() { return ThreadConn().db; }
StatementCheck& Database::Check() { return *ThreadConn().check; }

sqlite3_stmt* Database::Prepare(std::string_view sql) { return Prepare(ThreadConn(), sql); }

sqlite3_stmt* Database::Prepare(Conn& c, std::string_view sql) {
  // A user's statement is checked for that user: it is prepared afresh and
  // kept apart from the server's own, which a cache could hand to any user.
  const bool user = c.check->active();
  if (user) {
    if (c.userStmt) sqlite3_finalize(c.userStmt);
    c.userStmt = nullptr;
  } else if (c.lastStmt && *c.lastText == sql) {
    return c.lastStmt;
  } else if (auto it = c.stmts.find(sql); it != c.stmts.end()) {
    c.lastText = &it->first;
    return c.lastStmt = it->second;
  }
  sqlite3_stmt* st = nullptr;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v3(c.db, sql.data(), static_cast<int>(sql.size()), user ? 0 : SQLITE_PREPARE_PERSISTENT,
                              &st, &tail);
  if (rc != SQLITE_OK) RaiseSqlite(c.db, rc);
  if (!st) Raise(err::kSyntax, "invalid SQL statement");
  for (const char* p = tail; p && p < sql.data() + sql.size(); ++p) {
    if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n' && *p != ';') {
      sqlite3_finalize(st);
      Raise(err::kSyntax, "invalid SQL statement (only one statement may be sent at a time)");
    }
  }
  if (user) return c.userStmt = st;
  // Texts with literals in them (explicit statements) would grow the cache
  // without end: past a bound it starts again.
  if (c.stmts.size() >= kStatementCacheLimit) {
    for (auto& [text, cached] : c.stmts) sqlite3_finalize(cached);
    c.stmts.clear();
  }
  c.lastText = &c.stmts.emplace(std::string(sql), st).first->first;  // a node's key stays where it is
  return c.lastStmt = st;
}

namespace {

constexpr size_t kKeptUserStatementLimit = 32;

std::string KeptKey(std::string_view user, std::string_view text) {
  std::string key(user);
  key += '\n';
  key += text;
  return key;
}

}  // namespace

namespace {
// The state now: the schema's version is read as the server's own
// statement, and before the data version, which its read brings up to date.
KeptState KeptNow(sqlite3* db, StatementCheck& check, sqlite3_stmt* schema) {
  KeptState k;
  k.schema = sqlite3_step(schema) == SQLITE_ROW ? sqlite3_column_int(schema, 0) : -1;
  sqlite3_reset(schema);
  k.security = SecurityStamp();
  k.begins = check.Begins();
  sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &k.dataVersion);
  return k;
}
}  // namespace

sqlite3_stmt* Database::KeptUserStatement(std::string_view user, std::string_view text) {
  Conn& c = ThreadConn();
  if (c.check->active()) return nullptr;
  const KeptState now = KeptNow(c.db, *c.check, Prepare("PRAGMA schema_version"));
  if (!(now == c.kept)) c.ForgetKept();
  c.kept = now;
  c.keptHandedOut = true;
  auto it = c.userKept.find(KeptKey(user, text));
  if (it == c.userKept.end()) return nullptr;
  sqlite3_stmt* st = it->second;
  c.userKept.erase(it);
  return st;
}

void Database::KeepUserStatement(std::string_view user, std::string_view text, sqlite3_stmt* st, bool checked) {
  Conn& c = ThreadConn();
  KeptState expected = c.kept;
  expected.begins += checked ? 1 : 0;
  const bool handedOut = std::exchange(c.keptHandedOut, false);
  // Only the statement itself ran since KeptUserStatement, and an INSERT
  // changes no schema: the version read there still holds.
  KeptState now = expected;
  now.security = SecurityStamp();
  now.begins = c.check->Begins();
  sqlite3_file_control(c.db, "main", SQLITE_FCNTL_DATA_VERSION, &now.dataVersion);
  if (c.check->active() || !handedOut || !(now == expected)) {
    // Something changed while it ran: nothing kept holds any more.
    sqlite3_finalize(st);
    c.ForgetKept();
    return;
  }
  c.kept = expected;
  if (c.userKept.size() >= kKeptUserStatementLimit) c.ForgetKept();
  auto [it, added] = c.userKept.emplace(KeptKey(user, text), st);
  if (!added) sqlite3_finalize(st);
}

void Database::Execute(std::string_view sql, const Bind* binds, size_t nbinds, Rows* out) {
  Conn& c = ThreadConn();
  sqlite3* conn = c.db;
  sqlite3_stmt* st = Prepare(c, sql);
  const int nparams = sqlite3_bind_parameter_count(st);
  struct Reset {
    sqlite3_stmt* s;
    Conn& c;
    bool bound;
    ~Reset() {
      if (s == c.userStmt) {
        sqlite3_finalize(s);
        c.userStmt = nullptr;
        return;
      }
      sqlite3_reset(s);
      if (bound) sqlite3_clear_bindings(s);
    }
  } reset{st, c, nparams > 0};
  for (size_t i = 0; nparams > 0 && i < nbinds; ++i) {
    const Bind& b = binds[i];
    char name[128];
    if (b.name.size() >= sizeof name) continue;
    std::memcpy(name, b.name.data(), b.name.size());
    name[b.name.size()] = '\0';
    int idx = sqlite3_bind_parameter_index(st, name);
    if (idx == 0) continue;
    int rc = SQLITE_OK;
    switch (b.kind) {
      case Bind::Kind::Text:
        rc = sqlite3_bind_text(st, idx, b.data.data(), static_cast<int>(b.data.size()), SQLITE_STATIC);
        break;
      case Bind::Kind::Blob:
        rc = sqlite3_bind_blob(st, idx, b.data.data(), static_cast<int>(b.data.size()), SQLITE_STATIC);
        break;
      case Bind::Kind::Int:
        rc = sqlite3_bind_int64(st, idx, b.number);
        break;
      case Bind::Kind::Null:
        rc = sqlite3_bind_null(st, idx);
        break;
    }
    if (rc != SQLITE_OK) RaiseSqlite(conn, rc);
  }
  const int ncol = sqlite3_column_count(st);
  if (out && out->columns == 0 && out->cells.empty()) {
    out->columns = ncol;
    out->headings.clear();
    if (out->withHeadings) {
      out->headings.reserve(ncol);
      for (int i = 0; i < ncol; ++i) {
        const char* n = sqlite3_column_name(st, i);
        out->headings.emplace_back(n ? n : "");
      }
    }
    // Room for a few rows at once: most answers are short lists.
    out->cells.reserve(static_cast<size_t>(ncol) * kFirstRows);
  }
  for (;;) {
    int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) RaiseSqlite(conn, rc);
    if (!out) continue;
    for (int i = 0; i < ncol; ++i) {
      const unsigned char* v = sqlite3_column_text(st, i);
      int n = sqlite3_column_bytes(st, i);
      if (v)
        out->cells.emplace_back(reinterpret_cast<const char*>(v), static_cast<size_t>(n));
      else
        out->cells.emplace_back();
    }
  }
  // The engine's objects a dictionary step asked for, once the step is done.
  if (EngineObjectsPending()) {
    sqlite3_reset(st);
    ApplyEngineObjects(conn, *c.check);
  }
}

int Database::Changes() { return sqlite3_changes(Connection()); }

void Database::Begin() { Execute("BEGIN IMMEDIATE"); }
void Database::BeginRead() { Execute("BEGIN DEFERRED"); }
void Database::Commit() { Execute("COMMIT"); }
void Database::Rollback() {
  if (!sqlite3_get_autocommit(Connection())) sqlite3_exec(Connection(), "ROLLBACK", nullptr, nullptr, nullptr);
}

bool Database::InTransaction() { return !sqlite3_get_autocommit(Connection()); }

void Database::ExecScript(const std::string& sql) {
  char* msg = nullptr;
  int rc = sqlite3_exec(Connection(), sql.c_str(), nullptr, nullptr, &msg);
  if (rc != SQLITE_OK) {
    std::string why = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    Raise(err::kGeneric, "cannot set up the database of service \"" + service_ + "\" (" + why + ")");
  }
}

void Database::CloseThreadConnection() {
  std::lock_guard<std::mutex> lock(mu_);
  conns_.erase(std::this_thread::get_id());
  if (t_cache.serial == serial_) t_cache = {};
}

bool Database::Initialise() {
  std::error_code ec;
  fs::path dir = fs::path(path_).parent_path();
  if (!dir.empty() && !fs::exists(dir)) {
    fs::create_directories(dir, ec);
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
  }
  // SQLite would create the file 0644; it is private like the rest of the
  // data folder (its journal files take the file's mode).
  if (int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); fd >= 0) ::close(fd);
  sqlite3* conn = Connection();
  auto version = [&] {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(conn, "PRAGMA user_version", -1, &st, nullptr);
    int v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    sqlite3_finalize(st);
    return v;
  };
  if (version() >= kLayout) return false;
  bool created = false;
  Begin();
  try {
    const int v = version();  // another process may have filled it meanwhile
    if (v == 0) {
      sim_init::Populate(*this);
      created = true;
    }
    else if (v < kLayout)
      sim_init::Upgrade(*this, v);
    if (v < kLayout) ExecScript("PRAGMA user_version = " + std::to_string(kLayout));
    Commit();
  } catch (...) {
    Rollback();
    throw;
  }
  return created;
}

}  // namespace plat::srv
