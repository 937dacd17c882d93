// The program started as a user starts it: the application, the console in
// the process and the document, with no logon made by hand. The document then
// reaches the repository through the console's repository connection.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <ctime>
#include <memory>
#include <string>

#include "plat/admin/qvxadlglogon.h"
#include "plat/admin/qvxxutility.h"
#include "plat/console/jobstore.h"
#include "plat/console/console.h"
#include "plat/registry.h"
#include "plat/server/simulator.h"
#include "plat/sql/cowubses.h"
#include "qvrcatalogdlgs.h"
#include "qvrdoc.h"
#include "qvrjob.h"
#include "qvrobject.h"
#include "qvrprogram.h"
#include "qvrstartupdlg.h"
#include "qvrconsolewait.h"
#include "uitestsupport.h"

namespace {

namespace fs = std::filesystem;

bool Exists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

class QvrProgramTest : public plat::ui::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The program's console puts the tools into the client home itself.
    password_ = plat::srv::sim::DemoPassword();
  }
  // Opens the program's document as a user does: the start-up dialog (the
  // release's tool, remembered once the program's key exists) and, on the
  // target's first use, the offer of a recovery catalog (declined).
  std::unique_ptr<QvrProgram> Start(bool askMethod = true, bool askCatalog = true) {
    std::string pw = password_;
    auto program = std::make_unique<QvrProgram>("SYSTEM@DEMO", pw);
    EXPECT_TRUE(pw.empty());  // taken over
    if (askMethod) responder().ExpectDialog(QVR_IDD_STARTUP).Press(QVR_IDC_STARTUP_REMEMBER).Press(IDOK);
    if (askCatalog) responder().ExpectDialog(QVR_IDD_USE_CATALOG).Press(QVR_IDC_NO_CATALOG).Press(IDOK);
    EXPECT_TRUE(program->OpenDocument());
    return program;
  }
  // A disk channel of every target, recorded as the channel pages record it.
  static void RecordChannel(CoWubSes* rep, const char* name) {
    QveParamSet p;
    for (const char* v : {name, "b_%s_%p", "$TAMBER_HOME\\", "DISK", "", "", "", "", "", "", "*"}) p.AddItem(v);
    ASSERT_EQ(rep->DoVoidSQLAction("InsertChannel", &p, nullptr), 0);
  }
  static int TempRecords(CoWubSes* rep, DWORD job) {
    QveParamSet p;
    p.AddItem(std::to_string(job));
    QveDataSet* rows = nullptr;
    rep->DoDataSQLAction("GetHXKTempScripts", &rows, &p, nullptr);
    const int n = rows ? rows->NumRows() : -1;
    delete rows;
    return n;
  }
  // Submits a tablespace backup through a release-8 object with its checks
  // (on the schedule given, else at once).
  DWORD Submit(QvrDoc& doc, std::string* script, std::string* commands, const char* schedule = nullptr) {
    QvrObject obj(18);
    QvoResult r = obj.Init("USERS", doc.GetSession(), 0);
    EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
    if (schedule) obj.GetJob().SetScheduleText(schedule);
    obj.SetJobName("Backup");
    obj.AddChannel("c1");
    CString list, id, backup;
    obj.GetAllocateChannelCommands(list);
    obj.GetSetCommandIdCommand(id, 1, 1);
    obj.GetBackupCommand(backup);
    responder().ExpectMessage(14186);
    r = obj.RunScript(list + id + backup);
    EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
    // The repository numbered the job's name.
    EXPECT_EQ(obj.GetUniqueJobName().GetLength(), 10) << obj.GetUniqueJobName().str();
    *script = obj.GetJob().GetScriptFile().str();
    *commands = obj.GetJob().GetInputFiles().IsEmpty() ? "" : obj.GetJob().GetInputFiles().GetHead().str();
    return obj.GetJob().GetJobId();
  }
  std::string password_;
};

