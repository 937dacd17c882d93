// A benchmark main that also prints, after the table, the ratio of each named
// pair of runs (real time per iteration, ours over the peer's) and the growth
// of a run at ten times its input: main returns bench::Main(argc, argv,
// {{"BM_Ours/1000", "BM_Peer/1000"}}, {{"BM_Ours/1000", "BM_Ours/100"}}).
// A run with repetitions counts by its median. A pair whose runs both have
// the counter child_cpu_ms (whole processes) gets a second line, of that.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace bench {

using Pairs = std::vector<std::pair<std::string, std::string>>;

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) errors_[Key(r)] = r.error_message;
      if (r.error_occurred || r.iterations <= 0) continue;
      // With repetitions the median counts; a single run otherwise.
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (!median && (r.run_type != Run::RT_Iteration || medians_.count(Key(r)))) continue;
      if (median) medians_.insert(Key(r));
      times_[Key(r)] = r.real_accumulated_time / static_cast<double>(r.iterations);
      if (const auto c = r.counters.find("child_cpu_ms"); c != r.counters.end()) cpu_[Key(r)] = c->second.value;
    }
  }
  // "ratio A / B = x" for every pair whose two runs both ran; for a pair
  // whose run was skipped with an error, that error in place of the figure.
  void Print(const char* what, const Pairs& pairs) const {
    for (const auto& [a, b] : pairs) {
      const auto x = Find(a), y = Find(b);
      if (x > 0 && y > 0) {
        std::printf("%-6s %s / %s = %.3f\n", what, a.c_str(), b.c_str(), x / y);
        // Whole processes timed with their processor time: that too.
        const auto p = cpu_.find(a), q = cpu_.find(b);
        if (p != cpu_.end() && q != cpu_.end() && p->second > 0 && q->second > 0)
          std::printf("%-6s %s / %s = %.3f (processor time, child_cpu_ms)\n", what, a.c_str(), b.c_str(),
                      p->second / q->second);
        continue;
      }
      for (const std::string& side : {a, b})
        if (const auto it = errors_.find(side); it != errors_.end())
          std::printf("%-6s %s / %s: not measured, %s: %s\n", what, a.c_str(), b.c_str(), side.c_str(),
                      it->second.c_str());
    }
  }

 private:
  // The function and its arguments, without the suffixes of the run's options.
  static std::string Key(const Run& r) {
    return r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
  }
  double Find(const std::string& name) const {
    const auto it = times_.find(name);
    return it == times_.end() ? 0 : it->second;
  }
  std::map<std::string, double> times_;
  std::map<std::string, double> cpu_;
  std::map<std::string, std::string> errors_;
  std::set<std::string> medians_;
};

// The arguments with "--benchmark_enable_random_interleaving=true" put in
// first unless interleaving was asked for either way: repetitions then
// interleave at random over all the runs, so that a change in the machine's
// load falls on ours and the peer's alike.
inline std::vector<char*> Interleaved(int argc, char** argv) {
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args(argv, argv + argc);
  bool given = false;
  for (char* a : args) given = given || std::string(a).rfind("--benchmark_enable_random_interleaving", 0) == 0;
  if (!given) args.insert(args.begin() + (args.empty() ? 0 : 1), interleave);
  return args;
}

inline int Main(int argc, char** argv, const Pairs& ratios, const Pairs& growth) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::fflush(stdout);
  reporter.Print("ratio", ratios);
  reporter.Print("growth", growth);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
