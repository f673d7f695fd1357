// Flags, rounding, angle folding, DMS, plane bearings and interpolation.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

#include "geometry/AngleFolding.h"
#include "geometry/DegreesMinutesSeconds.h"
#include "geometry/Flags.h"
#include "geometry/Interpolation.h"
#include "geometry/PlaneGeometry.h"
#include "geometry/PlaneVectors.h"
#include "geometry/Rounding.h"

namespace
{
// The call sits in a callable so that it runs inside RunTable's loop, where a mismatch is reported
// with the row's name.
struct Case {
    const char* name;
    std::function<double()> f;
    double expected;
};

// The tolerance is absolute and the comparison plain, so 0 and 360 do not match each other: an
// angle row also pins which end of the range the function returns. A failing row does not stop the
// rows after it.
void RunTable(const std::vector<Case>& table, double tol = 1e-12)
{
    for (const auto& c : table)
        EXPECT_NEAR(c.f(), c.expected, tol) << c.name;
}
} // namespace

// A mask matches only if all its bits are set: 7 & 5 is 5, but 6 & 5 is 4. A plain "word & mask
// equals mask" test would accept a zero mask for any word; here it must match the zero word alone.
TEST(Flags, ZeroWordsAndMasksMatchOnlyEachOther)
{
    EXPECT_TRUE(IsFlagSet(0, 0));
    EXPECT_FALSE(IsFlagSet(5, 0));
    EXPECT_FALSE(IsFlagSet(0, 4));
    EXPECT_TRUE(IsFlagSet(7, 5));
    EXPECT_FALSE(IsFlagSet(6, 5));
    std::uint32_t f = 0x10;
    // The return value tells whether the bits are set after the toggle: 0x10 becomes 0x13 and
    // gives true, then goes back to 0x10 and gives false.
    EXPECT_TRUE(ToggleFlag(&f, 0x3));
    EXPECT_EQ(f, 0x13u);
    EXPECT_FALSE(ToggleFlag(&f, 0x3));
    EXPECT_EQ(f, 0x10u);
    EXPECT_EQ(CountBits8(0xFF), 8);
    // The argument has 17 bits set; only the low 16 count.
    EXPECT_EQ(CountBits16(0x1FFFF), 16);
}

TEST(Rounding, HalfAwayFromZeroAndRangeLimits)
{
    EXPECT_EQ(RoundToInt(-2.5), -3);
    EXPECT_EQ(RoundToInt(2.5), 3);
    // The fraction rounds down to INT_MAX, the last value that fits. Beyond the range INT_MIN
    // stands for overflow of either sign and for NaN, so callers cannot tell these apart.
    EXPECT_EQ(RoundToInt(2147483647.4), 2147483647);
    EXPECT_EQ(RoundToInt(3e9), INT_MIN);
    EXPECT_EQ(RoundToInt(-3e9), INT_MIN);
    EXPECT_EQ(RoundToInt(NAN), INT_MIN);
    // A zero step gives 0 rather than a division by zero.
    EXPECT_EQ(RoundToStep(7.3, 0), 0.0);
    EXPECT_DOUBLE_EQ(RoundToStep(7.3, 0.5), 7.5);
    // The result stays a double and is not limited to the range of int. The second argument is the
    // number of grid steps per unit, not the step size as in RoundToStep: 1.234 * 100 is 123.4,
    // rounded to 123, giving 1.23.
    EXPECT_EQ(RoundToGrid(3e9, 1), 3e9);
    EXPECT_DOUBLE_EQ(RoundToGrid(1.234, 100), 1.23);
    double z = RoundToDecimals(-0.004, 2);
    EXPECT_EQ(z, 0.0);
    // Negative zero compares equal to 0.0, so the check above cannot see it; only the sign bit
    // shows that the minus sign is gone.
    EXPECT_FALSE(std::signbit(z));
    // -1.25 is exact in binary, so this is a true tie and must go away from zero.
    EXPECT_DOUBLE_EQ(RoundToDecimals(-1.25, 1), -1.3);
    EXPECT_DOUBLE_EQ(RoundToDecimalsStrict(-1.25, 1), -1.3);
}

