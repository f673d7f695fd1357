/*
 * Shifts points between two ellipsoids with out = scale * matrix * (in - pivot) + translation +
 * pivot, and back with a second set of the same parameters. The setters store the forward values
 * and mark the backward ones stale; the first point on the target ellipsoid then makes
 * ShiftGeocentric call PrepareInverse. Rotation model 2 is the exception, as its backward values
 * come straight from the setters. For that model the rotation model must be set before the scale,
 * and the translation before the pivot. The geographic calls wrap ShiftGeocentric in conversions
 * on each point's own ellipsoid.
 */
#include "geodesy/legacy_datum/CDatumShift.h"

#include <cmath>
#include <ostream>

#include "geodesy/legacy_projections/sEllipsoid.h"

namespace
{
constexpr double DegPerRad = 57.29577951308232;

void Multiply(const double* a, const double* b, double* out)
{
    // Matrices are stored row by row. The output must not be one of the inputs, since it is
    // written while they are still being read.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[3 * r + c] = a[3 * r] * b[c] + a[3 * r + 1] * b[3 + c] + a[3 * r + 2] * b[6 + c];
}

void Transpose(const double* m, double* out)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[3 * c + r] = m[3 * r + c];
}

void Rx(double a, double* m)
{
    const double c = std::cos(a), s = std::sin(a);
    const double v[9] = {1, 0, 0, 0, c, -s, 0, s, c};
    std::copy(v, v + 9, m);
}

void Ry(double b, double* m)
{
    const double c = std::cos(b), s = std::sin(b);
    const double v[9] = {c, 0, s, 0, 1, 0, -s, 0, c};
    std::copy(v, v + 9, m);
}

void Rz(double g, double* m)
{
    const double c = std::cos(g), s = std::sin(g);
    const double v[9] = {c, -s, 0, s, c, 0, 0, 0, 1};
    std::copy(v, v + 9, m);
}

// Forms m1 * m2 * m3. Vectors are multiplied from the right, so the third rotation acts on a point
// first.
void Product3(void (*f1)(double, double*), double a1, void (*f2)(double, double*), double a2,
              void (*f3)(double, double*), double a3, double* out)
{
    double m1[9], m2[9], m3[9], t[9];
    f1(a1, m1);
    f2(a2, m2);
    f3(a3, m3);
    Multiply(m1, m2, t);
    Multiply(t, m3, out);
}
} // namespace

int CDatumShift::SetupProjection(const sDatumTrafoSetup*) { return 0; }
int CDatumShift::SetShiftId(int) { return 0; }
int CDatumShift::Prepare() { return 0; }
// The base has no grid, so the output keeps whatever the caller put in it; the same holds for the
// call below.
void CDatumShift::GridToGeographic(const sGridPoint&, sGeoPoint&) {}
void CDatumShift::GeographicToGrid(const sGeoPoint&, sGridPoint&) {}

int CDatumShift::MarkInverse()
{
    // Setters end here so that a changed parameter forces a new PrepareInverse, except in model 2.
    // The value returned is this flag and not a success code: 0 is the normal answer for the other
    // models.
    m_inversePrepared = m_rotationModel == 2 ? 1 : 0;
    return m_inversePrepared;
}

void CDatumShift::BuildRotation(double a, double b, double c)
{
    // The angles are kept in signed radians, the form that IsIdentity and the output operator
    // expect.
    m_rotation[0] = a;
    m_rotation[1] = b;
    m_rotation[2] = c;
    switch (m_rotationModel)
    {
    case 1:
    case 2:
    {
        // The linearised rotation is turned back by its transpose, as PROJ
        // and EPSG reverse it, not by its exact inverse: a record and its
        // reversal then give PROJ's values in both directions.
        const double m[9] = {1, -c, b, c, 1, -a, -b, a, 1};
        std::copy(m, m + 9, m_matrix);
        // The transpose differs from the exact inverse by products of the angles: for one
        // arc-second about 2.4e-11, or some 0.15 mm at 6400 km from the centre.
        Transpose(m_matrix, m_inverseMatrix);
        break;
    }
    case 3:
        // Z turns first, then Y, then X. This product and the two below are true rotations, so the
        // transpose is their inverse up to rounding.
        Product3(Rx, a, Ry, b, Rz, c, m_matrix);
        Transpose(m_matrix, m_inverseMatrix);
        break;
    case 4:
        Product3(Rz, c, Rx, a, Ry, b, m_matrix);
        Transpose(m_matrix, m_inverseMatrix);
        break;
    default:
        // Model 0 turns about X first, then Y, then Z. For small angles the product approaches the
        // linearised matrix of models 1 and 2, so the signs agree between models.
        Product3(Rz, c, Ry, b, Rx, a, m_matrix);
        Transpose(m_matrix, m_inverseMatrix);
        break;
    }
}

