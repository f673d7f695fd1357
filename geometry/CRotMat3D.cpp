/*
 * Builds, combines and takes apart 3x3 rotation matrices that multiply column vectors from the
 * left. Attitudes are products of three axis rotations, whose sequence is picked by an order
 * number from 0 to 3; ExtractAttitude reverses that for the same order. Inverses are formed by
 * transposing, which holds for pure rotations but not for scaled or derivative matrices. Setters
 * overwrite the matrix and return it, so calls can be chained, and angles are in degrees unless
 * `radians` is set.
 */
#include "geometry/CRotMat3D.h"

#include <cmath>

#include "geometry/AttitudeAngles.h"
#include "geometry/MathConstants.h"

using namespace Kve::Geo;

namespace
{
double ToRad(double a, bool radians) { return radians ? a : a * RadPerDeg; }

struct Factor {
    int axis;     // 1, 2, 3
    int angleId;  // 1 pitch, 2 roll, 3 heading
    double sign;  // the factor rotates by sign * angle
};

// The three frame rotations of an order, left to right.
bool FactorsOf(int order, Factor out[3])
{
    // Heading turns positively about axis 3, pitch and roll negatively about axes 1 and 2: a pitch
    // of 30 degrees enters as a rotation by -30 about axis 1. ExtractAttitude has these signs and
    // sequences built into its formulas, so both must change together.
    const Factor H{3, 3, 1.0}, P{1, 1, -1.0}, R{2, 2, -1.0};
    switch (order) {
    case 0: out[0] = H; out[1] = P; out[2] = R; return true;
    case 1: out[0] = H; out[1] = R; out[2] = P; return true;
    case 2: out[0] = R; out[1] = P; out[2] = H; return true;
    case 3: out[0] = P; out[1] = R; out[2] = H; return true;
    default: return false;
    }
}

double Wrap2Pi(double a)
{
    // fmod keeps the sign of its argument, so negative remainders are lifted by one turn: -Pi/2
    // becomes 3Pi/2.
    a = std::fmod(a, TwoPi);
    return a < 0.0 ? a + TwoPi : a;
}

double WrapPi(double a)
{
    // Goes through the full-turn range first, then folds the upper half down: 3Pi/2 becomes -Pi/2,
    // while Pi itself stays.
    a = Wrap2Pi(a);
    return a > Pi ? a - TwoPi : a;
}
} // namespace

CRotMat3D::CRotMat3D() { SetIdentity(); }

CRotMat3D& CRotMat3D::operator=(const CRotMat3D& other)
{
    if (this != &other)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m[i][j] = other.m[i][j];
    return *this;
}

CRotMat3D& CRotMat3D::SetIdentity()
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = i == j ? 1.0 : 0.0;
    return *this;
}

CRotMat3D& CRotMat3D::SetZero() { return Scale(0.0); }

// The four arguments are ignored; the whole matrix is cleared and the result is always 0.
int CRotMat3D::SetZero(int, int, int, int)
{
    SetZero();
    return 0;
}

CRotMat3D& CRotMat3D::SetOnes()
{
    for (auto& row : m)
        for (double& v : row)
            v = 1.0;
    return *this;
}

// Swaps x and y and negates z, so (1,2,3) becomes (2,1,-3). Applying it twice restores the vector;
// it switches between east-north-up and north-east-down axes.
CRotMat3D& CRotMat3D::SetAxisSwap() { return SetElements(0, 1, 0, 1, 0, 0, 0, 0, -1); }

CRotMat3D& CRotMat3D::Scale(double factor)
{
    for (auto& row : m)
        for (double& v : row)
            v *= factor;
    // NaN or infinity times zero is NaN, so zeros are written outright. SetZero relies on this to
    // clear a matrix whatever it held.
    if (factor == 0.0) // also clears NaN and infinities
        for (auto& row : m)
            for (double& v : row)
                v = 0.0;
    return *this;
}

CRotMat3D& CRotMat3D::SetElements(double m00, double m01, double m02, double m10, double m11,
                                  double m12, double m20, double m21, double m22)
{
    m[0][0] = m00; m[0][1] = m01; m[0][2] = m02;
    m[1][0] = m10; m[1][1] = m11; m[1][2] = m12;
    m[2][0] = m20; m[2][1] = m21; m[2][2] = m22;
    return *this;
}

