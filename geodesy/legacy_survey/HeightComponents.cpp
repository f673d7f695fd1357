/*
 * Keeps a height record to two sums: L = S + C + J1 and T = L + D1 + D2 + B + J2, with A and E
 * counted once, in L when mode bit 0 is set and in T when it is clear. The solvers rearrange these
 * sums for one unknown, and the transfers carry a value from record o to h by exchanging o's parts
 * for h's. A changed part does not reach L or T by itself, so S, L and T must be refreshed in that
 * order.
 */
#include "geodesy/legacy_survey/HeightComponents.h"

#include <algorithm>
#include <cmath>

#include "geodesy/legacy_datum/NodePositionRecords.h"
#include "geometry/Interpolation.h"

namespace
{
constexpr double AdjustmentThreshold = 0.001;

// The limit itself counts as set: 0.001 is kept and flagged, while -0.0004 becomes 0 and loses its
// bit.
void Threshold(double& value, std::uint8_t& flags, std::uint8_t bit)
{
    if (std::fabs(value) < AdjustmentThreshold)
    {
        value = 0;
        flags &= static_cast<std::uint8_t>(~bit);
    }
    else
        flags |= bit;
}

bool TermsInLevel(const HeightComponents& h)
{
    return (h.mode & 1) != 0;
}

/// O's E + O's A, the amount term E is blended from.
double BlendSource(const HeightComponents& o)
{
    return o.E + o.A;
}

/// The change of A + E from the reference record to this one, by the
/// plain rule or by blending.
double TermChange(HeightComponents& h, const HeightComponents& o)
{
    if (h.flags & HeightPlainTransfer)
        return h.E + h.A - BlendSource(o);
    return BlendTermE(h, o);
}
} // namespace

void ClearAdjustment1(HeightComponents& h)
{
    // E is cleared with the adjustment; L and T keep the old amounts until they are recomputed.
    h.E = 0, h.J1 = 0;
    h.flags &= static_cast<std::uint8_t>(~HeightAdjustment1Set);
}

void ClearAdjustment2(HeightComponents& h)
{
    h.E = 0, h.J2 = 0;
    h.flags &= static_cast<std::uint8_t>(~HeightAdjustment2Set);
}

void SetAdjustment1(HeightComponents& h, double x)
{
    h.J1 = x;
    h.flags |= HeightAdjustment1Set;
}

void SetAdjustment2(HeightComponents& h, double x)
{
    h.J2 = x;
    h.flags |= HeightAdjustment2Set;
}

void AddAdjustment1(HeightComponents& h)
{
    h.T += h.J1;
}
void AddAdjustment2(HeightComponents& h)
{
    h.T += h.J2;
}

void ApplyAdjustment1(HeightComponents& h, double x)
{
    SetAdjustment1(h, x);
    h.T += x;
}

void ApplyAdjustment2(HeightComponents& h, double x)
{
    SetAdjustment2(h, x);
    h.T += x;
}

void CheckAdjustment1(HeightComponents& h)
{
    Threshold(h.J1, h.flags, HeightAdjustment1Set);
}
void CheckAdjustment2(HeightComponents& h)
{
    Threshold(h.J2, h.flags, HeightAdjustment2Set);
}
void CheckCorrection(HeightComponents& h)
{
    Threshold(h.C, h.flags, HeightCorrectionSet);
}

void RemoveCorrection(HeightComponents& h)
{
    // J1 is what the level leaves over beside C, so both come out of T, and this must happen
    // before they are zeroed. L is not touched.
    h.T = h.T - h.C - h.J1;
    h.J1 = 0;
    h.C = h.C0 = h.CD = 0;
    h.flags &= static_cast<std::uint8_t>(~(HeightAdjustment1Set | HeightCorrectionSet));
    h.K1 = h.K2 = h.K3 = h.K4 = h.K5 = -1;
}

std::int32_t ApplyCorrection(HeightComponents& h, const HeightCorrectionSource& source,
                             std::int32_t k5)
{
    // The old correction must leave T first or it would be counted twice. With T = 50, C = 2, J1 =
    // 0.5 and a new value of 3, T falls to 47.5 and ends at 50.5.
    RemoveCorrection(h);
    h.K5 = k5;
    h.K3 = source.id1, h.K4 = source.id2;
    h.C0 = source.reference, h.C = source.value;
    h.K1 = source.further1, h.K2 = source.further2;
    h.CD = h.C - h.C0;
    // Without an id in K4 the value still joins T but stays unflagged, so CopyCorrection may
    // replace it later.
    if (h.K4 != -1)
        h.flags |= HeightCorrectionSet;
    h.T += h.C;
    return h.K2;
}

