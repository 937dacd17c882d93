// krvwiz --batch as a process of its own: a run killed in the middle of an
// upgrade, and what the next runs make of the repository it left.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "krv_test_support.h"

namespace {

using krvtest::RepoEnv;

class Batch : public RepoEnv, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    RepoEnv::SetUp();
    logon_ = Logon(GetParam());
    if (logon_.empty()) GTEST_SKIP() << "PostgreSQL tests skipped: " << plat::testing::PgServer::why();
    for (const auto& entry : std::filesystem::directory_iterator(KRV_SCRIPTS))
      std::filesystem::copy_file(entry.path(), Home() + entry.path().filename().string(),
                                 std::filesystem::copy_options::overwrite_existing);
    SetSetting("KRVCTRL_KVL", "");
    SetSetting("KRVXTRN_KVL", "");
    Clean();
  }
  void TearDown() override {
    if (!logon_.empty()) Clean();
    RepoEnv::TearDown();
  }
  void Clean() {
    for (const char* t : {"KRV_VERSION", "KRV_CONSOLE_LOG", "KYB_AD_NODES", "ZK_OBJECT", "ZK_REP_CONTROL"})
      Sql(logon_, std::string("DROP TABLE IF EXISTS ") + t);
  }
  // Starts krvwiz --batch in a process group of its own, the password on a
  // pipe, its output into the file.
  // The logon is the test's own unless user@service and the password are given.
  pid_t Start(const std::string& operation, const std::string& out, std::string user = "", std::string password = "") {
    if (user.empty()) {
      const auto slash = logon_.find('/'), at = logon_.find('@');
      user = logon_.substr(0, slash) + logon_.substr(at);
      password = logon_.substr(slash + 1, at - slash - 1);
    }
    password += "\n";
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
      setpgid(0, 0);
      const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(o, 1);
      dup2(o, 2);
      close(fds[1]);
      const std::string fd = std::to_string(fds[0]);
      execl(KRVWIZ_PROGRAM, "krvwiz", "--batch", operation.c_str(), "--product", "CONSOLE", "--connect",
            user.c_str(), "--password-fd", fd.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[0]);
    if (write(fds[1], password.data(), password.size()) != static_cast<ssize_t>(password.size())) ADD_FAILURE();
    close(fds[1]);
    setpgid(pid, pid);
    return pid;
  }
  // The exit status of a run that ends by itself.
  int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int RunToEnd(const std::string& operation, std::string& output, const std::string& user = "",
               const std::string& password = "") {
    const std::string out = path(operation + ".out");
    const int status = Wait(Start(operation, out, user, password));
    output = ReadFile(out);
    return status;
  }
  // The console's recorded version, "-" when there is none.
  // The console's version in the repository of the logon's user, or (owner
  // given) in that user's schema on the embedded server.
  std::string Version(const std::string& owner = "") {
    if (owner.empty() ? !HasTable("KRV_VERSION")
                      : Count(logon_, "SELECT count(*) FROM SYS.ALL_TABLES WHERE OWNER = '" + owner +
                                          "' AND TABLE_NAME = 'KRV_VERSION'") != 1)
      return "-";
    ZKDB_Connection::ConnectToRepository(ZKST_String(logon_));
    ZKST_String v("-");
    {
      ZKDB_ReadOnlyRepositoryTxn t;
      ZKLI_List out;
      out.Append(&v);
      t.Select(ZKST_String("SELECT VERSION FROM " + (owner.empty() ? "" : owner + ".") +
                           "KRV_VERSION WHERE PRODUCT = 'CONSOLE'"),
               nullptr, &out);
      t.Commit();
    }
    ZKDB_Connection::DisconnectRepository();
    return v.Text();
  }
  bool HasColumn(const char* table, const char* column) { return ColumnExists(logon_, table, column); }
  bool HasTable(const char* table) {
    return Count(logon_, std::string("SELECT count(*) FROM SYS.USER_TABLES WHERE TABLE_NAME = '") + table + "'") == 1;
  }
  std::string logon_;
};