TEST(Rounding, NiceAxisStepSkipsMantissaOne)
{
    // A range of 1 moves up to 2, and a negative range keeps its sign, -7 giving -10. A zero range
    // gives step 0 but still a usable minor count of 2.
    struct { double range, step; int minor; } table[] = {
        {1, 2, 2}, {25, 50, 5}, {300, 500, 5}, {-7, -10, 5}, {0, 0, 2}, {150, 200, 2}};
    for (auto& c : table) {
        // Neither output is initialised, so NiceAxisStep has to write both for every row, the zero
        // range included.
        double step;
        int minor;
        NiceAxisStep(c.range, &step, &minor);
        EXPECT_DOUBLE_EQ(step, c.step) << c.range;
        EXPECT_EQ(minor, c.minor) << c.range;
    }
}

TEST(AngleFolding, IntervalsAndMeans)
{
    // The half-turn intervals keep their upper end, so -180 becomes 180, while the full circle
    // starts at 0, so 720 becomes 0. Differences are first minus second by the short way: 10 - 350
    // is -340, folded to 20. Interpolation takes the short way too: three quarters of the way from
    // 350 to 10 is 350 + 15 = 365, folded to 5. A rate over zero duration is 0.
    RunTable({
        {"180 stays", [] { return NormalizeAngle180(180); }, 180},
        {"-180 to 180", [] { return NormalizeAngle180(-180); }, 180},
        {"-30 to 330", [] { return NormalizeAngle360(-30); }, 330},
        {"720 to 0", [] { return NormalizeAngle360(720); }, 0},
        {"grads", [] { return NormalizeGrads200(300); }, -100},
        {"radians", [] { return NormalizeRadiansPi(-M_PI); }, M_PI},
        {"fmod sign", [] { return FmodTwoPi(-7.0); }, -7.0 + 2 * M_PI},
        {"diff 10-350", [] { return AngleDifferenceDeg(10, 350); }, 20},
        {"diff 350-10", [] { return AngleDifferenceDeg(350, 10); }, -20},
        {"mean360", [] { return MeanAngle360(350, 10); }, 0},
        {"mean180", [] { return MeanAngle180(170, -170); }, 180},
        {"lerp across north", [] { return LerpAngle360(0.25, 350, 10); }, 355},
        {"interp across north", [] { return InterpolateAngle360(0, 10, 350, 10, 7.5); }, 5},
        {"interp clamped", [] { return InterpolateAngle180(0, 10, 170, -170, 20); }, -170},
        {"rate", [] { return AngleRate180(10, 350, 2); }, 10},
        {"rate zero duration", [] { return AngleRate180(10, 350, 0); }, 0},
    });
}

TEST(DegreesMinutesSeconds, SplitAndJoin)
{
    int d, m;
    double s;
    std::string letter;
    // The sign moves into the letter and the parts stay positive: -12.5 is 12 degrees 30 minutes
    // S. The flag chooses N/S when true and E/W when false.
    EXPECT_EQ(SplitDegreesDms(-12.5, true, &d, &m, &s, &letter), "S");
    EXPECT_EQ(d, 12);
    EXPECT_EQ(m, 30);
    EXPECT_NEAR(s, 0, 1e-9);
    // Every output pointer may be null when only the letter is wanted.
    EXPECT_EQ(SplitDegreesDms(3.25, false, nullptr, nullptr, nullptr, nullptr), "E");
    // The letter is accepted in lower case, and west makes the result negative: -(12 + 30/60).
    EXPECT_DOUBLE_EQ(JoinDmsDegrees(12, 30, 0, "w"), -12.5);
    EXPECT_DOUBLE_EQ(JoinDmsDegrees(1, 0, 36, "N"), 1.01);
}

