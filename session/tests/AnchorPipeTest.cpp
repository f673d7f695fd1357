#include "session/AnchorSimulation.h"
#include "session/PipeHandlingResults.h"
#include "session/SerializeToBytes.h"

#include "ByteBuilder.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

using namespace Kve::Anchor;

namespace
{
CatenaryVertex Vertex(float x, float y, float z, float clearance, std::uint8_t flags = 1, double tension = 0.0)
{
    CatenaryVertex v;
    v.x = x;
    v.y = y;
    v.z = z;
    v.clearance = clearance;
    v.flags = flags;
    v.tension = tension;
    return v;
}

ByteBuilder& Time16(ByteBuilder& b, std::int32_t day, double seconds)
{
    return b.I32(1).I32(day).F64(seconds);
}

ByteBuilder& DefaultPosition(ByteBuilder& b)
{
    return b.U8(1).I32(0).I32(0).Zeros(80).F64(1.0).F64(1.0).Zeros(4).I32(0).F64(-1.0);
}
} // namespace

TEST(AnchorHandlingResults, EmptyResultsGoldenBytes)
{
    AnchorHandlingResults results;
    results.integer1 = 9;
    results.real2 = 2.5;
    ByteBuilder expected;
    expected.U8(1).U32(9);
    Time16(expected, 0, -1.0).U32(1);
    DefaultPosition(expected).U32(0).U32(0).F64(0.0).F64(2.5);
    EXPECT_EQ(ToBytes(results), AsChars(expected.bytes));
}

TEST(AnchorHandlingResults, RoundTripAndIndependentReader)
{
    AnchorHandlingResults results;
    SimulateAnchorSpread(results, Point3{100.0, 200.0, -30.0}, 50.0, 2);
    results.anchors[1].secondText = "second";
    results.anchors[1].position3.time.SetFromTimeRecord(TimeRecord{60000, 0, 12.5});
    results.anchors[1].workWireCatenary.AddVertex(Vertex(1, 2, 3, 4, 2, 9.5));
    TugResult tug;
    tug.id = 4;
    tug.text = "tug";
    tug.secondCatenary.AddVertex(Vertex(0, 0, 0, 1));
    results.tugs.push_back(tug);

    const auto bytes = ToBytes(results);
    AnchorHandlingResults back;
    ASSERT_TRUE(Kve::deserialize_from_bytes(bytes, back));
    EXPECT_TRUE(back == results);
    EXPECT_EQ(back.FindTug(4)->text, "tug");
    EXPECT_EQ(back.FindAnchor(1)->name, "anchor_1");
    EXPECT_EQ(back.FindAnchor(7), nullptr);

    const std::string decoded = DecodeWithPython("anchor_results", bytes);
    EXPECT_NE(decoded.find("anchor1.name=anchor_1\n"), std::string::npos) << decoded;
    EXPECT_NE(decoded.find("anchor1.3.position=[0, 0, 0.0, 0.0, 0.0, 1.0, 1.0, 0, 60000, 12.5]\n"),
              std::string::npos);
    EXPECT_NE(decoded.find("anchor1.work.v0=[1.0, 2.0, 3.0, 4.0, 2, 9.5, 0]\n"), std::string::npos);
    EXPECT_NE(decoded.find("tug0.text=tug\n"), std::string::npos);
    EXPECT_EQ(decoded.substr(decoded.size() - 4), "end\n");
}

TEST(AnchorHandlingResults, WrongVersionsAndDamagedCounts)
{
    const auto bytes = ToBytes(AnchorHandlingResults());
    struct Case
    {
        std::size_t offset;
        const char* tag;
    };
    // Version bytes of the record and of the rig position (after version,
    // integer, time and count).
    for (const auto& c : {Case{0, "AnchorHandlingResults"}, Case{1 + 4 + 16 + 4, "AnchorPosition"}})
    {
        auto damaged = bytes;
        damaged[c.offset] = 2;
        AnchorHandlingResults r;
        EXPECT_NE(ReadFailure(damaged, r).find(c.tag), std::string::npos) << c.tag;
    }
    auto huge = bytes;
    const std::size_t anchorCountAt = 1 + 4 + 16 + 4 + 121;
    huge[anchorCountAt + 3] = 0x7F;
    AnchorHandlingResults r;
    EXPECT_NE(ReadFailure(huge, r), "") << "a huge anchor count fails on the bytes that are there";
}

