// The validated ping record and the ping's own operations.

#include "core/ByteVectorArchive.h"
#include "core/IArchive.h"
#include "core/SerializeBytes.h"
#include "pointdata/tests/PyBytes.h"
#include "pointdata/tests/StoredForms.h"
#include "pointdata/ywd2/CPing.h"
#include "pointdata/ywd2/CYWDNodeData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

using namespace Kve::YWD2;
using namespace PointDataTest;

namespace
{

// The reading half of the round trips below: a test builds a ping, stores it to bytes, loads those
// into a fresh CPing here and compares the fields or the bytes of a second store. Archive
// exceptions pass through to the caller, so tests of bad records call DeserializeFromBytes
// themselves.
CPing Load(const std::vector<char>& bytes)
{
    CPing p;
    Kve::DeserializeFromBytes(p, bytes);
    return p;
}

// The offsets are the stored 16-bit integers, not metres; their unit depends on the resolution
// bits of the status.
Beam MakeBeam(std::uint16_t id, std::int16_t x, std::int16_t y, std::int16_t z, float intensity = 0,
              std::uint8_t quality = 0)
{
    Beam b;
    b.beamId = id;
    b.offset[0] = x;
    b.offset[1] = y;
    b.offset[2] = z;
    b.status.status = 0x40000;
    b.intensity = intensity;
    b.quality = quality;
    return b;
}

// A ping with five beams, ids 0 to 4, x offsets -200 to 200 in steps of 100, and one origin per
// beam. The ping id 42 and the ping number 43 differ on purpose for the tests: a version that
// stores only the id is recognised by 42 coming back as the number.
CPing Sample()
{
    CPing p;
    p.SetTimeSeconds(5'000'000'000.5);
    p.SetReferencePosition(3, 1000.25, 2000.5, -3.0);
    p.status = 0x40000;
    p.SetPingId(42);
    p.pingNumber = 43;
    p.word1 = 15000;
    p.value1 = 4.5f;
    p.zOffset = 0.5f;
    p.tpuInput.soundVelocity = 150000;
    p.tpuInput.heading = 31415;
    for (std::uint16_t i = 0; i < 5; ++i)
    {
        p.AppendBeam(MakeBeam(i, static_cast<std::int16_t>(i * 100 - 200), 10, -2000, 2.0f * i,
                              static_cast<std::uint8_t>(i)),
                     RawFootprint{});
        p.beamOrigins.push_back({static_cast<std::int16_t>(i), 0, -50, 0, 1000});
    }
    p.footprintInfo.Add({1, 2, 3, 4, 5}, 6);
    // The index is built once the last beam is in, so that lookups by id match the final
    // positions.
    p.RebuildBeamIndex();
    return p;
}

} // namespace

// Checks the stored bytes against a layout packed independently with struct. With no beams the
// intensity flag is still 1 and is followed by two floats, the largest float and negative zero,
// unlike a ping whose beams all have intensity zero, which writes flag 0 and no floats.
TEST(Ping, EmptyPingVersionSevenMatchesTheByteTable)
{
    CPing p;
    p.SetTimeSeconds(86400.0);
    p.pingId = 7;
    p.status = 0x40000; // as every ping read back has it
    const auto bytes = Store(p);
    const auto expected = PyBytes("struct.pack('<Bd3d3d3ihIIIHHffi', 7, 86400.0, 0,0,0, 0,0,0, "
                                  "0,0,0, 0, 0x40000, 7, 0, 0, 0, 0.0, 0.0, 0)"
                                  " + bytes([1,0,0,0,0]) + bytes(16) + struct.pack('<iBBff', 0, 0, "
                                  "1, 3.4028234663852886e38, -0.0)");
    EXPECT_EQ(Hex(bytes), Hex(expected));
    const CPing back = Load(bytes);
    EXPECT_EQ(back.GetBeamCount(), 0);
    EXPECT_EQ(Store(back), bytes);
}

TEST(Ping, IntensitiesAndQualitiesArePackedAndRestored)
{
    struct Case
    {
        std::vector<float> intensities;
        // The expected stored scale. A negative value here marks a case in which no intensity
        // block is written.
        float scale;
        std::vector<float> back;
    };
    // The scale spreads the range of the intensities over 16 bits: 65535 / (10 - 0) = 6553.5.
    // Equal intensities have no range, so the scale is 0 and the common value must still come back
    // exactly.
    const Case cases[] = {
        {{0.0f, 10.0f}, 6553.5f, {0.0f, 10.0f}},
        {{2.5f, 2.5f, 2.5f}, 0.0f, {2.5f, 2.5f, 2.5f}},
        {{0.0f, 0.0f}, -1.0f, {0.0f, 0.0f}}, // flag 0: nothing stored
    };
    for (const Case& c : cases)
    {
        CPing p;
        for (std::size_t i = 0; i < c.intensities.size(); ++i)
            p.AppendBeam(MakeBeam(static_cast<std::uint16_t>(i), 0, 0, 0, c.intensities[i]), {});
        const auto bytes = Store(p);
        // Offset of the quality flag: 99 bytes of fixed fields up to and including the origin
        // count, 5 of footprint info, 16 of TPU input and 4 of beam count, then 16 per beam. Two
        // beams give 124 + 32 = 156. The sum holds because these pings have no origins and no
        // footprint info entries.
        const std::size_t block =
            1 + 8 + 48 + 12 + 2 + 4 * 3 + 4 + 8 + 4 + 5 + 16 + 4 + 16 * c.intensities.size();
        // Guards the two flag bytes indexed next.
        ASSERT_GT(bytes.size(), block + 1);
        EXPECT_EQ(bytes[block], 0); // quality flag
        if (c.scale < 0)
        {
            EXPECT_EQ(bytes[block + 1], 0);
            // With both flags zero the record ends right after them.
            EXPECT_EQ(bytes.size(), block + 2);
        }
        else
        {
            float scale;
            // Relative to the quality flag, the intensity flag is at 1, two floats are at 2 and 6,
            // and the 16-bit values start at 10. The copy avoids reading a float from an unaligned
            // address.
            std::memcpy(&scale, bytes.data() + block + 6, 4);
            EXPECT_EQ(scale, c.scale);
        }
        if (c.scale == 6553.5f)
        {
            std::uint16_t top;
            // The second beam's value: 10 * 6553.5 = 65535, the top of the 16-bit range.
            std::memcpy(&top, bytes.data() + block + 10 + 2, 2);
            EXPECT_EQ(top, 65535);
        }
        const CPing back = Load(bytes);
        for (std::size_t i = 0; i < c.back.size(); ++i)
            EXPECT_FLOAT_EQ(back.GetBeamIntensity(static_cast<std::int32_t>(i)), c.back[i]);
    }
}

// Writes versions 7 and 5, reads them back and writes them again. The second write must equal the
// first byte for byte, so that storing a ping repeatedly does not let its values drift.
TEST(Ping, EveryVersionWrittenReadsBackAndRewritesIdentically)
{
    const CPing p = Sample();
    const auto v7 = Store(p);
    const CPing back = Load(v7);
    // Intensities are quantised to 16 bits: equal from the first read on.
    EXPECT_EQ(Load(Store(back)), back);
    EXPECT_EQ(back.beamOrigins, p.beamOrigins);
    EXPECT_EQ(back.footprintInfo, p.footprintInfo);
    EXPECT_EQ(Store(back), v7);
    EXPECT_EQ(back.GetBeamQuality(3), 3);
    // The intensities run from 0 to 8, so one 16-bit step is 8 / 65535, about 0.00012, well inside
    // the tolerance.
    EXPECT_NEAR(back.GetBeamIntensity(4), 8.0f, 1e-3);
    EXPECT_EQ(back.rawFootprints.pingId, 42u);

    CPing p5 = Sample();
    // Version 5 stores the reference positions as integers in the ping's resolution. In decimetres
    // 1000.25 becomes 10002.5, is rounded to 10003 and reads back as 1000.3.
    p5.status |= ResolutionDecimetre;
    for (Beam& b : p5.beams)
        b.intensity = 0; // version 5 has no intensities
    const auto v5 = Store(p5, 5);
    CPing back5 = Load(v5);
    EXPECT_EQ(back5.pingNumber, 42u);                           // version 5 has no ping number
    EXPECT_NEAR(back5.GetReferencePosition2().x, 1000.3, 1e-9); // decimetres, half away from zero
    EXPECT_EQ(back5.beams, p5.beams);
    EXPECT_EQ(back5.beamOrigins, p5.beamOrigins);
    EXPECT_EQ(back5.footprintInfo, p5.footprintInfo);
    EXPECT_EQ(Store(back5, 5), v5);
    std::vector<char> out;
    Kve::ByteVectorArchive ar(out);
    // Version 6 can be read but not written, which is why the tests below derive version 6 records
    // from version 7 bytes.
    EXPECT_THROW(p.serialize_to(ar, 6), Kve::IArchiveException);
}

TEST(Ping, ReadsOldVersionsBuiltIndependently)
{
    // Version 4 at decimetre resolution with two legacy footprint records
    // (versions 4 and 1).
    const auto v4 = PyBytes(
        "struct.pack('<Bd3i3i3ihII', 4, 100.0, 10, 20, 30, 11, 21, 31, 0, 0, 0, 5, 0x800000, 9)"
        " + struct.pack('<IHHhhHH', 150000, 1, 2, 3, 4, 5, 6) + struct.pack('<i', 2)"
        " + struct.pack('<BH3h3hIBhhhI', 4, 7, 1, 2, 3, 4, 5, 6, 0x800000, 9, -1, -2, -3, 1000)"
        " + struct.pack('<BH3h3hI', 1, 8, 1, 1, 1, 2, 2, 2, 0x800000 | 0x10000)");
    // The decimetre status turns the integers into metres with a factor of 0.1: 10 reads as 1.0,
    // 31 as 3.1 and the validated z offset 6 as 0.6. This version has no ping number, so the id 9
    // serves for both. The second footprint record is of version 1 and ends after its status,
    // without quality or travel time.
    const CPing p = Load(v4);
    EXPECT_EQ(p.pingId, 9u);
    EXPECT_EQ(p.pingNumber, 9u);
    EXPECT_NEAR(p.GetReferencePosition1().x, 1.0, 1e-12);
    EXPECT_NEAR(p.GetReferencePosition2().z, 3.1, 1e-12);
    ASSERT_EQ(p.GetBeamCount(), 2);
    EXPECT_EQ(p.GetBeamId(1), 8);
    EXPECT_EQ(p.GetBeamQuality(0), 9);
    EXPECT_EQ(p.rawFootprints.footprints[0].offset.code, 3);
    EXPECT_EQ(p.rawFootprints.footprints[0].travelTime, 1000u);
    EXPECT_NEAR(p.GetValidatedOffset(0).z, 0.6, 1e-12);
    EXPECT_EQ(p.tpuInput.soundVelocity, 150000u);
    EXPECT_EQ(p.IndexOfBeam(8), 1);

    // Version 1: no applied shift, no ping id.
    const auto v1 = PyBytes("struct.pack('<Bd3i3ihIi', 1, 5.0, 1, 2, 3, 4, 5, 6, 0, 0, 0)");
    CPing old;
    // Set before reading to show that a version 1 record, which holds no ping id, leaves the field
    // alone. The Load helper cannot be used for this because it starts from a new ping.
    old.pingId = 77;
    Kve::DeserializeFromBytes(old, v1);
    EXPECT_EQ(old.pingId, 77u);
    // With status 0 the integers are centimetres, so 6 reads as 0.06.
    EXPECT_NEAR(old.GetReferencePosition2().z, 0.06, 1e-12);
    // Two unknown versions: 8 for the ping itself, and 5 for a legacy footprint record inside an
    // otherwise valid version 1 ping. Both must be reported with archive code 7.
    for (const char* bad : {"struct.pack('<Bd', 8, 0.0)",
                            "struct.pack('<Bd3i3ihIi', 1, 5.0, 1, 2, 3, 4, 5, 6, 0, 0, 1)"
                            " + struct.pack('<B', 5)"})
    {
        CPing q;
        try
        {
            Kve::DeserializeFromBytes(q, PyBytes(bad));
            FAIL() << bad;
        }
        catch (const Kve::IArchiveException& e)
        {
            EXPECT_EQ(e.code(), 7);
        }
    }
}

// Overwrites a count with 2147483632, far more entries than the record has bytes for. The error
// must be an archive exception with code 7: a failed allocation would not be caught below and
// would fail the test.
TEST(Ping, ACountBeyondTheRecordIsAnArchiveError)
{
    auto bytes = Store(Sample());
    const std::int32_t huge = 0x7FFFFFF0;
    // The count follows 1 + 8 + 48 + 12 + 2 + 12 + 4 + 8 = 95 bytes of fixed fields.
    std::memcpy(bytes.data() + 95, &huge, 4); // beam origin count
    CPing p;
    try
    {
        Kve::DeserializeFromBytes(p, bytes);
        FAIL();
    }
    catch (const Kve::IArchiveException& e)
    {
        EXPECT_EQ(e.code(), 7);
    }
}

// While attached, a ping keeps its reference positions relative to its node and the getters add
// the node's position. Detaching turns them back into absolute positions and takes over the node's
// tide.
TEST(Ping, NodeAttachmentMovesReferencesRelativeAndBack)
{
    // Declared before the ping, which is given its address, so the node is destroyed after the
    // ping.
    CYWDNodeData node;
    node.status = ResolutionCentimetre;
    // Centimetres: 10000 is 100.0, so an absolute x of 105.0 becomes 5.0 once attached.
    node.rawPosition[0] = 10000;
    node.rawPosition[1] = 20000;
    node.rawPosition[2] = 300;
    node.validatedPosition[0] = 10000;
    node.validatedPosition[1] = 20000;
    node.validatedPosition[2] = 250;
    node.tideCm = 37;
    CPing p;
    p.SetReferencePosition(3, 105.0, 210.0, 1.0);
    p.AttachNode(&node);
    EXPECT_NEAR(p.rawReference[0], 5.0, 1e-12);
    const Position r1 = p.GetReferencePosition(1), r2 = p.GetReferencePosition(2);
    // The node's raw height is 3.0 and its validated height 2.5. Each reference is made relative
    // to its own one, so both still read 1.0.
    EXPECT_NEAR(r1.z, 1.0, 1e-12);
    EXPECT_NEAR(r2.z, 1.0, 1e-12);
    EXPECT_FLOAT_EQ(p.GetTide(), 0.37f);
    node.ApplyTide(1.0); // the ping follows its node
    // The height rises by the full 1.0, although the node already held a tide of 37 cm.
    EXPECT_NEAR(p.GetReferencePosition(2).z, 2.0, 1e-9);
    p.DetachNode();
    EXPECT_EQ(p.tideCm, 100);
    EXPECT_NEAR(p.validatedReference[2], 2.0, 1e-9);
    EXPECT_NEAR(p.rawReference[0], 105.0, 1e-9);
}

// Covers lookup and removal with a repeated id, the change of resolution when an offset does not
// fit, the choice of outer beams, and attribute values that have to move along with the beams.
TEST(Ping, BeamOperations)
{
    CPing p;
    p.status = 0x40000;
    p.AppendBeam(MakeBeam(7, 0, 0, -100), {});
    p.AppendBeam(MakeBeam(7, 50, 0, -100), {});
    p.AppendBeam(MakeBeam(9, 0, 0, 0), {});
    p.RebuildBeamIndex();
    // With a repeated id the index points at the last position holding it.
    EXPECT_EQ(p.IndexOfBeam(7), 1);
    EXPECT_TRUE(p.RemoveBeamById(7));
    ASSERT_EQ(p.GetBeamCount(), 2);
    // Removal by id took out one beam, the indexed one with x 50. The other beam with id 7 stays
    // at position 0.
    EXPECT_EQ(p.beams[0].offset[0], 0);

    p.SetBeamOffset(0, 0, 0, -400.0, false);
    // In centimetres -400.0 would be -40000, below the 16-bit minimum of -32768, so the offset is
    // stored in decimetres as -4000 and the beam's resolution bits change with it.
    EXPECT_EQ(p.beams[0].offset[2], -4000);
    EXPECT_EQ(p.beams[0].status.status & ResolutionMask, ResolutionDecimetre);
    p.SetBeamOffset(1, 0, 0, -500.0, true); // height only: extended height
    EXPECT_NEAR(p.GetValidatedOffset(1).z, -500.0, 1e-9);
    // Both beams have zero horizontal offset, and the depth expected is that of the first, 400 and
    // not 500. Depth is positive downwards, whereas the offset is negative.
    EXPECT_NEAR(p.GetNadirDepth(true), 400.0, 1e-9);

    CPing flat;
    flat.AppendBeam(MakeBeam(1, 0, 0, 0), {});
    flat.status = 0x40000;
    EXPECT_EQ(flat.GetNadirDepth(true), 0.0);

    CPing wide;
    wide.status = 0x40000;
    // The x offsets fall from 100 at position 0 to 61 at position 39, so the order by position is
    // the reverse of the order by x.
    for (int i = 0; i < 40; ++i)
        wide.AppendBeam(
            MakeBeam(static_cast<std::uint16_t>(i), static_cast<std::int16_t>(100 - i), 0, 0), {});
    wide.beamOrigins.resize(30);
    std::int32_t first, last;
    wide.FindOuterBeams(first, last);
    // With 30 origins for 40 beams the result is the first and last position that have an origin,
    // not an order by x.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 29);
    wide.beamOrigins.resize(60);
    wide.FindOuterBeams(first, last);
    // Once there is an origin for every beam, the outer beams are chosen by x: the smallest, 61,
    // is at position 39 and the largest, 100, at position 0. Surplus origins do no harm.
    EXPECT_EQ(first, 39);
    EXPECT_EQ(last, 0);

    // Attribute values follow the beams.
    const auto& cat = AttributeCatalogue::Get();
    EXPECT_TRUE(wide.EnsureAttribute(cat.At(AttrClassification)));
    EXPECT_TRUE(wide.EnsureAttribute(cat.At(AttrFileOffset)));
    // False because the list exists already; the call reports whether it added one.
    EXPECT_FALSE(wide.EnsureAttribute(cat.At(AttrClassification)));
    // The classification takes one byte at offset 0 and the file offset four bytes from offset 1,
    // which makes 5 bytes per beam. Forty beams thus need 160 bytes of file offsets, and 156 after
    // one is removed.
    EXPECT_EQ(wide.attributeLayout.offsetByIndex[AttrFileOffset], 1);
    EXPECT_EQ(wide.attributeLayout.packedSize, 5);
    EXPECT_EQ(wide.AttributeList(AttrFileOffset)->values.size(), 160u);
    wide.AttributeList(AttrClassification)->values[2] = 9;
    wide.RemoveBeam(1);
    // Removing beam 1 moves the values behind it down by one, so the 9 set at position 2 is found
    // at 1.
    EXPECT_EQ(wide.AttributeList(AttrClassification)->values[1], 9);
    EXPECT_EQ(wide.AttributeList(AttrFileOffset)->values.size(), 156u);
    wide.SetPingId(5);
    // The attribute lists carry a ping id of their own, which SetPingId has to keep in step.
    EXPECT_EQ(wide.AttributeList(AttrFileOffset)->pingId, 5u);
}

// The ping's 0x1000 and 0x80000 bits must reach every beam, and propagation must not bring the
// 0x40000 bit back into the ping's status. The mark count must follow the marking and unmarking of
// all five beams.
TEST(Ping, StatusPropagationAndMarks)
{
    CPing p = Sample();
    p.status = 0x80000 | 0x1000 | 0x10000;
    p.PropagateStatus();
    EXPECT_EQ(p.status & 0x40000, 0u);
    for (const Beam& b : p.beams)
    {
        EXPECT_TRUE(b.status.status & 0x1000);
        EXPECT_TRUE(b.status.status & 0x80000);
    }
    p.MarkBeams();
    EXPECT_EQ(p.markCount, 5);
    p.UnmarkBeams();
    EXPECT_EQ(p.markCount, 0);
    EXPECT_EQ(p.beams[0].status.status & CPing::StatusMarked, 0u);
}

namespace
{

// The beam block of a version 7 ping rewritten as version 6 stores it
// (entries without statusEx).
std::vector<char> AsVersionSix(const std::vector<char>& v7, std::size_t beams, bool quality,
                               bool intensity)
{
    // What follows the beam entries: a quality flag, one byte per beam if set, an intensity flag,
    // and if set two floats and 16 bits per beam. Five beams with both give 1 + 5 + 1 + 18 = 25
    // bytes. The record is split from its end, so both arguments must match the flags actually
    // stored or the cut falls in the wrong place.
    const std::size_t tail = 1 + (quality ? beams : 0) + 1 + (intensity ? 8 + 2 * beams : 0);
    const std::size_t block = v7.size() - tail - 16 * beams - 4;
    std::vector<char> v6(v7.begin(), v7.begin() + static_cast<std::ptrdiff_t>(block + 4));
    v6[0] = 6;
    for (std::size_t i = 0; i < beams; ++i)
    {
        const auto entry = v7.begin() + static_cast<std::ptrdiff_t>(block + 4 + 16 * i);
        // Keeps the first 12 of each entry's 16 bytes; the 4 dropped hold statusEx.
        v6.insert(v6.end(), entry, entry + 12);
    }
    v6.insert(v6.end(), v7.end() - static_cast<std::ptrdiff_t>(tail), v7.end());
    return v6;
}

// What the reader did before it indexed and propagated as it parsed: read
// the record detached, then index and propagate.
CPing ReadApart(const std::vector<char>& bytes)
{
    CPing p;
    // Set before the read, because it is what keeps the reader from indexing and propagating by
    // itself.
    p.detached = 1;
    Kve::DeserializeFromBytes(p, bytes);
    p.detached = 0;
    p.RebuildBeamIndex();
    p.PropagateStatus();
    return p;
}

// A failed size assertion leaves only this helper, which is enough to keep the loop within both
// lists; the calling test goes on.
void ExpectSameBeams(const CPing& got, const CPing& expected)
{
    ASSERT_EQ(got.beams.size(), expected.beams.size());
    for (std::size_t i = 0; i < got.beams.size(); ++i)
    {
        EXPECT_EQ(got.beams[i], expected.beams[i]) << i;
        // Compares the bits as well, since 0.0 and -0.0 compare equal as floats.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got.beams[i].intensity),
                  std::bit_cast<std::uint32_t>(expected.beams[i].intensity))
            << i;
    }
}

} // namespace

