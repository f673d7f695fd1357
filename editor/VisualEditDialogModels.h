#pragma once
// The VisualEdit dialog's grids over the generator's settings: the number
// of profilers (and the hidden sensor count and vessel), and one system
// row per profiler and per sensor; and the checks of "Generate" against
// the editor's template database, reached through lookups the editor gives.

#include "editor/CVisualEditGenerator.h"
#include "editor/EditorChoiceLists.h"
#include "editor/PropertyGridModel.h"

#include <functional>

struct VisualEditSources
{
    EditorChoices profilerSystems; ///< systems that feed "System MBE"
    EditorChoices sensorSystems;   ///< systems that feed "System Obs"
    EditorChoices vessels;
    /// The system type of a template-database system; -1 when it has none.
    std::function<int(std::int32_t system)> systemType;
    /// The node of the first observation of kind 54 of a system; 0 for none.
    std::function<std::int32_t(std::int32_t system)> nodeOfSystem;
    /// The first computation set-up, by set-up number, using a node; 0 for none.
    std::function<std::int32_t(std::int32_t node)> computationOfNode;
};

/// The counts the dialog edits beside the settings.
struct VisualEditCounts
{
    int profilers = 1; ///< 1 to 3
    int sensors = 0;   ///< 0 to 9
};

class VisualEditGeneralModel : public PropertyGridModel
{
public:
    enum Row
    {
        ProfilersRow,
        SensorsRow, ///< never shown
        VesselRow,  ///< never shown
        kRows,
    };

    VisualEditGeneralModel(CVisualEditGenerator& generator, VisualEditCounts& counts,
                           const EditorChoices& vessels);

    int RowCount() const override { return kRows; }
    std::string Label(int row) const override;
    GridCellView Cell(int row) const override;
    bool RowVisible(int row) const override { return row == ProfilersRow; }
    bool ReadBack(int row, const std::string& text) override;

private:
    CVisualEditGenerator& m_generator;
    VisualEditCounts& m_counts;
    const EditorChoices& m_vessels;
};

class VisualEditSystemsModel : public PropertyGridModel
{
public:
    static constexpr int kProfilerRows = 10;
    static constexpr int kSensorRows = 10;

    VisualEditSystemsModel(CVisualEditGenerator& generator, const VisualEditCounts& counts,
                           const VisualEditSources& sources);

    /// Rows after the sensors belong to an older node choice: built, never
    /// shown, holding nothing.
    static constexpr int kHiddenRows = 8;

    int RowCount() const override { return kProfilerRows + kSensorRows + kHiddenRows; }
    std::string Label(int row) const override;
    GridCellView Cell(int row) const override;
    bool RowVisible(int row) const override;
    bool ReadBack(int row, const std::string& text) override;

private:
    CVisualEditGenerator& m_generator;
    const VisualEditCounts& m_counts;
    const VisualEditSources& m_sources;
};

/// "Generate": an empty text when the choice can be generated, and then the
/// lists are cut to the counts and node and computation are set.
std::string CompleteVisualEditSettings(CVisualEditGenerator& generator,
                                       const VisualEditCounts& counts,
                                       const VisualEditSources& sources);