void CDatumShift::SetParameters(const sTransformationRecord& r)
{
    m_translation[0] = r.dX;
    m_translation[1] = r.dY;
    m_translation[2] = r.dZ;
    for (int i = 0; i < 3; ++i)
        m_inverseTranslation[i] = -m_translation[i];
    // A record can choose models 0 to 2; 3 and 4 are reached through SetRotation. Any other
    // setting keeps the current model.
    if (r.setting1 >= 0 && r.setting1 <= 2)
        m_rotationModel = r.setting1;
    if (r.rotationUnit == 0 || r.rotationUnit == 1)
        m_rotationUnit = r.rotationUnit;
    double k = m_rotationUnit == 1 ? 1e-6 : kArcSecond;
    m_rotationConvention = r.rotationConvention & 1;
    // Coordinate-frame angles have the opposite sign to position-vector ones, and BuildRotation
    // expects the latter. An rX of 1 arc-second in this convention becomes about -4.848e-6
    // radians.
    if (m_rotationConvention == 1)
        k = -k;
    BuildRotation(k * r.rX, k * r.rY, k * r.rZ);
    const double s = r.scalePpm * 1e-6 + 1;
    // 2.5 ppm gives 1.0000025. A factor of 0, from -1000000 ppm, has no inverse, so the previous
    // scale stays.
    if (s != 0)
        m_scale = s;
    // Model 2 reverses the scale to first order: 1.000002 goes back as 0.999998. ReverseVector
    // reads this value without calling PrepareInverse, so it has to be current here.
    m_inverseScale = m_rotationModel == 2 ? 2 - m_scale : 1 / m_scale;
    m_pivotMode = 0;
    for (int i = 0; i < 3; ++i)
        m_pivot[i] = m_inversePivot[i] = 0;
    MarkInverse();
}

int CDatumShift::SetTranslation(double dX, double dY, double dZ)
{
    m_translation[0] = dX;
    m_translation[1] = dY;
    m_translation[2] = dZ;
    // Final for model 2; for the other models without a pivot PrepareInverse replaces it with the
    // rotated and scaled translation.
    for (int i = 0; i < 3; ++i)
        m_inverseTranslation[i] = -m_translation[i];
    return MarkInverse();
}

int CDatumShift::SetRotation(int model, int convention, int unit, double rX, double rY, double rZ)
{
    if (model >= 0 && model <= 4)
        m_rotationModel = model;
    return SetRotation(convention, unit, rX, rY, rZ);
}

int CDatumShift::SetRotation(int convention, int unit, double rX, double rY, double rZ)
{
    if (unit == 0 || unit == 1)
        m_rotationUnit = unit;
    // An invalid unit leaves the stored one in force, so the angles are then converted with that
    // one.
    const double k = m_rotationUnit == 1 ? 1e-6 : kArcSecond;
    return SetRotation(convention, k * rX, k * rY, k * rZ);
}

int CDatumShift::SetRotation(int convention, double rX, double rY, double rZ)
{
    if (convention == 0 || convention == 1)
        m_rotationConvention = convention;
    const double sign = m_rotationConvention == 1 ? -1.0 : 1.0;
    BuildRotation(sign * rX, sign * rY, sign * rZ);
    return MarkInverse();
}

int CDatumShift::SetScale(double s)
{
    if (s != 0)
        m_scale = s;
    m_inverseScale = m_rotationModel == 2 ? 2 - m_scale : 1 / m_scale;
    return MarkInverse();
}

