/*
 * Drives CoWubSes against the simulated server and its DEMO database, from logon through named
 * actions to the errors that come back. An action's name and a QveParamSet go in; rows and
 * headings come out as objects the caller deletes, and the statement log shows the exact text a
 * statement ran with. Refusals with a server number arrive as COleDispatchException, and
 * ServerNumber reads that number back. The fixture supplies the open session ses_ and the Query,
 * Statement and Text helpers. Expected values come from the demo data, so a change to that data
 * shows here first.
 */
#include "plat/sql/cowubses.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "plat/server/servererror.h"
#include "plat/sql/catalogue.h"
#include "plat/sql/cowubstmt.h"
#include "sessionfixture.h"

namespace {

using plat::srv::InstanceState;
namespace sim = plat::srv::sim;

TEST_F(SessionTest, NamedQueriesAnswerTheDemoDatabase) {
  auto ts = Query("HXKGetTablespaces");
  EXPECT_EQ(Column(*ts, 0), (std::vector<std::string>{"SYSTEM", "TEMP", "USERS"}));

  auto df = Query("Datafile-Tablespace-Names");
  // Rows and columns count from 0. The datafile order matters too: users01.dbf is expected as the
  // third of five.
  ASSERT_EQ(df->NumRows(), 5);
  EXPECT_EQ(df->GetItem(2, 0), "/u01/app/tamber/data/DEMO/users01.dbf");
  EXPECT_EQ(df->GetItem(2, 1), "USERS");

  auto pp = Query("DatabasePPInfo");
  ASSERT_EQ(pp->NumRows(), 1);
  EXPECT_EQ(pp->GetItem(0, 0), "ARCHIVELOG");
  // Numbers come back as text like everything else in a QveDataSet, so they are compared as
  // strings.
  EXPECT_EQ(pp->GetItem(0, 1), "48213");
  EXPECT_EQ(pp->GetItem(0, 2), "STARTED");

  EXPECT_EQ(Query("InitParamGet", {"db_name"})->GetItem(0, 0), "DEMO");
  EXPECT_EQ(Query("GetInfoForSetdatabase")->GetItem(0, 3), "01-05-2026 09:12:44");
  EXPECT_EQ(Query("GetDatafileInfo", {"/u01/app/tamber/data/DEMO/users01.dbf"})->GetItem(0, 2), "10240");
  // The parameter is a pattern: "SYS%" finds the two files of SYSTEM, the same number its full
  // name gives in the thread test below.
  EXPECT_EQ(Column(*Query("NavDatafiles", {"SYS%"}), 0).size(), 2u);
  EXPECT_EQ(Column(*Query("NavRedoLogfiles", {"2"}), 0),
            (std::vector<std::string>{"/u01/app/tamber/data/DEMO/redo02a.log",
                                      "/u02/app/tamber/data/DEMO/redo02b.log"}));
  // Both control files come in one value, parted by a comma, and not as two rows.
  EXPECT_EQ(Query("NoMountControlfile")->GetItem(0, 0),
            "/u01/app/tamber/data/DEMO/control01.ctl,/u02/app/tamber/data/DEMO/control02.ctl");
  EXPECT_EQ(Query("CheckUser")->GetItem(0, 0), "SYSTEM");
  // Row 0 of an empty result reads as "".
  auto none = Query("GetTablespaceInfo", {"NOSUCH"});
  EXPECT_EQ(none->NumRows(), 0);
  EXPECT_EQ(none->GetItem(0, 0), "");
}

TEST_F(SessionTest, HeadingsComeWithTheFiveArgumentForm) {
  QveDataSet* rows = nullptr;
  QveColumnSet* heads = nullptr;
  ses_.DoDataSQLAction("RedoLogGroupMCW", &rows, &heads, nullptr, nullptr);
  // The call hands over both objects as raw pointers. They are wrapped before the first ASSERT,
  // which returns from the test when it fails and would otherwise leak them.
  std::unique_ptr<QveDataSet> r(rows);
  std::unique_ptr<QveColumnSet> h(heads);
  ASSERT_TRUE(r && h);
  EXPECT_EQ(r->NumRows(), 3);
  ASSERT_EQ(h->NumColumns(), 7);
  EXPECT_EQ(h->GetItem(0), "Group");
  EXPECT_EQ(h->GetItem(4), "Members");
  EXPECT_EQ(r->GetItem(2, 4), "2");
  // The third group is the current one, which is where the log switch test below starts from.
  EXPECT_EQ(r->GetItem(2, 6), "CURRENT");
}

TEST_F(SessionTest, AStatementChangesTheNextQueryAndIsLoggedExactly) {
  EXPECT_EQ(Query("GetTablespaceInfo", {"USERS"})->GetItem(0, 0), "ONLINE");
  // Empties the log so that the comparison below sees just the statement under test. Queries run
  // in between do not turn up among the logged texts.
  plat::srv::ClearStatementLog();
  // The blank before OFFLINE is part of the value: the clause is put straight after the name, and
  // the log keeps the parameters as they were given.
  Statement("AlterTablespaceStatus", {"USERS", " OFFLINE"});
  EXPECT_EQ(plat::srv::LoggedTexts(), (std::vector<std::string>{"ALTER TABLESPACE \"USERS\" OFFLINE"}));
  auto log = plat::srv::StatementLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].action, "AlterTablespaceStatus");
  EXPECT_EQ(log[0].params, (std::vector<std::string>{"USERS", " OFFLINE"}));
  EXPECT_EQ(log[0].error, 0);
  EXPECT_EQ(Query("GetTablespaceInfo", {"USERS"})->GetItem(0, 0), "OFFLINE");
  EXPECT_EQ(Query("GetTablespaceBackupStatus", {"USERS"})->GetItem(0, 0), "OFFLINE");
  auto files = Query("NavDatafiles", {"USERS"});
  // Taking the tablespace offline has to reach each of its files, so every file the pattern finds
  // is asked for its own status.
  for (int r = 0; r < files->NumRows(); ++r) EXPECT_EQ(Query("GetDatafileInfo", {files->GetItem(r, 0)})->GetItem(0, 1), "OFFLINE");

  // Back online first, because the backup status of an offline tablespace reads OFFLINE and would
  // hide the change to ACTIVE.
  Statement("AlterTablespaceStatus", {"USERS", " ONLINE"});
  Statement("StartOnlineBackup", {"USERS"});
  EXPECT_EQ(Query("GetTablespaceBackupStatus", {"USERS"})->GetItem(0, 0), "ACTIVE");
  Statement("EndOnlineBackup", {"USERS"});
  EXPECT_EQ(Query("GetTablespaceBackupStatus", {"USERS"})->GetItem(0, 0), "NOT ACTIVE");
  EXPECT_EQ(plat::srv::LoggedTexts(),
            (std::vector<std::string>{"ALTER TABLESPACE \"USERS\" OFFLINE", "ALTER TABLESPACE \"USERS\" ONLINE",
                                      "ALTER TABLESPACE \"USERS\" BEGIN BACKUP",
                                      "ALTER TABLESPACE \"USERS\" END BACKUP"}));
}

