// Building a 40-control page from its template (offscreen).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <string>

#include "plat/resources.h"
#include "plat/ui/windows.h"

namespace {

// Writes a resource script, parses it and registers the library before the timing, so that an
// iteration covers just creating the dialog and destroying it. The number 500 in the script must
// be the one given to Create.
std::string FortyControls() {
  std::string s = "DIALOG 500 0 0 300 220 \"Forty controls\"\nFONT 8 \"MS Sans Serif\"\n";
  const char* kinds[] = {"STATIC", "EDIT", "BUTTON", "COMBO", "LISTBOX", "BUTTON", "SPIN", "SLIDER"};
  const char* styles[] = {"", "WS_TABSTOP", "BS_AUTOCHECKBOX", "CBS_DROPDOWNLIST", "LBS_EXTENDEDSEL",
                          "BS_AUTORADIOBUTTON", "UDS_AUTOBUDDY UDS_SETBUDDYINT", ""};
  for (int i = 0; i < 40; ++i) {
    // Kind and style share this index, so both arrays must keep the same order: control 13 gets k
    // = 5, a BUTTON with BS_AUTORADIOBUTTON, id 1013, at 77, 67.
    int k = i % 8;
    s += "CONTROL " + std::string(kinds[k]) + " " + std::to_string(1000 + i) + " " + std::to_string(7 + (i % 4) * 70) +
         " " + std::to_string(7 + (i / 4) * 20) + " 60 14 \"Item " + std::to_string(i) + "\" " + styles[k] + "\n";
  }
  return s + "END\n";
}

void BM_BuildFortyControlPage(benchmark::State& state) {
  auto lib = std::make_shared<plat::res::ResourceLibrary>(plat::res::ParseResourceScript(FortyControls(), "bench.rc"));
  lib->name = "bench";
  plat::ui::RegisterResourceLibrary(lib);
  for (auto _ : state) {
    CDialog dlg;
    if (!dlg.Create(500)) state.SkipWithError("template did not build");
    benchmark::DoNotOptimize(dlg.m_hWnd);
    dlg.DestroyWindow();
  }
}
BENCHMARK(BM_BuildFortyControlPage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must come before QApplication, which picks its platform while it is built; the 0 keeps a value
  // already set in the environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  plat::ui::InstallQtBackends();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
