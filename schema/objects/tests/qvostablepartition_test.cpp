/*
 * Runs table partitions through loading, SQL previews, commits, immediate and deferred operations,
 * merge, split, edit and exchange on the seeded table ORDER_HISTORY. A test opens a partition,
 * changes it and compares the SQL text it shows, the statements that ran and the partitions the
 * server has afterwards. Message boxes and dialogs are answered by the modal responder, whose
 * expectations must be queued before the call that raises them; object sheets are replaced by a
 * ScopedLauncher. A partition in a QvosTable's list only notes its changes for the table, so those
 * tests expect no statement.
 */
#include "qvos/qvostablepartition.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plat/admin/qvosessobject.h"
#include "plat/server/database.h"
#include "plat/server/serversession.h"
#include "plat/server/services.h"
#include "plat/server/simulator.h"
#include "plat/sql/cowubses.h"
#include "plat/testing/fixture.h"
#include "plat/ui/modalresponder.h"
#include "qvos/qvospartexchangepage.h"
#include "qvos/qvostable.h"

namespace {

constexpr const char* kHistory = "SALES.ORDER_HISTORY";

// A fresh DEMO server with an administrator's session; every message box is
// answered by the modal responder.
class QvosTablePartitionTest : public plat::testing::TempEnv {
 protected:
  void SetUp() override {
    TempEnv::SetUp();
    ASSERT_EQ(ses_.OpenSession("SYSTEM", plat::srv::sim::DemoPassword().c_str(), "DEMO", 0), 0);
    // Failures are collected and not raised on the spot; TearDown reports them.
    plat::ui::ModalResponder::Instance().Install([this](const std::string& m) { failures_.push_back(m); });
    // Cleared last, so that nothing run during the setup counts as a statement of the test.
    plat::srv::ClearStatementLog();
  }
  void TearDown() override {
    auto& r = plat::ui::ModalResponder::Instance();
    // An expectation left over means that a message or dialog the test counted on did not come up.
    EXPECT_EQ(r.Pending(), 0u);
    r.Clear();
    r.Uninstall();
    // The text after the check is evaluated only when the check fails, so front() is not called on
    // an empty vector.
    EXPECT_TRUE(failures_.empty()) << failures_.front();
    ses_.CloseSession();
    TempEnv::TearDown();
  }

  // Opens one partition by its three-part name, such as SALES.ORDER_HISTORY.P1995. A failed load
  // is recorded, and the object is returned all the same.
  std::unique_ptr<QvosTablePartition> Open(const char* partition) {
    auto p = std::make_unique<QvosTablePartition>();
    const std::string name = std::string(kHistory) + "." + partition;
    EXPECT_TRUE(p->Init(name.c_str(), &ses_, 0).Succeeded()) << name;
    return p;
  }

  // name:position:rows of every partition of ORDER_HISTORY.
  std::string Dictionary() {
    QveParamSet params;
    params.AddItem("SALES");
    params.AddItem("ORDER_HISTORY");
    QveDataSet* raw = nullptr;
    // The action hands back a raw data set, which the unique_ptr takes over at once so that it is
    // freed on return.
    ses_.DoDataSQLAction("GetTPartitionDetails0", &raw, &params, nullptr);
    std::unique_ptr<QveDataSet> rows(raw);
    std::string out;
    // Item 0 is the name, item 1 the upper bound and item 13 the number of rows, which gives
    // P1995(1996, 'EAST')1200; for the first partition.
    for (int r = 0; r < rows->NumRows(); ++r)
      out += std::string(rows->GetItem(r, 0)) + "(" + std::string(rows->GetItem(r, 1)) + ")" +
             std::string(rows->GetItem(r, 13)) + ";";
    return out;
  }

  // The statements that ran (not the queries), each as its text.
  std::vector<std::string> Statements() {
    std::vector<std::string> out;
    for (const auto& e : plat::srv::StatementLog())
      if (!e.query) out.push_back(e.text);
    return out;
  }

  CoWubSes ses_;
  std::vector<std::string> failures_;
  // The seeded state, for tests that must leave the server as it was. P1996 has no number after
  // its bound because the dictionary holds none for it, unlike the 0 of PMAX.
  const std::string loaded_ = "P1995(1996, 'EAST')1200;P1996(1997, 'EAST');PMAX(MAXVALUE, MAXVALUE)0;";
};

// Gives each bound as column, datatype and value, in list order, so that one comparison covers the
// order as well.
std::vector<std::string> Bounds(const QvosTablePartition& p) {
  std::vector<std::string> out;
  for (POSITION pos = p.GetColHVList().GetHeadPosition(); pos;) {
    auto* hv = static_cast<QvosColHV*>(p.GetColHVList().GetNext(pos));
    out.push_back(hv->m_column.str() + " " + hv->m_datatype.str() + " " + hv->m_value.str());
  }
  return out;
}

TEST_F(QvosTablePartitionTest, LoadsAPartitionFromTheDictionary) {
  auto p = Open("P1995");
  EXPECT_EQ(p->GetPartOwner(), "SALES");
  EXPECT_EQ(p->GetParent(), "ORDER_HISTORY");
  EXPECT_EQ(p->GetPartName(), "P1995");
  EXPECT_EQ(p->GetOldPartName(), "P1995");
  // The same bound in two forms: joined as it stands in the clause, and taken apart by
  // partitioning column.
  EXPECT_EQ(p->GetPreparedHV(), "1996, 'EAST'");
  EXPECT_EQ(Bounds(*p), (std::vector<std::string>{"ORDER_YEAR NUMBER 1996", "REGION VARCHAR2 'EAST'"}));
  EXPECT_EQ(p->GetTsName(), "USERS");
  EXPECT_EQ(p->GetIniExtent(), "20");
  EXPECT_EQ(p->GetNextExtent(), "10");
  EXPECT_EQ(p->GetNumOfRows(), "1200");
  EXPECT_EQ(p->GetBlocksUsed(), "30");
  EXPECT_EQ(p->GetParallelQueryYN(), 0);  // parallel_max_servers is 0
  EXPECT_EQ(p->GetParallelServerYN(), 0);
  EXPECT_FALSE(p->IsModified());
  EXPECT_FALSE(p->IsRename());
  EXPECT_EQ(p->GetSQLText(), "");
  // The dictionary gives no rows: "0".
  EXPECT_EQ(Open("P1996")->GetNumOfRows(), "0");

  // Loading a partition the table does not have fails with 3475 and leaves no half-loaded object
  // to work with.
  QvosTablePartition missing;
  const QvoResult r = missing.Init("SALES.ORDER_HISTORY.NO_SUCH", &ses_, 0);
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.GetMessageNumber(), 3475u);
}