TEST_F(SessionTest, ActionTextIsShownWithoutRunning) {
  plat::srv::ClearStatementLog();
  struct Case {
    const char* action;
    std::vector<std::string> params;
    const char* text;
  } cases[] = {
      {"AlterTablespaceStatus", {"USERS", " OFFLINE"}, "ALTER TABLESPACE \"USERS\" OFFLINE"},
      {"SystemArchiveLog", {"START", "", ""}, "ALTER SYSTEM ARCHIVE LOG START"},
      {"SystemArchiveLog", {"LOGFILE", "'/u01/r1.log'", "TO '/arch/'"},
       "ALTER SYSTEM ARCHIVE LOG LOGFILE '/u01/r1.log' TO '/arch/'"},
      {"SystemArchiveLog", {"ALL", "", "TO ''"}, "ALTER SYSTEM ARCHIVE LOG ALL TO ''"},
      {"BackupControlFileToTrace", {""}, "ALTER DATABASE BACKUP CONTROLFILE TO TRACE"},
      {"BackupControlFileToTrace", {"RESETLOGS"}, "ALTER DATABASE BACKUP CONTROLFILE TO TRACE RESETLOGS"},
      {"BackupControlFile", {"/tmp/o'brien.ctl"}, "ALTER DATABASE BACKUP CONTROLFILE TO '/tmp/o''brien.ctl' REUSE"},
      {"RenameDatafile", {"/a.dbf", "/b.dbf"}, "ALTER DATABASE RENAME FILE '/a.dbf' TO '/b.dbf'"},
      {"OpenDB", {"NORESETLOGS"}, "ALTER DATABASE OPEN NORESETLOGS"},
      {"InsertHXKTempScripts", {"17", "/t/s.rcv", "/t/a", "/t/b"},
       "BEGIN kyb_temp_scripts.record(17, '/t/s.rcv', '/t/a', '/t/b'); END;"},
      {"InsertHXKTempScripts", {"17", "/t/s.rcv"}, "BEGIN kyb_temp_scripts.record(17, '/t/s.rcv'); END;"},
      {"HXKDropSavedJobs", {"Nightly0001", "SYSTEM@DEMO"},
       "DELETE FROM KYB_SAVED_JOBS WHERE job_kind = 1 AND job_name = 'Nightly0001' AND connect_string = 'SYSTEM@DEMO'"},
  };
  // An empty optional value takes its blank with it: START with two empty values ends right after
  // START. A quote in a file name is doubled, and InsertHXKTempScripts lists as many files as it
  // is given, none included.
  for (const Case& c : cases) EXPECT_EQ(Text(c.action, c.params), c.text);
  // The empty log and the unchanged status of USERS together show that asking for the text ran
  // nothing, though the first case would have taken USERS offline.
  EXPECT_TRUE(plat::srv::StatementLog().empty());
  EXPECT_EQ(Query("GetTablespaceInfo", {"USERS"})->GetItem(0, 0), "ONLINE");
}

TEST_F(SessionTest, InjectedServerErrorsArriveAsDispatchExceptions) {
  // Names the database and the action to hit, then the number and the message the server is to
  // answer with. It strikes one call, and the same query succeeds further down.
  plat::srv::InjectError({"DEMO", "HXKGetTablespaces", "", 1, 24041, "QMR-24041: propagation already scheduled", false});
  try {
    Query("HXKGetTablespaces");
    FAIL() << "no exception";
  } catch (const COleDispatchException& e) {
    EXPECT_EQ(e.m_strDescription, "QMR-24041: propagation already scheduled");
    // The server's number sits in the low 16 bits of the code: 24041 is 0x5DE9, which gives
    // 0x80035DE9. The cast makes the comparison unsigned, as the top bit is set.
    EXPECT_EQ(static_cast<uint32_t>(e.m_scError), 0x80030000u | 24041u);
    EXPECT_EQ(ServerNumber(e), 24041);
  }
  // The session keeps the error after the exception is caught, so a caller that works with codes
  // can still fetch the number and the message.
  short code = 0, number = 0;
  std::string text;
  ses_.GetError(&code, &number, &text);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(number, 24041);
  EXPECT_EQ(text, "QMR-24041: propagation already scheduled");
  EXPECT_EQ(Query("HXKGetTablespaces")->NumRows(), 3);  // only the first call failed

  // Chosen by a piece of the statement's text instead of by action, and carrying no server number,
  // this failure comes out as CoWubFailure and not as a dispatch exception.
  plat::srv::InjectError({"", "", "SWITCH", 0, 0, "disk unplugged", true});
  EXPECT_THROW(Statement("RedoLogSwitch"), CoWubFailure);
  // The natural errors of the server come the same way.
  try {
    // A tablespace that does not exist passes the parameter check, since NOSUCH is a valid name.
    // The refusal comes from the server, with its own 959.
    Statement("AlterTablespaceStatus", {"NOSUCH", " OFFLINE"});
    FAIL() << "no exception";
  } catch (const COleDispatchException& e) {
    EXPECT_EQ(ServerNumber(e), 959);
    EXPECT_EQ(e.m_strDescription, "QMR-00959: tablespace \"NOSUCH\" does not exist");
  }
}

