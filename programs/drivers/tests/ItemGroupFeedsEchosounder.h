#pragma once
// The echosounders' depths and transducer of the item-group table: the
// single-beam echosounder's definition (its sound velocity from the
// velocity profile), and the transducer node 3001 with its live result in
// the position filter's buffer under computation 7.
#include "layout/ControllerNodeResult.h"
#include "core/CKVETime.h"
#include "core/TimeRecord.h"
#include "programs/drivers/tests/RecordBytes.h"
#include "surveydb/CAdjDefList.h"
#include "surveydb/DefinitionRecords.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace DriverTest
{

constexpr std::int32_t kTransducerNode = 3001;

/// The echosounder definition of system 12: velocity mode 2, the mean
/// velocity of the profile.
inline std::vector<std::uint8_t> EchosounderDefinition()
{
    sEsDtmDef definition{};
    definition.nRecordSize = sizeof definition;
    definition.nVersion = 1;
    definition.nSystemId = 12;
    const std::int16_t profileMode = 2;
    std::vector<std::uint8_t> bytes = BytesOf(definition);
    std::memcpy(bytes.data() + 658, &profileMode, sizeof profileMode);
    return bytes;
}

/// The transducer node, 0.8 below its vessel's reference point.
inline std::vector<std::uint8_t> TransducerNode()
{
    sNodeDef node{};
    node.nNodeId = kTransducerNode;
    std::strcpy(node.szName, "Transducer");
    node.nObjectId = 1;
    node.dOffsetZ = -0.8;
    return BytesOf(node);
}

/// The position filter's result header of computation 7 at the fix time
/// (the time at 0, the computation at 32).
inline std::vector<std::uint8_t> PosFilterHeader()
{
    std::vector<std::uint8_t> header(CAdjDefList::kResultHeaderSize, 0);
    const TimeRecord time = CKVETime::FromDateTime(2026, 12, 5, 18, 1, 30.0).ToTimeRecord();
    const std::int32_t computation = 7;
    std::memcpy(header.data(), &time, sizeof time);
    std::memcpy(header.data() + 32, &computation, sizeof computation);
    return header;
}

/// The transducer's node result: easting 500123.5, northing 6001234.25
/// (54.159197 N, 9.001891 E), height -1.25 in the survey datum, -2.5 below chart datum (the datum set-up
/// has chart datum 1.25 above the survey datum).
inline std::vector<std::uint8_t> TransducerResult()
{
    ControllerNodeResult result;
    result.position.nodeId = kTransducerNode;
    result.position.easting = 500123.5;
    result.position.northing = 6001234.25;
    // That grid position in ETRS89 (cs2cs EPSG:25832 EPSG:4258).
    result.position.latitude = 54.159197;
    result.position.longitude = 9.001891;
    result.position.heights[RynexNodeResult::HeightSurvey] = -1.25;
    result.position.heights[RynexNodeResult::HeightChart] = -2.5;
    return NodeResultBytes(result);
}

} // namespace DriverTest
