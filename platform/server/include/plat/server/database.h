// The SQLite store behind one service: one file, one connection per thread,
// prepared statements cached per connection.
#pragma once

#include "plat/api.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "plat/server/services.h"

struct sqlite3;
struct sqlite3_stmt;

namespace plat::srv {

class StatementCheck;

// A named bind: name includes its prefix (":name").
struct PLAT_API Bind {
  enum class Kind { Text, Int, Blob, Null };
  std::string_view name;
  Kind kind = Kind::Text;
  std::string_view data;  // Text and Blob
  int64_t number = 0;     // Int

  static Bind Text(std::string_view n, std::string_view v) { return {n, Kind::Text, v, 0}; }
  static Bind Int(std::string_view n, int64_t v) { return {n, Kind::Int, {}, v}; }
  static Bind Blob(std::string_view n, std::string_view v) { return {n, Kind::Blob, v, 0}; }
  static Bind Null(std::string_view n) { return {n, Kind::Null, {}, 0}; }
};

// Rows of a query: cells row by row, every value as text (NULL = "").
struct PLAT_API Rows {
  int columns = 0;
  std::vector<std::string> headings;  // left empty when withHeadings is false
  bool withHeadings = true;
  std::vector<std::string> cells;
  size_t count() const { return columns ? cells.size() / columns : 0; }
  const std::string& at(size_t row, int col) const { return cells[row * columns + col]; }
};

class PLAT_API Database {
 public:
  // The store of a service, shared by every session on it in this process.
  // Creates the file, the dictionary, the repository tables and the demo
  // contents when the file does not exist yet.
  static std::shared_ptr<Database> Open(const Service& service);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  const std::string& path() const { return path_; }
  const std::string& serviceName() const { return service_; }

  // This thread's connection (opened on first use).
  sqlite3* Connection();
  // The checks of users' statements on this thread's connection.
  StatementCheck& Check();
  // A prepared statement of this thread's connection, reset and with its
  // binds cleared; prepared once per connection. Exactly one statement:
  // trailing text other than blanks and ";" is refused.
  sqlite3_stmt* Prepare(std::string_view sql);

  // Users' statements kept prepared to run again with other values (an
  // INSERT whose values are parameters), per user and text. A kept
  // statement holds only while nothing it was checked against changed: the
  // privileges and owners, another connection's changes, this connection's
  // schema, and no other user's statement checked since. KeptUserStatement
  // hands the statement over (null when none holds; the caller finalises it
  // on a failure); KeepUserStatement takes it back after a run that went
  // well, the statement reset and its binds cleared. checked: it was
  // prepared (and checked) since KeptUserStatement, as the one statement.
  sqlite3_stmt* KeptUserStatement(std::string_view user, std::string_view text);
  void KeepUserStatement(std::string_view user, std::string_view text, sqlite3_stmt* st, bool checked);

  // Runs one statement with named binds; rows go to out when given.
  // SQLite failures become ServerError with the number a server would give.
  void Execute(std::string_view sql, const Bind* binds, size_t nbinds, Rows* out);
  void Execute(std::string_view sql, const std::vector<Bind>& binds = {}, Rows* out = nullptr) {
    Execute(sql, binds.data(), binds.size(), out);
  }
  // Rows changed by this thread's last statement.
  int Changes();

  // Transactions on this thread's connection: Begin takes the write lock
  // at once (BEGIN IMMEDIATE), BeginRead takes locks as statements need them.
  void Begin();
  void BeginRead();
  void Commit();
  void Rollback();
  bool InTransaction();

  // Runs a script of several statements (schema files); no binds.
  void ExecScript(const std::string& sql);

  // Closes this thread's cached statements and connection (used before a
  // file is removed).
  void CloseThreadConnection();

 private:
  struct Conn;
  Database(std::string path, std::string service);
  Conn& ThreadConn();
  sqlite3_stmt* Prepare(Conn& c, std::string_view sql);
  // True when it filled a new database.
  bool Initialise();

  std::string path_, service_;
  uint64_t serial_;
  std::mutex mu_;
  std::unordered_map<std::thread::id, std::unique_ptr<Conn>> conns_;
};

// Maps a SQLite failure (code and message) to the server's error.
[[noreturn]] PLAT_API void RaiseSqlite(sqlite3* db, int rc);

}  // namespace plat::srv
