/*
 * Builds named ellipsoids with their EPSG authority, finds them by code or name, and tests an
 * ellipsoid against a reference. The constructors set the axes and the name and then metres as the
 * unit; the factories add the EPSG code to the finished item. Both lookups build the predefined
 * list anew on each call and fall back to an undefined ellipsoid instead of failing, so callers
 * have to check the result. The WGS 84, GRS 80 and ITRF tests all end in matches_all_tokens, where
 * the mode decides whether name, axes or both count.
 */
#include "geodesy/definitions/datum_ellipsoid.h"

#include "core/StringUtilities.h"

namespace Kve::geo2
{

namespace
{

// Takes the item by value, so the authority is stamped on a copy that is then returned.
datum_ellipsoid epsg_item(datum_ellipsoid item, std::int32_t code)
{
    item.set_authority(authority("EPSG", code));
    return item;
}

datum_ellipsoid from_flattening(const char* name, std::int32_t code, double a, double rf)
{
    return epsg_item(datum_ellipsoid(name, a, rf), code);
}

// For ellipsoids defined by two axes; the inverse flattening is derived. Clarke 1866 gives
// 6378206.4 / (6378206.4 - 6356583.8), about 294.9787.
datum_ellipsoid from_axes(const char* name, std::int32_t code, double a, double b)
{
    return epsg_item(datum_ellipsoid(name, ellipsoid::construct_from_axes(a, b)), code);
}

bool contains_all(const std::string& text, const std::vector<std::string>& parts)
{
    return Kve::string_contains_any(text, parts, true, true);
}

} // namespace

datum_ellipsoid::datum_ellipsoid() : datum_ellipsoid("WGS 84", 6378137.0, 298.257223563)
{
    set_authority(Kve::geo2::authority("EPSG", 7030));
}

datum_ellipsoid::datum_ellipsoid(const std::string& name, double a, double inverse_flattening)
    : ellipsoid(a, inverse_flattening), geodetic_item(name)
{
    // A virtual call inside a constructor runs this class's version, so an override in a derived
    // class would not take effect here.
    set_default_unit();
}

datum_ellipsoid::datum_ellipsoid(const std::string& name, const ellipsoid& value)
    : ellipsoid(value), geodetic_item(name)
{
    set_default_unit();
}

datum_ellipsoid datum_ellipsoid::construct_undefined(const std::string& name)
{
    // Both axes become -1. Equality compares axes alone, so two undefined ellipsoids are equal
    // even under different names.
    return datum_ellipsoid(name, ellipsoid::construct_undefined());
}

void datum_ellipsoid::set_default_unit()
{
    unit_ref() = unit_of_measure::meter();
    complete_unit();
}

void datum_ellipsoid::set_default_area()
{
    area_ref() = world_area();
    check_area();
}

// clang-format off
datum_ellipsoid datum_ellipsoid::construct_wgs84() { return datum_ellipsoid(); }
datum_ellipsoid datum_ellipsoid::grs_1980() { return from_flattening("GRS 1980", 7019, 6378137.0, 298.257222101); }
datum_ellipsoid datum_ellipsoid::airy_1830() { return from_flattening("Airy 1830", 7001, 6377563.396, 299.3249646); }
datum_ellipsoid datum_ellipsoid::airy_modified_1849() { return from_flattening("Airy Modified 1849", 7002, 6377340.189, 299.3249646); }
datum_ellipsoid datum_ellipsoid::bessel_1841() { return from_flattening("Bessel 1841", 7004, 6377397.155, 299.1528128); }
datum_ellipsoid datum_ellipsoid::clarke_1866() { return from_axes("Clarke 1866", 7008, 6378206.4, 6356583.8); }
datum_ellipsoid datum_ellipsoid::clarke_1880_ign() { return from_axes("Clarke 1880 (IGN)", 7011, 6378249.2, 6356515.0); }
datum_ellipsoid datum_ellipsoid::clarke_1880_rgs() { return from_flattening("Clarke 1880 (RGS)", 7012, 6378249.145, 293.465); }
datum_ellipsoid datum_ellipsoid::clarke_1880_arc() { return from_flattening("Clarke 1880 (Arc)", 7013, 6378249.145, 293.4663077); }
datum_ellipsoid datum_ellipsoid::everest_1830_1967() { return from_flattening("Everest 1830 (1967 Definition)", 7016, 6377298.556, 300.8017); }
datum_ellipsoid datum_ellipsoid::international_1924() { return from_flattening("International 1924", 7022, 6378388.0, 297.0); }
datum_ellipsoid datum_ellipsoid::krassowsky_1940() { return from_flattening("Krassowsky 1940", 7024, 6378245.0, 298.3); }
// clang-format on

std::vector<datum_ellipsoid> datum_ellipsoid::predefined()
{
    // The name lookup returns the first hit in this order, so a new entry whose name contains
    // another entry's name must come before it.
    return {construct_wgs84(),    grs_1980(),          airy_1830(),
            airy_modified_1849(), bessel_1841(),       clarke_1866(),
            clarke_1880_ign(),    clarke_1880_rgs(),   clarke_1880_arc(),
            everest_1830_1967(),  international_1924(), krassowsky_1940()};
}

datum_ellipsoid datum_ellipsoid::construct_from_code(std::int32_t code)
{
    // Zero and negative codes skip building the list. 7022 gives International 1924, while an
    // unlisted code such as 7003 ends in the undefined ellipsoid.
    if (code > 0)
        for (datum_ellipsoid& item : predefined())
            if (item.code() == code)
                return std::move(item);
    return construct_undefined("");
}

datum_ellipsoid datum_ellipsoid::construct_from_name(const std::string& name)
{
    if (name.empty())
        return construct_undefined("");
    if (contains_all(name, {"WGS", "84"}))
        return construct_wgs84();
    // Reference frame names do not contain an ellipsoid name, so the loop below would miss them.
    // "ITRF2014" and "ETRS89" are mapped to GRS 1980 here.
    if (contains_all(name, {"GRS", "80"}) || Kve::string_contains(name, "ITRF", true) ||
        Kve::string_contains(name, "ETRS", true) || Kve::string_contains(name, "ETRF", true) ||
        contains_all(name, {"NAD", "83"}))
        return grs_1980();
    // The whole predefined name must occur in the given one: "Clarke 1880 (IGN)" is found, but
    // plain "Clarke 1880" matches no entry and comes back undefined under that name.
    for (datum_ellipsoid& item : predefined())
        if (Kve::string_contains(name, item.name_ref(), true))
            return std::move(item);
    return construct_undefined(name);
}

bool datum_ellipsoid::matches_token(const std::string& token, const ellipsoid& reference,
                                    ellipsoid_match mode, double tolerance) const
{
    return matches_all_tokens({token}, reference, mode, tolerance);
}

bool datum_ellipsoid::matches_all_tokens(const std::vector<std::string>& tokens,
                                         const ellipsoid& reference, ellipsoid_match mode,
                                         double tolerance) const
{
    // Mode 0 ignores both the tokens and the tolerance. WGS 84 and GRS 1980 differ by about
    // 0.000105 m in the minor axis, just over the fixed 0.0001, so they count as different here,
    // yet match in mode 2 with a tolerance of 0.001.
    if (mode == 0)
        return ellipsoid::operator==(reference);
    if (mode == 2)
        return within_tolerance(reference, tolerance);
    if (!contains_all(name_ref(), tokens))
        return false;
    // Reached once the name has passed. Mode 1 stops there and leaves the reference unused; other
    // modes also need both axes within the tolerance.
    return mode == 1 || within_tolerance(reference, tolerance);
}

bool datum_ellipsoid::is_wgs84(ellipsoid_match mode, double tolerance) const
{
    return matches_all_tokens({"WGS", "84"}, construct_wgs84(), mode, tolerance);
}

bool datum_ellipsoid::is_grs80(ellipsoid_match mode, double tolerance) const
{
    return matches_all_tokens({"GRS", "80"}, grs_1980(), mode, tolerance);
}

bool datum_ellipsoid::is_itrf(ellipsoid_match mode, double tolerance) const
{
    // ITRF has no ellipsoid of its own in the list, so the GRS 1980 axes serve as reference. GRS
    // 1980 itself therefore passes in mode 2, but not in mode 1, which needs "ITRF" in the name.
    return matches_token("ITRF", grs_1980(), mode, tolerance);
}

std::string datum_ellipsoid::parameter_text(std::int32_t id) const
{
    // The axes are printed as stored, without applying the unit's factor. Ids 12 and 13 belong to
    // the meridian's numbering and end in the default text.
    switch (id)
    {
    case 2: return authority_ref().name();
    case 3: return Kve::int_to_string(code());
    case 4: return name();
    case 6: return Kve::double_to_string(semi_major_axis(), 4);
    case 7: return Kve::double_to_string(semi_minor_axis(), 4);
    case 8: return Kve::double_to_string(flattening(), 10);
    case 9: return Kve::double_to_string(inverse_flattening(), 10);
    case 10: return Kve::double_to_string(eccentricity(), 10);
    case 11: return Kve::double_to_string(second_eccentricity(), 10);
    case 14: return unit().name();
    case 15: return Kve::double_to_string(unit().factor(), 15);
    default: return "unknown parameter";
    }
}

} // namespace Kve::geo2
