// libFuzzer target for the schedule strings: any text is refused with a
// reason or parsed; a parsed schedule's run times come in strictly rising
// order, the first at or after the moment asked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "plat/console/schedule.h"

using plat::console::Schedule;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 512) return 0;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto s = Schedule::Parse(text, &error);
  if (!s) {
    if (error.empty()) abort();
    return 0;
  }
  // Moments from 1970 to 2100, taken from the text's own bytes.
  uint32_t seed = 2166136261u;
  for (unsigned char c : text) seed = (seed ^ c) * 16777619u;
  const std::time_t from = std::time_t(seed % 4102444800u);
  auto t = s->FirstRun(from);
  if (!t) return 0;
  if (*t < from) abort();
  for (int i = 0; i < 8 && t; ++i) {
    auto next = s->NextRun(*t);
    if (next && *next <= *t) abort();
    if (next && !s->repeats()) abort();
    t = next;
  }
  return 0;
}
