// libFuzzer target for QVR's command lines: any words (the input split at
// NUL bytes) as its arguments, read as the program reads them: by the backup
// command when one word is "--backup", else by the program. The reading lets
// the run go on without a word said and with a logon it takes, ends it with
// the usage on the standard output for --help, or refuses the line on the
// standard error.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "qvrarguments.h"

namespace {

// What a stream in memory holds once closed.
class Capture {
 public:
  Capture() : file_(open_memstream(&data_, &size_)) {}
  ~Capture() {
    if (file_) std::fclose(file_);
    std::free(data_);
  }
  std::FILE* file() const { return file_; }
  std::string Text() {
    std::fflush(file_);
    return std::string(data_ ? data_ : "", size_);
  }

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
  std::FILE* file_;
};

bool GoodLogon(const std::string& logon) { return logon.find('/') == std::string::npos && QvrIsPlainLogon(logon); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1024) return -1;
  std::vector<std::string> words(1, "QVR");
  words.emplace_back();
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      words.emplace_back();
    else
      words.back() += char(data[i]);
  }
  std::vector<char*> argv;
  bool backup = false;
  for (std::string& w : words) {
    argv.push_back(w.data());
    backup = backup || (argv.size() > 1 && w == "--backup");
  }
  argv.push_back(nullptr);
  const int argc = int(words.size());
  Capture out, err;
  if (!out.file() || !err.file()) abort();
  int status;
  if (backup) {
    QvrBackupArguments a;
    status = QvrReadBackupArguments(argc, argv.data(), a, out.file(), err.file());
    if (status == -1) {
      if (a.kind < 0 || a.kind > 3 || !GoodLogon(a.logon)) abort();
      if ((a.kind == 1 || a.kind == 2) == a.objects.empty()) abort();
      if (a.passwordFd < 0 || a.passwordFd > 1024) abort();
    }
  } else {
    QvrArguments a;
    status = QvrReadArguments(argc, argv.data(), a, out.file(), err.file());
    if (status == -1) {
      if (!a.logon.empty() && !GoodLogon(a.logon)) abort();
      if (a.passwordFd < 0 || a.passwordFd > 1024) abort();
    }
  }
  const std::string o = out.Text(), e = err.Text();
  if (status == -1 && (!o.empty() || !e.empty())) abort();
  if (status == 0 && (!o.starts_with("usage: QVR ") || !e.empty())) abort();
  if (status == 2 && (!o.empty() || !e.starts_with("QVR: "))) abort();
  if (status != -1 && status != 0 && status != 2) abort();
  return 0;
}
