// Taking and giving back integer temporaries through their cache, 1 to 10,000
// live at once, against making and deleting the same objects on the heap (the
// pools hidden) and through the register and data pools; prints the ratios to
// the heap and the growth at ten times as many live.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_ratio.h"

#include "zkut_environment.h"
#include "zkkb_vars.h"

namespace {

struct Settings : ZKUT_Environment {
  bool FindSetting(const std::string& name, std::string& value) override {
    value = name == "kb_int_cache" ? "16" : "0";  // every other pool: its default
    return true;
  }
};

struct Pools {
  Pools() : guard(settings) {
    ZKKB_Var_c::Init_cache();
    ZKKB_Var_c::Hide_cache();
    ZKKB_Cache::Build_engine_caches();
    ZKKB_Var_c::Restore_cache();
  }
  ~Pools() {
    ZKKB_Cache::Delete_engine_caches();
    ZKKB_Var_c::Release_cache();
  }
  Settings settings;
  ZKUT_ScopedEnvironment guard;
};

// Taking n temporaries (n live at once, more than the cache holds from 32
// on) and giving them back, last first: the time of an iteration over n is
// the time of an operation.
void BM_TakeAndGiveBack(benchmark::State& state) {
  Pools pools;
  ZKKB_Cache* cache = ZKKB_Engine::m_int_cache;
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<ZKKB_Var_c*> live(n);
  int32_t k = 0;
  for (auto _ : state) {
    for (ZKKB_Var_c*& v : live) {
      v = cache->Get_tmp(ZKKB_INT_DT);
      v->Set(++k);
    }
    benchmark::DoNotOptimize(live.data());
    for (std::size_t i = n; i-- > 0;) live[i]->Deallocate_tmp();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TakeAndGiveBack)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);

// The same through the engine's entry for a temporary of any kind.
void BM_AllocTmpVar(benchmark::State& state) {
  Pools pools;
  int32_t n = 0;
  for (auto _ : state) {
    ZKKB_Var_c* v = ZKKB_Engine::Alloc_tmp_var(ZKKB_INT_DT);
    v->Set(++n);
    benchmark::DoNotOptimize(v);
    v->Deallocate_tmp();
  }
}
BENCHMARK(BM_AllocTmpVar);

// The peer: n objects made on the heap (the pools hidden) and deleted.
void BM_NewDeleteHeap(benchmark::State& state) {
  Pools pools;
  ZKKB_Var_c::Hide_cache();
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<ZKKB_Var_c*> live(n);
  int32_t k = 0;
  for (auto _ : state) {
    for (ZKKB_Var_c*& v : live) v = new ZKKB_Int_c(++k);
    benchmark::DoNotOptimize(live.data());
    for (std::size_t i = n; i-- > 0;) delete live[i];
  }
  ZKKB_Var_c::Restore_cache();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NewDeleteHeap)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);

void BM_NewDeletePools(benchmark::State& state) {
  Pools pools;
  int32_t n = 0;
  for (auto _ : state) {
    ZKKB_Var_c* v = new ZKKB_Int_c(++n);
    benchmark::DoNotOptimize(v);
    delete v;
  }
}
BENCHMARK(BM_NewDeletePools);

}  // namespace

int main(int argc, char** argv) {
  bench::Pairs ratios, growth;
  for (const char* n : {"1", "10", "100", "1000", "10000"})
    ratios.emplace_back(std::string("BM_TakeAndGiveBack/") + n, std::string("BM_NewDeleteHeap/") + n);
  for (const char* n : {"10", "100", "1000"})
    growth.emplace_back(std::string("BM_TakeAndGiveBack/") + n + "0", std::string("BM_TakeAndGiveBack/") + n);
  return bench::Main(argc, argv, ratios, growth);
}
