// The table: loading a seeded table, the statements of a new and an altered
// table as the server receives them, the estimate, the drop, and names that
// cannot stand in a statement.
#include "qvos/qvostable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plat/server/serversession.h"
#include "plat/server/simulator.h"
#include "plat/ui/modalresponder.h"
#include "qvos/qvosquery.h"
#include "qvos/qvostablepartition.h"
#include "schematest.h"

namespace {

// The fixture's helpers turn a loaded or edited model into lists of texts, so a test can compare a
// whole table with one expected list. They read through the model's getters, so they show what the
// model holds, whereas Statements() shows what the simulated server was sent.
class QvosTableTest : public SchemaTest {
 protected:
  // A failed load is reported with the table's name but doesn't end the test: EXPECT_TRUE goes on,
  // and the caller gets the model as Init left it.
  std::unique_ptr<QvosTable> Open(const char* name) {
    auto t = std::make_unique<QvosTable>();
    EXPECT_TRUE(t->Init(name, &ses_, 0).Succeeded()) << name;
    return t;
  }
  // SetCreating comes before Init, whose empty name means there is no table to load. The tables
  // made this way belong to SYSTEM in the statements expected below, unless a test sets another
  // schema.
  std::unique_ptr<QvosTable> New() {
    auto t = std::make_unique<QvosTable>();
    t->SetCreating(TRUE);
    EXPECT_TRUE(t->Init("", &ses_, 0).Succeeded());
    return t;
  }
  // Each caller hands the new column to AddColumn, and no test deletes it. The table keeps this
  // very object and not a copy, which is why tests can go on editing through the pointer after
  // AddColumn and see the change in the next preview.
  static QvosColumn* Column(const char* name, const char* type, const char* length = "", const char* precision = "",
                            int notNull = 0, const char* dflt = "") {
    auto* c = new QvosColumn;
    c->SetColumnName(name);
    c->SetDatatype(type);
    c->SetLength(length);
    c->SetPrecision(precision);
    c->SetNotNull(notNull);
    c->SetDefaultValue(dflt);
    c->SetNew(1);
    return c;
  }
  // Each column as name, datatype text, default and NOT NULL.
  static V Columns(const QvosTable& t) {
    V out;
    // GetNextColumn takes the position by reference and moves it on, so the loop has no step of
    // its own and ends when the position becomes null. A table without columns gives an empty
    // list.
    for (POSITION pos = t.GetFirstColumnPos(); pos;) {
      QvosColumn* c = t.GetNextColumn(pos);
      // The brackets are written even when there is no default, so "A NUMBER []" says plainly that
      // the default is empty.
      out.push_back(c->GetColumnName().str() + " " + c->GetDatatypeDesc().str() + " [" + c->GetDefaultValue().str() +
                    "]" + (c->IsNotNull() ? " NOT NULL" : ""));
    }
    return out;
  }
  // Each constraint as name, type, columns, reference and state.
  static V Constraints(const QvosTable& t) {
    V out;
    for (POSITION pos = t.GetFirstConstraintPos(); pos;) {
      QvosConstraint* c = t.GetNextConstraint(pos);
      std::string s =
          c->GetConstraintName().str() + " " + c->GetConstraintType().str() + " (" + c->GetConsColumns().str() + ")";
      // The parts from here on are added just when they are set. A primary key therefore ends
      // after its column list, while a check has empty parentheses followed by its condition.
      if (!c->GetCheckConstraint().IsEmpty()) s += " " + c->GetCheckConstraint().str();
      if (!c->GetRefdTable().IsEmpty())
        s += " -> " + c->GetRefdSchema().str() + "." + c->GetRefdTable().str() + "(" + c->GetRefdColumns().str() + ")";
      if (c->CascadeOnDelete()) s += " cascade";
      if (c->IsDisabled()) s += " disabled";
      out.push_back(s);
    }
    return out;
  }
};

// Builds a constraint over one column. Foreign keys get their schema, table and referenced column
// from the caller afterwards; a check is built by hand where it is needed, because it has no
// column to pass.
QvosConstraint* NewConstraint(const char* name, const char* type, const char* column) {
  auto* c = new QvosConstraint;
  c->SetConstraintName(name);
  c->SetConstraintType(type);
  c->AddColumn(column, "");
  c->SetNew(1);
  return c;
}

TEST_F(QvosTableTest, InitLoadsColumnsConstraintsAndSettings) {
  auto t = Open("SALES.ORDERS");
  EXPECT_EQ(Columns(*t), (V{"ORDER_ID NUMBER(10,0) [] NOT NULL", "CUSTOMER_ID NUMBER(10,0) [] NOT NULL",
                            "ORDER_DATE DATE [SYSDATE]", "NOTES CLOB []", "SCAN BLOB []"}));
  // The comparison depends on order: the constraints come back sorted by name, so the foreign key
  // and the check stand before the primary key.
  EXPECT_EQ(Constraints(*t),
            (V{"ORDERS_CUSTOMER_FK FOREIGN (CUSTOMER_ID) -> SALES.CUSTOMERS(CUSTOMER_ID) cascade",
               "ORDERS_DATE_CK CHECK () ORDER_DATE > DATE '1990-01-01' disabled", "ORDERS_PK PRIMARY (ORDER_ID)"}));
  EXPECT_EQ(t->GetCluster(), "");
  EXPECT_EQ(t->GetParallel(), 0);
  // The table type tells whether the table is partitioned. ORDERS gives "NO"; ORDER_HISTORY, whose
  // three partitions later tests load, gives "YES".
  EXPECT_EQ(t->GetTableType(), "NO");
  EXPECT_EQ(t->GetTablespace(), "USERS");
  // A load must leave no change marks behind. Otherwise a table that was merely opened would count
  // as modified and would have a statement to preview.
  EXPECT_FALSE(t->IsModified());
  EXPECT_EQ(t->GetSQLText(), "");
  EXPECT_TRUE(Statements().empty());  // loading runs nothing

  EXPECT_EQ(Open("SALES.ORDER_HISTORY")->GetTableType(), "YES");
  // Built by hand and not with Open, which would report the expected failure as a test failure.
  QvosTable missing;
  EXPECT_EQ(missing.Init("SALES.NO_SUCH_TABLE", &ses_, 0).GetMessageNumber(), 3475u);
}

TEST_F(QvosTableTest, PageCountsFollowTheServerAndTheLobColumns) {
  // The rows differ from the second one in one thing each. Row 1 leaves out the advanced mode and
  // gets a single page, row 3 takes a table with no LOB page and gets 5 in place of 6, and row 4
  // takes release 5, where the LOB page is missing too.
  struct Case {
    const char* table;
    int release;
    bool adv;
    int pages;
  } cases[] = {{"SALES.ORDERS", 6, false, 1},
               {"SALES.ORDERS", 6, true, 6},
               {"SALES.CUSTOMERS", 6, true, 5},
               {"SALES.ORDERS", 5, true, 5}};
  for (const Case& c : cases) {
    // The release is set before the table is opened, so the table is loaded and counted under the
    // release of its own row.
    plat::srv::sim::SetReleaseCode("DEMO", c.release);
    auto t = Open(c.table);
    t->SetAdvMode(c.adv);
    EXPECT_EQ(t->GetNumPages(), c.pages) << c.table << " " << c.release << " " << c.adv;
  }
  // The last row left the server at release 5. It is put back to 6, because the count of seven
  // below includes the LOB page.
  plat::srv::sim::SetReleaseCode("DEMO", 6);
  auto n = New();
  n->SetAdvMode(TRUE);
  EXPECT_EQ(n->GetNumPages(), 6);  // general, constraints, cluster, partitioning, storage, advanced storage
  // The LOB page appears as soon as the column is in the model, before any commit.
  n->AddColumn(Column("DOC", "CLOB"));
  EXPECT_EQ(n->GetNumPages(), 7);
}

TEST_F(QvosTableTest, ANewTableWithAUniqueKeyGivesItsColumnList) {
  auto t = New();
  t->SetTableName("NEW_ITEMS");
  t->AddColumn(Column("A", "NUMBER"));
  t->AddColumn(Column("B", "VARCHAR2", "10", "", 1));
  t->AddConstraint(NewConstraint("U1", "UNIQUE", "B"));
  // The text is compared blank for blank. Two blanks stand before CONSTRAINT because the list is
  // joined with a comma and a blank and the constraint's clause begins with a blank of its own. A
  // column that may be null says NULL outright.
  const std::string create =
      "CREATE TABLE \"SYSTEM\".\"NEW_ITEMS\" (\"A\" NUMBER NULL, \"B\" VARCHAR2(10) NOT NULL,  CONSTRAINT \"U1\" "
      "UNIQUE  (\"B\")) ";
  // The preview has to be read before the commit, since a successful create empties the model, as
  // the column count below shows.
  EXPECT_EQ(t->GetSQLText(), create);  // the preview runs nothing
  EXPECT_TRUE(Statements().empty());
  ASSERT_TRUE(t->Commit().Succeeded());
  EXPECT_EQ(Statements(), V{create});
  const V params = LastParams("TableCreate");
  // Stops the test here if there are too few parameters, so the index 2 below stays in range. That
  // third parameter is the whole column list with its parentheses and the blanks around it.
  ASSERT_GE(params.size(), 3u);
  EXPECT_EQ(params[2], " (\"A\" NUMBER NULL, \"B\" VARCHAR2(10) NOT NULL,  CONSTRAINT \"U1\" UNIQUE  (\"B\")) ");
  EXPECT_EQ(t->GetColumnCount(), 0);  // the created table is read again, not kept
  auto again = Open("SYSTEM.NEW_ITEMS");
  EXPECT_EQ(Columns(*again), (V{"A NUMBER []", "B VARCHAR2(10) [] NOT NULL"}));
  EXPECT_EQ(Constraints(*again), V{"U1 UNIQUE (B)"});
}

// The preview writes a column's clause again only after the column changed:
// each change below shows at the next preview, a refused name included.
TEST_F(QvosTableTest, EachChangeOfAWrittenColumnShowsInTheNextPreview) {
  auto t = New();
  t->SetTableName("KEPT");
  QvosColumn* a = Column("A", "NUMBER");
  t->AddColumn(a);
  t->AddColumn(Column("B", "DATE"));
  const std::string head = "CREATE TABLE \"SYSTEM\".\"KEPT\" (";
  // This first preview matters to the test: it makes the table write both clauses once, so that
  // each case below changes a column whose clause has already been written.
  ASSERT_EQ(t->GetSQLText(), head + "\"A\" NUMBER NULL, \"B\" DATE NULL) ");
  // The cases build on each other, because they all edit the same column. After length 8 and
  // precision 2 the clause is NUMBER(8,2), and NOT NULL set in the third case is still there in
  // the last one. The precision also stays set when the type becomes VARCHAR2, yet the clause is
  // VARCHAR2(5) without it.
  struct Case {
    std::function<void(QvosColumn&)> change;
    const char* columnA;
  } cases[] = {
      {[](QvosColumn& c) { c.SetLength("8"); }, "\"A\" NUMBER(8) NULL"},
      {[](QvosColumn& c) { c.SetPrecision("2"); }, "\"A\" NUMBER(8,2) NULL"},
      {[](QvosColumn& c) { c.SetNotNull(1); }, "\"A\" NUMBER(8,2) NOT NULL"},
      {[](QvosColumn& c) { c.SetDefaultValue("0"); }, "\"A\" NUMBER(8,2) DEFAULT 0 NOT NULL"},
      {[](QvosColumn& c) { c.SetDatatype("VARCHAR2"); c.SetLength("5"); c.SetDefaultValue(""); },
       "\"A\" VARCHAR2(5) NOT NULL"},
      {[](QvosColumn& c) { c.SetColumnName("renamed"); }, "\"RENAMED\" VARCHAR2(5) NOT NULL"},
      {[](QvosColumn& c) { c.SetColumnName("A\"B"); }, nullptr},  // no name the server takes
      {[](QvosColumn& c) { c.SetColumnName("A"); }, "\"A\" VARCHAR2(5) NOT NULL"},
  };
  for (const Case& c : cases) {
    c.change(*a);
    // The setters work on the column alone; ColumnChanged tells the table that one of its columns
    // was edited, and the tests call it before the next preview or commit.
    t->ColumnChanged();
    if (!c.columnA) {
      // For the refused name the test asks just that no CREATE TABLE text is shown. The case after
      // it sets the name back to A and expects the full statement again, so a refusal leaves
      // nothing stuck in the preview.
      EXPECT_EQ(t->GetSQLText().Find("CREATE TABLE"), -1) << t->GetSQLText();
      continue;
    }
    EXPECT_EQ(t->GetSQLText(), head + c.columnA + ", \"B\" DATE NULL) ") << c.columnA;
  }
  EXPECT_TRUE(Statements().empty());
}

// A round trip: a table with many datatypes and three kinds of constraint is committed, opened
// again and compared with what was put in. It guards the writing of the clauses and the reading of
// the dictionary together, so a change to one of them alone shows up here.
TEST_F(QvosTableTest, EveryColumnKindComesBackAsCommitted) {
  auto t = New();
  t->SetTableName("all_kinds");  // typed unquoted: the server stores it in upper case
  t->AddColumn(Column("ID", "NUMBER", "8", "0", 1));
  t->AddColumn(Column("PRICE", "NUMBER", "12", "2", 0, "0"));
  t->AddColumn(Column("ANY_NUMBER", "NUMBER"));
  // The apostrophe has to be doubled in the statement and come back single, so the reloaded
  // default must read "it's new" again.
  t->AddColumn(Column("LABEL", "VARCHAR2", "40", "", 0, "it's new"));
  t->AddColumn(Column("CODE", "CHAR", "3", "", 1, "ABC"));
  t->AddColumn(Column("CREATED", "DATE", "", "", 0, "SYSDATE"));
  t->AddColumn(Column("HASH", "RAW", "16"));
  t->AddColumn(Column("REMARK", "LONG"));
  t->AddColumn(Column("BODY", "CLOB"));
  t->AddColumn(Column("IMAGE", "BLOB"));
  t->AddColumn(Column("WHERE_AT", "ROWID"));
  t->AddConstraint(NewConstraint("ALL_KINDS_PK", "PRIMARY", "ID"));
  auto* check = new QvosConstraint;
  check->SetConstraintName("PRICE_CK");
  check->SetConstraintType("CHECK");
  check->SetNew(1);
  // The semicolon and the commas stand inside a quoted text or parentheses, so the condition is
  // still one expression and must pass the check that refuses statement ends and extra list items.
  check->SetCheckConstraint("PRICE >= 0 AND (LABEL <> 'a;b' OR CODE IN ('X','Y'))");
  check->SetDisable(1, 0);
  t->AddConstraint(check);
  // Despite its name this key is on ID, the numeric column, which points to CUSTOMER_ID in
  // SALES.CUSTOMERS.
  auto* fk = NewConstraint("CODE_FK", "FOREIGN", "ID");
  fk->SetRefdSchema("SALES");
  fk->SetRefdTable("CUSTOMERS");
  fk->SetRefdColumnAt(0, "CUSTOMER_ID");
  fk->SetCascadeOnDelete(1);
  t->AddConstraint(fk);
  // Taken before the commit, because the model of a created table is emptied by it.
  const V columns = Columns(*t);
  // Written out in name order, which is how the dictionary returns them; they were added as key,
  // check and foreign key.
  const V constraints = {"ALL_KINDS_PK PRIMARY (ID)", "CODE_FK FOREIGN (ID) -> SALES.CUSTOMERS(CUSTOMER_ID) cascade",
                         "PRICE_CK CHECK () PRICE >= 0 AND (LABEL <> 'a;b' OR CODE IN ('X','Y')) disabled"};
  ASSERT_TRUE(t->Commit().Succeeded()) << t->GetSQLText();
  auto again = Open("SYSTEM.ALL_KINDS");
  EXPECT_EQ(Columns(*again), columns);
  EXPECT_EQ(Constraints(*again), constraints);
  EXPECT_FALSE(again->IsModified());
}

// Checks that an edited table sends one ALTER with just the edits. The added column goes to ADD,
// the edited one to MODIFY with its default alone and not its datatype, and the constraint's new
// state comes last.
TEST_F(QvosTableTest, AnAlterCarriesOnlyWhatChanged) {
  auto t = Open("SALES.ORDER_HISTORY");
  t->GetColumn("CODE")->SetDefaultValue("X'Y");
  t->ColumnChanged();
  t->AddColumn(Column("NOTE", "VARCHAR2", "20"));
  // The 1 asks for the detailed load, which reads the constraint's state from the dictionary. The
  // state is therefore changed after this call and not before it.
  QvosConstraint* uk = t->GetConstraint("ORDER_HISTORY_UK", 1);
  ASSERT_NE(uk, nullptr);
  uk->SetDisable(1, 0);
  t->ConstraintChanged();
  const std::string alter =
      "ALTER TABLE \"SALES\".\"ORDER_HISTORY\" ADD(\"NOTE\" VARCHAR2(20) NULL) MODIFY(\"CODE\" DEFAULT 'X''Y') "
      "DISABLE CONSTRAINT \"ORDER_HISTORY_UK\"";
  EXPECT_EQ(t->GetSQLText(), alter);
  ASSERT_TRUE(t->Commit().Succeeded());
  EXPECT_EQ(Statements(), V{alter});
  // After the commit the model counts as unchanged and its preview is empty, so the same object
  // can be edited further without sending the old changes a second time.
  EXPECT_FALSE(t->IsModified());
  EXPECT_EQ(t->GetSQLText(), "");
  auto again = Open("SALES.ORDER_HISTORY");
  EXPECT_EQ(Columns(*again), (V{"ORDER_YEAR NUMBER(4,0) [] NOT NULL", "REGION VARCHAR2(10) [] NOT NULL",
                                "AMOUNT NUMBER(12,2) [0]", "CODE CHAR(3) [X'Y]", "NOTE VARCHAR2(20) []"}));
  EXPECT_EQ(Constraints(*again), V{"ORDER_HISTORY_UK UNIQUE (ORDER_YEAR, REGION) disabled"});

  // Dropping the constraint and making a column NOT NULL.
  plat::srv::ClearStatementLog();
  // The drop mark needs no call of its own here: the ColumnChanged below is enough for both
  // changes to go out in one ALTER, with the DROP after the MODIFY.
  again->GetConstraint("ORDER_HISTORY_UK", 1)->SetDrop(1);
  again->GetColumn("NOTE")->SetNotNull(1);
  again->ColumnChanged();
  ASSERT_TRUE(again->Commit().Succeeded());
  EXPECT_EQ(Statements(), V{"ALTER TABLE \"SALES\".\"ORDER_HISTORY\" MODIFY(\"NOTE\" NOT NULL) DROP CONSTRAINT "
                            "\"ORDER_HISTORY_UK\""});
  // The dropped constraint has left the committed model as well, not just the dictionary.
  EXPECT_EQ(again->GetConstraintCount(), 0);
  auto third = Open("SALES.ORDER_HISTORY");
  EXPECT_TRUE(Constraints(*third).empty());
  EXPECT_EQ(Columns(*third).back(), "NOTE VARCHAR2(20) [] NOT NULL");
}

TEST_F(QvosTableTest, PartitionOperationsRunInTheirOrderAfterTheAlter) {
  auto t = Open("SALES.ORDER_HISTORY");
  // Init does not bring the partitions with it in these tests; they are loaded by this separate
  // call before the list is used.
  t->LoadPartitions();
  ASSERT_EQ(t->GetPartitionList().GetCount(), 3);
  auto* p1995 = static_cast<QvosTablePartition*>(t->GetPartitionList().GetHead());
  // Marked in the reverse of the order in which they run.
  p1995->SetPartName("P1995_OLD");
  // With 0 the operation is just marked on the partition and waits for the table's commit. With 1,
  // as a later test does for a merge, it is carried out at once.
  ASSERT_TRUE(p1995->MakeLocalIndexesUnusable(0).Succeeded());
  ASSERT_TRUE(p1995->TruncateDropStorage(0).Succeeded());
  EXPECT_TRUE(Statements().empty());
  // The truncation and the index change name the partition P1995, its old name, so the rename has
  // to run after them. Were it first, the other two would name a partition that no longer exists.
  const V expected = {"ALTER TABLE \"SALES\".\"ORDER_HISTORY\" TRUNCATE PARTITION \"P1995\" DROP STORAGE ",
                      "ALTER TABLE \"SALES\".\"ORDER_HISTORY\" MODIFY PARTITION \"P1995\" UNUSABLE LOCAL INDEXES",
                      "ALTER TABLE \"SALES\".\"ORDER_HISTORY\" RENAME PARTITION \"P1995\" TO \"P1995_OLD\""};
  // The preview runs the texts together.
  EXPECT_EQ(t->GetSQLText(), expected[0] + expected[1] + expected[2]);
  ASSERT_TRUE(t->Commit().Succeeded());
  EXPECT_EQ(Statements(), expected);
  EXPECT_FALSE(t->IsModified());
  // The commit makes the new name the old one and clears the truncate mark, so a further commit
  // neither renames nor truncates again.
  EXPECT_EQ(p1995->GetOldPartName(), "P1995_OLD");
  EXPECT_EQ(p1995->IsTruncateDS(), 0);
}

// A merge moves the rows through a scratch table: create it, exchange the partition with it, drop
// the partition, insert the rows into the next partition, drop the scratch table. The partition
// goes before the insert because its range then falls to P1996; while P1995 still existed, its
// rows would not belong in P1996.
TEST_F(QvosTableTest, AMergeIssuesItsFiveStatements) {
  auto t = Open("SALES.ORDER_HISTORY");
  t->LoadPartitions();
  auto* p1995 = static_cast<QvosTablePartition*>(t->GetPartitionList().GetHead());
  ASSERT_TRUE(p1995->MergePartition("P1996", 0).Succeeded());
  const std::string preview = t->GetSQLText().str();
  // The preview shows a placeholder for the scratch table. The real name, here P1995_DUMMY_PTAB,
  // appears in the statements of the commit.
  EXPECT_NE(preview.find("CREATE TABLE \"SALES\".\"<generated name>\""), std::string::npos) << preview;
  EXPECT_TRUE(Statements().empty());
  ASSERT_TRUE(t->Commit().Succeeded());
  // Queries are left out, since the log holds them beside the statements that change something.
  V actions;
  for (const auto& e : plat::srv::StatementLog())
    if (!e.query) actions.push_back(e.action);
  EXPECT_EQ(actions, (V{"TableCreate", "TableAlter8", "TableAlter8", "InsertData", "TableDrop"}));
  const V s = Statements();
  // An ASSERT, because the lines below index up to s[4].
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[1],
            "ALTER TABLE \"SALES\".\"ORDER_HISTORY\" EXCHANGE PARTITION \"P1995\" WITH TABLE "
            "\"SALES\".\"P1995_DUMMY_PTAB\" WITHOUT VALIDATION");
  EXPECT_EQ(s[2], "ALTER TABLE \"SALES\".\"ORDER_HISTORY\" DROP PARTITION \"P1995\"");
  EXPECT_EQ(s[3],
            "INSERT INTO \"SALES\".\"ORDER_HISTORY\"  PARTITION (\"P1996\")  SELECT * FROM "
            "\"SALES\".\"P1995_DUMMY_PTAB\"");
  EXPECT_EQ(s[4], "DROP TABLE \"SALES\".\"P1995_DUMMY_PTAB\"");
  // The merged partition leaves the model's list, from three to two, and the table opened afresh
  // must agree.
  EXPECT_EQ(t->GetPartitionList().GetCount(), 2);
  auto again = Open("SALES.ORDER_HISTORY");
  again->LoadPartitions();
  EXPECT_EQ(again->GetPartitionList().GetCount(), 2);
}

