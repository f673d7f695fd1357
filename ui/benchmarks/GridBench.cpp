// The grid against QTableView on the same data in the same run: sizing
// columns to 10 000 x 20 cells, and paging through 100 000 virtual rows.
// Target: within twice QTableView's time.
#include "ui/GridCtrl.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QPainter>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{

// Creates the one QApplication on first use; widgets and fonts need it, so the benchmarks call
// this before anything else.
QApplication& App()
{
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "kve_ui_bench";
    static char* argv[] = {name, nullptr};
    // The platform is chosen in the QApplication constructor, so the variable must be set before
    // it; a value from the environment wins.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

constexpr int kRows = 10000, kCols = 20, kVirtualRows = 100000;

// Both sizing benchmarks take their texts from here, so they measure equal strings: row 3, column
// 2 gives "cell 47".
std::string CellText(int r, int c)
{
    return "cell " + std::to_string(r * 7 + c * 13 % 1000);
}

void BM_GridAutoSizeColumns(benchmark::State& state)
{
    App();
    CGridCtrl grid(kRows, kCols, 1, 1);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            grid.SetItemText(r, c, CellText(r, c));
    // Filling the 200 000 cells happens before this loop and is not timed.
    for (auto _ : state)
        grid.AutoSizeColumns();
}
BENCHMARK(BM_GridAutoSizeColumns)->Unit(benchmark::kMillisecond);

void BM_TableViewResizeColumns(benchmark::State& state)
{
    App();
    // The model takes ownership of the items set below.
    QStandardItemModel model(kRows, kCols);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            model.setItem(r, c, new QStandardItem(QString::fromStdString(CellText(r, c))));
    QTableView view;
    view.setModel(&model);
    // Measure every row, as the grid does.
    view.horizontalHeader()->setResizeContentsPrecision(-1);
    for (auto _ : state)
        view.resizeColumnsToContents();
}
BENCHMARK(BM_TableViewResizeColumns)->Unit(benchmark::kMillisecond);

// Computes its cells on request and stores none. Its row count, five columns and formula match the
// grid's callback, so the two scrolling benchmarks stay comparable; change them together.
class VirtualModel : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex& = {}) const override { return kVirtualRows; }
    int columnCount(const QModelIndex& = {}) const override { return 5; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return QString::number(index.row() * 10 + index.column());
    }
};

void BM_GridScrollVirtualRows(benchmark::State& state)
{
    App();
    CGridCtrl grid;
    grid.resize(600, 400);
    grid.SetVirtualMode(true);
    // Row 42, column 3 gives "423", as in VirtualModel::data.
    grid.SetCallbackFunc([](GridDispInfo* info, LPARAM) {
        info->item.text = std::to_string(info->item.row * 10 + info->item.col);
        return true;
    }, 0);
    grid.SetRowCount(kVirtualRows);
    grid.SetColumnCount(5);
    grid.SetFixedRowCount(1);
    grid.show();
    QImage image(600, 400, QImage::Format_RGB32);
    for (auto _ : state)
    {
        grid.OnVScroll(6);
        // One timed iteration covers 200 scroll-and-draw steps, so the reported time is for all of
        // them together.
        for (int page = 0; page < 200; ++page)
        {
            grid.OnVScroll(3);
            // The painter ends with each pass; an image accepts only one active painter at a time.
            QPainter painter(&image);
            grid.OnDraw(&painter);
        }
    }
}
BENCHMARK(BM_GridScrollVirtualRows)->Unit(benchmark::kMillisecond);

void BM_TableViewScrollVirtualRows(benchmark::State& state)
{
    App();
    VirtualModel model;
    QTableView view;
    view.resize(600, 400);
    view.setModel(&model);
    view.show();
    QImage image(600, 400, QImage::Format_RGB32);
    for (auto _ : state)
    {
        // Back to the top, so that every iteration pages through the same rows.
        view.verticalScrollBar()->setValue(0);
        for (int page = 0; page < 200; ++page)
        {
            view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
            // Renders at once into the image instead of waiting for a paint event, like the direct
            // OnDraw call on the grid's side.
            view.viewport()->render(&image);
        }
    }
}
BENCHMARK(BM_TableViewScrollVirtualRows)->Unit(benchmark::kMillisecond);

} // namespace
