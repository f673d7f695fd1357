// A display frame of 100 text items and 2 images drawn through the cell
// matrix, against a plain painter pass drawing the same texts and images
// (decoded once). The matrix should stay within twice the plain pass; the
// layout frame adds what the view does per item (texts, fonts, aligned
// columns).

#include "layout/CRynexItem.h"
#include "layout/ItemCatalogue.h"
#include "online/CRynexEncode.h"
#include "programs/display/gui/CQMatrix.h"
#include "programs/display/gui/LayoutItemDrawing.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace
{

const char* const kChart = KVE_BENCH_DATA_DIR "/chart.png";

QFont DisplayFont()
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(14);
    return font;
}

void MatrixFrame(benchmark::State& state)
{
    Kve::CQMatrix matrix;
    QImage frame(800, 600, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
    {
        QPainter painter(&frame);
        painter.setFont(DisplayFont());
        matrix.Setup(DisplayFont(), Qt::white, frame.rect(), 0, 1, Kve::CQMatrix::DefaultFlags);
        const Kve::CellSize cell = matrix.Cell();
        for (int i = 0; i < 100; ++i)
            painter.drawText((i % 4) * 20 * cell.width, (i / 4 + 1) * cell.height, QStringLiteral("Depth:\t12.40 m"));
        matrix.DrawImage(painter, kChart, 2, 60, 100, 50, 50);
        matrix.DrawImage(painter, kChart, 10, 60, 100, 60, 40);
    }
}
BENCHMARK(MatrixFrame);

/// 100 labelled values in four aligned columns and two images, as the view
/// draws a layout: texts composed, fonts selected and columns measured on
/// every frame. With `newValues` every value changes from frame to frame,
/// as live data does.
void DrawLayout(benchmark::State& state, bool newValues)
{
    CRynexEncode output;
    output.Layout.header.display.SetAlignValues(2);
    auto add = [&output](int itemId, int row, int column) -> CRynexViewProperty& {
        auto item = std::make_unique<CRynexItem>(itemId);
        item->valueText = "12.40";
        item->property.viewProperty = std::make_unique<CRynexViewProperty>();
        item->property.viewProperty->row = row;
        item->property.viewProperty->column = column;
        CRynexViewProperty& view = *item->property.viewProperty;
        output.Layout.AddItem(std::move(item));
        return view;
    };
    for (int i = 0; i < 100; ++i)
        add(96, i / 4 + 1, (i % 4) * 20 + 1);
    int imageId = 0;
    while (imageId < kItemCatalogueEnd && !(GetItemTypeFlags(imageId) & ItemFlag::Background))
        ++imageId;
    for (const int row : {2, 10})
    {
        CRynexViewProperty& view = add(imageId, row, 60);
        view.viewType = 0;
        view.percentage = 100;
        output.Layout.items.back()->property.fileName = kChart;
    }
    output.RebuildItems();
    Kve::CQMatrix matrix;
    QImage frame(800, 600, QImage::Format_ARGB32_Premultiplied);
    const Kve::ItemDrawingStyle style{{DisplayFont(), 0, Qt::white, true, 1, 0}, false};
    int frameNumber = 0;
    for (auto _ : state)
    {
        if (newValues)
        {
            ++frameNumber;
            for (int i = 0; i < 100; ++i)
                output.Items[static_cast<std::size_t>(i)]->valueText = std::to_string(frameNumber * 100 + i);
        }
        QPainter painter(&frame);
        matrix.Setup(DisplayFont(), Qt::white, frame.rect(), 0, 1, Kve::CQMatrix::DefaultFlags);
        Kve::DrawLayoutGraphics(painter, matrix, output, style);
        benchmark::DoNotOptimize(Kve::DrawLayoutItems(painter, matrix, output, style));
    }
}

void LayoutFrame(benchmark::State& state)
{
    DrawLayout(state, false);
}
BENCHMARK(LayoutFrame);

void LayoutFrameNewValues(benchmark::State& state)
{
    DrawLayout(state, true);
}
BENCHMARK(LayoutFrameNewValues);

void PlainFrame(benchmark::State& state)
{
    const QImage chart(QString::fromLatin1(kChart));
    QImage frame(800, 600, QImage::Format_ARGB32_Premultiplied);
    const QFontMetrics metrics(DisplayFont());
    for (auto _ : state)
    {
        QPainter painter(&frame);
        painter.setFont(DisplayFont());
        for (int i = 0; i < 100; ++i)
            painter.drawText((i % 4) * 20 * metrics.averageCharWidth(), (i / 4 + 1) * metrics.height(),
                             QStringLiteral("Depth:\t12.40 m"));
        painter.drawImage(QPoint(500, 20), chart);
        painter.drawImage(QPoint(500, 150), chart);
    }
}
BENCHMARK(PlainFrame);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
