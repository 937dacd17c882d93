// libFuzzer target for the recovery tool's command files: any bytes are
// parsed into commands, each with its words, or refused with a message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "plat/console/plov.h"

using plat::console::plov::Command;
using plat::console::plov::ParseCommands;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return -1;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<Command> cmds;
  try {
    cmds = ParseCommands(text);
  } catch (const std::runtime_error& e) {
    if (std::string(e.what()).empty()) abort();  // a refusal says why
    return 0;
  }
  for (const Command& c : cmds)
    if (c.words.empty()) abort();  // every command has its words
  return 0;
}