TEST_F(QvosTablePartitionTest, RenderedStatementsInTheirOrder) {
  struct Case {
    const char* what;
    // The lambdas capture nothing and so convert to plain function pointers, which keeps the table
    // of cases a simple array.
    void (*edit)(QvosTablePartition&);
    const char* sql;
  } cases[] = {
      {"storage", [](QvosTablePartition& p) { p.SetNextExtent("20", QVOS_KILOBYTES); },
       "ALTER TABLE \"SALES\".\"ORDER_HISTORY\" MODIFY PARTITION \"P1995\"  STORAGE ( NEXT 20K)"},
      {"rename", [](QvosTablePartition& p) { p.SetPartName("p1995_old"); },
       "ALTER TABLE \"SALES\".\"ORDER_HISTORY\" RENAME PARTITION \"P1995\" TO \"P1995_OLD\""},
      {"storage and rename: the old name first, the rename after",
       [](QvosTablePartition& p) {
         // The server still knows the partition as P1995 while the storage is changed, so the
         // rename has to come last. The preview joins the two statements without a separator;
         // Commit runs them one by one.
         p.SetPartName("P1995_OLD");
         p.SetPctFree("20");
         p.SetLogging(1);
       },
       "ALTER TABLE \"SALES\".\"ORDER_HISTORY\" MODIFY PARTITION \"P1995\"  PCTFREE 20 LOGGING"
       "ALTER TABLE \"SALES\".\"ORDER_HISTORY\" RENAME PARTITION \"P1995\" TO \"P1995_OLD\""},
      {"tablespace: MOVE with the parallel clause",
       [](QvosTablePartition& p) {
         // Another tablespace makes the statement a MOVE. The parallel clause belongs to the move,
         // which is why the parallel flag alone, in the next case, gives no text.
         p.SetTablespace("SYSTEM");
         p.SetParallel(1);
         p.SetDegValue(1);
         p.SetDegree("4");
       },
       "ALTER TABLE \"SALES\".\"ORDER_HISTORY\" MOVE PARTITION \"P1995\" TABLESPACE \"SYSTEM\" "
       " PARALLEL ( DEGREE 4 INSTANCES DEFAULT  )"},
      {"parallel alone: nothing", [](QvosTablePartition& p) { p.SetParallel(1); }, ""},
      {"a quoted new name", [](QvosTablePartition& p) { p.SetPartName("\"Old 1995\""); },
       "ALTER TABLE \"SALES\".\"ORDER_HISTORY\" RENAME PARTITION \"P1995\" TO \"Old 1995\""},
  };
  for (const Case& c : cases) {
    auto p = Open("P1995");
    c.edit(*p);
    EXPECT_EQ(p->GetSQLText(), c.sql) << c.what;
  }
  EXPECT_TRUE(Statements().empty());  // previews run nothing
}

TEST_F(QvosTablePartitionTest, CommitRunsTheStatementsAndSavesTheLoadedCopy) {
  auto p = Open("P1995");
  // The name is set before the extent, yet the MODIFY runs first: the order is that of the
  // statements, not of the setters.
  p->SetPartName("P1995_OLD");
  p->SetNextExtent("20", QVOS_KILOBYTES);
  ASSERT_TRUE(p->IsModified());
  ASSERT_TRUE(p->Commit().Succeeded());
  EXPECT_EQ(Statements(), (std::vector<std::string>{
                              "ALTER TABLE \"SALES\".\"ORDER_HISTORY\" MODIFY PARTITION \"P1995\"  STORAGE ( NEXT 20K)",
                              "ALTER TABLE \"SALES\".\"ORDER_HISTORY\" RENAME PARTITION \"P1995\" TO \"P1995_OLD\""}));
  EXPECT_FALSE(p->IsModified());
  EXPECT_FALSE(p->IsRename());
  // The new name is now the loaded one, so a further rename would start from P1995_OLD.
  EXPECT_EQ(p->GetOldPartName(), "P1995_OLD");
  EXPECT_EQ(p->GetSQLText(), "");
  // The rename keeps the bound and the 1200 rows.
  EXPECT_EQ(Dictionary(), "P1995_OLD(1996, 'EAST')1200;P1996(1997, 'EAST');PMAX(MAXVALUE, MAXVALUE)0;");
}

TEST_F(QvosTablePartitionTest, ANewPartitionRendersOnlyTheAdd) {
  QvosTablePartition p;
  p.SetCreating(TRUE);
  // A new partition starts without a name; owner and table are set afterwards.
  ASSERT_TRUE(p.Init("", &ses_, 0).Succeeded());
  p.SetPartOwner("SALES");
  p.SetParent("ORDER_HISTORY");
  // Needs the owner and table set above: it puts one bound with a placeholder into the list for
  // each partitioning column.
  p.GetPartitionColumns();
  EXPECT_EQ(Bounds(p),
            (std::vector<std::string>{"ORDER_YEAR NUMBER <enter a value>", "REGION VARCHAR2 <enter a value>"}));
  // A bound left at the placeholder is refused before anything runs.
  p.SetPartName("p1997");
  QvoResult r = p.Commit();
  EXPECT_EQ(r.GetMessageNumber(), 6047u);
  EXPECT_EQ(r.GetCause(), 11);

  // The placeholders have to go first, or the two real bounds would be added behind them.
  p.CleanColHV();
  p.AddColHV(new QvosColHV("ORDER_YEAR", "NUMBER", "1998"));
  p.AddColHV(new QvosColHV("REGION", "VARCHAR2", "'WEST'"));
  p.SetTablespace("USERS");
  p.SetIniExtent("10", QVOS_KILOBYTES);
  p.SetPartName("p1997");
  EXPECT_EQ(p.GetSQLText(),
            "ALTER TABLE \"SALES\".\"ORDER_HISTORY\" ADD PARTITION \"P1997\""
            " VALUES LESS THAN ( 1998, 'WEST')  TABLESPACE \"USERS\"  STORAGE ( INITIAL 10K)");
  EXPECT_TRUE(Statements().empty());
  ASSERT_TRUE(p.Commit().Succeeded());
  EXPECT_EQ(Statements().size(), 1u);
  // After the add the object stands as if it had been loaded: it has an old name and is no longer
  // in creating mode, so another commit would not add it again.
  EXPECT_EQ(p.GetOldPartName(), "P1997");
  EXPECT_FALSE(p.IsCreating());
  EXPECT_EQ(Dictionary(), loaded_ + "P1997(1998, 'WEST');");
}

