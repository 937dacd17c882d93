// The services file's cost against its size: the first read of a file of N
// services (linear), and a lookup in a file read before (no read at all once
// the file is older than two seconds; a younger one is read and compared).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "plat/server/services.h"

namespace fs = std::filesystem;

namespace {

std::string Dir() {
  static const std::string dir = [] {
    std::string t = (fs::temp_directory_path() / "tamber-svcbench-XXXXXX").string();
    if (!mkdtemp(t.data())) abort();
    return t;
  }();
  return dir;
}

std::string ServicesFile(int64_t n) {
  std::string file = Dir() + "/services" + std::to_string(n);
  if (!fs::exists(file)) {
    std::ofstream out(file, std::ios::binary);
    for (int64_t i = 0; i < n; ++i) out << "S" << i << " = sqlite:db" << i << ".db\n";
  }
  return file;
}

void BM_FirstRead(benchmark::State& state) {
  std::string file = ServicesFile(state.range(0));
  int copy = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string c = Dir() + "/copy" + std::to_string(copy++ % 2);
    fs::copy_file(file, c, fs::copy_options::overwrite_existing);
    setenv("TAMBER_SERVICES", c.c_str(), 1);
    state.ResumeTiming();
    benchmark::DoNotOptimize(plat::srv::ResolveService("S1"));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FirstRead)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();

void BM_Lookup(benchmark::State& state) {
  std::string file = ServicesFile(state.range(0));
  setenv("TAMBER_SERVICES", file.c_str(), 1);
  plat::srv::ResolveService("S0");
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  const uint64_t parses = plat::srv::ServicesFileParses();
  for (auto _ : state) benchmark::DoNotOptimize(plat::srv::ResolveService("s1"));
  state.counters["parses"] = double(plat::srv::ServicesFileParses() - parses);
}
BENCHMARK(BM_Lookup)->RangeMultiplier(16)->Range(1 << 10, 1 << 16);

}  // namespace

BENCHMARK_MAIN();