TEST(PlaneGeometry, BearingsLengthsAndSides)
{
    const double R = 180.0 / M_PI;
    // Bearings run clockwise from north. A direction a hair west of north must give 0, not a value
    // just under 360. The quarter arc of radius 100 has its centre at (100, 0), hence the length
    // 50 pi. A radius of 5 cannot span a chord of 100, so the segment counts as straight. A time
    // step of -86390 s is taken as crossing midnight, 10 s, so 500 / 10 is 50; a small negative
    // step counts by its magnitude.
    RunTable({
        {"null", [] { return BearingFromDeltas(0, 0); }, 0},
        {"east", [] { return BearingFromDeltas(1, 0); }, 90},
        {"south", [] { return BearingFromDeltas(0, -1); }, 180},
        {"west", [] { return BearingFromDeltas(-1, 0); }, 270},
        {"just west of north", [] { return BearingFromDeltas(-1e-13, 1); }, 0},
        // Half circle turning right from (0,0) to (0,2): starts heading west.
        {"half circle start", [] { return BearingDegFromDeltas(0, 2, 1, true); }, 270},
        {"half circle end", [] { return BearingDegFromDeltas(0, 2, 1, false); }, 90},
        {"quarter arc start", [=] { return BearingDeg(0, 0, 100, 100, 100, true); }, 0},
        {"quarter arc end", [=] { return BearingDeg(0, 0, 100, 100, 100, false); }, 90},
        {"arc length", [] { return SegmentLength(0, 0, 100, 100, 100); }, 50 * M_PI},
        {"radius too small", [] { return SegmentLength(0, 0, 0, 100, 5); }, 100},
        {"3d", [] { return SegmentLength3D(0, 0, 0, 3, 4, 12, 0); }, 13},
        {"sagitta", [] { return Sagitta(0, 0, 0, 2, 1); }, 1},
        {"sagitta small radius", [] { return Sagitta(0, 0, 0, 100, 5); }, 0},
        {"offset right", [] { return SignedOffsetFromLine(0, 0, 0, 10, 3, 4); }, 3},
        {"offset left", [] { return SignedOffsetFromLine(0, 0, 0, 10, -3, 4); }, -3},
        {"projection", [] { return ProjectionParameter(0, 0, 0, 10, 3, 4); }, 0.4},
        {"speed over midnight", [] { return SpeedFromDelta(300, 400, -86390); }, 50},
        {"speed backwards", [] { return SpeedFromDelta(300, 400, -10); }, 50},
        {"component", [] { return ComponentDifference(90, 2, 0, 5, 90); }, 2},
        {"sinc", [] { return Sinc(1.0, true); }, 0},
        {"sinc small", [] { return Sinc(1e-5); }, 1 - 1e-10 / 6},
        {"sinc derivative", [] { return SincDerivative(1.0); }, std::cos(1.0) - std::sin(1.0)},
    }, 1e-9);
    (void)R;
    // The two functions have opposite signs: for the same point left of the line, SideOfLine gives
    // 1 and SideOfLineTol gives -1. Swapping one for the other flips the side.
    EXPECT_EQ(SideOfLine(0, 0, 0, 1, -1, 0), 1);
    EXPECT_EQ(SideOfLineTol(0, 0, 0, 1, -1, 0), -1);
    // The line is endless: (0, 5) lies past the segment's end and still counts as on it.
    EXPECT_EQ(SideOfLine(0, 0, 0, 1, 0, 5), 0);
}

