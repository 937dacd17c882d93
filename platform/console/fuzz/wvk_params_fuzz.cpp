// libFuzzer target for the older utility's parameter files: any bytes are
// parsed into keywords with their values, or refused with a message; no
// value holds a line end, and no keyword is empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "plat/console/wvk.h"

using plat::console::wvk::Entry;
using plat::console::wvk::ParseParameterFile;
using plat::console::wvk::Value;

namespace {
void Check(const std::string& s) {
  if (s.find_first_of("\r\n\"") != std::string::npos) abort();  // a value ends on its line, within its quotes
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return -1;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<Entry> entries;
  try {
    entries = ParseParameterFile(text);
  } catch (const std::runtime_error& e) {
    if (std::string(e.what()).empty()) abort();  // a refusal says why
    return 0;
  }
  for (const Entry& e : entries) {
    if (e.key.empty()) abort();
    if (e.hasValue == e.values.empty()) abort();  // "=" comes with at least one value
    for (const Value& v : e.values) {
      Check(v.text);
      Check(v.to);
      for (const std::string& g : v.group) Check(g);
    }
  }
  return 0;
}