TEST_F(QvosTablePartitionTest, BadInputIsRefusedBeforeAnythingRuns) {
  struct Case {
    const char* what;
    void (*edit)(QvosTablePartition&);
    UINT message;
  } cases[] = {
      {"a name that is not an identifier", [](QvosTablePartition& p) { p.SetPartName("1BAD"); }, 1000},
      {"a hostile name", [](QvosTablePartition& p) { p.SetPartName("X TO Y; DROP TABLE Z"); }, 1000},
      {"a name with a quote inside", [](QvosTablePartition& p) { p.SetPartName("\"A\"\" B\""); }, 1000},
      {"a bound that closes the clause",
       [](QvosTablePartition& p) {
         p.CleanColHV();
         p.AddColHV(new QvosColHV("ORDER_YEAR", "NUMBER", "1996) TABLESPACE \"SYSTEM\" --"));
         p.AddColHV(new QvosColHV("REGION", "VARCHAR2", "'EAST'"));
         // The new PCTFREE gives the commit something to run, so the refusal has to come from the
         // check of the bound.
         p.SetPctFree("20");
       },
       6048},
      {"a text bound with an open quote",
       [](QvosTablePartition& p) {
         p.CleanColHV();
         p.AddColHV(new QvosColHV("ORDER_YEAR", "NUMBER", "1996"));
         // The quote after EA closes the literal and leaves ST' behind it.
         p.AddColHV(new QvosColHV("REGION", "VARCHAR2", "'EA'ST'"));
         p.SetPctFree("20");
       },
       6048},
      {"an empty bound",
       [](QvosTablePartition& p) {
         p.CleanColHV();
         // A bound of blanks counts as not entered and gives 6047, not the 6048 of a malformed
         // one.
         p.AddColHV(new QvosColHV("ORDER_YEAR", "NUMBER", " "));
         p.SetPctFree("20");
       },
       6047},
      {"a storage value that is not a number", [](QvosTablePartition& p) { p.SetPctFree("10 TABLESPACE X"); }, 3465},
      {"a degree that is not a number",
       [](QvosTablePartition& p) {
         // The degree is written only into a MOVE with its parallel clause, so the tablespace and
         // both flags are set to bring it into the statement.
         p.SetTablespace("SYSTEM");
         p.SetParallel(1);
         p.SetDegValue(1);
         p.SetDegree("4) NOLOGGING (");
       },
       1602},
  };
  for (const Case& c : cases) {
    auto p = Open("P1995");
    c.edit(*p);
    ASSERT_TRUE(p->IsModified()) << c.what;
    const QvoResult r = p->Commit();
    EXPECT_TRUE(r.Failed()) << c.what;
    EXPECT_EQ(r.GetMessageNumber(), c.message) << c.what;
    // A refused commit keeps the changes, so the user can correct them and try again.
    EXPECT_TRUE(p->IsModified()) << c.what;
  }
  // One check after the loop covers all the cases, as the log is not cleared in between.
  EXPECT_TRUE(Statements().empty());
  EXPECT_EQ(Dictionary(), loaded_);
}

TEST_F(QvosTablePartitionTest, BoundsThatAreLiterals) {
  // The form of the literal is checked and not its fit to the column: texts and a TO_DATE call
  // pass for a NUMBER column. Doubled quotes stand for one, MAXVALUE is taken in either case, and
  // '' passes although a blank value does not.
  for (const char* v : {"1996", "-1.5", "2E3", "'EAST'", "'O''Brien'", "MAXVALUE", "maxvalue", "''",
                        "TO_DATE(' 1996-01-01 00:00:00', 'SYYYY-MM-DD HH24:MI:SS', 'NLS_CALENDAR=GREGORIAN')"}) {
    auto p = Open("P1995");
    p->CleanColHV();
    p->AddColHV(new QvosColHV("ORDER_YEAR", "NUMBER", v));
    EXPECT_TRUE(p->ValidatePartition().Succeeded()) << v;
  }
  // Expressions, bare names, parentheses around a number and a lone point are no literals. TO_DATE
  // passes with literals as arguments, not with SYSDATE.
  for (const char* v : {"1996 + 1", "'a' || 'b'", "TO_DATE(SYSDATE)", "SYSDATE", "(1996)", ".", "'x'y'", "1996 --"}) {
    auto p = Open("P1995");
    p->CleanColHV();
    p->AddColHV(new QvosColHV("ORDER_YEAR", "NUMBER", v));
    EXPECT_EQ(p->ValidatePartition().GetMessageNumber(), 6048u) << v;
  }
}

