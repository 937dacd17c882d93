// The statement repository (ZK_SQL, ZK_SQL_ENTITY) and execution plans
// (ZK_SQL_PLAN, the target's EXPLAIN PLAN), on the embedded server and, when
// it can start, PostgreSQL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "plat/server/serversession.h"
#include "plat/server/simulator.h"
#include "plat/testing/pgserver.h"
#include "zkdb_connection.h"
#include "zkdb_txn.h"
#include "zkex_exception.h"
#include "zksm_plan.h"
#include "zksm_sql.h"
#include "zksm_sqltarget.h"
#include "zksm_test_support.h"
#include "zkva_binary.h"
#include "zkva_int.h"

namespace {

// Every column starts with ", ", so the result can only follow a column already in the list:
// ("ZK_FLT_", 2, "FLOAT") gives ", ZK_FLT_01 FLOAT, ZK_FLT_02 FLOAT". An n of 0 gives an empty
// string.
std::string Columns(const char* prefix, int n, const char* type) {
  std::string out;
  // The longest piece in use, ", ZK_FLT_10 DOUBLE PRECISION", takes 28 characters and the
  // terminator. snprintf would cut a longer type name short without an error, so a longer one
  // needs a bigger buffer.
  char name[32];
  for (int i = 1; i <= n; ++i) {
    std::snprintf(name, sizeof name, ", %s%02d %s", prefix, i, type);
    out += name;
  }
  return out;
}

// Each test runs once per server named by the parameter. Repository and target are connected with
// the same connect string, so tables made through a repository transaction are also the ones that
// target transactions and EXPLAIN see. SetUp builds the tables afresh and TearDown drops them, so
// no test depends on rows of another.
class Repository : public zksm_test::SqlEnv, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    SqlEnv::SetUp();
    WriteFile("res/ZKFCUS/strings.msg", std::string(zkut_test::kTexts) + zksm_test::kSqlTexts +
                                            "7016\tThe statement failed: %1 %2\n7053\tNot found: %1\n"
                                            "7139\tInvalid %1 in %2 at %3,%4\n7788\tthe statement\n");
    plat::res::ClearResourceCaches();
    ZKST_String connect;
    BackendLogon(GetParam(), connect);
    // A skip raised inside BackendLogon only leaves that function, so SetUp has to stop by itself
    // before it connects. TearDown still runs after a skip, which is why it asks whether each
    // connection exists.
    if (IsSkipped()) return;
    ZKDB_Connection::ConnectToRepository(connect);
    ZKDB_Connection::ConnectToTarget(connect);
    // Clears what a run that ended early may have left, as the CREATE statements below would fail
    // on tables that exist.
    Drop();
    const std::string raw = pg_ ? "BYTEA" : "RAW(16)", flt = pg_ ? "DOUBLE PRECISION" : "FLOAT";
    // ZK_REP_CONTROL gets exactly one row because ids are fetched with SELECT
    // ZK_SQL_ID_SEQUENCE.NEXTVAL FROM ZK_REP_CONTROL, which gives one value per row. The numbered
    // columns hold an entity's slots, with slot i in column i + 1: Int(0) to Int(29) are ZK_INT_01
    // to ZK_INT_30.
    ZKDB_ReadWriteRepositoryTxn t;
    for (const std::string& s :
         {std::string("CREATE TABLE ZK_REP_CONTROL (ZK_ID INTEGER)"),
          std::string("INSERT INTO ZK_REP_CONTROL VALUES (1)"), std::string("CREATE SEQUENCE ZK_SQL_ID_SEQUENCE"),
          "CREATE TABLE ZK_SQL (ZK_SQL_ID INTEGER, ZK_REF_CNT INTEGER, ZK_CACHE_ADDR VARCHAR(32), ZK_SQL_HASH_ID " +
              raw + ", ZK_TEXT VARCHAR(2000), ZK_ID INTEGER, ZK_ORIGINAL_HASH_ID INTEGER, ZK_OWNER VARCHAR(30))",
          "CREATE TABLE ZK_SQL_ENTITY (ZK_SQL_ID INTEGER, ZK_KELD INTEGER, ZK_DATABASE INTEGER, ZK_ID INTEGER, "
          "ZK_PARENT INTEGER, ZK_TYPE INTEGER, ZK_LINE INTEGER, ZK_COLUMN INTEGER, ZK_ENDLINE INTEGER, "
          "ZK_ENDCOLUMN INTEGER, ZK_POSITION INTEGER, ZK_NAME VARCHAR(2000), ZK_TYPENAME VARCHAR(64)" +
              Columns("ZK_INT_", 30, "INTEGER") + Columns("ZK_FLT_", 10, flt.c_str()) +
              Columns("ZK_STR_", 5, "VARCHAR(2000)") + ")",
          "CREATE TABLE ZK_SQL_PLAN (STATEMENT_ID INTEGER, TIMESTAMP " + std::string(pg_ ? "TIMESTAMP" : "DATE") +
              ", REMARKS VARCHAR(80), OPERATION VARCHAR(30), OPTIONS VARCHAR(255), OBJECT_NODE VARCHAR(128), "
              "OBJECT_OWNER VARCHAR(30), OBJECT_NAME VARCHAR(30), OBJECT_INSTANCE INTEGER, OBJECT_TYPE VARCHAR(30), "
              "OPTIMIZER VARCHAR(255), SEARCH_COLUMNS INTEGER, ID INTEGER, PARENT_ID INTEGER, POSITION INTEGER, "
              "COST INTEGER, CARDINALITY " +
              flt + ", BYTES " + flt + ", OTHER_TAG VARCHAR(255), OTHER VARCHAR(2000))",
          std::string("CREATE TABLE STAFF (SNAME VARCHAR(20), UNITNO INTEGER, PAY INTEGER)")})
      t.ExecuteSql(ZKST_String(s), nullptr);
    t.Commit();
  }
  void TearDown() override {
    // The tables can only be dropped while the repository is connected, so Drop comes before the
    // disconnect.
    if (ZKDB_Connection::RepositoryConnected()) {
      Drop();
      ZKDB_Connection::DisconnectRepository();
    }
    if (ZKDB_Connection::TargetConnected()) ZKDB_Connection::DisconnectTarget();
    ZKMM_Message::Purge();
    SqlEnv::TearDown();
  }
  void Drop() {
    ZKDB_ReadWriteRepositoryTxn t;
    // ZK_PLAN_1 is not made by SetUp but by the plan tests; it is listed here so that a test that
    // stops halfway leaves nothing behind.
    for (const char* table : {"ZK_REP_CONTROL", "ZK_SQL", "ZK_SQL_ENTITY", "ZK_SQL_PLAN", "STAFF", "ZK_PLAN_1"})
      t.ExecuteSql(ZKST_String(std::string("DROP TABLE IF EXISTS ") + table), nullptr);
    try {
      t.ExecuteSql(ZKST_String("DROP SEQUENCE ZK_SQL_ID_SEQUENCE"), nullptr);
    } catch (const ZKEX_Exception&) {
      ZKMM_Message::Purge();  // none made yet
    }
    t.Commit();
  }
  // Reads a single number, be it a COUNT(*) or a plain column such as ZK_REF_CNT.
  static long Count(const std::string& query) {
    ZKDB_ReadOnlyRepositoryTxn t;
    ZKVA_Int n;
    // The list must refer to n and not copy it, since Select writes its result into the items of
    // the list and n is read afterwards.
    ZKLI_List out(ZKLI_REFERENCE);
    out.Append(&n);
    t.Select(ZKST_String(query), nullptr, &out);
    t.Commit();
    return n;
  }
  static std::string Text(const std::string& query) {
    ZKDB_ReadOnlyRepositoryTxn t;
    ZKST_String s;
    ZKLI_List out(ZKLI_REFERENCE);
    out.Append(&s);
    t.Select(ZKST_String(query), nullptr, &out);
    t.Commit();
    return s.Text();
  }
  // Commits at once in a transaction of its own, so the repository calls that follow find the
  // change.
  static void Run(const std::string& statement) {
    ZKDB_ReadWriteRepositoryTxn t;
    t.ExecuteSql(ZKST_String(statement), nullptr);
    t.Commit();
  }
  // The dump of an entity tree: kinds, names, slots and children in order.
  static std::string Tree(ZKSM_Entity& e, int level = 0) {
    // One line per node, indented two spaces per level. Slots holding 0 or an empty string are
    // left out, so an Int slot 28 of 77 shows up as " i28=77" and an unused one not at all. The
    // recursion keeps child order, so two trees whose children are swapped give different dumps.
    std::string out = std::string(static_cast<size_t>(2 * level), ' ') + std::to_string(e.Type()) + " " +
                      e.TypeName().Text() + " " + e.Name().Text();
    for (long i = 0; i < ZKSM_Entity::kInts; ++i)
      if (e.Int(i)) out += " i" + std::to_string(i) + "=" + std::to_string(e.Int(i));
    for (long i = 0; i < ZKSM_Entity::kStrings; ++i)
      if (e.String(i).IsNotEmpty()) out += " s" + std::to_string(i) + "=" + e.String(i).Text();
    out += " @" + std::to_string(e.LinePosition()) + "," + std::to_string(e.ColumnPosition()) + "\n";
    for (long i = 0; i < e.ChildCount(); ++i) out += Tree(*e.Child(i), level + 1);
    return out;
  }
  // Counts the root and everything below it, so a lone root gives 1. The vector grows while it is
  // walked, which is why the loop uses an index: push_back may move the elements and would leave
  // an iterator dangling.
  static size_t Nodes(ZKSM_Sql& sql) {
    std::vector<ZKSM_Entity*> all{sql.QueryTree()};
    for (size_t k = 0; k < all.size(); ++k)
      for (long i = 0; i < all[k]->ChildCount(); ++i) all.push_back(all[k]->Child(i));
    return all.size();
  }
  static std::vector<long> Numbers() {
    std::vector<long> out;
    for (const auto& m : Messages()) out.push_back(m.first);
    return out;
  }
};