// Runs 5 ping statuses, 4 sets of values and 2 versions, 40 records in all. Each is read by the
// single pass and by ReadApart, which serves as the reference, and is then cut short at each
// length within the beam block.
TEST(Ping, BeamsReadInOnePassAsTheReadsOneAfterTheOther)
{
    // Ids out of order and repeated (the last position wins), status words
    // that take every branch of the status rule.
    const std::uint16_t ids[] = {5, 3, 9, 3, 7, 0, 65535, 12};
    const StatusPair statuses[] = {{0, 0},           {0x40000, 0},          {0x5, 0},
                                   {0x80000005, 0},  {0x40000, 0x100},      {0x3, 0x1000},
                                   {0x60010000, 0x10}, {0x2000, 0x1C0F0 | 0x400}};
    const std::uint32_t pingStatuses[] = {0x40000, 0x80000 | 0x1000 | 0x10000,
                                          0x13f000 | 0x80000, 0x30000, 0};
    struct Values
    {
        bool quality;
        float intensity[2]; // beams alternate between the two
    };
    // In turn: neither block stored, equal intensities with scale 0, a range from negative to
    // positive, and zeros of both signs, which count as no intensity.
    const Values values[] = {{false, {0, 0}}, {true, {1.5f, 1.5f}}, {true, {-3.25f, 700.0f}},
                             {false, {0.0f, -0.0f}}};
    for (const std::uint32_t pingStatus : pingStatuses)
        for (const Values& v : values)
        {
            CPing p = Sample();
            p.beams.clear();
            p.rawFootprints.footprints.clear();
            for (std::size_t i = 0; i < std::size(ids); ++i)
            {
                // Qualities start at 1, so the quality block is present exactly when the case asks
                // for it.
                Beam b = MakeBeam(ids[i], static_cast<std::int16_t>(i), -2, 300,
                                  v.intensity[i % 2],
                                  v.quality ? static_cast<std::uint8_t>(i + 1) : 0);
                b.status = statuses[i];
                p.AppendBeam(b, RawFootprint{});
            }
            p.status = pingStatus;
            std::vector<char> v7;
            Kve::SerializeToBytes(v7, p, 0);
            // Mirrors the writer's choice to leave out an all-zero block. Since -0.0 equals 0.0,
            // the last case gives false.
            const bool intensity = v.intensity[0] != 0.0f || v.intensity[1] != 0.0f;
            for (const std::vector<char>& bytes :
                 {v7, AsVersionSix(v7, std::size(ids), v.quality, intensity)})
            {
                SCOPED_TRACE(testing::Message() << "status 0x" << std::hex << pingStatus
                                                << " version " << int(bytes[0]));
                const CPing got = Load(bytes);
                const CPing expected = ReadApart(bytes);
                EXPECT_EQ(got.status, expected.status);
                ExpectSameBeams(got, expected);
                EXPECT_EQ(got.beamIndex, expected.beamIndex);
                // Id 3 is at positions 1 and 3, and the later one wins. Id 4 does not occur, and
                // 65535 is an ordinary id, not a marker.
                EXPECT_EQ(got.IndexOfBeam(3), 3);
                EXPECT_EQ(got.IndexOfBeam(4), -1);
                EXPECT_EQ(got.IndexOfBeam(65535), 6);

                // A record cut anywhere in the beam block leaves the beams as
                // the reads one after the other left them.
                const std::size_t block = bytes.size() - (bytes[0] == 7 ? 16 : 12) * std::size(ids) -
                                          4 - 2 - (v.quality ? std::size(ids) : 0) -
                                          (intensity ? 8 + 2 * std::size(ids) : 0);
                // Starts with a record that ends just before the beam count and stops one byte
                // short of the whole, so each of these reads must throw.
                for (std::size_t size = block; size < bytes.size(); ++size)
                {
                    const std::vector<char> cut(bytes.begin(),
                                                bytes.begin() + static_cast<std::ptrdiff_t>(size));
                    CPing a, b;
                    // This ping never propagates, so a match also shows that the attached read
                    // leaves no half-propagated statuses behind when it fails.
                    b.detached = 1;
                    EXPECT_THROW(Kve::DeserializeFromBytes(a, cut), Kve::IArchiveException);
                    EXPECT_THROW(Kve::DeserializeFromBytes(b, cut), Kve::IArchiveException);
                    ExpectSameBeams(a, b);
                }
            }
        }
}

