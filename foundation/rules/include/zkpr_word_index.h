// The scanner's keyword index: the terminals of each name length grouped by
// first character, in terminal order. The grammar compiler writes it into
// the tables; a parser builds it for tables that lack one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zkpr {

// length_index[len - 1] .. length_index[len] are the terminals of names of
// length len (1 .. lengths); first_char(t) is terminal t's first byte.
// starts gets 257 entries per length (where each first byte's terminals
// begin in order, and the end) and the end of all.
template <class FirstChar>
void Build_word_index(const uint16_t* length_index, std::size_t lengths, FirstChar first_char,
                      std::vector<uint16_t>& order, std::vector<uint32_t>& starts) {
  order.clear();
  starts.assign(lengths * 257 + 1, 0);
  for (std::size_t len = 1; len <= lengths; ++len) {
    const uint16_t first = length_index[len - 1], last = length_index[len];
    uint32_t* start = &starts[(len - 1) * 257];
    uint32_t next[256] = {};
    for (uint16_t w = first; w < last; ++w) ++next[first_char(w)];
    uint32_t at = static_cast<uint32_t>(order.size());
    for (unsigned c = 0; c < 256; ++c) {
      start[c] = at;
      at += next[c];
      next[c] = start[c];
    }
    start[256] = at;
    order.resize(at);
    for (uint16_t w = first; w < last; ++w) order[next[first_char(w)]++] = w;
  }
  starts[lengths * 257] = static_cast<uint32_t>(order.size());
}

}  // namespace zkpr
