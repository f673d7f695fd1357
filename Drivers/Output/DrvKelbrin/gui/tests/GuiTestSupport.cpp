/*
 * Gives the window tests one shared application and a tolerant picture comparison.
 */
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Kve::Udp::Testing
{

QApplication& App()
{
    // QApplication keeps references to argc and argv, so they are static and built before it.
    static int argc = 1;
    static char name[] = "kve_kelbrin_gui_tests";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(argc, argv);
    return app;
}

// A channel difference of 48 still passes, 49 counts. Pictures of different size count as wholly
// different.
double DifferentShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) return 1.0;
    long differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
        {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 48 || std::abs(qGreen(p) - qGreen(q)) > 48 ||
                std::abs(qBlue(p) - qBlue(q)) > 48)
                ++differing;
        }
    return static_cast<double>(differing) / (a.width() * a.height());
}

void ExpectLooksLikeGolden(QWidget& widget, const std::string& name)
{
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Saved before the golden image is loaded, so the new picture exists even when the golden one
    // is missing.
    ASSERT_TRUE(image.save(QString::fromStdString(std::string(KVE_BINARY_DIR) + "/" + name + ".png")));
    const QImage golden(QString::fromStdString(std::string(KVE_TEST_DATA_DIR) + "/" + name + ".png"));
    ASSERT_FALSE(golden.isNull()) << name;
    EXPECT_LT(DifferentShare(image, golden.convertToFormat(QImage::Format_RGB32)), 0.02) << name;
}

} // namespace Kve::Udp::Testing
