// Refresh groups: the exact create and alter parameters, refresh, drop, and
// the two pages through the console's schema-manager host.
#include "qvos/qvosrg.h"

#include <memory>
#include <string>
#include <vector>

#include "../../core/tests/sheethost.h"
#include "plat/admin/qvopropertysheet.h"
#include "plat/console/schemamanager.h"
#include "plat/server/database.h"
#include "plat/ui/controls.h"
#include "qvosobjectstest.h"

namespace {

using plat::ui::ModalTarget;

class RefreshGroupTest : public SheetHostTest {
 protected:
  void SetUp() override {
    SheetHostTest::SetUp();
    host_->RegisterKind<QvosRefreshGroup>();
  }
  static std::shared_ptr<plat::srv::Database> Db() {
    return plat::srv::Database::Open(plat::srv::ResolveService("DEMO"));
  }
  static std::string One(const std::string& sql) {
    plat::srv::Rows rows;
    Db()->Execute(sql, {}, &rows);
    return rows.count() ? rows.at(0, 0) : "<no row>";
  }
  static V Column(const std::string& sql) {
    plat::srv::Rows rows;
    Db()->Execute(sql, {}, &rows);
    V out;
    for (size_t r = 0; r < rows.count(); ++r) out.push_back(rows.at(r, 0));
    return out;
  }
  QvosRefreshGroup* Nightly() { return dynamic_cast<QvosRefreshGroup*>(host_->Open(48, "SALES.NIGHTLY")); }
  static V Items(QvoSessObject* o, int page, int id) { return ListItems(PageWnd(o, page), id); }
  static int IndexOf(QvoSessObject* o, int page, int id, const char* text) {
    return static_cast<CListBox*>(Item(o, page, id))->FindStringExact(-1, text);
  }
};

TEST_F(RefreshGroupTest, ANewGroupIsCreatedThroughItsPagesWithTheNineParameters) {
  auto* g = dynamic_cast<QvosRefreshGroup*>(host_->New(48, "SALES"));
  ASSERT_NE(g, nullptr);
  V available;
  std::string rbs;
  bool refreshOn = true, rbsOn = false;
  responder()
      .ExpectSheet(IDD_RG_GENERAL)
      .SetText(IDC_RG_NAME, "WEEKLY")
      .SetText(IDC_RG_NEXTDATE, "SYSDATE + 7")
      .SetText(IDC_RG_INTERVAL, "SYSDATE + 7")
      .Call([&](ModalTarget& t) {
        refreshOn = Item(g, 0, IDC_RG_REFRESHNOW)->IsWindowEnabled();
        rbsOn = Item(g, 0, IDC_RG_RBS)->IsWindowEnabled();
        rbs = t.GetText(IDC_RG_RBS);
        t.SelectPage(1);
        available = Items(g, 1, IDC_RG_AVAILABLE);
        t.Select(IDC_RG_AVAILABLE, IndexOf(g, 1, IDC_RG_AVAILABLE, "SALES.ORDERS_SNAP"));
      })
      .Press(IDC_RG_ADD)
      .Call(
          [&](ModalTarget& t) { t.Select(IDC_RG_AVAILABLE, IndexOf(g, 1, IDC_RG_AVAILABLE, "SALES.CUSTOMERS_SNAP")); })
      .Press(IDC_RG_ADD)
      .Press(IDOK);
  EXPECT_EQ(host_->ShowSheet(g), IDOK);
  EXPECT_FALSE(refreshOn);
  EXPECT_TRUE(rbsOn);
  EXPECT_EQ(rbs, "RBS01");
  EXPECT_EQ(available, (V{"SALES.CUSTOMERS_SNAP", "SALES.ORDERS_SNAP"}));
  EXPECT_EQ(LastParams("CreateRefreshGroup"),
            (V{"'\"SALES\".WEEKLY'", "'\"SALES\".\"ORDERS_SNAP\", \"SALES\".\"CUSTOMERS_SNAP\"'", "SYSDATE + 7",
               "'SYSDATE + 7'", "FALSE", "TRUE", "'RBS01'", "TRUE", "FALSE"}));
  EXPECT_EQ(One("SELECT interval || '|' || rollback_segment || '|' || push_deferred_rpc FROM sim_refresh_group "
                "WHERE owner = 'SALES' AND name = 'WEEKLY'"),
            "SYSDATE + 7|RBS01|Y");
  EXPECT_EQ(Column("SELECT name FROM sim_refresh_group_member WHERE group_name = 'WEEKLY' ORDER BY name"),
            (V{"CUSTOMERS_SNAP", "ORDERS_SNAP"}));
}

TEST_F(RefreshGroupTest, CreateParametersOfEmptyAndDefaultValues) {
  QvosRefreshGroup g;
  g.SetCreating(TRUE);
  ASSERT_TRUE(g.Init("SALES.EMPTY_GROUP", &ses_, 0).Succeeded());
  ASSERT_TRUE(g.IsCreating());
  g.SetUseDefaultRollbackSegment(QvosRefreshGroup::kYes);
  g.SetImplicitDestroy(1);
  g.SetRefreshAfterErrors(QvosRefreshGroup::kYes);
  g.SetPushDeferredRPC(QvosRefreshGroup::kNo);
  EXPECT_EQ(g.CreateParams(),
            (V{"'\"SALES\".EMPTY_GROUP'", "''", "NULL", "''", "TRUE", "TRUE", "NULL", "FALSE", "TRUE"}));
  g.SetUseDefaultRollbackSegment(QvosRefreshGroup::kNo);
  g.SetRollbackSegment(QvxnString("it's"));
  g.SetInterval(QvxnString("'a'"));
  const V p = g.CreateParams();
  EXPECT_EQ(p[3], "'''a'''");
  EXPECT_EQ(p[6], "'it''s'");
  EXPECT_FALSE(g.IsModified());
  ASSERT_TRUE(g.Commit().Succeeded());
  EXPECT_EQ(One("SELECT interval || '|' || implicit_destroy FROM sim_refresh_group WHERE name = 'EMPTY_GROUP'"),
            "'a'|Y");
}

TEST_F(RefreshGroupTest, AnExistingGroupLoadsAndAltersOnlyWhatChanged) {
  QvosRefreshGroup g;
  ASSERT_TRUE(g.Init("SALES.NIGHTLY", &ses_, 0).Succeeded());
  EXPECT_EQ(g.GetNextDate(), "to_date('2024-05-02 06:00:00', 'YYYY-MM-DD HH24:MI:SS')");
  EXPECT_EQ(g.GetInterval(), "SYSDATE + 1");
  EXPECT_EQ(g.GetSnapshotCount(), 1);
  EXPECT_EQ(g.GetUseDefaultRollbackSegment(), QvosRefreshGroup::kNotSet);
  const std::string name = "'\"SALES\".\"NIGHTLY\"'";
  const V none(6, "NULL");
  auto expect = [&](V head, V tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };

  // Removing and adding back the member leaves it unmodified.
  EXPECT_EQ(g.RemoveSnapshot("SALES.ORDERS_SNAP"), 1);
  g.CheckMembersModified();
  EXPECT_TRUE(g.IsModified());
  g.AddSnapshot("SALES.ORDERS_SNAP");
  g.CheckMembersModified();
  EXPECT_FALSE(g.IsModified());
  EXPECT_EQ(g.GetSQLText(), "");

  g.AddSnapshot("SALES.CUSTOMERS_SNAP");
  g.AddSnapshot("SALES.CUSTOMERS_SNAP");
  EXPECT_EQ(g.GetSnapshotCount(), 2);
  g.CheckMembersModified();
  EXPECT_EQ(g.AlterParams(), expect({name, "NULL", "'\"SALES\".\"CUSTOMERS_SNAP\"'", "TRUE", "FALSE"}, none));
  EXPECT_NE(g.GetSQLText(), "");
  g.RemoveAllSnapshots();
  g.AddSnapshot("SALES.CUSTOMERS_SNAP");
  g.CheckMembersModified();
  EXPECT_EQ(g.AlterParams(),
            expect({name, "'\"SALES\".\"ORDERS_SNAP\"'", "'\"SALES\".\"CUSTOMERS_SNAP\"'", "TRUE", "FALSE"}, none));
  g.RemoveAllSnapshots();
  g.AddSnapshot("SALES.ORDERS_SNAP");
  g.CheckMembersModified();

  g.SetInterval(QvxnString("SYSDATE + 2"));
  g.CheckIntervalModified();
  EXPECT_EQ(g.AlterParams(),
            (V{name, "NULL", "NULL", "TRUE", "TRUE", "NULL", "'SYSDATE + 2'", "NULL", "NULL", "NULL", "NULL"}));

  struct Case {
    QvosRefreshGroup::TriState state;
    const char* rbs;
  } cases[] = {
      {QvosRefreshGroup::kYes, "'null'"}, {QvosRefreshGroup::kNo, "'RBS02'"}, {QvosRefreshGroup::kNotSet, "NULL"}};
  g.SetRollbackSegment(QvxnString("RBS02"));
  for (const Case& c : cases) {
    g.SetUseDefaultRollbackSegment(c.state);
    g.CheckUseDefaultRollbackSegmentModified();
    EXPECT_EQ(g.AlterParams()[8], c.rbs) << c.state;
  }
  g.SetPushDeferredRPC(QvosRefreshGroup::kNo);
  g.CheckPushDeferredRPCModified();
  g.SetRefreshAfterErrors(QvosRefreshGroup::kYes);
  g.CheckRefreshAfterErrorsModified();
  g.SetImplicitDestroy(1);
  g.CheckImplicitDestroyModified();
  g.SetNextDate(QvxnString("SYSDATE + 1/24"));
  g.CheckNextDateModified();
  EXPECT_EQ(g.AlterParams(), (V{name, "NULL", "NULL", "TRUE", "TRUE", "SYSDATE + 1/24", "'SYSDATE + 2'", "TRUE", "NULL",
                                "FALSE", "TRUE"}));
  ASSERT_TRUE(g.Commit().Succeeded());
  EXPECT_FALSE(g.IsModified());
  EXPECT_EQ(Runs("AlterRefreshGroup"), 1);
  EXPECT_TRUE(g.Commit().Succeeded());
  EXPECT_EQ(Runs("AlterRefreshGroup"), 1);
  EXPECT_EQ(One("SELECT interval || '|' || implicit_destroy || '|' || push_deferred_rpc || '|' || refresh_after_errors "
                "FROM sim_refresh_group WHERE name = 'NIGHTLY'"),
            "SYSDATE + 2|Y|N|Y");
}

TEST_F(RefreshGroupTest, ACopyKeepsTheSettingsAndNoMembers) {
  QvosRefreshGroup g;
  ASSERT_TRUE(g.Init("SALES.NIGHTLY", &ses_, 0).Succeeded());
  QvosRefreshGroup copy(g);
  EXPECT_EQ(copy.GetInterval(), "SYSDATE + 1");
  EXPECT_EQ(copy.GetNextDate(), g.GetNextDate());
  EXPECT_EQ(copy.GetSnapshotCount(), 0);
  EXPECT_EQ(copy.GetBroken(), 0);
  EXPECT_EQ(copy.GetFirstSnapshot(), "");
  EXPECT_EQ(copy.AtEndOfSnapshots(), 1);
}

TEST_F(RefreshGroupTest, DropAsksAndRefreshReloadsOrReports2402) {
  QvosRefreshGroup g;
  ASSERT_TRUE(g.Init("SALES.NIGHTLY", &ses_, 0).Succeeded());
  responder().ExpectMessage(2401).Answer(IDNO);
  QvoResult r = g.Drop();
  EXPECT_EQ(r.GetCause(), 7);
  EXPECT_EQ(Runs("DropRefreshGroup"), 0);

  Db()->Execute("UPDATE sim_refresh_group SET interval = 'SYSDATE + 3' WHERE name = 'NIGHTLY'");
  EXPECT_TRUE(g.RefreshNow().Succeeded());
  EXPECT_EQ(LastParams("RefreshRefreshGroup"), (V{"'SALES.NIGHTLY'"}));
  EXPECT_EQ(g.GetInterval(), "SYSDATE + 3");

  Db()->Execute("DELETE FROM sim_refresh_group WHERE name = 'NIGHTLY'");
  responder().ExpectMessage(2402).Answer(IDOK);
  r = g.RefreshNow();
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.GetCause(), 8);
  EXPECT_EQ(g.GetInterval(), "SYSDATE + 3");

