// A conversion's parameter rows as a table keyed by WKT parameter names,
// the fix-ups a few methods need, and the library's keywords of the EPSG
// transformation methods.

#include "geodesy/setup/epsg_dataset.h"

#include "geodesy/wkt/wkt_keywords.h"
#include "geodesy/wkt/wkt_object.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace Kve::geo2
{

namespace
{

namespace kw = wkt::keywords;

// One row of a lookup table: several codes sharing one keyword. Neither member owns its data, so a
// row is good only inside the call expression that builds the table, while the keyword string
// pointed to outlives it.
struct code_name
{
    std::initializer_list<epsg_code> codes;
    const std::string* name;
};

// Returns the first row listing the code, or null, which both callers turn into an empty string.
const std::string* name_in(const std::initializer_list<code_name>& table, epsg_code code)
{
    for (const code_name& row : table)
        if (std::find(row.codes.begin(), row.codes.end(), code) != row.codes.end())
            return row.name;
    return nullptr;
}

// Names the keys that angles_in_unit may scale. An angle added to wkt_parameter_name has to be
// added here too, or its value stays in degrees while the others change. Scale factors, false
// origins and the UNIT entry must stay out.
bool is_angle_parameter(const std::string& key)
{
    for (const std::string* angle :
         {&kw::latitude_of_origin, &kw::central_meridian, &kw::latitude_of_center,
          &kw::longitude_of_center, &kw::azimuth, &kw::rectified_grid_angle,
          &kw::pseudo_standard_parallel_1, &kw::standard_parallel_1, &kw::standard_parallel_2,
          &kw::longitude_of_origin, &kw::initial_longitude, &kw::zone_width})
        if (key == *angle)
            return true;
    return false;
}

bool present(const parameter_map& table, const std::string& name)
{
    return table.count(name) != 0;
}

// Does nothing when the old name is absent, and overwrites a value already held under the new one.
void rename(parameter_map& table, const std::string& from, const std::string& to)
{
    if (const auto found = table.find(from); found != table.end())
    {
        // The value is copied out first because erasing the entry invalidates the iterator.
        const double value = found->second;
        table.erase(found);
        table[to] = value;
    }
}

} // namespace

/// DDD.MMSSsss; the tiny nudge keeps 52.3030 from reading as 52°30'29.99…".
double sexagesimal_dms_to_degrees(double value)
{
    const double x = value + value * 5e-16;
    // Truncation goes toward zero, so for a negative angle the degrees, minutes and seconds all
    // carry the minus sign and add up correctly.
    const double d = std::trunc(x);
    // For 52.3030: d is 52, m is 5230 - 5200 = 30, and the seconds are 523030 - 523000 = 30,
    // giving 52 + 30/60 + 30/3600 = 52.50833 degrees.
    const double m = std::trunc(100.0 * x) - 100.0 * d;
    return d + m / 60.0 + (10000.0 * x - (100.0 * m + 10000.0 * d)) / 3600.0;
}

/// DDDMMSS.sss.
double sexagesimal_dmss_to_degrees(double value)
{
    const double x = value + value * 5e-16;
    // The same split with the point moved four places: 523030.0 gives 52, 30 and 30, again
    // 52.50833 degrees.
    const double d = std::trunc(x / 10000.0);
    const double m = std::trunc(x / 100.0) - 100.0 * d;
    return d + m / 60.0 + (x - (100.0 * m + 10000.0 * d)) / 3600.0;
}


// Several EPSG parameters share one WKT name, so the mapping cannot be reversed without knowing
// the method. An empty result means there is no WKT name, and conversion_parameters then drops the
// row.
std::string wkt_parameter_name(epsg_code code)
{
    const std::string* name =
        name_in({{{1038, 8805, 8815, 8819}, &kw::scale_factor},
                 {{8801, 8821, 8828}, &kw::latitude_of_origin},
                 {{8802, 8822, 8833}, &kw::central_meridian},
                 {{8806, 8816, 8826}, &kw::false_easting},
                 {{8807, 8817, 8827}, &kw::false_northing},
                 {{8811}, &kw::latitude_of_center},
                 {{8812}, &kw::longitude_of_center},
                 {{8813}, &kw::azimuth},
                 {{8814}, &kw::rectified_grid_angle},
                 {{8818}, &kw::pseudo_standard_parallel_1},
                 {{8823, 8832}, &kw::standard_parallel_1},
                 {{8824}, &kw::standard_parallel_2},
                 {{8829}, &kw::longitude_of_origin},
                 {{8830}, &kw::initial_longitude},
                 {{8831}, &kw::zone_width}},
                code);
    return name ? *name : std::string();
}

// These are method codes, a separate number series from the parameter codes above: 1038 is a
// coordinate frame method here but a scale factor there, so the two tables cannot be merged.
// Unlisted methods give an empty string.
std::string transformation_method_keyword(epsg_code method_code)
{
    const std::string* name =
        name_in({{{1031, 1035, 9603}, &kw::geocentric_translation},
                 {{1032, 1038, 9607}, &kw::coordinate_frame},
                 {{1033, 1037, 9606}, &kw::position_vector},
                 {{1034, 1039, 9636}, &kw::molodensky_badekas},
                 {{1053, 1054, 1055}, &kw::time_dependent_position_vector},
                 {{1056, 1057, 1058}, &kw::time_dependent_coordinate_frame},
                 {{1061, 1062, 1063}, &kw::molodensky_badekas_position_vector},
                 {{1065}, &kw::time_specific_position_vector},
                 {{1066}, &kw::time_specific_coordinate_frame},
                 {{9604}, &kw::standard_molodensky},
                 {{9605}, &kw::abridged_molodensky},
                 {{9613}, &kw::nadcon},
                 {{9615}, &kw::ntv2},
                 {{9619}, &kw::geographic_offset_2d},
                 {{9620}, &kw::norway_offshore_interpolation},
                 {{9660}, &kw::geographic_offset_3d}},
                method_code);
    return name ? *name : std::string();
}

// Changes the name in place on an exact, case-sensitive match and leaves every other name alone.
void rename_rotation_parameter(std::string& name)
{
    if (name == "xy_plane_rotation")
        name = kw::rectified_grid_angle;
}

double epsg_dataset::in_degrees_or_unity(double value, epsg_code unit_code) const
{
    // Angles other than degrees (grads, radians) and scales other than
    // unity (parts per million) would read wrongly beside a GEOGCS in
    // degrees; lengths keep their unit, which the table names.
    unit_of_measure unit;
    // A unit that cannot be found leaves the value exactly as stored.
    if (!find_unit(unit_code, unit))
        return value;
    // 9102 is the degree itself and needs no change. Only the ratio of the factors counts: 100
    // grads times 0.9 gives 90 degrees. The sexagesimal codes 9110 and 9121 also lie in this band,
    // but no single factor can convert them, so conversion_parameters handles them before calling
    // here.
    if (unit_code >= 9101 && unit_code <= 9199 && unit_code != 9102)
        return value * unit.factor() / unit_of_measure::degree().factor();
    if (unit_code >= 9201 && unit_code <= 9299)
        return value * unit.factor();
    return value;
}

// Leaves angles in degrees and scales as plain ratios, while lengths keep the stored unit, whose
// code goes in under UNIT. The table is empty without an open database or without matching rows.
parameter_map epsg_dataset::conversion_parameters(epsg_code conversion_code)
{
    parameter_map table;
    if (!m_db)
        return table;
    epsg_code length_unit = 0;
    run_with_code("SELECT parameter_code,parameter_value,uom_code FROM "
                  "epsg_coordoperationparamvalue WHERE coord_op_code=?1",
                  conversion_code, [&](sqlite3_stmt* s) {
                      const epsg_code parameter = sqlite3_column_int(s, 0);
                      // SQLite reads a NULL integer as 0, so rows without a parameter code are
                      // skipped here.
                      if (parameter == 0)
                          return;
                      double value = sqlite3_column_double(s, 1);
                      const epsg_code unit = sqlite3_column_int(s, 2);
                      // The packed sexagesimal units must be caught before the general branch,
                      // which would multiply them by a factor as if they were decimal.
                      if (unit == 9110)
                          value = sexagesimal_dms_to_degrees(value);
                      else if (unit == 9121)
                          value = sexagesimal_dmss_to_degrees(value);
                      else if (is_length_unit(unit))
                          length_unit = unit;
                      else
                          value = in_degrees_or_unity(value, unit);
                      if (const std::string name = wkt_parameter_name(parameter); !name.empty())
                          table[name] = value;
                  });
    // The entry holds the unit's EPSG code, not a measure: 9001.0 stands for metres. Code that
    // walks the table has to treat this key apart. It is absent when no parameter was a length.
    if (length_unit != 0)
        table[kw::UNIT] = static_cast<double>(length_unit);
    return table;
}

// Changes nothing unless the table names its present unit and both units are known. From metres to
// feet of 0.3048 m, a false easting of 500000 becomes about 1640419.95.
void epsg_dataset::use_length_unit(epsg_code unit_code, parameter_map& table) const
{
    const auto current = table.find(kw::UNIT);
    unit_of_measure from;
    unit_of_measure to;
    if (current == table.end() || !is_length_unit(unit_code) ||
        !find_unit(static_cast<epsg_code>(current->second), from) || !find_unit(unit_code, to) ||
        to.factor() == 0.0)
        return;
    for (const std::string* key : {&kw::false_easting, &kw::false_northing})
        if (const auto entry = table.find(*key); entry != table.end())
            entry->second *= from.factor() / to.factor();
    // The recorded unit has to change together with the values, or a later call would scale them a
    // second time.
    current->second = static_cast<double>(unit_code);
}

// Expects the angles in degrees, as conversion_parameters leaves them. The table does not record
// its angle unit, so a second call would scale again.
void epsg_dataset::angles_in_unit(epsg_code unit_code, parameter_map& table) const
{
    unit_of_measure unit;
    if (unit_code < 9101 || unit_code > 9199 || unit_code == 9102 ||
        !find_unit(unit_code, unit) || unit.factor() == 0.0)
        return;
    // The inverse of the ratio in in_degrees_or_unity: for grads it is 1.1111, so 45 degrees
    // become 50.
    const double scale = unit_of_measure::degree().factor() / unit.factor();
    for (auto& [key, value] : table)
        if (is_angle_parameter(key))
            value *= scale;
}

void epsg_dataset::adjust_projection_parameters(const std::vector<epsg_code>& methods,
                                                parameter_map& table)
{
    const auto first = table.find(kw::standard_parallel_1);
    const auto second = table.find(kw::standard_parallel_2);
    // Only the values trade places, so the smaller parallel ends up under standard_parallel_1: 60
    // and 30 become 30 and 60.
    if (first != table.end() && second != table.end() && first->second > second->second)
        std::swap(first->second, second->second);
    if (!methods.empty())
    {
        // Only the front candidate counts, which is why the lists of projection_method_codes put
        // the preferred method first.
        const epsg_code m = methods.front();
        if (m == 9801 || m == 9804)
            table.erase(kw::standard_parallel_1);
        // wkt_parameter_name gives the general origin names for codes 8801 and 8802; for this
        // method they are turned into the "center" names.
        if (m == 9820)
        {
            rename(table, kw::central_meridian, kw::longitude_of_center);
            rename(table, kw::latitude_of_origin, kw::latitude_of_center);
        }
        // True also for an empty table. A scale factor of 1 makes it false, since every entry but
        // UNIT has to be 0.
        const bool all_default = std::all_of(table.begin(), table.end(), [](const auto& entry) {
            return entry.first == kw::UNIT ? entry.second == 9001.0 : entry.second == 0.0;
        });
        if ((m == 9804 || m == 9805 || m == 1024) && all_default)
            table = {{kw::UNIT, 9001.0},
                     {kw::central_meridian, 0.0},
                     {kw::false_easting, 0.0},
                     {kw::false_northing, 0.0},
                     {kw::latitude_of_origin, 0.0}};
    }
    // An oblique system given only an azimuth gets the same angle for its grid; a stated grid
    // angle, even 0, is kept.
    if (present(table, kw::azimuth) && !present(table, kw::rectified_grid_angle))
        table[kw::rectified_grid_angle] = table[kw::azimuth];
}

// True says only that the node was given the text to parse. Messages from writing the parameters
// are dropped.
bool epsg_dataset::projcs_from_parameters(const parameter_map& table, wkt::wkt_object* node)
{
    if (!node)
        return false;
    std::string messages;
    node->parse(kw::PROJCS + kw::open_square + parameters_to_wkt(0, table, messages, 1) +
                kw::close_square);
    return true;
}

} // namespace Kve::geo2
