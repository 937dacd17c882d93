// libFuzzer target for the kbl program's command line: any words (the input
// split at NUL bytes) as its arguments. The check lets the run go on, ends
// it for --help, or refuses an option the engine does not take (or one
// without its value); a refusal names an option.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzzwords.h"
#include "kbl_arguments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1024) return -1;
  static std::FILE* none = std::fopen("/dev/null", "w");
  std::vector<std::string> words = FuzzCommandWords(data, size);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const int status = Kbl_check_arguments(int(words.size()), argv.data(), none, none);
  bool option = false;
  for (size_t i = 1; i < words.size(); ++i) option = option || (words[i].size() > 1 && words[i][0] == '-');
  if (status != -1 && status != 0 && status != 2) abort();
  if (status != -1 && !option) abort();  // only an option ends the run
  return 0;
}
