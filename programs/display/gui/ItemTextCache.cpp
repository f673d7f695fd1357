/*
 * Measuring and drawing share one static map, keyed by face, height, style bits and text, so
 * ItemTextRect usually creates the entry that DrawItemText then finds. Colour is not part of the
 * key because the painter's pen supplies it at drawing time.
 */
#include "programs/display/gui/ItemTextCache.h"

#include "programs/display/gui/ItemFontSelector.h"

#include <QPainter>
#include <QStaticText>
#include <QTextOption>

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace Kve
{

namespace
{

constexpr std::size_t kMostTexts = 4096;

struct CachedText
{
    QSize size;
    /// Made at the second drawing: a text drawn once (a value of live
    /// data) is cheaper to draw directly.
    std::optional<QStaticText> layout;
    int draws = 0;
};

QTextOption ItemTextOption(const QFontMetrics& metrics)
{
    QTextOption option;
    option.setTabStopDistance(ItemTabStop(metrics));
    option.setWrapMode(QTextOption::NoWrap);
    return option;
}

CachedText& Cached(const ItemFontSelector& fonts, const QString& text)
{
    // References to entries survive later insertions but not the clearing below, so a caller must
    // not hold one across another call.
    static std::unordered_map<QString, CachedText> texts;
    QString key = fonts.Face();
    // The separator keeps neighbouring numbers apart: height 11 with style 2 would otherwise read
    // like height 1 with style 12.
    key += QChar(0x1F);
    key += QString::number(fonts.Height());
    key += QChar(0x1F);
    key += QString::number(fonts.StyleBits());
    key += QChar(0x1F);
    key += text;
    auto found = texts.find(key);
    if (found != texts.end())
        return found->second;
    if (texts.size() >= kMostTexts)
        texts.clear();
    const QFontMetrics& metrics = fonts.Metrics();
    const QRect bounds =
        metrics.boundingRect(QRect(0, 0, 100000, 100000), Qt::TextExpandTabs, text, ItemTabStop(metrics));
    // An empty text still gets one line's height.
    CachedText entry{QSize(bounds.width(), std::max(bounds.height(), metrics.height())), std::nullopt, 0};
    return texts.emplace(std::move(key), std::move(entry)).first->second;
}

} // namespace

int ItemTabStop(const QFontMetrics& metrics)
{
    // An average width of 7 gives stops every 56 pixels; the minimum of 1 keeps the distance above
    // zero.
    return 8 * std::max(1, metrics.averageCharWidth());
}

QRect ItemTextRect(const ItemFontSelector& fonts, int x, int y, const QString& text)
{
    return QRect(QPoint(x, y), Cached(fonts, text).size);
}

void DrawItemText(QPainter& painter, const ItemFontSelector& fonts, const QRect& rect, const QString& text)
{
    // The rectangle holds the whole text, so nothing is clipped. Several
    // lines (spaced with the font's leading) and underlines or strike-outs
    // the kept layout would place differently.
    constexpr int kDecorations = 4 | 8;
    CachedText& cached = Cached(fonts, text);
    // The count rises before the other tests: the first drawing goes direct, the second builds the
    // layout and later ones reuse it.
    if (cached.draws++ == 0 || text.contains(QLatin1Char('\n')) || (fonts.StyleBits() & kDecorations))
    {
        painter.drawText(QRectF(rect), text, ItemTextOption(fonts.Metrics()));
        return;
    }
    if (!cached.layout)
    {
        cached.layout.emplace(text);
        cached.layout->setTextFormat(Qt::PlainText);
        cached.layout->setTextOption(ItemTextOption(fonts.Metrics()));
        // Prepared for the selected font without a transform; a painter with another font would
        // force the layout to be redone.
        cached.layout->prepare(QTransform(), fonts.Font());
    }
    painter.drawStaticText(rect.topLeft(), *cached.layout);
}

} // namespace Kve
