// libFuzzer target for the options the engine's Main reads: any words (the
// input split at NUL bytes) after the program's name. The reading takes
// every word or stops at the first it refuses (an unknown option is named
// with its "-"); at most five -P values are kept.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzzwords.h"
#include "zkkb_arguments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1024) return -1;
  std::vector<std::string> words = FuzzCommandWords(data, size);
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  argv.push_back(nullptr);
  ZKKB_Arguments a;
  a.init = ZKST_String("init");
  a.init_from_setting = true;
  a.Read(int(words.size()), argv.data());
  if (a.parameters.size() > 5) abort();
  if (a.refused) {
    // The refused word is one of the line's: an option as it was written, or a value.
    bool found = false;
    for (size_t i = 1; i < words.size() && !found; ++i) found = a.bad.Text() == words[i];
    if (!found) abort();
  }
  if (!a.init_from_setting && a.init.Text() == "init") {
    // Only -I FILE ends the setting's initial file; its value may itself be "init".
    bool given = false;
    for (size_t i = 1; i + 1 < words.size() && !given; ++i) given = words[i + 1] == "init";
    if (!given) abort();
  }
  return 0;
}
