// The SQLite backend: the service's file, a connection of the session's own,
// and the server dialect's functions and views that SQLite lacks.
#include <sqlite3.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>

#include "plat/server/database.h"
#include "plat/server/sequence.h"
#include "plat/server/servererror.h"
#include "plat/server/serversession.h"
#include "plat/server/statementcheck.h"
#include "twbackend.h"

namespace plat::tw {
namespace {

using plat::srv::Raise;

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The comparison stops at the end of p, so p may be shorter than w, as it is near the end of a
// mask.
bool StartsNoCase(const char* p, const char* w) { return strncasecmp(p, w, std::strlen(w)) == 0; }


// ---- dialect functions ----

struct Tm {
  // The defaults are what a mask or text leaves out: the first of January, midnight. Scanning
  // "1998" with "YYYY" gives 1998-01-01 00:00:00.
  int Y = 0, M = 1, D = 1, h = 0, m = 0, s = 0;
};

bool ParseIso(const char* t, Tm& tm) {
  if (!t) return false;
  int got = std::sscanf(t, "%d-%d-%d%*[ T]%d:%d:%d", &tm.Y, &tm.M, &tm.D, &tm.h, &tm.m, &tm.s);
  return got >= 3;
}

const char* const kMon[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Longer words are tried before their own prefixes (YYYY before YY, HH24 and HH12 before HH), or
// "YYYY" would print as two short years. For 1998-03-05 14:07:00, "DD-MON-YY HH:MI AM" gives
// "05-MAR-98 02:07 PM": either half-day word prints the half that applies. Anything else in the
// mask is copied.
std::string FormatDate(const Tm& t, const char* f) {
  std::string out;
  char buf[16];
  for (const char* p = f; *p;) {
    if (StartsNoCase(p, "YYYY")) { std::snprintf(buf, sizeof buf, "%04d", t.Y); out += buf; p += 4; }
    else if (StartsNoCase(p, "YY")) { std::snprintf(buf, sizeof buf, "%02d", t.Y % 100); out += buf; p += 2; }
    else if (StartsNoCase(p, "MON")) { out += (t.M >= 1 && t.M <= 12) ? kMon[t.M - 1] : "???"; p += 3; }
    else if (StartsNoCase(p, "MM")) { std::snprintf(buf, sizeof buf, "%02d", t.M); out += buf; p += 2; }
    else if (StartsNoCase(p, "MI")) { std::snprintf(buf, sizeof buf, "%02d", t.m); out += buf; p += 2; }
    else if (StartsNoCase(p, "DD")) { std::snprintf(buf, sizeof buf, "%02d", t.D); out += buf; p += 2; }
    else if (StartsNoCase(p, "HH24")) { std::snprintf(buf, sizeof buf, "%02d", t.h); out += buf; p += 4; }
    else if (StartsNoCase(p, "HH12") || StartsNoCase(p, "HH")) {
      // On a twelve-hour clock hours 0 and 12 both show as 12, and 14 shows as 02.
      std::snprintf(buf, sizeof buf, "%02d", t.h % 12 == 0 ? 12 : t.h % 12);
      out += buf;
      p += StartsNoCase(p, "HH12") ? 4 : 2;
    }
    else if (StartsNoCase(p, "SS")) { std::snprintf(buf, sizeof buf, "%02d", t.s); out += buf; p += 2; }
    else if (StartsNoCase(p, "AM") || StartsNoCase(p, "PM")) { out += t.h < 12 ? "AM" : "PM"; p += 2; }
    else out.push_back(*p++);
  }
  return out;
}

// Reads text in a mask of the same words; false when it does not fit.
bool ScanDate(const char* t, const char* f, Tm& out) {
  // Works on a local copy, so out is left untouched when the text does not fit.
  Tm tm;
  bool pm = false, twelve = false;
  // Takes from one to width digits and moves t past them. "3/5/1998" therefore fits "MM/DD/YYYY"
  // without leading zeros.
  auto num = [&](int width, int& v) {
    int n = 0, k = 0;
    while (k < width && std::isdigit(static_cast<unsigned char>(t[k]))) n = n * 10 + (t[k++] - '0');
    if (k == 0) return false;
    v = n;
    t += k;
    return true;
  };
  for (const char* p = f; *p;) {
    bool ok = true;
    // The order of the words must be the one in FormatDate. A two-digit year is put in the 2000s:
    // "05" is 2005.
    if (StartsNoCase(p, "YYYY")) { ok = num(4, tm.Y); p += 4; }
    else if (StartsNoCase(p, "YY")) { ok = num(2, tm.Y); tm.Y += 2000; p += 2; }
    else if (StartsNoCase(p, "MON")) {
      ok = false;
      for (int k = 0; k < 12; ++k)
        if (StartsNoCase(t, kMon[k])) { tm.M = k + 1; t += 3; ok = true; break; }
      p += 3;
    }
    else if (StartsNoCase(p, "MM")) { ok = num(2, tm.M); p += 2; }
    else if (StartsNoCase(p, "MI")) { ok = num(2, tm.m); p += 2; }
    else if (StartsNoCase(p, "DD")) { ok = num(2, tm.D); p += 2; }
    else if (StartsNoCase(p, "HH24")) { ok = num(2, tm.h); p += 4; }
    else if (StartsNoCase(p, "HH12") || StartsNoCase(p, "HH")) { ok = num(2, tm.h); twelve = true; p += StartsNoCase(p, "HH12") ? 4 : 2; }
    else if (StartsNoCase(p, "SS")) { ok = num(2, tm.s); p += 2; }
    else if (StartsNoCase(p, "AM") || StartsNoCase(p, "PM")) { pm = StartsNoCase(t, "PM"); t += *t ? 2 : 0; p += 2; }
    else {
      // Other mask characters must match exactly. If the text has ended, its terminator differs
      // from the mask character, so the scan stops before reading past it.
      if (*t != *p) return false;
      ++t, ++p;
    }
    if (!ok) return false;
  }
  if (*t) return false;
  // The half of the day can come before or after the hour in the mask, so the two are joined only
  // at the end: 12 AM becomes 0, 12 PM stays 12 and 2 PM becomes 14.
  if (twelve) tm.h = (tm.h % 12) + (pm ? 12 : 0);
  if (tm.M < 1 || tm.M > 12 || tm.D < 1 || tm.D > 31 || tm.h > 23 || tm.m > 59 || tm.s > 59) return false;
  out = tm;
  return true;
}

// This is the form that ParseIso reads back, and with four-digit years its text order is also its
// time order. The buffer is on the stack, so SQLite is told to copy it.
void ResultIso(sqlite3_context* ctx, const Tm& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.Y, t.M, t.D, t.h, t.m, t.s);
  sqlite3_result_text(ctx, buf, -1, SQLITE_TRANSIENT);
}

void FnSysdate(sqlite3_context* ctx, int, sqlite3_value**) {
  std::time_t now = std::time(nullptr);
  std::tm lt{};
  // localtime_r fills the caller's own struct, so sessions on different threads do not share a
  // buffer. The fields count years from 1900 and months from 0.
  localtime_r(&now, &lt);
  ResultIso(ctx, {lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec});
}

void FnUser(sqlite3_context* ctx, int, sqlite3_value**) {
  // The pointer was registered as a Session*, and it must be cast back to that same type because
  // it passed through void*.
  auto* s = static_cast<Session*>(sqlite3_user_data(ctx));
  sqlite3_result_text(ctx, s->user.c_str(), -1, SQLITE_TRANSIENT);
}

// The value's storage type decides. Numbers come back as their digits and the format argument is
// not looked at; what remains is read as an ISO date and printed by the mask.
void FnToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  const int type = sqlite3_value_type(argv[0]);
  if (type == SQLITE_NULL) return sqlite3_result_null(ctx);
  if (type == SQLITE_INTEGER) {
    sqlite3_result_text(ctx, reinterpret_cast<const char*>(sqlite3_value_text(argv[0])), -1, SQLITE_TRANSIENT);
    return;
  }
  if (type == SQLITE_FLOAT) {  // every digit of the double, not SQLite's fifteen
    char buf[40];
    const size_t n = RealText(sqlite3_value_double(argv[0]), buf, sizeof buf);
    sqlite3_result_text(ctx, buf, static_cast<int>(n), SQLITE_TRANSIENT);
    return;
  }
  // BindDecimal stores a number as a blob when neither an integer nor a double holds all its
  // digits, so it has to be recognised here. A blob that is no decimal goes on to be read as a
  // date.
  if (type == SQLITE_BLOB) {  // a decimal number kept as its text
    const char* p = static_cast<const char*>(sqlite3_value_blob(argv[0]));
    const int n = sqlite3_value_bytes(argv[0]);
    Decimal d;
    if (p && ParseDecimal(std::string_view(p, static_cast<size_t>(n)), d))
      return sqlite3_result_text(ctx, p, n, SQLITE_TRANSIENT);
  }
  Tm t;
  if (!ParseIso(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])), t))
    return sqlite3_result_error(ctx, "to_char: not a date", -1);
  const char* f = argc > 1 ? reinterpret_cast<const char*>(sqlite3_value_text(argv[1])) : nullptr;
  std::string out = FormatDate(t, f ? f : "MM/DD/YYYY HH24:MI:SS");
  sqlite3_result_text(ctx, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

// The counterpart of FnToChar, with the same default mask. The result is ISO text, so "03/05/1998
// 14:30:00" becomes "1998-03-05 14:30:00".
void FnToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  const char* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const char* f = argc > 1 ? reinterpret_cast<const char*>(sqlite3_value_text(argv[1])) : nullptr;
  Tm tm;
  if (!ScanDate(t, f ? f : "MM/DD/YYYY HH24:MI:SS", tm))
    return sqlite3_result_error(ctx, "to_date: the text does not match the date format", -1);
  ResultIso(ctx, tm);
}

