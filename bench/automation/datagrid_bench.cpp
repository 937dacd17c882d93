// Packing and unpacking string grids (data sets) of n rows by 10 columns.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "yuq/yuqdatasetole.h"

namespace {

// Times both directions of one conversion: rows of ten strings loaded into a YuqDataSetOLE and
// taken out as a VARIANT, and such a VARIANT loaded into another YuqDataSetOLE and read row by
// row. The cell texts are made here, row 3 ending in row3_col9, so both directions handle the same
// data. Each runs at 100, 1,000 and 10,000 rows, and the times are fitted to linear growth.
CStringArray RowValues(unsigned row) {
  CStringArray values;
  for (unsigned c = 0; c < 10; ++c) values.Add(CString("row" + std::to_string(row) + "_col" + std::to_string(c)));
  return values;
}

void BM_PackGrid(benchmark::State& state) {
  const unsigned rows = unsigned(state.range(0));
  std::vector<CStringArray> data;
  for (unsigned r = 0; r < rows; ++r) data.push_back(RowValues(r));
  for (auto _ : state) {
    YuqDataSetOLE ds;
    ds.SetSize(rows, 10);
    for (unsigned r = 0; r < rows; ++r) ds.SetRow(r, data[r]);
    VARIANT v;
    VariantInit(&v);
    ds.GetVariant(&v);
    benchmark::DoNotOptimize(v.parray);
    // The clear sits inside the timed loop, so freeing the packed array counts towards each pass.
    VariantClear(&v);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * rows * 10);
  state.SetComplexityN(rows);
}

void BM_UnpackGrid(benchmark::State& state) {
  const unsigned rows = unsigned(state.range(0));
  YuqDataSetOLE src;
  src.SetSize(rows, 10);
  for (unsigned r = 0; r < rows; ++r) src.SetRow(r, RowValues(r));
  VARIANT v;
  VariantInit(&v);
  src.GetVariant(&v);
  CStringArray row;
  for (auto _ : state) {
    YuqDataSetOLE ds;
    ds.SetVariant(v);
    size_t bytes = 0;
    for (unsigned r = 0; r < ds.NumRows(); ++r) {
      ds.GetRow(r, &row);
      bytes += size_t(row[9].GetLength());
    }
    benchmark::DoNotOptimize(bytes);
  }
  VariantClear(&v);
  state.SetItemsProcessed(int64_t(state.iterations()) * rows * 10);
  state.SetComplexityN(rows);
}

BENCHMARK(BM_PackGrid)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::oN);
BENCHMARK(BM_UnpackGrid)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
