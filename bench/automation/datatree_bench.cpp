// Expanding a container of n children in the navigator tree, offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <string>

#include "plat/admin/qvxxutility.h"
#include "plat/console/treeserver.h"
#include "plat/registry.h"
#include "plat/ui/cwnd.h"
#include "qvxt/qvxtdatatree.h"

namespace {

using plat::reg::Root;
// Measures how long a QvxtDataTree takes to expand its root when a registered tree server answers
// with n children. The main function points the registry at a temporary folder and writes the node
// structure below this key before a benchmark runs. The benchmark then registers lambdas as the
// answers of Bench.Server, the server named in that structure, and initialises the tree with the
// same key. Only the expansion is timed.
const std::string kBase = "TamberKybConsole\\Navigator\\Bench";

void Registry() {
  std::string s = kBase + "\\Structure\\";
  plat::reg::CreateKey(Root::ClassesRoot, kBase);
  plat::reg::SetString(Root::ClassesRoot, kBase, "RootNode", "Items");
  plat::reg::CreateKey(Root::ClassesRoot, s + "Items\\ServerList\\Bench.Server");
  plat::reg::CreateKey(Root::ClassesRoot, s + "Item\\ServerList\\Bench.Server");
  plat::reg::SetString(Root::ClassesRoot, s + "Item", "Category", "Object");
}

void BM_ExpandContainer(benchmark::State& state) {
  const int n = int(state.range(0));
  auto answers = std::make_shared<plat::console::TreeServerAnswers>();
  // The comma operator stores the comparison first and then returns true: "Items" sets the flag to
  // true and "Item" sets it to false, yet both count as answered.
  answers->hasDynamicChildren = [](const std::string& type, bool* d) { return *d = type == "Items", true; };
  answers->defaultDisplayInfo = [](const std::string&, std::string* name, std::string* icon) {
    *name = "Items";
    *icon = "24210";
    return true;
  };
  answers->children = [n](const std::string&, plat::console::TreeChildren* out) {
    out->rows.reserve(size_t(n));
    // For n = 1000 the rows run from ITEM0 to ITEM999, with the third field cycling through 0, 1
    // and 2.
    for (int i = 0; i < n; ++i) out->rows.push_back({"ITEM" + std::to_string(i), "Item", i % 3});
    return true;
  };
  plat::console::RegisterTreeServer("Bench.Server", answers, std::make_shared<plat::console::TreeServerJournal>());
  QvxtDataTree tree;
  RECT r{0, 0, 300, 400};
  tree.Create(0, r, nullptr, 1);
  tree.Init(QvxnString(kBase.c_str()));
  HTREEITEM root = tree.GetRootItem();
  for (auto _ : state) {
    tree.Expand(root, TVE_EXPAND);
    // The collapse only readies the next pass, so the clock stops for it.
    state.PauseTiming();
    tree.Expand(root, TVE_COLLAPSE);
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_ExpandContainer)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

int main(int argc, char** argv) {
  // The last argument 0 keeps a platform already chosen in the environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  char dir[] = "/tmp/qvxt-bench-XXXXXX";
  if (!mkdtemp(dir)) return 1;
  setenv("TAMBER_REGISTRY", (std::string(dir) + "/registry").c_str(), 1);
  QApplication app(argc, argv);
  plat::ui::InstallQtBackends();
  Registry();
  QvxxUtility::RegisterResource("qvxtr");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::system((std::string("rm -rf ") + dir).c_str());
  return 0;
}
