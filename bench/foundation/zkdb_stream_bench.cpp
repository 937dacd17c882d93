// Fetching 1,000,000 rows of 5 columns through a stream from the embedded
// SQLite service, and the sqlite3 command-line shell running the same query
// to /dev/null for comparison (skipped when the shell is not installed).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "plat/server/simulator.h"
#include "zkdb_connection.h"
#include "zkdb_txn.h"
#include "zkdt_date.h"
#include "zkva_float.h"
#include "zkva_int.h"

namespace {

constexpr const char* kQuery = "SELECT id, name, amount, made, code FROM zt_bench";
constexpr long kRows = 1000000;

struct Fixture {
  std::string dir, db, connect;
  Fixture() {
    char tmpl[] = "/tmp/zkdb-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    db = dir + "/bench.db";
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
    t.ExecuteSql(ZKST_String("INSERT INTO zt_bench WITH RECURSIVE g(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM g "
                             "WHERE x < " + std::to_string(kRows) + ") SELECT x, 'name ' || x, x * 0.25, "
                             "datetime(1600000000 + x, 'unixepoch'), 'C' || (x % 97) FROM g"),
                 nullptr);
    t.Commit();
  }
  ~Fixture() {
    ZKDB_Connection::DisconnectRepository();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

void BM_StreamFetch(benchmark::State& state) {
  F();
  long rows = 0;
  for (auto _ : state) {
    ZKDB_ReadOnlyRepositoryTxn t;
    ZKVA_Int id;
    ZKST_String name, code;
    ZKVA_Float amount;
    ZKDT_Date made;
    ZKLI_List out;
    out.Append(&id);
    out.Append(&name);
    out.Append(&amount);
    out.Append(&made);
    out.Append(&code);
    t.OpenStream(ZKST_String(kQuery), nullptr, &out);
    rows = 0;
    while (t.Select() == 7083) ++rows;
    t.CloseStream();
    t.Commit();
    benchmark::DoNotOptimize(rows);
  }
  if (rows != kRows) state.SkipWithError("wrong row count");
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_StreamFetch)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SqliteShell(benchmark::State& state) {
  F();
  if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0) {
    state.SkipWithError("the sqlite3 shell is not installed");
    return;
  }
  const std::string cmd = "sqlite3 '" + F().db + "' '" + kQuery + "' > /dev/null";
  for (auto _ : state) {
    int rc = std::system(cmd.c_str());
    benchmark::DoNotOptimize(rc);
  }
}
BENCHMARK(BM_SqliteShell)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