// What the partition statements carry is checked before the first of them
// runs: a merge's scratch name, the bounds of a new table, a split's new
// partition; a partition renamed and dropped goes under its new name.
TEST_F(QvosTableTest, PartitionStatementsAreCheckedBeforeAnythingRuns) {
  auto t = Open("SALES.ORDER_HISTORY");
  t->LoadPartitions();
  auto* p1995 = static_cast<QvosTablePartition*>(t->GetPartitionList().GetHead());
  // A name of 20 characters: with "_DUMMY_PTAB" the scratch table's would be 31.
  const std::string longName = "P1995_WITH_LONG_NAME";
  p1995->SetPartName(CString(longName));
  // UpdatePartitionSQL does for the partitions what ColumnChanged does for the columns: after
  // setters on a partition it brings the table's partition statements up to date.
  t->UpdatePartitionSQL();
  ASSERT_TRUE(t->Commit().Succeeded());
  ASSERT_EQ(p1995->GetOldPartName(), CString(longName));
  // A column change is left pending on purpose. Its ALTER would run before the partition
  // statements, so an empty log shows that the merge's name was checked before even that one was
  // sent.
  t->GetColumn("CODE")->SetDefaultValue("d");
  t->ColumnChanged();
  ASSERT_TRUE(p1995->MergePartition("P1996", 0).Succeeded());
  plat::srv::ClearStatementLog();
  QvoResult r = t->Commit();
  EXPECT_EQ(r.GetMessageNumber(), 6058u);
  EXPECT_TRUE(Statements().empty());
  // At once, too.
  EXPECT_EQ(p1995->MergePartition("P1996", 1).GetMessageNumber(), 6058u);
  EXPECT_TRUE(Statements().empty());
  // The merge mark and the column change are taken back by hand, so that the splits below are
  // refused for their own names and bounds and not for what is left from here.
  p1995->SetMergePartition(0);
  t->GetColumn("CODE")->SetDefaultValue("");
  t->ColumnChanged();
  t->UpdatePartitionSQL();

  // A split whose new partition has a name that cannot stand in the INTO,
  // or a bound that is no literal, runs nothing; nor does a renamed
  // partition's drop under its old name.
  const struct {
    const char *name, *bound;
    UINT refused;
  } splits[] = {
      {"P1995\"X", "1995", 1000},
      {"", "1995", 1000},
      {"S", "1995", 1000},  // 31 characters
      {"P1995A", "1995) INTO (PARTITION EVIL", 6048},
      {"P1995A", "<enter a value>", 6047},
  };
  const std::string thirtyOne(31, 'S');
  for (const auto& k : splits) {
    // The one-letter name stands for thirty-one letters S, one more than a name may have. For the
    // empty name the first character is the terminator, so the test on it holds for that row too.
    const std::string name = *k.name == 'S' ? thirtyOne : k.name;
    // The launcher takes the place of the partition's dialog: it gets the new partition and fills
    // it in as a user would. It captures the loop's variables by reference, so it must not outlive
    // this pass.
    plat::admin::DialogLauncher previous = plat::admin::SetDialogLauncher([&](QvoSessObject* o, CWnd*) {
      auto* copy = dynamic_cast<QvosTablePartition*>(o);
      copy->SetPartName(CString(name));
      int i = 0;
      for (POSITION pos = copy->GetColHVList().GetHeadPosition(); pos; ++i)
        static_cast<QvosColHV*>(copy->GetColHVList().GetNext(pos))->m_value = i ? "'EAST'" : k.bound;
      return QvoResult(QvoResult::SUCCESS);
    });
    QvosTablePartition* copy = p1995->SplitPartition();
    // Put back before the ASSERT, which would leave the function and keep a launcher installed
    // that refers to variables already gone.
    plat::admin::SetDialogLauncher(std::move(previous));
    ASSERT_NE(copy, nullptr) << name;
    t->UpdatePartitionSQL();
    plat::srv::ClearStatementLog();
    r = t->Commit();
    EXPECT_EQ(r.GetMessageNumber(), k.refused) << name << " " << k.bound;
    EXPECT_TRUE(Statements().empty()) << name << " " << k.bound;
    // The refused split is undone step by step: the new partition leaves the list, CancelSplit
    // undoes the split on the partition itself, and the statements are brought up to date. The
    // next case then starts from the same unsplit P1995.
    t->GetPartitionList().RemoveAt(t->GetPartitionList().Find(copy));
    copy->CancelSplit();
    t->UpdatePartitionSQL();
  }

  // Renamed and marked for drop in one sheet: the drop names the partition as renamed.
  auto* p1996 = static_cast<QvosTablePartition*>(t->GetPartitionList().GetAt(t->GetPartitionList().FindIndex(1)));
  ASSERT_EQ(p1996->GetPartName(), "P1996");
  // Typed in lower case and unquoted, so the statement must carry P1996_GONE. The rename runs
  // first here, unlike its place after a truncation, because the drop is written with the new
  // name.
  p1996->SetPartName("p1996_gone");
  p1996->SetDropPartition(1);
  t->UpdatePartitionSQL();
  plat::srv::ClearStatementLog();
  r = t->Commit();
  ASSERT_TRUE(r.Succeeded()) << r.GetErrorText().GetString();
  EXPECT_EQ(Statements(), (V{"ALTER TABLE \"SALES\".\"ORDER_HISTORY\" RENAME PARTITION \"P1996\" TO \"P1996_GONE\"",
                             "ALTER TABLE \"SALES\".\"ORDER_HISTORY\" DROP PARTITION \"P1996_GONE\""}));
  auto again = Open("SALES.ORDER_HISTORY");
  again->LoadPartitions();
  EXPECT_EQ(again->GetPartitionList().GetCount(), 2);
}

