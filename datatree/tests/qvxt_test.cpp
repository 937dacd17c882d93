// The navigator tree against a registry of node types and two stand-in tree servers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>

#include "plat/admin/qvxcrightmenu.h"
#include "plat/ui/cmenu.h"
#include "plat/ui/cwnd.h"
#include "plat/ui/oledragdrop.h"
#include "qvxt/qvxtnode.h"
#include "qvxt/qvxtoledriver.h"
#include "qvxt/qvxtproxy.h"
#include "qvxt/qvxtproxyserver.h"
#include "qvxt/qvxttdroptarget.h"
#include "qvxtfixture.h"

namespace qvxt_test {
namespace {

class QvxtTree : public NavigatorTest {};

TEST_F(QvxtTree, RootLoadsAndExpansionFetchesChildrenFromBothServers) {
  StandardRegistry();
  QvxtDataTree* t = MakeTree();
  ASSERT_TRUE(t->Init(QvxnString(base().c_str())));
  HTREEITEM root = t->GetRootItem();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(t->GetItemText(root).str(), "Network");
  EXPECT_EQ(Children(root), std::vector<std::string>{"Dummy"});
  ASSERT_TRUE(t->Expand(root, TVE_EXPAND));
  EXPECT_EQ(Children(root), std::vector<std::string>{"Databases"});
  HTREEITEM dbs = Child(root, "Databases");
  ASSERT_TRUE(t->Expand(dbs, TVE_EXPAND));
  EXPECT_EQ(Children(dbs), (std::vector<std::string>{"DB1", "DB2", "DB3", "LSNR"}));
  EXPECT_EQ(journal->Count("GetChildren"), 2);  // one call to each server
  // Expanding again fetches again; collapsing leaves only the placeholder.
  t->Expand(dbs, TVE_COLLAPSE);
  EXPECT_EQ(Children(dbs), std::vector<std::string>{"Dummy"});
  t->Expand(dbs, TVE_EXPAND);
  EXPECT_EQ(journal->Count("GetChildren"), 4);
  // The nodes' contexts and images.
  HTREEITEM db2 = Child(dbs, "DB2");
  EXPECT_EQ(t->GetNodeContext(db2).GetContextString().str(),
            "0\tNetwork\tNetwork\t\n0\tDatabases\tDatabases\t\n0\tDatabase\tDB2\t\n[\t]");
  const QvxtProxy* db = QvxtProxyServer::GetProxy("Database");
  int image = 0, sel = 0;
  t->GetItemImage(db2, image, sel);
  EXPECT_EQ(image, db->GetFirstImage() + 2);
  EXPECT_EQ(db->GetImageCount(), 3);
}

TEST_F(QvxtTree, ServerThatKeepsAnsweringMoreStopsAtTheBound) {
  StandardRegistry();
  int calls = 0;
  s2->children = [&](const std::string&, TreeChildren* out) {
    ++calls;
    out->rows = {{"X" + std::to_string(calls), "Listener", 0}};
    out->more = true;
    return true;
  };
  QvxtDataTree* t = MakeTree();
  ASSERT_TRUE(t->Init(QvxnString(base().c_str())));
  t->Expand(t->GetRootItem(), TVE_EXPAND);
  HTREEITEM dbs = Child(t->GetRootItem(), "Databases");
  ASSERT_TRUE(t->Expand(dbs, TVE_EXPAND));
  EXPECT_EQ(calls, QvxtOleDriver::kMaxMoreCalls);
  EXPECT_TRUE(TraceHas("The tree server Test.Server2 answered \"more\" 1000 times for Databases; the children were cut "
                       "there."));
  EXPECT_EQ(int(Children(dbs).size()), 3 + QvxtOleDriver::kMaxMoreCalls);
}

TEST_F(QvxtTree, ServerAskedAgainWhileMoreIsSet) {
  StandardRegistry();
  int calls = 0;
  s2->children = [&](const std::string&, TreeChildren* out) {
    ++calls;
    out->rows = {{"L" + std::to_string(calls), "Listener", 0}};
    out->more = calls < 3;
    out->columns = 2;  // no image column: offset 0 for all
    return true;
  };
  QvxtDataTree* t = MakeTree();
  ASSERT_TRUE(t->Init(QvxnString(base().c_str())));
  t->Expand(t->GetRootItem(), TVE_EXPAND);
  HTREEITEM dbs = Child(t->GetRootItem(), "Databases");
  t->Expand(dbs, TVE_EXPAND);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(Children(dbs), (std::vector<std::string>{"DB1", "DB2", "DB3", "L1", "L2", "L3"}));
}

TEST_F(QvxtTree, DamagedChildrenAnswerIsRefusedAndTheTreeStaysUsable) {
  StandardRegistry();
  s2->childrenRaw = [](const std::string&, VARIANT* set, long* more) {
    set->vt = VT_I4;  // not a data set
    set->lVal = 7;
    *more = 0;
    return true;
  };
  QvxtDataTree* t = MakeTree();
  ASSERT_TRUE(t->Init(QvxnString(base().c_str())));
  t->Expand(t->GetRootItem(), TVE_EXPAND);
  HTREEITEM dbs = Child(t->GetRootItem(), "Databases");
  ASSERT_TRUE(t->Expand(dbs, TVE_EXPAND));
  EXPECT_EQ(Children(dbs), (std::vector<std::string>{"DB1", "DB2", "DB3"}));
  EXPECT_TRUE(TraceHas("The tree server Test.Server2 gave a damaged children list for Databases; it was left out."));
  HTREEITEM db1 = Child(dbs, "DB1");
  EXPECT_TRUE(t->Expand(db1, TVE_EXPAND));
  EXPECT_EQ(Children(db1), (std::vector<std::string>{"SYSTEM", "USERS"}));
}

// ---- node types from the registry ----

TEST_F(QvxtTree, NodeTypeRegistryRules) {
  struct Case {
    TypeSpec type;
    int category;
    BOOL multi;
  } cases[] = {
      {{"Databases", "", {"Test.Server1"}}, QvxtProxy::Label, TRUE},
      {{"Database", "", {"Test.Server1"}}, QvxtProxy::Object, TRUE},
      {{"Svc", "service", {"Test.Server1"}, {}, "false"}, QvxtProxy::Service, FALSE},
      {{"Fold", "Folder", {"Test.Server1"}, {}, "no"}, QvxtProxy::Label, TRUE},
  };
  QvxtProxyServer::Init(QvxnString(structure().c_str()));
  for (const auto& c : cases) {
    AddType(c.type);
    const QvxtProxy* p = QvxtProxyServer::GetProxy(QvxnString(c.type.name.c_str()));
    ASSERT_NE(p, nullptr) << c.type.name;
    EXPECT_EQ(p->GetCategory(), c.category) << c.type.name;
    EXPECT_EQ(p->AllowMultiSelect(), c.multi) << c.type.name;
  }
  EXPECT_TRUE(TraceHas("WARNING: Registry Category entry of Fold is invalid."));
  // No server list: the type cannot be made, each time it is asked.
  AddType({"Lonely", "Object", {}});
  EXPECT_EQ(QvxtProxyServer::GetProxy("Lonely"), nullptr);
  EXPECT_EQ(QvxtProxyServer::GetProxy("Lonely"), nullptr);
  EXPECT_EQ(TraceCount("ERROR: No servers specified for"), 2);
}

TEST_F(QvxtTree, MissingImageFallsBackToTheFolderWithAWarning) {
  QvxtProxyServer::Init(QvxnString(structure().c_str()));
  AddType({"Ghost", "Object", {"Test.Server1"}});
  s1->defaultDisplayInfo = [](const std::string&, std::string* name, std::string* icon) {
    *name = "Ghost";
    *icon = "99999;nonsense";
    return true;
  };
  const QvxtProxy* p = QvxtProxyServer::GetProxy("Ghost");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetFirstImage(), 0);
  EXPECT_EQ(p->GetImageCount(), QvxtProxyServer::GetBuiltInImageCount());
  EXPECT_TRUE(TraceHas("WARNING: Image '99999' not found."));
  EXPECT_TRUE(TraceHas("WARNING: Image 'nonsense' not found."));
  EXPECT_TRUE(TraceHas("WARNING: No icon provided for Ghost.  Defaulting to folder."));
  // Folder images: group of four kept, open and filtered chosen.
  EXPECT_EQ(p->GetFolderImage(1, 1, 5), 7);
  EXPECT_EQ(p->GetFolderImage(0, 0, 2), 0);
}

TEST_F(QvxtTree, ImageOffsetOutOfRangeUsesTheFirstImage) {
  StandardRegistry();
  QvxtProxyServer::Init(QvxnString(structure().c_str()));
  const QvxtProxy* p = QvxtProxyServer::GetProxy("Tablespace");
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->GetImageCount(), 3);
  EXPECT_EQ(p->GetImage(3), p->GetFirstImage());
  EXPECT_TRUE(TraceHas("WARNING: Icon value 3 out of range for Tablespace."));
  EXPECT_EQ(p->GetImage(2), p->GetFirstImage() + 2);
  EXPECT_EQ(p->GetFolderImage(1, 0, 5), -1);
}

