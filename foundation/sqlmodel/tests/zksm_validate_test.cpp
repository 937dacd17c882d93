// Validation and the rewrite rules of conditions: names resolved against the
// embedded server's dictionary, rewritten statements run against its rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "plat/server/database.h"
#include "plat/server/services.h"
#include "plat/server/simulator.h"
#include "zkdb_connection.h"
#include "zkdb_txn.h"
#include "zkex_exception.h"
#include "zksm_apiinit.h"
#include "zksm_sql.h"
#include "zksm_sqlobject.h"
#include "zksm_sqltarget.h"
#include "zksm_sqluser.h"
#include "zksm_test_support.h"
#include "zkut_workbench.h"

namespace {

// Parses statements, validates them and looks at what is left: the status, the pending messages,
// the objects and columns bound, and the statement written back from the tree. Tests that resolve
// names against the server call Connect first, which creates three small tables, and add synonyms,
// views and functions through Dictionary. The rewriting tests set flag 0x80 after parsing and
// before validating, then compare the new text or the rows it returns. Pending messages are shared
// state, so loops over cases take or purge them before the next case wherever they are compared.
const char* kValidationTexts =
    "7016\tThe statement failed: %1 %2\n"
    "7053\tNot found: %1\n"
    "7073\tNo %1 in %2\n"
    "7138\tAmbiguous %1 in %2 at %3,%4\n"
    "7139\tInvalid %1 in %2 at %3,%4\n"
    "7788\tthe statement\n";

class Validate : public zksm_test::SqlEnv {
 protected:
  void SetUp() override {
    SqlEnv::SetUp();
    // This replaces the file that SqlEnv::SetUp wrote, so the earlier texts must be written again
    // along with the new ones. Clearing the caches afterwards makes the new file take effect.
    WriteFile("res/ZKFCUS/strings.msg", std::string(zkut_test::kTexts) + zksm_test::kSqlTexts + kValidationTexts);
    plat::res::ClearResourceCaches();
  }
  void TearDown() override {
    // Several tests never connect, so the connection is checked first.
    if (ZKDB_Connection::TargetConnected()) ZKDB_Connection::DisconnectTarget();
    ZKMM_Message::Purge();
    SqlEnv::TearDown();
  }
  // The target as SYSTEM, with the tables STAFF and UNIT and a few rows.
  void Connect() {
    ZKUT_Workbench::Register(MakeClient("Sql"));
    ZKDB_Connection::ConnectToTarget(ZKST_String("SYSTEM/" + plat::srv::sim::DemoPassword() + "@DEMO"));
    ZKDB_ReadWriteTargetTxn t;
    // The rows are chosen for the comparisons below: DOT is alone in unit 30, which has no UNIT
    // row, unit 40 has no staff, and only BEN's bonus equals his pay.
    for (const char* s :
         {"CREATE TABLE STAFF (SNAME VARCHAR(20), UNITNO INTEGER, PAY INTEGER, BOSS VARCHAR(20))",
          "CREATE TABLE UNIT (UNITNO INTEGER, UNAME VARCHAR(20), SITE VARCHAR(20))",
          "CREATE TABLE BONUS (SNAME VARCHAR(20), PAY INTEGER)", "INSERT INTO STAFF VALUES ('ADA', 10, 300, NULL)",
          "INSERT INTO STAFF VALUES ('BEN', 10, 150, 'ADA')", "INSERT INTO STAFF VALUES ('CY', 20, 200, 'ADA')",
          "INSERT INTO STAFF VALUES ('DOT', 30, 100, 'CY')", "INSERT INTO STAFF VALUES ('EVE', 20, 250, 'CY')",
          "INSERT INTO UNIT VALUES (10, 'HQ', 'NORTH')", "INSERT INTO UNIT VALUES (20, 'LAB', 'SOUTH')",
          "INSERT INTO UNIT VALUES (40, 'YARD', 'EAST')", "INSERT INTO BONUS VALUES ('BEN', 150)",
          "INSERT INTO BONUS VALUES ('EVE', 120)"})
      t.ExecuteSql(ZKST_String(s), nullptr);
    // Rows and the validation read in other transactions, so the tables must be committed here.
    t.Commit();
  }
  // Dictionary rows the server keeps for objects no statement of a user makes here.
  static void Dictionary(const std::string& sql) {
    // Opens the service's database directly, past the target connection, because the sim_ tables
    // stand behind the dictionary views and are not written through the model.
    plat::srv::Database::Open(plat::srv::ResolveService("DEMO"))->Execute(sql);
  }
  // The rows of a query on the target, each as its columns joined by "|".
  static std::vector<std::string> Rows(const std::string& query) {
    std::vector<std::string> rows;
    ZKDB_ReadOnlyTargetTxn t;
    ZKST_String a, b;
    ZKLI_List out(ZKLI_REFERENCE);
    out.Append(&a);
    out.Append(&b);
    // The query becomes a derived table, so it must deliver columns named SNAME and PAY; others
    // have to be aliased to these names. Sorting by the first column makes two results comparable
    // whatever order the server finds the rows in.
    t.OpenStream(ZKST_String("SELECT SNAME, PAY FROM (" + query + ") ORDER BY 1"), nullptr, &out);
    while (t.Select() == 7083) rows.push_back(a.Text() + "|" + b.Text());
    t.CloseStream();
    t.Commit();
    return rows;
  }
  // Validate reports failure by throwing, so a normal return is turned into 7083. Exceptions that
  // are not a ZKSM_Error pass through and fail the test.
  static long StatusOf(ZKSM_Sql& sql) {
    try {
      sql.Validate();
    } catch (const ZKSM_Error& e) {
      return e.Status();
    }
    return 7083;
  }
  static std::string Single(ZKSM_Sql& sql) {
    // Flag 0x40 is set just for this Format call, to get the statement on one line. The old flags
    // are put back because they also steer validation, and a caller may validate the object
    // afterwards.
    const long flags = sql.Flags();
    sql.Flags(flags | 0x40);
    sql.Format();
    sql.Flags(flags);
    return sql.Statement().Text();
  }
  static std::vector<long> Numbers() {
    std::vector<long> out;
    // Messages empties the pending list, so a second call returns nothing until something new is
    // signalled.
    for (const auto& m : Messages()) out.push_back(m.first);
    return out;
  }
  // Builds the expected name with the workbench's own formatter, so the tests do not depend on how
  // a path is written for a given kind.
  static std::string Path(long kind, const char* a, const char* b) {
    ZKST_String out;
    return ZKUT_Workbench::FormatPath(out, kind, ZKST_String(a), ZKST_String(b), ZKST_String(), ZKST_String()).Text();
  }
};

// With flag 0x80 the conditions are rewritten while they are validated; the
// statement written back from the tree shows their new shape.
TEST_F(Validate, RewriteRulesGiveTheirShapes) {
  struct Case {
    const char* text;
    const char* rewritten;
  };
  // A list turns into equalities joined by OR for ANY and by AND for ALL, and gets parentheses
  // under NOT or beside another AND. A subquery becomes EXISTS with the comparison moved inside;
  // for ALL the operator is negated, so "A < ALL" gives NOT EXISTS with "T.A >= B". Cases that
  // come back unchanged include a function call in the list, the same table inside and outside,
  // and a computed select item. A constant on the left is swapped over with its operator mirrored:
  // "5 < A" becomes "A > 5".
  const Case cases[] = {
      {"SELECT A FROM T WHERE A = ANY (1, 2, 3)", "SELECT A FROM T WHERE A = 1 OR  A = 2 OR  A = 3"},
      {"SELECT A FROM T WHERE A = SOME (1, 2)", "SELECT A FROM T WHERE A = 1 OR  A = 2"},
      {"SELECT A FROM T WHERE A > ALL (1, 2)", "SELECT A FROM T WHERE A > 1 AND A > 2"},
      {"SELECT A FROM T WHERE A IN (1)", "SELECT A FROM T WHERE A = 1"},
      {"SELECT A FROM T WHERE A IN (1, B)", "SELECT A FROM T WHERE A = 1 OR  A = B"},
      {"SELECT A FROM T WHERE A IN (1, :P, 'X')", "SELECT A FROM T WHERE A = 1 OR  A = :P OR  A = 'X'"},
      {"SELECT A FROM T WHERE A IN (1, F(B))", "SELECT A FROM T WHERE A IN (1, F(B))"},
      {"SELECT A FROM T WHERE A BETWEEN 1 AND 5", "SELECT A FROM T WHERE A >= 1 AND A <= 5"},
      {"SELECT A FROM T WHERE A = ANY (SELECT B FROM U WHERE C = 1)",
       "SELECT A FROM T WHERE EXISTS (SELECT B FROM U WHERE (C = 1) AND T.A = B)"},
      {"SELECT A FROM T WHERE A = ANY (SELECT B FROM U WHERE C = 1 OR D = 2)",
       "SELECT A FROM T WHERE EXISTS (SELECT B FROM U WHERE (C = 1 OR  D = 2) AND T.A = B)"},
      {"SELECT A FROM T X WHERE X.A = ANY (SELECT B FROM U)",
       "SELECT A FROM T X WHERE EXISTS (SELECT B FROM U WHERE X.A = B)"},
      {"SELECT A FROM T WHERE :P = ANY (SELECT B FROM U)",
       "SELECT A FROM T WHERE EXISTS (SELECT B FROM U WHERE B = :P)"},
      {"SELECT A FROM T WHERE A = ANY (SELECT B FROM T)", "SELECT A FROM T WHERE A = ANY (SELECT B FROM T)"},
      {"SELECT A FROM T WHERE A = ANY (SELECT B + 1 FROM U)", "SELECT A FROM T WHERE A = ANY (SELECT B + 1 FROM U)"},
      {"SELECT A FROM T WHERE A = ANY (SELECT B + 1 C FROM U)",
       "SELECT A FROM T WHERE A = ANY (SELECT B + 1 C FROM U)"},
      {"SELECT A FROM T WHERE A < ALL (SELECT B FROM U)",
       "SELECT A FROM T WHERE NOT (EXISTS (SELECT B FROM U WHERE T.A >= B))"},
      {"SELECT A FROM T WHERE 5 = A", "SELECT A FROM T WHERE A = 5"},
      {"SELECT A FROM T WHERE 5 < A", "SELECT A FROM T WHERE A > 5"},
      {"SELECT A FROM T WHERE 5 >= A", "SELECT A FROM T WHERE A <= 5"},
      {"SELECT A FROM T WHERE X = 1 AND A IN (1, 2)", "SELECT A FROM T WHERE X = 1 AND (A = 1 OR  A = 2)"},
      {"SELECT A FROM T WHERE NOT A IN (1, 2)", "SELECT A FROM T WHERE NOT (A = 1 OR  A = 2)"},
      {"SELECT A FROM T WHERE A LIKE 'AB%'", "SELECT A FROM T WHERE A LIKE 'AB%'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ZKSM_Sql sql;
    sql.Statement(ZKST_String(c.text));
    sql.Parse(ZKST_String("sql_statement"), 1);
    // Taken before the flag is set, so that the plain statement below is compared with formatted
    // text and not with the raw input.
    const std::string before = Single(sql);
    sql.Flags(0x80);
    EXPECT_EQ(StatusOf(sql), 7083);
    EXPECT_EQ(Single(sql), c.rewritten);
    // without the flag nothing changes
    ZKSM_Sql plain;
    plain.Statement(ZKST_String(c.text));
    plain.Parse(ZKST_String("sql_statement"), 1);
    EXPECT_EQ(StatusOf(plain), 7083);
    EXPECT_EQ(Single(plain), before);
  }
}

// The operators and operands the rules leave: an OR of three equalities, an
// EXISTS over the rewritten subquery, a LIKE that became an equality.
TEST_F(Validate, RewrittenOperatorsAndOperands) {
  ZKSM_Sql sql;
  sql.Statement(
      ZKST_String("SELECT A FROM T WHERE A = ANY (1, 2, 3) AND B LIKE 'ABC' AND C LIKE 'A_C' AND D LIKE 'AB'"));
  sql.Parse(ZKST_String("sql_statement"), 1);
  // the columns' datatypes: B and C texts (1), D a number (3)
  std::vector<ZKSM_Entity*> all{sql.QueryTree()};
  // Walks the tree breadth first while the vector grows. It has to go by index, since push_back
  // may move the elements and would invalidate an iterator.
  for (size_t k = 0; k < all.size(); ++k)
    for (long i = 0; i < all[k]->ChildCount(); ++i) all.push_back(all[k]->Child(i));
  // No server is connected here, so the datatypes that validation would otherwise look up are set
  // by hand. They decide the LIKE cases: B is text and its pattern has no wildcard, C's pattern
  // has "_", and D is a number.
  for (ZKSM_Entity* e : all)
    if (e->IsColumnRef()) static_cast<ZKSM_ColumnRef*>(e)->Datatype(e->Name().Text() == "D" ? 3 : 1);
  sql.Flags(0x80);
  ASSERT_EQ(StatusOf(sql), 7083);
  std::vector<ZKSM_RelOperator*> ops;
  // The body runs once, since n becomes the size of the vector and ends the loop. The list is
  // rebuilt from the root because the rewrite may have replaced nodes that the old pointers refer
  // to.
  for (size_t k = 0, n = 0; k < all.size(); k = n) {  // the tree changed: walk it again
    all.assign(1, sql.QueryTree());
    for (size_t j = 0; j < all.size(); ++j)
      for (long i = 0; i < all[j]->ChildCount(); ++i) all.push_back(all[j]->Child(i));
    n = all.size();
  }
  for (ZKSM_Entity* e : all)
    if (e->IsRelOperator()) ops.push_back(static_cast<ZKSM_RelOperator*>(e));
  std::string shape;
  for (ZKSM_RelOperator* op : ops) shape += op->Name().Text() + ":" + std::to_string(op->Operator()) + " ";
  // Operators in breadth-first order. The AND nodes nest to the left, so D's condition comes
  // first, then C's, then B's. B's node keeps the name LIKE but its operator has become 1, the
  // same as the three equalities made from ANY; C and D keep 18.
  EXPECT_EQ(shape, "AND:9 AND:9 LIKE:18 AND:9 LIKE:18 OR:10 LIKE:1 OR:10 =:1 =:1 =:1 ");
  // B LIKE 'ABC' is an equality now, and so is its column's operator
  for (ZKSM_Entity* e : all) {
    if (e->IsColumnRef() && e->Name().Text() == "B") {
      EXPECT_EQ(static_cast<ZKSM_ColumnRef*>(e)->Operator(), ZKSM_Entity::Equal);
    }
  }
  // adopted nodes know their parent, statement and place
  for (ZKSM_Entity* e : all)
    for (long i = 0; i < e->ChildCount(); ++i) {
      EXPECT_EQ(e->Child(i)->ParentEntity(), e);
      EXPECT_EQ(e->Child(i)->ParentId(), e->Id());
      // Positions count from 1 while Child counts from 0.
      EXPECT_EQ(e->Child(i)->Position(), i + 1);
      EXPECT_EQ(e->Child(i)->OwnerSql(), &sql);
    }
  // every node has an id of its own
  std::vector<long> ids;
  for (ZKSM_Entity* e : all) ids.push_back(e->Id());
  // Sorted first because adjacent_find notices duplicates only when they are neighbours.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}

// Each rewritten statement returns the rows of the original on the server;
// where the server has no form of the original, the rows it means are given.
TEST_F(Validate, RewrittenStatementsReturnTheRowsOfTheOriginal) {
  Connect();
  struct Case {
    const char* text;
    const char* rows;  // the original's rows when the server cannot run it, else null
    // False for statements the rules must leave alone; their formatted text then has to equal the
    // input exactly, so such inputs are written the way Format writes them.
    bool changed = true;
  };
  // The given rows follow from the data in Connect. BONUS holds 150 and 120, so "PAY < ALL" leaves
  // only DOT with 100. In the last case each person is compared with the others of the same unit:
  // BEN is below ADA, CY is below EVE, and DOT has nobody to compare with, which makes ALL true.
  const Case cases[] = {
      {"SELECT SNAME, PAY FROM STAFF WHERE PAY = ANY (100, 250, 999)", "DOT|100 EVE|250 "},
      {"SELECT SNAME, PAY FROM STAFF WHERE PAY > ALL (120, 180)", "ADA|300 CY|200 EVE|250 "},
      {"SELECT SNAME, PAY FROM STAFF WHERE PAY < ALL (SELECT PAY FROM BONUS)", "DOT|100 "},
      {"SELECT SNAME, PAY FROM STAFF WHERE PAY = ANY (SELECT PAY FROM BONUS WHERE SNAME = 'BEN' OR SNAME = 'EVE')",
       "BEN|150 "},
      {"SELECT SNAME, PAY FROM STAFF WHERE UNITNO IN (10, 30)", nullptr},
      {"SELECT SNAME, PAY FROM STAFF WHERE NOT UNITNO IN (10, 30)", nullptr},
      {"SELECT SNAME, PAY FROM STAFF WHERE PAY BETWEEN 150 AND 250 AND UNITNO = 20", nullptr},
      {"SELECT SNAME, PAY FROM STAFF WHERE NOT PAY BETWEEN 150 AND 250", nullptr},
      {"SELECT SNAME, PAY FROM STAFF WHERE 200 < PAY", nullptr},
      {"SELECT SNAME, PAY FROM STAFF WHERE SNAME LIKE 'CY' OR SNAME LIKE 'B%'", nullptr},
      {"SELECT SNAME, PAY FROM STAFF WHERE SNAME LIKE 'C_'", nullptr, false},  // "_" is a wildcard
      {"SELECT SNAME, PAY FROM STAFF WHERE UNITNO IN (SELECT UNITNO FROM UNIT WHERE SITE = 'SOUTH')", nullptr, false},
      {"SELECT SNAME, PAY FROM STAFF S WHERE PAY < ALL (SELECT PAY FROM STAFF WHERE UNITNO = S.UNITNO AND SNAME <> "
       "S.SNAME)",
       "BEN|150 CY|200 DOT|100 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ZKSM_SqlTarget sql;
    sql.Statement(ZKST_String(c.text));
    sql.Parse(ZKST_String("sql_statement"), 1);
    std::vector<ZKSM_Entity*> all{sql.QueryTree()};
    for (size_t k = 0; k < all.size(); ++k)
      for (long i = 0; i < all[k]->ChildCount(); ++i) all.push_back(all[k]->Child(i));
    // Only SNAME is marked as text, which is what lets "LIKE 'CY'" turn into an equality.
    for (ZKSM_Entity* e : all)
      if (e->IsColumnRef() && e->Name().Text() == "SNAME") static_cast<ZKSM_ColumnRef*>(e)->Datatype(1);
    // Adds the rewrite flag to those already in force instead of replacing them; a bare 0x80 would
    // also change how names are checked.
    sql.Flags(sql.Flags() | 0x80);
    ASSERT_EQ(StatusOf(sql), 7083);
    const std::string rewritten = Single(sql);
    EXPECT_EQ(rewritten != c.text, c.changed) << rewritten;
    std::string want;
    if (c.rows) {
      want = c.rows;
    } else {
      for (const std::string& r : Rows(c.text)) want += r + " ";
    }
    std::string got;
    for (const std::string& r : Rows(rewritten)) got += r + " ";
    EXPECT_EQ(got, want) << rewritten;
    // Two empty results would agree without proving anything, so each case must select at least
    // one row.
    EXPECT_FALSE(want.empty());
  }
}

// Names on the target: the user's schema first, then PUBLIC; synonyms to
// their objects, views by their text; objects recorded once found.
TEST_F(Validate, NamesResolveThroughSchemaPublicSynonymsAndViews) {
  Connect();
  // LOOP1 and LOOP2 point at each other, and so do the views VA and VB below, to check that
  // following names comes to an end.
  Dictionary(
      "INSERT OR REPLACE INTO sim_synonym (owner, name, table_owner, table_name, db_link) VALUES"
      " ('PUBLIC', 'CREW', 'SYSTEM', 'STAFF', ''), ('SYSTEM', 'MYUNIT', 'SYSTEM', 'UNIT', ''),"
      " ('SYSTEM', 'FAR', 'SALES', 'ORDERS', 'BRANCH'),"
      " ('SYSTEM', 'LOOP1', 'SYSTEM', 'LOOP2', ''), ('SYSTEM', 'LOOP2', 'SYSTEM', 'LOOP1', '')");
  Dictionary(
      "INSERT OR REPLACE INTO sim_view (owner, name, text) VALUES"
      " ('SYSTEM', 'RICH', 'SELECT SNAME FROM STAFF WHERE PAY > 200'),"
      " ('SYSTEM', 'BROKEN', 'SELECT A FROM NOWHERE'),"
      " ('SYSTEM', 'VA', 'SELECT X FROM VB'), ('SYSTEM', 'VB', 'SELECT X FROM VA')");
  Dictionary(
      "INSERT OR REPLACE INTO sim_code (owner, name, kind, created, last_ddl, status) VALUES"
      " ('SYSTEM', 'PAYRISE', 'FUNCTION', '2026-01-05 09:00:00', '2026-01-05 09:00:00', 'VALID')");
  struct Case {
    const char* text;
    long status;
    const char* objects;  // owner.name:kind of the objects recorded, in order
  };
  // An object is recorded as soon as it is found, even if the statement fails later. CREW is not
  // in SYSTEM, so the PUBLIC synonym is recorded first and then the table it leads to. LOOP1 leads
  // to LOOP2 and back, and the walk stops when LOOP1 is met for the second time.
  const Case cases[] = {
      {"SELECT SNAME FROM STAFF", 7083, "SYSTEM.STAFF:401 "},
      {"SELECT SNAME FROM SYSTEM.STAFF", 7083, "SYSTEM.STAFF:401 "},
      {"SELECT * FROM CREW", 7083, "PUBLIC.CREW:505 SYSTEM.STAFF:401 "},
      {"SELECT * FROM MYUNIT", 7083, "SYSTEM.MYUNIT:504 SYSTEM.UNIT:401 "},
      {"SELECT * FROM RICH", 7083, "SYSTEM.RICH:0 SYSTEM.STAFF:401 "},
      {"SELECT * FROM BROKEN", 7031, "SYSTEM.BROKEN:0 "},
      {"SELECT * FROM FAR", 7031, "SYSTEM.FAR:504 "},  // a synonym over a link
      {"SELECT * FROM LOOP1", 7031, "SYSTEM.LOOP1:504 SYSTEM.LOOP2:504 SYSTEM.LOOP1:504 "},
      {"SELECT * FROM VA", 7031, "SYSTEM.VA:0 SYSTEM.VB:0 SYSTEM.VA:0 "},
      {"SELECT * FROM NOWHERE", 7031, ""},
      {"SELECT * FROM SALES.NOWHERE", 7031, ""},
      {"SELECT S.SNAME, U.UNAME FROM STAFF S, UNIT U WHERE S.UNITNO = U.UNITNO", 7083,
       "SYSTEM.STAFF:401 SYSTEM.UNIT:401 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ZKSM_SqlTarget sql;
    ZKLI_List objects(ZKLI_CLONE);
    sql.ObjectList(&objects);
    sql.Statement(ZKST_String(c.text));
    sql.Parse(ZKST_String("sql_statement"), 1);
    EXPECT_EQ(StatusOf(sql), c.status);
    std::string got;
    for (ZKSM_SqlObject* o = sql.FirstObject(); o; o = sql.NextObject())
      got += o->ObjectOwner().Text() + "." + o->ObjectName().Text() + ":" + std::to_string(o->Type()) + " ";
    EXPECT_EQ(got, c.objects);
    // The failing cases leave messages pending that must not reach the exact count further down.
    ZKMM_Message::Purge();
  }
  // a view whose text names a missing table: its message names the view as the caller
  ZKSM_SqlTarget sql;
  sql.Statement(ZKST_String("SELECT * FROM BROKEN"));
  sql.Parse(ZKST_String("sql_statement"), 1);
  EXPECT_EQ(StatusOf(sql), 7031);
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].first, 7139);
  // The inner failure comes first, then the one for the view in the statement itself. Both give
  // column 14 because "SELECT A FROM " and "SELECT * FROM " are 14 characters long and columns
  // count from 0.
  EXPECT_EQ(messages[0].second, "Invalid " + Path(401, "", "NOWHERE") + " in " + Path(407, "BROKEN", "") + " at 1,14");
  EXPECT_EQ(messages[1].second, "Invalid " + Path(401, "", "BROKEN") + " in the statement at 1,14");
  // the user of the connection was the one looked in
  ZKSM_SqlTarget own;
  ZKLI_List users(ZKLI_CLONE);
  own.UserList(&users);
  own.Statement(ZKST_String("SELECT SNAME FROM SYSTEM.STAFF"));
  own.Parse(ZKST_String("sql_statement"), 1);
  EXPECT_EQ(StatusOf(own), 7083);
  // The list held by the caller receives the user once, although the statement names the schema
  // explicitly.
  ASSERT_EQ(users.Count(), 1);
  EXPECT_EQ(static_cast<ZKSM_SqlUser*>(users[0])->UserName().Text(), "SYSTEM");
  EXPECT_EQ(own.ActualOwner().Text(), "SYSTEM");
  // a column that is a stored function becomes one
  ZKSM_SqlTarget fn;
  fn.Flags(0);
  fn.Statement(ZKST_String("SELECT PAYRISE FROM STAFF"));
  fn.Parse(ZKST_String("sql_statement"), 1);
  EXPECT_EQ(StatusOf(fn), 7083);
  // Goes down to the select list by fixed child positions, so the type check below guards against
  // a change in the tree's shape.
  ZKSM_Entity* list = fn.QueryTree()->Child(0)->Child(0)->Child(1);
  ASSERT_TRUE(list->IsSelectList());
  ASSERT_EQ(list->ChildCount(), 1);
  // STAFF has no column PAYRISE, but SYSTEM has a stored function of that name, so the node is
  // exchanged for a function node.
  EXPECT_TRUE(list->Child(0)->IsFunction());
  EXPECT_EQ(list->Child(0)->Name().Text(), "PAYRISE");
}

// Columns: bound to the one table of their scope that has them; ambiguous or
// unknown names are errors unless the flags tolerate them (ROWID never).
TEST_F(Validate, ColumnsAreBoundOrReported) {
  Connect();
  struct Case {
    const char* text;
    long flags;
    long partial;
    long status;
    // The message numbers in the order they were signalled, which need not match the status: with
    // partial validation two 7139 messages end in status 7053.
    std::vector<long> messages;
  };
  // UNITNO is in both tables and therefore ambiguous unless 0x10 or 0x100 is set, while ROWID
  // stays an error under both. Without partial validation the first unknown name ends the check;
  // with it the remaining names are looked at as well. An unknown table in a hint is then still
  // reported, but the status stays 7083.
  const Case cases[] = {
      {"SELECT SNAME FROM STAFF", 0, 0, 7083, {}},
      {"SELECT UNITNO FROM STAFF, UNIT", 0, 0, 7138, {7138}},
      {"SELECT UNITNO FROM STAFF, UNIT", 0x10, 0, 7083, {}},
      {"SELECT UNITNO FROM STAFF, UNIT", 0x100, 0, 7083, {}},
      {"SELECT ROWID FROM STAFF, UNIT", 0x10, 0, 7138, {7138}},
      {"SELECT ROWID FROM STAFF, UNIT", 0x100, 0, 7138, {7138}},
      {"SELECT NULL FROM STAFF", 0, 0, 7083, {}},
      {"SELECT NOSUCH FROM STAFF", 0, 0, 7139, {7139}},
      {"SELECT NOSUCH, NOTHING FROM STAFF", 0, 1, 7053, {7139, 7139}},
      {"SELECT X.SNAME FROM STAFF X", 0, 0, 7083, {}},
      {"SELECT STAFF.SNAME FROM STAFF X", 0, 0, 7083, {}},
      {"SELECT Y.SNAME FROM STAFF X", 0, 0, 7139, {7139}},
      {"SELECT PAY + 1 RAISED FROM STAFF ORDER BY RAISED", 0, 0, 7083, {}},
      {"SELECT D FROM (SELECT SNAME D FROM STAFF) V", 0, 0, 7083, {}},
      {"SELECT SNAME FROM STAFF WHERE UNITNO IN (SELECT UNITNO FROM UNIT WHERE SITE = 'NORTH')", 0, 0, 7083, {}},
      {"SELECT SNAME FROM STAFF S WHERE EXISTS (SELECT 1 FROM UNIT WHERE UNIT.UNITNO = S.UNITNO)", 0, 0, 7083, {}},
      {"SELECT /*+ INDEX(Z I1) */ SNAME FROM STAFF", 0, 0, 7139, {7139}},
      {"SELECT /*+ INDEX(Z I1) */ SNAME FROM STAFF", 0, 1, 7083, {7139}},
      {"SELECT /*+ FULL(STAFF) */ SNAME FROM STAFF", 0, 0, 7083, {}},
      {"SELECT SNAME FROM NOWHERE", 0, 1, 7053, {7139, 7139}},  // the table, then its column
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " flags " + std::to_string(c.flags));
    ZKSM_SqlTarget sql;
    sql.Flags(c.flags);
    sql.PartialValidation(c.partial);
    sql.Statement(ZKST_String(c.text));
    sql.Parse(ZKST_String("sql_statement"), 1);
    EXPECT_EQ(StatusOf(sql), c.status);
    // Reading the numbers also clears them, so the next case starts with an empty list.
    EXPECT_EQ(Numbers(), c.messages);
  }
  // a bound column knows its table and is listed in the clause it was met in
  ZKSM_SqlTarget sql;
  sql.Flags(0x20);
  sql.Statement(ZKST_String("UPDATE STAFF X SET PAY = 1 WHERE SNAME = 'ADA'"));
  sql.Parse(ZKST_String("sql_statement"), 1);
  ASSERT_EQ(StatusOf(sql), 7083);
  ZKSM_Entity* update = sql.QueryTree()->Child(0);
  ZKSM_TableRef* table = nullptr;
  // The table node is looked up by type, as its place among the children of the UPDATE is not what
  // is tested.
  for (long i = 0; i < update->ChildCount(); ++i)
    if (update->Child(i)->IsTableRef()) table = static_cast<ZKSM_TableRef*>(update->Child(i));
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->UpdateColumnCount(), 1);
  EXPECT_EQ(table->UpdateColumn(0)->Name().Text(), "PAY");
  EXPECT_EQ(table->UpdateColumn(0)->Update(), 1);
  EXPECT_EQ(table->UpdateColumn(0)->ValidationEntryType(), ZKSM_Entity::UpdateList);
  // PAY is the third column in the CREATE TABLE of STAFF.
  EXPECT_EQ(table->UpdateColumn(0)->ColumnId(), 3);
  ASSERT_EQ(table->WhereColumnCount(), 1);
  EXPECT_EQ(table->WhereColumn(0)->AliasName().Text(), "X");  // flag 0x20: the alias is the qualifier
  EXPECT_EQ(table->WhereColumn(0)->Operator(), ZKSM_Entity::Equal);
  EXPECT_EQ(table->WhereColumn(0)->ParentTable(), table);
}

// Hostile names and statements about objects that do not exist: clear
// errors, and the statement is left as it was written.

// A view's columns are those its query names, whichever tables it reads:
// the column view gives them by alias, by the column's own name, or by the
// expression's text; a synonym of a view leads to the view's columns.
TEST_F(Validate, AViewsColumnsAreThoseItsQueryNames) {
  Connect();
  Dictionary(
      "INSERT OR REPLACE INTO sim_view (owner, name, text) VALUES"
      " ('SYSTEM', 'WHOPAID', 'SELECT SNAME AS WHO, PAY * 2 DOUBLED, S.UNITNO, \"BOSS\", PAY+1 FROM STAFF S'),"
      " ('SYSTEM', 'STAFFUNIT', 'SELECT DISTINCT S.SNAME, U.UNAME, (SELECT COUNT(*) FROM BONUS) N"
      " FROM STAFF S, UNIT U WHERE S.UNITNO = U.UNITNO')");
  Dictionary(
      "INSERT OR REPLACE INTO sim_synonym (owner, name, table_owner, table_name, db_link) VALUES"
      " ('PUBLIC', 'PAIDLIST', 'SYSTEM', 'WHOPAID', '')");
  // The aliases only fit the two columns that Rows reads: SNAME carries the column number and PAY
  // the column name.
  const std::vector<std::string> listed = Rows(
      "SELECT COLUMN_ID AS SNAME, COLUMN_NAME AS PAY FROM SYS.DBA_TAB_COLUMNS"
      " WHERE OWNER = 'SYSTEM' AND TABLE_NAME = 'WHOPAID'");
  // The five names show the sources in turn: an alias with AS, an alias without it, a column name
  // without its qualifier, a quoted name without its quotes, and the text of an expression.
  EXPECT_EQ(listed, (std::vector<std::string>{"1|WHO", "2|DOUBLED", "3|UNITNO", "4|BOSS", "5|PAY+1"}));
  // texts that are no query name no columns
  for (const char* text : {"SELECT \"WHO FROM STAFF", "SELECT FROM STAFF", "SELECT A,, B FROM STAFF", "SELECT",
                           "SELECT A", "\"", "SELECT ((A FROM STAFF", "UPDATE STAFF SET PAY = 1"}) {
    SCOPED_TRACE(text);
    std::string quoted;
    // Doubles single quotes, because the text is placed inside an SQL literal in the next
    // statement.
    for (const char* p = text; *p; ++p) quoted += *p == '\'' ? std::string("''") : std::string(1, *p);
    // The view keeps the name ODD in each round and is replaced, so the query after it sees only
    // the current text.
    Dictionary("INSERT OR REPLACE INTO sim_view (owner, name, text) VALUES ('SYSTEM', 'ODD', '" + quoted + "')");
    EXPECT_EQ(Rows("SELECT COLUMN_ID AS SNAME, COLUMN_NAME AS PAY FROM SYS.DBA_TAB_COLUMNS"
                   " WHERE OWNER = 'SYSTEM' AND TABLE_NAME = 'ODD'"),
              std::vector<std::string>{});
  }
  struct Case {
    const char* text;
    long status;
  };
  // WHOPAID renames SNAME to WHO, so SNAME is unknown through the view although STAFF has it.
  // PAIDLIST reaches the same columns through a PUBLIC synonym. SITE is in UNIT, but the query of
  // STAFFUNIT does not select it.
  const Case cases[] = {
      {"SELECT WHO, DOUBLED, UNITNO FROM WHOPAID", 7083},
      {"SELECT W.WHO FROM WHOPAID W WHERE W.UNITNO = 10", 7083},
      {"SELECT SNAME FROM WHOPAID", 7139},  // the table's name, not the view's
      {"SELECT PAY FROM WHOPAID", 7139},
      {"SELECT WHO FROM PAIDLIST", 7083},
      {"SELECT SNAME, UNAME, N FROM STAFFUNIT", 7083},  // columns of both tables
      {"SELECT SITE FROM STAFFUNIT", 7139},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ZKSM_SqlTarget sql;
    sql.Flags(0);  // columns too
    sql.Statement(ZKST_String(c.text));
    sql.Parse(ZKST_String("sql_statement"), 1);
    EXPECT_EQ(StatusOf(sql), c.status);
    ZKMM_Message::Purge();
  }
}
TEST_F(Validate, HostileNamesAreErrorsNotCrashes) {
  Connect();
  // Quoted names with doubled quotes, statement text, 200 characters, non-ASCII letters, a tab, or
  // nothing but one quote character.
  const std::string names[] = {
      "\"A\"\"B\"",
      "\"DROP TABLE STAFF; --\"",
      "\"x' OR '1'='1\"",
      "\"" + std::string(200, 'Q') + "\"",
      "\"\xC3\xA9t\xC3\xA9\"",
      "\"SYS\".\"DBA_OBJECTS\"",
      "\"\"\"\"",
      "\"a\tb\"",
  };
  for (const std::string& n : names) {
    SCOPED_TRACE(n);
    // Tries the name as a column, as a table, and as an alias that also qualifies a column.
    for (const std::string& text : {"SELECT " + n + " FROM STAFF", "SELECT SNAME FROM " + n,
                                    "SELECT SNAME FROM STAFF " + n + " WHERE " + n + ".SNAME = 'A'"}) {
      ZKSM_SqlTarget sql;
      sql.Flags(0);
      sql.Statement(ZKST_String(text));
      try {
        // Some of these texts may already be refused by the parser. That counts as a clear error
        // too, and there is then no tree to validate.
        sql.Parse(ZKST_String("sql_statement"), 1);
      } catch (const ZKEX_Exception&) {
        ZKMM_Message::Purge();
        continue;
      }
      const long status = StatusOf(sql);
      // The name may resolve or not; what matters is that validation ends with one of its known
      // statuses.
      EXPECT_TRUE(status == 7083 || status == 7031 || status == 7139) << text << ": " << status;
      ZKMM_Message::Purge();
    }
  }
  EXPECT_EQ(Rows("SELECT SNAME, PAY FROM STAFF").size(), 5u);  // nothing ran but the dictionary's queries
}

// ParseSql validates what it parsed.
TEST_F(Validate, ParseSqlValidates) {
  struct Case {
    const char* text;
    long flags;
    long result;
  };
  // ParseSql returns 0 for success and 1 for an error instead of throwing. Without a server the
  // model cannot tell which of two tables has A, so the bare name is an error until 0x10 tolerates
  // it or "T." settles it. Blank text counts as success.
  const Case cases[] = {
      {"SELECT A FROM T", 0, 0},
      {"SELECT A FROM T, U", 0, 1},
      {"SELECT A FROM T, U", 0x10, 0},
      {"SELECT T.A FROM T, U", 0, 0},
      {"   ", 0, 0},
      {"SELECT FROM", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ZKSM_Sql sql;
    sql.Flags(c.flags);
    EXPECT_EQ(sql.ParseSql(ZKST_String(c.text)), c.result);
    ZKMM_Message::Purge();
  }
}

}  // namespace

namespace {

// The model as a client of its own: registered while the object lives;
// its end purges the pending messages.
TEST_F(Validate, ApiInitRegistersTheModelsClientWhileItLives) {
  ZKUT_Workbench::Register(MakeClient("Sql"));
  // Finds the client by its name and returns null when there is none; a slot in the list can be
  // empty, hence the test before the name is read.
  auto find = []() -> ZKUT_Client* {
    for (long i = 0; i < ZKUT_Workbench::ClientCount(); ++i)
      if (ZKUT_Workbench::Client(i) && ZKUT_Workbench::Client(i)->Name().Text() == "ZKSql Api")
        return ZKUT_Workbench::Client(i);
    return nullptr;
  };
  {
    // The inner block ends the object's life before the last two checks, which look at what its
    // destructor did.
    ZKSM_ApiInit api;
    ZKUT_Client* c = find();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Version().Text(), "1.5.5");
    EXPECT_EQ(c->Facility().Text(), "SQLAPI");
    EXPECT_EQ(c->Subkey().Text(), "ZKSQLAPI1.5.5");
    // Leaves one message pending, so that the count of 0 after the block shows a real purge.
    ZKMM_Message::NewMessage(7139)->Signal();
    EXPECT_EQ(ZKMM_Message::Count(), 1);
  }
  EXPECT_EQ(find(), nullptr);
  EXPECT_EQ(ZKMM_Message::Count(), 0);
}

}  // namespace

