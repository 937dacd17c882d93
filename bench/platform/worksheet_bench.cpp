// A three-column query of 10^5 (and 10^6) rows, generated or read from a
// stored table, run through the worksheet session to a spool file, beside the
// sqlite3 shell printing the same query from the same database to a file; and
// the whole QVW program (its display pane included) running a script that
// spools that query, and a script of 10^4 single-row INSERTs, each beside the
// sqlite3 shell with the same work (the INSERTs between BEGIN and COMMIT).
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "bench_demo.h"
#include "plat/server/services.h"
#include "plat/server/simulator.h"
#include "plat/sql/cowubses.h"

namespace {

using bench::TheDemo;

std::string Generated(int64_t rows) {
  return "with recursive c(n) as (select 1 union all select n + 1 from c where n < " + std::to_string(rows) +
         ") select n, n * 2 as twice, 'row ' || n as label from c";
}

std::string Query(int64_t rows) { return Generated(rows) + ";"; }

// The stored table of a count of rows, made once per process (outside any
// timing) by the worksheet session itself, so that it is SYSTEM's table in
// the dictionary as one a user made.
std::string TableName(int64_t rows) { return "bench_spool_" + std::to_string(rows); }
void MakeTable(int64_t rows);
std::string TableQuery(int64_t rows) {
  MakeTable(rows);
  return "select n, twice, label from " + TableName(rows) + ";";
}

off_t SizeOf(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

// What the worksheet does with the session: the event record kept and the
// next slice run from the "event loop"; output counted as a display would take it.
struct Sink {
  CoWubSes* session = nullptr;
  std::string password;
  size_t bytes = 0;
};
int32_t OnAsync(void*, void* ctx, void* event) {
  static_cast<Sink*>(ctx)->session->StoreAsyncEvent(event);
  return 0;
}
int32_t OnOutput(void*, const char*, uint32_t n, void* ctx, int32_t) {
  static_cast<Sink*>(ctx)->bytes += n;
  return 0;
}
int32_t OnLogon(void*, char** bufs, uint32_t* lens, int32_t*, void* ctx) {
  const std::string& pw = static_cast<Sink*>(ctx)->password;
  std::snprintf(bufs[1], kWubPasswordBufferSize, "%s", pw.c_str());
  lens[1] = static_cast<uint32_t>(pw.size());
  return 0;
}

// The query of a run: arg 0 its rows, arg 1 whether it reads the stored table.
std::string RunQuery(const benchmark::State& state) {
  return state.range(1) ? TableQuery(state.range(0)) : Query(state.range(0));
}

void MakeTable(int64_t rows) {
  static std::vector<int64_t> made;
  if (std::find(made.begin(), made.end(), rows) != made.end()) return;
  TheDemo();
  CoWubSes ses;
  Sink sink{&ses, plat::srv::sim::DemoPassword()};
  ses.InitializeWorkSheet(nullptr, &sink, nullptr, nullptr, nullptr, nullptr, OnLogon);
  ses.ExecuteBuffer("connect SYSTEM@DEMO\ncreate table " + TableName(rows) +
                        " (n integer, twice integer, label text);\ninsert into " + TableName(rows) + " " +
                        Generated(rows) + ";\ncommit;\n",
                    nullptr, nullptr);
  ses.CloseSession();
  if (ses.GetFailureCount() != 0) {
    std::fprintf(stderr, "the table %s was not made\n", TableName(rows).c_str());
    std::exit(1);
  }
  made.push_back(rows);
}

void BM_WorksheetSpool(benchmark::State& state) {
  TheDemo();
  const std::string query = RunQuery(state);
  CoWubSes ses;
  Sink sink{&ses, plat::srv::sim::DemoPassword()};
  ses.InitializeWorkSheet(OnAsync, &sink, OnOutput, nullptr, nullptr, nullptr, OnLogon);
  auto run = [&](const std::string& text) {
    ses.ExecuteBuffer(text, nullptr, nullptr);
    while (ses.IsRunning()) ses.ProcessAsyncEvent();
  };
  run("connect SYSTEM@DEMO\n");
  if (!ses.IsLoggedOn()) {
    state.SkipWithError("no logon");
    return;
  }
  const std::string spool = TheDemo().dir + "/worksheet.lst";
  const std::string text = "SPOOL " + spool + "\n" + query + "\nSPOOL OFF\n";
  for (auto _ : state) run(text);
  state.counters["bytes"] = static_cast<double>(SizeOf(spool));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  ses.CloseSession();
}

void BM_Sqlite3Shell(benchmark::State& state) {
  TheDemo();
  const std::string db = plat::srv::ResolveService("DEMO").target;
  const std::string out = TheDemo().dir + "/shell.lst";
  const std::string command = "sqlite3 -batch '" + db + "' \"" + RunQuery(state) + "\" > '" + out + "'";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("sqlite3 failed");
      return;
    }
  }
  state.counters["bytes"] = static_cast<double>(SizeOf(out));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---- whole programs ----

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Runs QVW on a script without a display; false when it failed.
bool RunQvw(const std::string& script) {
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen '" QVW_PROGRAM "' '" +
                              script + "' > /dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

void BM_QvwProgramSpool(benchmark::State& state) {
  const std::string dir = TheDemo().dir;
  const std::string spool = dir + "/qvw.lst", script = dir + "/spool.sql";
  WriteText(script, "SPOOL " + spool + "\n" + RunQuery(state) + "\nSPOOL OFF\n");
  for (auto _ : state)
    if (!RunQvw(script)) return state.SkipWithError("QVW failed");
  state.counters["bytes"] = static_cast<double>(SizeOf(spool));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The INSERTs of a run: rows n .. n + count - 1 of a three-column table.
std::string Inserts(int64_t count) {
  std::string text;
  for (int64_t i = 1; i <= count; ++i)
    text += "insert into bench_ins values (" + std::to_string(i) + ", " + std::to_string(2 * i) + ", 'row " +
            std::to_string(i) + "');\n";
  return text;
}

void BM_QvwProgramInserts(benchmark::State& state) {
  const std::string dir = TheDemo().dir;
  const std::string make = dir + "/make.sql", script = dir + "/inserts.sql";
  WriteText(make, "create table if not exists bench_ins (n integer, twice integer, label text);\ncommit;\n");
  if (!RunQvw(make)) return state.SkipWithError("QVW failed");
  WriteText(script, Inserts(state.range(0)) + "commit;\n");
  for (auto _ : state)
    if (!RunQvw(script)) return state.SkipWithError("QVW failed");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Sqlite3ShellInserts(benchmark::State& state) {
  const std::string dir = TheDemo().dir;
  const std::string db = plat::srv::ResolveService("DEMO").target, script = dir + "/peer_inserts.sql";
  WriteText(script, "create table if not exists bench_ins (n integer, twice integer, label text);\nBEGIN;\n" +
                        Inserts(state.range(0)) + "COMMIT;\n");
  const std::string command = "sqlite3 -batch '" + db + "' < '" + script + "' > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) return state.SkipWithError("sqlite3 failed");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Each run once per repetition, nine repetitions interleaved at random over
// all the runs (bench::Interleaved), their medians compared.
void OncePerRepetition(benchmark::internal::Benchmark* b) {
  b->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMillisecond);
}

// Rows 10^5 and 10^6, generated (0) or read from the stored table (1).
void Shapes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"rows", "table"})->ArgsProduct({{100000, 1000000}, {0, 1}});
  OncePerRepetition(b);
}

BENCHMARK(BM_WorksheetSpool)->Apply(Shapes);
BENCHMARK(BM_Sqlite3Shell)->Apply(Shapes);
BENCHMARK(BM_QvwProgramSpool)->Apply(Shapes);
BENCHMARK(BM_QvwProgramInserts)->Arg(10000)->Arg(100000)->Apply(OncePerRepetition);
BENCHMARK(BM_Sqlite3ShellInserts)->Arg(10000)->Arg(100000)->Apply(OncePerRepetition);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args = bench::Interleaved(argc, argv);
  return bench::Main(static_cast<int>(args.size()), args.data(),
                     {{"BM_WorksheetSpool/rows:100000/table:0", "BM_Sqlite3Shell/rows:100000/table:0"},
                      {"BM_WorksheetSpool/rows:1000000/table:0", "BM_Sqlite3Shell/rows:1000000/table:0"},
                      {"BM_WorksheetSpool/rows:100000/table:1", "BM_Sqlite3Shell/rows:100000/table:1"},
                      {"BM_WorksheetSpool/rows:1000000/table:1", "BM_Sqlite3Shell/rows:1000000/table:1"},
                      {"BM_QvwProgramSpool/rows:100000/table:0", "BM_Sqlite3Shell/rows:100000/table:0"},
                      {"BM_QvwProgramSpool/rows:1000000/table:0", "BM_Sqlite3Shell/rows:1000000/table:0"},
                      {"BM_QvwProgramSpool/rows:100000/table:1", "BM_Sqlite3Shell/rows:100000/table:1"},
                      {"BM_QvwProgramSpool/rows:1000000/table:1", "BM_Sqlite3Shell/rows:1000000/table:1"},
                      {"BM_QvwProgramInserts/10000", "BM_Sqlite3ShellInserts/10000"},
                      {"BM_QvwProgramInserts/100000", "BM_Sqlite3ShellInserts/100000"}},
                     {{"BM_WorksheetSpool/rows:1000000/table:0", "BM_WorksheetSpool/rows:100000/table:0"},
                      {"BM_WorksheetSpool/rows:1000000/table:1", "BM_WorksheetSpool/rows:100000/table:1"},
                      {"BM_QvwProgramSpool/rows:1000000/table:0", "BM_QvwProgramSpool/rows:100000/table:0"},
                      {"BM_QvwProgramSpool/rows:1000000/table:1", "BM_QvwProgramSpool/rows:100000/table:1"},
                      {"BM_QvwProgramInserts/100000", "BM_QvwProgramInserts/10000"}});
}