namespace
{

// The size is taken from the vector before the vector is moved into the payload; the other way
// round it would come from a moved-from vector.
RawRecord RecordOf(std::uint16_t type, std::uint16_t version, std::vector<char> bytes)
{
    RawRecord r;
    r.header.type = type;
    r.header.version = version;
    r.header.size = static_cast<std::uint32_t>(bytes.size());
    r.payload = std::move(bytes);
    return r;
}

// The ping `beams` beams wide as a record of `version`, and its raw
// footprints.
std::shared_ptr<RawPingMemory> MemoryOfPing(std::size_t beams, unsigned version, bool withRaw,
                                           std::size_t cutTo = 0)
{
    CPing p = Sample();
    p.beams.clear();
    p.rawFootprints.footprints.clear();
    for (std::size_t i = 0; i < beams; ++i)
    {
        // Height, quality and travel time depend on the width as well as on the beam, so a value
        // left from a ping of another width stands out: beam 2 has travel time 9002 in a ping of 9
        // beams and 14002 in one of 14.
        Beam b = MakeBeam(static_cast<std::uint16_t>(3 * i), static_cast<std::int16_t>(i), -7,
                          static_cast<std::int16_t>(100 + beams), 0.5f * static_cast<float>(i),
                          static_cast<std::uint8_t>(i + beams));
        b.status = {i % 3 == 0 ? 0x5u : 0x40000u, i % 4 == 0 ? 0x1000u : 0u};
        RawFootprint f;
        f.offset = {3, static_cast<std::int16_t>(i), 2, static_cast<std::int16_t>(-beams)};
        f.travelTime = static_cast<std::uint32_t>(1000 * beams + i);
        p.AppendBeam(b, f);
    }
    p.beamOrigins.clear();
    std::vector<char> bytes;
    Kve::ByteVectorArchive ar(bytes);
    // The writer refuses version 6, so that one is written as 7 and converted below.
    p.serialize_to(ar, version == 5 ? 5 : 7);
    // Intensities are half the beam's position. A single beam has only intensity 0 and stores no
    // block; from two beams on there is one.
    if (version == 6)
        bytes = AsVersionSix(bytes, beams, true, beams > 1);
    // Zero means the whole record. Only the ping record is cut; the raw footprints added below
    // stay complete.
    if (cutTo != 0)
        bytes.resize(cutTo);
    auto memory = std::make_shared<RawPingMemory>();
    // Type 19 is the validated ping and type 20 its raw footprints. The ping comes first, and the
    // reload test relies on that when it erases the first record.
    memory->records.push_back(RecordOf(19, static_cast<std::uint16_t>(version), bytes));
    if (withRaw)
    {
        std::vector<char> raw;
        Kve::SerializeToBytes(raw, p.rawFootprints, 0);
        memory->records.push_back(RecordOf(20, 1, raw));
    }
    return memory;
}

} // namespace

