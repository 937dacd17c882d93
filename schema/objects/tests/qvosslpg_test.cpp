// The snapshot log's pages through the console's schema-manager host.
#include "qvos/qvosslpg.h"

#include <memory>
#include <string>
#include <vector>

#include "../../core/tests/sheethost.h"
#include "plat/admin/qvopropertysheet.h"
#include "plat/console/schemamanager.h"
#include "plat/server/database.h"
#include "plat/ui/controls.h"
#include "qvos/qvossnapshotlog.h"
#include "qvos/qvossnpg.h"
#include "qvosobjectstest.h"

namespace {

using plat::ui::ModalTarget;

class AdvancedLog : public QvosSnapshotLog {
 public:
  AdvancedLog() { SetAdvMode(TRUE); }
};

class SnapshotLogPages : public SheetHostTest {
 protected:
  void SetUp() override {
    SheetHostTest::SetUp();
    host_->RegisterKind(51, [] { return std::unique_ptr<QvoSessObject>(new AdvancedLog); });
  }
  static V ComboItems(QvoSessObject* o, int id) { return Items(PageWnd(o, 0), id); }
  static V Tables(const char* owner) {
    plat::srv::Rows rows;
    plat::srv::Database::Open(plat::srv::ResolveService("DEMO"))
        ->Execute(std::string("SELECT name FROM sim_table WHERE owner = '") + owner + "' ORDER BY name", {}, &rows);
    V out;
    for (size_t r = 0; r < rows.count(); ++r) out.push_back(rows.at(r, 0));
    return out;
  }
};

TEST_F(SnapshotLogPages, ANewLogTakesTheDefaultSchemaAndItsFirstTable) {
  const V sales = Tables("SALES"), kyboper = Tables("KYBOPER");
  ASSERT_GE(sales.size(), 2u);
  ASSERT_TRUE(kyboper.empty());  // a schema without tables leaves the master table empty
  auto* o = dynamic_cast<QvosSnapshotLog*>(host_->New(51, "SALES"));
  ASSERT_NE(o, nullptr);
  std::string schema, master, masterAfter;
  V tables, tablesAfter;
  bool nameShown = true, datesOn = true, schemaOn = false;
  std::vector<bool> storage;
  responder()
      .ExpectSheet(IDD_SL_GENERAL)
      .Call([&](ModalTarget& t) {
        schema = t.GetText(IDC_SL_SCHEMA);
        master = o->GetMasterTable().str();
        tables = ComboItems(o, IDC_SL_MASTER);
        nameShown = Item(o, 0, IDC_SL_NAME)->IsWindowVisible();
        datesOn = Enabled(o, 0, IDC_SL_DATES);
        schemaOn = Enabled(o, 0, IDC_SL_SCHEMA);
        auto* box = static_cast<CComboBox*>(Item(o, 0, IDC_SL_SCHEMA));
        t.Select(IDC_SL_SCHEMA, box->FindStringExact(-1, "KYBOPER"));
        masterAfter = o->GetMasterTable().str();
        tablesAfter = ComboItems(o, IDC_SL_MASTER);
        t.Select(IDC_SL_SCHEMA, box->FindStringExact(-1, "SALES"));
        t.Select(IDC_SL_MASTER,
                 static_cast<CComboBox*>(Item(o, 0, IDC_SL_MASTER))->FindStringExact(-1, sales.back().c_str()));
        t.SelectPage(1);
        for (int id : {IDC_ST_INITIAL, IDC_ST_MINEXTENTS, IDC_ST_INITRANS, IDC_ST_NEXT})
          storage.push_back(Enabled(o, 1, id));
        for (int id : {IDC_ST_FREELISTS, IDC_ST_FLGROUPS}) storage.push_back(Item(o, 1, id)->IsWindowVisible());
      })
      .Press(IDOK);
  EXPECT_EQ(host_->ShowSheet(o), IDOK);
  EXPECT_EQ(schema, "SALES");
  EXPECT_EQ(master, sales[0]);
  EXPECT_EQ(tables, sales);
  EXPECT_FALSE(nameShown);
  EXPECT_FALSE(datesOn);
  EXPECT_TRUE(schemaOn);
  EXPECT_EQ(masterAfter, "");
  EXPECT_EQ(tablesAfter, V{});
  EXPECT_EQ(storage, (std::vector<bool>{true, true, true, true, false, false}));
  const V p = LastParams("CreateSnapshotLog");
  ASSERT_GE(p.size(), 3u);
  EXPECT_EQ(p[0], "SALES");
  EXPECT_EQ(p[1], sales.back());
  EXPECT_EQ(p[2], "");
}

// The storage page shows the Advanced button of the shared template, and it opens the block items dialog.
TEST_F(SnapshotLogPages, TheStoragePageShowsItsAdvancedButtonWhichOpensTheDialog) {
  auto* o = dynamic_cast<QvosSnapshotLog*>(host_->New(51, "SALES"));
  ASSERT_NE(o, nullptr);
  bool shown = false;
  std::string maxTrans;
  responder()
      .ExpectSheet(IDD_SL_GENERAL)
      .Call([&](ModalTarget& t) {
        t.SelectPage(1);
        shown = Item(o, 1, IDC_ST_ADVANCED)->IsWindowVisible();
        responder().ExpectDialog(IDD_STORAGE_ADVANCED).SetText(IDC_ST_MAXTRANS, "40").Press(IDOK);
        t.Press(IDC_ST_ADVANCED);
        maxTrans = o->GetMaxTrans().str();
      })
      .Press(IDCANCEL);
  host_->ShowSheet(o);
  EXPECT_EQ(responder().Pending(), 0u);
  EXPECT_TRUE(shown);
  EXPECT_EQ(maxTrans, "40");
}

TEST_F(SnapshotLogPages, TheSessionUsersSchemaIsTakenWhenTheLogHasNone) {
  auto* o = dynamic_cast<QvosSnapshotLog*>(host_->New(51, "SALES"));
  ASSERT_NE(o, nullptr);
  o->SetSnapLogSchema("");
  std::string schema;
  responder()
      .ExpectSheet(IDD_SL_GENERAL)
      .Call([&](ModalTarget& t) { schema = t.GetText(IDC_SL_SCHEMA); })
      .Press(IDCANCEL);
  host_->ShowSheet(o);
  EXPECT_EQ(schema, "SYSTEM");
  EXPECT_EQ(o->GetSchemaName(), "SYSTEM");
}

TEST_F(SnapshotLogPages, AnExistingLogShowsItsTableTriggerAndDates) {
  QvoSessObject* o = host_->Open(51, "SALES.MLOG$_ORDERS");
  ASSERT_NE(o, nullptr);
  V schemas, masters, dates;
  std::string name, trigger;
  bool schemaOn = true, masterOn = true, initialOn = true, initransOn = false;
  responder()
      .ExpectSheet(IDD_SL_GENERAL)
      .Call([&](ModalTarget& t) {
        schemas = ComboItems(o, IDC_SL_SCHEMA);
        masters = ComboItems(o, IDC_SL_MASTER);
        schemaOn = Enabled(o, 0, IDC_SL_SCHEMA);
        masterOn = Enabled(o, 0, IDC_SL_MASTER);
        name = t.GetText(IDC_SL_NAME);
        trigger = t.GetText(IDC_SL_TRIGGER);
        auto* box = static_cast<CListBox*>(Item(o, 0, IDC_SL_DATES));
        for (int i = 0; i < box->GetCount(); ++i) {
          CString s;
          box->GetText(i, s);
          dates.push_back(s.str());
        }
        t.SelectPage(1);
        initialOn = Enabled(o, 1, IDC_ST_INITIAL);
        initransOn = Enabled(o, 1, IDC_ST_INITRANS);
      })
      .Press(IDCANCEL);
  host_->ShowSheet(o);
  EXPECT_EQ(schemas, (V{"SALES"}));
  EXPECT_EQ(masters, (V{"ORDERS"}));
  EXPECT_FALSE(schemaOn);
  EXPECT_FALSE(masterOn);
  EXPECT_EQ(name, "MLOG$_ORDERS");
  EXPECT_EQ(trigger, "TLOG$_ORDERS");
  EXPECT_EQ(dates, (V{"2024-05-01 06:00:00", "2024-05-02 06:00:00"}));
  EXPECT_FALSE(initialOn);
  EXPECT_TRUE(initransOn);
}

TEST_F(SnapshotLogPages, HostileMasterTableNamesAreRefused) {
  for (const char* bad : {"X\"; DROP TABLE sim_user; --", "A'B", "T)"}) {
    auto* o = dynamic_cast<QvosSnapshotLog*>(host_->New(51, "SALES"));
    responder()
        .ExpectSheet(IDD_SL_GENERAL)
        .Call([&](ModalTarget& t) { t.SetText(IDC_SL_MASTER, bad); })
        .Press(IDCANCEL);
    host_->ShowSheet(o);
    EXPECT_EQ(o->GetMasterTable(), bad);
    const QvoResult r = o->Commit();
    EXPECT_TRUE(r.Failed()) << bad;
  }
  EXPECT_EQ(Runs("CreateSnapshotLog"), 0);
}

}  // namespace