// The bounds of a new table's partitions are literals, each partition above
// the one before: anything else is refused before the CREATE runs.
TEST_F(QvosTableTest, ANewTablesBoundsAreLiterals) {
  // A refused value of 0 marks the row that must be accepted. The others cover text that goes on
  // past its bound, an expression, an empty bound, and an upper partition that isn't above the
  // lower one, such as 3000 after MAXVALUE or MAXVALUE twice.
  const struct {
    const char *first, *second;
    UINT refused;
  } cases[] = {
      {"2000) , PARTITION EVIL VALUES LESS THAN (3000", "MAXVALUE", 6048},
      {"2000", "SYSDATE", 6048},
      {"", "MAXVALUE", 6047},
      {"MAXVALUE", "3000", 6057},
      {"MAXVALUE", "MAXVALUE", 6057},
      {"2000", "maxvalue", 0},
  };
  int made = 0;
  for (const auto& k : cases) {
    const std::string table = "BOUNDED_" + std::to_string(made++);
    auto t = New();
    t->SetTableName(CString(table));
    t->AddColumn(Column("Y", "NUMBER"));
    for (const char* bound : {k.first, k.second}) {
      auto* p = new QvosTablePartition(t.get());
      p->SetCreating(TRUE);
      p->SetNew(1);
      p->SetPartName(bound == k.first ? "P1" : "P2");
      // The test sets no partition columns on the table; the key "Y" in the expected PARTITION BY
      // RANGE is the column given here with the bound.
      p->AddColHV(new QvosColHV("Y", "NUMBER", bound));
      t->GetPartitionList().AddTail(p);
    }
    plat::srv::ClearStatementLog();
    const QvoResult r = t->Commit();
    if (k.refused) {
      EXPECT_EQ(r.GetMessageNumber(), k.refused) << k.first << " " << k.second;
      EXPECT_TRUE(Statements().empty()) << k.first;
      continue;
    }
    ASSERT_TRUE(r.Succeeded()) << r.GetErrorText().GetString();
    // The bound is written as typed: "maxvalue" is taken as the keyword in lower case and isn't
    // changed to upper case.
    EXPECT_EQ(Statements(), V{"CREATE TABLE \"SYSTEM\".\"" + table +
                              "\" (\"Y\" NUMBER NULL)  PARTITION BY RANGE ( \"Y\" )  ( PARTITION \"P1\" VALUES LESS "
                              "THAN ( 2000)   , PARTITION \"P2\" VALUES LESS THAN ( maxvalue)  ) "});
  }
}