// Immediate operations run only after the confirmation is answered Yes.
TEST_F(QvosTablePartitionTest, ImmediateOperationsAskFirst) {
  struct Case {
    const char* what;
    // The argument 1 asks for the operation at once; Drop takes none.
    QvoResult (*run)(QvosTablePartition&);
    UINT confirmation;
    const char* text;
    const char* sql;
    // The partitions expected afterwards; null stands for no change, as with the two index
    // operations.
    const char* after;
  } cases[] = {
      {"truncate, drop storage", [](QvosTablePartition& p) { return p.TruncateDropStorage(1); }, 6028,
       "Truncate the partition P1995?",
       "ALTER TABLE \"SALES\".\"ORDER_HISTORY\" TRUNCATE PARTITION \"P1995\" DROP STORAGE ",
       "P1995(1996, 'EAST')0;P1996(1997, 'EAST');PMAX(MAXVALUE, MAXVALUE)0;"},
      {"truncate, reuse storage", [](QvosTablePartition& p) { return p.TruncateReuseStorage(1); }, 6028,
       "Truncate the partition P1995?",
       "ALTER TABLE \"SALES\".\"ORDER_HISTORY\" TRUNCATE PARTITION \"P1995\" REUSE STORAGE ",
       "P1995(1996, 'EAST')0;P1996(1997, 'EAST');PMAX(MAXVALUE, MAXVALUE)0;"},
      {"drop", [](QvosTablePartition& p) { return p.Drop(); }, 6027, "Drop the partition P1995?",
       "ALTER TABLE \"SALES\".\"ORDER_HISTORY\" DROP PARTITION \"P1995\"",
       "P1996(1997, 'EAST');PMAX(MAXVALUE, MAXVALUE)0;"},
      {"rebuild", [](QvosTablePartition& p) { return p.RebuildUnusableLocalIndexes(1); }, 6033,
       "Rebuild the unusable local indexes of partition P1995?",
       "ALTER TABLE \"SALES\".\"ORDER_HISTORY\" MODIFY PARTITION \"P1995\" REBUILD UNUSABLE LOCAL INDEXES ", nullptr},
      {"make unusable", [](QvosTablePartition& p) { return p.MakeLocalIndexesUnusable(1); }, 6032,
       "Make the local indexes of partition P1995 unusable?",
       "ALTER TABLE \"SALES\".\"ORDER_HISTORY\" MODIFY PARTITION \"P1995\" UNUSABLE LOCAL INDEXES", nullptr},
  };
  auto& responder = plat::ui::ModalResponder::Instance();
  for (const Case& c : cases) {
    // Every case needs the seeded partitions, an empty log and an empty list of shown messages, so
    // the fixture is taken down and set up again by hand. The pair that the test framework calls
    // encloses the loop and stays balanced.
    TearDown();
    SetUp();
    auto p = Open("P1995");
    responder.ExpectMessage(c.confirmation).Answer(IDNO);
    QvoResult r = c.run(*p);
    EXPECT_TRUE(r.Failed()) << c.what;
    EXPECT_EQ(r.GetCause(), 7) << c.what;
    // A No is reported as a failure with cause 7 and no text, so there is no error to show for it.
    EXPECT_EQ(r.GetErrorText(), "") << c.what;
    EXPECT_TRUE(Statements().empty()) << c.what;
    EXPECT_EQ(Dictionary(), loaded_) << c.what;

    responder.ExpectMessage(c.confirmation).Answer(IDYES);
    r = c.run(*p);
    EXPECT_TRUE(r.Succeeded()) << c.what << ": " << r.GetErrorText().str();
    // The list holds just one statement, which also proves that the refused first attempt added
    // none.
    EXPECT_EQ(Statements(), std::vector<std::string>{c.sql}) << c.what;
    EXPECT_EQ(Dictionary(), c.after ? c.after : loaded_) << c.what;
    const auto shown = responder.Shown();
    // Entry 0 is the question answered No and entry 1 the one answered Yes; the size is asserted
    // before entry 1 is read.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, c.text) << c.what;
    EXPECT_EQ(shown[1].style, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION)) << c.what;
  }
}

TEST_F(QvosTablePartitionTest, TheCallsCarryTheFragmentsInOrder) {
  auto p = Open("P1996");
  plat::ui::ModalResponder::Instance().ExpectMessage(6028).Answer(IDYES);
  ASSERT_TRUE(p->TruncateReuseStorage(1).Succeeded());
  const auto log = plat::srv::StatementLog();
  ASSERT_FALSE(log.empty());
  // The call passes five fragments. Names come quoted and keywords bring their own blanks, so that
  // joining them gives TRUNCATE PARTITION "P1996" REUSE STORAGE.
  EXPECT_EQ(log.back().action, "TableAlter8");
  EXPECT_EQ(log.back().params, (std::vector<std::string>{"\"SALES\"", "\"ORDER_HISTORY\"", " TRUNCATE PARTITION ",
                                                         "\"P1996\"", " REUSE STORAGE "}));
}

TEST_F(QvosTablePartitionTest, DeferredOperationsOnlySetFlags) {
  auto p = Open("P1995");
  // The argument 0 defers the work: no question, no statement, only a flag.
  ASSERT_TRUE(p->TruncateDropStorage(0).Succeeded());
  EXPECT_EQ(p->IsTruncateDS(), 1);
  EXPECT_EQ(p->IsTruncateRS(), 0);
  // The two ways to truncate exclude each other, so asking for the second takes back the first.
  // The two index flags below can both be on.
  ASSERT_TRUE(p->TruncateReuseStorage(0).Succeeded());
  EXPECT_EQ(p->IsTruncateDS(), 0);
  EXPECT_EQ(p->IsTruncateRS(), 1);
  ASSERT_TRUE(p->RebuildUnusableLocalIndexes(0).Succeeded());
  ASSERT_TRUE(p->MakeLocalIndexesUnusable(0).Succeeded());
  EXPECT_EQ(p->IsRebuildUnLInd(), 1);
  EXPECT_EQ(p->IsMakeLocalIndUns(), 1);
  EXPECT_FALSE(p->IsModified());  // a flag changes no modified state
  EXPECT_TRUE(plat::ui::ModalResponder::Instance().Shown().empty());
  EXPECT_TRUE(Statements().empty());
  EXPECT_EQ(Dictionary(), loaded_);
}

TEST_F(QvosTablePartitionTest, AServerErrorIsAFailureWithItsText) {
  auto p = Open("P1995");
  // Another session dropped it meanwhile.
  QveParamSet params;
  for (const char* s : {"SALES", "ORDER_HISTORY", " DROP PARTITION ", "P1995"}) params.AddItem(s);
  // The drop goes straight to the session, past the object, which therefore still holds the
  // partition as loaded.
  ses_.DoVoidSQLAction("TableAlter8", &params, nullptr);
  plat::ui::ModalResponder::Instance().ExpectMessage(6028).Answer(IDYES);
  const QvoResult r = p->TruncateDropStorage(1);
  EXPECT_TRUE(r.Failed());
  // Cause 8 stands for an error from the server, where 7 is a No and 11 is input refused
  // beforehand.
  EXPECT_EQ(r.GetCause(), 8);
  EXPECT_NE(r.GetErrorText().Find("specified partition does not exist"), -1) << r.GetErrorText().str();
}

TEST_F(QvosTablePartitionTest, AnOrdinaryUserMayNotAlterAnotherSchema) {
  CoWubSes oper;
  ASSERT_EQ(oper.OpenSession("KYBOPER", plat::srv::sim::DemoPassword().c_str(), "DEMO", 0), 0);
  QvosTablePartition p;
  // The ordinary user may load the partition; it is the drop that the server refuses, after the
  // question was answered Yes.
  ASSERT_TRUE(p.Init("SALES.ORDER_HISTORY.P1995", &oper, 0).Succeeded());
  plat::ui::ModalResponder::Instance().ExpectMessage(6027).Answer(IDYES);
  const QvoResult r = p.Drop();
  EXPECT_EQ(r.GetCause(), 8);
  EXPECT_EQ(Dictionary(), loaded_);
  // The fixture closes only its own session, so this one is closed here.
  oper.CloseSession();
}

