#pragma once
// One item of each item group the controller feeds, with the controller
// record behind it and the text it must show: the live programs' run tests
// put every row into one layout, run it under the test controller and
// compare the fields one by one.
#include "core/CKVETime.h"
#include "core/TimeRecord.h"
#include "geodesy/legacy_datum/DatumTrafoSetup.h"
#include "layout/CRynexItem.h"
#include "layout/CRynexXml.h"
#include "programs/drivers/tests/DriverScenario.h"
#include "surveydb/DefinitionRecords.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace DriverTest
{

struct ItemGroupRow
{
    /// The group: a group item, or the first id of a category of plain items.
    int group;
    /// The item shown: a sub-item of the group, or the plain item itself.
    int item;
    /// What the controller's record makes it show.
    std::string expected;
    /// Which record feeds it, for the failure message.
    std::string source;
    /// Whether the display takes it from the same record: its datum comes
    /// from the header list's records instead of the drivers' datum set-up.
    bool display = true;
};

/// Group items carry their sub-item; the others stand alone.
inline const std::vector<ItemGroupRow>& ItemGroupRows()
{
    static const std::vector<ItemGroupRow> rows = {
        {103, 105, "1042", "fix record, FIXGEN block 1"},
        {103, 107, "Normal", "fix record, FIXGEN block 1"},
        {103, 108, "12.50", "fix record, FIXGEN block 1"},
        {103, 109, "25.00", "fix record, FIXGEN block 1"},
        {34, 37, "ETRS89", "datum set-up, settings block 9", false},
        {34, 38, "UTM 32N", "datum set-up, settings block 9", false},
        {34, 44, "1.25", "datum set-up, settings block 9", false},
        {297, 302, "123.25", "range value record of the layback system's observation"},
        {297, 303, "45.50", "bearing value record of the layback system's observation"},
        {441, 444, "Survey Boat", "object definition, settings block 20"},
        {441, 445, "10.00", "height record, HEIGHTAIDING block 95"},
        {441, 448, "0.35", "height record, HEIGHTAIDING block 95"},
    };
    return rows;
}

/// Whether the row's group is a group item (the others are categories of
/// plain items).
inline bool IsGroupRow(const ItemGroupRow& row)
{
    static const std::vector<int> groups = {49,  57,  83,  154, 166, 179, 203, 241, 266, 282, 297, 307, 332, 343,
                                            406, 441, 467, 490, 500, 522, 557, 583, 611, 639, 663, 708, 720};
    return std::find(groups.begin(), groups.end(), row.group) != groups.end();
}

/// The rows' items in row order, a group's sub-items under one group item
/// per group; the layback system named by the group, bearings as the sensor
/// gives them.
inline void AddItemGroupItems(CRynexXml& layout)
{
    CRynexItem* group = nullptr;
    for (const ItemGroupRow& row : ItemGroupRows())
    {
        if (!IsGroupRow(row))
        {
            layout.AddItem(std::make_unique<CRynexItem>(row.item));
            group = nullptr;
            continue;
        }
        if (!group || group->itemId != row.group)
        {
            auto made = std::make_unique<CRynexItem>(row.group);
            if (row.group == 297) made->sourceIds[CRynexItem::SlotSystem1] = 5;
            if (row.group == 441) made->sourceIds[CRynexItem::SlotObject1] = 1;
            group = made.get();
            layout.AddItem(std::move(made));
        }
        auto sub = std::make_unique<CRynexItem>(row.item);
        if (row.item == 303) sub->property.flags |= 0x4;
        layout.AddSubItem(*group, std::move(sub));
    }
}

template <typename Record> std::vector<std::uint8_t> BytesOf(const Record& record)
{
    std::vector<std::uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

/// The time of the fix record as the controller's sensor records carry it.
inline TimeRecord FixTimeRecord() { return CKVETime::FromDateTime(2026, 12, 5, 18, 1, 30.0).ToTimeRecord(); }

/// The layback system 5 with its two observations, the bearing first: a
/// layback item that took the first observation of its system would show
/// the bearing as its range. Both are read from the buffer "LBRAW".
inline std::vector<std::uint8_t> LaybackSystem()
{
    sSysDef system{};
    system.nSystemId = 5;
    system.nSystemType = 24;
    std::strcpy(system.szName, "Towfish");
    return BytesOf(system);
}

inline std::vector<std::vector<std::uint8_t>> LaybackObservations()
{
    auto observation = [](std::int32_t id, std::int32_t type) {
        sObsDef o{};
        o.nObsId = id;
        o.nSystemId = 5;
        o.nObsType = type;
        o.nFromNodeId = 40001;
        o.nToNodeId = 40002;
        std::strcpy(o.szTag3, "LBRAW");
        return BytesOf(o);
    };
    return {observation(51, 11), observation(50, 97)};
}

/// The value records of the two observations (kind 11): fix time, id at
/// 16, value at 24.
inline std::vector<std::vector<std::uint8_t>> LaybackValues()
{
    const TimeRecord time = FixTimeRecord();
    auto value = [&](std::int32_t id, double v) {
        std::vector<std::uint8_t> record(56, 0);
        std::memcpy(record.data(), &time, sizeof time);
        std::memcpy(record.data() + 16, &id, 4);
        std::memcpy(record.data() + 24, &v, 8);
        return record;
    };
    return {value(51, 45.5), value(50, 123.25)};
}

inline std::vector<std::uint8_t> Vessel()
{
    sObjDef vessel{};
    vessel.nObjectId = 1;
    std::strcpy(vessel.szName, "Survey Boat");
    return BytesOf(vessel);
}

/// The vessel's height record (block id 95): height 10, heave 0.35 valid.
inline std::vector<std::uint8_t> HeightRecord()
{
    const TimeRecord time = FixTimeRecord();
    std::vector<std::uint8_t> height(232, 0);
    const std::int32_t size = 232, vesselId = 1, heightStatus = 1;
    const std::int16_t version = 2;
    const double heightValue = 10.0, heave = 0.35;
    std::memcpy(height.data(), &size, 4);
    std::memcpy(height.data() + 4, &version, 2);
    std::memcpy(height.data() + 8, &time, sizeof time);
    std::memcpy(height.data() + 24, &vesselId, 4);
    std::memcpy(height.data() + 28, &heightStatus, 4);
    std::memcpy(height.data() + 40, &heightValue, 8);
    std::memcpy(height.data() + 56, &heave, 8);
    height[152] = 1; // the heave is valid
    return height;
}

/// The drivers' settings and buffers behind the rows, beside the usual fix
/// record.
/// The controller's datum set-up (settings block 9): ETRS89 / UTM 32N, the
/// chart datum 1.25 m above it, no MWL datum.
inline sDatumTrafoSetup DatumSetup()
{
    sDatumTrafoSetup setup{};
    std::strcpy(setup.datums[0].datumName, "ETRS89");
    setup.datums[0].number = 1;
    std::strcpy(setup.projectionName, "UTM 32N");
    setup.verticalDefinitions[0].datumNumber = 1;
    setup.verticalDefinitions[0].levelModelId = 1000;
    setup.verticalDefinitions[0].fixedVerticalOffset = 1.25;
    setup.verticalDefinitions[1].datumNumber = -1;
    setup.verticalDefinitions[1].levelModelId = 1000;
    return setup;
}

inline ScenarioExtras ItemGroupFeeds(const std::string& names)
{
    ScenarioExtras extras;
    const sDatumTrafoSetup setup = DatumSetup();

    extras.blocks = {{9, sizeof setup, sizeof setup},
                     {13, 2 * sizeof(sObsDef), sizeof(sObsDef)},
                     {19, sizeof(sSysDef), sizeof(sSysDef)},
                     {20, sizeof(sObjDef), sizeof(sObjDef)},
                     {29, 260, 260}};
    const auto observations = LaybackObservations();
    extras.items = {{9, 1, BytesOf(setup)},
                    {13, 1, observations[0]},
                    {13, 2, observations[1]},
                    {19, 1, LaybackSystem()},
                    {20, 1, Vessel()},
                    {29, 1, std::vector<std::uint8_t>{'H', 'E', 'I', 'G', 'H', 'T', 'A', 'I', 'D', 'I', 'N', 'G'}}};
    const auto values = LaybackValues();
    extras.buffers = "{\"name\": \"" + names + "LBRAW\", \"blocks\": [{\"id\": 11, \"record_size\": 56, \"records\": [\"" +
                     Hex(values[0]) + "\", \"" + Hex(values[1]) + "\"]}]},\n    {\"name\": \"" + names +
                     "HEIGHTAIDING\", \"blocks\": [{\"id\": 95, \"record_size\": 232, \"records\": [\"" +
                     Hex(HeightRecord()) + "\"]}]}";
    return extras;
}

/// The fields of one output line: `prefix` and the terminator taken off,
/// split at `delimiter`.
inline std::vector<std::string> Fields(std::string line, const std::string& prefix, char delimiter)
{
    if (line.rfind(prefix, 0) == 0) line.erase(0, prefix.size());
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    std::vector<std::string> fields;
    std::string field;
    for (char c : line)
        if (c == delimiter)
            fields.push_back(field), field.clear();
        else
            field += c;
    fields.push_back(field);
    return fields;
}

} // namespace DriverTest
