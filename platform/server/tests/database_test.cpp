#include "plat/server/database.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "plat/server/servererror.h"
#include "plat/server/serversession.h"
#include "plat/server/simulator.h"
#include "plat/testing/fixture.h"

namespace {

using namespace plat::srv;

class DatabaseTest : public plat::testing::TempEnv {
 protected:
  // Gives 0 when the statement ran, else the server's number. Only ServerError is caught, so an
  // engine error that got out untranslated would fail the test.
  int ErrorOf(Database& db, const std::string& sql) {
    try {
      db.Execute(sql);
      return 0;
    } catch (const ServerError& e) {
      return e.number();
    }
  }
};

TEST_F(DatabaseTest, DemoHoldsASmallDatabase) {
  auto db = Database::Open(ResolveService("DEMO"));
  // These figures are the demo data that other tests build on: 6 log members over 3 distinct
  // groups, for instance, means two members a group on average. A change to the demo data has to
  // be carried into this table.
  struct Case {
    const char* sql;
    const char* count;
  } cases[] = {
      {"SELECT count(*) FROM sim_tablespace", "3"},
      {"SELECT count(*) FROM sim_datafile", "5"},
      {"SELECT count(*) FROM sim_log_group", "3"},
      {"SELECT count(*) FROM sim_log_member", "6"},
      {"SELECT count(DISTINCT group_no) FROM sim_log_member", "3"},
      {"SELECT count(*) FROM sim_archived_log", "5"},
      {"SELECT count(*) FROM sim_controlfile", "2"},
      {"SELECT count(*) FROM sim_user", "4"},
      {"SELECT count(*) FROM sim_lob WHERE owner = 'SALES' AND table_name = 'ORDERS'", "2"},
      {"SELECT count(*) FROM sim_segment WHERE owner = 'SALES' AND name = 'ORDERS'", "1"},
      {"SELECT count(*) FROM sqlite_master WHERE name IN ('KYB_LONG_TEXT', 'kyb_hxk_rc_connect_string',"
       " 'KYB_BLOBS', 'KYB_JOBS', 'KYB_JOB_STATES', 'KYB_SAVED_JOBS', 'KYB_CHANNELS', 'KYB_HXK_TEMP_SCRIPTS')",
       "8"},
      {"PRAGMA journal_mode", "wal"},
  };
  for (const Case& c : cases) {
    Rows r;
    db->Execute(c.sql, {}, &r);
    // The assertion on the row count comes first, because at(0, 0) needs a row to read.
    ASSERT_EQ(r.count(), 1u) << c.sql;
    EXPECT_EQ(r.at(0, 0), c.count) << c.sql;
  }
  Rows r;
  db->Execute("SELECT db_name FROM sim_instance", {}, &r);
  EXPECT_EQ(r.at(0, 0), "DEMO");
  Rows rep;
  // A second service opens a database of its own, whose instance row carries that service's name
  // and not DEMO.
  Database::Open(ResolveService("REPOSITORY"))->Execute("SELECT db_name FROM sim_instance", {}, &rep);
  EXPECT_EQ(rep.at(0, 0), "REPOSITORY");
}

// With a mask of 022 a file created with the usual 0666 would come out as 0644. The expected 0600
// therefore has to come from the code that makes the files, not from the mask the test happened to
// inherit.
TEST_F(DatabaseTest, DataFilesAreReadableByTheOwnerOnly) {
  ::umask(022);
  auto db = Database::Open(ResolveService("DEMO"));
  // A write makes SQLite put its -wal and -shm files beside the database. They are looked at while
  // db is still held, since SQLite removes them when the last connection closes.
  db->Execute("UPDATE sim_tablespace SET status = 'OFFLINE' WHERE name = 'USERS'");
  for (const char* name : {"demo.db", "demo.db-wal", "demo.db-shm", "demo-password"}) {
    struct stat st {};
    ASSERT_EQ(::stat((dir() + "/data/" + name).c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
  }
}

TEST_F(DatabaseTest, AnEmptyDemoPasswordFileIsRefused) {
  // The file is put in place before the first open, which would otherwise find no password file at
  // all. Empty and absent are different cases: the other tests start without one and get a
  // password.
  WriteFile("data/demo-password", "");
  try {
    Database::Open(ResolveService("DEMO"));
    FAIL() << "the demo users got an empty password";
  } catch (const ServerError& e) {
    // Only part of the message is compared, so the wording around it may change, but it has to
    // name the file and say that it is empty.
    EXPECT_NE(std::string(e.what()).find("demo-password is empty"), std::string::npos) << e.what();
  }
}

TEST_F(DatabaseTest, DeletedFilesAreMadeAgain) {
  const std::string file = dir() + "/data/demo.db";
  {
    // The inner scope gives the handle back before the files are deleted. The change to OFFLINE is
    // a mark that a newly made database will not have.
    auto db = Database::Open(ResolveService("DEMO"));
    db->Execute("UPDATE sim_tablespace SET status = 'OFFLINE' WHERE name = 'USERS'");
  }
  ASSERT_TRUE(std::filesystem::exists(file));
  // The log files go together with the database, as a left-over -wal would hold changes of the
  // deleted file. remove returns false for a file that is not there, so it does not matter which
  // of them exist.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
  std::filesystem::remove(servicesFile());
  // ResolveService runs before Open and has to cope with the missing services file. Both files are
  // expected back after this one line.
  auto db = Database::Open(ResolveService("DEMO"));
  EXPECT_TRUE(std::filesystem::exists(servicesFile()));
  EXPECT_TRUE(std::filesystem::exists(file));
  Rows r;
  // ONLINE is the value of a new database. OFFLINE would mean that the old contents were still
  // being served, for example through a connection kept open to the deleted file.
  db->Execute("SELECT status FROM sim_tablespace WHERE name = 'USERS'", {}, &r);
  EXPECT_EQ(r.at(0, 0), "ONLINE");
  // Logging on as well shows that the new database has its users, with the password DemoPassword
  // gives.
  auto s = ServerSession::Logon("SYSTEM", sim::DemoPassword(), "DEMO");
  EXPECT_EQ(s->user(), "SYSTEM");
}

TEST_F(DatabaseTest, FailuresGetServerNumbers) {
  auto db = Database::Open(ResolveService("DEMO"));
  // Each number stands for one kind of failure, and 0 for success. The last case shows that a
  // closing semicolon alone is allowed, while a second statement after it gives 900.
  struct Case {
    const char* sql;
    int number;
  } cases[] = {
      {"SELECT * FROM no_such_table", 942},
      {"CREATE TABLE sim_user (x)", 955},
      {"SELECT nosuch FROM sim_user", 904},
      {"SELEC 1", 900},
      {"SELECT 1; DROP TABLE sim_user", 900},  // one statement per call
      {"INSERT INTO sim_tablespace (name, status) VALUES ('SYSTEM', 'ONLINE')", 1},
      {"INSERT INTO sim_tablespace (name, status) VALUES ('X', 'LOST')", 2290},
      {"SELECT 1;", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(*db, c.sql), c.number) << c.sql;
  // The four users are still there, so the DROP TABLE behind the semicolon was not run and the
  // refused CREATE TABLE did not replace the table.
  Rows r;
  db->Execute("SELECT count(*) FROM sim_user", {}, &r);
  EXPECT_EQ(r.at(0, 0), "4");
}

TEST_F(DatabaseTest, BindsGoByNameInAnyOrder) {
  auto db = Database::Open(ResolveService("DEMO"));
  Rows r;
  // The binds are listed in another order than the text uses them, :b is used twice but given
  // once, and :unused has no place in the text and is ignored. The value of :a looks like the end
  // of a literal and a comment, yet stays data: "-", "x'; --" and "-" join to "-x'; ---".
  db->Execute("SELECT :b || :a || :b, :n + 1, :z IS NULL",
              {Bind::Text(":a", "x'; --"), Bind::Text(":b", "-"), Bind::Int(":n", 41), Bind::Null(":z"),
               Bind::Text(":unused", "ignored")},
              &r);
  ASSERT_EQ(r.count(), 1u);
  EXPECT_EQ(r.at(0, 0), "-x'; ---");
  EXPECT_EQ(r.at(0, 1), "42");
  EXPECT_EQ(r.at(0, 2), "1");
  // A column without an alias is headed by its expression as written in the statement.
  EXPECT_EQ(r.headings[1], ":n + 1");
}

TEST_F(DatabaseTest, ToCharFormatsTimes) {
  auto db = Database::Open(ResolveService("DEMO"));
  // One stored time is written in three ways. The format is itself a bind, so to_char has to read
  // it when the statement runs. In the last case MON gives an upper-case month and YY two digits
  // of the year.
  struct Case {
    const char* format;
    const char* out;
  } cases[] = {
      {"MM/DD/YYYY HH24:MI:SS", "01/05/2026 09:12:44"},
      {"MM-DD-YYYY HH24:MI:SS", "01-05-2026 09:12:44"},
      {"DD-MON-YY HH:MI AM", "05-JAN-26 09:12 AM"},
  };
  for (const Case& c : cases) {
    Rows r;
    db->Execute("SELECT to_char(reset_time, :f) FROM sim_instance", {Bind::Text(":f", c.format)}, &r);
    EXPECT_EQ(r.at(0, 0), c.out);
  }
}

TEST_F(DatabaseTest, TwoProcessesLoseNoWrite) {
  // The returned handle is dropped at the end of this statement. A SQLite connection must not be
  // carried over a fork, so each process opens its own inside work. Making the database here also
  // keeps the two from racing to create it.
  Database::Open(ResolveService("DEMO"));  // made before the fork, then released
  constexpr int kEach = 150;
  // Each round is a transaction of its own around one read-and-add, so the two processes take
  // turns 150 times each. If one could write from a value the other had already replaced, the
  // final sum would be too low.
  auto work = [&] {
    auto db = Database::Open(ResolveService("DEMO"));
    for (int i = 0; i < kEach; ++i) {
      db->Begin();
      db->Execute("UPDATE KYB_UNIQUE_ID SET next_value = next_value + 1 WHERE id = 1");
      db->Commit();
    }
  };
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child has to leave through _exit on both paths. Returning, or calling exit, would let it
  // go on with the test program: run further tests, clean up the parent's temporary files or flush
  // copied output twice.
  if (child == 0) {
    try {
      work();
    } catch (...) {
      // Assertions in the child would not reach the parent's report, so a failure travels as exit
      // status 1.
      _exit(1);
    }
    _exit(0);
  }
  // The parent does its share before it waits, so that both processes write at the same time.
  work();
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // WEXITSTATUS has a meaning only for a process that ended by itself, so a child killed by a
  // signal is ruled out first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  Rows r;
  Database::Open(ResolveService("DEMO"))->Execute("SELECT next_value FROM KYB_UNIQUE_ID", {}, &r);
  // The counter starts at 1 and gets 150 additions from each process: 1 + 2 * 150 = 301.
  EXPECT_EQ(r.at(0, 0), std::to_string(1 + 2 * kEach));
}
}  // namespace

namespace {

TEST_F(DatabaseTest, ManyDistinctTextsStayCorrect) {
  auto db = Database::Open(ResolveService("DEMO"));
  // Each number makes a new statement text, so nothing can be reused from round to round. The
  // count after the loop asks an ordinary question again, once 1200 other texts have gone through.
  for (int i = 0; i < 1200; ++i) {
    Rows r;
    db->Execute("SELECT " + std::to_string(i) + " + 1", {}, &r);
    ASSERT_EQ(r.at(0, 0), std::to_string(i + 1));
  }
  Rows r;
  db->Execute("SELECT count(*) FROM sim_tablespace", {}, &r);
  EXPECT_EQ(r.at(0, 0), "3");
}

// A text run again and again between others, across the times the cache of
// statements starts again, answers its own rows each time, as do texts that
// begin or end like it.
TEST_F(DatabaseTest, ATextRunAgainBetweenOthersStaysCorrect) {
  auto db = Database::Open(ResolveService("DEMO"));
  // The first two texts are equal, so the second run follows directly on the first. The third
  // begins with that same text and the fourth differs from it in one name, which would show a
  // lookup that compares only part of a text. The fifth comes back to the first after others have
  // run.
  const struct Case {
    std::string sql;
    const char* answer;
  } cases[] = {
      {"SELECT count(*) FROM sim_tablespace", "3"},
      {"SELECT count(*) FROM sim_tablespace", "3"},
      {"SELECT count(*) FROM sim_tablespace WHERE 1 = 0", "0"},
      {"SELECT count(*) FROM sim_datafile", "5"},
      {"SELECT count(*) FROM sim_tablespace", "3"},
  };
  for (int i = 0; i < 1200; ++i) {
    Rows distinct;
    // A new text in each round pushes the number of different statements up, so that the five
    // fixed texts are met at many fill levels of the cache.
    db->Execute("SELECT " + std::to_string(i) + " * 2", {}, &distinct);
    ASSERT_EQ(distinct.at(0, 0), std::to_string(i * 2));
    for (const Case& c : cases) {
      Rows r;
      db->Execute(c.sql, {}, &r);
      // The round number is part of the message because a fault of the cache would show at a
      // certain fill level, not in a certain text.
      ASSERT_EQ(r.count(), 1u) << c.sql << " after " << i;
      ASSERT_EQ(r.at(0, 0), c.answer) << c.sql << " after " << i;
    }
  }
}
}  // namespace

namespace {

// The engine's words stay inside: callers see the server's number and text.
TEST_F(DatabaseTest, FailuresGetTheServersTexts) {
  auto db = Database::Open(ResolveService("DEMO"));
  // The whole text is compared, so a word of the engine's own message added to it would fail.
  // Unknown columns and unknown functions share one number, and the name is shown in upper case
  // and quotes: nosuch becomes "NOSUCH".
  struct Case {
    const char* sql;
    const char* text;
  } cases[] = {
      {"SELECT * FROM no_such_table", "QMR-00942: table or view does not exist"},
      {"CREATE TABLE sim_user (x)", "QMR-00955: name is already used by an existing object"},
      {"SELECT nosuch FROM sim_user", "QMR-00904: \"NOSUCH\": invalid identifier"},
      {"SELECT frobnicate(1)", "QMR-00904: \"FROBNICATE\": invalid identifier"},
      {"ALTER SYSTEM SWITCH LOGFILE", "QMR-00900: invalid SQL statement"},
      {"SELECT 'open", "QMR-00900: invalid SQL statement"},
      {"INSERT INTO sim_tablespace (name, status) VALUES ('SYSTEM', 'ONLINE')",
       "QMR-00001: unique constraint violated"},
      {"INSERT INTO sim_tablespace (name, status) VALUES ('X', 'LOST')", "QMR-02290: check constraint violated"},
      {"INSERT INTO sim_tablespace (name) VALUES ('X')", "QMR-01400: cannot insert NULL"},
      {"INSERT INTO sim_log_member (group_no, member) VALUES (9, '/x.log')",
       "QMR-02291: integrity constraint violated - parent key not found"},
  };
  for (const Case& c : cases) {
    try {
      db->Execute(c.sql);
      // ADD_FAILURE does not leave the test, so a statement that wrongly succeeds is reported and
      // the remaining cases still run.
      ADD_FAILURE() << c.sql;
    } catch (const ServerError& e) {
      EXPECT_STREQ(e.what(), c.text) << c.sql;
    }
  }
}

// A database of the first layout (administrators marked by a flag, no system
// privileges) is brought up to date when it is opened.
TEST_F(DatabaseTest, AnEarlierLayoutGainsRolesAndPrivileges) {
  const std::string pw = sim::DemoPassword();
  // This user is made with the present layout. The script below then removes the role grants,
  // which leaves is_dba as the mark by which an administrator can be known.
  sim::SetUser("DEMO", "OLDADMIN", "pw-old", true);
  {
    auto db = Database::Open(ResolveService("DEMO"));
    // ExecScript takes several statements in one text, which Execute refuses. user_version comes
    // last, after the tables look like the old layout.
    db->ExecScript(
        "DROP TABLE sim_sys_privilege; DROP TABLE sim_scratch_table; DELETE FROM sim_role_grant;"
        "ALTER TABLE sim_user ADD COLUMN is_dba INTEGER NOT NULL DEFAULT 0;"
        "UPDATE sim_user SET is_dba = 1 WHERE name IN ('SYS', 'SYSTEM', 'OLDADMIN'); PRAGMA user_version = 1;");
    // The logon below has to open the file anew to meet the lowered version. Without this the
    // thread's connection could stay in use and the upgrade would not be put to the test.
    db->CloseThreadConnection();
  }
  auto admin = ServerSession::Logon("OLDADMIN", "pw-old", "DEMO");
  EXPECT_TRUE(admin->dba());
  EXPECT_TRUE(admin->HasPrivilege("ALTER SYSTEM"));
  // The counterpart to the administrator: a user without the flag must come out of the upgrade
  // with ordinary privileges such as CREATE TABLE, but not with ALTER SYSTEM.
  auto oper = ServerSession::Logon("KYBOPER", pw, "DEMO");
  EXPECT_FALSE(oper->dba());
  EXPECT_FALSE(oper->HasPrivilege("ALTER SYSTEM"));
  EXPECT_TRUE(oper->HasPrivilege("CREATE TABLE"));
  Rows r;
  // The upgrade goes through to the newest layout in one opening, from 1 to 19, not just to the
  // next number.
  admin->db().Execute("PRAGMA user_version", {}, &r);
  EXPECT_EQ(r.at(0, 0), "19");
}

// A database of the second layout gains the schema objects' tables and the
// SALES schema, and SALES cannot log on.
TEST_F(DatabaseTest, AnEarlierLayoutGainsTheSchemaDictionary) {
  const std::string pw = sim::DemoPassword();
  {
    auto db = Database::Open(ResolveService("DEMO"));
    // The SALES user and its segments are deleted along with the tables, since the upgrade is
    // expected to bring the schema as a whole.
    db->ExecScript(
        "DROP TABLE sim_table; DROP TABLE sim_column; DROP TABLE sim_lob; DROP TABLE sim_lob_segment;"
        "DELETE FROM sim_user WHERE name = 'SALES'; DELETE FROM sim_segment WHERE owner = 'SALES';"
        "PRAGMA user_version = 2;");
    db->CloseThreadConnection();
  }
  auto admin = ServerSession::Logon("SYSTEM", pw, "DEMO");
  Rows r;
  // The segment name is a fixed value of the demo data, so finding it shows that the rows came
  // back and not merely the empty tables.
  admin->db().Execute("SELECT segment_name FROM sim_lob WHERE owner = 'SALES' AND column_name = 'NOTES'", {}, &r);
  EXPECT_EQ(r.at(0, 0), "SYS_LOB0000004711C00004$$");
  Rows v;
  admin->db().Execute("PRAGMA user_version", {}, &v);
  EXPECT_EQ(v.at(0, 0), "19");
  // The password of the demo users, a lone "!" and the empty text all have to be refused. The
  // empty catch is the expected way through, and the loop then goes on to the next password.
  for (const std::string& p : {pw, std::string("!"), std::string()}) {
    try {
      ServerSession::Logon("SALES", p, "DEMO");
      ADD_FAILURE() << "SALES logged on";
    } catch (const ServerError&) {
    }
  }
}

// A database of the third layout gains the constraints and partitions of the
// SALES schema and keeps what it held.
TEST_F(DatabaseTest, TheThirdLayoutGainsConstraintsAndPartitions) {
  const std::string pw = sim::DemoPassword();
  {
    auto db = Database::Open(ResolveService("DEMO"));
    // The default value 'kept' is a mark on a row that an earlier layout already had. An upgrade
    // that wrote the SALES columns afresh would wipe it out, which the check near the end would
    // show.
    db->ExecScript(
        "DROP TABLE sim_constraint; DROP TABLE sim_constraint_column; DROP TABLE sim_part_key_column;"
        "DROP TABLE sim_partition; DELETE FROM sim_column WHERE table_name = 'ORDER_HISTORY';"
        "UPDATE sim_column SET default_value = 'kept' WHERE owner = 'SALES' AND name = 'NAME';"
        "PRAGMA user_version = 3;");
    db->CloseThreadConnection();
  }
  auto admin = ServerSession::Logon("SYSTEM", pw, "DEMO");
  Rows r;
  // The inner query sorts by position, so the joined text checks the order of the partitions as
  // well as their names.
  admin->db().Execute(
      "SELECT group_concat(name, ',') FROM (SELECT name FROM sim_partition WHERE owner = 'SALES'"
      " AND table_name = 'ORDER_HISTORY' ORDER BY position)",
      {}, &r);
  EXPECT_EQ(r.at(0, 0), "P1995,P1996,PMAX");
  Rows c;
  admin->db().Execute("SELECT count(*) FROM sim_constraint WHERE owner = 'SALES'", {}, &c);
  EXPECT_EQ(c.at(0, 0), "5");
  Rows k;
  admin->db().Execute("SELECT default_value FROM sim_column WHERE owner = 'SALES' AND name = 'NAME'", {}, &k);
  EXPECT_EQ(k.at(0, 0), "kept");
  Rows v;
  admin->db().Execute("PRAGMA user_version", {}, &v);
  EXPECT_EQ(v.at(0, 0), "19");
}

// A database of the fourth layout gains stored code with the SALES units.
TEST_F(DatabaseTest, AnEarlierLayoutGainsStoredCode) {
  const std::string pw = sim::DemoPassword();
  {
    auto db = Database::Open(ResolveService("DEMO"));
    // Both tables of stored code are dropped, the texts and the state of the units, because the
    // upgrade has to fill them together.
    db->ExecScript("DROP TABLE sim_source; DROP TABLE sim_code; PRAGMA user_version = 4;");
    db->CloseThreadConnection();
  }
  auto admin = ServerSession::Logon("SYSTEM", pw, "DEMO");
  Rows r;
  // Sorting by name and then kind fixes which row is which, as the checks below go by row number.
  // A new SALES unit in the demo data would shift them.
  admin->db().Execute("SELECT status, wrapped FROM sim_code WHERE owner = 'SALES' ORDER BY name, kind", {}, &r);
  ASSERT_EQ(r.count(), 4u);
  EXPECT_EQ(r.at(0, 0), "VALID");    // ADD_ORDER
  EXPECT_EQ(r.at(1, 0), "INVALID");  // ORDER_TOTAL
  EXPECT_EQ(r.at(3, 1), "1");        // the package body is wrapped
  Rows v;
  admin->db().Execute("PRAGMA user_version", {}, &v);
  EXPECT_EQ(v.at(0, 0), "19");
}

// A database of the sixth layout gains the views, snapshots and snapshot logs.
TEST_F(DatabaseTest, AnEarlierLayoutGainsViewsAndSnapshots) {
  const std::string pw = sim::DemoPassword();
  {
    auto db = Database::Open(ResolveService("DEMO"));
    // A view's definition, a snapshot and a snapshot log are rows in these tables, so dropping the
    // tables takes the whole feature away. The log of ORDERS then stands for the lot in the check.
    db->ExecScript(
        "DROP TABLE sim_view; DROP TABLE sim_snapshot; DROP TABLE sim_snapshot_cluster_column;"
        "DROP TABLE sim_snapshot_log; DROP TABLE sim_snapshot_log_use; PRAGMA user_version = 6;");
    db->CloseThreadConnection();
  }
  auto admin = ServerSession::Logon("SYSTEM", pw, "DEMO");
  Rows r;
  admin->db().Execute("SELECT log_table FROM sim_snapshot_log WHERE owner = 'SALES' AND master_table = 'ORDERS'", {},
                      &r);
  EXPECT_EQ(r.at(0, 0), "MLOG$_ORDERS");
  Rows v;
  admin->db().Execute("PRAGMA user_version", {}, &v);
  EXPECT_EQ(v.at(0, 0), "19");
}

// A database of the seventh layout gains the rows of the tables.
TEST_F(DatabaseTest, AnEarlierLayoutGainsTableRows) {
  const std::string pw = sim::DemoPassword();
  {
    auto db = Database::Open(ResolveService("DEMO"));
    db->ExecScript("DROP TABLE sim_row; PRAGMA user_version = 7;");
    db->CloseThreadConnection();
  }
  auto admin = ServerSession::Logon("SYSTEM", pw, "DEMO");
  Rows r;
  admin->db().Execute(
      "SELECT partition_name, count(*) FROM sim_row WHERE owner = 'SALES' AND table_name = 'ORDER_HISTORY'"
      " GROUP BY partition_name ORDER BY partition_name",
      {}, &r);
  ASSERT_EQ(r.count(), 2u);
  // Two groups come back although ORDER_HISTORY has three partitions: PMAX holds no rows, so GROUP
  // BY yields nothing for it.
  EXPECT_EQ(r.at(0, 0) + "=" + r.at(0, 1) + " " + r.at(1, 0) + "=" + r.at(1, 1), "P1995=3 P1996=2");
  Rows v;
  admin->db().Execute("PRAGMA user_version", {}, &v);
  EXPECT_EQ(v.at(0, 0), "19");
}

// A database of the eighth layout gains the database links, sequences,
// synonyms and triggers.
TEST_F(DatabaseTest, AnEarlierLayoutGainsLinksSequencesSynonymsAndTriggers) {
  const std::string pw = sim::DemoPassword();
  {
    auto db = Database::Open(ResolveService("DEMO"));
    // sim_named_object is a view and has to be made again like the tables. The last count of the
    // query below reads it, so a missing view would fail the statement.
    db->ExecScript(
        "DROP VIEW sim_named_object; DROP TABLE sim_db_link; DROP TABLE sim_sequence; DROP TABLE sim_synonym;"
        "DROP TABLE sim_trigger; DROP TABLE sim_trigger_column; PRAGMA user_version = 8;");
    db->CloseThreadConnection();
  }
  auto admin = ServerSession::Logon("SYSTEM", pw, "DEMO");
  Rows r;
  admin->db().Execute(
      "SELECT (SELECT count(*) FROM sim_db_link) || ' ' || (SELECT count(*) FROM sim_sequence) || ' ' ||"
      " (SELECT count(*) FROM sim_synonym) || ' ' || (SELECT count(*) FROM sim_trigger_column) || ' ' ||"
      " (SELECT count(*) FROM sim_named_object WHERE type = 'TRIGGER')",
      {}, &r);
  // In the order of the query: 3 links, 2 sequences, 2 synonyms, 2 trigger columns and 2 triggers
  // seen through the view. The blanks keep the counts apart.
  EXPECT_EQ(r.at(0, 0), "3 2 2 2 2");
  Rows v;
  admin->db().Execute("PRAGMA user_version", {}, &v);
  EXPECT_EQ(v.at(0, 0), "19");
}

// Layout 11 added the texts, methods and parameters of object types.
TEST_F(DatabaseTest, AnEarlierLayoutGainsTheMethodsAndTextsOfObjectTypes) {
  const std::string pw = sim::DemoPassword();
  {
    auto db = Database::Open(ResolveService("DEMO"));
    // user_version is set to the layout before the one that brought these tables, here 10 for
    // layout 11. The tests below do the same with their own numbers.
    db->ExecScript(
        "DROP TABLE sim_type_param; DROP TABLE sim_type_method; DROP TABLE sim_type_source;"
        "DROP TABLE sim_type_attr_size; DROP TABLE sim_type_pending; PRAGMA user_version = 10;");
    db->CloseThreadConnection();
  }
  auto admin = ServerSession::Logon("SYSTEM", pw, "DEMO");
  Rows r;
  admin->db().Execute(
      "SELECT (SELECT count(*) FROM sim_type_method) || ' ' || (SELECT count(*) FROM sim_type_param) || ' ' ||"
      " (SELECT count(*) FROM sim_type_source) || ' ' || (SELECT count(*) FROM sim_type_attr_size)",
      {}, &r);
  // The counts are 2 methods, 2 parameters, 6 source rows and 2 attribute sizes. They show that
  // the demo types were filled in and not just their tables created.
  EXPECT_EQ(r.at(0, 0), "2 2 6 2");
  Rows v;
  admin->db().Execute("PRAGMA user_version", {}, &v);
  EXPECT_EQ(v.at(0, 0), "19");
}

// Layout 12 added the record of the object tables' types.
TEST_F(DatabaseTest, AnEarlierLayoutGainsTheTypesOfObjectTables) {
  const std::string pw = sim::DemoPassword();
  {
    auto db = Database::Open(ResolveService("DEMO"));
    db->ExecScript("DROP TABLE sim_object_table; PRAGMA user_version = 11;");
    db->CloseThreadConnection();
  }
  auto admin = ServerSession::Logon("SYSTEM", pw, "DEMO");
  Rows r;
  // The table is expected to be there and empty. Were it missing, Execute would throw and the test
  // would fail, so a count of 0 still proves the upgrade.
  admin->db().Execute("SELECT count(*) FROM sim_object_table", {}, &r);
  EXPECT_EQ(r.at(0, 0), "0");
  Rows v;
  admin->db().Execute("PRAGMA user_version", {}, &v);
  EXPECT_EQ(v.at(0, 0), "19");
}

// Layout 13 added the view of every table's columns.
TEST_F(DatabaseTest, AnEarlierLayoutGainsTheViewOfEveryTablesColumns) {
  const std::string pw = sim::DemoPassword();
  {
    auto db = Database::Open(ResolveService("DEMO"));
    // The quoted name is one table name with a dot in it, holding owner and table together. The
    // view has to split it into KYBOPER and PAYROLL, and to find a table that was made before the
    // view existed.
    db->ExecScript("CREATE TABLE \"KYBOPER.PAYROLL\" (SNAME TEXT, PAY INTEGER); DROP VIEW sim_v_tab_columns;"
                   "PRAGMA user_version = 12;");
    db->CloseThreadConnection();
  }
  auto admin = ServerSession::Logon("SYSTEM", pw, "DEMO");
  Rows r;
  admin->db().Execute(
      "SELECT group_concat(OWNER || '.' || TABLE_NAME || '.' || COLUMN_NAME || '.' || COLUMN_ID, ' ') FROM "
      "sim_v_tab_columns WHERE TABLE_NAME = 'PAYROLL'",
      {}, &r);
  // COLUMN_ID counts from 1 in the order in which the table declares its columns.
  EXPECT_EQ(r.at(0, 0), "KYBOPER.PAYROLL.SNAME.1 KYBOPER.PAYROLL.PAY.2");
  Rows v;
  admin->db().Execute("PRAGMA user_version", {}, &v);
  EXPECT_EQ(v.at(0, 0), "19");
}

// Layout 14 added the clusters, indexes and index partitions.
TEST_F(DatabaseTest, AnEarlierLayoutGainsClustersAndIndexes) {
  const std::string pw = sim::DemoPassword();
  {
    auto db = Database::Open(ResolveService("DEMO"));
    db->ExecScript(
        "DROP TABLE sim_cluster; DROP TABLE sim_index; DROP TABLE sim_index_column; DROP TABLE sim_index_partition;"
        " DROP TABLE sim_index_part_key_column; PRAGMA user_version = 13;");
    db->CloseThreadConnection();
  }
  auto admin = ServerSession::Logon("SYSTEM", pw, "DEMO");
  Rows r;
  admin->db().Execute(
      "SELECT (SELECT count(*) FROM sim_cluster) || (SELECT count(*) FROM sim_index) ||"
      " (SELECT count(*) FROM sim_index_partition)",
      {}, &r);
  // Three counts joined without a separator: 2 clusters, 3 indexes and 3 index partitions. A count
  // of two digits would make this text ambiguous.
  EXPECT_EQ(r.at(0, 0), "233");
  Rows v;
  admin->db().Execute("PRAGMA user_version", {}, &v);
  EXPECT_EQ(v.at(0, 0), "19");
}

// Layout 15 added the recovery tool's image copies, whose tags the restore pages list.
TEST_F(DatabaseTest, AnEarlierLayoutGainsTheImageCopiesOfTheRecoveryTool) {
  const std::string pw = sim::DemoPassword();
  {
    auto db = Database::Open(ResolveService("DEMO"));
    // IF EXISTS lets the script run whether or not a newly made database already has this table.
    db->ExecScript("DROP TABLE IF EXISTS plov_copy; PRAGMA user_version = 14;");
    db->CloseThreadConnection();
  }
  auto admin = ServerSession::Logon("SYSTEM", pw, "DEMO");
  Rows r;
  admin->db().Execute("SELECT count(*) FROM plov_copy", {}, &r);
  EXPECT_EQ(r.at(0, 0), "0");
  Rows v;
  admin->db().Execute("PRAGMA user_version", {}, &v);
  EXPECT_EQ(v.at(0, 0), "19");
}

// The check of a password against a user's hash keeps nothing and answers 0 or 1.
TEST_F(DatabaseTest, PasswordCheckOfTheSteps) {
  // The password holds a blank, both kinds of quote and an "@", characters that would suffer if it
  // were pasted into a text somewhere on its way instead of being bound.
  sim::SetUser("DEMO", "CHECKED", "a b'\"@c", false);
  auto admin = ServerSession::Logon("SYSTEM", sim::DemoPassword(), "DEMO");
  Rows r;
  // The four answers stand side by side: right password 1, the same without its last character 0,
  // empty password 0, no hash 0. The last has to be 0 and not NULL, because joining a NULL with ||
  // would make the whole result NULL.
  admin->db().Execute(
      "SELECT sim_password_ok(password_hash, :right) || sim_password_ok(password_hash, :wrong) ||"
      " sim_password_ok(password_hash, '') || sim_password_ok(NULL, :right) FROM sim_user WHERE name = 'CHECKED'",
      {Bind::Text(":right", "a b'\"@c"), Bind::Text(":wrong", "a b'\"@")}, &r);
  EXPECT_EQ(r.at(0, 0), "1000");
}

// The simulator's reading of type specifications and bodies: what each
// declares, and an error for any text it cannot read.
TEST_F(DatabaseTest, TheReadingOfTypeSpecifications) {
  auto admin = ServerSession::Logon("SYSTEM", sim::DemoPassword(), "DEMO");
  // The result begins with the error text and a "|", so a specification that was read without
  // error gives a text starting with "|". The argument what is an SQL expression pasted into the
  // statement, while the specification itself goes in as a bind.
  auto read = [&](const std::string& text, const std::string& what) {
    Rows r;
    admin->db().Execute("SELECT sim_type(:t, 'error') || '|' || " + what, {Bind::Text(":t", text)}, &r);
    return r.at(0, 0);
  };
  // The attribute "a,b" has a comma inside its quotes, and NUMBER(8, 2) has one inside brackets;
  // neither may split the list. Quoted names keep their case, while plain ones such as m and o.x
  // come out in upper case.
  const std::string spec =
      "TYPE \"S\".\"T\" AS OBJECT (\"a,b\" NUMBER(8, 2), n char varying(3), d double precision, "
      "MAP MEMBER FUNCTION m (p IN OUT REF o.x, q DATE) RETURN REF s.y , PRAGMA RESTRICT_REFERENCES (M,WNDS,RNPS),"
      " PRAGMA RESTRICT_REFERENCES (DEFAULT,WNPS))";
  EXPECT_EQ(read(spec,
                 "sim_type(:t, 'owner') || '.' || sim_type(:t, 'name') || ' ' || sim_type(:t, 'nattr') || ' ' ||"
                 " sim_type(:t, 'nmeth') || ' ' || sim_type(:t, 'nref')"),
            "|S.T 3 1 2");
  EXPECT_EQ(read(spec,
                 "sim_type(:t, 'attr', 1, 'name') || ';' || sim_type(:t, 'attr', 1, 'precision') || ';' ||"
                 " sim_type(:t, 'attr', 1, 'scale') || ';' || sim_type(:t, 'attr', 2, 'type_name') || ';' ||"
                 " sim_type(:t, 'attr', 2, 'length') || ';' || sim_type(:t, 'attr', 3, 'type_name')"),
            "|a,b;8;2;CHAR VARYING;3;DOUBLE PRECISION");
  EXPECT_EQ(read(spec,
                 "sim_type(:t, 'meth', 1, 'name') || ';' || sim_type(:t, 'meth', 1, 'flavour') || ';' ||"
                 " sim_type(:t, 'meth', 1, 'ret_ref') || ' ' || sim_type(:t, 'meth', 1, 'ret_owner') || '.' ||"
                 " sim_type(:t, 'meth', 1, 'ret_name') || ';' || sim_type(:t, 'meth', 1, 'wnds') ||"
                 " sim_type(:t, 'meth', 1, 'wnps') || sim_type(:t, 'meth', 1, 'rnps') || ';' ||"
                 " sim_type(:t, 'param', 1, 'mode', 1) || ' ' || sim_type(:t, 'param', 1, 'type_owner', 1) ||"
                 " ';' || sim_type(:t, 'param', 1, 'mode', 2) || ' ' || sim_type(:t, 'param', 1, 'type_owner', 2)"),
            "|M;MAP;REF S.Y;TRUEFALSETRUE;IN OUT O;IN ");
  Rows body;
  // For a body only the head is read. The rest has to come back letter for letter, with its
  // leading and trailing blanks and the single quote that has no partner.
  admin->db().Execute(
      "SELECT sim_type(:t, 'body_owner') || '.' || sim_type(:t, 'body_name') || '[' || sim_type(:t, 'body_rest') || "
      "']'",
      {Bind::Text(":t", "TYPE BODY \"S\".\"T\" is it's \"x\" end; ")}, &body);
  EXPECT_EQ(body.at(0, 0), "S.T[ is it's \"x\" end; ]");
  // Texts it cannot read are errors, never a crash.
  for (const char* bad :
       {"", "TYPE", "TYPE T AS", "TYPE T AS OBJECT (", "TYPE T AS OBJECT (A NUMBER(", "TYPE \"T",
        "TYPE T AS OBJECT (MEMBER FUNCTION F)", "TYPE T AS OBJECT (A NUMBER, PRAGMA RESTRICT_REFERENCES (G,WNDS))",
        "TYPE T AS OBJECT (MEMBER PROCEDURE P RETURN NUMBER)", "TYPE T AS OBJECT (A NUMBER)) x",
        "TYPE T AS OBJECT (A REF)", "TYPE T AS VARRAY(0) OF NUMBER", "TYPE T AS VARRAY OF NUMBER",
        "TYPE T AS TABLE NUMBER", "TYPE T AS TABLE OF", "TYPE T AS VARRAY(5) OF NUMBER x"}) {
    // The counts of attributes and methods are asked of the same unreadable text, so those calls
    // have to return too. The error stands first in the result, and rfind with position 0 tests
    // just whether the text starts with "QMR-".
    const std::string out = read(bad, "sim_type(:t, 'nattr') || sim_type(:t, 'nmeth')");
    EXPECT_EQ(out.rfind("QMR-", 0), 0u) << bad << ": " << out;
  }
  EXPECT_EQ(read("TYPE S.T", "sim_type(:t, 'nattr')"), "|0");  // an incomplete type
  // Collection types: the kind, the size of a varying array and the element's datatype.
  const std::string elem =
      "sim_type(:t, 'collection') || ';' || sim_type(:t, 'upper_bound') || ';' || sim_type(:t, 'elem', 1, 'ref') || "
      "' ' || sim_type(:t, 'elem', 1, 'type_owner') || '.' || sim_type(:t, 'elem', 1, 'type_name') || ';' || "
      "sim_type(:t, 'elem', 1, 'length') || ',' || sim_type(:t, 'elem', 1, 'precision') || ',' || "
      "sim_type(:t, 'elem', 1, 'scale') || ';' || sim_type(:t, 'nref') || sim_type(:t, 'nattr')";
  // The blank before the dot is what is left of an absent REF and an absent owner. The closing 00
  // is the number of referenced types and of attributes, both none for a collection of NUMBER.
  EXPECT_EQ(read("TYPE \"S\".\"A\" AS VARRAY(12) OF NUMBER(10, 2)", elem), "|VARYING ARRAY;12; .NUMBER;,10,2;00");
  EXPECT_EQ(read("TYPE S.A AS VARYING ARRAY (3) OF varchar2(30);", elem), "|VARYING ARRAY;3; .VARCHAR2;30,,;00");
  // ADDRESS names no owner, so it takes S from the collection itself. The closing 10 means one
  // referenced type and no attributes.
  EXPECT_EQ(read("TYPE S.L AS TABLE OF REF ADDRESS", elem), "|TABLE;;REF S.ADDRESS;,,;10");
  // A named type counts as referenced even without REF, and its quoted owner and name keep their
  // case and the blank.
  EXPECT_EQ(read("TYPE S.L AS TABLE OF \"o\".\"x y\"", elem), "|TABLE;; o.x y;,,;10");
}

// A database of the seventh layout gains the grants on tables, the
// dictionary views of the users' schemas and the administrators' further
// privileges.
TEST_F(DatabaseTest, TheSeventhLayoutGainsGrantsAndTheUsersViews) {
  const std::string pw = sim::DemoPassword();
  {
    auto db = Database::Open(ResolveService("DEMO"));
    // The privilege is deleted from those who hold it, so that the check after the logon shows the
    // upgrade granting it and not a left-over of the new database.
    db->ExecScript(
        "DROP VIEW sim_v_user_tab_columns; DROP VIEW sim_v_user_tables; DROP VIEW sim_v_tables;"
        "DROP TABLE sim_tab_privilege; DELETE FROM sim_sys_privilege WHERE privilege = 'SELECT ANY DICTIONARY';"
        "PRAGMA user_version = 7;");
    db->CloseThreadConnection();
  }
  auto admin = ServerSession::Logon("SYSTEM", pw, "DEMO");
  EXPECT_TRUE(admin->HasPrivilege("SELECT ANY DICTIONARY"));
  Rows r;
  admin->db().Execute(
      "SELECT count(*) FROM sqlite_master WHERE name IN ('sim_v_tables', 'sim_tab_privilege', 'sim_v_user_tables',"
      " 'sim_v_user_tab_columns')",
      {}, &r);
  // The table and the three views are counted by name in sqlite_master, which lists both kinds.
  EXPECT_EQ(r.at(0, 0), "4");
}

// A database of the fifteenth layout gains the grant option of privileges on
// objects, and its administrators GRANT ANY OBJECT PRIVILEGE.
TEST_F(DatabaseTest, TheFifteenthLayoutGainsTheGrantOption) {
  const std::string pw = sim::DemoPassword();
  {
    auto db = Database::Open(ResolveService("DEMO"));
    // Two separate steps of the upgrade are undone here: the table that records the grant option
    // and the administrators' privilege. Each has its own check below.
    db->ExecScript(
        "DROP TABLE sim_tab_grant_option; DELETE FROM sim_sys_privilege WHERE privilege = 'GRANT ANY OBJECT PRIVILEGE';"
        "PRAGMA user_version = 15;");
    db->CloseThreadConnection();
  }
  auto admin = ServerSession::Logon("SYSTEM", pw, "DEMO");
  EXPECT_TRUE(admin->HasPrivilege("GRANT ANY OBJECT PRIVILEGE"));
  Rows r;
  admin->db().Execute("SELECT count(*) FROM sqlite_master WHERE name = 'sim_tab_grant_option'", {}, &r);
  EXPECT_EQ(r.at(0, 0), "1");
  Rows v;
  admin->db().Execute("PRAGMA user_version", {}, &v);
  EXPECT_EQ(v.at(0, 0), "19");
}

// The tables of the refresh groups, their members and the rollback segments are dropped, and a
// database marked as layout 16 has to get the three back when it is opened.
TEST_F(DatabaseTest, TheSixteenthLayoutGainsTheRefreshGroups) {
  const std::string pw = sim::DemoPassword();
  {
    auto db = Database::Open(ResolveService("DEMO"));
    db->ExecScript(
        "DROP TABLE sim_refresh_group; DROP TABLE sim_refresh_group_member; DROP TABLE sim_rollback_segment;"
        "PRAGMA user_version = 16;");
    db->CloseThreadConnection();
  }
  auto admin = ServerSession::Logon("SYSTEM", pw, "DEMO");
  Rows r;
  admin->db().Execute(
      "SELECT count(*) FROM sqlite_master WHERE name IN ('sim_refresh_group', 'sim_refresh_group_member',"
      " 'sim_rollback_segment')",
      {}, &r);
  EXPECT_EQ(r.at(0, 0), "3");
  Rows v;
  admin->db().Execute("PRAGMA user_version", {}, &v);
  EXPECT_EQ(v.at(0, 0), "19");
}

// Layout 19: the dictionary's tables are the engine's, the tables users made
// are the dictionary's, and the client library's sequences are SYSTEM's.
TEST_F(DatabaseTest, TheSeventeenthLayoutGainsOneDictionary) {
  const std::string pw = sim::DemoPassword();
  {
    auto db = Database::Open(ResolveService("DEMO"));
    // Three states are set up. SALES.CUSTOMERS loses its engine table while its dictionary rows
    // stay, KYBOPER.OLD_NOTES is an engine table made past the dictionary, and zk_sequence holds a
    // sequence outside sim_sequence. The upgrade has to bring each pair together.
    db->ExecScript(
        "DROP TABLE \"SALES.CUSTOMERS\"; CREATE TABLE \"KYBOPER.OLD_NOTES\" (\"TXT\" VARCHAR2(20), \"N\" NUMBER);"
        "CREATE TABLE zk_sequence (name TEXT PRIMARY KEY, value INTEGER NOT NULL, increment INTEGER NOT NULL);"
        "INSERT INTO zk_sequence VALUES ('ZK_RUN', 41, 1); PRAGMA user_version = 17;");
    db->CloseThreadConnection();
  }
  auto admin = ServerSession::Logon("SYSTEM", pw, "DEMO");
  // Returns the single value of a query. Any other number of rows gives a text such as "<0 rows>",
  // so a missing row shows up as a readable mismatch instead of a read outside the result.
  auto one = [&](const char* sql) {
    Rows r;
    admin->db().Execute(sql, {}, &r);
    return r.count() == 1 ? r.at(0, 0) : "<" + std::to_string(r.count()) + " rows>";
  };
  EXPECT_EQ(one("SELECT count(*) FROM sqlite_master WHERE name = 'SALES.CUSTOMERS'"), "1");
  // The declared VARCHAR2(20) keeps its 20, and a NUMBER without a size is entered with a data
  // length of 22.
  EXPECT_EQ(one("SELECT group_concat(c, ', ') FROM (SELECT name || ' ' || datatype || ' ' || data_length AS c"
                " FROM sim_column WHERE owner = 'KYBOPER' AND table_name = 'OLD_NOTES' ORDER BY position)"),
            "TXT VARCHAR2 20, N NUMBER 22");
  // The old table held the value 41 with an increment of 1, and the sequence goes on at 41 + 1 =
  // 42. A number already given out is thus not given again.
  EXPECT_EQ(one("SELECT last_number FROM sim_sequence WHERE owner = 'SYSTEM' AND name = 'ZK_RUN'"), "42");
  // The old table is gone after its rows were moved, so there is one place left that holds the
  // sequence.
  EXPECT_EQ(one("SELECT count(*) FROM sqlite_master WHERE name = 'zk_sequence'"), "0");
  EXPECT_EQ(one("PRAGMA user_version"), "19");
}

}  // namespace
