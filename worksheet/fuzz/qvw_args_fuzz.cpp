// libFuzzer target for QVW's command line: any words (the input split at NUL
// bytes) as its arguments. The reading lets the run go on without a word
// said, ends it with the usage on the standard output for --help, or
// refuses the line with a complaint and the usage on the standard error;
// a run that goes on never carries a password in its logon.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "qvwarguments.h"

namespace {

const std::string kUsage =
    "usage: QVW [-Embedding | -Automation] [--window] [--connect USER@SERVICE] [--password-fd N] [-c TEXT | SCRIPT]\n";

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1024) return -1;
  std::vector<std::string> words(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      words.emplace_back();
    else
      words.back() += char(data[i]);
  }
  QvwArguments a;
  std::ostringstream out, err;
  const int status = QvwReadArguments(words, a, out, err);
  if (status == -1) {
    if (!out.str().empty() || !err.str().empty()) abort();
    if (a.connect.find('/') != std::string::npos) abort();
  } else if (status == 0) {
    if (out.str() != kUsage || !err.str().empty()) abort();
  } else if (status == 2) {
    if (!out.str().empty() || !err.str().starts_with("QVW: ")) abort();
    if (!EndsWith(err.str(), kUsage) && err.str().find("not in --connect") == std::string::npos) abort();
  } else {
    abort();
  }
  return 0;
}
