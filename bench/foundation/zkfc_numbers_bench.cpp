// MD5 of a large file, and report writing against plain fwrite of the same
// text. The MD5 input is the file named by ZKFC_BENCH_MD5_FILE (skipped when
// unset); report files go to $TMPDIR (or /tmp) and are removed afterwards.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "zkst_string.h"
#include "zkut_hash.h"
#include "zkwr_report_writer.h"

namespace {

std::string TempPath(const char* name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/" + name;
}

void BM_Md5File(benchmark::State& state) {
  const char* file = std::getenv("ZKFC_BENCH_MD5_FILE");
  if (!file) {
    state.SkipWithError("ZKFC_BENCH_MD5_FILE is not set");
    return;
  }
  std::vector<unsigned char> buf(1 << 20);
  long long bytes = 0;
  for (auto _ : state) {
    std::FILE* fp = std::fopen(file, "rb");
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
BENCHMARK(BM_Md5File)->Unit(benchmark::kMillisecond);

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

BENCHMARK_MAIN();
