// The projection rows of a datum transformation definition's description.
#include "geodesy/legacy_datum/CDatumTrafo.h"

#include <cstdio>

#include "core/DmsValue.h"
#include "core/TextTrim.h"
#include "geodesy/legacy_datum/ShiftFileChecks.h"

namespace
{
constexpr double DegPerRad = 57.29577951308232;

// Parameter kinds of rows 7 and 8 (and the option row).
enum class Param { Option, LatitudeFirst, LatitudeSecond, LatitudeStandard, Azimuth, Altitude,
                   RectifiedToSkew, GridOrientation, EarthRadius };

struct TypeRows {
    const char* scaleCaption;
    Param row7;
    Param row8;
};

constexpr const char* ScaleAtLongitude = "Scale factor at longitude of origin";
constexpr const char* ScaleAtParallel = "Scale factor at standard parallel";
constexpr const char* ScaleAtOrigin = "Scale factor at grid origin";
constexpr const char* ScalePlain = "Scale factor";

// Rows 6 to 8 of projection types 1 to 22, by type - 1.
constexpr TypeRows Rows[22] = {
    {ScaleAtLongitude, Param::Option, Param::Option},                       // 1 UTM north
    {ScaleAtLongitude, Param::Option, Param::Option},                       // 2 UTM south
    {ScaleAtLongitude, Param::Option, Param::Option},                       // 3 TM
    {ScaleAtLongitude, Param::Option, Param::Option},                       // 4 TM south
    {ScaleAtParallel, Param::LatitudeFirst, Param::LatitudeSecond},         // 5 LCC 1SP
    {ScaleAtParallel, Param::LatitudeFirst, Param::LatitudeSecond},         // 6 LCC 2SP
    {ScaleAtParallel, Param::Option, Param::Option},                        // 7 Mercator
    {ScaleAtParallel, Param::LatitudeFirst, Param::LatitudeSecond},         // 8 Cassini
    {ScaleAtOrigin, Param::Azimuth, Param::RectifiedToSkew},                // 9 HOM B
    {ScaleAtOrigin, Param::LatitudeStandard, Param::Option},                // 10 stereographic
    {ScalePlain, Param::Option, Param::Option},                             // 11 NZMG
    {ScalePlain, Param::Altitude, Param::GridOrientation},                  // 12 tangent plane
    {ScaleAtOrigin, Param::Azimuth, Param::RectifiedToSkew},                // 13 HOM A
    {ScaleAtOrigin, Param::LatitudeStandard, Param::Option},                // 14 RD stereographic
    {ScaleAtOrigin, Param::LatitudeStandard, Param::EarthRadius},           // 15 Plate Carree
    {ScaleAtOrigin, Param::LatitudeStandard, Param::EarthRadius},           // 16 equirectangular
    {ScalePlain, Param::Option, Param::Option},                             // 17 polyconic
    {ScaleAtOrigin, Param::LatitudeStandard, Param::Option},                // 18 LAEA
    {ScaleAtParallel, Param::LatitudeFirst, Param::LatitudeSecond},         // 19 Albers
    {ScaleAtParallel, Param::LatitudeFirst, Param::LatitudeSecond},         // 20 LCC west
    {ScaleAtParallel, Param::LatitudeFirst, Param::LatitudeSecond},         // 21 LCC Belgium
    {ScaleAtParallel, Param::LatitudeFirst, Param::LatitudeSecond},         // 22 LCC Michigan
};

std::string Printf(const char* format, double v)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, v);
    return buffer;
}

std::string Dms(double radians, bool latitude)
{
    return FormatDegreesByStyle(0, radians * DegPerRad, latitude, false);
}

std::string Trim(const std::string& s)
{
    return Kve::TrimText(s, " \t\r\n\v\f");
}
} // namespace

std::int32_t CDatumTrafo::GetProjectionRowCount() const
{
    switch (m_setup.projectionType) {
    case 6: case 9: case 12: case 13: case 15: case 16: case 19: case 21: case 22:
        return 8;
    case 5: case 20:
        return 7;
    case 10:
        return m_setup.projectionParameters[5] != 0.0 ? 7 : 6;
    default:
        return m_setup.projectionType >= 1 && m_setup.projectionType <= 22 ? 6 : 0;
    }
}