// The names of a view's columns, read from its query's select list as the
// server names them: an item's alias, else a column's own name, else the
// item's text in capitals without blanks. An item
// "*" or "T.*" (whose names only the tables know) and a text that is no
// query give none.
std::vector<std::string> SelectListNames(std::string_view q) {
  std::vector<std::string> names;
  auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#'; };
  // The character after the word must not belong to a name, so "FROMAGE" is not FROM. at must not
  // exceed q.size(), or the subtraction would wrap around.
  auto keyword = [&](size_t at, const char* k) {
    const size_t n = std::strlen(k);
    if (q.size() - at < n) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::toupper(static_cast<unsigned char>(q[at + i])) != k[i]) return false;
    return at + n == q.size() || !word(q[at + n]);
  };
  size_t i = 0;
  auto blanks = [&] {
    while (i < q.size() && std::isspace(static_cast<unsigned char>(q[i]))) ++i;
  };
  blanks();
  if (!keyword(i, "SELECT")) return names;
  i += 6;
  blanks();
  for (const char* k : {"DISTINCT", "UNIQUE", "ALL"})
    if (keyword(i, k)) {
      i += std::strlen(k);
      break;
    }
  std::vector<std::string_view> items;
  size_t start = i;
  int depth = 0;
  // Finds the commas and the FROM that belong to this select itself: those inside brackets, such
  // as a function's arguments or a subquery, have a depth above 0 and are passed over.
  for (; i < q.size(); ++i) {
    const char c = q[i];
    if (c == '\'' || c == '"') {
      // Jumps to the closing quote. A doubled quote inside a text needs no special case: it closes
      // one quoted piece and opens the next at once.
      const size_t close = q.find(c, i + 1);
      if (close == std::string_view::npos) return {};
      i = close;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (depth == 0 && c == ',') {
      items.push_back(q.substr(start, i - start));
      start = i + 1;
    } else if (depth == 0 && (i == 0 || !word(q[i - 1])) && keyword(i, "FROM")) {
      break;
    }
  }
  // No FROM was found at the outer level, so the text is not taken as a query.
  if (i >= q.size()) return {};
  items.push_back(q.substr(start, i - start));
  for (std::string_view item : items) {
    while (!item.empty() && std::isspace(static_cast<unsigned char>(item.front()))) item.remove_prefix(1);
    while (!item.empty() && std::isspace(static_cast<unsigned char>(item.back()))) item.remove_suffix(1);
    if (item.empty()) return {};
    // A star adds no name, so the names after it move up. "COUNT(*)" ends in a bracket and is not
    // affected.
    if (item.back() == '*') continue;
    // the last name of the item: a quoted one as it stands, another in capitals
    size_t b = item.size();
    std::string last;
    if (item.back() == '"') {
      b = item.rfind('"', item.size() - 2);
      if (b == std::string_view::npos) return {};
      last.assign(item.substr(b + 1, item.size() - b - 2));
    } else {
      while (b > 0 && word(item[b - 1])) --b;
      for (char c : item.substr(b)) last += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // Steps back over the blanks before the last name. before < b then means that a blank
    // separates the name from what precedes it.
    size_t before = b;
    while (before > 0 && std::isspace(static_cast<unsigned char>(item[before - 1]))) --before;
    const bool alone = before == 0;                       // a column by itself
    const bool dotted = before > 0 && item[before - 1] == '.';  // T.COLUMN
    // True when only names, dots and quotes precede the last name, as in "E.SAL", which gives SAL.
    // For "A+E.SAL" the plus sign makes it false and the whole text is used.
    bool simple = dotted;
    for (size_t k = 0; simple && k + 1 < before; ++k)
      simple = word(item[k]) || item[k] == '.' || item[k] == '"';
    // an alias follows a blank after the end of an expression (a name, a bracket, a quote)
    const char end = before > 0 ? item[before - 1] : '\0';
    // In "SAL*12 YEARLY" the name follows a blank after "2", so YEARLY is an alias. In "SAL + 1"
    // the character before is "+", so it is not. END is excluded because it closes a CASE
    // expression, and a name cannot start with a digit.
    const bool alias = before < b && (word(end) || end == ')' || end == '"' || end == '\'') && last != "END" &&
                       !std::isdigit(static_cast<unsigned char>(last[0]));
    if (!last.empty() && (alone || simple || alias)) {
      names.push_back(last);  // the column, or an alias after a blank (with or without AS)
      continue;
    }
    // An expression with no alias: "nvl(comm, 0)" is named "NVL(COMM,0)".
    std::string text;
    for (char c : item)
      if (!std::isspace(static_cast<unsigned char>(c))) text += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    names.push_back(text);
  }
  return names;
}

// tw_view_column(query, k): the name of the view's k-th column, or NULL.
// The names of the last query asked about are kept: the dictionary's
// column view asks for each position in turn.
void FnViewColumn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // Kept per thread, so sessions on different threads need no lock. The cache is compared by the
  // query's full text, so a changed view is read anew.
  thread_local std::string last;
  thread_local std::vector<std::string> names;
  // The text is fetched before its byte count, because the fetch may convert the value and change
  // its length.
  const char* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const std::string_view query = p ? std::string_view(p, static_cast<size_t>(sqlite3_value_bytes(argv[0]))) : "";
  if (query != last) {
    last.assign(query);
    names = SelectListNames(query);
  }
  const sqlite3_int64 k = sqlite3_value_int64(argv[1]);
  // Positions count from 1. One outside the list gives NULL, which is also the answer where no
  // names could be read.
  if (k < 1 || k > static_cast<sqlite3_int64>(names.size())) return sqlite3_result_null(ctx);
  const std::string& name = names[static_cast<size_t>(k - 1)];
  sqlite3_result_text(ctx, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
}

// DECODE(expr, search, result, ..., [default]); NULL matches NULL.
void FnDecode(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // The function is registered for any number of arguments, so the minimum has to be enforced
  // here.
  if (argc < 3) return sqlite3_result_error(ctx, "decode: not enough arguments", -1);
  // Two numbers compare by value, so 1 matches 1.0. Any other pair compares by the bytes of its
  // text, so the number 10 matches the text '10'.
  auto equal = [](sqlite3_value* a, sqlite3_value* b) {
    int ta = sqlite3_value_type(a), tb = sqlite3_value_type(b);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL) return ta == tb;
    if ((ta == SQLITE_INTEGER || ta == SQLITE_FLOAT) && (tb == SQLITE_INTEGER || tb == SQLITE_FLOAT))
      return sqlite3_value_double(a) == sqlite3_value_double(b);
    int na = sqlite3_value_bytes(a), nb = sqlite3_value_bytes(b);
    return na == nb && std::memcmp(sqlite3_value_text(a), sqlite3_value_text(b), static_cast<size_t>(na)) == 0;
  };
  // Pairs start at 1. In decode(x, 1, 'a', 2, 'b', 'c') they are at 1 and 3, and i ends at 5, the
  // default. Without 'c' i ends equal to argc and the result is NULL.
  int i = 1;
  for (; i + 1 < argc; i += 2)
    if (equal(argv[0], argv[i])) return sqlite3_result_value(ctx, argv[i + 1]);
  if (i < argc) return sqlite3_result_value(ctx, argv[i]);
  sqlite3_result_null(ctx);
}

