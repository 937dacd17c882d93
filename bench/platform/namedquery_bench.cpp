// Named queries against DEMO beside the same prepared query issued directly
// through the SQLite C API, 10,000 of each per iteration; and a worksheet
// script of 10,000 single-row INSERTs run by the session (no display) beside
// the same statements run through the SQLite C API between BEGIN and COMMIT.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "bench_demo.h"
#include "bench_ratio.h"
#include "plat/server/database.h"
#include "plat/server/services.h"
#include "plat/server/simulator.h"
#include "plat/sql/cowubses.h"

namespace {

// Times the session against plain SQLite on one DEMO database, once for reads and once for
// inserts. Each run calls TheDemo first, since that sets the services file in which DEMO is then
// looked up; the SQLite sides open the target found there themselves. Logon, connection and tables
// are made before the timed loops, so a loop holds just the repeated work. main then names the
// pairs whose times are divided.
constexpr int kQueries = 10000;

using bench::TheDemo;

void BM_NamedQuery(benchmark::State& state) {
  TheDemo();
  CoWubSes ses;
  const std::string pw = plat::srv::sim::DemoPassword();
  if (ses.OpenSession("SYSTEM", pw.c_str(), "DEMO", 0) != 0) {
    state.SkipWithError("no logon");
    return;
  }
  for (auto _ : state) {
    for (int i = 0; i < kQueries; ++i) {
      QveDataSet* rows = nullptr;
      ses.DoDataSQLAction("HXKGetTablespaces", &rows, nullptr, nullptr);
      benchmark::DoNotOptimize(rows->GetItem(0, 0));
      // The data set belongs to the caller, and freeing it counts in the time, as the release of
      // the peer's vector does.
      delete rows;
    }
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
}

void BM_DirectQuery(benchmark::State& state) {
  TheDemo();
  plat::srv::sim::DemoPassword();  // makes the database
  sqlite3* db = nullptr;
  sqlite3_open_v2(plat::srv::ResolveService("DEMO").target.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v3(db, "SELECT name FROM sim_tablespace ORDER BY name", -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
  for (auto _ : state) {
    for (int i = 0; i < kQueries; ++i) {
      // Rows are copied into strings so that this side too ends with a result in memory, not just
      // a stepped cursor.
      std::vector<std::string> cells;
      while (sqlite3_step(st) == SQLITE_ROW)
        cells.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0));
      sqlite3_reset(st);
      benchmark::DoNotOptimize(cells.front());
    }
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

constexpr int kInserts = 10000;

std::string InsertScript(const std::string& table) {
  std::string s;
  for (int i = 0; i < kInserts; ++i)
    s += "INSERT INTO " + table + " (id, label) VALUES (" + std::to_string(i) + ", 'row " + std::to_string(i) + "');\n";
  return s;
}

// Supplies the password that the connect line of BM_WorksheetInserts leaves out: the text goes
// into buffer 1, its length without the terminating zero into lens[1].
int32_t OnLogon(void*, char** bufs, uint32_t* lens, int32_t*, void*) {
  const std::string pw = plat::srv::sim::DemoPassword();
  std::snprintf(bufs[1], kWubPasswordBufferSize, "%s", pw.c_str());
  lens[1] = static_cast<uint32_t>(pw.size());
  return 0;
}

void BM_WorksheetInserts(benchmark::State& state) {
  TheDemo();
  CoWubSes ses;
  ses.InitializeWorkSheet(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, OnLogon);
  ses.ExecuteBuffer("connect SYSTEM@DEMO\nCREATE TABLE bench_rows (id INTEGER, label TEXT);\n", nullptr, nullptr);
  const std::string script = InsertScript("bench_rows") + "COMMIT;\n";
  auto db = plat::srv::Database::Open(plat::srv::ResolveService("DEMO"));
  for (auto _ : state) {
    ses.ExecuteBuffer(script, nullptr, nullptr);
    state.PauseTiming();
    // The rows went in: the run is no empty loop.
    plat::srv::Rows n;
    // Exactly 10,000 rows must be there, which relies on the delete below: rows left from one
    // iteration would make the next count 20,000.
    db->Execute("SELECT count(*) FROM bench_rows", {}, &n);
    if (n.count() != 1 || n.at(0, 0) != std::to_string(kInserts)) state.SkipWithError("the rows did not go in");
    ses.ExecuteBuffer("DELETE FROM bench_rows;\nCOMMIT;\n", nullptr, nullptr);
    state.ResumeTiming();
  }
  // The library may call this function again with more iterations, and the next CREATE TABLE needs
  // the name free; BM_DirectInserts drops its table likewise.
  ses.ExecuteBuffer("DROP TABLE bench_rows;\n", nullptr, nullptr);
  state.SetItemsProcessed(state.iterations() * kInserts);
}

void BM_DirectInserts(benchmark::State& state) {
  TheDemo();
  sqlite3* db = nullptr;
  sqlite3_open_v2(plat::srv::ResolveService("DEMO").target.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_exec(db, "CREATE TABLE bench_peer (id INTEGER, label TEXT)", nullptr, nullptr, nullptr);
  const std::string script = InsertScript("bench_peer");
  for (auto _ : state) {
    // As the shell runs a script: each statement prepared from its text, run and finalised.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    const char* p = script.c_str();
    while (*p) {
      sqlite3_stmt* st = nullptr;
      const char* tail = nullptr;
      if (sqlite3_prepare_v2(db, p, -1, &st, &tail) != SQLITE_OK || !st) break;
      sqlite3_step(st);
      sqlite3_finalize(st);
      // tail stands just past the semicolon. Skipping the newline after it brings p to the next
      // INSERT or, after the last, to the terminating zero that ends the loop.
      p = tail;
      while (*p == '\n') ++p;
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    state.PauseTiming();
    sqlite3_exec(db, "DELETE FROM bench_peer", nullptr, nullptr, nullptr);
    state.ResumeTiming();
  }
  sqlite3_exec(db, "DROP TABLE bench_peer", nullptr, nullptr, nullptr);
  state.SetItemsProcessed(state.iterations() * kInserts);
  sqlite3_close(db);
}

BENCHMARK(BM_NamedQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorksheetInserts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectInserts)->Unit(benchmark::kMillisecond);

}  // namespace

// A ratio above 1 means the session is slower: 30 ms against 20 ms prints 1.500. A name that no
// run has leaves its pair without a ratio.
int main(int argc, char** argv) {
  return bench::Main(argc, argv, {{"BM_NamedQuery", "BM_DirectQuery"}, {"BM_WorksheetInserts", "BM_DirectInserts"}},
                     {});
}
