/*
 * Shows and edits KML settings through two grid models that hold a reference to the caller's
 * KmlSettings, which must therefore outlive them. Cell turns a setting into text with a choice
 * list, and ReadBack looks the text up in the same list and stores the number, returning true only
 * if the setting changed. Building the position model can itself change the settings, because it
 * matches the system and computation against the offered lists.
 */
#include "editor/KmlDialogModels.h"

#include "editor/ChoiceLookup.h"
#include "editor/RgbColourText.h"
#include "layout/ChoiceLists.h"
#include "layout/LayoutText.h"

namespace
{

constexpr int kPaletteCount = 24;

EditorChoices Headed(EditorChoices list)
{
    EditorChoices headed;
    headed.Add("[not selected]", 0);
    for (std::size_t i = 0; i < list.names.size(); ++i)
        headed.Add(list.names[i], list.values[i]);
    return headed;
}

EditorChoices PenWidths()
{
    EditorChoices widths;
    for (int width = 1; width <= 6; ++width)
        widths.Add(std::to_string(width), width);
    return widths;
}

EditorChoices PaletteColours()
{
    EditorChoices colours;
    for (int index = 0; index < kPaletteCount; ++index)
        colours.Add(GetPaletteColorName(index), index);
    return colours;
}

// Built on the first call and then shared by reference. The values 0 and 1 also serve as the off
// and on states of the source flag in KmlPositionModel.
const EditorChoices& Sources()
{
    static const EditorChoices sources = []
    {
        EditorChoices list;
        list.Add("From Position System", 0);
        list.Add("From Node Result", 1);
        return list;
    }();
    return sources;
}

// Both parameters deduce the same Field type, so a value of another type than the setting does not
// compile.
template <class Field> bool Store(Field& field, Field value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

std::int32_t MatchChoiceSetting(const EditorChoices& choices, std::int32_t setting)
{
    if (choices.values.size() <= 1)
        return 0;
    // The search skips the head entry. For the values 0, 4, 7 a setting of 7 stays, while 9
    // becomes 4, and so does 0, since the head does not count as a match.
    for (std::size_t i = 1; i < choices.values.size(); ++i)
        if (choices.values[i] == setting)
            return setting;
    return choices.values[1];
}

std::string KmlGeneralModel::Label(int row) const
{
    // Labels are found by position, so their order and number must follow the Row enum; the range
    // test covers kRows entries.
    const char* labels[] = {"Type:", "Pen Width:", "Pen Color:", "Pen Color:"};
    return row >= 0 && row < kRows ? labels[row] : "";
}

GridCellView KmlGeneralModel::Cell(int row) const
{
    switch (row)
    {
    case TypeRow:
        return {m_settings.tourType == 0 ? "Google Earth Tour" : "", {"Google Earth Tour"}, false};
    case PenWidthRow:
        return {ChoiceText(PenWidths(), m_settings.penWidth), PenWidths().names, false};
    case PenS52Row:
        return {ChoiceText(PaletteColours(), m_settings.penS52), PaletteColours().names, false};
    case PenRgbRow:
        return {RgbColourText(m_settings.penRgb), {}, false};
    default:
        return {};
    }
}

// The right side of each && runs only for recognised text, so unknown text leaves the setting
// untouched. False therefore means either unknown or unchanged.
bool KmlGeneralModel::ReadBack(int row, const std::string& text)
{
    std::int32_t value = 0;
    switch (row)
    {
    case TypeRow:
        return EqualsNoCase(text, "Google Earth Tour") && Store(m_settings.tourType, 0);
    case PenWidthRow:
        return ChoiceValue(PenWidths(), text, value) && Store(m_settings.penWidth, value);
    case PenS52Row:
        return ChoiceValue(PaletteColours(), text, value) && Store(m_settings.penS52, value);
    case PenRgbRow:
        return ReadRgbColourText(text, value) && Store(m_settings.penRgb, value);
    default:
        return false;
    }
}

std::string KmlGeneralModel::Tip(int row) const
{
    if (row == PenWidthRow)
        return "Select the thickness of the path that will be visible in Google Earth";
    if (row == PenS52Row || row == PenRgbRow)
        return "Select the color of the path that will be visible in Google Earth";
    return {};
}

KmlPositionModel::KmlPositionModel(KmlSettings& settings, KmlSourceChoices choices)
    : m_settings(settings), m_choices(std::move(choices))
{
    // The heads must be added before matching, because MatchChoiceSetting passes over the first
    // entry and would otherwise miss a real one. The node list gets no head and the node setting
    // is not matched.
    m_choices.systems = Headed(std::move(m_choices.systems));
    m_choices.computations = Headed(std::move(m_choices.computations));
    m_settings.positionSystem = MatchChoiceSetting(m_choices.systems, m_settings.positionSystem);
    m_settings.computation = MatchChoiceSetting(m_choices.computations, m_settings.computation);
}

std::string KmlPositionModel::Label(int row) const
{
    const char* labels[] = {"Position Source:", "System:", "Node:", "Computation:", "Export Mode:",
                            "Node:", "Computation:", "System:", "Export Rate:", "User Defined:"};
    return row >= 0 && row < kRows ? labels[row] : "";
}

// Visibility is worked out from the current settings on each call, so a stored source or node
// affects the next query. With the node source chosen and node -1, the source and node rows show,
// but the computation row waits for a node of 0 or more. A tourType other than 0 leaves just the
// source row.
bool KmlPositionModel::RowVisible(int row) const
{
    const bool tour = m_settings.tourType == 0;
    const bool fromNode = (m_settings.sourceFlags & CKMLGenerator::FlagFromNodeResult) != 0;
    switch (row)
    {
    case SourceRow:
        return true;
    case SystemRow:
        return tour && !fromNode;
    case NodeRow:
        return tour && fromNode;
    case ComputationRow:
        return tour && fromNode && m_settings.node >= 0;
    default:
        return false;
    }
}

GridCellView KmlPositionModel::Cell(int row) const
{
    switch (row)
    {
    case SourceRow:
        // The masked flag itself is the value looked up, so the flag's bit has to equal the 1
        // listed in Sources.
        return {ChoiceText(Sources(), m_settings.sourceFlags & CKMLGenerator::FlagFromNodeResult),
                Sources().names, false};
    case SystemRow:
        return {ChoiceText(m_choices.systems, m_settings.positionSystem), m_choices.systems.names,
                false};
    case NodeRow:
        return {ChoiceText(m_choices.nodes, m_settings.node), m_choices.nodes.names, false};
    case ComputationRow:
        return {ChoiceText(m_choices.computations, m_settings.computation),
                m_choices.computations.names, false};
    default:
        return {};
    }
}

bool KmlPositionModel::ReadBack(int row, const std::string& text)
{
    std::int32_t value = 0;
    switch (row)
    {
    case SourceRow:
        if (!ChoiceValue(Sources(), text, value))
            return false;
        // Only the source bit is cleared and set again; the other bits of sourceFlags keep their
        // state.
        return Store(m_settings.sourceFlags,
                     (m_settings.sourceFlags & ~CKMLGenerator::FlagFromNodeResult) |
                         (value ? CKMLGenerator::FlagFromNodeResult : 0));
    case SystemRow:
        return ChoiceValue(m_choices.systems, text, value) &&
               Store(m_settings.positionSystem, value);
    case NodeRow:
        return ChoiceValue(m_choices.nodes, text, value) && Store(m_settings.node, value);
    case ComputationRow:
        return ChoiceValue(m_choices.computations, text, value) &&
               Store(m_settings.computation, value);
    default:
        return false;
    }
}
