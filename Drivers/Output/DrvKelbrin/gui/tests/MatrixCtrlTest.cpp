// The matrix animation, offscreen: the frame after 100 ticks of 10 ms with
// a fixed seed against its golden image (within a tolerance), a control
// narrower than one column without columns, the sweeps stopping for good
// after the last phrase, and erasing only once more than 10 columns fall.
#include <gtest/gtest.h>

#include "GuiTestSupport.h"

#include "Drivers/Output/DrvKelbrin/gui/CMatrixCtrl.h"

#include <QApplication>
#include <QImage>

#include <cstdlib>
#include <memory>

using Kve::Udp::CMatrixCtrl;

using namespace Kve::Udp::Testing;

TEST(MatrixCtrl, FrameAfterHundredTicksMatchesTheGoldenImage)
{
    App();
    CMatrixCtrl control(nullptr, 7);
    control.resize(160, 320);
    control.SetPhrases(QStringLiteral("Kelbrin,UDP output"));
    control.SetUp();
    control.Advance(100 * 10);
    const QImage frame = control.Frame();
    const QString out = QString::fromStdString(std::string(KVE_BINARY_DIR) + "/kelbrin_matrix.png");
    ASSERT_TRUE(frame.save(out));
    const QImage golden(QString::fromStdString(std::string(KVE_TEST_DATA_DIR) + "/matrix_100_ticks.png"));
    ASSERT_FALSE(golden.isNull());
    EXPECT_LT(DifferentShare(frame.convertToFormat(QImage::Format_RGB32), golden.convertToFormat(QImage::Format_RGB32)),
              0.02);
    EXPECT_GT(control.ActiveColumns(), 0);
}

TEST(MatrixCtrl, NarrowControlHasNoColumns)
{
    App();
    CMatrixCtrl control(nullptr, 1);
    control.resize(8, 200);
    control.SetUp();
    EXPECT_EQ(control.ColumnCount(), 0);
    control.Advance(1000);
    EXPECT_EQ(control.ActiveColumns(), 0);
}

TEST(MatrixCtrl, SweepsStopForGoodAfterTheLastPhrase)
{
    App();
    CMatrixCtrl control(nullptr, 3);
    control.resize(120, 200);
    control.SetPhrases(QStringLiteral("One,Two"));
    control.SetUp();
    QStringList shown;
    for (int ms = 0; ms < 20000 && control.SweepRunning(); ms += 10)
    {
        control.Advance(10);
        if (!control.Phrase().isEmpty() && (shown.isEmpty() || shown.back() != control.Phrase()))
            shown << control.Phrase();
    }
    EXPECT_FALSE(control.SweepRunning());
    EXPECT_EQ(shown, (QStringList{QStringLiteral("One"), QStringLiteral("Two")}));
    control.Advance(5000);
    EXPECT_FALSE(control.SweepRunning());
}

TEST(MatrixCtrl, ErasingStartsOnlyBeyondTenActiveColumns)
{
    App();
    // Eight columns can never exceed ten active ones: none is ever freed.
    CMatrixCtrl control(nullptr, 5);
    control.resize(8 * 19, 400);
    control.SetUp();
    ASSERT_LE(control.ColumnCount(), 10);
    int most = 0;
    for (int i = 0; i < 200; ++i)
    {
        control.Advance(120);
        EXPECT_GE(control.ActiveColumns(), most);
        most = control.ActiveColumns();
    }
    EXPECT_EQ(most, control.ColumnCount());
}
