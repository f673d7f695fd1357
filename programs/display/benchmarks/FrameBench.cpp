// A display frame of 100 text items and 2 images drawn through the cell
// matrix, against a plain painter pass drawing the same texts and images
// (decoded once). The matrix should stay within twice the plain pass.

#include "programs/display/gui/CQMatrix.h"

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