// A statement stored with its text (the final ";" dropped), its digest and
// a count of 1; two statements get two ids from the sequence.
TEST_P(Repository, InsertStoresTextDigestAndCount) {
  ZKSM_Sql sql;
  sql.Statement(ZKST_String("select 1 from dual;"));
  sql.Keld(7);
  sql.CacheAddress(ZKST_String("EEEEEEEEEEEEEEEE"));
  // Larger than 2147483647, the top of a signed 32-bit number and of PostgreSQL's INTEGER. The
  // value loaded below must still come back as the same unsigned number.
  sql.OriginalHashId(4000000000u);
  sql.ActualOwner(ZKST_String("STAFF"));
  sql.Insert();
  // Insert changes the statement in memory as well as the stored text: the final ";" is gone from
  // both.
  EXPECT_EQ(sql.Statement().Text(), "select 1 from dual");
  EXPECT_EQ(sql.RefCount(), 1);
  const long id = sql.Id();
  EXPECT_GT(id, 0);
  const std::string where = " FROM ZK_SQL WHERE ZK_SQL_ID = " + std::to_string(id);
  EXPECT_EQ(Text("SELECT ZK_TEXT" + where), "select 1 from dual");
  EXPECT_EQ(Count("SELECT ZK_REF_CNT" + where), 1);
  // The ZK_ID column holds the Keld value 7, while the statement's own id is in ZK_SQL_ID.
  EXPECT_EQ(Count("SELECT ZK_ID" + where), 7);
  EXPECT_EQ(Text("SELECT ZK_OWNER" + where), "STAFF");
  // the digest of the 18 bytes of the text
  const unsigned char md5[16] = {0xa0, 0xb3, 0xa8, 0xd4, 0xae, 0xfc, 0x34, 0xde,
                                 0x2b, 0xf6, 0x81, 0xca, 0x94, 0x2d, 0xdE, 0xbb};
  // The length is given explicitly because a digest may contain zero bytes, at which a plain C
  // string would end.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sql.SqlHashId()), 16),
            std::string(reinterpret_cast<const char*>(md5), 16));
  {
    ZKDB_ReadOnlyRepositoryTxn t;
    ZKVA_Binary hash;
    // The buffer is larger than the digest, so the size of 16 checked below comes from the stored
    // data and not from the buffer.
    hash.SetBufferSize(64);
    ZKLI_List out(ZKLI_REFERENCE);
    out.Append(&hash);
    ASSERT_EQ(t.Select(ZKST_String("SELECT ZK_SQL_HASH_ID" + where), nullptr, &out), 7083);
    t.Commit();
    // An ASSERT, because the next check reads 16 bytes from the buffer and must not run on a
    // shorter value.
    ASSERT_EQ(hash.DataSize(), 16u);
    EXPECT_EQ(std::string(static_cast<const char*>(hash.Data()), 16),
              std::string(reinterpret_cast<const char*>(md5), 16));
  }
  // loaded again: text, cache address, original hash and owner
  ZKSM_Sql loaded;
  loaded.Id(id);
  loaded.Select();
  EXPECT_EQ(loaded.Statement().Text(), "select 1 from dual");
  EXPECT_EQ(loaded.CacheAddress().Text(), "EEEEEEEEEEEEEEEE");
  EXPECT_EQ(loaded.OriginalHashId(), 4000000000u);
  EXPECT_EQ(loaded.ActualOwner().Text(), "STAFF");
  ZKSM_Sql other;
  other.Statement(ZKST_String("select 2 from dual"));
  other.Insert();
  EXPECT_GT(other.Id(), id);
  // an id with no row is message 7053
  ZKSM_Sql missing;
  // Ids come from the sequence, so one that lies 100 past the latest has no row.
  missing.Id(other.Id() + 100);
  try {
    missing.Select();
    ADD_FAILURE() << "a missing statement was loaded";
  } catch (const ZKEX_Exception& e) {
    EXPECT_EQ(e.Status(), 7053);
  }
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  // The text of message 7053 with "the statement", the text of entry 7788, in place of %1.
  EXPECT_EQ(messages[0].second, "Not found: the statement");
}