double RecomputeTotal(HeightComponents& h, bool f)
{
    // Each step reads the one before. With S = 6, C = 0.5, J1 = 0.1, A = 0.2, E = 0.3, J2 = 0.4,
    // the other terms 0 and f set, L is 7.1 in level mode and 6.6 otherwise, but T is 7.5 in both.
    h.S = h.P2 + h.P1 + h.P3;
    LevelFromParts(h, f);
    TotalFromLevel(h, f);
    return h.T;
}

void TotalFromLevel(HeightComponents& h, bool f)
{
    h.T = h.L + h.D1 + h.D2 + h.B;
    if (!TermsInLevel(h))
    {
        h.T += h.A;
        if (f)
            h.T += h.E + h.J2;
    }
    else if (f)
        h.T += h.J2;
}

// Exact inverse of TotalFromLevel, provided both get the same f and mode.
void LevelFromTotal(HeightComponents& h, bool f)
{
    h.L = h.T - h.D1 - h.D2 - h.B;
    if (!TermsInLevel(h))
    {
        h.L -= h.A;
        if (f)
            h.L -= h.E + h.J2;
    }
    else if (f)
        h.L -= h.J2;
}

void LevelFromParts(HeightComponents& h, bool f)
{
    h.L = h.S + h.C;
    if (f)
        h.L += h.J1;
    if (TermsInLevel(h))
    {
        h.L += h.A;
        if (f)
            h.L += h.E;
    }
}

void Adjustment1FromLevel(HeightComponents& h, bool f)
{
    // J1 takes whatever the other parts do not explain. Without f, E is not subtracted and so ends
    // up inside J1. The check then drops a rest below 0.001, so L can differ from its sum by that
    // much.
    h.J1 = h.L - h.S - h.C;
    if (TermsInLevel(h))
    {
        h.J1 -= h.A;
        if (f)
            h.J1 -= h.E;
    }
    CheckAdjustment1(h);
}

void Adjustment2FromTotal(HeightComponents& h, bool f)
{
    h.J2 = h.T - h.L - h.D1 - h.D2 - h.B;
    if (!TermsInLevel(h))
    {
        h.J2 -= h.A;
        if (f)
            h.J2 -= h.E;
    }
    CheckAdjustment2(h);
}

void Adjustment2FromAll(HeightComponents& h)
{
    // L is not used, so the mode does not matter: A and E are each counted once between the parts
    // and T.
    h.J2 = h.T - h.J1 - h.S - h.C - h.D1 - h.D2 - h.B - h.A - h.E;
    CheckAdjustment2(h);
}

void Adjustment1FromAll(HeightComponents& h)
{
    h.J1 = h.T - h.D1 - h.D2 - h.B - h.J2 - h.S - h.C - h.A - h.E;
    CheckAdjustment1(h);
}

void CorrectionFromLevel(HeightComponents& h, bool f)
{
    h.C = h.L - h.S;
    if (f)
        h.C -= h.J1;
    // K1 = -3 also marks a correction worked out from the level, which has no source id of its
    // own. The flag, C0, CD and K3 to K5 stay as they were.
    h.K1 = -3, h.K2 = -1;
    if (TermsInLevel(h))
    {
        h.C -= h.A;
        if (f)
            h.C -= h.E;
    }
}

void TermAFromLevels(HeightComponents& h, bool f)
{
    if (TermsInLevel(h))
    {
        h.A = h.L - h.S - h.C;
        if (f)
            h.A -= h.J1 + h.E;
    }
    else
    {
        h.A = h.T - h.L - h.D1 - h.D2 - h.B;
        if (f)
            h.A -= h.E + h.J2;
    }
}

void TermBFromTotal(HeightComponents& h, bool f)
{
    h.B = h.T - h.L - h.D1 - h.D2;
    if (!TermsInLevel(h))
    {
        h.B -= h.A;
        if (f)
            h.B -= h.E;
    }
    // J2 belongs to the total in both modes, whereas E is taken off above only when it is not
    // already in L.
    if (f)
        h.B -= h.J2;
}

void CopyPartialSum(HeightComponents& h, const HeightComponents& o)
{
    h.S = o.S;
}

void CopyCorrection(HeightComponents& h, const HeightComponents& o)
{
    // The record's own flagged correction wins. Otherwise o's value is taken, with its ids if
    // flagged there, or as K1 = -3 and unflagged here. L and T are not updated.
    if (h.flags & HeightCorrectionSet)
        return;
    if (o.flags & HeightCorrectionSet)
    {
        h.flags |= HeightCorrectionSet;
        h.C = o.C, h.K1 = o.K1, h.K2 = o.K2;
        return;
    }
    h.C = o.C, h.K1 = -3, h.K2 = -1;
}