TEST_F(SessionTest, OtherFailuresArePlainExceptions) {
  QveDataSet* rows = nullptr;
  // Holds a single value, for an action that takes none.
  QveParamSet two;
  two.AddItem("x");
  // In turn: an unknown action, a statement called as a query, a query called as a statement, a
  // parameter too many and one missing. These are mistakes of the caller, so they carry no server
  // number.
  EXPECT_THROW(ses_.DoDataSQLAction("NoSuchAction", &rows, nullptr, nullptr), CoWubFailure);
  EXPECT_THROW(ses_.DoDataSQLAction("AlterTablespaceStatus", &rows, nullptr, nullptr), CoWubFailure);
  EXPECT_THROW(ses_.DoVoidSQLAction("HXKGetTablespaces", nullptr, nullptr), CoWubFailure);
  EXPECT_THROW(ses_.DoDataSQLAction("HXKGetTablespaces", &rows, nullptr, &two), CoWubFailure);
  EXPECT_THROW(ses_.DoDataSQLAction("GetTablespaceInfo", &rows, nullptr, nullptr), CoWubFailure);
  // None of the failed calls may have set the pointer, or a caller would be left with rows to free
  // after an exception.
  EXPECT_EQ(rows, nullptr);
  CoWubSes closed;
  // A session that was not opened fails differently from the calls above: the error arrives as a
  // dispatch exception.
  EXPECT_THROW(closed.DoDataSQLAction("HXKGetTablespaces", &rows, nullptr, nullptr), COleDispatchException);
}

TEST_F(SessionTest, LogonFailuresGiveTheServersNumbers) {
  struct Case {
    const char* user;
    std::string password;
    InstanceState state;
    short result;
    short number;
  } cases[] = {
      {"SYSTEM", "wrong", InstanceState::Open, 1, 1017},
      {"KYBOPER", password_, InstanceState::Down, 1, 1034},
      {"KYBOPER", password_, InstanceState::Mounted, 1, 1033},
      {"KYBOPER", password_, InstanceState::Open, 0, 0},
      {"SYSTEM", password_, InstanceState::Down, 2, 0},
      {"SYSTEM", password_, InstanceState::Mounted, 2, 0},
  };
  // A result of 1 is a refused logon, 0 a normal one, and 2 a connection to an instance that is
  // not open. SYSTEM gets 2 where KYBOPER is refused with 1034 or 1033, and a session with result
  // 2 counts as connected.
  for (const Case& c : cases) {
    sim::SetInstanceState("DEMO", c.state);
    CoWubSes s;
    EXPECT_EQ(s.OpenSession(c.user, c.password.c_str(), "DEMO", 0), c.result) << c.user;
    // Starts from -1 so that a GetError that left the number alone could not pass for the 0
    // expected after a good logon.
    short code = -1, number = -1;
    std::string text;
    s.GetError(&code, &number, &text);
    EXPECT_EQ(number, c.number) << c.user;
    EXPECT_EQ(s.IsConnected(), c.result != 1);
    if (c.number == 1017) {
      EXPECT_EQ(text, "QMR-01017: invalid user name or password; logon denied");
    }
    if (c.number == 1034) {
      EXPECT_EQ(text, "QMR-01034: the instance is not available");
    }
  }
}

TEST_F(SessionTest, InstanceStateGatesActions) {
  CoWubSes admin;
  short status = 0;
  struct Case {
    InstanceState state;
    short status;
    int tablespaces;  // server error of QvbGetTablespaces, 0 = rows
    int datafiles;    // of HXKGetDatafiles
  } cases[] = {
      {InstanceState::Open, 3, 0, 0},
      {InstanceState::Mounted, 2, 1219, 0},
      {InstanceState::Started, 1, 1219, 1507},
      {InstanceState::Down, 4, 1034, 1034},
  };
  // Answers the server's error number for a query without parameters, or 0 when it gave rows, so
  // that one table can hold both outcomes.
  auto errorOf = [&](const char* name) {
    try {
      QveDataSet* rows = nullptr;
      admin.DoDataSQLAction(name, &rows, nullptr, nullptr);
      delete rows;
      return 0;
    } catch (const COleDispatchException& e) {
      return ServerNumber(e);
    }
  };
  // The status numbers follow no order of progress: 1 is started, 2 mounted, 3 open and 4 down.
  // The tablespace query needs an open database, while the datafile query is content with a
  // mounted one and answers 1507 below that.
  for (const Case& c : cases) {
    sim::SetInstanceState("DEMO", c.state);
    // Logs on again for each state. Anything but 1 will do, as SYS gets a connection even while
    // the instance is down.
    ASSERT_NE(admin.OpenSession("SYS", password_.c_str(), "DEMO", 0), 1);
    EXPECT_EQ(admin.DetermineStatus(&status, nullptr, nullptr), 0);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(admin.IsDatabaseUp(), c.state != InstanceState::Down);
    EXPECT_EQ(errorOf("QvbGetTablespaces"), c.tablespaces) << plat::srv::StateName(c.state);
    EXPECT_EQ(errorOf("HXKGetDatafiles"), c.datafiles) << plat::srv::StateName(c.state);
  }
  // Opening a mounted database.
  sim::SetInstanceState("DEMO", InstanceState::Mounted);
  QveParamSet p;
  // OpenDB declares its option as a parameter, so the plain form still needs an empty value;
  // leaving it out would be a wrong count.
  p.AddItem("");
  // Runs on the session opened while the instance was down, with no new logon in between, so the
  // session has to follow the state as it is now.
  admin.DoVoidSQLAction("OpenDB", &p, nullptr);
  admin.DetermineStatus(&status, nullptr, nullptr);
  EXPECT_EQ(status, 3);
}

TEST_F(SessionTest, HostileValuesStayValues) {
  const std::vector<std::string> hostile = {
      "USERS' OR '1'='1", "x'; DROP TABLE KYB_SAVED_JOBS; --", "a -- b", "\"; DELETE FROM sim_user; --",
      "'", "''", "%", "O'Brien\n;", "x') UNION SELECT password_hash FROM sim_user --"};
  for (const std::string& v : hostile) {
    // Queries see no row for a hostile name, and the shown text keeps the value a literal.
    EXPECT_EQ(Query("GetTablespaceInfo", {v})->NumRows(), 0) << v;
    // Builds the literal the shown text should hold, doubling each quote and keeping the rest:
    // O'Brien becomes 'O''Brien', and the line break after it stays.
    std::string lit = "'";
    for (char c : v) lit += c == '\'' ? std::string("''") : std::string(1, c);
    lit += "'";
    EXPECT_EQ(Text("GetTablespaceInfo", {v}),
              "SELECT status FROM sys.dba_tablespaces WHERE tablespace_name = " + lit);
    // Statements store it as it was given.
    Statement("HXKInsertSavedJobs", {v, v, "SYSTEM@DEMO", v});
    auto back = Query("HXKGetJobLibMCW", {"SYSTEM@DEMO"});
    ASSERT_EQ(back->NumRows(), 1) << v;
    EXPECT_EQ(back->GetItem(0, 0), v);
    EXPECT_EQ(back->GetItem(0, 1), v);
    // Drops the row by the same hostile name. The table is then empty again, which the next turn
    // needs to find exactly one row.
    Statement("HXKDropSavedJobs", {v, "SYSTEM@DEMO"});
    EXPECT_EQ(Query("HXKGetJobLibMCW", {"SYSTEM@DEMO"})->NumRows(), 0) << v;
  }
  // Several of the values name sim_user or try to widen a condition, so the users and tablespaces
  // are counted once more at the end.
  EXPECT_EQ(Query("UserList")->NumRows(), 4);
  EXPECT_EQ(Query("HXKGetTablespaces")->NumRows(), 3);
}

