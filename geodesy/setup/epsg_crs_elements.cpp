// The elements CRS texts are assembled from: DATUM (with TOWGS84 and
// SPHEROID), VERT_DATUM, UNIT and the AXIS elements, which the dataset
// keeps only as the wording of the coordinate system's name.

#include "geodesy/setup/epsg_dataset.h"

#include "core/TextTrim.h"
#include "geodesy/wkt/wkt_keywords.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace Kve::geo2
{

namespace
{

namespace kw = wkt::keywords;

// Builds the datum, vertical datum, unit and axis texts of a CRS and reads the seven Helmert
// values behind TOWGS84. datum_to_wkt asks towgs84_to_wkt for the shift, which picks an operation
// and lets towgs84_values read and convert its rows. axes_to_wkt works on the coordinate system's
// name alone: it splits the sentences, pairs axis names with directions and hands the unit's
// wording to unit_code_of_words. A shift, spheroid or unit that cannot be found adds a sentence to
// the caller's messages instead of stopping the work.
std::string trimmed(const std::string& text)
{
    return Kve::TrimText(text, Kve::kCSpaceBlanks);
}

/// Pieces between the separator, empty ones kept.
std::vector<std::string> split_keeping_empty(const std::string& text, char separator)
{
    // At least one piece comes back, since the rest after the last separator is added even when
    // empty: "a..b" split at '.' gives "a", "" and "b", and an empty text gives one empty piece.
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos;
         at = text.find(separator, start))
    {
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

/// Words between commas and blanks; runs of separators count as one.
std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::string word;
    for (const char c : text)
    {
        if (c == ',' || c == ' ')
        {
            if (!word.empty())
                out.push_back(std::move(word));
            // A moved-from string has an unspecified value, so it is cleared before the next word
            // is collected.
            word.clear();
        }
        else
            word += c;
    }
    if (!word.empty())
        out.push_back(std::move(word));
    return out;
}

std::string lower(std::string text)
{
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

/// The TOWGS84 slot of a Helmert parameter, -1 for others.
int towgs84_slot(epsg_code parameter)
{
    // 8605 maps to slot 0 and 8611 to slot 6; slots 0 to 2 are treated as translations, 3 to 5 as
    // rotations and 6 as the scale.
    return parameter >= 8605 && parameter <= 8611 ? static_cast<int>(parameter - 8605) : -1;
}

} // namespace

std::string epsg_dataset::datum_to_wkt(epsg_code datum_code, epsg_code crs_code, epsg_code area,
                                       int towgs84, const epsg_datum_row& row,
                                       std::string& messages)
{
    // The order is name, TOWGS84, SPHEROID, authority. Each optional element brings its own
    // trailing comma, so leaving one out keeps the list well formed, and the authority closes it
    // without a comma.
    std::string text = kw::DATUM + kw::open_square +
                       quote(normalized_name(m_name_prefixes[4], row.name, m_name_style)) +
                       kw::comma_text;
    if (towgs84 != 0)
        if (const std::string element = towgs84_to_wkt(crs_code, area, messages); !element.empty())
            text += element + kw::comma_text;
    datum_ellipsoid ellipsoid;
    // A missing ellipsoid does not empty the result: the text is returned without SPHEROID, and
    // only the message tells the caller.
    if (get_ellipsoid(row.ellipsoid, "", ellipsoid))
        text += m_writer.spheroid_to_text(ellipsoid) + kw::comma_text;
    else
        messages += "No spheroid found. ";
    return text + authority_text(datum_code) + kw::close_square;
}

std::string epsg_dataset::vertical_datum_to_wkt(epsg_code datum_code)
{
    const std::optional<epsg_datum_row> row = datum_row(datum_code);
    if (!row)
        return {};
    // rfind with position 0 tests for a prefix, so a scope that mentions hydrography further on
    // still gets 2005.
    const std::string type = row->scope.rfind("Hydrography", 0) == 0 ? "2006" : "2005";
    return kw::VERT_DATUM + kw::open_square +
           quote(normalized_name(m_name_prefixes[2], row->name, m_name_style)) + kw::comma_text +
           type + kw::comma_text + authority_text(datum_code) + kw::close_square;
}

std::string epsg_dataset::uom_to_wkt(epsg_code code, std::string& messages) const
{
    const auto unit = m_units.find(code);
    if (unit == m_units.end())
    {
        messages += "Could not find units code. ";
        return {};
    }
    return m_writer.unit_to_text(unit->second);
}

std::string epsg_dataset::axes_to_wkt(const std::string& name, epsg_code& unit_code,
                                      std::string&) const
{
    // For "Axes: easting, northing (E,N). Orientations: east, north. UoM: m." the names become
    // easting and northing, the directions EAST and NORTH, and "m" is looked up as the unit. The
    // result is two AXIS elements, each followed by a comma, ready to be put before another
    // element. The unit code stays 0 when the name has no UoM sentence.
    unit_code = 0;
    std::vector<std::string> axis_names;
    std::vector<std::string> orientations;
    for (const std::string& sentence : split_keeping_empty(name, '.'))
    {
        const std::vector<std::string> parts = split_keeping_empty(sentence, ':');
        // Only sentences with exactly one colon carry a key and a value; this also drops the empty
        // piece after the final full stop.
        if (parts.size() != 2)
            continue;
        const std::string key = trimmed(parts[0]);
        std::string value = trimmed(parts[1]);
        if (key == "Axes" || key == "Axis")
        {
            // "(E,N)" abbreviates the names that precede it.
            if (const std::size_t bracket = value.find('('); bracket != std::string::npos)
                value.erase(bracket == 0 ? value.size() - 1 : bracket);
            axis_names = words(trimmed(value));
        }
        else if (key == "Orientation" || key == "Orientations")
            orientations = words(value);
        else if (key == "UoM")
            unit_code = unit_code_of_words(lower(value));
    }
    std::string text;
    // Names and directions are paired by position, and the shorter list sets the number of axes.
    for (std::size_t i = 0; i < axis_names.size() && i < orientations.size(); ++i)
        text += kw::AXIS + kw::open_square + quote(axis_names[i]) + kw::comma_text +
                upper(orientations[i]) + kw::close_square + kw::comma_text;
    return text;
}

epsg_code epsg_dataset::unit_code_of_words(std::string value) const
{
    // The value must arrive in lower case, as axes_to_wkt sends it, because the last step compares
    // it with lower-cased unit names. Names are tried from the exact wording to the singular to
    // the unit table.
    if (const epsg_code code = uom_code_by_name(value); code != 0)
        return code;
    // Plurals lose one final letter, so "degrees" is looked up as "degree" from here on.
    if (!value.empty() && value.back() == 's')
        value.pop_back();
    if (const epsg_code code = code_by_name(m_uom_codes, value); code != 0)
        return code;
    // The unit table's own spelling, whatever its case ("US survey foot").
    for (const auto& [code, unit] : m_units)
        if (lower(unit.name()) == value)
            return code;
    return 0;
}

std::string epsg_dataset::towgs84_to_wkt(epsg_code crs_code, epsg_code area,
                                         std::string& messages)
{
    std::string text;
    std::array<double, 7> values{};
    bool inverse = false;
    // The operation may run from the CRS or towards it, which the inverse flag reports. When the
    // signs are turned, zero is kept as plain 0.0, since negating it would print "-0".
    if (const epsg_code found = text_shift_operation(crs_code, area, inverse);
        found != 0 && towgs84_values(found, values))
    {
        // The seven values of the reverse turn all their signs: the
        // rotations are small enough for that to be the inverse.
        if (inverse)
            for (double& value : values)
                value = value == 0.0 ? 0.0 : -value;
        // Seven numbers of at most 19 characters, six commas, the keyword and the brackets come to
        // 148 characters, so the buffer is not filled.
        char buffer[256];
        // Twelve digits: "%g" keeps six, which cuts sub-millimetre and
        // micro-arc-second parts of the published values.
        std::snprintf(buffer, sizeof buffer,
                      "TOWGS84[%.12g,%.12g,%.12g,%.12g,%.12g,%.12g,%.12g]", values[0],
                      values[1], values[2], values[3], values[4], values[5], values[6]);
        text = buffer;
    }
    if (text.empty())
        messages += "No TOWGS84 found. ";
    return text;
}

bool epsg_dataset::towgs84_values(epsg_code operation_code, std::array<double, 7>& values)
{
    // Slots for which the operation has no row stay 0, so a three-parameter shift gets zero
    // rotations and scale.
    values.fill(0.0);
    if (!m_db)
        return false;
    // Values are converted to metres, arc-seconds and parts per million
    // from the unit each row names; coordinate-frame rotations (9607 and
    // its geocentric form 1032) turn into position-vector ones.
    return run_with_code(
        "SELECT coord_op_method_code,parameter_code,parameter_value,uom_code FROM "
        "epsg_coordoperationparamvalue WHERE coord_op_code=?1;",
        operation_code, [&](sqlite3_stmt* s) {
            const epsg_code method = sqlite3_column_int(s, 0);
            const int slot = towgs84_slot(sqlite3_column_int(s, 1));
            if (slot < 0)
                return;
            double value = sqlite3_column_double(s, 2);
            const epsg_code unit_code = sqlite3_column_int(s, 3);
            // Stored value times its unit's factor, divided by the wanted unit's factor: 2 in a
            // unit of 1e-6 radians becomes 2e-6 / 4.848e-6, about 0.4125 arc-seconds.
            const epsg_code wanted = slot < 3 ? 9001 : slot < 6 ? 9104 : 9202;
            unit_of_measure unit;
            unit_of_measure target;
            if (unit_code != wanted && find_unit(unit_code, unit) && find_unit(wanted, target) &&
                target.factor() != 0.0)
                value = value * unit.factor() / target.factor();
            // Only the rotations change sign between the two conventions; translations and scale
            // are the same in both.
            if (slot >= 3 && slot < 6 && (method == 9607 || method == 1032))
                value = -value;
            values[static_cast<std::size_t>(slot)] = value;
        });
}

} // namespace Kve::geo2
