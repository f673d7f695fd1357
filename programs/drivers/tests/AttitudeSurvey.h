#pragma once
// Motion sensors and gyros in a survey of any length unit, for the live
// programs under the test controller: the controller's records of two
// motion sensors and two gyros whose definitions name their angles in
// metres (unit kind 0, as databases recorded in metres hold them) and in
// degrees (kind 3), a layout of their corrected values, and the degrees
// those must show: the attitude record's pitch 1.5 and roll -2.25 and the
// gyro's 45, each with its definition's offset. Their heaves are lengths
// recorded in metres (kind 0) and in feet (kind 1).
#include "layout/CRynex.h"
#include "layout/CRynexItem.h"
#include "layout/CRynexProperty.h"
#include "programs/drivers/tests/DriverScenario.h"
#include "programs/drivers/tests/GnssSurvey.h"
#include "programs/drivers/tests/ItemGroupTable.h"
#include "programs/drivers/tests/RecordBytes.h"
#include "surveydb/DefinitionRecords.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace DriverTest
{

/// The survey units of the attitude tests.
inline const std::vector<SurveyUnit>& AttitudeSurveyUnits()
{
    static const std::vector<SurveyUnit> units = {{"metre", 1.0, "9001"},
                                                  {"foot", 0.3048, "9002"},
                                                  {"US survey foot", 0.304800609601219, "9003"},
                                                  {"link", 0.201168, "9098"},
                                                  {"Gunter's chain", 20.1168, "9033"}};
    return units;
}

/// The metres of one unit of a length unit kind (metres 0, feet 1).
inline double MetresOfLengthKind(std::int32_t unitKind) { return unitKind == 1 ? 0.3048 : 1.0; }

/// An observation of `type` whose definition names `unitKind` with
/// the scale the survey's derivation gives it in a unit of `metres`
/// metres (a length kind: the survey units of one unit of that kind),
/// corrected by `offset`.
inline std::vector<std::uint8_t> SensorObservation(std::int32_t id, std::int32_t systemId, std::int32_t type,
                                           const char* buffer, std::int32_t unitKind, double metres, double offset)
{
    sObsDef o = ObservationRecord(id, systemId, type, buffer);
    o.nUnitKind = unitKind;
    o.dScale = unitKind == 0 || unitKind == 1 ? MetresOfLengthKind(unitKind) / metres : 1.0;
    o.dOffset1 = offset;
    return BytesOf(o);
}

/// The heaves of the two motion sensors (systems 8 and 9): their
/// definitions' unit kinds and offsets in the unit of that kind.
struct HeaveKind
{
    std::int32_t system;
    std::int32_t kind;
    double offset;
};
inline const std::vector<HeaveKind>& HeaveKinds()
{
    static const std::vector<HeaveKind> kinds = {{8, 0, 0.0}, {9, 1, 0.25}};
    return kinds;
}

/// The attitude record's heave, in the unit its definition names.
constexpr double kRecordedHeave = 0.4;

/// Two motion sensors and two gyros in a survey kept in `unit`, the first
/// of each with definitions in metres (unit kind 0, as databases recorded
/// in metres hold them), the second in degrees (kind 3): the same records.
inline ScenarioExtras AttitudeSurveyFeeds(const std::string& names, const SurveyUnit& unit)
{
    const char* const shift = "-89.5,-93.8,-123.1,1.2,-0.8,-0.156,1.2";
    ScenarioExtras extras = GnssSurveyFeeds(
        names, Ed50Utm31In(unit.name, unit.metres, unit.code, shift), 0, PositionRecord(90), 10, 90);
    std::vector<std::vector<std::uint8_t>> observations;
    std::vector<std::vector<std::uint8_t>> systems;
    for (const std::int32_t kind : {0, 3})
    {
        const std::int32_t motion = kind == 0 ? 8 : 9;
        const std::int32_t gyro = kind == 0 ? 6 : 16;
        const std::string mru = "MRURAW" + std::to_string(kind), gyr = "GYRAW" + std::to_string(kind);
        systems.push_back(SystemRecord(motion, 3, "Motion"));
        systems.push_back(SystemRecord(gyro, 5, "Gyro"));
        const std::int32_t first = 70 + 10 * kind;
        observations.push_back(SensorObservation(first, motion, 46, mru.c_str(), kind, unit.metres, 0.5));
        observations.push_back(SensorObservation(first + 1, motion, 47, mru.c_str(), kind, unit.metres, -0.25));
        // The heave, a length in metres, or in feet with an offset.
        const HeaveKind& heave = HeaveKinds()[kind == 0 ? 0 : 1];
        observations.push_back(
            SensorObservation(first + 3, motion, 48, mru.c_str(), heave.kind, unit.metres, heave.offset));
        observations.push_back(SensorObservation(first + 2, gyro, 10, gyr.c_str(), kind, unit.metres, 1.25));
        // The attitude record's pitch, roll and heave in the slots of this
        // sensor's observations.
        std::vector<std::uint8_t> attitude = AttitudeRecord();
        const std::int32_t ids[] = {first, first + 1, first + 3};
        const std::size_t idAt[] = {16, 36, 52};
        for (std::size_t slot = 0; slot < 3; ++slot)
            std::memcpy(attitude.data() + idAt[slot], &ids[slot], 4);
        extras.buffers += ",\n    " + BufferJson(names + mru, 40, 120, {attitude});
        extras.buffers += ",\n    " + BufferJson(names + gyr, 11, 56, {ValueRecord(first + 2, 45.0)});
    }
    // The receiver's system and observation stay the first of their blocks.
    for (std::size_t i = 0; i < observations.size(); ++i)
        extras.items.push_back({13, static_cast<int>(i) + 2, observations[i]});
    for (std::size_t i = 0; i < systems.size(); ++i)
        extras.items.push_back({19, static_cast<int>(i) + 2, systems[i]});
    extras.blocks[1] = {13, static_cast<std::uint32_t>((observations.size() + 1) * sizeof(sObsDef)), sizeof(sObsDef)};
    extras.blocks[2] = {19, static_cast<std::uint32_t>((systems.size() + 1) * sizeof(sSysDef)), sizeof(sSysDef)};
    return extras;
}

/// For each of the two unit kinds (0, then 3): the motion sensor's
/// corrected pitch and roll and the gyro's corrected heading, with four
/// decimals, "ND" without data.
inline void AddCorrectedAngleItems(CRynex& layout)
{
    const auto corrected = [](int id) {
        auto sub = std::make_unique<CRynexItem>(id);
        sub->property.SetFormatTypeByShortName("4");
        sub->property.flags |= CRynexProperty::FlagApplyCmO;
        sub->noDataText = "ND";
        return sub;
    };
    for (const std::int32_t kind : {0, 3})
    {
        auto motion = std::make_unique<CRynexItem>(266);
        motion->sourceIds[CRynexItem::SlotSystem1] = kind == 0 ? 8 : 9;
        CRynexItem& attitude = *motion;
        layout.AddItem(std::move(motion));
        layout.AddSubItem(attitude, corrected(271));
        layout.AddSubItem(attitude, corrected(272));
        auto observation = std::make_unique<CRynexItem>(166);
        observation->sourceIds[CRynexItem::SlotSystem1] = kind == 0 ? 6 : 16;
        observation->sourceIds[CRynexItem::SlotObservation1] = 70 + 10 * kind + 2;
        CRynexItem& gyro = *observation;
        layout.AddItem(std::move(observation));
        layout.AddSubItem(gyro, corrected(173));
    }
}

/// What is wrong with the fields of an output of AddCorrectedAngleItems:
/// empty when they are the degrees recorded with the offsets.
inline std::string CorrectedAngleDifferences(const std::vector<std::string>& fields)
{
    if (fields.size() != 6)
        return std::to_string(fields.size()) + " fields";
    const double want[6] = {2.0, -2.5, 46.25, 2.0, -2.5, 46.25};
    const char* const names[3] = {"pitch", "roll", "heading"};
    std::string problems;
    for (std::size_t k = 0; k < 6; ++k)
    {
        char* end = nullptr;
        const double v = std::strtod(fields[k].c_str(), &end);
        if (end == fields[k].c_str() || *end || std::fabs(v - want[k]) > 1.5e-4)
            problems += std::string(" unit kind ") + (k < 3 ? "0 " : "3 ") + names[k % 3] + ": " + fields[k] +
                        " for " + std::to_string(want[k]) + ";";
    }
    return problems;
}

/// For each motion sensor (heave in metres, then in feet): its heave as
/// recorded and corrected, with six decimals, "ND" without data.
inline void AddHeaveItems(CRynex& layout)
{
    for (const HeaveKind& heave : HeaveKinds())
    {
        auto motion = std::make_unique<CRynexItem>(266);
        motion->sourceIds[CRynexItem::SlotSystem1] = heave.system;
        CRynexItem& group = *motion;
        layout.AddItem(std::move(motion));
        for (const bool corrected : {false, true})
        {
            auto sub = std::make_unique<CRynexItem>(273);
            sub->property.SetFormatTypeByShortName("UD");
            if (sub->property.nrFormat)
                sub->property.nrFormat->SetMask("%.6lf");
            if (corrected)
                sub->property.flags |= CRynexProperty::FlagApplyCmO;
            else
                sub->property.flags &= ~CRynexProperty::FlagApplyCmO;
            sub->noDataText = "ND";
            layout.AddSubItem(group, std::move(sub));
        }
    }
}

/// What is wrong with the fields of an output of AddHeaveItems in a survey
/// unit of `metres` metres: empty when each is the attitude record's heave
/// in the unit of its definition's kind, with its offset when corrected,
/// in the survey unit.
inline std::string HeaveDifferences(const std::vector<std::string>& fields, double metres)
{
    if (fields.size() != 2 * HeaveKinds().size())
        return std::to_string(fields.size()) + " fields";
    std::string problems;
    std::size_t k = 0;
    for (const HeaveKind& heave : HeaveKinds())
        for (const bool corrected : {false, true})
        {
            const double inKind = corrected ? kRecordedHeave + heave.offset : kRecordedHeave;
            const double want = inKind * MetresOfLengthKind(heave.kind) / metres;
            char* end = nullptr;
            const std::string& text = fields[k++];
            const double v = std::strtod(text.c_str(), &end);
            if (end == text.c_str() || *end || std::fabs(v - want) > 1e-6)
                problems += " unit kind " + std::to_string(heave.kind) + " heave " +
                            (corrected ? "corrected" : "as recorded") + ": " + text + " for " + std::to_string(want) +
                            ";";
        }
    return problems;
}

} // namespace DriverTest
