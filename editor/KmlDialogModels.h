#pragma once
// The KML dialog's two grids over the generator's settings: the track
// (type, pen width, pen colours) and the position source (system, or node
// and computation), with the choice lists the editor offers.

#include "editor/CKMLGenerator.h"
#include "editor/EditorChoiceLists.h"
#include "editor/PropertyGridModel.h"

class KmlGeneralModel : public PropertyGridModel
{
public:
    enum Row
    {
        TypeRow,
        PenWidthRow,
        PenS52Row, ///< kept, loaded and saved, never shown
        PenRgbRow,
        kRows,
    };

    explicit KmlGeneralModel(KmlSettings& settings) : m_settings(settings) {}

    int RowCount() const override { return kRows; }
    std::string Tip(int row) const override;
    std::string Label(int row) const override;
    GridCellView Cell(int row) const override;
    bool RowVisible(int row) const override { return row != PenS52Row; }
    bool ReadBack(int row, const std::string& text) override;

private:
    KmlSettings& m_settings;
};

struct KmlSourceChoices
{
    /// Without their "[not selected]" head, which the position grid puts first.
    EditorChoices systems; ///< systems that feed "System Position"
    EditorChoices nodes;
    EditorChoices computations;
};

class KmlPositionModel : public PropertyGridModel
{
public:
    enum Row
    {
        SourceRow,
        SystemRow,
        NodeRow,
        ComputationRow,
        /// Rows 4 to 9 of an older export choice are built and never shown.
        kRows = 10,
    };

    /// "[not selected]" (0) heads the system and computation lists; a
    /// setting they do not offer becomes their first real entry.
    KmlPositionModel(KmlSettings& settings, KmlSourceChoices choices);

    int RowCount() const override { return kRows; }
    std::string Label(int row) const override;
    GridCellView Cell(int row) const override;
    bool RowVisible(int row) const override;
    bool ReadBack(int row, const std::string& text) override;

private:
    KmlSettings& m_settings;
    KmlSourceChoices m_choices;
};

/// A setting matched against its list: 0 for a list of at most one entry;
/// the second entry's value when the setting is none of the entries after
/// the first; else unchanged.
std::int32_t MatchChoiceSetting(const EditorChoices& choices, std::int32_t setting);