TEST_F(QvosTableTest, ANewPartitionIsAddedByTheTablesAlter) {
  auto t = Open("SALES.ORDER_HISTORY");
  t->LoadPartitions();
  ASSERT_EQ(t->GetPartColumns().GetCount(), 2);
  // This launcher acts as a dialog that was cancelled, with the same cause 7 that Drop returns
  // when its question is answered with No. The launcher in place before is kept for putting back
  // later.
  plat::admin::DialogLauncher previous = plat::admin::SetDialogLauncher([](QvoSessObject*, CWnd*) {
    QvoResult r;
    r.SetFailure("", 7, 0);
    return r;
  });
  EXPECT_EQ(t->AddNewPartition(t->GetPartColumns()), nullptr);  // cancelled: nothing added
  EXPECT_EQ(t->GetPartitionList().GetCount(), 3);
  // The launcher returned here is the cancelling one, so it is dropped; the one to restore is
  // already held in "previous".
  plat::admin::SetDialogLauncher([](QvoSessObject* o, CWnd*) {
    auto* p = dynamic_cast<QvosTablePartition*>(o);
    // One value for each of the two partition columns checked above. A third column would make the
    // loop below read past the array.
    const char* values[] = {"1999", "'WEST'"};
    int i = 0;
    for (POSITION pos = p->GetColHVList().GetHeadPosition(); pos;)
      static_cast<QvosColHV*>(p->GetColHVList().GetNext(pos))->m_value = values[i++];
    p->SetPartName("p1999");
    return QvoResult(QvoResult::SUCCESS);
  });
  QvosTablePartition* added = t->AddNewPartition(t->GetPartColumns());
  plat::admin::SetDialogLauncher(std::move(previous));
  ASSERT_NE(added, nullptr);
  EXPECT_TRUE(Statements().empty());
  EXPECT_TRUE(t->IsModified());
  // Nothing follows the partition bounded by MAXVALUE: refused before anything runs.
  QvoResult committed = t->Commit();
  EXPECT_EQ(committed.GetMessageNumber(), 6057u);
  EXPECT_TRUE(Statements().empty());
  // Once PMAX goes in the same commit, the new partition is the last one.
  auto* pmax = static_cast<QvosTablePartition*>(t->GetPartitionList().GetAt(t->GetPartitionList().FindIndex(2)));
  ASSERT_EQ(pmax->GetPartName(), "PMAX");
  // The check of the bounds counts a pending drop: with PMAX marked, the new partition no longer
  // follows a MAXVALUE bound. It works out in the statements as well, since the DROP runs before
  // the ADD.
  pmax->SetDropPartition(1);
  // A bound that is no literal is refused, not sent as the placeholder.
  auto* year = static_cast<QvosColHV*>(added->GetColHVList().GetHead());
  for (const char* bound : {"SYSDATE", "1999) TABLESPACE \"SYSTEM\" --", "<enter a value>"}) {
    year->m_value = bound;
    t->UpdatePartitionSQL();
    committed = t->Commit();
    // The placeholder counts as no value and gives 6047, while text that isn't a literal gives
    // 6048.
    EXPECT_EQ(committed.GetMessageNumber(), *bound == '<' ? 6047u : 6048u) << bound;
    EXPECT_TRUE(Statements().empty()) << bound;
  }
  year->m_value = "1999";
  t->UpdatePartitionSQL();
  committed = t->Commit();
  ASSERT_TRUE(committed.Succeeded()) << t->GetSQLText() << committed.GetErrorText().GetString();
  EXPECT_EQ(Statements(),
            (V{"ALTER TABLE \"SALES\".\"ORDER_HISTORY\" DROP PARTITION \"PMAX\"",
               "ALTER TABLE \"SALES\".\"ORDER_HISTORY\" ADD PARTITION \"P1999\" VALUES LESS THAN ( 1999, 'WEST')  "}));
  EXPECT_FALSE(t->IsModified());
  // The model holds the name the server stored, so the next statement finds it.
  EXPECT_EQ(added->GetPartName(), "P1999");
  EXPECT_EQ(added->GetOldPartName(), "P1999");
  auto again = Open("SALES.ORDER_HISTORY");
  again->LoadPartitions();
  // Three again: one of the three was dropped and one added.
  EXPECT_EQ(again->GetPartitionList().GetCount(), 3);
  plat::srv::ClearStatementLog();
  added->SetTruncateDS(1);
  t->UpdatePartitionSQL();
  ASSERT_TRUE(t->Commit().Succeeded());
  EXPECT_EQ(Statements(), V{"ALTER TABLE \"SALES\".\"ORDER_HISTORY\" TRUNCATE PARTITION \"P1999\" DROP STORAGE "});
}

TEST_F(QvosTableTest, TheEstimateOfAThousandRows) {
  auto t = New();
  t->AddColumn(Column("A", "NUMBER", "22"));
  t->AddColumn(Column("B", "VARCHAR2", "10"));
  t->SetIniTransNoUpd("1");
  t->SetEstimatedPctFree("10");
  t->SetIniNoRows("1000");
  QvxnString out;
  t->GetAutoCalcInitialValue(out);
  // 40960 bytes are twenty blocks of 2048 for the thousand rows. The same sum is expected with no
  // free space further down, so the estimate doesn't follow each change of the percentage.
  EXPECT_EQ(out, "40960");
  t->SetEstimatedPctFree("0");
  t->GetAutoCalcInitialValue(out);
  EXPECT_EQ(out, "40960");
  // A row longer than a block: rows x (R / S) blocks. 2000 + 3 + 3 + 2 = 2008 against 1954.
  auto wide = New();
  wide->AddColumn(Column("W", "VARCHAR2", "2000"));
  wide->SetIniTransNoUpd("1");
  // Here the rows are passed in directly. By whole-number division 2008 / 1954 is 1 block a row,
  // so ten rows take ten blocks, and 10 x 2048 = 20480.
  wide->GetAutoCalcValue(out, "10");
  EXPECT_EQ(out, "20480");
  EXPECT_EQ(t->AreValidEntries(), 1);
  t->AddColumn(Column("L", "LONG"));
  // A LONG column makes the entries unfit for an estimate, whereas a table with no columns yet
  // still counts as valid.
  EXPECT_EQ(t->AreValidEntries(), 0);
  EXPECT_EQ(New()->AreValidEntries(), 1);
  // The datatypes as typed in the grid, in lower case or with their size, give the same estimate.
  auto typed = New();
  typed->AddColumn(Column("A", "number", "22"));
  typed->AddColumn(Column("B", "varchar2(10)"));
  typed->SetIniTransNoUpd("1");
  typed->SetEstimatedPctFree("10");
  typed->SetIniNoRows("1000");
  EXPECT_EQ(typed->AreValidEntries(), 1);
  typed->GetAutoCalcInitialValue(out);
  EXPECT_EQ(out, "40960");
}

// A query over several lines is one query: its line ends outside quotes are
// written as blanks; what would end the statement is refused with the
// query's own message.
TEST_F(QvosTableTest, AnAsQueryOverSeveralLines) {
  auto t = New();
  t->SetTableName("AS_QUERY");
  // A line end written as two characters becomes one blank and the tab another, which gives the
  // two blanks after "order_id," below. The semicolon in 'a;b' is inside a literal and so doesn't
  // end the statement.
  t->SetSubqueryText("SELECT order_id,\r\n\t'a;b' note\nFROM sales.orders");
  plat::srv::ClearStatementLog();
  QvoResult r = t->Commit();
  ASSERT_TRUE(r.Succeeded()) << r.GetErrorText().GetString();
  EXPECT_EQ(Statements(), V{"CREATE TABLE \"SYSTEM\".\"AS_QUERY\" AS SELECT order_id,  'a;b' note FROM sales.orders"});
  // Four ways to be refused: a semicolon outside quotes, a comment, a quote that is left open, and
  // a line end inside a literal, which could not be turned into a blank without changing the text.
  for (const char* query : {"SELECT 1 x FROM dual; DROP TABLE keep", "SELECT 1 x FROM dual -- rest",
                            "SELECT 'open FROM dual", "SELECT 'two\nlines' x FROM dual"}) {
    auto bad = New();
    bad->SetTableName("AS_REFUSED");
    bad->SetSubqueryText(query);
    plat::srv::ClearStatementLog();
    r = bad->Commit();
    EXPECT_EQ(r.GetMessageNumber(), 1016u) << query;
    EXPECT_TRUE(Statements().empty()) << query;
  }
}