CRotMat3D& CRotMat3D::SetTransposed(const CRotMat3D& s)
{
    // The copy allows s to be this matrix, as in Transpose; copying in place would overwrite
    // elements still to be read.
    CRotMat3D copy = s;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = copy.m[j][i];
    return *this;
}

CRotMat3D& CRotMat3D::SetTransposed(double m00, double m01, double m02, double m10, double m11,
                                    double m12, double m20, double m21, double m22)
{
    // The arguments come in row by row and are stored column by column.
    return SetElements(m00, m10, m20, m01, m11, m21, m02, m12, m22);
}

CRotMat3D& CRotMat3D::Transpose() { return SetTransposed(*this); }

CRotMat3D& CRotMat3D::SetAxisRotation(int axis, double angle, bool radians)
{
    SetIdentity();
    double t = ToRad(angle, radians);
    // A negative axis number means the same axis turned the other way: axis -3 with 30 equals axis
    // 3 with -30.
    if (axis < 0) {
        axis = -axis;
        t = -t;
    }
    // A zero angle keeps the exact identity set above. An axis outside 1 to 3 also ends as the
    // identity.
    if (t == 0.0)
        return *this;
    double c = std::cos(t), s = std::sin(t);
    switch (axis) {
    // These matrices turn the coordinate frame, not the vector: axis 3 with 90 degrees takes
    // (1,0,0) to (0,-1,0).
    case 1: return SetElements(1, 0, 0, 0, c, s, 0, -s, c);
    case 2: return SetElements(c, 0, -s, 0, 1, 0, s, 0, c);
    case 3: return SetElements(c, s, 0, -s, c, 0, 0, 0, 1);
    default: return *this;
    }
}

CRotMat3D& CRotMat3D::SetRotationX(double angle, bool radians) { return SetAxisRotation(1, angle, radians); }
CRotMat3D& CRotMat3D::SetRotationZ(double angle, bool radians) { return SetAxisRotation(3, angle, radians); }

CRotMat3D& CRotMat3D::SetAxisRotationTransposed(int axis, double angle, bool radians)
{
    return SetAxisRotation(axis, angle, radians).Transpose();
}

CRotMat3D& CRotMat3D::SetAxisRotationDerivative(int axis, double angle, bool radians)
{
    // An unknown axis leaves this zero matrix, the derivative of a rotation that does not depend
    // on the angle.
    SetZero();
    double t = ToRad(angle, radians);
    double sign = 1.0;
    if (axis < 0) {
        axis = -axis;
        t = -t;
        // By the chain rule, reversing the angle also reverses the derivative, so the sign is
        // applied again at the end.
        sign = -1.0;
    }
    // Each element is the derivative of the matching one in SetAxisRotation, and the fixed 1 on
    // the axis becomes 0. The result is per radian even when the angle is given in degrees.
    double c = std::cos(t), s = std::sin(t);
    switch (axis) {
    case 1: SetElements(0, 0, 0, 0, -s, c, 0, -c, -s); break;
    case 2: SetElements(-s, 0, -c, 0, 0, 0, c, 0, -s); break;
    case 3: SetElements(-s, c, 0, -c, -s, 0, 0, 0, 0); break;
    default: return *this;
    }
    return Scale(sign);
}

CRotMat3D& CRotMat3D::SetAxisRotationTransposedDerivative(int axis, double angle, bool radians)
{
    return SetAxisRotationDerivative(axis, angle, radians).Transpose();
}

CRotMat3D& CRotMat3D::SetEcefToEnu(double latitude, double longitude, bool radians)
{
    double la = ToRad(latitude, radians), lo = ToRad(longitude, radians);
    double sla = std::sin(la), cla = std::cos(la), slo = std::sin(lo), clo = std::cos(lo);
    // The rows are the east, north and up unit vectors in earth-centred axes. At latitude 0 and
    // longitude 0 the vector (1,0,0) becomes (0,0,1), straight up.
    return SetElements(-slo, clo, 0, -clo * sla, -slo * sla, cla, clo * cla, slo * cla, sla);
}

