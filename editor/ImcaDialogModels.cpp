/*
 * Backs the two grids of the IMCA dialog: one for message type, talker and vessel, the other for
 * the data types and their sources. Both models read and write the generator's settings directly,
 * so an edit made in one changes what the other shows. Cell turns stored values into choice texts,
 * and ReadBack turns texts back into values and reports whether anything changed.
 * CompleteImcaSettings is the last check on the settings before a layout is generated.
 */
#include "editor/ImcaDialogModels.h"

#include "editor/ChoiceLookup.h"
#include "layout/LayoutText.h"

#include <algorithm>

namespace
{

// Built once on first use and shared by Cell and ReadBack, so the shown text and the value read
// back come from the same table. The values are those stored in messageType.
const EditorChoices& MessageTypes()
{
    static const EditorChoices types = []
    {
        EditorChoices list;
        list.Add("Generic Message", 0);
        list.Add("Anchor Spread Message", 1);
        return list;
    }();
    return types;
}

// Indexed by grid row. The row numbers in RowVisible, Field and ChoicesOf refer to this order, so
// inserting a label means renumbering all of them.
constexpr const char* kLabels[ImcaDataModel::kRows] = {
    "Anchor:",
    "P (Position)  ",
    "Node:",
    "Computation:",
    "K (Stationing)",
    "Line:",
    "H (Heading)   ",
    "Heading:",
    "Heading Sensor:",
    "Node:",
    "Computation:",
    "R (Attitude)  ",
    "Attitude:",
    "Attitude Sensor:",
    "Node:",
    "Computation:",
    "D (Bathy)     ",
    "Bathy Sensor:",
    "Depth Observation:",
    "Altitude Observation:",
    "B (Burial)    ",
    "A (Acoustic)  ",
    "T (Tow)       ",
    "M (Message)   ",
    "X (Auxiliary) ",
};

// Indexed by data type code 0 to 9, not by grid row; CodeOfRow converts between the two.
constexpr const char* kDescriptions[10] = {
    "Lat, Lon, Hgt, Sd, Src, Status",
    "Line name, KP, DX",
    "True, degrees",
    "Pitch, Roll",
    "Depth, Altitude",
    "Depth of Burial",
    "Id, No.Ranges, Sd, RMS",
    "Tension",
    "Purpose, Message",
    "Any other item",
};

} // namespace

std::string ImcaGeneralModel::Tip(int row) const
{
    switch (row)
    {
    case MessageTypeRow:
        return "The IMCA protocol supports  two different message types, the Generic and the Anchor Spread "
               "Message";
    case TalkerRow:
        return "The talker consist of two characters, to indicate the company of origin";
    case VesselRow:
        return "The vessel name will be the descriptor, to identify which vessel this data is referred to";
    default:
        return {};
    }
}

std::string ImcaGeneralModel::Label(int row) const
{
    const char* labels[] = {"Message Type:", "Talker:", "Vessel:"};
    return row >= 0 && row < kRows ? labels[row] : "";
}

GridCellView ImcaGeneralModel::Cell(int row) const
{
    const ImcaSettings& s = m_generator.settings;
    switch (row)
    {
    case MessageTypeRow:
        return {ChoiceText(MessageTypes(), s.messageType), MessageTypes().names, false};
    case TalkerRow:
        return {s.talker, {}, false};
    case VesselRow:
        return {ChoiceText(m_sources.vessels, s.vessel), m_sources.vessels.names, false};
    default:
        return {};
    }
}

// Returns true only when a setting was written. A text that is not among the choices leaves the
// old value in place.
bool ImcaGeneralModel::ReadBack(int row, const std::string& text)
{
    ImcaSettings& s = m_generator.settings;
    std::int32_t value = 0;
    switch (row)
    {
    case MessageTypeRow:
        if (!ChoiceValue(MessageTypes(), text, value) || value == s.messageType)
            return false;
        s.messageType = value;
        return true;
    case TalkerRow:
    {
        if (text == s.talker)
            return false;
        // Keeps at most two characters, in upper case: "kel" is stored as "KE". A shorter or empty
        // text is accepted as it is.
        s.talker = ToUpper(text.substr(0, 2));
        return true;
    }
    case VesselRow:
        if (!ChoiceValue(m_sources.vessels, text, value) || value == s.vessel)
            return false;
        s.vessel = value;
        return true;
    default:
        return false;
    }
}

