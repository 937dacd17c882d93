// The tree library's nodes and proxies, and the list filled from a query.
#include <gtest/gtest.h>

#include <memory>

#include "plat/admin/qvopropertysheet.h"
#include "plat/admin/qvosessobject.h"
#include "plat/admin/qvxcdatalistwidget.h"
#include "plat/admin/qvxclistwidget.h"
#include "plat/admin/qvxcrtree.h"
#include "plat/admin/qvxcspreadsheet.h"
#include "plat/ui/ctreectrl.h"
#include "plat/sql/qvedataset.h"
#include "uitestsupport.h"

namespace {

class AdminDataList : public plat::ui::testing::UiTest {};

QveDataSet* Rows(const std::vector<std::vector<std::string>>& rows) {
  auto* d = new QveDataSet(3);
  for (const auto& r : rows) d->AddRow(r);
  return d;
}

TEST_F(AdminDataList, PopulateMakesColumnsOnceAndTakesTheRows) {
  QvxcDataListWidget list;
  ASSERT_TRUE(list.Create(CRect(0, 0, 300, 200), WS_VISIBLE, nullptr, 40043));
  QveColumnSet headings({"Name", "Size", "Used"});
  EXPECT_EQ(list.Populate(Rows({{"b", "10", "50"}, {"a", "9", "5"}}), &headings), 2);
  EXPECT_EQ(list.NumColumns(), 3);
  EXPECT_EQ(list.GetColumnHeading(1), "Size");
  EXPECT_EQ(list.GetCellText(0, 0), "b");
  // A second fill keeps the columns; a null set adds nothing.
  EXPECT_EQ(list.Populate(Rows({{"c", "100", "250"}}), &headings), 1);
  EXPECT_EQ(list.Populate(nullptr, nullptr), 0);
  EXPECT_EQ(list.NumColumns(), 3);
  EXPECT_EQ(list.NumRows(), 3);
}

// Rows that name their image show it from the list's image list.
TEST_F(AdminDataList, RowsKeepTheirImages) {
  struct Row : QvxcRowItem {
    Row(const char* t, int i) : text(t), image(i) {}
    CString GetTextData(int) override { return text; }
    int GetImageIndex() override { return image; }
    CString text;
    int image;
  };
  QvxcListWidget list;
  CImageList images;
  ASSERT_TRUE(images.Create(13, 13, 0, 0, 0));
  EXPECT_EQ(list.SetImageList(&images, LVSIL_SMALL), nullptr);
  ASSERT_TRUE(list.Create(CRect(0, 0, 300, 200), 0, nullptr, 1));
  list.InsertColumn("", 0, 0, 10);
  list.InsertRow(-1, new Row("KYBOPER", 27));
  list.InsertRow(-1, new Row("DBA", 31));
  list.InsertRow(0, new QvxcRowItem);
  EXPECT_EQ(list.GetImageList(LVSIL_SMALL), &images);
  EXPECT_EQ(list.GetItemImage(0), -1);
  EXPECT_EQ(list.GetItemImage(1), 27);
  EXPECT_EQ(list.GetItemImage(2), 31);
  EXPECT_EQ(list.GetCellText(2, 0), "DBA");
  EXPECT_EQ(list.GetItemImage(3), -1);
}

// Hears the list's notifications as its parent page would.
class Listener : public CWnd {
 public:
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    heard.push_back(HIWORD(wParam));
    selectedThen.push_back(list ? list->GetSelectedRows(0, nullptr) : -1);
    return TRUE;
  }
  QvxcListWidget* list = nullptr;
  std::vector<UINT> heard;
  std::vector<int> selectedThen;
};

