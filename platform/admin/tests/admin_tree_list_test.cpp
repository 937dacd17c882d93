// The tree library's nodes and proxies, and the list filled from a query.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "plat/admin/qvopropertysheet.h"
#include "plat/admin/qvosessobject.h"
#include "plat/admin/qvxcdatalistwidget.h"
#include "plat/admin/qvxclistwidget.h"
#include "plat/admin/qvxcrtree.h"
#include "plat/admin/qvxcspreadsheet.h"
#include "plat/ui/ctreectrl.h"
#include "plat/admin/qvxcrtreectrl.h"
#include "plat/admin/qvxcrightmenu.h"
#include "plat/admin/qvxadoc.h"
#include "plat/sql/qvedataset.h"
#include "uitestsupport.h"

namespace {

class AdminDataList : public plat::ui::testing::UiTest {};

// Builds a set of three columns on the heap, so each row given should have three cells. The tests
// pass the result to Populate and do not delete it.
QveDataSet* Rows(const std::vector<std::vector<std::string>>& rows) {
  auto* d = new QveDataSet(3);
  for (const auto& r : rows) d->AddRow(r);
  return d;
}

TEST_F(AdminDataList, PopulateMakesColumnsOnceAndTakesTheRows) {
  QvxcDataListWidget list;
  ASSERT_TRUE(list.Create(CRect(0, 0, 300, 200), WS_VISIBLE, nullptr, 40043));
  QveColumnSet headings({"Name", "Size", "Used"});
  // Populate returns the number of rows added by that call, here 2; the total is read with NumRows
  // and grows to 3 with the second fill. The headings are a local object and stay with the caller.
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
  // Supplies its text and image number through the row's virtual functions; a plain QvxcRowItem,
  // used further down, has no image and reports -1.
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
  // Set before the window exists, and it must still be there after Create. The result is the list
  // that was set before, so null here.
  EXPECT_EQ(list.SetImageList(&images, LVSIL_SMALL), nullptr);
  ASSERT_TRUE(list.Create(CRect(0, 0, 300, 200), 0, nullptr, 1));
  list.InsertColumn("", 0, 0, 10);
  list.InsertRow(-1, new Row("KYBOPER", 27));
  list.InsertRow(-1, new Row("DBA", 31));
  // An index of -1 appends and 0 inserts at the top, so the final order is the plain row, KYBOPER,
  // DBA. Row 3 does not exist and gives -1, the same answer as a row without an image.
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
  // Asks the list for its selection while the notification is being delivered. A list that told
  // its parent too early would be recorded with the old count. The value -1 stands for a message
  // that arrives before the list pointer is set.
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
  // One selection makes one notification, not one for each row involved.
  EXPECT_EQ(parent.heard, (std::vector<UINT>{LVN_ITEMCHANGED}));
  EXPECT_EQ(parent.selectedThen, (std::vector<int>{1}));  // told after the change
  parent.heard.clear();
  list.plat_ClickItem(2);
  int row = -1;
  EXPECT_EQ(list.GetSelectedRows(1, &row), 1);  // the click selected only the row clicked
  EXPECT_EQ(row, 2);
  // Only the last code is checked, because the click also changes the selection from row 1 to row
  // 2 and that is reported too.
  EXPECT_EQ(parent.heard.back(), UINT(BN_CLICKED));
  parent.heard.clear();
  list.plat_DoubleClickItem(0);
  EXPECT_EQ(parent.heard.back(), CListCtrl::kDoubleClicked);
  EXPECT_EQ(CListCtrl::kDoubleClicked, 515u);
  parent.heard.clear();
  // The selected row deleted: the selection changed.
  list.DeleteRow(0);
  // The selection does not move on to a neighbouring row when the selected one is deleted.
  EXPECT_EQ(list.GetSelectedRows(0, nullptr), 0);
  EXPECT_EQ(parent.heard, (std::vector<UINT>{LVN_ITEMCHANGED}));
  parent.heard.clear();
  // This selection accounts for the single notification expected below; destroying the window with
  // a row still selected must not add a second.
  list.SetSelected(0);
  list.DestroyWindow();
  EXPECT_EQ(parent.heard, (std::vector<UINT>{LVN_ITEMCHANGED}));  // none while the window goes
}

// The sizes 100, 9 and 10 tell the two orders apart: by value they give 9, 10, 100 and so a, b, c,
// while as text they would give 10, 100, 9 and so b, c, a. The third column holds x1, x5 and x9,
// which are not numbers and are compared as text.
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
    // Sets the column and direction; the following ReSort puts the rows in that order.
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
  // One heading against three cells in each row, so the cells at index 1 and 2 have no column and
  // must be read through GetRowInfo.
  list.InsertColumn("Name", 0, -1, 10);
  auto* rows = new QveDataSet(3);
  rows->AddRow({"b", "2", "id-b"});
  rows->AddRow({"a", "1", "id-a"});
  // Without headings the existing column stays as it is, and the row keeps all its cells.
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
  // The last column tries the edges of the gauge: 0, a value between two marks, one above 100 and
  // a text that is no number.
  list.Populate(Rows({{"a", "1", "0"}, {"b", "1", "55"}, {"c", "1", "130"}, {"d", "1", "n/a"}}), nullptr);
  EXPECT_EQ(list.GetGaugeText(0), "");
  QvxcColDrawGauge::SetGraphColumn(&list, 2, -1, 1, -1);
  EXPECT_EQ(list.GetGaugeColumn(), 2);
  EXPECT_EQ(list.GetGaugeOverColumn(), 1);
  EXPECT_EQ(list.GetGaugeText(0), "[          ] 0%");
  // Ten places of 10 percent each, rounded down: 55 fills five of them. A value of 130 is held at
  // 100, and "n/a" counts as 0.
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
  // Returns the key state as the drop effect, so a caller that gets its own number back knows that
  // this function gave the answer.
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
  // An invented address that is compared and not followed; no session object stands behind it.
  auto* session = reinterpret_cast<CoWubSes*>(0x10);
  QvxcRtreeCtrlNode root("DEMO", 16387, session, nullptr, nullptr);
  QvxcRtreeCtrlNode tablespace("USERS", 18, nullptr, &root, nullptr);
  // The FALSE makes this node invisible. From the leaf, the parent is therefore "files", but the
  // visible parent is "USERS", one level higher.
  QvxcRtreeCtrlNode hidden("files", 19, nullptr, &tablespace, nullptr, FALSE);
  QvxcRtreeCtrlNode leaf("datafiles", 19, nullptr, &hidden, new RecordingProxy, TRUE, "ctx");
  // The leaf has no session of its own, nor have its two nearest parents, so the search climbs to
  // the root. The node "alone" below has no parent to climb to and gets null.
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
  // The proxy overrides only the instance test, so getting 5 back shows that the base class passes
  // a drag over a container on to it. A drag over a child instance is refused by default.
  EXPECT_EQ(proxy->DragOver(&node, nullptr, nullptr, 5, CPoint(0, 0)), 5u);
  EXPECT_EQ(proxy->instanceTests, 1);
  EXPECT_EQ(proxy->DragOverChildInst(&node, nullptr, nullptr, 5, CPoint(0, 0)), DROPEFFECT_NONE);
  EXPECT_EQ(proxy->BuildRightMenu(&node, 33, nullptr), 7);
  EXPECT_EQ(proxy->lastBase, 33u);
  // Starts as a non-null dummy so that the null checked after Fetch must have been written by it.
  QveDataSet* rows = reinterpret_cast<QveDataSet*>(0x1);
  QvxcRtreeProxy base;
  EXPECT_EQ(base.Fetch(&rows, &node), 0);
  EXPECT_EQ(rows, nullptr);
  EXPECT_EQ(base.CreateSession(&node), nullptr);
}

