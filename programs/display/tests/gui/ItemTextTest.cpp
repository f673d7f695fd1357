// Item texts drawn from their kept layouts must look exactly as the
// painter draws them with the same tab stops: the layouts only save time.
#include "layout/CRynexViewProperty.h"
#include "programs/display/gui/ItemFontSelector.h"
#include "programs/display/gui/ItemTextCache.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTextOption>

using namespace Kve;

namespace
{

// Renders one text on a fresh image, either through DrawItemText (`kept`) or with a plain
// QPainter::drawText. Font, pen, background and rectangle are the same on both paths, so a
// differing pixel can come only from the way the text is drawn.
QImage Drawn(const ItemFontSelector& fonts, const QString& text, bool kept)
{
    QImage image(420, 160, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x2F, 0x4F, 0x4F));
    QPainter painter(&image);
    painter.setFont(fonts.Font());
    painter.setPen(QColor(0xFF, 0xFF, 0x80));
    const QRect rect = ItemTextRect(fonts, 7, 5, text);
    if (kept)
        DrawItemText(painter, fonts, rect, text);
    else
    {
        QTextOption option;
        // The painter's own path needs the item's tab distance and no wrapping: with Qt's defaults
        // the tabs would land elsewhere and a line wider than `rect` would break.
        option.setTabStopDistance(ItemTabStop(fonts.Metrics()));
        option.setWrapMode(QTextOption::NoWrap);
        painter.drawText(QRectF(rect), text, option);
    }
    return image;
}

TEST(ItemText, KeptLayoutsDrawWhatThePainterDraws)
{
    const struct
    {
        const char* face;
        int height;
        int style;
    } fonts[] = {{"DejaVu Sans Mono", 14, 0}, {"DejaVu Sans Mono", 18, 1}, {"DejaVu Sans", 6, 2},
                 {"DejaVu Serif", 40, 3},     {"DejaVu Sans", 16, 4},      {"DejaVu Sans Mono", 12, 8}};
    // Covers runs of tabs, a tab after a line break, the empty string and characters outside
    // ASCII.
    const QString texts[] = {QStringLiteral("Depth:\t\t\t"), QStringLiteral("12.40 [m] [Grid]"),
                             QStringLiteral("a\tb\t\tc"), QStringLiteral("Line A Length:\t12.40"),
                             QStringLiteral("two\nlines\tand a tab"), QString(), QStringLiteral("ÄÖÜ ² °")};
    for (const auto& f : fonts)
    {
        const QFont font = MakeItemFont(QString::fromLatin1(f.face), f.height, f.style);
        ItemFontSelector selector({font, f.style, Qt::white, true, 1, 0});
        const CRynexViewProperty view;
        // The selection comes before the drawing, because Drawn takes both font and metrics from
        // the selector.
        selector.Select(view, nullptr);
        for (const QString& text : texts)
        {
            // Twice: the second time from the kept layout.
            for (int pass = 0; pass < 2; ++pass)
                EXPECT_EQ(Drawn(selector, text, true), Drawn(selector, text, false))
                    << f.face << " " << f.height << " style " << f.style << " \"" << text.toStdString() << "\"";
        }
    }
}

} // namespace
