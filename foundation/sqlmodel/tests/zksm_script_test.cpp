// Script files run statement by statement in one transaction, on the
// embedded repository and on PostgreSQL.
#include <gtest/gtest.h>

#include <string>

#include "plat/server/simulator.h"
#include "plat/testing/pgserver.h"
#include "zkdb_connection.h"
#include "zkdb_txn.h"
#include "zkex_exception.h"
#include "zksm_sql.h"
#include "zksm_test_support.h"
#include "zkva_int.h"

namespace {

// Drives ZKSM_Sql::ExecuteFile with small script files and checks by row counts, statuses and
// messages what ran. SetUp logs on to the backend named by the test parameter, so each test runs
// once per backend, and both SetUp and TearDown drop the two zs_ tables. A test writes its script,
// runs it in a read-write transaction and then reads the result in a separate read-only one, so it
// sees committed work. Some tests hook in callbacks that go on after an error or record statement
// texts instead of running them.
const char* kSample =
    "-- the sample script; a ; in a comment ends nothing\n"
    "CREATE TABLE zs_one (id INTEGER, name VARCHAR(30));\n"
    "INSERT INTO zs_one VALUES (1, 'a;b'); INSERT INTO zs_one VALUES (2, '-- no comment');\n"
    "/* a block comment;\n   over two lines; */\n"
    "DROP TABLE zs_missing;\n"
    ";\n"
    "INSERT INTO zs_one\n  VALUES (3, 'it''s');\n";

class Script : public zksm_test::SqlEnv, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    SqlEnv::SetUp();
    ZKST_String connect;
    BackendLogon(GetParam(), connect);
    // GTEST_SKIP inside BackendLogon returns from that helper alone, so without this check SetUp
    // would go on to connect with an empty logon.
    if (IsSkipped()) return;
    ZKDB_Connection::ConnectToRepository(connect);
    Drop();
  }
  void TearDown() override {
    // TearDown also runs after a skipped SetUp, when there is no repository connection to drop
    // tables on.
    if (ZKDB_Connection::RepositoryConnected()) {
      Drop();
      ZKDB_Connection::DisconnectRepository();
    }
    ZKMM_Message::Purge();
    SqlEnv::TearDown();
  }
  // IF EXISTS lets this run before a test has created anything as well as after it.
  void Drop() {
    ZKDB_ReadWriteRepositoryTxn t;
    t.ExecuteSql(ZKST_String("DROP TABLE IF EXISTS zs_one"), nullptr);
    t.ExecuteSql(ZKST_String("DROP TABLE IF EXISTS zs_two"), nullptr);
    t.Commit();
  }
  long Count(const char* table) {
    ZKDB_ReadOnlyRepositoryTxn t;
    ZKVA_Int n;
    ZKLI_List out;
    // The query's one result column is stored straight into n, which must therefore outlive the
    // Select.
    out.Append(&n);
    t.Select(ZKST_String(std::string("SELECT count(*) FROM ") + table), nullptr, &out);
    t.Commit();
    return n;
  }
  // Runs a script file in one transaction and commits, as a repository step does.
  void Run(const std::string& name, const std::string& text, ZKSM_Sql* sql = nullptr) {
    WriteFile(name, text);
    ZKSM_Sql own;
    ZKDB_ReadWriteRepositoryTxn t;
    (sql ? sql : &own)->ExecuteFile(t, ZKST_String(path(name)));
    // Reached only when ExecuteFile returns; if it throws, this commit is skipped.
    t.Commit();
  }
};

// Three rows mean that dropping the absent zs_missing and the lone ";" did not stop the script,
// and that the quoted "--" did not swallow the rest of its line.
TEST_P(Script, SampleRunsEveryStatementInOrder) {
  Run("sample.sql", kSample);
  EXPECT_EQ(Count("zs_one"), 3);
  ZKDB_ReadOnlyRepositoryTxn t;
  ZKST_String name;
  ZKLI_List out;
  out.Append(&name);
  t.Select(ZKST_String("SELECT name FROM zs_one WHERE id = 1"), nullptr, &out);
  t.Commit();
  EXPECT_EQ(name.Text(), "a;b");
}

