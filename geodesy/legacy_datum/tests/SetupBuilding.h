#pragma once
// Datum transformation definitions built by hand for the tests and
// benchmarks of the datum transformation and of the code above it.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "geodesy/legacy_datum/DatumTrafoSetup.h"

namespace legacy_datum_test
{

/// Copies a name into a fixed field, cut to the field (the field's last
/// byte stays the terminating zero).
template <std::size_t N>
inline void CopyName(char (&field)[N], const char* name)
{
    const std::size_t length = std::min(std::strlen(name), N - 1);
    std::memcpy(field, name, length);
    field[length] = '\0';
}

/// Fills one datum slot: number, datum and spheroid names, and an
/// ellipsoid given in metres.
inline void SetDatum(sDatumRecord& d, int number, const char* name, const char* spheroid, double a,
                     double invF)
{
    d = {};
    d.number = number;
    CopyName(d.datumName, name);
    CopyName(d.spheroidName, spheroid);
    d.semiMajor = a;
    d.metresPerUnit = 1;
    d.inverseFlattening = invF;
}

/// A datum whose spheroid carries the datum's name.
inline void SetDatum(sDatumRecord& d, int number, const char* name, double a, double invF)
{
    SetDatum(d, number, name, name, a, invF);
}

/// Projection `type` on the terms of a UTM zone: the given central
/// meridian, 500 km false easting, scale 0.9996.
inline void SetUtmProjection(sDatumTrafoSetup& s, int type, double centralMeridianRadians)
{
    s.projectionType = type;
    const double p[7] = {0, centralMeridianRadians, 500000, 0, 0.9996, 0, 0};
    std::memcpy(s.projectionParameters, p, sizeof p);
}

/// WGS 84 as the only datum, projected by `type` on UTM terms.
inline sDatumTrafoSetup Wgs84Setup(int type, double centralMeridianDegrees)
{
    sDatumTrafoSetup s{};
    SetDatum(s.datums[0], 1, "WGS84", 6378137, 298.257223563);
    s.wgs84DatumIndex = 0;
    SetUtmProjection(s, type, centralMeridianDegrees * M_PI / 180);
    return s;
}

/// WGS 84 on UTM zone 31 north.
inline sDatumTrafoSetup Utm31North()
{
    return Wgs84Setup(1, 3);
}

} // namespace legacy_datum_test
