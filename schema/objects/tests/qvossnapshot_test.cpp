/*
 * Loads snapshots and snapshot logs from the simulated DEMO server, changes them through their
 * setters and checks which parameters reach the server on Commit and Drop. The tests rarely look
 * at whole statements: Runs counts how often a named action ran and LastParams gives the fragments
 * of its last run. An object that is to be created gets SetCreating before Init, one that is
 * stored is loaded by Init alone. Where a commit must run nothing after others have run, the
 * statement log is cleared first so that the count belongs to that commit.
 */
#include <string>
#include <vector>

#include "plat/admin/qvxndate.h"
#include "plat/server/simulator.h"
#include "qvos/qvossnapshot.h"
#include "qvos/qvossnapshotlog.h"
#include "qvosobjectstest.h"

namespace {

using V = std::vector<std::string>;
using QvosSnapshotTest = ObjectsTest;

TEST_F(QvosSnapshotTest, LoadsByVersionCode) {
  for (int code : {2, 3}) {
    // The release code has to be set before Init, because the loading done there is what differs
    // between the two codes. A new object in each round keeps values of the former code out.
    plat::srv::sim::SetReleaseCode("DEMO", code);
    QvosSnapshot s;
    ASSERT_TRUE(s.Init("SALES.ORDERS_SNAP", &ses_, 0).Succeeded()) << code;
    EXPECT_EQ(s.GetMasTable(), "ORDERS");
    EXPECT_EQ(s.GetMasOwner(), "SALES");
    EXPECT_EQ(s.GetRefresh(), "FAST");
    // The stored start date comes back as a to_date call whose mask is QvxnDate's current format,
    // so the expected text is built from that format. The next date is an expression and comes
    // back as it stands.
    EXPECT_EQ(s.GetStartDate(), "to_date('2024-05-01 06:00:00', '" + QvxnDate::GetDateTimeFormat().str() + "')");
    EXPECT_EQ(s.GetNextDate(), "SYSDATE + 1");
    EXPECT_EQ(s.GetCluster(), "(none)");
    EXPECT_EQ(s.GetIniExtent(), "10");
    EXPECT_FALSE(s.IsModified());
    // The last four values are filled only for codes above 2. With code 2 the texts stay empty and
    // the updatable flag is 0; with code 3 they are NIGHTLY, YES, USLOG$_ORDERS_SNAP and 1.
    EXPECT_EQ(s.GetRefreshGroup(), code > 2 ? "NIGHTLY" : "") << code;
    EXPECT_EQ(s.GetCanLog(), code > 2 ? "YES" : "") << code;
    EXPECT_EQ(s.GetUpdTrigger(), code > 2 ? "USLOG$_ORDERS_SNAP" : "") << code;
    EXPECT_EQ(s.GetUpdatable(), code > 2 ? 1 : 0) << code;
  }
}

TEST_F(QvosSnapshotTest, ClusteredSnapshotLoadsItsColumns) {
  QvosSnapshot s;
  ASSERT_TRUE(s.Init("SALES.CUSTOMERS_SNAP", &ses_, 0).Succeeded());
  EXPECT_EQ(s.GetCluster(), "CUSTOMER_CLUSTER");
  EXPECT_EQ(s.GetClusCols().GetCount(), 2);
  // The cluster's name is quoted while its columns are listed bare, and the clause has a blank at
  // either end so that it can be joined to its neighbours.
  EXPECT_EQ(s.ClusterClause(), " CLUSTER \"CUSTOMER_CLUSTER\" (CUSTOMER_ID, NAME) ");
}

TEST_F(QvosSnapshotTest, NewSnapshotGetsRefreshForceAndStorageOrCluster) {
  QvosSnapshot s;
  // Creating mode must be on before Init: the server has no NEW_SNAP, and loading a name that is
  // not stored fails.
  s.SetCreating(TRUE);
  ASSERT_TRUE(s.Init("SALES.NEW_SNAP", &ses_, 0).Succeeded());
  s.SetSubQuery("SELECT * FROM sales.orders");
  s.SetIniExtent("20", QVOS_KILOBYTES);
  s.SetPctUsed("40");
  s.SetFreelists("2");
  s.SetFreelistGroups("3");
  s.SetPctFree("5");
  ASSERT_TRUE(s.Commit().Succeeded());
  // No refresh was chosen, so REFRESH FORCE is sent. The size 20 in kilobytes becomes 20K, and
  // neither PCTUSED nor the freelist groups set above appear in the storage fragment.
  EXPECT_EQ(LastParams("CreateSnapshot"),
            (V{"SALES", "NEW_SNAP", "", " PCTFREE 5 STORAGE ( INITIAL 20K FREELISTS 2)", " REFRESH FORCE", "", "", "",
               "SELECT * FROM sales.orders"}));

  QvosSnapshot c;
  c.SetCreating(TRUE);
  ASSERT_TRUE(c.Init("SALES.CLU_SNAP", &ses_, 0).Succeeded());
  c.SetSubQuery("SELECT * FROM sales.customers");
  c.SetCluster("C");
  plat::srv::ClearStatementLog();
  // A cluster without columns stops the commit with 2803 before anything is sent. The columns
  // added next let the same object go on to the create.
  QvoResult r = c.Commit();
  EXPECT_EQ(r.GetMessageNumber(), 2803u);
  EXPECT_EQ(Runs("CreateSnapshot"), 0);
  c.GetClusCols().AddTail(CString("A"));
  c.GetClusCols().AddTail(CString("B"));
  c.SetUpdatable(1);
  c.SetNextDate("SYSDATE + 7");
  c.Commit();  // the simulator has no cluster C; the parameters are what counts
  // The cluster clause takes the place of the storage text in the fourth parameter.
  EXPECT_EQ(LastParams("CreateSnapshot"), (V{"SALES", "CLU_SNAP", "", " CLUSTER \"C\" (A, B) ", " REFRESH FORCE", "",
                                             " NEXT SYSDATE + 7", " FOR UPDATE", "SELECT * FROM sales.customers"}));
}

TEST_F(QvosSnapshotTest, AlterCarriesNextOnlyWhenChanged) {
  QvosSnapshot s;
  ASSERT_TRUE(s.Init("SALES.ORDERS_SNAP", &ses_, 0).Succeeded());
  ASSERT_TRUE(s.Commit().Succeeded());
  EXPECT_EQ(Runs("AlterSnapshot"), 0);  // nothing changed

  s.SetNextDate("SYSDATE + 2");
  s.CheckNextDateChanged();
  EXPECT_TRUE(s.IsModified());
  EXPECT_EQ(s.GetSQLText(), "ALTER SNAPSHOT \"SALES\".\"ORDERS_SNAP\" REFRESH FAST NEXT SYSDATE + 2");
  ASSERT_TRUE(s.Commit().Succeeded());
  EXPECT_EQ(LastParams("AlterSnapshot"),
            (V{"\"SALES\"", "\"ORDERS_SNAP\"", "", "", " REFRESH FAST", "", " NEXT SYSDATE + 2"}));
  EXPECT_FALSE(s.IsModified());

  // The date was saved by the commit before, so a change of storage alone leaves the seventh
  // parameter empty instead of sending NEXT SYSDATE + 2 again.
  s.SetNextExtent("40", QVOS_KILOBYTES);
  ASSERT_TRUE(s.Commit().Succeeded());
  EXPECT_EQ(LastParams("AlterSnapshot"),
            (V{"\"SALES\"", "\"ORDERS_SNAP\"", "", " STORAGE ( NEXT 40K)", " REFRESH FAST", "", ""}));

  // An emptied date is left out rather than sent as a bare keyword; a date
  // that would end the statement is refused.
  s.SetNextDate("");
  s.CheckNextDateChanged();
  EXPECT_EQ(s.NextDateClause(), "");
  // Counting parentheses is not enough: "(SYSDATE))(" has two of each, but the depth falls below
  // zero at the third one closed or opened out of turn. A comma is refused at the outer level and
  // accepted inside a call, as in the NEXT_DAY case below.
  const char* refused[] = {"SYSDATE; DROP TABLE x", "SYSDATE -- AS SELECT 1 FROM DUAL", "SYSDATE /* x */",
                           "TRUNC(SYSDATE", "SYSDATE)", "(SYSDATE))(", "\"SYSDATE", "'01-JAN-2027",
                           "SYSDATE, NEXT SYSDATE", "'01-JAN-2027\n'", "SYSDATE\n-- the rest"};
  for (const char* date : refused) {
    s.SetStartDate(date);
    s.CheckStartDateChanged();
    // Earlier commits of this test did run AlterSnapshot, so the log is emptied for each date.
    plat::srv::ClearStatementLog();
    const QvoResult r = s.Commit();
    EXPECT_EQ(r.GetCause(), 11) << date;
    EXPECT_EQ(r.GetMessageNumber(), 2804u) << date;
    EXPECT_EQ(Runs("AlterSnapshot"), 0) << date;
  }
  // A line end outside the literals is a blank of the expression.
  for (const char* date : {"SYSDATE\n+ 1", "SYSDATE\r\n+ 1"}) {
    s.SetStartDate(date);
    s.CheckStartDateChanged();
    ASSERT_TRUE(s.Commit().Succeeded()) << date;
    // Index 5 is the START WITH fragment. The date is passed on unchanged, line end included.
    EXPECT_EQ(LastParams("AlterSnapshot")[5], std::string(" START WITH ") + date);
  }
  // Inside a literal these are text, and nested parentheses are one expression.
  s.SetStartDate("NEXT_DAY(TRUNC(SYSDATE), 'MONDAY -- /* ; ) (') + 1");
  s.CheckStartDateChanged();
  ASSERT_TRUE(s.Commit().Succeeded());
  EXPECT_EQ(LastParams("AlterSnapshot")[5], " START WITH NEXT_DAY(TRUNC(SYSDATE), 'MONDAY -- /* ; ) (') + 1");
}

TEST_F(QvosSnapshotTest, DropAsksFirst) {
  QvosSnapshot s;
  ASSERT_TRUE(s.Init("SALES.ORDERS_SNAP", &ses_, 0).Succeeded());
  plat::ui::ModalResponder::Instance().ExpectMessage(2801).Answer(IDNO);
  // Cause 7 reports the answer No. The second Drop asks again, so it needs an expectation of its
  // own.
  EXPECT_EQ(s.Drop().GetCause(), 7);
  plat::ui::ModalResponder::Instance().ExpectMessage(2801).Answer(IDYES);
  ASSERT_TRUE(s.Drop().Succeeded());
  EXPECT_EQ(LastParams("DropSnapshot"), (V{"\"SALES\"", "\"ORDERS_SNAP\""}));
  QvosSnapshot gone;
  EXPECT_TRUE(gone.Init("SALES.ORDERS_SNAP", &ses_, 0).Failed());
}

using QvosSnapshotLogTest = ObjectsTest;

TEST_F(QvosSnapshotLogTest, LoadsAndAltersWithItsMask) {
  QvosSnapshotLog l;
  ASSERT_TRUE(l.Init("SALES.MLOG$_ORDERS", &ses_, 0).Succeeded());
  EXPECT_EQ(l.GetMasterTable(), "ORDERS");
  EXPECT_EQ(l.GetLogTrigger(), "TLOG$_ORDERS");
  EXPECT_EQ(l.GetCurrSnapList().GetCount(), 2);
  EXPECT_EQ(l.GetPctUsed(), "30");
  EXPECT_FALSE(l.IsModified());
  EXPECT_EQ(l.GetSQLText(), "");
  ASSERT_TRUE(l.Commit().Succeeded());
  EXPECT_EQ(Runs("AlterSnapshotLog"), 0);

  l.SetPctUsed("50");
  l.SetFreelists("4");
  EXPECT_TRUE(l.IsModified());
  ASSERT_TRUE(l.Commit().Succeeded());
  // The freelists set above are not part of the alter; only PCTUSED is sent.
  EXPECT_EQ(LastParams("AlterSnapshotLog"), (V{"\"SALES\"", "\"ORDERS\"", "", " PCTUSED 50"}));
}

TEST_F(QvosSnapshotLogTest, CreateAndDropByMasterTable) {
  QvosSnapshotLog l;
  l.SetCreating(TRUE);
  ASSERT_TRUE(l.Init("SALES.X", &ses_, 0).Succeeded());
  l.SetIniTransNoUpd("1");  // the default INITRANS, as loaded: left out of the create
  l.SaveExtentState();
  // The values set after SaveExtentState differ from the saved ones and so reach the create text.
  l.SetMasterTable("CUSTOMERS");
  l.CheckMasterTableChanged();
  l.SetPctUsed("40");
  l.SetFreelistGroups("2");
  l.SetMinExtents("1");
  EXPECT_EQ(l.GetSQLText(), "CREATE SNAPSHOT LOG ON \"SALES\".\"CUSTOMERS\" PCTUSED 40 STORAGE ( MINEXTENTS 1)");
  ASSERT_TRUE(l.Commit().Succeeded());
  EXPECT_EQ(LastParams("CreateSnapshotLog"), (V{"SALES", "CUSTOMERS", "", " PCTUSED 40 STORAGE ( MINEXTENTS 1)"}));

  // The log is stored under MLOG$_ and the master table's name, not under the X given to Init. The
  // drop names the master table again.
  QvosSnapshotLog made;
  ASSERT_TRUE(made.Init("SALES.MLOG$_CUSTOMERS", &ses_, 0).Succeeded());
  EXPECT_EQ(made.GetMasterTable(), "CUSTOMERS");
  plat::ui::ModalResponder::Instance().ExpectMessageText("MLOG$_CUSTOMERS on the master table CUSTOMERS").Answer(IDYES);
  ASSERT_TRUE(made.Drop().Succeeded());
  EXPECT_EQ(LastParams("DropSnapshotLog"), (V{"\"SALES\"", "\"CUSTOMERS\""}));

  QvosSnapshotLog bad;
  bad.SetCreating(TRUE);
  ASSERT_TRUE(bad.Init("SALES.Y", &ses_, 0).Succeeded());
  // The quote would end the quoted table name early and turn the rest into statement text, so the
  // commit is refused with cause 11.
  bad.SetMasterTable("ORDERS\" CASCADE");
  plat::srv::ClearStatementLog();
  EXPECT_EQ(bad.Commit().GetCause(), 11);
  EXPECT_EQ(Runs("CreateSnapshotLog"), 0);
}

}  // namespace
