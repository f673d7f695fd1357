// The batch table of 500 batches: the page model filled into the grid
// control, against the same texts and colours in a QStandardItemModel
// shown by a QTableView, in the same run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>

#include "programs/export/wizard/gui/GridFill.h"
#include "programs/export/wizard/model/CBatchTable.h"
#include "ui/GridCtrl.h"

using namespace Kve::Wizard;

namespace {

QApplication& App() {
  // QApplication keeps a reference to argc and uses argv for as long as it lives, so both are
  // static like the application itself.
  static int argc = 1;
  static char name[] = "kve_export_wizard_bench";
  static char* argv[] = {name, nullptr};
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Built on the first call, once the platform variable is set, because Qt reads it during
  // construction. Both benchmarks share this one object, as Qt allows one application at a time.
  static QApplication app(argc, argv);
  return app;
}

std::vector<Kve::Export::CBatch> Batches(int count) {
  std::vector<Kve::Export::CBatch> batches(static_cast<std::size_t>(count));
  const double origin = CKVETime::FromDateTime(2024, 3, 1, 0, 0, 0.0).TotalSeconds();
  for (int i = 0; i < count; ++i) {
    auto& b = batches[std::size_t(i)];
    b.sequenceNumber = i + 1;
    b.databaseFile.path = "/survey/Line" + std::to_string(i) + ".db";
    // Starts lie 600 s apart and each batch lasts 550 s, which leaves a gap of 50 s: i = 2 runs
    // from 00:20:00 to 00:29:10.
    b.databaseFile.start = CKVETime::FromTotalSeconds(origin + i * 600.0);
    b.databaseFile.end = CKVETime::FromTotalSeconds(origin + i * 600.0 + 550.0);
    b.databaseFile.size = 1u << 20;
    b.runInSeconds = 10.0;
    // The two flags run on different periods: this one is set at i = 3, 10, 17, the exclusion at
    // 5, 16, 27, and i = 38 is the first batch with both.
    b.continuesPrevious = i % 7 == 3;
    b.excludedFromExport = i % 11 == 5;
  }
  return batches;
}

// Red sits in the lowest byte, so 0x0000FF becomes QColor(255, 0, 0).
QColor ToQColor(Colour c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

void FillBatchTableIntoGrid(benchmark::State& state) {
  App();
  const auto batches = Batches(500);
  BatchTableOptions options;
  options.now = CKVETime::FromSystemClockUtc();
  // One grid serves all iterations, so a pass measures refilling it; the table is built anew each
  // time and its cost counts too.
  CGridCtrl grid;
  for (auto _ : state) {
    CBatchTable table;
    table.FillBatchTable(batches, options);
    FillGrid(grid, table.Rows(), 1, 1);
    grid.AutoSizeColumns();
  }
}
BENCHMARK(FillBatchTableIntoGrid)->Unit(benchmark::kMillisecond);

void FillStandardItemModel(benchmark::State& state) {
  App();
  const auto batches = Batches(500);
  BatchTableOptions options;
  options.now = CKVETime::FromSystemClockUtc();
  QTableView view;
  for (auto _ : state) {
    CBatchTable table;
    table.FillBatchTable(batches, options);
    auto* model = new QStandardItemModel(int(table.Rows().size()), CBatchTable::kColumns, &view);
    for (std::size_t r = 0; r < table.Rows().size(); ++r)
      for (std::size_t c = 0; c < table.Rows()[r].size(); ++c) {
        const Cell& cell = table.Rows()[r][c];
        auto* item = new QStandardItem(QString::fromStdString(cell.text));
        if (cell.fg != kDefaultColour) item->setForeground(ToQColor(cell.fg));
        if (cell.bg != kDefaultColour) item->setBackground(ToQColor(cell.bg));
        model->setItem(int(r), int(c), item);
      }
    // A view does not delete the model it is given. The old one goes after the new one is set, and
    // on the first pass it is null, which delete accepts.
    QAbstractItemModel* old = view.model();
    view.setModel(model);
    view.resizeColumnsToContents();
    delete old;
  }
}
BENCHMARK(FillStandardItemModel)->Unit(benchmark::kMillisecond);

}  // namespace