TEST(AdminTree, AContextTextReadsBackEveryNameAndRefusesDamagedText) {
  // Names that would break a format based on separators: an empty one, a number, one that looks
  // like a token, and others with separators, a line break or bytes outside ASCII. Each token
  // states the length of its value, so the reader need not search the value for an end.
  const char* names[] = {"", "3", "I9:1:x", "a;b/c:d", "line\nbreak", "\xc3\xa9t\xc3\xa9"};
  CString context;
  for (const char* n : names) context += QvxctStr::MakeToken(TRUE, 9, n);
  context += QvxctStr::MakeToken(FALSE, 10, "redomembers");
  QvxctStr parsed;
  ASSERT_TRUE(parsed.ParseContextStr(context));
  ASSERT_EQ(parsed.GetCount(), 7);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(parsed.GetAt(i)->GetValue().str(), names[i]);
    EXPECT_TRUE(parsed.GetAt(i)->IsInstance());
  }
  EXPECT_FALSE(parsed.GetAt(6)->IsInstance());
  // The nearest group above the node, then the ones above it.
  EXPECT_EQ(parsed.GetFirstAncestorInstToken(9, 0)->GetValue().str(), names[5]);
  // The second argument is the number of matches to skip. Tokens 0 to 5 are instances of type 9
  // and token 6 is the node itself, so 0 gives token 5, 2 gives token 3, and 6 leaves nothing.
  EXPECT_EQ(parsed.GetFirstAncestorInstToken(9, 2)->GetValue().str(), names[3]);
  EXPECT_EQ(parsed.GetFirstAncestorInstToken(9, 6), nullptr);
  EXPECT_EQ(parsed.GetFirstAncestorInstToken(18, 0), nullptr);
  // The node's own token is not above it.
  QvxctStr self;
  ASSERT_TRUE(self.ParseContextStr(QvxctStr::MakeToken(TRUE, 9, "4")));
  EXPECT_EQ(self.GetFirstAncestorInstToken(9, 0), nullptr);
  // In order: an unknown kind letter, a length beyond the end of the text, a negative length, a
  // missing type, a missing value part, and a letter inside the type number. A refused text must
  // leave no tokens behind.
  for (const char* bad : {"X9:1:a", "I9:5:ab", "I9:-1:", "I:1:a", "I9:1", "I9a:1:b"}) {
    SCOPED_TRACE(bad);
    QvxctStr t;
    EXPECT_FALSE(t.ParseContextStr(bad));
    EXPECT_EQ(t.GetCount(), 0);
    EXPECT_EQ(t.GetFirstAncestorInstToken(9, 0), nullptr);
  }
  QvxctStr empty;
  // An empty text is valid and simply has no tokens, unlike the damaged ones above.
  EXPECT_TRUE(empty.ParseContextStr(""));
  EXPECT_EQ(empty.GetCount(), 0);
}

