// The tree beside a view's query, on a fresh DEMO server.
#include "qvos/qvosviewtree.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "plat/server/database.h"
#include "plat/server/simulator.h"
#include "plat/ui/oledragdrop.h"
#include "qvosobjectstest.h"

namespace {

using V = std::vector<std::string>;
using Node = QvxcRtreeCtrlNode;

// Holds one tree at a time, with helpers that walk it by label and read the server's log. Tests
// compare the labels shown with rows read straight from the simulator's tables.
class ViewTree : public ObjectsTest {
 protected:
  // The tree goes first because it works on a session, and the base class's TearDown runs last.
  // Injected errors are cleared so that one left unused can't fail a query of the next test.
  void TearDown() override {
    tree_.reset();
    plat::srv::ClearInjections();
    ObjectsTest::TearDown();
  }
  plat::ui::ModalResponder& responder() { return plat::ui::ModalResponder::Instance(); }
  // A new tree on the session, made as the view's page makes it.
  void Build(CoWubSes* session) {
    // Assigning the new tree destroys the former one. The session must be set before BuildTree,
    // which already fetches the schemas. A failed ASSERT in here leaves this helper only; the
    // calling test goes on.
    tree_ = std::make_unique<QvosViewTree>();
    ASSERT_TRUE(tree_->Create(0, CRect(0, 0, 200, 400), nullptr, 9637));
    tree_->SetSession(session);
    ASSERT_TRUE(tree_->BuildTree(nullptr, ""));
  }
  HTREEITEM Root() { return tree_->FindItem(tree_->GetRootNode()); }
  // The shown child of that label below item, expanded (null when there is none).
  HTREEITEM Open(HTREEITEM item, const std::string& label) {
    // A null item gives null back, so nested Open calls pass a missing level on to the end, where
    // the test can check for it.
    HTREEITEM c = item ? tree_->FindChild(item, label.c_str()) : nullptr;
    if (c) tree_->Expand(c, TVE_EXPAND);
    return c;
  }
  V Labels(HTREEITEM item) {
    V out;
    // Items with no node behind them are left out of the list.
    for (HTREEITEM c = item ? tree_->GetChildItem(item) : nullptr; c; c = tree_->GetNextSiblingItem(c))
      if (tree_->GetNode(c)) out.push_back(tree_->GetItemText(c).str());
    return out;
  }
  // The parameters of every query of the action, in order.
  static std::vector<V> Queries(const std::string& action) {
    // An action that never ran gives an empty list, while one run without parameters gives a list
    // holding one empty entry.
    std::vector<V> out;
    for (const auto& e : plat::srv::StatementLog())
      if (e.query && e.action == action) out.push_back(e.params);
    return out;
  }
  static void Exec(const std::string& sql, plat::srv::Rows* rows = nullptr) {
    // Goes to the database behind DEMO directly, without the tree or its session, so expected
    // values don't depend on the code under test.
    plat::srv::Database::Open(plat::srv::ResolveService("DEMO"))->Execute(sql, {}, rows);
  }
  static V Column0(const std::string& sql) {
    plat::srv::Rows rows;
    Exec(sql, &rows);
    V out;
    for (size_t r = 0; r < rows.count(); ++r) out.push_back(rows.at(r, 0));
    return out;
  }
  std::unique_ptr<QvosViewTree> tree_;
};

TEST_F(ViewTree, TheTreeHasFourContainersWithTheirNamesLabelsKindsAndProxies) {
  Build(&ses_);
  // The list is walked in its own order, which must be schemas, tables, columns, views: each
  // parent ahead of its children.
  std::vector<Node*> nodes;
  for (POSITION p = tree_->GetNodeList()->GetHeadPosition(); p;)
    nodes.push_back(static_cast<Node*>(tree_->GetNodeList()->GetNext(p)));
  // The fourth value is compared with the selected image. An empty parent marks the root, and the
  // type is the number that RefreshTree takes in later tests: 54 for views, 36 for schemas.
  struct Want {
    const char* name;
    const char* label;
    QvoType type;
    int fourth;
    std::type_index proxy;
    const char* parent;
    V children;
  } const want[] = {
      {"schemas", "Schemas", 36, 18, typeid(QvosRtreeProxySchemas), "", {"tables", "views"}},
      {"tables", "Tables", 39, 43, typeid(QvosRtreeProxyTables), "schemas", {"columns"}},
      {"columns", "Columns", 38, 44, typeid(QvosRtreeProxyColumns), "tables", {}},
      {"views", "Views", 54, 44, typeid(QvosRtreeProxyViews), "schemas", {}},
  };
  // The size is asserted first because the loop below uses the same index for nodes and want.
  ASSERT_EQ(nodes.size(), 4u);
  EXPECT_EQ(tree_->GetRootNode(), nodes[0]);
  for (size_t i = 0; i < nodes.size(); ++i) {
    const Want& w = want[i];
    Node* n = nodes[i];
    SCOPED_TRACE(w.name);
    EXPECT_EQ(n->GetName().str(), w.name);
    EXPECT_EQ(n->GetLabel().str(), w.label);
    EXPECT_EQ(n->GetQvoType(), w.type);
    EXPECT_EQ(n->GetNodeType(), 9991);
    EXPECT_EQ(n->GetImage(), 0);
    EXPECT_EQ(n->GetSelectedImage(), w.fourth);
    EXPECT_EQ(n->GetOverlay(), -1);
    EXPECT_EQ(n->GetExpandable(), 1);
    EXPECT_EQ(n->GetTreeCtrl(), tree_.get());
    EXPECT_TRUE(n->IsInitialized());
    EXPECT_EQ(n->m_bTopNode, i == 0 ? TRUE : FALSE);
    QvxcRtreeProxy* proxy = n->GetProxy();
    // Must stop on null, because typeid on a dereferenced null pointer would throw.
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(std::type_index(typeid(*proxy)), w.proxy);
    EXPECT_EQ(n->GetParentNode() ? n->GetParentNode()->GetName().str() : "", w.parent);
    V children;
    for (Node* c : n->GetChildren()) children.push_back(c->GetName().str());
    EXPECT_EQ(children, w.children);
    // Nothing can be dropped on the containers or their instances.
    EXPECT_EQ(proxy->DragOver(n, nullptr, nullptr, MK_CONTROL, CPoint(0, 0)), DROPEFFECT_NONE);
    EXPECT_EQ(proxy->DragOverInstance(n, nullptr, nullptr, 0, CPoint(0, 0)), DROPEFFECT_NONE);
  }
  EXPECT_EQ(tree_->GetItemText(Root()).str(), "Schemas");
}

TEST_F(ViewTree, ExpandingPicksTheActionByRightsAndTheObjectsOptionAndListsTheServersObjects) {
  // Two independent choices are crossed. DBA rights select SchemaList, otherwise SchemaList2M; the
  // objects option selects NavSchemaAllTables, otherwise NavSchemaTables. The "other" fields name
  // the action that must not run, so SYSTEM without the option expects SchemaList and
  // NavSchemaTables and forbids the other two.
  struct Case {
    const char* user;
    bool dba;
    bool objects;
    const char* schemas;
    const char* otherSchemas;
    const char* tables;
    const char* otherTables;
  } const cases[] = {
      {"SYSTEM", true, false, "SchemaList", "SchemaList2M", "NavSchemaTables", "NavSchemaAllTables"},
      {"SYSTEM", true, true, "SchemaList", "SchemaList2M", "NavSchemaAllTables", "NavSchemaTables"},
      {"KYBOPER", false, false, "SchemaList2M", "SchemaList", "NavSchemaTables", "NavSchemaAllTables"},
      {"KYBOPER", false, true, "SchemaList2M", "SchemaList", "NavSchemaAllTables", "NavSchemaTables"},
  };
  const V users = Column0("SELECT name FROM sim_user ORDER BY name");
  const V tables = Column0("SELECT name FROM sim_table WHERE owner = 'SALES' ORDER BY name");
  const V views = Column0("SELECT name FROM sim_view WHERE owner = 'SALES' ORDER BY name");
  const V columns =
      Column0("SELECT name FROM sim_column WHERE owner = 'SALES' AND table_name = 'ORDERS' ORDER BY position");
  // Two empty lists would compare equal, so the expected ones must hold rows for the label checks
  // to prove something.
  ASSERT_FALSE(tables.empty());
  ASSERT_FALSE(views.empty());
  ASSERT_FALSE(columns.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.user) + (c.objects ? " with" : " without") + " the objects option");
    // The option is set before the session opens, so the session starts with the value under test.
    plat::srv::sim::SetOption("DEMO", 1, c.objects);
    CoWubSes s;
    ASSERT_EQ(s.OpenSession(c.user, plat::srv::sim::DemoPassword().c_str(), "DEMO", 0), 0);
    ASSERT_EQ(s.GetDBA(), c.dba);
    // Cleared after the login and before the build, so the log holds the tree's own queries.
    plat::srv::ClearStatementLog();
    Build(&s);
    EXPECT_EQ(Labels(Root()), users);
    // One run with no parameters: the schema list isn't narrowed by a name.
    EXPECT_EQ(Queries(c.schemas), std::vector<V>{V{}});
    EXPECT_TRUE(Queries(c.otherSchemas).empty());
    HTREEITEM sales = Open(Root(), "SALES");
    EXPECT_EQ(Labels(sales), (V{"Tables", "Views"}));
    HTREEITEM tablesItem = Open(sales, "Tables");
    EXPECT_EQ(Labels(tablesItem), tables);
    EXPECT_EQ(Queries(c.tables), std::vector<V>{V{"SALES"}});
    EXPECT_TRUE(Queries(c.otherTables).empty());
    EXPECT_EQ(Labels(Open(sales, "Views")), views);
    EXPECT_EQ(Queries("NavSchemaViews"), std::vector<V>{V{"SALES"}});
    HTREEITEM orders = Open(tablesItem, "ORDERS");
    EXPECT_EQ(Labels(orders), V{"Columns"});
    EXPECT_EQ(Labels(Open(orders, "Columns")), columns);
    // The table name comes first and its schema second.
    EXPECT_EQ(Queries("NavSchemaColumns"), (std::vector<V>{V{"ORDERS", "SALES"}}));
    // The session is a local of this loop, so the tree that points to it has to go before it is
    // closed and destroyed.
    tree_.reset();
    s.CloseSession();
  }
}