namespace {

// The product's message file has the texts validation and the repository
// signal, with their inserts.
TEST(ValidationMessages, TheMessageFileHasTheirTexts) {
  // Reads the file from the resource directory, not the short texts this file writes for the other
  // tests, so a change in wording there has to be repeated here.
  std::ifstream in(std::string(ZKSM_TEST_RESOURCES) + "/ZKFCUS/strings.msg");
  ASSERT_TRUE(in.good());
  std::map<long, std::string> texts;
  // A line is a number, a tab and the text; lines without a tab or starting with one are skipped.
  // If a number occurs twice, the later line wins.
  for (std::string line; std::getline(in, line);)
    if (const size_t tab = line.find('\t'); tab != std::string::npos && tab > 0)
      texts[std::stol(line.substr(0, tab))] = line.substr(tab + 1);
  // Looking up a missing number yields an empty string, so an absent message shows up as a failed
  // comparison.
  EXPECT_EQ(texts[7139], "The name %1 in %2 is not valid (line %3, column %4).");
  EXPECT_EQ(texts[7138], "The name %1 in %2 is ambiguous (line %3, column %4).");
  EXPECT_EQ(texts[7073], "%1 was not found in %2.");
  EXPECT_EQ(texts[7788], "the SQL statement");
  EXPECT_EQ(texts[7053], "Not found: %1");
}

}  // namespace
