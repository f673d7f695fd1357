/*
 * Builds the crash dialog with given names and checks its texts, its folder button and its
 * rendered picture. The dialog is never shown or run modally: clicks are made in code and the
 * picture comes from grab.
 */
#include "GoldenImage.h"
#include "programs/display/gui/CCrashDialog.h"

#include <gtest/gtest.h>

#include <QPushButton>

using namespace Kve;

namespace
{

TEST(CrashDialog, PlaceholdersAreFilledAndTheFolderOpensAgain)
{
    CCrashDialog dialog(nullptr, QStringLiteral("Tovra"), QStringLiteral("Ordune Display"), QStringLiteral("/tmp/crash"));
    EXPECT_TRUE(dialog.Headline().startsWith(QStringLiteral("Ordune Display has encountered")));
    EXPECT_TRUE(dialog.Text(1).contains(QStringLiteral("recent version of Tovra?")));
    // An opening brace in any of the three texts would mean a placeholder was left unfilled.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(dialog.Text(i).contains(QLatin1Char('{'))) << i;
    // The signal is delivered during click, so both requests are in the list without running an
    // event loop.
    QStringList opened;
    QObject::connect(&dialog, &CCrashDialog::OpenFolderRequested, [&](const QString& folder) { opened << folder; });
    dialog.OpenFolderButton()->click();
    dialog.OpenFolderButton()->click();
    EXPECT_EQ(opened, (QStringList{QStringLiteral("/tmp/crash"), QStringLiteral("/tmp/crash")}));

    CCrashDialog unnamed(nullptr, QString(), QString(), QString());
    EXPECT_TRUE(unnamed.Text(1).contains(QStringLiteral("version of ?"))) << "a gap, no placeholder";
}

TEST(CrashDialog, RendersOffscreen)
{
    CCrashDialog dialog(nullptr, QStringLiteral("Tovra"), QStringLiteral("Ordune Display"), QStringLiteral("/tmp/crash"));
    // A fixed font and pixel size keep the layout independent of the desktop's default font.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    dialog.setFont(font);
    const QImage image = dialog.grab().toImage();
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255)) << "the white band";
    // The row is taken as a fifth of the image height, so a change to the dialog's height or band
    // can move the line away from this point.
    EXPECT_EQ(image.pixel(5, image.height() / 5), qRgb(0, 0, 0)) << "the line under it";
    EXPECT_TRUE(test::MatchesGolden(image, QStringLiteral("crash_dialog"), 40, 0.03));
}

} // namespace
