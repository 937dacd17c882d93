// The table constraint status page, in a test table's sheet in the console's
// schema-manager host on a fresh DEMO server.
#include "qvos/qvostbss.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "qvostablesheet.h"

namespace {

using plat::ui::ModalTarget;
using S = QvosTBStatusPage;

class TableStatusPage : public TableSheetTest {
 protected:
  void SetUp() override {
    TableSheetTest::SetUp();
    host_->RegisterKind(39, [] { return std::unique_ptr<QvoSessObject>(new StatusTable); });
  }
  static S* Status(QvosTable* t, ModalTarget& m) { return Page<S>(t, 1, m); }
  static bool On(S& p, int id) { return p.GetDlgItem(id)->IsWindowEnabled() != 0; }
  // The ids among those given that are enabled.
  static std::vector<int> Enabled(S& p, std::initializer_list<int> ids) {
    std::vector<int> out;
    for (int id : ids)
      if (On(p, id)) out.push_back(id);
    return out;
  }
  static std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int id = from; id <= to; ++id) out.push_back(id);
    return out;
  }
};

TEST_F(TableStatusPage, OnANewTableTheUniqueKeyFollowsItsColumnsAndTheOtherGroupsStayOff) {
  QvosTable* t = New();
  ASSERT_NE(t, nullptr);
  WithSheet(t, [&](ModalTarget& m) {
    S* p = Status(t, m);
    ASSERT_NE(p, nullptr);
    // No columns: the list is empty and every control of the unique key is off.
    auto* list = static_cast<CListBox*>(p->GetDlgItem(IDC_TBSS_UNIQUECOLUMNS));
    EXPECT_EQ(list->GetCount(), 0);
    for (int id = IDC_TBSS_UNIQUE0; id <= IDC_TBSS_UNIQUECASCADE; ++id) EXPECT_FALSE(On(*p, id)) << id;
    for (int id : {IDC_TBSS_UNIQUEGROUP, IDC_TBSS_UNIQUECOLUMNSCAPTION}) EXPECT_FALSE(On(*p, id)) << id;
    for (int id = IDC_TBSS_PRIMARY0; id <= IDC_TBSS_THIRD2; ++id) EXPECT_FALSE(On(*p, id)) << id;
    EXPECT_FALSE(On(*p, IDC_TBSS_PRIMARYGROUP));
    EXPECT_EQ(m.GetCheck(IDC_TBSS_UNIQUE0), BST_CHECKED);
    EXPECT_EQ(m.GetCheck(IDC_TBSS_PRIMARY0), BST_CHECKED);
    EXPECT_EQ(m.GetCheck(IDC_TBSS_THIRD0), BST_CHECKED);
    EXPECT_EQ(Items(p, IDC_TBSS_UNIQUEEXCTABLE), V{Msg(3500)});
    const V schemas = Items(p, IDC_TBSS_UNIQUEEXCSCHEMA);
    ASSERT_GE(schemas.size(), 3u);
    EXPECT_EQ(schemas[0], Msg(3500));
    EXPECT_EQ(Items(p, IDC_TBSS_PRIMARYEXCSCHEMA), schemas);

    // Columns typed on the general page appear when the page is active again.
    TypeColumns(t, m, {"A", "B"});
    p = Status(t, m);
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_EQ(Enabled(*p, {IDC_TBSS_UNIQUEGROUP, IDC_TBSS_UNIQUE0, IDC_TBSS_UNIQUE1, IDC_TBSS_UNIQUE2, IDC_TBSS_UNIQUE3,
                           IDC_TBSS_UNIQUECOLUMNS, IDC_TBSS_UNIQUEEXCSCHEMA, IDC_TBSS_UNIQUECASCADE}),
              (std::vector<int>{IDC_TBSS_UNIQUEGROUP, IDC_TBSS_UNIQUE0, IDC_TBSS_UNIQUE1, IDC_TBSS_UNIQUE2}));
    // Status 1: the columns and the exceptions boxes.
    m.Press(IDC_TBSS_UNIQUE1);
    EXPECT_TRUE(t->IsStatus(QvosTable::kUniqueKey, 1));
    for (int id : Range(IDC_TBSS_UNIQUEEXC, IDC_TBSS_UNIQUEEXCTABLE)) EXPECT_TRUE(On(*p, id)) << id;
    EXPECT_TRUE(On(*p, IDC_TBSS_UNIQUECOLUMNS));
    EXPECT_FALSE(On(*p, IDC_TBSS_UNIQUECASCADE));
    // A selected entry is stored, one no longer selected taken away.
    auto unique = [&] {
      V out;
      for (int i = 0; i < t->GetUniqueColumnCount(); ++i) out.push_back(t->GetUniqueColumn(i).str());
      return out;
    };
    m.Select(IDC_TBSS_UNIQUECOLUMNS, 1);
    EXPECT_EQ(unique(), V{"B"});
    m.Select(IDC_TBSS_UNIQUECOLUMNS, 0);
    EXPECT_EQ(unique(), V{"A"});
    // An exceptions schema refills the table box; entry 0 empties both again.
    m.Select(IDC_TBSS_UNIQUEEXCSCHEMA, IndexOf(p, IDC_TBSS_UNIQUEEXCSCHEMA, "SALES"));
    EXPECT_EQ(t->GetUniqueExcSchema(), "SALES");
    EXPECT_EQ(t->GetUniqueExcTable(), "");
    const V tables = Items(p, IDC_TBSS_UNIQUEEXCTABLE);
    EXPECT_EQ(tables.front(), Msg(3500));
    EXPECT_NE(std::find(tables.begin(), tables.end(), "ORDERS"), tables.end());
    m.Select(IDC_TBSS_UNIQUEEXCTABLE, IndexOf(p, IDC_TBSS_UNIQUEEXCTABLE, "ORDERS"));
    EXPECT_EQ(t->GetUniqueExcTable(), "ORDERS");
    m.Select(IDC_TBSS_UNIQUEEXCSCHEMA, 0);
    EXPECT_EQ(t->GetUniqueExcSchema(), "");
    EXPECT_EQ(t->GetUniqueExcTable(), "");
    EXPECT_EQ(Items(p, IDC_TBSS_UNIQUEEXCTABLE), V{Msg(3500)});
    // Status 2: the cascade box instead of the exceptions.
    m.Press(IDC_TBSS_UNIQUE2);
    EXPECT_TRUE(t->IsStatus(QvosTable::kUniqueKey, 2));
    EXPECT_TRUE(On(*p, IDC_TBSS_UNIQUECASCADE));
    EXPECT_FALSE(On(*p, IDC_TBSS_UNIQUEEXCSCHEMA));
    m.Press(IDC_TBSS_UNIQUECASCADE);
    EXPECT_EQ(t->CascadeForUnique(), 1);
    m.Press(IDC_TBSS_UNIQUECASCADE);
    EXPECT_EQ(t->CascadeForUnique(), 0);
    // Status 0: no columns to choose.
    m.Press(IDC_TBSS_UNIQUE0);
    EXPECT_FALSE(On(*p, IDC_TBSS_UNIQUECOLUMNS));
    // Each activation clears the table's unique-key columns.
    EXPECT_GT(t->GetUniqueColumnCount(), 0);
    Page<QvosTBGeneralPage>(t, 0, m);
    Status(t, m);
    EXPECT_EQ(t->GetUniqueColumnCount(), 0);
  });
}