TEST(Ping, LoadedAgainAsAFreshPingLoads)
{
    // One ping object loaded over and over keeps its lists' storage for the
    // next decode: whatever it held before never shows in what it loads,
    // wider or narrower, with companions or without, of any version, read
    // whole or cut.
    const struct
    {
        std::size_t beams;
        unsigned version;
        bool withRaw;
        std::size_t cutTo;
    } pings[] = {{9, 7, true, 0},  {3, 7, false, 0}, {14, 7, true, 0}, {6, 5, true, 0},
                 {11, 6, true, 0}, {2, 7, true, 0},  {13, 7, true, 150}, {10, 7, true, 0},
                 {12, 5, false, 0}, {0, 7, true, 0}, {7, 6, false, 0}};
    CPing reused;
    for (const auto& ping : pings)
    {
        SCOPED_TRACE(testing::Message() << ping.beams << " beams, version " << ping.version
                                        << (ping.withRaw ? " with" : " without") << " raw footprints"
                                        << (ping.cutTo ? ", cut" : ""));
        const auto memory = MemoryOfPing(ping.beams, ping.version, ping.withRaw, ping.cutTo);
        CPing fresh;
        // Only archive exceptions count as a failed read; any other exception escapes and fails
        // the test.
        const auto load = [&](CPing& p)
        {
            try
            {
                p.LoadFromRaw(memory, true);
                return true;
            }
            catch (const Kve::IArchiveException&)
            {
                return false;
            }
        };
        EXPECT_EQ(load(reused), ping.cutTo == 0);
        // The fresh ping is compared even if its load failed, since a cut record must leave both
        // pings in the same partial state.
        load(fresh);
        // A read that throws leaves the same partial ping in both, the
        // companions' time and ping id included.
        EXPECT_TRUE(reused == fresh);
        EXPECT_EQ(reused.rawFootprints.timeSeconds, fresh.rawFootprints.timeSeconds);
        EXPECT_EQ(reused.rawFootprints.pingId, fresh.rawFootprints.pingId);
        // No record for launch angles is ever supplied, so these must be whatever a new ping ends
        // up with.
        EXPECT_EQ(reused.launchAngles.timeSeconds, fresh.launchAngles.timeSeconds);
        EXPECT_EQ(reused.launchAngles.pingId, fresh.launchAngles.pingId);
        if (ping.cutTo == 0)
        {
            EXPECT_EQ(reused.beams.size(), ping.beams);
        }
        ExpectSameBeams(reused, fresh);
        EXPECT_EQ(reused.rawFootprints.footprints, fresh.rawFootprints.footprints);
        EXPECT_EQ(reused.beamIndex, fresh.beamIndex);
    }
    // A ping without its validated record has no beams.
    auto rawOnly = MemoryOfPing(5, 7, true);
    rawOnly->records.erase(rawOnly->records.begin());
    // The ping loaded just before had 7 beams, which must be gone, while the 5 raw footprints are
    // still read from the remaining record.
    reused.LoadFromRaw(rawOnly, true);
    EXPECT_TRUE(reused.beams.empty());
    EXPECT_EQ(reused.rawFootprints.footprints.size(), 5u);
}

