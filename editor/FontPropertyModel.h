#pragma once
// The font page's rows over an item's view property: font name, size,
// text colour (palette or RGB row, by the layout's colour mode) and the
// four style bits, each of name, size and colour possibly inherited from
// the display settings or the parent item; and the font the sample shows.

#include "core/ColourTable.h"
#include "editor/PropertyGridModel.h"

#include <cstdint>
#include <string>
#include <vector>

class CQDisplay;
class CRynexViewProperty;

enum class FontContext
{
    None,
    ParentItem,
    SubItem,
    PlainItem,
};

struct FontSample
{
    std::string fontName;
    int points = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeThrough = false;
    COLORREF text = 0;
    COLORREF background = 0;
};

class FontPropertyModel : public PropertyGridModel
{
public:
    enum Row
    {
        NameRow,
        SizeRow,
        PaletteColourRow,
        RgbColourRow,
        BoldRow,
        ItalicRow,
        UnderlineRow,
        StrikeRow,
        kRows,
    };

    /// `fontNames`: the fonts offered; `parent` only for a sub-item.
    FontPropertyModel(CRynexViewProperty& view, FontContext context,
                      const CRynexViewProperty* parent, const CQDisplay& display,
                      std::vector<std::string> fontNames);

    int RowCount() const override { return kRows; }
    std::string Label(int row) const override;
    GridCellView Cell(int row) const override;
    /// Only the colour row of the display's colour mode is shown.
    bool RowVisible(int row) const override;
    /// Takes a changed cell over; true when the view property changed.
    bool ReadBack(int row, const std::string& text) override;

    /// The font and colours the sample shows, colours from `colourScheme`.
    FontSample Sample(int colourScheme) const;

private:
    struct Choices
    {
        std::vector<std::string> texts;
        std::vector<std::int32_t> values;
        std::string TextOf(std::int32_t value) const;
        bool ValueOf(const std::string& text, std::int32_t& value) const;
    };

    Choices InheritChoices() const;
    Choices NameChoices() const;
    Choices SizeChoices() const;
    Choices ColourChoices() const;
    static Choices StyleChoices(int row);
    bool RgbMode() const;

    CRynexViewProperty& m_view;
    FontContext m_context;
    const CRynexViewProperty* m_parent;
    const CQDisplay& m_display;
    std::vector<std::string> m_fontNames;
};
