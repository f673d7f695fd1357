/*
 * Backs the grids that edit a generator's settings and the two counts beside them, and checks the
 * result before generation. The general model changes the counts and grows the settings' lists to
 * fit; the systems model shows rows by those counts and writes the chosen system ids into the
 * lists. The models hold references to the generator, counts and choices, so these must outlive
 * them. Entries past a count stay in the lists until CompleteVisualEditSettings, the last step,
 * cuts them and derives node and computation.
 */
#include "editor/VisualEditDialogModels.h"

#include "editor/ChoiceLookup.h"
#include "layout/LayoutText.h"

#include <algorithm>

namespace
{

constexpr int kMaxProfilers = 3;
constexpr int kMaxSensors = 9;

// Both ends are included: Counts(1, 3) offers "1", "2" and "3", each with its number as value.
EditorChoices Counts(int from, int to)
{
    EditorChoices counts;
    for (int n = from; n <= to; ++n)
        counts.Add(std::to_string(n), n);
    return counts;
}

bool IsProfilerType(int type)
{
    return type == 20 || type == 26;
}

} // namespace

VisualEditGeneralModel::VisualEditGeneralModel(CVisualEditGenerator& generator,
                                               VisualEditCounts& counts,
                                               const EditorChoices& vessels)
    : m_generator(generator), m_counts(counts), m_vessels(vessels)
{
}

std::string VisualEditGeneralModel::Label(int row) const
{
    const char* labels[] = {"Number of Profilers:", "Number of Sensors:", "Vessel:"};
    return row >= 0 && row < kRows ? labels[row] : "";
}

GridCellView VisualEditGeneralModel::Cell(int row) const
{
    switch (row)
    {
    case ProfilersRow:
        return {std::to_string(m_counts.profilers), Counts(1, kMaxProfilers).names, false};
    case SensorsRow:
        return {std::to_string(m_counts.sensors), Counts(0, kMaxSensors).names, false};
    case VesselRow:
        return {ChoiceText(m_vessels, m_generator.settings.vessel, "[unknown]"), m_vessels.names,
                false};
    default:
        return {};
    }
}

bool VisualEditGeneralModel::ReadBack(int row, const std::string& text)
{
    VisualEditSettings& s = m_generator.settings;
    if (row == VesselRow)
    {
        // A text that is not in the vessel list leaves the setting alone and reports no change.
        std::int32_t vessel = 0;
        if (!ChoiceValue(m_vessels, text, vessel) || vessel == s.vessel)
            return false;
        s.vessel = vessel;
        return true;
    }
    // Every row other than the vessel and profiler rows is handled as the sensor count.
    const bool profilers = row == ProfilersRow;
    int& count = profilers ? m_counts.profilers : m_counts.sensors;
    // Out-of-range numbers are pulled to the nearest limit instead of refused: "7" profilers
    // becomes 3. If the count was already 3, the comparison below then reports no change.
    const int value =
        std::clamp(ReadInt(text), profilers ? 1 : 0, profilers ? kMaxProfilers : kMaxSensors);
    if (value == count)
        return false;
    // Going from 3 profilers to 1 and back to 3 brings the earlier system choices back, since the
    // entries were kept.
    count = value;
    // Lists grow with their counts and are never cut here.
    const auto wanted = static_cast<std::size_t>(value);
    if (profilers && wanted > s.profilers.size())
        m_generator.GrowProfilers(wanted);
    if (!profilers && wanted > s.sensors.size())
        m_generator.GrowSensors(wanted);
    return true;
}

VisualEditSystemsModel::VisualEditSystemsModel(CVisualEditGenerator& generator,
                                               const VisualEditCounts& counts,
                                               const VisualEditSources& sources)
    : m_generator(generator), m_counts(counts), m_sources(sources)
{
    // A sensor on a system the list does not offer moves to its first real entry.
    const EditorChoices& systems = sources.sensorSystems;
    // This changes the generator's settings as soon as the model is built, and covers sensors
    // beyond the current count too. Sensors added later are not checked here.
    for (auto& sensor : generator.settings.sensors)
    {
        // The search starts after the first entry, which does not count as a system; `min` keeps
        // the start within an empty list. With values 0, 12, 15, a sensor on 7 moves to 12, and so
        // does one on 0. With fewer than two values it gets 0.
        const bool offered =
            std::find(systems.values.begin() + std::min<std::size_t>(1, systems.values.size()),
                      systems.values.end(), sensor.first) != systems.values.end();
        if (!offered)
            sensor.first = systems.values.size() > 1 ? systems.values[1] : 0;
    }
}