// A refused query of the tables, views or columns is shown by its proxy; the
// container stays empty and the tree goes on.
TEST_F(ViewTree, AFailingFetchShowsItsMessageAndLeavesTheTreeUsable) {
  Build(&ses_);
  HTREEITEM sales = Open(Root(), "SALES");
  // Injected once the schemas are listed and SALES is open, so the error meets the views query
  // alone.
  plat::srv::InjectError({"DEMO", "NavSchemaViews", "", 1, 942, "QMR-00942: table or view does not exist", false});
  responder().ExpectMessageText("QMR-00942: table or view does not exist").Answer(IDOK);
  HTREEITEM views = Open(sales, "Views");
  // Zero pending means the expected message was really shown.
  EXPECT_EQ(responder().Pending(), 0u);
  ASSERT_NE(views, nullptr);
  EXPECT_TRUE(Labels(views).empty());
  EXPECT_FALSE(Labels(Open(sales, "Tables")).empty());
  // The injected error is spent by the first fetch, so this second one reaches the server and
  // fills the container that had stayed empty.
  tree_->RefreshTree(54);
  EXPECT_EQ(Labels(views), Column0("SELECT name FROM sim_view WHERE owner = 'SALES' ORDER BY name"));
}

// The schemas' proxy lets its failure through to the tree control, which shows it.
TEST_F(ViewTree, AFailingSchemaListIsShownByTheTreeAndCanBeFetchedAgain) {
  // Both the error and the answer to its message must be in place before Build, since building the
  // tree fetches the schemas.
  plat::srv::InjectError({"DEMO", "SchemaList", "", 1, 1031, "QMR-01031: insufficient privileges", false});
  responder().ExpectMessageText("QMR-01031: insufficient privileges").Answer(IDOK);
  Build(&ses_);
  EXPECT_EQ(responder().Pending(), 0u);
  EXPECT_TRUE(Labels(Root()).empty());
  tree_->RefreshTree(36);
  // The test expands the root itself here, after the refresh, and then finds the schemas listed.
  ASSERT_TRUE(tree_->Expand(Root(), TVE_EXPAND));
  EXPECT_EQ(Labels(Root()), Column0("SELECT name FROM sim_user ORDER BY name"));
}