TEST_F(QvosTablePartitionTest, CopyKeepsColumnsAndForgetsBounds) {
  auto p = Open("P1995");
  // A pending operation must not pass to a copy, or it would be carried out twice.
  p->SetTruncateDS(1);
  QvosTablePartition copy(*p);
  EXPECT_EQ(copy.GetPartOwner(), "SALES");
  EXPECT_EQ(copy.GetParent(), "ORDER_HISTORY");
  EXPECT_EQ(copy.GetIniExtent(), "20");
  EXPECT_EQ(copy.IsTruncateDS(), 0);
  // The copy has the same partitioning columns, but its values are placeholders, as two partitions
  // cannot share one upper bound.
  EXPECT_EQ(Bounds(copy),
            (std::vector<std::string>{"ORDER_YEAR NUMBER <enter a value>", "REGION VARCHAR2 <enter a value>"}));
}

// ---- merge, split, edit, exchange ----

// Rows held by each partition of ORDER_HISTORY and by any other table of
// SALES, as the server's store has them: "P1995=3 P1996=2".
std::string RowCounts() {
  auto db = plat::srv::Database::Open(plat::srv::ResolveService("DEMO"));
  plat::srv::Rows r;
  // Rows outside a partition are counted under their table's name. A partition without rows forms
  // no group, so PMAX does not appear. These are rows in the store; the 1200 that the dictionary
  // gives for P1995 is a separate figure.
  db->Execute(
      "SELECT CASE partition_name WHEN '' THEN table_name ELSE partition_name END, count(*) FROM sim_row"
      " WHERE owner = 'SALES' GROUP BY 1 ORDER BY 1",
      {}, &r);
  std::string out;
  for (size_t i = 0; i < r.count(); ++i) out += (i ? " " : "") + r.at(i, 0) + "=" + r.at(i, 1);
  return out;
}

bool TableExists(const std::string& name) {
  auto db = plat::srv::Database::Open(plat::srv::ResolveService("DEMO"));
  plat::srv::Rows r;
  db->Execute("SELECT count(*) FROM sim_table WHERE owner = 'SALES' AND name = :n", {plat::srv::Bind::Text(":n", name)},
              &r);
  // The count comes back as text, and count(*) gives a row even when nothing matches, so the first
  // item can be read without a check.
  return r.at(0, 0) != "0";
}

// Shows an object's sheet as the test says, and puts the window layer's back.
class ScopedLauncher {
 public:
  // SetDialogLauncher gives back the launcher it replaces, which is kept for the destructor. The
  // new one holds this object's address, so the object has to stay where it is for as long as it
  // is installed.
  explicit ScopedLauncher(std::function<QvoResult(QvosTablePartition&)> sheet)
      : previous_(plat::admin::SetDialogLauncher([this, sheet](QvoSessObject* o, CWnd*) {
          ++shown;
          return sheet(*dynamic_cast<QvosTablePartition*>(o));
        })) {}
  // Launchers must be restored in the reverse order of their making. Where a test uses two, the
  // first therefore sits in a block of its own.
  ~ScopedLauncher() { plat::admin::SetDialogLauncher(std::move(previous_)); }
  int shown = 0;

 private:
  plat::admin::DialogLauncher previous_;
};

// Stands in for a sheet closed with Cancel; it has the same cause 7 and empty text as a question
// answered No.
QvoResult Cancelled(QvosTablePartition&) {
  QvoResult r;
  r.SetFailure("", 7, 0);
  return r;
}

// Writes the values into the existing bounds in order and stops at the shorter of the two lists.
// Columns and datatypes stay as they are.
void SetBounds(QvosTablePartition& p, std::vector<std::string> values) {
  size_t i = 0;
  for (POSITION pos = p.GetColHVList().GetHeadPosition(); pos && i < values.size();)
    static_cast<QvosColHV*>(p.GetColHVList().GetNext(pos))->m_value = CString(values[i++]);
}

TEST_F(QvosTablePartitionTest, AMergeMovesEveryRowIntoTheNextPartition) {
  EXPECT_EQ(RowCounts(), "P1995=3 P1996=2");
  auto p = Open("P1995");
  // Names the partition that follows, the only one offered for a merge; the last partition has
  // none and gives an empty text.
  EXPECT_EQ(p->PreMergeCheck(), "P1996");
  EXPECT_EQ(Open("PMAX")->PreMergeCheck(), "");
  auto& responder = plat::ui::ModalResponder::Instance();

  responder.ExpectMessage(6036).Answer(IDNO);
  QvoResult r = p->MergePartition("P1996", 1);
  EXPECT_EQ(r.GetCause(), 7);
  EXPECT_TRUE(Statements().empty());

  responder.ExpectMessage(6036).Answer(IDYES);
  r = p->MergePartition("P1996", 1);
  ASSERT_TRUE(r.Succeeded()) << r.GetErrorText().str();
  EXPECT_EQ(responder.Shown().back().text, "Merge the partitions P1995 and P1996?");
  // The 3 rows of P1995 join the 2 of P1996. They go through a scratch table: the exchange takes
  // them out of P1995, the partition is dropped empty, and the insert puts them into P1996. The
  // drop has to come before the insert, as only then does the range of P1996 reach down to their
  // keys.
  EXPECT_EQ(RowCounts(), "P1996=5");
  EXPECT_FALSE(TableExists("P1995_DUMMY_PTAB"));
  // The flag is on only while the scratch table exists, so it is off again after a full merge.
  EXPECT_EQ(p->IsDummyTableCreated(), 0);
  EXPECT_EQ(Dictionary(), "P1996(1997, 'EAST');PMAX(MAXVALUE, MAXVALUE)0;");
  EXPECT_EQ(Statements(),
            (std::vector<std::string>{
                "CREATE TABLE \"SALES\".\"P1995_DUMMY_PTAB\" (\"ORDER_YEAR\"  NUMBER(4) , \"REGION\"  VARCHAR2(10) , "
                "\"AMOUNT\"  NUMBER(12,2) , \"CODE\"  CHAR(3) ) ",
                "ALTER TABLE \"SALES\".\"ORDER_HISTORY\" EXCHANGE PARTITION \"P1995\" WITH TABLE "
                "\"SALES\".\"P1995_DUMMY_PTAB\" WITHOUT VALIDATION",
                "ALTER TABLE \"SALES\".\"ORDER_HISTORY\" DROP PARTITION \"P1995\"",
                "INSERT INTO \"SALES\".\"ORDER_HISTORY\"  PARTITION (\"P1996\")  SELECT * FROM "
                "\"SALES\".\"P1995_DUMMY_PTAB\"",
                "DROP TABLE \"SALES\".\"P1995_DUMMY_PTAB\""}));
}