// ---- combination of two servers ----

TEST_F(QvxtTree, AnswersOfTwoServersCombine) {
  QvxtProxyServer::Init(QvxnString(structure().c_str()));
  AddType({"Both", "Object", {"Test.Server1", "Test.Server2"}});
  const QvxtProxy* p = QvxtProxyServer::GetProxy("Both");
  ASSERT_NE(p, nullptr);
  YuqTreeContext ctx;
  ctx.AddNodeInfo("Both", "b", 0, "");

  s1->iconOffset = [](const std::string&, long* o) { return *o = 3, true; };
  s2->iconOffset = [](const std::string&, long* o) { return *o = 5, true; };
  plat::ui::ClearTrace();
  EXPECT_EQ(p->GetImageOffset(ctx), 3);
  EXPECT_EQ(TraceCount("WARNING: A second server handled Both GetIconOffset()."), 1);

  struct Allow {
    bool a, b, expect;
  } allows[] = {{true, false, false}, {false, true, false}, {true, true, true}};
  for (const auto& c : allows) {
    s1->allowExpand = [c](const std::string&, bool, bool* v) { return *v = c.a, true; };
    s2->allowExpand = [c](const std::string&, bool, bool* v) { return *v = c.b, true; };
    BOOL allow = TRUE;
    ASSERT_TRUE(QvxtOleDriver::GetAllowExpand(p, ctx, FALSE, &allow, -1));
    EXPECT_EQ(bool(allow), c.expect) << c.a << c.b;
  }

  struct Drag {
    long a, b, expect;
    bool replaced;
  } drags[] = {{0, 2, 2, true}, {1, 2, 1, false}};
  for (const auto& c : drags) {
    s1->dragOver = [c](auto&, auto&, long, long, long, long* e) { return *e = c.a, true; };
    s2->dragOver = [c](auto&, auto&, long, long, long, long* e) { return *e = c.b, true; };
    plat::ui::ClearTrace();
    DWORD effect = 9;
    ASSERT_TRUE(p->DoDragOver(ctx, ctx, 0, CPoint(1, 2), &effect));
    EXPECT_EQ(long(effect), c.expect);
    EXPECT_EQ(TraceHas("Original Server's return value replaced!"), c.replaced);
  }

  s1->menuActions = [](const std::string&, bool standard, std::vector<TreeMenuEntry>* out) {
    if (!standard) *out = {{"One", 11}, {"Two", 12}};
    return true;
  };
  s2->menuActions = [](const std::string&, bool standard, std::vector<TreeMenuEntry>* out) {
    if (!standard) *out = {{"Three", 13}, {"Four", 14}};
    return true;
  };
  CStringArray texts;
  CUIntArray ids, servers;
  ASSERT_TRUE(QvxtOleDriver::GetMenuActions(p, ctx, FALSE, &texts, &ids, &servers, -1));
  ASSERT_EQ(ids.GetSize(), 5);
  const unsigned wantIds[] = {11, 12, 0, 13, 14};
  const unsigned wantServers[] = {0, 0, 1, 1, 1};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ids.GetAt(i), wantIds[i]) << i;
    EXPECT_EQ(servers.GetAt(i), wantServers[i]) << i;
  }
  EXPECT_EQ(texts.GetAt(2).str(), "");
}

