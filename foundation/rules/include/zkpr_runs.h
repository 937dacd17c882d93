// The parser's runs: where a cell's production and those that follow it under
// the same terminal only expand the top of the stack (no token taken, nothing
// popped), their joint effect, applied in one step. The grammar compiler
// writes them into the tables; a parser builds them for tables that lack them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace zkpr {

// What the runs are made from: the through table ([nonterminal - nt1][terminal],
// nnt rows of width cells) and the per-production arrays of the tables.
struct Run_source {
  const uint16_t* through;
  std::size_t nnt, width;
  long nt, nt1;
  std::size_t productions;
  const uint16_t* operator_token;
  const uint16_t* preceding_operands;
  const uint8_t* nonempty;
  const uint8_t* terminal;
  const uint8_t* pr_length;
  const uint16_t* pr_ptr;
  const uint16_t* rhs;
};

// steps is the through table with each run's cells holding productions + the
// run's number; run number k is pool[start[k]..]: its height h, its node count
// c, the h symbols from the top up, then c (type, preceding, position) triples.
struct Runs {
  std::vector<uint16_t> steps;
  std::vector<uint32_t> start;
  std::vector<uint16_t> pool;
};

inline Runs Build_runs(const Run_source& g) {
  Runs runs;
  runs.steps.assign(g.through, g.through + g.nnt * g.width);
  // A production that only expands the top: taken in a run.
  auto expands = [&g](std::size_t p) {
    return p != 0 && p < g.productions && g.nonempty[p] && !g.terminal[p] && g.pr_length[p] > 0;
  };
  constexpr std::size_t kLongest = 64;  // productions in one run; a longer way goes on in the parse loop
  std::map<std::vector<uint16_t>, uint16_t> known;
  std::vector<uint16_t> symbols, nodes, run;
  for (std::size_t x = 0; x < g.nnt; ++x)
    for (std::size_t k = 0; k < g.width; ++k) {
      std::size_t p = g.through[x * g.width + k];
      if (!expands(p)) continue;
      symbols.assign(1, static_cast<uint16_t>(x + static_cast<std::size_t>(g.nt1)));
      nodes.clear();
      std::size_t top = 0, taken = 0;
      for (;;) {
        const unsigned len = g.pr_length[p];
        if (const uint16_t op = g.operator_token[p])
          nodes.insert(nodes.end(), {op, g.preceding_operands[p], static_cast<uint16_t>(top)});
        const uint16_t* rhs = g.rhs + g.pr_ptr[p];
        symbols.resize(top + len);
        symbols[top] = rhs[len - 1];
        for (unsigned j = len - 1, at = static_cast<unsigned>(top) + 1; j-- > 0; ++at) symbols[at] = rhs[j];
        top += len - 1u;
        ++taken;
        const long y = static_cast<long>(symbols[top]) - g.nt1;
        if (symbols[top] <= g.nt || y < 0 || static_cast<std::size_t>(y) >= g.nnt || taken == kLongest ||
            symbols.size() > 255)
          break;
        const std::size_t q = g.through[static_cast<std::size_t>(y) * g.width + k];
        if (!expands(q)) break;
        p = q;
      }
      if (taken < 2) continue;
      run.assign({static_cast<uint16_t>(symbols.size()), static_cast<uint16_t>(nodes.size() / 3)});
      run.insert(run.end(), symbols.begin(), symbols.end());
      run.insert(run.end(), nodes.begin(), nodes.end());
      auto found = known.find(run);
      uint16_t id;
      if (found != known.end()) {
        id = found->second;
      } else {
        if (g.productions + runs.start.size() >= 65535) continue;  // no number left: the cell keeps its production
        id = static_cast<uint16_t>(runs.start.size());
        runs.start.push_back(static_cast<uint32_t>(runs.pool.size()));
        runs.pool.insert(runs.pool.end(), run.begin(), run.end());
        known.emplace(run, id);
      }
      runs.steps[x * g.width + k] = static_cast<uint16_t>(g.productions + id);
    }
  return runs;
}

}  // namespace zkpr
