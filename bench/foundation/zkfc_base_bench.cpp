// Costs of string formatting and of the containers, by size. The symbol
// table's runs stand beside a std::unordered_map of the same names.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "bench_ratio.h"

#include "zkar_array.h"
#include "zkel_element.h"
#include "zkli_list.h"
#include "zksb_symbol.h"
#include "zkst_arg.h"
#include "zkst_string.h"

namespace {

void Args(benchmark::internal::Benchmark* b) {
  for (long n = 1000; n <= 1000000; n *= 10) b->Arg(n);
}

// Format with three inserts, n times.
void BM_FormatInserts(benchmark::State& state) {
  const ZKST_String format("%1-%2: %3");
  const ZKST_Arg a("ZK"), b(7020L, "%05ld"), c("Type mismatch: the value cannot be converted");
  ZKST_String out;
  for (auto _ : state) {
    for (long i = 0; i < state.range(0); ++i) {
      out.Format(format, a, b, c);
      benchmark::DoNotOptimize(out.c_str());
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FormatInserts)->Apply(Args);

// The line formatter over a text of n characters.
void BM_MarginFormatter(benchmark::State& state) {
  std::string text;
  while (static_cast<long>(text.size()) < state.range(0))
    text += "SELECT name, 'it''s' FROM t WHERE a <> 1.5 AND b != c -- note\n";
  text.resize(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    ZKST_String s;
    s.SingleQuoteAction(1);
    s.DoubleQuoteAction(1);
    s.EnableFormatting();
    s.LeftMargin(4);
    s.Concatenate(text.c_str());
    benchmark::DoNotOptimize(s.c_str());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MarginFormatter)->Apply(Args);

void BM_ListAppend(benchmark::State& state) {
  ZKEL_Int e(1);
  for (auto _ : state) {
    ZKLI_List list;
    for (long i = 0; i < state.range(0); ++i) list.Append(&e);
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListAppend)->Apply(Args);

void BM_ListWalk(benchmark::State& state) {
  ZKEL_Int e(1);
  ZKLI_List list;
  for (long i = 0; i < state.range(0); ++i) list.Append(&e);
  for (auto _ : state) {
    long n = 0;
    for (ZKEL_Element* p = list.First(); p; p = list.Next()) ++n;
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListWalk)->Apply(Args);

void BM_ArrayInsert(benchmark::State& state) {
  ZKEL_Int e(1);
  for (auto _ : state) {
    ZKAR_Array a;
    for (long i = 0; i < state.range(0); ++i) a.Insert(&e, 0);
    benchmark::DoNotOptimize(a.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ArrayInsert)->Apply(Args);

std::vector<ZKST_String> Names(long n) {
  std::vector<ZKST_String> names;
  names.reserve(static_cast<size_t>(n));
  for (long i = 0; i < n; ++i) names.emplace_back("SYMBOL_" + std::to_string(i));
  return names;
}

// Inserting n names into a table of n buckets.
void BM_SymbolInsert(benchmark::State& state) {
  const auto names = Names(state.range(0));
  for (auto _ : state) {
    ZKSB_Symbol t("bench", state.range(0));
    for (const auto& n : names) t.Insert(n, nullptr);
    benchmark::DoNotOptimize(t.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SymbolInsert)->Apply(Args);

// One lookup in a table of n entries and n buckets, each a different name
// (7919 names on) from the vector of names: past the caches that vector, the
// table's index and its elements are each a miss, so the time grows with n
// for any table.
void BM_SymbolLookup(benchmark::State& state) {
  const auto names = Names(state.range(0));
  ZKSB_Symbol t("bench", state.range(0));
  int datum = 1;
  for (const auto& n : names) t.Insert(n, &datum);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(t.Find(names[i]));
    i = (i + 7919) % names.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SymbolLookup)->Apply(Args);

// The same two with a std::unordered_map of the names' strings, made for n
// entries.
void BM_SymbolInsertPeer(benchmark::State& state) {
  const auto names = Names(state.range(0));
  for (auto _ : state) {
    std::unordered_map<std::string, void*> t;
    t.reserve(static_cast<size_t>(state.range(0)));
    for (const auto& n : names) t.emplace(n.Text(), nullptr);
    benchmark::DoNotOptimize(t.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SymbolInsertPeer)->Apply(Args);

void BM_SymbolLookupPeer(benchmark::State& state) {
  const auto names = Names(state.range(0));
  std::unordered_map<std::string, void*> t;
  t.reserve(static_cast<size_t>(state.range(0)));
  int datum = 1;
  for (const auto& n : names) t.emplace(n.Text(), &datum);
  size_t i = 0;
  for (auto _ : state) {
    const auto it = t.find(names[i].Text());
    benchmark::DoNotOptimize(it == t.end() ? nullptr : it->second);
    i = (i + 7919) % names.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SymbolLookupPeer)->Apply(Args);

}  // namespace

int main(int argc, char** argv) {
  bench::Pairs ratios, growth;
  for (const char* run : {"BM_SymbolInsert", "BM_SymbolLookup"})
    for (long n = 1000; n <= 1000000; n *= 10) {
      const std::string at = std::string(run) + "/" + std::to_string(n);
      ratios.emplace_back(at, std::string(run) + "Peer/" + std::to_string(n));
      if (n > 1000) growth.emplace_back(at, std::string(run) + "/" + std::to_string(n / 10));
    }
  // A lookup among 10^6 entries beside one among 10^3.
  ratios.emplace_back("BM_SymbolLookup/1000000", "BM_SymbolLookup/1000");
  return bench::Main(argc, argv, ratios, growth);
}
