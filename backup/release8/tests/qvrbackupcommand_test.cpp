// QVR's backup without windows, run as a user runs it: the program in a child
// process with the password on a descriptor, the console in that process
// running the job through tclsh and the recovery tool stand-in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "plat/console/plov.h"
#include "plat/registry.h"
#include "plat/server/simulator.h"
#include "plat/sql/cowubses.h"
#include "plat/testing/fixture.h"

namespace {

namespace fs = std::filesystem;

class QvrBackupCommand : public plat::testing::TempEnv {
 protected:
  void SetUp() override {
    TempEnv::SetUp();
    // The program's console puts the tools into the client home itself.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
  }
  // A disk channel of every target, recorded as the channel pages record it.
  void RecordChannel(const char* name) {
    CoWubSes rep;
    ASSERT_EQ(rep.OpenSession("SYSTEM", plat::srv::sim::DemoPassword().c_str(), "REPOSITORY", 0), 0);
    QveParamSet p;
    for (const char* v : {name, "b_%s_%p", "$TAMBER_HOME\\", "DISK", "", "", "", "", "", "", "*"}) p.AddItem(v);
    ASSERT_EQ(rep.DoVoidSQLAction("InsertChannel", &p, nullptr), 0);
  }
  // Runs QVR with the arguments, the password on descriptor 3; answers its
  // exit code and puts its standard output into out.
  int Run(std::vector<std::string> args, const std::string& password, std::string* out,
          const std::string& errFile = "") {
    int pw[2], o[2];
    EXPECT_EQ(pipe(pw), 0);
    EXPECT_EQ(pipe(o), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(pw[0], 3);
      dup2(o[1], 1);
      if (!errFile.empty()) {
        const int e = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (e >= 0) dup2(e, 2);
      }
      for (int fd : {pw[0], pw[1], o[0], o[1]})
        if (fd > 3) close(fd);
      std::vector<char*> argv;
      args.insert(args.begin(), TAMBER_QVR_PROGRAM);
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(pw[0]);
    close(o[1]);
    const std::string line = password + "\n";
    EXPECT_EQ(write(pw[1], line.data(), line.size()), ssize_t(line.size()));
    close(pw[1]);
    out->clear();
    char buf[4096];
    for (ssize_t n; (n = read(o[0], buf, sizeof buf)) > 0;) out->append(buf, size_t(n));
    close(o[0]);
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(QvrBackupCommand, ADatabaseBackupRunsToItsEndAndItsStatusIsTheExitCode) {
  RecordChannel("c1");
  std::string out;
  const int rc = Run({"--backup", "database", "--channel", "c1", "--connect", "SYSTEM@DEMO", "--password-fd", "3"},
                     plat::srv::sim::DemoPassword(), &out);
  EXPECT_EQ(rc, 0) << out;  // completed
  EXPECT_NE(out.find("Job name:\t\tBackup0001\n"), std::string::npos) << out;
  EXPECT_NE(out.find("submitted: Backup0001"), std::string::npos) << out;
  const size_t started = out.find(": started (1)"), ran = out.find(": run succeeded (6)"),
               done = out.find(": completed (2)");
  ASSERT_NE(started, std::string::npos) << out;
  ASSERT_NE(ran, std::string::npos) << out;
  ASSERT_NE(done, std::string::npos) << out;
  EXPECT_LT(started, ran);
  EXPECT_LT(ran, done);
  EXPECT_NE(out.find("Recovery Tool complete."), std::string::npos) << out;
  EXPECT_EQ(out.find(plat::srv::sim::DemoPassword()), std::string::npos);
  // The final notification took the job's files away.
  EXPECT_TRUE(fs::is_empty(clientHome() + "/fenrod/temp")) << out;
}

// A fresh installation: no client home set, no tool installed by hand, no
// channel recorded. The first start puts the tools into the user's data
// folder and records the default disk channel; the backup completes.
TEST_F(QvrBackupCommand, OnAFreshInstallationABackupCompletes) {
  UnsetEnv("TAMBER_HOME");
  SetEnv("XDG_DATA_HOME", path("data"));
  plat::reg::DeleteValue(plat::reg::Root::LocalMachine, plat::testing::kSettingsRoot, "HOME");
  std::string out;
  const int rc = Run({"--backup", "database", "--connect", "SYSTEM@DEMO", "--password-fd", "3"},
                     plat::srv::sim::DemoPassword(), &out);
  EXPECT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("allocated channel: disk1"), std::string::npos) << out;
  EXPECT_NE(out.find(": completed (2)"), std::string::npos) << out;
  EXPECT_NE(out.find("Recovery Tool complete."), std::string::npos) << out;
  EXPECT_TRUE(fs::is_regular_file(path("data/tamber/bin/plov")));
  EXPECT_TRUE(fs::is_empty(path("data/tamber/fenrod/temp"))) << out;
}

// A target with a channel but no default one: the command says how to go on.
TEST_F(QvrBackupCommand, WithoutADefaultChannelItSaysHowToNameOne) {
  RecordChannel("c1");
  std::string out;
  const std::string err = path("err.txt");
  EXPECT_EQ(Run({"--backup", "database", "--connect", "SYSTEM@DEMO", "--password-fd", "3"},
                plat::srv::sim::DemoPassword(), &out, err),
            1)
      << out;
  EXPECT_EQ(out.find("submitted"), std::string::npos) << out;
  EXPECT_NE(ReadFile(err).find("SYSTEM@DEMO has no default channel: name one with --channel NAME"), std::string::npos)
      << ReadFile(err);
}

TEST_F(QvrBackupCommand, ADyingToolEndsTheJobFailed) {
  RecordChannel("c1");
  plat::console::plov::InjectCrash("DEMO", "backup");
  std::string out;
  const int rc = Run(
      {"--backup", "tablespace", "--object", "USERS", "--channel", "c1", "--connect", "SYSTEM@DEMO", "--password-fd=3"},
      plat::srv::sim::DemoPassword(), &out);
  EXPECT_EQ(rc, 4) << out;  // ended failed
  EXPECT_NE(out.find("was killed"), std::string::npos) << out;
}

TEST_F(QvrBackupCommand, ArgumentsItCannotUseSubmitNothing) {
  RecordChannel("c1");
  struct Case {
    std::vector<std::string> args;
    int rc;
  } cases[] = {
      {{"--backup", "everything", "--connect", "SYSTEM@DEMO"}, 2},
      {{"--backup", "tablespace", "--connect", "SYSTEM@DEMO"}, 2},
      {{"--backup", "database", "--object", "USERS", "--connect", "SYSTEM@DEMO"}, 2},
      {{"--backup", "database", "--connect", "SYSTEM/secret@DEMO"}, 2},
      {{"--backup", "database", "--connect", "SYS TEM@DEMO"}, 2},
      {{"--backup", "database", "--connect", "SYSTEM@DEMO -Embedding"}, 2},
      {{"--backup", "database", "--connect", "SYSTEM@DEMO\n"}, 2},
      {{"--backup", "database", "--connect", "@DEMO"}, 2},
      {{"--backup", "database"}, 2},
      {{"--backup", "database", "--connect", "SYSTEM@DEMO", "--password-fd", "x"}, 2},
      {{"--backup", "database", "--channel", "nosuch", "--connect", "SYSTEM@DEMO", "--password-fd", "3"}, 1},
      {{"--backup", "database", "--channel", "c1", "--connect", "SYSTEM@DEMO", "--password-fd", "3"}, 1},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const bool wrongPassword = i == std::size(cases) - 1;
    std::string out;
    EXPECT_EQ(Run(cases[i].args, wrongPassword ? "wrong" : plat::srv::sim::DemoPassword(), &out), cases[i].rc)
        << i << out;
    EXPECT_EQ(out.find("submitted"), std::string::npos) << i << out;
  }
  EXPECT_TRUE(fs::is_empty(clientHome() + "/fenrod/temp"));
}

}  // namespace
