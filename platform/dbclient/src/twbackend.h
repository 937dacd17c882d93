// The backends behind the cursor interface: a session per logon and its
// cursors. Backends raise plat::srv::ServerError with the server's numbers.
// Session and Cursor are exported from plat_dbclient_tw: the PostgreSQL
// backend is a module of its own (plat_dbclient_pg) whose classes derive
// from them.
#pragma once

#include "plat/api.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "plat/twdialect.h"

namespace plat::tw {

// A bound value, copied at bind time.
struct Value {
  enum class Kind { Null, Int, Real, Text, Date, Blob, RowId, Decimal };
  Kind kind = Kind::Null;
  int64_t i = 0;
  double d = 0;
  // Text, Blob; Date as "YYYY-MM-DD HH:MM:SS"; RowId's 16 bytes; Decimal as
  // the number's text
  std::string s;
};

// One column of the current row.
struct Cell {
  enum class Kind { Null, Int, Real, Text, Blob };
  Kind kind = Kind::Null;
  int64_t i = 0;
  double d = 0;
  const char* p = nullptr;  // Text, Blob
  size_t n = 0;
};

struct Column {
  std::string name;
  short type = 1;   // server type code
  int size = 0;     // server size
  int display = 0;  // display size; 0 for long columns
  bool date = false;
};

class PLAT_API Cursor {
 public:
  virtual ~Cursor() = default;
  // The statement as the caller wrote it (for the server's statement log).
  std::string original;
  // Prepares the (rewritten) statement; binds are by name (":name").
  virtual void Prepare(const std::string& sql, const std::vector<std::string>& names) = 0;
  virtual const std::vector<Column>& Columns() = 0;
  // Runs the statement with the values of the names given at Prepare.
  // A query is left before its first row.
  virtual void Execute(const std::vector<const Value*>& values) = 0;
  // The next row of a query; false at the end.
  virtual bool Next() = 0;
  virtual Cell Get(int col) = 0;
  // The current row's row identifier of column col (16 bytes).
  virtual void RowId(int col, unsigned char out[16]);
  virtual int64_t Changes() = 0;
  virtual void Close() = 0;
};

class PLAT_API Session {
 public:
  virtual ~Session() = default;
  virtual std::unique_ptr<Cursor> NewCursor() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  // Interrupts the running call; called from another thread, under callMu.
  virtual void Interrupt() = 0;
  virtual bool IsPostgres() const = 0;

  std::string user;  // upper-cased logon user
  std::string service;

  // Call bracketing for the interrupt: a break reaches a session only while a
  // call runs on it.
  std::mutex callMu;
  int inCall = 0;
  std::atomic<bool> interrupted{false};
  bool lost = false;

  int lastCode = 0;
  std::string lastText;
};

// Logs on; throws ServerError.
std::unique_ptr<Session> LogonSqlite(const std::string& user, const std::string& password,
                                     const std::string& service, const std::string& file);
// In the module plat_dbclient_pg, whose one entry kPostgresLogonEntry
// (PostgresLogonFn) makes a session with it; the caller owns the session.
// The module links the server's client library, so that no program loads
// that library and its dependencies before it logs on to a PostgreSQL service.
std::unique_ptr<Session> LogonPostgres(const std::string& user, const std::string& password,
                                       const std::string& service, const std::string& conninfo);
inline constexpr const char* kPostgresModule = "plat_dbclient_pg";
inline constexpr const char* kPostgresLogonEntry = "tw_postgres_logon";
using PostgresLogonFn = Session* (*)(const char* user, const char* password, const char* service,
                                     const char* conninfo);

// ---- dialect ----

// Rewritten, OwnerCheck and Rewrite: plat/twdialect.h.

// "EXPLAIN PLAN SET STATEMENT_ID = 'id' INTO table FOR statement", read
// into its parts (verb left to the backend that needs it); false when the
// text is not such a statement, a server error (905, 903) when it is one
// without its keywords or with a table name that is none.
struct ExplainPlan {
  std::string id, table, statement, verb;
};
PLAT_API bool ReadExplainPlan(const std::string& sql, ExplainPlan& out);

// Date texts: "YYYY-MM-DD HH:MM:SS" to "MM/DD/YYYY HH24:MI:SS" and back;
// false when the text is not of that form.
PLAT_API bool IsoToDisplay(const char* p, size_t n, char out[20]);
PLAT_API bool DisplayToIso(std::string_view text, std::string& out);

// The shortest text that reads back as exactly this double; answers its length.
size_t RealText(double d, char* out, size_t room);

// A decimal number as its digits without leading and trailing zeros and the
// power of ten of the last digit.
struct Decimal {
  bool negative = false;
  std::string digits;
  long exponent = 0;
  bool operator==(const Decimal& o) const {
    return negative == o.negative && digits == o.digits && exponent == o.exponent;
  }
};
// False for a text that is no decimal number ([sign] digits [. digits] [E [sign] digits]).
bool ParseDecimal(std::string_view t, Decimal& out);
// How the embedded backend keeps a decimal number without changing its
// digits: as a 64-bit integer, as a double, or else only as its text.
enum class DecimalKeep { Integer, Double, Text };
DecimalKeep KeepDecimal(std::string_view text, const Decimal& d, int64_t* integer, double* real);

}  // namespace plat::tw