int CDatumShift::SetScalePpm(double ppm) { return SetScale(1 + ppm * 1e-6); }

int CDatumShift::SetPivot(int mode, double x, double y, double z)
{
    if (mode == 0 || mode == 1)
        m_pivotMode = mode;
    if (mode == 0)
    {
        for (int i = 0; i < 3; ++i)
            m_pivot[i] = m_inversePivot[i] = 0;
    }
    else if (mode == 1)
    {
        m_pivot[0] = x;
        m_pivot[1] = y;
        m_pivot[2] = z;
        // A point at the pivot lands at pivot plus translation, which is therefore the centre of
        // the backward shift. The current translation is used, hence the order needed for model 2.
        for (int i = 0; i < 3; ++i)
            m_inversePivot[i] = m_translation[i] + m_pivot[i];
    }
    return MarkInverse();
}

void CDatumShift::SetEllipsoids(sEllipsoid* source, sEllipsoid* target)
{
    // The pointers are stored as given and later compared by address, so a point must carry one of
    // these very objects; an equal copy is not recognised.
    m_source = source;
    m_target = target;
}

int CDatumShift::PrepareInverse()
{
    m_inversePrepared = 1;
    if (m_pivotMode == 0)
    {
        m_inverseScale = 1 / m_scale;
        // Solving out = s * M * in + t for in gives the translation -(1/s) * transposed M * t.
        // With s = 2, no rotation and t = 100, 10 goes to 120, and back as 0.5 * 120 - 50 = 10.
        for (int r = 0; r < 3; ++r)
            m_inverseTranslation[r] =
                -m_inverseScale * (m_inverseMatrix[3 * r] * m_translation[0] +
                                   m_inverseMatrix[3 * r + 1] * m_translation[1] +
                                   m_inverseMatrix[3 * r + 2] * m_translation[2]);
        for (double& p : m_inversePivot)
            p = 0;
    }
    else if (m_pivotMode == 1)
    {
        m_inverseScale = 1 / m_scale;
        for (int i = 0; i < 3; ++i)
        {
            m_inverseTranslation[i] = -m_translation[i];
            // Backward translation and pivot add up to the original pivot, so the general formula
            // in ShiftGeocentric returns to the starting point.
            m_inversePivot[i] = m_pivot[i] + m_translation[i];
        }
    }
    return m_pivotMode;
}

void CDatumShift::ShiftGeocentric(const sXyzPoint& in, sXyzPoint& out)
{
    const double* m;
    const double* t;
    const double* p;
    double s;
    sEllipsoid* result;
    // The source is tested first, so a shift whose two ellipsoids are the same object runs
    // forward.
    if (in.ellipsoid == m_source)
    {
        m = m_matrix, t = m_translation, p = m_pivot, s = m_scale, result = m_target;
    }
    else if (in.ellipsoid == m_target)
    {
        if (m_inversePrepared == 0)
            PrepareInverse();
        m = m_inverseMatrix, t = m_inverseTranslation, p = m_inversePivot, s = m_inverseScale;
        result = m_source;
    }
    else
        return;
    // The coordinates are copied before anything is written, so input and output may be the same
    // point.
    const double v[3] = {in.x - p[0], in.y - p[1], in.z - p[2]};
    double r[3];
    for (int i = 0; i < 3; ++i)
        r[i] = s * (m[3 * i] * v[0] + m[3 * i + 1] * v[1] + m[3 * i + 2] * v[2]) + t[i] + p[i];
    out.x = r[0];
    out.y = r[1];
    out.z = r[2];
    out.ellipsoid = result;
}

void CDatumShift::ToGeocentricOnOwnEllipsoid(const sGeoPoint& in, sXyzPoint& out) const
{
    // The HARN step works on a copy because it changes the point, and the caller's input must stay
    // as it was.
    sGeoPoint copy(in.ellipsoid);
    copy.latitude = in.latitude;
    copy.longitude = in.longitude;
    copy.height = in.height;
    if (copy.ellipsoid)
    {
        copy.ellipsoid->ApplyHarnGrid(copy, false);
        copy.ellipsoid->GeographicToGeocentric(copy, out);
    }
}

