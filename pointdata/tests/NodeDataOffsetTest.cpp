// Position setters of the node record: scaled integers under the record's
// resolution, read back through the record's own decoder.
#include <gtest/gtest.h>

#include "pointdata/ywd2/CYWDNodeData.h"

using namespace Kve::YWD2;

TEST(NodeDataOffset, SettersScaleAndCoarsenTheSharedResolution)
{
    CYWDNodeData n;
    n.status = 0x5; // centimetres, other status bits kept
    n.validatedPosition[0] = 7;
    n.SetOffsetPosition(1, 1000.25, 2000.5, -3.75);
    EXPECT_EQ(n.rawPosition[0], 100025);
    EXPECT_EQ(n.rawPosition[1], 200050);
    EXPECT_EQ(n.rawPosition[2], -375);
    EXPECT_EQ(n.validatedPosition[0], 7);
    EXPECT_EQ(n.status, 0x5u);

    // Too large for centimetres: decimetres, and the validated position is
    // re-expressed so that it keeps its metres.
    n.validatedPosition[0] = 1000; // 10 m
    n.SetOffsetPosition(1, Position{30000000.0, 2000.5, -3.75});
    EXPECT_EQ(n.Resolution(), ResolutionDecimetre);
    EXPECT_EQ(n.status & ~ResolutionMask, 0x5u);
    EXPECT_EQ(n.rawPosition[0], 300000000);
    EXPECT_EQ(n.rawPosition[1], 20005);
    EXPECT_EQ(n.validatedPosition[0], 100);
    EXPECT_NEAR(n.GetPosition(2).x, 10.0, 1e-12);
    EXPECT_NEAR(n.GetPosition(1).x, 30000000.0, 1e-6);

    // Both positions at once from millimetres.
    CYWDNodeData m;
    m.status = ResolutionMillimetre;
    m.SetOffsetPosition(3, 3000000.0, 0, 0);
    EXPECT_EQ(m.Resolution(), ResolutionCentimetre);
    EXPECT_EQ(m.rawPosition[0], 300000000);
    EXPECT_EQ(m.validatedPosition[0], 300000000);
}
