#pragma once
// What the evaluators read of a node's computed position: the host fills it
// from the node position record of its computation (the export loop from
// the results file, the online worker from the live results), already
// reduced to chart datum where the host's datum set-up does so.

#include "core/CKVETime.h"

#include <cstdint>

struct RynexNodeResult
{
    /// Height references of `heights`, in the order of the property's
    /// height-reference flags.
    enum Height
    {
        HeightSurvey = 0,
        HeightWgs84,
        HeightChart,
        HeightActualWater,
        HeightMeanWater,
        HeightGeoid,
        HeightCount
    };

    std::int32_t nodeId = 0;
    /// 0 and 1 are computed results; bit 0x10000000 marks a usable result
    /// of another state.
    std::uint32_t qualityState = 2;
    CKVETime time;
    double easting = 0.0;
    double northing = 0.0;
    double latitude = 0.0;  ///< survey datum, degrees
    double longitude = 0.0; ///< survey datum, degrees
    double latitudeWgs84 = 0.0;
    double longitudeWgs84 = 0.0;
    double heights[HeightCount] = {};
    /// The heights the host could not give (bit 1 << Height): a chart height
    /// whose geoid has no value at the node is no data, never the height it
    /// would have been reduced from.
    std::uint32_t missingHeights = 0;
    double convergence = 0.0; ///< grid convergence at the position, degrees
    double heading = -1.0;    ///< degrees true; -1 when unknown
    float speed = 0.0f;       ///< survey units per second
    float course = 0.0f;      ///< degrees (grid)
    float roll = 0.0f;        ///< degrees, positive starboard down
    double depth = 0.0;       ///< the depth value of the computation

    /// A result the evaluators may use: quality state 0 or 1, or bit
    /// 0x10000000 set.
    bool HasHeight(Height which) const { return (missingHeights & (1u << which)) == 0; }
    void MarkMissing(Height which) { missingHeights |= 1u << which; }

    bool IsUsable() const { return qualityState <= 1 || (qualityState & 0x10000000u) != 0; }
};
