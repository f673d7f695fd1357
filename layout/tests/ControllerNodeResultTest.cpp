// The controller's node result record: every field at its byte offset, and
// the records the reader refuses.
#include <gtest/gtest.h>

#include "core/LittleEndian.h"
#include "layout/ControllerNodeResult.h"

#include <vector>

namespace
{

// A record with a distinct value at every field the reader takes.
std::vector<std::uint8_t> FilledRecord()
{
    // Bytes not set below stay zero, which the comparison with the written record relies on.
    std::vector<std::uint8_t> r(kControllerNodeResultSize, 0);
    // The record opens with its own length, which the reader checks besides the size of the
    // buffer.
    Kve::PutLE<std::int32_t>(r.data(), 0, 496);
    // No expectation on the read result names this value, nor the two 1.0 at 344 and 352; the byte
    // comparison after writing is what covers them.
    Kve::PutLE<std::int16_t>(r.data(), 4, 258);
    r[7] = 0x5A;
    Kve::PutLE<std::int32_t>(r.data(), 8, 41);
    Kve::PutLE<std::uint32_t>(r.data(), 12, 0x10000001u);
    Kve::PutLE<std::int32_t>(r.data(), 16, 3);
    Kve::PutLE<float>(r.data(), 24, 0.75f);
    // Many values repeat their offset, with a half added in the doubles, so a mismatch tells where
    // the reader looked: 248.5 in place of 240.5 means byte 248.
    Kve::PutLE<double>(r.data(), 64, 64.5);
    Kve::PutLE<double>(r.data(), 72, 72.5);
    // Two runs of six doubles: bytes 80 to 127, and 192 to 239, which end right where the value at
    // 240 starts.
    for (int i = 0; i < 6; ++i)
    {
        Kve::PutLE<double>(r.data(), 80 + 8 * i, 80.0 + i);
        Kve::PutLE<double>(r.data(), 192 + 8 * i, 192.0 + i);
    }
    Kve::PutLE<double>(r.data(), 160, 52.25);
    Kve::PutLE<double>(r.data(), 168, 4.5);
    Kve::PutLE<double>(r.data(), 176, 176000.5);
    Kve::PutLE<double>(r.data(), 184, 184000.5);
    Kve::PutLE<double>(r.data(), 240, 240.5);
    Kve::PutLE<double>(r.data(), 248, 248.5);
    Kve::PutLE<double>(r.data(), 256, 256.5);
    Kve::PutLE<double>(r.data(), 264, 264.5);
    Kve::PutLE<double>(r.data(), 272, 52.5);
    Kve::PutLE<double>(r.data(), 280, 4.75);
    Kve::PutLE<double>(r.data(), 288, 45.25);
    Kve::PutLE<double>(r.data(), 296, 296.5);
    Kve::PutLE<double>(r.data(), 304, 304.5);
    Kve::PutLE<double>(r.data(), 320, 320.5);
    Kve::PutLE<double>(r.data(), 344, 1.0);
    Kve::PutLE<double>(r.data(), 352, 1.0);
    // Seven floats without a gap, from 364 to 388; heading, the fourth, is at 364 + 4 * 3 = 376.
    for (int i = 0; i < 7; ++i)
        Kve::PutLE<float>(r.data(), 364 + 4 * i, 364.0f + static_cast<float>(4 * i));
    for (int i = 0; i < 4; ++i)
        Kve::PutLE<std::int32_t>(r.data(), 424 + 4 * i, 424 + 4 * i);
    for (int i = 0; i < 3; ++i)
        Kve::PutLE<float>(r.data(), 472 + 4 * i, 472.0f + static_cast<float>(4 * i));
    return r;
}

} // namespace