TEST(PlaneGeometry, PointInTriangleBoundary)
{
    // Triangle (0,0) (4,0) (0,4): inside, on an edge, on a vertex, outside.
    EXPECT_TRUE(PointInTriangle(1, 1, 0, 0, 4, 0, 0, 4, true));
    // The last argument asks for strictly inside: with false, edges and vertices belong to the
    // triangle; with true, the same edge point is rejected.
    EXPECT_TRUE(PointInTriangle(2, 0, 0, 0, 4, 0, 0, 4, false));
    EXPECT_FALSE(PointInTriangle(2, 0, 0, 0, 4, 0, 0, 4, true));
    EXPECT_TRUE(PointInTriangle(4, 0, 0, 0, 4, 0, 0, 4, false));
    EXPECT_FALSE(PointInTriangle(3, 3, 0, 0, 4, 0, 0, 4, false));
    EXPECT_FALSE(PointInTriangle(-1, 0, 0, 0, 4, 0, 0, 4, false));
}

TEST(Interpolation, CoreClampsAndCyclic)
{
    // The cyclic function's last argument converts the unit to degrees: 1 for degrees, 0.9 for
    // grads, whose circle is 400. Halfway from 350 to 10 it gives 360, not 0. A negative value
    // counts as missing, and the other one is used, or 0 if both are missing. WrapIntoWindow
    // shifts by one period at most: 800 - 360 = 440 is still outside, so the fallback -1 comes
    // back.
    RunTable({
        {"clamped", [] { return InterpolateLinear(0, 10, 5, 15, 20, false); }, 15},
        {"extrapolated", [] { return InterpolateLinear(0, 10, 5, 15, 20, true); }, 25},
        {"equal x gives mean", [] { return InterpolateLinear(0, 0, 5, 15, 3, false); }, 10},
        {"equal y", [] { return InterpolateLinear(0, 10, 7, 7, 99, false); }, 7},
        {"cyclic north", [] { return InterpolateCyclic(0, 10, 350, 10, 5, 1); }, 360},
        {"cyclic missing first", [] { return InterpolateCyclic(0, 10, -1, 40, 5, 1); }, 40},
        {"cyclic both missing", [] { return InterpolateCyclic(0, 10, -1, -1, 5, 1); }, 0},
        {"cyclic grads", [] { return InterpolateCyclic(0, 10, 390, 10, 5, 0.9); }, 400},
        {"cosine mid", [] { return InterpolateCosine(0, 10, 0, 10, 5); }, 5},
        {"taper half", [] { return CosineTaper(10, 5); }, 0.5},
        {"taper start", [] { return CosineTaper(10, 0); }, 1},
        {"taper end", [] { return CosineTaper(10, 10); }, 0},
        {"taper zero width", [] { return CosineTaper(0, 3); }, 0.5},
        {"wrap above", [] { return WrapIntoWindow(370, 0, 360, -1); }, 10},
        {"wrap below", [] { return WrapIntoWindow(-10, 0, 360, -1); }, 350},
        {"wrap too far", [] { return WrapIntoWindow(800, 0, 360, -1); }, -1},
        {"wrap negative window", [] { return WrapIntoWindow(-180, -180, 180, 99); }, 180},
        {"ellipse", [] { return EllipseRadius(90, 2, 3); }, 2},
    }, 1e-12);
    double v = 0;
    // Both functions return false outside the range, but InterpolateBounded still writes the
    // extrapolated 25, while InterpolateInRange leaves the output alone, as the preset -7 shows.
    EXPECT_FALSE(InterpolateBounded(0, 10, 5, 15, 20, &v));
    EXPECT_EQ(v, 25);
    v = -7;
    EXPECT_FALSE(InterpolateInRange(0, 10, 5, 15, 20, &v));
    EXPECT_EQ(v, -7);
    EXPECT_TRUE(InterpolateInRange(0, 10, 5, 15, 10, &v));
    EXPECT_EQ(v, 15);
}

