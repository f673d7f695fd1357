/*
 * Turns the setup records of a datum transformation into label and value text, one row number at a
 * time, and answers by side and transformation slot which kinds of shift apply. At state 0 no
 * datum row is given, and the parameter rows need state 2 or more. The row functions take a
 * transformation number from 1, the predicates a slot from 0. EllipsoidOf gives null for an
 * unresolved side and KindOf -1 for a slot out of range, so the predicates answer false there
 * without range checks of their own.
 */
#include "geodesy/legacy_survey/DatumTrafoProperties.h"

#include "geodesy/legacy_datum/CDatumShift.h"
#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "geodesy/legacy_datum/NadconGrid.h"
#include "geodesy/legacy_datum/ShiftFileChecks.h"
#include "geodesy/legacy_projections/CProjection.h"
#include "geodesy/legacy_projections/LatitudeFunctions.h"
#include "geodesy/legacy_projections/sEllipsoid.h"
#include "geodesy/legacy_survey/GeodesyCaptions.h"

#include <cstdio>

namespace
{
// snprintf cuts at 63 characters and still ends the text, so a huge value, which %lf writes out
// with all its digits, loses its tail instead of overrunning the buffer.
std::string Format(const char* format, double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, v);
    return buffer;
}

// A row whose value is empty returns 0 just as an unknown row does; only the label, no longer
// "Undefined", tells the two apart.
int Finish(std::string& label, std::string& value, const std::string& l, const std::string& v)
{
    label = TrimSpaces(l);
    value = TrimSpaces(v);
    return int(value.size());
}

std::string NameOr(const std::string& name, const char* fallback)
{
    return name.empty() ? fallback : name;
}

/// The ellipsoid of a resolved side index; null for neither side.
const sEllipsoid* EllipsoidOf(const CDatumTrafo& t, int side)
{
    if (t.GetState() == 0)
        return nullptr;
    if (side == t.SurveyIndex())
        return t.SurveyEllipsoid();
    if (side == t.OtherIndex())
        return t.OtherEllipsoid();
    return nullptr;
}

// -1 matches none of the kinds tested below, so a slot outside 0 to 3 fails each predicate that
// asks for a kind.
int KindOf(const CDatumTrafo& t, int k)
{
    return k >= 0 && k < 4 ? t.Setup().transformations[k].shiftKind : -1;
}

// Rows 0 to 10 are common to both forms; rows 11 to 14 hold the rotation point for seven
// parameters and the epochs for ten.
int ParameterRows(const CDatumTrafo& trafo, int number, int row, std::string& label,
                  std::string& value, bool ten)
{
    label = "Undefined";
    value.clear();
    if (trafo.GetState() < 2 || number < 1 || number > 3)
        return 0;
    const int k = number - 1;
    const sDatumTrafoSetup& s = trafo.Setup();
    // The ten parameter form shows the rates record of the slot, the other form the transformation
    // itself: number 2 reads index 1 of either array.
    const sTransformationRecord& t = ten ? s.rates[k] : s.transformations[k];
    static const char* const kShift[] = {"X shift (dX)", "Y shift (dY)", "Z shift (dZ)"};
    static const char* const kRotation[] = {"X rotation (Rx)", "Y rotation (Ry)", "Z rotation (Rz)"};
    const double shifts[] = {t.dX, t.dY, t.dZ}, rotations[] = {t.rX, t.rY, t.rZ};
    switch (row)
    {
    case 0: return Finish(label, value, "Datumshift", "Datumshift");
    case 1: return Finish(label, value, "From datum to datum", GetTransformationCaption(&s, k));
    // The row picks label and number together: row 3 gives index 1, the Y shift, and a dY of 12.5
    // is written "+12.500000", the sign always shown.
    case 2: case 3: case 4:
        return Finish(label, value, kShift[row - 2], Format("%+.6lf", shifts[row - 2]));
    case 5: case 6: case 7:
        return Finish(label, value, kRotation[row - 5], Format("%+.8lf \"", rotations[row - 5]));
    case 8: return Finish(label, value, "Scale correction", Format("%+.10lf ppm", t.scalePpm));
    case 9:
        return Finish(label, value, "Rotation convention",
                      t.rotationConvention == 1 ? "Coordinate frame rotation"
                                                : "Position vector rotation");
    // The shift option comes from the transformation record even when the rates are shown.
    case 10:
        return Finish(label, value, "Datumshift option",
                      NameOr(ShiftDefinitionName(s.transformations[k].shiftId), "Not Used"));
    default: break;
    }
    if (!ten)
    {
        const sRotationPointRecord& p = s.rotationPoints[k];
        static const char* const kPoint[] = {"X rotation point (Xp)", "Y rotation point (Yp)",
                                             "Z rotation point (Zp)"};
        const double xyz[] = {p.x, p.y, p.z};
        if (row == 11)
            return Finish(label, value, "Rotation center point",
                          p.defined == 1 ? "Defined" : "Not Defined");
        if (row >= 12 && row <= 14)
            return Finish(label, value, kPoint[row - 12], Format("%+.6lf", xyz[row - 12]));
        return 0;
    }
    const sEpochRecord& e = s.epochs[k];
    static const char* const kEpochs[] = {"Not Defined", "Fixed Transformation Epoch (t)",
                                          "Dynamic Transformation Epoch (t)"};
    // An epoch kind outside 0 to 2 would index past kEpochs, so it gives an empty value and the
    // row returns 0 with its label set.
    if (row == 11)
        return Finish(label, value, "Reference Epoch (t0)",
                      e.epochKind >= 0 && e.epochKind <= 2 ? kEpochs[e.epochKind] : "");
    static const char* const kEpochLabels[] = {"Reference Epoch (t0)",
                                               "Fixed Transformation Epoch (t)",
                                               "Dynamic Transformation Epoch (t)"};
    const double epochs[] = {e.referenceEpoch, e.fixedEpoch, e.dynamicEpoch};
    if (row >= 12 && row <= 14)
        return Finish(label, value, kEpochLabels[row - 12], Format("%.4lf", epochs[row - 12]));
    return 0;
}
} // namespace

