// Pasting 10^3 and 10^4 rows into the grid control, and the same number of
// column names typed into the trailing row of a new table's column grid
// (offscreen, on a private DEMO server), beside a plain Qt grid taking the
// same names into its trailing row and writing the CREATE statement of all
// its rows again after each name, as the sheet's SQL panel shows it. Both
// sides time only the typing and the statements: not the sheet's or the
// plain grid's making, showing and closing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableWidget>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_demo.h"
#include "bench_ratio.h"
#include "plat/admin/qvopropertysheet.h"
#include "plat/console/schemamanager.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/modalresponder.h"
#include "plat/ui/windows.h"
#include "qvos/qvostable.h"
#include "qvos/qvostbge.h"

namespace {

void BM_GridPasteRows(benchmark::State& state) {
  const long rows = long(state.range(0));
  for (auto _ : state) {
    CMmtx grid;
    grid.Create(0, CRect(0, 0, 600, 400), nullptr, 1);
    grid.SetUp(6, 0);
    for (long r = 0; r < rows; ++r) {
      grid.InsertRow(r);
      grid.SetCellText(0, r, CString(("C" + std::to_string(r)).c_str()));
      grid.SetCellText(1, r, "VARCHAR2");
      grid.SetCellText(2, r, "10");
    }
    benchmark::DoNotOptimize(grid.GetRowCount());
  }
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_GridPasteRows)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ColumnGridTypedNames(benchmark::State& state) {
  bench::TheDemo();
  CoWubSes session;
  if (session.OpenSession("SYSTEM", plat::srv::sim::DemoPassword().c_str(), "DEMO", 0) != 0) {
    state.SkipWithError("no DEMO session");
    return;
  }
  auto& responder = plat::ui::ModalResponder::Instance();
  responder.Install([&](const std::string& m) { state.SkipWithError(m.c_str()); });
  const long names = long(state.range(0));
  for (auto _ : state) {
    // Only the typing is timed, as on the plain grid: the sheet's open and
    // close (and the host made and dropped around it) are not.
    state.PauseTiming();
    long shown = 0;
    {
      plat::console::SchemaManager host(&session);
      host.RegisterKind<QvosTable>();
      QvoSessObject* t = host.New(39, "SYSTEM");
      responder.ExpectSheet(IDD_TB_GENERAL)
          .Call([&](plat::ui::ModalTarget& m) {
            // Named as the plain grid's table is, the sheet renders the whole CREATE after each name.
            m.SetText(IDC_TB_NAME, "TABLE1");
            auto* page = dynamic_cast<QvosTBGeneralPage*>(t->GetPropertySheet()->GetPage(0));
            CMmtx& g = page->GetColumnGrid();
            const long name = page->GridColumn(QvosTBGeneralPage::kName);
            state.ResumeTiming();
            for (long r = 0; r < names; ++r) g.plat_TypeText(name, r, CString(("C" + std::to_string(r)).c_str()));
            state.PauseTiming();
            shown = g.GetRowCount();
            const std::string last = "\"C" + std::to_string(names - 1) + "\" VARCHAR2(10)";
            if (t->GetSQLText().str().rfind("CREATE TABLE \"SYSTEM\".\"TABLE1\"", 0) != 0 ||
                t->GetSQLText().str().find(last) == std::string::npos)
              shown = -1;
          })
          .Press(2);
      host.ShowSheet(t);
    }
    state.ResumeTiming();
    if (shown != names + 1) state.SkipWithError("the grid did not take every name, or no CREATE shows them");
  }
  responder.Uninstall();
  session.CloseSession();
  state.SetItemsProcessed(state.iterations() * names);
}
BENCHMARK(BM_ColumnGridTypedNames)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The peer: a plain grid whose trailing row takes each name and gets the
// next trailing row with the defaults, the names also kept in a list from
// which the statement of every column is written again after each name.
void BM_PlainGridTypedNames(benchmark::State& state) {
  const long names = long(state.range(0));
  size_t length = 0;
  for (auto _ : state) {
    // Making, showing and dropping the grid are not timed, as the sheet's open and close are not.
    state.PauseTiming();
    auto made = std::make_unique<QTableWidget>(1, 6);
    QTableWidget& grid = *made;
    grid.show();
    state.ResumeTiming();
    std::vector<std::string> columns;
    std::string sql;
    for (long r = 0; r < names; ++r) {
      const std::string name = "C" + std::to_string(r);
      grid.setItem(int(r), 0, new QTableWidgetItem(QString::fromStdString(name)));
      grid.insertRow(int(r) + 1);
      grid.setItem(int(r) + 1, 1, new QTableWidgetItem("VARCHAR2"));
      grid.setItem(int(r) + 1, 2, new QTableWidgetItem("10"));
      columns.push_back(name);
      sql = "CREATE TABLE \"SYSTEM\".\"TABLE1\" (";
      for (size_t k = 0; k < columns.size(); ++k) {
        if (k) sql += ", ";
        sql += '"';
        sql += columns[k];
        sql += "\" VARCHAR2(10)";
      }
      sql += ")";
      length = sql.size();
    }
    benchmark::DoNotOptimize(length);
    state.PauseTiming();
    made.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * names);
}
BENCHMARK(BM_PlainGridTypedNames)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  plat::ui::InstallQtBackends();
  return bench::Main(argc, argv,
                     {{"BM_ColumnGridTypedNames/1000", "BM_PlainGridTypedNames/1000"},
                      {"BM_ColumnGridTypedNames/10000", "BM_PlainGridTypedNames/10000"}},
                     {{"BM_ColumnGridTypedNames/10000", "BM_ColumnGridTypedNames/1000"},
                      {"BM_PlainGridTypedNames/10000", "BM_PlainGridTypedNames/1000"},
                      {"BM_GridPasteRows/10000", "BM_GridPasteRows/1000"}});
}
