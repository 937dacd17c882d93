// Parses generated kbl scripts of 10,000 and 100,000 lines from a buffer
// and from a file in process, and as the whole program zkpr_parse beside
// `luac5.4 -p` (when it is on the path) on a Lua script of the same shape and
// size, both whole processes; prints the ratio of the two programs and the
// growth. The scripts go to ZKPR_BENCH_WRITE=DIR (default /tmp) as
// script_N.kbl and script_N.lua.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "bench_process.h"
#include "bench_ratio.h"
#include "kbl_lexis.h"
#include "zkpr_parser_kbl.h"

namespace {

// Three statements per group, one per line.
std::string Kbl_script(long lines) {
  std::string s;
  s.reserve(static_cast<size_t>(lines) * 40);
  for (long k = 0; k < lines; ++k) {
    const std::string n = std::to_string(k);
    switch (k % 3) {
      case 0: s += "x" + n + " = a + b * 3 - (c / 2);\n"; break;
      case 1: s += "IF (x" + n + " > 10) y = x" + n + " - 2; ELSE y = f(x" + n + ", 'text');\n"; break;
      default: s += "PRINT y;\n"; break;
    }
  }
  return s;
}

std::string Lua_script(long lines) {
  std::string s;
  s.reserve(static_cast<size_t>(lines) * 40);
  for (long k = 0; k < lines; ++k) {
    const std::string n = std::to_string(k);
    switch (k % 3) {
      case 0: s += "x" + n + " = a + b * 3 - (c / 2)\n"; break;
      case 1: s += "if x" + n + " > 10 then y = x" + n + " - 2 else y = f(x" + n + ", 'text') end\n"; break;
      default: s += "print(y)\n"; break;
    }
  }
  return s;
}

class Count : public ZKPR_AstCallback {
 public:
  explicit Count(long* n) : m_n(n) {}
  ZKPR_AstCallback* Clone() const override { return new Count(*this); }
  void ProcessAst(zkpr_tree*) override { ++*m_n; }

 private:
  long* m_n;
};

void BM_ParseBuffer(benchmark::State& state) {
  const std::string text = Kbl_script(state.range(0));
  long statements = 0;
  for (auto _ : state) {
    ZKPR_Parser_kbl p(ZKPR_SRC_BUFFER);
    Kbl_lexis(p);
    p.Ast_cb(Count(&statements));
    p.Input_buffer(text);
    p.Parse();
  }
  if (statements != state.range(0) * static_cast<long>(state.iterations())) state.SkipWithError("statements lost");
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
}

std::string Script_base(long lines) {
  const char* dir = std::getenv("ZKPR_BENCH_WRITE");
  return std::string(dir ? dir : "/tmp") + "/script_" + std::to_string(lines);
}

void BM_ParseFile(benchmark::State& state) {
  const std::string base = Script_base(state.range(0));
  std::ofstream(base + ".kbl", std::ios::binary) << Kbl_script(state.range(0));
  long statements = 0;
  for (auto _ : state) {
    ZKPR_Parser_kbl p(ZKPR_SRC_FILE);
    Kbl_lexis(p);
    p.Ast_cb(Count(&statements));
    p.Input_file(base + ".kbl");
    p.Parse();
  }
  if (statements != state.range(0) * static_cast<long>(state.iterations())) state.SkipWithError("statements lost");
  state.SetComplexityN(state.range(0));
}

// The whole program zkpr_parse over the script file.
void BM_ParseProgram(benchmark::State& state) {
  const std::string file = Script_base(state.range(0)) + ".kbl";
  std::ofstream(file, std::ios::binary) << Kbl_script(state.range(0));
  for (auto _ : state)
    if (bench::Spawn({ZKPR_PARSE_PROGRAM, file}) != 0) {
      state.SkipWithError("zkpr_parse did not run");
      break;
    }
}

// The peer: the Lua compiler's parse-only run over the Lua script.
void BM_LuacFile(benchmark::State& state) {
  const std::string file = Script_base(state.range(0)) + ".lua";
  std::ofstream(file, std::ios::binary) << Lua_script(state.range(0));
  for (auto _ : state)
    if (bench::Spawn({"luac5.4", "-p", file}) != 0) {
      state.SkipWithError("luac5.4 -p did not run");
      break;
    }
}

}  // namespace

BENCHMARK(BM_LuacFile)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParseProgram)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParseBuffer)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_ParseFile)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

int main(int argc, char** argv) {
  return bench::Main(argc, argv,
                     {{"BM_ParseProgram/10000", "BM_LuacFile/10000"},
                      {"BM_ParseProgram/100000", "BM_LuacFile/100000"}},
                     {{"BM_ParseBuffer/100000", "BM_ParseBuffer/10000"},
                      {"BM_ParseFile/100000", "BM_ParseFile/10000"},
                      {"BM_ParseProgram/100000", "BM_ParseProgram/10000"},
                      {"BM_LuacFile/100000", "BM_LuacFile/10000"}});
}