std::int32_t CDatumTrafo::GetProjectionRowText(std::int32_t row, std::string& caption,
                                               std::string& value) const
{
    const std::int32_t type = m_setup.projectionType;
    if (type < 1 || type > 22)
        return 0;
    const double* p = m_setup.projectionParameters;
    const TypeRows& rows = Rows[type - 1];
    auto option = [&] {
        caption = "Projection option";
        value = GetShiftName(m_setup.correctionShiftId);
        if (value.empty())
            value = "Not Used";
    };
    auto parameter = [&](Param kind) {
        switch (kind) {
        case Param::Option: option(); break;
        case Param::LatitudeFirst:
            caption = "Latitude of (first) standard parallel";
            value = Dms(p[5], true);
            break;
        case Param::LatitudeSecond:
            caption = "Latitude of second standard parallel";
            value = Dms(p[6], true);
            break;
        case Param::LatitudeStandard:
            caption = "Latitude of standard parallel";
            value = Dms(p[5], true);
            break;
        case Param::Azimuth:
            caption = "Azimuth of central line";
            value = Printf("%.9lf", p[5] * DegPerRad);
            break;
        case Param::Altitude:
            caption = "Altitude of MSL";
            value = Printf("%.3lf", p[5]);
            break;
        case Param::RectifiedToSkew:
            caption = "Angle from rectified to skew grid";
            value = Printf("%.9lf", p[6] * DegPerRad);
            break;
        case Param::GridOrientation:
            caption = "Grid orientation";
            value = Printf("%.9lf", p[6] * DegPerRad);
            break;
        case Param::EarthRadius:
            caption = "Radius of earth sphere";
            value = Printf("%.3lf", p[6]);
            break;
        }
    };

    caption = "Undefined";
    value.clear();
    switch (row) {
    case 0: caption = "Projection"; break;
    case 1: caption = "Projection name"; value = GetProjectionTypeName(type); break;
    case 2: caption = "Latitude of grid origin"; value = Dms(p[0], true); break;
    case 3: caption = "Longitude of grid origin"; value = Dms(p[1], false); break;
    case 4: caption = "Grid Easting at grid origin"; value = Printf("%.3lf", p[2]); break;
    case 5: caption = "Grid Northing at grid origin"; value = Printf("%.3lf", p[3]); break;
    case 6: caption = rows.scaleCaption; value = Printf("%.6lf", p[4]); break;
    case 7: parameter(rows.row7); break;
    case 8: parameter(rows.row8); break;
    case 9: option(); break;
    default: break;
    }
    value = Trim(value);
    return static_cast<std::int32_t>(value.size());
}

std::string GetProjectionTypeName(int type)
{
    switch (type) {
    case 0: return "Not Applicable";
    case 1: return "Universal Transverse Mercator (North Hemisphere)";
    case 2: return "Universal Transverse Mercator (South Hemisphere)";
    case 3: return "Transverse Mercator (North Orientated)";
    case 4: return "Transverse Mercator (South Hemisphere)";
    case 5: return "Lambert Conic Conformal (One Standard Parallel)";
    case 6: return "Lambert Conic Conformal (Two Standard Parallels)";
    case 7: return "Mercator";
    case 8: return "Cassini-Soldner";
    case 9: return "Hotine Oblique Mercator (Variant B)";
    case 10: return "Stereographic";
    case 11: return "New Zealand Map Grid";
    case 12: return "Tangent Plane";
    case 13: return "Hotine Oblique Mercator (Variant A)";
    case 14: return "Stereographic (RDNAPTRANS)";
    case 15: return "Plate Carr\xE9" "e (Spherical Earth)"; // Windows-1252, as the projections name it
    case 16: return "Equirectangular (Spherical Earth)";
    case 17: return "American Polyconic";
    case 18: return "Lambert Azimuthal Equal Area";
    case 19: return "Albers Equal Area";
    case 20: return "Lambert Conic Conformal (1SP West Orientated)";
    case 21: return "Lambert Conic Conformal (2SP Belgium)";
    case 22: return "Lambert Conic Conformal (2SP Michigan)";
    case 23: return "Transverse Mercator (South Orientated)";
    case 24: return "Laborde Oblique Mercator";
    case 25: return "Krovak";
    case 26: return "Tunisia Mining Grid";
    case 27: return "Vertical Perspective";
    case 999: return "Any Other Projection";
    case 1000: return "Geographical Grid (Lat/Lon)";
    case 1001: return "Local Grid (Point and Azimuth)";
    case 1002: return "Local Grid (Two Common Points)";
    case 1003: return "Local Grid (P6 Seismic Bin Grid)";
    default: return {};
    }
}

std::string GetShiftName(std::int16_t shiftId)
{
    return shiftId > 0 ? ShiftDefinitionName(shiftId) : std::string();
}