// A proxy that answers the rows it was given (null: none), or throws.
class RowsProxy : public QvxcRtreeProxyCont {
 public:
  explicit RowsProxy(std::vector<std::string> names, bool nothing = false, bool fail = false)
      : names_(std::move(names)), nothing_(nothing), fail_(fail) {}
  // The call and the parent's name are recorded before the proxy may throw, so failed fetches are
  // counted too. The set is made with new and handed to the caller; null means that there are no
  // rows at all, which differs from a set with no rows in it.
  short Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) override {
    ++fetches;
    parents.push_back(node->GetVisibleParentNode() ? node->GetVisibleParentNode()->GetName().str() : "");
    if (fail_) throw std::runtime_error("the rows went away");
    *rows = nothing_ ? nullptr : new QveDataSet(1);
    if (*rows)
      for (const auto& n : names_) (*rows)->AddRow({n});
    return 0;
  }
  // Offers one command, 700, for the rows of this proxy's container, which lets a test recognise
  // where a menu came from.
  int AddToRightMenuChildInst(QvxcRtreeCtrlNode*, UINT, QvxcRightMenu* menu) override {
    menu->AppendMenuItem(700, "Drop");
    return 0;
  }
  std::vector<std::string> names_;
  bool nothing_, fail_;
  int fetches = 0;
  std::vector<std::string> parents;
};