TEST_F(SessionTest, InvalidNamesAndClausesAreRefusedBeforeTheServer) {
  plat::srv::ClearStatementLog();
  struct Case {
    std::vector<std::string> params;
    int error;
  } cases[] = {
      {{"USERS; DROP TABLE sim_user", " OFFLINE"}, 904},
      {{"USERS\" OFFLINE --", " ONLINE"}, 904},
      {{"", " OFFLINE"}, 904},
      {{"USERS", " OFFLINE; DROP TABLE sim_user"}, 900},
      {{"USERS", " offline"}, 900},
  };
  for (const Case& c : cases) {
    // Each case is tried both as a run and as a mere request for the text; the two have to refuse
    // with the same number.
    for (bool run : {true, false}) {
      try {
        if (run)
          Statement("AlterTablespaceStatus", c.params);
        else
          Text("AlterTablespaceStatus", c.params);
        ADD_FAILURE() << "accepted " << c.params[0] << c.params[1];
      } catch (const COleDispatchException& e) {
        EXPECT_EQ(ServerNumber(e), c.error);
      }
    }
  }
  // An empty log shows that the values were turned down before any statement reached the server. "
  // offline" is among them because the allowed texts are compared with their case.
  EXPECT_TRUE(plat::srv::StatementLog().empty());
  EXPECT_EQ(Query("GetTablespaceInfo", {"USERS"})->GetItem(0, 0), "ONLINE");
  EXPECT_EQ(Query("UserList")->NumRows(), 4);
}

TEST_F(SessionTest, CapabilitiesFollowTheDictionary) {
  short major = 0, minor = 0, patch = 0;
  // The return value is a release code and not the major version: 6 goes with major 8 here.
  EXPECT_EQ(ses_.GetVersion(&major, &minor, &patch), 6);
  EXPECT_EQ(major, 8);
  EXPECT_TRUE(ses_.GetDBA());
  EXPECT_EQ(ses_.IsOptionSupported(8), 1);
  EXPECT_EQ(ses_.IsOptionSupported(10), 1);
  // Changed underneath the open session, which has to report the new option and release without
  // logging on again.
  sim::SetOption("DEMO", 8, false);
  sim::SetReleaseCode("DEMO", 2);
  EXPECT_EQ(ses_.IsOptionSupported(8), 0);
  // The three version parts may be left out with null pointers when just the code is wanted.
  EXPECT_EQ(ses_.GetVersion(nullptr, nullptr, nullptr), 2);
  int mode = -1, automatic = -1;
  std::string dest;
  unsigned long oldest = 0, next = 0, current = 0;
  EXPECT_EQ(ses_.GetArchiveInfo(&mode, &automatic, &dest, &oldest, &next, &current), 0);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(automatic, 1);
  EXPECT_EQ(dest, "/u01/app/tamber/admin/DEMO/arch/arch");
  // The oldest online log is 41 and the current one 43, one sequence for each of the three groups.
  EXPECT_EQ(oldest, 41u);
  EXPECT_EQ(current, 43u);
  EXPECT_EQ(ses_.GetConnectString(), "SYSTEM@DEMO");
  EXPECT_EQ(ses_.GetConnectionName(), "DEMO");
  EXPECT_EQ(ses_.GetDatabaseName(), "DEMO");
  EXPECT_EQ(ses_.GetBlockSize(), 2048);
  EXPECT_EQ(ses_.GetUB4Size(), 4);

  CoWubSes oper;
  // User and database are given in lower case and come back as KYBOPER@DEMO, the form other
  // actions use as a key.
  ASSERT_EQ(oper.OpenSession("kyboper", password_.c_str(), "demo", 0), 0);
  EXPECT_FALSE(oper.GetDBA());
  EXPECT_EQ(oper.GetConnectString(), "KYBOPER@DEMO");
}