double BlendTermE(HeightComponents& h, const HeightComponents& o)
{
    const double e = BlendSource(o);
    const double g = h.blend_length;
    const double dt = std::fabs(h.B);
    const double d0 = std::fabs(o.B);
    // The order of the tests matters: a dt of at most 1 takes the full e even when g is shorter
    // than dt. With g = 100 and e = 2, dt = 0.5 gives E = 2, and dt = 150 gives E = 0 and returns
    // -2.
    if (g == 0)
        h.E = 0;
    else if (g >= 999 || dt <= 1)
        h.E = e;
    else if (g <= dt || g <= d0)
        h.E = 0;
    else if (d0 <= 1)
        h.E = CosineTaper(g, dt) * e;
    else
        h.E = CosineTaper(g, dt) / CosineTaper(g, d0) * e;
    return h.E - e;
}

std::uint8_t TransferTotal(HeightComponents& h, const HeightComponents& o)
{
    // h's D1, D2 and B must be set beforehand; B also steers the blending, which rewrites h.E. The
    // call is not repeatable: the checks flag an inherited J2 of 0.001 or more, so a second call
    // would reduce it as h's own.
    h.T = o.T - o.D1 - o.D2 - o.B + h.D1 + h.D2 + h.B;
    h.T += TermChange(h, o);
    if (!(h.flags & HeightAdjustment1Set))
        h.J1 = o.J1;
    if (h.flags & HeightAdjustment2Set)
        h.J2 = h.J2 - o.J1 - o.E;
    else
        h.J2 = o.J2;
    CheckAdjustment1(h);
    CheckAdjustment2(h);
    h.M = std::max(h.M, o.M);
    return h.flags;
}

void TransferAdjustment2Only(HeightComponents& h, const HeightComponents& o)
{
    if (h.flags & HeightAdjustment2Set)
        h.J2 = h.J2 - o.J1 - o.E;
    else
        h.T = h.J1 + h.T + h.E;
    CheckAdjustment2(h);
}

void TransferAdjustment1(HeightComponents& h, const HeightComponents& o)
{
    // Keeps S + C + J1 equal across the records, apart from the term change. If o has S + C = 10
    // and J1 = 0.5 and h has S + C = 10.2, J1 becomes 0.3.
    h.J1 = o.J1 + o.S + o.C - h.S - h.C;
    h.J1 -= TermChange(h, o);
    CheckAdjustment1(h);
}

void TransferAdjustment2(HeightComponents& h, const HeightComponents& o)
{
    h.J2 = o.J2 - o.T + o.D1 + o.D2 + o.B + h.T - h.D1 - h.D2 - h.B;
    h.J2 -= TermChange(h, o);
    CheckAdjustment2(h);
}

void TransferLevel(HeightComponents& h, const HeightComponents& o)
{
    h.L = o.L - o.S - o.C + h.S + h.C;
    // Outside level mode A and E are not part of L, so TermChange is not called and h.E stays
    // unblended.
    if (TermsInLevel(h))
        h.L += TermChange(h, o);
}

double ConvertHeightReference(double a, double b, double c, int from, int to)
{
    const auto level = [](int r) { return r == 0 || r == 1; };
    // With b = 3 and c = 40, a value of 10 at reference 1 is 50 at reference 3 and 53 at reference
    // 2. An unknown reference returns a unchanged.
    if (from == to || (level(from) && level(to)))
        return a;
    if (from == 2)
        return level(to) ? a - b - c : to == 3 ? a - b : a;
    if (from == 3)
        return level(to) ? a - c : to == 2 ? a + b : a;
    if (level(from))
        return to == 2 ? a + b + c : to == 3 ? a + c : a;
    return a;
}

double ConvertHeightToReference2(int recordReference, double a, double b, double c)
{
    return ConvertHeightReference(a, b, c, recordReference, 2);
}

double ConvertHeightToReference1(int recordReference, double a, double b, double c)
{
    return ConvertHeightReference(a, b, c, recordReference, 1);
}

double AdjustNodeHeights(sNodePosition& n, const HeightComponents& h, bool keep)
{
    if (h.flags == 0 || h.M < 0)
        return 0;
    double r = n.ellipsoidalHeight - h.T;
    if (!keep)
    {
        n.ellipsoidalHeight -= r;
        for (double& g : n.gridHeight)
            g -= r;
        n.verticalHeight -= r;
        n.referenceHeight -= r;
        n.wgs84Height -= r;
        // The heights are already lowered, so r must not be subtracted again below. With height
        // 52, T = 50 and L = 45, derivedHeight[0] is 5 with or without keep. derivedHeight[2] has
        // no r term and follows the node's resulting height.
        r = 0;
    }
    n.derivedHeight[0] = n.ellipsoidalHeight - h.L - r;
    n.derivedHeight[1] = h.A + n.derivedHeight[0] + h.E;
    n.derivedHeight[2] = n.ellipsoidalHeight - h.S;
    return r;
}

double ShiftNodeDerivedHeights(sNodePosition& n, const sNodePosition& o)
{
    const double d = n.verticalHeight - o.verticalHeight;
    for (int i = 0; i < 3; ++i)
        n.derivedHeight[i] = o.derivedHeight[i] + d;
    return d;
}