class TestTree : public QvxcRtreeCtrl {
 public:
  std::function<QvxcRtreeCtrlNode*(TestTree*)> build;
  // Runs whatever function the test has put into build, which must be set before BuildTree;
  // calling an empty std::function throws.
  QvxcRtreeCtrlNode* BuildNodeList() override { return build(this); }
};

class AdminTreeCtrl : public plat::ui::testing::UiTest {
 protected:
  using Node = QvxcRtreeCtrlNode;
  // A root with the containers b (rows of bProxy, a child container c
  // below each row) and a (empty), given in that order.
  void Make(RowsProxy* bProxy, RowsProxy* cProxy, int sort) {
    // The proxies and the sort switch are captured by value, because the function runs later,
    // inside BuildTree.
    tree.build = [=](TestTree* t) {
      auto* list = new CPtrList;
      auto* root = new Node("root", "Root", 1, 1, -1, Node::kRootNode, 16387, 0, new QvxcRtreeProxyGroup, t);
      auto* b = new Node("b", "B things", 0, 0, -1, Node::kContainerNode, 9, 1, bProxy, t);
      auto* c = new Node("c", "C things", 0, 0, -1, Node::kContainerNode, 10, 1, cProxy, t);
      auto* a = new Node("a", "A things", 0, 0, -1, Node::kContainerNode, 2, 1, new RowsProxy({}), t);
      // Marks the container as known to be empty, so it shows no expansion mark, while b shows one
      // before anything has been fetched.
      a->SetEmptyCont(1);
      // The nodes are initialized and listed before InitializeNodelist is called; b and a are hung
      // below the root after it. Since b is added before a, an unsorted tree shows "B things"
      // first.
      for (Node* n : {root, b, c, a}) {
        n->Initialize();
        list->AddTail(n);
      }
      b->AddChild(c);
      t->InitializeNodelist(list);
      root->AddChild(b);
      root->AddChild(a);
      t->SetSortNoninstChildren(sort);
      return root;
    };
    ASSERT_TRUE(tree.Create(WS_VISIBLE, CRect(0, 0, 200, 300), nullptr, 1));
    ASSERT_TRUE(tree.BuildTree(&doc, "DEMO"));
  }
  // Returns the labels of the direct children in display order and passes over items that have no
  // node behind them.
  std::vector<std::string> Labels(HTREEITEM item) {
    std::vector<std::string> out;
    for (HTREEITEM c = tree.GetChildItem(item); c; c = tree.GetNextSiblingItem(c))
      if (tree.GetNode(c)) out.push_back(tree.GetItemText(c).str());
    return out;
  }
  HTREEITEM Root() { return tree.FindItem(tree.GetRootNode()); }
  // Declared before the tree, so it is destroyed after it and remains valid for as long as the
  // tree may use it.
  QvxaDBDoc doc;
  TestTree tree;
};

