// Parses generated kbl scripts of 10,000 and 100,000 lines from a buffer
// and from a file. With ZKPR_BENCH_WRITE=DIR it also writes the scripts and
// a Lua script of the same shape and size (script_N.kbl, script_N.lua) for a
// comparison with other parsers.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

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

void BM_ParseFile(benchmark::State& state) {
  const char* dir = std::getenv("ZKPR_BENCH_WRITE");
  const std::string base = std::string(dir ? dir : "/tmp") + "/script_" + std::to_string(state.range(0));
  {
    std::ofstream(base + ".kbl", std::ios::binary) << Kbl_script(state.range(0));
    if (dir) std::ofstream(base + ".lua", std::ios::binary) << Lua_script(state.range(0));
  }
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

}  // namespace

BENCHMARK(BM_ParseBuffer)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_ParseFile)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

int main(int argc, char** argv) {
  return bench::Main(argc, argv, {},
                     {{"BM_ParseBuffer/100000", "BM_ParseBuffer/10000"}, {"BM_ParseFile/100000", "BM_ParseFile/10000"}});
}
