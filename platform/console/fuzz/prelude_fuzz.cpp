// libFuzzer target for the prelude's input records: the agent sends a job's
// home, inputs and variables (values of any UTF-8 text, line ends and NULs
// included) to the prelude, and the job script must see each of them byte
// for byte. Each run starts one tclsh.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "plat/console/agent.h"

namespace fs = std::filesystem;
using namespace plat::console;

namespace {

// The script prints what it got as records: "name length\n" bytes "\n".
const char kScript[] =
    "fconfigure stdout -translation binary\n"
    "proc out {name value} {\n"
    "  set b [encoding convertto utf-8 $value]\n"
    "  puts -nonewline \"$name [string length $b]\\n$b\\n\"\n"
    "}\n"
    "foreach v [lsort [info vars ::V_*]] { out [string range $v 2 end] [set $v] }\n"
    "foreach i $qmrmsg(qmrinput) { out input $i }\n"
    "out home $qmrmsg(qmrhome)\n";

const std::string& Dir() {
  static const std::string dir = [] {
    std::string t = (fs::temp_directory_path() / "tamber-preludefuzz-XXXXXX").string();
    if (!mkdtemp(t.data())) abort();
    std::ofstream(t + "/job.tcl", std::ios::binary) << kScript;
    return t;
  }();
  return dir;
}

class Input {
 public:
  Input(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  bool more() const { return p_ < end_; }
  uint8_t Byte() { return p_ < end_ ? *p_++ : 0; }
  // Up to 64 bytes as UTF-8: bytes from 0x80 up stand for U+0080..U+00FF.
  std::string Text() {
    size_t n = Byte() % 65;
    std::string s;
    while (n-- && more()) {
      unsigned char c = Byte();
      if (c < 0x80) {
        s += char(c);
      } else {
        s += char(0xC0 | (c >> 6));
        s += char(0x80 | (c & 0x3F));
      }
    }
    return s;
  }
  std::string Name() {
    static const char kPlain[] = "abcXYZ019_";
    size_t n = 1 + Byte() % 6;
    std::string s = "V_";
    while (n--) s += kPlain[Byte() % (sizeof kPlain - 1)];
    return s;
  }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

void Out(std::string* out, const std::string& name, const std::string& value) {
  *out += name + " " + std::to_string(value.size()) + "\n" + value + "\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  AgentJob job;
  job.script = Dir() + "/job.tcl";
  job.home = in.Text();
  for (int i = in.Byte() % 4; i > 0; --i) job.inputs.push_back(in.Text());
  for (int i = in.Byte() % 6; i > 0; --i) {
    std::string name = in.Name();
    job.vars[name] = in.Text();
  }
  job.limit = std::chrono::seconds(20);
  std::string want;
  for (auto& [name, value] : job.vars) Out(&want, name, value);
  for (auto& i : job.inputs) Out(&want, "input", i);
  Out(&want, "home", job.home);
  Agent agent("tclsh", TAMBER_CONSOLE_AGENT_DIR, Dir() + "/jobs");
  AgentResult r = agent.Run(job);
  if (!r.Succeeded() || r.output != want) {
    fprintf(stderr, "exit %d, output:\n%s\nwanted:\n%s\n", r.exitCode, r.output.c_str(), want.c_str());
    abort();
  }
  return 0;
}
