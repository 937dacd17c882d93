// What a user may do through the named actions: system privileges, the
// console's tables, names as the server reads them, and the server's own
// error texts.
#include <gtest/gtest.h>

#include <filesystem>

#include "plat/server/database.h"
#include "plat/server/servererror.h"
#include "plat/server/services.h"
#include "plat/sql/cowubstmt.h"
#include "sessionfixture.h"

namespace {

namespace sim = plat::srv::sim;

// Statements that change the instance, each with the state a re-query shows.
struct Guarded {
  const char* action;
  std::vector<std::string> params;
  const char* query;  // re-query of the effect
  std::vector<std::string> queryParams;
  int column;
  const char* before;  // what the query shows while the statement has not run
};
const Guarded kGuarded[] = {
    {"AlterTablespaceStatus", {"USERS", " OFFLINE"}, "GetTablespaceInfo", {"USERS"}, 0, "ONLINE"},
    {"StartOnlineBackup", {"USERS"}, "GetTablespaceBackupStatus", {"USERS"}, 0, "NOT ACTIVE"},
    {"RedoLogSwitch", {}, "RedoLogGroupMCW", {}, 6, "INACTIVE"},
    {"SessionDlgRestrict", {}, "", {}, 0, ""},
    {"RedoLogForceCheckpoint", {}, "DatabasePPInfo", {}, 1, "48213"},
    {"SystemArchiveLog", {"STOP", "", ""}, "DatabasePPInfo", {}, 2, "STARTED"},
    {"BackupControlFileToTrace", {""}, "", {}, 0, ""},
    {"DropRedoLogMember", {"/u02/app/tamber/data/DEMO/redo01b.log"}, "GetLogFileGroupNumber",
     {"/u02/app/tamber/data/DEMO/redo01b.log"}, 0, "1"},
};

TEST_F(SessionTest, OrdinaryUsersAreRefusedWhatNeedsASystemPrivilege) {
  EXPECT_TRUE(ses_.GetDBA());
  EXPECT_FALSE(oper_.GetDBA());
  for (const Guarded& g : kGuarded) {
    plat::srv::ClearStatementLog();
    std::string text;
    EXPECT_EQ(StatementError(oper_, g.action, g.params, &text), 1031) << g.action;
    EXPECT_EQ(text, "QMR-01031: insufficient privileges") << g.action;
    // The server received the statement and refused it; nothing changed.
    auto log = plat::srv::StatementLog();
    ASSERT_EQ(log.size(), 1u) << g.action;
    EXPECT_EQ(log[0].user, "KYBOPER");
    EXPECT_EQ(log[0].error, 1031);
    if (*g.query) {
      EXPECT_EQ(Query(g.query, g.queryParams)->GetItem(0, g.column), g.before) << g.action;
    }
  }
  // The administrator's session runs them all.
  for (const Guarded& g : kGuarded) {
    EXPECT_EQ(StatementError(ses_, g.action, g.params), 0) << g.action;
    if (*g.query) {
      EXPECT_NE(Query(g.query, g.queryParams)->GetItem(0, g.column), g.before) << g.action;
    }
  }
  // Queries and the ordinary user's own forms need no system privilege.
  EXPECT_EQ(QueryOn(oper_, "HXKGetTablespaces")->NumRows(), 3);
  EXPECT_EQ(QueryOn(oper_, "UserInfo2M", {"KYBOPER"})->GetItem(0, 1), "USERS");
  EXPECT_EQ(Column(*QueryOn(oper_, "RoleList2M"), 0), (std::vector<std::string>{"CONNECT"}));
}

TEST_F(SessionTest, PrivilegesComeFromGrantsAndRolesAtLogon) {
  // A privilege granted directly, one through a role, and the DBA role.
  sim::SetUser("DEMO", "OPS", "pw-ops", false);
  sim::SetUser("DEMO", "TSADMIN", "pw-ts", false);
  sim::SetUser("DEMO", "BOSS", "pw-boss", false);
  sim::Grant("DEMO", "OPS", "ALTER SYSTEM");
  sim::Grant("DEMO", "RESOURCE", "MANAGE TABLESPACE");
  sim::Grant("DEMO", "TSADMIN", "RESOURCE");
  sim::Grant("DEMO", "BOSS", "DBA");
  CoWubSes ops, ts, boss;
  ASSERT_EQ(ops.OpenSession("OPS", "pw-ops", "DEMO", 0), 0);
  ASSERT_EQ(ts.OpenSession("tsadmin", "pw-ts", "DEMO", 0), 0);
  ASSERT_EQ(boss.OpenSession("BOSS", "pw-boss", "DEMO", 0), 0);
  struct Case {
    CoWubSes* session;
    const char* action;
    std::vector<std::string> params;
    int error;
  } cases[] = {
      {&ops, "RedoLogSwitch", {}, 0},
      {&ops, "SessionDlgAllowAll", {}, 0},
      {&ops, "AlterTablespaceStatus", {"USERS", " OFFLINE"}, 1031},
      {&ops, "BackupControlFileToTrace", {""}, 1031},
      {&ts, "AlterTablespaceStatus", {"USERS", " READ ONLY"}, 0},
      {&ts, "RedoLogSwitch", {}, 1031},
      {&boss, "BackupControlFileToTrace", {""}, 0},
      {&boss, "RedoLogSwitch", {}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(StatementError(*c.session, c.action, c.params), c.error) << c.action;
  EXPECT_FALSE(ops.GetDBA());
  EXPECT_FALSE(ts.GetDBA());
  EXPECT_TRUE(boss.GetDBA());
  // A user made an administrator holds the DBA role, and loses it when made ordinary again.
  sim::SetUser("DEMO", "OPS", "pw-ops", true);
  ASSERT_EQ(ops.OpenSession("OPS", "pw-ops", "DEMO", 0), 0);
  EXPECT_TRUE(ops.GetDBA());
  EXPECT_EQ(StatementError(ops, "BackupControlFileToTrace", {""}), 0);
  sim::SetUser("DEMO", "OPS", "pw-ops", false);
  ASSERT_EQ(ops.OpenSession("OPS", "pw-ops", "DEMO", 0), 0);
  EXPECT_FALSE(ops.GetDBA());
  EXPECT_EQ(StatementError(ops, "BackupControlFileToTrace", {""}), 1031);
}

TEST_F(SessionTest, TheConsolesTablesAreOutOfReachOfTheScratchTableActions) {
  CoWubSes rep;
  ASSERT_EQ(rep.OpenSession("SYSTEM", password_.c_str(), "REPOSITORY", 0), 0);
  QveParamSet one;
  one.AddItem("Nightly");
  one.AddItem("");
  one.AddItem("SYSTEM@DEMO");
  one.AddItem("");
  rep.DoVoidSQLAction("HXKInsertSavedJobs", &one, nullptr);
  for (const char* name : {"KYB_JOBS", "kyb_saved_jobs", "\"KYB_SAVED_JOBS\"", "KYB_PREFERRED_CREDENTIALS",
                           "kyb_hxk_rc_connect_string", "plov_backup_set", "\"plov_run\""}) {
    for (const char* action : {"DropKybStoredScriptTempTable", "CreateKybStoredScriptTempTable"})
      EXPECT_EQ(StatementError(rep, action, {name}), 1031) << action << " " << name;
    try {
      QueryOn(rep, "GetListStoredScriptFromTempTable", {name});
      ADD_FAILURE() << name;
    } catch (const COleDispatchException& e) {
      EXPECT_EQ(ServerNumber(e), 1031) << name;
    }
  }
  EXPECT_EQ(QueryOn(rep, "HXKGetJobLibMCW", {"SYSTEM@DEMO"})->NumRows(), 1);

  // A table the create action did not make is not the scratch table, whoever made it.
  CoWubStmt other(&rep);
  other.SetSQLText("CREATE TABLE WORK_NOTES (name VARCHAR(100))");
  ASSERT_EQ(other.DoSQL(), 0);
  std::string text;
  EXPECT_EQ(StatementError(rep, "DropKybStoredScriptTempTable", {"WORK_NOTES"}, &text), 942);
  EXPECT_EQ(text, "QMR-00942: table or view does not exist");
  other.SetSQLText("SELECT count(*) FROM WORK_NOTES");
  EXPECT_EQ(other.DoSQL(), 0);

  // Nor is another user's scratch table.
  const char* kTable = "QRM_Kyb_Tmp_StoredScriptTable";
  ASSERT_EQ(StatementError(ses_, "CreateKybStoredScriptTempTable", {kTable}), 0);
  EXPECT_EQ(StatementError(oper_, "DropKybStoredScriptTempTable", {kTable}), 942);
  EXPECT_EQ(QueryOn(ses_, "GetListStoredScriptFromTempTable", {kTable})->NumRows(), 0);
  EXPECT_EQ(StatementError(ses_, "DropKybStoredScriptTempTable", {kTable}), 0);
  // Once dropped, it is gone for the actions too.
  EXPECT_EQ(StatementError(ses_, "DropKybStoredScriptTempTable", {kTable}), 942);
}

TEST_F(SessionTest, UnquotedNamesAreFoldedToUpperCaseQuotedOnesKeepTheirCase) {
  plat::srv::ClearStatementLog();
  EXPECT_EQ(Text("AlterTablespaceStatus", {"users", " OFFLINE"}), "ALTER TABLESPACE \"USERS\" OFFLINE");
  EXPECT_EQ(StatementError(ses_, "AlterTablespaceStatus", {"users", " OFFLINE"}), 0);
  EXPECT_EQ(Query("GetTablespaceInfo", {"USERS"})->GetItem(0, 0), "OFFLINE");
  EXPECT_EQ(StatementError(ses_, "StartOnlineBackup", {"Users"}), 0);
  EXPECT_EQ(Column(*Query("DatafileBackupMCW", {"USERS"}), 2), (std::vector<std::string>{"ACTIVE", "ACTIVE"}));
  std::string text;
  EXPECT_EQ(StatementError(ses_, "AlterTablespaceStatus", {"\"users\"", " ONLINE"}, &text), 959);
  EXPECT_EQ(text, "QMR-00959: tablespace \"users\" does not exist");
  EXPECT_EQ(plat::srv::LoggedTexts(),
            (std::vector<std::string>{"ALTER TABLESPACE \"USERS\" OFFLINE", "ALTER TABLESPACE \"USERS\" BEGIN BACKUP",
                                      "ALTER TABLESPACE \"users\" ONLINE"}));
  // A scratch table named without quotes is the upper-case one.
  ASSERT_EQ(StatementError(ses_, "CreateKybStoredScriptTempTable", {"scratch_lines"}), 0);
  EXPECT_EQ(Query("GetListStoredScriptFromTempTable", {"SCRATCH_LINES"})->NumRows(), 0);
  EXPECT_EQ(StatementError(ses_, "DropKybStoredScriptTempTable", {"\"SCRATCH_LINES\""}), 0);
}

TEST_F(SessionTest, EngineFailuresArriveAsTheServersOwnErrors) {
  std::string text;
  EXPECT_EQ(StatementError(ses_, "AddRedoLogMember", {"'/u03/redo09a.log'", "", "9"}, &text), 359);
  EXPECT_EQ(text, "QMR-00359: logfile group 9 does not exist");
  EXPECT_EQ(Query("GetLogFileGroupNumber", {"/u03/redo09a.log"})->NumRows(), 0);

  struct Case {
    const char* sql;
    int number;
    const char* text;
  } cases[] = {
      {"ALTER SYSTEM KILL SESSION '7,15'", 900, "QMR-00900: invalid SQL statement"},
      {"SELEC 1", 900, "QMR-00900: invalid SQL statement"},
      {"SELECT no_such_column FROM DUAL_X", 942, "QMR-00942: table or view does not exist"},
      {"INSERT INTO KYB_JOB_STATES (job_id, status) VALUES (999, 1)", 2291,
       "QMR-02291: integrity constraint violated - parent key not found"},
  };
  CoWubStmt st(&ses_);
  for (const Case& c : cases) {
    st.SetSQLText(c.sql);
    EXPECT_EQ(st.DoSQL(), 1) << c.sql;
    short code = 0, number = 0;
    st.GetError(&code, &number, &text);
    EXPECT_EQ(number, c.number) << c.sql;
    EXPECT_EQ(text, c.text) << c.sql;
  }
}

}  // namespace

namespace {

// Explicit statements are checked as the worksheet's are; the library's own
// blob statements are not the caller's text.
TEST_F(SessionTest, ExplicitStatementsStayWithinTheUsersPrivileges) {
  struct Case {
    const char* sql;
    int number;
  } cases[] = {
      {"UPDATE sim_user SET password_hash = 'x' WHERE name = 'SYSTEM'", 942},
      {"SELECT password_hash FROM sim_user", 942},
      {"DELETE FROM KYB_BLOBS", 942},
      {"ATTACH DATABASE 'x.db' AS x", 900},
      {"SELECT sql FROM sqlite_master", 942},
  };
  CoWubStmt st(&oper_);
  for (const Case& c : cases) {
    st.SetSQLText(c.sql);
    EXPECT_EQ(st.DoSQL(), 1) << c.sql;
    short number = 0;
    st.GetError(nullptr, &number, nullptr);
    EXPECT_EQ(number, c.number) << c.sql;
    // Parsing it alone is refused as well.
    EXPECT_EQ(st.Parse(), 1) << c.sql;
  }
  const unsigned char bytes[] = {1, 2, 3};
  EXPECT_TRUE(CoWubStmt::StoreBlob(11, 3, bytes, &oper_, "mine"));
  // An administrator reads the users but never a password hash.
  CoWubStmt sys(&ses_);
  sys.SetSQLText("SELECT name, password_hash FROM sim_user WHERE name = 'KYBOPER'");
  ASSERT_EQ(sys.DoSQL(), 0);
  std::unique_ptr<QveDataSet> rows(sys.GetData());
  ASSERT_EQ(rows->NumRows(), 1);
  EXPECT_EQ(rows->GetItem(0, 0), "KYBOPER");
  EXPECT_EQ(rows->GetItem(0, 1), "");
}

}  // namespace

namespace {

// An action on an object needs the owner's schema or the ANY privilege.
TEST_F(SessionTest, ObjectActionsNeedTheOwnersSchemaOrTheAnyPrivilege) {
  auto view = [](const char* owner, const char* name) {
    return std::vector<std::string>{"", "", owner, name, "", "", "SELECT 1 FROM DUAL", "", ""};
  };
  EXPECT_EQ(StatementError(ses_, "CreateView", view("SYSTEM", "V_SYS")), 0);
  struct Case {
    const char* action;
    std::vector<std::string> params;
    int number;
  } cases[] = {
      {"DropView", {"SYSTEM", "V_SYS"}, 1031},
      {"CreateView", view("SYS", "V_INTRUDER"), 1031},
      {"CreateView", view("KYBOPER", "V_MINE"), 0},
      {"DropView", {"KYBOPER", "V_MINE"}, 0},
      {"DropPLSQLObject", {"PROCEDURE", "SALES", "NO_SUCH"}, 1031},
      {"DropQueue", {"SALES.ORDERS_Q"}, 1031},
      {"TableAlter8", {"SALES", "ORDER_HISTORY", " TRUNCATE PARTITION ", "P1", ""}, 1031},
      {"SequenceCreate", {"SALES", "INTRUDER_SEQ", "", "", "", "", "", "", ""}, 1031},
      {"SequenceAlter", {"SALES", "ORDER_SEQ", " INCREMENT BY 7", "", "", "", "", ""}, 1031},
      {"SequenceDrop", {"SALES", "ORDER_SEQ"}, 1031},
      {"SequenceCreate", {"KYBOPER", "MINE_SEQ", "", "", "", "", "", "", ""}, 0},
      {"SequenceDrop", {"KYBOPER", "MINE_SEQ"}, 0},
      // A synonym's owner comes with its "."; none, or PUBLIC, is not the user's own.
      {"CreateSynonym", {"", "\"SALES\".", "INTRUDER", "\"SALES\".", "\"ORDERS\"", ""}, 1031},
      {"DropSynonym", {"", "SALES.", "BRANCH_ORDERS"}, 1031},
      {"CreateSynonym", {"PUBLIC ", "", "INTRUDER", "\"SALES\".", "\"ORDERS\"", ""}, 1031},
      {"DropSynonym", {"PUBLIC ", "", "ORDERS"}, 1031},
      {"CreateSynonym", {"", "KYBOPER.", "MINE_SYN", "\"SALES\".", "\"ORDERS\"", ""}, 0},
      {"DropSynonym", {"", "\"KYBOPER\".", "MINE_SYN"}, 0},
      {"AlterTrigger", {"SALES", "ORDERS_AUDIT", "DISABLE"}, 1031},
      {"DropTrigger", {"SALES", "ORDERS_AUDIT"}, 1031},
      {"DropDBLink", {"PUBLIC ", "HQ"}, 1031},
      {"CreateDBLink", {"PUBLIC ", "INTRUDER", "", "", "", "", "", ""}, 1031},
      // Tables: in the user's own schema with CREATE TABLE, never in another's.
      {"TableCreate", {"SALES", "INTRUDER", " (\"ID\" NUMBER NULL)"}, 1031},
      {"TableAlter", {"SALES", "ORDERS", " ADD(\"X\" NUMBER NULL)"}, 1031},
      {"TableDrop", {"SALES", "ORDERS"}, 1031},
      {"TableCreate", {"KYBOPER", "MINE_TAB", " (\"ID\" NUMBER NULL)"}, 0},
      {"TableAlter", {"KYBOPER", "MINE_TAB", " ADD(\"X\" NUMBER NULL)"}, 0},
      {"TableDrop", {"KYBOPER", "MINE_TAB"}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StatementError(oper_, c.action, c.params), c.number) << c.action << " " << c.params[2 < c.params.size() ? 2 : 0];
  // The administrator acts in any schema.
  EXPECT_EQ(StatementError(ses_, "DropView", {"SYSTEM", "V_SYS"}), 0);
  EXPECT_EQ(StatementError(ses_, "AlterTrigger", {"SALES", "ORDERS_AUDIT", "DISABLE"}), 0);
  EXPECT_EQ(StatementError(ses_, "SequenceDrop", {"SALES", "ORDER_SEQ"}), 0);
  EXPECT_EQ(StatementError(ses_, "DropSynonym", {"PUBLIC ", "", "ORDERS"}), 0);
  EXPECT_EQ(StatementError(ses_, "DropDBLink", {"PUBLIC ", "HQ"}), 0);
  // An administration statement sent as text is its action, with its privilege.
  CoWubStmt st(&oper_);
  st.SetSQLText("ALTER SYSTEM SWITCH LOGFILE");
  EXPECT_EQ(st.DoSQL(), 1);
  short number = 0;
  st.GetError(nullptr, &number, nullptr);
  EXPECT_EQ(number, 1031);
  CoWubStmt admin(&ses_);
  admin.SetSQLText("ALTER SYSTEM SWITCH LOGFILE");
  EXPECT_EQ(admin.DoSQL(), 0);
  EXPECT_EQ(plat::srv::StatementLog().back().action, "RedoLogSwitch");
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// The simulator's loss statement, sent as text by an administrator: the
// datafile's file is gone and the recovery refuses it (1110) until the file
// is back in its place, when the recovery finds it again and brings it online.
TEST_F(SessionTest, ADatafileLostByTheSimulatorsStatementIsRecoveredOnceItsFileIsBack) {
  const std::string file = "/u01/app/tamber/data/DEMO/users01.dbf";
  const std::string path = plat::srv::sim::DatafilePath("DEMO", file);
  const std::string saved = path + ".saved";
  ASSERT_TRUE(fs::exists(path));
  fs::copy_file(path, saved);
  auto run = [](CoWubSes& s, const std::string& sql) {
    CoWubStmt st(&s);
    st.SetSQLText(sql.c_str());
    if (st.DoSQL() == 0) return 0;
    short number = 0;
    st.GetError(nullptr, &number, nullptr);
    return int(number);
  };
  auto state = [&] {
    auto db = plat::srv::Database::Open(plat::srv::ResolveService("DEMO"));
    plat::srv::Rows r;
    db->Execute("SELECT status || '|' || needs_recovery || '|' || error FROM sim_datafile WHERE name = :n",
                {plat::srv::Bind::Text(":n", file)}, &r);
    return r.at(0, 0);
  };
  const std::string lose = "alter system simulate media failure of datafile '" + file + "'";
  EXPECT_EQ(run(oper_, lose), 1031);
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(run(ses_, "ALTER SYSTEM SIMULATE MEDIA FAILURE OF DATAFILE '/u01/no/such.dbf'"), 1516);
  EXPECT_EQ(run(ses_, lose), 0);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(state(), "RECOVER|1|FILE NOT FOUND");
  // No user's statement reaches the functions behind the files: they are
  // none of the dialect's.
  EXPECT_EQ(run(ses_, "SELECT sim_datafile_put('" + file + "', 10)"), 904);
  EXPECT_EQ(run(oper_, "SELECT sim_datafile_remove('/u01/app/tamber/data/DEMO/system01.dbf')"), 904);
  EXPECT_TRUE(fs::exists(plat::srv::sim::DatafilePath("DEMO", "/u01/app/tamber/data/DEMO/system01.dbf")));
  EXPECT_FALSE(fs::exists(path));

  plat::srv::sim::SetInstanceState("DEMO", plat::srv::InstanceState::Mounted);
  const std::string recover = "ALTER DATABASE RECOVER AUTOMATIC DATAFILE '" + file + "'";
  EXPECT_EQ(run(ses_, recover), 1110);
  EXPECT_EQ(state(), "RECOVER|1|FILE NOT FOUND");
  // The operator copies the file back from a copy: the recovery finds it.
  fs::copy_file(saved, path);
  EXPECT_EQ(run(ses_, recover), 0);
  EXPECT_EQ(state(), "ONLINE|0|");
}

}  // namespace
