// The console's schema manager program run as a user runs it, offscreen:
// the logon, the tree it prints and its exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "plat/server/simulator.h"
#include "plat/testing/fixture.h"

namespace {

// Starts the plsm program as a child process and checks what a caller can see of it: exit status,
// standard output and standard error. Run forks, sends both streams to files at the fixture's
// paths, executes the program and reads the files back once it has ended. The tests compare these
// texts with the usage line and the expected start of the tree. One test covers logons that
// succeed or fail, the other the command lines that are refused.
class PlsmProgram : public plat::testing::TempEnv {
 protected:
  // Runs plsm with the arguments; a password, when given, goes down a pipe
  // whose read end the program gets as descriptor 3.
  int Run(const std::vector<std::string>& args, std::string& out, std::string& err, const std::string* password) {
    const std::string outFile = path("plsm.out"), errFile = path("plsm.err");
    int fds[2] = {-1, -1};
    // The pipe has to exist before the fork so that both processes inherit it. The result -2 lies
    // outside the exit statuses, so no expected status can match it.
    if (password && pipe(fds) != 0) return -2;
    const pid_t pid = fork();
    if (pid == 0) {
      const int o = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int e = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (o < 0 || e < 0) _exit(126);
      dup2(o, 1);
      dup2(e, 2);
      if (password) {
        dup2(fds[0], 3);
        // If the child kept this copy of the write end, a reader of descriptor 3 would never reach
        // the end of the pipe.
        close(fds[1]);
      }
      ::unsetenv("DISPLAY");
      ::unsetenv("WAYLAND_DISPLAY");
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
      std::vector<char*> argv{const_cast<char*>("plsm")};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(PLSM_PROGRAM, argv.data());
      // Reached when execv fails. _exit ends the child without running the test process's exit
      // handlers or flushing its copied buffers.
      _exit(127);
    }
    if (password) {
      close(fds[0]);
      const std::string line = *password + "\n";
      if (write(fds[1], line.data(), line.size()) < 0) ADD_FAILURE() << "the password was not written";
      close(fds[1]);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    out = ReadFile(outFile);
    err = ReadFile(errFile);
    // A child ended by a signal has no exit status and gives -1, so a crash can't pass for a
    // refusal with 1 or 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

const std::string kUsage = "usage: plsm [--connect USER@SERVICE] [--password-fd N] [--library PATH] [--window]\n";

constexpr const char* kTables = "TABLE\n  SALES\n    CUSTOMERS\n    ORDERS\n    ORDER_HISTORY\nPACKAGE\n";

TEST_F(PlsmProgram, ItLogsOnThroughTheDialogAndPrintsTheTreeByKindAndSchema) {
  const std::string demo = plat::srv::sim::DemoPassword();
  std::string out, err;
  EXPECT_EQ(Run({}, out, err, nullptr), 0) << err;
  // rfind with position 0 can match at the very start alone, which makes this a prefix test. Kinds
  // printed after these don't matter here.
  EXPECT_EQ(out.rfind(kTables, 0), 0u) << out;
  EXPECT_NE(out.find("SEQUENCE\n  SALES\n    COUNTDOWN_SEQ\n    ORDER_SEQ\n"), std::string::npos) << out;
  EXPECT_EQ(Run({"--connect", "SYSTEM@DEMO", "--password-fd", "3"}, out, err, &demo), 0) << err;
  EXPECT_EQ(out.rfind(kTables, 0), 0u) << out;
  const std::string wrong = "not the password";
  EXPECT_EQ(Run({"--password-fd", "3"}, out, err, &wrong), 1);
  EXPECT_EQ(out, "");
  EXPECT_NE(err.find("plsm: "), std::string::npos) << err;
  // The message must not repeat the password that was typed.
  EXPECT_EQ(err.find(wrong), std::string::npos) << err;
}

TEST_F(PlsmProgram, ABadCommandLineOrLibraryIsRefused) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"--connect", "SYSTEM/secret@DEMO"},
       2,
       "plsm: give the password through --password-fd or the logon dialog, not in --connect\n"},
      {{"--frobnicate"}, 2, "plsm: unknown option --frobnicate\n" + kUsage},
      {{"--library"}, 2, "plsm: --library needs a value\n" + kUsage},
      {{"extra"}, 2, "plsm: unexpected argument extra\n" + kUsage},
      {{"--library", "/nonexistent/libnothing.so"}, 1, "plsm: the schema library could not be loaded: "},
      {{"--password-fd", "9"}, 1, "plsm: the password could not be read from descriptor 9\n"},
  };
  std::string out, err;
  EXPECT_EQ(Run({"--help"}, out, err, nullptr), 0);
  EXPECT_EQ(out, kUsage);
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args, out, err, nullptr), c.status) << c.args[0];
    EXPECT_EQ(out, "") << c.args[0];
    // The expected text has to open the error output, but more may follow. The library case relies
    // on this, as the reason after its colon is left open.
    EXPECT_EQ(err.find(c.err), 0u) << c.args[0] << ": " << err;
  }
}

}  // namespace