void CDatumShift::ToGeographicOnOwnEllipsoid(const sXyzPoint& in, sGeoPoint& out)
{
    if (!in.ellipsoid)
        return;
    in.ellipsoid->GeocentricToGeographic(in, out);
    in.ellipsoid->ApplyHarnGrid(out, true);
}

void CDatumShift::ShiftGeographic(const sGeoPoint& in, sGeoPoint& out)
{
    sXyzPoint xyz(in.ellipsoid);
    ToGeocentricOnOwnEllipsoid(in, xyz);
    sXyzPoint shifted(xyz.ellipsoid);
    // This call is virtual: a derived kind that replaces the geocentric step changes the
    // geographic calls built on it as well.
    ShiftGeocentric(xyz, shifted);
    ToGeographicOnOwnEllipsoid(shifted, out);
}

void CDatumShift::ShiftGeographicToGeocentric(const sGeoPoint& in, sXyzPoint& out)
{
    sXyzPoint xyz(in.ellipsoid);
    ToGeocentricOnOwnEllipsoid(in, xyz);
    ShiftGeocentric(xyz, out);
}

void CDatumShift::ShiftGeocentricToGeographic(const sXyzPoint& in, sGeoPoint& out)
{
    sXyzPoint shifted(in.ellipsoid);
    ShiftGeocentric(in, shifted);
    ToGeographicOnOwnEllipsoid(shifted, out);
}

void CDatumShift::ReverseVector(const sXyzPoint& in, sXyzPoint& out)
{
    // Gives the backward counterpart of a forward translation: plain negation where the backward
    // translation is just -t, else the same product as in PrepareInverse.
    if (m_rotationModel == 2 || m_pivotMode == 1)
    {
        out.x = -in.x;
        out.y = -in.y;
        out.z = -in.z;
    }
    else if (m_pivotMode == 0)
    {
        const double v[3] = {in.x, in.y, in.z};
        double r[3];
        for (int i = 0; i < 3; ++i)
            r[i] = -m_inverseScale * (m_inverseMatrix[3 * i] * v[0] +
                                      m_inverseMatrix[3 * i + 1] * v[1] +
                                      m_inverseMatrix[3 * i + 2] * v[2]);
        out.x = r[0];
        out.y = r[1];
        out.z = r[2];
    }
    out.ellipsoid = m_target;
}

int CDatumShift::IsIdentity() const
{
    // The comparisons are exact, so the smallest parameter counts as a change; a negated zero
    // still equals 0. The pivot is left out because it cancels when scale and rotation do nothing.
    return m_scale == 1.0 && m_translation[0] == 0 && m_translation[1] == 0 &&
                   m_translation[2] == 0 && m_rotation[0] == 0 && m_rotation[1] == 0 &&
                   m_rotation[2] == 0
               ? 1
               : 0;
}

std::ostream& operator<<(std::ostream& os, const CDatumShift& shift)
{
    os << "Datumshift From " << (shift.m_source ? shift.m_source->name : std::string()) << " To "
       << (shift.m_target ? shift.m_target->name : std::string()) << std::endl;
    os << " dX: " << shift.m_translation[0] << " dY: " << shift.m_translation[1]
       << " dZ: " << shift.m_translation[2] << "\n";
    if (shift.m_rotationConvention == 0 || shift.m_rotationConvention == 1)
    {
        // Turns radians into arc-seconds and undoes the sign change of the coordinate-frame
        // convention: a stored -4.848e-6 prints as about 1. Angles given in the other unit are
        // printed in arc-seconds too.
        const double factor = (shift.m_rotationConvention == 0 ? 1.0 : -1.0) * DegPerRad * 3600;
        os << (shift.m_rotationConvention == 0 ? "Position Vector Rotation: "
                                               : "Coordinate Frame Rotation: ");
        os << " RX: " << shift.m_rotation[0] * factor << '"' << " RY: "
           << shift.m_rotation[1] * factor << '"' << " RZ: " << shift.m_rotation[2] * factor
           << '"' << "\n";
    }
    os << "scale: " << (shift.m_scale - 1) * 1000000 << " ppm" << std::endl;
    return os;
}
