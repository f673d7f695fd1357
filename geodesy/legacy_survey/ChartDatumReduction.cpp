// The chart datum offset of a point (the separation between the ellipsoid
// of the output datum and the chart datum surface) and the conversions
// between ellipsoidal and chart datum heights that use it.

#include "geodesy/legacy_survey/CChartDatum.h"

#include "core/DmsValue.h"
#include "core/LittleEndian.h"
#include "geodesy/legacy_geoid/CGeoidModel.h"
#include "geodesy/legacy_projections/sEllipsoid.h"

#include <cmath>

namespace
{
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;

double Get(const std::uint8_t* r, std::size_t at) { return Kve::GetLE<double>(r, at); }
void Put(std::uint8_t* r, std::size_t at, double v) { Kve::PutLE(r, at, v); }
} // namespace

// P is worked on in place: to geographic radians, to the reference datum, then to the output side
// and kind. Mode 1 adds the offset to the height, mode 2 subtracts it, and mode 0 does neither,
// though P is still converted. A failed datum step or a model cell without a value does not give
// -999 but a sum without that part, so callers have to look at Status() as well.
double CChartDatum::ComputeChartDatumOffset(double* P, int inKind, int outKind, int inSide,
                                            int outSide, bool radians, int mode)
{
    // A geoid model that is set by id but not loaded is refused, while a datum with no geoid id
    // goes on without a geoid part. This return comes before the status bits and the last offset
    // are reset, so both still describe the previous call.
    if (!P || GetState() == 0 || (m_def.geoidModelId >= 1 && !m_def.geoidModel))
        return -999.0;
    const int sIn = ResolveSide(inSide), sOut = ResolveSide(outSide);
    const int R = m_def.referenceDatum, G = m_def.geoidDatum, L = m_def.levelDatum;
    // Just the bits that belong to a single computation are cleared; the model file problems found
    // while resolving files stay set.
    m_status &= ~(kDatumStepFailed | kNoGeoidHeight | kNoLevelHeight);
    double total = 0.0, dIn = 0.0, dModel = 0.0;
    m_lastOffset = 0.0;
    if (inKind != 0)
    {
        if (TransformPoint(P, inKind, 0, sIn, sIn, true) == -999.0)
            m_status |= kDatumStepFailed;
    }
    else if (!radians)
    {
        P[0] *= kDegToRad;
        P[1] *= kDegToRad;
    }
    if (sIn != R)
    {
        // dIn is the height change of the step from the input side to the reference datum. It is
        // kept because the mode 1 height has to be freed of it again further down.
        dIn = TransformPoint(P, 0, 0, sIn, R, true);
        if (dIn == -999.0)
        {
            m_status |= kDatumStepFailed;
            dIn = 0.0;
        }
    }
    const int kG = m_def.geoidKind, kL = m_def.levelKind;
    // The geoid lookup uses a copy, since P has to stay geographic on the reference datum for the
    // level model and the step to the output side.
    double Q[3] = {P[0], P[1], P[2]};
    if (G != R || kG != 0)
    {
        dModel = TransformPoint(Q, 0, kG, R, G, true);
        if (dModel == -999.0)
        {
            m_status |= kDatumStepFailed;
            dModel = 0.0;
        }
    }
    if (m_def.geoidModel)
    {
        // The model is asked in degrees when its kind is geographic; coordinates of another kind
        // go in as the transformation left them.
        if (kG == 0)
        {
            Q[0] *= kRadToDeg;
            Q[1] *= kRadToDeg;
        }
        const double N = m_def.geoidModel->GetHeight(Q[0], Q[1], 0.0);
        m_lastGeoidHeight = N;
        if (N == -999.0)
        {
            m_status |= kNoGeoidHeight;
            m_lastGeoidHeight = 0.0;
        }
        else
            total += N;
    }
    // Where the geoid has no value, the level height is skipped too, as a level part alone would
    // be no usable separation. With no geoid model at all the bit is clear and the level model is
    // still used.
    if (!(m_status & kNoGeoidHeight) && m_def.levelModel)
    {
        double S[3] = {P[0], P[1], P[2]};
        if (L != R || kL != 0)
            TransformPoint(S, 0, kL, R, L, true);
        if (kL == 0)
        {
            S[0] *= kRadToDeg;
            S[1] *= kRadToDeg;
        }
        const double H = m_def.levelModel->GetHeight(S[0], S[1], 0.0);
        m_lastLevelHeight = H;
        if (H == -999.0)
        {
            m_status |= kNoLevelHeight;
            m_lastLevelHeight = 0.0;
        }
        else
            total += H;
    }
    if (!(m_status & kNoGeoidHeight))
    {
        // A large datum step depends noticeably on the height it is computed at, so above 1 m it
        // is repeated. In mode 2 P already holds an ellipsoidal height; otherwise the height is
        // built first. With P[2] 50, dIn 40, total 45 and dModel 2, the step is repeated at 45 +
        // 50 - 40 - 2 = 53.
        if (std::fabs(dModel) > 1.0)
        {
            // The datum step is recomputed at the point's ellipsoidal height.
            double S[3] = {P[0], P[1], P[2]};
            if (mode != 2)
                S[2] = total + P[2] - dIn - dModel;
            dModel = TransformPoint(S, 0, kG, R, G, true);
            if (dModel == -999.0)
            {
                m_status |= kDatumStepFailed;
                dModel = 0.0;
            }
        }
        total -= dModel;
    }
    // The input height is a chart datum height, so the datum step it went through is taken out
    // before the offset goes on: 50 - 40 + 43 = 53. This must come before the step to the output
    // side, which needs an ellipsoidal height.
    if (mode == 1)
        P[2] = (P[2] - dIn) + total;
    if (R != sOut)
    {
        // The height change of this step joins the offset, which then refers to the ellipsoid of
        // the output side.
        const double d = TransformPoint(P, 0, 0, R, sOut, true);
        if (d == -999.0)
            m_status |= kDatumStepFailed;
        else
            total += d;
    }
    // Subtracted after the output step, because by now both the height and the total refer to the
    // output side.
    if (mode == 2)
        P[2] -= total;
    if (outKind != 0)
    {
        if (TransformPoint(P, 0, outKind, sOut, sOut, true) == -999.0)
            m_status |= kDatumStepFailed;
    }
    else if (!radians)
    {
        P[0] *= kRadToDeg;
        P[1] *= kRadToDeg;
    }
    m_lastOffset = total;
    return total;
}

