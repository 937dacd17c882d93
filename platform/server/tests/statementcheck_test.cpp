// The names of users' tables as the server keeps them.
#include "plat/server/statementcheck.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "plat/server/database.h"
#include "plat/server/sequence.h"
#include "plat/server/servererror.h"
#include "plat/server/serversession.h"
#include "plat/server/simulator.h"
#include "plat/testing/fixture.h"

namespace {

using plat::srv::ServerSession;

class StatementCheckTest : public plat::testing::TempEnv {};

TEST_F(StatementCheckTest, TablesOfUsersSchemasAreNamedByTheirOwner) {
  const std::string pw = plat::srv::sim::DemoPassword();
  auto oper = ServerSession::Logon("KYBOPER", pw, "DEMO");
  auto sys = ServerSession::Logon("SYSTEM", pw, "DEMO");
  // A table of KYBOPER is stored under one quoted name with the dot inside it, "KYBOPER.T". Where
  // a query reads it without an alias, AS "T" is added so that t.a still finds its column; a given
  // alias such as x stays alone. INSERT and UPDATE targets get the new name without AS, and
  // literals and comments are left as they are.
  struct Case {
    // Borrowed from the two sessions above, which must outlive the table.
    const ServerSession* as;
    const char* sql;
    // SYSTEM's own tables keep their plain names, so SYSTEM.memo becomes "MEMO" and t stays t.
    // KYB_JOBS, dual and a name in an unknown schema pass unchanged.
    const char* resolved;
  } cases[] = {
      {oper.get(), "SELECT a FROM t", "SELECT a FROM \"KYBOPER.T\" AS \"T\""},
      {oper.get(), "select t.a from t x, u where x.a = 1",
       "select t.a from \"KYBOPER.T\" x, \"KYBOPER.U\" AS \"U\" where x.a = 1"},
      {oper.get(), "INSERT INTO t (a) VALUES ('FROM t')", "INSERT INTO \"KYBOPER.T\" (a) VALUES ('FROM t')"},
      {oper.get(), "CREATE TABLE IF NOT EXISTS t (a)", "CREATE TABLE IF NOT EXISTS \"KYBOPER.T\" (a)"},
      {oper.get(), "SELECT * FROM SYSTEM.memo m", "SELECT * FROM \"MEMO\" m"},
      {oper.get(), "SELECT * FROM KYB_JOBS, dual", "SELECT * FROM KYB_JOBS, dual"},
      {oper.get(), "SELECT count(*) FROM (SELECT a FROM t) q", "SELECT count(*) FROM (SELECT a FROM \"KYBOPER.T\" AS \"T\") q"},
      {oper.get(), "UPDATE t SET a = 1 WHERE a IN (SELECT b FROM u)",
       "UPDATE \"KYBOPER.T\" SET a = 1 WHERE a IN (SELECT b FROM \"KYBOPER.U\" AS \"U\")"},
      {oper.get(), "SELECT x.nextval, upper(a) FROM t JOIN v ON t.a = v.a",
       "SELECT x.nextval, upper(a) FROM \"KYBOPER.T\" AS \"T\" JOIN \"KYBOPER.V\" AS \"V\" ON t.a = v.a"},
      {oper.get(), "-- FROM t\nDELETE FROM t", "-- FROM t\nDELETE FROM \"KYBOPER.T\" AS \"T\""},
      {oper.get(), "CREATE INDEX i ON t (a)", "CREATE INDEX \"KYBOPER.I\" ON \"KYBOPER.T\" (a)"},
      {oper.get(), "CREATE VIEW v AS SELECT a FROM t",
       "CREATE VIEW \"KYBOPER.V\" AS SELECT a FROM \"KYBOPER.T\" AS \"T\""},
      {oper.get(), "DROP TABLE IF EXISTS t", "DROP TABLE IF EXISTS \"KYBOPER.T\""},
      {oper.get(), "ALTER TABLE t RENAME TO t2", "ALTER TABLE \"KYBOPER.T\" RENAME TO \"KYBOPER.T2\""},
      {oper.get(), "ALTER TABLE t RENAME COLUMN a TO b", "ALTER TABLE \"KYBOPER.T\" RENAME COLUMN a TO b"},
      // The names of a WITH clause's queries stay; the tables they read are the user's.
      {oper.get(), "WITH RECURSIVE g(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM g WHERE x < 3) SELECT x FROM g",
       "WITH RECURSIVE g(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM g WHERE x < 3) SELECT x FROM g"},
      {oper.get(), "with a as (select * from t), b as (select * from a) select * from b, u",
       "with a as (select * from \"KYBOPER.T\" AS \"T\"), b as (select * from a) select * from b, "
       "\"KYBOPER.U\" AS \"U\""},
      {oper.get(), "INSERT INTO t WITH g AS (SELECT 2) SELECT * FROM g",
       "INSERT INTO \"KYBOPER.T\" WITH g AS (SELECT 2) SELECT * FROM g"},
      // A name given inside a subquery is that subquery's only.
      {oper.get(), "SELECT * FROM (WITH t AS (SELECT 1) SELECT * FROM t), t",
       "SELECT * FROM (WITH t AS (SELECT 1) SELECT * FROM t), \"KYBOPER.T\" AS \"T\""},
      {sys.get(), "SELECT a FROM t", "SELECT a FROM t"},
      {sys.get(), "SELECT KYBOPER.t.a FROM kyboper.t", "SELECT \"T\".a FROM \"KYBOPER.T\" AS \"T\""},
      {sys.get(), "SELECT 1 FROM nosuch.t", "SELECT 1 FROM nosuch.t"},
  };
  for (const Case& c : cases) {
    plat::srv::StatementCheck& check = const_cast<ServerSession*>(c.as)->db().Check();
    // The scope tells the check whose names these are and must stand before Resolve, which gets
    // only the text: "SELECT a FROM t" resolves differently for the two sessions.
    plat::srv::StatementCheck::Scope scope(check, *c.as, c.sql);
    EXPECT_EQ(check.Resolve(c.sql), c.resolved) << c.sql;
  }
}

// The engine's interfaces that hand out or take an address are off on a
// connection the checks are installed on.
TEST_F(StatementCheckTest, TheEnginesTokenizerAndExtensionInterfacesAreOff) {
  auto oper = ServerSession::Logon("KYBOPER", plat::srv::sim::DemoPassword(), "DEMO");
  // A bare connection beside the server's own shows that constructing a StatementCheck is enough
  // to turn the interfaces off.
  sqlite3* own = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &own), SQLITE_OK);
  // Switched on first, so that a 0 read later is the check's doing and not the engine's default.
  sqlite3_db_config(own, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 1, nullptr);
  {
    // Lives in this block so that it is destroyed before the connection it was installed on is
    // closed.
    plat::srv::StatementCheck installed(own);
    for (sqlite3* conn : {oper->db().Connection(), own}) {
      // Neither on nor off: a query that wrote nothing would leave -1 and fail the test.
      int tokenizer = -1, extensions = -1;
      // A value of -1 changes nothing; SQLite only reports the present setting through the
      // pointer.
      sqlite3_db_config(conn, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, -1, &tokenizer);
      sqlite3_db_config(conn, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, -1, &extensions);
      EXPECT_EQ(tokenizer, 0);
      EXPECT_EQ(extensions, 0);
    }
  }
  sqlite3_close(own);
}