// References: the last Delete removes the row, its nodes and its plan rows;
// a Delete of a row that is gone does nothing.
TEST_P(Repository, DeleteReleasesOneReferenceAndTheLastRemovesEverything) {
  ZKSM_Sql sql;
  sql.Statement(ZKST_String("SELECT SNAME FROM STAFF WHERE PAY > 1"));
  sql.Parse(ZKST_String("sql_statement"), 1);
  sql.Insert();
  const std::string id = std::to_string(sql.Id());
  // Node rows are stored under the root's SqlId, and the statement only has its id once it is
  // inserted; the root gets it after Insert and before its own Insert. The argument 1 stores the
  // children too.
  sql.QueryTree()->SqlId(sql.Id());
  sql.QueryTree()->Insert(1);
  Run("INSERT INTO ZK_SQL_PLAN (STATEMENT_ID, OPERATION) VALUES (" + id + ", 'SELECT STATEMENT')");
  // Insert always starts at a count of 1 here, so the row is set to 3 by hand. The Deletes then go
  // 3 to 2 with the nodes untouched, 2 to 1, and the third one finds the last reference and
  // removes the statement row, the nodes and the plan row.
  Run("UPDATE ZK_SQL SET ZK_REF_CNT = 3 WHERE ZK_SQL_ID = " + id);
  const std::string nodes = "SELECT COUNT(*) FROM ZK_SQL_ENTITY WHERE ZK_SQL_ID = " + id;
  const long stored = Count(nodes);
  EXPECT_GT(stored, 5);
  sql.Delete();
  EXPECT_EQ(Count("SELECT ZK_REF_CNT FROM ZK_SQL WHERE ZK_SQL_ID = " + id), 2);
  EXPECT_EQ(Count(nodes), stored);
  sql.Delete();
  sql.Delete();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ZK_SQL WHERE ZK_SQL_ID = " + id), 0);
  EXPECT_EQ(Count(nodes), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ZK_SQL_PLAN WHERE STATEMENT_ID = " + id), 0);
  sql.Delete();  // gone: nothing, no error
  EXPECT_EQ(ZKMM_Message::Count(), 0);
}

// A tree stored and loaded again is the same tree: slots, names, positions
// and the children in their order; storing it again replaces the rows.
TEST_P(Repository, TreesRoundTripThroughTheNodeRows) {
  ZKSM_Sql sql;
  sql.Statement(ZKST_String(
      "SELECT /*+ FULL(S) */ S.SNAME, COUNT(*) N FROM STAFF S WHERE S.PAY BETWEEN 1 AND :TOP OR S.SNAME LIKE 'A%' "
      "GROUP BY S.SNAME ORDER BY 2 DESC"));
  sql.Parse(ZKST_String("sql_statement"), 1);
  ZKSM_TopEntity& root = *sql.QueryTree();
  root.SqlId(41);
  root.KeldId(9);
  // The last slot of each kind is filled (30 ints, 10 floats, 5 strings), which lands in
  // ZK_INT_30, ZK_FLT_10 and ZK_STR_05. A binding that is off by one at the end of a group would
  // lose or shift these values.
  root.Child(0)->Int(29, 123456);
  root.Child(0)->Flt(9, 2.5);
  root.Child(0)->String(4, ZKST_String("kept"));
  root.Insert(1);
  root.Insert(1);                         // again: the first rows are replaced
  // The dump has to be taken after Insert, because storing writes the hint's names into its slot
  // 4; one taken earlier would lack them and differ from the loaded tree.
  const std::string before = Tree(root);  // a hint's names are in its String slot 4 now
  ASSERT_GT(root.ChildCount(), 0) << before;
  ZKSM_Sql loaded;
  loaded.Id(41);
  // With Mod(1) Select loads the tree along with the statement row. With Mod(0), as in the
  // statement log test below, it reads the row alone.
  loaded.Mod(1);
  // The tree was stored directly under id 41, without a statement row, and Select fails with 7053
  // when that row is missing. Its text 'x' cannot give this tree, so the tree must come from the
  // node rows.
  Run("INSERT INTO ZK_SQL (ZK_SQL_ID, ZK_REF_CNT, ZK_TEXT) VALUES (41, 1, 'x')");
  loaded.QueryTree()->AddTableRef();  // a child there before is replaced by the stored ones
  loaded.Select();
  EXPECT_EQ(Tree(*loaded.QueryTree()), before);
  // the hint's names come back from that slot
  std::vector<ZKSM_Entity*> nodes{loaded.QueryTree()};
  for (size_t k = 0; k < nodes.size(); ++k)
    for (long i = 0; i < nodes[k]->ChildCount(); ++i) nodes.push_back(nodes[k]->Child(i));
  ZKSM_Hint* hint = nullptr;
  for (ZKSM_Entity* e : nodes)
    if (e->IsHint()) hint = static_cast<ZKSM_Hint*>(e);
  ASSERT_NE(hint, nullptr);
  ASSERT_EQ(hint->NameCount(), 1);
  EXPECT_EQ(hint->GetName(0)->Text(), "S");
  hint->AddName(ZKST_String("T"));
  hint->AddName(ZKST_String("S"));
  // DropName takes out the first match only: S, T, S becomes T, S.
  hint->DropName(ZKST_String("S"));
  ASSERT_EQ(hint->NameCount(), 2);
  EXPECT_EQ(hint->GetName(0)->Text(), "T");
  EXPECT_EQ(hint->GetName(1)->Text(), "S");
  // Insert ran twice on this tree. Had the first rows stayed, each node id would be there twice
  // and the two counts would differ.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ZK_SQL_ENTITY WHERE ZK_SQL_ID = 41"),
            Count("SELECT COUNT(DISTINCT ZK_ID) FROM ZK_SQL_ENTITY WHERE ZK_SQL_ID = 41"));
  // a recursive Update rewrites every row; a column's Update flag keeps its value
  std::vector<ZKSM_Entity*> all{loaded.QueryTree()};
  for (size_t k = 0; k < all.size(); ++k)
    for (long i = 0; i < all[k]->ChildCount(); ++i) all.push_back(all[k]->Child(i));
  long columns = 0;
  for (ZKSM_Entity* e : all) {
    // Slot 28 is column ZK_INT_29, so the query below can count the rows that Update has
    // rewritten.
    e->Int(28, 77);
    if (e->IsColumnRef()) {
      // Update means two things: called through a ZKSM_ColumnRef it sets the column's flag, kept
      // in ZK_INT_09, while on the query tree it writes the rows. The cast decides which one runs,
      // so it cannot be dropped.
      static_cast<ZKSM_ColumnRef*>(e)->Update(1);
      ++columns;
    }
  }
  // Without a column in the tree the last comparison would be 0 against 0 and prove nothing.
  ASSERT_GT(columns, 0);
  loaded.QueryTree()->Update(1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ZK_SQL_ENTITY WHERE ZK_SQL_ID = 41 AND ZK_INT_29 = 77"),
            static_cast<long>(all.size()));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ZK_SQL_ENTITY WHERE ZK_SQL_ID = 41 AND ZK_TYPE = 3 AND ZK_INT_09 = 1"),
            columns);
  // a kind not stored, or a missing row: no error, nothing loaded
  ZKSM_TopEntity empty;
  empty.SqlId(41);
  empty.Select(ZKSM_Entity::Literal, 1);
  EXPECT_EQ(empty.ChildCount(), 0);
  EXPECT_EQ(ZKMM_Message::Count(), 0);
}

