// The dataset's coordinate reference systems as WKT text, assembled element
// by element from their rows: GEOGCS, PROJCS, VERT_CS and COMPD_CS.

#include "geodesy/setup/epsg_dataset.h"

#include "geodesy/wkt/geodesy_names.h"
#include "geodesy/wkt/wkt_keywords.h"

#include <sqlite3.h>

#include <cstdio>

namespace Kve::geo2
{

namespace
{

namespace kw = wkt::keywords;

// Units written when the axes of a coordinate system give none: degrees for angular systems,
// metres for linear ones.
constexpr epsg_code degree_code = 9102;
constexpr epsg_code metre_code = 9001;

// SQLite returns a null pointer for a NULL column, from which a std::string must not be built. The
// text is copied because SQLite's own buffer lasts only until the next step or conversion.
std::string text_column(sqlite3_stmt* s, int column)
{
    const unsigned char* text = sqlite3_column_text(s, column);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

// A NULL column reads as 0, which the writers below take as "no such link".
epsg_code code_column(sqlite3_stmt* s, int column)
{
    return static_cast<epsg_code>(sqlite3_column_int(s, column));
}

// Leaves the bracket open and ends with a comma: the caller appends the inner elements and must
// add the closing bracket itself.
std::string opening(const std::string& keyword, const std::string& name)
{
    return keyword + kw::open_square + epsg_dataset::quote(name) + kw::comma_text;
}

} // namespace

// The buffer receives just the pair of quotes, two characters, and the text is inserted between
// them afterwards, so its length is not bound by the eight bytes. An empty text gives the bare
// pair, which parameters_to_wkt relies on.
std::string epsg_dataset::quote_format(const std::string& text)
{
    char buffer[8];
    const int size = std::snprintf(buffer, sizeof buffer, "\"%s\"", "");
    std::string out(buffer, static_cast<std::size_t>(size));
    out.insert(1, text);
    return out;
}

// Ends without a comma, so it can stand as the last element before a closing bracket. A caller
// that puts more after it adds the comma.
std::string epsg_dataset::authority_text(epsg_code code)
{
    return kw::AUTHORITY + kw::open_square + quote(names::epsg_authority) + kw::comma_text +
           quote(std::to_string(code)) + kw::close_square;
}

// An empty optional means that the dataset is closed or has no such code. Links that the row
// leaves NULL arrive as 0, for instance the datum of a projected CRS that takes it from its base.
std::optional<epsg_crs_row> epsg_dataset::crs_row(epsg_code code)
{
    std::optional<epsg_crs_row> row;
    if (!m_db)
        return row;
    run_with_code("SELECT coord_ref_sys_name,area_of_use_code,coord_ref_sys_kind,coord_sys_code,"
                  "datum_code,source_geogcrs_code,projection_conv_code,cmpd_horizcrs_code,"
                  "cmpd_vertcrs_code FROM epsg_coordinatereferencesystem "
                  "WHERE coord_ref_sys_code=?1;",
                  code, [&](sqlite3_stmt* s) {
                      if (row)
                          return;
                      // The fields are filled by position: the SELECT list, the column numbers
                      // here and the member order of epsg_crs_row must change together.
                      row = epsg_crs_row{text_column(s, 0), code_column(s, 1),
                                         text_column(s, 2), code_column(s, 3),
                                         code_column(s, 4), code_column(s, 5),
                                         code_column(s, 6), code_column(s, 7),
                                         code_column(s, 8)};
                  });
    return row;
}

std::optional<epsg_datum_row> epsg_dataset::datum_row(epsg_code code)
{
    std::optional<epsg_datum_row> row;
    if (!m_db)
        return row;
    // Not every copy of the dataset keeps the datum's scope.
    static const std::string with_scope =
        "SELECT datum_name,ellipsoid_code,prime_meridian_code,datum_scope FROM epsg_datum "
        "WHERE datum_code=?1;";
    // The constant '' keeps the column count at four, so one row reader serves both statements and
    // the scope is simply empty.
    static const std::string without_scope =
        "SELECT datum_name,ellipsoid_code,prime_meridian_code,'' FROM epsg_datum "
        "WHERE datum_code=?1;";
    // The flag is set by open(), which asks the table's schema once for the connection.
    run_with_code(m_datum_has_scope ? with_scope : without_scope,
                  code, [&](sqlite3_stmt* s) {
                      if (!row)
                          row = epsg_datum_row{text_column(s, 0), code_column(s, 1),
                                               code_column(s, 2), text_column(s, 3)};
                  });
    return row;
}

// The name goes to axes_to_wkt, which makes the axis texts and the unit from it. An unknown code
// or a closed dataset gives an empty name.
std::string epsg_dataset::coordinate_system_name(epsg_code code)
{
    std::string name;
    if (m_db)
        run_with_code("SELECT coord_sys_name FROM epsg_coordinatesystem WHERE coord_sys_code=?1;",
                      code, [&](sqlite3_stmt* s) { name = text_column(s, 0); });
    return name;
}

std::string epsg_dataset::crs_to_wkt(epsg_code code, int towgs84, int name_form,
                                     std::string& messages)
{
    // A TOWGS84 element is chosen by area, and the user's area changes with
    // every pair set up: such a text is written each time.
    if (towgs84 != 0)
        return write_crs_wkt(code, towgs84, name_form, messages);
    // The name form is part of the key because it changes the GEOGCS name and the projection name:
    // without it a text kept for one form would be returned for the other. close() drops the kept
    // texts.
    return kept_text({kept_crs_text, code, 0, name_form, 0}, messages,
                     [&](std::string& notes) { return write_crs_wkt(code, 0, name_form, notes); });
}

// Chooses the writer by the kind stored in the row. A missing row or a kind not listed here gives
// an empty text and adds no message. The writers get the row that was already read, except the
// vertical one, which reads it again because compound_crs_to_wkt calls it with just a code.
std::string epsg_dataset::write_crs_wkt(epsg_code code, int towgs84, int name_form,
                                        std::string& messages)
{
    const std::optional<epsg_crs_row> row = crs_row(code);
    if (!row)
        return {};
    if (row->kind == names::compound_kind)
        return compound_crs_to_wkt(code, towgs84, name_form, *row, messages);
    if (row->kind == names::vertical_kind)
        return vertical_crs_to_wkt(code, messages);
    if (row->kind == names::projected_kind)
        return projected_crs_to_wkt(code, towgs84, name_form, *row, messages);
    if (row->kind == names::geographic_2d_kind)
        return geographic_crs_to_wkt(code, 0, towgs84, name_form, *row, messages);
    if (row->kind == names::geographic_3d_kind || row->kind == names::geocentric_kind)
        return geographic_3d_crs_to_wkt(code, 0, towgs84, *row, messages);
    return {};
}

// Writes the name, datum, prime meridian, unit and authority in that order. The area is 0 for a
// CRS written on its own; projected_crs_to_wkt passes the area of the projected CRS, so that
// datum_to_wkt works with that one. Without a datum row just the name and the authority remain.
std::string epsg_dataset::geographic_crs_to_wkt(epsg_code code, epsg_code area, int towgs84,
                                                int name_form, const epsg_crs_row& row,
                                                std::string& messages)
{
    // Form 1 gives the prefixed and normalized name, any other form the dataset's own spelling.
    // The other writers normalize their names whatever the form.
    const std::string name =
        name_form == 1 ? normalized_name(m_name_prefixes[0], row.name, m_name_style) : row.name;
    std::string text = opening(kw::GEOGCS, name);
    if (const std::optional<epsg_datum_row> datum = datum_row(row.datum))
    {
        text += datum_to_wkt(row.datum, code, area, towgs84, *datum, messages) + kw::comma_text;
        epsg_code unit = 0;
        // Called for the unit it sets: the axis text is dropped on purpose, since a 2D GEOGCS is
        // written without AXIS elements. It has to come before uom_to_wkt below.
        axes_to_wkt(coordinate_system_name(row.coordinate_system), unit, messages);
        text += prime_meridian_text(datum->meridian, messages);
        text += uom_to_wkt(unit != 0 ? unit : degree_code, messages) + kw::comma_text;
    }
    return text + authority_text(code) + kw::close_square;
}

// The unit is fixed to degrees here, whatever the axes state; geocentric_crs_to_wkt takes the
// axes' unit and falls back to metres.
std::string epsg_dataset::geographic_3d_crs_to_wkt(epsg_code code, epsg_code area, int towgs84,
                                                   const epsg_crs_row& row,
                                                   std::string& messages)
{
    return geodetic_3d_text(code, area, towgs84, row, messages, false, degree_code);
}

std::string epsg_dataset::geocentric_crs_to_wkt(epsg_code code, epsg_code area, int towgs84,
                                                const epsg_crs_row& row, std::string& messages)
{
    return geodetic_3d_text(code, area, towgs84, row, messages, true, metre_code);
}

// Shared body of the two writers above. Unlike the 2D text it includes the axes, between the prime
// meridian and the unit.
std::string epsg_dataset::geodetic_3d_text(epsg_code code, epsg_code area, int towgs84,
                                           const epsg_crs_row& row, std::string& messages,
                                           bool unit_of_axes, epsg_code default_unit)
{
    std::string text = opening(kw::GEOGCS, normalized_name(m_name_prefixes[0], row.name,
                                                           m_name_style));
    if (const std::optional<epsg_datum_row> datum = datum_row(row.datum))
    {
        text += datum_to_wkt(row.datum, code, area, towgs84, *datum, messages) + kw::comma_text;
        epsg_code unit = 0;
        const std::string axes =
            axes_to_wkt(coordinate_system_name(row.coordinate_system), unit, messages);
        text += prime_meridian_text(datum->meridian, messages) + axes;
        // The default unit also applies when unit_of_axes is set but the axes gave no unit, which
        // leaves the variable at 0.
        text += uom_to_wkt(unit_of_axes && unit != 0 ? unit : default_unit, messages) +
                kw::comma_text;
    }
    return text + authority_text(code) + kw::close_square;
}

// Returns the element with its trailing comma, or nothing at all, so the caller can append it
// without testing. A meridian that is not found leaves the element out and adds a message, but the
// CRS is still written.
std::string epsg_dataset::prime_meridian_text(epsg_code code, std::string& messages) const
{
    datum_meridian meridian;
    if (get_meridian(code, "", meridian))
        return m_writer.prime_meridian_to_text(meridian, unit_of_measure::degree()) +
               kw::comma_text;
    messages += "No prime m found. ";
    return {};
}

// Builds the text in the order GEOGCS, PROJECTION, parameters with the unit, optional axes,
// authority. Each inner piece brings its own trailing comma, so the authority can follow whichever
// came last. A failure discards everything written so far.
std::string epsg_dataset::projected_crs_to_wkt(epsg_code code, int towgs84, int name_form,
                                               const epsg_crs_row& row, std::string& messages)
{
    const std::string name = normalized_name(m_name_prefixes[1], row.name, m_name_style);
    std::string text = opening(kw::PROJCS, name);
    const std::optional<epsg_crs_row> base = crs_row(row.base);
    // Adds the reason to the messages and yields the empty text that stands for failure, so each
    // error exit is a single return.
    const auto fail = [&](const char* message) {
        messages += message;
        return std::string();
    };
    if (!base)
        return fail("Geographic system not found.");
    // The area handed down is that of the projected CRS, not of its base, so a datum shift is
    // looked for where the projected coordinates are used.
    const std::string base_text =
        geographic_crs_to_wkt(row.base, row.area, towgs84, name_form, *base, messages);
    if (base_text.empty())
        return fail("Error in Geographic system. ");
    text += base_text + kw::comma_text;
    // The map was filled by load_conversions_and_methods and holds operations of type "conversion"
    // only.
    const auto method = m_conversion_methods.find(row.conversion);
    if (method == m_conversion_methods.end())
        return fail("projection conversion has no matching method. ");
    const epsg_code method_code = method->second;
    // A conversion row without a method is stored with method 0, which has no name: its PROJCS
    // then holds just the GEOGCS and the authority. A named method for which no WKT projection
    // name is known fails instead.
    if (m_method_names.count(method_code) != 0)
    {
        const std::string projection = name_form == 1 ? projection_name_underscored(method_code)
                                                      : projection_name_spaced(method_code);
        if (projection.empty())
            return fail("projection not supported. ");
        text += kw::PROJECTION + kw::open_square + quote(projection) + kw::comma_text +
                authority_text(method_code) + kw::close_square + kw::comma_text;
        // Some conversions state their offsets in another length unit than
        // the CRS's axes: the text gives them in the axes' unit, since the
        // coordinates are.
        parameter_map parameters = conversion_parameters(row.conversion);
        epsg_code axes_unit = 0;
        const std::string axes =
            axes_to_wkt(coordinate_system_name(row.coordinate_system), axes_unit, messages);
        // axes_to_wkt must have run before this, since it sets axes_unit. The parameters are a
        // copy made for this text, so changing them here does not touch what other callers get.
        use_length_unit(axes_unit, parameters);
        // Angles stand in the unit of the GEOGCS they follow (grads for the
        // Paris-based systems).
        epsg_code base_unit = 0;
        axes_to_wkt(coordinate_system_name(base->coordinate_system), base_unit, messages);
        angles_in_unit(base_unit, parameters);
        // PROJ and GDAL read a polar stereographic "standard_parallel_1" as
        // variant A's latitude of origin: variant B's parallel goes under
        // the name they read as such.
        if (const auto parallel = parameters.find(kw::standard_parallel_1);
            method_code == 9829 && parallel != parameters.end())
        {
            // The new entry is written while the iterator still points at the old one; after the
            // erase it could no longer be read.
            parameters[kw::latitude_of_standard_parallel] = parallel->second;
            parameters.erase(kw::standard_parallel_1);
        }
        if (method_code == 1051)
            for (const auto& [epsg, word] : kw::michigan_parameter_words)
                if (const auto found = parameters.find(word); found != parameters.end())
                {
                    // The value is copied first because erasing the entry ends the iterator. The
                    // entry then returns under the other name of the pair.
                    const double value = found->second;
                    parameters.erase(found);
                    parameters[epsg] = value;
                }
        // Flag 1 asks for the UNIT element after the parameters. It comes from the UNIT entry of
        // the table, not from axes_unit directly.
        text += parameters_to_wkt(method_code, parameters, messages, 1);
        // Axes pointing west and south turn the signs of a method that has
        // no direction of its own (south orientated transverse Mercator):
        // the reader needs them. Other axes say nothing the method does not.
        if (axes.find(",WEST]") != std::string::npos && axes.find(",SOUTH]") != std::string::npos)
            text += axes;
    }
    return text + authority_text(code) + kw::close_square;
}

// The horizontal part is required and its absence ends in an empty text; the vertical part may be
// missing, and the text is then written without it.
std::string epsg_dataset::compound_crs_to_wkt(epsg_code code, int towgs84, int name_form,
                                              const epsg_crs_row& row, std::string& messages)
{
    std::string text =
        opening(kw::COMPD_CS, normalized_name(m_name_prefixes[3], row.name, m_name_style));
    const std::optional<epsg_crs_row> horizontal = crs_row(row.horizontal);
    if (!horizontal)
    {
        messages += "Horizontal system not found.";
        return {};
    }
    if (horizontal->kind == names::projected_kind)
        text += projected_crs_to_wkt(row.horizontal, towgs84, name_form, *horizontal, messages);
    else if (horizontal->kind == names::geographic_2d_kind)
        // The horizontal system's shift is the one of its own area, as its
        // own text and a projected horizontal system's have it.
        text += geographic_crs_to_wkt(row.horizontal, 0, towgs84, name_form, *horizontal,
                                      messages);
    else
    {
        messages += "No horizontal system added - may be an unsupported 3D CRS.";
        return {};
    }
    // The comma goes in front because the horizontal text ends with its bracket. When the vertical
    // text is empty neither is written, which avoids two commas in a row.
    if (const std::string vertical = vertical_crs_to_wkt(row.vertical, messages);
        !vertical.empty())
        text += kw::comma_text + vertical;
    return text + kw::comma_text + authority_text(code) + kw::close_square;
}

std::string epsg_dataset::vertical_crs_to_wkt(epsg_code code, std::string& messages)
{
    const std::optional<epsg_crs_row> row = crs_row(code);
    if (!row)
    {
        messages += "Vertical system not found.";
        return {};
    }
    // A vertical CRS needs both links to be described. This case gives an empty text without a
    // message, while an unknown code does add one.
    if (row->datum == 0 || row->coordinate_system == 0)
        return {};
    std::string text =
        opening(kw::VERT_CS, normalized_name(m_name_prefixes[2], row->name, m_name_style));
    text += vertical_datum_to_wkt(row->datum);
    epsg_code unit = 0;
    // axes_to_wkt also sets the unit used two steps later, so the axes have to be written before
    // the unit.
    text += kw::comma_text + axes_to_wkt(coordinate_system_name(row->coordinate_system), unit,
                                    messages);
    text += uom_to_wkt(unit != 0 ? unit : metre_code, messages) + kw::comma_text;
    return text + authority_text(code) + kw::close_square;
}

// Writes the elements in the table's own order, each with a trailing comma. An empty table adds a
// message and gives an empty text, which does not stop projected_crs_to_wkt.
std::string epsg_dataset::parameters_to_wkt(epsg_code, const parameter_map& table,
                                            std::string& messages, int unit_flag)
{
    if (table.empty())
    {
        messages += "No parameters. ";
        return {};
    }
    std::string text;
    for (const auto& [key, value] : table)
    {
        // The UNIT entry holds a unit code stored as a number, not a parameter value. It is
        // skipped here and written after the loop.
        if (key == kw::UNIT)
            continue;
        // The table holds numbers only, so a parameter that names a file has no text to give: an
        // empty quoted string stands in its place.
        const std::string written = key.find("file") != std::string::npos
                                        ? quote_format("")
                                        : m_writer.format_number(value);
        text += kw::PARAMETER + kw::open_square + quote(key) + kw::comma_text + written +
                kw::close_square + kw::comma_text;
    }
    // The stored number is turned back into a code, 9001.0 into 9001. A code that the loaded units
    // do not know is left out without a message.
    if (const auto unit = table.find(kw::UNIT); unit_flag != 0 && unit != table.end())
        if (const auto code = static_cast<epsg_code>(unit->second); m_units.count(code) != 0)
            text += uom_to_wkt(code, messages) + kw::comma_text;
    return text;
}

} // namespace Kve::geo2