TEST(ControllerNodeResult, ReadsEveryFieldAtItsOffsetAndWritesTheSameBytes)
{
    const std::vector<std::uint8_t> record = FilledRecord();
    ControllerNodeResult r;
    ASSERT_TRUE(ReadControllerNodeResult(record.data(), record.size(), r));
    const RynexNodeResult& p = r.position;
    EXPECT_EQ(r.flag, 0x5A);
    EXPECT_EQ(p.nodeId, 41);
    EXPECT_EQ(p.qualityState, 0x10000001u);
    EXPECT_TRUE(p.IsUsable());
    EXPECT_EQ(r.solutionMode, 3);
    // 0.75 is exact as a float, so comparing it with a double needs no tolerance.
    EXPECT_EQ(p.convergence, 0.75);
    EXPECT_EQ(r.otherEasting, 64.5);
    EXPECT_EQ(r.otherNorthing, 72.5);
    EXPECT_EQ(r.otherHeight, 264.5);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(r.geographicCovariance[i], 80.0 + i);
        EXPECT_EQ(r.gridCovariance[i], 192.0 + i);
    }
    EXPECT_EQ(p.latitude, 52.25);
    EXPECT_EQ(p.longitude, 4.5);
    EXPECT_EQ(p.easting, 176000.5);
    EXPECT_EQ(p.northing, 184000.5);
    EXPECT_EQ(p.latitudeWgs84, 52.5);
    EXPECT_EQ(p.longitudeWgs84, 4.75);
    // The heights are not stored as one array: each index has its own offset, with chart at 240,
    // geoid at 288 and survey at 296, so a loop over consecutive doubles would mix them up.
    EXPECT_EQ(p.heights[RynexNodeResult::HeightSurvey], 296.5);
    EXPECT_EQ(p.heights[RynexNodeResult::HeightWgs84], 304.5);
    EXPECT_EQ(p.heights[RynexNodeResult::HeightChart], 240.5);
    EXPECT_EQ(p.heights[RynexNodeResult::HeightActualWater], 248.5);
    EXPECT_EQ(p.heights[RynexNodeResult::HeightMeanWater], 256.5);
    EXPECT_EQ(p.heights[RynexNodeResult::HeightGeoid], 45.25);
    EXPECT_EQ(p.depth, 320.5);
    EXPECT_EQ(p.speed, 364.0f);
    EXPECT_EQ(p.course, 368.0f);
    EXPECT_EQ(r.rateOfTurn, 372.0f);
    EXPECT_EQ(p.heading, 376.0);
    EXPECT_EQ(r.pitch, 380.0f);
    EXPECT_EQ(p.roll, 384.0f);
    EXPECT_EQ(r.heave, 388.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(r.priorities[i], 424 + 4 * i);
    EXPECT_EQ(r.vdop, 472.0f);
    EXPECT_EQ(r.hdop, 476.0f);
    EXPECT_EQ(r.pdop, 480.0f);

    // Filled with 0xEE so that a byte the writer skips shows up as a difference instead of passing
    // for a zero.
    std::vector<std::uint8_t> written(kControllerNodeResultSize, 0xEE);
    WriteControllerNodeResult(r, written.data());
    EXPECT_EQ(written, record) << "every byte, the unused ones zero";
}

TEST(ControllerNodeResult, RefusesRecordsShorterThanTheLayout)
{
    std::vector<std::uint8_t> record = FilledRecord();
    ControllerNodeResult r;
    // The record holds 3 in this field, so 99 survives only if no refused read has stored it.
    r.solutionMode = 99;
    // The buffer and its length field are both complete here; the size argument alone must cause
    // the refusal.
    EXPECT_FALSE(ReadControllerNodeResult(record.data(), 495, r)) << "fewer bytes than the layout";
    EXPECT_FALSE(ReadControllerNodeResult(nullptr, 496, r));
    Kve::PutLE<std::int32_t>(record.data(), 0, 400);
    EXPECT_FALSE(ReadControllerNodeResult(record.data(), record.size(), r)) << "announces 400 bytes";
    // The length has to be compared with its sign: taken as unsigned, -1 would pass for a very
    // long record.
    Kve::PutLE<std::int32_t>(record.data(), 0, -1);
    EXPECT_FALSE(ReadControllerNodeResult(record.data(), record.size(), r));
    EXPECT_EQ(r.solutionMode, 99) << "a refused record leaves the result alone";

    // A newer controller's longer record: our fields are read from its start.
    Kve::PutLE<std::int32_t>(record.data(), 0, 600);
    // The added bytes are 0xFF, so they differ from the zeros of unused fields. Resizing may move
    // the buffer, which is why data() is asked again below.
    record.resize(600, 0xFF);
    ASSERT_TRUE(ReadControllerNodeResult(record.data(), record.size(), r));
    EXPECT_EQ(r.solutionMode, 3);
}
