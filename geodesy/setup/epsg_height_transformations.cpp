// Height transformations (geoid models and fixed vertical offsets) and
// time-dependent Helmert transformations frozen at one epoch, in the same
// TRANSFORM/GEOGTRAN shape as the other transformation texts.

#include "geodesy/setup/epsg_dataset.h"

#include "geodesy/wkt/wkt_keywords.h"

#include <sqlite3.h>

namespace Kve::geo2
{

namespace
{

namespace kw = wkt::keywords;

// Turns one EPSG transformation from the dataset into WKT-style text, either a height
// transformation or a time-dependent one reduced to a single epoch. Both writers make the code
// positive, load the operation with transformation_row, read its parameter rows and collect the
// numbers in a table that transformation_tail writes out. The text stays empty unless the
// operation row is found, the parameter query has run and the method is known, so an empty text
// stands for failure and adds a message. The writers hold m_mutex while they read;
// transformation_row takes no lock itself and relies on that.
constexpr epsg_code vertical_offset_method = 9616;
constexpr epsg_code vertical_offset_parameter = 8603;
constexpr epsg_code reference_epoch_parameter = 1047;
// Subtracting this from a parameter's code gives the code of its rate of change, for example 8605
// - 7565 = 1040.
constexpr epsg_code rate_code_distance = 7565;
// Epochs below this give an empty text without a message; 1980.0 itself is accepted.
constexpr double earliest_epoch = 1980.0;

bool ends_in(const std::string& text, const std::string& end)
{
    // The length test has to come first: the subtraction is unsigned and would wrap for a text
    // shorter than the ending. Letter case counts, so ".GTX" does not match ".gtx".
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

/// The geoid grid's format as its file name tells it; empty when unknown.
std::string grid_format_of(const std::string& file)
{
    if (ends_in(file, ".bin"))
        return "LLDLLD";
    if (ends_in(file, ".byn"))
        return "NRCan";
    if (ends_in(file, ".grd"))
        return "DSBB";
    if (ends_in(file, ".gtx"))
        return "GTX";
    return {};
}

// The node ends in a comma, so the caller has to append something after it.
std::string parameter_node(const std::string& keyword, const std::string& text)
{
    return kw::PARAMETER + kw::open_square + epsg_dataset::quote(keyword) + kw::comma_text +
           epsg_dataset::quote(text) + kw::close_square + kw::comma_text;
}

// A filled file marks a grid parameter, whose number is then not read.
struct parameter_row
{
    epsg_code code = 0;
    double value = 0.0;
    std::string file;
    epsg_code unit = 0;
};

} // namespace

bool epsg_dataset::transformation_row(epsg_code code, transformation_row_values& row)
{
    // Cleared first, so a reused row cannot carry found or other values over from an earlier
    // lookup.
    row = {};
    run("SELECT coord_op_name,source_crs_code,target_crs_code,area_of_use_code,"
        "coord_op_method_code,coord_op_accuracy FROM epsg_coordoperation WHERE "
        "coord_op_type='transformation' AND coord_op_code=" +
            std::to_string(code) + ";",
        [&](sqlite3_stmt* s) {
            // The indices follow the SELECT list, where 3 is the area of use; inserting a column
            // shifts those after it. A NULL accuracy reads as 0.0.
            row.name = normalized_name("", column_text(s, 0), m_name_style);
            row.source = sqlite3_column_int(s, 1);
            row.target = sqlite3_column_int(s, 2);
            row.method = sqlite3_column_int(s, 4);
            row.accuracy = sqlite3_column_double(s, 5);
            row.found = true;
        });
    return row.found && code != 0;
}

// A negative code asks for the reverse operation. That is honoured for fixed vertical offsets
// alone, by negating the offset and swapping the two CRSs; other methods keep their order and add
// a message.
std::string epsg_dataset::height_transformation_to_wkt(epsg_code code, int form,
                                                       bool to_geographic_2d,
                                                       std::string& messages)
{
    const std::lock_guard lock(m_mutex);
    double direction = code < 0 ? -1.0 : 1.0;
    if (code < 0)
        code = -code;
    transformation_row_values row;
    std::string text;
    if (m_db && transformation_row(code, row))
    {
        if (to_geographic_2d)
        {
            const epsg_code geographic =
                select_code("source_geogcrs_code", row.source, "coord_ref_sys_code",
                            "epsg_coordinatereferencesystem",
                            "coord_ref_sys_kind='geographic 2D' AND coord_ref_sys_code<32767");
            // Finding no 2D counterpart is not a failure: the original source CRS stays and the
            // message tells the caller.
            if (geographic != 0)
                row.source = geographic;
            else
                messages += "No corresponding geographic 2d CRS was found. ";
        }
        std::vector<parameter_row> rows;
        const bool prepared = run(
            "SELECT parameter_code,parameter_value,param_value_file_ref,uom_code FROM "
            "epsg_coordoperationparamvalue WHERE coord_op_code=" +
                std::to_string(code) + ";",
            [&](sqlite3_stmt* s) {
                rows.push_back({sqlite3_column_int64(s, 0), sqlite3_column_double(s, 1),
                                column_text(s, 2), sqlite3_column_int64(s, 3)});
            });
        const auto method_name = m_method_names.find(row.method);
        if (prepared && method_name != m_method_names.end())
        {
            std::string method = normalized_name("", method_name->second, 0);
            // Methods that start from a geographic 3D CRS share one name here; the grid's format
            // is told by a separate parameter node instead.
            if (method.find("Geographic3D_to") != std::string::npos)
                method = kw::Geoid_Height_Model;
            if (row.method == vertical_offset_method)
                method = kw::Fixed_Height_Offset;
            else
            {
                if (direction < 0.0)
                    messages += "Not Reversible. Original order used. ";
                // Resetting the sign keeps the CRS order below in step with the message just
                // given.
                direction = 1.0;
            }
            text = (form == param_mt_form   ? kw::TRANSFORM
                    : form == geogtran_form ? std::string("GEOGTRAN")
                                            : std::string()) +
                   kw::open_square + quote(row.name) + kw::comma_text;
            // PARAM_MT stays open so that the parameters follow inside it, while METHOD is closed
            // at once and the parameters come after it.
            if (form == param_mt_form)
                text += kw::PARAM_MT + kw::open_square + quote(method) + kw::comma_text;
            else if (form == geogtran_form)
                text += "METHOD" + kw::open_square + quote(method) + kw::close_square +
                        kw::comma_text;
            parameter_map table;
            std::string format;
            for (const parameter_row& parameter : rows)
            {
                if (!parameter.file.empty())
                {
                    if (form == param_mt_form)
                    {
                        // The file node is written per grid, but the format is kept for one pair
                        // of nodes after the loop; with several grids the last recognised format
                        // wins.
                        if (const std::string found = grid_format_of(parameter.file);
                            !found.empty())
                            format = found;
                        else
                            messages += "File format unknown. ";
                        text += parameter_node(kw::geoid_model_file, parameter.file);
                    }
                    else if (form == geogtran_form)
                        table[parameter.file] = 0.0;
                    continue;
                }
                std::string keyword = parameter_key(parameter.code);
                if (keyword.empty())
                    continue;
                double value = parameter.value;
                if (parameter.code == vertical_offset_parameter)
                {
                    keyword = kw::vertical_offset;
                    // Converted to metres (EPSG unit 9001) before the sign is applied: an offset
                    // of 0.5 m requested with a negative code is written as -0.5.
                    value = in_target_unit(value, parameter.unit, 9001) * direction;
                }
                if (form == param_mt_form)
                    if (const auto alias = m_parameter_aliases.find(keyword);
                        alias != m_parameter_aliases.end())
                        keyword = alias->second;
                table[keyword] = value;
            }
            if (!format.empty())
                text += parameter_node(kw::file_format, format) +
                        parameter_node(kw::interpolation_method, kw::spline);
            text += transformation_tail(form, table, row.accuracy, row.method, messages);
            // Direction can still be negative here for a fixed offset only, so the swap goes
            // together with the negated value.
            const bool reversed = direction < 0.0;
            text += crs_to_wkt(reversed ? row.target : row.source, 0, 0, messages) +
                    kw::comma_text +
                    crs_to_wkt(reversed ? row.source : row.target, 0, 0, messages) +
                    kw::comma_text;
        }
    }
    if (text.empty())
    {
        messages += "No transform found. ";
        return {};
    }
    // The code is positive by now, so a reversed offset carries the same authority code as the
    // forward one. The bracket closes the node opened before the name.
    return text + authority_text(code) + kw::close_square;
}

// Each written parameter becomes value + rate * (epoch - reference epoch). The sign of the code is
// dropped, so a negative code gives the same text as the positive one.
std::string epsg_dataset::transformation_at_epoch_to_wkt(epsg_code code, int form, double epoch,
                                                         std::string& messages)
{
    if (epoch < earliest_epoch)
        return {};
    const std::lock_guard lock(m_mutex);
    if (code < 0)
        code = -code;
    transformation_row_values row;
    std::string text;
    if (m_db && transformation_row(code, row))
    {
        // All rows first: the rates and the reference epoch apply whatever
        // order the dataset returns the rows in.
        std::map<epsg_code, double> values;
        const bool prepared = run(
            "SELECT parameter_code,parameter_value,param_value_file_ref,uom_code FROM "
            "epsg_coordoperationparamvalue WHERE coord_op_code=" +
                std::to_string(code) + ";",
            [&](sqlite3_stmt* s) {
                const epsg_code parameter = sqlite3_column_int64(s, 0);
                const double value = sqlite3_column_double(s, 1);
                // The reference epoch is a date and is kept as read; the others, rates included,
                // are converted so that a rate and its parameter can be added.
                values[parameter] =
                    parameter == reference_epoch_parameter
                        ? value
                        : in_target_unit(value, sqlite3_column_int64(s, 3),
                                         geocentric_parameter_unit(parameter));
            });
        if (prepared && m_method_names.count(row.method) != 0)
        {
            const std::string method = row.method == 1053   ? "Position_Vector"
                                       : row.method == 1056 ? "Coordinate_Frame"
                                                            : "";
            const auto reference = values.find(reference_epoch_parameter);
            // Without a reference epoch the elapsed time is 0 and the parameters keep their
            // dataset values.
            const double elapsed = reference == values.end() ? 0.0 : epoch - reference->second;
            parameter_map table;
            for (const auto& [parameter, value] : values)
            {
                // Rates and the reference epoch have codes up to 1047 and are already worked into
                // the results, so they get no entry of their own.
                if (parameter <= reference_epoch_parameter)
                    continue;
                std::string keyword = parameter_key(parameter);
                if (form == param_mt_form)
                    if (const auto alias = m_parameter_aliases.find(keyword);
                        alias != m_parameter_aliases.end())
                        keyword = alias->second;
                const auto rate = values.find(parameter - rate_code_distance);
                // A missing rate counts as 0. With value 0.5, rate 0.01, reference epoch 2000 and
                // epoch 2010 the result is 0.01 * 10 + 0.5 = 0.6.
                table[keyword] = (rate == values.end() ? 0.0 : rate->second) * elapsed + value;
            }
            text = transformation_head(form, row.name, row.source, row.target, method,
                                       messages) +
                   transformation_tail(form, table, row.accuracy, row.method, messages);
        }
    }
    if (text.empty())
    {
        messages += "No transform found. ";
        return {};
    }
    return text + authority_text(code) + kw::close_square;
}

} // namespace Kve::geo2
