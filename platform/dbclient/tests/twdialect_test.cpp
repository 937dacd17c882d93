// The fixed rewrites of the server dialect, for each backend.
#include <gtest/gtest.h>

#include "../src/twbackend.h"

namespace {

using plat::tw::Rewrite;

// Each input is rewritten twice, and matching is by token, so quoted text, quoted names and
// trailing comments come back untouched. A limiting ROWNUM test becomes 1=1, which keeps the
// surrounding WHERE or AND valid, and the bound moves to a LIMIT at the end: ROWNUM < 11 admits 10
// rows, hence LIMIT 10, and the closing semicolon goes.
TEST(Dialect, RewritesOutsideLiteralsOnly) {
  // SYSDATE counts in days only before a number or a parenthesis; before a column such as d the
  // minus is kept as it stands, and two dashes start a comment. For SQLite 1/24 becomes 1*1.0/24,
  // because integer division would give 0.
  struct Case {
    const char* in;
    const char* sqlite;
    const char* postgres;
  } cases[] = {
      {"SELECT USER FROM DUAL", "SELECT user() FROM DUAL", "SELECT UPPER(CURRENT_USER) FROM DUAL"},
      {"INSERT INTO t VALUES (:1,SYSDATE,NULL,:2)", "INSERT INTO t VALUES (:1,sysdate(),NULL,:2)",
       "INSERT INTO t VALUES ($1,LOCALTIMESTAMP(0),NULL,$2)"},
      {"SELECT 1 FROM x WHERE ROWNUM = 1", "SELECT 1 FROM x WHERE 1=1 LIMIT 1", "SELECT 1 FROM x WHERE 1=1 LIMIT 1"},
      {"SELECT a FROM x WHERE b = 2 AND ROWNUM < 11;", "SELECT a FROM x WHERE b = 2 AND 1=1 LIMIT 10",
       "SELECT a FROM x WHERE b = 2 AND 1=1 LIMIT 10"},
      {"UPDATE t SET a=:2 WHERE ROWID=:1", "UPDATE t SET a=:2 WHERE ROWID=:1", "UPDATE t SET a=$1 WHERE ctid=$2"},
      {"SELECT NVL(a, 0), s.NEXTVAL FROM t", "SELECT ifnull(a, 0), zk_nextval('S') FROM t",
       "SELECT COALESCE(a, 0), nextval('s') FROM t"},
      {"SELECT 'USER :1 SYSDATE', \"USER\" FROM t -- :9 ROWNUM = 1", "SELECT 'USER :1 SYSDATE', \"USER\" FROM t -- :9 ROWNUM = 1",
       "SELECT 'USER :1 SYSDATE', \"USER\" FROM t -- :9 ROWNUM = 1"},
      {"CREATE TABLE t (a VARCHAR2(30), b NUMBER, c DATE, d LONG, e LONG RAW, f RAW(16))",
       "CREATE TABLE t (a VARCHAR2(30), b NUMBER, c DATE, d LONG, e LONG RAW, f RAW(16))",
       "CREATE TABLE t (a varchar(30), b numeric, c timestamp(0), d text, e bytea, f bytea)"},
      {"SELECT t.user, x::int FROM t", "SELECT t.user, x::int FROM t", "SELECT t.user, x::int FROM t"},
      // ROWNUM outside a limiting predicate numbers the rows; SYSDATE plus or
      // minus a number counts in days
      {"SELECT ROWNUM, a FROM x ORDER BY ROWNUM DESC", "SELECT row_number() OVER (), a FROM x ORDER BY row_number() OVER () DESC",
       "SELECT row_number() OVER (), a FROM x ORDER BY row_number() OVER () DESC"},
      {"SELECT SYSDATE - 1, SYSDATE+1/24, SYSDATE - (2 * 3) FROM DUAL",
       "SELECT datetime(julianday(sysdate()) - (1)), datetime(julianday(sysdate()) + (1*1.0/24)), "
       "datetime(julianday(sysdate()) - ((2 * 3))) FROM DUAL",
       "SELECT (LOCALTIMESTAMP(0) - (1) * INTERVAL '1 day'), (LOCALTIMESTAMP(0) + (1/24) * INTERVAL '1 day'), "
       "(LOCALTIMESTAMP(0) - ((2 * 3)) * INTERVAL '1 day') FROM DUAL"},
      {"SELECT SYSDATE - d, SYSDATE -- x\n FROM t", "SELECT sysdate() - d, sysdate() -- x\n FROM t",
       "SELECT LOCALTIMESTAMP(0) - d, LOCALTIMESTAMP(0) -- x\n FROM t"},
  };
  // EXPECT lets the loop go on after a mismatch, and the streamed input tells which case failed.
  for (const Case& k : cases) {
    // The second argument picks the backend: false for the embedded SQLite one, true for
    // PostgreSQL.
    EXPECT_EQ(Rewrite(k.in, false).sql, k.sqlite) << k.in;
    EXPECT_EQ(Rewrite(k.in, true).sql, k.postgres) << k.in;
  }
}

// Numbers that neither a 64-bit integer nor a double holds digit for digit
// reach the embedded backend as their text's bytes; all others as written.
TEST(Dialect, NumbersKeepEveryDigitOnTheEmbeddedBackend) {
  // A minus that is a sign goes into the bytes, even across a blank (= - 1.23...), while one that
  // subtracts (a -987...) stays outside as an operator. 9223372036854775807 is the largest signed
  // 64-bit integer; the next number up still passes as written, and the one after it turns into
  // bytes. Digits inside names (t1, x2y) or run together with letters (12abc) are not taken as
  // numbers.
  struct Case {
    const char* in;
    const char* sqlite;
  } cases[] = {
      {"SELECT 1, 1.5, 1e3, .25, 9223372036854775807 FROM t", "SELECT 1, 1.5, 1e3, .25, 9223372036854775807 FROM t"},
      {"VALUES (98765432109876.125)", "VALUES (X'39383736353433323130393837362E313235')"},
      {"VALUES (-98765432109876.125, 9223372036854775809, 9223372036854775808)",
       "VALUES (X'2D39383736353433323130393837362E313235', X'39323233333732303336383534373735383039', 9223372036854775808)"},
      {"SELECT a -98765432109876.125 FROM t", "SELECT a -X'39383736353433323130393837362E313235' FROM t"},
      {"WHERE n = - 1.2345678901234567891", "WHERE n = X'2D312E32333435363738393031323334353637383931'"},
      {"SELECT 9.9E+125, 9.999999999999999999E+125, t1.c2, x2y FROM t1",
       "SELECT 9.9E+125, X'392E393939393939393939393939393939393939452B313235', t1.c2, x2y FROM t1"},
      {"SELECT '98765432109876.125' FROM t -- 98765432109876.125", "SELECT '98765432109876.125' FROM t -- 98765432109876.125"},
      {"SELECT 12abc FROM t", "SELECT 12abc FROM t"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(Rewrite(k.in, false).sql, k.sqlite) << k.in;
    EXPECT_EQ(Rewrite(k.in, true).sql, k.in) << k.in;  // the server's numbers are exact already
  }
}

// An owner is dropped only where it starts a dotted name and the next name follows the dot
// directly, so a.system, b.sys.x, "SYSTEM. zo" and the placeholder :SYSTEM stay. In
// SYSTEM.s.NEXTVAL the owner goes and s is the sequence; in sys.NEXTVAL, sys is itself the
// sequence although the check knows it as an owner.
TEST(Dialect, KnownOwnersAreDroppedOnTheEmbeddedBackend) {
  // The check compares upper-case names only, yet system.zo matches too: an unquoted name is
  // folded to upper case before it is asked about.
  const plat::tw::OwnerCheck known = [](std::string_view n) { return n == "SYSTEM" || n == "SYS"; };
  struct Case {
    const char* in;
    const char* sqlite;
  } cases[] = {
      {"SELECT 1 FROM SYSTEM.zo", "SELECT 1 FROM zo"},
      {"select system.zo.a, Sys.dual.dummy from system.zo, sys.dual", "select zo.a, dual.dummy from zo, dual"},
      {"DROP TABLE \"SYSTEM\".zo", "DROP TABLE zo"},
      {"DROP TABLE \"system\".zo", "DROP TABLE \"system\".zo"},  // a quoted name keeps its case
      {"SELECT 1 FROM NOSUCH.zo", "SELECT 1 FROM NOSUCH.zo"},
      {"SELECT a.system, b.sys.x FROM t a", "SELECT a.system, b.sys.x FROM t a"},
      {"SELECT 'SYSTEM.zo' FROM t -- SYSTEM.zo", "SELECT 'SYSTEM.zo' FROM t -- SYSTEM.zo"},
      {"SELECT SYSTEM.s.NEXTVAL FROM DUAL", "SELECT zk_nextval('S') FROM DUAL"},
      {"SELECT sys.NEXTVAL FROM DUAL", "SELECT zk_nextval('SYS') FROM DUAL"},
      {"SELECT SYSTEM. zo, SYSTEM FROM t", "SELECT SYSTEM. zo, SYSTEM FROM t"},
      {"SELECT MYSYSTEM.zo, :SYSTEM FROM t", "SELECT MYSYSTEM.zo, :SYSTEM FROM t"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(Rewrite(k.in, false, known).sql, k.sqlite) << k.in;
    // Passing the check must make no difference to the PostgreSQL text.
    EXPECT_EQ(Rewrite(k.in, true, known).sql, Rewrite(k.in, true).sql) << k.in;  // schemas of its own
  }
  // Without a check no owner counts as known, so the prefix stays.
  EXPECT_EQ(Rewrite("SELECT 1 FROM SYSTEM.zo", false).sql, "SELECT 1 FROM SYSTEM.zo");
}

// The derived table takes the alias the statement gives (t), or else the view's own name, so that
// columns qualified with either still resolve.
TEST(Dialect, DictionaryViewsBecomeDerivedTablesOverTheCatalogue) {
  const plat::tw::OwnerCheck known = [](std::string_view n) { return n == "SYS"; };
  const std::string tables_lite = "(SELECT TABLE_NAME FROM main.sim_v_user_tables)";
  // PostgreSQL folds unquoted names to lower case; upper() restores the form in which the
  // statements look them up.
  const std::string tables_pg =
      "(SELECT upper(table_name)::text AS TABLE_NAME FROM information_schema.tables"
      " WHERE table_schema = current_schema() AND table_type = 'BASE TABLE')";
  // The expected texts are std::string because they are joined at run time; a const char* into
  // such a temporary would dangle.
  struct Case {
    const char* in;
    std::string sqlite;
    std::string postgres;
  } cases[] = {
      {"SELECT 'TRUE' FROM SYS.USER_TABLES WHERE TABLE_NAME=:1",
       "SELECT 'TRUE' FROM " + tables_lite + " USER_TABLES WHERE TABLE_NAME=:1",
       "SELECT 'TRUE' FROM " + tables_pg + " USER_TABLES WHERE TABLE_NAME=$1"},
      {"select count(*) from sys.user_tables t", "select count(*) from " + tables_lite + " t",
       "select count(*) from " + tables_pg + " t"},
      {"SELECT 1 FROM SYS.USER_TABLES", "SELECT 1 FROM " + tables_lite + " USER_TABLES",
       "SELECT 1 FROM " + tables_pg + " USER_TABLES"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(Rewrite(k.in, false, known).sql, k.sqlite) << k.in;
    // No owner check is passed here, nor for the columns below: the SYS views are recognised
    // without one.
    EXPECT_EQ(Rewrite(k.in, true).sql, k.postgres) << k.in;
  }
  const std::string columns = Rewrite("SELECT COLUMN_NAME FROM SYS.USER_TAB_COLUMNS WHERE TABLE_NAME=:1", false).sql;
  EXPECT_EQ(columns,
            "SELECT COLUMN_NAME FROM (SELECT TABLE_NAME, COLUMN_NAME, COLUMN_ID, DATA_TYPE FROM main.sim_v_user_tab_columns)"
            " USER_TAB_COLUMNS WHERE TABLE_NAME=:1");
  // In a literal or as part of a longer name the view is left alone.
  for (const char* in : {"SELECT 'SYS.USER_TABLES' FROM t", "SELECT 1 FROM SYS.USER_TABLESX", "SELECT 1 FROM XSYS.USER_TABLES"})
    EXPECT_EQ(Rewrite(in, true).sql, in);
}

// Numbers follow first appearance, not the digits in the name: :2 comes first and becomes $1, and
// its second use shares that number.
TEST(Dialect, PlaceholdersInOrderOfFirstAppearance) {
  auto r = Rewrite("UPDATE t SET a=:2, b=:name WHERE c=:1 OR d=:2", true);
  // The entry at index i names the value to bind to $i+1, with its colon kept.
  EXPECT_EQ(r.names, (std::vector<std::string>{":2", ":name", ":1"}));
  EXPECT_EQ(r.sql, "UPDATE t SET a=$1, b=$2 WHERE c=$3 OR d=$1");
}

// The stored value lies one increment before the start: START WITH 10 INCREMENT BY 5 stores 10 - 5
// = 5, and the defaults store 1 - 1 = 0. Names are stored in upper case, matching the
// zk_nextval('S') calls expected above. A statement that does not fit the form through to its end
// is returned unchanged.
TEST(Dialect, SequencesOfTheEmbeddedBackend) {
  struct Case {
    const char* in;
    const char* sqlite;
  } cases[] = {
      {"CREATE SEQUENCE zk_sql_id_sequence", "INSERT INTO zk_sequence (name, value, increment) VALUES ('ZK_SQL_ID_SEQUENCE', 0, 1)"},
      {"create sequence s start with 10 increment by 5;", "INSERT INTO zk_sequence (name, value, increment) VALUES ('S', 5, 5)"},
      {"DROP SEQUENCE s", "DELETE FROM zk_sequence WHERE name = 'S'"},
      {"CREATE SEQUENCE s'); DROP TABLE t; --", "CREATE SEQUENCE s'); DROP TABLE t; --"},
      {"CREATE SEQUENCE s START WITH x", "CREATE SEQUENCE s START WITH x"},
  };
  for (const Case& k : cases) EXPECT_EQ(Rewrite(k.in, false).sql, k.sqlite) << k.in;
  // PostgreSQL has sequences of its own, so the statement passes as is.
  EXPECT_EQ(Rewrite("CREATE SEQUENCE s", true).sql, "CREATE SEQUENCE s");
}

// The whole statement has to match, whatever its case, with blanks, WORK and a semicolon allowed.
// ROLLBACK TO x only returns to a savepoint and leaves the transaction open, so it is no end.
TEST(Dialect, TransactionEndsSentAsStatements) {
  using End = plat::tw::Rewritten::End;
  struct Case {
    const char* in;
    End end;
  } cases[] = {{"COMMIT", End::Commit}, {" commit work ;", End::Commit}, {"Rollback", End::Rollback},
               {"ROLLBACK WORK", End::Rollback}, {"COMMITTED", End::None}, {"ROLLBACK TO x", End::None}};
  for (const Case& k : cases) EXPECT_EQ(Rewrite(k.in, false).end, k.end) << k.in;
}

TEST(Dialect, DateTexts) {
  // Room for the 19 characters of MM/DD/YYYY HH:MM:SS and the closing zero.
  char out[20];
  // ASSERT stops the test on failure, since out would then be read without having been filled.
  ASSERT_TRUE(plat::tw::IsoToDisplay("2021-03-04 05:06:07", 19, out));
  EXPECT_STREQ(out, "03/04/2021 05:06:07");
  // A date alone is shown as midnight.
  ASSERT_TRUE(plat::tw::IsoToDisplay("2021-03-04", 10, out));
  EXPECT_STREQ(out, "03/04/2021 00:00:00");
  EXPECT_FALSE(plat::tw::IsoToDisplay("hello world", 11, out));
  // T may stand in place of the blank, and fractions of a second are cut off.
  ASSERT_TRUE(plat::tw::IsoToDisplay("2021-03-04T05:06:07.125", 23, out));
  EXPECT_STREQ(out, "03/04/2021 05:06:07");
  // A time has to include its seconds.
  EXPECT_FALSE(plat::tw::IsoToDisplay("2021-03-04 05:06", 16, out));
  EXPECT_FALSE(plat::tw::IsoToDisplay("2021-0a-04", 10, out));
  EXPECT_FALSE(plat::tw::IsoToDisplay("2021-03-04x05:06:07", 19, out));
  std::string iso;
  ASSERT_TRUE(plat::tw::DisplayToIso("12/31/1999 23:59:58", iso));
  EXPECT_EQ(iso, "1999-12-31 23:59:58");
  // The shape is right but there is no month 13, so ranges are checked as well.
  EXPECT_FALSE(plat::tw::DisplayToIso("13/01/1999 00:00:00", iso));
  EXPECT_FALSE(plat::tw::DisplayToIso("garbage", iso));
}

}  // namespace