TEST_F(SessionTest, RepositoryActionsKeepTheirEffects) {
  // These actions run against the REPOSITORY database, so the test opens a session of its own, and
  // the two lambdas do for it what Query and Statement do for ses_.
  CoWubSes rep;
  ASSERT_EQ(rep.OpenSession("SYSTEM", password_.c_str(), "REPOSITORY", 0), 0);
  auto q = [&](const char* name, std::vector<std::string> params = {}) {
    QveParamSet p;
    for (auto& v : params) p.AddItem(v);
    QveDataSet* rows = nullptr;
    rep.DoDataSQLAction(name, &rows, &p, nullptr);
    return std::unique_ptr<QveDataSet>(rows);
  };
  auto s = [&](const char* name, std::vector<std::string> params = {}) {
    QveParamSet p;
    for (auto& v : params) p.AddItem(v);
    rep.DoVoidSQLAction(name, &p, nullptr);
  };
  // A query with a side effect: each call moves the counter on, so asking twice gives 1 and then
  // 2.
  EXPECT_EQ(q("GetNextUniqueID")->GetItem(0, 0), "1");
  EXPECT_EQ(q("GetNextUniqueID")->GetItem(0, 0), "2");

  s("InsertHXKTempScripts", {"42", "/t/s.rcv", "/t/in1", "/t/in2"});
  auto t = q("GetHXKTempScripts", {"42"});
  ASSERT_EQ(t->NumRows(), 1);
  EXPECT_EQ(t->GetItem(0, 0), "/t/s.rcv");
  EXPECT_EQ(t->GetItem(0, 1), "/t/in1");
  s("DropHXKTempScripts", {"42"});
  EXPECT_EQ(q("GetHXKTempScripts", {"42"})->NumRows(), 0);

  s("HXKInsertSavedJobs", {"Nightly0003", "every night", "SYSTEM@DEMO", "Nightly"});
  EXPECT_EQ(q("HXKGetJobLibInfo", {"Nightly0003", "SYSTEM@DEMO"})->NumRows(), 1);
  // The same name and connect string find nothing through the Wvk action: jobs saved by the HXK
  // actions are kept apart from its own.
  EXPECT_EQ(q("WvkGetJobLibInfo", {"Nightly0003", "SYSTEM@DEMO"})->NumRows(), 0);
  // The new values come first and the key last: Nightly0003 on SYSTEM@DEMO is the row to change,
  // and Nightly0004 the name it gets.
  s("HXKUpdateSavedJobs", {"Nightly0004", "nightly", "Nightly", "Nightly0003", "SYSTEM@DEMO"});
  auto lib = q("HXKGetJobLibMCW", {"SYSTEM@DEMO"});
  ASSERT_EQ(lib->NumRows(), 1);
  EXPECT_EQ(lib->GetItem(0, 0), "Nightly0004");
  EXPECT_EQ(lib->GetItem(0, 1), "nightly");
  EXPECT_EQ(lib->GetItem(0, 2), "Nightly");

  s("InsertChannel", {"disk1", "%U", "/bk", "DISK", "", "", "", "", "", "", "*"});
  s("InsertDefaultChannel", {"disk1", "SYSTEM@DEMO"});
  EXPECT_EQ(q("GetDefaultChannel", {"SYSTEM@DEMO"})->GetItem(0, 0), "disk1");
  EXPECT_EQ(q("GetDefaultChannelDevice", {"SYSTEM@DEMO"})->GetItem(0, 0), "DISK");
  EXPECT_EQ(q("ChannelsParamInfo", {"disk1", "SYSTEM@DEMO"})->GetItem(0, 2), "/bk");
  // The channel is found under its device type DISK and not under TAPE, so the device takes part
  // in the search.
  EXPECT_EQ(q("ChannelsName-ChannelDevice", {"DISK", "SYSTEM@DEMO"})->NumRows(), 1);
  EXPECT_EQ(q("ChannelsName-ChannelDevice", {"TAPE", "SYSTEM@DEMO"})->NumRows(), 0);

  s("InsertQvrDatabases", {"SYSTEM@DEMO", "NO"});
  s("UpdateQvrDatabases", {"YES", "SYSTEM@DEMO"});
  EXPECT_EQ(q("ListDatabasesforBackup", {"SYSTEM@DEMO"})->GetItem(0, 1), "YES");
  // YES and NO are taken above, but another word is refused with an error of the server's kind.
  EXPECT_THROW(s("UpdateQvrDatabases", {"MAYBE", "SYSTEM@DEMO"}), COleDispatchException);
}

TEST_F(SessionTest, LogSwitchAndArchivingMoveTheLogs) {
  Statement("RedoLogSwitch");
  auto groups = Query("RedoLogGroupMCW");
  // Group 3 was current; group 1 takes over with the next sequence.
  EXPECT_EQ(groups->GetItem(0, 6), "CURRENT");
  // Group 3 held sequence 43, so group 1 reuses its file for 44.
  EXPECT_EQ(groups->GetItem(0, 2), "44");
  EXPECT_EQ(groups->GetItem(2, 6), "ACTIVE");
  EXPECT_EQ(groups->GetItem(2, 5), "YES");
  auto logs = Query("HXKGetArchivelogs");
  ASSERT_EQ(logs->NumRows(), 6);
  // The file name is the archive destination with "1_43.dbf" put right after it: a destination
  // ending in "arch" gives arch1_43.dbf.
  EXPECT_EQ(logs->GetItem(5, 0), "/u01/app/tamber/admin/DEMO/arch/arch1_43.dbf");

  // Stopping the automatic archiver lets the next switch leave sequence 44 unarchived, so that ALL
  // has something to do.
  Statement("SystemArchiveLog", {"STOP", "", ""});
  Statement("RedoLogSwitch");
  EXPECT_EQ(Query("HXKGetArchivelogs")->NumRows(), 6);  // no automatic archival
  Statement("SystemArchiveLog", {"ALL", "", "TO '/backup/arch'"});
  logs = Query("HXKGetArchivelogs");
  ASSERT_EQ(logs->NumRows(), 7);
  // The TO text serves as the destination for this one command. The listing below still shows the
  // old destination.
  EXPECT_EQ(logs->GetItem(6, 0), "/backup/arch1_44.dbf");

  QveDataSet* rows = nullptr;
  // ArchiveLogList is of the Function kind and has its own call. After two switches the groups
  // hold 43, 44 and 45; 44 has been archived by hand, so 45 is both the current log and the next
  // to archive.
  ses_.DoDataFunctionAction("ArchiveLogList", &rows, nullptr);
  std::unique_ptr<QveDataSet> list(rows);
  EXPECT_EQ(Column(*list, 0), (std::vector<std::string>{
                                  "Database log mode              Archive Mode",
                                  "Automatic archival             Disabled",
                                  "Archive destination            /u01/app/tamber/admin/DEMO/arch/arch",
                                  "Oldest online log sequence     43",
                                  "Next log sequence to archive   45",
                                  "Current log sequence           45",
                              }));
}

}  // namespace

