/*
 * Converts latitude and longitude to a grid and back by treating a position as one complex number,
 * north in the real part and east in the imaginary part. Forward runs the kA series on latitude,
 * then the complex kB series. Inverse starts from kC, sharpens that with Newton steps on kB, and
 * ends with kD. The four tables form matched pairs, so a coefficient changed in one breaks the
 * round trip.
 */
#include "geodesy/legacy_projections/ProjNZMG.h"

#include "geodesy/legacy_projections/LatitudeFunctions.h"
#include "geodesy/legacy_projections/sEllipsoid.h"

namespace
{
// EPSG Guidance Note 7-2, method 9811.
constexpr double kA[10] = {0.6399175073, -0.1358797613, 0.063294409, -0.02526853, 0.0117879,
                           -0.0055161,   0.0026906,     -0.001333,   0.00067,     -0.00034};
constexpr sComplex kB[6] = {{0.7557853228, 0},          {0.249204646, 0.003371507},
                            {-0.001541739, 0.04105856}, {-0.10162907, 0.01727609},
                            {-0.26623489, -0.36249218}, {-0.6870983, -1.1651967}};
// Approximate inverse of kB, beginning with the reciprocal 1 / 0.7557853228 = 1.3231270439;
// Inverse uses it as a first guess.
constexpr sComplex kC[6] = {{1.3231270439, 0},         {-0.577245789, -0.007809598},
                            {0.508307513, -0.112208952}, {-0.15094762, 0.18200602},
                            {1.01418179, 1.64497696},  {1.9660549, 2.5127645}};
constexpr double kD[9] = {1.5627014243, 0.5185406398, -0.03333098, -0.1052906, -0.0368594,
                          0.007317,     0.0122,       0.00394,     -0.0013};

constexpr double kDegToRad = 0.017453292519943295;

/// sum_{k=1..n} c[k-1] x^k by Horner's rule.
double RealSeries(const double* c, int n, double x)
{
    double sum = 0;
    for (int k = n - 1; k >= 0; --k)
        sum = sum * x + c[k];
    // The final factor x makes the series 0 at x = 0, so the origin lands on the false origin.
    return sum * x;
}

/// sum_{k=1..n} c[k-1] z^k by Horner's rule.
sComplex ComplexSeries(const sComplex* c, int n, const sComplex& z)
{
    sComplex sum;
    for (int k = n - 1; k >= 0; --k)
        sum = ComplexAdd(ComplexMul(sum, z), c[k]);
    return ComplexMul(sum, z);
}
} // namespace

sComplex ComplexAdd(const sComplex& a, const sComplex& b) { return {a.re + b.re, a.im + b.im}; }

sComplex ComplexSub(const sComplex& a, const sComplex& b) { return {a.re - b.re, a.im - b.im}; }

sComplex ComplexMul(const sComplex& a, const sComplex& b)
{
    return {a.re * b.re - a.im * b.im, a.im * b.re + a.re * b.im};
}

sComplex ComplexDiv(const sComplex& a, const sComplex& b)
{
    const double m = b.re * b.re + b.im * b.im;
    return ComplexMul(a, {b.re / m, -b.im / m});
}

sComplex ComplexScale(const sComplex& a, double s) { return {a.re * s, a.im * s}; }

void ProjNZMG::Forward(const sGeoPoint& in, sGridPoint& out) const
{
    const double a = Ellipsoid()->semiMajor;
    // 0.036 turns degrees into units of 100000 arc-seconds, which the kA series expects: 2 degrees
    // are 7200 arc-seconds, or 0.072.
    const double dPhi = (in.latitude - latitudeOfOrigin) * LegacyGeodesy::kRadToDeg * 0.036;
    const sComplex zeta{RealSeries(kA, 10, dPhi), in.longitude - longitudeOfOrigin};
    const sComplex z = ComplexSeries(kB, 6, zeta);
    FinishForward(in, out, falseNorthing + a * z.re, falseEasting + a * z.im);
}

void ProjNZMG::Inverse(const sGridPoint& in, sGeoPoint& out) const
{
    const GridXY p = CorrectedInput(in);
    const double a = Ellipsoid()->semiMajor;
    const sComplex z{(p.northing - falseNorthing) / a, (p.easting - falseEasting) / a};
    sComplex zeta = ComplexSeries(kC, 6, z);
    for (int pass = 0; pass < 2; ++pass)
    {
        // Numerator z + sum (k-1) B_k zeta^k, denominator sum k B_k zeta^(k-1).
        sComplex num, den;
        // One Horner loop builds both sums. num comes out one power of zeta short, which the
        // multiplication after the loop supplies.
        for (int k = 6; k >= 1; --k)
        {
            num = ComplexAdd(ComplexMul(num, zeta), ComplexScale(kB[k - 1], k - 1));
            den = ComplexAdd(ComplexMul(den, zeta), ComplexScale(kB[k - 1], k));
        }
        num = ComplexAdd(z, ComplexMul(num, zeta));
        zeta = ComplexDiv(num, den);
    }
    const double dPhi = RealSeries(kD, 9, zeta.re);
    // Undoes the 0.036 of Forward, then goes from degrees to radians.
    out.latitude = latitudeOfOrigin + (dPhi / 0.036) * kDegToRad;
    out.longitude = NormalizeLongitude(longitudeOfOrigin + zeta.im);
    out.height = in.height;
}