CRotMat3D& CRotMat3D::SetEcefToLocal(double latitude, double longitude, double rotation,
                                     bool radians)
{
    CRotMat3D enu, r;
    enu.SetEcefToEnu(latitude, longitude, radians);
    // The angle is already in radians here, hence the `true`. The minus turns the frame clockwise
    // seen from above: with a rotation of 90 degrees the local y axis points east.
    r.SetAxisRotation(3, -ToRad(rotation, radians), true);
    // The right-hand factor acts first: to east-north-up, then the turn about up.
    return SetProduct(r, enu);
}

CRotMat3D& CRotMat3D::SetProduct(const CRotMat3D& a, const CRotMat3D& b)
{
    // Collected in a local array so that a or b may be this matrix.
    double p[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            p[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = p[i][j];
    return *this;
}

// Puts b on the right, so b acts on a vector before the present matrix does.
CRotMat3D& CRotMat3D::PostMultiply(const CRotMat3D& b) { return SetProduct(CRotMat3D(*this), b); }
// Puts a on the left, so a acts after the present matrix.
CRotMat3D& CRotMat3D::PreMultiply(const CRotMat3D& a) { return SetProduct(a, CRotMat3D(*this)); }

CRotMat3D& CRotMat3D::PostMultiplyTransposed(const CRotMat3D& b)
{
    // The transpose goes into a separate matrix, which leaves b unchanged and lets it be this
    // matrix.
    CRotMat3D t;
    t.SetTransposed(b);
    return PostMultiply(t);
}

CRotMat3D& CRotMat3D::PreMultiplyTransposed(const CRotMat3D& a)
{
    CRotMat3D t;
    t.SetTransposed(a);
    return PreMultiply(t);
}

void CRotMat3D::Rotate(Kve::Point3D& v) const { Rotate(&v.x, &v.y, &v.z); }

void CRotMat3D::Rotate(double* x, double* y, double* z) const
{
    // All three inputs are saved first because the results go back to the same places.
    double a = *x, b = *y, c = *z;
    *x = m[0][0] * a + m[0][1] * b + m[0][2] * c;
    *y = m[1][0] * a + m[1][1] * b + m[1][2] * c;
    *z = m[2][0] * a + m[2][1] * b + m[2][2] * c;
}

bool CRotMat3D::IsEqual(const CRotMat3D& o) const
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!(std::fabs(m[i][j] - o.m[i][j]) <= 1e-12))
                return false;
    return true;
}

CRotMat3D& CRotMat3D::SetFrameProduct(double roll, double pitch, double heading, int order,
                                      bool radians, int derivativeOf)
{
    Factor f[3];
    // An unknown order leaves the matrix as it was.
    if (!FactorsOf(order, f))
        return *this;
    // Indexed by angleId: 1 pitch, 2 roll, 3 heading. This differs from the parameter order, and
    // derivativeOf uses the same numbering; 0 matches no factor and gives the plain product.
    double angles[4] = {0.0, ToRad(pitch, radians), ToRad(roll, radians), ToRad(heading, radians)};
    CRotMat3D result;
    for (const Factor& k : f) {
        CRotMat3D r;
        double t = k.sign * angles[k.angleId];
        if (k.angleId == derivativeOf)
            r.SetAxisRotationDerivative(k.axis, t, true).Scale(k.sign);
        else
            r.SetAxisRotation(k.axis, t, true);
        // Multiplying on the right keeps the factors in their listed order, left to right.
        result.PostMultiply(r);
    }
    return *this = result;
}

CRotMat3D& CRotMat3D::SetAttitude(double roll, double pitch, double heading, int order,
                                  bool radians)
{
    // Only order 0 has the written-out form below; the others, invalid ones included, go through
    // the factor product.
    if (order != 0)
        return SetFrameProduct(roll, pitch, heading, order, radians, 0);
    double a = ToRad(roll, radians), b = ToRad(pitch, radians), g = ToRad(heading, radians);
    double sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b);
    double sg = std::sin(g), cg = std::cos(g);
    // The product heading, pitch, roll multiplied out; it must agree with SetAttitudeByProduct for
    // order 0. With heading 90 degrees and no roll or pitch, the body vector (0,1,0) becomes
    // (1,0,0).
    return SetElements(cg * ca + sg * sb * sa, sg * cb, cg * sa - sg * sb * ca,
                       cg * sb * sa - sg * ca, cg * cb, -sg * sa - cg * sb * ca,
                       -cb * sa, sb, cb * ca);
}

