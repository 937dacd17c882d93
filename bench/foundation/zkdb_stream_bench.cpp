// Fetching 100,000 and 1,000,000 rows of 5 columns through a stream from the
// embedded SQLite service, beside SQLite's own step and five column reads
// through its C API on the same table; prints the ratios and the growth.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sqlite3.h>

#include "bench_ratio.h"
#include "plat/server/simulator.h"
#include "zkdb_connection.h"
#include "zkdb_txn.h"
#include "zkdt_date.h"
#include "zkva_float.h"
#include "zkva_int.h"

namespace {

// Compares fetching rows through a repository stream with stepping the same SELECT through the
// SQLite C API. Both benchmarks share one Fixture, which creates a database in a temporary folder,
// connects to it and fills one table with a million rows. Each run limits its query to the wanted
// count and reports an error if the last pass saw a different number of rows. The main function
// hands the run names to bench::Main in pairs, for the ratios and for the growth.
constexpr const char* kQuery = "SELECT id, name, amount, made, code FROM zt_bench";
// The same rows, the first n of them.
std::string Query(long n) { return std::string(kQuery) + " LIMIT " + std::to_string(n); }
constexpr long kRows = 1000000;

struct Fixture {
  std::string dir, db, connect;
  std::string table = "zt_bench";  // as SQLite holds it
  Fixture() {
    char tmpl[] = "/tmp/zkdb-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    db = dir + "/bench.db";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the connection below needs the service entry.
    std::ofstream(dir + "/services") << "BENCH = sqlite:" << db << "\n";
    setenv("TAMBER_SERVICES", (dir + "/services").c_str(), 1);
    setenv("TAMBER_REGISTRY", (dir + "/registry").c_str(), 1);
    setenv("local_connection", "LOCAL", 1);
    const std::string password = "bench-password";
    plat::srv::sim::SetUser("BENCH", "BENCH", password, false);
    connect = "BENCH/" + password + "@BENCH";
    ZKDB_Connection::ConnectToRepository(ZKST_String(connect));
    ZKDB_ReadWriteRepositoryTxn t;
    t.ExecuteSql(ZKST_String("CREATE TABLE zt_bench (id INTEGER, name VARCHAR2(30), amount NUMBER, made DATE, "
                             "code VARCHAR2(10))"),
                 nullptr);
    // The commit makes the new table visible to the separate SQLite connection opened next and
    // releases the write lock which that connection needs.
    t.Commit();
    // The rows go in beside the server, into the table it keeps for the
    // user (a user's statement may name only tables, not a WITH query's).
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(this->db.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      // The table may be stored under either of two names. The one found is put in double quotes,
      // because an unquoted bench.zt_bench would be read as table zt_bench in a schema called
      // bench.
      if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND lower(name) IN "
                                 "('zt_bench', 'bench.zt_bench')",
                             -1, &st, nullptr) == SQLITE_OK &&
          sqlite3_step(st) == SQLITE_ROW)
        table = "\"" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + "\"";
      sqlite3_finalize(st);
      // The recursive query counts x from 1 to kRows and derives each column from it. For x = 97
      // the row is 97, 'name 97', 24.25, a time 97 seconds after the base, and 'C0', since 97 % 97
      // is 0.
      const std::string fill = "INSERT INTO " + table + " WITH RECURSIVE g(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                               "FROM g WHERE x < " + std::to_string(kRows) + ") SELECT x, 'name ' || x, x * 0.25, "
                               "datetime(1600000000 + x, 'unixepoch'), 'C' || (x % 97) FROM g";
      sqlite3_exec(db, fill.c_str(), nullptr, nullptr, nullptr);
      // Moves what a write-ahead log holds into the database file and empties the log, so the
      // timed reads need not look rows up there.
      sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
  }
  // Disconnects before deleting the files under the connection. The error_code overload reports a
  // failure without throwing, which matters in a destructor.
  ~Fixture() {
    ZKDB_Connection::DisconnectRepository();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

// The static is built on the first call and reused by later ones, so the table is filled once per
// process.
Fixture& F() {
  static Fixture f;
  return f;
}

void BM_StreamFetch(benchmark::State& state) {
  // Called ahead of the loop so that building the fixture is not timed.
  F();
  long rows = 0;
  for (auto _ : state) {
    ZKDB_ReadOnlyRepositoryTxn t;
    ZKVA_Int id;
    ZKST_String name, code;
    ZKVA_Float amount;
    ZKDT_Date made;
    ZKLI_List out;
    // The targets are appended in the column order of kQuery: id, name, amount, made, code.
    out.Append(&id);
    out.Append(&name);
    out.Append(&amount);
    out.Append(&made);
    out.Append(&code);
    t.OpenStream(ZKST_String(Query(state.range(0))), nullptr, &out);
    rows = 0;
    while (t.Select() == 7083) ++rows;
    t.CloseStream();
    t.Commit();
    benchmark::DoNotOptimize(rows);
  }
  if (rows != state.range(0)) state.SkipWithError("wrong row count");
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_StreamFetch)->Arg(kRows / 10)->Arg(kRows)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The peer: the same query stepped through the C API, each of the five
// columns read in the form the stream asks for.
void BM_SqliteCApi(benchmark::State& state) {
  F();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(F().db.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    state.SkipWithError("cannot open the database");
    // SQLite usually hands back a handle even when opening fails, and it still has to be closed.
    sqlite3_close(db);
    return;
  }
  const std::string query = "SELECT id, name, amount, made, code FROM " + F().table + " LIMIT " +
                            std::to_string(state.range(0));
  long rows = 0;
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    // Prepared anew in each pass, as the stream is also opened anew in each of its passes.
    sqlite3_prepare_v2(db, query.c_str(), -1, &st, nullptr);
    rows = 0;
    long long sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      sum += sqlite3_column_int64(st, 0);
      // Text columns add their length plus one. The row with id 1 gives 1 + 7 + 0 + 20 + 3 = 31,
      // its amount of 0.25 being cut to 0. The sum keeps the reads from being optimised away.
      sum += sqlite3_column_bytes(st, 1) + (sqlite3_column_text(st, 1) ? 1 : 0);
      sum += static_cast<long long>(sqlite3_column_double(st, 2));
      sum += sqlite3_column_bytes(st, 3) + (sqlite3_column_text(st, 3) ? 1 : 0);
      sum += sqlite3_column_bytes(st, 4) + (sqlite3_column_text(st, 4) ? 1 : 0);
      ++rows;
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sum);
  }
  sqlite3_close(db);
  if (rows != state.range(0)) state.SkipWithError("wrong row count");
}
BENCHMARK(BM_SqliteCApi)->Arg(kRows / 10)->Arg(kRows)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  // The first list sets the stream against the C API at equal sizes, the second sets each one's
  // 1,000,000 rows against its own 100,000.
  return bench::Main(argc, argv, {{"BM_StreamFetch/100000", "BM_SqliteCApi/100000"},
                                  {"BM_StreamFetch/1000000", "BM_SqliteCApi/1000000"}},
                     {{"BM_StreamFetch/1000000", "BM_StreamFetch/100000"},
                      {"BM_SqliteCApi/1000000", "BM_SqliteCApi/100000"}});
}
