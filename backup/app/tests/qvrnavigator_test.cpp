// The main window's navigator: the tree of each backup method, what
// expanding a container fetches, the menus of containers and instances, the
// detail view of each selection, the refresh after a command and the way
// from the tree to a datafile's sheet and its backup job.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "plat/admin/qvoidatabasepropertysheet.h"
#include "plat/admin/qvxcdatalistwidget.h"
#include "plat/admin/qvxcrightmenu.h"
#include "plat/admin/qvxcrtreectrl.h"
#include "plat/admin/qvxnstring.h"
#include "plat/server/serversession.h"
#include "plat/server/simulator.h"
#include "plat/sql/qvedataset.h"
#include "plat/ui/cframewnd.h"
#include "qvr_redolog.h"
#include "qvrbackupsheet.h"
#include "qvrdetailview.h"
#include "qvrnavtest.h"
#include "qvrrtreectrl.h"
#include "qvrrtreeproxies.h"
#include "qvrtreeview.h"
#include "wvkrtreeproxies.h"

namespace {

using plat::ui::ModalTarget;
using qvrtest::Strings;
using Node = QvxcRtreeCtrlNode;

// The class of the object p points to (not null).
template <typename T>
const std::type_info& DynamicType(const T* p) {
  // Because p is dereferenced, typeid looks at the object at run time, provided T has a virtual
  // function. On a null p it throws std::bad_typeid, so callers check the pointer first where it
  // could be null.
  return typeid(*p);
}

// Fixture for the tests below, on top of the application, document and frame that QvrNavTest
// holds. A test calls Show first and then works through the tree as a user would. Show may be
// called again within a test. It attaches a new document, so items, nodes and list pointers got
// before it are not used afterwards but looked up again from Root().
class QvrNavigator : public qvrtest::QvrNavTest {
 protected:
  // The main window shows a new document of the method.
  void Show(int method) {
    // Methods 0 and 1 run against release code 6. Method 2 keeps the release the simulator already
    // has, so a test that wants 6 there has to set it itself before Show. The release is set
    // before UseMethod and before the frame is attached, so that the document is made with it in
    // place.
    if (method != 2) plat::srv::sim::SetReleaseCode("DEMO", 6);
    UseMethod(method);
    frame_->plat_Attach(app_.get(), doc_.get());
    frame_->InitialUpdateFrame();
    // A failed ASSERT returns from Show but not from the test that called it, which carries on
    // with its next line.
    ASSERT_NE(Tree(), nullptr);
    // Building the window may run statements of its own. Clearing the log last means that
    // Queried() reports what the test did after Show, and that a second Show starts a new list.
    plat::srv::ClearStatementLog();
  }
  // Asks the frame each time rather than keeping the pointer, since a second Show may put another
  // tree there. Gives null while the frame has no tree view.
  QvxcRtreeCtrl* Tree() { return frame_->GetTreeView() ? frame_->GetTreeView()->GetTreeCtrl() : nullptr; }
  QvrDetailView* Detail() { return dynamic_cast<QvrDetailView*>(frame_->GetDetailView()); }
  HTREEITEM Root() { return Tree()->FindItem(Tree()->GetRootNode()); }
  // The shown child of item with that internal name (null when none).
  HTREEITEM Child(HTREEITEM item, const std::string& name) {
    // Compares the node's internal name, not the text on screen, because two containers can carry
    // the same label. Items without a node are passed over, and the first match wins.
    for (HTREEITEM c = Tree()->GetChildItem(item); c; c = Tree()->GetNextSiblingItem(c))
      if (Node* n = Tree()->GetNode(c); n && n->GetName().str() == name) return c;
    return nullptr;
  }
  // Lists the internal names in display order, so a comparison with it checks the order of the
  // children as well as which ones there are.
  Strings Children(HTREEITEM item) {
    Strings out;
    for (HTREEITEM c = Tree()->GetChildItem(item); c; c = Tree()->GetNextSiblingItem(c))
      if (Node* n = Tree()->GetNode(c)) out.push_back(n->GetName().str());
    return out;
  }
  // Expands the item, which makes a container fetch its rows, and hands the same item back so that
  // calls can be nested. A refused expansion is recorded as a failure, but the item is still
  // returned. A test that expects a refusal calls Expand directly.
  HTREEITEM Open(HTREEITEM item) {
    EXPECT_TRUE(Tree()->Expand(item, TVE_EXPAND));
    return item;
  }
  // Gives the first column of each row, as text and in the order of the query. The expected child
  // lists come from here, so those queries need an ORDER BY that matches the tree's order.
  Strings Column(const std::string& sql) {
    plat::srv::Rows r = Dict(sql);
    Strings out;
    for (size_t i = 0; i < r.count(); ++i) out.push_back(r.at(i, 0));
    return out;
  }
  // The entries of the menu the right button shows on item: command ids, 0 a bar.
  std::vector<UINT> MenuOf(HTREEITEM item, std::vector<std::string>* texts = nullptr) {
    // The chooser stands in for the user while it is in scope, so it has to exist before the right
    // click. Its callback notes the entries and returns 0, which picks no command. The result
    // {40033, 0, 40036, 40035} thus reads as one command, a bar and two more commands. When no
    // menu comes up the callback does not run and the result is empty.
    std::vector<UINT> ids;
    plat::admin::MenuChooser chooser([&](const CMenu& menu) -> UINT {
      for (const auto& it : menu.Items()) {
        ids.push_back((it.flags & MF_SEPARATOR) ? 0 : it.id);
        if (texts && !(it.flags & MF_SEPARATOR)) texts->push_back(it.text.str());
      }
      return 0;
    });
    Tree()->plat_UserRightClick(item);
    return ids;
  }
  // Loads the expected text from the message catalogue, so that the tests need not repeat the
  // wording.
  static std::string Msg(UINT n, const char* catalogue = "QVR") {
    QvxnString s;
    s.LoadMessage(n, catalogue, 0);
    return s.str();
  }
};

// Compares two views of the same tree. The node list is flat and holds ten nodes, while the root
// shows seven children. The other three are the root itself, "datafiles_tablespaces" and
// "redomembers"; these last two appear below a single tablespace or redo log group.
TEST_F(QvrNavigator, TheRecoveryToolTreeHasItsNodesInOrderWithTheirSettings) {
  Show(1);
  QvxcRtreeCtrl* tree = Tree();
  ASSERT_NE(dynamic_cast<QvrRtreeCtrl*>(tree), nullptr);
  Strings listed;
  for (POSITION p = tree->GetNodeList()->GetHeadPosition(); p;)
    listed.push_back(static_cast<Node*>(tree->GetNodeList()->GetNext(p))->GetName().str());
  EXPECT_EQ(listed, (Strings{"database backup", "controlfiles", "tablespaces", "datafiles_tablespaces",
                             "datafiles_all", "redogroups", "redomembers", "archivelogs", "channels", "hxkjobs"}));
  EXPECT_EQ(Children(Root()), (Strings{"controlfiles", "tablespaces", "datafiles_all", "redogroups", "archivelogs",
                                       "channels", "hxkjobs"}));
  EXPECT_FALSE(tree->GetSortNoninstChildren());
  Node* root = tree->GetRootNode();
  EXPECT_EQ(root->GetNodeType(), 9990);
  EXPECT_EQ(root->GetQvoType(), 16387);
  EXPECT_EQ(root->GetImage(), 81);
  EXPECT_EQ(root->GetSelectedImage(), 81);
  EXPECT_EQ(root->GetExpandable(), 0);
  EXPECT_TRUE(root->m_bTopNode);
  EXPECT_EQ(tree->GetItemText(Root()).str(), "DEMO");
  EXPECT_NE(dynamic_cast<QvrRtreeProxyDatabaseBackup*>(root->GetProxy()), nullptr);
  // What a container node is expected to carry. The proxy is kept as a reference because
  // std::type_info cannot be copied; the objects typeid refers to live until the program ends, so
  // the reference stays valid.
  struct Want {
    const char* name;
    QvoType type;
    int image, selectedImage;
    bool empty;
    const std::type_info& proxy;
  };
  const Want wants[] = {
      {"controlfiles", 2, 9, 9, true, typeid(QvrRtreeProxyCFBackup)},
      {"tablespaces", 18, 0, 26, false, typeid(QvrRtreeProxyTSBackup)},
      {"datafiles_tablespaces", 19, 0, 5, false, typeid(QvrRtreeProxyDF_TSBackup)},
      {"datafiles_all", 19, 0, 5, false, typeid(QvrRtreeProxyDF_AllBackup)},
      {"redogroups", 9, 0, 11, false, typeid(QvrRtreeProxyRDGBackup)},
      {"redomembers", 10, 0, 10, false, typeid(QvrRtreeProxyRDMBackup)},
      {"archivelogs", 12, 0, 83, false, typeid(QvrRtreeProxyArchiveLogBackup)},
      {"channels", 3, 0, 82, false, typeid(QvrRtreeProxyChannelBackup)},
      {"hxkjobs", 4, 91, 91, true, typeid(QvrRtreeProxyJobsBackup)},
  };
  // Index 0 is the root, which was checked above, so the containers start at 1. The rows of wants
  // must stand in the order of the node list, since each is matched by position and then by name.
  int i = 1;
  for (const Want& w : wants) {
    SCOPED_TRACE(w.name);
    // Guards the lookup in the next statement: past the end of the list FindIndex has no position
    // to give to GetAt.
    ASSERT_LT(i, tree->GetNodeList()->GetCount());
    Node* n = static_cast<Node*>(tree->GetNodeList()->GetAt(tree->GetNodeList()->FindIndex(i++)));
    EXPECT_EQ(n->GetName().str(), w.name);
    EXPECT_EQ(n->GetListId().str(), w.name);
    EXPECT_EQ(n->GetNodeType(), 9991);
    EXPECT_EQ(n->GetQvoType(), w.type);
    EXPECT_EQ(n->GetImage(), w.image);
    EXPECT_EQ(n->GetSelectedImage(), w.selectedImage);
    EXPECT_EQ(n->GetOverlay(), -1);
    EXPECT_EQ(n->GetExpandable(), 1);
    EXPECT_EQ(bool(n->IsEmptyCont()), w.empty);
    EXPECT_FALSE(n->IsHiddenDuringAutoExpand());
    // The label follows from the type alone. Both datafile containers have type 19 and therefore
    // the same label, so the name is what tells them apart.
    EXPECT_EQ(n->GetLabel(), QvoObject::QvoTypeToString(w.type, 1));
    // Must be fatal, as DynamicType dereferences the proxy.
    ASSERT_NE(n->GetProxy(), nullptr);
    EXPECT_EQ(DynamicType(n->GetProxy()), w.proxy);
  }
}

// Neither of these methods has a "channels" container, and method 0 has no "archivelogs" either.
// The containers they share with the recovery tool keep their names but work through proxies of
// other classes.
TEST_F(QvrNavigator, TheFileCopyAndUtilityTreesLackTheirMethodsContainers) {
  struct Case {
    // The field archiveEmpty is compared just for method 2, because the tree of method 0 has no
    // such node to ask.
    int method;
    Strings top;
    int rootImage;
    bool archiveEmpty;
    const std::type_info& cf;
    const std::type_info& df;
    bool dfHidden;
  };
  const Case cases[] = {
      {0, {"controlfiles", "tablespaces", "datafiles_all", "redogroups", "hxkjobs"}, 57, false,
       typeid(QvbRtreeProxyCFBackup), typeid(QvbRtreeProxyDF_TSBackup), true},
      {2, {"controlfiles", "tablespaces", "datafiles_all", "redogroups", "archivelogs", "hxkjobs"}, 57, true,
       typeid(WvkRtreeProxyCFBackup), typeid(WvkRtreeProxyDF_TSBackup), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    Show(c.method);
    EXPECT_EQ(Children(Root()), c.top);
    Node* root = Tree()->GetRootNode();
    EXPECT_EQ(root->GetImage(), c.rootImage);
    // Compares two truth values, so it checks both directions: with method 0 the root's proxy must
    // be exactly the plain group class, and with method 2 it must be some other class.
    EXPECT_EQ(c.method == 0, DynamicType(root->GetProxy()) == typeid(QvxcRtreeProxyGroup));
    // Searches the flat node list instead of the shown items. That way "datafiles_tablespaces" is
    // found although no tablespace has been fetched yet. The cast on the null result is needed
    // because both returns of a lambda must have the same type.
    auto node = [&](const char* name) {
      for (POSITION p = Tree()->GetNodeList()->GetHeadPosition(); p;) {
        auto* n = static_cast<Node*>(Tree()->GetNodeList()->GetNext(p));
        if (n->GetName() == CString(name)) return n;
      }
      return static_cast<Node*>(nullptr);
    };
    EXPECT_EQ(DynamicType(node("controlfiles")->GetProxy()), c.cf);
    EXPECT_EQ(DynamicType(node("datafiles_tablespaces")->GetProxy()), c.df);
    EXPECT_EQ(bool(node("datafiles_tablespaces")->IsHiddenDuringAutoExpand()), c.dfHidden);
    EXPECT_TRUE(node("hxkjobs")->IsEmptyCont());
    if (c.method == 2) {
      EXPECT_EQ(bool(node("archivelogs")->IsEmptyCont()), c.archiveEmpty);
      EXPECT_EQ(node("archivelogs")->GetImage(), 9);
    }
    // Nothing else uses the recovery tool's proxies.
    for (POSITION p = Tree()->GetNodeList()->GetHeadPosition(); p;) {
      auto* n = static_cast<Node*>(Tree()->GetNodeList()->GetNext(p));
      if (n->GetName() == CString("hxkjobs") || n->GetName() == CString("database backup")) continue;
      // The text of type_info::name() is up to the compiler, but the common ones put the class
      // name in it. Searching for a part of it therefore works with or without decoration, and
      // covers the whole family of proxies at once.
      EXPECT_EQ(std::string(DynamicType(n->GetProxy()).name()).find("QvrRtreeProxy"), std::string::npos)
          << n->GetName().str();
    }
  }
}

// Checks that each expansion fetches its own level and no more. The expected children are read
// straight from the simulator's tables, so the test does not depend on how many tablespaces or
// groups the sample database has, as long as there are two.
TEST_F(QvrNavigator, ExpandingAContainerListsItsRowsAndItsChildContainers) {
  Show(1);
  HTREEITEM ts = Open(Child(Root(), "tablespaces"));
  const Strings tablespaces = Column("SELECT name FROM sim_tablespace ORDER BY name");
  ASSERT_GE(tablespaces.size(), 2u);
  EXPECT_EQ(Children(ts), tablespaces);
  // Below each tablespace its datafiles, named after the tablespace.
  HTREEITEM users = Child(ts, tablespaces[1]);
  ASSERT_NE(users, nullptr);
  // The tablespace itself was not expanded: its child container is there as soon as the tablespace
  // is listed, without a query.
  EXPECT_EQ(Children(users), Strings{"datafiles_tablespaces"});
  HTREEITEM files = Open(Child(users, "datafiles_tablespaces"));
  EXPECT_EQ(Children(files),
            Column("SELECT name FROM sim_datafile WHERE tablespace = '" + tablespaces[1] + "' ORDER BY file_id"));
  EXPECT_EQ(Children(Open(Child(Root(), "datafiles_all"))), Column("SELECT name FROM sim_datafile ORDER BY file_id"));
  HTREEITEM groups = Open(Child(Root(), "redogroups"));
  const Strings numbers = Column("SELECT group_no FROM sim_log_group ORDER BY group_no");
  EXPECT_EQ(Children(groups), numbers);
  HTREEITEM members = Open(Child(Child(groups, numbers[1]), "redomembers"));
  EXPECT_EQ(Children(members),
            Column("SELECT member FROM sim_log_member WHERE group_no = " + numbers[1] + " ORDER BY member"));
  // One entry for each container opened above, in that order. "NavDatafiles" stands twice because
  // the files of one tablespace and those of the whole database come from the same query. The
  // Column calls in between leave no entry.
  EXPECT_EQ(Queried(), (Strings{"NavTablespaces", "NavDatafiles", "NavDatafiles", "NavRedoGroups", "NavRedoLogfiles"}));
  // The empty containers have nothing to fetch.
  EXPECT_TRUE(Children(Child(Root(), "controlfiles")).empty());
  EXPECT_FALSE(Tree()->ItemHasChildren(Child(Root(), "hxkjobs")));
}

// The state is set before Show, so the document finds the database mounted from the start. The
// containers are the same as for an open database, but the queries behind them are others, as the
// log shows.
TEST_F(QvrNavigator, AMountedDatabaseIsListedThroughTheV$Queries) {
  plat::srv::sim::SetInstanceState("DEMO", plat::srv::InstanceState::Mounted);
  Show(1);
  ASSERT_TRUE(doc_->IsDatabaseMounted());
  HTREEITEM ts = Open(Child(Root(), "tablespaces"));
  EXPECT_EQ(Children(ts), Column("SELECT name FROM sim_tablespace ORDER BY name"));
  Open(Child(Child(ts, Children(ts).at(0)), "datafiles_tablespaces"));
  Open(Child(Root(), "datafiles_all"));
  EXPECT_EQ(Queried(), (Strings{"NavTablespacesV$", "NavDatafilesV$", "NavDatafilesV$"}));
  // The file copies read every datafile through "V$" and their tablespaces the plain way.
  plat::srv::sim::SetInstanceState("DEMO", plat::srv::InstanceState::Open);
  Show(0);
  Open(Child(Root(), "datafiles_all"));
  Open(Child(Root(), "tablespaces"));
  EXPECT_EQ(Queried(), (Strings{"NavDatafilesAllV$", "NavTablespaces"}));
}

// A refusal differs from an empty result. A container that was asked and found nothing counts as
// fetched, whereas a refused one stays unfetched.
TEST_F(QvrNavigator, TheChannelsContainerOpensOnlyWithARepositoryConnection) {
  Show(1);
  CoWubSes* rep = AddRepository();
  AddChannel(rep, {"c1", "b_%s_%p", "/tmp/", "DISK", "", "", "", "", "", ""});
  HTREEITEM channels = Open(Child(Root(), "channels"));
  EXPECT_EQ(Children(channels), Strings{"c1"});
  // A new document without a repository logon, where the console offers
  // none: the expansion is refused without a word, and nothing is fetched.
  Show(1);
  // These two make sure that neither source of a repository connection is there; otherwise the
  // refusal below would not be tested.
  ASSERT_EQ(doc_->GetRepositorySession(), nullptr);
  ASSERT_EQ(doc_->GetConsoleRepositoryConnection(), nullptr);
  channels = Child(Root(), "channels");
  EXPECT_FALSE(Tree()->Expand(channels, TVE_EXPAND));
  EXPECT_FALSE(Tree()->IsFetched(channels));
  EXPECT_EQ(Queried(), Strings{});
  // Collapsing never asks.
  EXPECT_TRUE(Tree()->Expand(channels, TVE_COLLAPSE));
  EXPECT_EQ(responder().Pending(), 0u);
}

TEST_F(QvrNavigator, WithoutAMainWindowTheTablespacesAndDatafilesFetchNothing) {
  Show(1);
  HTREEITEM ts = Child(Root(), "tablespaces");
  HTREEITEM df = Child(Root(), "datafiles_all");
  // With this pointer null, code that goes through the main window to reach the document finds
  // none. The tree was built beforehand and still has its nodes, so expanding works but has
  // nothing to ask the database with.
  app_->m_pMainWnd = nullptr;
  Open(ts);
  Open(df);
  EXPECT_TRUE(Children(ts).empty());
  EXPECT_TRUE(Children(df).empty());
  EXPECT_EQ(Queried(), Strings{});
  // The root's menu has its entries all the same; the redo log groups need no document.
  EXPECT_EQ(MenuOf(Root()), (std::vector<UINT>{40033, 0, 40036, 40035}));
  EXPECT_FALSE(Children(Open(Child(Root(), "redogroups"))).empty());
  // And a tree built then is the file copies' one.
  QvrRtreeCtrl alone;
  EXPECT_EQ(alone.BuildNodeList()->GetImage(), 57);
  // Puts the window back, as the frame itself is still alive. The checks in between are EXPECTs,
  // which go on after a failure, so a failed one does not skip this line.
  app_->m_pMainWnd = frame_.get();
}

// When a node has no connect string, the text of a catalogue message takes its place as the
// query's parameter. The tree's query and the detail view's list must agree on this, or the two
// would show different channels.
TEST_F(QvrNavigator, AnEmptyConnectStringListsTheChannelsOfMessage10108) {
  Show(1);
  CoWubSes* rep = AddRepository();
  AddChannel(rep, {"every", "b_%s_%p", "/tmp/", "DISK", "", "", "", "", "", ""});
  const std::string text = Msg(10108, "QVX");
  ASSERT_FALSE(text.empty());
  // A channels node without a session of its own has no connect string.
  Node node("channels", 3, nullptr, nullptr, nullptr);
  QvrRtreeProxyChannelBackup proxy;
  QveDataSet* fetched = nullptr;
  // Leaves out what adding the channel has run, so that the log holds the statements of the two
  // calls tested here.
  plat::srv::ClearStatementLog();
  proxy.Fetch(&fetched, &node);
  // Fetch hands over a new data set through its out parameter, and the caller has to free it. The
  // unique_ptr takes it over before any check can leave the test.
  std::unique_ptr<QveDataSet> rows(fetched);
  ASSERT_NE(rows, nullptr);
  ASSERT_EQ(rows->NumRows(), 1);
  EXPECT_EQ(rows->GetItem(0, 0), "every");
  // Called directly because this node is not part of the tree and cannot be selected there.
  Detail()->ContainerSelected(&node);
  EXPECT_EQ(Detail()->GetListAction().str(), "HXKChannelsMCW");
  EXPECT_EQ(Detail()->GetListParams(), Strings{text});
  Strings params;
  for (const plat::srv::LogEntry& e : plat::srv::StatementLog())
    if (e.action == "NavChannels" || e.action == "HXKChannelsMCW") params.push_back(e.action + "(" + e.params.at(0) + ")");
  EXPECT_EQ(params, (Strings{"NavChannels(" + text + ")", "HXKChannelsMCW(" + text + ")"}));
}

TEST_F(QvrNavigator, AGroupSelectedInTheTreeIsDroppedFromItsMenu) {
  Show(1);
  HTREEITEM groups = Open(Child(Root(), "redogroups"));
  const Strings before = Children(groups);
  // With at least three groups, two or more are left after the drop. The first one listed is the
  // one dropped.
  ASSERT_GE(before.size(), 3u);
  const std::string inactive = before.front();
  ASSERT_TRUE(Tree()->SelectItem(Child(groups, inactive)));
  ASSERT_NE(doc_->GetFocusedObj(), nullptr);
  // The document and the detail view refer to the same object, not to two copies. After the drop
  // both must let go of it, which the checks further down confirm.
  EXPECT_EQ(doc_->GetFocusedObj(), Detail()->GetShownObject());
  responder().ExpectMessage(1000).Answer(IDYES);
  {
    // Picks the drop command. The command runs inside the right click and asks for confirmation
    // there, so the answer had to be lined up before. The chooser ends with the block and does not
    // affect later menus.
    plat::admin::MenuChooser chooser([](const CMenu&) -> UINT { return 40020; });
    Tree()->plat_UserRightClick(Child(groups, inactive));
  }
  EXPECT_EQ(responder().Pending(), 0u);
  EXPECT_EQ(Column("SELECT group_no FROM sim_log_group WHERE group_no = " + inactive), Strings{});
  // The tree was made again; the pane no longer holds the object.
  EXPECT_EQ(doc_->GetFocusedObj(), nullptr);
  EXPECT_EQ(Detail()->GetShownObject(), nullptr);
  // The old handle belonged to the tree before the drop, so the container is looked up and opened
  // again.
  HTREEITEM again = Open(Child(Root(), "redogroups"));
  EXPECT_EQ(Children(again).size(), before.size() - 1);
}

// The container counts as fetched even though its query failed. It is the refresh further down,
// not a second expansion, that fills it.
TEST_F(QvrNavigator, AFailedQueryShowsTheServersTextAndLeavesAnEmptyUsableContainer) {
  Show(1);
  Inject("NavRedoGroups", 600, "the log views are locked");
  responder().ExpectMessageText("the log views are locked").Answer(IDOK);
  HTREEITEM groups = Open(Child(Root(), "redogroups"));
  EXPECT_EQ(responder().Pending(), 0u);
  EXPECT_TRUE(Children(groups).empty());
  EXPECT_TRUE(Tree()->IsFetched(groups));
  // The tree goes on: another container, and the same one after a refresh.
  EXPECT_FALSE(Children(Open(Child(Root(), "tablespaces"))).empty());
  // The injected error would otherwise meet the refresh as well.
  plat::srv::ClearInjections();
  QvrRedoLogGroup group;
  // The object passed along tells which kind has changed; an empty group is enough for that. This
  // refresh refills the container in place, so the handle taken before is still good.
  doc_->UpdateAllViews(nullptr, 3003, &group);
  EXPECT_EQ(Children(groups), Column("SELECT group_no FROM sim_log_group ORDER BY group_no"));
}

TEST_F(QvrNavigator, ARowlessQueryGivesAnEmptyContainer) {
  Show(1);
  Dict("DELETE FROM sim_archived_log");
  HTREEITEM logs = Open(Child(Root(), "archivelogs"));
  // No rows is not an error: no message box was announced to the responder, and the container
  // counts as fetched.
  EXPECT_TRUE(Children(logs).empty());
  EXPECT_TRUE(Tree()->IsFetched(logs));
}

TEST_F(QvrNavigator, TheMenusOfContainersAndInstancesHaveTheirCommandsAndBars) {
  Show(1);
  CoWubSes* rep = AddRepository();
  AddChannel(rep, {"c1", "b_%s_%p", "/tmp/", "DISK", "", "", "", "", "", ""});
  HTREEITEM ts = Open(Child(Root(), "tablespaces"));
  HTREEITEM df = Open(Child(Root(), "datafiles_all"));
  HTREEITEM groups = Open(Child(Root(), "redogroups"));
  // GetChildItem gives the first child, so any instance will do here; the menus depend on its kind
  // and not on which one it is.
  HTREEITEM group = Tree()->GetChildItem(groups);
  HTREEITEM members = Open(Child(group, "redomembers"));
  HTREEITEM channels = Open(Child(Root(), "channels"));
  struct Case {
    const char* what;
    HTREEITEM item;
    std::vector<UINT> ids;
  };
  // The handles are read while this table is built, so the containers had to be opened above it.
  // For redo log groups, members and channels, the instance repeats the container's command and
  // adds its own, as in {40019} and {40019, 40020}. For tablespaces and datafiles the container
  // has no menu and the instance has one.
  const Case cases[] = {
      {"root", Root(), {40033, 0, 40036, 40035}},
      {"control files", Child(Root(), "controlfiles"), {40033, 40032, 40071, 0, 40036}},
      {"tablespaces", ts, {}},
      {"a tablespace", Tree()->GetChildItem(ts), {40033, 0, 40036, 40035}},
      {"datafiles", df, {}},
      {"a datafile", Tree()->GetChildItem(df), {40033, 40032, 0, 40036, 40034, 40035}},
      {"redo log groups", groups, {40019}},
      {"a group", group, {40019, 40020}},
      {"its members", members, {40022}},
      {"a member", Tree()->GetChildItem(members), {40022, 40023}},
      {"archived logs", Child(Root(), "archivelogs"), {40033, 0, 40036}},
      {"channels", channels, {40041}},
      {"a channel", Tree()->GetChildItem(channels), {40041, 40051, 40042}},
      {"jobs", Child(Root(), "hxkjobs"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.item, nullptr);
    EXPECT_EQ(MenuOf(c.item), c.ids);
  }
  std::vector<std::string> texts;
  MenuOf(Tree()->GetChildItem(df), &texts);
  // Bars have no text, so the six entries of a datafile's menu give five texts. They pair up in
  // order: 40033 with message 12023, 40032 with 12026, 40036 with 12024, 40034 with 12027 and
  // 40035 with 12025.
  EXPECT_EQ(texts, (std::vector<std::string>{Msg(12023), Msg(12026), Msg(12024), Msg(12027), Msg(12025)}));
  // The older utility's root has no menu, nor has the file copies' plain
  // group; the file copies' containers have theirs.
  Show(2);
  EXPECT_TRUE(MenuOf(Root()).empty());
  Show(0);
  EXPECT_TRUE(MenuOf(Root()).empty());
  EXPECT_EQ(MenuOf(Child(Root(), "controlfiles")), std::vector<UINT>{45011});
  HTREEITEM copyTs = Open(Child(Root(), "tablespaces"));
  EXPECT_EQ(MenuOf(Tree()->GetChildItem(copyTs)), (std::vector<UINT>{45005, 0, 40064}));
  EXPECT_EQ(MenuOf(Tree()->GetChildItem(Open(Child(Root(), "datafiles_all")))), std::vector<UINT>{40064});
}

TEST_F(QvrNavigator, SelectingAContainerShowsItsListOrThePicture) {
  // A path names the items from below the root down to the container to select. Each case expects
  // either a list, with its action and parameters, or the picture, and the other one of the two to
  // be empty.
  struct Case {
    int method;
    bool mounted;
    std::vector<std::string> path;
    const char* action;
    Strings params;
    const char* picture;
  };
  const char* kPicture = "qvbdataf.bmp";
  const Case cases[] = {
      {1, false, {"redogroups"}, "RedoLogGroupMCWV$", {}, ""},
      {1, false, {"datafiles_all"}, "DatafileBackupMCWV$", {"%"}, ""},
      {1, false, {"archivelogs"}, "AchivedlogsMCWV$", {}, ""},
      {1, true, {"datafiles_all"}, "", {}, kPicture},
      {1, true, {"tablespaces"}, "", {}, kPicture},
      {1, false, {"tablespaces", "SYSTEM", "datafiles_tablespaces"}, "DatafileBackupMCWV$", {"SYSTEM"}, ""},
      {1, false, {"redogroups", "2", "redomembers"}, "RedoLogMemberMCWV$", {"2"}, ""},
      {0, true, {"tablespaces"}, "TablespaceBackupMCW", {}, ""},
      {0, false, {"redogroups"}, "RedoLogGroupMCW", {}, ""},
      {0, true, {"datafiles_all"}, "", {}, kPicture},
      {2, false, {"redogroups", "2", "redomembers"}, "RedoLogMemberMCW", {"2"}, ""},
      {2, false, {"datafiles_all"}, "DatafileBackupMCW", {"%"}, ""},
      {2, false, {"archivelogs"}, "AchivedlogsMCWV$", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.method) + " " + c.path.back() + (c.mounted ? " mounted" : ""));
    // Set here for method 2 as well, since Show leaves its release alone. Release and instance
    // state both have to be in place before Show makes the document.
    plat::srv::sim::SetReleaseCode("DEMO", 6);
    plat::srv::sim::SetInstanceState("DEMO", c.mounted ? plat::srv::InstanceState::Mounted
                                                       : plat::srv::InstanceState::Open);
    Show(c.method);
    HTREEITEM item = Root();
    for (size_t i = 0; i < c.path.size(); ++i) {
      item = Child(item, c.path[i]);
      ASSERT_NE(item, nullptr) << c.path[i];
      // Opens every step but the last. For {"redogroups", "2", "redomembers"} the first two are
      // expanded and the third is just selected, with "2" as the parameter of its list. Selecting
      // alone must fill the detail view, without the container having been fetched.
      if (i + 1 < c.path.size()) Open(item);
    }
    ASSERT_TRUE(Tree()->SelectItem(item));
    EXPECT_EQ(Detail()->GetListAction().str(), c.action);
    EXPECT_EQ(Detail()->GetListParams(), c.params);
    EXPECT_EQ(Detail()->GetBitmapName().str(), c.picture);
    // Tests the first character, so that cases with an empty action, which show the picture, are
    // not asked for a list.
    if (*c.action) {
      ASSERT_NE(Detail()->GetMCW(), nullptr);
      EXPECT_GT(Detail()->GetMCW()->NumRows(), 0);
    }
  }
  plat::srv::sim::SetInstanceState("DEMO", plat::srv::InstanceState::Open);
}

TEST_F(QvrNavigator, TheTablespaceListShowsItsGaugeAndTheDatabaseItsPages) {
  Show(1);
  ASSERT_TRUE(Tree()->SelectItem(Child(Root(), "tablespaces")));
  QvxcDataListWidget* list = Detail()->GetMCW();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->NumRows(), int(Column("SELECT name FROM sim_tablespace").size()));
  EXPECT_EQ(list->GetGaugeColumn(), 4);
  EXPECT_EQ(list->GetGaugeOverColumn(), 3);
  // The "Used" column is drawn as gauges, each filled as far as its
  // percentage: SYSTEM's most of the way, TEMP's not at all.
  QTreeWidget* shown = nullptr;
  // Finds the list from Qt's side, among the tree widgets of all top-level windows, by the control
  // id kept in the property "plat_id". The navigator's own tree may be a widget of this kind too,
  // so the class alone would not do.
  for (QWidget* top : QApplication::topLevelWidgets())
    for (QTreeWidget* t : top->findChildren<QTreeWidget*>())
      if (t->property("plat_id").toInt() == 11201) shown = t;
  ASSERT_NE(shown, nullptr);
  // The column's cells are painted by the gauge, here into a picture of one cell.
  QAbstractItemDelegate* gauge = shown->itemDelegateForColumn(4);
  ASSERT_NE(gauge, nullptr);
  // The gauge column is 4. Column 3, which the list names as the column it is measured over, is
  // drawn as plain text.
  EXPECT_EQ(shown->itemDelegateForColumn(3), nullptr);
  // Measures how much of a gauge is filled. The delegate paints the cell into an image of 200 by
  // 20 pixels, and the blue pixels in row 4 are counted and divided by the width; 100 blue pixels
  // give 0.5. The image is filled white first because a new QImage has undefined contents, and the
  // painter is ended before the pixels are read.
  auto filled = [&](const char* tablespace) {
    for (int r = 0; r < shown->topLevelItemCount(); ++r) {
      if (shown->topLevelItem(r)->text(0) != tablespace) continue;
      QImage cell(200, 20, QImage::Format_RGB32);
      cell.fill(Qt::white);
      QPainter painter(&cell);
      QStyleOptionViewItem option;
      option.rect = cell.rect();
      option.palette = shown->palette();
      gauge->paint(&painter, option, shown->model()->index(r, 4));
      painter.end();
      int n = 0;
      for (int x = 0; x < cell.width(); ++x)
        if (cell.pixelColor(x, 4) == QColor(0, 0, 160)) ++n;
      return double(n) / cell.width();
    }
    // The failure has to be recorded here, since the value -1 alone would pass the check for less
    // than 0.75.
    ADD_FAILURE() << "no row " << tablespace;
    return -1.0;
  };
  // Together with the next line this asks for more than 80 and fewer than 150 blue pixels out of
  // 200. The range leaves room for the frame and the rounding of the drawing.
  EXPECT_GT(filled("SYSTEM"), 0.4);
  EXPECT_LT(filled("SYSTEM"), 0.75);
  EXPECT_EQ(filled("TEMP"), 0.0);
  // The root is the database: its pages in the database's sheet, in the pane.
  ASSERT_TRUE(Tree()->SelectItem(Root()));
  // A dynamic_cast of a null pointer gives null, so this fails both for a missing sheet and for
  // one of another class.
  EXPECT_NE(dynamic_cast<QvoiDatabasePropertySheet*>(Detail()->GetSheet()), nullptr);
  ASSERT_NE(Detail()->GetShownObject(), nullptr);
  EXPECT_EQ(Detail()->GetShownObject()->GetType(), 16387);
  // The control files' object in a sheet without buttons.
  ASSERT_TRUE(Tree()->SelectItem(Child(Root(), "controlfiles")));
  EXPECT_NE(dynamic_cast<QvoDBNoButtons*>(Detail()->GetSheet()), nullptr);
  ASSERT_NE(Detail()->GetShownObject(), nullptr);
  EXPECT_EQ(Detail()->GetShownObject()->GetType(), 2);
  // The channels list runs on the repository with the target's connect string.
  CoWubSes* rep = AddRepository();
  AddChannel(rep, {"c7", "b_%s_%p", "/tmp/", "DISK", "", "", "", "", "", ""});
  ASSERT_TRUE(Tree()->SelectItem(Child(Root(), "channels")));
  EXPECT_EQ(Detail()->GetListAction().str(), "HXKChannelsMCW");
  EXPECT_EQ(Detail()->GetListParams(), Strings{doc_->RetrieveConnectString().str()});
  ASSERT_NE(Detail()->GetMCW(), nullptr);
  EXPECT_EQ(Detail()->GetMCW()->NumRows(), 1);
  Detail()->RefreshMCW();
  // Asks for the list again instead of keeping a pointer from before, as a refresh may replace it.
  ASSERT_NE(Detail()->GetMCW(), nullptr);
  EXPECT_EQ(Detail()->GetMCW()->NumRows(), 1);
}

TEST_F(QvrNavigator, TheFileCopiesListEveryDatafileWithItsGaugeAndAFailedListSaysSo) {
  Show(0);
  ASSERT_TRUE(Tree()->SelectItem(Child(Root(), "datafiles_all")));
  QvxcDataListWidget* list = Detail()->GetMCW();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->NumRows(), int(Column("SELECT name FROM sim_datafile").size()));
  EXPECT_EQ(list->GetGaugeColumn(), 5);
  EXPECT_EQ(list->GetGaugeOverColumn(), 4);
  Show(1);
  // Unlike a failed container query, which shows the server's text, a failed list is reported with
  // a general message. The list is still created, with no rows.
  Inject("TablespaceMCW", 600, "no tablespaces now");
  responder().ExpectMessageText("Error populating MCW").Answer(IDOK);
  ASSERT_TRUE(Tree()->SelectItem(Child(Root(), "tablespaces")));
  EXPECT_EQ(responder().Pending(), 0u);
  ASSERT_NE(Detail()->GetMCW(), nullptr);
  EXPECT_EQ(Detail()->GetMCW()->NumRows(), 0);
}

