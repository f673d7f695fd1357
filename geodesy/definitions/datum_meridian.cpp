#include "geodesy/definitions/datum_meridian.h"

#include <utility>

namespace Kve::geo2
{

datum_meridian::datum_meridian()
    : m_name("Greenwich"), m_longitude(0.0), m_angleUnit("degree"), m_authority("EPSG"), m_code(8901)
{
}

datum_meridian::datum_meridian(std::string name, double longitude, std::string unit,
                               std::string authority, int code)
    : m_name(std::move(name)), m_longitude(longitude), m_angleUnit(std::move(unit)),
      m_authority(std::move(authority)), m_code(code)
{
}

datum_meridian datum_meridian::construct_undefined(const std::string& name)
{
    return datum_meridian(name, 6.283185307179586, "degree", "", -1);
}

datum_meridian datum_meridian::construct_from_code(int code)
{
    struct Row
    {
        int code;
        const char* name;
        const char* unit;
        double degrees;
        const char* authority;
    };
    // Longitudes in decimal degrees of their published sexagesimal values.
    static const Row rows[] = {
        {8901, "Greenwich", "degree", 0, "EPSG"},
        {8902, "Lisbon", "sexagesimal dms", -(9 + 7 / 60.0 + 54.862 / 3600), "EPSG"},
        {8903, "Paris", "grad", 2.5969213 * 0.9, "EPSG"},
        {8904, "Bogota", "sexagesimal dms", -(74 + 4 / 60.0 + 51.3 / 3600), "EPSG"},
        {8905, "Madrid", "sexagesimal dms", -(3 + 41 / 60.0 + 16.58 / 3600), "EPSG"},
        {8906, "Rome", "sexagesimal dms", 12 + 27 / 60.0 + 8.4 / 3600, "EPSG"},
        {8907, "Bern", "sexagesimal dms", 7 + 26 / 60.0 + 22.5 / 3600, "EPSG"},
        {8908, "Jakarta", "sexagesimal dms", 106 + 48 / 60.0 + 27.79 / 3600, "EPSG"},
        {8909, "Ferro", "sexagesimal dms", -(17 + 40 / 60.0), "EPSG"},
        {8910, "Brussels", "sexagesimal dms", 4 + 22 / 60.0 + 4.71 / 3600, "EPSG"},
        {8911, "Stockholm", "sexagesimal dms", 18 + 3 / 60.0 + 29.8 / 3600, "EPSG"},
        {8912, "Athens", "sexagesimal dms", 23 + 42 / 60.0 + 58.815 / 3600, "EPSG"},
        {8913, "Oslo", "sexagesimal dms", 10 + 43 / 60.0 + 22.5 / 3600, "EPSG"},
        {8914, "Paris RGS", "sexagesimal dms", 2 + 20 / 60.0 + 13.95 / 3600, "EPSG"},
        {8920, "Amsterdam", "sexagesimal dms", 4 + 53 / 60.0 + 1.95 / 3600, "KVE"},
    };
    if (code == 8901)
        return datum_meridian();
    for (const Row& r : rows)
        if (r.code == code)
        {
            const double radians = r.code == 8903 ? 0.04079234439015428
                                                  : r.degrees / 57.29577951308232;
            return datum_meridian(r.name, radians, r.unit, r.authority, r.code);
        }
    return construct_undefined("");
}

} // namespace Kve::geo2
