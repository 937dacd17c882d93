// libFuzzer target for the prelude's input records: the agent sends a job's
// home, inputs and variables (values of any UTF-8 text, line ends and NULs
// included) to the prelude, and the job must see each of them byte for byte.
// One tclsh serves every input: it runs the prelude's own reading block (the
// lines of prelude.tcl from "set qmrmsg(qmrinput) {}" to its "unset") on the
// records the agent makes, and answers what it read as records again.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "plat/console/agent.h"
#include "plat/testing/fuzzscratch.h"

using namespace plat::console;

namespace {

// The prelude's reading block, as it stands in the agent's prelude.tcl.
std::string ReadingBlock() {
  std::ifstream in(std::string(TAMBER_CONSOLE_AGENT_DIR) + "/prelude.tcl", std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  const size_t from = text.find("set qmrmsg(qmrinput) {}");
  const size_t unset = text.find("unset -nocomplain ::qmr_line", from);
  if (from == std::string::npos || unset == std::string::npos) abort();
  return text.substr(from, text.find('\n', unset) - from);
}

// The loop tclsh runs: read one job's records with the prelude's block, print
// what the job sees, forget it, and wait for the next.
std::string Driver() {
  return "fconfigure stdin -translation binary\n"
         "fconfigure stdout -translation binary\n"
         "proc out {name value} {\n"
         "  set b [encoding convertto utf-8 $value]\n"
         "  puts -nonewline \"$name [string length $b]\\n$b\\n\"\n"
         "}\n"
         "set read_job {\n" +
         ReadingBlock() +
         "\n}\n"
         "while {![eof stdin]} {\n"
         "  eval $read_job\n"
         "  if {[eof stdin]} break\n"
         "  foreach v [lsort [info vars ::V_*]] { out [string range $v 2 end] [set $v]; unset $v }\n"
         "  foreach i $qmrmsg(qmrinput) { out input $i }\n"
         "  out home $qmrmsg(qmrhome)\n"
         "  unset qmrmsg\n"
         "  puts -nonewline \"end\\n\"\n"
         "  flush stdout\n"
         "}\n";
}

class Tclsh {
 public:
  Tclsh() {
    script_ = plat::testing::FuzzScratch("preludefuzz") + "/driver.tcl";
    std::ofstream(script_, std::ios::binary) << Driver();
    const std::string& script = script_;
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) abort();
    pid_ = fork();
    if (pid_ < 0) abort();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      execlp("tclsh", "tclsh", script.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_ = fdopen(in[1], "wb");
    from_ = fdopen(out[0], "rb");
    signal(SIGPIPE, SIG_IGN);
  }
  ~Tclsh() {
    if (to_) fclose(to_);
    if (from_) fclose(from_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    if (!script_.empty()) unlink(script_.c_str());
  }
  // Sends the records and reads the answer up to its "end" line; false when
  // tclsh ended instead.
  bool Ask(const std::string& records, std::string& answer) {
    if (fwrite(records.data(), 1, records.size(), to_) != records.size() || fflush(to_) != 0) return false;
    answer.clear();
    for (;;) {
      std::string line;
      for (int c; (c = fgetc(from_)) != '\n';) {
        if (c == EOF) return false;
        line += char(c);
      }
      if (line == "end") {
        if (!script_.empty()) unlink(script_.c_str());  // read by now
        script_.clear();
        return true;
      }
      const size_t space = line.rfind(' ');
      const size_t n = std::stoul(line.substr(space + 1));
      std::string value(n + 1, '\0');
      if (fread(value.data(), 1, n + 1, from_) != n + 1) return false;
      answer += line + "\n" + value;
    }
  }

 private:
  std::string script_;
  pid_t pid_ = -1;
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
};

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
  static auto tclsh = std::make_unique<Tclsh>();
  static const Agent agent("tclsh", TAMBER_CONSOLE_AGENT_DIR, "/nonexistent/jobs");
  Input in(data, size);
  AgentJob job;
  job.script = "job.tcl";
  job.home = in.Text();
  for (int i = in.Byte() % 4; i > 0; --i) job.inputs.push_back(in.Text());
  for (int i = in.Byte() % 6; i > 0; --i) {
    std::string name = in.Name();
    job.vars[name] = in.Text();
  }
  std::string want;
  for (auto& [name, value] : job.vars) Out(&want, name, value);
  for (auto& i : job.inputs) Out(&want, "input", i);
  Out(&want, "home", job.home);
  std::string records, error;
  if (!agent.Input(job, &records, &error)) abort();  // the names made here are plain
  // The prelude reads one job in a fresh tclsh; the one kept for all inputs
  // may end after many of them, and is then started again for this input.
  std::string got;
  if (!tclsh->Ask(records, got)) {
    tclsh = std::make_unique<Tclsh>();
    if (!tclsh->Ask(records, got)) {
      fprintf(stderr, "tclsh ended while reading:\n%s\n", records.c_str());
      abort();
    }
  }
  if (got != want) {
    fprintf(stderr, "the job saw:\n%s\nwanted:\n%s\n", got.c_str(), want.c_str());
    abort();
  }
  return 0;
}