int DatumPropertyCount(const CDatumTrafo& trafo) { return trafo.GetState() != 0 ? 6 : 0; }

int GetDatumProperty(const CDatumTrafo& trafo, int index, int row, std::string& label,
                     std::string& value)
{
    label = "Undefined";
    value.clear();
    if (trafo.GetState() == 0 || index < 0 || index > 4)
        return 0;
    const sDatumTrafoSetup& s = trafo.Setup();
    const sDatumRecord& d = s.datums[index];
    const double a = d.semiMajor;
    switch (row)
    {
    // Only the first two of the five datum records have a role name; for records 2 to 4 the value
    // stays empty and this row returns 0.
    case 0:
        return Finish(label, value, "Datum",
                      index == 0 ? "Survey Datum" : index == 1 ? "Second Datum" : "");
    case 1: return Finish(label, value, "Datum name", GetDatumCaption(&s, index));
    case 2:
        return Finish(label, value, "Spheroid name",
                      NameOr(SpheroidRecordCaption(&d, 0, false), "Undefined"));
    case 3: return Finish(label, value, "Semi-major axis (a)", Format("%.3lf", a));
    case 4:
        return Finish(label, value, "Semi-minor axis (b)",
                      Format("%.3lf", SemiMinorFromInverseFlattening(a, d.inverseFlattening)));
    case 5: return Finish(label, value, "Inverse flattening (1/f)", Format("%.7lf", d.inverseFlattening));
    case 6: return Finish(label, value, "Conversion factor to meters", Format("%.14lf", d.metresPerUnit));
    case 7:
        return Finish(label, value, d.optionKind == 8900 ? "Prime Meridian" : "Datum option",
                      NameOr(ShiftDefinitionName(d.optionShiftId), "Not Used"));
    default: return 0;
    }
}

// The one extra row is for a shift object with domain 1; with no shift object the count stays 9.
int ShiftPropertyCount(const CDatumTrafo& trafo)
{
    if (trafo.GetState() < 2)
        return 0;
    return trafo.DatumShift() && trafo.DatumShift()->Domain() == 1 ? 10 : 9;
}

int GetSevenParameterProperty(const CDatumTrafo& trafo, int number, int row, std::string& label,
                              std::string& value)
{
    return ParameterRows(trafo, number, row, label, value, false);
}

int GetTenParameterProperty(const CDatumTrafo& trafo, int number, int row, std::string& label,
                            std::string& value)
{
    return ParameterRows(trafo, number, row, label, value, true);
}

namespace
{
// Answers for the transformation when its slot is 0 or more and the state at least 2, else for the
// datum record at `index`. So slot 1 at state 1 still falls back to the datum. kindName chooses
// the name of the kind over that of the definition.
std::string OptionText(const CDatumTrafo& trafo, int index, int transformation, bool kindName)
{
    const sDatumTrafoSetup& s = trafo.Setup();
    std::string result;
    if (trafo.GetState() < 2 || transformation < 0)
    {
        if (index >= 0 && index <= 4)
        {
            const sDatumRecord& d = s.datums[index];
            if (d.optionKind == 3 || d.optionKind == 8900)
                result = kindName ? GetShiftKindName(d.optionKind) : ShiftDefinitionName(d.optionShiftId);
        }
    }
    else if (transformation < 4)
    {
        const sTransformationRecord& t = s.transformations[transformation];
        result = kindName ? GetShiftKindName(t.shiftKind) : ShiftDefinitionName(t.shiftId);
        // An existing slot without a name says "Not Used"; "None" is left for a datum without a
        // named option and for an index or slot out of range.
        if (result.empty())
            result = "Not Used";
    }
    return result.empty() ? "None" : result;
}
} // namespace

