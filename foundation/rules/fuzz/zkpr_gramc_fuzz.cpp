// libFuzzer target for the grammar compiler's input: any bytes as a grammar
// text. It is refused with a message naming the text and the line, or
// compiled into tables; the same text compiles to the same source again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "zkpr_gramc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return -1;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream in(text);
  std::string source, error;
  std::ostringstream stats;
  if (!ZkprCompileGrammar(in, "fuzz.grammar", "fuzz_tables", source, error, &stats)) {
    if (error.rfind("fuzz.grammar:", 0) != 0) abort();  // a refusal names the text
    return 0;
  }
  if (source.find("fuzz_tables") == std::string::npos) abort();
  std::istringstream again(text);
  std::string second, error2;
  if (!ZkprCompileGrammar(again, "fuzz.grammar", "fuzz_tables", second, error2, nullptr) || second != source) abort();
  return 0;
}
