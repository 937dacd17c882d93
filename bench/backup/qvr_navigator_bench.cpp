// Expanding the all-datafiles container of the backup program's navigator
// tree with 10^3 and 10^4 datafiles in the simulated server: a document
// logged on to a private DEMO with the recovery-tool method, the main
// window made offscreen, its tree built again for each expansion (the query
// and the nodes). The peer is a plain Qt tree beside it in the same window,
// filled from the same query through the SQLite C API each time.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "plat/admin/qvxadbapp.h"
#include "plat/console/console.h"
#include "plat/registry.h"
#include "plat/server/database.h"
#include "plat/server/services.h"
#include "plat/server/simulator.h"
#include "plat/ui/modalresponder.h"
#include "plat/ui/cwnd.h"
#include "qvrapp.h"
#include "qvrdoc.h"
#include "qvrjob.h"
#include "qvr_bench_env.h"
#include "qvrstartapp.h"
#include "plat/admin/qvxadbviews.h"
#include "plat/admin/qvxcrtreectrl.h"
#include "qvrmainframe.h"
#include "bench_ratio.h"

namespace {

namespace fs = std::filesystem;

QvrMainFrame* g_frame = nullptr;

// The target holds n datafiles of its USERS tablespace besides its own.
void SetDatafiles(int n) {
  auto db = plat::srv::Database::Open(plat::srv::ResolveService("DEMO"));
  db->Execute("DELETE FROM sim_datafile WHERE file_id >= 1000");
  db->Execute("BEGIN");
  for (int i = 0; i < n; ++i)
    db->Execute("INSERT INTO sim_datafile (file_id, name, tablespace, status, bytes) VALUES (" +
                std::to_string(1000 + i) + ", '/u09/bench/users" + std::to_string(i) + ".dbf', 'USERS', 'ONLINE', 1048576)");
  db->Execute("COMMIT");
}

void BM_ExpandAllDatafiles(benchmark::State& state) {
  SetDatafiles(int(state.range(0)));
  QvxcRtreeCtrl& tree = *g_frame->GetTreeView()->GetTreeCtrl();
  size_t shown = 0;
  for (auto _ : state) {
    tree.BuildTree(g_frame->GetActiveDocument(), "DEMO");
    HTREEITEM all = nullptr;
    for (HTREEITEM c = tree.GetChildItem(tree.FindItem(tree.GetRootNode())); c; c = tree.GetNextSiblingItem(c))
      if (tree.GetNode(c) && tree.GetNode(c)->GetName() == CString("datafiles_all")) all = c;
    if (!all || !tree.Expand(all, TVE_EXPAND)) {
      state.SkipWithError("the datafiles did not expand");
      return;
    }
    shown = 0;
    for (HTREEITEM c = tree.GetChildItem(all); c; c = tree.GetNextSiblingItem(c)) ++shown;
  }
  if (shown < size_t(state.range(0))) state.SkipWithError("not every datafile was shown");
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["nodes"] = double(shown);
}
BENCHMARK(BM_ExpandAllDatafiles)->Arg(1000)->Arg(10000)->Repetitions(5)->Unit(benchmark::kMillisecond);

// A refresh of the open all-datafiles container: its old rows go and the
// query's rows are shown again (the growth is what counts here).
void BM_RefreshAllDatafiles(benchmark::State& state) {
  SetDatafiles(int(state.range(0)));
  QvxcRtreeCtrl& tree = *g_frame->GetTreeView()->GetTreeCtrl();
  tree.BuildTree(g_frame->GetActiveDocument(), "DEMO");
  HTREEITEM all = nullptr;
  for (HTREEITEM c = tree.GetChildItem(tree.FindItem(tree.GetRootNode())); c; c = tree.GetNextSiblingItem(c))
    if (tree.GetNode(c) && tree.GetNode(c)->GetName() == CString("datafiles_all")) all = c;
  if (!all || !tree.Expand(all, TVE_EXPAND)) {
    state.SkipWithError("the datafiles did not expand");
    return;
  }
  const QvoType type = tree.GetNode(all)->GetQvoType();
  size_t shown = 0;
  for (auto _ : state) {
    tree.RefreshTree(type);
    shown = 0;
    for (HTREEITEM c = tree.GetChildItem(all); c; c = tree.GetNextSiblingItem(c)) ++shown;
  }
  if (shown < size_t(state.range(0))) state.SkipWithError("not every datafile was shown again");
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["nodes"] = double(shown);
}
BENCHMARK(BM_RefreshAllDatafiles)->Arg(1000)->Arg(10000)->Repetitions(5)->Unit(benchmark::kMillisecond);

// The same rows in a plain tree: cleared, a root with the container under it,
// the navigator's query for the container run on the database file, an item
// per row, the container expanded and its children walked.
void BM_PlainTree(benchmark::State& state) {
  SetDatafiles(int(state.range(0)));
  QTreeWidget tree;
  tree.setHeaderHidden(true);
  if (g_frame->GetTreeView()->IsWindowVisible()) tree.show();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(plat::srv::ResolveService("DEMO").target.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) !=
      SQLITE_OK) {
    state.SkipWithError("the database did not open");
    sqlite3_close(db);
    return;
  }
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "SELECT name, tablespace FROM sim_datafile WHERE tablespace LIKE ?1 ORDER BY file_id", -1,
                     &stmt, nullptr);
  size_t shown = 0;
  for (auto _ : state) {
    tree.clear();
    auto* root = new QTreeWidgetItem(&tree, QStringList("DEMO"));
    auto* all = new QTreeWidgetItem(root, QStringList("Datafiles"));
    root->setExpanded(true);
    sqlite3_reset(stmt);
    sqlite3_bind_text(stmt, 1, "%", -1, SQLITE_STATIC);
    while (sqlite3_step(stmt) == SQLITE_ROW)
      new QTreeWidgetItem(all, QStringList(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)))));
    all->setExpanded(true);
    shown = 0;
    for (int i = 0; i < all->childCount(); ++i) shown += all->child(i) != nullptr;
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  if (shown < size_t(state.range(0))) state.SkipWithError("not every datafile was shown");
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["nodes"] = double(shown);
}
BENCHMARK(BM_PlainTree)->Arg(1000)->Arg(10000)->Repetitions(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  char dir[] = "/tmp/qvr-nav-bench-XXXXXX";
  if (!mkdtemp(dir)) return 1;
  const std::string d = dir;
  qvrbench::UseFreshAccount(d);
  int rc = 0;
  {
    QApplication qt(argc, argv);
    plat::ui::InstallQtBackends();
    const std::string password = plat::srv::sim::DemoPassword();
    plat::console::ConsoleOptions options;
    options.runJobs = false;
    plat::console::Console console(options);
    console.Start();
    QvrJob::RegisterServerClass();
    QvrApp app;
    qvrtest::StartApp(app, password);
    auto& responder = plat::ui::ModalResponder::Instance();
    responder.Install([&rc](const std::string& m) {
      std::fprintf(stderr, "qvr_navigator_bench: %s\n", m.c_str());
      rc = 1;
    });
    // The first use of the target offers the recovery catalog: go on without one.
    responder.ExpectDialog(63).Press(7375).Press(IDOK);
    {
      QvrDoc doc;
      if (!doc.OnNewDocument() || doc.GetBackupMethod() != QVR_METHOD_PLOV) {
        std::fprintf(stderr, "qvr_navigator_bench: the logon to DEMO failed\n");
        rc = 1;
      } else {
        // The tree of the main window's panes, as the user sees it.
        QvrMainFrame frame;
        if (!frame.Create(&app, &doc)) {
          std::fprintf(stderr, "qvr_navigator_bench: the main window could not be made\n");
          rc = 1;
        } else {
          app.m_pMainWnd = &frame;
          frame.InitialUpdateFrame();
          g_frame = &frame;
          std::vector<char*> args = bench::Interleaved(argc, argv);
          int n = int(args.size());
          rc = bench::Main(n, args.data(),
                           {{"BM_ExpandAllDatafiles/1000", "BM_PlainTree/1000"},
                            {"BM_ExpandAllDatafiles/10000", "BM_PlainTree/10000"}},
                           {{"BM_ExpandAllDatafiles/10000", "BM_ExpandAllDatafiles/1000"},
                            {"BM_RefreshAllDatafiles/10000", "BM_RefreshAllDatafiles/1000"},
                            {"BM_PlainTree/10000", "BM_PlainTree/1000"}});
          g_frame = nullptr;
          app.m_pMainWnd = nullptr;
        }
      }
      doc.OnCloseDocument();
    }
    responder.Uninstall();
    console.Stop();
  }
  std::system(("rm -rf " + d).c_str());
  return rc;
}