// Analyze validates and stores the tree under the statement's id.
TEST_P(Repository, AnalyzeStoresTheTree) {
  ZKSM_SqlTarget sql;
  sql.Id(55);
  sql.Keld(4);
  sql.Statement(ZKST_String("UPDATE STAFF SET PAY = PAY + 1 WHERE SNAME = :N"));
  // The names are checked against the STAFF table that SetUp made. No Insert is needed first: the
  // node rows go in under id 55 without a row in ZK_SQL.
  sql.Analyze();
  EXPECT_GT(Count("SELECT COUNT(*) FROM ZK_SQL_ENTITY WHERE ZK_SQL_ID = 55 AND ZK_KELD = 4"), 5);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ZK_SQL_ENTITY WHERE ZK_SQL_ID = 55 AND ZK_KELD <> 4"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ZK_SQL_ENTITY WHERE ZK_SQL_ID = 55 AND ZK_TYPE = 1"), 1);
}

// Analyze parses a DML statement or block unless a tree is held, gives the
// entity tree the statement's ids and stores it.
TEST_P(Repository, AnalyzeParsesWithItsGoalAndGivesTheTreeTheStatementsIds) {
  ZKSM_Sql sql;
  sql.Id(41);
  sql.Keld(7);
  sql.Statement(ZKST_String("BEGIN UPDATE T SET A = 1; END"));
  sql.Analyze();
  ASSERT_NE(sql.Tree(), nullptr);
  ZKSM_TopEntity& root = *sql.QueryTree();
  EXPECT_EQ(root.SqlId(), 41);
  ASSERT_GE(root.ChildCount(), 1);
  EXPECT_EQ(root.Child(0)->Name().Text(), "PLSQL Block");
  // These pointers are used again after the second Analyze below, which works because that call
  // keeps the entities it finds.
  std::vector<ZKSM_Entity*> all{&root};
  for (size_t k = 0; k < all.size(); ++k)
    for (long i = 0; i < all[k]->ChildCount(); ++i) all.push_back(all[k]->Child(i));
  for (ZKSM_Entity* e : all) EXPECT_EQ(e->KeldId(), 7) << e->TypeName().Text();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ZK_SQL_ENTITY WHERE ZK_SQL_ID = 41 AND ZK_KELD = 7"),
            static_cast<long>(all.size()));
  // A tree held already is kept: the text is not parsed again.
  const zkpr_tree* held = sql.Tree();
  const long children = root.ChildCount();
  // The root's ids are wiped so that finding 41 and 7 again shows Analyze handing them out even
  // when it skips the parse.
  root.KeldId(0);
  root.SqlId(0);
  sql.Analyze();
  EXPECT_EQ(sql.Tree(), held);
  EXPECT_EQ(root.ChildCount(), children);
  EXPECT_EQ(root.SqlId(), 41);
  for (ZKSM_Entity* e : all) EXPECT_EQ(e->KeldId(), 7) << e->TypeName().Text();
  // A statement the goal does not accept is the parser's error.
  ZKSM_Sql bad;
  bad.Statement(ZKST_String("GRANT SELECT ON T TO U"));
  EXPECT_THROW(bad.Analyze(), ZKEX_Exception);
  ZKMM_Message::Purge();
  // Blank text: nothing to analyze.
  ZKSM_Sql blank;
  blank.Statement(ZKST_String("   "));
  // Returns without parsing and without an error, so no parse tree is held afterwards.
  blank.Analyze();
  EXPECT_EQ(blank.Tree(), nullptr);
}