// Names with quotes, blanks, separators and mixed case reach the server as they are: the
// columns are those of the table in the schema it stands under, not of its namesake elsewhere.
TEST_F(ViewTree, AHostileNamedTableExpandsIntoItsColumns) {
  // These are the plain names. The SQL below writes each single quote twice, so 'odd ''T'' x;'
  // stores odd 'T' x; with one pair.
  const std::string schema = "Mixed \"Q\" 1:2", table = "odd 'T' x;";
  // With the objects option off, the tables come through NavSchemaTables, the action checked at
  // the end.
  plat::srv::sim::SetOption("DEMO", 1, false);
  Exec(
      "INSERT INTO sim_user (name, password_hash, default_tablespace, temporary_tablespace) VALUES "
      "('Mixed \"Q\" 1:2', '!', 'USERS', 'TEMP')");
  // The same table name is put under SALES too, with a single column Z. A lookup by table name
  // alone would bring Z into the list.
  Exec(
      "INSERT INTO sim_table (owner, name, tablespace) VALUES ('Mixed \"Q\" 1:2', 'odd ''T'' x;', 'USERS'), "
      "('SALES', 'odd ''T'' x;', 'USERS')");
  Exec(
      "INSERT INTO sim_column (owner, table_name, position, name, datatype, data_length) VALUES "
      "('Mixed \"Q\" 1:2', 'odd ''T'' x;', 1, 'a b', 'NUMBER', 22), "
      "('Mixed \"Q\" 1:2', 'odd ''T'' x;', 2, 'C\"1', 'VARCHAR2', 10), "
      "('SALES', 'odd ''T'' x;', 1, 'Z', 'NUMBER', 22)");
  Build(&ses_);
  HTREEITEM odd = Open(Open(Open(Root(), schema), "Tables"), table);
  // Null here means that one of the three labels wasn't found as stored.
  ASSERT_NE(odd, nullptr);
  EXPECT_EQ(Labels(Open(odd, "Columns")), (V{"a b", "C\"1"}));
  // The parameters hold the names unquoted and unescaped, equal to the strings set at the top.
  EXPECT_EQ(Queries("NavSchemaTables").back(), V{schema});
  EXPECT_EQ(Queries("NavSchemaColumns"), (std::vector<V>{V{table, schema}}));
}

}  // namespace
