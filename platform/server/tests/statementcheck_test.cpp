// The names of users' tables as the server keeps them.
#include "plat/server/statementcheck.h"

#include <gtest/gtest.h>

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
  struct Case {
    const ServerSession* as;
    const char* sql;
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
    plat::srv::StatementCheck::Scope scope(check, *c.as, c.sql);
    EXPECT_EQ(check.Resolve(c.sql), c.resolved) << c.sql;
  }
}

}  // namespace