namespace {

TEST_F(SessionTest, ScratchTablesAreNamedSafely) {
  Statement("CreateKybStoredScriptTempTable", {"SCRIPT_TMP"});
  try {
    Statement("CreateKybStoredScriptTempTable", {"SCRIPT_TMP"});
    FAIL() << "created twice";
  } catch (const COleDispatchException& e) {
    EXPECT_EQ(ServerNumber(e), 955);
  }
  CoWubStmt fill(&ses_);
  // The lone brace is in the text on purpose: it must be stored as it is and not taken for the
  // start of a parameter's name.
  fill.SetSQLText("INSERT INTO SCRIPT_TMP (name) VALUES ('run {')");
  ASSERT_EQ(fill.DoSQL(), 0);
  fill.SetSQLText("INSERT INTO SCRIPT_TMP (name) VALUES ('}')");
  ASSERT_EQ(fill.DoSQL(), 0);
  // The lines have to come back in the order they were inserted, or a stored script would be put
  // together wrongly.
  EXPECT_EQ(Column(*Query("GetListStoredScriptFromTempTable", {"SCRIPT_TMP"}), 0),
            (std::vector<std::string>{"run {", "}"}));
  // Asking for the text first leaves the table in place, so the statement after it still has
  // something to drop.
  EXPECT_EQ(Text("DropKybStoredScriptTempTable", {"SCRIPT_TMP"}), "DROP TABLE \"SCRIPT_TMP\"");
  Statement("DropKybStoredScriptTempTable", {"SCRIPT_TMP"});
  try {
    Query("GetListStoredScriptFromTempTable", {"SCRIPT_TMP"});
    FAIL() << "table still there";
  } catch (const COleDispatchException& e) {
    EXPECT_EQ(ServerNumber(e), 942);
  }
  // The simulator's own tables cannot be named.
  for (const char* name : {"sim_user", "SIM_TABLESPACE", "\"sqlite_master\""}) {
    try {
      Statement("DropKybStoredScriptTempTable", {name});
      ADD_FAILURE() << name;
    } catch (const COleDispatchException& e) {
      EXPECT_EQ(ServerNumber(e), 1031) << name;
    }
  }
  EXPECT_EQ(Query("UserList")->NumRows(), 4);
}

TEST_F(SessionTest, ThreadsShareASessionWithTheirOwnConnections) {
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < 4; ++t) {
    // Takes t by value, because the loop goes on changing it while the threads run; the session
    // and the counter are shared by reference.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        try {
          QveParamSet p;
          p.AddItem(t % 2 ? "USERS" : "SYSTEM");
          QveDataSet* rows = nullptr;
          ses_.DoDataSQLAction("NavDatafiles", &rows, &p, nullptr);
          // SYSTEM and USERS have two datafiles each, so one number serves both halves of the
          // threads.
          if (!rows || rows->NumRows() != 2) ++failures;
          delete rows;
          ses_.DoDataSQLAction("GetNextUniqueID", &rows, nullptr, nullptr);
          delete rows;
        } catch (...) {
          // An exception that left the thread's function would end the whole process, so it is
          // counted here and reported after the join.
          ++failures;
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures, 0);
  // Every increment made by the four threads is kept.
  EXPECT_EQ(Query("GetNextUniqueID")->GetItem(0, 0), "201");
}

}  // namespace


namespace {

TEST_F(SessionTest, TwoProcessesOnDemoLoseNoWrite) {
  ses_.CloseSession();  // no connection crosses the fork
  constexpr int kEach = 100;
  // Opens a session of its own in whichever process runs it. The job names start with the
  // process's word, as in child0 or parent99, so the two sets do not collide.
  auto work = [&](const std::string& job) {
    CoWubSes s;
    if (s.OpenSession("SYSTEM", password_.c_str(), "DEMO", 0) != 0) return false;
    for (int i = 0; i < kEach; ++i) {
      QveParamSet p;
      p.AddItem(job + std::to_string(i));
      p.AddItem("");
      p.AddItem("SYSTEM@DEMO");
      p.AddItem(job);
      s.DoVoidSQLAction("HXKInsertSavedJobs", &p, nullptr);
      QveDataSet* rows = nullptr;
      s.DoDataSQLAction("GetNextUniqueID", &rows, nullptr, nullptr);
      delete rows;
    }
    return true;
  };
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child must not return into the test framework, where it would go on to run tests as a
  // second copy. It catches everything and leaves through _exit, which skips the exit handlers and
  // buffers inherited from the parent.
  if (child == 0) {
    bool ok = false;
    try {
      ok = work("child");
    } catch (...) {
    }
    _exit(ok ? 0 : 1);
  }
  // Runs while the child is writing, which is the point of the test. EXPECT and not ASSERT, so
  // that the child is waited for even if this fails.
  EXPECT_TRUE(work("parent"));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child ended by a signal has no exit status to read, so this is settled first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ASSERT_EQ(ses_.OpenSession("SYSTEM", password_.c_str(), "DEMO", 0), 0);
  // Both processes together saved 200 jobs and took 200 numbers, so the next number is 201.
  EXPECT_EQ(Query("HXKGetJobLibMCW", {"SYSTEM@DEMO"})->NumRows(), 2 * kEach);
  EXPECT_EQ(Query("GetNextUniqueID")->GetItem(0, 0), std::to_string(2 * kEach + 1));
}

}  // namespace

namespace {

// Every action of the built-in catalogue runs on DEMO with plain parameters:
// a broken step shows as an invalid statement, column or table.
TEST_F(SessionTest, EveryBuiltInActionRuns) {
  using plat::sql::Action;
  using plat::sql::ActionParam;
  // The catalog actions read the catalogs' schemas: DEMO gets them too.
  plat::srv::sim::CreateRecoveryCatalog("DEMO");
  plat::srv::sim::CreateUtilityCatalog("DEMO", 5);  // and the older utility's
  CoWubSes sys;
  ASSERT_EQ(sys.OpenSession("SYS", password_.c_str(), "DEMO", 0), 0);
  int ran = 0;
  // The actions run in catalogue order on one database, so later ones meet what earlier ones left
  // behind.
  for (const auto& a : plat::sql::Catalogue::Builtin().actions()) {
    QveParamSet p;
    for (const ActionParam& prm : a->params) {
      if (prm.rest) {
        if (prm.type == ActionParam::Type::Fragment) {
          // Takes the first text the action allows, since a made-up one would be refused with 900
          // and look like a broken step.
          p.AddItem(prm.allowed.front());
        } else {
          // Two values for a rest parameter, so that a step which repeats or lists them is tried
          // with more than one.
          p.AddItem("/tmp/a");
          p.AddItem("/tmp/b");
        }
        continue;
      }
      switch (prm.type) {
        case ActionParam::Type::Number: p.AddItem("1"); break;
        case ActionParam::Type::Ident: p.AddItem("KYB_TMP_LINES"); break;
        case ActionParam::Type::Table: p.AddItem("TMP_LINES"); break;
        case ActionParam::Type::QName: p.AddItem("SYSTEM.KYB_TMP_LINES"); break;
        case ActionParam::Type::Pattern: p.AddItem("%"); break;
        case ActionParam::Type::Fragment: p.AddItem(prm.allowed.front()); break;
        case ActionParam::Type::Literals: p.AddItem("('/tmp/new.log')"); break;
        // A parameter named format needs a real date mask; a plain "X" does for the others.
        default: p.AddItem(prm.name == "format" ? "MM/DD/YYYY HH24:MI:SS" : "X"); break;
      }
    }
    std::string text;
    // The text is asked for before the run with the same parameters, so rendering is checked even
    // for an action the server then refuses.
    ASSERT_EQ(sys.DoSQLActionText(a->name.c_str(), &text, &p, nullptr), 0) << a->name;
    EXPECT_FALSE(text.empty()) << a->name;
    try {
      QveDataSet* rows = nullptr;
      // Each kind of action has its own call, and the wrong one is refused. A statement gives no
      // rows, so the pointer stays null for the delete.
      if (a->kind == Action::Kind::Statement)
        sys.DoVoidSQLAction(a->name.c_str(), &p, nullptr);
      else if (a->kind == Action::Kind::Function)
        sys.DoDataFunctionAction(a->name.c_str(), &rows, &p);
      else
        sys.DoDataSQLAction(a->name.c_str(), &rows, &p, nullptr);
      delete rows;
      ++ran;
    } catch (const COleDispatchException& e) {
      // Natural refusals (no such file, last member, database already open ...) are fine.
      // Dropping or altering a table that does not exist is the server's own 942.
      if ((a->name == "TableDrop" || a->name == "TableAlter") && ServerNumber(e) == 942) continue;
      // These four numbers are what a misspelt step would raise; with any other, the statement was
      // well formed and the server declined to carry it out.
      for (int broken : {600, 900, 904, 942}) EXPECT_NE(ServerNumber(e), broken) << a->name << ": " << e.m_strDescription;
    }
  }
  // Refused actions do not count, so a database on which nearly everything is declined cannot pass
  // unnoticed.
  EXPECT_GT(ran, 100);
}

}  // namespace