TEST(CatenaryResult, LengthsTouchdownAndClearance)
{
    CatenaryResult c;
    c.AddVertex(Vertex(0, 0, 0, 5));
    c.AddVertex(Vertex(3, 4, 0, 2));
    c.AddVertex(Vertex(6, 8, 0, 0, 2));  // touchdown
    c.AddVertex(Vertex(9, 12, 0, -1, 2)); // on the seabed
    double onSeabed = 0, horizontal = 0;
    EXPECT_DOUBLE_EQ(c.GetLength(onSeabed), 15.0);
    EXPECT_DOUBLE_EQ(onSeabed, 5.0);
    EXPECT_DOUBLE_EQ(c.GetSuspendedLength(horizontal), 10.0);
    EXPECT_DOUBLE_EQ(horizontal, 10.0);
    EXPECT_EQ(c.FindTouchdownVertex(), &c.vertices[2]);
    EXPECT_EQ(c.FindClearanceVertex(0.0), &c.vertices[2]);

    CatenaryResult grounded;
    grounded.AddVertex(Vertex(0, 0, 0, 0, 2));
    grounded.AddVertex(Vertex(1, 0, 0, 3));
    EXPECT_EQ(grounded.GetSuspendedLength(horizontal), 0.0);
    EXPECT_EQ(grounded.FindTouchdownVertex(), &grounded.vertices[0]);

    CatenaryResult floating;
    floating.AddVertex(Vertex(0, 0, -1, 4));
    floating.AddVertex(Vertex(0, 0, -2, 1));
    floating.AddVertex(Vertex(0, 0, -3, 1));
    floating.AddVertex(Vertex(0, 0, -4, 0.5f));
    EXPECT_EQ(floating.FindClearanceVertex(0.0), &floating.vertices[3]) << "least clearance over the line";
    EXPECT_EQ(floating.FindClearanceVertex(-2.05), &floating.vertices[1]) << "scan ends near h";
    EXPECT_EQ(CatenaryResult().FindClearanceVertex(0.0), nullptr);
}

TEST(AnchorResult, PointsAndTensions)
{
    AnchorResult a;
    a.position1.x = 100;
    a.position1.y = 200;
    a.position1.z = -10;
    a.position3.x = 1000;
    a.catenary.AddVertex(Vertex(0, 0, 0, 3, 1, 50.0));
    a.catenary.AddVertex(Vertex(5, 5, -2, 1, 1, 20.0));
    Point3 point;
    double clearance = 0;
    ASSERT_TRUE(a.GetClearancePoint(point, clearance));
    EXPECT_EQ(point, (Point3{105, 205, -12}));
    EXPECT_EQ(clearance, 1.0);
    a.mode = 3;
    ASSERT_TRUE(a.GetClearancePoint(point, clearance));
    EXPECT_EQ(point.x, 1005);
    ASSERT_TRUE(a.GetCatenaryEndPoint(point));
    EXPECT_EQ(point, (Point3{105, 205, -13}));
    EXPECT_EQ(a.GetWinchTension(), 50.0);
    EXPECT_EQ(a.GetAnchorTension(), 20.0);
    EXPECT_EQ(a.GetWorkWireTension(), 0.0);
    EXPECT_FALSE(AnchorResult().GetCatenaryEndPoint(point));
    EXPECT_FALSE(TugResult().GetClearancePoint(point, clearance));
    EXPECT_EQ(clearance, 0.0);
}

TEST(AnchorSimulation, NamesAndStatus)
{
    AnchorResult a;
    SimulateAnchor(a, -3, Point3{0, 0, 0}, Point3{0, 99, 0});
    EXPECT_EQ(a.name, "anchor_-3");
    ASSERT_EQ(a.catenary.vertices.size(), 100u);
    EXPECT_FLOAT_EQ(a.catenary.vertices[99].y, 99.0f);
    EXPECT_DOUBLE_EQ(a.catenaryLength, 99.0);
    CatenaryCalculatorStatus status;
    SimulateStatus(status, false);
    EXPECT_EQ(status.errorCode, 12);
    EXPECT_EQ(status.errorMessage, "Terrible Errror old boy");
    EXPECT_TRUE(status.time.IsValid());
}