class SqliteSession;

// A nonzero return makes SQLite stop the running statement with SQLITE_INTERRUPT, which Fail
// reports as error 1013.
int Progress(void* p) { return static_cast<Session*>(p)->interrupted.load() ? 1 : 0; }

// Extended result codes are switched on for the connection, so the primary code has to be taken
// from the low byte before comparing.
[[noreturn]] void Fail(sqlite3* db, int rc) {
  if ((rc & 0xff) == SQLITE_INTERRUPT) Raise(1013, "user requested cancel of current operation");
  plat::srv::RaiseSqlite(db, rc);
}

// Joins a connection to the service's file with the server session that logs statements and takes
// part in checking them. Cursors keep a reference to this object and must be destroyed before it.
class SqliteSession final : public Session {
 public:
  SqliteSession(std::unique_ptr<plat::srv::ServerSession> server, const std::string& file) : server_(std::move(server)) {
    user = server_->user();
    service = server_->service();
    // Without the create flag a missing file is an error, not a new empty database. NOMUTEX leaves
    // out SQLite's own locking, so two threads must not use the connection at the same time.
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      Raise(1034, "cannot open the database of service \"" + service + "\" (" + why + ")");
    }
    sqlite3_busy_timeout(db_, 15000);
    sqlite3_extended_result_codes(db_, 1);
    // The handler runs about every 1000 virtual machine steps, so a cancel takes effect within a
    // running statement. The cast to Session* matches the one in Progress.
    sqlite3_progress_handler(db_, 1000, Progress, static_cast<Session*>(this));
    // The flag promises the same result for the same arguments, which lets SQLite reuse a result
    // within a statement. sysdate and user are registered without it, as neither depends on
    // arguments alone.
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db_, "sysdate", 0, SQLITE_UTF8, nullptr, FnSysdate, nullptr, nullptr);
    sqlite3_create_function(db_, "user", 0, SQLITE_UTF8, static_cast<Session*>(this), FnUser, nullptr, nullptr);
    for (int n = 1; n <= 3; ++n) {
      sqlite3_create_function(db_, "to_char", n, det, nullptr, FnToChar, nullptr, nullptr);
      sqlite3_create_function(db_, "to_date", n, det, nullptr, FnToDate, nullptr, nullptr);
    }
    sqlite3_create_function(db_, "decode", -1, det, nullptr, FnDecode, nullptr, nullptr);
    sqlite3_create_function(db_, "tw_view_column", 2, det, nullptr, FnViewColumn, nullptr, nullptr);
    // The views are temporary: they belong to this connection and are not written to the service's
    // file. They are made before check_ exists, so they are not checked as the user's statements.
    Exec(
        "PRAGMA foreign_keys=ON;"
        "CREATE TEMP VIEW IF NOT EXISTS dual AS SELECT 'X' AS DUMMY;"
        "CREATE TEMP VIEW IF NOT EXISTS \"v$version\" AS SELECT 'Tamber8 Enterprise Edition Release ' ||"
        " CASE WHEN release_code >= 6 THEN '8.0.5.0.0' ELSE '7.3.4.0.0' END || ' - Production' AS BANNER"
        " FROM main.sim_instance WHERE id = 1;");
    // From here on the statements the caller sends are checked as the user's.
    check_ = std::make_unique<plat::srv::StatementCheck>(db_);
  }
  ~SqliteSession() override {
    // The checker was built on the connection, so it goes first. sqlite3_close_v2 accepts
    // statements that are still open and frees the connection once they are finalized.
    check_.reset();
    if (db_) sqlite3_close_v2(db_);
  }
  plat::srv::StatementCheck& check() { return *check_; }

  std::unique_ptr<Cursor> NewCursor() override;
  void Commit() override {
    // Autocommit is on exactly when no transaction is open, so a commit with nothing begun does
    // nothing.
    if (!sqlite3_get_autocommit(db_)) Exec("COMMIT");
  }
  void Rollback() override {
    // Failures are not raised: SQLite ends the transaction by itself after some errors, and then
    // there is nothing left to roll back.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void Interrupt() override {}  // the progress handler reads the flag
  bool IsPostgres() const override { return false; }
  // Work is implicit transactions: the first changing statement begins one.
  void BeginForWrite() {
    // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here,
    // under the busy timeout, and not halfway through the work.
    if (sqlite3_get_autocommit(db_)) Exec("BEGIN IMMEDIATE");
  }
  void Exec(const char* sql) {
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) Fail(db_, rc);
  }
  sqlite3* db() { return db_; }
  plat::srv::ServerSession& server() { return *server_; }

 private:
  std::unique_ptr<plat::srv::ServerSession> server_;
  sqlite3* db_ = nullptr;
  std::unique_ptr<plat::srv::StatementCheck> check_;
};