  Db()->Execute("INSERT INTO sim_refresh_group (owner, name) VALUES ('SALES', 'NIGHTLY')");
  responder().ExpectMessage(2401).Answer(IDYES);
  EXPECT_TRUE(g.Drop().Succeeded());
  EXPECT_EQ(LastParams("DropRefreshGroup"), (V{"'\"SALES\".\"NIGHTLY\"'"}));
  EXPECT_EQ(One("SELECT count(*) FROM sim_refresh_group_member WHERE group_name = 'NIGHTLY'"), "0");
}

TEST_F(RefreshGroupTest, ThePagesOfAnExistingGroupKeepThreeStatesAndMoveMembersBothWays) {
  QvosRefreshGroup* g = Nightly();
  ASSERT_NE(g, nullptr);
  std::vector<int> states, afterClick;
  bool nameOn = true, ownerOn = true, refreshOn = false, modifiedAfterRoundTrip = true;
  V members, membersAfter, availableAfter;
  std::string caption;
  responder()
      .ExpectSheet(IDD_RG_GENERAL)
      .Call([&](ModalTarget& t) {
        nameOn = Item(g, 0, IDC_RG_NAME)->IsWindowEnabled();
        ownerOn = Item(g, 0, IDC_RG_OWNER)->IsWindowEnabled();
        refreshOn = Item(g, 0, IDC_RG_REFRESHNOW)->IsWindowEnabled();
        for (int id : {IDC_RG_REFRESHAFTERERRORS, IDC_RG_PUSHDEFERREDRPC, IDC_RG_USEDEFAULTRBS})
          states.push_back(t.GetCheck(id));
      })
      .Press(IDC_RG_REFRESHNOW)
      .Call([&](ModalTarget& t) { caption = t.GetText(IDC_RG_REFRESHNOW); })
      .Press(IDC_RG_REFRESHAFTERERRORS)
      .Call([&](ModalTarget& t) {
        afterClick.push_back(t.GetCheck(IDC_RG_REFRESHAFTERERRORS));
        afterClick.push_back(g->GetRefreshAfterErrors());
        t.SelectPage(1);
        members = Items(g, 1, IDC_RG_MEMBERS);
        t.Select(IDC_RG_MEMBERS, 0);
      })
      .Press(IDC_RG_REMOVE)
      .Call([&](ModalTarget& t) {
        membersAfter = Items(g, 1, IDC_RG_MEMBERS);
        availableAfter = Items(g, 1, IDC_RG_AVAILABLE);
        t.Select(IDC_RG_AVAILABLE, IndexOf(g, 1, IDC_RG_AVAILABLE, "SALES.ORDERS_SNAP"));
      })
      .Press(IDC_RG_ADD)
      .Call([&](ModalTarget&) {
        g->SetRefreshAfterErrors(QvosRefreshGroup::kNotSet);
        g->CheckRefreshAfterErrorsModified();
        modifiedAfterRoundTrip = g->IsModified();
      })
      .Press(IDCANCEL);
  host_->ShowSheet(g);
  EXPECT_FALSE(nameOn);
  EXPECT_FALSE(ownerOn);
  EXPECT_TRUE(refreshOn);
  EXPECT_EQ(states, (std::vector<int>{BST_INDETERMINATE, BST_INDETERMINATE, BST_INDETERMINATE}));
  EXPECT_EQ(caption, "Refresh Now");
  EXPECT_EQ(LastParams("RefreshRefreshGroup"), (V{"'SALES.NIGHTLY'"}));
  // An existing group's box goes on from indeterminate.
  EXPECT_EQ(afterClick, (std::vector<int>{BST_CHECKED, QvosRefreshGroup::kYes}));
  EXPECT_EQ(members, (V{"SALES.ORDERS_SNAP"}));
  EXPECT_EQ(membersAfter, V{});
  EXPECT_EQ(availableAfter, (V{"SALES.CUSTOMERS_SNAP", "SALES.ORDERS_SNAP", "SALES.ORDERS_SNAP"}));
  EXPECT_FALSE(modifiedAfterRoundTrip);
}