TEST_F(QvrProgramTest, AUserStartsItAndAJobIsRecordedRunAndCleanedUp) {
  auto program = Start();
  QvrDoc& doc = *program->doc();
  ASSERT_EQ(doc.GetBackupMethod(), QVR_METHOD_PLOV);
  EXPECT_EQ(doc.GetRepositorySession(), nullptr);  // no repository logon was made
  CoWubSes* rep = doc.GetConsoleRepositoryConnection();
  ASSERT_NE(rep, nullptr);
  EXPECT_EQ(rep->GetConnectionName(), "REPOSITORY");
  RecordChannel(rep, "c1");

  std::string script, commands;
  const DWORD job = Submit(doc, &script, &commands);
  ASSERT_NE(job, 0u);
  EXPECT_TRUE(Exists(script));
  EXPECT_TRUE(Exists(commands));
  EXPECT_EQ(TempRecords(rep, job), 1);

  // The program's console runs it on its own thread; the notifications reach
  // the document on this one.
  ASSERT_TRUE(program->WaitUntil([&] { return qvrtest::JobEnded(program->console(), job) && !Exists(script); }));
  bool succeeded = false;
  for (auto& s : program->console().jobs().States(job)) succeeded = succeeded || s.status == 6;
  EXPECT_TRUE(succeeded);
  // The final notification deleted the files and their record.
  EXPECT_FALSE(Exists(script));
  EXPECT_FALSE(Exists(commands));
  EXPECT_EQ(TempRecords(rep, job), 0);
}

TEST_F(QvrProgramTest, TheCatalogChoiceIsStoredAndNotAskedAgain) {
  // The first close makes the program's key; the second start remembers the
  // method there; the catalog choice is in the repository from the first.
  Start().reset();
  Start(true, false).reset();
  auto third = Start(false, false);
  EXPECT_EQ(third->doc()->GetBackupMethod(), QVR_METHOD_PLOV);
  EXPECT_FALSE(third->doc()->UseRecoveryCatalog());
}

TEST_F(QvrProgramTest, AJobSubmittedBeforeARestartIsCleanedUpAfterIt) {
  std::string script, commands;
  DWORD job = 0;
  {
    auto first = Start();
    RecordChannel(first->doc()->GetConsoleRepositoryConnection(), "c1");
    // One run, a day from now.
    const std::time_t later = std::time(nullptr) + 86400;
    std::tm tm{};
    localtime_r(&later, &tm);
    char schedule[64];
    std::strftime(schedule, sizeof schedule, "/R=O/SD=%Y%m%d/ST=%H:%M", &tm);
    job = Submit(*first->doc(), &script, &commands, schedule);
    ASSERT_NE(job, 0u);
  }  // the program ends before the job ran
  ASSERT_TRUE(Exists(script));
  // Its time passes while no program runs.
  plat::console::OpenRepositoryJobStore()->SetNextRun(job, std::time(nullptr) - 60);
  auto second = Start(true, false);
  CoWubSes* rep = second->doc()->GetConsoleRepositoryConnection();
  ASSERT_NE(rep, nullptr);
  EXPECT_EQ(TempRecords(rep, job), 1);
  // The second program's console runs it at its start, and its document cleans up.
  ASSERT_TRUE(second->WaitUntil([&] { return qvrtest::JobEnded(second->console(), job) && !Exists(script); }));
  EXPECT_FALSE(Exists(script));
  EXPECT_FALSE(Exists(commands));
  EXPECT_EQ(TempRecords(rep, job), 0);
}

// Started with no setting beyond the README's: the program, its console and
// the console's agent share one client home in the user's data folder, and
// the first start puts the tools there and records a default disk channel.
TEST_F(QvrProgramTest, WithoutTamberHomeEveryPartUsesTheUsersDataFolder) {
  UnsetEnv("TAMBER_HOME");
  SetEnv("XDG_DATA_HOME", path("data"));
  plat::reg::DeleteValue(plat::reg::Root::LocalMachine, plat::testing::kSettingsRoot, "HOME");
  const std::string home = path("data/tamber");
  auto program = Start();
  EXPECT_EQ(QvxxUtility::GetTamberHome(), home.c_str());
  EXPECT_EQ(program->console().home(), home);
  EXPECT_EQ(program->console().agent().jobsDir(), home + "/network/agent/jobs");
  EXPECT_TRUE(fs::is_regular_file(home + "/network/agent/jobs/tamber/rdbms/backup/common.tcl"));
  for (const char* tool : {"plov", "plov80", "wvk", "backupts"})
    EXPECT_TRUE(fs::is_regular_file(home + "/bin/" + tool)) << tool;
  EXPECT_TRUE(fs::is_regular_file(home + "/fenrod/admin/o8.bmp"));
  EXPECT_FALSE(fs::exists(path("tamber/bin/wvk")));  // the fixture's home is not used
  // The target's default channel, and a backup on it runs to its end.
  CoWubSes* rep = program->doc()->GetConsoleRepositoryConnection();
  QveParamSet p;
  p.AddItem(program->doc()->RetrieveConnectString().str());
  QveDataSet* rows = nullptr;
  rep->DoDataSQLAction("GetDefaultChannel", &rows, &p, nullptr);
  ASSERT_TRUE(rows && rows->NumRows() == 1);
  EXPECT_EQ(rows->GetItem(0, 0), kQvrDefaultChannel);
  delete rows;
  QvrObject obj(18);
  ASSERT_TRUE(obj.Init("USERS", program->doc()->GetSession(), 0).Succeeded());
  obj.SetJobName("Backup");
  obj.AddChannel(kQvrDefaultChannel);
  CString list, id, backup;
  obj.GetAllocateChannelCommands(list);
  EXPECT_NE(list.str().find(kQvrDefaultChannel), std::string::npos) << list.str();
  obj.GetSetCommandIdCommand(id, 1, 1);
  obj.GetBackupCommand(backup);
  responder().ExpectMessage(14186);
  ASSERT_TRUE(obj.RunScript(list + id + backup).Succeeded());
  const DWORD job = obj.GetJob().GetJobId();
  ASSERT_TRUE(program->WaitUntil([&] { return qvrtest::JobEnded(program->console(), job); }));
  EXPECT_EQ(program->console().jobs().States(job).back().status, plat::console::status::kCompleted);
  ASSERT_TRUE(program->WaitUntil([&] { return fs::is_empty(home + "/fenrod/temp"); }));
}

