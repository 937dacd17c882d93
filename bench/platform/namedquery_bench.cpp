// Named queries against DEMO beside the same prepared query issued directly
// through the SQLite C API, 10,000 of each per iteration.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "bench_demo.h"
#include "plat/server/services.h"
#include "plat/server/simulator.h"
#include "plat/sql/cowubses.h"

namespace {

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

BENCHMARK(BM_NamedQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectQuery)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