// Sequence statements and the numbers of a sequence, as the server gives them.
TEST_F(StatementCheckTest, SequencesCountWithinTheirBounds) {
  const std::string pw = plat::srv::sim::DemoPassword();
  auto sys = ServerSession::Logon("SYSTEM", pw, "DEMO");
  auto oper = ServerSession::Logon("KYBOPER", pw, "DEMO");
  // Statements of both users run on this one connection; the session passed along decides whose
  // rights and schema apply.
  sqlite3* conn = sys->db().Connection();
  // Turns the outcome into a number, 0 for success, so that accepted and refused statements fit
  // one table.
  auto error = [&](const ServerSession& s, const char* sql) {
    try {
      plat::srv::RunSequenceStatement(conn, s, sql);
      return 0;
    } catch (const plat::srv::ServerError& e) {
      return e.number();
    }
  };
  // The rows run in order and build on each other: the second "twice" gives 955 only because the
  // first was created, and the sequences accepted here are counted through below.
  struct Case {
    const ServerSession* as;
    const char* sql;
    // Bounds must differ, so 3 to 3 is refused, and the start must lie within them: 5 is above a
    // maximum of 3, and 0 is below the minimum that holds when none is given. KYBOPER may create
    // in its own schema but not in SALES.
    int number;
  } cases[] = {
      {sys.get(), "CREATE SEQUENCE twice MAXVALUE 2 CYCLE", 0},
      {sys.get(), "create sequence once start with 2 maxvalue 2", 0},
      {sys.get(), "CREATE SEQUENCE same MINVALUE 3 MAXVALUE 3", 4004},
      {sys.get(), "CREATE SEQUENCE down INCREMENT BY -2 START WITH 3 MINVALUE 0 MAXVALUE 3", 0},
      {sys.get(), "CREATE SEQUENCE twice", 955},
      {sys.get(), "CREATE SEQUENCE zero INCREMENT BY 0", 4002},
      {sys.get(), "CREATE SEQUENCE high START WITH 5 MAXVALUE 3", 4008},
      {sys.get(), "CREATE SEQUENCE low START WITH 0", 4006},
      {sys.get(), "CREATE SEQUENCE odd START WITH x", 900},
      {sys.get(), "CREATE SEQUENCE \"a\"\"b\"", 900},
      {sys.get(), "CREATE SEQUENCE nobody.s", 1918},
      {sys.get(), "DROP SEQUENCE nosuch", 2289},
      {sys.get(), "DROP SEQUENCE once extra", 933},
      {oper.get(), "CREATE SEQUENCE SALES.intruder", 1031},
      {oper.get(), "DROP SEQUENCE SALES.ORDER_SEQ", 1031},
      {oper.get(), "CREATE SEQUENCE mine", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(error(*c.as, c.sql), c.number) << c.sql;
  auto next = [&](const char* owner, const char* name) -> int64_t {
    try {
      return plat::srv::NextSequenceValue(conn, owner, name);
    } catch (const plat::srv::ServerError& e) {
      // Puts a refusal in the same integer as a value: error 2289 becomes -3289, far from the
      // numbers these sequences give.
      return -1000 - e.number();
    }
  };
  // Created as "twice" without quotes, the name is kept in upper case, and that is how it is asked
  // for here.
  EXPECT_EQ(next("SYSTEM", "TWICE"), 1);
  EXPECT_EQ(next("SYSTEM", "TWICE"), 2);
  EXPECT_EQ(next("SYSTEM", "TWICE"), 1);  // it cycles
  // The first number is the start value itself. ONCE starts at its maximum of 2, so the second
  // call has nothing left and, without CYCLE, is refused.
  EXPECT_EQ(next("SYSTEM", "ONCE"), 2);
  EXPECT_EQ(next("SYSTEM", "ONCE"), -1000 - 8004);
  // Counts 3, 1 and would go on to -1, below the minimum of 0; the bound itself is never given
  // because the steps of 2 pass over it.
  EXPECT_EQ(next("SYSTEM", "DOWN"), 3);
  EXPECT_EQ(next("SYSTEM", "DOWN"), 1);
  EXPECT_EQ(next("SYSTEM", "DOWN"), -1000 - 8004);
  EXPECT_EQ(next("KYBOPER", "MINE"), 1);
  EXPECT_EQ(next("SYSTEM", "MINE"), -1000 - 2289);  // another schema's name
  EXPECT_TRUE(plat::srv::IsSequenceStatement("  create\n sequence x"));
  // SEQUENCE must be the second word, and a whole word: a table of that name does not count, nor
  // does SEQUENCES.
  EXPECT_FALSE(plat::srv::IsSequenceStatement("CREATE TABLE sequence (a)"));
  EXPECT_FALSE(plat::srv::IsSequenceStatement("CREATE SEQUENCES"));
}

}  // namespace
