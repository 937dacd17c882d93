// The older utility's job object: its parameter files and job script byte
// for byte, the values it refuses, its saved jobs and records, and its
// helpers.
#include <cstdlib>
#include <ctime>
#include <functional>

#include "plat/admin/qvxcdib.h"
#include "plat/sql/cowubstmt.h"
#include "plat/ui/trace.h"
#include "qvrmessages.h"
#include "wvkobjecttest.h"

namespace {

namespace fs = std::filesystem;
using wvktest::kCatalogPassword;
using wvktest::Slurp;
using wvktest::WvkTest;

// A time of the local time zone (the tests run in UTC).
time_t Local(int year, int month, int day, int hour, int minute, int second) {
  struct tm tm {};
  // struct tm counts years from 1900 and months from 0, so January 2026 becomes 126 and 0.
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // A value of -1 leaves it to mktime to find out whether summer time applies, where the zeroed
  // field would claim that it does not.
  tm.tm_isdst = -1;
  return mktime(&tm);
}

// Fixes the time zone, because the parameter files hold times as text and are compared byte for
// byte with stored ones. In another zone the same time_t could print as another hour.
class WvkParamFile : public WvkTest {
 protected:
  void SetUp() override {
    WvkTest::SetUp();
    SetEnv("TZ", "UTC");
    // The C library reads TZ again on this call, so it has to follow the change of the variable.
    tzset();
  }
  void TearDown() override {
    // The base class goes first, and tzset then takes up whatever TZ it leaves behind.
    WvkTest::TearDown();
    tzset();
  }
};

// Each case sets up a catalog version, makes a job of one kind, applies its settings and compares
// the whole parameter text with a stored file. A changed space, line end or keyword order fails
// it.
TEST_F(WvkParamFile, TheFilesOfEachKindAreWrittenByteForByte) {
  struct Case {
    const char* golden;
    int kind;
    int version;
    std::function<void(WvkObject&)> set;
  } cases[] = {
      {"wvke_archivelogs_only.txt", WVK_JOB_BACKUP, 5,
       [](WvkObject& o) {
         // The scope numbers can be read from the cases: 0 is the whole database, 1 the named
         // tablespaces, 2 the named datafiles and 3 archived logs alone.
         o.SetBackupScope(3);
         o.SetIncludeArchivedLogs(1);
         o.SetArchiveDestination("/u01/arch");  // not used: the destination flag is off
       }},
      {"wvke_database_online.txt", WVK_JOB_BACKUP, 5,
       [](WvkObject& o) {
         o.SetBackupScope(0);
         o.SetIncludeArchivedLogs(1);
         o.SetDeleteArchivedLogs(1);
         o.SetCatalog(0);
       }},
      {"wvke_database_nologs.txt", WVK_JOB_BACKUP, 5,
       [](WvkObject& o) {
         o.SetBackupScope(0);
         o.SetIncludeArchivedLogs(0);
       }},
      {"wvke_offline_mux.txt", WVK_JOB_BACKUP, 5,
       [](WvkObject& o) {
         o.SetBackupScope(1);
         o.SetOffline(1);
         o.SetIncludeArchivedLogs(1);
         o.SetDeleteArchivedLogs(1);
         o.AddTablespace("USERS");
         o.AddTablespace("TOOLS");
         // USERS is added a second time, and below an empty group stands between two filled ones.
         // The stored file settles what the writer does with a repeated name and an empty group.
         o.AddTablespace("USERS");
         o.SetMultiplexing(1);
         CStringList a, none, c;
         a.AddTail("/m/a1");
         a.AddTail("/m/a2");
         c.AddTail("/m/c1");
         o.AddMuxGroup(a);
         o.AddMuxGroup(none);
         o.AddMuxGroup(c);
       }},
      {"wvke_datafiles_test.txt", WVK_JOB_BACKUP, 5,
       [](WvkObject& o) {
         o.SetBackupScope(2);
         o.AddDatafile("/d/users01.dbf");
         o.SetIncludeArchivedLogs(1);
         o.SetUseArchiveDestination(1);
         // Mixes blanks, a tab and a comma as separators, with blanks at both ends and an equals
         // sign inside the last path.
         o.SetArchiveDestination("  /u01/arch\t/u02/arch , /u03/a=b  ");
         o.SetDeleteArchivedLogs(1);
         o.SetTest(1);
         o.SetChecksum(1);
         o.SetParamFileFlag(0);
         WvkObject::Options opt;
         opt.parallel = 4;
         opt.diskPriority = 2;
         opt.tapeIoSize = 64;
         o.SetOptions(opt);
       }},
      {"wvke_version4.txt", WVK_JOB_BACKUP, 4, [](WvkObject& o) { o.SetBackupScope(0); }},
      {"wvke_restore_full.txt", WVK_JOB_RESTORE, 5,
       [](WvkObject& o) {
         o.SetBackupJob(0);
         o.SetRestoreScope(1);
         o.AddTablespace("USERS");
         o.SetIncludeArchivedLogs(1);
         o.SetUseArchiveDestination(1);
         o.SetArchiveDestination("/u01/arch");
         o.SetStartLogSequence(1, 42);
         o.AddDatafileEntry("/d/users01.dbf", "USERS");
         o.AddDatafileEntry("/d/system01.dbf", "SYSTEM");
         o.AddDatafileEntry("/d/users02.dbf", "USERS");
         // New names go to the two USERS files only, so the entry of SYSTEM stays without one. The
         // entries have to exist before they can be given new names.
         o.SetDatafileNewName("/d/users01.dbf", "/n/users01.dbf");
         o.SetDatafileNewName("/d/users02.dbf", "/n/users02.dbf");
         // The two times pass through Local as time_t values and depend on the fixture's zone,
         // while the until value is given as text.
         o.SetToTime(1, Local(2026, 1, 2, 3, 4, 5));
         o.SetUntilText(1, "12/24/2026 18:00:00");
         o.SetRecover(1);
         o.SetRecoverTime(1, Local(2026, 1, 3, 4, 5, 6));
         o.SetBackupHost(1, "vault1");
       }},
      {"wvke_restore_until_v4.txt", WVK_JOB_RESTORE, 4,
       [](WvkObject& o) {
         o.SetBackupJob(0);
         o.SetRestoreScope(0);
         o.SetIncludeArchivedLogs(0);
         o.SetUntilText(1, "12/24/2026 18:00:00");
         o.SetRecover(1);
       }},
      {"wvke_register_two.txt", WVK_JOB_REGISTER, 5,
       [](WvkObject& o) { o.SetInitParamFiles("  /t/initDEMO.par, /t/config.par "); }},
      {"wvke_register_blank.txt", WVK_JOB_REGISTER, 5, [](WvkObject& o) { o.SetInitParamFiles(" \t "); }},
  };
  for (const Case& c : cases) {
    plat::srv::sim::CreateUtilityCatalog("UCAT", c.version);
    // The catalog object keeps the version it has read until Clear. Without this call a case would
    // run with the version of the case before it.
    GetWvkCatalog().Clear();
    // A catalog older than 5 brings up the warning once after each Clear, so it has to be expected
    // before the job is set up and its text is made.
    if (c.version < 5) responder().ExpectMessage(13011);
    auto o = Job(c.kind);
    c.set(*o);
    EXPECT_EQ(o->GetParamFileText("DEMO").str(), Golden(c.golden)) << c.golden;
  }
}

// What is written comes whole from the object: the file in the temporary
// folder, the job's input files in order and its script.
TEST_F(WvkParamFile, ARegisterJobHandsTheLibrariesFirstAndTheParameterFileLast) {
  auto o = Job(WVK_JOB_REGISTER);
  o->SetInitParamFiles("/t/initDEMO.par,/t/config.par");
  ASSERT_EQ(o->WriteParamFile(), 1);
  // The job's input files are kept in order: three Tcl libraries first, then the generated file at
  // index 3. The libraries come from the home folder, while the generated file has a temporary
  // name starting with wvke.
  const CWvkStringList& inputs = o->GetJob().GetInputFiles();
  ASSERT_EQ(inputs.GetCount(), 4);
  const std::string lib = std::string(QvxxUtility::GetTamberHome().str()) + "/fenrod/scripts/tcl/";
  EXPECT_EQ(inputs.GetAt(0).str(), lib + "scommon.tcl");
  EXPECT_EQ(inputs.GetAt(1).str(), lib + "common.tcl");
  EXPECT_EQ(inputs.GetAt(2).str(), lib + "wvk.tcl");
  const std::string params = inputs.GetAt(3).str();
  EXPECT_EQ(fs::path(params).filename().string().rfind("wvke", 0), 0u) << params;
  EXPECT_EQ(Slurp(params), Golden("wvke_register_two.txt"));
  // The delete flags run parallel to the input files. The three shared libraries have 0 and must
  // stay on disk, and only the generated parameter file is marked for deletion.
  const CWordArray& flags = o->GetJob().GetDeleteFlags();
  EXPECT_EQ(flags.GetAt(0) + flags.GetAt(1) + flags.GetAt(2), 0);
  EXPECT_EQ(flags.GetAt(3), 1);
  const std::string script = o->GetJob().GetScriptFile().str();
  EXPECT_EQ(fs::path(script).filename().string().rfind("wvkt", 0), 0u) << script;
  std::string want = Golden("wvkt_register_debug.tcl");
  // Without the document's debug mode the script has no debug lines.
  want.erase(want.find("set DEBUG on\r\n"), std::string("set DEBUG on\r\nset env(WPD_DEVDBG) 0xffffffff\r\n"
                                                        "set env(WVK_DEBUG) 0xffffffff\r\n")
                                                .size());
  EXPECT_EQ(Slurp(script), want);
  // Neither file may hold a password in clear. The script names its logons through variables such
  // as $KYB_PASSWORD, which are filled in when the job runs.
  for (const std::string& f : {params, script}) {
    EXPECT_EQ(Slurp(f).find(password_), std::string::npos);
    EXPECT_EQ(Slurp(f).find(kCatalogPassword), std::string::npos);
  }
}

TEST_F(WvkParamFile, TheJobScriptFollowsItsRows) {
  auto o = Job(WVK_JOB_REGISTER);
  // The 45 rows of a register job in debug mode with a catalog of version 5.
  EXPECT_EQ(o->GetJobScriptText(TRUE, TRUE, 5).str(), Golden("wvkt_register_debug.tcl"));
  // A backup job has no install section; a catalog older than 5 sets one debug variable.
  o->SetJobKind(WVK_JOB_BACKUP);
  // The arguments choose the install section, the debug lines and the catalog version. Version 4
  // leaves out WVK_DEBUG and gives WPD_DEVDBG another value than version 5 does.
  EXPECT_EQ(o->GetJobScriptText(FALSE, TRUE, 4).str(),
            "#Tamber7 Vaultkeep\r\n#Tcl script to invoke TAMBER7 WVK in batch mode\r\nset env(NLS_LANG) american\r\n"
            "set env(NLS_DATE_FORMAT) {MM/DD/YYYY HH24:MI:SS}\r\nset notifytype event\r\n"
            "set env(WPD_CAT_LOGIN) \"$KYB_RC_USER/$KYB_RC_PASSWORD@$KYB_RC_SERVICE\"\r\n"
            "set env(WPD_DB_LOGIN) \"$KYB_USER/$KYB_PASSWORD\"\r\nset DEBUG on\r\nset env(WPD_DEVDBG) 0xffffffbf\r\n"
            "qmrjob /tamber/rdbms/backup/wvk\r\n");
}

// A value with a double quote or a line end could end its quotes and add a
// keyword to the utility's run: it is refused and nothing is written. An "="
// inside quotes adds nothing and is kept.
TEST_F(WvkParamFile, ValuesThatWouldAddAKeywordAreRefused) {
  // Covers free text that reaches the parameter file by different setters. Each value tries to
  // close its quotes or start a new line, and every one has to end in message 14920 with no file
  // left.
  struct Case {
    int kind;
    std::function<void(WvkObject&)> set;
  } cases[] = {
      {WVK_JOB_REGISTER, [](WvkObject& o) { o.SetInitParamFiles("/t/a.par\" archdelete \"x"); }},
      {WVK_JOB_BACKUP,
       [](WvkObject& o) {
         o.SetIncludeArchivedLogs(1);
         // The destination counts only while this flag is set. Without it the value would not be
         // used, and the refusal would not be tested.
         o.SetUseArchiveDestination(1);
         o.SetArchiveDestination("/u01/arch\"\r\ncatalog=none");
       }},
      {WVK_JOB_BACKUP,
       [](WvkObject& o) {
         o.SetBackupScope(1);
         o.AddTablespace("USERS\"\r\narchdelete");
       }},
      {WVK_JOB_RESTORE, [](WvkObject& o) { o.SetBackupHost(1, "vault\r\ntest"); }},
      {WVK_JOB_RESTORE, [](WvkObject& o) { o.SetUntilText(1, "01/01/2026\"\nrecover"); }},
      {WVK_JOB_RESTORE,
       [](WvkObject& o) {
         // The new name belongs to a datafile entry, so the entry is added first.
         o.AddDatafileEntry("/d/u.dbf", "USERS");
         o.SetDatafileNewName("/d/u.dbf", "/n/u.dbf\r\ntest");
       }},
  };
  for (const Case& c : cases) {
    auto o = Job(c.kind);
    c.set(*o);
    responder().ExpectMessage(14920);
    EXPECT_EQ(o->WriteParamFile(), 0);
    EXPECT_TRUE(TempFiles().empty());
    // Besides the empty folder, the job itself must have no script recorded, so that a refused job
    // cannot be sent with half of its files.
    EXPECT_TRUE(o->GetJob().GetScriptFile().IsEmpty());
  }
  auto o = Job(WVK_JOB_RESTORE);
  o->SetBackupHost(1, "host=a, b");
  ASSERT_EQ(o->WriteParamFile(), 1);
  // A restore job has no Tcl libraries ahead of it, so its parameter file is at index 0, not 3 as
  // in a register job. The equals sign and the comma arrive unchanged between the quotes.
  EXPECT_NE(Slurp(o->GetJob().GetInputFiles().GetAt(0).str()).find("\r\nbackup_host=\"host=a, b\"\r\n"),
            std::string::npos);
}

TEST_F(WvkParamFile, WithoutAFolderForItsFilesNothingIsWritten) {
  const std::string temp = std::string(QvxxUtility::GetTamberHome().str()) + "/fenrod/temp";
  // Puts a plain file where the temporary folder belongs. The old folder is removed first and its
  // parent made again, as the file could not be created otherwise.
  fs::remove_all(temp);
  fs::create_directories(fs::path(temp).parent_path());
  std::ofstream(temp) << "not a folder";
  auto o = Job(WVK_JOB_BACKUP);
  responder().ExpectMessage(10006);
  EXPECT_EQ(o->WriteParamFile(), 0);
  EXPECT_EQ(o->GetJob().GetInputFiles().GetCount(), 0);
}

TEST_F(WvkParamFile, NoDatabaseNameNoJob) {
  // The target is not mounted: the name comes from the utility catalog,
  // where the database is not registered.
  auto o = Job(WVK_JOB_BACKUP);
  // The state changes only after the job was made, and the object learns of it through
  // RefreshDatabaseState. Until then it goes by the state it had read before.
  plat::srv::sim::SetInstanceState("DEMO", plat::srv::InstanceState::Started);
  o->RefreshDatabaseState();
  // Both catalog queries fail for a database that is not registered, and each shows its own
  // message. With no name WriteParamFile returns 0 and writes nothing.
  responder().ExpectMessageText("WVKGetDbid");
  responder().ExpectMessageText("WVKGetDbName");
  EXPECT_EQ(o->WriteParamFile(), 0);
  EXPECT_TRUE(TempFiles().empty());
}

// The database's name: from the target when it is mounted or open (by the
// catalog's version, from its parameter or its name), else from the catalog.
TEST_F(WvkParamFile, TheDatabaseNameComesFromTheTargetOrTheCatalog) {
  // The name is DEMO in all three cases, so the result alone does not show its source. The case
  // therefore names a piece of the statement that must appear in the log.
  struct Case {
    int version;
    bool open;
    const char* statement;
  } cases[] = {{5, true, "FROM v$database"}, {4, true, "FROM v$parameter"}, {5, false, "FROM wvk_db"}};
  // The catalog knows the database under a name of its own.
  On("UCAT", "INSERT INTO wvk_db (db_id, db_name, db_cid, ts_cid, pfiles) VALUES (7, 'DEMO', 1007, 2007, '')");
  for (const Case& c : cases) {
    plat::srv::sim::CreateUtilityCatalog("UCAT", c.version);
    // Each case starts with an open database, and only the last one goes back to Started once its
    // job exists.
    plat::srv::sim::SetInstanceState("DEMO", plat::srv::InstanceState::Open);
    GetWvkCatalog().Clear();
    if (c.version < 5) responder().ExpectMessage(13011);
    auto o = Job(WVK_JOB_BACKUP);
    if (!c.open) {
      plat::srv::sim::SetInstanceState("DEMO", plat::srv::InstanceState::Started);
      o->RefreshDatabaseState();
    }
    // Clears what making the job and refreshing its state have sent, so that only the statements
    // of GetDbName are searched.
    plat::srv::ClearStatementLog();
    CString name;
    o->GetDbName(name);
    EXPECT_EQ(name, "DEMO") << c.statement;
    bool asked = false;
    for (const plat::srv::LogEntry& e : plat::srv::StatementLog())
      asked = asked || e.text.find(c.statement) != std::string::npos;
    EXPECT_TRUE(asked) << c.statement;
  }
}

// Init checks, in order, what a utility job needs: the console, the
// repository, a stored catalog logon, the catalog, an administrator's logon.
class WvkInit : public WvkTest {
 protected:
  // A new document of that logon, with or without the repository logon.
  void Relogon(const char* user, const std::string& password, bool repository) {
    // The old document is released before the start logon changes, and the new one is then made
    // from the command line, the start password and the logon flag.
    doc_.reset();
    app_->SetCommandLine((std::string(user) + "@DEMO").c_str());
    app_->SetStartPassword(password.c_str());
    app_->m_bCmdLineLogon = TRUE;
    doc_ = std::make_unique<wvktest::UtilityDoc>();
    responder().ExpectDialog(63).Press(7375).Press(IDOK);
    ASSERT_TRUE(doc_->OnNewDocument());
    // Stopping here leaves the document without a credential for REPOSITORY, which is the state
    // that the repository check of Init looks for.
    if (!repository) return;
    auto s = std::make_unique<CoWubSes>();
    ASSERT_EQ(s->OpenSession("SYSTEM", password_.c_str(), "REPOSITORY", 0), 0);
    // The open session moves into the credential and the credential into the document, so nothing
    // is left here to close.
    doc_->AddCredential(std::make_unique<QvxaCredential>("SYSTEM", password_.c_str(), "REPOSITORY",
                                                         QVXA_ROLE_ADMINISTRATOR, std::move(s), TRUE));
  }
  // Uses a fresh object for each call, so no state of a failed Init reaches the next one. The
  // object ends with the call and only the result is handed back.
  QvoResult Init() {
    WvkObject o;
    o.SetJobKind(WVK_JOB_BACKUP);
    return o.Init("", doc_->GetSession(), 0);
  }
};

// Starts with an Init that succeeds and then takes away one piece after another, beginning with
// the later checks. The catalog and administrator failures end with cause 2, the missing
// repository and console with cause 3 and the text of the message shown.
TEST_F(WvkInit, EachMissingPieceEndsInitWithItsAnswer) {
  // A utility catalog of version 5 sets the catalog and recover flags.
  {
    WvkObject o;
    ASSERT_TRUE(o.Init("", doc_->GetSession(), 0).Succeeded());
    EXPECT_EQ(o.GetCatalog(), 1);
    EXPECT_EQ(o.GetRecover(), 1);
    EXPECT_EQ(o.IsDatabaseOpen(), 1);
  }
  doc_->connect.clear();
  responder().ExpectMessage(13019).Answer(IDCANCEL);
  QvoResult r = Init();
  EXPECT_EQ(r.GetCause(), 2);
  EXPECT_TRUE(r.GetErrorText().IsEmpty());
  // OK runs the catalog logon (here cancelled) and still ends Init.
  responder().ExpectMessage(13019).Answer(IDOK);
  // OK on the message leads to the logon dialog, so the two are expected in that order. Init ends
  // with cause 2 here as well.
  responder().ExpectDialog(11099).Press(IDCANCEL);
  EXPECT_EQ(Init().GetCause(), 2);

  doc_->connect = "UCATOWNER/wrong@UCAT";
  responder().ExpectMessageText("The utility catalog could not be opened: QMR-01017");
  EXPECT_EQ(Init().GetCause(), 2);

  plat::srv::sim::SetUser("DEMO", "STAFF", "staff1", false);
  // The message is due twice, once while Relogon opens the new document and once more from Init.
  responder().ExpectMessage(14096);  // the document says so at its logon too
  Relogon("STAFF", "staff1", true);
  responder().ExpectMessage(14096);
  r = Init();
  EXPECT_EQ(r.GetCause(), 2);

  Relogon("SYSTEM", password_, false);
  responder().ExpectMessage(12059);
  r = Init();
  EXPECT_EQ(r.GetCause(), 3);
  EXPECT_EQ(r.GetErrorText(), GetAppMessage(12059));

  // The document still has no repository logon at this point, yet only 13018 comes up: the console
  // is checked first and ends Init before the repository is looked at.
  console_->Stop();
  responder().ExpectMessage(13018);
  r = Init();
  EXPECT_EQ(r.GetCause(), 3);
  EXPECT_EQ(r.GetErrorText(), GetAppMessage(13018));
}

TEST_F(WvkInit, TheCaptionFollowsTheObjectType) {
  // Types 2 and 11 have a fixed caption that ignores the name, 18 adds the name and 19 only the
  // part after the last slash or backslash. Type 16387 adds the connect string instead of the
  // name, and type 5 gets an empty caption.
  struct Case {
    QvoType type;
    const char* name;
    std::string caption;
  } cases[] = {
      {2, "CONTROL", GetAppMessage(14099).str()},
      {11, "LOGS", GetAppMessage(14062).str()},
      {18, "USERS", GetAppMessage(14098).str() + "USERS"},
      {19, "/u01/d/users01.dbf", GetAppMessage(13020).str() + "users01.dbf"},
      {19, "C:\\d\\tools01.dbf", GetAppMessage(13020).str() + "tools01.dbf"},
      {19, "plain.dbf", GetAppMessage(13020).str() + "plain.dbf"},
      {16387, "DEMO", GetAppMessage(14097).str() + doc_->RetrieveConnectString().str()},
      {5, "OTHER", ""},
  };
  for (const Case& c : cases) {
    WvkObject o(c.type);
    ASSERT_TRUE(o.Init(c.name, doc_->GetSession(), 0).Succeeded());
    EXPECT_EQ(o.GetDialogCaption().str(), c.caption) << c.type << " " << c.name;
  }
}

// The last slash or backslash divides the path, whichever of the two it is. A bare name has an
// empty directory, but /arch gives back /arch as its directory, neither empty nor a lone slash.
TEST(WvkHelpers, PathParts) {
  struct Case {
    const char* path;
    const char* directory;
    const char* file;
  } cases[] = {
      {"/u01/arch", "/u01", "arch"},
      {"arch", "", "arch"},
      {"/arch", "/arch", "arch"},
      {"C:\\arch\\logs", "C:\\arch", "logs"},
      {"/u01\\mixed/last", "/u01\\mixed", "last"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WvkObject::GetDirectoryPart(QvxnString(c.path)).str(), c.directory) << c.path;
    EXPECT_EQ(WvkObject::GetFileNamePart(QvxnString(c.path)).str(), c.file) << c.path;
  }
  EXPECT_EQ(WvkObject::FormatNumber(-42).str(), "-42");
  // A separator directly after another one can leave an empty token: the blank and comma after a
  // give one, and so do the tab and comma after c. The line end between b and c gives none, nor do
  // the blanks at both ends.
  EXPECT_EQ(WvkObject::QuotedTokenList(" a ,b\r\nc\t, ").str(), "\"a\", \"\", \"b\", \"c\", \"\"");
}

TEST_F(WvkInit, SummariesAndDatafileEntries) {
  WvkObject o;
  CString text;
  o.SetRecover(1);
  o.SetControlFile(0);
  o.GetOptionsSummary(text);
  const std::string I = "      ", M = "\r\n";
  auto m = [](UINT n) { return GetAppMessage(n).str(); };
  EXPECT_EQ(text.str(), M + M + I + m(13029) + M);  // all defaults: the heading only
  text.Empty();
  // From here each setting leaves its default, and each one adds a line to the summary. The retry
  // period, for instance, puts 60 behind its text.
  o.SetRecover(0);
  o.SetControlFile(1);
  o.SetDeleteArchivedLogs(1);
  o.SetBackupHost(1, "vault1");
  WvkObject::Options opt;
  opt.tapeRetryPeriod = 60;
  o.SetOptions(opt);
  o.SetChecksum(1);
  CStringList g;
  // The same empty list is added twice and the summary still counts 2, so it counts groups and not
  // the files in them.
  o.AddMuxGroup(g);
  o.AddMuxGroup(g);
  o.GetBackupSummaryOptions(text);
  EXPECT_EQ(text.str(), M + I + m(13023) + M + M + I + m(13024) + M + M + M + I + m(13029) + M + "\t" + m(13030) +
                            "vault1" + M + "\t" + m(13031) + M + "\t" + m(13038) + "60" + M + "\t" + m(13041) + M +
                            "\tMultiplexed file groups: 2" + M);

  o.AddDatafileEntry("/d/s1.dbf", "SYSTEM");
  o.AddDatafileEntry("/d/u1.dbf", "USERS");
  o.AddDatafileEntry("/d/u2.dbf", "USERS");
  o.SelectDatafilesOfTablespace("USERS");
  o.SetDatafileNewName("/d/u2.dbf", "/n/u2.dbf");
  o.SetDatafileNewName("/d/s1.dbf", "");
  CStringList renames, pairs, spaces;
  o.GetSelectedDatafileRenames(renames);
  // The list is flat, with each selected file followed by its new name. The two USERS files give
  // four items, and the second is empty because u1.dbf has no new name.
  ASSERT_EQ(renames.GetCount(), 4);
  EXPECT_EQ(renames.GetAt(renames.FindIndex(1)), "");
  EXPECT_EQ(renames.GetTail(), "/n/u2.dbf");
  o.GetRenamedDatafilePairs(pairs);
  // Only u2.dbf counts as renamed, since the empty name given to s1.dbf is no rename. In this list
  // the new name comes before the old one, the reverse of the list above.
  ASSERT_EQ(pairs.GetCount(), 2);
  EXPECT_EQ(pairs.GetHead(), "/n/u2.dbf");
  spaces.AddTail("kept");
  o.GetTablespaceNames(spaces);
  // Names are added behind what the list already holds, and USERS comes once although two files
  // belong to it.
  EXPECT_EQ(spaces.GetCount(), 3);  // kept, SYSTEM, USERS
  o.ClearDatafileEntries();
  CStringList names, keep;
  names.AddTail("gone");
  keep.AddTail("kept");
  o.GetDatafileNames(names);
  o.GetTablespaceNames(keep);
  EXPECT_TRUE(names.IsEmpty());   // emptied without entries
  EXPECT_EQ(keep.GetCount(), 1);  // left as it was
  EXPECT_EQ(o.Backup(WvkDialogDisplayMode(7)), 0);
}

TEST_F(WvkInit, TheHeadingPictureComesFromTheAdminFolder) {
  WvkObject o;
  const std::string admin = std::string(QvxxUtility::GetTamberHome().str()) + "/fenrod/admin/";
  // The message is matched with the full path, which shows that a bare file name is looked up in
  // the admin folder.
  responder().ExpectMessageText(GetAppMessage(14103).str() + admin + "nosuch.bmp");
  o.LoadHeadingBitmap("nosuch.bmp", nullptr);
  EXPECT_EQ(o.GetHeadingBitmap(), nullptr);
  o.LoadHeadingBitmap("", nullptr);  // no name: nothing
  fs::create_directories(admin);
  fs::copy_file(std::string(TAMBER_QVR_DATA_DIR) + "/o7.bmp", admin + "wvkdbst.bmp",
                fs::copy_options::overwrite_existing);
  o.LoadHeadingBitmap("wvkdbst.bmp", nullptr);
  ASSERT_NE(o.GetHeadingBitmap(), nullptr);
  // A file that cannot be loaded keeps the picture held before.
  std::ofstream(admin + "broken.bmp") << "not a picture";
  responder().ExpectMessage(14103);
  QvxcDib* held = o.GetHeadingBitmap();
  o.LoadHeadingBitmap("broken.bmp", nullptr);
  // Compares the pointers themselves: a failed load must neither free nor replace the picture, as
  // the object still shows it.
  EXPECT_EQ(o.GetHeadingBitmap(), held);
  EXPECT_EQ(o.SetHeadingBitmap(nullptr, nullptr), 0);
}

}  // namespace
