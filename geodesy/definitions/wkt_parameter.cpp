/*
 * Reads WKT PARAMETER and AUTHORITY nodes into plain records and builds PARAMETER nodes from a
 * name and a number. Names are normalised while the list is read, so the lookups can compare text
 * exactly; values stay text until value_in turns them into numbers and applies the units. The
 * functions share no state, and a failed lookup or read shows in the result, not in an exception
 * of their own.
 */
#include "geodesy/definitions/wkt_parameter.h"

#include "core/StringUtilities.h"
#include "geodesy/wkt/const_wkt_object_interface.h"
#include "geodesy/wkt/precision.h"
#include "geodesy/wkt/wkt_object.h"

#include <algorithm>
#include <locale>

namespace Kve::geo2
{
namespace
{

std::string Lower(std::string text)
{
    // A default-constructed locale is a copy of the global one, so the lowering follows the
    // program's global locale.
    const std::locale locale;
    for (char& c : text)
        c = std::tolower(c, locale);
    return text;
}

bool UnitDefined(const unit_of_measure& unit)
{
    // A fresh record has a unit of factor 1 without a name, so the name test is what marks that
    // unit as undefined.
    return unit.factor() > unit_factor_epsilon && !unit.name_ref().empty();
}

} // namespace

double wkt_parameter::value_in(const unit_of_measure& target) const
{
    const double number = Kve::string_to_double(value, 0.0);
    if (!UnitDefined(unit))
        return number;
    // A value of "2" with a unit factor of 0.3048 and a target factor of 1 gives 0.6096. The
    // target's factor must not be zero.
    return number * unit.factor() / target.factor();
}

wkt_parameter_list read_wkt_parameters(const std::vector<const wkt::const_wkt_object_interface*>& nodes)
{
    wkt_parameter_list list;
    for (const wkt::const_wkt_object_interface* node : nodes)
    {
        if (!node || !node->keyword_found_in("PARAMETER"))
            continue;
        wkt_parameter record;
        record.name = Lower(node->attribute_as_string(0));
        // "False Easting" is stored as "false_easting"; find_wkt_parameter lowers the wanted name
        // but leaves its blanks, so callers ask with underscores.
        std::replace(record.name.begin(), record.name.end(), ' ', '_');
        if (node->attribute_count() >= 2)
            record.value = node->attribute_as_string(1);
        if (const auto* unit = node->find_child("UNIT"))
            unit_from_wkt(*unit, record.unit);
        // A named unit keeps a record whose value text is empty; value_in then starts from 0.
        if (!record.name.empty() && (!record.value.empty() || UnitDefined(record.unit)))
            list.push_back(std::move(record));
    }
    return list;
}

wkt_parameter_list::const_iterator find_wkt_parameter(const wkt_parameter_list& list, const std::string& name)
{
    const std::string wanted = Lower(name);
    return std::find_if(list.begin(), list.end(), [&](const wkt_parameter& p) { return p.name == wanted; });
}

bool take_wkt_parameter(const wkt_parameter_list& list, const std::string& name, wkt_parameter& record)
{
    const auto found = find_wkt_parameter(list, name);
    if (found == list.end())
        return false;
    record.name = found->name;
    record.value = found->value;
    record.unit = found->unit;
    return true;
}

wkt_parameter wkt_parameter_or_empty(const wkt_parameter_list& list, const std::string& name)
{
    wkt_parameter record;
    // The result can be ignored because a miss leaves the record as constructed.
    take_wkt_parameter(list, name, record);
    return record;
}

bool read_wkt_authority(const wkt::const_wkt_object_interface& node, authority& value)
{
    if (!node.keyword_found_in("AUTHORITY") || node.attribute_count() != 2)
        return false;
    value = authority(node.attribute_as_string(0), node.attribute_as_int(1));
    return true;
}

bool find_wkt_authority(const std::vector<const wkt::const_wkt_object_interface*>& nodes, authority& value)
{
    // The first AUTHORITY node decides: if it is malformed the search ends with false, and later
    // ones are not tried.
    for (const wkt::const_wkt_object_interface* node : nodes)
        if (node && node->keyword_found_in("AUTHORITY"))
            return read_wkt_authority(*node, value);
    return false;
}

void make_wkt_parameter(wkt::wkt_object& node, const std::string& name, double value,
                        const wkt::precision& policy)
{
    node = wkt::wkt_object();
    node.set_keyword("PARAMETER");
    node.add_attribute(name);
    node.add_value(wkt::format_number(value, policy));
}

bool append_error(std::string& errors, const std::string& message)
{
    // The constant false lets a caller report and fail in one return statement.
    errors += message;
    return false;
}

bool is_ostn02_name(const std::string& text) { return Kve::string_contains(text, "ostn02", true); }
bool is_ostn15_name(const std::string& text) { return Kve::string_contains(text, "ostn15", true); }
bool is_hpgn_name(const std::string& text) { return Kve::string_contains(text, "hpgn", true); }

} // namespace Kve::geo2
