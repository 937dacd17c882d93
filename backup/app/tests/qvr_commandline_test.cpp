// QVR's command line as a process: --help, unknown options and logons it
// cannot use, the main window offscreen, and a second instance.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "plat/namedmutex.h"
#include "plat/testing/fixture.h"

namespace {

// Starts the program as a child process and keeps its two output streams in out.txt and err.txt.
// Each run overwrites both files, so a test must check one run before it starts the next.
class QvrCommandLine : public plat::testing::TempEnv {
 protected:
  // Runs QVR offscreen with the arguments and standard input from the file;
  // answers the exit status (-1 when it did not exit).
  int Run(const std::string& args, const std::string& input = "/dev/null") {
    // The shell splits and unquotes args, so a logon with a blank in it needs its own quotes. The
    // offscreen platform lets Qt make windows without a display, and /dev/null as input ends a
    // password read at once instead of letting it wait.
    const std::string cmd = std::string("QT_QPA_PLATFORM=offscreen ") + QVR_PROGRAM + " " + args + " >" +
                            path("out.txt") + " 2>" + path("err.txt") + " <" + input;
    const int rc = std::system(cmd.c_str());
    // std::system answers a wait status, not an exit code; WEXITSTATUS has a meaning only when
    // WIFEXITED holds.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  // The demo server's password, fixed for the server this test's first start makes.
  std::string PasswordFile() {
    // The child inherits this variable and reads the file as its standard input, so both must hold
    // the same password and the variable must be set before the child starts.
    SetEnv("TAMBER_DEMO_PASSWORD", "Hush7-demo");
    return WriteFile("pw", "Hush7-demo\n");
  }
};

TEST_F(QvrCommandLine, HelpGoesToTheStandardOutputAndAnUnknownOptionIsNamed) {
  // Compared byte for byte, so a change to the program's usage text has to be made here as well.
  const std::string usage =
      "usage: QVR [--window] [--connect USER@SERVICE | USER@SERVICE] [--password-fd N]\n"
      "           (the password on descriptor N, default 0: standard input; never on the command line)\n"
      "       QVR --backup database|tablespace|datafile|archivelogs [--object NAME]... [--archivelogs]\n"
      "           [--channel NAME]... --connect USER@SERVICE [--password-fd N]\n"
      "           (a backup without windows; exit status 0 completed, 4 ended failed, 3 cancelled,\n"
      "           1 not submitted or not followed, 2 arguments it cannot use)\n"
      "       QVR -Embedding | -Automation  (the class factories only)\n";
  // No usage text follows this message, unlike the errors about an option's form, though the exit
  // status is 2 for both.
  const std::string noPassword = "QVR: the password cannot be read from descriptor 3\n";
  // The logon is quoted back unchanged: a tab or a line feed in the argument must appear as itself
  // in the message.
  auto notALogon = [&](const std::string& logon) {
    return "QVR: the logon \"" + logon + "\" is not of the form user@service\n" + usage;
  };
  struct Case {
    std::string args;
    int status;
    std::string out, err;
  };
  const Case cases[] = {
      {"--help", 0, usage, ""},
      {"-h", 0, usage, ""},
      {"--backup database --help", 0,
       "usage: QVR --backup database|tablespace|datafile|archivelogs [--object NAME]... [--archivelogs]\n"
       "           [--channel NAME]... --connect USER@SERVICE [--password-fd N]\n",
       ""},
      {"--frobnicate", 2, "", "QVR: unknown option --frobnicate\n" + usage},
      // The descriptor and the logon as the other programs take them (descriptor 3 is not open here).
      {"--password-fd 3 SYSTEM@DEMO", 2, "", noPassword},
      {"--connect SYSTEM@DEMO --password-fd 3", 2, "", noPassword},
      {"--connect=SYSTEM@DEMO --password-fd=3", 2, "", noPassword},
      {"--password-fd", 2, "", "QVR: --password-fd needs its value\n" + usage},
      {"--connect", 2, "", "QVR: --connect needs its value\n" + usage},
      {"--password-fd x SYSTEM@DEMO", 2, "", "QVR: bad --password-fd value \"x\"\n" + usage},
      {"--connect SYSTEM@DEMO BKUSER@DEMO", 2, "", "QVR: one logon only: \"SYSTEM@DEMO\" and \"BKUSER@DEMO\"\n" + usage},
      // A blank or a line feed in the logon is refused as "@DEMO" is.
      {"'SYS TEM@DEMO'", 2, "", notALogon("SYS TEM@DEMO")},
      {"'SYSTEM@DEMO -Embedding'", 2, "", notALogon("SYSTEM@DEMO -Embedding")},
      {"--connect 'SYSTEM@DEMO\n'", 2, "", notALogon("SYSTEM@DEMO\n")},
      {"'SYSTEM@DE\tMO'", 2, "", notALogon("SYSTEM@DE\tMO")},
      {"-Embedding", 0, "QVR: class factories registered; no document opened.\n", ""},
      {"/Automation", 0, "QVR: class factories registered; no document opened.\n", ""},
      {"--window SYSTEM", 2, "", "QVR: the logon \"SYSTEM\" is not of the form user@service\n" + usage},
      {"@DEMO", 2, "", "QVR: the logon \"@DEMO\" is not of the form user@service\n" + usage},
      {"--window SYSTEM@", 2, "", "QVR: the logon \"SYSTEM@\" is not of the form user@service\n" + usage},
      {"BKUSER@DEMO@X", 2, "", "QVR: the logon \"BKUSER@DEMO@X\" is not of the form user@service\n" + usage},
      {"BKUSER@DEMO STAFF@DEMO", 2, "", "QVR: one logon only: \"BKUSER@DEMO\" and \"STAFF@DEMO\"\n" + usage},
      {"--window BKUSER/HUSH7@DEMO", 2, "",
       "QVR: a password on the command line is not accepted; give user@service and the password on standard "
       "input\n"},
  };
  for (const Case& c : cases) {
    const std::string cmd = std::string("QT_QPA_PLATFORM=offscreen ") + QVR_PROGRAM + " " + c.args + " >" +
                            path("out.txt") + " 2>" + path("err.txt") + " </dev/null";
    const int rc = std::system(cmd.c_str());
    // A child that did not exit normally has no status to compare, so the test stops there. The
    // checks below go on after a difference, and c.args tells which case it was.
    ASSERT_TRUE(WIFEXITED(rc)) << c.args;
    EXPECT_EQ(WEXITSTATUS(rc), c.status) << c.args;
    // Both streams are compared whole, which also shows that a refused command line writes nothing
    // to the standard output.
    EXPECT_EQ(ReadFile(path("out.txt")), c.out) << c.args;
    EXPECT_EQ(ReadFile(path("err.txt")), c.err) << c.args;
  }
}

TEST_F(QvrCommandLine, TheMainWindowOffscreenShowsTheToolsMenusAndToolbarGroup) {
  ASSERT_EQ(Run("--window SYSTEM@DEMO", PasswordFile()), 0) << ReadFile(path("err.txt"));
  const std::string out = ReadFile(path("out.txt"));
  EXPECT_NE(out.find("Backup method: 1 (recovery tool)\n"), std::string::npos) << out;
  const std::string frame =
      "Main window: QVR\n"
      "Menu File: 40044 45029 0 57665\n"
      "Menu Database: 40002 40001 0 40017 40018 0 40027 40028 40014 40015 40016 40025 40024 45026 0 45003 45004 0 "
      "45011 40071\n"
      "Menu Object: 40019 40020 40022 40023 0 45006 45007 45008 45009 0 40041 40051 40042\n"
      "Menu Backup: 40048 40049 40066 0 40033 40036 40035 40034 40032 0 40050\n"
      "Menu Catalog: 40052 40037 40038 40039 40069\n"
      "Menu View: 59393\n"
      "Menu Help: 57664\n"
      "Toolbar: 57665 59393 57664 0 40048 40049 40066 40041\n";
  // The frame must be the last thing printed. The size is checked first because the subtraction
  // below would wrap round for a shorter output and substr would throw.
  ASSERT_GE(out.size(), frame.size());
  EXPECT_EQ(out.substr(out.size() - frame.size()), frame);
}

TEST_F(QvrCommandLine, ASecondInstanceIsRefusedBeforeAnyWindow) {
  const std::string pw = PasswordFile();
  // Holding the mutex under the program's own name makes each child find an instance already
  // running, without a second process to start and time.
  plat::NamedMutex running("KYBBackupStartUpMutex");
  // If something else owned the mutex, the release further down would not free it and the last run
  // would be refused.
  ASSERT_TRUE(running.owned());
  for (const char* args : {"--window SYSTEM@DEMO", "SYSTEM@DEMO"}) {
    SCOPED_TRACE(args);
    // Status 1 sets this refusal apart from arguments the program cannot use, which give 2.
    EXPECT_EQ(Run(args, pw), 1);
    EXPECT_EQ(ReadFile(path("out.txt")), "");
    EXPECT_EQ(ReadFile(path("err.txt")), "QVR: The backup program is already running.\n");
  }
  running.Release();
  // The same command now succeeds, so the refusal above came from the mutex and not from the
  // logon.
  EXPECT_EQ(Run("SYSTEM@DEMO", pw), 0) << ReadFile(path("err.txt"));
}

}  // namespace