// Names typed in lower case are read as the server reads them, and after
// each statement the model holds them so; datatypes typed in lower case or
// with their size are built-in types whose items are all written.
TEST_F(QvosTableTest, TheModelTakesTheStoredNamesAndReadsDatatypesAsTyped) {
  auto t = New();
  t->SetTableName("TYPED_NAMES");
  t->AddColumn(Column("A", "NUMBER"));
  ASSERT_TRUE(t->Commit().Succeeded());
  // The creating commit emptied the first model, so the table is opened again before it is
  // altered.
  t = Open("SYSTEM.TYPED_NAMES");
  // The size is typed as part of the datatype and the length is left empty; the statement must
  // still read VARCHAR2(30).
  QvosColumn* note = Column("note_x", "varchar2(30)", "", "", 0, "abc");
  note->SetUnique(1);
  // The condition goes into the statement as typed, with note_x in lower case, while the column's
  // own name is written in its stored form.
  note->SetCheckCond("note_x <> 'x'");
  t->AddColumn(note);
  t->AddConstraint(NewConstraint("pk_parts", "PRIMARY", "A"));
  t->ColumnChanged();
  t->ConstraintChanged();
  plat::srv::ClearStatementLog();
  ASSERT_TRUE(t->Commit().Succeeded()) << t->GetSQLText();
  EXPECT_EQ(Statements(), V{"ALTER TABLE \"SYSTEM\".\"TYPED_NAMES\" ADD(\"NOTE_X\" VARCHAR2(30) DEFAULT 'abc' NULL UNIQUE "
                            "CHECK (note_x <> 'x'),  CONSTRAINT \"PK_PARTS\" PRIMARY KEY (\"A\"))"});
  // After an ALTER the added column stays in the model, so this pointer can still be used, unlike
  // the columns of a table that was just created.
  EXPECT_EQ(note->GetColumnName(), "NOTE_X");
  // The next commit names the column and the constraint as the server stored them.
  note->SetDefaultValue("v");
  t->ColumnChanged();
  plat::srv::ClearStatementLog();
  ASSERT_TRUE(t->Commit().Succeeded()) << t->GetSQLText();
  // The next ALTER holds the default alone. The UNIQUE and CHECK items went out with the ADD and
  // must not be sent again.
  EXPECT_EQ(Statements(), V{"ALTER TABLE \"SYSTEM\".\"TYPED_NAMES\" MODIFY(\"NOTE_X\" DEFAULT 'v')"});
  EXPECT_EQ(Columns(*Open("SYSTEM.TYPED_NAMES")), (V{"A NUMBER []", "NOTE_X VARCHAR2(30) [v]"}));
  QvosConstraint* pk = t->GetConstraint("PK_PARTS", 1);
  ASSERT_NE(pk, nullptr);
  pk->SetDrop(1);
  t->ConstraintChanged();
  plat::srv::ClearStatementLog();
  ASSERT_TRUE(t->Commit().Succeeded()) << t->GetSQLText();
  EXPECT_EQ(Statements(), V{"ALTER TABLE \"SYSTEM\".\"TYPED_NAMES\" DROP CONSTRAINT \"PK_PARTS\""});

  // Built-in types beside the twenty: their defaults are quoted texts too.
  const struct {
    const char *type, *length, *dflt, *clause;
  } types[] = {
      {"long", "", "it's", "\"L1\" LONG DEFAULT 'it''s' NULL"},
      {"ROWID", "", "AAAA", "\"L2\" ROWID DEFAULT 'AAAA' NULL"},
      {"nchar", "5", "abc", "\"L3\" NCHAR DEFAULT 'abc' NULL"},
      {"Number(6, 2)", "", "1.5", "\"L4\" NUMBER(6,2) DEFAULT 1.5 NULL"},
      {"date", "", "SYSDATE", "\"L5\" DATE DEFAULT SYSDATE NULL"},
  };
  int i = 0;
  for (const auto& k : types) {
    const std::string name = "L" + std::to_string(++i);
    auto one = New();
    one->SetTableName(CString("TYPED_" + name));
    one->AddColumn(Column(name.c_str(), k.type, k.length, "", 0, k.dflt));
    plat::srv::ClearStatementLog();
    // The result is left aside: this loop checks the statement that was sent, whether or not the
    // server accepts the table.
    one->Commit();
    ASSERT_FALSE(Statements().empty()) << k.type;
    EXPECT_EQ(Statements()[0], "CREATE TABLE \"SYSTEM\".\"TYPED_" + name + "\" (" + k.clause + ") ") << k.type;
  }

  // An object type's column writes no UNIQUE, REFERENCES or CHECK item: refused, never dropped.
  for (const int item : {0, 1, 2}) {
    auto obj = New();
    obj->SetTableName("TYPED_OBJECT");
    // The datatype schema set below makes this an object type's column and not one of a built-in
    // type.
    QvosColumn* doc = Column("DOC", "DOC_T");
    doc->SetDatatypeSchema("SALES");
    if (item == 0) doc->SetUnique(1);
    // The commas keep three calls under one condition; a reference needs its schema, table and
    // column together.
    if (item == 1) doc->SetRefdSchema("SALES"), doc->SetRefdTable("ORDERS"), doc->SetRefdColumn("ORDER_ID");
    if (item == 2) doc->SetCheckCond("DOC IS NOT NULL");
    obj->AddColumn(doc);
    plat::srv::ClearStatementLog();
    const QvoResult r = obj->Commit();
    EXPECT_EQ(r.GetMessageNumber(), 1018u) << item;
    EXPECT_TRUE(Statements().empty()) << item;
  }
}

// A default is one expression and a check one condition: what would add an
// item to the column list is refused with the field's message before
// anything runs; line ends outside the literals are blanks.
TEST_F(QvosTableTest, DefaultsAndConditionsAreOneExpression) {
  const struct {
    const char *type, *dflt, *check;
    UINT refused;        // 1009 the default, 1011 the condition
    const char* clause;  // the column as CREATE and ALTER write it
  } cases[] = {
      {"NUMBER", "0, EVIL NUMBER", "", 1009, ""},
      {"NUMBER", "0) , EVIL NUMBER, CHECK (1 = 1", "", 1009, ""},
      {"NUMBER", "0 CONSTRAINT EVIL_PK PRIMARY KEY", "", 1009, ""},
      {"NUMBER", "0 NOT NULL", "", 1009, ""},
      {"NUMBER", "0 UNIQUE", "", 1009, ""},
      {"DATE", "SYSDATE REFERENCES \"SALES\".\"ORDERS\" (\"ORDER_ID\")", "", 1009, ""},
      {"NUMBER", "1; DROP", "", 1009, ""},
      {"NUMBER", "1 -- rest", "", 1009, ""},
      {"NUMBER", "", "N > 0, N < 9", 1011, ""},
      {"NUMBER", "", "N > 0) CHECK (N < 9", 1011, ""},
      {"NUMBER", "", "N > 0 /* x */", 1011, ""},
      {"NUMBER", "", "N = 'two\nlines'", 1011, ""},
      {"NUMBER", "TRUNC(2.5, 0)", "", 0, "\"N\" NUMBER DEFAULT TRUNC(2.5, 0) NULL"},
      {"NUMBER", "1\n+ 2", "N IS NOT NULL\r\nAND N IN (1,\n2)", 0,
       "\"N\" NUMBER DEFAULT 1 + 2 NULL CHECK (N IS NOT NULL AND N IN (1, 2))"},
      {"NUMBER", "NULL", "N IS NULL OR N > 0", 0, "\"N\" NUMBER DEFAULT NULL NULL CHECK (N IS NULL OR N > 0)"},
      {"VARCHAR2", "0, EVIL NUMBER", "", 0, "\"N\" VARCHAR2(9) DEFAULT '0, EVIL NUMBER' NULL"},
  };
  int made = 0;
  for (const auto& k : cases) {
    // Each case runs once in a CREATE and once in an ALTER ADD, as both write the same column
    // clause and must refuse the same texts. Sixteen cases make thirty-two tables, so each pass
    // takes its own number for the name.
    for (const bool creating : {true, false}) {
      const std::string what = std::string(k.dflt) + " | " + k.check + (creating ? " create" : " alter");
      const std::string table = "ONE_EXPR_" + std::to_string(made++);
      std::unique_ptr<QvosTable> t = New();
      t->SetTableName(CString(table));
      t->AddColumn(Column("A", "NUMBER"));
      if (!creating) {
        // For the ALTER the table must exist first with column A alone, and it is opened again
        // since the create emptied the model.
        ASSERT_TRUE(t->Commit().Succeeded()) << what;
        t = Open(("SYSTEM." + table).c_str());
      }
      // The length is given just for VARCHAR2, told by its first letter. There the default is a
      // text and is quoted whole, so "0, EVIL NUMBER" becomes one literal, while the same input on
      // a NUMBER is refused.
      QvosColumn* c = Column("N", k.type, *k.type == 'V' ? "9" : "", "", 0, k.dflt);
      c->SetCheckCond(k.check);
      t->AddColumn(c);
      t->ColumnChanged();
      plat::srv::ClearStatementLog();
      const QvoResult r = t->Commit();
      if (k.refused) {
        ExpectRefused(r, k.refused, 11, what);
        // The dictionary is asked as well as the log: after a refused create there is no table,
        // and after a refused alter the table still has A alone.
        EXPECT_EQ(Dictionary("GetColumnDetails", {"SYSTEM", table}), creating ? "" : "A;") << what;
        continue;
      }
      ASSERT_TRUE(r.Succeeded()) << what << ": " << r.GetErrorText().GetString();
      if (creating)
        EXPECT_EQ(Statements(),
                  V{"CREATE TABLE \"SYSTEM\".\"" + table + "\" (\"A\" NUMBER NULL, " + k.clause + ") "})
            << what;
      else
        EXPECT_EQ(Statements(), V{"ALTER TABLE \"SYSTEM\".\"" + table + "\" ADD(" + std::string(k.clause) + ")"})
            << what;
      EXPECT_EQ(Dictionary("GetColumnDetails", {"SYSTEM", table}), "A;N;") << what;
    }
  }
}

TEST_F(QvosTableTest, DropAsksFirst) {
  auto t = Open("SALES.CUSTOMERS");
  // The answer has to be set up before Drop is called, because Drop asks its question itself.
  // Answered with No, it returns cause 7 and sends nothing.
  plat::ui::ModalResponder::Instance().ExpectMessageText("Drop SALES.CUSTOMERS?").Answer(IDNO);
  EXPECT_EQ(t->Drop().GetCause(), 7);
  EXPECT_TRUE(Statements().empty());
  plat::ui::ModalResponder::Instance().ExpectMessage(3401).Answer(IDYES);
  ASSERT_TRUE(t->Drop().Succeeded());
  EXPECT_EQ(Statements(), V{"DROP TABLE \"SALES\".\"CUSTOMERS\""});
  QvosTable gone;
  EXPECT_TRUE(gone.Init("SALES.CUSTOMERS", &ses_, 0).Failed());
  plat::ui::ModalResponder::Instance().ExpectMessage(3401).Answer(IDYES);
  // The model still holds the name after the drop, so a second Drop asks again and reaches the
  // server, which refuses; cause 8 tells this apart from the user's No.
  EXPECT_EQ(t->Drop().GetCause(), 8);  // the server's refusal
}

TEST_F(QvosTableTest, TheChecksBeforeACommitRunNothing) {
  // Each case takes a table that could be committed and spoils one thing, so the message belongs
  // to that edit. A missing degree and one that is no number have different messages. The row with
  // instances "2;" doesn't call SetParallel, and its number is refused all the same.
  struct Case {
    const char* what;
    std::function<void(QvosTable&)> edit;
    UINT message;
    int cause;
  } cases[] = {
      {"bad name", [](QvosTable& t) { t.SetTableName("1ST"); }, 1000, 11},
      {"RAW without length", [](QvosTable& t) { t.AddColumn(Column("R", "RAW")); }, 1008, 1},
      {"no columns", [](QvosTable& t) { t.RemoveColumn(t.GetColumn("A")); }, 3405, 1},
      {"degree missing", [](QvosTable& t) { t.SetParallel(1), t.SetDegValue(1); }, 1604, 11},
      {"degree no number", [](QvosTable& t) { t.SetParallel(1), t.SetDegValue(1), t.SetDegree("four"); }, 1602, 1},
      {"instances missing", [](QvosTable& t) { t.SetParallel(1), t.SetInstValue(1); }, 1605, 11},
      {"instances no number", [](QvosTable& t) { t.SetInstances("2;"); }, 1603, 1},
      {"default that ends the statement",
       [](QvosTable& t) { t.AddColumn(Column("N", "NUMBER", "", "", 0, "1; DROP")); }, 1009, 11},
      {"storage", [](QvosTable& t) { t.SetPctFree("-5"); }, 3465, 1},
  };
  for (const Case& c : cases) {
    plat::srv::ClearStatementLog();
    auto t = New();
    t->SetTableName("CHECKED");
    t->AddColumn(Column("A", "NUMBER"));
    c.edit(*t);
    const QvoResult r = t->Commit();
    ExpectRefused(r, c.message, c.cause, c.what);
  }
}