TEST_F(TableStatusPage, OnAnExistingTableTheThirdItemTakesItsThreeValues) {
  QvosTable* t = Open("SALES.ORDERS");
  ASSERT_NE(t, nullptr);
  WithSheet(t, [&](ModalTarget& m) {
    S* p = Status(t, m);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(static_cast<CListBox*>(p->GetDlgItem(IDC_TBSS_UNIQUECOLUMNS))->GetCount(), 5);
    EXPECT_TRUE(On(*p, IDC_TBSS_UNIQUE3));  // drop only for an existing table
    for (int id : {IDC_TBSS_THIRDGROUP, IDC_TBSS_THIRD0, IDC_TBSS_THIRD1, IDC_TBSS_THIRD2}) EXPECT_TRUE(On(*p, id));
    for (int id : Range(IDC_TBSS_PRIMARY0, IDC_TBSS_PRIMARYCASCADE)) EXPECT_FALSE(On(*p, id)) << id;
    const int buttons[] = {IDC_TBSS_THIRD1, IDC_TBSS_THIRD2, IDC_TBSS_THIRD0};
    const int values[] = {1, 2, 0};
    for (int i = 0; i < 3; ++i) {
      m.Press(buttons[i]);
      EXPECT_TRUE(t->IsStatus(QvosTable::kThirdItem, values[i])) << values[i];
      EXPECT_EQ(t->IsModified() != 0, values[i] != 0) << values[i];
    }
    m.Press(IDC_TBSS_UNIQUE3);
    EXPECT_TRUE(t->IsStatus(QvosTable::kUniqueKey, 3));
    EXPECT_TRUE(On(*p, IDC_TBSS_UNIQUECASCADE));
  });
}

}  // namespace