// ---- menus ----

TEST_F(QvxtTree, MenuCommandIdsFollowTheRange) {
  StandardRegistry();
  s1->menuActions = [](const std::string&, bool standard, std::vector<TreeMenuEntry>* out) {
    if (!standard)
      *out = {{"Startup", 21}, {"Shutdown", 22}};
    else
      *out = {{"", long(kQvxtCreate)}, {"", long(kQvxtRemove)}};
    return true;
  };
  QvxtDataTree* t = MakeTree(1000, 1100);
  ASSERT_TRUE(t->Init(QvxnString(base().c_str())));
  t->Expand(t->GetRootItem(), TVE_EXPAND);
  HTREEITEM dbs = Child(t->GetRootItem(), "Databases");
  t->Expand(dbs, TVE_EXPAND);
  t->plat_UserClick(Child(dbs, "DB1"));
  ASSERT_EQ(t->BuildMenuState(), 5);
  const UINT want[] = {1099, 1098, 0, 1001, 1004};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(t->GetMenuCommandIds().GetAt(i), want[i]) << i;
  EXPECT_EQ(t->GetMenuTexts().GetAt(3).str(), "&Create...");
  EXPECT_EQ(t->GetMenuTexts().GetAt(4).str(), "&Remove");

  // The context menu lists them; choosing an entry runs it on its server.
  std::vector<UINT> shown;
  plat::admin::MenuChooser chooser([&](const CMenu& m) {
    for (const auto& it : m.Items()) shown.push_back(it.id);
    return 1098u;
  });
  t->plat_UserRightClick(Child(dbs, "DB1"));
  EXPECT_EQ(shown, (std::vector<UINT>{1099, 1098, 0, 1001, 1004}));
  EXPECT_EQ(journal->Count("DoMenuAction 0x16 Shutdown|"), 1);
  long help = 0;
  t->BuildMenuState();
  EXPECT_TRUE(t->GetMenuHelp(1004, 0, &help));
  EXPECT_EQ(help, 0x20000 + 44502);
  CCmdUI unknown(1050);
  t->OnUpdateMenuN(&unknown);
  EXPECT_FALSE(unknown.enabled);
}

TEST_F(QvxtTree, FilterIsNotOfferedToATypeWithDefaultChildren) {
  QvxtProxyServer::Init(QvxnString(structure().c_str()));
  AddType({"Parent", "Object", {"Test.Server1"}, {"Kid"}});
  s1->defaultMenuActions = [](const std::string&, bool standard, std::vector<TreeMenuEntry>* out) {
    if (standard) *out = {{"", long(kQvxtCreate)}, {"", long(kQvxtRemove)}, {"", long(kQvxtFilter)}};
    return true;
  };
  const QvxtProxy* p = QvxtProxyServer::GetProxy("Parent");
  ASSERT_NE(p, nullptr);
  YuqTreeContext ctx;
  int ext = -1;
  CStringArray texts;
  CUIntArray ids, servers;
  p->GetMenuActions(ctx, &ext, &texts, &ids, &servers);
  EXPECT_EQ(ext, 0);
  ASSERT_EQ(ids.GetSize(), 2);
  EXPECT_EQ(ids.GetAt(0), kQvxtCreate);
  EXPECT_EQ(ids.GetAt(1), kQvxtRemove);
}

TEST_F(QvxtTree, DeleteKeyRunsRevokeBeforeRemove) {
  StandardRegistry();
  s1->defaultMenuActions = [](const std::string& type, bool standard, std::vector<TreeMenuEntry>* out) {
    if (type == "Database" && standard) *out = {{"", long(kQvxtRevoke)}, {"", long(kQvxtRemove)}};
    return true;
  };
  QvxtDataTree* t = MakeTree();
  ASSERT_TRUE(t->Init(QvxnString(base().c_str())));
  t->Expand(t->GetRootItem(), TVE_EXPAND);
  HTREEITEM dbs = Child(t->GetRootItem(), "Databases");
  t->Expand(dbs, TVE_EXPAND);
  EXPECT_TRUE(TraceHas("WARNING: Attempting to use both Revoke & Remove menus.  Only Revoke used."));
  t->plat_UserClick(Child(dbs, "DB2"));
  t->plat_UserKey(VK_DELETE);
  EXPECT_EQ(journal->Count("DoMenuAction 0xff000040 |"), 2);  // revoke, to both servers
  EXPECT_EQ(journal->Count("DoMenuAction 0xff000080"), 0);
  // Insert: create is not offered, so the beep sounds.
  int beeps = plat::ui::BeepCount();
  t->plat_UserKey(VK_INSERT);
  EXPECT_EQ(plat::ui::BeepCount(), beeps + 1);
  EXPECT_EQ(plat::ui::LastBeep(), MB_ICONEXCLAMATION);
}

// ---- selection ----

TEST_F(QvxtTree, ShiftAndControlSelectSiblingsOfOneType) {
  StandardRegistry();
  QvxtDataTree* t = MakeTree();
  ASSERT_TRUE(t->Init(QvxnString(base().c_str())));
  t->Expand(t->GetRootItem(), TVE_EXPAND);
  HTREEITEM dbs = Child(t->GetRootItem(), "Databases");
  t->Expand(dbs, TVE_EXPAND);
  HTREEITEM db1 = Child(dbs, "DB1"), db2 = Child(dbs, "DB2"), db3 = Child(dbs, "DB3"), ls = Child(dbs, "LSNR");
  t->plat_UserClick(db1);
  ASSERT_EQ(t->GetNumSelected(), 1);
  {
    plat::ui::SimulatedKeys shift(true, false);
    t->plat_UserClick(db3);
  }
  ASSERT_EQ(t->GetNumSelected(), 3);
  EXPECT_EQ(t->GetSelectedItem(0), db1);
  EXPECT_EQ(t->GetTreeContext().GetNumSubContext(), 3);
  EXPECT_TRUE(t->GetItemState(db2, TVIS_SELECTED) & TVIS_SELECTED);
  {
    // Control on a node of another type: the selection stays.
    plat::ui::SimulatedKeys control(false, true);
    t->plat_UserClick(ls);
  }
  EXPECT_EQ(t->GetNumSelected(), 3);
  EXPECT_EQ(t->CTreeCtrl::GetSelectedItem(), db1);
  EXPECT_FALSE(t->GetItemState(ls, TVIS_SELECTED) & TVIS_SELECTED);
  {
    // Control on a selected one takes it out.
    plat::ui::SimulatedKeys control(false, true);
    t->plat_UserClick(db2);
  }
  EXPECT_EQ(t->GetNumSelected(), 2);
  EXPECT_FALSE(t->GetItemState(db2, TVIS_SELECTED) & TVIS_SELECTED);
  // A plain click selects one.
  t->plat_UserClick(ls);
  EXPECT_EQ(t->GetNumSelected(), 1);
  EXPECT_EQ(t->GetSelectedItem(0), ls);
}

// ---- filter dialog ----

TEST_F(QvxtTree, FilterDialogSetsTheNodesFilter) {
  StandardRegistry();
  QvxtDataTree* t = MakeTree();
  ASSERT_TRUE(t->Init(QvxnString(base().c_str())));
  t->Expand(t->GetRootItem(), TVE_EXPAND);
  HTREEITEM dbs = Child(t->GetRootItem(), "Databases");
  t->Expand(dbs, TVE_EXPAND);
  HTREEITEM db1 = Child(dbs, "DB1");
  QvxtNode* node = t->GetNode(db1);
  responder().ExpectDialog(24201).Press(2);
  EXPECT_FALSE(node->SetFilter());
  responder().ExpectDialog(24201).SetText(24202, "SYS%").Press(1);
  EXPECT_TRUE(node->SetFilter());
  EXPECT_EQ(node->GetNodeContext().GetFilter(-1).str(), "SYS%");
  EXPECT_EQ(node->GetNodeContext().GetSize(), 3);
  responder().ExpectDialog(24201).SetCheck(24203, 1).Press(1);
  EXPECT_TRUE(node->SetFilter());
  EXPECT_EQ(node->GetFilter().str(), "");
  responder().ExpectDialog(24201).Press(1);
  EXPECT_FALSE(node->SetFilter());  // nothing changed
}

// ---- refreshing ----

TEST_F(QvxtTree, RefreshTreeActions) {
  StandardRegistry();
  QvxtDataTree* t = MakeTree();
  ASSERT_TRUE(t->Init(QvxnString(base().c_str())));
  HTREEITEM root = t->GetRootItem();
  t->Expand(root, TVE_EXPAND);
  HTREEITEM dbs = Child(root, "Databases");
  t->Expand(dbs, TVE_EXPAND);
  YuqTreeContext db2 = t->GetNodeContext(Child(dbs, "DB2"));
  int atRoot = -1;
  // 1: expands afresh.
  journal->Clear();
  t->RefreshTree(db2, 1, &atRoot);
  EXPECT_EQ(atRoot, 0);
  EXPECT_EQ(journal->Count("GetChildren"), 2);  // both servers of the type
  EXPECT_TRUE(t->GetItemState(Child(dbs, "DB2"), TVIS_EXPANDED) & TVIS_EXPANDED);
  // 2: collapses.
  t->RefreshTree(db2, 2, &atRoot);
  EXPECT_EQ(Children(Child(dbs, "DB2")), std::vector<std::string>{"Dummy"});
  // 3 at the Databases folder: a new database appears, a gone one goes.
  s1->children = [](const std::string& ctx, TreeChildren* out) {
    if (ctx.find("Database\t") == std::string::npos) out->rows = {{"DB1", "Database", 0}, {"DB9", "Database", 0}};
    return true;
  };
  t->RefreshTree(t->GetNodeContext(dbs), 3, &atRoot);
  EXPECT_EQ(Children(dbs), (std::vector<std::string>{"DB1", "DB9", "LSNR"}));
  // 4: deletes the item.
  t->RefreshTree(t->GetNodeContext(Child(dbs, "LSNR")), 4, &atRoot);
  EXPECT_EQ(Children(dbs), (std::vector<std::string>{"DB1", "DB9"}));
  // 3 with the root's own context refreshes only the root's subtree, not at the root.
  t->RefreshTree(t->GetNodeContext(root), 3, &atRoot);
  EXPECT_EQ(atRoot, 0);
  EXPECT_EQ(Children(root), std::vector<std::string>{"Databases"});
  // 4 with the root's context deletes the root.
  t->RefreshTree(t->GetNodeContext(root), 4, &atRoot);
  EXPECT_EQ(atRoot, 1);
  EXPECT_EQ(t->GetRootItem(), nullptr);
}

// ---- clipboard and drag ----

TEST_F(QvxtTree, CopyPasteAndDragCarryTheContextWithinTheProcess) {
  StandardRegistry();
  std::string dropped;
  s1->drop = [&](const std::string& dragged, const std::string& target, long) {
    dropped = dragged + "=>" + target;
    return true;
  };
  s1->dragOver = [](auto&, auto&, long, long, long, long* e) { return *e = DROPEFFECT_COPY, true; };
  QvxtDataTree* t = MakeTree();
  ASSERT_TRUE(t->Init(QvxnString(base().c_str())));
  t->Expand(t->GetRootItem(), TVE_EXPAND);
  HTREEITEM dbs = Child(t->GetRootItem(), "Databases");
  t->Expand(dbs, TVE_EXPAND);
  HTREEITEM db1 = Child(dbs, "DB1"), db3 = Child(dbs, "DB3");
  std::string c1 = t->GetNodeContext(db1).GetContextString().str();
  std::string c3 = t->GetNodeContext(db3).GetContextString().str();

  t->plat_UserClick(db1);
  t->OnCopy();
  EXPECT_TRUE(IsClipboardFormatAvailable(QvxttDropTarget::GetDdtClipFormat()));
  t->plat_UserClick(db3);
  CCmdUI paste;
  t->OnUpdatePaste(&paste);
  EXPECT_TRUE(paste.enabled);
  t->OnPaste();
  EXPECT_EQ(dropped, c1 + "=>" + c3);

  // A drag from DB3 dropped on DB1.
  dropped.clear();
  RECT r{};
  ASSERT_TRUE(t->GetItemRect(db1, &r, TRUE));
  DROPEFFECT result = 0;
  plat::ui::DragLoop loop([&](COleDataObject& data, DROPEFFECT) {
    return result = plat::ui::DeliverDrop(t, data, 0, CPoint(r.left + 3, r.top + 3));
  });
  t->plat_UserBeginDrag(db3);
  EXPECT_EQ(result, DROPEFFECT_COPY);
  EXPECT_EQ(dropped, c3 + "=>" + c1);
}

