// Seeds of the node result record: a fresh record, a computed result with
// every field set, and a newer controller's longer record.
#include "fuzz/seeds/Seeds.h"

#include "layout/ControllerNodeResult.h"

#include <cstring>
#include <string>

namespace KveFuzz
{

namespace
{

// With extra bytes the buffer is longer than the writer's record and the tail stays zero. The name
// serves both as the seed's name and as the message of a failed check.
Seed RecordSeed(const char* name, const ControllerNodeResult& result, std::size_t extra = 0)
{
    std::string bytes(kControllerNodeResultSize + extra, '\0');
    auto* record = reinterpret_cast<std::uint8_t*>(bytes.data());
    WriteControllerNodeResult(result, record);
    if (extra)
    {
        // The total length goes over the first four bytes after the writer has run, as the writer
        // would otherwise replace it. With 104 extra bytes it is kControllerNodeResultSize + 104.
        // The copy by memcpy makes no demand on the buffer's alignment.
        const auto size = static_cast<std::int32_t>(bytes.size());
        std::memcpy(record, &size, sizeof size);
    }
    ControllerNodeResult back;
    // The reader gets the full length, tail included; of the fields, the node id alone is
    // compared.
    Require(ReadControllerNodeResult(record, bytes.size(), back) && back.position.nodeId == result.position.nodeId,
            name);
    return {name, bytes};
}

} // namespace

std::vector<Seed> NodeResultSeeds()
{
    // Apart from the quality state, this record keeps the defaults of its type.
    ControllerNodeResult fresh;
    fresh.position.qualityState = 2;
    ControllerNodeResult computed;
    computed.position.nodeId = 5;
    computed.position.qualityState = 0;
    computed.position.easting = 512345.25;
    computed.position.northing = 5812345.75;
    computed.position.latitude = 52.5;
    computed.position.longitude = 4.25;
    computed.position.heights[RynexNodeResult::HeightSurvey] = -3.5;
    computed.position.heading = 91.5;
    computed.position.course = 90.0f;
    computed.position.speed = 4.5f;
    computed.flag = 3;
    computed.solutionMode = 4;
    computed.gridCovariance[ControllerNodeResult::CovXX] = 0.04;
    computed.gridCovariance[ControllerNodeResult::CovYY] = 0.09;
    computed.priorities[ControllerNodeResult::PriorityHeading] = -1;
    computed.hdop = 0.9f;
    // The last two seeds share one result, so they differ in the length field and the zero tail
    // alone.
    return {RecordSeed("fresh", fresh), RecordSeed("computed", computed), RecordSeed("longer", computed, 104)};
}

} // namespace KveFuzz
