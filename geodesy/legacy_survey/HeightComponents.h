#pragma once
// Heights and depths of the older datum layer carried as a sum of
// components: a level built from a correction and a partial sum of three
// parts, further terms, two adjustments and the total. The operations keep
// the components and the total consistent: any one component derived from
// the others, the correction of a height source applied or removed,
// components carried over from a reference record, term E blended between
// two records over a distance, a value converted between three height
// references, and a node position record tied to a component record.
//
// Every operation changes only what its comment names. `f` is the caller's
// flag: with it the adjustments and term E join the sums.

#include <cstdint>

struct sNodePosition;

struct HeightComponents
{
    /// Bit 0: terms A and E are counted in the level (set) or in the
    /// total (clear).
    std::uint8_t mode = 0;
    /// 0x01 plain transfer rule, 0x04 J1 set, 0x08 J2 set, 0x20 correction set.
    std::uint8_t flags = 0;
    /// Length over which term E is blended (0, or 999 and above: none).
    float blend_length = 0;
    double T = 0; // total
    double M = 0; // maximum
    double A = 0;
    double B = 0;
    double D1 = 0;
    double D2 = 0;
    double C = 0;  // correction
    double C0 = 0; // correction reference
    double CD = 0; // C - C0
    double P1 = 0;
    double P2 = 0;
    double P3 = 0;
    double S = 0; // P1 + P2 + P3
    double L = 0; // level
    double E = 0;
    double J1 = 0; // adjustments
    double J2 = 0;
    /// Ids of the correction's source; -1 unset, K1 = -3 a copied correction.
    std::int32_t K1 = -1;
    std::int32_t K2 = -1;
    std::int32_t K3 = -1;
    std::int32_t K4 = -1;
    std::int32_t K5 = -1;
};

/// Flag bits of `HeightComponents::flags`.
enum : std::uint8_t
{
    HeightPlainTransfer = 0x01,
    HeightAdjustment1Set = 0x04,
    HeightAdjustment2Set = 0x08,
    HeightCorrectionSet = 0x20,
};

/// The correction of a height source as `ApplyCorrection` takes it over.
struct HeightCorrectionSource
{
    std::int32_t id1 = -1;      // goes to K3
    std::int32_t id2 = -1;      // goes to K4
    double reference = 0;       // C0
    double value = 0;           // C
    std::int32_t further1 = -1; // K1
    std::int32_t further2 = -1; // K2
};

void ClearAdjustment1(HeightComponents& h);
void ClearAdjustment2(HeightComponents& h);
void SetAdjustment1(HeightComponents& h, double x);
void SetAdjustment2(HeightComponents& h, double x);
void AddAdjustment1(HeightComponents& h);
void AddAdjustment2(HeightComponents& h);
void ApplyAdjustment1(HeightComponents& h, double x);
void ApplyAdjustment2(HeightComponents& h, double x);
/// Below 0.001 in size the value is stored as 0 and its bit cleared,
/// otherwise its bit is set.
void CheckAdjustment1(HeightComponents& h);
void CheckAdjustment2(HeightComponents& h);
void CheckCorrection(HeightComponents& h);

void RemoveCorrection(HeightComponents& h);
/// Returns K2.
std::int32_t ApplyCorrection(HeightComponents& h, const HeightCorrectionSource& source,
                             std::int32_t k5);

/// S, L and T from the parts; returns T.
double RecomputeTotal(HeightComponents& h, bool f);
void TotalFromLevel(HeightComponents& h, bool f);
void LevelFromTotal(HeightComponents& h, bool f);
void LevelFromParts(HeightComponents& h, bool f);
void Adjustment1FromLevel(HeightComponents& h, bool f);
void Adjustment2FromTotal(HeightComponents& h, bool f);
void Adjustment2FromAll(HeightComponents& h);
void Adjustment1FromAll(HeightComponents& h);
void CorrectionFromLevel(HeightComponents& h, bool f);
void TermAFromLevels(HeightComponents& h, bool f);
void TermBFromTotal(HeightComponents& h, bool f);

void CopyPartialSum(HeightComponents& h, const HeightComponents& o);
void CopyCorrection(HeightComponents& h, const HeightComponents& o);
/// Sets E from the reference record; returns the new E minus (O's E + O's A).
double BlendTermE(HeightComponents& h, const HeightComponents& o);
/// Returns the new flags.
std::uint8_t TransferTotal(HeightComponents& h, const HeightComponents& o);
void TransferAdjustment2Only(HeightComponents& h, const HeightComponents& o);
void TransferAdjustment1(HeightComponents& h, const HeightComponents& o);
void TransferAdjustment2(HeightComponents& h, const HeightComponents& o);
void TransferLevel(HeightComponents& h, const HeightComponents& o);

/// Value `a` from reference `from` to reference `to`: references 0 and 1 are
/// one level, 3 lies `c` above it and 2 lies `b` above 3.
double ConvertHeightReference(double a, double b, double c, int from, int to);
/// The record forms: the record's own reference kind is `from`.
double ConvertHeightToReference2(int recordReference, double a, double b, double c);
double ConvertHeightToReference1(int recordReference, double a, double b, double c);

/// r = N's ellipsoidal height - H's T (0 and nothing done when H's flags
/// are 0 or H's M is negative); without `keep` N's heights are lowered by r
/// and r becomes 0; then N's derived heights from H. Returns r.
double AdjustNodeHeights(sNodePosition& n, const HeightComponents& h, bool keep);
/// N's derived heights = O's + (N's vertical height - O's); returns the
/// difference.
double ShiftNodeDerivedHeights(sNodePosition& n, const sNodePosition& o);