TEST_F(AdminDataList, TheListTellsItsParentOfClicksDoubleClicksAndSelectionChanges) {
  Listener parent;
  QvxcListWidget list;
  ASSERT_TRUE(list.Create(CRect(0, 0, 300, 200), WS_VISIBLE, &parent, 19503));
  parent.list = &list;
  list.InsertColumn("Name", 0, 0, 10);
  for (int i = 0; i < 3; ++i) list.InsertRow(-1, new QvxcRowItem);
  list.SetSelected(1);
  EXPECT_EQ(parent.heard, (std::vector<UINT>{LVN_ITEMCHANGED}));
  EXPECT_EQ(parent.selectedThen, (std::vector<int>{1}));  // told after the change
  parent.heard.clear();
  list.plat_ClickItem(2);
  int row = -1;
  EXPECT_EQ(list.GetSelectedRows(1, &row), 1);  // the click selected only the row clicked
  EXPECT_EQ(row, 2);
  EXPECT_EQ(parent.heard.back(), UINT(BN_CLICKED));
  parent.heard.clear();
  list.plat_DoubleClickItem(0);
  EXPECT_EQ(parent.heard.back(), CListCtrl::kDoubleClicked);
  EXPECT_EQ(CListCtrl::kDoubleClicked, 515u);
  parent.heard.clear();
  // The selected row deleted: the selection changed.
  list.DeleteRow(0);
  EXPECT_EQ(list.GetSelectedRows(0, nullptr), 0);
  EXPECT_EQ(parent.heard, (std::vector<UINT>{LVN_ITEMCHANGED}));
  parent.heard.clear();
  list.SetSelected(0);
  list.DestroyWindow();
  EXPECT_EQ(parent.heard, (std::vector<UINT>{LVN_ITEMCHANGED}));  // none while the window goes
}

TEST_F(AdminDataList, ReSortOrdersNumbersByValueAndTextsByBytes) {
  struct Case {
    int column;
    BOOL ascending;
    std::vector<std::string> firstColumn;
  } cases[] = {
      {0, TRUE, {"a", "b", "c"}}, {1, TRUE, {"a", "b", "c"}}, {1, FALSE, {"c", "b", "a"}}, {2, TRUE, {"a", "b", "c"}}};
  for (const Case& c : cases) {
    QvxcDataListWidget list;
    ASSERT_TRUE(list.Create(CRect(0, 0, 300, 200), 0, nullptr, 1));
    QveColumnSet headings({"Name", "Size", "Used"});
    list.Populate(Rows({{"c", "100", "x9"}, {"a", "9", "x1"}, {"b", "10", "x5"}}), &headings);
    list.SetSortColumn(c.column, c.ascending);
    list.ReSort();
    std::vector<std::string> got;
    for (int r = 0; r < list.NumRows(); ++r) got.push_back(list.GetCellText(r, 0).str());
    EXPECT_EQ(got, c.firstColumn) << c.column;
  }
}

// Cells beyond the headings (a row's hidden data) stay with their row when it moves.
TEST_F(AdminDataList, ReSortKeepsTheCellsBeyondTheHeadings) {
  QvxcDataListWidget list;
  ASSERT_TRUE(list.Create(CRect(0, 0, 300, 200), 0, nullptr, 1));
  list.InsertColumn("Name", 0, -1, 10);
  auto* rows = new QveDataSet(3);
  rows->AddRow({"b", "2", "id-b"});
  rows->AddRow({"a", "1", "id-a"});
  list.Populate(rows, nullptr);
  list.ReSort();
  ASSERT_EQ(list.NumRows(), 2);
  EXPECT_EQ(list.GetRowInfo(0)->GetText(0), "a");
  EXPECT_EQ(list.GetRowInfo(0)->GetText(2), "id-a");
  EXPECT_EQ(list.GetRowInfo(1)->GetText(2), "id-b");
}

TEST_F(AdminDataList, GaugeShowsTheGraphColumnsPercentage) {
  QvxcDataListWidget list;
  ASSERT_TRUE(list.Create(CRect(0, 0, 300, 200), 0, nullptr, 1));
  list.Populate(Rows({{"a", "1", "0"}, {"b", "1", "55"}, {"c", "1", "130"}, {"d", "1", "n/a"}}), nullptr);
  EXPECT_EQ(list.GetGaugeText(0), "");
  QvxcColDrawGauge::SetGraphColumn(&list, 2, -1, 1, -1);
  EXPECT_EQ(list.GetGaugeColumn(), 2);
  EXPECT_EQ(list.GetGaugeOverColumn(), 1);
  EXPECT_EQ(list.GetGaugeText(0), "[          ] 0%");
  EXPECT_EQ(list.GetGaugeText(1), "[#####     ] 55%");
  EXPECT_EQ(list.GetGaugeText(2), "[##########] 100%");
  EXPECT_EQ(list.GetGaugeText(3), "[          ] 0%");
  EXPECT_FALSE(list.IsGrownToFill());
  list.GrowPropToFill();
  EXPECT_TRUE(list.IsGrownToFill());
}