std::string GetShiftOptionName(const CDatumTrafo& trafo, int index, int transformation)
{
    return OptionText(trafo, index, transformation, false);
}

std::string GetShiftOptionKindName(const CDatumTrafo& trafo, int index, int transformation)
{
    return OptionText(trafo, index, transformation, true);
}

// Kind 20 is also a seven parameter kind and 30 also a ten parameter one, so this predicate
// overlaps the two below; kinds 0 and 10 pass only there.
bool IsTimeDependentTransformation(const CDatumTrafo& t, int side, int k)
{
    const int kind = KindOf(t, k);
    return EllipsoidOf(t, side) && (kind == 20 || kind == 30);
}

bool IsSevenParameterTransformation(const CDatumTrafo& t, int side, int k)
{
    const int kind = KindOf(t, k);
    return EllipsoidOf(t, side) && (kind == 0 || kind == 20);
}

bool IsTenParameterTransformation(const CDatumTrafo& t, int side, int k)
{
    const int kind = KindOf(t, k);
    return EllipsoidOf(t, side) && (kind == 10 || kind == 30);
}

bool IsMeridianTransformation(const CDatumTrafo& t, int side, int k)
{
    return EllipsoidOf(t, side) && KindOf(t, k) == 8900;
}

bool IsNorthSeaOnSide(const CDatumTrafo& t, int side, int k)
{
    const sEllipsoid* e = EllipsoidOf(t, side);
    // The ellipsoid tests are graded and the bar differs: International 1924 must reach level 2,
    // while WGS 84 passes with any level above 0.
    return e && KindOf(t, k) == 1 && (e->IsInternational1924() >= 2 || e->IsWgs84() > 0);
}

bool IsRdnaptransOnSide(const CDatumTrafo& t, int side, int k)
{
    const sEllipsoid* e = EllipsoidOf(t, side);
    const int kind = KindOf(t, k);
    return e && (kind == 4 || kind == 5 || kind == 8 || kind == 9) &&
           (e->IsGrs80() >= 2 || e->IsBessel1841() >= 2);
}

bool IsOstnOnSide(const CDatumTrafo& t, int side, int k)
{
    const sEllipsoid* e = EllipsoidOf(t, side);
    const int kind = KindOf(t, k);
    return e && (kind == 6 || kind == 16) && (e->IsGrs80() >= 2 || e->IsAiry1830() >= 2);
}

bool IsOsiOnSide(const CDatumTrafo& t, int side, int k)
{
    const sEllipsoid* e = EllipsoidOf(t, side);
    return e && KindOf(t, k) == 7 && (e->IsGrs80() >= 2 || e->IsAiry1849() >= 2);
}

bool HasHarnOnSide(const CDatumTrafo& t, int side)
{
    const sEllipsoid* e = EllipsoidOf(t, side);
    return e && e->IsGrs80() > 0 && e->harnGrid && e->harnGrid->Kind() == 3;
}

bool HasNadconOnSide(const CDatumTrafo& t, int side)
{
    if (!EllipsoidOf(t, side))
        return false;
    const sEllipsoid* e = side == t.OtherIndex() ? t.OtherEllipsoid() : t.SurveyEllipsoid();
    if (!e || !(e->IsClarke1866() >= 2 || e->IsGrs80() > 0))
        return false;
    // dynamic_cast gives null both for no shift and for a shift of another class, so one test
    // covers the two.
    const auto* shift = dynamic_cast<const CNadConShift*>(t.DatumShift());
    return shift && shift->Grid() && shift->Grid()->Kind() == 2;
}

bool Wgs84LevelOnSide(const CDatumTrafo& t, int side, int level)
{
    const sEllipsoid* e = EllipsoidOf(t, side);
    return e && e->IsWgs84() >= level;
}

bool Grs80LevelOnSide(const CDatumTrafo& t, int side, int level)
{
    const sEllipsoid* e = EllipsoidOf(t, side);
    return e && e->IsGrs80() >= level;
}

// A false result does not mean that the zone is 0: with projection type 1 or 2 under a local grid
// the zone is filled in and false returned.
bool GetUtmZone(const CDatumTrafo& t, int& zone)
{
    zone = 0;
    const CProjection* p = t.SurveyProjection();
    const int type = t.Setup().projectionType;
    if (t.GetState() == 0 || !p || (type != 1 && type != 2))
        return false;
    zone = p->GetZone();
    return t.Setup().localGridType == 0;
}
