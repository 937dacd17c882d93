// Reading a 10 MB and a 100 MB text file through a file channel with its
// line preprocessor, in this process and as the whole program zkfl_lines,
// beside "wc -l" on the same file; prints the ratios and the growth. The
// files are made in /tmp (the 100 MB one may be given in ZKFL_BENCH_FILE)
// and left there for later runs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "bench_process.h"
#include "bench_ratio.h"
#include "zkfl_file_channel.h"

namespace {

std::string MakeFile(long size) {
  {
    const char* given = size == 100'000'000 ? std::getenv("ZKFL_BENCH_FILE") : nullptr;
    std::string p = given ? given : "/tmp/zkfl_channel_bench_" + std::to_string(size / 1'000'000) + ".txt";
    struct stat st;
    if (stat(p.c_str(), &st) == 0 && st.st_size >= size) return p;
    std::FILE* f = std::fopen(p.c_str(), "w");
    if (!f) return p;
    char line[160];
    long written = 0;
    for (long i = 0; written < size; ++i) {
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
  }
}

const std::string& BenchFile(long megabytes) {
  static const std::string small = MakeFile(10'000'000), large = MakeFile(100'000'000);
  return megabytes == 10 ? small : large;
}

void BM_FileChannelRead(benchmark::State& state) {
  const std::string& file = BenchFile(state.range(0));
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
BENCHMARK(BM_FileChannelRead)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same reads taking each line as a view, as zkfl_lines does.
void BM_FileChannelReadView(benchmark::State& state) {
  const std::string& file = BenchFile(state.range(0));
  long lines = 0;
  for (auto _ : state) {
    ZKFL_File_Channel channel;
    channel.Input_file(ZKST_String(file));
    std::string_view line;
    const ZKST_String prompt;
    lines = 0;
    while (channel.ReadView(prompt, line)) ++lines;
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = static_cast<double>(lines);
  struct stat st;
  if (stat(file.c_str(), &st) == 0) state.SetBytesProcessed(state.iterations() * st.st_size);
}
BENCHMARK(BM_FileChannelReadView)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reads alone, in the channel's pieces and nothing done with the
// bytes: what any reader of the file pays the kernel. Its growth is the
// floor of the channel's: a 10 MB file's cached pages stay in the
// processor's last-level cache between runs, a 100 MB file's come from
// memory.
void BM_FileRead(benchmark::State& state) {
  const std::string& file = BenchFile(state.range(0));
  std::unique_ptr<char[]> buffer(new char[ZKFL_File_Channel::kBufferSize]);
  for (auto _ : state) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return state.SkipWithError("cannot open the file");
    ssize_t n;
    while ((n = ::read(fd, buffer.get(), ZKFL_File_Channel::kBufferSize)) > 0) benchmark::DoNotOptimize(buffer[0]);
    ::close(fd);
    if (n < 0) return state.SkipWithError("read failed");
  }
  struct stat st;
  if (stat(file.c_str(), &st) == 0) state.SetBytesProcessed(state.iterations() * st.st_size);
}
BENCHMARK(BM_FileRead)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WcL(benchmark::State& state) {
  const std::string& file = BenchFile(state.range(0));
  const double cpu = bench::ChildCpuSeconds();
  for (auto _ : state)
    if (bench::Spawn({"wc", "-l", file}) != 0) return state.SkipWithError("wc -l failed");
  state.counters["child_cpu_ms"] = (bench::ChildCpuSeconds() - cpu) * 1e3 / double(state.iterations());
}
// The whole program: start-up, the reads and the way out; its processor
// time beside wc's in the counter child_cpu_ms.
void BM_FileChannelProgram(benchmark::State& state) {
  const std::string& file = BenchFile(state.range(0));
  const double cpu = bench::ChildCpuSeconds();
  for (auto _ : state)
    if (bench::Spawn({ZKFL_LINES_PROGRAM, file}) != 0) return state.SkipWithError("zkfl_lines failed");
  state.counters["child_cpu_ms"] = (bench::ChildCpuSeconds() - cpu) * 1e3 / double(state.iterations());
}
BENCHMARK(BM_FileChannelProgram)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_WcL)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench::Main(argc, argv,
                     {{"BM_FileChannelProgram/10", "BM_WcL/10"},
                      {"BM_FileChannelProgram/100", "BM_WcL/100"}},
                     {{"BM_FileChannelRead/100", "BM_FileChannelRead/10"},
                      {"BM_FileChannelReadView/100", "BM_FileChannelReadView/10"},
                      {"BM_FileRead/100", "BM_FileRead/10"},
                      {"BM_FileChannelProgram/100", "BM_FileChannelProgram/10"},
                      {"BM_WcL/100", "BM_WcL/10"}});
}