// Analyze keeps a statement some of whose names resolved, and lets a
// validation error pass when none did (nothing is stored then).
TEST_P(Repository, AnalyzeKeepsAPartlyValidStatement) {
  ZKSM_SqlTarget kept;
  // Clears the flags, 0x100 among them, which a target statement sets when it is built.
  kept.Flags(0);
  kept.Id(12);
  kept.Keld(3);
  kept.Statement(ZKST_String("UPDATE STAFF SET NOSUCH = 1"));
  // STAFF resolves and NOSUCH does not, which makes one valid and one invalid name. One valid name
  // is enough: the failure stays behind as message 7139 and the tree is stored under id 12.
  EXPECT_NO_THROW(kept.Analyze());
  EXPECT_EQ(kept.ValidCount(), 1);
  EXPECT_EQ(kept.InValidCount(), 1);
  EXPECT_EQ(kept.QueryTree()->SqlId(), 12);
  EXPECT_EQ(Numbers(), std::vector<long>{7139});
  ZKSM_SqlTarget lost;
  // No id is set, so rows of this statement would be stored under 0; the last check of the test
  // looks for them there.
  lost.Statement(ZKST_String("DELETE FROM NOWHERE"));
  try {
    lost.Analyze();
    ADD_FAILURE() << "no table resolved, yet nothing was thrown";
  } catch (const ZKSM_Error& e) {
    EXPECT_EQ(e.Status(), 7031);
  }
  EXPECT_EQ(Numbers(), std::vector<long>{7139});
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ZK_SQL_ENTITY WHERE ZK_SQL_ID = 12"), static_cast<long>(Nodes(kept)));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ZK_SQL_ENTITY WHERE ZK_SQL_ID = 0"), 0);
}

