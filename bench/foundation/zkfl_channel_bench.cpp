// Reading a 100 MB text file through a file channel with its line
// preprocessor, beside "wc -l" on the same file. The file is made in /tmp
// (or taken from ZKFL_BENCH_FILE) and left there for later runs.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "zkfl_file_channel.h"

namespace {

const std::string& BenchFile() {
  static const std::string path = [] {
    const char* given = std::getenv("ZKFL_BENCH_FILE");
    std::string p = given ? given : "/tmp/zkfl_channel_bench.txt";
    struct stat st;
    if (stat(p.c_str(), &st) == 0 && st.st_size >= 100'000'000) return p;
    std::FILE* f = std::fopen(p.c_str(), "w");
    if (!f) return p;
    char line[160];
    long written = 0;
    for (long i = 0; written < 100'000'000; ++i) {
      int n;
      if (i % 1000 == 0)
        n = std::snprintf(line, sizeof line, "#define STEP_%ld %ld\n", i, i * 7);
      else if (i % 97 == 0)
        n = std::snprintf(line, sizeof line, "\n");
      else
        n = std::snprintf(line, sizeof line,
                          "    LET total_%ld = total_%ld + %ld;   -- running sum of sample values  \n", i, i - 1,
                          (i * 31) % 1000);
      std::fwrite(line, 1, static_cast<std::size_t>(n), f);
      written += n;
    }
    std::fclose(f);
    return p;
  }();
  return path;
}

void BM_FileChannelRead(benchmark::State& state) {
  const std::string& file = BenchFile();
  long lines = 0;
  for (auto _ : state) {
    ZKFL_File_Channel channel;
    channel.Input_file(ZKST_String(file));
    ZKST_String line;
    const ZKST_String prompt;
    lines = 0;
    while (channel.Read(prompt, line)) ++lines;
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = static_cast<double>(lines);
  struct stat st;
  if (stat(file.c_str(), &st) == 0) state.SetBytesProcessed(state.iterations() * st.st_size);
}
BENCHMARK(BM_FileChannelRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WcL(benchmark::State& state) {
  const std::string command = "wc -l < '" + BenchFile() + "' > /dev/null";
  for (auto _ : state) {
    const int rc = std::system(command.c_str());
    benchmark::DoNotOptimize(rc);
  }
}
BENCHMARK(BM_WcL)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