TEST_F(QvosTableTest, ClauseTexts) {
  auto t = New();
  t->SetTableSchema("SALES");
  t->AddColumn(Column("A", "NUMBER"));
  QvosColumn* b = Column("B", "VARCHAR2", "10");
  t->AddColumn(b);
  // A disabled foreign key with cascade.
  auto* fk = NewConstraint("F1", "FOREIGN", "A");
  fk->SetRefdSchema("SALES");
  fk->SetRefdTable("CUSTOMERS");
  fk->SetRefdColumnAt(0, "CUSTOMER_ID");
  fk->SetCascadeOnDelete(1);
  fk->SetDisable(1, 0);
  t->AddConstraint(fk);
  // The clause begins with a blank, which explains the double blank after a comma in the CREATE
  // statements. DISABLE stands after ON DELETE CASCADE, at the end.
  EXPECT_EQ(t->NewConstraintsClause(),
            " CONSTRAINT \"F1\" FOREIGN KEY (\"A\") REFERENCES \"SALES\".\"CUSTOMERS\"(\"CUSTOMER_ID\") ON DELETE "
            "CASCADE DISABLE");
  // Of a cluster's two key columns only the second is mapped.
  t->SetCluster("CUSTOMERS");
  // Setting the cluster's name is enough for the table to know its two key columns. Indexes start
  // at 0, so index 1 below is the second of them, NAME.
  EXPECT_EQ(t->GetClusterColumnCount(), 2);
  b->SetClusterColumnIdx(1);
  b->SetClusterColumnName("NAME");
  // The clause lists the table's own column "B" and not the cluster's NAME, and it leaves out the
  // cluster column that has no table column mapped to it.
  EXPECT_EQ(t->ClusterClause(), " CLUSTER \"SALES\".\"CUSTOMERS\" (\"B\")");
  // A clustered table passes no segment attributes: the cluster clause is fourth.
  t->SetTableName("CLUSTERED");
  t->UpdateModified();
  ASSERT_TRUE(t->Commit().Succeeded()) << t->GetSQLText();
  const V p = LastParams("TableCreate");
  // The clause is at index 3, so at least four parameters are needed before it is read.
  ASSERT_GE(p.size(), 4u);
  EXPECT_EQ(p[3], " CLUSTER \"SALES\".\"CUSTOMERS\" (\"B\")");
  EXPECT_EQ(p.size(), 12u);  // with the partition and nested-table texts of a server that has both options

  // Parallel: with both options, degree 4 and no instances.
  plat::srv::sim::SetParameter("DEMO", "parallel_max_servers", "4");
  plat::srv::sim::SetParameter("DEMO", "parallel_server", "TRUE");
  auto par = New();
  EXPECT_EQ(par->ParallelClause(), "");  // not parallel: nothing
  par->SetParallel(1);
  par->SetDegValue(1);
  par->SetDegree("4");
  EXPECT_EQ(par->ParallelClause(), " PARALLEL ( DEGREE 4 INSTANCES DEFAULT  )");
  auto seq = Open("SALES.ORDERS");
  EXPECT_EQ(seq->ParallelClause(), "");
  seq->SetParallel(1);
  // Switched on and off again, the table is back where it was loaded and writes no clause.
  // Switched on once more, it writes DEFAULT for both numbers, as none was given.
  seq->SetParallel(0);
  EXPECT_EQ(seq->ParallelClause(), "");
  seq->SetParallel(1);
  EXPECT_EQ(seq->ParallelClause(), " PARALLEL ( DEGREE DEFAULT  INSTANCES DEFAULT  )");
  plat::srv::sim::SetParameter("DEMO", "parallel_max_servers", "0");
  plat::srv::sim::SetParameter("DEMO", "parallel_server", "FALSE");
  auto none = Open("SALES.ORDERS");
  none->SetParallel(1);
  // With neither option on the server, the clause is the bare word, without degree and instances.
  EXPECT_EQ(none->ParallelClause(), " PARALLEL");
}

TEST_F(QvosTableTest, KeyStatusesAndUniqueColumns) {
  auto t = New();
  // A second value of 3 is not taken: the status stays 0, as the next two checks show. The value 2
  // is accepted for key 1 below.
  t->SetStatus(3, 3);
  EXPECT_FALSE(t->IsStatus(3, 3));
  EXPECT_TRUE(t->IsStatus(3, 0));
  t->SetStatus(1, 2);
  EXPECT_TRUE(t->IsStatus(1, 2));
  EXPECT_FALSE(t->IsStatus(4, 0));
  t->SetUniqueColumn("A", 1);
  // A name set twice is kept once, and a name set with 0 isn't added, so the count is one. An
  // index below 0 or equal to the count gives an empty name.
  t->SetUniqueColumn("A", 1);
  t->SetUniqueColumn("B", 0);
  EXPECT_EQ(t->GetUniqueColumnCount(), 1);
  EXPECT_EQ(t->GetUniqueColumn(0), "A");
  EXPECT_EQ(t->GetUniqueColumn(-1), "");
  EXPECT_EQ(t->GetUniqueColumn(1), "");
}

TEST_F(QvosTableTest, LobColumnsAndTheirDefinitions) {
  auto plain = New();
  plain->AddColumn(Column("A", "NUMBER"));
  // Cleared here so that the log covers the two questions that follow. Neither may send
  // GetAreLobColumns, since a table that isn't created yet must answer from its own columns.
  plat::srv::ClearStatementLog();
  EXPECT_EQ(plain->AreLobColumns(), 0);
  plain->AddColumn(Column("DOC", "CLOB"));
  EXPECT_EQ(plain->AreLobColumns(), 1);
  for (const auto& e : plat::srv::StatementLog()) EXPECT_NE(e.action, "GetAreLobColumns");
  EXPECT_EQ(plain->AreLobColumns2M(), 1);

  auto t = Open("SALES.ORDERS");
  CStringList paths;
  t->GetLobColumns(paths);
  ASSERT_EQ(paths.GetCount(), 2);
  EXPECT_EQ(paths.GetHead(), "NOTES");
  // Storage read from the dictionary can't be edited, while a path with no stored settings can.
  EXPECT_EQ(t->IsLobStorageEditable("NOTES"), 0);  // loaded from the dictionary
  EXPECT_EQ(t->IsLobStorageEditable("\"EXTRA\".BODY"), 1);
  // GetLobStorage adds an entry when the path has none yet and returns the existing one otherwise,
  // as the equality with FindLobStorage shows. SCAN isn't asked for and so doesn't appear in the
  // list.
  t->GetLobStorage("NOTES", 0);
  t->GetLobStorage("\"A\".BODY", 0);
  t->GetLobStorage("\"A\".X.Y", 0);
  // "AB" begins with the letter of column A. It is here to show that renaming or removing A
  // compares the whole first name and not just its beginning.
  t->GetLobStorage("\"AB\".BODY", 0);
  auto list = [&] {
    std::string out;
    for (POSITION pos = t->GetLobStorageList().GetHeadPosition(); pos;)
      out += static_cast<QvosLobStorage*>(t->GetLobStorageList().GetNext(pos))->GetColumnName().str() + ";";
    return out;
  };
  EXPECT_EQ(t->FindLobStorage("NOTES", 0), t->GetLobStorage("NOTES", 0));
  // The names are given in lower case and read as the server would store them: "a" finds the paths
  // under "A" and "c" is written as "C".
  t->RenameLobColumn("a", "c");
  EXPECT_EQ(list(), "NOTES;\"C\".BODY;\"C\".X.Y;\"AB\".BODY;");
  t->RemoveLobStoragesOfColumn("c");
  EXPECT_EQ(list(), "NOTES;\"AB\".BODY;");
  // While this flag is set, removing a column's storages leaves the list as it is; once it is 0
  // again, the same call takes NOTES out.
  t->SetLobAttributeStorage(1);
  t->RemoveLobStoragesOfColumn("NOTES");
  EXPECT_EQ(list(), "NOTES;\"AB\".BODY;");
  t->SetLobAttributeStorage(0);
  t->RemoveLobStoragesOfColumn("NOTES");
  EXPECT_EQ(list(), "\"AB\".BODY;");
}

TEST_F(QvosTableTest, ATableLikeAnotherIsCreatedInItsSchema) {
  auto source = Open("SALES.ORDERS");
  QvosTable copy(*source);
  // Copying a table marks the source's columns as new as well, so the source model is changed by
  // the copy.
  EXPECT_EQ(source->GetColumn("ORDER_ID")->IsNew(), 1);  // marked on the source too
  copy.SetCreating(TRUE);
  ASSERT_TRUE(copy.Init("", &ses_, 0).Succeeded());
  // The copy takes the schema of its source, not that of the session's user as other new tables
  // do.
  EXPECT_EQ(copy.GetSchemaName(), "SALES");
  EXPECT_EQ(copy.GetLobStorageList().GetCount(), 2);  // NOTES and SCAN with the source's settings
  copy.SetTableName("ORDERS_COPY");
  ASSERT_TRUE(copy.Commit().Succeeded()) << copy.GetSQLText();
  auto made = Open("SALES.ORDERS_COPY");
  EXPECT_EQ(Columns(*made), Columns(*Open("SALES.ORDERS")));
  ASSERT_EQ(made->GetConstraintCount(), 3);
  // The copied constraints have no names of their own: the server names them.
  for (POSITION pos = made->GetFirstConstraintPos(); pos;)
    EXPECT_EQ(made->GetNextConstraint(pos)->GetConstraintName().Left(5), "SYS_C");
}

// Names as a user types them, and the name the server must create, or
// empty when the name is refused before anything runs: the shared table and
// the table's own.
std::vector<HostileName> TableHostileNames() {
  // An entry with an empty stored name is one that must be refused. The added names are a quoted
  // one of 31 characters, one with a line end inside, one made of comment signs, which is allowed
  // inside quotes, and an unquoted one in lower case.
  std::vector<HostileName> names = HostileNames();
  names.insert(names.end(), {{"\"" + std::string(31, 'Q') + "\"", ""},
                             {"\"a\r\nb\"", ""},
                             {"\"/* c */\"", "/* c */"},
                             {"pk_parts", "PK_PARTS"}});
  return names;
}

