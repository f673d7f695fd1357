#pragma once
// The font and text colour of one layout item: its own face, size and
// style or its parent's where it inherits them, else the display's; its
// colour from the stale state, a translator rule, its own or its parent's
// colour, else the display's text colour. The font is made again only when
// height, face or style change from the previous item of the pass.

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <optional>

class CRynexViewProperty;

namespace Kve
{

/// What an item falls back to: the display's font, style bits, colour and
/// colour mode.
struct ItemFontDefaults
{
    QFont font;
    int styleBits = 0;
    QColor textColour;
    bool s52 = true;
    int colourColumn = 1;
    int textSizeDelta = 0;
    /// The display's text height (a character cell height); 0: the font's cell.
    int cellHeight = 0;
};

class ItemFontSelector
{
public:
    explicit ItemFontSelector(ItemFontDefaults defaults);

    /// Chooses the item's font and colour. `ownStale` is the stale state of
    /// an item without a parent view, which shows its own stale colour.
    void Select(const CRynexViewProperty& view, const CRynexViewProperty* parent, bool ownStale = false);

    const QFont& Font() const { return font_; }
    const QFontMetrics& Metrics() const { return *metrics_; }
    QColor Colour() const { return colour_; }
    int Height() const { return height_; }
    const QString& Face() const { return face_; }
    /// Counts the fonts made, so that a painter takes a font only when it changed.
    int FontsMade() const { return fontsMade_; }
    int StyleBits() const { return style_; }

private:
    QColor ItemColour(const CRynexViewProperty& view, const CRynexViewProperty* parent, bool ownStale) const;
    QColor S52(int index) const;

    ItemFontDefaults defaults_;
    int defaultHeight_ = 18;
    QFont font_;
    std::optional<QFontMetrics> metrics_;
    QColor colour_;
    int height_ = -1;
    QString face_;
    int style_ = -1;
    int fontsMade_ = 0;
};

/// A font of `face` whose character cell is `height` pixels high (6 to
/// 900), with style bits 1 bold, 2 italic, 4 underline, 8 strike-out.
QFont MakeItemFont(const QString& face, int height, int styleBits);

} // namespace Kve
