#pragma once
// The IMCA dialog's grids over the generator's settings: message type,
// talker and vessel; then the anchor of an anchor spread message, or the
// data types of a generic message, each with where its values come from.

#include "editor/CIMCAGenerator.h"
#include "editor/EditorChoiceLists.h"
#include "editor/PropertyGridModel.h"

#include <functional>

struct ImcaSources
{
    EditorChoices vessels;
    EditorChoices anchors;
    EditorChoices nodes;
    EditorChoices computations;    ///< without "[Priority List]" (-1), which the data grid puts first
    EditorChoices headingSensors;  ///< systems that feed "System Obs"
    EditorChoices attitudeSensors; ///< systems that feed "System MRU"
    EditorChoices bathySensors;    ///< systems that feed "System Obs"
    EditorChoices mainlines;       ///< the ten mainline choices
    /// The observations of a sensor.
    std::function<EditorChoices(std::int32_t sensor)> observationsOf;
};

class ImcaGeneralModel : public PropertyGridModel
{
public:
    enum Row
    {
        MessageTypeRow,
        TalkerRow,
        VesselRow,
        kRows,
    };

    ImcaGeneralModel(CIMCAGenerator& generator, const ImcaSources& sources)
        : m_generator(generator), m_sources(sources)
    {
    }

    int RowCount() const override { return kRows; }
    std::string Label(int row) const override;
    GridCellView Cell(int row) const override;
    bool RowVisible(int) const override { return true; }
    bool ReadBack(int row, const std::string& text) override;
    std::string Tip(int row) const override;

private:
    CIMCAGenerator& m_generator;
    const ImcaSources& m_sources;
};

class ImcaDataModel : public PropertyGridModel
{
public:
    static constexpr int kRows = 25;
    /// The rows of the data-type codes 0 to 9.
    static constexpr int kTypeRows[10] = {1, 4, 6, 11, 16, 20, 21, 22, 23, 24};

    ImcaDataModel(CIMCAGenerator& generator, const ImcaSources& sources);

    int RowCount() const override { return kRows; }
    std::string Label(int row) const override;
    GridCellView Cell(int row) const override;
    bool RowVisible(int row) const override;
    bool ReadBack(int row, const std::string& text) override;

    /// The bathy sensor's observations, after the settings were replaced.
    void ReloadObservations();
    /// The caption of the data group for the message type.
    std::string GroupTitle() const;
    /// The code of a data-type row; -1 for other rows.
    static int CodeOfRow(int row);

private:
    bool Ticked(int code) const;
    std::int32_t* Field(int row) const;
    const EditorChoices& ChoicesOf(int row) const;

    CIMCAGenerator& m_generator;
    const ImcaSources& m_sources;
    EditorChoices m_computations;
    EditorChoices m_sourceKinds;
    EditorChoices m_observations;
};

/// "Generate": the list rebuilt in code order from the ticked rows; the
/// message 2004 when a generic message has none, else empty.
std::string CompleteImcaSettings(CIMCAGenerator& generator);