// Plans: explained on the target into a plan table of the caller's, kept
// in ZK_SQL_PLAN and read back with the same fields.
TEST_P(Repository, PlansRoundTripThroughTheExplainAndTheRepository) {
  ZKSM_Sql sql;
  ZKST_String table("ZK_PLAN_1");
  {
    // The plan table is made and committed in its own transaction before ExtractPlan uses it. A
    // name passed in is kept as it is.
    ZKDB_ReadWriteTargetTxn t;
    sql.AddTemporaryPlanTable(t, table);
    t.Commit();
  }
  EXPECT_EQ(table.Text(), "ZK_PLAN_1");
  ZKLI_List plans(ZKLI_CLONE);
  // Fills the list with the plan of this text, under statement id 12. Row 0 stands for the
  // statement as a whole and the steps follow, at least one of them here.
  sql.ExtractPlan(plans, 12, ZKST_String("SELECT SNAME FROM STAFF WHERE PAY > 100 ORDER BY SNAME"), table);
  ASSERT_GE(plans.Count(), 2);
  auto* first = static_cast<ZKSM_Plan*>(plans[0]);
  EXPECT_EQ(first->Operation().Text(), "SELECT STATEMENT");
  EXPECT_EQ(first->Statement_id(), 12);
  bool scan = false;
  // Starts at 1 because row 0 is the statement itself. From there a row's id equals its place in
  // the list, and its parent has a smaller id, so parents come before their children.
  for (long i = 1; i < plans.Count(); ++i) {
    auto* p = static_cast<ZKSM_Plan*>(plans[i]);
    EXPECT_EQ(p->Id(), i);
    // each server names its steps: the embedded one "SCAN", PostgreSQL "SEQ SCAN" with the schema
    if (p->Operation().Text() == (pg_ ? "SEQ SCAN" : "SCAN") && p->Object_name().Text() == "STAFF") scan = true;
    EXPECT_EQ(p->Parent_id() < p->Id(), true) << i;
  }
  EXPECT_TRUE(scan);
  EXPECT_EQ(ZKMM_Message::Count(), 0);
  // kept and read back
  sql.InsertPlan(12, plans);
  ZKLI_List back(ZKLI_CLONE);
  sql.SelectPlan(12, back);
  ASSERT_EQ(back.Count(), plans.Count());
  for (long i = 0; i < plans.Count(); ++i) {
    auto* a = static_cast<ZKSM_Plan*>(plans[i]);
    auto* b = static_cast<ZKSM_Plan*>(back[i]);
    EXPECT_EQ(b->Statement_id(), 12);
    EXPECT_EQ(b->Operation().Text(), a->Operation().Text());
    EXPECT_EQ(b->Options().Text(), a->Options().Text());
    EXPECT_EQ(b->Object_name().Text(), a->Object_name().Text());
    EXPECT_EQ(b->Id(), a->Id());
    EXPECT_EQ(b->Parent_id(), a->Parent_id());
    EXPECT_EQ(b->Position(), a->Position());
    ZKST_String x, y;
    // Both timestamps are turned into text with the same mask and compared in that form.
    a->Timestamp().String(x, ZKDT_Date::GetCDateMask());
    b->Timestamp().String(y, ZKDT_Date::GetCDateMask());
    EXPECT_EQ(y.Text(), x.Text());
  }
  // an explain that fails gives an empty list and leaves no message
  ZKLI_List none(ZKLI_CLONE);
  sql.ExtractPlan(none, 13, ZKST_String("SELEC SNAME FROM STAFF"), table);
  EXPECT_EQ(none.Count(), 0);
  EXPECT_EQ(ZKMM_Message::Count(), 0);
  // a second statement behind the one explained is never run
  {
    ZKDB_ReadWriteTargetTxn t;
    // One row is needed as evidence: if the DELETE behind the explained SELECT ran, the count
    // would drop from 1 to 0.
    t.ExecuteSql(ZKST_String("INSERT INTO STAFF (SNAME, UNITNO, PAY) VALUES ('ADA', 10, 300)"), nullptr);
    t.Commit();
  }
  ZKLI_List two(ZKLI_CLONE);
  sql.ExtractPlan(two, 14, ZKST_String("SELECT SNAME FROM STAFF; DELETE FROM STAFF"), table);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM STAFF"), 1);
  {
    ZKDB_ReadWriteTargetTxn t;
    // The table is emptied again because the last check of this test expects no rows in it.
    t.ExecuteSql(ZKST_String("DELETE FROM STAFF"), nullptr);
    t.Commit();
  }
  ZKMM_Message::Purge();
  // an empty list removes the stored plan
  ZKLI_List empty(ZKLI_CLONE);
  // The rows stored before are removed first, then the list's rows are added; with an empty list
  // only the removal is left.
  sql.InsertPlan(12, empty);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ZK_SQL_PLAN WHERE STATEMENT_ID = 12"), 0);
  // the plan table goes; a second removal does nothing
  {
    ZKDB_ReadWriteTargetTxn t;
    sql.RemoveTemporaryPlanTable(t, table);
    EXPECT_FALSE(t.TableExists(table));
    sql.RemoveTemporaryPlanTable(t, table);
    t.Commit();
  }
  // a plan table's name is a plain name, or nothing runs
  for (const char* bad : {"ZK_PLAN; DROP TABLE STAFF", "", "1X", "A..B", "\"Q\""}) {
    ZKST_String name(bad);
    ZKDB_ReadWriteTargetTxn t;
    EXPECT_THROW(sql.AddTemporaryPlanTable(t, name), ZKEX_Exception) << bad;
    t.Commit();
    ZKMM_Message::Purge();
  }
  // The count of 0 matters less than the query working at all: it would fail if the DROP TABLE
  // hidden in the first name had run.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM STAFF"), 0);
}

