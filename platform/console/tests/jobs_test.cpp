// Jobs submitted as the backup program submits them, run by the agent with
// tclsh and the recovery tool stand-in on the simulated server.
#include <gtest/gtest.h>
#include <plat/server/database.h>
#include <plat/server/services.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "consoletest.h"
#include "plat/console/plov.h"

namespace {

using namespace consoletest;
using plat::console::JobState;

// The job script in the shape the backup program writes (no catalog, no
// debug, the tool found as plov), with its line ends.
std::string ToolScript(bool catalog = false) {
  // The script looks for plov first. "file exists" gives 1 or 0, and result is not changed
  // afterwards, so just one of the two exec blocks runs: the second with plov, the first with
  // plov80. Output that contains PLOV-00569 goes to qmrfail, other output is printed.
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
    // Takes out the line that sets PLovConnectStr, which only the catalog form uses. The later
    // lines move up by one, so this must not come before a replacement by position.
    lines.erase(lines.begin() + 5);
  }
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

// The tests compare this text byte for byte with what the tool read, odd spacing included. The
// command id comes back as the backup set's id and, behind "id=", in the session's client_info.
const char kCommands[] =
    "run {  allocate channel c1 type disk; \n"
    "set command id to '1:1HXK0001';\n"
    "backup full \n   ( database );\n} \n";

class Jobs : public ConsoleEnv {
 protected:
  // Writes the script and the command file anew at each call, under the same two names. A test
  // changes the returned request before it submits it.
  JobRequest ToolJob() {
    JobRequest r;
    r.logon = std::string("BKUSER/") + kPassword + "@DEMO";
    r.script = WriteFile("tamber/fenrod/temp/hxkt0001", ToolScript());
    r.inputs = {WriteFile("tamber/fenrod/temp/hxkr0001", kCommands)};
    return r;
  }
  // The statuses that reached the listener, in order of arrival; jobs().States gives what the
  // repository holds. A good single run reads 0, 1, 6, 2: submitted, started, run succeeded,
  // completed. A failed one reads 0, 1, 5, 4, and 7 ends a run that has another to come.
  std::vector<LONG> Statuses(ULONG id) {
    std::vector<LONG> s;
    for (const Notice& n : notices_)
      if (n.jobId == id) s.push_back(n.status);
    return s;
  }
  plat::srv::Rows Query(const std::string& sql) {
    // Makes sure the tables exist, so a query also works when no backup has written to them, as
    // after an injected failure.
    plat::console::plov::EnsureTables("DEMO");
    auto db = plat::srv::Database::Open(plat::srv::ResolveService("DEMO"));
    plat::srv::Rows r;
    db->Execute(sql, {}, &r);
    return r;
  }
  // Whether any file below the test's directory holds the text.
  bool AnyFileHolds(const std::string& text) {
    // Files are read whole and as bytes, so binary ones are searched too. Only the exact bytes of
    // the text count; the same text stored in another encoding would not be found.
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir())) {
      if (!e.is_regular_file()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      // The extra parentheses keep this from being read as the declaration of a function.
      std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (s.find(text) != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(Jobs, ASubmittedToolJobRunsAndIsNotified) {
  LONG id = Submit(ToolJob());
  ASSERT_GT(id, 0);
  // The journal shows the calls in the order Submit makes them, with the password as eight stars.
  // No catalog call appears because the request has no catalog logon.
  EXPECT_EQ(console_->CallJournal(),
            (std::vector<std::string>{
                "Initialize(0, TRUE, FALSE)", "SetDestinations(16387, DEMO, BKUSER/********@DEMO)",
                "SetScript(" + path("tamber/fenrod/temp/hxkt0001") + ", [" + path("tamber/fenrod/temp/hxkr0001") + "])",
                "SetJobName(HXK0001)", "SetSchedule(/R=I)", "SetNotificationObjectProgID(qvr.Document)",
                "Commit(" + std::to_string(id) + ")"}));
  // The run is over when RunDueJobs returns, and the result is the number of runs, so the checks
  // below need no waiting.
  EXPECT_EQ(console_->RunDueJobs(), 1);
  EXPECT_EQ(Statuses(ULONG(id)), (std::vector<LONG>{0, 1, 6, 2}));

  std::vector<JobState> states = console_->jobs().States(ULONG(id));
  ASSERT_EQ(states.size(), 4u);
  // States follow the same order as the statuses above, so index 2 is the end of the run, the
  // state that carries the output.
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
  // Nothing stands between the slash and the @: the recorded command line has the user and the
  // service but not the password.
  EXPECT_EQ(run.at(0, 0), clientHome() + "/bin/plov target BKUSER/@DEMO cmdfile \"" +
                              path("tamber/fenrod/temp/hxkr0001") + "\" nocatalog");
  // Cutting at the first space drops the interpreter's own path, which differs between machines.
  // The rest must be the prelude alone, so neither the job script nor a logon shows in the
  // interpreter's arguments.
  EXPECT_EQ(run.at(0, 1).substr(run.at(0, 1).find(' ') + 1), std::string(TAMBER_AGENT_DIR) + "/prelude.tcl");
  EXPECT_EQ(run.at(0, 2), kCommands);
  EXPECT_FALSE(AnyFileHolds(kPassword));
}

TEST_F(Jobs, TheCatalogLogonReachesTheToolApartFromTheScript) {
  // Appends, so the services already listed stay. The two calls below name CATALOG, so the entry
  // has to come before them.
  std::ofstream(servicesFile(), std::ios::app) << "CATALOG = sqlite:catalog.db\n";
  // Holds a space, a semicolon and a bracketed command. Pasted into the script as text, it would
  // split the line or make Tcl run "exit 3".
  const std::string catalogPassword = "Rc pw;[exit 3]";
  plat::srv::sim::SetUser("CATALOG", "RCAT", catalogPassword, false);
  plat::srv::sim::CreateRecoveryCatalog("CATALOG");
  struct Case {
    std::string logon;
    LONG last;
    const char* text;
  } cases[] = {
      {"RCAT/" + catalogPassword + "@CATALOG", 2, "connected to recovery catalog database"},
      {"RCAT/wrong@CATALOG", 4, "PLOV-04004: error from recovery catalog database: QMR-01017"},
  };
  for (const Case& c : cases) {
    // Makes index 2 below the end of this case's run and not of the one before.
    notices_.clear();
    JobRequest r = ToolJob();
    r.script = WriteFile("tamber/fenrod/temp/hxkt0002", ToolScript(true));
    // With a catalog the target is registered before its first backup.
    r.inputs = {WriteFile("tamber/fenrod/temp/hxkr0001", std::string("register database;\n") + kCommands)};
    r.catalog = c.logon;
    LONG id = Submit(r);
    ASSERT_GT(id, 0);
    console_->RunDueJobs();
    // The second case shows that a refused catalog logon ends the job as failed, with the tool's
    // own message in the output.
    EXPECT_EQ(Statuses(ULONG(id)).back(), c.last) << c.logon;
    ASSERT_GE(notices_.size(), 3u);
    EXPECT_NE(notices_[2].output.find(c.text), std::string::npos) << notices_[2].output;
  }
  // Third call: Submit sends the catalog logon right after the destinations.
  EXPECT_EQ(console_->CallJournal()[2], "SetCatalogLogon(RCAT/********@CATALOG)");
  plat::srv::Rows run = Query("SELECT command_line FROM plov_run ORDER BY run_id");
  // The refused run is recorded too. The order by run_id puts the good logon first.
  ASSERT_EQ(run.count(), 2u);
  // With a catalog, rcvcat and its logon take the place of nocatalog, again with the password left
  // out.
  EXPECT_EQ(run.at(0, 0), clientHome() + "/bin/plov target BKUSER/@DEMO rcvcat RCAT/@CATALOG cmdfile \"" +
                              path("tamber/fenrod/temp/hxkr0001") + "\"");
  EXPECT_FALSE(AnyFileHolds(catalogPassword));
  EXPECT_FALSE(AnyFileHolds(kPassword));
}

TEST_F(Jobs, TheToolsFailureFailsTheJobWithItsOutput) {
  // Set up before the run, so the backup command fails inside the tool. The PLOV-00569 in its
  // output is what the script's regexp looks for.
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
  // Overwrites because the console, which started in SetUp, may have put a plov80 there already.
  std::filesystem::copy_file(TAMBER_PLOV80_PROGRAM, clientHome() + "/bin/plov80",
                             std::filesystem::copy_options::overwrite_existing);
  LONG id = Submit(ToolJob());
  console_->RunDueJobs();
  EXPECT_EQ(Statuses(ULONG(id)), (std::vector<LONG>{0, 1, 6, 2}));
  plat::srv::Rows run = Query("SELECT command_line FROM plov_run");
  ASSERT_EQ(run.count(), 1u);
  // The script's block for plov80 has one more level of backslashes, so the tool gets them along
  // with the quotes. The job completes all the same.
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
      {"endless loop", "while 1 {}\n", "qvr.Document", "The job was stopped at its run time limit of 3 seconds."},
      {"not Tcl", "set x {\n", "qvr.Document", "The job script failed: missing close-brace"},
  };
  plat::console::ConsoleOptions o;
  o.clock = &clock_;
  // Long enough for the tool's own job on a loaded machine.
  o.runLimit = std::chrono::seconds(3);
  o.runJobs = false;
  // The new console is built before the assignment ends the old one, so for a moment both exist.
  console_ = std::make_unique<plat::console::Console>(o);
  console_->Start();
  for (const Case& c : cases) {
    JobRequest r = ToolJob();
    r.notify = c.notify;
    // The file name ends in the case's description, so these script paths contain spaces.
    if (c.script) r.script = WriteFile(std::string("tamber/fenrod/temp/hxkt_") + c.what, c.script);
    LONG id = Submit(r);
    ASSERT_GT(id, 0) << c.what;
    console_->RunDueJobs();
    // Read from the repository, because the job with the unregistered object has nobody to hear
    // its notices.
    std::vector<JobState> states = console_->jobs().States(ULONG(id));
    ASSERT_FALSE(states.empty()) << c.what;
    EXPECT_EQ(states.back().status, plat::console::status::kEndedFailed) << c.what;
    std::string text;
    // Joins the output of all states, so the check does not depend on which state carries the
    // text.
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
  // A path in the test's folder at which no file was made, so the interpreter cannot start.
  o.tclsh = path("no-such-tclsh");
  o.runJobs = false;
  console_ = std::make_unique<plat::console::Console>(o);
  console_->Start();
  LONG id = Submit(ToolJob());
  console_->RunDueJobs();
  // The job still counts as started. It then fails as a run and as a job, and the message is the
  // whole output.
  EXPECT_EQ(Statuses(ULONG(id)), (std::vector<LONG>{0, 1, 5, 4}));
  EXPECT_EQ(notices_[2].output, "Cannot run the job interpreter.\n");
}

TEST_F(Jobs, RepeatingJobsRunAtTheirTimesAndKeepGoing) {
  JobRequest r = ToolJob();
  // Hourly from 13:00 until 14:30 gives two runs, 13:00 and 14:00. The next would be 15:00, past
  // the end.
  r.schedule = "/R=H/IN=01:00/SD=20261227/ST=13:00/ED=20261227/ET=14:30/GMT";
  LONG id = Submit(r);
  ASSERT_GT(id, 0);
  EXPECT_EQ(console_->RunDueJobs(), 0);  // 12:00: not yet
  clock_.Set(clock_.Now() + 3600);       // 13:00
  EXPECT_EQ(console_->RunDueJobs(), 1);
  // 7 in place of 2 says that another run will follow.
  EXPECT_EQ(Statuses(ULONG(id)), (std::vector<LONG>{0, 1, 6, 7}));
  clock_.Set(clock_.Now() + 3600);  // 14:00, the last run before the end
  EXPECT_EQ(console_->RunDueJobs(), 1);
  // The second run adds 1, 6, 2 without a new 0, because a job is submitted once. The 2 closes it,
  // and no next run is left.
  EXPECT_EQ(Statuses(ULONG(id)), (std::vector<LONG>{0, 1, 6, 7, 1, 6, 2}));
  EXPECT_FALSE(console_->NextRun(ULONG(id)));
}

TEST_F(Jobs, NotificationsWaitForTheirObjectAndUnknownJobsAreIgnored) {
  // Leaves docReg_ with a registration that is gone. The new one below is stored in the same
  // field, so TearDown revokes the right one.
  RevokeActiveObject(docReg_, nullptr);
  LONG id = Submit(ToolJob(), nullptr);
  console_->RunDueJobs();  // refused: nobody listens
  EXPECT_TRUE(notices_.empty());
  EXPECT_EQ(console_->jobs().States(ULONG(id)).back().status, plat::console::status::kEndedFailed);
  // The submission itself succeeded, and its notice is kept until a listener exists. The refused
  // run adds none to the queue.
  EXPECT_EQ(console_->PendingNotifications(), 1u);  // the submission's
  auto* doc = NotificationObject(&notices_);
  RegisterActiveObject(doc, plat::ole::RegisterClass("qvr.Document"), ACTIVEOBJECT_STRONG, &docReg_);
  doc->Release();
  // The name is written in other case than at the registration and still matches. The result is
  // the number of notices delivered.
  EXPECT_EQ(console_->FlushNotifications("QVR.Document"), 1);
  EXPECT_EQ(Statuses(ULONG(id)), (std::vector<LONG>{0}));
  // A job id that was not handed out is answered with false, and the listener hears nothing, so
  // the count below stays at 1.
  EXPECT_FALSE(console_->NotifyJob(987654, 6, ""));
  EXPECT_EQ(notices_.size(), 1u);
}

TEST_F(Jobs, AMalformedScheduleIsRefusedAtSetSchedule) {
  JobRequest r = ToolJob();
  r.schedule = "/R=D/SD=20261227/ST=10:00";
  std::string error;
  // An id of 0 means that a call failed. The journal ends with SetSchedule, so neither the
  // notification object nor Commit was reached.
  EXPECT_EQ(Submit(r, &error), 0);
  EXPECT_EQ(error, "Schedule \"/R=D/SD=20261227/ST=10:00\": the interval \"/IN=\" is missing.");
  EXPECT_EQ(console_->CallJournal().back(), "SetSchedule(/R=D/SD=20261227/ST=10:00)");
}

// The console's date text of a time, as the notifications carry it.
std::string LocalDate(std::time_t t) {
  // Uses the machine's local time zone, unlike the times in the repository, which are compared as
  // GMT.
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

TEST_F(Jobs, ANotificationCarriesTheTimeOfItsState) {
  // Taken before the clock is moved. The clock is manual, so the submission gets exactly this
  // time.
  const std::time_t submitted = clock_.Now();
  LONG id = Submit(ToolJob());
  ASSERT_GT(id, 0);
  clock_.Advance(3600);  // delivered, and run, an hour later
  console_->RunDueJobs();
  ASSERT_EQ(Statuses(ULONG(id)), (std::vector<LONG>{0, 1, 6, 2}));
  // The notice was delivered an hour later, yet it carries the time of the state and not of the
  // delivery.
  EXPECT_EQ(notices_[0].date, LocalDate(submitted));
  EXPECT_EQ(notices_[1].date, LocalDate(submitted + 3600));
  std::vector<JobState> states = console_->jobs().States(ULONG(id));
  EXPECT_EQ(states[0].time, "2026-12-27 12:00:00");  // the repository keeps GMT
  EXPECT_EQ(states[1].time, "2026-12-27 13:00:00");
}

TEST_F(Jobs, AJobWithoutALogonRunsWithTheTargetsPreferredCredentials) {
  // Stored under the same number and target name that Submit passes to SetDestinations, which is
  // how the job finds them.
  console_->credentials().Set(16387, "DEMO", {"BKUSER", kPassword});
  JobRequest r = ToolJob();
  // Submit still sends the logon element, with nothing in it but its terminating zero.
  r.logon = "";
  LONG id = Submit(r);
  ASSERT_GT(id, 0);
  console_->RunDueJobs();
  EXPECT_EQ(Statuses(ULONG(id)), (std::vector<LONG>{0, 1, 6, 2}));
  ASSERT_GE(notices_.size(), 3u);
  EXPECT_NE(notices_[2].output.find("connected to target database: DEMO"), std::string::npos) << notices_[2].output;
  // The command line is the same as for a job with a logon of its own, so the script does not
  // notice where the credentials came from.
  EXPECT_EQ(Query("SELECT command_line FROM plov_run").at(0, 0),
            clientHome() + "/bin/plov target BKUSER/@DEMO cmdfile \"" + path("tamber/fenrod/temp/hxkr0001") +
                "\" nocatalog");
  EXPECT_FALSE(AnyFileHolds(kPassword));
}

TEST_F(Jobs, APasswordIsMaskedInEveryEncodingTheJobWritesIt) {
  const std::string password = "Pässw\xc3\xb6rd\xe2\x82\xac";  // "Pässwörd€"
  // A plain C locale, so the environment does not ask the interpreter for UTF-8. The first case
  // still looks for the password's UTF-8 bytes.
  SetEnv("LC_ALL", "C");
  SetEnv("LANG", "C");
  // clear holds the bytes stdout would carry without masking. "unicode" is two bytes for each
  // character, low byte first: 9 characters make 18 bytes. The length is given because the text
  // contains zeros and would otherwise end at the first.
  struct Case {
    const char* encoding;  // the encoding the script sets on stdout, or none
    std::string clear;     // the password in the bytes the job writes
  } cases[] = {
      {nullptr, password},
      {"iso8859-1", "P\xe4ssw\xf6rd?"},  // the euro sign has no Latin-1 form
      {"cp1252", "P\xe4ssw\xf6rd\x80"},
      {"unicode", std::string("P\0\xe4\0s\0s\0w\0\xf6\0r\0d\0\xac\x20", 18)},
  };
  for (const Case& c : cases) {
    notices_.clear();
    std::string script = c.encoding ? std::string("fconfigure stdout -encoding ") + c.encoding + "\n" : "";
    script += "puts \"<$KYB_PASSWORD>\"\n";
    JobRequest r = ToolJob();
    r.logon = "BKUSER/" + password + "@DEMO";
    r.script = WriteFile("tamber/fenrod/temp/hxkt_enc", script);
    LONG id = Submit(r);
    console_->RunDueJobs();
    ASSERT_EQ(Statuses(ULONG(id)), (std::vector<LONG>{0, 1, 6, 2})) << (c.encoding ? c.encoding : "utf-8");
    const std::string out = console_->jobs().States(ULONG(id))[2].output;
    // Both checks are needed: an empty output would pass the first alone, and the stars show that
    // something was printed and masked.
    EXPECT_EQ(out.find(c.clear), std::string::npos) << (c.encoding ? c.encoding : "utf-8");
    EXPECT_NE(out.find("********"), std::string::npos) << (c.encoding ? c.encoding : "utf-8") << ": " << out;
  }
}

TEST_F(Jobs, TheStoredOutputIsBoundedAndNoSecretSurvivesTheCut) {
  plat::console::ConsoleOptions o;
  o.clock = &clock_;
  o.runJobs = false;
  // Half of the limit is kept from the start of the output and half from its end, 500 bytes each.
  o.outputLimit = 1000;
  console_ = std::make_unique<plat::console::Console>(o);
  console_->Start();
  // The password runs across where the first part ends (byte 500) and again
  // where the last part starts.
  JobRequest r = ToolJob();
  // The password has 10 characters. After 496 letters a, a cut at 500 would leave its first 4. At
  // the other end, 496 letters c and a line end make 497 bytes, so the last 500 would begin with
  // its last 3.
  r.script = WriteFile("tamber/fenrod/temp/hxkt_big",
                       "puts -nonewline [string repeat a 496]\nputs -nonewline $KYB_PASSWORD\n"
                       "puts [string repeat b 100000]\nputs -nonewline $KYB_PASSWORD\nputs [string repeat c 496]\n");
  LONG id = Submit(r);
  console_->RunDueJobs();
  ASSERT_EQ(Statuses(ULONG(id)), (std::vector<LONG>{0, 1, 6, 2}));
  const std::string out = console_->jobs().States(ULONG(id))[2].output;
  // The limit of 1000 covers the kept parts; the remaining room is for the line that tells how
  // much was left out.
  EXPECT_LT(out.size(), 1100u);
  EXPECT_NE(out.find("bytes of output were left out ...]\n"), std::string::npos) << out;
  const std::string pw = kPassword;
  // Tries the pieces of 2 to 9 characters: the password's beginning behind the letters a, and its
  // end right after the line about the cut.
  for (size_t k = 2; k < pw.size(); ++k) {
    EXPECT_EQ(out.find(std::string(496, 'a') + pw.substr(0, k)), std::string::npos) << k;
    EXPECT_EQ(out.find("]\n" + pw.substr(pw.size() - k)), std::string::npos) << k;
  }
}

TEST_F(Jobs, AConsoleThatStartsAgainGoesOnWithTheRepositorysJobs) {
  JobRequest r = ToolJob();
  r.schedule = "/R=H/IN=01:00/SD=20261227/ST=13:00/ED=20261228/GMT";
  LONG repeating = Submit(r);
  ASSERT_GT(repeating, 0);
  r.schedule = "/R=O/SD=20261227/ST=12:30/GMT";
  LONG once = Submit(r);
  ASSERT_GT(once, 0);
  // A job its console was running when it ended.
  r.schedule = "/R=I";
  LONG interrupted = Submit(r);
  // Puts the job in the state of a run cut short: started, no end recorded, no next run.
  console_->jobs().AddState(ULONG(interrupted), plat::console::status::kStarted, nullptr, clock_.Now());
  console_->jobs().SetNextRun(ULONG(interrupted), std::nullopt);  // as a run's start leaves it
  const std::string submitted = console_->CallJournal()[1];
  console_.reset();

  clock_.Set(clock_.Now() + 5 * 3600 + 60);  // 17:01: four runs of the repeating job and the once job passed
  plat::console::ConsoleOptions o;
  o.clock = &clock_;
  o.runJobs = false;
  console_ = std::make_unique<plat::console::Console>(o);
  console_->Start();
  // Still 13:00, the first time missed. Starting the console does not move the schedule; running
  // the job does.
  EXPECT_EQ(console_->NextRun(ULONG(repeating)), 1798372800 + 3600);
  // The repeating job and the 12:30 one. The interrupted job is closed and not run again, since
  // nobody knows how far it got.
  EXPECT_EQ(console_->RunDueJobs(), 2);  // each missed job once
  EXPECT_EQ(console_->RunDueJobs(), 0);
  // No 0 at the front: the first console ended before it delivered the notices of the submissions,
  // and the second does not send them again.
  EXPECT_EQ(Statuses(ULONG(repeating)), (std::vector<LONG>{1, 6, 7}));
  EXPECT_EQ(Statuses(ULONG(once)), (std::vector<LONG>{1, 6, 2}));
  EXPECT_EQ(Statuses(ULONG(interrupted)), (std::vector<LONG>{5, 4}));
  // 18:00, the first hour after 17:01. The hours missed in between are not made up one by one.
  EXPECT_EQ(console_->NextRun(ULONG(repeating)), 1798372800 + 6 * 3600);
  std::vector<JobState> states = console_->jobs().States(ULONG(interrupted));
  // The job's states are 0, 1, 5, 4, so index 2 is the failed run that the new console added.
  EXPECT_EQ(states.at(2).output, "The console ended during the run; the run's outcome is not known.");
  // The runs used the logon of the submission.
  plat::srv::Rows run = Query("SELECT count(*) FROM plov_run WHERE command_line LIKE '%BKUSER/@DEMO%'");
  EXPECT_EQ(run.at(0, 0), "2");
  EXPECT_FALSE(AnyFileHolds(kPassword));
}

// Rows another console or a damaged repository left with no numbers where
// numbers belong do not stop a console from starting with the others.
TEST_F(Jobs, AConsoleThatStartsAgainReadsPastDamagedRows) {
  JobRequest r = ToolJob();
  r.schedule = "/R=O/SD=20261227/ST=12:30/GMT";
  LONG damagedDetails = Submit(r);
  LONG damagedState = Submit(r);
  LONG healthy = Submit(r);
  ASSERT_GT(healthy, 0);
  // The console goes before the rows are changed, so what the next one knows comes from the
  // damaged repository.
  console_.reset();
  auto repo = plat::srv::Database::Open(plat::srv::ResolveService("REPOSITORY"));
  // Puts a word where the console expects the number of the target type. The job can then not be
  // run, and the next start records that as its last state.
  repo->Execute("UPDATE KYB_JOB_RUN_DETAILS SET target_type = 'x' WHERE job_id = :j",
                {plat::srv::Bind::Int(":j", damagedDetails)});
  repo->Execute("UPDATE KYB_JOB_STATES SET status = 'running' WHERE job_id = :j",
                {plat::srv::Bind::Int(":j", damagedState)});
  plat::console::ConsoleOptions o;
  o.clock = &clock_;
  o.runJobs = false;
  console_ = std::make_unique<plat::console::Console>(o);
  ASSERT_NO_THROW(console_->Start());
  EXPECT_EQ(console_->jobs().States(ULONG(damagedDetails)).back().output,
            "The console has no record of how to run this job; it was not run.");
  EXPECT_EQ(console_->jobs().States(ULONG(damagedState)).size(), 1u);  // left alone
  // Moves from 12:00 to 13:00, past the 12:30 at which all three jobs were due. Only the undamaged
  // one runs.
  clock_.Set(clock_.Now() + 3600);
  EXPECT_EQ(console_->RunDueJobs(), 1);  // the healthy one
  EXPECT_EQ(Statuses(ULONG(healthy)), (std::vector<LONG>{1, 6, 2}));
}

// A host's event loop: tasks posted from other threads run when pumped.
class HostLoop {
 public:
  std::function<void(std::function<void()>)> Poster() {
    // The returned function may be called from any thread. It only queues the task under the lock
    // and wakes the pump; it does not run it.
    return [this](std::function<void()> fn) {
      std::lock_guard<std::mutex> l(mu_);
      tasks_.push_back(std::move(fn));
      cv_.notify_all();
    };
  }
  // Runs posted tasks until done() holds; false after a generous deadline.
  bool PumpUntil(const std::function<bool()>& done) {
    // One deadline for the whole wait, not one for each task.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      std::unique_lock<std::mutex> l(mu_);
      // The predicate guards against waking with an empty queue. A false result means that no task
      // arrived before the deadline.
      if (!cv_.wait_until(l, deadline, [&] { return !tasks_.empty(); })) return false;
      std::function<void()> fn = std::move(tasks_.front());
      tasks_.pop_front();
      // The lock is given up before the task runs. The mutex is not recursive, so a task that
      // posts another would otherwise block on it, and other threads could not post meanwhile.
      l.unlock();
      onHostThread_ = std::this_thread::get_id();
      fn();
    }
    return true;
  }
  std::thread::id onHostThread_;

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> tasks_;
};

TEST_F(Jobs, TheConsoleRunsDueJobsByItselfAndASubmissionNeverWaitsForARun) {
  HostLoop host;
  plat::console::ConsoleOptions o;
  // No manual clock and no runJobs = false here: this console finds due jobs by itself, looking
  // every 20 milliseconds, and hands its notices to the host loop.
  o.runLimit = std::chrono::seconds(60);
  o.tick = std::chrono::milliseconds(20);
  o.post = host.Poster();
  console_ = std::make_unique<plat::console::Console>(o);
  console_->Start();
  // Two jobs that wait for a file the test writes only after both started
  // and a third submission went through.
  const std::string go = path("go");
  JobRequest r = ToolJob();
  // Checks for the file every 10 milliseconds, then prints its process id.
  r.script = WriteFile("tamber/fenrod/temp/hxkt_wait",
                       "while {![file exists " + go + "]} { after 10 }\nputs [pid]\n");
  LONG a = Submit(r), b = Submit(r);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  // Reads notices_ without a lock: the notices are delivered by posted tasks, and those run on
  // this thread inside PumpUntil.
  auto has = [&](LONG id, LONG st) {
    for (const Notice& n : notices_)
      if (n.jobId == ULONG(id) && n.status == st) return true;
    return false;
  };
  // Neither job can end before the file exists, so seeing both started proves that they run side
  // by side.
  ASSERT_TRUE(host.PumpUntil([&] { return has(a, 1) && has(b, 1); }));
  LONG c = Submit(ToolJob());  // while both run
  EXPECT_GT(c, 0);
  // Lets both waiting jobs finish.
  std::ofstream(go) << "go";
  ASSERT_TRUE(host.PumpUntil([&] { return has(a, 2) && has(b, 2) && has(c, 2); }));
  EXPECT_EQ(Statuses(ULONG(a)), (std::vector<LONG>{0, 1, 6, 2}));
  EXPECT_EQ(Statuses(ULONG(b)), (std::vector<LONG>{0, 1, 6, 2}));
  EXPECT_EQ(host.onHostThread_, std::this_thread::get_id());
  // Each ran in a process of its own.
  EXPECT_NE(notices_.size(), 0u);
  std::string outA = console_->jobs().States(ULONG(a))[2].output, outB = console_->jobs().States(ULONG(b))[2].output;
  // Each output is the process id of the interpreter that printed it, so equal texts would mean a
  // shared process.
  EXPECT_NE(outA, outB);
}

TEST_F(Jobs, StoppingTheConsoleEndsItsRunningJobs) {
  plat::console::ConsoleOptions o;
  o.runLimit = std::chrono::seconds(60);
  o.tick = std::chrono::milliseconds(20);
  console_ = std::make_unique<plat::console::Console>(o);
  console_->Start();
  const std::string started = path("started");
  JobRequest r = ToolJob();
  // Creates a file to show that it runs, then sleeps for more than a day. Within this test only
  // Stop or the limit of 60 seconds can end it.
  r.script = WriteFile("tamber/fenrod/temp/hxkt_long", "close [open " + started + " w]\nafter 100000000\n");
  LONG id = Submit(r);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Waits for the script itself, because a started state alone would not show that Tcl is running.
  // The deadline turns a job that never starts into a failed check instead of a hang.
  while (!std::filesystem::exists(started) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(std::filesystem::exists(started));
  // The console object stays, so its repository can still be read below.
  console_->Stop();
  std::vector<JobState> states = console_->jobs().States(ULONG(id));
  ASSERT_EQ(states.size(), 4u);
  EXPECT_EQ(states[2].status, plat::console::status::kRunFailed);
  // The text names the stop as the cause, which tells this end from the one at the run limit.
  EXPECT_NE(states[2].output.find("The job was stopped because the console stopped."), std::string::npos);
  EXPECT_EQ(states[3].status, plat::console::status::kEndedFailed);
}

// Four consoles on one repository, all of whose 100 jobs are due: each job
// runs exactly once, whichever console claims it; and jobs that come due
// while all four run run once each time.
TEST_F(Jobs, ConsolesSharingTheRepositoryRunEachDueJobOnce) {
  // Four consoles deliver from four threads, so the handler takes this lock before it touches the
  // map.
  std::mutex mu;
  std::map<ULONG, std::vector<LONG>> heard;
  auto* counter = new plat::ole::DispatchObject;
  counter->AddMethod("JobNotification", [&](plat::ole::DispArgs& a, VARIANT*, EXCEPINFO*) {
    const VARIANT* v = nullptr;
    if (FAILED(a.GetVariant(0, &v))) return E_INVALIDARG;
    // Only the two numbers are taken out, so nothing has to be cleared.
    VARIANT id, st;
    VariantInit(&id);
    VariantInit(&st);
    LONG i = 0, k = 4;
    SafeArrayGetElement(v->parray, &i, &id);
    SafeArrayGetElement(v->parray, &k, &st);
    std::lock_guard<std::mutex> l(mu);
    heard[ULONG(id.lVal)].push_back(st.lVal);
    return S_OK;
  });
  DWORD reg = 0;
  RegisterActiveObject(counter, plat::ole::RegisterClass("tst.Notices"), ACTIVEOBJECT_STRONG, &reg);
  counter->Release();

  // Filled in and committed directly, without the automation calls that Submit makes.
  plat::console::Submission s;
  s.name = "HXK0001";
  s.script = WriteFile("tamber/fenrod/temp/hxkt_once", "puts done\n");
  s.scheduleText = "/R=I";
  s.notifyProgId = "tst.Notices";
  s.target = "DEMO";
  s.logon = plat::console::Logon::Parse(std::string("BKUSER/") + kPassword + "@DEMO");
  std::vector<uint32_t> ids;
  for (int i = 0; i < 100; ++i) {
    std::string why;
    ids.push_back(console_->Commit(s, &why));
    ASSERT_GT(ids.back(), 0u) << why;
  }
  // And jobs that come due again and again while all four run: hourly from 13:00.
  s.scheduleText = "/R=H/IN=01:00/SD=20261227/ST=13:00/ED=20261228/GMT";
  std::vector<uint32_t> hourly;
  for (int i = 0; i < 10; ++i) {
    std::string why;
    hourly.push_back(console_->Commit(s, &why));
    ASSERT_GT(hourly.back(), 0u) << why;
  }
  std::vector<std::unique_ptr<plat::console::Console>> consoles;
  for (int i = 0; i < 3; ++i) {
    plat::console::ConsoleOptions o;
    // All four consoles share one clock, so a job comes due for all of them at the same moment.
    o.clock = &clock_;
    o.runLimit = std::chrono::seconds(60);
    o.runJobs = false;
    consoles.push_back(std::make_unique<plat::console::Console>(o));
    consoles.back()->Start();
  }
  // The fixture's console becomes the fourth and last in the list. console_ is empty afterwards,
  // which the reset in TearDown accepts.
  consoles.push_back(std::move(console_));
  // Lets every console look for due jobs at once, each on its own thread, and adds up their runs.
  // All threads are joined before it returns, so the counts and states are final.
  auto runAll = [&] {
    std::atomic<int> runs{0};
    std::vector<std::thread> threads;
    for (auto& c : consoles) threads.emplace_back([&runs, &c] { runs += c->RunDueJobs(); });
    for (std::thread& t : threads) t.join();
    return runs.load();
  };
  // Two consoles running the same job would push the sum over 100, and a job nobody claimed would
  // leave it short.
  EXPECT_EQ(runAll(), 100);
  for (int hour = 1; hour <= 5; ++hour) {
    // The clock moves only between rounds, while no console is running. The five rounds are 13:00
    // to 17:00, with each of the 10 hourly jobs due once in each.
    clock_.Set(clock_.Now() + 3600);
    EXPECT_EQ(runAll(), 10) << hour;
  }
  for (uint32_t id : hourly) {
    int started = 0;
    // Adds one for each state with status 1, that is, for each run begun.
    for (const JobState& st : consoles.back()->jobs().States(id)) started += st.status == 1;
    EXPECT_EQ(started, 5) << id;
  }
  for (uint32_t id : ids) {
    std::vector<LONG> statuses;
    for (const JobState& st : consoles.back()->jobs().States(id)) statuses.push_back(st.status);
    // The repository's order is compared as it stands, so a second claim would show as extra
    // states.
    EXPECT_EQ(statuses, (std::vector<LONG>{0, 1, 6, 2})) << id;
    // The submission is heard from the console that took it, the run from the one that ran it.
    std::sort(heard[id].begin(), heard[id].end());
    // Sorted by value, since notices from different consoles have no fixed order among themselves.
    // That is why 2 comes before 6 here.
    EXPECT_EQ(heard[id], (std::vector<LONG>{0, 1, 2, 6})) << id;
  }
  // The consoles end while the listener, the map and its lock still exist.
  consoles.clear();
  RevokeActiveObject(reg, nullptr);
}

}  // namespace

namespace {

// The console puts the tools the agent starts into <home>/bin: a missing one
// and an earlier copy are installed from the installation's folder, one
// newer than the installation's is left as it is.
TEST_F(Jobs, TheConsolePutsTheToolsIntoTheClientHome) {
  namespace fs = std::filesystem;
  const std::string from = path("installed");
  fs::create_directories(from);
  for (const char* tool : {"plov", "plov80", "wvk", "backupts"}) {
    // Each tool prints its own name, so the contents below show which file was installed where.
    std::ofstream(from + "/" + tool) << "#!/bin/sh\necho " << tool << "\n";
    fs::permissions(from + "/" + tool, fs::perms::owner_all);
  }
  // A home of its own, because the console of SetUp has already worked on the usual one.
  const std::string home = path("home2"), bin = home + "/bin";
  fs::create_directories(bin);
  std::ofstream(bin + "/plov80") << "an earlier copy";
  // The times are set an hour to either side of the source's, so the outcome does not depend on
  // how finely the file system keeps time. plov80 is older and gets replaced; wvk is newer and
  // stays. plov and backupts are missing.
  fs::last_write_time(bin + "/plov80", fs::last_write_time(from + "/plov80") - std::chrono::hours(1));
  std::ofstream(bin + "/wvk") << "the user's own";
  fs::last_write_time(bin + "/wvk", fs::last_write_time(from + "/wvk") + std::chrono::hours(1));
  plat::console::ConsoleOptions o;
  o.runJobs = false;
  o.home = home;
  o.toolsSource = from;
  console_ = std::make_unique<plat::console::Console>(o);
  console_->Start();
  EXPECT_EQ(ReadFile(bin + "/plov"), "#!/bin/sh\necho plov\n");
  EXPECT_EQ(ReadFile(bin + "/plov80"), "#!/bin/sh\necho plov80\n");
  EXPECT_EQ(ReadFile(bin + "/wvk"), "the user's own");
  EXPECT_EQ(ReadFile(bin + "/backupts"), "#!/bin/sh\necho backupts\n");
  EXPECT_TRUE((fs::status(bin + "/plov").permissions() & fs::perms::owner_exec) != fs::perms::none);
  // Nothing half-made is left beside them; a second start changes nothing.
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(bin)) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 4u);
  // An unchanged time after the second start shows that the file was not written again.
  const auto stamp = fs::last_write_time(bin + "/plov");
  console_.reset();
  console_ = std::make_unique<plat::console::Console>(o);
  console_->Start();
  EXPECT_EQ(fs::last_write_time(bin + "/plov"), stamp);
  // Without a folder of its own the console installs the build's tools.
  console_.reset();
  // Empties the place first, so the tools found below can only come from the start without a
  // source folder.
  fs::remove_all(bin);
  o.toolsSource.clear();
  console_ = std::make_unique<plat::console::Console>(o);
  console_->Start();
  for (const char* tool : {"plov", "plov80", "wvk", "backupts"})
    EXPECT_TRUE(fs::is_regular_file(bin + "/" + tool)) << tool;
}

// A job that needs a tool the client home lacks fails saying which and where.
TEST_F(Jobs, AMissingToolFailsTheJobSayingWhichAndWhere) {
  // Removed after the console started in SetUp, since a start would install them again.
  std::filesystem::remove(clientHome() + "/bin/plov");
  std::filesystem::remove(clientHome() + "/bin/plov80");
  LONG id = Submit(ToolJob());
  console_->RunDueJobs();
  const auto states = console_->jobs().States(ULONG(id));
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states.back().status, plat::console::status::kEndedFailed);
  std::string out;
  for (const auto& s : states) out += s.output;
  // With plov gone the script turns to plov80, so that is the tool the message names.
  EXPECT_NE(out.find("The tool \"plov80\" is not installed: " + clientHome() + "/bin/plov80 is missing or cannot be run."),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("into " + clientHome() + "/bin when it starts"), std::string::npos) << out;
}

// The job lists' state bits: one table, and the repository holds the same.
TEST_F(Jobs, EveryStatusCodeHasItsStateBitInTheRepository) {
  namespace st = plat::console::status;
  // Several codes share a bit: a finished job and a good run both give 8, a failed job and a
  // failed run both give 16. Each value is a single bit, so a set of them fits in one number.
  const std::pair<int, int> bits[] = {{st::kSubmitted, 1},   {st::kStarted, 2},       {st::kCompleted, 8},
                                      {st::kCancelled, 32},  {st::kEndedFailed, 16},  {st::kRunFailed, 16},
                                      {st::kRunSucceeded, 8}, {st::kRunEndedMore, 4}};
  auto db = plat::srv::Database::Open(plat::srv::ResolveService("REPOSITORY"));
  for (auto [code, bit] : bits) {
    EXPECT_EQ(plat::console::StateBitOf(code), bit) << code;
    plat::srv::Rows r;
    // Asks for each code on its own, so a missing row shows as a count of 0 and a double one as 2.
    db->Execute("SELECT bit FROM KYB_JOB_STATE_BITS WHERE status = :s", {plat::srv::Bind::Int(":s", code)}, &r);
    ASSERT_EQ(r.count(), 1u) << code;
    EXPECT_EQ(r.at(0, 0), std::to_string(bit)) << code;
  }
  // A code outside the table has no bit and gives 0, below the range as well as above it.
  EXPECT_EQ(plat::console::StateBitOf(8), 0);
  EXPECT_EQ(plat::console::StateBitOf(-1), 0);
}

// A host that starts the job thread after its listener registered: a job
// due at once waits for it, and runs when the thread starts.
TEST_F(Jobs, TheJobThreadStartsWhenTheHostAsks) {
  LONG id = Submit(ToolJob());
  // Gives a job thread that should not be running the time to take the job. One state afterwards
  // means that none did.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(console_->jobs().States(ULONG(id)).size(), 1u);  // submitted only
  console_->RunJobsOnItsThread();
  console_->RunJobsOnItsThread();  // once is enough
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The job now runs on another thread, so the test polls the repository until all four states are
  // there or a minute has passed.
  while (console_->jobs().States(ULONG(id)).size() < 4 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(console_->jobs().States(ULONG(id)).back().status, plat::console::status::kCompleted);
}

}  // namespace
