// Jobs submitted as the backup program submits them, run by the agent with
// tclsh and the recovery tool stand-in on the simulated server.
#include <gtest/gtest.h>
#include <plat/server/database.h>
#include <plat/server/services.h>

#include <filesystem>
#include <fstream>

#include "consoletest.h"
#include "plat/console/plov.h"

namespace {

using namespace consoletest;
using plat::console::JobState;

// The job script in the shape the backup program writes (no catalog, no
// debug, the tool found as plov), with its line ends.
std::string ToolScript(bool catalog = false) {
  std::vector<std::string> lines = {
      "#Tamber Restore Steward",
      "#Tcl script to invoke Tamber8 PLov in batch mode",
      "set env(NLS_LANG) american",
      "set env(NLS_DATE_FORMAT) \"MON DD YYYY HH24:MI:SS\"",
      "set PLovScriptFile [lindex $qmrmsg(qmrinput) 0]",
      "set PLovConnectStr \"$KYB_RC_USER/$KYB_RC_PASSWORD@$KYB_RC_SERVICE\"",
      "set TargetConnectStr \"$KYB_USER/$KYB_PASSWORD@$KYB_SERVICE\"",
      "if {![info exists env(TAMBER_HOME)]} {",
      "set env(TAMBER_HOME) $qmrmsg(qmrhome)",
      "}",
      "set PLovexe [concatname [list $qmrmsg(qmrhome) bin plov]]",
      "set result -1",
      "set result [file exists $PLovexe]",
      "if {$result <= 0} {",
      "set PLovexe [concatname [list $qmrmsg(qmrhome) bin plov80]]",
      "set outx [exec $PLovexe target $TargetConnectStr  cmdfile \\\\\"$PLovScriptFile\\\\\" nocatalog]",
      "}",
      "if {$result > 0} {",
      "set outx [exec $PLovexe target $TargetConnectStr  cmdfile \\\"$PLovScriptFile\\\" nocatalog]",
      "}",
      "if {[regexp {PLOV-00569} $outx] == 1} {",
      "\tqmrfail $outx ",
      "} else {",
      "puts $outx",
      "}",
  };
  if (catalog) {
    lines[15] =
        "set outx [exec $PLovexe target $TargetConnectStr rcvcat $PLovConnectStr cmdfile \\\\\"$PLovScriptFile\\\\\"]";
    lines[18] =
        "set outx [exec $PLovexe target $TargetConnectStr rcvcat $PLovConnectStr cmdfile \\\"$PLovScriptFile\\\"]";
  } else {
    lines.erase(lines.begin() + 5);
  }
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

const char kCommands[] =
    "run {  allocate channel c1 type disk; \n"
    "set command id to '1:1HXK0001';\n"
    "backup full \n   ( database );\n} \n";

class Jobs : public ConsoleEnv {
 protected:
  JobRequest ToolJob() {
    JobRequest r;
    r.logon = std::string("BKUSER/") + kPassword + "@DEMO";
    r.script = WriteFile("tamber/fenrod/temp/hxkt0001", ToolScript());
    r.inputs = {WriteFile("tamber/fenrod/temp/hxkr0001", kCommands)};
    return r;
  }
  std::vector<LONG> Statuses(ULONG id) {
    std::vector<LONG> s;
    for (const Notice& n : notices_)
      if (n.jobId == id) s.push_back(n.status);
    return s;
  }
  plat::srv::Rows Query(const std::string& sql) {
    plat::console::plov::EnsureTables("DEMO");
    auto db = plat::srv::Database::Open(plat::srv::ResolveService("DEMO"));
    plat::srv::Rows r;
    db->Execute(sql, {}, &r);
    return r;
  }
  // Whether any file below the test's directory holds the text.
  bool AnyFileHolds(const std::string& text) {
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir())) {
      if (!e.is_regular_file()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (s.find(text) != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(Jobs, ASubmittedToolJobRunsAndIsNotified) {
  LONG id = Submit(ToolJob());
  ASSERT_GT(id, 0);
  EXPECT_EQ(console_->CallJournal(),
            (std::vector<std::string>{
                "Initialize(0, TRUE, FALSE)", "SetDestinations(16387, DEMO, BKUSER/********@DEMO)",
                "SetScript(" + path("tamber/fenrod/temp/hxkt0001") + ", [" + path("tamber/fenrod/temp/hxkr0001") + "])",
                "SetJobName(HXK0001)", "SetSchedule(/R=I)", "SetNotificationObjectProgID(qvr.Document)",
                "Commit(" + std::to_string(id) + ")"}));
  EXPECT_EQ(console_->RunDueJobs(), 1);
  EXPECT_EQ(Statuses(ULONG(id)), (std::vector<LONG>{0, 1, 6, 2}));

  std::vector<JobState> states = console_->jobs().States(ULONG(id));
  ASSERT_EQ(states.size(), 4u);
  EXPECT_NE(states[2].output.find("connected to target database: DEMO"), std::string::npos) << states[2].output;
  EXPECT_NE(states[2].output.find("Recovery Tool complete."), std::string::npos);

  plat::srv::Rows sets = Query(
      "SELECT s.command_id, s.backup_type, o.object_kind FROM plov_backup_set s JOIN plov_backup_object o"
      " ON o.set_key = s.set_key");
  ASSERT_EQ(sets.count(), 1u);
  EXPECT_EQ(sets.at(0, 0), "1:1HXK0001");
  EXPECT_EQ(sets.at(0, 1), "FULL");
  EXPECT_EQ(sets.at(0, 2), "database");
  plat::srv::Rows sessions = Query("SELECT client_info, work_done, total_work FROM plov_session");
  ASSERT_EQ(sessions.count(), 1u);
  EXPECT_EQ(sessions.at(0, 0), "id=1:1HXK0001");

  // During the run: the tool's and the interpreter's command lines, as /proc showed them.
  plat::srv::Rows run = Query("SELECT command_line, parent_command_line, command_file FROM plov_run");
  ASSERT_EQ(run.count(), 1u);
  EXPECT_EQ(run.at(0, 0), clientHome() + "/bin/plov target BKUSER/@DEMO cmdfile \"" +
                              path("tamber/fenrod/temp/hxkr0001") + "\" nocatalog");
  EXPECT_EQ(run.at(0, 1).substr(run.at(0, 1).find(' ') + 1), std::string(TAMBER_AGENT_DIR) + "/prelude.tcl");
  EXPECT_EQ(run.at(0, 2), kCommands);
  EXPECT_FALSE(AnyFileHolds(kPassword));
}

TEST_F(Jobs, TheCatalogLogonReachesTheToolApartFromTheScript) {
  std::ofstream(servicesFile(), std::ios::app) << "CATALOG = sqlite:catalog.db\n";
  const std::string catalogPassword = "Rc pw;[exit 3]";
  plat::srv::sim::SetUser("CATALOG", "RCAT", catalogPassword, false);
  struct Case {
    std::string logon;
    LONG last;
    const char* text;
  } cases[] = {
      {"RCAT/" + catalogPassword + "@CATALOG", 2, "connected to recovery catalog database"},
      {"RCAT/wrong@CATALOG", 4, "PLOV-04004: error from recovery catalog database: QMR-01017"},
  };
  for (const Case& c : cases) {
    notices_.clear();
    JobRequest r = ToolJob();
    r.script = WriteFile("tamber/fenrod/temp/hxkt0002", ToolScript(true));
    r.catalog = c.logon;
    LONG id = Submit(r);
    ASSERT_GT(id, 0);
    console_->RunDueJobs();
    EXPECT_EQ(Statuses(ULONG(id)).back(), c.last) << c.logon;
    ASSERT_GE(notices_.size(), 3u);
    EXPECT_NE(notices_[2].output.find(c.text), std::string::npos) << notices_[2].output;
  }
  EXPECT_EQ(console_->CallJournal()[2], "SetCatalogLogon(RCAT/********@CATALOG)");
  plat::srv::Rows run = Query("SELECT command_line FROM plov_run ORDER BY run_id");
  ASSERT_EQ(run.count(), 2u);
  EXPECT_EQ(run.at(0, 0), clientHome() + "/bin/plov target BKUSER/@DEMO rcvcat RCAT/@CATALOG cmdfile \"" +
                              path("tamber/fenrod/temp/hxkr0001") + "\"");
  EXPECT_FALSE(AnyFileHolds(catalogPassword));
  EXPECT_FALSE(AnyFileHolds(kPassword));
}

TEST_F(Jobs, TheToolsFailureFailsTheJobWithItsOutput) {
  plat::console::plov::InjectFailure("DEMO", "backup");
  LONG id = Submit(ToolJob());
  ASSERT_GT(id, 0);
  console_->RunDueJobs();
  EXPECT_EQ(Statuses(ULONG(id)), (std::vector<LONG>{0, 1, 5, 4}));
  const std::string& out = notices_[2].output;
  EXPECT_NE(out.find("PLOV-00569"), std::string::npos) << out;
  EXPECT_NE(out.find("PLOV-03002: failure of backup command"), std::string::npos) << out;
  EXPECT_EQ(Query("SELECT count(*) FROM plov_backup_set").at(0, 0), "0");
  EXPECT_FALSE(AnyFileHolds(kPassword));
}

TEST_F(Jobs, OnlyPlov80RunsWhenPlovIsMissing) {
  std::filesystem::remove(clientHome() + "/bin/plov");
  std::filesystem::copy_file(TAMBER_PLOV80_PROGRAM, clientHome() + "/bin/plov80");
  LONG id = Submit(ToolJob());
  console_->RunDueJobs();
  EXPECT_EQ(Statuses(ULONG(id)), (std::vector<LONG>{0, 1, 6, 2}));
  plat::srv::Rows run = Query("SELECT command_line FROM plov_run");
  ASSERT_EQ(run.count(), 1u);
  EXPECT_EQ(run.at(0, 0), clientHome() + "/bin/plov80 target BKUSER/@DEMO cmdfile \\\"" +
                              path("tamber/fenrod/temp/hxkr0001") + "\\\" nocatalog");
}

TEST_F(Jobs, BrokenJobsEndFailedWithAClearText) {
  struct Case {
    const char* what;
    const char* script;  // null: the tool script
    const char* notify;
    const char* text;
  } cases[] = {
      {"unregistered notification object", nullptr, "nobody.Document",
       "The notification object \"nobody.Document\" is not registered; the job was not run."},
      {"endless loop", "while 1 {}\n", "qvr.Document", "The job was stopped at its run time limit of 1 seconds."},
      {"not Tcl", "set x {\n", "qvr.Document", "The job script failed: missing close-brace"},
  };
  plat::console::ConsoleOptions o;
  o.clock = &clock_;
  o.runLimit = std::chrono::seconds(1);
  console_ = std::make_unique<plat::console::Console>(o);
  console_->Start();
  for (const Case& c : cases) {
    JobRequest r = ToolJob();
    r.notify = c.notify;
    if (c.script) r.script = WriteFile(std::string("tamber/fenrod/temp/hxkt_") + c.what, c.script);
    LONG id = Submit(r);
    ASSERT_GT(id, 0) << c.what;
    console_->RunDueJobs();
    std::vector<JobState> states = console_->jobs().States(ULONG(id));
    ASSERT_FALSE(states.empty()) << c.what;
    EXPECT_EQ(states.back().status, plat::console::status::kEndedFailed) << c.what;
    std::string text;
    for (const JobState& s : states) text += s.output;
    EXPECT_NE(text.find(c.text), std::string::npos) << c.what << ": " << text;
  }
  // The console still runs jobs.
  LONG id = Submit(ToolJob());
  console_->RunDueJobs();
  EXPECT_EQ(Statuses(ULONG(id)), (std::vector<LONG>{0, 1, 6, 2}));
}

TEST_F(Jobs, AMissingInterpreterFailsTheRun) {
  plat::console::ConsoleOptions o;
  o.clock = &clock_;
  o.tclsh = path("no-such-tclsh");
  console_ = std::make_unique<plat::console::Console>(o);
  console_->Start();
  LONG id = Submit(ToolJob());
  console_->RunDueJobs();
  EXPECT_EQ(Statuses(ULONG(id)), (std::vector<LONG>{0, 1, 5, 4}));
  EXPECT_EQ(notices_[2].output, "Cannot run the job interpreter.\n");
}

TEST_F(Jobs, RepeatingJobsRunAtTheirTimesAndKeepGoing) {
  JobRequest r = ToolJob();
  r.schedule = "/R=H/IN=01:00/SD=20261227/ST=13:00/ED=20261227/ET=14:30/GMT";
  LONG id = Submit(r);
  ASSERT_GT(id, 0);
  EXPECT_EQ(console_->RunDueJobs(), 0);  // 12:00: not yet
  clock_.Set(clock_.Now() + 3600);       // 13:00
  EXPECT_EQ(console_->RunDueJobs(), 1);
  EXPECT_EQ(Statuses(ULONG(id)), (std::vector<LONG>{0, 1, 6, 7}));
  clock_.Set(clock_.Now() + 3600);  // 14:00, the last run before the end
  EXPECT_EQ(console_->RunDueJobs(), 1);
  EXPECT_EQ(Statuses(ULONG(id)), (std::vector<LONG>{0, 1, 6, 7, 1, 6, 2}));
  EXPECT_FALSE(console_->NextRun(ULONG(id)));
}

TEST_F(Jobs, NotificationsWaitForTheirObjectAndUnknownJobsAreIgnored) {
  RevokeActiveObject(docReg_, nullptr);
  LONG id = Submit(ToolJob(), nullptr);
  console_->RunDueJobs();  // refused: nobody listens
  EXPECT_TRUE(notices_.empty());
  EXPECT_EQ(console_->jobs().States(ULONG(id)).back().status, plat::console::status::kEndedFailed);
  EXPECT_EQ(console_->PendingNotifications(), 1u);  // the submission's
  auto* doc = NotificationObject(&notices_);
  RegisterActiveObject(doc, plat::ole::RegisterClass("qvr.Document"), ACTIVEOBJECT_STRONG, &docReg_);
  doc->Release();
  EXPECT_EQ(console_->FlushNotifications("QVR.Document"), 1);
  EXPECT_EQ(Statuses(ULONG(id)), (std::vector<LONG>{0}));
  EXPECT_FALSE(console_->NotifyJob(987654, 6, ""));
  EXPECT_EQ(notices_.size(), 1u);
}

TEST_F(Jobs, AMalformedScheduleIsRefusedAtSetSchedule) {
  JobRequest r = ToolJob();
  r.schedule = "/R=D/SD=20261227/ST=10:00";
  std::string error;
  EXPECT_EQ(Submit(r, &error), 0);
  EXPECT_EQ(error, "Schedule \"/R=D/SD=20261227/ST=10:00\": the interval \"/IN=\" is missing.");
  EXPECT_EQ(console_->CallJournal().back(), "SetSchedule(/R=D/SD=20261227/ST=10:00)");
}

}  // namespace
