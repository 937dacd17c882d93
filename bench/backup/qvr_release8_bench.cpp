// Writing 1,000 command files of the recovery tool with their Tcl job
// scripts: a document logged on to the demo server, one release-8 object per
// file (its channel, command id and backup commands, the run block and the
// 25-line script), the files removed between runs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "plat/admin/qvxacredential.h"
#include "plat/admin/qvxadbapp.h"
#include "plat/console/console.h"
#include "plat/registry.h"
#include "plat/server/simulator.h"
#include "plat/sql/cowubses.h"
#include "plat/sql/qveparamset.h"
#include "plat/ui/cwnd.h"
#include "plat/ui/modalresponder.h"
#include "qvrdoc.h"
#include "qvrjob.h"
#include "qvr_bench_env.h"
#include "qvrstartapp.h"
#include "qvrobject.h"

namespace {

namespace fs = std::filesystem;

// Times the writing of command files through QvrObject, one fresh object per file. The main
// function sets up a temporary account, starts the console and the application, logs a document on
// and stores the channel c1 through a second session, on REPOSITORY. It then publishes the
// document and the job folder in these two globals, which the benchmark reads. The globals must be
// set before the benchmarks run, and the document must stay open until they end.
QvrDoc* g_doc = nullptr;
std::string g_temp;

void BM_CommandFilesWithScripts(benchmark::State& state) {
  const int n = int(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      QvrObject obj(18);
      obj.SetCheckChannels(0);
      obj.Init("USERS", g_doc->GetSession(), 0);
      // The index gives each object of a pass its own job name, Bench0 to Bench999 for n = 1000.
      obj.SetUniqueJobName(("Bench" + std::to_string(i)).c_str());
      obj.AddChannel("c1");
      obj.SetTag("T1");
      CString list, id, backup;
      obj.GetAllocateChannelCommands(list);
      obj.GetSetCommandIdCommand(id, 1, 1);
      obj.GetBackupCommand(backup);
      // The channel, command id and backup texts are joined in this order into one block. A failed
      // write ends the whole benchmark with an error, so a partial pass is not reported as a
      // result.
      if (!obj.WriteRunBlock(list + id + backup)) {
        state.SkipWithError("a command file or its script could not be written");
        return;
      }
    }
    // Emptying the folder is kept off the clock, and each pass starts without the files of the one
    // before.
    state.PauseTiming();
    for (const auto& e : fs::directory_iterator(g_temp)) fs::remove(e.path());
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CommandFilesWithScripts)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  char dir[] = "/tmp/qvr-bench-XXXXXX";
  if (!mkdtemp(dir)) return 1;
  const std::string d = dir;
  qvrbench::UseFreshAccount(d);
  // This has to be the same folder that UseFreshAccount creates below TAMBER_HOME, since the
  // benchmark empties it between passes.
  g_temp = d + "/tamber/fenrod/temp";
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
    QvxaDBApp app;
    qvrtest::StartApp(app, password);
    // The first use of the target offers the recovery catalog: go on without one.
    auto& responder = plat::ui::ModalResponder::Instance();
    // The callback holds rc by reference, so a message that arrives during the run still turns the
    // exit status to 1.
    responder.Install([&rc](const std::string& m) {
      std::fprintf(stderr, "qvr_release8_bench: %s\n", m.c_str());
      rc = 1;
    });
    responder.ExpectDialog(63).Press(7375).Press(IDOK);
    {
      QvrDoc doc;
      if (!doc.OnNewDocument()) {
        std::fprintf(stderr, "qvr_release8_bench: the logon to DEMO failed\n");
        rc = 1;
      } else {
        auto s = std::make_unique<CoWubSes>();
        s->OpenSession("SYSTEM", password.c_str(), "REPOSITORY", 0);
        // The session moves into the credential and s is empty afterwards, so the pointer for
        // later use is fetched back from what the document returns.
        CoWubSes* rep = doc.AddCredential(std::make_unique<QvxaCredential>("SYSTEM", password.c_str(), "REPOSITORY",
                                                                           QVXA_ROLE_ADMINISTRATOR, std::move(s), TRUE))
                            ->GetSession();
        QveParamSet p;
        for (const char* v : {"c1", "b_%s_%p", "$TAMBER_HOME\\", "DISK", "", "", "", "", "", "", "*"}) p.AddItem(v);
        rep->DoVoidSQLAction("InsertChannel", &p, nullptr);
        g_doc = &doc;
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        g_doc = nullptr;
      }
      doc.OnCloseDocument();
    }
    responder.Uninstall();
    console.Stop();
  }
  // Runs after the block above has closed, when the document, console and application are already
  // destroyed and no longer need the folder.
  std::system(("rm -rf " + d).c_str());
  return rc;
}
