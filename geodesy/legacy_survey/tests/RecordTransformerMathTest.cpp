// Dead reckoning against an exact circle, longitude folding, packed
// covariances and the kind words of the survey records.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "core/tests/TextTestSupport.h"
#include "geodesy/legacy_survey/DeadReckoning.h"
#include "geodesy/legacy_survey/PackedCovariance.h"
#include "geodesy/legacy_survey/RecordKindWords.h"

namespace
{
// Checks the small calculations behind the survey records against hand-worked values and, for
// turning runs, against a circle computed in Python. DeadReckon moves an easting and northing in
// place and returns false when there is nothing to move. The covariance and longitude checks use
// exact numbers, and the kind words are compared bit by bit as sums of separate parts.
TEST(DeadReckoning, StraightRunAndNoMotion)
{
    double e = 100, n = 200;
    EXPECT_TRUE(DeadReckon(e, n, 2, 90, 0, 10));
    EXPECT_NEAR(e, 120, 1e-12);
    EXPECT_NEAR(n, 200, 1e-12);
    EXPECT_FALSE(DeadReckon(e, n, 0, 90, 1, 10));
    EXPECT_FALSE(DeadReckon(e, n, 2, 90, 1, 0));
    EXPECT_NEAR(e, 120, 1e-12);
}

// The exact circle: the heading turns at r/v degrees per unit length.
constexpr const char* CircleOracle = R"(
import math, sys
for line in sys.stdin:
    v, h, r, dt = map(float, line.split())
    k = math.radians(r) / v
    h0 = math.radians(h)
    h1 = h0 + k * v * dt
    print("%.12f %.12f" % ((math.cos(h0) - math.cos(h1)) / k, (math.sin(h1) - math.sin(h0)) / k))
)";

TEST(DeadReckoning, ConstantTurnsFollowTheCircle)
{
    struct Run
    {
        double v, h, r, dt;
    };
    std::vector<Run> runs;
    // Total turns in degrees, on and around the half and full circles, where a chord formula is
    // most delicate. None is 0, since the oracle divides by the turn rate. At 360 the run must end
    // where it began.
    for (double turn :
         {1.0, 45.0, 90.0, 179.0, 180.0, 181.0, 270.0, 359.0, 360.0, 450.0, 540.0, 630.0, 720.0})
    {
        runs.push_back({3, 30, turn / 20, 20});
        runs.push_back({1.5, -120, -turn / 40, 40});
        runs.push_back({2, 10, turn / 25, -25}); // reckoned backwards
    }
    std::ostringstream input;
    // 17 significant digits carry a double through text unchanged, so both sides reckon from
    // identical input.
    input.precision(17);
    for (const Run& run : runs)
        input << run.v << ' ' << run.h << ' ' << run.r << ' ' << run.dt << '\n';
    KveTest::TempDir dir;
    std::istringstream output(KveTest::RunPython(dir, CircleOracle, input.str()));
    for (const Run& run : runs)
    {
        double de = 0, dn = 0;
        output >> de >> dn;
        // The start away from the origin shows that the movement is added to the position. Results
        // are read in the order the runs were written, one line each.
        double e = 1000, n = -500;
        ASSERT_TRUE(DeadReckon(e, n, run.v, run.h, run.r, run.dt));
        EXPECT_NEAR(e - 1000, de, 1e-7) << run.r * run.dt;
        EXPECT_NEAR(n + 500, dn, 1e-7) << run.r * run.dt;
    }
}

TEST(DeadReckoning, LongitudesFoldIntoTheHalfOpenRange)
{
    // The range includes -180 and excludes 180, so 180 itself folds to -180, and 720.25 loses two
    // full turns to give 0.25.
    const double cases[][2] = {{180, -180}, {-540, -180}, {-180, -180},   {179.5, 179.5},
                               {190, -170}, {-190, 170},  {720.25, 0.25}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(NormaliseLongitude(c[0]), c[1]) << c[0];
    EXPECT_DOUBLE_EQ(AddToLongitude(170, 20), -170);
}

TEST(PackedCovariance, RoundTripAndAxisExchange)
{
    // Distinct values show where each element lands: row 3 begins at index 6, so element (3,2) is
    // index 8, the value 9.
    const double packed[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    double full[4][4] = {};
    UnpackCovariance(4, full, packed, false);
    EXPECT_EQ(full[1][0], 2);
    EXPECT_EQ(full[0][1], 2);
    EXPECT_EQ(full[3][2], 9);
    EXPECT_EQ(full[2][3], 9);
    double back[10] = {};
    PackCovariance(4, back, full, false);
    EXPECT_EQ(std::vector<double>(back, back + 10), std::vector<double>(packed, packed + 10));

    double swapped[4][4] = {};
    // Size 3 reads just the first six values, rows 1 | 2 3 | 4 5 6. Exchanging the first two axes
    // twice restores the order, so packing with the same flag must return them.
    UnpackCovariance(3, swapped, packed, true);
    EXPECT_EQ(swapped[0][0], 3); // (0,0) <-> (1,1)
    EXPECT_EQ(swapped[1][1], 1);
    EXPECT_EQ(swapped[0][1], 2);
    EXPECT_EQ(swapped[0][2], 5); // (0,2) <-> (1,2)
    EXPECT_EQ(swapped[1][2], 4);
    double again[6] = {};
    PackCovariance(3, again, swapped, true);
    EXPECT_EQ(std::vector<double>(again, again + 6), std::vector<double>(packed, packed + 6));
}

TEST(RecordKindWords, KindUnitAndAngleCodes)
{
    // The word joins a unit part and a kind part: unit 25 gives 0x8000 and kind 0 gives 0x0202. A
    // kind or unit without a code adds nothing, as 5 and 7 show below.
    EXPECT_EQ(RecordKindWord(0, 25), 0x8202);
    EXPECT_EQ(RecordKindWord(1, 0), 0x100C);
    EXPECT_EQ(RecordKindWord(2, 1), 0x2001);
    EXPECT_EQ(RecordKindWord(9, 7), 0x0004);
    EXPECT_EQ(RecordKindWord(5, 25), 0x8000);
    EXPECT_EQ(RecordKindWord(0x30000, 0), 0x1000);
    EXPECT_EQ(RecordKindBits(0x30005), 0x30000u);
    // The angle code replaces the 0x0200 that kind 0 has by default: 0x1000 for the unit, 0x0100
    // for angle 5 and 0x0002 for the kind.
    EXPECT_EQ(RecordKindWordWithAngle(0, 5, 0), 0x1102);
    EXPECT_EQ(RecordKindWordWithAngle(1, 3, 25), 0x820C);
    EXPECT_EQ(RecordKindWordWithAngle(2, 4, 9), 0x0401);
}
} // namespace