// The texts sent to the server are the repository's statements, byte for byte.
TEST_P(Repository, TheStatementsSentAreTheRepositorysTexts) {
  if (pg_) GTEST_SKIP() << "the statement log is the embedded server's";
  ZKSM_Sql sql;
  sql.Statement(ZKST_String("SELECT SNAME FROM STAFF"));
  sql.Parse(ZKST_String("sql_statement"), 1);
  // Cleared only now, so that the statements of SetUp stay out of the log. The calls from here on
  // form a script, and the expected list below follows their order; moving a call moves its texts.
  plat::srv::ClearStatementLog();
  sql.Insert();
  sql.QueryTree()->SqlId(sql.Id());
  sql.QueryTree()->Insert(0);
  // Keeps Select to the statement row, so no query for node rows is expected at this point.
  sql.Mod(0);
  sql.Select();
  sql.QueryTree()->Update(0);
  // The count is 1 after Insert, so this one call takes the path of the last reference: it reads
  // the count with the ROWID, then deletes the row by ROWID together with nodes and plan rows.
  sql.Delete();
  ZKSM_TopEntity top;
  top.SqlId(sql.Id());
  // The nodes are gone by now, so only the query for the ids is sent and no node is read.
  top.Select(ZKSM_Entity::TopEntity, 1);
  ZKST_String table("ZK_PLAN_1");
  {
    ZKDB_ReadWriteTargetTxn t;
    sql.AddTemporaryPlanTable(t, table);
    t.Commit();
  }
  ZKLI_List plans(ZKLI_CLONE);
  sql.ExtractPlan(plans, 3, ZKST_String("SELECT SNAME FROM STAFF"), table);
  sql.InsertPlan(3, plans);
  sql.SelectPlan(3, plans);
  {
    ZKDB_ReadWriteTargetTxn t;
    sql.RemoveTemporaryPlanTable(t, table);
    t.Commit();
  }
  std::string ints, flts, strs, values, sets;
  char name[32];
  // The comma operator makes the append part of the loop body. The first int column has no comma
  // in front while the float and string columns all do, so ints + flts + strs joins up into one
  // list.
  for (int i = 1; i <= 30; ++i) std::snprintf(name, sizeof name, "%sZK_INT_%02d", i > 1 ? "," : "", i), ints += name;
  for (int i = 1; i <= 10; ++i) std::snprintf(name, sizeof name, ",ZK_FLT_%02d", i), flts += name;
  for (int i = 1; i <= 5; ++i) std::snprintf(name, sizeof name, ",ZK_STR_%02d", i), strs += name;
  // 58 binds: 13 fixed columns, from ZK_SQL_ID to ZK_TYPENAME, and the 45 slots (30 + 10 + 5). A
  // column added to the INSERT changes this number.
  for (int i = 1; i <= 58; ++i) values += (i > 1 ? ",:" : ":") + std::to_string(i);
  // The UPDATE's columns: those of the INSERT without ZK_SQL_ID and ZK_ID, which are its key and
  // take :1 and :2.
  const std::string columns =
      "ZK_KELD,ZK_DATABASE,ZK_PARENT,ZK_TYPE,ZK_LINE,ZK_COLUMN,ZK_ENDLINE,ZK_ENDCOLUMN,"
      "ZK_POSITION,ZK_NAME,ZK_TYPENAME," +
      ints + flts + strs;
  // Numbering starts behind the two key binds, so the result runs from "ZK_KELD=:3,ZK_DATABASE=:4"
  // to "ZK_STR_05=:58", 56 columns in all.
  int at = 3;
  for (size_t b = 0; b < columns.size();) {
    size_t e = columns.find(',', b);
    // The last name has no comma behind it. Its end becomes the end of the string, and b = e + 1
    // then ends the loop.
    if (e == std::string::npos) e = columns.size();
    if (at > 3) sets += ",";
    sets += columns.substr(b, e - b) + "=:" + std::to_string(at);
    ++at;
    b = e + 1;
  }
  // 19 columns; with STATEMENT_ID in front they take the binds :1 to :20 of the plan INSERT below.
  const std::string plan_columns =
      "TIMESTAMP,REMARKS,OPERATION,OPTIONS,OBJECT_NODE,OBJECT_OWNER,OBJECT_NAME,OBJECT_INSTANCE,OBJECT_TYPE,OPTIMIZER,"
      "SEARCH_COLUMNS,ID,PARENT_ID,POSITION,COST,CARDINALITY,BYTES,OTHER_TAG,OTHER";
  // A text sent more than once stands only at its first place. DELETE FROM ZK_SQL_PLAN, for
  // example, is listed with the statement's Delete, although InsertPlan also clears the old plan.
  const std::vector<std::string> want = {
      "SELECT ZK_SQL_ID_SEQUENCE.NEXTVAL FROM ZK_REP_CONTROL",
      "INSERT INTO ZK_SQL (ZK_SQL_ID,ZK_REF_CNT,ZK_CACHE_ADDR,ZK_SQL_HASH_ID,ZK_TEXT,ZK_ID,ZK_ORIGINAL_HASH_ID,"
      "ZK_OWNER) VALUES (:1,:2,:3,:4,:5,:6,:7,:8)",
      "DELETE FROM ZK_SQL_ENTITY WHERE ZK_SQL_ID=:1",  // a top entity replaces the rows stored before
      "INSERT INTO ZK_SQL_ENTITY (ZK_SQL_ID, ZK_KELD,ZK_DATABASE,ZK_ID,ZK_PARENT,ZK_TYPE,ZK_LINE,ZK_COLUMN,ZK_ENDLINE,"
      "ZK_ENDCOLUMN,ZK_POSITION,ZK_NAME,ZK_TYPENAME, " +
          ints + flts + strs + ") VALUES (" + values + ")",
      "SELECT ZK_TEXT,ZK_CACHE_ADDR,ZK_ORIGINAL_HASH_ID,ZK_OWNER FROM ZK_SQL WHERE ZK_SQL_ID=:1",
      "UPDATE ZK_SQL_ENTITY SET " + sets + " WHERE ZK_SQL_ID=:1 AND ZK_ID=:2",
      "SELECT ZK_REF_CNT, ROWID FROM ZK_SQL WHERE ZK_SQL_ID=:1",
      "DELETE FROM ZK_SQL WHERE ROWID=:1",
      "DELETE FROM ZK_SQL_PLAN WHERE STATEMENT_ID=:1",
      "SELECT ZK_ID FROM ZK_SQL_ENTITY WHERE ZK_SQL_ID=:1 AND ZK_TYPE=:2",
      "create table ZK_PLAN_1 (statement_id        varchar2(30),timestamp           date,remarks             "
      "varchar2(80),operation           varchar2(30),options             varchar2(30),object_node         "
      "varchar2(128),object_owner        varchar2(30),object_name         varchar2(30),object_instance     numeric,"
      "object_type         varchar2(30),optimizer           varchar2(255),search_columns      numeric,id          "
      "        numeric,parent_id           numeric,position            numeric,cost                numeric,"
      "cardinality         numeric,bytes               numeric,other_tag           varchar2(255),other           "
      "    long)",
      "DELETE FROM ZK_PLAN_1",
      "EXPLAIN PLAN SET STATEMENT_ID = '3' INTO ZK_PLAN_1 FOR SELECT SNAME FROM STAFF",
      "SELECT TO_CHAR(TIMESTAMP,'MM/DD/YYYY HH24:MI:SS','NLS_DATE_LANGUAGE=American'),REMARKS,OPERATION,OPTIONS,"
      "OBJECT_NODE,OBJECT_OWNER,OBJECT_NAME,OBJECT_INSTANCE,OBJECT_TYPE,OPTIMIZER,SEARCH_COLUMNS,ID,PARENT_ID,POSITION,"
      "COST,CARDINALITY,BYTES,OTHER_TAG,OTHER FROM ZK_PLAN_1 WHERE STATEMENT_ID=:1 ",

      "INSERT INTO ZK_SQL_PLAN (STATEMENT_ID, " + plan_columns +
          ") VALUES (:1,TO_DATE(:2,'MM/DD/YYYY HH24:MI:SS','NLS_DATE_LANGUAGE=American'),:3,:4,:5,:6,:7,:8,:9,:10,:11,"
          ":12,:13,:14,:15,:16,:17,:18,:19,:20)",
      "SELECT TO_CHAR(TIMESTAMP,'MM/DD/YYYY HH24:MI:SS','NLS_DATE_LANGUAGE=American'),REMARKS,OPERATION,OPTIONS,"
      "OBJECT_NODE,OBJECT_OWNER,OBJECT_NAME,OBJECT_INSTANCE,OBJECT_TYPE,OPTIMIZER,SEARCH_COLUMNS,ID,PARENT_ID,POSITION,"
      "COST,CARDINALITY,BYTES,OTHER_TAG,OTHER FROM ZK_SQL_PLAN WHERE STATEMENT_ID=:1 ",
      "DROP TABLE ZK_PLAN_1",
  };
  // each distinct text once, in the order first sent
  std::vector<std::string> sent;
  // Texts naming "sqlite_", which is how SQLite's own schema tables are called, and those starting
  // with SELECT 1 FROM ZK_PLAN_1 are left out of the comparison. rfind with position 0 tests for a
  // prefix only.
  for (const std::string& t : plat::srv::LoggedTexts(true))
    if (std::find(sent.begin(), sent.end(), t) == sent.end() && t.find("sqlite_") == std::string::npos &&
        t.rfind("SELECT 1 FROM ZK_PLAN_1", 0) != 0)
      sent.push_back(t);
  EXPECT_EQ(sent, want);
}

// The server's name becomes the end of the test's name, where googletest accepts only letters,
// digits and underscores; a new value has to keep to that.
INSTANTIATE_TEST_SUITE_P(Servers, Repository, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace
