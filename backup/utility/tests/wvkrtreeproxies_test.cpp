// The utility's tree proxies: the queries each node runs by the database's
// state, the rows handed back, and the context-menu entries.
#include "wvkrtreeproxies.h"

#include <gtest/gtest.h>

#include <memory>

#include "plat/admin/qvxcrightmenu.h"
#include "plat/server/simulator.h"
#include "plat/ui/trace.h"
#include "qvrmessages.h"
#include "qvrnavtest.h"

using namespace qvrtest;

namespace {

class WvkProxies : public QvrNavTest {
 protected:
  void SetUp() override {
    QvrNavTest::SetUp();
    UseMethod(2);
  }
  void Mount() {
    plat::srv::sim::SetInstanceState("DEMO", plat::srv::InstanceState::Mounted);
    doc_->UpdateDatabaseStatus();
    ASSERT_TRUE(doc_->IsDatabaseMounted());
    plat::srv::ClearStatementLog();
  }
  // The parameters of the last logged query of that action.
  Strings ParamsOf(const char* action) {
    Strings p;
    for (const plat::srv::LogEntry& e : plat::srv::StatementLog())
      if (e.action == action) p = e.params;
    return p;
  }
  // Fetches through a node below parent; answers the rows' count (-1: none).
  int FetchRows(QvxcRtreeCtrlNode& node, short* status = nullptr) {
    QveDataSet* rows = nullptr;
    short s = node.GetProxy()->Fetch(&rows, &node);
    if (status) *status = s;
    std::unique_ptr<QveDataSet> owned(rows);
    return rows ? rows->NumRows() : -1;
  }
};

TEST_F(WvkProxies, OpenDatabaseRunsThePlainForms) {
  QvxcRtreeCtrlNode root("DEMO", 16387, Session(), nullptr, nullptr);
  QvxcRtreeCtrlNode ts("tablespaces", 18, nullptr, &root, new WvkRtreeProxyTSBackup);
  QvxcRtreeCtrlNode all("datafiles_all", 19, nullptr, &root, new WvkRtreeProxyDF_AllBackup);
  QvxcRtreeCtrlNode system("SYSTEM", 18, nullptr, &ts, nullptr);
  QvxcRtreeCtrlNode hidden("datafiles", 19, nullptr, &system, nullptr, FALSE);
  QvxcRtreeCtrlNode ofSystem("datafiles_tablespaces", 19, nullptr, &hidden, new WvkRtreeProxyDF_TSBackup);
  plat::ui::ClearTrace();
  EXPECT_EQ(FetchRows(ts), 3);
  EXPECT_EQ(FetchRows(all), 5);
  EXPECT_EQ(ParamsOf("NavDatafiles"), (Strings{"%"}));
  EXPECT_EQ(FetchRows(ofSystem), 2);
  EXPECT_EQ(ParamsOf("NavDatafiles"), (Strings{"SYSTEM"}));
  EXPECT_EQ(Queried(), (Strings{"NavTablespaces", "NavDatafiles", "NavDatafiles"}));
  const Strings traces = plat::ui::TraceLines();
  auto has = [&](const std::string& t) {
    for (const std::string& l : traces)
      if (l.find(t) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("WvkRtreeProxyTSBackup::Fetch - get data"));
  EXPECT_TRUE(has("WvkRtreeProxyDF_AllBackup::Fetch - get data"));
  EXPECT_TRUE(has("WvkRtreeProxyDF_TSBackup::Fetch - get data"));
}

TEST_F(WvkProxies, MountedDatabaseRunsTheVDollarFormsButRedoGroupsStay) {
  Mount();
  QvxcRtreeCtrlNode root("DEMO", 16387, Session(), nullptr, nullptr);
  QvxcRtreeCtrlNode ts("tablespaces", 18, nullptr, &root, new WvkRtreeProxyTSBackup);
  QvxcRtreeCtrlNode all("datafiles_all", 19, nullptr, &root, new WvkRtreeProxyDF_AllBackup);
  QvxcRtreeCtrlNode groups("redogroups", 9, nullptr, &root, new WvkRtreeProxyRDGBackup);
  QvxcRtreeCtrlNode group("2", 9, nullptr, &groups, nullptr);
  QvxcRtreeCtrlNode members("redomembers", 10, nullptr, &group, new WvkRtreeProxyRDMBackup);
  EXPECT_EQ(FetchRows(ts), 3);
  EXPECT_EQ(FetchRows(all), 5);
  EXPECT_EQ(FetchRows(groups), 3);
  EXPECT_EQ(FetchRows(members), 2);
  EXPECT_EQ(ParamsOf("NavDatafilesV$"), (Strings{"%"}));
  EXPECT_EQ(ParamsOf("NavRedoLogfiles"), (Strings{"2"}));
  EXPECT_EQ(Queried(), (Strings{"NavTablespacesV$", "NavDatafilesV$", "NavRedoGroups", "NavRedoLogfiles"}));
}

TEST_F(WvkProxies, ArchivedLogsAndControlFilesNeverTouchTheSession) {
  // A node without any session: the proxies hand back an empty set.
  QvxcRtreeCtrlNode logs("archivelogs", 12, nullptr, nullptr, new WvkRtreeProxyArchiveLogBackup);
  QvxcRtreeCtrlNode files("controlfiles", 2, nullptr, nullptr, new WvkRtreeProxyCFBackup);
  plat::ui::ClearTrace();
  short status = -1;
  EXPECT_EQ(FetchRows(logs, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(FetchRows(files, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(plat::srv::StatementLog().empty());
  const Strings traces = plat::ui::TraceLines();
  int cf = 0, al = 0;
  for (const std::string& l : traces) {
    cf += l.find("WvkRtreeProxyCFBackup::Fetch - get data") != std::string::npos;
    al += l.find("ArchiveLog") != std::string::npos;
  }
  EXPECT_EQ(cf, 1);
  EXPECT_EQ(al, 0);
}

TEST_F(WvkProxies, AServerErrorShowsOneMessageAndFetchAnswersZero) {
  Inject("NavRedoGroups", 1219, "QMR-01219: database not open");
  QvxcRtreeCtrlNode root("DEMO", 16387, Session(), nullptr, nullptr);
  QvxcRtreeCtrlNode groups("redogroups", 9, nullptr, &root, new WvkRtreeProxyRDGBackup);
  responder().ExpectMessageText("QMR-01219: database not open").Answer(IDOK);
  short status = -1;
  EXPECT_EQ(FetchRows(groups, &status), -1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(responder().Pending(), 0u);
}

// A window whose context menu the proxy fills, as the tree's window does.
class MenuWindow : public CWnd, public QvxcRightMenu::Client {
 public:
  MenuWindow(QvxcRtreeCtrlNode* node, bool instance) : node_(node), instance_(instance) {}
  LRESULT OnRmAddToMenu(WPARAM wParam, LPARAM) override {
    auto* menu = reinterpret_cast<QvxcRightMenu*>(wParam);
    QvxcRtreeProxy* proxy = node_->GetProxy();
    result_ = instance_ ? proxy->AddToRightMenuChildInst(node_, 0, menu) : proxy->AddToRightMenu(node_, 0, menu);
    return 0;
  }
  int result_ = -1;

 private:
  QvxcRtreeCtrlNode* node_;
  bool instance_;
};

TEST_F(WvkProxies, RedoLogMenusAddTheirCommands) {
  auto text = [](UINT n) { return GetAppMessage(n).str(); };
  struct Case {
    QvxcRtreeProxy* proxy;
    bool instance;
    std::vector<std::pair<UINT, std::string>> items;
  } cases[] = {
      {new WvkRtreeProxyRDGBackup, false, {{30396, text(12028)}}},
      {new WvkRtreeProxyRDGBackup, true, {{30396, text(12028)}, {30397, text(12029)}}},
      {new WvkRtreeProxyRDMBackup, false, {{30398, text(12028)}}},
      {new WvkRtreeProxyRDMBackup, true, {{30398, text(12028)}, {30399, text(12029)}}},
      {new WvkRtreeProxyTSBackup, true, {}},
      {new WvkRtreeProxyDF_AllBackup, true, {}},
      {new WvkRtreeProxyArchiveLogBackup, true, {}},
      {new WvkRtreeProxyCFBackup, false, {}},
  };
  for (Case& c : cases) {
    QvxcRtreeCtrlNode node("n", 9, Session(), nullptr, c.proxy);
    MenuWindow window(&node, c.instance);
    std::vector<std::pair<UINT, std::string>> seen;
    plat::admin::MenuChooser chooser([&](const CMenu& m) {
      for (const auto& it : m.Items()) seen.emplace_back(it.id, it.text.str());
      return UINT(0);
    });
    QvxcRightMenu menu(0, CPoint(0, 0), &window);
    EXPECT_EQ(window.result_, 0);
    if (c.items.empty())
      EXPECT_EQ(menu.GetMenu()->GetMenuItemCount(), 0);
    else
      EXPECT_EQ(seen, c.items);
  }
  EXPECT_EQ(text(12028), "&Create...");
}

}  // namespace
