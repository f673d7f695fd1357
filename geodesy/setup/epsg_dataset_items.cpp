// Units, ellipsoids, prime meridians and areas of use from the EPSG dataset.

#include "geodesy/definitions/angle_text.h"
#include "geodesy/setup/connection_statements.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/const_wkt_object_interface.h"

#include "core/StringUtilities.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Kve::geo2
{

namespace
{

// One radian in degrees, 180/pi; dividing a longitude in degrees by it gives radians.
constexpr double degrees_per_radian = 57.29577951308232;
// area_of_row reads these columns by position, so their order must not change. The text has no
// terminator because callers append either ";" or a WHERE clause.
const char* const area_columns = "SELECT area_code,area_name,area_south_bound_lat,"
                                 "area_north_bound_lat,area_west_bound_lon,area_east_bound_lon "
                                 "FROM epsg_area";

// SQLite returns a null pointer for SQL NULL, which std::string must not be built from, so NULL
// becomes an empty string.
std::string text_of(sqlite3_stmt* s, int column)
{
    const unsigned char* text = sqlite3_column_text(s, column);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

// A NULL column reads as 0, which the loaders treat as "no code" and skip.
epsg_code code_of(sqlite3_stmt* s, int column)
{
    return static_cast<epsg_code>(sqlite3_column_int(s, column));
}

/// An area row; an east bound below the west one crosses the antimeridian.
area_of_use<double> area_of_row(sqlite3_stmt* s)
{
    const double south = sqlite3_column_double(s, 2);
    const double north = sqlite3_column_double(s, 3);
    const double west = sqlite3_column_double(s, 4);
    double east = sqlite3_column_double(s, 5);
    // Adding a full turn keeps west <= east, so inside() can use a plain range test: 170 to -170
    // is stored as 170 to 190.
    if (west > east)
        east += 360.0;
    // The constructor takes west, east, south, north, whereas the columns arrive as south, north,
    // west, east.
    area_of_use<double> area(text_of(s, 1), west, east, south, north);
    area.set_authority(authority("EPSG", static_cast<std::int32_t>(code_of(s, 0))));
    return area;
}

// Bounds are inclusive. The longitude is compared as given, so callers must also try it shifted by
// 360 degrees.
bool inside(const area_of_use<double>& area, double longitude, double latitude)
{
    return area.west() <= longitude && longitude <= area.east() && area.south() <= latitude &&
           latitude <= area.north();
}

/// A meridian's longitude in degrees from the value in its unit.
double meridian_degrees(double value, epsg_code unit)
{
    // 400 grads make 360 degrees, hence 0.9: 2.5969213 grads become 2.33722917 degrees.
    if (unit == 9105)
        return value * 0.9;
    if (unit == 9110)
        return packed_dms_to_degrees(value);
    // Values in any other unit pass through unchanged and so count as degrees.
    return value;
}

std::string without_first(std::string text, const std::string& part)
{
    if (const auto at = text.find(part); at != std::string::npos)
        text.erase(at, part.size());
    return text;
}

std::string lower_case(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative char values.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

// Must run before load_ellipsoids_and_meridians, which drops ellipsoids whose unit is not in
// m_units; unit_codes and uom_code_by_factor also read that table.
void epsg_dataset::load_units()
{
    if (!m_db)
        return;
    run("SELECT uom_code,unit_of_meas_name,unit_of_meas_type,target_uom_code,factor_b,factor_c "
        "FROM epsg_unitofmeasure;",
        [&](sqlite3_stmt* s) {
            const epsg_code code = code_of(s, 0);
            if (code == 0)
                return;
            const double b = sqlite3_column_double(s, 4);
            const double c = sqlite3_column_double(s, 5);
            unit_of_measure unit;
            unit.set_name(text_of(s, 1));
            unit.set_authority(authority("EPSG", static_cast<std::int32_t>(code)));
            // Sexagesimal angle units carry no factor in the dataset; their
            // values are degrees in another notation, so the degree's factor
            // is the one a UNIT element needs.
            const bool angle = text_of(s, 2) == "angle";
            const double no_factor = angle ? std::acos(-1.0) / 180.0 : 1.0;
            // A NULL or zero factor_c would mean dividing by zero, so such units get the fallback:
            // pi/180, about 0.0174533, for angles and 1 for the rest. Otherwise the factor is b /
            // c, e.g. 3.14159265 / 180 for a degree.
            unit.set_factor(std::fabs(c) <= unit_factor_epsilon ? no_factor : b / c);
            // The name is read here before the next line moves the unit away. If two rows share a
            // name, the later one wins.
            m_uom_codes[unit.name()] = code;
            m_units[code] = std::move(unit);
            if (text_of(s, 2) == "length")
                m_length_units.insert(code);
            // Unlike m_units, this table gets no fallback factors: a missing entry means the
            // dataset gave no usable ratio.
            if (std::fabs(c) > unit_factor_epsilon && b != 0.0)
                m_unit_factors[code] = b / c;
        });
}

void epsg_dataset::load_ellipsoids_and_meridians()
{
    if (!m_db)
        return;
    // SELECT * ties the indexes below to the table's column order: code, name, semi-major axis,
    // unit, inverse flattening, semi-minor axis.
    run("SELECT * FROM epsg_ellipsoid;", [&](sqlite3_stmt* s) {
        const epsg_code code = code_of(s, 0);
        unit_of_measure unit;
        if (code == 0 || !find_unit(code_of(s, 3), unit))
            return;
        const std::string name = text_of(s, 1);
        // Axes are scaled by their unit's factor, so 6378.137 with a factor of 1000 becomes
        // 6378137. The inverse flattening is a ratio and stays unscaled.
        const double a = sqlite3_column_double(s, 2) * unit.factor();
        const double b = sqlite3_column_double(s, 5) * unit.factor();
        const double inverse_flattening = sqlite3_column_double(s, 4);
        // A NULL or zero inverse flattening selects construction from the two axes.
        datum_ellipsoid item = inverse_flattening != 0.0
                                   ? datum_ellipsoid(name, a, inverse_flattening)
                                   : datum_ellipsoid(name, ellipsoid::construct_from_axes(a, b));
        item.set_authority(authority("EPSG", static_cast<std::int32_t>(code)));
        m_ellipsoids.insert_or_assign(code, std::move(item));
        // Indexed under the normalised name so that lookups by name can find the code; names that
        // normalise alike keep the last row's code.
        m_ellipsoid_codes[normalized_name("", name, 2)] = code;
    });
    run("SELECT prime_meridian_code,prime_meridian_name,greenwich_longitude,uom_code FROM "
        "epsg_primemeridian;",
        [&](sqlite3_stmt* s) {
            const epsg_code code = code_of(s, 0);
            if (code == 0)
                return;
            const double degrees = meridian_degrees(sqlite3_column_double(s, 2), code_of(s, 3));
            std::string name = text_of(s, 1);
            // The name is normalised before the item is built, so the stored meridian carries the
            // normalised name, whereas ellipsoids keep the dataset's spelling.
            normalize_name_key("", name, 0);
            // The meridian is stored in radians: 2.33722917 degrees become about 0.0407923.
            datum_meridian item(name, degrees / degrees_per_radian);
            item.set_authority(authority("EPSG", static_cast<std::int32_t>(code)));
            m_meridians.insert_or_assign(code, std::move(item));
            m_meridian_codes[normalized_name("", name, 2)] = code;
        });
}

// Fills the in-memory area table once; later calls return at the flag. Until then, area lookups go
// to the database.
void epsg_dataset::load_areas()
{
    std::lock_guard lock(m_mutex);
    if (!m_db || m_areas_loaded)
        return;
    run(std::string(area_columns) + ";", [&](sqlite3_stmt* s) {
        if (code_of(s, 0) != 0)
            m_areas.insert_or_assign(code_of(s, 0), area_of_row(s));
    });
    // Set after the query, so an exception during loading leaves the flag false and the next call
    // tries again.
    m_areas_loaded = true;
}

// Takes no lock itself; get_area calls it with m_mutex held. With several rows the last one wins,
// and with none the output area is left untouched.
bool epsg_dataset::query_areas(const std::string& statement, area_of_use<double>& area)
{
    bool found = false;
    run(statement, [&](sqlite3_stmt* s) {
        if (code_of(s, 0) == 0)
            return;
        area = area_of_row(s);
        found = true;
    });
    return found;
}

bool epsg_dataset::get_area(epsg_code code, area_of_use<double>& area)
{
    std::lock_guard lock(m_mutex);
    if (!m_db)
        return false;
    // A code absent from the loaded table is not a failure yet: control falls through to the
    // database query.
    if (m_areas_loaded)
        if (const auto found = m_areas.find(code); found != m_areas.end())
        {
            area = found->second;
            return true;
        }
    // The code is an integer, so joining it into the statement can add nothing but a number.
    return query_areas(std::string(area_columns) + " WHERE area_code=" + std::to_string(code) + ";",
                       area);
}

// Tries the fixed short names, then the loaded area names with and without a country prefix, then
// an exact match in the database. The first two steps need load_areas to have run; before that,
// "CONUS" is looked up literally as an area name.
bool epsg_dataset::get_area_by_name(const std::string& name, area_of_use<double>& area)
{
    static const std::map<std::string, epsg_code> fixed = {
        {"CONUS", 2374},       {"USA", 2374},          {"Corsica", 1327},
        {"South Korea", 1135}, {"Nederland", 1172},    {"Noordzee", 2330},
        {"Eastern USA", 2948}, {"Central USA", 2949},  {"Western USA", 2950},
        {"Northern Ireland", 2530}, {"Earth", 1262},   {"PR/VI", 1335},
        {"Republic of Ireland", 3744}, {"Great Britain", 2792}};
    std::lock_guard lock(m_mutex);
    if (!m_db)
        return false;
    if (m_areas_loaded)
    {
        if (const auto code = fixed.find(name); code != fixed.end())
            if (const auto found = m_areas.find(code->second); found != m_areas.end())
            {
                area = found->second;
                return true;
            }
        for (const auto& [code, candidate] : m_areas)
        {
            const std::string& stored = candidate.name_ref();
            // Lets a stored "USA - Texas" answer to plain "Texas"; the full name is still compared
            // below.
            const std::string shortened =
                without_first(without_first(without_first(stored, "USA - "), "UK - "), "Canada - ");
            if (stored == name || shortened == name)
            {
                area = candidate;
                return true;
            }
        }
    }
    // The name reaches SQLite as a bound value, never as statement text.
    const cached_statement statement =
        prepare_kept(m_db, std::string(area_columns) + " WHERE area_name=?;");
    bool found = false;
    if (!statement)
        report_error(statement.result(), nullptr, "");
    else
    {
        sqlite3_stmt* raw = statement.get();
        // Parameters count from 1, although result columns count from 0. SQLITE_TRANSIENT makes
        // SQLite take its own copy of the text.
        sqlite3_bind_text(raw, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        // Reads on to the last row, so a later row with the same name replaces an earlier one.
        while (sqlite3_step(raw) == SQLITE_ROW)
            if (code_of(raw, 0) != 0)
            {
                area = area_of_row(raw);
                found = true;
            }
    }
    return found;
}

// Locking happens inside get_area_by_name. The area is filled in even when the point turns out to
// lie outside it, so false does not mean the output is unchanged.
bool epsg_dataset::area_contains(const std::string& name, area_of_use<double>& area,
                                 double longitude, double latitude)
{
    if (!get_area_by_name(name, area))
        return false;
    // The shifts match either longitude convention: -175 is tried as 185 against an area from 170
    // to 190, and 355 as -5 against one from -10 to 5.
    return inside(area, longitude, latitude) ||
           (longitude < 0 && inside(area, longitude + 360.0, latitude)) ||
           (longitude > 180 && inside(area, longitude - 360.0, latitude));
}

bool epsg_dataset::find_unit(epsg_code code, unit_of_measure& unit) const
{
    const auto found = m_units.find(code);
    if (found == m_units.end())
    {
        // On a miss the unit's authority code becomes 0, which marks it as unresolved; this
        // function changes nothing else in it.
        unit.set_authority(authority("EPSG", 0));
        return false;
    }
    unit = found->second; // the copy rules keep the output's type when the entry has none
    return true;
}

// The condition filters in SQL, then codes missing from m_units are dropped, so load_units must
// have run. The result tells whether the query ran, not whether it found a unit.
bool epsg_dataset::unit_codes(const std::string& condition, std::vector<epsg_code>& codes)
{
    codes.clear();
    name_table names;
    const bool ran = load_name_codes(names, "uom_code", "unit_of_meas_name",
                                     "epsg_unitofmeasure", condition);
    for (const auto& [name, code] : names)
        if (m_units.count(code))
            codes.push_back(code);
    return ran;
}

bool epsg_dataset::angular_unit_codes(std::vector<epsg_code>& codes)
{
    // Both bounds are exclusive, giving 9101 to 9106; this keeps out 9110, the packed notation
    // handled in meridian_degrees.
    return unit_codes("target_uom_code=9101 AND uom_code>9100 AND uom_code<9107", codes);
}

bool epsg_dataset::linear_unit_codes(std::vector<epsg_code>& codes)
{
    return unit_codes("target_uom_code=9001 AND uom_code>9000 AND uom_code<9100", codes);
}

bool epsg_dataset::get_ellipsoid(epsg_code code, const std::string& name,
                                 datum_ellipsoid& ellipsoid) const
{
    // The name counts only when the code is 0; a nonzero code that is not found fails without
    // trying the name.
    if (code == 0 && (code = ellipsoid_code(name)) == 0)
        return false;
    const auto found = m_ellipsoids.find(code);
    if (found == m_ellipsoids.end())
        return false;
    ellipsoid = found->second;
    return true;
}

bool epsg_dataset::get_meridian(epsg_code code, const std::string& name,
                                datum_meridian& meridian) const
{
    if (code == 0 && (code = meridian_code(name)) == 0)
        return false;
    const auto found = m_meridians.find(code);
    if (found == m_meridians.end())
        return false;
    meridian = found->second;
    return true;
}

// Expects lower-case input, which node_unit_code supplies. Returns 0 for unlisted spellings, so
// the caller can try other lookups.
epsg_code epsg_dataset::uom_code_by_name(const std::string& name)
{
    const auto is_any = [&](std::initializer_list<const char*> words) {
        return std::any_of(words.begin(), words.end(), [&](const char* w) { return name == w; });
    };
    const auto has = [&](const char* part) { return name.find(part) != std::string::npos; };
    if (is_any({"meter", "m", "meters", "metres"}))
        return 9001;
    if (is_any({"feet", "ft", "foot"}))
        return 9002;
    // Comes after the exact foot words, so "foot" gives 9002 while "foot_us" reaches this test and
    // gives 9003.
    if ((has("feet") || has("ft") || has("foot")) && has("us"))
        return 9003;
    if (is_any({"degrees", "degs", "deg"}))
        return 9102;
    if (has("grad"))
        return 9105;
    return 0;
}

// The root keyword picks the code range, since a linear and an angular unit could share a factor;
// for a list, its first child decides.
epsg_code epsg_dataset::uom_code_by_factor(double factor,
                                           const wkt::const_wkt_object_interface* object) const
{
    const wkt::const_wkt_object_interface* top = object;
    if (top && top->is_list() && top->child_count() > 0)
        top = top->first_child();
    const bool angular = top && top->keyword_found_in("GEOGCS");
    const epsg_code first = angular ? 9101 : 9001;
    const epsg_code last = angular ? 9200 : 9100;
    // Codes ascend, so the lowest match wins; this matters for angle units that were given the
    // degree's factor as fallback. The tolerance still separates 0.3048 from 0.3048006096.
    for (auto it = m_units.lower_bound(first); it != m_units.end() && it->first < last; ++it)
        if (std::fabs(it->second.factor() - factor) < 1e-9)
            return it->first;
    return 0;
}

// Goes from the most explicit evidence to the weakest: EPSG authority code, common unit words,
// dataset names, and finally the numeric factor. Returns 0 if there is no UNIT node or nothing
// matches.
epsg_code epsg_dataset::node_unit_code(const wkt::const_wkt_object_interface* object) const
{
    const wkt::const_wkt_object_interface* unit = object ? object->find("UNIT") : nullptr;
    if (!unit)
        return 0;
    if (const auto* authority_node = unit->find_child_with_name("AUTHORITY", "EPSG");
        authority_node && authority_node->name() == "EPSG")
        return authority_node->attribute_as_int(1);
    // Lower case serves the word lists alone; the dataset lookups below use the original spelling.
    const std::string name = lower_case(unit->name());
    if (const epsg_code code = uom_code_by_name(name); code != 0)
        return code;
    // The dataset's own spelling first: its unit names are not normalised keys.
    if (const auto found = m_uom_codes.find(unit->name()); found != m_uom_codes.end())
        return found->second;
    if (const epsg_code code = code_by_name(m_uom_codes, unit->name()); code != 0)
        return code;
    return uom_code_by_factor(unit->attribute_as_double(1), object);
}

} // namespace Kve::geo2
