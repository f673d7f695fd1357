/*
 * Translates between the node result record, little-endian values at fixed byte offsets, and
 * ControllerNodeResult. Reading checks the lengths before touching a field, then fills a fresh
 * struct and hands it over whole; writing zeroes the record and puts the fields over the zeros.
 * The part the layout engine uses goes through ReadPosition and WritePosition, the rest through
 * the two public functions. Reader and writer spell out their offsets separately, so a changed
 * offset has to be changed on both sides.
 */
#include "layout/ControllerNodeResult.h"

#include "core/LittleEndian.h"

#include <cstring>

using Kve::GetLE;
using Kve::PutLE;

namespace
{
// Byte offsets where groups of fields start; reader and writer both count from them. The groups
// must not overlap: six doubles from 192 end at 240, just where the water heights begin.
constexpr std::size_t kGeographicCovariance = 80;
constexpr std::size_t kGridCovariance = 192;
constexpr std::size_t kWaterHeights = 240;
constexpr std::size_t kMotion = 364;
constexpr std::size_t kPriorities = 424;
constexpr std::size_t kDops = 472;

// Makes no bounds check: the caller must know that 8 * count bytes follow `offset`. Element 2 of
// the grid covariance is read at 192 + 16 = 208.
void ReadDoubles(const std::uint8_t* r, std::size_t offset, double* values, int count)
{
    for (int i = 0; i < count; ++i)
        values[i] = GetLE<double>(r, offset + 8 * static_cast<std::size_t>(i));
}

void WriteDoubles(std::uint8_t* r, std::size_t offset, const double* values, int count)
{
    for (int i = 0; i < count; ++i)
        PutLE<double>(r, offset + 8 * static_cast<std::size_t>(i), values[i]);
}

// Relies on the length check of ReadControllerNodeResult. Fields of `p` without a place in the
// record are left as they are.
void ReadPosition(const std::uint8_t* r, RynexNodeResult& p)
{
    p.nodeId = GetLE<std::int32_t>(r, 8);
    p.qualityState = GetLE<std::uint32_t>(r, 12);
    p.convergence = GetLE<float>(r, 24);
    p.latitude = GetLE<double>(r, 160);
    p.longitude = GetLE<double>(r, 168);
    p.easting = GetLE<double>(r, 176);
    p.northing = GetLE<double>(r, 184);
    p.latitudeWgs84 = GetLE<double>(r, 272);
    p.longitudeWgs84 = GetLE<double>(r, 280);
    // The height slots do not follow the record's order, so each is read by its own offset and not
    // in a loop.
    p.heights[RynexNodeResult::HeightSurvey] = GetLE<double>(r, 296);
    p.heights[RynexNodeResult::HeightWgs84] = GetLE<double>(r, 304);
    p.heights[RynexNodeResult::HeightChart] = GetLE<double>(r, kWaterHeights);
    p.heights[RynexNodeResult::HeightActualWater] = GetLE<double>(r, kWaterHeights + 8);
    p.heights[RynexNodeResult::HeightMeanWater] = GetLE<double>(r, kWaterHeights + 16);
    p.heights[RynexNodeResult::HeightGeoid] = GetLE<double>(r, 288);
    p.speed = GetLE<float>(r, kMotion);
    p.course = GetLE<float>(r, kMotion + 4);
    // An unknown heading comes through as -1, which a float holds exactly, so a later comparison
    // with -1.0 still works.
    p.heading = GetLE<float>(r, kMotion + 12);
    p.roll = GetLE<float>(r, kMotion + 20);
    p.depth = GetLE<double>(r, 320);
}

// Writes just its own fields and leaves the bytes between them alone; they are zero because the
// caller cleared the record.
void WritePosition(const RynexNodeResult& p, std::uint8_t* r)
{
    PutLE<std::int32_t>(r, 8, p.nodeId);
    PutLE<std::uint32_t>(r, 12, p.qualityState);
    // The record has a float here, as for the heading below, so a value read back may differ from
    // the one written in its last digits.
    PutLE<float>(r, 24, static_cast<float>(p.convergence));
    PutLE<double>(r, 160, p.latitude);
    PutLE<double>(r, 168, p.longitude);
    PutLE<double>(r, 176, p.easting);
    PutLE<double>(r, 184, p.northing);
    PutLE<double>(r, 272, p.latitudeWgs84);
    PutLE<double>(r, 280, p.longitudeWgs84);
    PutLE<double>(r, 288, p.heights[RynexNodeResult::HeightGeoid]);
    PutLE<double>(r, 296, p.heights[RynexNodeResult::HeightSurvey]);
    PutLE<double>(r, 304, p.heights[RynexNodeResult::HeightWgs84]);
    PutLE<double>(r, kWaterHeights, p.heights[RynexNodeResult::HeightChart]);
    PutLE<double>(r, kWaterHeights + 8, p.heights[RynexNodeResult::HeightActualWater]);
    PutLE<double>(r, kWaterHeights + 16, p.heights[RynexNodeResult::HeightMeanWater]);
    PutLE<float>(r, kMotion, p.speed);
    PutLE<float>(r, kMotion + 4, p.course);
    PutLE<float>(r, kMotion + 12, static_cast<float>(p.heading));
    PutLE<float>(r, kMotion + 20, p.roll);
    PutLE<double>(r, 320, p.depth);
}
} // namespace

