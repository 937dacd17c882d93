// libFuzzer target for the worksheet's reading of its text (typed text and
// script files): lines scanned for their statement ends, terminators dropped
// and texts split into statements outside literals and comments. A dropped
// terminator takes only the text's tail; every statement found is trimmed and
// not empty, and starts on a line of the text, in order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../src/worksheettext.h"

using namespace plat::sql::wstext;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return -1;
  const std::string text(reinterpret_cast<const char*>(data), size);
  int lines = 1;
  for (char c : text) lines += c == '\n';
  ScanState st;
  for (size_t from = 0; from <= text.size();) {
    size_t nl = text.find('\n', from);
    if (nl == std::string::npos) nl = text.size();
    (void)ScanLine(std::string_view(text).substr(from, nl - from), st);
    (void)IsBlockHead(std::string_view(text).substr(from, nl - from));
    from = nl + 1;
  }
  const std::string cut = WithoutTerminator(text);
  if (cut.size() > text.size() || text.compare(0, cut.size(), cut) != 0) abort();  // only a tail goes
  int last = 7;
  for (const auto& [stmt, line] : SplitStatements(text, 7)) {
    if (stmt.empty() || Trim(stmt).size() != stmt.size()) abort();
    if (line < last || line >= 7 + lines) abort();  // in order, on a line of the text
    last = line;
  }
  return 0;
}
