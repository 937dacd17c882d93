// QVR's command line as a process: --help and unknown options.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "plat/testing/fixture.h"

namespace {

class QvrCommandLine : public plat::testing::TempEnv {};

TEST_F(QvrCommandLine, HelpGoesToTheStandardOutputAndAnUnknownOptionIsNamed) {
  const std::string usage = "usage: QVR [--window] [--password-fd=N] user@service  (the password on descriptor N, default 0)\n";
  struct Case {
    std::string args;
    int status;
    std::string out, err;
  };
  const Case cases[] = {
      {"--help", 0, usage, ""},
      {"-h", 0, usage, ""},
      {"--frobnicate", 2, "", "QVR: unknown option --frobnicate\n" + usage},
      {"--password-fd 3 SYSTEM@DEMO", 2, "", "QVR: --password-fd needs its descriptor: --password-fd=N\n" + usage},
  };
  for (const Case& c : cases) {
    const std::string cmd = std::string("QT_QPA_PLATFORM=offscreen ") + QVR_PROGRAM + " " + c.args + " >" +
                            path("out.txt") + " 2>" + path("err.txt") + " </dev/null";
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc)) << c.args;
    EXPECT_EQ(WEXITSTATUS(rc), c.status) << c.args;
    EXPECT_EQ(ReadFile(path("out.txt")), c.out) << c.args;
    EXPECT_EQ(ReadFile(path("err.txt")), c.err) << c.args;
  }
}

}  // namespace
