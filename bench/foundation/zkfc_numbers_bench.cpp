// MD5 of a 20 MB and a 200 MB file beside md5sum on the same file (in this
// process, and as the whole program zkut_md5 reading in pieces of 64 KiB and
// 1 MiB beside the whole program md5sum), and report writing against plain
// fwrite of the same text. The MD5 inputs are made once
// in $TMPDIR (or /tmp) and kept; report files are removed afterwards.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_process.h"
#include "bench_ratio.h"
#include "zkst_string.h"
#include "zkut_hash.h"
#include "zkwr_report_writer.h"

namespace {

std::string TempPath(const char* name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/" + name;
}

// A file of state.range(0) MB of pseudo-random bytes, made once in $TMPDIR.
std::string Md5Input(long megabytes) {
  const std::string path = TempPath(("zkfc_bench_md5_" + std::to_string(megabytes) + ".bin").c_str());
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && st.st_size == megabytes << 20) return path;
  std::FILE* fp = std::fopen(path.c_str(), "wb");
  if (!fp) return path;
  std::vector<uint32_t> block(1 << 18);
  uint32_t x = 2463534242u;
  for (long m = 0; m < megabytes; ++m) {
    for (uint32_t& w : block) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      w = x;
    }
    std::fwrite(block.data(), 4, block.size(), fp);
  }
  std::fclose(fp);
  return path;
}

// One pass over a file read in 64 KB pieces, which stay in the processor's
// cache between the read and the digest (as md5sum reads); the file named by
// ZKFC_BENCH_MD5_FILE instead when set.
void BM_Md5File(benchmark::State& state) {
  const char* given = std::getenv("ZKFC_BENCH_MD5_FILE");
  const std::string file = given ? given : Md5Input(state.range(0));
  std::vector<unsigned char> buf(64 << 10);
  long long bytes = 0;
  for (auto _ : state) {
    std::FILE* fp = std::fopen(file.c_str(), "rb");
    if (!fp) {
      state.SkipWithError("cannot open the file");
      return;
    }
    ZKUT_Hash h;
    h.Md5Init();
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), fp)) > 0) {
      h.Md5Update(buf.data(), n);
      bytes += static_cast<long long>(n);
    }
    h.Md5Final();
    std::fclose(fp);
    benchmark::DoNotOptimize(h.HashValue());
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_Md5File)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole program zkut_md5 over the file, reading in pieces of
// state.range(1) KiB.
void BM_Md5Program(benchmark::State& state) {
  const char* given = std::getenv("ZKFC_BENCH_MD5_FILE");
  const std::string file = given ? given : Md5Input(state.range(0));
  for (auto _ : state)
    if (bench::Spawn({ZKUT_MD5_PROGRAM, file, std::to_string(state.range(1))}) != 0) {
      state.SkipWithError("zkut_md5 did not run");
      break;
    }
}
BENCHMARK(BM_Md5Program)->Args({20, 64})->Args({200, 64})->Args({200, 1024})->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the whole program md5sum over the same file.
void BM_Md5sum(benchmark::State& state) {
  const char* given = std::getenv("ZKFC_BENCH_MD5_FILE");
  const std::string file = given ? given : Md5Input(state.range(0));
  for (auto _ : state)
    if (bench::Spawn({"md5sum", file}) != 0) {
      state.SkipWithError("md5sum did not run");
      break;
    }
}
BENCHMARK(BM_Md5sum)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

const ZKST_String& Line() {
  static const ZKST_String line("12:00:01 Statement 4711 ran in 0.25 seconds and returned 120 rows");
  return line;
}

void BM_ReportWriterLines(benchmark::State& state) {
  const std::string path = TempPath("zkfc_bench_report.lis");
  for (auto _ : state) {
    ZKWR_Report_writer w(ZKST_String(path), 0, 132, 0, ZKWR_Report_writer::OPT_CONTINUOUS);
    w.Open();
    for (long i = 0; i < state.range(0); ++i) w.Writeln(Line());
    w.Close();
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReportWriterLines)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_FwriteLines(benchmark::State& state) {
  const std::string path = TempPath("zkfc_bench_fwrite.lis");
  const std::string& text = Line().Text();
  for (auto _ : state) {
    std::FILE* fp = std::fopen(path.c_str(), "w");
    for (long i = 0; i < state.range(0); ++i) {
      std::fwrite(text.data(), 1, text.size(), fp);
      std::fputc('\n', fp);
    }
    std::fclose(fp);
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FwriteLines)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::Main(argc, argv,
                     {{"BM_Md5Program/20/64", "BM_Md5sum/20"},
                      {"BM_Md5Program/200/64", "BM_Md5sum/200"},
                      {"BM_Md5Program/200/1024", "BM_Md5sum/200"},
                      {"BM_ReportWriterLines/1000000", "BM_FwriteLines/1000000"}},
                     {{"BM_Md5File/200", "BM_Md5File/20"},
                      {"BM_Md5Program/200/64", "BM_Md5Program/20/64"},
                      {"BM_Md5sum/200", "BM_Md5sum/20"}});
}
