// Five small programs run as whole processes by kbl, tclsh and lua5.4: a
// loop of integer additions, calls of a small function, string
// concatenations, a recursive fibonacci called once from the top, calls that
// take a string and update an array element and a structure member
// (scripts/<name>.kvl, .tcl, .lua; the count is the script's first argument). Each program is run once first and its output checked.
// Every run is one process start; nine repetitions each, interleaved at
// random over all runs, and the median counts. Prints the ratios kbl / tclsh
// and kbl / lua5.4 at the full count and the growth from a tenth of the count
// to the full count.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench_process.h"
#include "bench_ratio.h"

extern char** environ;

namespace {

enum Language { kKbl, kTcl, kLua };

struct Program {
  const char* name;  // the scripts' base name
  long count;        // the full count
  long per_count;    // the expected output is count * per_count ...
  bool length;       // ... or the count itself (a string's length)
  long small = 0;    // the smaller count (else a tenth)
  long (*value)(long count) = nullptr;  // the expected output, if not as above
  bool kbl_float = false;  // kbl prints it as a float ("%.2f")
};

long Fib(long n) { return n < 2 ? n : Fib(n - 1) + Fib(n - 2); }

// The sum of (i % 7) + 1 for i below n.
long Modulo(long n) {
  long sum = 0;
  for (long i = 0; i < n; ++i) sum += i % 7 + 1;
  return sum;
}

// fib(20) to fib(25) is about eleven times the calls.
constexpr Program kPrograms[] = {{"loop", 10'000'000, 3, false},
                                 {"call", 100'000, 3, false},
                                 {"concat", 100'000, 1, true},
                                 {"fib", 25, 0, false, 20, Fib, true},
                                 {"record", 100'000, 3, false, 0, nullptr, true},
                                 {"modulo", 100'000, 0, false, 0, Modulo}};

long Small(const Program& p) { return p.small ? p.small : p.count / 10; }

std::vector<std::string> Command(Language language, const Program& p, long count) {
  const std::string dir = KBL_BENCH_SCRIPTS, n = std::to_string(count);
  switch (language) {
    case kKbl: return {KBL_PROGRAM, dir + "/" + p.name + ".kvl", "-P", n};
    case kTcl: return {"tclsh", dir + "/" + p.name + ".tcl", n};
    case kLua: return {"lua5.4", dir + "/" + p.name + ".lua", n};
  }
  return {};
}

using bench::Spawn;

// "" when the program prints what it should, else what went wrong.
std::string Check(Language language, const Program& p, long count) {
  static std::map<std::string, std::string> checked;
  const auto command = Command(language, p, count);
  std::string key;
  for (const auto& a : command) key += a + " ";
  if (auto it = checked.find(key); it != checked.end()) return it->second;
  char out[] = "/tmp/kbl_bench_XXXXXX";
  const int fd = mkstemp(out);
  std::string problem;
  if (fd < 0) {
    problem = "no temporary file";
  } else {
    close(fd);
    const int status = Spawn(command, out);
    std::string text;
    if (std::FILE* f = std::fopen(out, "r")) {
      char buf[256];
      while (std::fgets(buf, sizeof buf, f)) text += buf;
      std::fclose(f);
    }
    std::remove(out);
    const long value = p.value ? p.value(count) : p.length ? count : count * p.per_count;
    const std::string expected =
        std::to_string(value) + (language == kKbl && p.kbl_float ? ".00" : "") + "\n";
    if (status != 0)
      problem = key + "did not run (status " + std::to_string(status) + ")";
    else if (text != expected)
      problem = key + "printed \"" + text + "\", not \"" + expected + "\"";
  }
  return checked[key] = problem;
}

void Run(benchmark::State& state, Language language, const Program& p) {
  const long count = state.range(0);
  if (const std::string problem = Check(language, p, count); !problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  const auto command = Command(language, p, count);
  for (auto _ : state) {
    const int status = Spawn(command, nullptr);
    if (status != 0) state.SkipWithError("the program failed");
  }
}

void Register(const char* prefix, Language language) {
  for (const Program& p : kPrograms) {
    const std::string name = std::string("BM_") + prefix + "_" + p.name;
    benchmark::RegisterBenchmark(name.c_str(), [language, &p](benchmark::State& s) { Run(s, language, p); })
        ->Arg(Small(p))
        ->Arg(p.count)
        ->Iterations(1)
        ->Repetitions(9)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
}

}  // namespace

int main(int argc, char** argv) {
  Register("Kbl", kKbl);
  Register("Tclsh", kTcl);
  Register("Lua", kLua);
  std::vector<char*> args = bench::Interleaved(argc, argv);
  int n = static_cast<int>(args.size());
  bench::Pairs ratios, growth;
  for (const Program& p : kPrograms) {
    const std::string full = "/" + std::to_string(p.count), tenth = "/" + std::to_string(Small(p));
    for (const char* peer : {"Tclsh", "Lua"})
      ratios.push_back({std::string("BM_Kbl_") + p.name + full, std::string("BM_") + peer + "_" + p.name + full});
    for (const char* who : {"Kbl", "Tclsh", "Lua"})
      growth.push_back({std::string("BM_") + who + "_" + p.name + full, std::string("BM_") + who + "_" + p.name + tenth});
  }
  return bench::Main(n, args.data(), ratios, growth);
}