CRotMat3D& CRotMat3D::SetAttitudeByProduct(double roll, double pitch, double heading, int order,
                                           bool radians)
{
    return SetFrameProduct(roll, pitch, heading, order, radians, 0);
}

CRotMat3D& CRotMat3D::SetInverseAttitude(double roll, double pitch, double heading, int order,
                                         bool radians)
{
    // Checked here because SetAttitude ignores an invalid order, and the transpose would then flip
    // the old matrix.
    if (order < 0 || order > 3)
        return *this;
    return SetAttitude(roll, pitch, heading, order, radians).Transpose();
}

CRotMat3D& CRotMat3D::SetInverseAttitudeByProduct(double roll, double pitch, double heading,
                                                  int order, bool radians)
{
    if (order < 0 || order > 3)
        return *this;
    return SetAttitudeByProduct(roll, pitch, heading, order, radians).Transpose();
}

CRotMat3D& CRotMat3D::SetAttitudeDerivative(int angleIndex, double roll, double pitch,
                                            double heading, int order, bool radians)
{
    // The index counts 1 pitch, 2 roll, 3 heading, although roll comes first among the parameters.
    // Other values give the zero matrix.
    if (angleIndex < 1 || angleIndex > 3)
        return SetZero();
    return SetFrameProduct(roll, pitch, heading, order, radians, angleIndex);
}

CRotMat3D& CRotMat3D::SetInverseAttitudeDerivative(int angleIndex, double roll, double pitch,
                                                   double heading, int order, bool radians)
{
    return SetAttitudeDerivative(angleIndex, roll, pitch, heading, order, radians).Transpose();
}

void CRotMat3D::RotateToWorld(Kve::Point3D& v, double roll, double pitch, double heading,
                              int order, bool radians)
{
    RotateToWorld(&v.x, &v.y, &v.z, roll, pitch, heading, order, radians);
}

void CRotMat3D::RotateToWorld(double* x, double* y, double* z, double roll, double pitch,
                              double heading, int order, bool radians)
{
    // The matrix is replaced by this attitude as a side effect and can be reused through Rotate
    // for further vectors.
    SetAttitude(roll, pitch, heading, order, radians);
    Rotate(x, y, z);
}

void CRotMat3D::RotateToBody(Kve::Point3D& v, double roll, double pitch, double heading,
                             int order, bool radians)
{
    RotateToBody(&v.x, &v.y, &v.z, roll, pitch, heading, order, radians);
}

void CRotMat3D::RotateToBody(double* x, double* y, double* z, double roll, double pitch,
                             double heading, int order, bool radians)
{
    SetAttitude(roll, pitch, heading, order, radians);
    Transpose();
    Rotate(x, y, z);
}

void CRotMat3D::ExtractAttitude(double* roll, double* pitch, double* heading, int order,
                                bool radians) const
{
    ExtractAttitude(roll, pitch, heading, nullptr, nullptr, nullptr, order, radians);
}

void CRotMat3D::ExtractAttitude(double* roll, double* pitch, double* heading,
                                const double* refHeading, int order, bool radians) const
{
    ExtractAttitude(roll, pitch, heading, nullptr, nullptr, refHeading, order, radians);
}

void CRotMat3D::ExtractInverseAttitude(double* roll, double* pitch, double* heading,
                                       const double* refRoll, const double* refPitch,
                                       const double* refHeading, int order, bool radians) const
{
    // Transposes into a local, so this matrix stays unchanged, and reads the attitude from there.
    CRotMat3D t;
    t.SetTransposed(*this);
    t.ExtractAttitude(roll, pitch, heading, refRoll, refPitch, refHeading, order, radians);
}