TEST_F(QvosTableTest, HostilePartitionNamesAreRefusedOrRenamedExactly) {
  auto t = Open("SALES.ORDER_HISTORY");
  t->LoadPartitions();
  auto* p = static_cast<QvosTablePartition*>(t->GetPartitionList().GetHead());
  // Holds the partition's name as the dictionary has it, since each accepted rename changes what
  // the next statement must start from.
  std::string current = "P1995";
  for (const HostileName& n : TableHostileNames()) {
    plat::srv::ClearStatementLog();
    // Changed together with a column: a refused name lets neither statement run.
    t->GetColumn("CODE")->SetDefaultValue(CString("d" + std::to_string(Statements().size())));
    t->ColumnChanged();
    p->SetPartName(CString(n.typed));
    t->UpdatePartitionSQL();
    const QvoResult r = t->Commit();
    if (n.stored.empty()) {
      EXPECT_EQ(r.GetMessageNumber(), 1000u) << n.typed;
      EXPECT_TRUE(Statements().empty()) << n.typed;
      // The old name and an empty default are put back and committed, which also shows that the
      // refusal did no lasting harm: the same model can be committed again.
      p->SetPartName(CString(current));
      t->GetColumn("CODE")->SetDefaultValue("");
      t->ColumnChanged();
      ASSERT_TRUE(t->Commit().Succeeded()) << n.typed;
      continue;
    }
    ASSERT_TRUE(r.Succeeded()) << n.typed << ": " << r.GetErrorText().GetString();
    // The rename is the last statement, because the column's ALTER from the same commit runs
    // before it.
    EXPECT_EQ(Statements().back(),
              "ALTER TABLE \"SALES\".\"ORDER_HISTORY\" RENAME PARTITION \"" + current + "\" TO \"" + n.stored + "\"")
        << n.typed;
    current = n.stored;
    auto again = Open("SALES.ORDER_HISTORY");
    again->LoadPartitions();
    EXPECT_EQ(static_cast<QvosTablePartition*>(again->GetPartitionList().GetHead())->GetPartName(), CString(current))
        << n.typed;
    p->SetPartName(CString(current));  // the name as the dictionary now holds it
    p->SetOldName(CString(current));
  }
}

TEST_F(QvosTableTest, InWizardModeNothingIsPreviewedButCommitRuns) {
  // Built by hand and not with New, because the wizard mode is set before Init.
  auto t = std::make_unique<QvosTable>();
  t->SetWizardMode(TRUE);
  t->SetCreating(TRUE);
  ASSERT_TRUE(t->Init("", &ses_, 0).Succeeded());
  t->SetTableName("FROM_THE_WIZARD");
  t->AddColumn(Column("A", "NUMBER"));
  EXPECT_EQ(t->GetSQLText(), "");
  ASSERT_TRUE(t->Commit().Succeeded());
  EXPECT_EQ(Statements(), V{"CREATE TABLE \"SYSTEM\".\"FROM_THE_WIZARD\" (\"A\" NUMBER NULL) "});
}

TEST_F(QvosTableTest, HostileTableNamesAreRefusedOrCreatedExactly) {
  for (const HostileName& n : TableHostileNames()) {
    plat::srv::ClearStatementLog();
    auto t = New();
    t->SetTableName(CString(n.typed));
    t->AddColumn(Column("C", "NUMBER"));
    const QvoResult r = t->Commit();
    if (n.stored.empty()) {
      EXPECT_EQ(r.GetMessageNumber(), 1000u) << n.typed;
      EXPECT_TRUE(Statements().empty()) << n.typed;
      continue;
    }
    ASSERT_TRUE(r.Succeeded()) << n.typed << ": " << r.GetErrorText().GetString();
    EXPECT_EQ(Dictionary("GetColumnDetails", {"SYSTEM", n.stored}), "C;") << n.typed;
    // Altered and dropped under the same name.
    QvosTable again;
    // The stored name goes to Init without quotes, even when it could not stand unquoted in a
    // statement, and must find the same table again.
    ASSERT_TRUE(again.Init(("SYSTEM." + n.stored).c_str(), &ses_, 0).Succeeded()) << n.typed;
    again.AddColumn(Column("D", "DATE"));
    ASSERT_TRUE(again.Commit().Succeeded()) << n.typed;
    EXPECT_EQ(Dictionary("GetColumnDetails", {"SYSTEM", n.stored}), "C;D;") << n.typed;
    plat::ui::ModalResponder::Instance().ExpectMessage(3401).Answer(IDYES);
    ASSERT_TRUE(again.Drop().Succeeded()) << n.typed;
    EXPECT_EQ(Dictionary("GetColumnDetails", {"SYSTEM", n.stored}), "") << n.typed;
  }
}

TEST_F(QvosTableTest, HostileColumnAndConstraintNamesAreRefusedOrCreatedExactly) {
  int made = 0;
  for (const HostileName& n : TableHostileNames()) {
    plat::srv::ClearStatementLog();
    const std::string table = "HOSTILE_" + std::to_string(made);
    auto t = New();
    t->SetTableName(CString(table));
    t->AddColumn(Column(n.typed.c_str(), "VARCHAR2", "5"));
    // The constraint's name typed as the column's, and read the same way.
    t->AddConstraint(NewConstraint(n.stored.empty() ? "OK_PK" : n.typed.c_str(), "PRIMARY",
                                   n.stored.empty() ? n.typed.c_str() : n.stored.c_str()));
    const QvoResult r = t->Commit();
    if (n.stored.empty()) {
      EXPECT_TRUE(r.Failed()) << n.typed;
      EXPECT_TRUE(Statements().empty()) << n.typed;
      continue;
    }
    ASSERT_TRUE(r.Succeeded()) << n.typed << ": " << r.GetErrorText().GetString();
    // Counts accepted names alone, so after a refused name the same table name is used again;
    // nothing was created under it.
    ++made;
    EXPECT_EQ(Dictionary("GetColumnDetails", {"SYSTEM", table}), n.stored + ";") << n.typed;
    auto again = Open(("SYSTEM." + table).c_str());
    EXPECT_EQ(Constraints(*again), V{n.stored + " PRIMARY (" + n.stored + ")"}) << n.typed;
    // The loaded column altered and the constraint dropped by their stored names.
    again->GetColumn(CString(n.stored))->SetDefaultValue("v");
    again->GetConstraint(CString(n.stored), 1)->SetDrop(1);
    again->ColumnChanged();
    ASSERT_TRUE(again->Commit().Succeeded()) << n.typed;
    auto third = Open(("SYSTEM." + table).c_str());
    EXPECT_TRUE(Constraints(*third).empty()) << n.typed;
    EXPECT_EQ(Columns(*third), V{n.stored + " VARCHAR2(5) [v]"}) << n.typed;
  }
  // Keeps the loops honest: if the list changed, or names were suddenly refused, the count would
  // no longer be eight.
  EXPECT_EQ(made, 8);
}

}  // namespace

// Each object attribute as name, datatype text, default and NOT NULL.
V Attributes(QvosTable& t) {
  V out;
  QvosColumnList& list = t.GetObjectTableAttrList();
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    auto* a = static_cast<QvosColumn*>(list.GetNext(pos));
    out.push_back(a->GetColumnName().str() + " " + a->GetDatatypeDesc().str() + " [" + a->GetDefaultValue().str() +
                  "]" + (a->IsNotNull() ? " NOT NULL" : ""));
  }
  return out;
}

// Gives null for a name the type doesn't have. The callers below ask for TITLE and BODY, which
// DOC_T has.
QvosColumn* Attribute(QvosTable& t, const char* name) {
  QvosColumnList& list = t.GetObjectTableAttrList();
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    auto* a = static_cast<QvosColumn*>(list.GetNext(pos));
    if (a->GetColumnName() == name) return a;
  }
  return nullptr;
}

TEST_F(QvosTableTest, AnObjectTableIsCreatedOfItsTypeAlteredAndDropped) {
  auto t = New();
  t->SetTableName("DOCS");
  t->SetIsObjectTable(1);
  t->SetObjectTableTypeSchema("SALES");
  t->SetObjectTableTypeName("DOC_T");
  // The type's schema and name must be set first, for this call reads the attributes of that type
  // into the model.
  t->GetObjectTableAttrsFromType();
  EXPECT_EQ(Attributes(*t), (V{"TITLE VARCHAR2 []", "BODY CLOB []"}));
  EXPECT_EQ(t->ObjectTableCreateClause(), "");  // nothing set on the attributes yet
  Attribute(*t, "TITLE")->SetDefaultValue("it's new");
  Attribute(*t, "TITLE")->SetNotNull(1);
  // Tells the table that its attributes were edited, as ColumnChanged does for columns.
  t->AttrListChanged();
  // Just TITLE is in the list, as BODY keeps what the type gives it. No datatype is written,
  // because the type sets it.
  const std::string create =
      "CREATE TABLE \"SYSTEM\".\"DOCS\" OF \"SALES\".\"DOC_T\" (\"TITLE\" DEFAULT 'it''s new' NOT NULL) ";
  EXPECT_EQ(t->GetSQLText(), create);
  const QvoResult created = t->Commit();
  ASSERT_TRUE(created.Succeeded()) << created.GetErrorText().GetString();
  EXPECT_EQ(Statements(), V{create});
  EXPECT_EQ(LastParams("ObjectTableCreate"), (V{"\"SYSTEM\"", "\"DOCS\"", "\"SALES\"", "\"DOC_T\"",
                                                " (\"TITLE\" DEFAULT 'it''s new' NOT NULL) ", "", "", "", "", "", ""}));
  EXPECT_TRUE(t->GetObjectTableAttrList().IsEmpty());

  auto again = Open("SYSTEM.DOCS");
  EXPECT_TRUE(again->IsObjectTable());
  EXPECT_EQ(again->GetObjectTableTypeSchema(), "SALES");
  EXPECT_EQ(again->GetObjectTableTypeName(), "DOC_T");
  EXPECT_EQ(Attributes(*again), (V{"TITLE VARCHAR2(4000) [it's new] NOT NULL", "BODY CLOB []"}));
  EXPECT_TRUE(again->IsColumnListEmpty());
  EXPECT_FALSE(again->IsModified());
  again->SetAdvMode(TRUE);
  EXPECT_EQ(again->GetNumPages(), 4);  // general, constraints, storage, LOB storage (BODY)

  plat::srv::ClearStatementLog();
  Attribute(*again, "BODY")->SetNotNull(1);
  again->AddConstraint(NewConstraint("DOCS_U1", "UNIQUE", "TITLE"));
  const std::string alter =
      "ALTER TABLE \"SYSTEM\".\"DOCS\" ADD( CONSTRAINT \"DOCS_U1\" UNIQUE  (\"TITLE\")) MODIFY(\"BODY\" NOT NULL)";
  EXPECT_EQ(again->GetSQLText(), alter);
  ASSERT_TRUE(again->Commit().Succeeded());
  EXPECT_EQ(Statements(), V{alter});
  EXPECT_FALSE(again->IsModified());
  EXPECT_EQ(again->GetSQLText(), "");

  auto third = Open("SYSTEM.DOCS");
  EXPECT_EQ(Attributes(*third), (V{"TITLE VARCHAR2(4000) [it's new] NOT NULL", "BODY CLOB [] NOT NULL"}));
  EXPECT_EQ(Constraints(*third), V{"DOCS_U1 UNIQUE (TITLE)"});

  plat::ui::ModalResponder::Instance().ExpectMessage(3401).Answer(IDYES);
  ASSERT_TRUE(third->Drop().Succeeded());
  // A query that fails gives a null result and so -1 here, which keeps it apart from a query that
  // finds no rows.
  auto tables = qvos::Query(&ses_, "GetObjectTablesBySchema", {CString("SYSTEM")});
  EXPECT_EQ(tables ? tables->NumRows() : -1, 0);
  auto columns = qvos::Query(&ses_, "GetColumnDetailsObjects", {CString("SYSTEM"), CString("DOCS")});
  EXPECT_EQ(columns ? columns->NumRows() : -1, 0);
}