TEST(Interpolation, MeansAndVectors)
{
    double values[] = {2, 4};
    double weights[] = {-3, 1};
    // The result is the unweighted mean: using the negative weight as given would yield 1, and
    // using its magnitude 2.5.
    EXPECT_DOUBLE_EQ(WeightedMean(2, values, weights), 3);
    double zeroWeights[] = {0, 0};
    EXPECT_DOUBLE_EQ(WeightedMean(2, values, zeroWeights), 0);
    double sigmas[] = {1, 0};
    double mean = 0, se = 0;
    // Both results match a zero sigma counted as 1: two equal weights give the mean 3 and the
    // standard error 1 / sqrt(2).
    EXPECT_DOUBLE_EQ(InverseVarianceMean(2, values, sigmas, &mean, &se), 3);
    EXPECT_DOUBLE_EQ(se, 1 / std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(Mean(0, values), 0);
    double vec[] = {3, 4};
    // The vector is scaled in place and its former length returned.
    EXPECT_DOUBLE_EQ(NormalizeVector(vec, 2), 5);
    EXPECT_DOUBLE_EQ(vec[0], 0.6);
    double tiny[] = {1e-7, 0};
    // A vector this short is left unscaled, and the returned 0 is the only sign of it.
    EXPECT_EQ(NormalizeVector(tiny, 2), 0);
    EXPECT_EQ(tiny[0], 1e-7);
    double one[] = {-4};
    // With one component the returned length keeps its sign and the component becomes 1, so their
    // product is still the old value.
    EXPECT_EQ(NormalizeVector(one, 1), -4);
    EXPECT_EQ(one[0], 1);
    EXPECT_EQ(NormalizeVector(nullptr, 0), 0);
}

TEST(PlaneGeometry, VectorsAndPointsOnBearings)
{
    double a = 3, b = 4;
    RotateRight90(&a, &b); // north-east-ish turned clockwise
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, -3);
    RotateLeft90(&a, &b);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 4);
    Negate2(&a, &b);
    EXPECT_EQ(a, -3);
    EXPECT_EQ(b, -4);
    double x = 1, y = 0;
    RotatePoint(&x, &y, 90); // counter-clockwise: east becomes north
    // The cosine of 90 degrees is not exactly 0 in doubles, hence a tolerance here, unlike the
    // exact quarter turns above.
    EXPECT_NEAR(x, 0, 1e-15);
    EXPECT_NEAR(y, 1, 1e-15);
    // Bearings turn clockwise from north, against RotatePoint's sense, so 90 moves the point 2
    // east.
    PointAtBearing(10, 20, 2, 90, &x, &y);
    EXPECT_NEAR(x, 12, 1e-12);
    EXPECT_NEAR(y, 20, 1e-12);
    // A positive radius turns right, a negative one left, and 0 means straight; the sagitta is
    // positive either way. The last row's raw parameter is 1 + 1e-11, which the 1e-12 tolerance
    // would reject unless it snapped to 1.
    RunTable({
        {"length 2d", [] { return Length2D(3, 4); }, 5},
        {"length 3d", [] { return Length3D(2, 3, 6); }, 7},
        {"bearing radians", [] { return BearingRadFromDeltas(-1, 0); }, 1.5 * M_PI},
        {"bearing between", [] { return BearingBetween(1, 1, 1, 0, 0, true); }, M_PI},
        // Clockwise half circle from (0,0) to (2,0): starts north, ends south.
        {"arc start radians", [] { return Bearing(2, 0, 1, true); }, 0},
        {"arc end radians", [] { return Bearing(2, 0, 1, false); }, M_PI},
        {"counter-clockwise start", [] { return Bearing(2, 0, -1, true); }, M_PI},
        {"sagitta deltas", [] { return SagittaFromDeltas(0, 2, -1); }, 1},
        {"length deltas 3d", [] { return SegmentLengthFromDeltas(0, 0, 5, 0); }, 5},
        {"length deltas arc", [] { return SegmentLengthFromDeltas(2, 0, 0, 1); }, M_PI},
        {"projection degenerate", [] { return ProjectionParameter(1, 1, 1, 1, 3, 4); }, 0},
        {"projection snaps to one", [] { return ProjectionParameter(0, 0, 0, 10, 0, 10 + 1e-10); }, 1},
    }, 1e-12);
    int d = 0;
    double m = 0;
    std::string letter;
    EXPECT_EQ(SplitDegreesDm(-0.75, false, &d, &m, &letter), "W");
    // Zero degrees cannot carry a sign, so only the letter shows that the angle was negative.
    EXPECT_EQ(d, 0);
    EXPECT_DOUBLE_EQ(m, 45);
    EXPECT_EQ(letter, "W");
    std::uint8_t byte = 0x0F;
    SetFlag(&byte, std::uint8_t{0x03}, false);
    EXPECT_EQ(byte, 0x0C);
    SetFlag(&byte, std::uint8_t{0x80}, true);
    EXPECT_EQ(byte, 0x8C);
}

