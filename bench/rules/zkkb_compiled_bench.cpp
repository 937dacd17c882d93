// ACTIVATE of 10^3 and 10^4 procedures from their compiled rule file beside
// ACTIVATE of the same procedures from their source, each a whole `kbl`
// process that then calls one of them; nine repetitions each, interleaved
// at random over all runs, and the median counts. Prints the ratio
// compiled / source and the growth. The files go to ZKKB_BENCH_WRITE=DIR
// (default /tmp).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench_ratio.h"

namespace {

std::string Dir() {
  const char* dir = std::getenv("ZKKB_BENCH_WRITE");
  return dir ? dir : "/tmp";
}

std::string Base(long rules) { return Dir() + "/kbl_rules_" + std::to_string(rules); }

// Runs kbl on the script in the benchmark folder; false when it failed.
bool Kbl(const std::string& script) {
  char program[] = KBL_PROGRAM;
  char* argv[] = {program, const_cast<char*>(script.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int status = 0;
  const bool ran = posix_spawn(&pid, program, &actions, nullptr, argv, environ) == 0 && waitpid(pid, &status, 0) == pid &&
                   WIFEXITED(status) && WEXITSTATUS(status) == 0;
  posix_spawn_file_actions_destroy(&actions);
  return ran;
}

// The source of the procedures, its compiled file, and the two scripts that
// load one or the other.
void Prepare(long rules) {
  const std::string base = Base(rules);
  std::ofstream source(base + ".kvl", std::ios::binary);
  for (long k = 0; k < rules; ++k)
    source << "procedure p" << k << "(a, b) {\n  int c = a * " << k << " + b;\n  if (c > 10) c = c - 1;\n  return c;\n}\n";
  source.close();
  std::ofstream(base + "_compile.kvl", std::ios::binary) << "compile('" << base << ".kvl', '" << base << "')\n";
  std::ofstream(base + "_source.kvl", std::ios::binary)
      << "activate('*::*', '" << base << ".kvl');\nprintf('%1', p1(1, 2));\n";
  std::ofstream(base + "_compiled.kvl", std::ios::binary)
      << "set activate binary\nactivate('*::*', '" << base << "');\nprintf('%1', p1(1, 2));\n";
}

void BM_ActivateSource(benchmark::State& state) {
  Prepare(state.range(0));
  const std::string script = Base(state.range(0)) + "_source.kvl";
  for (auto _ : state)
    if (!Kbl(script)) {
      state.SkipWithError("kbl failed");
      break;
    }
}

void BM_ActivateCompiled(benchmark::State& state) {
  Prepare(state.range(0));
  if (!Kbl(Base(state.range(0)) + "_compile.kvl")) {
    state.SkipWithError("COMPILE failed");
    return;
  }
  const std::string script = Base(state.range(0)) + "_compiled.kvl";
  for (auto _ : state)
    if (!Kbl(script)) {
      state.SkipWithError("kbl failed");
      break;
    }
}

}  // namespace

// Both at 10^3 and 10^4 procedures, nine repetitions each.
static void Runs(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(BM_ActivateSource)->Apply(Runs);
BENCHMARK(BM_ActivateCompiled)->Apply(Runs);

int main(int argc, char** argv) {
  std::vector<char*> args = bench::Interleaved(argc, argv);
  int n = static_cast<int>(args.size());
  return bench::Main(n, args.data(),
                     {{"BM_ActivateCompiled/1000", "BM_ActivateSource/1000"},
                      {"BM_ActivateCompiled/10000", "BM_ActivateSource/10000"}},
                     {{"BM_ActivateSource/10000", "BM_ActivateSource/1000"},
                      {"BM_ActivateCompiled/10000", "BM_ActivateCompiled/1000"}});
}
