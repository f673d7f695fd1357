// Integer offsets and node position records.

#include "core/ByteVectorArchive.h"
#include "core/IArchive.h"
#include "core/SerializeBytes.h"
#include "pointdata/tests/PyBytes.h"
#include "pointdata/ywd2/CYWDNodeData.h"
#include "pointdata/ywd2/ScaledOffset.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Kve::YWD2;
using PointDataTest::PyBytes;

// Every row also checks the returned resolution: the three axes share it, and it may be coarser
// than the one asked for, so the integers mean nothing without it.
TEST(Offsets, EncodeCoarsensAndSaturatesWithTheSign)
{
    struct Case
    {
        double x, y, z;
        std::uint32_t start;
        std::int32_t a, b, c;
        std::uint32_t used;
    };
    // In centimetres 30,000,000 m is 3,000,000,000, above the limit of 2,147,483,647, so
    // decimetres are used. Coarsening goes one step at a time: 3e6 m does not fit in millimetres
    // and stops at centimetres. Halves round away from zero: -0.005 m is -0.5 cm and gives -1,
    // 0.015 m gives 2.
    const Case cases[] = {
        {30'000'000.0, 0, 0, ResolutionCentimetre, 300'000'000, 0, 0, ResolutionDecimetre},
        {1.234, -0.005, 0.015, ResolutionCentimetre, 123, -1, 2, ResolutionCentimetre},
        {1.2345, 0, 0, ResolutionMillimetre, 1235, 0, 0, ResolutionMillimetre},
        {3e6, 0, 0, ResolutionMillimetre, 300'000'000, 0, 0, ResolutionCentimetre},
        // Beyond the 32-bit range even in metres: keep the sign.
        {5e9, -5e9, 7, ResolutionMetre, 2'147'483'647, -2'147'483'647, 7, ResolutionMetre},
    };
    for (const Case& c : cases)
    {
        std::int32_t a, b, cc;
        EXPECT_EQ(EncodeOffset(c.x, c.y, c.z, a, b, cc, c.start), c.used) << c.x;
        EXPECT_EQ(a, c.a) << c.x;
        EXPECT_EQ(b, c.b) << c.x;
        EXPECT_EQ(cc, c.c) << c.x;
    }
    std::int16_t a, b, c;
    // The 16-bit form takes the same steps with a limit of 32,767: 400 m is 40,000 cm, which does
    // not fit, so it becomes 4,000 dm.
    EXPECT_EQ(EncodeOffset16(400.0, 0, 0, a, b, c, ResolutionCentimetre), ResolutionDecimetre);
    EXPECT_EQ(a, 4000);
    EXPECT_EQ(EncodeOffset16(5e6, -5e6, 0, a, b, c, ResolutionMetre), ResolutionMetre);
    EXPECT_EQ(a, 32767);
    EXPECT_EQ(b, -32767);
    EXPECT_EQ(EncodeOffset16(1e12, 0, 0, a, b, c, ResolutionCentimetre), ResolutionMetre);
    EXPECT_EQ(a, 32767);
}

TEST(Offsets, DecodeExtendedHeightAndUnknownResolutions)
{
    // With extended height the y slot holds the upper part of the height in steps of 32,767 cm: 1
    // * 32767 + 2 = 32,769 cm, or 327.69 m. Nothing is left for y itself, which reads as 0.
    const Position p = DecodeOffset(5, 1, 2, ResolutionExtendedHeight);
    EXPECT_DOUBLE_EQ(p.x, 0.05);
    EXPECT_EQ(p.y, 0.0);
    EXPECT_DOUBLE_EQ(p.z, 327.69);
    // Two resolution bits together name no unit. Decoding then yields the zero position and adding
    // leaves the target as it was; neither throws.
    const std::uint32_t nonsense = ResolutionMillimetre | ResolutionDecimetre;
    EXPECT_EQ(DecodeOffset(5, 1, 2, nonsense), Position{});
    Position q{1, 2, 3};
    const std::int16_t v[3] = {5, 1, 2};
    AddScaledOffset(q, v, nonsense);
    EXPECT_EQ(q, (Position{1, 2, 3}));
    AddScaledOffset(q, v, ResolutionExtendedHeight);
    EXPECT_DOUBLE_EQ(q.z, 330.69);
    EXPECT_EQ(ResolutionFromCode(0), ResolutionCentimetre);
    EXPECT_EQ(ResolutionFromCode(9), ResolutionCentimetre);
    EXPECT_EQ(ResolutionToCode(nonsense), 2);
    ScaledOffset s;
    // The split by 32,767 truncates toward zero, so both parts carry the sign: -40000 = -1 * 32767
    // - 7233.
    s.SetExtendedHeight(-40000);
    EXPECT_EQ(s.code, 5);
    EXPECT_EQ(s.y, -1);
    EXPECT_EQ(s.z, -7233);
}