TEST(PipeHandlingResults, DefaultsRoundTripAndOlderVersions)
{
    using Kve::Pipe::PipeHandlingResults;
    PipeHandlingResults defaults;
    EXPECT_EQ(PipeHandlingResults::BlockDouble(defaults.computationBlock, 56), 12.343);
    EXPECT_EQ(defaults.computationBlock[312], 6);
    EXPECT_EQ(defaults.computationBlock[4], 0xFF);
    PipeHandlingResults back;
    back.real1 = 5;
    back.block1[0] = 1;
    ASSERT_TRUE(Kve::deserialize_from_bytes(ToBytes(defaults), back));
    EXPECT_TRUE(back == defaults);

    PipeHandlingResults sample;
    sample.touchdown.dx = 1.5;
    sample.touchdown.kp = 1234.0;
    sample.text = "lay";
    auto bytes = ToBytes(sample);
    bytes[0] = 4;
    PipeHandlingResults older;
    older.block1[5] = 7;
    older.tensionBlock[48] = 9;
    ASSERT_TRUE(Kve::deserialize_from_bytes(bytes, older));
    EXPECT_EQ(older.touchdown.kp, 1234.0);
    EXPECT_EQ(older.text, "lay");
    EXPECT_EQ(older.block1[5], 7) << "version 4 stops after the catenary";
    EXPECT_EQ(older.tensionBlock[48], 9);

    for (std::uint8_t version : {0, 6})
    {
        bytes[0] = version;
        EXPECT_NE(ReadFailure(bytes, older).find("PipeHandlingResults"), std::string::npos);
    }
    EXPECT_EQ(ToBytes(defaults).size(), 1 + 4 + 16 + 4 * 137 + 4 + 32 + (1 + 4 + (1 + 8 + 4 + 4 + 8 + 16 + 4) + 4) +
                                              128 + 3 * 137 + 320 + 136);
}

TEST(PipeHandlingResults, IndependentReaderDecodesTheWrittenRecord)
{
    Kve::Pipe::PipeHandlingResults pipe;
    pipe.integer1 = 3;
    pipe.touchdown.position.x = 10.0;
    pipe.touchdown.dx = -1.5;
    pipe.touchdown.kp = 2500.0;
    pipe.text = "lay";
    pipe.real4 = 4.0;
    pipe.catenary.AddVertex(Vertex(1, 2, 3, 0.5f, 2, 80.0));
    const std::string decoded = DecodeWithPython("pipe_results", ToBytes(pipe));
    EXPECT_EQ(decoded, "version=5\ninteger1=3\ntime=[1, 0, -1.0]\n"
                       "touchdown=[10.0, 0.0, 0.0, -1.5, 2500.0]\nflop_forward=[0.0, 0.0, 0.0, 0.0, 0.0]\n"
                       "position3=[0.0, 0.0, 0.0, 0.0, 0.0]\nposition4=[0.0, 0.0, 0.0, 0.0, 0.0]\n"
                       "text=lay\nreals=[0.0, 0.0, 0.0, 4.0]\ncat.id=0\n"
                       "cat.status=[0, 0, '', '', 0.0, [1, 0, -1.0], 0]\n"
                       "cat.v0=[1.0, 2.0, 3.0, 0.5, 2, 80.0, 0]\nblock1_nonzero=0\n"
                       "position5=[0.0, 0.0, 0.0, 0.0, 0.0]\nposition6=[0.0, 0.0, 0.0, 0.0, 0.0]\n"
                       "position7=[0.0, 0.0, 0.0, 0.0, 0.0]\n"
                       "computation=[[0, -1, 0, -1, 0, -1, 0, -1], [33.7, 18.5, 12.343, 8.0, 3.0, 15.0], "
                       "[87.6, 100.0, 7.0, 120.0], 6]\ntension_nonzero=0\nend\n");
}
