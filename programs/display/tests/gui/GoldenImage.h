#pragma once
// Offscreen renderings compared with the golden images in tests/data/golden:
// a pixel differs when a channel is off by more than `channelTolerance`;
// at most `pixelFraction` of the pixels may differ (font rasterising moves
// a few edge pixels between machines). The rendering is kept in the temp
// folder for a look; KVE_UPDATE_GOLDEN=1 writes it as the new golden image.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QString>

#include <cstdlib>
#include <unistd.h>

namespace Kve::test
{

inline ::testing::AssertionResult MatchesGolden(const QImage& actual, const QString& name,
                                                int channelTolerance = 40, double pixelFraction = 0.01)
{
    const QString golden = QStringLiteral(KVE_TEST_DATA_DIR "/golden/") + name + QStringLiteral(".png");
    const QString kept = QDir::tempPath() + QStringLiteral("/kve_display_") + QString::number(::getpid())
                         + QStringLiteral("_") + name + QStringLiteral(".png");
    actual.save(kept);
    if (std::getenv("KVE_UPDATE_GOLDEN"))
    {
        QDir().mkpath(QStringLiteral(KVE_TEST_DATA_DIR "/golden"));
        actual.save(golden);
    }
    const QImage expected(golden);
    if (expected.isNull())
        return ::testing::AssertionFailure() << "no golden image " << golden.toStdString();
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32);
    const QImage e = expected.convertToFormat(QImage::Format_ARGB32);
    if (a.size() != e.size())
        return ::testing::AssertionFailure() << "size " << a.width() << "x" << a.height() << " instead of "
                                             << e.width() << "x" << e.height();
    long differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
        {
            const QRgb p = a.pixel(x, y);
            const QRgb q = e.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > channelTolerance || std::abs(qGreen(p) - qGreen(q)) > channelTolerance
                || std::abs(qBlue(p) - qBlue(q)) > channelTolerance || std::abs(qAlpha(p) - qAlpha(q)) > channelTolerance)
                ++differing;
        }
    const long allowed = static_cast<long>(pixelFraction * a.width() * a.height());
    if (differing > allowed)
        return ::testing::AssertionFailure() << differing << " pixels differ from " << golden.toStdString()
                                             << " (rendering kept as " << kept.toStdString() << ")";
    return ::testing::AssertionSuccess();
}

} // namespace Kve::test
