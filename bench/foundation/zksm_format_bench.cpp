// Parsing and formatting 10^4 and 10^5 SQL statements of a mix of queries
// (joins, CASE, subqueries, set operations, grouping, binds) and DML through
// the SQL statement model, in this process and as the whole program
// zksm_format (the statements read from a file, one a line), beside the npm
// package sql-formatter run by node on the same file (one process per run,
// its start-up included). The ratios compare the two whole processes.
// The package is installed by the target zksm_format_bench_peer; without it
// the peer's runs are skipped.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_process.h"
#include "bench_ratio.h"
#include "zksm_sql.h"

namespace {

// The last digit of i picks one of ten statement shapes, and i, i % 97 and i % 13 fill in the
// literals and some table names, so the same i always gives the same text. For i = 123 the shape
// is 3, n = 123, m = 26 and k = 6: "INSERT INTO audit_6 (id, who, what, amount) VALUES (123,
// 'user26', 'update', 26.25)". No text may contain a newline, since StatementFile writes one
// statement a line and zksm_format reads them back by line.
std::string Statement(long i) {
  const std::string n = std::to_string(i), m = std::to_string(i % 97), k = std::to_string(i % 13);
  switch (i % 10) {
    case 0:
      return "SELECT e.staffno, e.sname, d.uname FROM staff e JOIN unit d ON e.unitno = d.unitno WHERE e.pay > " + n +
             " AND d.site = 'SITE" + k + "' ORDER BY e.sname";
    case 1:
      return "SELECT unitno, COUNT(*), SUM(pay), MAX(joined) FROM staff_" + k +
             " WHERE role IN ('TELLER', 'PLANNER') GROUP BY unitno HAVING SUM(pay) > " + n + " ORDER BY 2 DESC";
    case 2:
      return "SELECT sname, CASE WHEN pay > " + n + " THEN 'high' WHEN pay > " + m +
             " THEN 'mid' ELSE 'low' END band FROM staff WHERE staffno = :staffno AND unitno = :unit";
    case 3:
      return "INSERT INTO audit_" + k + " (id, who, what, amount) VALUES (" + n + ", 'user" + m + "', 'update', " + m +
             ".25)";
    case 4:
      return "UPDATE staff SET pay = pay * 1.05, bonus = NVL(bonus, 0) + " + m + " WHERE unitno = " + k +
             " AND joined < SYSDATE - 365";
    case 5:
      return "DELETE FROM session_log WHERE created < SYSDATE - " + m + " AND status = 'closed' AND id <> " + n;
    case 6:
      return "SELECT a.id, b.total FROM accounts a LEFT OUTER JOIN (SELECT account_id, SUM(amount) total FROM "
             "payments WHERE paid > " + n + " GROUP BY account_id) b ON b.account_id = a.id WHERE a.owner LIKE 'A" + k +
             "%'";
    case 7:
      return "SELECT id FROM orders_" + k + " WHERE status = 'open' UNION ALL SELECT id FROM archive WHERE id > " + n +
             " AND kind NOT IN (SELECT kind FROM excluded)";
    case 8:
      return "SELECT o.id, c.name, UPPER(SUBSTR(c.city, 1, 3)) FROM orders o, customers c WHERE o.customer_id = c.id "
             "AND o.amount BETWEEN " + m + " AND " + n + " AND c.region IS NOT NULL";
    default:
      return "SELECT p.code, p.price * (1 - p.discount / 100) net FROM products p WHERE EXISTS (SELECT 1 FROM stock s "
             "WHERE s.code = p.code AND s.qty > " + m + ") ORDER BY net DESC, p.code";
  }
}

// Builds a list on its first use and hands out the same vector afterwards, so repeated runs pay
// nothing for it. There are two slots, split at 10000, and a filled slot is returned whatever
// count is asked: the benchmarks' 10000 and 100000 each get their own, while a further size would
// share one of them and get its length.
const std::vector<std::string>& Statements(long count) {
  static std::vector<std::string> small, large;
  std::vector<std::string>& v = count <= 10000 ? small : large;
  if (v.empty())
    for (long i = 0; i < count; ++i) v.push_back(Statement(i));
  return v;
}

// The statements one a line, written once per count to /tmp for the two
// whole processes (a file of this process's own: benchmarks run side by side
// never share one) and removed at the end.
std::string g_small_file, g_large_file;
const std::string& StatementFile(long count) {
  std::string& path = count <= 10000 ? g_small_file : g_large_file;
  // A path that is already set means the file has been written, so both whole-process benchmarks
  // of one size read the same file.
  if (path.empty()) {
    path = "/tmp/zksm_format_bench_" + std::to_string(getpid()) + "_" + std::to_string(count) + ".sql";
    // The stream is closed when this block ends, which flushes the last buffered lines before the
    // path reaches a child process.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& s : Statements(count)) out << s << '\n';
  }
  return path;
}

// Runs the same steps as the loop in zksm_format, without process start-up or file reading, so the
// difference between the two shows what the process itself costs.
void BM_ParseAndFormat(benchmark::State& state) {
  const std::vector<std::string>& statements = Statements(state.range(0));
  long failed = 0, chars = 0;
  for (auto _ : state) {
    // The counts start again on each pass, so the counters describe one run over the list and not
    // the sum of all iterations.
    failed = chars = 0;
    for (const std::string& text : statements) {
      // A new model for each statement keeps state from carrying over, and its construction and
      // destruction are part of the measured time.
      ZKSM_Sql sql;
      if (sql.ParseSql(ZKST_String(text)) != 0) {
        ++failed;
        continue;
      }
      sql.Flags(0);
      sql.Format();
      chars += sql.Length();
    }
    benchmark::DoNotOptimize(chars);
  }
  // One refused statement is enough to mark the run as an error, because a time that leaves out
  // formatting work cannot be compared.
  if (failed) state.SkipWithError((std::to_string(failed) + " statements did not parse").c_str());
  state.counters["statements"] = static_cast<double>(statements.size());
  state.counters["chars"] = static_cast<double>(chars);
}
BENCHMARK(BM_ParseAndFormat)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole program: start-up, reading the file, the statements and the way out.
void BM_ParseAndFormatProgram(benchmark::State& state) {
  // The file is made before the timed loop, so generating and writing the statements is not
  // measured.
  const std::string& file = StatementFile(state.range(0));
  const std::string out = file + ".out";
  long count = 0, failed = 0, chars = 0;
  for (auto _ : state) {
    if (bench::Spawn({ZKSM_FORMAT_PROGRAM, file}, out.c_str()) != 0) {
      state.SkipWithError("zksm_format failed");
      return;
    }
  }
  std::FILE* f = std::fopen(out.c_str(), "r");
  // These are the three numbers zksm_format prints, in its order: statements, failures,
  // characters. They are read after the loop, outside the measured time.
  const bool read = f && std::fscanf(f, "%ld %ld %ld", &count, &failed, &chars) == 3;
  if (f) std::fclose(f);
  std::remove(out.c_str());
  // Every generated statement is one non-empty line, so the program must report exactly the
  // requested count; 9999 for 10000 would mean that part of the input was not processed.
  if (!read || count != state.range(0)) return state.SkipWithError("zksm_format gave no result");
  if (failed) state.SkipWithError((std::to_string(failed) + " statements did not parse").c_str());
  state.counters["statements"] = static_cast<double>(count);
  state.counters["chars"] = static_cast<double>(chars);
}
BENCHMARK(BM_ParseAndFormatProgram)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Times one node process per iteration over the file that zksm_format also reads. When node or the
// package is missing, the benchmark is skipped with a message, and the other benchmarks still run.
void BM_SqlFormatterNode(benchmark::State& state) {
  const std::string module_dir = ZKSM_PEER_DIR;
  struct stat st;
  if (std::string(ZKSM_NODE).empty() ||
      stat((module_dir + "/node_modules/sql-formatter/package.json").c_str(), &st) != 0) {
    state.SkipWithError("sql-formatter is not installed (cmake --build build --target zksm_format_bench_peer installs it with npm)");
    return;
  }
  // popen hands the command to a shell, so each path stands in single quotes to remain one
  // argument even if it contains spaces.
  const std::string command = std::string("'") + ZKSM_NODE + "' '" + ZKSM_PEER_SCRIPT + "' '" +
                              StatementFile(state.range(0)) + "' '" + module_dir + "'";
  long count = 0, failed = 0, chars = 0;
  for (auto _ : state) {
    std::FILE* p = popen(command.c_str(), "r");
    // The runner must print the same three numbers as zksm_format. Even when they cannot be read,
    // an opened pipe is closed before leaving, so that the child is waited for.
    if (!p || std::fscanf(p, "%ld %ld %ld", &count, &failed, &chars) != 3) {
      if (p) pclose(p);
      state.SkipWithError("the node runner gave no result");
      return;
    }
    // pclose waits for node to exit, which puts its shutdown into the measured time as well as its
    // start-up.
    pclose(p);
  }
  if (failed) state.SkipWithError((std::to_string(failed) + " statements were refused by sql-formatter").c_str());
  state.counters["statements"] = static_cast<double>(count);
  state.counters["chars"] = static_cast<double>(chars);
}
// The iteration count is fixed at one, so the library does not repeat this run to reach its
// minimum time.
BENCHMARK(BM_SqlFormatterNode)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  // The first list pairs the program with its peer at equal size, the second pairs the larger size
  // with the smaller of the same benchmark. The names must match the registered ones with their
  // arguments. The result is kept because the statement files can go only after all runs are over.
  const int rc = bench::Main(argc, argv,
                     {{"BM_ParseAndFormatProgram/10000", "BM_SqlFormatterNode/10000"},
                      {"BM_ParseAndFormatProgram/100000", "BM_SqlFormatterNode/100000"}},
                     {{"BM_ParseAndFormat/100000", "BM_ParseAndFormat/10000"},
                      {"BM_ParseAndFormatProgram/100000", "BM_ParseAndFormatProgram/10000"},
                      {"BM_SqlFormatterNode/100000", "BM_SqlFormatterNode/10000"}});
  // A name is still empty when no benchmark of that size asked for its file, for example under a
  // filter, and then there is nothing to remove.
  for (const std::string& file : {g_small_file, g_large_file})
    if (!file.empty()) std::remove(file.c_str());
  return rc;
}
