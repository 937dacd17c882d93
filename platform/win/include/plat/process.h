// Child processes started from an argument vector, never through a shell
// unless RunShell is asked for one. The child gets the caller's environment
// and working directory and no open file other than its standard three.
#pragma once

#include "plat/api.h"

#include <sys/types.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace plat {

class PLAT_API ProcessError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  ~ProcessError() override;  // Out of line: one vtable and type, in this library.
};

struct PLAT_API ProcessResult {
  int exitCode = -1;  // the exit status; -1 when a signal ended the process
  int signal = 0;     // the signal that ended it, else 0
  std::string out;    // standard output (when captured)
  std::string err;    // standard error (when captured)
  bool succeeded() const { return signal == 0 && exitCode == 0; }
};

// Starts argv[0] (looked up in PATH when it holds no '/') with no shell and
// does not wait. The process is not left as a child of the caller, so it
// needs no reaping. Answers its pid. Throws ProcessError when it cannot be
// started (empty argv, program missing or not executable).
PLAT_API pid_t StartProcess(const std::vector<std::string>& argv);

// Runs argv to its end with no shell, capturing standard output and error
// separately. Standard input reads `input` when given, else nothing
// (/dev/null). Throws ProcessError when the program cannot be started.
PLAT_API ProcessResult RunProcess(const std::vector<std::string>& argv, const std::optional<std::string>& input = std::nullopt);

// Runs command through "/bin/sh -c" and waits, as the C library's system()
// does. The child shares the caller's standard files unless capture is set,
// in which case its output and errors are captured and its input is empty.
PLAT_API ProcessResult RunShell(const std::string& command, bool capture = false);

}  // namespace plat
