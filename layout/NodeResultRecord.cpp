/*
 * Converts node results to and from a fixed binary record, with each field at a literal byte
 * offset. The reader and the writer repeat the same offsets, so a field moved in one must move in
 * the other. Size, version and scale factors are written but not read back.
 */
#include "layout/NodeResultRecord.h"

#include "core/TimeTexts.h"
#include "platform/SystemTime.h"

#include <cstring>

namespace
{
// Copying the bytes avoids an unaligned access, since the record is a plain byte pointer; T must
// be trivially copyable.
template <class T>
T Get(const std::uint8_t* r, std::size_t offset)
{
    T value;
    std::memcpy(&value, r + offset, sizeof value);
    return value;
}

template <class T>
void Put(std::uint8_t* r, std::size_t offset, T value)
{
    std::memcpy(r + offset, &value, sizeof value);
}

constexpr std::size_t kHeightOffset = 72;
} // namespace

// Reads up to byte 372 (the course at 368 plus 4) without looking at size or version, so the
// caller must pass a record at least that long.
RynexNodeResult ReadNodeResultRecord(const std::uint8_t* r)
{
    RynexNodeResult result;
    result.nodeId = Get<std::int32_t>(r, 8);
    result.qualityState = Get<std::uint32_t>(r, 12);
    result.convergence = Get<float>(r, 16);
    const SYSTEMTIME time = Get<SYSTEMTIME>(r, 20);
    // A zero year marks a record without a time; the result then keeps its default time.
    if (time.wYear != 0)
        result.time = CKVETime::FromTimeRecord(TimeRecordFromSystemTime(time));
    result.latitude = Get<double>(r, 40);
    result.longitude = Get<double>(r, 48);
    result.easting = Get<double>(r, 56);
    result.northing = Get<double>(r, 64);
    // Height i lies at 72 + 8 * i, so index 5 lands at 112, the last slot before the WGS 84
    // latitude at 120. A seventh height would overlap it.
    for (int i = 0; i < RynexNodeResult::HeightCount; ++i)
        result.heights[i] = Get<double>(r, kHeightOffset + 8 * static_cast<std::size_t>(i));
    result.latitudeWgs84 = Get<double>(r, 120);
    result.longitudeWgs84 = Get<double>(r, 128);
    result.speed = Get<float>(r, 360);
    result.heading = Get<float>(r, 364);
    result.course = Get<float>(r, 368);
    return result;
}

void WriteNodeResultRecord(const RynexNodeResult& result, std::uint8_t* r)
{
    // Clears the gaps between fields too, and leaves the year 0 when the time is invalid, which
    // the reader takes as no time. The buffer must hold all 496 bytes.
    std::memset(r, 0, kNodeResultRecordSize);
    Put<std::int32_t>(r, 0, static_cast<std::int32_t>(kNodeResultRecordSize));
    Put<std::int16_t>(r, 4, 258);
    Put<std::int32_t>(r, 8, result.nodeId);
    Put<std::uint32_t>(r, 12, result.qualityState);
    Put<float>(r, 16, static_cast<float>(result.convergence));
    if (result.time.IsValid())
        Put<SYSTEMTIME>(r, 20, SystemTimeFromKveTime(result.time));
    Put<double>(r, 40, result.latitude);
    Put<double>(r, 48, result.longitude);
    Put<double>(r, 56, result.easting);
    Put<double>(r, 64, result.northing);
    for (int i = 0; i < RynexNodeResult::HeightCount; ++i)
        Put<double>(r, kHeightOffset + 8 * static_cast<std::size_t>(i), result.heights[i]);
    Put<double>(r, 120, result.latitudeWgs84);
    Put<double>(r, 128, result.longitudeWgs84);
    Put<double>(r, 344, 1.0);
    Put<double>(r, 352, 1.0);
    Put<float>(r, 360, result.speed);
    Put<float>(r, 364, static_cast<float>(result.heading));
    Put<float>(r, 368, result.course);
}