void CRotMat3D::ExtractAttitude(double* rollOut, double* pitchOut, double* headingOut,
                                const double* refRoll, const double* refPitch,
                                const double* refHeading, int order, bool radians) const
{
    if (order < 0 || order > 3)
        return;
    // The outputs are inputs too and must hold values before the call: in the locked case the
    // heading passed in is kept and fixes the remaining angle. An invalid order has already
    // returned with all three untouched.
    double r = ToRad(*rollOut, radians), p = ToRad(*pitchOut, radians);
    double h = ToRad(*headingOut, radians);
    // For each order, the element equal to the sine of the middle angle: pitch for orders 0 and 2,
    // roll for 1 and 3. At plus or minus 1 the outer two axes line up and only their sum or
    // difference can be found.
    const double tested[4] = {m[2][1], -m[2][0], -m[1][2], m[0][2]};
    int lock = UnitSign(tested[order]);
    if (lock == 0) {
        switch (order) {
        case 0:
            // Two angles come from elements sharing the cosine of the middle angle as a factor,
            // which cancels in atan2. For order 0, -m[2][0] and m[2][2] are cos(p)sin(r) and
            // cos(p)cos(r).
            r = std::atan2(-m[2][0], m[2][2]);
            h = std::atan2(m[0][1], m[1][1]);
            // The second argument rebuilds the cosine of the middle angle from the angle just
            // found, so that angle must be computed first. Using atan2 instead of an arc sine
            // keeps precision near 90 degrees.
            p = std::atan2(m[2][1], std::cos(r) * m[2][2] - std::sin(r) * m[2][0]);
            break;
        case 1:
            p = std::atan2(m[2][1], m[2][2]);
            h = std::atan2(-m[1][0], m[0][0]);
            r = std::atan2(-m[2][0], std::sin(p) * m[2][1] + std::cos(p) * m[2][2]);
            break;
        case 2:
            r = std::atan2(m[0][2], m[2][2]);
            h = std::atan2(-m[1][0], m[1][1]);
            p = std::atan2(-m[1][2], std::sin(r) * m[0][2] + std::cos(r) * m[2][2]);
            break;
        default:
            p = std::atan2(-m[1][2], m[2][2]);
            h = std::atan2(m[0][1], m[0][0]);
            r = std::atan2(m[0][2], std::cos(p) * m[2][2] - std::sin(p) * m[1][2]);
            break;
        }
        h = Wrap2Pi(h);
    } else {
        bool up = lock > 0;
        switch (order) {
        case 0:
            p = up ? HalfPi : -HalfPi;
            // With pitch up, m[0][2] and m[0][0] are the sine and cosine of roll minus heading, so
            // adding the given heading yields roll; with pitch down they hold the sum. If the
            // difference is 20 degrees and the heading passed in is 30, roll is 50.
            r = WrapPi(std::atan2(m[0][2], m[0][0]) + (up ? h : -h));
            break;
        case 1:
            r = up ? HalfPi : -HalfPi;
            // At roll +90 the elements hold pitch plus heading, at -90 pitch minus heading.
            p = WrapPi(up ? std::atan2(m[0][1], m[1][1]) - h : std::atan2(-m[0][1], m[1][1]) + h);
            break;
        case 2:
            p = up ? HalfPi : -HalfPi;
            // Same scheme with roll as the free angle: roll plus heading when up, roll minus
            // heading when down.
            r = WrapPi(up ? std::atan2(m[0][1], m[0][0]) - h : std::atan2(-m[0][1], m[0][0]) + h);
            break;
        default:
            r = up ? HalfPi : -HalfPi;
            // Here pitch is free: the elements hold pitch minus heading when up and the sum when
            // down.
            p = WrapPi(std::atan2(m[2][1], m[1][1]) + (up ? h : -h));
            break;
        }
    }
    // At most one reference is used, the first non-null in the sequence roll, pitch, heading. It
    // is given in the same unit as the angles.
    if (refRoll)
        PreferRollNear(&r, &p, &h, ToRad(*refRoll, radians), order);
    else if (refPitch)
        PreferPitchNear(&r, &p, &h, ToRad(*refPitch, radians), order);
    else if (refHeading)
        PreferHeadingNear(&r, &p, &h, ToRad(*refHeading, radians), order);
    // Work was in radians throughout; the results return in the caller's unit.
    double k = radians ? 1.0 : DegPerRad;
    *rollOut = r * k;
    *pitchOut = p * k;
    *headingOut = h * k;
}
