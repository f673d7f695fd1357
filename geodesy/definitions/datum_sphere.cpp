/*
 * Builds named spheres with authority and unit, and finds them by code or name. Radii stay in
 * metres whatever unit the item carries. Both lookups return a copy from a freshly built list, or
 * an undefined sphere of radius -1 when nothing matches.
 */
#include "geodesy/definitions/datum_sphere.h"

#include "core/StringUtilities.h"

#include <cmath>

namespace Kve::geo2
{

namespace
{

datum_sphere predefined_sphere(const char* name, const char* space, std::int32_t code,
                               double radius, const unit_of_measure& unit)
{
    datum_sphere item(name, radius);
    item.set_authority(authority(space, code));
    // Swaps the constructor's metre for the given unit without rescaling the radius; complete_unit
    // follows so that it works on the new unit.
    item.set_unit(unit);
    item.complete_unit();
    return item;
}

} // namespace

bool sphere::operator==(const sphere& other) const
{
    return std::fabs(m_radius - other.m_radius) < 1e-4;
}

datum_sphere::datum_sphere(const std::string& name, double radius)
    : sphere(radius), geodetic_item(name)
{
    set_default_unit();
}

datum_sphere::datum_sphere(const std::string& name, const sphere& value)
    : sphere(value), geodetic_item(name)
{
    set_default_unit();
}

datum_sphere datum_sphere::construct_undefined(const std::string& name)
{
    // -1 cannot be a real radius. Since equality looks at the radius alone, undefined spheres
    // equal each other whatever their names.
    return datum_sphere(name, -1.0);
}

void datum_sphere::set_default_unit()
{
    unit_ref() = unit_of_measure::meter();
    complete_unit();
}

void datum_sphere::set_default_area()
{
    area_ref() = world_area();
    check_area();
}

// clang-format off
datum_sphere datum_sphere::earth() { return predefined_sphere("Earth", "EPSG", 7035, 6371000.0, unit_of_measure::meter()); }
datum_sphere datum_sphere::grs_1980() { return predefined_sphere("GRS 1980", "EPSG", 7048, 6371007.0, unit_of_measure::meter()); }
datum_sphere datum_sphere::wgs_1984() { return predefined_sphere("WGS 1984", "EPSG", 7059, 6378137.0, unit_of_measure::meter()); }
// With this radius one minute of arc is 6366707 · 2π / 21600, or 1852 m, the length of a nautical
// mile.
datum_sphere datum_sphere::nautical() { return predefined_sphere("Nautical", "KVE", 9999, 6366707.0, unit_of_measure::nautical_mile()); }
// clang-format on

std::vector<datum_sphere> datum_sphere::predefined()
{
    return {earth(), grs_1980(), wgs_1984(), nautical()};
}

datum_sphere datum_sphere::construct_from_code(std::int32_t code)
{
    // The code space is not compared, so 9999 finds Nautical although its authority is not EPSG.
    if (code > 0)
        for (datum_sphere& item : predefined())
            if (item.code() == code)
                return std::move(item);
    return construct_undefined("");
}

datum_sphere datum_sphere::construct_from_name(const std::string& name)
{
    if (name.empty())
        return construct_undefined("");
    // Tested before the loop because the loop needs the full predefined name: "WGS 84" does not
    // contain "WGS 1984".
    if (Kve::string_contains_any(name, {"WGS", "84"}, true, true))
        return wgs_1984();
    if (Kve::string_contains_any(name, {"GRS", "80"}, true, true) ||
        Kve::string_contains(name, "ITRF", true))
        return grs_1980();
    // "ETRS89" is not among the frame names tested above and contains no predefined name, so it
    // comes back undefined under its own name.
    for (datum_sphere& item : predefined())
        if (Kve::string_contains(name, item.name_ref(), true))
            return std::move(item);
    return construct_undefined(name);
}

std::string datum_sphere::parameter_text(std::int32_t id) const
{
    switch (id)
    {
    case 2: return authority_ref().name();
    case 3: return Kve::int_to_string(code());
    case 4: return name();
    // A sphere has one radius for both axes, and its flattening and eccentricities are zero, so
    // ids 8 to 11 need no computation.
    case 6:
    case 7: return Kve::double_to_string(radius(), 4);
    case 8:
    case 9:
    case 10:
    case 11: return "0.0";
    case 14: return unit().name();
    case 15: return Kve::double_to_string(unit().factor(), 15);
    default: return "unknown parameter";
    }
}

} // namespace Kve::geo2