TEST_F(RefreshGroupTest, ANewGroupsThreeStateBoxesNeverStayIndeterminate) {
  auto* g = dynamic_cast<QvosRefreshGroup*>(host_->New(48, "SALES"));
  std::vector<int> initial, after;
  responder()
      .ExpectSheet(IDD_RG_GENERAL)
      .Call([&](ModalTarget& t) {
        for (int id : {IDC_RG_REFRESHAFTERERRORS, IDC_RG_PUSHDEFERREDRPC, IDC_RG_USEDEFAULTRBS})
          initial.push_back(t.GetCheck(id));
      })
      .Press(IDC_RG_PUSHDEFERREDRPC)  // checked, then unchecked
      .Call([&](ModalTarget& t) {
        after.push_back(t.GetCheck(IDC_RG_PUSHDEFERREDRPC));
        after.push_back(g->GetPushDeferredRPC());
      })
      .Press(IDC_RG_USEDEFAULTRBS)  // unchecked, then indeterminate: put back to unchecked
      .Call([&](ModalTarget& t) {
        after.push_back(t.GetCheck(IDC_RG_USEDEFAULTRBS));
        after.push_back(Item(g, 0, IDC_RG_RBS)->IsWindowEnabled());
      })
      .Press(IDCANCEL);
  host_->ShowSheet(g);
  EXPECT_EQ(initial, (std::vector<int>{BST_UNCHECKED, BST_CHECKED, BST_UNCHECKED}));
  EXPECT_EQ(after, (std::vector<int>{BST_UNCHECKED, QvosRefreshGroup::kNo, BST_UNCHECKED, 1}));
  EXPECT_EQ(g->GetUseDefaultRollbackSegment(), QvosRefreshGroup::kNo);
}

