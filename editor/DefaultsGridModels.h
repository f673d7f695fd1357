#pragma once
// The defaults page's two grids over the editor's default item properties:
// the general rows (option flags and the four formats with their user
// masks) and the display rows (display settings, then the view property's
// display mode, font and stale settings).

#include "editor/FontPropertyModel.h"
#include "editor/PropertyGridModel.h"

#include <string>
#include <vector>

class CRynexDefaultProperty;

class GeneralDefaultsModel : public PropertyGridModel
{
public:
    enum Row
    {
        DeskewRow,
        ApplyCmORow,
        ReferenceRow,
        TextFormatRow,
        TextMaskRow,
        NrFormatRow,
        NrMaskRow,
        GeoFormatRow,
        GeoMaskRow,
        TimeFormatRow,
        TimeMaskRow,
        kRows,
    };

    /// `defaults` must own a format of each kind.
    explicit GeneralDefaultsModel(CRynexDefaultProperty& defaults);

    int RowCount() const override { return kRows; }
    std::string Label(int row) const override;
    GridCellView Cell(int row) const override;
    bool RowVisible(int row) const override;
    bool ReadBack(int row, const std::string& text) override;
    int MaskKind(int row) const override;

private:
    CRynexDefaultProperty& m_defaults;
};

class DisplayDefaultsModel : public PropertyGridModel
{
public:
    enum Row
    {
        ColourSourceRow,
        PaletteBackgroundRow,
        RgbBackgroundRow,
        FontNameRow,
        FontSizeRow,
        PaletteFontColourRow,
        RgbFontColourRow,
        DisplayModeRow,
        ViewSpecifierRow,
        ViewFontNameRow,
        ViewFontSizeRow,
        ViewPaletteColourRow,
        ViewRgbColourRow,
        StaleAgeRow,
        StaleTextRow,
        kRows,
    };

    DisplayDefaultsModel(CRynexDefaultProperty& defaults, std::vector<std::string> fontNames);

    int RowCount() const override { return kRows; }
    std::string Label(int row) const override;
    GridCellView Cell(int row) const override;
    bool RowVisible(int row) const override;
    bool ReadBack(int row, const std::string& text) override;
    int MaskKind(int row) const override { return row == ViewSpecifierRow ? 8 : -1; }

private:
    bool RgbMode() const;
    GridCellView ColourCell(std::int32_t colour, bool palette) const;
    bool ReadColour(std::int32_t& colour, const std::string& text, bool palette);

    CRynexDefaultProperty& m_defaults;
    std::vector<std::string> m_fontNames;
    /// The view property's font rows, as the font page edits them; made
    /// for each use, as a reset replaces the view property.
    FontPropertyModel ViewFont() const;
};

/// The display font a reset gives: the first of Consolas, Monaco and Lucida
/// Console among `fontNames` (without regard to case), else Courier New.
std::string ChooseResetFontName(const std::vector<std::string>& fontNames);

/// The factory defaults, with the display font chosen from `fontNames`.
void ResetDefaultProperty(CRynexDefaultProperty& defaults,
                          const std::vector<std::string>& fontNames);