TEST_F(QvrNavigator, EachObjectTypeGetsItsSheetClass) {
  Show(1);
  // The test of each case is a plain function pointer, which a lambda without captures converts
  // to. Most cases accept derived classes through dynamic_cast. The one for type 5 compares
  // typeid, because it wants the general sheet itself and not a class derived from it.
  struct Case {
    QvoType type;
    bool (*is)(QvoPropertySheet*);
  };
  const Case cases[] = {
      {2, [](QvoPropertySheet* s) { return dynamic_cast<QvoDBNoButtons*>(s) != nullptr; }},
      {4, [](QvoPropertySheet* s) { return dynamic_cast<QvoDBNoButtons*>(s) != nullptr; }},
      {12, [](QvoPropertySheet* s) { return dynamic_cast<QvoDBNoButtons*>(s) != nullptr; }},
      {3, [](QvoPropertySheet* s) { return dynamic_cast<QvrChannelPropertySheet*>(s) != nullptr; }},
      {6, [](QvoPropertySheet* s) { return dynamic_cast<QvrStoredScriptSheet*>(s) != nullptr; }},
      {16387, [](QvoPropertySheet* s) { return dynamic_cast<QvoiDatabasePropertySheet*>(s) != nullptr; }},
      {5, [](QvoPropertySheet* s) { return typeid(*s) == typeid(QvoDBPropertySheet); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // The sheet is created without being shown and belongs to the caller, so it is freed at the
    // end of each round.
    std::unique_ptr<QvoPropertySheet> sheet(Detail()->CreatePropertySheet(c.type, "x", nullptr));
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(c.is(sheet.get()));
  }
  EXPECT_EQ(Detail()->GetTopBitmap().str(), "qvrtop.bmp");
}

TEST_F(QvrNavigator, ADatafileObjectShowsOnlyThePictureWhileMounted) {
  for (bool mounted : {false, true}) {
    SCOPED_TRACE(mounted);
    plat::srv::sim::SetInstanceState("DEMO", mounted ? plat::srv::InstanceState::Mounted
                                                     : plat::srv::InstanceState::Open);
    Show(1);
    HTREEITEM files = Open(Child(Root(), "datafiles_all"));
    ASSERT_TRUE(Tree()->SelectItem(Tree()->GetChildItem(files)));
    EXPECT_EQ(Detail()->GetBitmapName().str(), mounted ? "qvbdataf.bmp" : "");
    // Both sides are truth values: an object is shown exactly when the database is not mounted.
    EXPECT_EQ(Detail()->GetShownObject() != nullptr, !mounted);
    if (!mounted) {
      ASSERT_NE(Detail()->GetSheet(), nullptr);
      EXPECT_EQ(Detail()->GetShownObject()->GetType(), 19);
    }
  }
  plat::srv::sim::SetInstanceState("DEMO", plat::srv::InstanceState::Open);
}

TEST_F(QvrNavigator, AChangedObjectRefreshesItsKindExceptWithFileCopies) {
  for (int method : {1, 2, 0}) {
    SCOPED_TRACE(method);
    Show(method);
    HTREEITEM groups = Open(Child(Root(), "redogroups"));
    const size_t before = Children(groups).size();
    // The new group gets the highest number plus one, so it cannot clash with an existing one. Its
    // sequence of 99 marks it for the DELETE at the end of the round. The container was opened
    // before this, so the tree does not know the row until it is refreshed.
    Dict("INSERT INTO sim_log_group (group_no, thread, sequence, bytes, archived, status) "
         "SELECT max(group_no) + 1, 1, 99, 1048576, 'NO', 'UNUSED' FROM sim_log_group");
    QvrRedoLogGroup group;
    doc_->UpdateAllViews(nullptr, 3003, nullptr);  // no object: nothing to refresh
    EXPECT_EQ(Children(groups).size(), before);
    doc_->UpdateAllViews(nullptr, 3003, &group);
    // With three groups before, methods 1 and 2 now show four, while method 0 still shows three,
    // although the row is in the table.
    EXPECT_EQ(Children(groups).size(), method == 0 ? before : before + 1);
    // Removes the added group again, so that the next method starts from the same rows.
    Dict("DELETE FROM sim_log_group WHERE sequence = 99");
  }
}

TEST_F(QvrNavigator, ANewMemberBelowAGroupNodeGetsThatGroupPreset) {
  Show(1);
  HTREEITEM groups = Open(Child(Root(), "redogroups"));
  const Strings numbers = Children(groups);
  ASSERT_GE(numbers.size(), 2u);
  HTREEITEM group = Child(groups, numbers[1]);
  HTREEITEM members = Open(Child(group, "redomembers"));
  // The group is found from the selected item upwards, so the members container and a single
  // member below it must give the same number. Each round uses a new member object, so no preset
  // carries over.
  for (HTREEITEM item : {members, Tree()->GetChildItem(members)}) {
    ASSERT_TRUE(Tree()->SelectItem(item));
    QvrRedoLogMember member;
    frame_->PreCreateObject(&member, 1);
    EXPECT_TRUE(member.IsGroupPreset());
    // The internal name of a group node is its number as text, which is why it can be converted
    // here.
    EXPECT_EQ(member.GetGroupNumber(), std::stoi(numbers[1]));
  }
  // A node with no group above it and not a group: nothing is preset.
  ASSERT_TRUE(Tree()->SelectItem(Child(Root(), "tablespaces")));
  QvrRedoLogMember member;
  frame_->PreCreateObject(&member, 1);
  EXPECT_FALSE(member.IsGroupPreset());
}

TEST_F(QvrNavigator, AUserOpensADatafilesSheetAndBacksItUpFromTheRightMenu) {
  plat::srv::sim::SetArchiveMode("DEMO", true);
  Show(1);
  // Archive mode was switched on in the simulator; this makes the document read the database's
  // status again before the backup relies on it.
  doc_->RefreshDatabaseStatus();
  CoWubSes* rep = AddRepository();
  AddChannel(rep, {"c1", "b_%s_%p", "$TAMBER_HOME\\", "DISK", "", "", "", "", "", ""});
  // The backup below is confirmed without choosing a channel, so a default one is set up first.
  SetDefault(rep, "c1");
  frame_->SetWindowPos(0, 0, 900, 560);
  frame_->ShowFrame();
  // The tree on the left, the detail view on its right.
  CRect treeRect, detailRect;
  frame_->GetTreeView()->GetWindowRect(&treeRect);
  frame_->GetDetailView()->GetWindowRect(&detailRect);
  // Allows the two panes to overlap by a few pixels. With the detail view starting at 293, a tree
  // ending at 300 passes, as 300 is less than 301; one ending at 301 does not.
  EXPECT_LT(treeRect.right, detailRect.left + 8) << treeRect.left << " " << detailRect.left;
  EXPECT_GT(treeRect.Width(), 0);
  HTREEITEM ts = Open(Child(Root(), "tablespaces"));
  HTREEITEM users = Child(ts, "USERS");
  ASSERT_NE(users, nullptr);
  HTREEITEM files = Open(Child(users, "datafiles_tablespaces"));
  HTREEITEM file = Tree()->GetChildItem(files);
  ASSERT_NE(file, nullptr);
  const std::string name = Tree()->GetNode(file)->GetName().str();
  // The tablespace's datafiles in the detail view, then the datafile's pages.
  ASSERT_TRUE(Tree()->SelectItem(files));
  ASSERT_NE(Detail()->GetMCW(), nullptr);
  EXPECT_EQ(Detail()->GetMCW()->NumRows(), int(Children(files).size()));
  plat::ui::SaveScreenshot(frame_.get(), "qvr-navigator-detail");
  ASSERT_TRUE(Tree()->SelectItem(file));
  ASSERT_NE(Detail()->GetSheet(), nullptr);
  plat::ui::SaveScreenshot(frame_.get(), "qvr-navigator");
  // A double click opens the datafile's sheet.
  responder().ExpectSheet(7175).Call([&](ModalTarget& t) { t.Screenshot("qvr-navigator-datafile"); }).Press(IDCANCEL);
  // The sheet is modal and the call returns after it has closed. What to do in it was therefore
  // given to the responder beforehand.
  Tree()->plat_UserDoubleClick(file);
  EXPECT_EQ(responder().Pending(), 0u);
  // The backup action of the right menu makes the job of that datafile.
  responder().ExpectSheet(7070).Press(IDOK);
  // The sheet and the message that follows it both come up during the right click, so they are
  // announced before it, in the order in which they appear.
  responder().ExpectMessage(14186);
  {
    plat::admin::MenuChooser chooser([](const CMenu&) -> UINT { return 40033; });
    Tree()->plat_UserRightClick(file);
  }
  EXPECT_EQ(responder().Pending(), 0u);
  // The right click has made this datafile the document's focused object, which is what the job
  // was made for.
  EXPECT_EQ(doc_->GetFocusedObjName().str(), name);
  // Waits for the job started above, so that it does not run on past the end of the test.
  EXPECT_TRUE(WaitForJobs());
}

}  // namespace