std::string VisualEditSystemsModel::Label(int row) const
{
    static const char* const hidden[kHiddenRows] = {"Node:",        "Computation:", "Export Mode:",
                                                    "Node:",        "Computation:", "System:",
                                                    "Export Rate:", "User Defined:"};
    // Rows 0 to 9 are profilers, 10 to 19 sensors and 20 to 27 hidden, so row 12 reads "Sensor 3:"
    // and row 20 takes the first hidden label.
    if (row >= kProfilerRows + kSensorRows)
        return row < RowCount() ? hidden[row - kProfilerRows - kSensorRows] : "";
    return row < kProfilerRows ? FormatText("Profiler System %d:", row + 1)
                               : FormatText("Sensor %d:", row - kProfilerRows + 1);
}

bool VisualEditSystemsModel::RowVisible(int row) const
{
    if (row >= kProfilerRows + kSensorRows)
        return false;
    // With 2 profilers and 3 sensors, rows 0, 1 and 10 to 12 are visible.
    return row < kProfilerRows ? row < m_counts.profilers : row - kProfilerRows < m_counts.sensors;
}

GridCellView VisualEditSystemsModel::Cell(int row) const
{
    const VisualEditSettings& s = m_generator.settings;
    if (row < kProfilerRows)
    {
        // There are more rows than list entries, so a row without an entry is shown as id 0 rather
        // than read past the end.
        const std::int32_t id =
            static_cast<std::size_t>(row) < s.profilers.size() ? s.profilers[row] : 0;
        return {ChoiceText(m_sources.profilerSystems, id, "[unknown]"),
                m_sources.profilerSystems.names, false};
    }
    if (row >= kProfilerRows + kSensorRows)
        return {};
    const auto index = static_cast<std::size_t>(row - kProfilerRows);
    const std::int32_t id = index < s.sensors.size() ? s.sensors[index].first : 0;
    return {ChoiceText(m_sources.sensorSystems, id, "[unknown]"), m_sources.sensorSystems.names,
            false};
}

bool VisualEditSystemsModel::ReadBack(int row, const std::string& text)
{
    VisualEditSettings& s = m_generator.settings;
    std::int32_t id = 0;
    if (row < kProfilerRows)
    {
        const auto index = static_cast<std::size_t>(row);
        // The size test must come first, as it guards the index in the last one. A row without an
        // entry is refused; the list grows only through the counts.
        if (index >= s.profilers.size() || !ChoiceValue(m_sources.profilerSystems, text, id) ||
            s.profilers[index] == id)
            return false;
        s.profilers[index] = id;
        return true;
    }
    const auto index = static_cast<std::size_t>(row - kProfilerRows);
    if (row >= kProfilerRows + kSensorRows || index >= s.sensors.size() || !ChoiceValue(m_sources.sensorSystems, text, id) ||
        s.sensors[index].first == id)
        return false;
    s.sensors[index].first = id;
    return true;
}

std::string CompleteVisualEditSettings(CVisualEditGenerator& generator,
                                       const VisualEditCounts& counts,
                                       const VisualEditSources& sources)
{
    // All checks run before the first write, so a returned message means the settings are
    // unchanged.
    VisualEditSettings& s = generator.settings;
    if (counts.profilers <= 0)
        return "Please add at least one profiler (multibeam) system";
    // Without a lookup every system has type -1, which fails both the profiler and the sensor
    // check.
    auto typeOf = [&](std::int32_t id) { return sources.systemType ? sources.systemType(id) : -1; };
    for (int i = 0; i < counts.profilers; ++i)
    {
        const std::int32_t id =
            static_cast<std::size_t>(i) < s.profilers.size() ? s.profilers[i] : 0;
        if (!IsProfilerType(typeOf(id)))
            return "Please select a valid profiler (multibeam) system";
    }
    for (int i = 0; i < counts.sensors; ++i)
    {
        const std::int32_t id =
            static_cast<std::size_t>(i) < s.sensors.size() ? s.sensors[i].first : 0;
        // A sensor may be of any known type; only profilers are limited to particular ones.
        if (typeOf(id) < 0)
            return "Please select a valid sensor";
    }
    s.profilers.resize(static_cast<std::size_t>(counts.profilers), 0);
    s.sensors.resize(static_cast<std::size_t>(counts.sensors), {0, 0});
    // The node comes from the first profiler alone, and the computation from that node, so this
    // order matters. `front` is valid because a count of zero or less was turned away at the top.
    s.node = sources.nodeOfSystem ? sources.nodeOfSystem(s.profilers.front()) : 0;
    s.computation = sources.computationOfNode ? sources.computationOfNode(s.node) : 0;
    return {};
}
