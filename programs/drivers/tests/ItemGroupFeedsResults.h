#pragma once
// The records of the item-group table's result groups that other programs
// publish beside the controller: the newest event of an eventing system
// and the event the controller fired last, and the monitoring settings and
// results of the monitoring program.
#include "core/ByteVectorArchive.h"
#include "core/CArchive.h"
#include "core/CKVETime.h"
#include "core/TimeRecord.h"
#include "layout/ControllerNodeResult.h"
#include "online/EventTemplate.h"
#include "online/GenericEventData.h"
#include "platform/SystemTime.h"
#include "programs/drivers/tests/RecordBytes.h"
#include "session/CMonitorResults.h"
#include "session/CMonitorSettings.h"
#include "session/MonitorCollections.h"
#include "surveydb/DefinitionRecords.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace DriverTest
{

/// The eventing system's newest event: event 8, number 41, with the
/// comment "Pipe crossing" (property 'd').
constexpr std::int32_t kTableEventId = 8, kTableEventNumber = 41;

/// Where the controller fired that event: 12.25 m right of the current
/// line "Line A", 150 m along it.
constexpr double kFiredEasting = 1012.25, kFiredNorthing = 2150.0;
/// And on WGS 84: 54 deg 20' N, 8 deg 15' E (the survey's transformation
/// from WGS 84 to ETRS89 is the null one, as PROJ's).
constexpr double kFiredLatitude = 54.0 + 20.0 / 60.0, kFiredLongitude = 8.25;

/// The event record (block id 87, 256 bytes) at `time`: the time at 16,
/// the length of the event data at 32, the data from 40.
inline std::vector<std::uint8_t> EventRecord(const CKVETime& time)
{
    Kve::Tovra::Data::GenericEventData event;
    event.EventId = kTableEventId;
    event.EventNumber = kTableEventNumber;
    event.Time = time;
    event.SetTextProperty('d', "Pipe crossing", true);
    std::vector<char> bytes;
    Kve::ByteVectorArchive archive(bytes);
    event.serialize_to(archive, 0);
    std::vector<std::uint8_t> record(256, 0);
    const TimeRecord stamp = time.ToTimeRecord();
    const auto length = static_cast<std::int32_t>(bytes.size());
    std::memcpy(record.data() + 16, &stamp, sizeof stamp);
    std::memcpy(record.data() + 32, &length, 4);
    std::memcpy(record.data() + 40, bytes.data(), std::min<std::size_t>(bytes.size(), record.size() - 40));
    return record;
}

/// The controller's event settings ("QEvtSettings"): the header (block 1,
/// 544 bytes: the database name at 0, one event definition at 260 for the
/// drivers' helper and at 272 for the evaluation, the change counter at
/// 268), and the definition's template collection (block 5) with the
/// template of the table's event.
inline std::vector<std::uint8_t> EventSettingsHeader()
{
    std::vector<std::uint8_t> header(544, 0);
    const std::int32_t count = 1;
    const std::uint16_t change = 1;
    std::strcpy(reinterpret_cast<char*>(header.data()), "survey.evt");
    std::memcpy(header.data() + 260, &count, 4);
    std::memcpy(header.data() + 268, &change, 2);
    std::memcpy(header.data() + 272, &count, 4);
    return header;
}

inline std::vector<std::uint8_t> EventTemplates()
{
    Kve::Event::TemplateCollection templates;
    Kve::Event::Template crossing;
    crossing.Id.TemplateId = kTableEventId;
    crossing.Id.Code = "PX";
    crossing.Id.Abbreviation = "PXG";
    crossing.Id.Description = "Pipe crossing event";
    templates.Templates.push_back(crossing);
    CArchive archive;
    templates.Serialize(archive);
    return archive.GetBytes();
}

/// The monitor 3, "Seabed watch", of type 7 (seabed collision avoidance).
constexpr std::int32_t kTableMonitorId = 3;

template <typename Collection> std::vector<std::uint8_t> SerializedBytes(const Collection& collection)
{
    std::vector<char> bytes;
    Kve::ByteVectorArchive archive(bytes);
    collection.serialize_to(archive, 0);
    return {bytes.begin(), bytes.end()};
}

/// The monitoring settings as the monitoring program publishes them (the
/// one record of block 127 of "MONITOR_SETTINGS_BUFFER").
inline std::vector<std::uint8_t> MonitorSettingsRecord()
{
    Kve::Monitor::CMonitorSettingsCollection settings;
    auto monitor = Kve::Monitor::CreateMonitorSettings(7);
    monitor->SetId(kTableMonitorId);
    monitor->SetName("Seabed watch");
    settings.Add(std::move(monitor));
    return SerializedBytes(settings);
}

/// The monitor's results at 5 Dec 2026 18:01:30 (the one record of block
/// 126 of "MONITOR_RESULTS_BUFFER"): a warning (status 1), altitude 12.5.
inline std::vector<std::uint8_t> MonitorResultsRecord()
{
    Kve::Monitor::CMonitorResultsCollection results;
    auto result = std::make_unique<Kve::Monitor::CSeabedCollisionResults>();
    result->SetMonitorId(kTableMonitorId);
    result->SetValid(true);
    result->SetTime(Kve::MakeSystemTime(2026, 12, 5, 18, 1, 30));
    result->SetAltitude(12.5);
    result->AddWarning("Close");
    results.Add(std::move(result));
    return SerializedBytes(results);
}

/// The dredger's cutter, node 20 of the vessel, computed live by the
/// computation 7.
constexpr std::int32_t kTableCutterNode = 20, kTableCutterComputation = 7;

inline std::vector<std::uint8_t> CutterNode()
{
    sNodeDef node{};
    node.nNodeId = kTableCutterNode;
    node.nNodeType = 3;
    node.nObjectId = 1;
    std::strcpy(node.szName, "Cutter");
    return BytesOf(node);
}

/// The cutter's node result among computation 7's (see PosFilterHeader):
/// usable, 1000.5 E 2000.25 N, 5.5 m below the survey datum.
inline std::vector<std::uint8_t> CutterResult()
{
    ControllerNodeResult result;
    result.position.nodeId = kTableCutterNode;
    result.position.qualityState = 0;
    result.position.easting = 1000.5;
    result.position.northing = 2000.25;
    result.position.heights[RynexNodeResult::HeightSurvey] = -5.5;
    return NodeResultBytes(result);
}

} // namespace DriverTest
