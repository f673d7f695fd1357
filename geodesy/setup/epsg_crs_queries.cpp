// Single answers about CRSs and datums: codes by name (also by base CRS
// and zone), kind, area, datum, the geographic CRS of a datum, the vertical
// CRS of a vertical datum, and the axis direction a WKT object states.

#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/const_wkt_object_interface.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

namespace Kve::geo2
{

namespace
{

const char* const crs_table = "epsg_coordinatereferencesystem";

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char above 0x7F can give.
std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool is_foot_unit(const std::string& unit)
{
    return unit == "ftus" || unit == "ft";
}

} // namespace

// The first table that knows the name wins, so the order matters: a name shared by a geographic
// and a geocentric CRS gives the geographic code. 0 means that no table has it.
epsg_code epsg_dataset::find_crs_code(const std::string& name) const
{
    for (const name_table* table : {&m_geographic_crs_codes, &m_projected_crs_codes,
                                    &m_compound_crs_codes, &m_vertical_crs_codes,
                                    &m_geocentric_crs_codes})
        if (const epsg_code code = code_by_name(*table, name); code != 0)
            return code;
    return 0;
}

// Rebuilds the key under which load_crs_names stored the CRS. Base "WGS 84", qualifier "UTM" and
// zone "33N" give "WGS 84_utm_zone_33n", which style 2 turns into "wgs_84_utm_zone_33n", the same
// key as that of "WGS 84 / UTM zone 33N".
epsg_code epsg_dataset::find_zoned_projected_crs(std::string zone, epsg_code base,
                                                 std::string qualifier, std::string unit) const
{
    const auto base_name = m_crs_names.find(base);
    // Code 0 needs its own test: load_crs_names gives it an empty name, so the lookup alone would
    // succeed and search for a name without a base.
    if (base == 0 || base_name == m_crs_names.end())
        return 0;
    zone = lowered(zone);
    qualifier = lowered(qualifier);
    unit = lowered(unit);
    std::string name = base_name->second;
    if (!qualifier.empty())
        name += "_" + qualifier;
    name += "_zone_" + zone;
    // Just the two foot units become part of the name. With another unit the suffix is left out,
    // and the CRS whose name states no unit is found.
    if (is_foot_unit(unit))
        name += "_" + unit;
    const auto found = m_projected_crs_codes.find(normalized_name("", name, 2));
    return found == m_projected_crs_codes.end() ? 0 : found->second;
}

// Differs from find_zoned_projected_crs in the word order: the zone follows the base directly,
// without the word "zone", and the qualifier comes after it. Base "NAD83", zone "Texas Central"
// and unit "ftUS" give the key "nad83_texas_central_ftus".
epsg_code epsg_dataset::find_named_projected_crs(std::string zone, epsg_code base,
                                                 std::string qualifier, std::string unit) const
{
    const auto base_name = m_crs_names.find(base);
    if (base == 0 || base_name == m_crs_names.end())
        return 0;
    qualifier = lowered(qualifier);
    unit = lowered(unit);
    std::string name = base_name->second + "_" + lowered(zone);
    if (!qualifier.empty())
        name += "_" + qualifier;
    if (is_foot_unit(unit))
        name += "_" + unit;
    const auto found = m_projected_crs_codes.find(normalized_name("", name, 2));
    return found == m_projected_crs_codes.end() ? 0 : found->second;
}

std::string epsg_dataset::crs_kind(epsg_code code)
{
    std::string kind;
    run("SELECT coord_ref_sys_kind FROM epsg_coordinatereferencesystem WHERE "
        "coord_ref_sys_code=" +
            std::to_string(code) + ";",
        [&](sqlite3_stmt* s) { kind = column_text(s, 0); });
    return kind;
}

epsg_code epsg_dataset::crs_area_code(epsg_code code)
{
    return select_code("coord_ref_sys_code", code, "area_of_use_code", crs_table, "");
}

// Tries the CRS's own datum, then its base CRS's, then that of a compound CRS's horizontal member.
// select_code answers 0 for code 0, so the nested calls of the last step pass a missing link
// through as 0.
epsg_code epsg_dataset::crs_datum_code(epsg_code code)
{
    const auto of = [&](const char* column, epsg_code crs) {
        return select_code("coord_ref_sys_code", crs, column, crs_table, "");
    };
    if (const epsg_code datum = of("datum_code", code); datum != 0)
        return datum;
    if (const epsg_code base = of("source_geogcrs_code", code); base != 0)
        return of("datum_code", base);
    // A compound CRS: the datum of its horizontal member's base.
    return of("datum_code", of("source_geogcrs_code", of("cmpd_horizcrs_code", code)));
}

// A datum with more than one geographic 2D CRS gives 0, since select_code accepts a single row
// only.
epsg_code epsg_dataset::geographic_crs_of_datum(epsg_code datum)
{
    return select_code("datum_code", datum, "coord_ref_sys_code", crs_table,
                       "COORD_REF_SYS_KIND='geographic 2D'");
}

std::int32_t epsg_dataset::datum_realization_epoch(epsg_code datum)
{
    if (!m_db)
        return 0;
    return static_cast<std::int32_t>(
        select_code("datum_code", datum, "realization_epoch", "epsg_datum", ""));
}

epsg_code epsg_dataset::find_vertical_crs(epsg_code datum, epsg_code unit, int /*flag*/, bool up)
{
    if (!m_db)
        return 0;
    return vertical_crs_for_datum(datum, up ? "UP" : "DOWN", unit);
}

// An object without an AXIS element, or no object, gives an empty text. The direction is put in
// upper case so that "north" and "NORTH" compare equal.
std::string epsg_dataset::axis_orientation(const wkt::const_wkt_object_interface* object)
{
    const wkt::const_wkt_object_interface* axis = object ? object->find("AXIS") : nullptr;
    if (!axis)
        return {};
    std::string direction = axis->attribute_as_string(1);
    std::transform(direction.begin(), direction.end(), direction.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return direction;
}

} // namespace Kve::geo2