TEST_F(AdminTreeCtrl, AContainerShowsItsRowsWithTheChildContainerBelowEach) {
  auto* b = new RowsProxy({"1", "2"});
  auto* c = new RowsProxy({"m1"});
  Make(b, c, 0);
  // The root shows the text given to BuildTree and not its declared label "Root".
  EXPECT_EQ(tree.GetItemText(Root()).str(), "DEMO");
  EXPECT_EQ(Labels(Root()), (std::vector<std::string>{"B things", "A things"}));
  HTREEITEM bItem = tree.FindChild(Root(), "B things");
  EXPECT_TRUE(tree.ItemHasChildren(bItem));
  EXPECT_FALSE(tree.ItemHasChildren(tree.FindChild(Root(), "A things")));
  ASSERT_TRUE(tree.Expand(bItem, TVE_EXPAND));
  EXPECT_EQ(Labels(bItem), (std::vector<std::string>{"1", "2"}));
  HTREEITEM two = tree.FindChild(bItem, "2");
  EXPECT_EQ(Labels(two), std::vector<std::string>{"C things"});
  HTREEITEM cItem = tree.FindChild(two, "C things");
  ASSERT_TRUE(tree.Expand(cItem, TVE_EXPAND));
  // The container was opened below row 2, and its fetch sees that row as its visible parent, which
  // is how a proxy knows whose members to fetch.
  EXPECT_EQ(c->parents, std::vector<std::string>{"2"});
  // The copy stands for the declared container, and the member knows its group.
  Node* member = tree.GetNode(tree.FindChild(cItem, "m1"));
  EXPECT_EQ(member->GetParentNode()->GetDeclaredNode()->GetName().str(), "c");
  QvxctStr context;
  ASSERT_TRUE(context.ParseContextStr(member->GetContext()));
  // The member's context carries the row it hangs below, so group "2" can be found from the text
  // alone.
  EXPECT_EQ(context.GetFirstAncestorInstToken(9, 0)->GetValue().str(), "2");
  // A second expansion asks no more; selecting a node tells the document.
  tree.Expand(bItem, TVE_COLLAPSE);
  tree.Expand(bItem, TVE_EXPAND);
  // Collapsing keeps the rows, so opening the container again needs no second fetch.
  EXPECT_EQ(b->fetches, 1);
  ASSERT_TRUE(tree.SelectItem(tree.FindChild(cItem, "m1")));
  ASSERT_EQ(doc.NumSelected(), 1);
  // The member m1 reports type 10, the type of the container it was fetched for. The container
  // itself is told apart by IsContainerFocused and by its node type.
  EXPECT_EQ(doc.GetFocusedObjType(), 10);
  EXPECT_FALSE(doc.IsContainerFocused());
  EXPECT_EQ(doc.GetFocusedObjName().str(), "m1");
  ASSERT_TRUE(tree.SelectItem(cItem));
  EXPECT_TRUE(doc.IsContainerFocused());
  EXPECT_EQ(doc.GetSelection().treeNodes[0].nodeType, 9991);
  // A refresh fetches the shown containers of the type again.
  b->names_ = {"1", "2", "3"};
  tree.RefreshTree(9);
  // The container is open, so the refresh fetches at once and the third row appears without
  // another Expand.
  EXPECT_EQ(b->fetches, 2);
  EXPECT_EQ(Labels(bItem), (std::vector<std::string>{"1", "2", "3"}));
}