// A null height counts as 0. Unlike the array form, this one writes the point back just in modes 1
// and 2; in mode 0 the caller's values stay as they were.
double CChartDatum::ComputeChartDatumOffset(double* x, double* y, double* height, int inKind,
                                            int outKind, int inSide, int outSide, bool radians,
                                            int mode)
{
    if (!x || !y)
        return -999.0;
    double P[3] = {*x, *y, height ? *height : 0.0};
    const double offset = ComputeChartDatumOffset(P, inKind, outKind, inSide, outSide, radians, mode);
    if (offset != -999.0 && (mode == 1 || mode == 2))
    {
        *x = P[0];
        *y = P[1];
        if (height)
            *height = P[2];
    }
    return offset;
}

namespace
{
// The offset is computed on a copy so that P is still untouched if it fails. P then gets the plain
// datum transformation, and the result is that of TransformPoint, not a chart datum offset.
double Convert(CChartDatum& datum, double* P, int inKind, int outKind, int inSide, int outSide,
               bool radians, int mode)
{
    if (!P || datum.GetState() == 0)
        return -999.0;
    double copy[3] = {P[0], P[1], P[2]};
    const double offset =
        datum.ComputeChartDatumOffset(copy, inKind, outKind, inSide, outSide, radians, mode);
    if (offset == -999.0)
        return datum.TransformPoint(P, inKind, outKind, inSide, outSide, radians);
    P[0] = copy[0];
    P[1] = copy[1];
    P[2] = copy[2];
    return offset;
}

double ConvertXYZ(CChartDatum& datum, double* x, double* y, double* height, int inKind,
                  int outKind, int inSide, int outSide, bool radians, int mode)
{
    if (!x || !y)
        return -999.0;
    double P[3] = {*x, *y, height ? *height : 0.0};
    const double result = Convert(datum, P, inKind, outKind, inSide, outSide, radians, mode);
    *x = P[0];
    *y = P[1];
    if (height)
        *height = P[2];
    return result;
}
} // namespace

double CChartDatum::TransformFromChartDatum(double* P, int inKind, int outKind, int inSide,
                                            int outSide, bool radians)
{
    return Convert(*this, P, inKind, outKind, inSide, outSide, radians, 1);
}

double CChartDatum::TransformFromChartDatum(double* x, double* y, double* height, int inKind,
                                            int outKind, int inSide, int outSide, bool radians)
{
    return ConvertXYZ(*this, x, y, height, inKind, outKind, inSide, outSide, radians, 1);
}

