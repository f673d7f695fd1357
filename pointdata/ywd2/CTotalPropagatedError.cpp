/*
 * Estimates how uncertain a sounding is by adding up variance contributions from the stored error
 * parameters and the geometry. The setters convert to internal units and drop the cached validity.
 * A compute call then resets the working values, checks validity, derives the angles and hands
 * over to Formula, which returns the vertical variance and leaves the horizontal one in a member.
 * Parameters and geometry must therefore be set before computing, and the result getters read
 * whatever the last run left behind.
 */
#include "pointdata/ywd2/CTotalPropagatedError.h"

#include <algorithm>
#include <cmath>

namespace Kve::YWD2
{

namespace
{
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kPi = 3.14159265358979323846;
} // namespace

// Adds x + x^2 + ... + x^n; any n below 2 gives x. For n = 5 and x = 0.5 the sum is 0.96875.
double SumOfPowers(std::int32_t n, double x)
{
    if (n < 2)
        return x;
    double sum = 0, power = 1;
    for (std::int32_t i = 0; i < n; ++i)
    {
        power *= x;
        sum += power;
    }
    return sum;
}

// Values exactly at either limit stay unchanged, and the result tells whether a step was made.
// With a limit of 180, 200 becomes -160. Since there is only one step, an input beyond three times
// the limit is still outside afterwards.
bool WrapAngle(double& angle, double limit)
{
    if (angle < -limit)
    {
        angle += 2 * limit;
        return true;
    }
    if (angle > limit)
    {
        angle -= 2 * limit;
        return true;
    }
    return false;
}

double WrapAngleValue(double angle, double limit)
{
    WrapAngle(angle, limit);
    return angle;
}

std::string GetLimitTypeName(std::int32_t code)
{
    switch (code)
    {
    case 1:
        return "Vertical depth limit";
    case 2:
        return "Horizontal position limit";
    case 3:
        return "Depth and position limit";
    default:
        return "Undefined";
    }
}

CTotalPropagatedError::CTotalPropagatedError(const CTotalPropagatedError& other)
{
    *this = other;
}

// Reset comes first because it zeroes the arrays that are then filled. Variances and angles are
// not taken over, so the copy needs its own compute call before its results mean anything.
CTotalPropagatedError& CTotalPropagatedError::operator=(const CTotalPropagatedError& other)
{
    if (this == &other)
        return *this;
    Reset();
    model_ = other.model_;
    std::copy_n(other.p_, std::min(other.errorParameterCount_, kParameters), p_);
    std::copy_n(other.g_, std::min(other.geometryCount_, kGeometry), g_);
    return *this;
}

void CTotalPropagatedError::Reset()
{
    model_ = 0;
    errorParameterCount_ = kParameters;
    geometryCount_ = kGeometry;
    std::fill(std::begin(p_), std::end(p_), 0.0);
    std::fill(std::begin(g_), std::end(g_), 0.0);
    validity_ = 0;
    // This must follow the clearing of g_, since the starting variances are made from g_[2] and
    // g_[3].
    ResetWorkingValues();
}

// The neutral state is a beam along the vertical: angles 0, squared cosines 1 and tangent term 0.
void CTotalPropagatedError::ResetAngles()
{
    range_ = rangeSquared_ = beamAngle_ = verticalAngle_ = 0;
    verticalFraction_ = tiltCos2_ = beamCos2_ = 1;
    beamTan2_ = 0;
}

// The squares of g_[2] and g_[3] are the base to which Formula adds. A g_[3] of 0.1 starts the
// vertical variance at 0.01.
void CTotalPropagatedError::ResetWorkingValues()
{
    horizontalVariance_ = g_[2] * g_[2];
    verticalVariance_ = g_[3] * g_[3];
    rangeVariance_ = angleVariance_ = 0;
    ResetAngles();
}

bool CTotalPropagatedError::SetModel(std::int32_t code)
{
    if (code < 1 || code > 3)
        return false;
    model_ = code;
    return true;
}

std::string CTotalPropagatedError::GetModelName(std::int32_t code) const
{
    // A negative code, the default argument, asks for the name of the current model.
    switch (code < 0 ? model_ : code)
    {
    case 1:
        return "KVE DTM Error Analysis";
    case 2:
        return "KVE YWD Error Analysis";
    case 3:
        return "CHS Error Budget Analysis";
    default:
        return "Undefined";
    }
}

std::string CTotalPropagatedError::GetModelReference(std::int32_t code) const
{
    switch (code < 0 ? model_ : code)
    {
    case 1:
    case 2:
        return "KVE technical note: error analysis of swath soundings and terrain models, 2003.";
    case 3:
        return "Error budget analysis of the hydrographic survey systems of the naval "
               "oceanographic office, "
               "technical report, September 2001.";
    default:
        return "Undefined";
    }
}

// Angles 1 and 2 are kept in radians and the others as variances, so Formula can add them
// directly. Index 3 set to 0.02 is stored as 0.0004, and index 8 set to 0.05 degrees as about
// 7.6e-7. Squaring loses the sign, so a negative deviation reads back as positive. Index 0 is held
// at 0.
void CTotalPropagatedError::SetErrorParameter(std::int32_t i, double v)
{
    validity_ = 0;
    if (i < 0 || i >= kParameters)
        return;
    if (i == 0)
        p_[i] = 0;
    else if (i <= 2)
        p_[i] = v * kDegToRad;
    else if (i <= 7 || i == 17)
        p_[i] = v * v;
    else
        p_[i] = (v * kDegToRad) * (v * kDegToRad);
}

// Undoes the conversion of SetErrorParameter; the index bands in both methods must stay the same.
double CTotalPropagatedError::GetErrorParameter(std::int32_t i) const
{
    if (i <= 0 || i >= kParameters)
        return 0;
    if (i <= 2)
        return p_[i] * kRadToDeg;
    if (i <= 7 || i == 17)
        return std::sqrt(p_[i]);
    return std::sqrt(p_[i]) * kRadToDeg;
}

void CTotalPropagatedError::SetGeometryValue(std::int32_t i, double v)
{
    validity_ = 0;
    if (i < 0 || i >= kGeometry)
        return;
    g_[i] = i == 0 ? 0 : i <= 3 ? v : v * kDegToRad;
}

double CTotalPropagatedError::GetGeometryValue(std::int32_t i) const
{
    if (i <= 0 || i >= kGeometry)
        return 0;
    return i <= 3 ? g_[i] : g_[i] * kRadToDeg;
}

void CTotalPropagatedError::SetAngles(double g4, double g5, double g6)
{
    SetGeometryValue(4, g4);
    SetGeometryValue(5, g5);
    SetGeometryValue(6, g6);
}

double CTotalPropagatedError::ScaleG1() const
{
    return g_[1] < 100 ? g_[1] * 100 : g_[1];
}

// g_[1] must not be zero because Formula divides by its square, and g_[5] must stay strictly
// within a quarter turn either way.
bool CTotalPropagatedError::IsValid() const
{
    return ScaleG1() != 0 && std::fabs(g_[5]) < kPi / 2;
}

// The answer is cached: 0 is not yet checked, 1 invalid, 2 valid. The setters put it back to 0, so
// code that changes g_ in another way must do so too.
std::int32_t CTotalPropagatedError::CheckValidity()
{
    if (validity_ == 0)
        validity_ = IsValid() ? 2 : 1;
    return validity_;
}

// An invalid setup returns 0, although the variance members then hold their base values.
double CTotalPropagatedError::ComputeFromRangeAndAngle(double r, double angleDegrees,
                                                       bool angleFromTransducer)
{
    model_ = 1;
    ResetWorkingValues();
    if (CheckValidity() != 2)
        return 0;
    range_ = r;
    rangeSquared_ = r * r;
    // Below 0.1 the angles stay neutral, as Formula then returns the base variance without using
    // them.
    if (r >= 0.1)
    {
        const double a = angleDegrees * kDegToRad;
        // g_[4] is the offset between the transducer's axis and the vertical. With 10 degrees
        // there and an input of 30, an angle from the transducer gives beam 30 and vertical 40;
        // otherwise it gives beam 20 and vertical 30.
        beamAngle_ = angleFromTransducer ? a : a - g_[4];
        verticalAngle_ = angleFromTransducer ? a + g_[4] : a;
        WrapAngle(beamAngle_, kPi);
        WrapAngle(verticalAngle_, kPi);
        tiltCos2_ = std::pow(std::cos(g_[5]), 2);
        beamCos2_ = std::pow(std::cos(beamAngle_), 2);
        verticalFraction_ = tiltCos2_ * beamCos2_;
        // The squared sine s stands in for the squared tangent, which is the endless series s +
        // s^2 + s^3 and so on. Five terms give 0.96875 instead of 1 at 45 degrees, and stay finite
        // at 90 degrees, where the sum is 5.
        beamTan2_ = SumOfPowers(5, 1 - beamCos2_);
    }
    return Formula(false);
}

double CTotalPropagatedError::ComputeFromVector(double x, double y, double z)
{
    model_ = 2;
    ResetWorkingValues();
    if (CheckValidity() != 2)
        return 0;
    rangeSquared_ = x * x + y * y + z * z;
    range_ = std::sqrt(rangeSquared_);
    if (range_ >= 0.1)
    {
        verticalFraction_ = z * z / rangeSquared_;
        tiltCos2_ = std::pow(std::cos(g_[5]), 2);
        // The bearing is measured from the y axis towards x, relative to g_[6]. In the usual
        // branch below only its sign matters, as it picks the side of the beam.
        const double horizontal = WrapAngleValue(std::atan2(x, y) - g_[6], kPi);
        // Here the tilt is above about 89.2 degrees, and dividing by its squared cosine would
        // magnify tiny errors. The beam angle is taken from the horizontal bearing instead.
        if (tiltCos2_ < 0.0002)
        {
            beamAngle_ = horizontal;
            if (g_[5] < 0)
                beamAngle_ = WrapAngleValue(beamAngle_ - kPi, kPi);
            beamCos2_ = std::pow(std::cos(beamAngle_), 2);
        }
        else
        {
            // A tilted head can make the ratio exceed 1 by rounding or
            // geometry; the cosine of a real angle cannot.
            beamCos2_ = std::clamp(verticalFraction_ / tiltCos2_, 0.0, 1.0);
            double f = std::acos(std::sqrt(beamCos2_));
            // The squared cosine has lost the sign of z, so a vector with positive z is mirrored
            // to an angle beyond 90 degrees.
            if (z > 0)
                f = kPi - f;
            if (horizontal < 0)
                f = -f;
            beamAngle_ = WrapAngleValue(f, kPi);
        }
        beamTan2_ = SumOfPowers(5, 1 - beamCos2_);
        verticalAngle_ = WrapAngleValue(g_[4] + beamAngle_, kPi);
    }
    return Formula(true);
}

double CTotalPropagatedError::Recompute()
{
    if (model_ == 1)
        return Formula(false);
    if (model_ == 2)
        return Formula(true);
    return 0;
}

// Adds the contributions to both variance members, which must hold their base values beforehand.
double CTotalPropagatedError::Formula(bool signedTangent)
{
    const double c = ScaleG1();
    const double R = rangeSquared_, v = verticalFraction_, t = tiltCos2_, b = beamCos2_,
                 q = beamTan2_;
    if (c <= 0 || g_[2] <= 0 || g_[3] <= 0 || range_ < 0.1 || std::fabs(g_[5]) >= kPi / 2)
        return verticalVariance_;
    double D = 0, u = 0, T = 0;
    // D is how far the vertical angle exceeds the limit p_[2]. At 60 degrees with a limit of 45 it
    // is 15 degrees. A limit of 180 degrees or more switches the terms in D off.
    if (p_[2] < kPi)
        D = std::fabs(verticalAngle_) - p_[2];
    if (D > 0)
    {
        u = std::pow(std::tan(D), 2);
        // Both forms square the difference of the two tangents. They differ only when tan(D) is
        // negative, beyond 90 degrees, because the second form works with its magnitude.
        T = signedTangent ? std::pow(std::sqrt(q) - std::tan(D), 2) : q + u - 2 * std::sqrt(q * u);
    }
    if (p_[7] > 0)
    {
        rangeVariance_ = p_[7];
    }
    else
    {
        rangeVariance_ = p_[3] * c * c * 3.125e-8 + p_[4] * 0.125;
        // The derived value is kept in p_[7], so the next run finds it positive and takes the
        // branch above.
        p_[7] = rangeVariance_;
    }
    if (p_[8] > 0)
    {
        angleVariance_ = p_[8];
    }
    else
    {
        angleVariance_ = p_[1] * p_[1] * 0.00694444;
        // The second estimate falls as range and beam angle grow, and the smaller one wins. The
        // test keeps the division away from zero.
        if (R > 0 && q > 0)
        {
            const double alt = std::sqrt(p_[4] * 0.0016 * p_[1] * p_[1] / (R * q));
            angleVariance_ = std::min(angleVariance_, alt);
        }
    }
    // A deviation in c changes the measured range in proportion, so its variance is divided by c
    // squared and multiplied by the squared range.
    if (p_[5] > 0)
    {
        const double k = p_[5] / (c * c);
        rangeVariance_ += R * k;
        angleVariance_ += 0.25 * q * k;
        if (D > 0)
            angleVariance_ += u * k;
    }
    if (p_[6] > 0)
    {
        const double k6 = p_[6] / (c * c);
        angleVariance_ += D > 0 ? k6 * T : k6 * q;
    }
    // The vertical fraction shares out the range variance: at 0.64, 64 percent goes to the
    // vertical and 36 percent to the horizontal.
    horizontalVariance_ += rangeVariance_ * (1 - v);
    verticalVariance_ += rangeVariance_ * v;
    if (R == 0)
        return verticalVariance_;
    // Angle variances become squared lengths when multiplied by R. Without tilt t is 1 and b
    // equals v, so C adds nothing to the vertical and A enters it with the weight 1 - v.
    const double C = p_[12] + p_[13] + p_[14];
    const double A = p_[9] + angleVariance_ + p_[10] + p_[11];
    horizontalVariance_ += (p_[15] + p_[16]) * R * (1 - v) + R * v * C + (1 - (t - v)) * R * A;
    verticalVariance_ += (b - v) * R * C + (t - v) * R * A;
    if (p_[1] > 0)
    {
        const double h = p_[1] / 2;
        horizontalVariance_ += h * h * 0.33333333 * R;
        verticalVariance_ += R * std::pow(1 - std::cos(h), 2) * v;
    }
    if (p_[17] > 0)
        verticalVariance_ += p_[17];
    return verticalVariance_;
}

// Of the geometry only the count is written, not the values. The parameters go out in internal
// units, so reading them back bypasses SetErrorParameter.
void CTotalPropagatedError::serialize_to(IArchive& ar, unsigned) const
{
    ar.WriteUInt8(1).WriteInt32(model_).WriteInt32(kParameters).WriteInt32(kGeometry);
    for (double d : p_)
        ar.WriteDouble(d);
}

void CTotalPropagatedError::serialize_from(IArchive& ar)
{
    std::uint8_t version = 0;
    ar.ReadUInt8(version);
    if (version != 1)
        ar.ReportError(7, "CTotalPropagatedError");
    std::int32_t model = 0, parameters = 0, geometry = 0;
    ar.ReadInt32(model);
    ar.ReadInt32(parameters);
    ar.ReadInt32(geometry);
    if (parameters < 0 || parameters > kParameters || geometry < 0 || geometry > kGeometry)
        ar.ReportError(7, "CTotalPropagatedError");
    model_ = model;
    errorParameterCount_ = kParameters;
    geometryCount_ = kGeometry;
    // A stored list shorter than 18 fills only the front of p_ and leaves the other entries as
    // they were.
    for (std::int32_t i = 0; i < parameters; ++i)
        ar.ReadDouble(p_[i]);
}

} // namespace Kve::YWD2