bool ReadControllerNodeResult(const std::uint8_t* r, std::size_t size, ControllerNodeResult& result)
{
    // The bytes given are tested before the announced size is read from them. A record announcing
    // 500 is accepted and its extra bytes ignored; one announcing 400 is refused even in a larger
    // buffer. The cast keeps the comparison signed: against an unsigned 496 a size of -1 would
    // turn into a huge number and pass.
    if (!r || size < kControllerNodeResultSize || GetLE<std::int32_t>(r, 0) < static_cast<std::int32_t>(kControllerNodeResultSize))
        return false;
    // A fresh struct gives members the record does not carry their defaults, not leftovers of an
    // earlier record in `result`.
    ControllerNodeResult read;
    ReadPosition(r, read.position);
    read.flag = r[7];
    read.solutionMode = GetLE<std::int32_t>(r, 16);
    ReadDoubles(r, kGeographicCovariance, read.geographicCovariance, ControllerNodeResult::CovCount);
    ReadDoubles(r, kGridCovariance, read.gridCovariance, ControllerNodeResult::CovCount);
    read.otherEasting = GetLE<double>(r, 64);
    read.otherNorthing = GetLE<double>(r, 72);
    read.otherHeight = GetLE<double>(r, 264);
    // These three lie between the motion values that ReadPosition takes: offsets 8, 16 and 24
    // here, 0, 4, 12 and 20 there.
    read.rateOfTurn = GetLE<float>(r, kMotion + 8);
    read.pitch = GetLE<float>(r, kMotion + 16);
    read.heave = GetLE<float>(r, kMotion + 24);
    for (int i = 0; i < ControllerNodeResult::PriorityCount; ++i)
        read.priorities[i] = GetLE<std::int32_t>(r, kPriorities + 4 * static_cast<std::size_t>(i));
    read.vdop = GetLE<float>(r, kDops);
    read.hdop = GetLE<float>(r, kDops + 4);
    read.pdop = GetLE<float>(r, kDops + 8);
    result = read;
    return true;
}

// `r` must have room for 496 bytes; no length is passed to check.
void WriteControllerNodeResult(const ControllerNodeResult& result, std::uint8_t* r)
{
    // Has to come first, as it wipes the whole record. Bytes that no field covers, such as 28 to
    // 63, stay zero.
    std::memset(r, 0, kControllerNodeResultSize);
    PutLE<std::int32_t>(r, 0, static_cast<std::int32_t>(kControllerNodeResultSize));
    PutLE<std::int16_t>(r, 4, kControllerNodeResultVersion);
    r[7] = result.flag;
    WritePosition(result.position, r);
    PutLE<std::int32_t>(r, 16, result.solutionMode);
    WriteDoubles(r, kGeographicCovariance, result.geographicCovariance, ControllerNodeResult::CovCount);
    WriteDoubles(r, kGridCovariance, result.gridCovariance, ControllerNodeResult::CovCount);
    PutLE<double>(r, 64, result.otherEasting);
    PutLE<double>(r, 72, result.otherNorthing);
    PutLE<double>(r, 264, result.otherHeight);
    // Written as constants and not read back, like the version: a record that is read and written
    // again gets 1.0 here whatever it held before.
    PutLE<double>(r, 344, 1.0);
    PutLE<double>(r, 352, 1.0);
    PutLE<float>(r, kMotion + 8, result.rateOfTurn);
    PutLE<float>(r, kMotion + 16, result.pitch);
    PutLE<float>(r, kMotion + 24, result.heave);
    for (int i = 0; i < ControllerNodeResult::PriorityCount; ++i)
        PutLE<std::int32_t>(r, kPriorities + 4 * static_cast<std::size_t>(i), result.priorities[i]);
    PutLE<float>(r, kDops, result.vdop);
    PutLE<float>(r, kDops + 4, result.hdop);
    PutLE<float>(r, kDops + 8, result.pdop);
}