INSTANTIATE_TEST_SUITE_P(Backends, Batch, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

// The step from A to B makes its change, then stops until it is killed. The
// change was committed, the version record not yet: the repository says A,
// and the next upgrade runs A to B again, which finds its column there and
// does not add it twice, and B to C.
TEST_P(Batch, AnUpgradeKilledInItsStepLeavesVersionAAndTheNextUpgradeCompletesIt) {
  WriteFile("tamber/krvxtrn_a.kvl", "current_version = \"A\";\n");
  SetSetting("KRVXTRN_KVL", "krvxtrn_a");
  std::string output;
  ASSERT_EQ(RunToEnd("create", output), 9) << output;
  ASSERT_EQ(Version(), "A");
  SetSetting("KRVXTRN_KVL", "");

  const std::string marker = path("in-step");
  std::string control = ReadFile(Home() + "krvctrl.kvl");
  const std::string step = "repos::kvl_command(\"CONSOLE\", UPGRADE, \"krv_console_upgrade_b();\", \"A\", \"B\");";
  const auto where = control.find(step);
  ASSERT_NE(where, std::string::npos);
  control.replace(where, step.size(), "repos::kvl_script(\"CONSOLE\", UPGRADE, \"killed_b\", \"A\", \"B\");");
  WriteFile("tamber/killed.kvl", control);
  WriteFile("tamber/killed_b.kvl", "krv_console_b();\nSHELL('touch " + marker +
                                       "');\nSHELL('sleep 600');\nkrv_record(\"CONSOLE\", \"B\");\n");
  SetSetting("KRVCTRL_KVL", "killed");
  const pid_t pid = Start("upgrade", path("killed.out"));
  ASSERT_GT(pid, 0);
  // Waits for the step to reach its pause (the run has no other way out).
  while (!std::filesystem::exists(marker)) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) FAIL() << "the run ended early: " << ReadFile(path("killed.out"));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(kill(-pid, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));

  // The lines the run wrote before it was killed are in its file, whole.
  const std::string killed = ReadFile(path("killed.out"));
  EXPECT_NE(killed.find("Changing the repository schemas.\r\n"), std::string::npos) << killed;
  EXPECT_NE(killed.find("Upgrading the repository schema of CONSOLE from version A to B.\r\n"), std::string::npos)
      << killed;
  EXPECT_NE(killed.find("Upgrading CONSOLE: 0%\r\n"), std::string::npos) << killed;
  ASSERT_FALSE(killed.empty());
  EXPECT_EQ(killed.back(), '\n') << killed;

  // The repository as the killed run left it.
  EXPECT_EQ(Version(), "A");
  EXPECT_TRUE(HasColumn("ZK_OBJECT", "ZK_STR_ATTR_05")) << "the statement before the pause was committed";

  SetSetting("KRVCTRL_KVL", "");
  SetSetting("DEBUG_FLAGS", "V");
  ASSERT_EQ(RunToEnd("upgrade", output), 0) << output;
  EXPECT_NE(output.find("Upgrading the repository schema of CONSOLE from version A to B."), std::string::npos)
      << output;
  EXPECT_NE(output.find("Upgrading the repository schema of CONSOLE from version B to C."), std::string::npos)
      << output;
  EXPECT_NE(output.find("krvwiz: upgrade ended with status 0"), std::string::npos) << output;
  EXPECT_EQ(Version(), "C");
  EXPECT_TRUE(HasColumn("ZK_OBJECT", "ZK_STR_ATTR_05"));
  EXPECT_TRUE(HasColumn("KYB_AD_NODES", "LAST_SEEN"));
  ASSERT_EQ(RunToEnd("validate", output), 0) << output;
  EXPECT_EQ(output.find("Changing the repository schemas."), std::string::npos) << output;
}

}  // namespace