// A refresh of an open container: exactly the new rows stay, each with its
// container copy, and every node's item, own node and fetched mark of the
// old rows (a fetched copy's rows among them) went with their items.
TEST_F(AdminTreeCtrl, ARefreshOfAnOpenContainerLeavesTheNewRowsAndTheirBookkeepingAlone) {
  auto* b = new RowsProxy({"1", "2", "3"});
  auto* c = new RowsProxy({"m1", "m2"});
  Make(b, c, 0);
  HTREEITEM bItem = tree.FindChild(Root(), "B things");
  ASSERT_TRUE(tree.Expand(bItem, TVE_EXPAND));
  HTREEITEM cItem = tree.FindChild(tree.FindChild(bItem, "2"), "C things");
  ASSERT_TRUE(tree.Expand(cItem, TVE_EXPAND));
  // Root, b, a, three rows with a copy each, two rows below one copy.
  EXPECT_EQ(tree.GetShownItemCount(), 3u + 6u + 2u);
  // Own nodes are those made while the tree is in use: three rows, three container copies and two
  // members. The three declared nodes are not among them, which is the difference from the item
  // count of 11.
  EXPECT_EQ(tree.GetOwnNodeCount(), 6u + 2u);
  // Selects a row deep inside the part that the refresh removes, so that a selection left pointing
  // to it would be noticed.
  ASSERT_TRUE(tree.SelectItem(tree.FindChild(cItem, "m2")));
  struct Case {
    std::vector<std::string> rows;
  };
  // Goes to fewer rows, then more, then none, and then from none to one, so the counts must be
  // right in both directions and from empty.
  for (const Case& k : {Case{{"4", "5"}}, Case{{"4", "5", "6", "7"}}, Case{{}}, Case{{"8"}}}) {
    SCOPED_TRACE(k.rows.size());
    b->names_ = k.rows;
    tree.RefreshTree(9);
    EXPECT_EQ(Labels(bItem), k.rows);
    EXPECT_TRUE(tree.IsFetched(bItem));
    size_t items = 0;
    for (HTREEITEM row = tree.GetChildItem(bItem); row; row = tree.GetNextSiblingItem(row)) {
      ++items;
      Node* node = tree.GetNode(row);
      ASSERT_NE(node, nullptr);
      // Checks the mapping both ways, from item to node and back; an entry left over from an old
      // row would break it.
      EXPECT_EQ(tree.FindItem(node), row);
      EXPECT_EQ(node->GetParentNode(), tree.GetNode(bItem));
      // The row's container copy, not fetched yet, with its expansion mark.
      EXPECT_EQ(Labels(row), std::vector<std::string>{"C things"});
      HTREEITEM copy = tree.FindChild(row, "C things");
      EXPECT_EQ(tree.FindItem(tree.GetNode(copy)), copy);
      EXPECT_FALSE(tree.IsFetched(copy));
      EXPECT_TRUE(tree.ItemHasChildren(copy));
    }
    EXPECT_EQ(items, k.rows.size());
    // Three items are fixed and each row brings two, itself and its container copy: four rows give
    // 3 + 8 = 11.
    EXPECT_EQ(tree.GetShownItemCount(), 3u + 2 * k.rows.size());
    EXPECT_EQ(tree.GetOwnNodeCount(), 2 * k.rows.size());
    // The selected row went with the old ones.
    EXPECT_EQ(tree.GetSelectedNode(), nullptr);
  }
  // The new copies were not opened, so c was asked just the once before the loop. For b it is the
  // first expansion plus four refreshes.
  EXPECT_EQ(c->fetches, 1);
  EXPECT_EQ(b->fetches, 5);
}

TEST_F(AdminTreeCtrl, ContainersAreSortedByLabelUnlessSwitchedOff) {
  // The last argument switches sorting on; with 0, as in the other tests, the order of adding is
  // kept.
  Make(new RowsProxy({}), new RowsProxy({}), 1);
  EXPECT_EQ(Labels(Root()), (std::vector<std::string>{"A things", "B things"}));
}

TEST_F(AdminTreeCtrl, NoRowsOrAFailingProxyLeaveAnEmptyContainerAndTheTreeUsable) {
  auto* b = new RowsProxy({}, true);
  Make(b, new RowsProxy({}), 0);
  HTREEITEM bItem = tree.FindChild(Root(), "B things");
  ASSERT_TRUE(tree.Expand(bItem, TVE_EXPAND));
  EXPECT_TRUE(Labels(bItem).empty());
  // A null set counts as an answer: the container is marked as fetched and will not ask again
  // until a refresh.
  EXPECT_TRUE(tree.IsFetched(bItem));
  // A failure that the proxy does not report is reported here and the expansion refused.
  b->fail_ = true;
  // Closed first, so that the refresh only drops the fetched state and the failing fetch happens
  // in the Expand below, where its message is expected.
  tree.Expand(bItem, TVE_COLLAPSE);
  tree.RefreshTree(9);
  responder().ExpectMessageText("the rows went away").Answer(IDOK);
  EXPECT_FALSE(tree.Expand(bItem, TVE_EXPAND));
  // Nothing left to answer means that the message box really appeared.
  EXPECT_EQ(responder().Pending(), 0u);
  EXPECT_TRUE(Labels(bItem).empty());
  b->fail_ = false;
  b->nothing_ = false;
  b->names_ = {"9"};
  // After the failure, a refresh and a new expansion are enough to get the rows; the tree does not
  // have to be built again.
  tree.RefreshTree(9);
  ASSERT_TRUE(tree.Expand(bItem, TVE_EXPAND));
  EXPECT_EQ(Labels(bItem), std::vector<std::string>{"9"});
}