// A proxy that records what the tree asked.
class RecordingProxy : public QvxcRtreeProxyCont {
 public:
  DROPEFFECT DragOverInstance(QvxcRtreeCtrlNode*, CWnd*, COleDataObject*, DWORD keyState, CPoint) override {
    ++instanceTests;
    return keyState;
  }
  int AddToRightMenu(QvxcRtreeCtrlNode*, UINT commandBase, QvxcRightMenu*) override {
    lastBase = commandBase;
    return 7;
  }
  int instanceTests = 0;
  UINT lastBase = 0;
};

TEST(AdminTree, NodesFindTheirSessionAndTheirVisibleParent) {
  auto* session = reinterpret_cast<CoWubSes*>(0x10);
  QvxcRtreeCtrlNode root("DEMO", 16387, session, nullptr, nullptr);
  QvxcRtreeCtrlNode tablespace("USERS", 18, nullptr, &root, nullptr);
  QvxcRtreeCtrlNode hidden("files", 19, nullptr, &tablespace, nullptr, FALSE);
  QvxcRtreeCtrlNode leaf("datafiles", 19, nullptr, &hidden, new RecordingProxy, TRUE, "ctx");
  EXPECT_EQ(leaf.GetSession(), session);
  EXPECT_EQ(leaf.GetVisibleParentNode(), &tablespace);
  EXPECT_EQ(leaf.GetParentNode(), &hidden);
  EXPECT_EQ(root.GetVisibleParentNode(), nullptr);
  EXPECT_EQ(leaf.GetContext(), "ctx");
  EXPECT_EQ(leaf.GetQvoType(), 19);
  QvxcRtreeCtrlNode alone("x", 1, nullptr, nullptr, nullptr);
  EXPECT_EQ(alone.GetSession(), nullptr);
}

TEST(AdminTree, ContainerDragAsksTheInstanceTestAndTheMenuBuilderTheMenu) {
  auto* proxy = new RecordingProxy;
  QvxcRtreeCtrlNode node("n", 9, nullptr, nullptr, proxy);
  EXPECT_EQ(proxy->DragOver(&node, nullptr, nullptr, 5, CPoint(0, 0)), 5u);
  EXPECT_EQ(proxy->instanceTests, 1);
  EXPECT_EQ(proxy->DragOverChildInst(&node, nullptr, nullptr, 5, CPoint(0, 0)), DROPEFFECT_NONE);
  EXPECT_EQ(proxy->BuildRightMenu(&node, 33, nullptr), 7);
  EXPECT_EQ(proxy->lastBase, 33u);
  QveDataSet* rows = reinterpret_cast<QveDataSet*>(0x1);
  QvxcRtreeProxy base;
  EXPECT_EQ(base.Fetch(&rows, &node), 0);
  EXPECT_EQ(rows, nullptr);
  EXPECT_EQ(base.CreateSession(&node), nullptr);
}

}  // namespace

TEST(AdminSpread, EitherCheckBitmapMakesACheckColumnAndAnyOtherIsRefused) {
  CMmtx grid;
  grid.SetUp(3, 1);
  EXPECT_TRUE(QvxcSpread::SetColumnBitmapByIndex(grid, 1, CMmtx::kEmptyBox));
  EXPECT_TRUE(QvxcSpread::SetColumnBitmapByIndex(grid, 2, CMmtx::kCheckMark));
  EXPECT_TRUE(grid.IsCheckColumn(1));
  EXPECT_TRUE(grid.IsCheckColumn(2));
  EXPECT_FALSE(QvxcSpread::SetColumnBitmapByIndex(grid, 0, CMmtx::kRowMarked));
  EXPECT_FALSE(QvxcSpread::SetColumnBitmapByIndex(grid, 3, CMmtx::kEmptyBox));
  EXPECT_FALSE(grid.IsCheckColumn(0));
}