namespace {

// Bad scripts end a batch run at once: the message on the standard error,
// status 6, and no success reported.
TEST_P(Batch, BadScriptsEndTheRunWithTheirMessageAndStatusSix) {
  const struct {
    const char* name;
    const char* file;  // replaced in the home directory (empty: none)
    std::string text;
    const char* control;
    const char* message;
  } cases[] = {
      {"missing control script", "", "", "nowhere", "No such file or directory."},
      {"syntax error in a step file", "console_create.kvl", "if (current_version == {\n", "", "Syntax error"},
      {"damaged utility script", "krvutil.kvl", std::string("\x7f" "ELF\x01\x00\xff\xfe garbage", 16), "",
       "ZK-"},
      {"bad statement in an SQL step", "console_create.sql", "CREATE TABLE (ZK_ID INTEGER);\n", "", "ZK-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Clean();
    for (const auto& entry : std::filesystem::directory_iterator(KRV_SCRIPTS))
      std::filesystem::copy_file(entry.path(), Home() + entry.path().filename().string(),
                                 std::filesystem::copy_options::overwrite_existing);
    if (*c.file) WriteFile(std::string("tamber/") + c.file, c.text);
    SetSetting("KRVCTRL_KVL", c.control);
    std::string output;
    EXPECT_EQ(RunToEnd("validate", output), 6) << output;
    EXPECT_NE(output.find("The repository operation reported errors."), std::string::npos) << output;
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
    EXPECT_NE(output.find("krvwiz: validate ended with status 6"), std::string::npos) << output;
    EXPECT_EQ(Version(), "-") << "nothing was recorded";
  }
}

// The password goes to the logon as it was read: one holding "/", "@",
// quotes, blanks or other bytes logs on and the run does its work.
TEST_P(Batch, HardPasswordsLogOn) {
  const std::string service = logon_.substr(logon_.find('@'));
  for (const std::string& password : HardPasswords()) {
    SCOPED_TRACE(password);
    const std::string user = SetSecondUser(GetParam(), logon_, password);
    std::string output;
    EXPECT_EQ(RunToEnd("validate", output, user + service, password), 0) << output;
    EXPECT_EQ(output.find(password), std::string::npos) << "the password is never shown";
  }
  // The repository is the second user's: in its own schema on the embedded server.
  EXPECT_EQ(Version(std::string(GetParam()) == "postgresql" ? "" : "KRVPW"), "C");
}

// Four validates at once on a dropped repository, several times: one run at
// a time changes the repository, the others wait for it, and each ends with
// status 0 over a repository that is complete, with one version row and one
// creation.
TEST_P(Batch, FourValidatesAtOnceRunOneAfterTheOther) {
  for (int trial = 0; trial < 3; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    Clean();
    std::vector<pid_t> runs;
    for (int i = 0; i < 4; ++i) runs.push_back(Start("validate", path("run" + std::to_string(i) + ".out")));
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(Wait(runs[i]), 0) << ReadFile(path("run" + std::to_string(i) + ".out"));
    }
    EXPECT_EQ(Version(), "C");
    EXPECT_EQ(Count(logon_, "SELECT count(*) FROM KRV_VERSION"), 1);
    EXPECT_EQ(Count(logon_, "SELECT count(*) FROM KRV_CONSOLE_LOG"), 1) << "the schema was created once";
    EXPECT_TRUE(HasColumn("KYB_AD_NODES", "LAST_SEEN"));
  }
}

// A run holds the lock in its step: a second run that may not wait refuses
// with the holder named and changes nothing; once the holder is killed, the
// next run takes the lock over and completes the upgrade.
TEST_P(Batch, AHeldLockRefusesASecondRunAndADeadHoldersLockIsTakenOver) {
  WriteFile("tamber/krvxtrn_a.kvl", "current_version = \"A\";\n");
  SetSetting("KRVXTRN_KVL", "krvxtrn_a");
  std::string output;
  ASSERT_EQ(RunToEnd("create", output), 9) << output;
  SetSetting("KRVXTRN_KVL", "");

  const std::string fifo = path("in-step");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string control = ReadFile(Home() + "krvctrl.kvl");
  const std::string step = "repos::kvl_command(\"CONSOLE\", UPGRADE, \"krv_console_upgrade_b();\", \"A\", \"B\");";
  const auto where = control.find(step);
  ASSERT_NE(where, std::string::npos);
  control.replace(where, step.size(), "repos::kvl_script(\"CONSOLE\", UPGRADE, \"held_b\", \"A\", \"B\");");
  WriteFile("tamber/held.kvl", control);
  WriteFile("tamber/held_b.kvl",
            "SHELL('echo in-step > " + fifo + "');\nSHELL('sleep 600');\nkrv_console_upgrade_b();\n");
  SetSetting("KRVCTRL_KVL", "held");
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const pid_t holder = Start("upgrade", path("holder.out"));
  ASSERT_GT(holder, 0);
  // Waits until the holder writes from inside its step.
  for (;;) {
    pollfd p{reader, POLLIN, 0};
    if (poll(&p, 1, 1000) > 0 && (p.revents & POLLIN)) break;
    int status = 0;
    if (waitpid(holder, &status, WNOHANG) == holder) FAIL() << "the run ended early: " << ReadFile(path("holder.out"));
  }
  close(reader);

  SetSetting("LOCK_WAIT", "0");
  SetSetting("KRVCTRL_KVL", "");
  EXPECT_EQ(RunToEnd("upgrade", output), 6) << output;
  EXPECT_NE(output.find("The repository is in use by another run ("), std::string::npos) << output;
  EXPECT_NE(output.find("). Try again when it has ended."), std::string::npos) << output;
  EXPECT_EQ(output.find("Upgrading"), std::string::npos) << output;
  EXPECT_EQ(Version(), "A");
  EXPECT_FALSE(HasColumn("ZK_OBJECT", "ZK_STR_ATTR_05"));

  ASSERT_EQ(kill(-holder, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(holder, &status, 0), holder);
  SetSetting("LOCK_WAIT", "");
  ASSERT_EQ(RunToEnd("upgrade", output), 0) << output;
  EXPECT_EQ(Version(), "C");
  EXPECT_TRUE(HasColumn("ZK_OBJECT", "ZK_STR_ATTR_05"));
}

// A repository user that may not create tables: the server's refusal, status 6.
TEST_P(Batch, AUserWithoutTheRightToCreateTablesIsRefused) {
  if (std::string(GetParam()) != "postgresql") GTEST_SKIP() << "the embedded server's users all own their schema";
  Sql(logon_, "DROP ROLE IF EXISTS krv_reader");
  Sql(logon_, "CREATE ROLE krv_reader LOGIN PASSWORD 'krv-reader-pw'");
  Sql(logon_, "REVOKE CREATE ON SCHEMA public FROM PUBLIC");
  const std::string own = logon_;
  logon_ = "krv_reader/krv-reader-pw" + own.substr(own.find('@'));
  std::string output;
  const int status = RunToEnd("validate", output);
  logon_ = own;
  Sql(logon_, "DROP ROLE IF EXISTS krv_reader");
  EXPECT_EQ(status, 6) << output;
  EXPECT_NE(output.find("The repository operation reported errors."), std::string::npos) << output;
  EXPECT_NE(output.find("permission denied"), std::string::npos) << output;
  EXPECT_EQ(output.find("ended with status 0"), std::string::npos) << output;
  EXPECT_EQ(Version(), "-");
}

}  // namespace
