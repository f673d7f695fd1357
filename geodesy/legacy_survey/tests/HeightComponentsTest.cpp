// Height component arithmetic: every derived component put back through
// its forward operation restores the original, the threshold on the
// adjustments, blending of term E, the height references and the node ties.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>

#include "geodesy/legacy_datum/NodePositionRecords.h"
#include "geodesy/legacy_survey/HeightComponents.h"

namespace
{
// Gives every listed component a value between -50 and 50, so a term that an operation forgets or
// counts twice shows up as a large error. Components outside the list, such as blend_length, keep
// their defaults.
HeightComponents RandomRecord(std::mt19937& random, std::uint8_t mode)
{
    std::uniform_real_distribution<double> value(-50.0, 50.0);
    HeightComponents h;
    h.mode = mode;
    // Both adjustments are marked as set, matching the nonzero J1 and J2 filled in below.
    h.flags = HeightAdjustment1Set | HeightAdjustment2Set;
    for (double* field : {&h.T, &h.M, &h.A, &h.B, &h.D1, &h.D2, &h.C, &h.C0, &h.P1, &h.P2, &h.P3,
                          &h.S, &h.L, &h.E, &h.J1, &h.J2})
        *field = value(random);
    return h;
}

using Operation = std::function<void(HeightComponents&, bool)>;

// One inverse pair: derive computes a component from the others, then forward recomputes the
// restored member from that component. The restored member must come back to its value from before
// derive.
struct RoundTrip
{
    const char* name;
    Operation derive;
    Operation forward;
    // A pointer to member lets one loop read T, L or C, whichever the row names.
    double HeightComponents::*restored;
    /// The derivation leaves E out without f while the forward operation
    /// counts it: such cases run with E = 0.
    bool eOnlyWithF;
};

TEST(HeightComponents, DerivedComponentsRestoreTheirSourceThroughTheForwardOperation)
{
    // Shared by the rows whose forward step is the same operation; the other rows write their own.
    const auto forwardTotal = [](HeightComponents& h, bool f) { TotalFromLevel(h, f); };
    const auto forwardLevel = [](HeightComponents& h, bool f) { LevelFromParts(h, f); };
    // The two rows marked true pass a constant true to the forward operation whatever f is. That
    // agrees with the derivation only if E is counted there too or is zero, hence the flag at the
    // end of the row.
    const RoundTrip cases[] = {
        {"LevelFromTotal", [](HeightComponents& h, bool f) { LevelFromTotal(h, f); }, forwardTotal,
         &HeightComponents::T, false},
        {"TotalFromLevel", [](HeightComponents& h, bool f) { TotalFromLevel(h, f); },
         [](HeightComponents& h, bool f) { LevelFromTotal(h, f); }, &HeightComponents::L, false},
        {"Adjustment2FromTotal", [](HeightComponents& h, bool f) { Adjustment2FromTotal(h, f); },
         [](HeightComponents& h, bool) { TotalFromLevel(h, true); }, &HeightComponents::T, true},
        {"TermBFromTotal", [](HeightComponents& h, bool f) { TermBFromTotal(h, f); }, forwardTotal,
         &HeightComponents::T, false},
        {"CorrectionFromLevel", [](HeightComponents& h, bool f) { CorrectionFromLevel(h, f); },
         forwardLevel, &HeightComponents::L, false},
        {"LevelFromParts", [](HeightComponents& h, bool f) { LevelFromParts(h, f); },
         [](HeightComponents& h, bool f) { CorrectionFromLevel(h, f); }, &HeightComponents::C,
         false},
        {"Adjustment1FromLevel", [](HeightComponents& h, bool f) { Adjustment1FromLevel(h, f); },
         [](HeightComponents& h, bool) { LevelFromParts(h, true); }, &HeightComponents::L, true},
    };
    // The fixed seed makes a failure repeatable. Seven rows, two modes, two values of f and 200
    // draws give 5600 records from one generator, so adding or reordering rows changes the values
    // that later rows see.
    std::mt19937 random(20261218);
    for (const RoundTrip& c : cases)
        for (std::uint8_t mode : {0, 1})
            for (bool f : {false, true})
                for (int i = 0; i < 200; ++i)
                {
                    HeightComponents h = RandomRecord(random, mode);
                    // With f false the derivation ignores E but the forward step adds it; a
                    // nonzero E would appear as an error of exactly that size.
                    if (c.eOnlyWithF && !f)
                        h.E = 0;
                    // Has to be read before derive and forward run, since forward overwrites this
                    // member.
                    const double original = h.*c.restored;
                    c.derive(h, f);
                    c.forward(h, f);
                    // The tolerance covers rounding in sums of values up to 50; the message names
                    // the row, mode and f that failed.
                    ASSERT_NEAR(h.*c.restored, original, 1e-9)
                        << c.name << " mode " << int(mode) << " f " << f;
                }
}

// The mode decides which equation A is solved from. With mode 1 the level is the given quantity
// and LevelFromParts must reproduce L; with mode 0 the total is given and TotalFromLevel must
// reproduce T.
TEST(HeightComponents, TermAFromLevelsRestoresLevelOrTotalByMode)
{
    std::mt19937 random(7);
    for (bool f : {false, true})
        for (int i = 0; i < 200; ++i)
        {
            HeightComponents level = RandomRecord(random, 1);
            const double l = level.L;
            TermAFromLevels(level, f);
            LevelFromParts(level, f);
            ASSERT_NEAR(level.L, l, 1e-9);

            HeightComponents total = RandomRecord(random, 0);
            const double t = total.T;
            TermAFromLevels(total, f);
            TotalFromLevel(total, f);
            ASSERT_NEAR(total.T, t, 1e-9);
        }
}

TEST(HeightComponents, RecomputeTotalAgreesWithPartsLevelAndTotal)
{
    std::mt19937 random(11);
    for (std::uint8_t mode : {0, 1})
        for (bool f : {false, true})
        {
            HeightComponents h = RandomRecord(random, mode);
            // Besides returning the total, the call refreshes S from its three parts and L, which
            // the checks below rely on.
            const double t = RecomputeTotal(h, f);
            EXPECT_DOUBLE_EQ(h.S, h.P1 + h.P2 + h.P3);
            // The copy repeats the computation in separate steps. The level must be done before
            // the total, because TotalFromLevel reads L.
            HeightComponents check = h;
            LevelFromParts(check, f);
            EXPECT_NEAR(check.L, h.L, 1e-12);
            TotalFromLevel(check, f);
            EXPECT_NEAR(check.T, t, 1e-12);
        }
}

TEST(HeightComponents, ThresholdOnAdjustmentsAndCorrection)
{
    HeightComponents h;
    // Just below the limit of 0.001: the value is set to exactly zero and its flag is cleared.
    h.J1 = 0.0009;
    h.flags = HeightAdjustment1Set;
    CheckAdjustment1(h);
    EXPECT_EQ(h.J1, 0.0);
    EXPECT_EQ(h.flags & HeightAdjustment1Set, 0);
    // The limit compares the magnitude and is inclusive, so -0.001 survives. The previous check
    // had cleared the flag, so finding it set shows that the function also raises it.
    h.J1 = -0.001;
    CheckAdjustment1(h);
    EXPECT_EQ(h.J1, -0.001);
    EXPECT_NE(h.flags & HeightAdjustment1Set, 0);

    h.J2 = 0.5;
    CheckAdjustment2(h);
    EXPECT_NE(h.flags & HeightAdjustment2Set, 0);
    h.C = -0.0001;
    // The flag is raised by hand so that its removal can be observed.
    h.flags |= HeightCorrectionSet;
    CheckCorrection(h);
    EXPECT_EQ(h.C, 0.0);
    EXPECT_EQ(h.flags & HeightCorrectionSet, 0);
}

TEST(HeightComponents, CorrectionAppliedAndRemoved)
{
    HeightComponents h;
    h.T = 10, h.J1 = 0.5, h.flags = HeightAdjustment1Set;
    // In order, the values end up as K3, K4, the amount subtracted for CD, the correction itself,
    // K1 and K2. CD is 2.0 - 1.25 = 0.75.
    HeightCorrectionSource source{4, 5, 1.25, 2.0, 6, 7};
    // The returned 7 is the id that is also stored in K2; the third argument, 9, goes to K5.
    EXPECT_EQ(ApplyCorrection(h, source, 9), 7);
    // The existing adjustment is taken out of the total before the correction goes in: 10 - 0.5 +
    // 2 = 11.5.
    EXPECT_DOUBLE_EQ(h.T, 10 - 0.5 + 2.0);
    EXPECT_EQ(h.J1, 0.0);
    EXPECT_EQ(h.flags, HeightCorrectionSet);
    EXPECT_DOUBLE_EQ(h.CD, 0.75);
    EXPECT_EQ(h.K1, 6);
    EXPECT_EQ(h.K2, 7);
    EXPECT_EQ(h.K3, 4);
    EXPECT_EQ(h.K4, 5);
    EXPECT_EQ(h.K5, 9);

    RemoveCorrection(h);
    // Removal subtracts the correction only, 11.5 - 2 = 9.5. The adjustment dropped by
    // ApplyCorrection does not return, so the total is not 10 again.
    EXPECT_DOUBLE_EQ(h.T, 9.5);
    EXPECT_EQ(h.flags, 0);
    // In two's complement the combined value is -1 only if each of the five ids is -1, so one
    // comparison covers them.
    EXPECT_EQ(h.K1 & h.K2 & h.K3 & h.K4 & h.K5, -1);

    source.id2 = -1; // no second id: the correction counts but is not marked
    ApplyCorrection(h, source, 1);
    EXPECT_EQ(h.flags & HeightCorrectionSet, 0);
    EXPECT_DOUBLE_EQ(h.T, 11.5);
}

TEST(HeightComponents, CopyCorrectionKeepsAnOwnCorrection)
{
    HeightComponents own, other;
    own.flags = HeightCorrectionSet, own.C = 1, own.K1 = 3, own.K2 = 4;
    other.flags = HeightCorrectionSet, other.C = 2, other.K1 = 5, other.K2 = 6;
    HeightComponents copy = own;
    CopyCorrection(copy, other);
    // Comparing the whole object shows that a record already carrying a correction is left as it
    // was, not just in the fields a test might list.
    EXPECT_EQ(std::memcmp(&copy, &own, sizeof own), 0);

    HeightComponents plain;
    CopyCorrection(plain, other);
    EXPECT_EQ(plain.flags, HeightCorrectionSet);
    EXPECT_EQ(plain.C, 2);
    EXPECT_EQ(plain.K1, 5);
    // Without the flag on the source the value of C is still copied, but the ids are replaced by
    // -3 and -1 and the target stays unmarked.
    other.flags = 0;
    HeightComponents copied;
    CopyCorrection(copied, other);
    EXPECT_EQ(copied.flags, 0);
    EXPECT_EQ(copied.C, 2);
    EXPECT_EQ(copied.K1, -3);
    EXPECT_EQ(copied.K2, -1);
}

TEST(HeightComponents, BlendTermERules)
{
    const double pi = 3.14159265358979323846;
    // Cosine weight that falls from 1 at distance 0 to 0 at distance g. For g = 100 it is 0.5 at
    // 50 and about 0.905 at 20.
    const auto taper = [pi](double g, double d) { return 0.5 + 0.5 * std::cos(pi * d / g); };
    // The expected values below follow these rules: a zero length or a B beyond the length gives
    // 0, and lengths of 999 and 1000 give the full 3. The signs of both B values are ignored. The
    // last row divides one weight by the other, 0.5 / 0.905 * 3, about 1.658. An other-record B of
    // 0.5 counts as weight 1, with no division.
    struct Case
    {
        float g;
        double b, oB, expected;
    };
    // e = O's E + O's A = 3.
    const Case cases[] = {
        {0, 50, 20, 0},
        {1000, 50, 20, 3},
        {999, 50, 20, 3},
        {100, 0.5, 20, 3},
        {100, 150, 20, 0},
        {100, 50, 120, 0},
        {100, -50, 0.5, taper(100, 50) * 3},
        {100, 50, -20, taper(100, 50) / taper(100, 20) * 3},
    };
    for (const Case& c : cases)
    {
        HeightComponents h, o;
        // The starting 42 must have no influence: E is replaced, not adjusted.
        h.blend_length = c.g, h.B = c.b, h.E = 42;
        o.E = 1, o.A = 2, o.B = c.oB;
        const double change = BlendTermE(h, o);
        EXPECT_NEAR(h.E, c.expected, 1e-12) << c.g << " " << c.b << " " << c.oB;
        // The returned change is measured against the unblended 3, not against the previous E of
        // h.
        EXPECT_NEAR(change, c.expected - 3, 1e-12);
    }
}

TEST(HeightComponents, TransfersFromAReferenceRecord)
{
    // The reference record sets no flags here, yet its J1 and J2 are transferred below and marked
    // as set in the target.
    HeightComponents o;
    o.T = 20, o.D1 = 1, o.D2 = 2, o.B = 3, o.E = 0.5, o.A = 1.5, o.J1 = 0.25, o.J2 = 0.75, o.M = 9,
    o.S = 4, o.C = 0.5, o.L = 7;
    HeightComponents h;
    h.flags = HeightPlainTransfer, h.D1 = 2, h.D2 = 2, h.B = 4, h.E = 1, h.A = 1, h.M = 3;
    TransferTotal(h, o);
    // The reference's D1 + D2 + B = 6 is exchanged for the target's 8, and its E + A = 2 for the
    // target's 2, giving 22.
    EXPECT_DOUBLE_EQ(h.T, 20 - 6 + 8 - 2 + 2);
    EXPECT_DOUBLE_EQ(h.J1, 0.25);
    EXPECT_DOUBLE_EQ(h.J2, 0.75);
    EXPECT_EQ(h.M, 9);
    EXPECT_EQ(h.flags, HeightPlainTransfer | HeightAdjustment1Set | HeightAdjustment2Set);

    HeightComponents a = h;
    a.S = 3, a.C = 1;
    TransferAdjustment1(a, o);
    // J1 absorbs the difference between the two levels' parts: S + C is 4.5 in the reference and 4
    // here, so 0.25 becomes 0.75.
    EXPECT_DOUBLE_EQ(a.J1, 0.25 + 4 + 0.5 - 3 - 1 + 2 - 2);

    HeightComponents level = h;
    level.mode = 1, level.S = 3, level.C = 1;
    TransferLevel(level, o);
    // The reference level with its S + C of 4.5 replaced by the target's 4, which gives 6.5. Mode
    // 0 must end with the same level.
    EXPECT_DOUBLE_EQ(level.L, 7 - 4 - 0.5 + 3 + 1);
    level.mode = 0;
    TransferLevel(level, o);
    EXPECT_DOUBLE_EQ(level.L, 7 - 4 - 0.5 + 3 + 1);

    HeightComponents only = h;
    only.flags = HeightAdjustment2Set, only.J2 = 2;
    TransferAdjustment2Only(only, o);
    // With the adjustment 2 flag set the result goes into J2, here 1.25; without the flag, below,
    // it goes into T as 1 + 2 + 3 = 6.
    EXPECT_DOUBLE_EQ(only.J2, 2 - 0.25 - 0.5);
    only.flags = 0, only.T = 1, only.J1 = 2, only.E = 3;
    TransferAdjustment2Only(only, o);
    EXPECT_DOUBLE_EQ(only.T, 6);
}

TEST(HeightComponents, HeightReferences)
{
    // References 0 and 1 share one zero level. A height counted from 3 is c larger, and one
    // counted from 2 is b + c larger. So 2 to 0 gives 10 - 3 = 7 and 3 to 2 gives 10 + 1 = 11. The
    // unlisted codes 5 and 7 leave the height unchanged.
    struct Case
    {
        int from, to;
        double expected;
    };
    // a = 10, b = 1, c = 2.
    const Case cases[] = {{2, 0, 7},  {2, 1, 7},  {2, 3, 9},  {3, 0, 8},  {3, 2, 11}, {0, 2, 13},
                          {1, 3, 12}, {0, 1, 10}, {2, 2, 10}, {5, 0, 10}, {0, 7, 10}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ConvertHeightReference(10, 1, 2, c.from, c.to), c.expected)
            << c.from << " -> " << c.to;
    // Converting there and back must cancel for each of the 16 pairs, also when one offset is
    // negative.
    for (int from = 0; from < 4; ++from)
        for (int to = 0; to < 4; ++to)
            EXPECT_NEAR(ConvertHeightReference(ConvertHeightReference(4.5, 1.25, -2.5, from, to),
                                               1.25, -2.5, to, from),
                        4.5, 1e-12);
    // These shortcuts take the source reference first and the height second, and fix the target: 0
    // to 2 adds 3, 3 to 1 subtracts 2.
    EXPECT_DOUBLE_EQ(ConvertHeightToReference2(0, 10, 1, 2), 13);
    EXPECT_DOUBLE_EQ(ConvertHeightToReference1(3, 10, 1, 2), 8);
}

TEST(HeightComponents, NodeHeightsTiedToAComponentRecord)
{
    HeightComponents h;
    h.flags = HeightAdjustment1Set, h.T = 8, h.L = 3, h.A = 1, h.E = 0.5, h.S = 2, h.M = 1;
    sNodePosition n;
    n.ellipsoidalHeight = 10, n.verticalHeight = 9, n.referenceHeight = 8, n.wgs84Height = 11;
    n.gridHeight[0] = n.gridHeight[1] = n.gridHeight[2] = 10;

    // AdjustNodeHeights changes the node in place, so the scenarios start from copies of n.
    sNodePosition kept = n;
    // With true the node keeps its heights and the misfit to the record's total is returned: 10 -
    // 8 = 2.
    EXPECT_DOUBLE_EQ(AdjustNodeHeights(kept, h, true), 2);
    EXPECT_DOUBLE_EQ(kept.ellipsoidalHeight, 10);
    // The misfit is taken off here instead, after the level L, giving 5. The next derived height
    // adds A and E to that result, giving 6.5.
    EXPECT_DOUBLE_EQ(kept.derivedHeight[0], 10 - 3 - 2);
    EXPECT_DOUBLE_EQ(kept.derivedHeight[1], 1 + 5 + 0.5);
    EXPECT_DOUBLE_EQ(kept.derivedHeight[2], 8);

    sNodePosition lowered = n;
    // With false the misfit of 2 is subtracted from the stored heights themselves, so nothing is
    // left to return. The first derived height is 5 either way.
    EXPECT_EQ(AdjustNodeHeights(lowered, h, false), 0);
    EXPECT_DOUBLE_EQ(lowered.ellipsoidalHeight, 8);
    EXPECT_DOUBLE_EQ(lowered.verticalHeight, 7);
    EXPECT_DOUBLE_EQ(lowered.referenceHeight, 6);
    EXPECT_DOUBLE_EQ(lowered.wgs84Height, 9);
    EXPECT_DOUBLE_EQ(lowered.gridHeight[0], 8);
    EXPECT_DOUBLE_EQ(lowered.derivedHeight[0], 5);

    HeightComponents negative = h;
    // A negative M, or a record without the adjustment flag, makes the call return 0 and leave the
    // node alone.
    negative.M = -1;
    sNodePosition untouched = n;
    EXPECT_EQ(AdjustNodeHeights(untouched, negative, false), 0);
    EXPECT_EQ(untouched.ellipsoidalHeight, 10);
    negative.M = 1, negative.flags = 0;
    EXPECT_EQ(AdjustNodeHeights(untouched, negative, false), 0);
    EXPECT_EQ(untouched.derivedHeight[0], 0);

    sNodePosition shifted = n;
    shifted.verticalHeight = 12;
    // The shift is the difference of the two vertical heights, 12 - 9 = 3, and is added to the
    // derived heights of the second node: 6.5 becomes 9.5.
    EXPECT_DOUBLE_EQ(ShiftNodeDerivedHeights(shifted, kept), 3);
    EXPECT_DOUBLE_EQ(shifted.derivedHeight[1], kept.derivedHeight[1] + 3);
}
} // namespace
