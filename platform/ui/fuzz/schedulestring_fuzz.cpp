// Any bytes as a schedule string: they are read within their length only, and
// a string that reads composes to one that reads back the same.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "plat/ui/schedulestring.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Exactly size bytes on the heap, so that a read past them is caught.
  std::unique_ptr<char[]> bytes(new char[size]);
  if (size) std::memcpy(bytes.get(), data, size);
  plat::ui::ScheduleFields fields;
  if (plat::ui::ParseSchedule(std::string_view(bytes.get(), size), &fields) != 0) return 0;
  const std::string composed = plat::ui::ComposeSchedule(fields);
  plat::ui::ScheduleFields again;
  if (plat::ui::ParseSchedule(composed, &again) != 0 || plat::ui::ComposeSchedule(again) != composed) __builtin_trap();
  return 0;
}