TEST_F(QvosTablePartitionTest, AFailedMergeLosesNoRow) {
  auto& responder = plat::ui::ModalResponder::Instance();
  // The scratch table's name is taken: nothing has moved, nothing is dropped.
  QveParamSet create;
  // Takes the name that the merge forms from the partition's name and _DUMMY_PTAB, so that its
  // first statement fails.
  for (const char* s : {"SALES", "P1995_DUMMY_PTAB", " (X NUMBER)"}) create.AddItem(s);
  ses_.DoVoidSQLAction("TableCreate", &create, nullptr);
  auto p = Open("P1995");
  responder.ExpectMessage(6036).Answer(IDYES);
  QvoResult r = p->MergePartition("P1996", 1);
  EXPECT_EQ(r.GetCause(), 5);
  EXPECT_NE(r.GetErrorText().Find("already used"), -1) << r.GetErrorText().str();
  EXPECT_EQ(RowCounts(), "P1995=3 P1996=2");
  EXPECT_TRUE(TableExists("P1995_DUMMY_PTAB"));  // not ours: left alone
  EXPECT_EQ(Dictionary(), loaded_);
  // A partition to merge into that is not there: the rows wait in the
  // scratch table once their partition is gone.
  QveParamSet drop;
  for (const char* s : {"SALES", "P1995_DUMMY_PTAB"}) drop.AddItem(s);
  // The table in the way has to go, or the second attempt would stop at the same error as the
  // first.
  ses_.DoVoidSQLAction("TableDrop", &drop, nullptr);
  responder.ExpectMessage(6036).Answer(IDYES);
  r = p->MergePartition("P2001", 1);
  EXPECT_EQ(r.GetCause(), 5);
  EXPECT_NE(r.GetErrorText().Find("specified partition does not exist"), -1) << r.GetErrorText().str();
  // The 3 rows are now counted under the scratch table's name, since they are in no partition. The
  // flag set below records that this table is still there.
  EXPECT_EQ(RowCounts(), "P1995_DUMMY_PTAB=3 P1996=2");
  EXPECT_EQ(p->IsDummyTableCreated(), 1);
  // Without a partition to merge into nothing is asked and nothing runs.
  plat::srv::ClearStatementLog();
  // No message is expected here, so a question would be reported by the responder as a failure.
  r = p->MergePartition("", 1);
  EXPECT_EQ(r.GetCause(), 11);
  EXPECT_TRUE(Statements().empty());
}

TEST_F(QvosTablePartitionTest, DeferredWorkIsTheTablesChange) {
  QvosTable table;
  // The partition is given its table when it is made and is then added to that table's list; the
  // test does not delete it. Init gets 1 as its last argument here, where a partition opened by
  // itself gets 0.
  auto* p = new QvosTablePartition(&table);
  ASSERT_TRUE(p->Init("SALES.ORDER_HISTORY.P1995", &ses_, 1).Succeeded());
  table.GetPartitionList().AddTail(p);
  // Brings the table's modified state up to date with the partition in its list, so that what
  // follows can only come from the merge.
  table.UpdateModified();
  EXPECT_FALSE(table.IsModified());
  ASSERT_TRUE(p->MergePartition("P1996", 0).Succeeded());
  EXPECT_EQ(p->IsMergePartition(), 1);
  EXPECT_EQ(p->GetAdjacentPartName(), "P1996");
  EXPECT_TRUE(table.IsModified());
  // The deferred merge notes the neighbour's name in the partition and reports the change to the
  // table, which has to carry it out later.
  EXPECT_EQ(table.IsPartitionChanged(), 1);
  EXPECT_TRUE(Statements().empty());
  EXPECT_EQ(RowCounts(), "P1995=3 P1996=2");
}

TEST_F(QvosTablePartitionTest, ASplitFromTheTreeRunsTheSplitWhenAccepted) {
  auto p = Open("P1996");
  // The original keeps its name and becomes the lower part below the new bound (1996, 'WEST').
  // P1996A is the upper part and takes over the old bound (1997, 'EAST').
  const std::string split =
      "ALTER TABLE \"SALES\".\"ORDER_HISTORY\" SPLIT PARTITION \"P1996\" AT (1996, 'WEST' ) INTO ( PARTITION "
      "\"P1996\" , PARTITION \"P1996A\" )";
  {
    ScopedLauncher sheet(Cancelled);
    // A cancelled sheet is no failure: the call succeeds, runs nothing and leaves no split
    // pending.
    ASSERT_TRUE(p->SplitPartitionFromTree().Succeeded());
    EXPECT_EQ(sheet.shown, 1);
    EXPECT_TRUE(Statements().empty());
    EXPECT_EQ(p->IsItSplitted(), 0);
  }
  std::string preview, caption;
  ScopedLauncher sheet([&](QvosTablePartition& c) {
    caption = c.GetDialogCaption().str();
    // The sheet shows a copy that knows the partition it is split from, and the original counts as
    // split only while that copy is pending.
    EXPECT_EQ(c.GetSplitParent(), p.get());
    EXPECT_EQ(p->IsItSplitted(), 1);
    // The copy starts with the original's bounds, and the user changes them to the point of the
    // split.
    EXPECT_EQ(Bounds(c), (std::vector<std::string>{"ORDER_YEAR NUMBER 1997", "REGION VARCHAR2 'EAST'"}));
    c.SetPartName("p1996a");
    SetBounds(c, {"1996", "'WEST'"});
    // SetBounds writes the values straight into the list, so the SQL is brought up to date before
    // the preview is read.
    c.UpdatePartitionSQL();
    preview = c.GetSQLText().str();
    return c.Commit();
  });
  ASSERT_TRUE(p->SplitPartitionFromTree().Succeeded());
  EXPECT_EQ(caption, "Split of P1996");
  EXPECT_EQ(preview, split);
  EXPECT_EQ(Statements(), std::vector<std::string>{split});
  EXPECT_EQ(Dictionary(),
            "P1995(1996, 'EAST')1200;P1996(1996, 'WEST');P1996A(1997, 'EAST');PMAX(MAXVALUE, MAXVALUE)0;");
  EXPECT_EQ(p->IsItSplitted(), 0);
  EXPECT_EQ(p->SplitAtClause(), "");  // no pending copy any more
}