namespace
{

// Reads a payload in memory one field at a time, as any archive but one over
// a payload in memory is read: the in-place reads then fall back to the
// reads one after the other that the record was always read with.
class FieldByFieldArchive final : public Kve::IArchive
{
public:
    explicit FieldByFieldArchive(const std::vector<char>& bytes) : inner_(bytes) {}

    // The wrapper serves reading only. A write is reported as an error instead of being dropped,
    // so a serializer called by mistake would be noticed.
    IArchive& WriteString(const std::string&) override { return Refuse(); }
    IArchive& WriteBool(bool) override { return Refuse(); }
    IArchive& WriteDouble(double) override { return Refuse(); }
    IArchive& WriteFloat(float) override { return Refuse(); }
    IArchive& WriteInt64(std::int64_t) override { return Refuse(); }
    IArchive& WriteUInt64(std::uint64_t) override { return Refuse(); }
    IArchive& WriteInt32(std::int32_t) override { return Refuse(); }
    IArchive& WriteUInt32(std::uint32_t) override { return Refuse(); }
    IArchive& WriteInt16(std::int16_t) override { return Refuse(); }
    IArchive& WriteUInt16(std::uint16_t) override { return Refuse(); }
    IArchive& WriteInt8(std::int8_t) override { return Refuse(); }
    IArchive& WriteUInt8(std::uint8_t) override { return Refuse(); }
    IArchive& WriteBytes(const void*, std::size_t) override { return Refuse(); }
    // Reads are passed on one at a time with their type, so a cut payload fails at the exact field
    // that no longer fits.
    void ReadString(std::string& v) override { inner_.ReadString(v); }
    void ReadBool(bool& v) override { inner_.ReadBool(v); }
    void ReadDouble(double& v) override { inner_.ReadDouble(v); }
    void ReadFloat(float& v) override { inner_.ReadFloat(v); }
    void ReadInt64(std::int64_t& v) override { inner_.ReadInt64(v); }
    void ReadUInt64(std::uint64_t& v) override { inner_.ReadUInt64(v); }
    void ReadInt32(std::int32_t& v) override { inner_.ReadInt32(v); }
    void ReadUInt32(std::uint32_t& v) override { inner_.ReadUInt32(v); }
    void ReadInt16(std::int16_t& v) override { inner_.ReadInt16(v); }
    void ReadUInt16(std::uint16_t& v) override { inner_.ReadUInt16(v); }
    void ReadInt8(std::int8_t& v) override { inner_.ReadInt8(v); }
    void ReadUInt8(std::uint8_t& v) override { inner_.ReadUInt8(v); }
    void ReadBytes(void* data, std::size_t count) override { inner_.ReadBytes(data, count); }

private:
    // There is no return statement, so this relies on ReportError not coming back. The reference
    // return type lets each write override be a single return.
    IArchive& Refuse() { ReportError(7, "read only"); }