namespace {

TEST_F(SessionTest, ArchivedLogAndFileDetails) {
  auto info = Query("ArchivedLogInfo", {"/u01/app/tamber/admin/DEMO/arch/arch1_40.dbf"});
  ASSERT_EQ(info->NumRows(), 1);
  ASSERT_GE(info->NumColumns(), 10);
  EXPECT_EQ(info->GetItem(0, 2), "40");
  EXPECT_EQ(info->GetItem(0, 5), "47102");  // next change: the last change in the log is one less
  // The two columns multiply to the log's size in bytes, which makes 1020 K.
  EXPECT_EQ(std::stol(info->GetItem(0, 7)) * std::stol(info->GetItem(0, 8)) / 1024, 1020);
  EXPECT_EQ(info->GetItem(0, 9), "NO");

  auto times = Query("ArchivedlogsDatesTimes", {"%"});
  ASSERT_EQ(times->NumRows(), 5);
  ASSERT_EQ(times->NumColumns(), 12);
  // First log from 1/6/2026 08:00:12, last up to 1/8/2026 10:15:33.
  std::vector<std::string> first, last;
  // Columns 0 to 5 hold the start of a log as month, day, year, hour, minute and second, and
  // columns 6 to 11 its end. The parts come without leading zeros, so the minute of 08:00:12 is
  // "0".
  for (int c = 0; c < 6; ++c) first.push_back(times->GetItem(0, c));
  for (int c = 6; c < 12; ++c) last.push_back(times->GetItem(4, c));
  EXPECT_EQ(first, (std::vector<std::string>{"1", "6", "2026", "8", "0", "12"}));
  EXPECT_EQ(last, (std::vector<std::string>{"1", "8", "2026", "10", "15", "33"}));
  // The filter is a pattern: "%" took all five logs above, while YES matches none, in line with
  // the NO seen in the log's details.
  EXPECT_EQ(Query("ArchivedlogsDatesTimes", {"YES"})->NumRows(), 0);

  QveDataSet* rows = nullptr;
  QveColumnSet* heads = nullptr;
  ses_.DoDataSQLAction("ControlfileObjectMCW", &rows, &heads, nullptr, nullptr);
  std::unique_ptr<QveDataSet> r(rows);
  std::unique_ptr<QveColumnSet> h(heads);
  ASSERT_EQ(h->NumColumns(), 5);
  EXPECT_EQ(h->GetItem(3), "Size (K)");
  EXPECT_EQ(r->GetItem(0, 3), "1024");
  EXPECT_EQ(r->GetItem(0, 4), "36");

  auto ts = Query("TablespaceObjectMCW", {"USERS"});
  EXPECT_EQ(Column(*ts, 4), (std::vector<std::string>{"30", "5"}));
  EXPECT_EQ(Query("GetDatafilesNeedRecovery")->NumRows(), 0);
}

}  // namespace

