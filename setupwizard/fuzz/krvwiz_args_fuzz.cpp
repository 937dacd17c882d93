// libFuzzer target for krvwiz's command line: any words (the input split at
// NUL bytes) as its arguments. The reading lets the wizard or a batch
// operation it knows go on without a word said, ends the run with the usage
// on the standard output for --help, or refuses the line with the usage on
// the standard error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "krvui_arguments.h"

namespace {

const std::string kUsage =
    "usage: krvwiz\n"
    "       krvwiz --batch validate|create|drop|upgrade [--product CODE] --connect USER@SERVICE [--password-fd N]\n"
    "       krvwiz --batch nodes FILE --connect USER@SERVICE [--password-fd N]\n";

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1024) return -1;
  std::vector<std::string> words;
  if (size > 0) words.emplace_back();
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      words.emplace_back();
    else
      words.back() += char(data[i]);
  }
  KRVUI_Arguments a;
  std::ostringstream out, err;
  const int status = KRVUI_ReadArguments(words, a, out, err);
  if (status == -1) {
    if (!out.str().empty() || !err.str().empty()) abort();
    if (a.batch != !words.empty()) abort();  // only --batch takes arguments
    if (a.batch && a.operation != "validate" && a.operation != "create" && a.operation != "drop" &&
        a.operation != "upgrade" && a.operation != "nodes")
      abort();
    if (a.operation == "nodes" && (a.file.empty() || a.file[0] == '-')) abort();
  } else if (status == 0) {
    if (out.str() != kUsage || !err.str().empty()) abort();
  } else if (status == 2) {
    if (!out.str().empty() || !EndsWith(err.str(), kUsage)) abort();
  } else {
    abort();
  }
  return 0;
}