ImcaDataModel::ImcaDataModel(CIMCAGenerator& generator, const ImcaSources& sources)
    : m_generator(generator), m_sources(sources)
{
    // The value -1 stands for the priority list. The entries from the sources follow it in their
    // own order.
    m_computations.Add("[Priority List]", -1);
    for (std::size_t i = 0; i < sources.computations.names.size(); ++i)
        m_computations.Add(sources.computations.names[i], sources.computations.values[i]);
    m_sourceKinds.Add("From Node result", 1);
    m_sourceKinds.Add("From Sensor", 0);
    // Fills the observation list for the bathymetry sensor already in the settings, so that stored
    // observations can be shown by name from the start.
    ReloadObservations();
}

// Reads the sensor from the settings, so a new sensor must be stored before this is called.
// Without a lookup function the list is empty.
void ImcaDataModel::ReloadObservations()
{
    m_observations = m_sources.observationsOf
                         ? m_sources.observationsOf(m_generator.settings.bathySensor)
                         : EditorChoices{};
}

// Returns the data type code whose tick box sits on this row, or -1 for a detail row. Cell and
// ReadBack use it to tell the two sorts of row apart.
int ImcaDataModel::CodeOfRow(int row)
{
    for (int code = 0; code < 10; ++code)
        if (kTypeRows[code] == row)
            return code;
    return -1;
}

std::string ImcaDataModel::Label(int row) const
{
    return row >= 0 && row < kRows ? kLabels[row] : "";
}

// An anchor spread message counts as having nothing ticked, which hides the detail rows while the
// stored data types are kept for a switch back to the generic message.
bool ImcaDataModel::Ticked(int code) const
{
    return m_generator.settings.messageType != 1 && m_generator.HasDataType(code);
}

std::string ImcaDataModel::GroupTitle() const
{
    return m_generator.settings.messageType == 0
               ? "Select Data Type to Include:"
               : "Active anchor spread may include all, or one specific anchor:";
}

// A detail row shows only while its data type is ticked. Heading and attitude show either the
// sensor row or the node row, depending on the source flag. A computation row also needs a chosen
// node: with position ticked and positionNode at -1, row 2 shows and row 3 does not.
bool ImcaDataModel::RowVisible(int row) const
{
    const ImcaSettings& s = m_generator.settings;
    const bool headingFromNode = s.sourceFlags & CIMCAGenerator::FlagHeadingFromNode;
    const bool attitudeFromNode = s.sourceFlags & CIMCAGenerator::FlagAttitudeFromNode;
    switch (row)
    {
    case 0:
        return s.messageType != 0;
    case 1:
    case 4:
    case 6:
    case 11:
    case 16:
        return s.messageType != 1;
    case 2:
        return Ticked(0);
    case 3:
        return Ticked(0) && s.positionNode >= 0;
    case 5:
        return Ticked(1);
    case 7:
        return Ticked(2);
    case 8:
        return Ticked(2) && !headingFromNode;
    case 9:
        return Ticked(2) && headingFromNode;
    case 10:
        return Ticked(2) && headingFromNode && s.headingNode >= 0;
    case 12:
        return Ticked(3);
    case 13:
        return Ticked(3) && !attitudeFromNode;
    case 14:
        return Ticked(3) && attitudeFromNode;
    case 15:
        return Ticked(3) && attitudeFromNode && s.attitudeNode >= 0;
    case 17:
    case 18:
    case 19:
        return Ticked(4);
    // The remaining type rows, 20 to 24, are hidden for both message types.
    default:
        return false;
    }
}

// Maps a row to the setting it edits. Rows 7 and 12 have none because each is a single bit of
// sourceFlags, and the type rows have none because their state is a tick; callers must handle the
// null result.
std::int32_t* ImcaDataModel::Field(int row) const
{
    ImcaSettings& s = m_generator.settings;
    switch (row)
    {
    case 0:
        return &s.anchor;
    case 2:
        return &s.positionNode;
    case 3:
        return &s.positionComputation;
    case 5:
        return &s.line;
    case 8:
        return &s.headingSensor;
    case 9:
        return &s.headingNode;
    case 10:
        return &s.headingComputation;
    case 13:
        return &s.attitudeSensor;
    case 14:
        return &s.attitudeNode;
    case 15:
        return &s.attitudeComputation;
    case 17:
        return &s.bathySensor;
    case 18:
        return &s.depthObservation;
    case 19:
        return &s.altitudeObservation;
    default:
        return nullptr;
    }
}