    // Held as a member and not as a base class, so the reader is handed an archive of another
    // type.
    Kve::ByteVectorArchive inner_;
};

// Unlike ==, this treats a NaN as equal to itself and tells -0.0 from 0.0. It suits types without
// padding, such as the floats and doubles it is used for here.
template <typename T> bool SameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The fields a read sets, each by its bits, as far as a read that throws
// got.
void ExpectSameFields(const CPing& got, const CPing& expected)
{
    EXPECT_TRUE(SameBits(got.timeSeconds, expected.timeSeconds));
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_TRUE(SameBits(got.rawReference[k], expected.rawReference[k])) << k;
        EXPECT_TRUE(SameBits(got.validatedReference[k], expected.validatedReference[k])) << k;
        EXPECT_EQ(got.appliedShift[k], expected.appliedShift[k]) << k;
    }
    EXPECT_EQ(got.tideCm, expected.tideCm);
    EXPECT_EQ(got.status, expected.status);
    EXPECT_EQ(got.pingId, expected.pingId);
    EXPECT_EQ(got.pingNumber, expected.pingNumber);
    EXPECT_EQ(got.word1, expected.word1);
    EXPECT_EQ(got.word2, expected.word2);
    EXPECT_TRUE(SameBits(got.value1, expected.value1));
    EXPECT_TRUE(SameBits(got.zOffset, expected.zOffset));
    EXPECT_EQ(got.beamOrigins, expected.beamOrigins);
    EXPECT_TRUE(got.footprintInfo == expected.footprintInfo);
    EXPECT_EQ(got.tpuInput, expected.tpuInput);
    ExpectSameBeams(got, expected);
    EXPECT_EQ(got.beamIndex, expected.beamIndex);
}

} // namespace