// Binds a decimal number: as the integer or the double that a numeric column
// would make of it when that holds every digit; else as its text's bytes,
// which no column converts (SQLite would turn any number text into a double).
int BindDecimal(sqlite3_stmt* st, int idx, const std::string& text) {
  Decimal d;
  // Text that is no decimal number is bound as it stands. SQLITE_STATIC means that SQLite keeps
  // the pointer, so the caller's value must outlive the use of the statement.
  if (!ParseDecimal(text, d)) return sqlite3_bind_text(st, idx, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  int64_t integer = 0;
  double real = 0;
  switch (KeepDecimal(text, d, &integer, &real)) {
    case DecimalKeep::Integer: return sqlite3_bind_int64(st, idx, integer);
    case DecimalKeep::Double: return sqlite3_bind_double(st, idx, real);
    case DecimalKeep::Text: break;
  }
  return sqlite3_bind_blob(st, idx, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// atoi stops at the first character that is no digit, so "VARCHAR(80)" gives 80 and "NUMBER(10,2)"
// gives 10.
int SizeIn(const std::string& decl, int fallback) {
  size_t p = decl.find('(');
  if (p == std::string::npos) return fallback;
  return std::atoi(decl.c_str() + p + 1);
}

// The type comes from words found in the declared type, and the order of the tests matters: "LONG
// RAW" also contains RAW and LONG, so it has to be tested before either. An expression has no
// declared type and is described as text of 255.
Column Describe(sqlite3_stmt* st, int i) {
  Column c;
  const char* n = sqlite3_column_name(st, i);
  c.name = n ? n : "";
  const char* d = sqlite3_column_decltype(st, i);
  const std::string decl = Upper(d ? d : "");
  if (decl.empty()) {
    c.type = 1;
    c.size = c.display = 255;
  } else if (decl.find("DATE") != std::string::npos || decl.find("TIMESTAMP") != std::string::npos) {
    c.type = 12;
    c.size = 7;
    c.display = 19;
    c.date = true;
  } else if (decl.find("LONG RAW") != std::string::npos || decl.find("BLOB") != std::string::npos) {
    c.type = 24;
  } else if (decl.find("RAW") != std::string::npos) {
    c.type = 23;
    c.size = c.display = SizeIn(decl, 255);
  } else if (decl.find("LONG") != std::string::npos || decl.find("CLOB") != std::string::npos) {
    c.type = 8;
  } else if (decl.find("CHAR") != std::string::npos || decl.find("TEXT") != std::string::npos) {
    c.type = 1;
    c.size = c.display = SizeIn(decl, 0);
  } else if (decl.find("INT") != std::string::npos || decl.find("NUM") != std::string::npos ||
             decl.find("REAL") != std::string::npos || decl.find("FLOA") != std::string::npos ||
             decl.find("DOUB") != std::string::npos || decl.find("DEC") != std::string::npos) {
    c.type = 2;
    c.size = 22;
    c.display = 40;
  } else {
    c.type = 1;
    c.size = c.display = 255;
  }
  return c;
}

// Runs one of three kinds of statement, chosen in Prepare: a sequence statement (sequence_), an
// explained one (plan_insert_ set) or an ordinary one (st_ alone). Execute tests for them in that
// order.
class SqliteCursor final : public Cursor {
 public:
  explicit SqliteCursor(SqliteSession& s) : s_(s) {}
  ~SqliteCursor() override { Close(); }

  void Prepare(const std::string& sql, const std::vector<std::string>& names) override {
    Close();
    // A sequence statement is the server's to carry out (its rows are the dictionary's).
    sequence_ = plat::srv::IsSequenceStatement(original);
    if (sequence_) {
      index_.clear();
      cols_.clear();
      readonly_ = false;
      return;
    }
    if (PrepareExplain(sql)) return;
    // tail points into text, which is why text is declared outside the block: it must still exist
    // when the rest of it is examined below.
    const char* tail = nullptr;
    int rc;
    std::string text;
    {
      // The caller's text: within the user's privileges and schema.
      plat::srv::StatementCheck::Scope scope(s_.check(), s_.server(), sql);
      text = s_.check().Resolve(sql);
      rc = sqlite3_prepare_v3(s_.db(), text.data(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT, &st_,
                              &tail);
    }
    if (rc != SQLITE_OK) Fail(s_.db(), rc);
    // SQLite reports success with no statement for a text that holds only blanks or comments.
    if (!st_) Raise(900, "invalid SQL statement (empty statement)");
    // Blanks and semicolons may follow the statement. For "SELECT 1; SELECT 2" the S of the second
    // one raises 933, after the first has been finalized so that the cursor holds no statement.
    for (const char* p = tail; p && p < text.data() + text.size(); ++p) {
      if (!std::isspace(static_cast<unsigned char>(*p)) && *p != ';') {
        sqlite3_finalize(st_);
        st_ = nullptr;
        Raise(933, "SQL command not properly ended (one statement at a time)");
      }
    }
    index_.clear();
    // One entry per name, in the order Execute gets its values. A name that the statement does not
    // contain gives 0, and Execute passes over it. SQLite compares the whole name, including its
    // leading mark.
    for (const std::string& n : names) index_.push_back(sqlite3_bind_parameter_index(st_, n.c_str()));
    cols_.clear();
    const int nc = sqlite3_column_count(st_);
    for (int i = 0; i < nc; ++i) cols_.push_back(Describe(st_, i));
    readonly_ = sqlite3_stmt_readonly(st_) != 0;
  }
  const std::vector<Column>& Columns() override { return cols_; }

  void Execute(const std::vector<const Value*>& values) override {
    if (sequence_) return ExecuteSequence();
    if (!st_) Raise(1003, "no statement parsed");
    if (plan_insert_) return ExecuteExplain();
    // SQLite refuses to bind to a statement that is still being stepped, so the reset comes first.
    // Clearing makes a parameter that gets no value NULL and not the value of the last run.
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
    for (size_t k = 0; k < values.size() && k < index_.size(); ++k) {
      const int idx = index_[k];
      if (idx == 0) continue;
      const Value& v = *values[k];
      int rc = SQLITE_OK;
      switch (v.kind) {
        case Value::Kind::Null: rc = sqlite3_bind_null(st_, idx); break;
        case Value::Kind::Int: rc = sqlite3_bind_int64(st_, idx, v.i); break;
        case Value::Kind::Real: rc = sqlite3_bind_double(st_, idx, v.d); break;
        case Value::Kind::Decimal: rc = BindDecimal(st_, idx, v.s); break;
        case Value::Kind::Blob:
          // Blobs and texts are not copied, so the caller's values must stay unchanged until the
          // last row has been fetched.
          rc = sqlite3_bind_blob(st_, idx, v.s.data(), static_cast<int>(v.s.size()), SQLITE_STATIC);
          break;
        default: rc = sqlite3_bind_text(st_, idx, v.s.data(), static_cast<int>(v.s.size()), SQLITE_STATIC); break;
      }
      if (rc != SQLITE_OK) Fail(s_.db(), rc);
    }
    changes_ = 0;
    // Opens a log entry with secrets masked; Completed closes it with 0, or with the error's
    // number when a ServerError is thrown.
    size_t entry = s_.server().Announce("", plat::srv::MaskSecrets(original), nullptr, !cols_.empty());
    try {
      if (!readonly_) s_.BeginForWrite();
      // Without columns the statement runs to its end here. With columns nothing is stepped yet:
      // Next fetches the rows, and an error met while fetching is raised there.
      if (cols_.empty()) {
        for (;;) {
          int rc = sqlite3_step(st_);
          if (rc == SQLITE_DONE) break;
          if (rc != SQLITE_ROW) Fail(s_.db(), rc);
        }
        changes_ = sqlite3_changes64(s_.db());
        // The reset ends the statement before the dictionary is written on the same connection.
        sqlite3_reset(st_);
        // What a definition made, altered or dropped is the dictionary's too.
        if (s_.check().HasDefinitions()) s_.check().RecordDefinitions();
      }
    } catch (const plat::srv::ServerError& e) {
      s_.server().Completed(entry, e.number());
      // A failed statement is reset so that it holds no locks and can be executed again.
      sqlite3_reset(st_);
      throw;
    }
    s_.server().Completed(entry, 0);
  }

  bool Next() override {
    int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) {
      // Ends the read, so the cursor no longer holds its lock on the file. Callers must stop at
      // false, because a further call would step the statement from its first row again.
      sqlite3_reset(st_);
      return false;
    }
    sqlite3_reset(st_);
    Fail(s_.db(), rc);
  }

  // The connection is opened without its own mutex, so the column's value
  // is read once and then through the value routines, which look it up
  // no more.
  Cell Get(int col) override {
    Cell c;
    // What is stored decides the cell's kind, not the declared type that Columns gives. Pointers
    // into the value last until the next step, reset or finalize, and NULL leaves the cell as it
    // was constructed.
    sqlite3_value* v = sqlite3_column_value(st_, col);
    switch (sqlite3_value_type(v)) {
      case SQLITE_INTEGER:
        c.kind = Cell::Kind::Int;
        c.i = sqlite3_value_int64(v);
        break;
      case SQLITE_FLOAT:
        c.kind = Cell::Kind::Real;
        c.d = sqlite3_value_double(v);
        break;
      case SQLITE_TEXT:
        c.kind = Cell::Kind::Text;
        // The text is asked for before its length, so that the length is that of the UTF-8 form.
        c.p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        c.n = static_cast<size_t>(sqlite3_value_bytes(v));
        break;
      case SQLITE_BLOB:
        c.kind = Cell::Kind::Blob;
        c.p = static_cast<const char*>(sqlite3_value_blob(v));
        c.n = static_cast<size_t>(sqlite3_value_bytes(v));
        break;
      default:
        break;
    }
    return c;
  }
  int64_t Changes() override { return changes_; }
  void Close() override {
    // Clearing both pointers matters as much as finalizing: Execute chooses its path by them, and
    // Close can run again from the destructor.
    if (st_) sqlite3_finalize(st_);
    st_ = nullptr;
    if (plan_insert_) sqlite3_finalize(plan_insert_);
    plan_insert_ = nullptr;
  }

 private:
  // "EXPLAIN PLAN SET STATEMENT_ID = 'id' INTO table FOR statement": the
  // statement is checked as the user's and explained by the store's query
  // planner; each step becomes a row of the plan table (prepared here as the
  // user's insert), under a first row for the statement itself.
  bool PrepareExplain(const std::string& sql) {
    ExplainPlan plan;
    // False sends Prepare on to treat the text as an ordinary statement.
    if (!ReadExplainPlan(sql, plan)) return false;
    std::string id = std::move(plan.id);
    const std::string table = std::move(plan.table);
    const std::string statement = std::move(plan.statement);
    std::string text;
    {
      plat::srv::StatementCheck::Scope scope(s_.check(), s_.server(), statement);
      text = s_.check().Resolve(statement);
      // The statement is compiled once only to have it checked, so errors in it or missing
      // privileges appear at parse time. The probe is never run.
      sqlite3_stmt* probe = nullptr;
      const int rc = sqlite3_prepare_v2(s_.db(), text.c_str(), -1, &probe, nullptr);
      sqlite3_finalize(probe);
      if (rc != SQLITE_OK) Fail(s_.db(), rc);
    }
    const std::string explain = "EXPLAIN QUERY PLAN " + text;
    // The resolved text is used, so the planner sees the same objects that the check did.
    int rc = sqlite3_prepare_v2(s_.db(), explain.c_str(), -1, &st_, nullptr);
    if (rc != SQLITE_OK) Fail(s_.db(), rc);
    const std::string insert = "INSERT INTO " + table +
                               " (statement_id, timestamp, operation, options, object_owner, object_name, id,"
                               " parent_id, position) VALUES (?1, sysdate(), ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
    {
      plat::srv::StatementCheck::Scope scope(s_.check(), s_.server(), insert);
      const std::string resolved = s_.check().Resolve(insert);
      rc = sqlite3_prepare_v2(s_.db(), resolved.c_str(), -1, &plan_insert_, nullptr);
    }
    if (rc != SQLITE_OK) {
      // Without this the cursor would keep st_ and no insert, and Execute would treat the
      // planner's query as an ordinary statement.
      sqlite3_finalize(st_);
      st_ = nullptr;
      Fail(s_.db(), rc);
    }
    size_t v = 0;
    while (v < text.size() && std::isspace(static_cast<unsigned char>(text[v]))) ++v;
    size_t ve = v;
    while (ve < text.size() && std::isalpha(static_cast<unsigned char>(text[ve]))) ++ve;
    // The verb comes from the resolved text; "select ..." makes the first row's operation "SELECT
    // STATEMENT".
    verb_ = text.substr(v, ve - v);
    for (char& c : verb_) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    plan_id_ = std::move(id);
    index_.clear();
    // An explained statement returns no rows of its own; its result is what it adds to the plan
    // table.
    cols_.clear();
    readonly_ = false;
    return true;
  }

  void ExecuteSequence() {
    changes_ = 0;
    size_t entry = s_.server().Announce("", plat::srv::MaskSecrets(original), nullptr, false);
    try {
      // The sequence statement joins the session's transaction, opening one if there is none.
      s_.BeginForWrite();
      plat::srv::RunSequenceStatement(s_.db(), s_.server(), original);
    } catch (const plat::srv::ServerError& e) {
      s_.server().Completed(entry, e.number());
      throw;
    }
    s_.server().Completed(entry, 0);
  }

  void ExecuteExplain() {
    struct Step {
      int64_t id, parent;
      std::string detail;
    };
    // The steps are read to the end and the planner's query is reset before the first insert, so
    // no read is open while the plan table is written.
    std::vector<Step> steps;
    sqlite3_reset(st_);
    for (int rc; (rc = sqlite3_step(st_)) != SQLITE_DONE;) {
      if (rc != SQLITE_ROW) Fail(s_.db(), rc);
      // The planner's columns are the step's id, its parent's id, an unused one and the detail
      // text.
      const char* d = reinterpret_cast<const char*>(sqlite3_column_text(st_, 3));
      steps.push_back({sqlite3_column_int64(st_, 0), sqlite3_column_int64(st_, 1), d ? d : ""});
    }
    sqlite3_reset(st_);
    size_t entry = s_.server().Announce("", plat::srv::MaskSecrets(original), nullptr, false);
    try {
      s_.BeginForWrite();
      auto put = [&](const std::string& operation, const std::string& options, const std::string& owner,
                     const std::string& object, int64_t id, const int64_t* parent, int64_t position) {
        // The insert is reused for each row and must be reset before it is bound again. The texts
        // are copied (SQLITE_TRANSIENT) because several are temporaries of the caller.
        sqlite3_reset(plan_insert_);
        sqlite3_bind_text(plan_insert_, 1, plan_id_.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(plan_insert_, 2, operation.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(plan_insert_, 3, options.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(plan_insert_, 4, owner.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(plan_insert_, 5, object.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(plan_insert_, 6, id);
        if (parent)
          sqlite3_bind_int64(plan_insert_, 7, *parent);
        else
          sqlite3_bind_null(plan_insert_, 7);
        sqlite3_bind_int64(plan_insert_, 8, position);
        // The code is kept before the reset, which ends the insert whether it succeeded or not.
        const int rc = sqlite3_step(plan_insert_);
        sqlite3_reset(plan_insert_);
        if (rc != SQLITE_DONE) Fail(s_.db(), rc);
        ++changes_;
      };
      // Counts the inserted rows, so a plan of 3 steps reports 4 changes with the row for the
      // statement.
      changes_ = 0;
      put(verb_ + " STATEMENT", "", "", "", 0, nullptr, 0);
      std::vector<std::pair<int64_t, int64_t>> ids;  // the planner's id, the row's
      std::vector<std::pair<int64_t, int64_t>> children;  // the row's parent, its children so far
      for (size_t k = 0; k < steps.size(); ++k) {
        const Step& step = steps[k];
        // The planner's ids have gaps, so they are translated to row numbers. Steps with ids 3
        // (parent 0) and 9 (parent 3) become row 1 under row 0 and row 2 under row 1. A parent
        // that is not in the list means the statement's row, 0.
        int64_t parent = 0;
        for (const auto& [from, to] : ids)
          if (from == step.parent) parent = to;
        // The position counts the steps under one parent: the first gets 1 and starts the parent's
        // counter, the next gets 2.
        int64_t position = 1;
        bool seen = false;
        for (auto& [p, n] : children)
          if (p == parent) {
            position = ++n;
            seen = true;
          }
        if (!seen) children.emplace_back(parent, 1);
        const int64_t id = static_cast<int64_t>(k) + 1;
        ids.emplace_back(step.id, id);
        // "SCAN T", "SEARCH T USING INDEX I (A=?)", "USE TEMP B-TREE FOR ORDER BY"
        std::string operation = step.detail, options, owner, object;
        // "SEARCH T USING INDEX I (A=?)" splits into operation SEARCH, object T and options "USING
        // INDEX I (A=?)". For other steps, such as "USE TEMP B-TREE FOR ORDER BY", the first word
        // is the operation and the rest the options.
        const size_t sp = step.detail.find(' ');
        if (sp != std::string::npos) {
          operation = step.detail.substr(0, sp);
          options = step.detail.substr(sp + 1);
          if (operation == "SCAN" || operation == "SEARCH") {
            const size_t e = options.find(' ');
            // The object is taken out before options is cut down, since both come from the same
            // text. For "SCAN T" no blank follows the name and the options end up empty.
            object = options.substr(0, e);
            options = e == std::string::npos ? std::string() : options.substr(e + 1);
            // A name such as "HR.EMP" is split into owner HR and object EMP; without a point the
            // owner stays empty.
            if (const size_t dot = object.find('.'); dot != std::string::npos) {
              owner = object.substr(0, dot);
              object = object.substr(dot + 1);
            }
          }
        }
        put(operation, options, owner, object, id, &parent, position);
      }
    } catch (const plat::srv::ServerError& e) {
      s_.server().Completed(entry, e.number());
      throw;
    }
    s_.server().Completed(entry, 0);
  }

  // Set while an EXPLAIN PLAN is prepared; together with st_, which then holds the planner's
  // query, it is what Execute tests for.
  sqlite3_stmt* plan_insert_ = nullptr;
  std::string plan_id_, verb_;
  SqliteSession& s_;
  sqlite3_stmt* st_ = nullptr;
  // The statement's parameter number for each name given to Prepare, 0 where it has none.
  std::vector<int> index_;
  std::vector<Column> cols_;
  // False makes Execute open a write transaction first. It comes from SQLite's own judgement of
  // the compiled statement.
  bool readonly_ = true;
  bool sequence_ = false;  // a sequence statement, run by the server
  int64_t changes_ = 0;
};

std::unique_ptr<Cursor> SqliteSession::NewCursor() { return std::make_unique<SqliteCursor>(*this); }

}  // namespace

std::unique_ptr<Session> LogonSqlite(const std::string& user, const std::string& password, const std::string& service,
                                     const std::string& file) {
  // The server checks the user and the instance, and makes the file on first use.
  auto server = plat::srv::ServerSession::Logon(user, password, service);
  // An empty file name means the database that the server session uses. The path is taken before
  // server is moved into the new session, after which it could not be asked.
  const std::string path = file.empty() ? server->db().path() : file;
  return std::make_unique<SqliteSession>(std::move(server), path);
}

}  // namespace plat::tw