namespace
{

CYWDNodeData Sample()
{
    CYWDNodeData n;
    n.objectId = 0x1234;
    n.adjustmentId = -2;
    n.nodeId = 77;
    n.time.SetFromTotalSeconds(5'000'000'000.25);
    n.rawPosition[0] = 100;
    n.rawPosition[1] = -200;
    n.rawPosition[2] = 300;
    n.validatedPosition[0] = 101;
    n.validatedPosition[1] = -201;
    n.validatedPosition[2] = 301;
    n.appliedShift[2] = 1;
    n.tideCm = -15;
    n.update = 0xA5;
    n.nodeStatus = 0x10000;
    n.status = 0x40000 | ResolutionDecimetre;
    n.posMode = 4;
    n.heading = 1.5f;
    n.roll = 2.5f;
    n.pitch = 3.5f;
    n.heave = -0.25f;
    n.depthBelowWaterline = 6.0f;
    return n;
}

} // namespace

TEST(NodeData, VersionFourMatchesTheByteTable)
{
    std::vector<char> bytes;
    Kve::SerializeToBytes(bytes, Sample(), 1024);
    // Pitch (3.5) is stored before roll (2.5), although the sample sets them the other way round.
    // With '<' Python adds no padding, so the fields sum to exactly 88 bytes.
    const auto expected =
        PyBytes("struct.pack('<BdHhi3i3i3ihfffffIIiB', 4, 5000000000.25, 0x1234, -2, 77, 100, "
                "-200, 300, 101, -201, 301,"
                " 0, 0, 1, -15, 1.5, 3.5, 2.5, -0.25, 6.0, 0x40000 | 0x800000, 0x10000, 4, 0xA5)");
    ASSERT_EQ(bytes.size(), 88u);
    EXPECT_EQ(bytes, expected);
    CYWDNodeData back;
    Kve::DeserializeFromBytes(back, bytes);
    EXPECT_EQ(back, Sample());
    std::vector<char> again;
    Kve::SerializeToBytes(again, back, 1024);
    EXPECT_EQ(again, bytes);
}

TEST(NodeData, ReadsOlderVersionsAndDerivesTheValidBit)
{
    struct Case
    {
        const char* python;
        std::uint32_t nodeStatus;
        std::int32_t posMode;
        std::uint32_t status;
    };
    // Version 3 carries status, node status and position mode; version 2 lacks the mode, which
    // reads as 0; version 1 lacks the node status too. The version 2 status of 0 comes back as
    // 0x40000, while 0x10000 and 0x20000 stay as they are.
    const Case cases[] = {
        {"struct.pack('<Bd9ihffffIIi', 3, 86400.0, *range(9), 7, 1, 2, 3, 4, 0x10000, 5, 6)", 5, 6,
         0x10000},
        {"struct.pack('<Bd9ihffffII', 2, 86400.0, *range(9), 7, 1, 2, 3, 4, 0, 5)", 5, 0, 0x40000},
        {"struct.pack('<Bd9ihffffI', 1, 86400.0, *range(9), 7, 1, 2, 3, 4, 0x20000)", 99, 0,
         0x20000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.python);
        const auto bytes = PyBytes(c.python);
        CYWDNodeData n;
        // Preset so that untouched and reset fields can be told apart: version 1 leaves the 99
        // standing, but object id and node id must go from 5 to 0.
        n.nodeStatus = 99;
        n.objectId = n.nodeId = 5;
        Kve::DeserializeFromBytes(n, bytes);
        EXPECT_EQ(n.adjustmentId, -1);
        EXPECT_EQ(n.objectId, 0);
        EXPECT_EQ(n.nodeId, 0);
        EXPECT_EQ(n.nodeStatus, c.nodeStatus);
        EXPECT_EQ(n.posMode, c.posMode);
        EXPECT_EQ(n.status, c.status);
        EXPECT_EQ(n.validatedPosition[2], 5);
        EXPECT_EQ(n.heading, 1.0f);
        EXPECT_EQ(n.pitch, 2.0f);
        EXPECT_EQ(n.roll, 3.0f);
        EXPECT_EQ(n.time.Day(), 1);
        if (c.python[21] == '3')
        {
            std::vector<char> again;
            Kve::ByteVectorArchive out(again);
            n.serialize_to(out, 3);
            EXPECT_EQ(again.size(), 75u);
        }
    }
    for (int bad : {0, 5})
    {
        // The record has its full 88 bytes, so it is refused for its version and not for being
        // short.
        std::vector<char> bytes(88, 0);
        bytes[0] = static_cast<char>(bad);
        CYWDNodeData n;
        try
        {
            Kve::DeserializeFromBytes(n, bytes);
            FAIL();
        }
        catch (const Kve::IArchiveException& e)
        {
            EXPECT_EQ(e.code(), 7);
            EXPECT_NE(std::string(e.what()).find("YWD NODE DATA"), std::string::npos);
        }
    }
    std::vector<char> out;
    Kve::ByteVectorArchive ar(out);
    EXPECT_THROW(Sample().serialize_to(ar, 2), Kve::IArchiveException);
}

TEST(NodeData, ShiftTideAndInterpolation)
{
    CYWDNodeData n;
    n.status = ResolutionCentimetre;
    n.validatedPosition[2] = 1000;
    EXPECT_EQ(n.ApplyTide(1.5), 150);
    // A second call with the same tide returns 150 again but does not add it twice: the height
    // stays at 1000 + 150.
    EXPECT_EQ(n.ApplyTide(1.5), 150);
    EXPECT_EQ(n.validatedPosition[2], 1150);
    n.RemoveTide();
    EXPECT_EQ(n.validatedPosition[2], 1000);
    EXPECT_EQ(n.status & CYWDNodeData::StatusTideApplied, 0u);

    EXPECT_EQ(n.Shift(0.0, 0.0, 0.25), 25);
    EXPECT_EQ(n.appliedShift[2], 25);
    // A shift that overflows centimetres changes the resolution.
    n.Shift(3e7, 0, 0);
    EXPECT_EQ(n.Resolution(), ResolutionDecimetre);
    // The 25 cm shifted earlier are now held in decimetres, so the height is read back here,
    // before UndoShift resets the stored shift.
    const std::int32_t z = n.appliedShift[2];
    EXPECT_EQ(n.UndoShift(), z);
    EXPECT_EQ(n.appliedShift[0], 0);

    CYWDNodeData a, b;
    a.time.SetFromTotalSeconds(100);
    b.time.SetFromTotalSeconds(200);
    a.rawPosition[0] = 10;
    b.rawPosition[0] = 21;
    a.status = 0x40000;
    b.status = 0x40000 | 0x80000;
    a.heading = 10;
    b.heading = 20;
    EXPECT_EQ(CYWDNodeData::Interpolate(100.0, a, b), a);
    EXPECT_EQ(CYWDNodeData::Interpolate(200.0, a, b), b);
    const CYWDNodeData mid = CYWDNodeData::Interpolate(150.0, a, b);
    EXPECT_EQ(mid.rawPosition[0], 15); // 15.5 truncated
    // The flag 0x80000, set on b alone, does not reach the midpoint.
    EXPECT_EQ(mid.status, 0x40000u);
    EXPECT_EQ(mid.heading, 15.0f);
    CYWDNodeData s;
    s.nodeStatus = 0x30000;
    EXPECT_EQ(s.GetStatusText(), "Unhandled Status");
    s.nodeStatus = 0x20000000;
    EXPECT_EQ(s.GetStatusText(), "Too Old");
}
