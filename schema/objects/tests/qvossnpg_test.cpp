// The snapshot's pages through the console's schema-manager host.
#include "qvos/qvossnpg.h"

#include <memory>
#include <string>
#include <vector>

#include "../../core/tests/sheethost.h"
#include "plat/admin/qvopropertysheet.h"
#include "plat/console/schemamanager.h"
#include "plat/ui/controls.h"
#include "qvos/qvossnapshot.h"
#include "qvosobjectstest.h"

namespace {

using plat::ui::ModalTarget;

// Advanced mode is switched on in the constructor, so it already holds when the host initialises
// the object and builds its pages.
class AdvancedSnapshot : public QvosSnapshot {
 public:
  AdvancedSnapshot() { SetAdvMode(TRUE); }
};

class SnapshotPages : public SheetHostTest {
 protected:
  void SetUp() override {
    SheetHostTest::SetUp();
    // From here on New(50) and Open(50) of the host give an AdvancedSnapshot.
    host_->RegisterKind(50, [] { return std::unique_ptr<QvoSessObject>(new AdvancedSnapshot); });
  }
  static V Columns(QvoSessObject* o) { return ListItems(PageWnd(o, 1), IDC_SN_COLUMNS); }
  // Copies the list's texts in their order, so that a later step of the sheet cannot change what
  // was noted.
  static V List(CStringList& l) {
    V out;
    for (POSITION p = l.GetHeadPosition(); p;) out.push_back(l.GetNext(p).str());
    return out;
  }
  static int ClusterIndex(QvoSessObject* o, const char* name) {
    // The whole entry has to match: a search by prefix could take CUSTOMER_CLUSTER for
    // CUSTOMER_CLU. The result is -1 when the list lacks the name.
    return static_cast<CComboBox*>(Item(o, 1, IDC_SN_CLUSTER))->FindStringExact(-1, name);
  }
};

TEST_F(SnapshotPages, TheClusterPageAddsMovesAndRemovesColumnsAndTakesOverTheStorage) {
  auto* s = dynamic_cast<QvosSnapshot*>(host_->New(50, "SALES"));
  ASSERT_NE(s, nullptr);
  V afterAdds, afterDown, afterRemove, snapAfterDown;
  bool colNameBefore = true, upAfterDown = false, downAfterDown = true, removeOn = false;
  std::vector<bool> storageOn;
  bool noteShown = false;
  // The steps are only queued here and run inside ShowSheet, so the lambdas note what they see in
  // locals that are compared after the sheet has closed.
  responder()
      .ExpectSheet(IDD_SN_GENERAL)
      .SetText(IDC_SN_NAME, "CLU_SNAP")
      .SetText(IDC_SN_QUERY, "SELECT * FROM sales.customers")
      .SelectPage(1)
      .Call([&](ModalTarget& t) {
        colNameBefore = Enabled(s, 1, IDC_SN_COLNAME) && s->GetCluster() != "(none)";
        t.Select(IDC_SN_CLUSTER, ClusterIndex(s, "CUSTOMER_CLU"));
      })
      .SetText(IDC_SN_COLNAME, "A")
      .Press(IDC_SN_ADD)
      .SetText(IDC_SN_COLNAME, "B")
      .Press(IDC_SN_ADD)
      .SetText(IDC_SN_COLNAME, "a")
      .Press(IDC_SN_ADD)
      .Call([&](ModalTarget& t) {
        // Column names are compared without regard to case, and the newer spelling goes to the
        // end: A, B and then a leaves B, a.
        afterAdds = Columns(s);
        t.Select(IDC_SN_COLUMNS, 0);
      })
      .Press(IDC_SN_DOWN)
      .Call([&](ModalTarget& t) {
        // The selection moves along with the column. B went from row 0 to the last row, so Up is
        // on and Down is off, and the Remove that follows takes B and leaves a.
        afterDown = Columns(s);
        snapAfterDown = List(s->GetClusCols());
        upAfterDown = Enabled(s, 1, IDC_SN_UP);
        downAfterDown = Enabled(s, 1, IDC_SN_DOWN);
        removeOn = Enabled(s, 1, IDC_SN_REMOVE);
        (void)t;
      })
      .Press(IDC_SN_REMOVE)
      .Call([&](ModalTarget& t) {
        afterRemove = Columns(s);
        // B is put back so that the create carries two columns in the order a, B.
        t.SetText(IDC_SN_COLNAME, "B");
        t.Press(IDC_SN_ADD);
        t.SelectPage(2);
        // With a cluster chosen the page's own storage values do not apply: the six fields are off
        // and the note is shown instead.
        for (int id :
             {IDC_ST_INITIAL, IDC_ST_NEXT, IDC_ST_PCTFREE, IDC_ST_MAXTRANS, IDC_ST_MAXEXTENTS, IDC_ST_INITRANS})
          storageOn.push_back(Enabled(s, 2, id));
        noteShown = Item(s, 2, IDC_ST_NOTE)->IsWindowVisible();
      })
      .Press(IDOK);
  EXPECT_EQ(host_->ShowSheet(s), IDOK);
  EXPECT_FALSE(colNameBefore);
  EXPECT_EQ(afterAdds, (V{"B", "a"}));
  EXPECT_EQ(afterDown, (V{"a", "B"}));
  EXPECT_EQ(snapAfterDown, (V{"a", "B"}));
  EXPECT_TRUE(upAfterDown);
  EXPECT_FALSE(downAfterDown);
  EXPECT_TRUE(removeOn);
  EXPECT_EQ(afterRemove, (V{"a"}));
  EXPECT_EQ(storageOn, (std::vector<bool>(6, false)));
  EXPECT_TRUE(noteShown);
  const V p = LastParams("CreateSnapshot");
  // The size is asserted first because the checks below index into the list.
  ASSERT_EQ(p.size(), 9u);
  EXPECT_EQ(p[1], "CLU_SNAP");
  EXPECT_EQ(p[3], " CLUSTER \"CUSTOMER_CLU\" (a, B) ");
}

TEST_F(SnapshotPages, BadColumnNamesAreRefusedAndAnotherSchemaResetsTheCluster) {
  auto* s = dynamic_cast<QvosSnapshot*>(host_->New(50, "SALES"));
  V columns;
  std::string typed, clusterAfter;
  responder()
      .ExpectSheet(IDD_SN_GENERAL)
      .SelectPage(1)
      .Call([&](ModalTarget& t) { t.Select(IDC_SN_CLUSTER, ClusterIndex(s, "CUSTOMER_CLU")); })
      .SetText(IDC_SN_COLNAME, "X\"); DROP")
      .Press(IDC_SN_ADD)
      .Call([&](ModalTarget& t) {
        columns = Columns(s);
        // The refused text stays in the field for correction, and nothing was added to the
        // columns.
        typed = t.GetText(IDC_SN_COLNAME);
        t.SelectPage(0);
        auto* schema = static_cast<CComboBox*>(Item(s, 0, IDC_SN_SCHEMA));
        // The chosen cluster was one of SALES, so another schema puts the choice back to (none)
        // and empties the cluster columns.
        t.Select(IDC_SN_SCHEMA, schema->FindStringExact(-1, "KYBOPER"));
        t.SelectPage(1);
        clusterAfter = t.GetText(IDC_SN_CLUSTER);
      })
      .Press(IDCANCEL);
  // The message comes up at the Add press in the middle of the script. It is queued after the
  // script but in time, as nothing runs before ShowSheet.
  responder().ExpectMessage(4010).Answer(IDOK);
  host_->ShowSheet(s);
  EXPECT_EQ(columns, V{});
  EXPECT_EQ(typed, "X\"); DROP");
  EXPECT_EQ(clusterAfter, "(none)");
  // The pages write into the object as they are used, so the new schema is there although the
  // sheet was cancelled.
  EXPECT_EQ(s->GetSchemaName(), "KYBOPER");
  EXPECT_TRUE(s->GetClusCols().IsEmpty());
}

TEST_F(SnapshotPages, AnExistingSnapshotShowsItsLoadedValuesAndNoQuery) {
  QvoSessObject* o = host_->Open(50, "SALES.ORDERS_SNAP");
  ASSERT_NE(o, nullptr);
  std::string master, group, refresh;
  // The flags start with the opposite of what is expected, so a step that did not run cannot pass
  // unnoticed.
  bool nameOn = true, queryShown = true, tablespaceOn = true, storageInitialOn = true, nextOn = false;
  responder()
      .ExpectSheet(IDD_SN_GENERAL)
      .Call([&](ModalTarget& t) {
        master = t.GetText(IDC_SN_MASTABLE);
        group = t.GetText(IDC_SN_REFRESHGROUP);
        refresh = t.GetText(IDC_SN_REFRESH);
        nameOn = Enabled(o, 0, IDC_SN_NAME);
        queryShown = Item(o, 0, IDC_SN_QUERY)->IsWindowVisible();
        tablespaceOn = Enabled(o, 0, IDC_SN_TABLESPACE);
        t.SelectPage(2);
        // The initial extent of a stored snapshot is fixed, while the next extent can still be
        // altered.
        storageInitialOn = Enabled(o, 2, IDC_ST_INITIAL);
        nextOn = Enabled(o, 2, IDC_ST_NEXT);
      })
      .Press(IDCANCEL);
  host_->ShowSheet(o);
  EXPECT_EQ(master, "ORDERS");
  EXPECT_EQ(group, "NIGHTLY");
  EXPECT_EQ(refresh, "FAST");
  EXPECT_FALSE(nameOn);
  EXPECT_FALSE(queryShown);
  EXPECT_FALSE(tablespaceOn);
  EXPECT_FALSE(storageInitialOn);
  EXPECT_TRUE(nextOn);
}

// The storage page shows the Advanced button of the shared template, and it opens the block items dialog.
TEST_F(SnapshotPages, TheStoragePageShowsItsAdvancedButtonWhichOpensTheDialog) {
  auto* s = dynamic_cast<QvosSnapshot*>(host_->New(50, "SALES"));
  ASSERT_NE(s, nullptr);
  bool shown = false, freeListsShown = true;
  std::string pctFree;
  responder()
      .ExpectSheet(IDD_SN_GENERAL)
      .Call([&](ModalTarget& t) {
        t.SelectPage(2);
        shown = Item(s, 2, IDC_ST_ADVANCED)->IsWindowVisible();
        // The dialog is modal inside the Press below, so its script has to be queued before that
        // press, from within the running sheet script. The check of Pending at the end shows that
        // the dialog did open.
        responder()
            .ExpectDialog(IDD_STORAGE_ADVANCED)
            .Call([&](ModalTarget& d) {
              freeListsShown = d.Window()->GetDlgItem(IDC_ST_FREELISTS)->IsWindowVisible();
              d.SetText(IDC_ST_PCTFREE, "25");
            })
            .Press(IDOK);
        t.Press(IDC_ST_ADVANCED);
        // Accepting the dialog hands the value to the object at once; the later cancel of the
        // sheet does not matter here.
        pctFree = s->GetPctFree().str();
      })
      .Press(IDCANCEL);
  host_->ShowSheet(s);
  EXPECT_EQ(responder().Pending(), 0u);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(freeListsShown);  // the snapshot's own dialog hides the free lists
  EXPECT_EQ(pctFree, "25");
}

}  // namespace

namespace {

// Hostile snapshot names typed into the general page are refused with 1000; nothing runs.
TEST_F(SnapshotPages, HostileSnapshotNamesAreRefused) {
  // The empty name is refused with the same message as the malformed ones. The semicolon inside
  // the query's literal is no ground for refusal.
  for (const char* bad : {"A\"B", "S; DROP TABLE sim_user", "S'1", "S)--", ""}) {
    auto* s = dynamic_cast<QvosSnapshot*>(host_->New(50, "SALES"));
    ASSERT_NE(s, nullptr);
    responder()
        .ExpectSheet(IDD_SN_GENERAL)
        .SetText(IDC_SN_NAME, bad)
        .SetText(IDC_SN_QUERY, "SELECT * FROM sales.orders WHERE note = ';'")
        .Press(IDCANCEL);
    host_->ShowSheet(s);
    // The object holds the typed name unchanged after the cancel, so the Commit called directly
    // below is what has to refuse it.
    EXPECT_EQ(s->GetObjectName(), bad);
    const QvoResult r = s->Commit();
    EXPECT_EQ(r.GetMessageNumber(), 1000u) << bad;
  }
  EXPECT_EQ(Runs("CreateSnapshot"), 0);
}

}  // namespace
