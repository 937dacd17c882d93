// The registry file's cost against its size: reading a file of N sibling
// keys, one change to it, and a key nested N deep. Each should grow linearly
// (the reported complexity is "N").
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "plat/registry.h"

using namespace plat::reg;
namespace fs = std::filesystem;

namespace {

std::string Dir() {
  static const std::string dir = [] {
    std::string t = (fs::temp_directory_path() / "tamber-regbench-XXXXXX").string();
    if (!mkdtemp(t.data())) abort();
    return t;
  }();
  return dir;
}

// A file of n sibling keys below HKEY_LOCAL_MACHINE\SOFTWARE, each with a value.
std::string SiblingsFile(int64_t n) {
  std::string file = Dir() + "/siblings" + std::to_string(n);
  if (!fs::exists(file)) {
    std::ofstream out(file, std::ios::binary);
    out << "TAMBER-REGISTRY 2\n[HKEY_LOCAL_MACHINE]\n[1 \"SOFTWARE\"]\n";
    for (int64_t i = 0; i < n; ++i) out << "[2 \"Key" << i << "\"]\n\"V\"=dword:" << i << "\n";
  }
  return file;
}

void BM_ReadSiblings(benchmark::State& state) {
  std::string file = SiblingsFile(state.range(0));
  int copy = 0;
  for (auto _ : state) {
    // A fresh copy each time, so that the file is parsed again.
    state.PauseTiming();
    std::string c = Dir() + "/copy" + std::to_string(copy++ % 2);
    fs::copy_file(file, c, fs::copy_options::overwrite_existing);
    setenv("TAMBER_REGISTRY", c.c_str(), 1);
    state.ResumeTiming();
    benchmark::DoNotOptimize(QueryDword(Root::LocalMachine, "SOFTWARE\\Key0", "V"));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadSiblings)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();

void BM_ChangeSiblings(benchmark::State& state) {
  std::string file = Dir() + "/change" + std::to_string(state.range(0));
  fs::copy_file(SiblingsFile(state.range(0)), file, fs::copy_options::overwrite_existing);
  setenv("TAMBER_REGISTRY", file.c_str(), 1);
  uint32_t v = 0;
  for (auto _ : state) benchmark::DoNotOptimize(SetDword(Root::LocalMachine, "SOFTWARE\\Key1", "V", ++v));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ChangeSiblings)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();

void BM_ChangeDeepKey(benchmark::State& state) {
  std::string file = Dir() + "/deep" + std::to_string(state.range(0));
  fs::remove(file);
  setenv("TAMBER_REGISTRY", file.c_str(), 1);
  std::string path;
  for (int64_t i = 0; i < state.range(0); ++i) path += (i ? "\\" : "") + std::string("Level");
  CreateKey(Root::CurrentUser, path);
  uint32_t v = 0;
  for (auto _ : state) benchmark::DoNotOptimize(SetDword(Root::CurrentUser, path, "V", ++v));
  state.SetComplexityN(state.range(0));
  state.counters["file_bytes"] = double(fs::file_size(file));
}
BENCHMARK(BM_ChangeDeepKey)->RangeMultiplier(2)->Range(64, int64_t(kMaxKeyDepth))->Complexity();

}  // namespace

BENCHMARK_MAIN();
