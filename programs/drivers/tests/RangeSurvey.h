#pragma once
// A ranging sensor in a survey of any length unit, for the live programs
// under the test controller: the controller's records of two ranges whose
// definitions name metres (unit kind 0) and feet (kind 1), each recorded
// as 45 with an offset of 1.25 in its own unit, a layout of their values
// corrected and as recorded, without a unit and naming their own, and the
// values those must show: a range shows in the unit its kind names; taken
// as a layback's slant range, corrected, it is a length in the survey
// unit, or in the unit its own item names.
#include "layout/CRynex.h"
#include "layout/CRynexItem.h"
#include "layout/CRynexProperty.h"
#include "programs/drivers/tests/AttitudeSurvey.h"
#include "programs/drivers/tests/DriverScenario.h"
#include "programs/drivers/tests/GnssSurvey.h"
#include "programs/drivers/tests/ItemGroupTable.h"
#include "programs/drivers/tests/RecordBytes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace DriverTest
{

/// The recorded range and its definition's offset, in the unit its kind
/// names.
constexpr double kRecordedRange = 45.0;
constexpr double kRangeOffset = 1.25;

/// The two ranges' unit kinds (metres, feet), the metres of their units
/// and those units' names.
struct RangeKind
{
    std::int32_t kind;
    double metres;
    const char* unit;
};
inline const std::vector<RangeKind>& RangeKinds()
{
    static const std::vector<RangeKind> kinds = {{0, 1.0, "Meters"}, {1, 0.3048, "Feet"}};
    return kinds;
}

/// The system of the range of unit kind `kind` (its observation is
/// 70 + 10 kind + 5).
inline std::int32_t RangeSystem(std::int32_t kind) { return kind == 0 ? 6 : 16; }
inline std::int32_t RangeObservation(std::int32_t kind) { return 75 + 10 * kind; }

/// What measures the ranges: the system's type and its range's
/// observation type.
struct RangeSensor
{
    std::int32_t systemType;
    std::int32_t observationType;
    const char* name;
};
/// A ranging system (its "System Obs") and a layback system, whose range
/// is the layback's.
constexpr RangeSensor kRanger = {5, 1, "Ranger"};
constexpr RangeSensor kLayback = {24, 97, "Layback"};

/// The definition of a range in unit kind `kind` with the scale the
/// survey's derivation gives it in a survey unit of `metres` metres (the
/// survey units of the kind's unit).
inline std::vector<std::uint8_t> RangeObservationRecord(const RangeKind& range, double metres, const char* buffer,
                                                        const RangeSensor& sensor)
{
    sObsDef o = ObservationRecord(RangeObservation(range.kind), RangeSystem(range.kind), sensor.observationType,
                                  buffer);
    o.nUnitKind = range.kind;
    o.dScale = range.metres / metres;
    o.dOffset1 = kRangeOffset;
    return BytesOf(o);
}

/// The two ranging systems (of `sensor`) in a survey kept in `unit`.
inline ScenarioExtras RangeSurveyFeeds(const std::string& names, const SurveyUnit& unit,
                                       const RangeSensor& sensor = kRanger)
{
    const char* const shift = "-89.5,-93.8,-123.1,1.2,-0.8,-0.156,1.2";
    ScenarioExtras extras = GnssSurveyFeeds(
        names, Ed50Utm31In(unit.name, unit.metres, unit.code, shift), 0, PositionRecord(90), 10, 90);
    std::vector<std::vector<std::uint8_t>> observations;
    std::vector<std::vector<std::uint8_t>> systems;
    for (const RangeKind& range : RangeKinds())
    {
        const std::string buffer = "RNGRAW" + std::to_string(range.kind);
        systems.push_back(SystemRecord(RangeSystem(range.kind), sensor.systemType, sensor.name));
        observations.push_back(RangeObservationRecord(range, unit.metres, buffer.c_str(), sensor));
        extras.buffers += ",\n    " + BufferJson(names + buffer, 11, 56,
                                                 {ValueRecord(RangeObservation(range.kind), kRecordedRange)});
    }
    for (std::size_t i = 0; i < observations.size(); ++i)
        extras.items.push_back({13, static_cast<int>(i) + 2, observations[i]});
    for (std::size_t i = 0; i < systems.size(); ++i)
        extras.items.push_back({19, static_cast<int>(i) + 2, systems[i]});
    extras.blocks[1] = {13, static_cast<std::uint32_t>((observations.size() + 1) * sizeof(sObsDef)), sizeof(sObsDef)};
    extras.blocks[2] = {19, static_cast<std::uint32_t>((systems.size() + 1) * sizeof(sSysDef)), sizeof(sSysDef)};
    return extras;
}

/// The "Obs Value" fields of one range: corrected, as recorded, and
/// corrected naming the range's own unit.
struct RangeField
{
    bool corrected;
    bool namesUnit;
};
inline const std::vector<RangeField>& RangeFields()
{
    static const std::vector<RangeField> fields = {{true, false}, {false, false}, {true, true}};
    return fields;
}

/// For each range (metres, then feet): a "System Obs" group of the
/// RangeFields, with four decimals, "ND" without data.
inline void AddRangeItems(CRynex& layout)
{
    for (const RangeKind& range : RangeKinds())
    {
        auto made = std::make_unique<CRynexItem>(166);
        made->sourceIds[CRynexItem::SlotSystem1] = RangeSystem(range.kind);
        made->sourceIds[CRynexItem::SlotObservation1] = RangeObservation(range.kind);
        CRynexItem& group = *made;
        layout.AddItem(std::move(made));
        for (const RangeField& field : RangeFields())
        {
            auto sub = std::make_unique<CRynexItem>(173);
            sub->property.SetFormatTypeByShortName("4");
            if (field.corrected)
                sub->property.flags |= CRynexProperty::FlagApplyCmO;
            else
                sub->property.flags &= ~CRynexProperty::FlagApplyCmO;
            if (field.namesUnit)
                sub->property.SetUnitByName(range.unit);
            sub->noDataText = "ND";
            layout.AddSubItem(group, std::move(sub));
        }
    }
}

/// What is wrong with the fields of an output of AddRangeItems: empty when
/// each is the recorded range, with the offset when corrected, in the
/// range's own unit.
inline std::string RangeDifferences(const std::vector<std::string>& fields)
{
    const std::size_t count = RangeKinds().size() * RangeFields().size();
    if (fields.size() != count)
        return std::to_string(fields.size()) + " fields";
    std::string problems;
    std::size_t k = 0;
    for (const RangeKind& range : RangeKinds())
        for (const RangeField& field : RangeFields())
        {
            const double want = field.corrected ? kRecordedRange + kRangeOffset : kRecordedRange;
            char* end = nullptr;
            const std::string& text = fields[k++];
            const double v = std::strtod(text.c_str(), &end);
            if (end == text.c_str() || *end || std::fabs(v - want) > 1.5e-4)
                problems += " unit kind " + std::to_string(range.kind) + (field.corrected ? " corrected" : " recorded") +
                            (field.namesUnit ? std::string(" in ") + range.unit : std::string()) + ": " + text +
                            " for " + std::to_string(want) + ";";
        }
    return problems;
}

/// The units named on a "System Layback" group and on its corrected slant
/// range, and the metres of the range's unit (0: the survey unit). The
/// range's own unit converts it from the survey unit; the group has no
/// value, and a unit named on it changes nothing.
struct LaybackUnits
{
    const char* group;
    const char* range;
    double metres;
};
inline const std::vector<LaybackUnits>& LaybackUnitTable()
{
    static const std::vector<LaybackUnits> table = {{"", "", 0.0},       {"", "Meters", 1.0},
                                                    {"", "Feet", 0.3048},  {"Feet", "", 0.0},
                                                    {"Feet", "Feet", 0.3048}, {"Meters", "Feet", 0.3048},
                                                    {"Feet", "Meters", 1.0}};
    return table;
}

/// For each range of kLayback's systems (metres, then feet) and each
/// LaybackUnitTable entry: a "System Layback" group of its corrected slant
/// range, with six decimals, "ND" without data.
inline void AddLaybackItems(CRynex& layout)
{
    for (const RangeKind& range : RangeKinds())
        for (const LaybackUnits& units : LaybackUnitTable())
        {
            auto made = std::make_unique<CRynexItem>(297);
            made->sourceIds[CRynexItem::SlotSystem1] = RangeSystem(range.kind);
            made->sourceIds[CRynexItem::SlotObservation1] = RangeObservation(range.kind);
            if (*units.group)
                made->property.SetUnitByName(units.group);
            CRynexItem& group = *made;
            layout.AddItem(std::move(made));
            auto sub = std::make_unique<CRynexItem>(302);
            sub->property.SetFormatTypeByShortName("UD");
            if (sub->property.nrFormat)
                sub->property.nrFormat->SetMask("%.6lf");
            sub->property.flags |= CRynexProperty::FlagApplyCmO | CRynexProperty::FlagSlantRange;
            if (*units.range)
                sub->property.SetUnitByName(units.range);
            sub->noDataText = "ND";
            layout.AddSubItem(group, std::move(sub));
        }
}

/// What is wrong with the fields of an output of AddLaybackItems in a
/// survey unit of `metres` metres: empty when each is the recorded range
/// with its offset, from the unit its kind names to the survey unit, and
/// from there to the unit its item names.
inline std::string LaybackDifferences(const std::vector<std::string>& fields, double metres)
{
    if (fields.size() != RangeKinds().size() * LaybackUnitTable().size())
        return std::to_string(fields.size()) + " fields";
    std::string problems;
    std::size_t k = 0;
    for (const RangeKind& range : RangeKinds())
        for (const LaybackUnits& units : LaybackUnitTable())
        {
            const double toNamed = units.metres != 0.0 ? metres / units.metres : 1.0;
            const double want = (kRecordedRange + kRangeOffset) * range.metres / metres * toNamed;
            char* end = nullptr;
            const std::string& text = fields[k++];
            const double v = std::strtod(text.c_str(), &end);
            if (end == text.c_str() || *end || std::fabs(v - want) > 1e-6 * std::max(1.0, toNamed))
                problems += " unit kind " + std::to_string(range.kind) + " layback (group unit \"" + units.group +
                            "\", range unit \"" + units.range + "\"): " + text + " for " + std::to_string(want) +
                            ";";
        }
    return problems;
}

} // namespace DriverTest
