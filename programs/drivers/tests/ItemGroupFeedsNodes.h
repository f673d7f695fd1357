#pragma once
// What the node groups and the receiver's grid position need of the
// controller: the survey's geodesy in the header list (ETRS89 on GRS 80 as
// the survey datum, WGS 84 beside it, UTM zone 32 north), the receiver's
// position system record, a fixed node and the vessel's node in the node
// definitions, and the vessel node's result in the position filter's
// buffer. The grid numbers the rows expect were computed with PROJ:
//   cs2cs +proj=longlat +ellps=GRS80 +to +proj=utm +zone=32 +ellps=GRS80
// (and +to +proj=geocent +ellps=GRS80 for the fixed node's definition).
#include "core/TimeRecord.h"
#include "geodesy/legacy_survey/tests/HeaderListBuilder.h"
#include "layout/ControllerNodeResult.h"
#include "programs/drivers/tests/RecordBytes.h"
#include "surveydb/DefinitionRecords.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace DriverTest
{

/// The fixed node 20001, "Reference Station", at 54.25 N 8.5 E, 10 m
/// above GRS 80 (UTM 32N: E 467422.05, N 6011452.73), defined as the
/// controller shares fixed nodes: geocentric, on the survey datum.
constexpr std::int32_t kReferenceNode = 20001;
/// The vessel's node 30001, "Vessel CoG", whose position the computation 7
/// gives.
constexpr std::int32_t kVesselNode = 30001;
/// The tow fish's node 30003, 30 m east and 40 m north of the vessel's
/// node and 1.5 m lower; the node 30002 has no result.
constexpr std::int32_t kTowNode = 30003;
/// The node of the sequence (settings block 8 item 2; the display's own
/// node in the display), that node id -2 stands for.
constexpr std::int32_t kSequenceNode = kVesselNode;

inline sNodeDef NodeDefinition(std::int32_t id, const char* name, std::int32_t type,
                               std::int32_t object)
{
    sNodeDef node{};
    node.nNodeId = id;
    node.nNodeNumber = id;
    std::strcpy(node.szName, name);
    node.nNodeType = type;
    node.nObjectId = object;
    return node;
}

inline std::vector<sNodeDef> NodeDefinitions()
{
    sNodeDef fixed = NodeDefinition(kReferenceNode, "Reference Station", 2, -2);
    fixed.byAttr3 = 2; // geocentric
    fixed.dOffsetX = 3693650.766389;
    fixed.dOffsetY = 552019.805671;
    fixed.dOffsetZ = 5153058.982272;
    sNodeDef vessel = NodeDefinition(kVesselNode, "Vessel CoG", 0, 1);
    vessel.dOffsetX = 1.5;
    vessel.dOffsetY = -2.0;
    vessel.dOffsetZ = 3.25;
    return {fixed, vessel, NodeDefinition(30002, "Spare Node", 0, 1),
            NodeDefinition(kTowNode, "Tow Fish", 0, 1)};
}

/// The header entries of the survey's geodesy and the receiver's position
/// system record (datum index 0: the receiver gives survey-datum
/// positions).
inline legacy_survey_test::HeaderListBuilder SurveyGeodesy()
{
    legacy_survey_test::HeaderListBuilder b;
    b.Datum(1, "ETRS89", "GRS 1980", 6378137.0, 298.257222101);
    b.Datum(2, "WGS84", "WGS84", 6378137.0, 298.257223563);
    b.Transformation(1, 2, 0, {});
    b.TransverseMercator(1, 9.0);
    sHdrEntry* projection = b.list.FindEntry(16, 1);
    std::memset(projection->pData() + 16, 0, 59);
    std::strcpy(reinterpret_cast<char*>(projection->pData()) + 16, "UTM 32N");
    legacy_survey_test::Bytes position(258);
    position.Put<std::int32_t>(32, 0);
    b.list.AddRecord(258, static_cast<std::int32_t>(position.data.size()), position.data.data(),
                     -1);
    return b;
}

/// A second receiver, 16 "GNSS 2", whose keys no position system record of
/// the header list names, with its observation 91 read from the buffer
/// "GNSSRAW": without the receiver's datum its positions have no grid
/// coordinates.
constexpr std::int32_t kSecondReceiver = 16;
constexpr std::int32_t kSecondReceiverObservation = 91;

inline std::vector<std::uint8_t> SecondReceiverSystem() { return SystemRecord(kSecondReceiver, 12, "GNSS 2", 7); }

inline std::vector<std::uint8_t> SecondReceiverObservation()
{
    return BytesOf(ObservationRecord(kSecondReceiverObservation, kSecondReceiver, 20, "GNSSRAW"));
}

/// Header entries in the shared-memory form of the header list: each a
/// 28-byte image (id at 4, size at 8, no link, index or file position)
/// followed by its payload.
inline std::vector<std::uint8_t> HeaderEntryImages(const CHdrList& list)
{
    std::vector<std::uint8_t> images;
    for (const auto& entry : list.Entries())
    {
        std::uint8_t image[28] = {};
        const std::int32_t size = static_cast<std::int32_t>(entry->data.size()), none = -1;
        std::memcpy(image + 4, &entry->nRecId, 4);
        std::memcpy(image + 8, &size, 4);
        for (std::size_t at : {12, 16, 20})
            std::memcpy(image + at, &none, 4);
        images.insert(images.end(), image, image + sizeof image);
        images.insert(images.end(), entry->data.begin(), entry->data.end());
    }
    return images;
}

/// The vessel node's result: usable, solution mode 4, at 54.4 N 8.1 E
/// (UTM 32N: E 441573.19, N 6028400.47), 2.75 m above the chart datum,
/// 4 m on the survey datum; without a grid convergence, so that courses and
/// headings show as the controller gives them; a priority of each kind the
/// names are made of.
inline std::vector<std::uint8_t> VesselNodeResult()
{
    ControllerNodeResult result;
    result.position.nodeId = kVesselNode;
    result.position.qualityState = 0;
    result.position.latitude = 54.4;
    result.position.longitude = 8.1;
    result.position.latitudeWgs84 = 54.4;
    result.position.longitudeWgs84 = 8.1;
    result.position.easting = 441573.1918;
    result.position.northing = 6028400.4733;
    result.position.heights[RynexNodeResult::HeightSurvey] = 4.0;
    result.position.heights[RynexNodeResult::HeightChart] = 2.75;
    result.position.speed = 4.5f;
    result.position.course = 90.0f;
    result.position.heading = 45.25;
    // PROJ's meridian convergence of UTM 32N at the node's 54.4 N 8.1 E.
    result.position.convergence = -0.7318112204564375;
    result.rateOfTurn = 0.5f;
    result.position.roll = 1.5f;
    // 0.2 m across, 0.3 m in height.
    result.gridCovariance[ControllerNodeResult::CovXX] = 0.04;
    result.gridCovariance[ControllerNodeResult::CovYY] = 0.04;
    result.gridCovariance[ControllerNodeResult::CovZZ] = 0.09;
    result.pitch = -0.75f;
    result.heave = 0.2f;
    result.vdop = 1.25f;
    result.hdop = 0.75f;
    result.pdop = 1.5f;
    result.flag = 3;
    result.priorities[ControllerNodeResult::PriorityHeight] = 1;
    result.priorities[ControllerNodeResult::PriorityHeading] = -2;
    result.priorities[ControllerNodeResult::PriorityRoll] = -1;
    result.priorities[ControllerNodeResult::PriorityPitch] = -3;
    result.solutionMode = 4;
    return NodeResultBytes(result);
}

/// The tow fish's result, beside the vessel node's in the same block.
inline std::vector<std::uint8_t> TowNodeResult()
{
    ControllerNodeResult result;
    result.position.nodeId = kTowNode;
    result.position.qualityState = 0;
    result.position.easting = 441573.1918 + 30.0;
    result.position.northing = 6028400.4733 + 40.0;
    result.position.heights[RynexNodeResult::HeightSurvey] = 2.5;
    result.position.heading = -1;
    return NodeResultBytes(result);
}

} // namespace DriverTest
