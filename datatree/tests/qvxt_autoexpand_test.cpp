// Automatic expansion: the setting is read once per process, so these tests
// are a program of their own and set it before the first tree exists.
#include <gtest/gtest.h>

#include "qvxtfixture.h"

namespace qvxt_test {
namespace {

class QvxtAutoExpand : public NavigatorTest {
 protected:
  void SetUp() override {
    NavigatorTest::SetUp();
    plat::reg::CreateKey(Root::ClassesRoot, "TamberKybConsole\\Navigator");
    plat::reg::SetDword(Root::ClassesRoot, "TamberKybConsole\\Navigator", "AllowAutoExpand", 1);
  }
};

TEST_F(QvxtAutoExpand, SingleChildrenExpandAtOnceAndACycleOfTypesStops) {
  // Loop has one default child, Loop2, whose one default child is Loop again.
  SetRoot("Loop");
  AddType({"Loop", "Object", {"Test.Server1"}, {"Loop2"}});
  AddType({"Loop2", "Object", {"Test.Server1"}, {"Loop"}});
  s1->hasDynamicChildren = [](const std::string&, bool* d) { return *d = false, true; };
  QvxtDataTree* t = MakeTree();
  ASSERT_TRUE(t->Init(QvxnString(base().c_str())));
  HTREEITEM root = t->GetRootItem();
  ASSERT_NE(root, nullptr);
  // The root and its single child expanded; the grandchild repeats the root's type and stays closed.
  EXPECT_TRUE(t->GetItemState(root, TVIS_EXPANDED) & TVIS_EXPANDED);
  HTREEITEM child = t->GetChildItem(root);
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(t->GetItemState(child, TVIS_EXPANDED) & TVIS_EXPANDED);
  HTREEITEM grand = t->GetChildItem(child);
  ASSERT_NE(grand, nullptr);
  EXPECT_FALSE(t->GetItemState(grand, TVIS_EXPANDED) & TVIS_EXPANDED);
  EXPECT_TRUE(TraceHas("WARNING: Node type Loop repeats among its ancestors; not expanded automatically."));
  // Still usable: the user may open it.
  EXPECT_TRUE(t->Expand(grand, TVE_EXPAND));
  EXPECT_EQ(Children(grand), std::vector<std::string>{"Loop2"});
}

TEST_F(QvxtAutoExpand, AServiceChildIsNotExpandedWhenNoServerAnswers) {
  SetRoot("Top");
  AddType({"Top", "Object", {"Test.Server1"}, {"Svc"}});
  AddType({"Svc", "Service", {"Test.Server1"}, {"Leaf"}});
  AddType({"Leaf", "Object", {"Test.Server1"}, {}});
  s1->hasDynamicChildren = [](const std::string&, bool* d) { return *d = false, true; };
  QvxtDataTree* t = MakeTree();
  ASSERT_TRUE(t->Init(QvxnString(base().c_str())));
  HTREEITEM svc = t->GetChildItem(t->GetRootItem());
  ASSERT_NE(svc, nullptr);
  EXPECT_FALSE(t->GetItemState(svc, TVIS_EXPANDED) & TVIS_EXPANDED);
  EXPECT_EQ(Children(svc), std::vector<std::string>{"Dummy"});
}

}  // namespace
}  // namespace qvxt_test