TEST_F(QvosTableTest, AttributeClauses) {
  auto t = New();
  t->SetIsObjectTable(1);
  struct Case {
    const char* type;
    const char* ref;
    std::function<void(QvosColumn&)> edit;
    const char* clause;
  } cases[] = {
      {"NUMBER", "", [](QvosColumn& a) { a.SetDefaultValue("42"); }, "\"A\" DEFAULT 42"},
      {"DATE", "", [](QvosColumn& a) { a.SetDefaultValue("SYSDATE"); }, "\"A\" DEFAULT SYSDATE"},
      {"CHAR", "", [](QvosColumn& a) { a.SetDefaultValue("x'y"); }, "\"A\" DEFAULT 'x''y'"},
      {"VARCHAR2", "", [](QvosColumn& a) { a.SetNotNull(1); }, "\"A\" NOT NULL"},
      {"VARCHAR2", "",
       [](QvosColumn& a) {
         a.SetNotNull(1);
         a.SetNotNull(0);
       },
       "\"A\""},
      {"DOC_T", "REF",
       [](QvosColumn& a) {
         a.SetScopeSchema("SALES");
         a.SetScopeTable("DOCS");
       },
       "\"A\" SCOPE IS \"SALES\".\"DOCS\""},
      {"DOC_T", "REF", [](QvosColumn& a) { a.SetScopeTable("DOCS"); }, "\"A\" SCOPE IS \"DOCS\""},
      {"DOC_T", "", [](QvosColumn& a) { a.SetScopeTable("DOCS"); }, "\"A\""},  // a scope only for a REF
      {"DOC_T", "", [](QvosColumn& a) { a.SetDefaultValue("DOC_T('a', NULL)"); }, "\"A\" DEFAULT DOC_T('a', NULL)"},
  };
  for (const Case& c : cases) {
    QvosColumn a;
    a.SetColumnName("A");
    a.SetDatatype(c.type);
    if (!QvosColumn::IsPredefinedType(c.type)) a.SetDatatypeSchema("SALES");
    a.SetDatatypeRef(c.ref);
    // The first value given to each field counts as the loaded state, so the clause is still the
    // bare name. What the case sets afterwards is a change and is written. A case that sets NOT
    // NULL and takes it back ends at the loaded state and writes nothing.
    a.SetDefaultValue("");
    a.SetNotNull(0);
    a.SetScopeSchema("");
    a.SetScopeTable("");
    EXPECT_EQ(t->AttributeClause(&a), "\"A\"") << c.clause;  // nothing changed yet
    c.edit(a);
    EXPECT_EQ(t->AttributeClause(&a), c.clause);
  }
  EXPECT_EQ(t->AttributeClause(nullptr), "");
  // A default that would end its statement is refused.
  QvosColumn bad;
  bad.SetColumnName("A");
  bad.SetDatatype("DOC_T");
  bad.SetDatatypeSchema("SALES");
  bad.SetDefaultValue("");
  bad.SetDefaultValue("NULL) ; DROP TABLE X --");
  // Called directly, the clause throws for a refused default; through Commit such a default comes
  // back as a failed result with a message number.
  EXPECT_THROW(t->AttributeClause(&bad), qvos::RefusedValue);
}

TEST_F(QvosTableTest, AnObjectTableNeedsItsTypeAndAQuotableTypeName) {
  // A missing schema or type name is 6084, and a name that can't be quoted is 1000. The log is
  // checked once after the loop, which is enough because none of the four may send anything.
  struct Case {
    const char* schema;
    const char* type;
    UINT message;
  } cases[] = {{"", "DOC_T", 6084},
               {"SALES", "", 6084},
               {"SALES", "DOC_T\" ; DROP TABLE X --", 1000},
               {"SAL\nES", "DOC_T", 1000}};
  for (const Case& c : cases) {
    auto t = New();
    t->SetTableName("DOCS");
    t->SetIsObjectTable(1);
    t->SetObjectTableTypeSchema(c.schema);
    t->SetObjectTableTypeName(c.type);
    const QvoResult r = t->Commit();
    EXPECT_TRUE(r.Failed()) << c.type;
    EXPECT_EQ(r.GetMessageNumber(), c.message) << c.schema << "." << c.type;
  }
  EXPECT_TRUE(Statements().empty());
  // A type of the right name that is no object type: the server refuses and nothing is made.
  auto t = New();
  t->SetTableName("DOCS");
  t->SetIsObjectTable(1);
  t->SetObjectTableTypeSchema("KYBOPER");
  t->SetObjectTableTypeName("PHONE_LIST_T");
  EXPECT_TRUE(t->Commit().Failed());
  auto tables = qvos::Query(&ses_, "GetObjectTablesBySchema", {CString("SYSTEM")});
  EXPECT_EQ(tables ? tables->NumRows() : -1, 0);
}

TEST_F(QvosTableTest, OneConstraintIsReadAgainFromTheDictionary) {
  auto t = Open("SALES.ORDERS");
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {{"ORDERS_CUSTOMER_FK", "ORDERS_CUSTOMER_FK FOREIGN (CUSTOMER_ID) -> SALES.CUSTOMERS() cascade"},
               {"ORDERS_DATE_CK", "ORDERS_DATE_CK CHECK () ORDER_DATE > DATE '1990-01-01' disabled"},
               {"ORDERS_PK", "ORDERS_PK PRIMARY (ORDER_ID)"}};
  for (const Case& c : cases) {
    // With 0 the constraint is returned as it stands; with 1 further down its details are read
    // again.
    QvosConstraint* k = t->GetConstraint(c.name, 0);
    ASSERT_NE(k, nullptr) << c.name;
    // Spoil what the detailed load reads; it puts it back. (A check keeps its
    // type, and only a reference reads its table.)
    if (k->GetConstraintType() != "CHECK") k->SetConstraintType("");
    if (!k->GetRefdSchema().IsEmpty()) k->SetRefdTable("ELSEWHERE");
    k->SetCheckConstraint("1 = 1");
    k->SetDisable(k->IsDisabled() ? 0 : 1, 1);
    plat::srv::ClearStatementLog();
    // The reload fills the same object and doesn't replace it, so pointers already held stay good
    // and show the fresh values.
    ASSERT_EQ(t->GetConstraint(c.name, 1), k);
    std::string s =
        k->GetConstraintName().str() + " " + k->GetConstraintType().str() + " (" + k->GetConsColumns().str() + ")";
    if (!k->GetCheckConstraint().IsEmpty()) s += " " + k->GetCheckConstraint().str();
    // The referenced columns are left out and the parentheses are written empty, to match the
    // expected text; this test doesn't compare them.
    if (!k->GetRefdTable().IsEmpty()) s += " -> " + k->GetRefdSchema().str() + "." + k->GetRefdTable().str() + "()";
    if (k->CascadeOnDelete()) s += " cascade";
    if (k->IsDisabled()) s += " disabled";
    EXPECT_EQ(s, c.expected);
    V asked;
    for (const auto& e : plat::srv::StatementLog())
      if (e.query) asked.push_back(e.action);
    EXPECT_EQ(asked.front(), "Get1ConstraintDetails");
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "GetConstraintTypeFor1Col"), 5) << c.name;  // one per column
  }
  // A new constraint is not read.
  auto* fresh = NewConstraint("ORDERS_U9", "UNIQUE", "NOTES");
  t->AddConstraint(fresh);
  plat::srv::ClearStatementLog();
  // For a new constraint even the detailed request sends no query, since the dictionary doesn't
  // know it yet and a read could not fill it.
  EXPECT_EQ(t->GetConstraint("ORDERS_U9", 1), fresh);
  EXPECT_TRUE(plat::srv::StatementLog().empty());
}

TEST_F(QvosTableTest, TheCaptionAndTheTimeUnitsOfTheGrowthEstimate) {
  EXPECT_EQ(QvosTable().GetDialogCaption(), "Table");
  // The columns are those of the earlier estimate, where a thousand rows gave 40960 bytes, and
  // each result is a multiple of that. On release 6 a daily thousand counts seven times: 7 x 40960
  // = 286720. On release 5 it counts thirty times, 1228800, and a weekly one four times, 163840.
  // The longer units count once.
  struct Case {
    int release;
    const char* unit;
    const char* bytes;
  } cases[] = {{6, "Day", "286720"},  {6, "Week", "40960"},  {6, "Month", "40960"},
               {5, "Day", "1228800"}, {5, "Week", "163840"}, {5, "Year", "40960"}};
  for (const Case& c : cases) {
    plat::srv::sim::SetReleaseCode("DEMO", c.release);
    // The session is closed and opened again after the release is set, so that it starts under
    // that release before the table is made.
    ses_.CloseSession();
    ASSERT_EQ(ses_.OpenSession("SYSTEM", plat::srv::sim::DemoPassword().c_str(), "DEMO", 0), 0);
    auto t = New();
    t->AddColumn(Column("A", "NUMBER", "22"));
    t->AddColumn(Column("B", "VARCHAR2", "10"));
    t->SetIniTransNoUpd("1");
    t->SetEstimatedPctFree("10");
    t->SetNextNoRows("1000");
    t->SetTimeUnit(c.unit);
    QvxnString out;
    t->GetAutoCalcNextValue(out);
    EXPECT_EQ(out, c.bytes) << c.release << " " << c.unit;
  }
}
