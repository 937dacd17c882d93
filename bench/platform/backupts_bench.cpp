// The copy job's program copying 1 GB of datafiles (two files of 512 MB of
// the simulated server, kept on disk between runs in $TMPDIR or /tmp) into a
// directory, beside cp copying the same two files into a directory; whole
// processes both, the copies removed between iterations.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "plat/server/database.h"
#include "plat/server/services.h"
#include "plat/server/simulator.h"

namespace fs = std::filesystem;

namespace {

const char* const kFiles[] = {"/u01/app/tamber/data/DEMO/users01.dbf", "/u02/app/tamber/data/DEMO/users02.dbf"};
const long kMegabytes = 512;

struct Setup {
  std::string dir, dest, args;
  std::vector<std::string> sources;
};

// The installation of the runs: a services file with DEMO, the datafiles on
// disk, the destination and the job's arguments (the logon's on standard input).
const Setup& Installation() {
  static const Setup s = [] {
    Setup s;
    const char* tmp = std::getenv("TMPDIR");
    s.dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/tamber-copybench";
    fs::create_directories(s.dir + "/home");
    setenv("TAMBER_SERVICES", (s.dir + "/services").c_str(), 1);
    setenv("TAMBER_HOME", (s.dir + "/home").c_str(), 1);
    plat::srv::Database::Open(plat::srv::ResolveService("DEMO"));
    for (const char* f : kFiles) {
      const std::string path = plat::srv::sim::DatafilePath("DEMO", f);
      s.sources.push_back(path);
      struct stat st {};
      if (stat(path.c_str(), &st) == 0 && st.st_size == kMegabytes << 20) continue;
      fs::create_directories(fs::path(path).parent_path());
      std::FILE* fp = std::fopen(path.c_str(), "wb");
      std::vector<unsigned> block(1 << 18);
      unsigned x = 12345;
      for (long m = 0; m < kMegabytes; ++m) {
        for (unsigned& v : block) v = x = x * 1103515245u + 12345u;
        std::fwrite(block.data(), 1, block.size() * sizeof(unsigned), fp);
      }
      std::fclose(fp);
    }
    s.dest = s.dir + "/home/backup";
    fs::create_directories(s.dest);
    const std::string logon = "=SYSTEM/" + plat::srv::sim::DemoPassword() + "@DEMO";
    s.args = s.dir + "/args.in";
    std::ofstream(s.args, std::ios::binary) << "arg 1 " << logon.size() << "\n" << logon << "\nend\n";
    chmod(s.args.c_str(), 0600);
    return s;
  }();
  return s;
}

void Clear(const Setup& s) {
  for (const auto& e : fs::directory_iterator(s.dest)) fs::remove(e.path());
}

void BM_CopyJob(benchmark::State& state) {
  const Setup& s = Installation();
  std::string cmd = "TAMBER_ARGS_ON_STDIN=1 " + std::string(TAMBER_BACKUPTS_PROGRAM) +
                    " =SYSTEM/@DEMO =UP =ONLINE =CopyFilesToDirectory '=" + s.dest + "'";
  for (const char* f : kFiles) cmd += std::string(" '=") + f + "'";
  cmd += " < '" + s.args + "' > /dev/null";
  for (auto _ : state) {
    state.PauseTiming();
    Clear(s);
    state.ResumeTiming();
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("the copy job failed");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * 2 * (kMegabytes << 20));
}
BENCHMARK(BM_CopyJob)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Cp(benchmark::State& state) {
  const Setup& s = Installation();
  std::string cmd = "cp";
  for (const std::string& f : s.sources) cmd += " '" + f + "'";
  cmd += " '" + s.dest + "/'";
  for (auto _ : state) {
    state.PauseTiming();
    Clear(s);
    state.ResumeTiming();
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("cp failed");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * 2 * (kMegabytes << 20));
}
BENCHMARK(BM_Cp)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv, {{"BM_CopyJob", "BM_Cp"}}, {}); }