TEST_F(QvosTablePartitionTest, ASplitInTheTablesSheetWaitsForTheTable) {
  QvosTable table;
  auto* p = new QvosTablePartition(&table);
  ASSERT_TRUE(p->Init("SALES.ORDER_HISTORY.P1996", &ses_, 1).Succeeded());
  table.GetPartitionList().AddTail(p);
  {
    ScopedLauncher sheet(Cancelled);
    // Cancelled, the split gives no partition and the copy does not stay in the table's list.
    EXPECT_EQ(p->SplitPartition(), nullptr);
    EXPECT_EQ(p->IsItSplitted(), 0);
    EXPECT_EQ(table.GetPartitionList().GetCount(), 1);
  }
  ScopedLauncher sheet([&](QvosTablePartition& c) {
    c.SetPartName("P1996A");
    SetBounds(c, {"1996", "'WEST'"});
    c.SetNextExtent("2", QVOS_MEGABYTES);
    return c.Commit();
  });
  // The Commit inside the sheet accepts the copy but runs nothing, because the split belongs to
  // the table's own commit.
  QvosTablePartition* c = p->SplitPartition();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(table.GetPartitionList().GetCount(), 2);
  EXPECT_EQ(table.GetPartitionList().GetTail(), c);
  EXPECT_EQ(p->IsItSplitted(), 1);
  EXPECT_EQ(c->IsSplit(), 1);
  EXPECT_TRUE(table.IsModified());
  EXPECT_EQ(c->GetSQLText(), "");  // a temporary copy runs nothing itself
  EXPECT_EQ(p->SplitAtClause(), " AT (1996, 'WEST' )");
  // Only the extent entered for the copy is written out, as NEXT 2M behind its name. The original
  // goes in by name alone.
  EXPECT_EQ(p->SplitIntoClause(), " INTO ( PARTITION \"P1996\" , PARTITION \"P1996A\"  STORAGE ( NEXT 2M))");
  // Asked again while pending: the same copy is shown, no second one made.
  EXPECT_EQ(p->SplitPartition(), c);
  EXPECT_EQ(sheet.shown, 2);
  EXPECT_EQ(table.GetPartitionList().GetCount(), 2);
  // Removed from the table's list, the copy gives up the split.
  EXPECT_EQ(table.RemovePartition(c), 1);
  EXPECT_EQ(p->IsItSplitted(), 0);
  EXPECT_EQ(p->SplitAtClause(), "");
  EXPECT_EQ(table.GetPartitionList().GetCount(), 1);
  EXPECT_TRUE(Statements().empty());
}

TEST_F(QvosTablePartitionTest, AnEditTakesTheWorkingCopyOnlyWhenAccepted) {
  QvosTable table;
  auto* p = new QvosTablePartition(&table);
  ASSERT_TRUE(p->Init("SALES.ORDER_HISTORY.P1995", &ses_, 1).Succeeded());
  table.GetPartitionList().AddTail(p);
  // The sheet works on a copy of the partition, which carries the loaded values and is marked as
  // an edit.
  auto edit = [](QvosTablePartition& e) {
    EXPECT_EQ(e.IsEditPartition(), 1);
    EXPECT_EQ(e.GetPartName(), "P1995");
    EXPECT_EQ(e.GetIniExtent(), "20");
    e.SetPartName("P1995_OLD");
    e.SetNextExtent("3", QVOS_MEGABYTES);
    SetBounds(e, {"1996", "'WEST'"});
    return e.Commit();
  };
  {
    // The values are changed and even committed in the sheet before it reports a cancel. What the
    // sheet returns decides, so none of it may reach the partition.
    ScopedLauncher sheet([&](QvosTablePartition& e) {
      edit(e);
      return Cancelled(e);
    });
    EXPECT_EQ(p->EditPartition(), nullptr);
    EXPECT_EQ(p->GetPartName(), "P1995");
    EXPECT_EQ(p->GetNextExtent(), "10");
    EXPECT_FALSE(table.IsModified());
  }
  ScopedLauncher sheet(edit);
  // An accepted edit gives back the partition itself, with the values of the copy taken over.
  EXPECT_EQ(p->EditPartition(), p);
  EXPECT_EQ(p->GetPartName(), "P1995_OLD");
  // Nothing has run yet, so the old name stays: the rename the table runs later has to start from
  // it.
  EXPECT_EQ(p->GetOldPartName(), "P1995");
  // The size keeps the unit it was given in.
  EXPECT_EQ(p->GetNextExtent(), "3");
  EXPECT_EQ(p->NextUnit(), QVOS_MEGABYTES);
  EXPECT_EQ(Bounds(*p), (std::vector<std::string>{"ORDER_YEAR NUMBER 1996", "REGION VARCHAR2 'WEST'"}));
  EXPECT_TRUE(table.IsModified());
  EXPECT_TRUE(Statements().empty());
}

TEST_F(QvosTablePartitionTest, TheTablesListKeepsNamesApartAndSplitPairsTogether) {
  QvosTable table;
  QvosTablePartition* parts[2];
  const char* names[] = {"SALES.ORDER_HISTORY.P1995", "SALES.ORDER_HISTORY.P1996"};
  for (int i = 0; i < 2; ++i) {
    parts[i] = new QvosTablePartition(&table);
    ASSERT_TRUE(parts[i]->Init(names[i], &ses_, 1).Succeeded());
    // Both partitions are in the same list, which is where the check for a name already taken
    // looks.
    table.GetPartitionList().AddTail(parts[i]);
  }
  // The name of another partition of the table is refused.
  parts[1]->SetPartName("P1995");
  QvoResult r = parts[1]->ValidatePartition();
  EXPECT_EQ(r.GetMessageNumber(), 6050u);
  EXPECT_EQ(r.GetCause(), 11);
  // The proper name is put back and validated, so that the split below starts from a valid
  // partition.
  parts[1]->SetPartName("P1996");
  EXPECT_TRUE(parts[1]->ValidatePartition().Succeeded());
  // Removing a partition being split removes its pending copy too.
  ScopedLauncher sheet([](QvosTablePartition& c) {
    c.SetPartName("P1996A");
    return c.Commit();
  });
  ASSERT_NE(parts[1]->SplitPartition(), nullptr);
  EXPECT_EQ(table.GetPartitionList().GetCount(), 3);
  // The list goes from 3 to 1 in one call, as the pending copy has no meaning without the
  // partition it came from.
  EXPECT_EQ(table.RemovePartition(parts[1]), 1);
  EXPECT_EQ(table.GetPartitionList().GetCount(), 1);
  EXPECT_EQ(table.GetPartitionList().GetHead(), parts[0]);
}

