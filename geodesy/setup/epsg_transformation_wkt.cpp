// A published transformation written as the library's TRANSFORM (or
// GEOGTRAN) text: either direction, grid files, sexagesimal values and the
// time-dependent geocentric methods.

#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/setup/connection_statements.h"

#include "geodesy/wkt/wkt_keywords.h"

#include <sqlite3.h>

#include <string>

namespace Kve::geo2
{

namespace
{

namespace kw = wkt::keywords;

// Builds transformation text in three parts: a head with the names and both CRSs, the parameters,
// and a tail that closes the inner brackets. The caller adds the authority and the last bracket.
// The general writer takes a signed code, where minus asks for the reverse direction, and passes
// geocentric methods on to a writer with its own keywords and units. Parameter values go through a
// shared unit conversion before they are written. A failed lookup leaves the text empty, which
// ends in a message and an empty result. A template writer produces the same shape with zero
// values.
constexpr epsg_code sexagesimal_dms_unit = 9110;
constexpr epsg_code sexagesimal_dmss_unit = 9121;
// The trailing space matters because messages are appended to one another in a single string.
const std::string no_transform = "No transform found. ";

// Methods in this set are handed to geocentric_transformation_to_wkt. An entry added here also
// needs a case in geocentric_method_keyword, or its method name is written empty.
const code_set geocentric_domain_methods = {1031, 1032, 1033, 1034, 1053, 1056, 1061};

// EPSG defines its rotation methods by the small-angle formula: their
// published parameters reproduce EPSG's own results only through it.
const code_set small_angle_methods = {9606, 9607, 9636, 1032, 1033, 1034,
                                      1053, 1056, 1061, 1063};

// An empty result is not an error: write_transformation_wkt then falls back to the dataset's own
// method name, normalized.
std::string general_method_keyword(epsg_code method)
{
    switch (method)
    {
    case 9603: return kw::geocentric_translation;
    case 9606: return kw::position_vector;
    case 9607: return kw::coordinate_frame;
    case 9636: return kw::molodensky_badekas;
    case 1063: return kw::molodensky_badekas_position_vector;
    default: return {};
    }
}

// Several keywords are shared with the general methods, for instance coordinate_frame for both
// 1032 and 9607, so the keyword alone does not identify the EPSG method. The authority text
// written in the tail does.
std::string geocentric_method_keyword(epsg_code method)
{
    switch (method)
    {
    case 1031: return kw::geocentric_translation;
    case 1032: return kw::coordinate_frame;
    case 1033: return kw::position_vector;
    case 1034: return kw::molodensky_badekas;
    case 1053: return kw::time_dependent_position_vector;
    case 1056: return kw::time_dependent_coordinate_frame;
    case 1061: return kw::molodensky_badekas_position_vector;
    default: return {};
    }
}

// How one parameter is treated: the unit its value is converted to, with 0 for leaving it alone,
// and whether its sign flips when the transformation is written in reverse.
struct unit_rule
{
    epsg_code target_unit = 0;
    bool follows_direction = true;
};

unit_rule general_unit_rule(epsg_code parameter)
{
    switch (parameter)
    {
    case 8605: case 8606: case 8607: return {9001, true};
    case 8608: case 8609: case 8610: return {9104, true};
    case 8611: return {9202, true};
    // These three are converted like the first group but keep their sign in both directions.
    case 8617: case 8618: case 8667: return {9001, false};
    default: return {0, true};
    }
}

/// The reader's words for the geographic offsets (longitude ex, latitude
/// ey, both in degrees unless a unit says otherwise; height dz in metres):
/// under EPSG's names the reader would drop them.
struct offset_form
{
    // Null means the parameter has no special form and keeps the keyword chosen before. Otherwise
    // it points at the shared keyword string, which must outlive this object.
    const std::string* keyword = nullptr;
    epsg_code target_unit = 0;
};

offset_form geographic_offset_form(epsg_code method, epsg_code parameter)
{
    // The offset words apply to these two methods alone; the same parameter codes under another
    // method keep their usual names.
    if (method != 9619 && method != 9660)
        return {};
    switch (parameter)
    {
    case 8601: return {&kw::ey, 9102};
    case 8602: return {&kw::ex, 9102};
    case 8603: return {&kw::dz, 9001};
    default: return {};
    }
}

bool ends_with(const std::string& text, const std::string& end)
{
    // The length test has to come first, since the subtraction is unsigned and would wrap for a
    // text shorter than the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

/// The keyword a grid file's row goes under when the dataset does not name
/// its parameter: the file's customary extension tells.
std::string keyword_of_file(const std::string& file)
{
    // The match is case-sensitive, so a name ending in .LAS yields no keyword; the caller then
    // reports the parameter as not found and leaves the file out.
    if (ends_with(file, ".las"))
        return kw::latitude_difference_file;
    if (ends_with(file, ".los"))
        return kw::longitude_difference_file;
    if (ends_with(file, ".gsb") || ends_with(file, ".bin"))
        return kw::latitude_and_longitude_difference_file;
    return {};
}

} // namespace

// Units for the geocentric writer. Codes 1040 to 1047 get target units of their own, the others
// share those of general_unit_rule, and 0 leaves the value as stored.
epsg_code geocentric_parameter_unit(epsg_code parameter)
{
    switch (parameter)
    {
    case 1040: case 1041: case 1042: return 1042;
    case 1043: case 1044: case 1045: return 1043;
    case 1046: return 1041;
    case 1047: return 1029;
    case 8605: case 8606: case 8607: return 9001;
    case 8608: case 8609: case 8610: return 9104;
    case 8611: return 9202;
    default: return 0;
    }
}

// Converts by value * from / to: with factors 0.001 and 1.0, a value of 25 becomes 0.025. When a
// factor is lacking the value comes back unchanged and without a message, so a caller cannot tell
// that nothing was converted.
double epsg_dataset::in_target_unit(double value, epsg_code row_unit, epsg_code target_unit) const
{
    if (target_unit == 0 || row_unit == target_unit)
        return value;
    // The dataset's own factors: rates per year are far below what a unit
    // of measure keeps, and would otherwise pass unconverted.
    const auto from = m_unit_factors.find(row_unit);
    const auto to = m_unit_factors.find(target_unit);
    // Both factors must come from the same table; if one is absent here, the pair is looked up
    // afresh among the units of measure.
    if (from != m_unit_factors.end() && to != m_unit_factors.end())
        return value * from->second / to->second;
    const auto from_unit = m_units.find(row_unit);
    const auto to_unit = m_units.find(target_unit);
    // A zero factor in the target unit would divide by zero.
    if (from_unit == m_units.end() || to_unit == m_units.end() || to_unit->second.factor() == 0.0)
        return value;
    return value * from_unit->second.factor() / to_unit->second.factor();
}

// Leaves brackets open on purpose. The outer one is closed by the caller, and in the PARAM_MT form
// a second one is closed by transformation_tail. The text ends in a comma so that parameters can
// follow directly.
std::string epsg_dataset::transformation_head(int form, const std::string& name,
                                              epsg_code first_crs, epsg_code second_crs,
                                              const std::string& method, std::string& messages)
{
    std::string text = form == param_mt_form   ? kw::TRANSFORM
                        : form == geogtran_form ? std::string("GEOGTRAN")
                                                : std::string();
    text += kw::open_square + quote(name) + kw::comma_text;
    text += crs_to_wkt(first_crs, 0, 0, messages) + kw::comma_text;
    text += crs_to_wkt(second_crs, 0, 0, messages) + kw::comma_text;
    if (form == param_mt_form)
        text += kw::PARAM_MT + kw::open_square + quote(method) + kw::comma_text;
    else if (form == geogtran_form)
        text += "METHOD" + kw::open_square + quote(method) + kw::close_square + kw::comma_text;
    return text;
}

std::string epsg_dataset::transformation_tail(int form, const parameter_map& table,
                                              double accuracy, epsg_code method_code,
                                              std::string& messages)
{
    // A grid-only transformation has no numeric parameters: that is no
    // fault, so the CRS writer's "No parameters. " is not asked for.
    std::string text = table.empty() ? std::string()
                                     : parameters_to_wkt(method_code, table, messages, 0);
    // The extra matrix parameter tells the reader to use the small-angle formula. It is written
    // for the PARAM_MT form only.
    if (form == param_mt_form && small_angle_methods.count(method_code) != 0)
        text += kw::PARAMETER + kw::open_square + quote(kw::matrix) + kw::comma_text +
                quote(kw::helmert_ra) + kw::close_square + kw::comma_text;
    // Accuracy and the method's authority come last inside PARAM_MT; the bracket after them closes
    // it, and the comma makes room for the authority of the transformation itself.
    if (form == param_mt_form)
        text += kw::PARAMETER + kw::open_square + quote(kw::transformation_accuracy) +
                kw::comma_text + m_writer.format_number(accuracy) + kw::close_square +
                kw::comma_text + authority_text(method_code) + kw::close_square +
                kw::comma_text;
    return text;
}

std::string epsg_dataset::transformation_to_wkt(epsg_code code, int form, std::string& messages,
                                                epsg_code substitute_crs)
{
    // The key must hold each argument that changes the text. The signed code keeps the two
    // directions apart, and a new argument that affects the output has to be added to it.
    return kept_text({kept_transformation_text, code, form, substitute_crs, 0}, messages,
                     [&](std::string& notes) { return write_transformation_wkt(code, form, notes, substitute_crs); });
}

std::string epsg_dataset::write_transformation_wkt(epsg_code code, int form, std::string& messages,
                                                   epsg_code substitute_crs)
{
    // The geocentric writer called below takes the same mutex again, so m_mutex must be a
    // recursive one.
    const std::lock_guard lock(m_mutex);
    // The sign is saved before the code is made positive, because the tables hold positive codes.
    // From here on direction alone carries the reversal.
    const double direction = code < 0 ? -1.0 : 1.0;
    if (code < 0)
        code = -code;
    std::string text;
    if (m_db)
    {
        transformation_row_values row;
        transformation_row(code, row);
        if (row.found && geocentric_domain_methods.count(row.method) != 0)
            return geocentric_transformation_to_wkt(code, form, messages);
        // Either end that equals substitute_crs is replaced by its entry in m_rotation_sources. An
        // end without an entry stays as it is.
        if (substitute_crs != 0)
            for (epsg_code* crs : {&row.source, &row.target})
                if (*crs == substitute_crs)
                    if (const auto found = m_rotation_sources.find(*crs);
                        found != m_rotation_sources.end())
                        *crs = found->second;
        const auto method_name = m_method_names.find(row.method);
        // A method without a name in the dataset leaves the text empty, and so ends in the
        // no-transform message.
        if (row.found && code != 0 && method_name != m_method_names.end())
        {
            std::string method = general_method_keyword(row.method);
            if (method.empty())
                method = normalized_name("", method_name->second, 0);
            std::string head;
            parameter_map table;
            std::string files;
            const bool prepared = run(
                "SELECT parameter_code,parameter_value,param_value_file_ref,uom_code FROM "
                "epsg_coordoperationparamvalue WHERE coord_op_code=" +
                    std::to_string(code) + ";",
                [&](sqlite3_stmt* s) {
                    const epsg_code parameter = sqlite3_column_int(s, 0);
                    double value = sqlite3_column_double(s, 1);
                    const std::string file = column_text(s, 2);
                    const epsg_code unit = sqlite3_column_int(s, 3);
                    const std::string key = parameter_key(parameter);
                    if (!file.empty())
                    {
                        // The GEOGTRAN form has no separate place for files, so the file name
                        // itself becomes the parameter name, with a value of 0.
                        if (form == geogtran_form)
                            table[file] = 0.0;
                        else if (form == param_mt_form)
                        {
                            const std::string keyword = key.empty()
                                                            ? keyword_of_file(file)
                                                            : normalized_name("", key, 2);
                            if (keyword.empty())
                                messages += "Parameter not found. ";
                            else
                                files += kw::PARAMETER + kw::open_square + quote(keyword) +
                                         kw::comma_text + quote(file) + kw::close_square +
                                         kw::comma_text;
                        }
                        return;
                    }
                    if (key.empty())
                        return;
                    // Sexagesimal values pack degrees, minutes and seconds into one number, so a
                    // plain factor cannot convert them and they are unpacked first.
                    if (unit == sexagesimal_dms_unit)
                        value = sexagesimal_dms_to_degrees(value);
                    else if (unit == sexagesimal_dmss_unit)
                        value = sexagesimal_dmss_to_degrees(value);
                    const unit_rule rule = general_unit_rule(parameter);
                    value = in_target_unit(value, unit, rule.target_unit);
                    std::string keyword = key;
                    if (form == param_mt_form)
                        if (const auto alias = m_parameter_aliases.find(key);
                            alias != m_parameter_aliases.end())
                            keyword = alias->second;
                    // This comes after the alias lookup so that the offset words win over an
                    // alias. The general rule has no target unit for these parameters, so their
                    // conversion happens here.
                    if (const offset_form offset = geographic_offset_form(row.method, parameter);
                        form == param_mt_form && offset.keyword != nullptr)
                    {
                        keyword = *offset.keyword;
                        value = in_target_unit(value, unit, offset.target_unit);
                    }
                    // In reverse, a value of 89.5 is written as -89.5, while a parameter whose
                    // rule does not follow the direction stays as it is. Two rows with the same
                    // keyword leave the later value.
                    table[keyword] = rule.follows_direction ? value * direction : value;
                });
            if (prepared)
            {
                // The CRSs change places together with the signs above; doing one without the
                // other would describe a different transformation.
                const bool reversed = direction < 0.0;
                text = transformation_head(form, row.name, reversed ? row.target : row.source,
                                           reversed ? row.source : row.target, method,
                                           messages) +
                       files + transformation_tail(form, table, row.accuracy, row.method,
                                                   messages);
            }
        }
    }
    // The failures above, be it a closed database, an unknown code, an unnamed method or a failed
    // query, all arrive here as empty text.
    if (text.empty())
    {
        messages += no_transform;
        return {};
    }
    return text + authority_text(code) + kw::close_square;
}

std::string epsg_dataset::geocentric_transformation_to_wkt(epsg_code code, int form,
                                                           std::string& messages)
{
    // This runs both directly and from within write_transformation_wkt, which already holds the
    // lock.
    const std::lock_guard lock(m_mutex);
    if (code < 0)
        code = -code;
    std::string text;
    if (m_db && code != 0)
    {
        transformation_row_values row;
        transformation_row(code, row);
        if (row.found && m_method_names.count(row.method) != 0)
        {
            parameter_map table;
            const bool prepared = run(
                "SELECT parameter_code,parameter_value,uom_code FROM "
                "epsg_coordoperationparamvalue WHERE coord_op_code=" +
                    std::to_string(code) + ";",
                [&](sqlite3_stmt* s) {
                    const epsg_code parameter = sqlite3_column_int(s, 0);
                    std::string keyword = parameter_key(parameter);
                    // The PARAM_MT form uses the library's aliases, while the other form keeps the
                    // dataset's parameter names.
                    if (form == param_mt_form)
                        keyword = aliased_name(keyword);
                    // Rows here are read as numbers only; no grid file column is fetched.
                    table[keyword] = in_target_unit(sqlite3_column_double(s, 1),
                                                    sqlite3_column_int(s, 2),
                                                    geocentric_parameter_unit(parameter));
                });
            if (prepared)
                text = transformation_head(form, row.name, row.source, row.target,
                                           geocentric_method_keyword(row.method), messages) +
                       transformation_tail(form, table, row.accuracy, row.method, messages);
        }
    }
    if (text.empty())
    {
        messages += no_transform;
        return {};
    }
    return text + authority_text(code) + kw::close_square;
}

} // namespace Kve::geo2

namespace Kve::geo2
{

// Takes the parameter list from the method's usage rows instead of from a published
// transformation, so the name and both CRSs must come from the caller.
std::string epsg_dataset::method_template_to_wkt(const std::string& name, int form,
                                                 epsg_code method_code, epsg_code source,
                                                 epsg_code target, std::string& messages)
{
    const std::lock_guard lock(m_mutex);
    const std::string method = transformation_method_keyword(method_code);
    std::vector<epsg_code> parameters;
    bool prepared = false;
    if (!method.empty() && m_db)
    {
        const cached_statement statement = prepare_kept(
            m_db, "SELECT parameter_code FROM epsg_coordoperationparamusage WHERE "
                  "coord_op_method_code=?;");
        prepared = static_cast<bool>(statement);
        if (prepared)
            sqlite3_bind_int64(statement.get(), 1, method_code);
        // The codes are copied out first because the statement lives only within this block.
        while (prepared && sqlite3_step(statement.get()) == SQLITE_ROW)
            parameters.push_back(sqlite3_column_int64(statement.get(), 0));
    }
    if (!prepared)
    {
        messages += "No transform found. ";
        return {};
    }
    parameter_map table;
    // Parameters without a name in the dataset are skipped silently; the rest appear once each
    // with 0.0 to be filled in.
    for (const epsg_code parameter : parameters)
        if (const std::string key = parameter_key(parameter); !key.empty())
            table[form == param_mt_form ? aliased_name(key) : key] = 0.0;
    std::string text = transformation_head(form, name, source, target, method, messages);
    if (!table.empty())
        text += parameters_to_wkt(method_code, table, messages, 0);
    // The two closing brackets end PARAM_MT and the transformation. No authority follows for the
    // transformation, since a template has no code.
    if (form == param_mt_form)
        return text + wkt::keywords::PARAMETER + "[\"transformation_accuracy\"," +
               m_writer.format_number(0.0) + "]," + authority_text(method_code) + "]]";
    // Nothing follows the parameters in this form, so the comma they leave behind must go before
    // the closing bracket.
    if (!text.empty() && text.back() == ',')
        text.pop_back();
    return text + "]";
}

} // namespace Kve::geo2
