// libFuzzer entry: both parsers must answer every input with a result or a
// ResourceError, never with a crash, a hang or another exception.
#include <cstddef>
#include <cstdint>
#include <string>

#include "plat/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    plat::res::ParseResourceScript(text, "fuzz.rc");
  } catch (const plat::res::ResourceError&) {
  }
  try {
    plat::res::MessageFile::Parse(text, "fuzz.msg");
  } catch (const plat::res::ResourceError&) {
  }
  return 0;
}