namespace {

TEST_F(SessionTest, SchemaObjectsComeFromTheDictionary) {
  // The first value adds to the select list, so ", pct_used" gives ten columns where the empty one
  // in the index query gives nine. The owner and the object's name are compared as values.
  auto t = Query("StorageInfo", {", pct_used", "sys.dba_tables", "KYBOPER", "table_name", "ORDERS"});
  ASSERT_EQ(t->NumRows(), 1);
  ASSERT_EQ(t->NumColumns(), 10);
  const char* expect[] = {"USERS", "1", "255", "100", "50", "1", "121", "50", "5", "80"};
  // The columns follow the select list shown further down: USERS, then the transaction settings 1
  // and 255, extents of 100 K and 50 K, and pct_used 80 at the end.
  for (int c = 0; c < 10; ++c) EXPECT_EQ(t->GetItem(0, c), expect[c]) << c;
  auto ix = Query("StorageInfo", {"", "all_indexes", "KYBOPER", "index_name", "ORDERS_PK"});
  EXPECT_EQ(ix->NumColumns(), 9);
  EXPECT_EQ(ix->GetItem(0, 3), "40");
  EXPECT_EQ(Query("StorageInfo", {"", "sys.dba_clusters", "KYBOPER", "cluster_name", "ORDERS"})->NumRows(), 0);
  EXPECT_EQ(Text("StorageInfo", {", pct_used", "all_object_tables", "KYBOPER", "table_name", "ADDRESS_BOOK"}),
            "SELECT tablespace_name, ini_trans, max_trans, initial_extent / 1024, next_extent / 1024, min_extents, "
            "max_extents, pct_increase, pct_free, pct_used FROM all_object_tables WHERE owner = 'KYBOPER' AND "
            "table_name = 'ADDRESS_BOOK'");
  // The select-list, view and key texts come only from their fixed sets.
  for (std::vector<std::string> bad : {std::vector<std::string>{", password_hash", "sys.dba_tables", "KYBOPER", "table_name", "X"},
                                       {"", "sim_user", "KYBOPER", "table_name", "X"},
                                       {"", "all_tables", "KYBOPER", "1=1 OR table_name", "X"}}) {
    // Each case strays in one of the three fixed texts and keeps the rest plain, so a refusal
    // points at that text.
    try {
      Query("StorageInfo", bad);
      ADD_FAILURE() << bad[0] << bad[1] << bad[3];
    } catch (const COleDispatchException& e) {
      EXPECT_EQ(ServerNumber(e), 900);
    }
  }

  EXPECT_EQ(Query("GetType", {"KYBOPER", "CONTACT_T"})->GetItem(0, 0), "OBJECT");
  EXPECT_EQ(Query("GetType", {"KYBOPER", "PHONE_LIST_T"})->GetItem(0, 0), "COLLECTION");
  auto attrs = Query("GetObjectAttributes", {"KYBOPER", "CONTACT_T"});
  ASSERT_EQ(attrs->NumRows(), 4);
  EXPECT_EQ(attrs->GetItem(1, 0), "HOME");
  // An attribute of a user-defined type shows whether that type is an object or a collection,
  // while a built-in one shows its own name, such as VARCHAR2.
  EXPECT_EQ(attrs->GetItem(1, 3), "OBJECT");
  EXPECT_EQ(attrs->GetItem(2, 3), "COLLECTION");
  EXPECT_EQ(attrs->GetItem(0, 3), "VARCHAR2");
  EXPECT_EQ(attrs->GetItem(3, 4), "REF");
  EXPECT_EQ(Query("GetCollectionAttributes", {"KYBOPER", "PHONE_LIST_T"})->GetItem(0, 2), "TABLE");

  auto errs = Query("GetTypeErrors", {"KYBOPER", "CONTACT_T", "TYPE BODY", "1", "999999"});
  ASSERT_EQ(errs->NumRows(), 1);
  EXPECT_EQ(errs->GetItem(0, 0), "4");
  EXPECT_EQ(errs->GetItem(0, 1), "12");
  EXPECT_EQ(errs->GetItem(0, 2), "QMR-00201: identifier 'GREETING' must be declared");
  // The error belongs to the type's body, so asking for the same name as a plain TYPE finds
  // nothing.
  EXPECT_EQ(Query("GetTypeErrors", {"KYBOPER", "CONTACT_T", "TYPE", "1", "999999"})->NumRows(), 0);
}

}  // namespace

namespace {

TEST_F(SessionTest, RedoLogGroupsAndMembersAreAddedFromQuotedLists) {
  EXPECT_EQ(Query("NextLogGroupNumber")->GetItem(0, 0), "4");
  // The whole bracketed list is one parameter. It goes into the statement with its quotes, so its
  // form has to be checked instead of being quoted again.
  const std::vector<std::string> group = {"4", "('/u01/redo04a.log', '/u02/redo04b.log')", "SIZE 500K"};
  EXPECT_EQ(Text("AddRedoLogGroup", group),
            "ALTER DATABASE ADD LOGFILE GROUP 4 ('/u01/redo04a.log', '/u02/redo04b.log') SIZE 500K");
  Statement("AddRedoLogGroup", group);
  EXPECT_EQ(Query("RedoLogfileSize", {"4"})->GetItem(0, 0), "500");
  EXPECT_EQ(Column(*Query("NavRedoLogfiles", {"4"}), 0),
            (std::vector<std::string>{"/u01/redo04a.log", "/u02/redo04b.log"}));
  // The next number follows the groups that exist: 4 with the three of DEMO, and 5 once group 4 is
  // there.
  EXPECT_EQ(Query("NextLogGroupNumber")->GetItem(0, 0), "5");

  // A single file may come without brackets. Its doubled quote stays doubled in the statement, but
  // the stored name has one, which is how the next query finds it.
  Statement("AddRedoLogMember", {"'/u03/o''brien.log'", "REUSE", "4"});
  EXPECT_EQ(plat::srv::LoggedTexts().back(), "ALTER DATABASE ADD LOGFILE MEMBER '/u03/o''brien.log' REUSE TO GROUP 4");
  EXPECT_EQ(Query("GetLogFileGroupNumber", {"/u03/o'brien.log"})->GetItem(0, 0), "4");

  // A list that a quote would break out of is refused; nothing is added.
  const char* hostile[] = {"'/u03/x'; DROP TABLE sim_log_member; --'", "'/a' '/b'", "('/a', )", "'/a\n'",
                           "/no/quotes", "''/a'", "()"};
  for (const char* list : hostile) {
    try {
      Statement("AddRedoLogMember", {list, "", "4"});
      ADD_FAILURE() << list;
    } catch (const COleDispatchException& e) {
      EXPECT_EQ(ServerNumber(e), 900) << list;
    }
  }
  // Two files from the new group and the one added later make three, so none of the refused lists
  // left a member behind.
  EXPECT_EQ(Query("NavRedoLogfiles", {"4"})->NumRows(), 3);
  try {
    // Differs from the accepted group in its size text: "SIZE 500K" was taken, while "SIZE 1G" is
    // outside the allowed form and gets 900.
    Statement("AddRedoLogGroup", {"5", "('/a')", "SIZE 1G"});
    ADD_FAILURE() << "size accepted";
  } catch (const COleDispatchException& e) {
    EXPECT_EQ(ServerNumber(e), 900);
  }
}

}  // namespace

namespace {

// The instance state a query requires is not taken from before a change
// another connection made: the query that ran meanwhile is refused.
TEST_F(SessionTest, AStateChangedThroughAnotherConnectionIsSeenByTheNextQuery) {
  // Has to succeed first, so that the session has already seen the database open when the state
  // changes.
  ASSERT_EQ(Query("QvbGetTablespaces")->NumRows(), 3);
  // A separate thread works over its own connection, and joining it before the next query makes
  // sure the change is in place.
  std::thread other([] { plat::srv::sim::SetInstanceState("DEMO", plat::srv::InstanceState::Mounted); });
  other.join();
  try {
    Query("QvbGetTablespaces");
    ADD_FAILURE() << "the query ran on a mounted database";
  } catch (const COleDispatchException& e) {
    EXPECT_EQ(ServerNumber(e), 1219);
  }
  std::thread back([] { plat::srv::sim::SetInstanceState("DEMO", plat::srv::InstanceState::Open); });
  back.join();
  // The refusal is not remembered either: once the other connection opens the database again, the
  // same session gets its rows.
  EXPECT_EQ(Query("QvbGetTablespaces")->NumRows(), 3);
}

}  // namespace
