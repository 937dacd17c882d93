// A navigator registry and two stand-in tree servers for the tree's tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plat/console/treeserver.h"
#include "plat/registry.h"
#include "plat/ui/trace.h"
#include "plat/admin/qvxxutility.h"
#include "qvxt/qvxtdatatree.h"
#include "qvxt/qvxtoledriver.h"
#include "qvxt/qvxtproxy.h"
#include "uitestsupport.h"

namespace qvxt_test {

using plat::console::TreeChild;
using plat::console::TreeChildren;
using plat::console::TreeMenuEntry;
using plat::console::TreeServerAnswers;
using plat::console::TreeServerJournal;
using Root = plat::reg::Root;

// Describes one type key for AddType to write. An empty text leaves its value out of the registry
// altogether, and the `{}` defaults let a caller name only the leading members.
struct TypeSpec {
  std::string name;
  std::string category;  // empty: no value
  std::vector<std::string> servers{};
  std::vector<std::string> defaultChildren{};
  std::string multiSelect{};
  std::string showState{};
};

// Gives each test its own registry branch, two scripted servers and at most one tree at a time. A
// test fills the registry, adjusts the answers in s1 and s2, then calls MakeTree and inspects
// items or trace lines.
class NavigatorTest : public plat::ui::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The test's name ends the key, so a test named Foo works below Navigator\Foo and keeps its
    // types apart from those of differently named tests.
    base_ = std::string("TamberKybConsole\\Navigator\\") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    s1 = std::make_shared<TreeServerAnswers>();
    s2 = std::make_shared<TreeServerAnswers>();
    // Both servers are registered with the same journal, so one object serves the calls of both.
    journal = std::make_shared<TreeServerJournal>();
    plat::console::RegisterTreeServer("Test.Server1", s1, journal);
    plat::console::RegisterTreeServer("Test.Server2", s2, journal);
    QvxxUtility::RegisterResource("qvxtr");
    // Cleared last, so that TraceHas and TraceCount don't match lines written during set-up.
    plat::ui::ClearTrace();
  }
  void TearDown() override {
    // The tree goes first, while the drivers and the registered servers still exist.
    tree_.reset();
    QvxtOleDriver::StaticEmpty();  // the drivers hold this test's servers
    plat::console::UnregisterTreeServer("Test.Server1");
    plat::console::UnregisterTreeServer("Test.Server2");
    UiTest::TearDown();
  }
  const std::string& base() const { return base_; }
  std::string structure() const { return base_ + "\\Structure"; }

  void AddType(const TypeSpec& t) {
    std::string key = structure() + "\\" + t.name;
    plat::reg::CreateKey(Root::ClassesRoot, key);
    if (!t.category.empty()) plat::reg::SetString(Root::ClassesRoot, key, "Category", t.category);
    if (!t.multiSelect.empty()) plat::reg::SetString(Root::ClassesRoot, key, "AllowMultiSelect", t.multiSelect);
    if (!t.showState.empty()) plat::reg::SetString(Root::ClassesRoot, key, "ShowState", t.showState);
    // Servers and default children are subkeys, not values: Databases gets ServerList\Test.Server1
    // and ServerList\Test.Server2. The names must match those registered in SetUp.
    for (const auto& s : t.servers) plat::reg::CreateKey(Root::ClassesRoot, key + "\\ServerList\\" + s);
    for (const auto& c : t.defaultChildren) plat::reg::CreateKey(Root::ClassesRoot, key + "\\DefaultChildren\\" + c);
  }
  // RootNode sits on the base key itself, beside Structure, and holds the name of a type added
  // with AddType.
  void SetRoot(const std::string& type) {
    plat::reg::CreateKey(Root::ClassesRoot, base_);
    plat::reg::SetString(Root::ClassesRoot, base_, "RootNode", type);
  }

  // The standard layout: Network (label) > Databases (label, children from
  // both servers) > Database (object, menus) > Tablespaces > Tablespace.
  void StandardRegistry() {
    SetRoot("Network");
    AddType({"Network", "Label", {"Test.Server1"}, {"Databases"}});
    AddType({"Databases", "", {"Test.Server1", "Test.Server2"}, {}});
    AddType({"Database", "Object", {"Test.Server1", "Test.Server2"}, {}, "TRUE"});
    AddType({"Tablespace", "Object", {"Test.Server1"}, {}});
    AddType({"Listener", "Object", {"Test.Server2"}, {}});
    // Types not named here keep the name and icon the caller passed in: Tablespace gets an icon
    // but no name.
    s1->defaultDisplayInfo = [](const std::string& type, std::string* name, std::string* icon) {
      if (type == "Network") *name = "Network";
      if (type == "Databases") *name = "Databases";
      if (type == "Database" || type == "Tablespace") *icon = "24210";
      return true;
    };
    // The assignment's result is also the return value, so both are true.
    s1->defaultBeginDrag = [](const std::string&, bool* d) { return *d = true; };
    s1->hasDynamicChildren = [](const std::string& type, bool* dyn) {
      *dyn = type == "Databases" || type == "Database";
      return true;
    };
    s1->defaultMenuActions = [](const std::string& type, bool standard, std::vector<TreeMenuEntry>* out) {
      if (type == "Database" && standard) *out = {{"", long(kQvxtCreate)}, {"", long(kQvxtRemove)}};
      return true;
    };
    s1->children = [](const std::string& ctx, TreeChildren* out) {
      // "Databases\tDatabases" doesn't contain "Database\t", since the "s" comes before the tab. A
      // context with only the former gets the databases; one that also holds "Database\t" falls
      // through to the tablespaces. Any other context leaves the rows untouched. The databases are
      // listed out of alphabetical order, so a test can tell server order from sorted order.
      if (ctx.find("Databases\tDatabases") != std::string::npos && ctx.find("Database\t") == std::string::npos)
        out->rows = {{"DB3", "Database", 1}, {"DB1", "Database", 0}, {"DB2", "Database", 2}};
      else if (ctx.find("Database\t") != std::string::npos)
        out->rows = {{"SYSTEM", "Tablespace", 0}, {"USERS", "Tablespace", 0}};
      return true;
    };
    // Answers at the Databases level only, so below a database this server adds no rows even
    // though the Database type lists it.
    s2->children = [](const std::string& ctx, TreeChildren* out) {
      if (ctx.find("Databases\tDatabases") != std::string::npos && ctx.find("Database\t") == std::string::npos)
        out->rows = {{"LSNR", "Listener", 0}};
      return true;
    };
  }

  // The fixture owns the tree: a second call destroys the earlier one, and pointers to it go
  // stale. A failed Create is recorded by EXPECT_TRUE but doesn't stop the function, so InitMenu
  // still runs.
  QvxtDataTree* MakeTree(UINT first = 1000, UINT last = 1100) {
    tree_ = std::make_unique<QvxtDataTree>();
    RECT r{0, 0, 300, 400};
    EXPECT_TRUE(tree_->Create(0, r, nullptr, 4711));
    tree_->InitMenu(first, last);
    return tree_.get();
  }
  QvxtDataTree* tree() { return tree_.get(); }
  // Afterwards tree() returns null, and Children and Child must not be called until MakeTree has
  // run again.
  void DropTree() { tree_.reset(); }

  // The texts of an item's children in order.
  std::vector<std::string> Children(HTREEITEM item) const {
    std::vector<std::string> out;
    for (HTREEITEM c = tree_->GetChildItem(item); c; c = tree_->GetNextSiblingItem(c))
      out.push_back(tree_->GetItemText(c).str());
    return out;
  }
  // Searches direct children only, by exact text; the first of several equal texts wins, and null
  // means none matched.
  HTREEITEM Child(HTREEITEM item, const std::string& text) const {
    for (HTREEITEM c = tree_->GetChildItem(item); c; c = tree_->GetNextSiblingItem(c))
      if (tree_->GetItemText(c).str() == text) return c;
    return nullptr;
  }
  static bool TraceHas(const std::string& text) {
    for (const auto& l : plat::ui::TraceLines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  // Counts lines, not occurrences: a line holding the text twice adds one.
  static int TraceCount(const std::string& text) {
    int n = 0;
    for (const auto& l : plat::ui::TraceLines())
      if (l.find(text) != std::string::npos) ++n;
    return n;
  }

  std::shared_ptr<TreeServerAnswers> s1, s2;
  std::shared_ptr<TreeServerJournal> journal;

 private:
  std::string base_;
  std::unique_ptr<QvxtDataTree> tree_;
};

}  // namespace qvxt_test