TEST_F(AdminTreeCtrl, AnInstancesMenuIsItsContainersAndItsCommandGoesToTheTarget) {
  Make(new RowsProxy({"1"}), new RowsProxy({}), 0);
  HTREEITEM bItem = tree.FindChild(Root(), "B things");
  tree.Expand(bItem, TVE_EXPAND);
  struct Target : CWnd {
    UINT got = 0;
    // Keeps the command id from the low word and reports the message as handled.
    BOOL OnCommand(WPARAM w, LPARAM) override {
      got = LOWORD(w);
      return TRUE;
    }
  } target;
  tree.SetCommandTarget(&target);
  std::vector<UINT> shown;
  // Stands in for the user while the menu is open: it notes the ids offered and picks 700. It has
  // to exist before the right click that opens the menu.
  plat::admin::MenuChooser chooser([&](const CMenu& m) -> UINT {
    for (const auto& it : m.Items()) shown.push_back(it.id);
    return 700;
  });
  tree.plat_UserRightClick(tree.FindChild(bItem, "1"));
  // The row has no menu of its own; the single entry comes from the proxy of the container it
  // belongs to.
  EXPECT_EQ(shown, std::vector<UINT>{700});
  EXPECT_EQ(target.got, 700u);
  // The right click also selects the row, so the command applies to the node under the mouse.
  EXPECT_EQ(tree.GetSelectedNode()->GetName().str(), "1");
}

TEST_F(AdminTreeCtrl, TenThousandRowsBecomeTenThousandNodes) {
  std::vector<std::string> names;
  // The names contain slashes and dots, so they also show that such characters do no harm in
  // labels and lookups.
  for (int i = 0; i < 10000; ++i) names.push_back("/u01/data/file" + std::to_string(i) + ".dbf");
  Make(new RowsProxy(names), new RowsProxy({}), 0);
  HTREEITEM bItem = tree.FindChild(Root(), "B things");
  ASSERT_TRUE(tree.Expand(bItem, TVE_EXPAND));
  // The labels are counted through the siblings, and the last name is then looked up, so neither a
  // lost row nor a cut-off end would pass.
  EXPECT_EQ(Labels(bItem).size(), 10000u);
  EXPECT_EQ(tree.GetNode(tree.FindChild(bItem, "/u01/data/file9999.dbf"))->GetName().str(), "/u01/data/file9999.dbf");
}

}  // namespace

TEST(AdminSpread, EitherCheckBitmapMakesACheckColumnAndAnyOtherIsRefused) {
  CMmtx grid;
  // Gives three columns, numbered 0 to 2, so the call for column 3 below must be refused whatever
  // its bitmap.
  grid.SetUp(3, 1);
  EXPECT_TRUE(QvxcSpread::SetColumnBitmapByIndex(grid, 1, CMmtx::kEmptyBox));
  EXPECT_TRUE(QvxcSpread::SetColumnBitmapByIndex(grid, 2, CMmtx::kCheckMark));
  EXPECT_TRUE(grid.IsCheckColumn(1));
  EXPECT_TRUE(grid.IsCheckColumn(2));
  EXPECT_FALSE(QvxcSpread::SetColumnBitmapByIndex(grid, 0, CMmtx::kRowMarked));
  EXPECT_FALSE(QvxcSpread::SetColumnBitmapByIndex(grid, 3, CMmtx::kEmptyBox));
  // The refused bitmap must also leave the column as it was, so column 0 is still no check column.
  EXPECT_FALSE(grid.IsCheckColumn(0));
}