TEST(Interpolation, SmallHelpers)
{
    // WrapIntoRange also shifts by one period only, but returns what it reached, 440 for 800,
    // instead of a fallback, and a zero period leaves the value unchanged.
    RunTable({
        {"lerp", [] { return Lerp(0.25, 10, 20); }, 12.5},
        {"lerp unchecked", [] { return Lerp(2, 10, 20); }, 30},
        {"unclamped", [] { return InterpolateUnclamped(0, 10, 0, 1, 20); }, 2},
        {"clamped below", [] { return InterpolateClamped(0, 10, 1, 0, 20); }, 0},
        {"clamped above", [] { return InterpolateClamped(0, 10, 1, 3, -10); }, 1},
        {"mean of two", [] { return MeanOf2(3, 4); }, 3.5},
        {"difference", [] { return Difference(3, 4); }, -1},
        {"simpson", [] { return SimpsonMean(1, 2, 9); }, 3},
        {"wrap negative", [] { return WrapIntoRange(-10, 360); }, 350},
        {"wrap above", [] { return WrapIntoRange(370, 360); }, 10},
        {"wrap one step only", [] { return WrapIntoRange(800, 360); }, 440},
        {"wrap zero period", [] { return WrapIntoRange(-5, 0); }, -5},
        {"cosine before", [] { return InterpolateCosine(0, 10, 2, 4, -1); }, 2},
        {"cosine after", [] { return InterpolateCosine(0, 10, 2, 4, 11); }, 4},
        {"cosine quarter", [] { return InterpolateCosine(0, 10, 0, 2, 2.5); }, 1 - std::sqrt(0.5)},
        {"ellipse zero axis", [] { return EllipseRadius(30, 0, 3); }, 1},
        {"ellipse at 0", [] { return EllipseRadius(0, 2, 3); }, 3},
    }, 1e-12);
    // GaussianNoise: twelve uniform draws less 6; mean 0 and spread sigma.
    std::srand(1);
    double sum = 0, sumSq = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        double v = GaussianNoise(2.0);
        // A hard bound, not a likely one: twelve draws less 6 stay within 6 of zero, times sigma
        // 2.
        EXPECT_LE(std::fabs(v), 12.0 + 1e-9);
        sum += v;
        sumSq += v * v;
    }
    // The standard error of the mean is 2 / sqrt(20000), about 0.014, so 0.1 leaves room for
    // whatever sequence the library's rand gives.
    EXPECT_NEAR(sum / n, 0, 0.1);
    EXPECT_NEAR(std::sqrt(sumSq / n), 2.0, 0.1);
    double values[] = {1, 2, 3};
    EXPECT_DOUBLE_EQ(WeightedMean(3, values, nullptr), 2);
    double nanWeights[] = {NAN, 1, 1};
    // A NaN weight must not spread into the result; dropping only that value would give 2.5, not
    // 2.
    EXPECT_DOUBLE_EQ(WeightedMean(3, values, nanWeights), 2);
    EXPECT_DOUBLE_EQ(InverseVarianceMean(3, values, nullptr, nullptr, nullptr), 2);
}