TEST_F(RefreshGroupTest, HostileGroupAndMemberNames) {
  for (const char* bad : {"A\"B", "X'); DROP TABLE sim_user; --", "G;H", ""}) {
    QvosRefreshGroup g;
    g.SetCreating(TRUE);
    ASSERT_TRUE(g.Init("SALES.X", &ses_, 0).Succeeded());
    g.SetRefreshGroupName(bad);
    const QvoResult r = g.Commit();
    EXPECT_EQ(r.GetMessageNumber(), 1000u) << bad;
  }
  EXPECT_EQ(Runs("CreateRefreshGroup"), 0);

  // Snapshots whose names hold quotes are members exactly.
  Db()->Execute(
      "INSERT INTO sim_snapshot (owner, name, master_owner, master_table, storage_table, query) VALUES "
      "('SALES', 'O''S', 'SALES', 'ORDERS', 'SNAP$_Q1', 'SELECT 1'), "
      "('SALES', 'Q\"S', 'SALES', 'ORDERS', 'SNAP$_Q2', 'SELECT 1')");
  QvosRefreshGroup g;
  g.SetCreating(TRUE);
  ASSERT_TRUE(g.Init("SALES.ODD", &ses_, 0).Succeeded());
  g.AddSnapshot("SALES.O'S");
  g.AddSnapshot("SALES.Q\"S");
  g.SetInterval(QvxnString("x'); DROP TABLE sim_user; --"));
  g.SetUseDefaultRollbackSegment(QvosRefreshGroup::kYes);
  ASSERT_TRUE(g.Commit().Succeeded());
  EXPECT_EQ(LastParams("CreateRefreshGroup")[1], "'\"SALES\".\"O''S\", \"SALES\".\"Q\"S\"'");
  EXPECT_EQ(Column("SELECT name FROM sim_refresh_group_member WHERE group_name = 'ODD' ORDER BY name"),
            (V{"O'S", "Q\"S"}));
  EXPECT_EQ(One("SELECT interval FROM sim_refresh_group WHERE name = 'ODD'"), "x'); DROP TABLE sim_user; --");
  EXPECT_NE(One("SELECT count(*) FROM sim_user"), "0");

  // A next date that is not one piece of a statement is refused by the server, and nothing is lost.
  QvosRefreshGroup h;
  ASSERT_TRUE(h.Init("SALES.NIGHTLY", &ses_, 0).Succeeded());
  h.SetNextDate(QvxnString("SYSDATE); DELETE FROM sim_user; --"));
  h.CheckNextDateModified();
  const QvoResult r = h.Commit();
  EXPECT_TRUE(r.Failed());
  EXPECT_TRUE(h.IsModified());
  EXPECT_EQ(One("SELECT next_date FROM sim_refresh_group WHERE name = 'NIGHTLY'"), "2024-05-02 06:00:00");
}

}  // namespace