// Uses the field-by-field read as the reference for the in-place one. Both start from a new ping
// and must agree on success or failure and on every field compared, however short the payload is.
TEST(Ping, ReadInPlaceAsFieldByField)
{
    // Versions 7 and 6 with extreme values in every fixed field, read from a
    // payload in memory and field by field through another archive, whole
    // and cut at every length.
    CPing p = Sample();
    p.SetTimeSeconds(-0.0);
    // Masks 1 and 2 set the raw and the validated reference separately, where the 3 in Sample sets
    // both. The NaN, the infinity and the smallest denormal show whether the values pass through
    // as bits.
    p.SetReferencePosition(1, std::numeric_limits<double>::quiet_NaN(), -1e300, 5e-324);
    p.SetReferencePosition(2, std::numeric_limits<double>::infinity(), 0.1, -7.25);
    p.appliedShift[0] = INT32_MIN;
    p.appliedShift[1] = -1;
    p.appliedShift[2] = INT32_MAX;
    p.tideCm = -32768;
    p.status = 0xFFFFFFFF;
    p.pingId = 0xFFFFFFFE;
    p.pingNumber = 0x80000000;
    p.word1 = 65535;
    p.word2 = 1;
    p.value1 = -std::numeric_limits<float>::denorm_min();
    p.zOffset = std::numeric_limits<float>::max();
    p.tpuInput = {0xFFFFFFFF, 65535, 1, -32768, 32767, 40000, 7};
    // A sixth origin for five beams: the origin list has its own count in the record and need not
    // match the beams.
    p.beamOrigins.push_back({-32768, 32767, -1, 1, 65535});
    for (Beam& b : p.beams)
        b.status = {0x5, 0x1000};
    std::vector<char> v7;
    Kve::SerializeToBytes(v7, p, 0);
    // AsVersionSix must be told whether qualities are stored. Sample has qualities 0 to 4, so this
    // is true.
    const bool quality = std::any_of(p.beams.begin(), p.beams.end(), [](const Beam& b) { return b.quality; });
    for (const std::vector<char>& bytes : {v7, AsVersionSix(v7, p.beams.size(), quality, true)})
        for (std::size_t size = 1; size <= bytes.size(); ++size)
        {
            SCOPED_TRACE(testing::Message() << "version " << int(bytes[0]) << ", " << size << " of "
                                            << bytes.size() << " bytes");
            const std::vector<char> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
            CPing inPlace, fields;
            bool inPlaceRead = true, fieldsRead = true;
            try
            {
                Kve::DeserializeFromBytes(inPlace, part);
            }
            catch (const Kve::IArchiveException&)
            {
                inPlaceRead = false;
            }
            try
            {
                FieldByFieldArchive ar(part);
                fields.serialize_from(ar);
            }
            catch (const Kve::IArchiveException&)
            {
                fieldsRead = false;
            }
            // Only the whole record may read; one byte less must throw on both paths.
            EXPECT_EQ(inPlaceRead, size == bytes.size());
            EXPECT_EQ(fieldsRead, size == bytes.size());
            // Also compared after a failure. Cut to 12 bytes, a record still holds the version
            // byte and the 8 bytes of time but only 3 bytes of the first reference: field by field
            // the time is set and the reference is not, and the in-place read must leave the same.
            ExpectSameFields(inPlace, fields);
        }
}