// A job that cannot do its work fails with its reason in the job's output,
// and its files go: the tool missing, the script gone, the console stopped.
TEST_F(QvrProgramTest, ATheToolMissingFailsTheJobSayingSoAndLeavesNoFile) {
  auto program = Start();
  RecordChannel(program->doc()->GetConsoleRepositoryConnection(), "c1");
  fs::remove(clientHome() + "/bin/plov");
  fs::remove(clientHome() + "/bin/plov80");
  std::string script, commands;
  const DWORD job = Submit(*program->doc(), &script, &commands);
  ASSERT_NE(job, 0u);
  ASSERT_TRUE(program->WaitUntil([&] { return qvrtest::JobEnded(program->console(), job) && !Exists(script); }));
  const auto states = program->console().jobs().States(job);
  EXPECT_EQ(states.back().status, plat::console::status::kEndedFailed);
  std::string out;
  for (const auto& st : states) out += st.output;
  EXPECT_NE(out.find("The tool \"plov80\" is not installed: " + clientHome() + "/bin/plov80 is missing"),
            std::string::npos)
      << out;
  EXPECT_FALSE(Exists(commands));
  EXPECT_TRUE(fs::is_empty(clientHome() + "/fenrod/temp"));
}

TEST_F(QvrProgramTest, AJobWhoseScriptIsGoneFailsAndLeavesNoFile) {
  std::string script, commands;
  DWORD job = 0;
  {
    auto first = Start();
    RecordChannel(first->doc()->GetConsoleRepositoryConnection(), "c1");
    job = Submit(*first->doc(), &script, &commands, "/R=O/SD=20991231/ST=12:00");
    ASSERT_NE(job, 0u);
  }
  fs::remove(script);
  plat::console::OpenRepositoryJobStore()->SetNextRun(job, std::time(nullptr) - 60);
  auto second = Start(true, false);
  ASSERT_TRUE(second->WaitUntil([&] { return qvrtest::JobEnded(second->console(), job) && !Exists(commands); }));
  const auto states = second->console().jobs().States(job);
  EXPECT_EQ(states.back().status, plat::console::status::kEndedFailed);
  std::string out;
  for (const auto& st : states) out += st.output;
  EXPECT_NE(out.find(script), std::string::npos) << out;
  EXPECT_TRUE(fs::is_empty(clientHome() + "/fenrod/temp"));
}

TEST_F(QvrProgramTest, AProgramThatEndsWhileItsJobRunsRecordsTheJobFailedAndLeavesNoFile) {
  std::string script, commands;
  DWORD job = 0;
  {
    auto program = Start();
    RecordChannel(program->doc()->GetConsoleRepositoryConnection(), "c1");
    // A tool that runs until it is stopped.
    const std::string tool = clientHome() + "/bin/plov";
    std::ofstream(tool + ".new") << "#!/bin/sh\nwhile :; do sleep 0.05; done\n";
    fs::permissions(tool + ".new", fs::perms::owner_all);
    fs::rename(tool + ".new", tool);
    job = Submit(*program->doc(), &script, &commands);
    ASSERT_NE(job, 0u);
    ASSERT_TRUE(program->WaitUntil([&] {
      const auto st = program->console().jobs().States(job);
      return !st.empty() && st.back().status == plat::console::status::kStarted;
    }));
  }  // the program ends: its console stops the run, its document hears it
  auto states = plat::console::OpenRepositoryJobStore()->States(job);
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states.back().status, plat::console::status::kEndedFailed);
  std::string out;
  for (const auto& st : states) out += st.output;
  EXPECT_NE(out.find("The job was stopped because the console stopped."), std::string::npos) << out;
  EXPECT_FALSE(Exists(script));
  EXPECT_FALSE(Exists(commands));
  EXPECT_TRUE(fs::is_empty(clientHome() + "/fenrod/temp"));
}

