// The worksheet program run as a user runs it: what it prints and its exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "plat/testing/fixture.h"

namespace {

class QvwProgramTest : public plat::testing::TempEnv {
 protected:
  // Runs QVW with the arguments, offscreen; answers its exit status and
  // leaves what it printed in out.
  int Run(const std::vector<std::string>& args, std::string& out, std::string* err = nullptr) {
    const std::string file = path("qvw.out"), errFile = path("qvw.err");
    const pid_t pid = fork();
    if (pid == 0) {
      const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0) _exit(126);
      dup2(fd, 1);
      if (err) {
        const int efd = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (efd < 0) _exit(126);
        dup2(efd, 2);
      }
      ::unsetenv("DISPLAY");
      ::unsetenv("WAYLAND_DISPLAY");
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
      std::vector<char*> argv{const_cast<char*>("QVW")};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(QVW_PROGRAM, argv.data());
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    out = ReadFile(file);
    if (err) *err = ReadFile(errFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

constexpr const char* kHead =
    "QVW: QVW - DEMO - [Untitled]\n"
    "Tamber SQL worksheet session, release 8.0\n"
    "Commands: connect user@service, @file, SPOOL file, SPOOL OFF, EXIT; SQL ends with \";\" or a line holding "
    "\"/\".\n\n"
    "Connected.\n";

TEST_F(QvwProgramTest, TheExitStatusSaysWhetherEverythingRanAndExitKeepsTheDisplay) {
  const std::string missing = path("missing.sql");
  const std::string good = WriteFile("good.sql",
                                     "select db_name from sim_instance;\n"
                                     "select 1+1 from dual; select 'b' b from dual;\n"
                                     "exit\n"
                                     "select 'not run' from dual;\n");
  const std::string bad = WriteFile("bad.sql", "select 1 a from dual;\nselect * from qvw_none;\nselect 2 c from dual;\n");
  const std::string db = "db_name\n-------\nDEMO\n\n1 row selected.\n\n";
  struct Case {
    std::vector<std::string> args;
    std::string display;
    int status;
  } cases[] = {
      {{"-c", "select db_name from sim_instance;\nexit"}, db, 0},
      {{"-c", "select db_name from sim_instance; select 'b' b from dual;"},
       db + "b\n-\nb\n\n1 row selected.\n\n", 0},
      {{good}, db + "1+1\n---\n  2\n\n1 row selected.\n\nb\n-\nb\n\n1 row selected.\n\n", 0},
      {{"-c", "select * from qvw_none;"}, "Error at line 1:\nQMR-00942: table or view does not exist\n\n", 1},
      {{bad},
       "a\n-\n1\n\n1 row selected.\n\nError at line 2 of " + bad +
           ":\nQMR-00942: table or view does not exist\n\nc\n-\n2\n\n1 row selected.\n\n",
       1},
      {{missing}, "Error at line 1:\nCannot open script \"" + missing + "\": No such file or directory.\n\n", 1},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(Run(c.args, out), c.status) << c.args.back();
    EXPECT_EQ(out, kHead + c.display) << c.args.back();
  }
}

// EXIT after a long result (run in slices from the event loop, where the
// EXIT closes the window) still prints the display and ends normally.
TEST_F(QvwProgramTest, ExitAfterALongResultPrintsTheDisplayAndEndsNormally) {
  const std::string make =
      "create table qvw_big (n number);\n"
      "insert into qvw_big with recursive c(n) as (select 1 from dual union all select n + 1 from c where n < 100000) "
      "select n from c;\ncommit;\n";
  std::string made;
  ASSERT_EQ(Run({"-c", make}, made), 0) << made;
  for (const char* rows : {"990", "1000", "100000"}) {
    std::string out;
    EXPECT_EQ(Run({"-c", std::string("select n from qvw_big where n <= ") + rows + " order by n;\nexit\n"}, out), 0)
        << rows;
    // the caption, then the display (its oldest lines dropped at 10^5 rows)
    EXPECT_EQ(out.substr(0, out.find('\n') + 1), "QVW: QVW - DEMO - [Untitled]\n") << rows;
    const std::string tail = std::string("\n") + rows + " rows selected.\n\n";
    ASSERT_GE(out.size(), tail.size()) << rows;
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << rows;
    // the last number whole on its line
    EXPECT_NE(out.find(std::string("\n") + rows + "\n"), std::string::npos) << rows;
  }
}

// A connect in the text that no one can answer without a display is
// cancelled: the statements after it do not run as the user before, the
// status is 1 and the message is the worksheet's own.
TEST_F(QvwProgramTest, ACancelledConnectEndsTheStatementsWithStatusOne) {
  const std::string script = WriteFile("other.sql", "connect KYBOPER@DEMO\nalter system checkpoint;\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-c", "connect KYBOPER@DEMO\nalter system checkpoint;\n"},
        std::vector<std::string>{script}}) {
    std::string out, err;
    EXPECT_EQ(Run(args, out, &err), 1) << args.back();
    EXPECT_EQ(out, std::string(kHead) + "Logon cancelled.\n") << args.back();
    EXPECT_NE(err.find("QVW: the dialog \"Logon\" cannot be shown without a display; it was cancelled\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("no queued answer"), std::string::npos) << err;
  }
  // A connect to a service that does not exist fails and ends the run too.
  std::string out;
  EXPECT_EQ(Run({"-c", "connect SYSTEM@QVW_NO_SUCH_SERVICE\nselect 1 a from dual;\n"}, out), 1);
  EXPECT_EQ(out.find("1 row selected"), std::string::npos) << out;
}

}  // namespace