TEST_F(QvxtTree, ForeignOrDamagedDragDataIsRefused) {
  StandardRegistry();
  s1->dragOver = [](auto&, auto&, long, long, long, long* e) { return *e = DROPEFFECT_COPY, true; };
  QvxtDataTree* t = MakeTree();
  ASSERT_TRUE(t->Init(QvxnString(base().c_str())));
  HTREEITEM root = t->GetRootItem();
  RECT r{};
  ASSERT_TRUE(t->GetItemRect(root, &r, TRUE));
  CPoint at(r.left + 3, r.top + 3);
  YuqTreeContext ctx;
  ctx.AddNodeInfo("Database", "DB1", 0, "");
  HGLOBAL good = nullptr;
  ASSERT_TRUE(QvxttDropTarget::CvtContextToGlobal(ctx, &good));
  const size_t goodSize = GlobalSize(good);

  struct Case {
    const char* what;
    std::function<void(unsigned char*, size_t)> damage;
  } cases[] = {
      {"another process", [](unsigned char* p, size_t) { p[4] ^= 0x5a; }},
      {"bad magic", [](unsigned char* p, size_t) { p[0] = 'X'; }},
      {"length past the end", [](unsigned char* p, size_t) { p[8] = 0xff, p[9] = 0xff; }},
  };
  for (const auto& c : cases) {
    HGLOBAL h = GlobalAlloc(GHND, goodSize);
    auto* d = static_cast<unsigned char*>(GlobalLock(h));
    std::memcpy(d, GlobalLock(good), goodSize);
    GlobalUnlock(good);
    c.damage(d, goodSize);
    GlobalUnlock(h);
    YuqTreeContext out;
    out.AddNodeInfo("Keep", "me", 0, "");
    EXPECT_FALSE(QvxttDropTarget::CvtGlobalToContext(h, &out)) << c.what;
    EXPECT_EQ(out.GetInternalName(0).str(), "Keep") << c.what;
    COleDataSource src;
    src.CacheGlobalData(QvxttDropTarget::GetDdtClipFormat(), h);
    COleDataObject data;
    data.Attach(&src);
    journal->Clear();
    EXPECT_EQ(plat::ui::DeliverDrop(t, data, 0, at), DROPEFFECT_NONE) << c.what;
    EXPECT_EQ(journal->Count("DoDragOver"), 0) << c.what;
  }
  // Data of another format: no effect, no server asked.
  COleDataSource other;
  HGLOBAL h = GlobalAlloc(GHND, 4);
  other.CacheGlobalData(RegisterClipboardFormat("Some Other Format"), h);
  COleDataObject data;
  data.Attach(&other);
  journal->Clear();
  EXPECT_EQ(plat::ui::DeliverDragOver(t, data, 0, at), DROPEFFECT_NONE);
  EXPECT_EQ(journal->Count("DoDragOver"), 0);
  // A null handle leaves the context as it was.
  YuqTreeContext keep;
  keep.AddNodeInfo("Keep", "me", 0, "");
  EXPECT_FALSE(QvxttDropTarget::CvtGlobalToContext(nullptr, &keep));
  EXPECT_EQ(keep.GetSize(), 1);
  // The good block goes through.
  COleDataSource src;
  src.CacheGlobalData(QvxttDropTarget::GetDdtClipFormat(), good);
  COleDataObject gd;
  gd.Attach(&src);
  EXPECT_EQ(plat::ui::DeliverDragOver(t, gd, 0, at), DROPEFFECT_COPY);
}

TEST_F(QvxtTree, DestroyingTheLastTreeReleasesTheDrivers) {
  StandardRegistry();
  MakeTree();
  ASSERT_TRUE(tree()->Init(QvxnString(base().c_str())));
  EXPECT_GT(QvxtOleDriver::DriverCount(), 0);
  DropTree();
  EXPECT_EQ(QvxtDataTree::LiveTrees(), 0);
  EXPECT_EQ(QvxtOleDriver::DriverCount(), 0);
  EXPECT_GT(journal->Count("NotifyParentCollapsed"), 0);
  // A later tree makes them anew.
  MakeTree();
  ASSERT_TRUE(tree()->Init(QvxnString(base().c_str())));
  tree()->Expand(tree()->GetRootItem(), TVE_EXPAND);
  EXPECT_GT(QvxtOleDriver::DriverCount(), 0);
}

TEST_F(QvxtTree, ScreenshotOfAnExpandedTree) {
  StandardRegistry();
  QvxtDataTree* t = MakeTree();
  ASSERT_TRUE(t->Init(QvxnString(base().c_str())));
  t->Expand(t->GetRootItem(), TVE_EXPAND);
  HTREEITEM dbs = Child(t->GetRootItem(), "Databases");
  t->Expand(dbs, TVE_EXPAND);
  t->Expand(Child(dbs, "DB2"), TVE_EXPAND);
  t->plat_UserClick(Child(dbs, "DB1"));
  {
    plat::ui::SimulatedKeys shift(true, false);
    t->plat_UserClick(Child(dbs, "DB2"));
  }
  t->ShowWindow(SW_SHOW);
  const std::string dir = UseScreenshotDir();
  std::string file = plat::ui::SaveScreenshot(t, "qvxt_tree");
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(access(file.c_str(), R_OK), 0);
}

}  // namespace
}  // namespace qvxt_test