// A client home in which nothing can be made: no job file is written and no
// job submitted; the program says so and writes nothing elsewhere.
TEST_F(QvrProgramTest, AHomeThatCannotBeWrittenSubmitsNothing) {
  std::ofstream(path("blocked")) << "a file, not a folder";
  SetEnv("TAMBER_HOME", path("blocked"));
  // The start-up dialog finds no picture there, and says so.
  responder().ExpectMessage(14103).Answer(IDOK);
  auto program = Start();
  RecordChannel(program->doc()->GetConsoleRepositoryConnection(), "c1");
  QvrObject obj(18);
  ASSERT_TRUE(obj.Init("USERS", program->doc()->GetSession(), 0).Succeeded());
  obj.SetJobName("Backup");
  obj.AddChannel("c1");
  CString list, id, backup;
  obj.GetAllocateChannelCommands(list);
  obj.GetSetCommandIdCommand(id, 1, 1);
  obj.GetBackupCommand(backup);
  responder().ExpectMessage(10006);
  EXPECT_TRUE(obj.RunScript(list + id + backup).Failed());
  EXPECT_EQ(obj.GetJob().GetJobId(), 0u);
  EXPECT_EQ(qvrtest::JobCount(program->console()), 0u);
  EXPECT_EQ(ReadFile(path("blocked")), "a file, not a folder");
  EXPECT_FALSE(fs::exists(clientHome() + "/bin/wvk"));
}

TEST_F(QvrProgramTest, ANotificationOfAnotherTargetsJobIsRefused) {
  auto program = Start();
  CoWubSes* rep = program->doc()->GetConsoleRepositoryConnection();
  // A job of another target that names this program's notification object.
  plat::console::Submission s;
  s.name = "Other0001";
  s.script = WriteFile("other.tcl", "puts done\n");
  s.scheduleText = "/R=I";
  s.notifyProgId = kQvrNotificationProgId;
  s.target = "ELSEWHERE";
  s.targetType = 16387;
  std::string error;
  const uint32_t job = program->console().Commit(s, &error);
  ASSERT_NE(job, 0u) << error;
  const std::string kept = clientHome() + "/fenrod/temp/hxkrOTHER";
  std::ofstream(kept) << "run {}";
  QveParamSet p;
  p.AddItem(std::to_string(job));
  p.AddItem(kept);
  ASSERT_EQ(rep->DoVoidSQLAction("InsertHXKTempScripts", &p, nullptr), 0);
  EXPECT_TRUE(program->console().NotifyJob(job, 2, "ended"));
  program->console().FlushNotifications(kQvrNotificationProgId);
  EXPECT_TRUE(Exists(kept));
  EXPECT_EQ(TempRecords(rep, job), 1);
}

TEST_F(QvrProgramTest, WithWindowsTheLogonAndStartupDialogsAreShown) {
  // No logon argument: the logon dialog asks, then the start-up dialog.
  responder()
      .ExpectDialog(QVXA_IDD_LOGON)
      .SetText(QVXA_IDC_USER, "SYSTEM")
      .SetText(QVXA_IDC_PASSWORD, password_)
      .SetText(QVXA_IDC_SERVICE, "DEMO")
      .Press(IDOK);
  responder().ExpectDialog(QVR_IDD_STARTUP).Press(IDOK);
  responder().ExpectDialog(QVR_IDD_USE_CATALOG).Press(QVR_IDC_NO_CATALOG).Press(IDOK);
  char name[] = "QVR";
  char* argv[] = {name, nullptr};
  testing::internal::CaptureStdout();
  const int rc = QvrMain(1, argv);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(rc, 0);
  EXPECT_NE(out.find("Logged on: SYSTEM@DEMO\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Backup method: 1 (recovery tool)\n"), std::string::npos) << out;
  EXPECT_EQ(responder().Pending(), 0u);
  std::vector<int> shown;
  for (const auto& m : responder().Shown())
    if (m.kind == plat::ui::ModalKind::Dialog) shown.push_back(m.templateId);
  EXPECT_EQ(shown, (std::vector<int>{QVXA_IDD_LOGON, QVR_IDD_STARTUP, QVR_IDD_USE_CATALOG}));
}

}  // namespace
