// QVW's command line as a process: --help, unknown options and missing values.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "plat/testing/fixture.h"

namespace {

class QvwCommandLine : public plat::testing::TempEnv {};

TEST_F(QvwCommandLine, HelpGoesToTheStandardOutputAndABadCommandLineIsNamed) {
  const std::string usage =
      "usage: QVW [-Embedding | -Automation] [--window] [--connect USER@SERVICE] [--password-fd N] [-c TEXT | SCRIPT]\n";
  struct Case {
    std::string args;
    int status;
    std::string out, err;
  };
  // Help ends with status 0 and writes to standard output alone; a bad command line ends with 2
  // and names the culprit before the usage text on standard error. The second case shows that -h
  // wins even after a complete -c.
  const Case cases[] = {
      {"--help", 0, usage, ""},
      {"-c 'select 1' -h", 0, usage, ""},
      {"--frobnicate", 2, "", "QVW: unknown option --frobnicate\n" + usage},
      {"--connect", 2, "", "QVW: --connect needs a value\n" + usage},
      {"-c", 2, "", "QVW: -c needs a value\n" + usage},
      {"one.sql two.sql", 2, "", "QVW: unexpected argument two.sql\n" + usage},
  };
  for (const Case& c : cases) {
    // A shell runs this string, so it strips the quotes around 'select 1' and the platform setting
    // reaches this one command only.
    const std::string cmd = std::string("QT_QPA_PLATFORM=offscreen ") + QVW_PROGRAM + " " + c.args + " >" +
                            path("out.txt") + " 2>" + path("err.txt") + " </dev/null";
    const int rc = std::system(cmd.c_str());
    // The exit status means something only after a normal exit, hence the ASSERT.
    ASSERT_TRUE(WIFEXITED(rc)) << c.args;
    EXPECT_EQ(WEXITSTATUS(rc), c.status) << c.args;
    EXPECT_EQ(ReadFile(path("out.txt")), c.out) << c.args;
    EXPECT_EQ(ReadFile(path("err.txt")), c.err) << c.args;
  }
}

}  // namespace