const EditorChoices& ImcaDataModel::ChoicesOf(int row) const
{
    switch (row)
    {
    case 0:
        return m_sources.anchors;
    case 2:
    case 9:
    case 14:
        return m_sources.nodes;
    case 3:
    case 10:
    case 15:
        return m_computations;
    case 5:
        return m_sources.mainlines;
    case 7:
    case 12:
        return m_sourceKinds;
    case 8:
        return m_sources.headingSensors;
    case 13:
        return m_sources.attitudeSensors;
    case 17:
        return m_sources.bathySensors;
    // Meant for the depth and altitude rows, 18 and 19, which share the list of the current
    // bathymetry sensor. Other unlisted rows get it too, but Field returns null for them, so
    // nothing is shown or written.
    default:
        return m_observations;
    }
}

GridCellView ImcaDataModel::Cell(int row) const
{
    const int code = CodeOfRow(row);
    if (code >= 0)
    {
        GridCellView cell{kDescriptions[code], {}, false};
        // The tick comes from the stored data types and not from Ticked, so it does not depend on
        // the message type.
        cell.check = m_generator.HasDataType(code) ? 1 : 0;
        return cell;
    }
    const EditorChoices& choices = ChoicesOf(row);
    if (row == 7 || row == 12)
    {
        const std::int32_t bit =
            row == 7 ? CIMCAGenerator::FlagHeadingFromNode : CIMCAGenerator::FlagAttitudeFromNode;
        // The bit is reduced to 1 or 0 because those are the values in the source kind list,
        // whatever the position of the flag.
        return {ChoiceText(choices, (m_generator.settings.sourceFlags & bit) ? 1 : 0),
                choices.names, false};
    }
    const std::int32_t* field = Field(row);
    return {field ? ChoiceText(choices, *field) : std::string(), choices.names, false};
}

bool ImcaDataModel::ReadBack(int row, const std::string& text)
{
    ImcaSettings& s = m_generator.settings;
    const int code = CodeOfRow(row);
    if (code >= 0)
    {
        // A tick box row delivers "1" for on; any other text counts as off.
        const bool on = text == "1";
        if (on == m_generator.HasDataType(code))
            return false;
        m_generator.SetDataType(code, on);
        return true;
    }
    std::int32_t value = 0;
    if (!ChoiceValue(ChoicesOf(row), text, value))
        return false;
    if (row == 7 || row == 12)
    {
        const std::int32_t bit =
            row == 7 ? CIMCAGenerator::FlagHeadingFromNode : CIMCAGenerator::FlagAttitudeFromNode;
        // Only this row's bit changes, so heading and attitude keep separate sources. "From
        // Sensor" has value 0 and clears the bit; if it was already clear, the flags are equal and
        // no change is reported.
        const std::int32_t flags = value ? (s.sourceFlags | bit) : (s.sourceFlags & ~bit);
        if (flags == s.sourceFlags)
            return false;
        s.sourceFlags = flags;
        return true;
    }
    std::int32_t* field = Field(row);
    // Choosing the same value again stops here, which also keeps a repeated choice of the same
    // bathymetry sensor from resetting its observations below.
    if (!field || *field == value)
        return false;
    *field = value;
    if (row == 17)
    {
        // The observation lists belong to the sensor.
        s.depthObservation = 0;
        // Both observations are reset before the reload, since their old ids were picked from the
        // previous sensor's list.
        s.altitudeObservation = 0;
        ReloadObservations();
    }
    return true;
}

// Returns the message to show when generation cannot go ahead, or an empty string when it can. An
// anchor spread message needs no data types and passes unchanged.
std::string CompleteImcaSettings(CIMCAGenerator& generator)
{
    if (generator.settings.messageType != 0)
        return {};
    // Code order, whatever the order of ticking.
    std::vector<std::int32_t> ticked;
    // Codes are gathered in ascending order into a separate list, because HasDataType still has to
    // answer from the generator's settings during the loop. Types ticked as 3, 0, 2 are stored as
    // 0, 2, 3.
    for (std::int32_t code = 0; code < 10; ++code)
        if (generator.HasDataType(code))
            ticked.push_back(code);
    generator.settings.dataTypes = ticked;
    if (ticked.empty())
        return "Please select at least one data type in order to generate a layout";
    return {};
}
