// EPSG conversion methods and parameters of a projection written as WKT: the
// candidate methods of a projection name, the PROJCS's parameters by EPSG
// code, and a check of the values against the ranges the dataset uses.

#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/setup/connection_statements.h"
#include "geodesy/wkt/const_wkt_object_interface.h"

#include <sqlite3.h>

namespace Kve::geo2
{

namespace
{

// Plain substring test, case-sensitive, so the word must be spelled in the case of the text:
// lowercase for normalized projection names, but "Longitude" for the names stored in the dataset.
bool has(const std::string& text, const char* word)
{
    return text.find(word) != std::string::npos;
}

bool has_any(const std::string& text, std::initializer_list<const char*> words)
{
    for (const char* word : words)
        if (has(text, word))
            return true;
    return false;
}

// Words are tested from the most specific to the least, and the first hit decides.
// "transverse_mercator" gives {9807, 9824}, "mercator_2sp" gives {9805}, and a bare "mercator"
// falls through to the last list. The order inside a list matters too, because
// projection_parameters takes the front entry when the WKT states no EPSG code.
std::vector<epsg_code> mercator_methods(const std::string& n)
{
    if (has_any(n, {"hotine", "oblique"}))
        return {9812, 9813, 9814, 9815};
    if (has(n, "transverse"))
        return has(n, "south") && has(n, "orientated") ? std::vector<epsg_code>{9808}
                                                       : std::vector<epsg_code>{9807, 9824};
    if (has_any(n, {"pseudo", "spherical", "auxiliary"}))
        return {1024, 1026};
    if (has_any(n, {"1sp", "variant"}))
        return {9804, 1024};
    if (has(n, "2sp"))
        return {9805};
    return {9805, 9804, 1044};
}

// The 1sp and 2sp tests must come before "conformal": "lambert_conformal_conic_2sp" contains both
// words, and the conformal list would put 9801 in front where 9802 is meant. The same name with
// "belgium" in it gives 9803.
std::vector<epsg_code> lambert_methods(const std::string& n)
{
    if (has(n, "azimuthal"))
        return {9820, 1027};
    if (has(n, "1sp"))
        return {9801, 9826, 9841};
    if (has(n, "2sp"))
        return has(n, "belgium") ? std::vector<epsg_code>{9803} : std::vector<epsg_code>{9802};
    if (has(n, "conformal"))
        return {9801, 9802, 9826, 9841, 9803};
    return {};
}

// Passes a null object through as null, so callers need to test only the result.
const wkt::const_wkt_object_interface* first_at_or_below(
    const wkt::const_wkt_object_interface* object, const char* keyword)
{
    return object ? object->find(keyword) : nullptr;
}

} // namespace

// Returns the candidates with the preferred method first, or an empty list for an unknown name.
// Families are told apart by words within the name, and the first family that matches returns at
// once, so a new test has to be placed with the earlier ones in mind.
std::vector<epsg_code> epsg_dataset::projection_method_codes(const std::string& name) const
{
    const std::string n = normalized_name("", name, 2);
    if (has(n, "mercator"))
        return mercator_methods(n);
    if (has(n, "lambert"))
        return lambert_methods(n);
    if (has(n, "stereographic"))
        return has(n, "polar") ? std::vector<epsg_code>{9810, 9829, 9830}
                               : std::vector<epsg_code>{9809};
    if (has(n, "new_zealand"))
        return {9811};
    if (has(n, "cassini"))
        return {9806};
    if (has(n, "polyconic"))
        return {9818};
    if (has(n, "carree"))
        return {9825};
    if (has(n, "tangent"))
        return {9602, 9836, 9621};
    if (has(n, "albers"))
        return {9822};
    if (has(n, "cylindrical"))
        return has(n, "spherical") ? std::vector<epsg_code>{1029, 9823}
                                   : std::vector<epsg_code>{1028, 9842};
    if (has_any(n, {"gauss", "kruger", "boaga"}))
        return {9807, 9824};
    // Reached only when no family word matched. Unlike the tests above, this needs the whole
    // normalized name to be equal to a key.
    if (const auto found = m_method_codes.find(n); found != m_method_codes.end())
        return {found->second};
    return {};
}

// Returns 0 both for a null node and for one without an EPSG authority, so callers treat 0 as "no
// code stated". AUTHORITY["EPSG","9807"] gives 9807.
epsg_code epsg_dataset::node_epsg_code(const wkt::const_wkt_object_interface* node)
{
    if (!node)
        return 0;
    const auto* authority = node->find_child_with_name("AUTHORITY", "EPSG");
    return authority ? authority->attribute_as_int(1) : 0;
}

// Values are added to the caller's map without clearing it. A false return can come after the
// method was set and some values were stored, so the outputs count only on true.
bool epsg_dataset::projection_parameters(const wkt::const_wkt_object_interface* object,
                                         epsg_code& method,
                                         std::map<epsg_code, double>& values) const
{
    const auto* projcs = first_at_or_below(object, "PROJCS");
    const auto* projection = first_at_or_below(object, "PROJECTION");
    if (!projcs || !projection)
        return false;
    // A code written in the WKT wins over the projection's name; the name is only the fallback.
    method = node_epsg_code(projection);
    if (method == 0)
    {
        const std::vector<epsg_code> candidates = projection_method_codes(projection->name());
        if (candidates.empty())
            return false;
        method = candidates.front();
    }
    for (std::int32_t i = 0; i < projcs->child_count(); ++i)
    {
        const auto* child = projcs->get_child(i);
        // Other children of the PROJCS, such as its GEOGCS and UNIT, are passed over without
        // failing the call.
        if (!child->keyword_found_in("PARAMETER"))
            continue;
        // The name is resolved within the chosen method, so the method has to be settled before
        // this loop. One unknown parameter fails the whole call.
        const epsg_code code = parameter_code(method, child->name());
        if (code == 0)
            return false;
        values[code] = child->attribute_as_double(1);
    }
    return true;
}

// Appends to codes without clearing it. False means no open database, a statement that could not
// be prepared, or a method without rows.
bool epsg_dataset::method_parameter_codes(epsg_code method, std::vector<epsg_code>& codes)
{
    if (!m_db)
        return false;
    // The method is bound rather than written into the text, so the text is the same on every call
    // and one kept statement can serve them all.
    const std::string text =
        "SELECT parameter_code FROM epsg_coordoperationparamusage WHERE coord_op_method_code=?;";
    const cached_statement statement = prepare_kept(m_db, text);
    sqlite3_stmt* raw = statement.get();
    if (!statement)
        return false;
    sqlite3_bind_int64(raw, 1, method);
    bool any = false;
    while (sqlite3_step(raw) == SQLITE_ROW)
    {
        codes.push_back(sqlite3_column_int64(raw, 0));
        any = true;
    }
    return any;
}

// Checks only parameters for which the dataset holds values under this method; other entries in
// values are ignored. An empty result means nothing to report, while a failed query returns the
// error text in place of a report.
std::string epsg_dataset::check_parameter_ranges(epsg_code method,
                                                 const std::map<epsg_code, double>& values,
                                                 int label_style)
{
    std::string report;
    struct range_row
    {
        epsg_code code;
        double minimum;
        double maximum;
    };
    // Rows are collected first, so the name lookups below run after this query has ended.
    std::vector<range_row> rows;
    const bool ran = run("SELECT PARAMETER_CODE, AVG(PARAMETER_VALUE), MIN(PARAMETER_VALUE), "
                         "MAX(PARAMETER_VALUE) FROM epsg_coordoperationparamvalue WHERE "
                         "COORD_OP_METHOD_CODE=" +
                             std::to_string(method) + " GROUP BY PARAMETER_CODE;",
                         [&](sqlite3_stmt* s) {
                             rows.push_back({sqlite3_column_int64(s, 0),
                                             sqlite3_column_double(s, 2),
                                             sqlite3_column_double(s, 3)});
                         });
    if (!ran)
        return last_error();
    for (auto [code, minimum, maximum] : rows)
    {
        const std::string epsg_name = select_text("parameter_code", code, "parameter_name",
                                                  "epsg_coordoperationparam", "");
        const std::string label = label_style == 1 ? wkt_parameter_name(code) : epsg_name;
        // The longitudes used in the dataset say nothing about which others are valid, so the full
        // span replaces the observed one: -75 passes and 370 is reported. The test reads the EPSG
        // name, not the label, and so works for either label style.
        if (has(epsg_name, "Longitude"))
        {
            minimum = -180.0;
            maximum = 360.0;
        }
        // Both limits are inclusive: a value equal to the minimum or maximum is accepted.
        if (const auto value = values.find(code); value != values.end())
        {
            if (value->second < minimum)
                report += label + " is below the minimum normals. ";
            else if (value->second > maximum)
                report += label + " is above the maximum normals. ";
        }
        else
        {
            const auto name = m_parameter_names.find(code);
            report += (name == m_parameter_names.end() ? std::string() : name->second) +
                      " parameter is missing. ";
        }
    }
    return report;
}

} // namespace Kve::geo2