// The file is short.sql but the script is asked for as "short". The count also proves that the
// table exists, as the query would fail without it.
TEST_P(Script, FileNameTakesTheDefaultExtension) {
  WriteFile("short.sql", "CREATE TABLE zs_one (id INTEGER);\n");
  ZKSM_Sql sql;
  ZKDB_ReadWriteRepositoryTxn t;
  sql.ExecuteFile(t, ZKST_String(path("short")));
  t.Commit();
  EXPECT_EQ(Count("zs_one"), 0);
}

TEST_P(Script, FailingStatementCommitsWhatRanAndSignals7031) {
  const std::string text =
      "CREATE TABLE zs_one (id INTEGER);\n"
      "INSERT INTO zs_one VALUES (1);\nINSERT INTO zs_one VALUES (2);\n"
      "CREATE TABLE zs_one (id INTEGER);\n"
      "INSERT INTO zs_one VALUES (3);\n";
  WriteFile("fail.sql", text);
  try {
    ZKSM_Sql sql;
    // The test never commits this transaction, so the two rows counted at the end were committed
    // by ExecuteFile itself.
    ZKDB_ReadWriteRepositoryTxn t;
    sql.ExecuteFile(t, ZKST_String(path("fail.sql")));
    FAIL() << "the failing statement ended nothing";
  } catch (const ZKEX_Exception& e) {
    EXPECT_EQ(e.Status(), 7031);
  }
  bool found = false;
  for (const auto& [number, text] : Messages())
    if (number == 7031) {
      found = true;
      // The text is template 7031 with the filled-in template 7837 as its insert.
      EXPECT_EQ(text, "SQL error: The SQL script " + path("fail.sql") + " failed.");
    }
  EXPECT_TRUE(found);
  // the two inserts before the failure were committed; the one after never ran
  EXPECT_EQ(Count("zs_one"), 2);
}

// An error callback that lets the script go on, counting what it was offered.
struct GoOn : ZKPR_ErrorCallback {
  // A pointer, so that clones made by copying count into the test's own variable.
  int* calls;
  ZKPR_ErrorCallback* Clone() const override { return new GoOn(*this); }
  // Turning 7031 into 7083 tells the runner to go on; another status is handed back unchanged. The
  // purge removes the messages of the ignored failure.
  long ProcessError(long status, std::string&) override {
    ++*calls;
    ZKMM_Message::Purge();
    return status == 7031 ? 7083 : status;
  }
};

TEST_P(Script, ErrorCallbackIgnoreGoesOnWithTheNextStatement) {
  int calls = 0;
  GoOn cb;
  cb.calls = &calls;
  ZKSM_Sql sql;
  sql.ErrorCallback(cb);
  Run("ignore.sql",
      "CREATE TABLE zs_one (id INTEGER);\nINSERT INTO zs_nowhere VALUES (1);\nINSERT INTO zs_one VALUES (1);\n", &sql);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Count("zs_one"), 1);
}

// A file callback that records what would run instead of running it.
struct Record : ZKSM_FileCallback {
  std::vector<std::string>* texts;
  ZKPR_AstCallback* Clone() const override { return new Record(*this); }
  // Nothing is executed here: the text that would have been run is stored, so these scripts may
  // name objects that do not exist.
  void ProcessAst(zkpr_tree* tree) override {
    size_t n = 0;
    texts->push_back(StatementText(tree, Parser()->Saved_source(), &n));
  }
};