double CChartDatum::TransformToChartDatum(double* P, int inKind, int outKind, int inSide,
                                          int outSide, bool radians)
{
    return Convert(*this, P, inKind, outKind, inSide, outSide, radians, 2);
}

double CChartDatum::TransformToChartDatum(double* x, double* y, double* height, int inKind,
                                          int outKind, int inSide, int outSide, bool radians)
{
    return ConvertXYZ(*this, x, y, height, inKind, outKind, inSide, outSide, radians, 2);
}

// Mode 0 is passed on because just the offset is needed; the record changes in mode 2 alone. With
// ellipsoidal height 50 and offset 45 the vertical height becomes 5.
double CChartDatum::ReduceToChartDatum(std::uint8_t* record, int mode)
{
    namespace F = NodePositionField;
    if (!record)
        return -999.0;
    double point[3] = {Get(record, F::Latitude) * kDegToRad, Get(record, F::Longitude) * kDegToRad,
                       Get(record, F::Ellipsoidal)};
    const double offset = ComputeChartDatumOffset(point, 0, 0, 0, 0, true, 0);
    if (offset == -999.0)
        return offset;
    if (mode == 2)
    {
        // Both old heights are read before either is written, so their difference survives: old
        // values 7 and 4 with a new vertical height of 5 give a reference height of 2.
        const double oldV = Get(record, F::Vertical), oldR = Get(record, F::Reference);
        const double v = Get(record, F::Ellipsoidal) - offset;
        Put(record, F::Vertical, v);
        Put(record, F::Reference, v - (oldV - oldR));
    }
    return offset;
}

bool IsReducibleNodePosition(const std::uint8_t* record)
{
    namespace F = NodePositionField;
    if (!record || Kve::GetLE<std::uint16_t>(record, F::Flag) == 0)
        return false;
    // A single non-zero coordinate is enough, so a point on the equator or the zero meridian still
    // counts as a position.
    return Get(record, F::Latitude) != 0.0 || Get(record, F::Longitude) != 0.0 ||
           Get(record, F::Easting) != 0.0 || Get(record, F::Northing) != 0.0;
}

// The survey-datum geographic position and ellipsoidal height from the grid
// position, then the WGS 84 position from the geographic one.
void CChartDatum::CompleteNodePosition(std::uint8_t* record, const std::uint8_t* source)
{
    namespace F = NodePositionField;
    const std::uint8_t* from = source ? source : record;
    double grid[3] = {Get(from, F::Easting), Get(from, F::Northing), Get(from, F::Ellipsoidal)};
    // A grid position of 0, 0 means none is stored; the record's geographic position is then left
    // alone and serves for the WGS 84 step.
    if (grid[0] != 0.0 || grid[1] != 0.0)
    {
        if (TransformPoint(grid, 1, 0, 0, 0, false) != -999.0)
        {
            Put(record, F::Latitude, grid[0]);
            Put(record, F::Longitude, grid[1]);
        }
    }
    double geo[3] = {Get(record, F::Latitude), Get(record, F::Longitude), Get(record, F::Ellipsoidal)};
    if (TransformPoint(geo, 0, 0, 0, kWgs84Side, false) != -999.0)
    {
        Put(record, F::Wgs84Latitude, geo[0]);
        Put(record, F::Wgs84Longitude, geo[1]);
        Put(record, F::Wgs84Height, geo[2]);
    }
}

double CChartDatum::ReduceNodePosition(std::uint8_t* record)
{
    if (!IsReducibleNodePosition(record))
        return -999.0;
    // The reduction reads the geographic position, so that has to be derived from the grid first.
    CompleteNodePosition(record, nullptr);
    return ReduceToChartDatum(record, 2);
}

double CChartDatum::CopyChartDatumReduction(std::uint8_t* target, const std::uint8_t* source)
{
    namespace F = NodePositionField;
    if (!target || !IsReducibleNodePosition(source))
        return -999.0;
    // The first call gives the target the source's geographic position; the second replaces it
    // from the target's own grid position if it has one.
    CompleteNodePosition(target, source);
    CompleteNodePosition(target, nullptr);
    // No model is evaluated: the source's own separation is carried over. Source heights 50 and 5
    // give 45, so a target at 52 gets a vertical height of 7.
    const double offset = Get(source, F::Ellipsoidal) - Get(source, F::Vertical);
    const double v = Get(target, F::Ellipsoidal) - offset;
    Put(target, F::Vertical, v);
    Put(target, F::Reference, v - (Get(source, F::Vertical) - Get(source, F::Reference)));
    return offset;
}

