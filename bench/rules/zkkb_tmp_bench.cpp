// Taking and giving back an integer temporary through its cache, against
// making and deleting the same object on the heap (the pools hidden) and
// through the register and data pools.
#include <benchmark/benchmark.h>

#include <string>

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

// The cache's own take operation and the temporary's release.
void BM_TakeAndGiveBack(benchmark::State& state) {
  Pools pools;
  ZKKB_Cache* cache = ZKKB_Engine::m_int_cache;
  int32_t n = 0;
  for (auto _ : state) {
    ZKKB_Var_c* v = cache->Get_tmp(ZKKB_INT_DT);
    v->Set(++n);
    benchmark::DoNotOptimize(v);
    v->Deallocate_tmp();
  }
}
BENCHMARK(BM_TakeAndGiveBack);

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

void BM_NewDeleteHeap(benchmark::State& state) {
  Pools pools;
  ZKKB_Var_c::Hide_cache();
  int32_t n = 0;
  for (auto _ : state) {
    ZKKB_Var_c* v = new ZKKB_Int_c(++n);
    benchmark::DoNotOptimize(v);
    delete v;
  }
  ZKKB_Var_c::Restore_cache();
}
BENCHMARK(BM_NewDeleteHeap);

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

BENCHMARK_MAIN();