TEST_F(QvosTablePartitionTest, BoundsFollowTheTablesColumns) {
  QvosTable table;
  for (const char* column : {"ORDER_YEAR:NUMBER", "REGION:VARCHAR2"}) {
    auto* c = new QvosColumn;
    const std::string s = column;
    // The text before the colon is the name and the rest the type: in REGION:VARCHAR2 the colon is
    // at 6, so the type starts at 7.
    c->SetColumnName(CString(s.substr(0, s.find(':'))));
    c->SetDatatype(CString(s.substr(s.find(':') + 1)));
    table.AddColumn(c);
  }
  auto* p = new QvosTablePartition(&table);
  ASSERT_TRUE(p->Init("SALES.ORDER_HISTORY.P1995", &ses_, 1).Succeeded());
  table.GetPartitionList().AddTail(p);
  EXPECT_EQ(p->GetTableColDataType("REGION"), "VARCHAR2");
  EXPECT_EQ(p->GetTableColDataType("NONE"), "");

  // A renamed column: its bound follows the name and keeps its value.
  QvosColumn* region = table.GetColumn("REGION");
  // The old name is what links the column to its bound, which still reads REGION; without it the
  // renamed column would look like a new one.
  region->SetOldColumnName("REGION");
  region->SetColumnName("AREA");
  // Gives 0 and raises no message, as a rename leaves the value usable.
  EXPECT_EQ(p->PartitionColumnsUpdate(), 0);
  EXPECT_EQ(Bounds(*p), (std::vector<std::string>{"ORDER_YEAR NUMBER 1996", "AREA VARCHAR2 'EAST'"}));
  // A retyped column: the bound has to be entered again, and the table says so.
  QvosColumn* year = table.GetColumn("ORDER_YEAR");
  year->SetOldDatatype("NUMBER");
  year->SetDatatype("VARCHAR2");
  plat::ui::ModalResponder::Instance().ExpectMessage(6051).Answer(IDOK);
  // Called on the table this time, which updates its partitions and raises message 6051. Only the
  // retyped column loses its value.
  table.PartitionColumnsUpdate();
  EXPECT_EQ(Bounds(*p), (std::vector<std::string>{"ORDER_YEAR VARCHAR2 <enter a value>", "AREA VARCHAR2 'EAST'"}));

  // The bounds take the order of the partitioning columns; one left out goes.
  CStringList order;
  order.AddTail(CString("AREA"));
  order.AddTail(CString("ORDER_YEAR"));
  // Each value moves with its column: 'EAST' stays with AREA, now first.
  table.UpdateManagePartitions(order);
  EXPECT_EQ(Bounds(*p), (std::vector<std::string>{"AREA VARCHAR2 'EAST'", "ORDER_YEAR VARCHAR2 <enter a value>"}));
  EXPECT_EQ(p->GetOldColumnHighValueObject("AREA"), nullptr);  // the scratch list is emptied again
  CStringList one;
  one.AddTail(CString("ORDER_YEAR"));
  table.UpdateManagePartitions(one);
  EXPECT_EQ(Bounds(*p), (std::vector<std::string>{"ORDER_YEAR VARCHAR2 <enter a value>"}));
}

TEST_F(QvosTablePartitionTest, ExchangeWithATableSwapsTheRows) {
  auto p = Open("P1995");
  auto& responder = plat::ui::ModalResponder::Instance();
  // Without a table the dialog says so and stays; cancelling leaves nothing pending.
  responder.ExpectDialog(IDD_PART_EXCHANGE).Press(IDC_PX_OK).Press(IDCANCEL);
  responder.ExpectMessage(3452).Answer(IDOK);
  ASSERT_TRUE(p->ExchangePartition().Succeeded());
  EXPECT_EQ(p->IsExchange(), 0);
  EXPECT_TRUE(Statements().empty());

  std::vector<std::string> tables;
  // Both lists start with an empty entry, so index 1 is the first real choice. The owner is chosen
  // first, as the tables offered are those of that owner.
  responder.ExpectDialog(IDD_PART_EXCHANGE)
      .Call([&](plat::ui::ModalTarget& t) { EXPECT_EQ(t.GetText(IDC_PX_OWNER), ""); })
      .Select(IDC_PX_OWNER, 1)
      .Call([&](plat::ui::ModalTarget& t) { EXPECT_EQ(t.GetText(IDC_PX_OWNER), "SALES"); })
      .Select(IDC_PX_TABLE, 1)
      .Call([&](plat::ui::ModalTarget& t) { EXPECT_EQ(t.GetText(IDC_PX_TABLE), "ORDERS"); })
      .SetCheck(IDC_PX_VALIDATION, 1)
      .Press(IDC_PX_OK);
  ASSERT_TRUE(p->ExchangePartition().Succeeded());
  // The index box was left alone and gives EXCLUDING INDEXES; the ticked validation box gives WITH
  // VALIDATION.
  EXPECT_EQ(Statements(), std::vector<std::string>{"ALTER TABLE \"SALES\".\"ORDER_HISTORY\" EXCHANGE PARTITION "
                                                   "\"P1995\" WITH TABLE \"SALES\".\"ORDERS\" EXCLUDING INDEXES"
                                                   " WITH VALIDATION"});
  // The 3 rows of P1995 are now those of ORDERS. ORDERS had none in the store to give back, so
  // P1995 no longer appears.
  EXPECT_EQ(RowCounts(), "ORDERS=3 P1996=2");
  EXPECT_EQ(p->IsExchange(), 0);  // done: the next commit does not exchange again
  EXPECT_FALSE(p->IsModified());
}

}  // namespace