// The same transfer of heights as in CopyChartDatumReduction, but without touching positions or
// checking that the source has one.
double ApplyChartDatumReduction(std::uint8_t* target, const std::uint8_t* source, int mode)
{
    namespace F = NodePositionField;
    if (!target || !source)
        return -999.0;
    const double offset = Get(source, F::Ellipsoidal) - Get(source, F::Vertical);
    if (mode == 2)
    {
        const double v = Get(target, F::Ellipsoidal) - offset;
        Put(target, F::Vertical, v);
        Put(target, F::Reference, v - (Get(source, F::Vertical) - Get(source, F::Reference)));
    }
    return offset;
}

double CChartDatum::ReduceSystemPosition(std::uint8_t* record, int mode)
{
    namespace F = SystemPositionField;
    if (!record)
        return -999.0;
    const std::int32_t datum = Kve::GetLE<std::int32_t>(record, F::Datum);
    if (datum < 0)
        return -999.0;
    const int kind = record[F::Kind];
    double point[3] = {0.0, 0.0, Get(record, F::Height)};
    if (kind == 0)
    {
        point[0] = DmsToRadians(Kve::GetLE<DmsValue>(record, F::Latitude));
        point[1] = DmsToRadians(Kve::GetLE<DmsValue>(record, F::Longitude));
    }
    else if (kind == 1 || kind == 9)
    {
        point[0] = Get(record, F::Easting);
        point[1] = Get(record, F::Northing);
    }
    // The record's own datum is both input and output side, so the offset refers to the ellipsoid
    // the record's height is on.
    const double offset = ComputeChartDatumOffset(point, kind, 0, datum, datum, true, 0);
    if (offset == -999.0)
        return offset;
    // The height is rebuilt from its two terms and not corrected from the old value, so repeating
    // the call does not add the offset twice. Terms 3 and 0.5 with offset 45 give 48.5.
    if (mode == 2)
        Put(record, F::Height, Get(record, F::TermA) + Get(record, F::TermB) + offset);
    return offset;
}

std::int32_t CChartDatum::FindWgs84DatumIndex()
{
    const int n = GetState();
    if (n == 0)
        return -999;
    // The stricter level is tried over all indices first, so a level 2 match at index 0 wins over
    // a level 1 match at index 1. Within a level the highest index wins.
    for (int level : {2, 1})
        for (int i = n - 1; i >= 0; --i)
        {
            if (i != SurveyIndex() && i != OtherIndex())
                continue;
            const sEllipsoid* e = i == SurveyIndex() ? SurveyEllipsoid() : OtherEllipsoid();
            if (e && e->IsWgs84() >= level)
                return i;
        }
    // No match gives -1 here but -999 in FindGrs80DatumIndex, so callers should test for a
    // negative value.
    return -1;
}

std::int32_t CChartDatum::FindGrs80DatumIndex()
{
    const int n = GetState();
    if (n == 0)
        return -999;
    for (int i = 0; i < n; ++i)
    {
        if (i != SurveyIndex() && i != OtherIndex())
            continue;
        const sEllipsoid* e = i == SurveyIndex() ? SurveyEllipsoid() : OtherEllipsoid();
        if (e && e->IsGrs80() >= 2)
            return i;
    }
    return -999;
}

// Codes 0 and -2 are accepted unchanged, while -3 is replaced by the index found, or by -999 if
// there is none. Another code is refused and left as it was.
bool CChartDatum::ResolveReferenceDatum(std::int32_t& code)
{
    if (code == 0 || code == -2)
        return true;
    if (code != -3)
        return false;
    code = FindGrs80DatumIndex();
    if (code >= 0)
        return true;
    code = -999;
    return false;
}

// Unlike ResolveReferenceDatum, this turns -2 into index 1 and leaves the argument alone.
std::int32_t CChartDatum::GetReferenceDatumIndex(std::int32_t code)
{
    switch (code)
    {
    case 0: return 0;
    case -2: return 1;
    case -3: return FindGrs80DatumIndex();
    default: return -999;
    }
}

std::int32_t CChartDatum::GetModelReferenceDatumIndex()
{
    if (!m_def.geoidModel)
        return 0;
    if (m_def.geoidModel->IsOnGrs80Side())
        return FindGrs80DatumIndex();
    if (m_def.geoidModel->IsOnWgs84Side())
        return FindWgs84DatumIndex();
    return 0;
}