TEST_P(Script, ExecuteIsWrappedAndUnitsGetThePostfix) {
  SetReg("", "PLSQL_POSTFIX", "\n/");
  std::vector<std::string> texts;
  Record cb;
  cb.texts = &texts;
  ZKSM_Sql sql;
  sql.AstCallback(cb);
  Run("units.sql",
      "EXECUTE pkg.proc(1);\nEXECUTE IMMEDIATE 'x';\n"
      "-- the next one\n/* twice */ execute   p2;\n"
      "CREATE OR REPLACE PACKAGE BODY k AS PROCEDURE p IS BEGIN NULL; END; END k;\n/\n"
      "DROP TRIGGER tr;\nCREATE TABLE zs_one (id INTEGER);\n;\n",
      &sql);
  // A called procedure is wrapped in BEGIN and END with its leading comments kept inside, while
  // EXECUTE IMMEDIATE stays bare. The package body and DROP TRIGGER get the postfix, CREATE TABLE
  // does not. The "/" line adds no entry.
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "BEGIN\npkg.proc(1);\nEND;", "EXECUTE IMMEDIATE 'x'",
                       "BEGIN\n-- the next one\n/* twice */ p2;\nEND;",
                       "CREATE OR REPLACE PACKAGE BODY k AS PROCEDURE p IS BEGIN NULL; END; END k\n/",
                       "DROP TRIGGER tr\n/", "CREATE TABLE zs_one (id INTEGER)",
                       ""}));  // the lone ";" arrives, with nothing to run
}

TEST_P(Script, TriggerBodyRunsAsOneStatement) {
  if (pg_) GTEST_SKIP() << "trigger bodies in this form are the embedded server's";
  Run("trigger.sql",
      "CREATE TABLE zs_one (id INTEGER);\nCREATE TABLE zs_two (id INTEGER);\n"
      "CREATE TRIGGER zs_tr AFTER INSERT ON zs_one BEGIN\n  INSERT INTO zs_two VALUES (new.id);\nEND;\n"
      "INSERT INTO zs_one VALUES (7);\n");
  EXPECT_EQ(Count("zs_two"), 1);
}

TEST_P(Script, BadInputIsRefusedWithLineAndFileBeforeItRuns) {
  const struct {
    const char* name;
    // A std::string because the "nul" text holds a zero byte, at which a plain C string would end.
    // Its length is given as 66: 34 bytes for the first line, 29 up to the closing parenthesis,
    // then the NUL, ";" and newline.
    std::string text;
    long status;
  } cases[] = {
      {"unterminated", "CREATE TABLE zs_one (id INTEGER);\nINSERT INTO zs_one VALUES ('abc);\n", 7064},
      {"nul", std::string("CREATE TABLE zs_one (id INTEGER);\nINSERT INTO zs_one VALUES (1)\0;\n", 66), 7198},
      {"utf8", "CREATE TABLE zs_one (id INTEGER);\nINSERT INTO zs_one VALUES ('\xC3\x28');\n", 7198},
      {"long", "CREATE TABLE zs_one (id INTEGER);\nINSERT INTO zs_one VALUES ('" + std::string(10 << 20, 'x') + "');\n",
       7194},
      {"piece", "CREATE TABLE zs_one (id INTEGER);\nINSERT INTO zs_one VALUES ('" + std::string(2000, 'x') + "');\n",
       7194},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier case may have run its CREATE TABLE, which would make this case fail for the wrong
    // reason.
    Drop();
    const std::string file = std::string(c.name) + ".sql";
    WriteFile(file, c.text);
    {
      ZKSM_Sql sql;
      ZKDB_ReadWriteRepositoryTxn t;
      try {
        sql.ExecuteFile(t, ZKST_String(path(file)));
        ADD_FAILURE() << "bad input ran";
      } catch (const ZKEX_Exception& e) {
        EXPECT_EQ(e.Status(), c.status);
      }
      t.Commit();
    }
    auto m = Messages();
    ASSERT_GE(m.size(), 2u);
    EXPECT_EQ(m[0].first, c.status);
    EXPECT_NE(m[0].second.find("ine 2"), std::string::npos) << m[0].second;
    EXPECT_EQ(m.back().second, "SQL error: The SQL script " + path(file) + " failed.");
    // the half-read statement never ran
    bool exists;
    {
      ZKDB_ReadOnlyRepositoryTxn r;
      exists = r.TableExists(ZKST_String("zs_one"));
      r.Commit();
    }
    // Whether the first line's CREATE TABLE ran before the refusal is left open; if it did, the
    // table must be empty.
    if (exists) {
      EXPECT_EQ(Count("zs_one"), 0);
    }
  }
}

// The backend name becomes the test name's suffix, so a new value may contain only characters that
// gtest accepts there.
INSTANTIATE_TEST_SUITE_P(Servers, Script, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace
