#pragma once
// A WKT "PARAMETER" node read into a record (name, value text, unit), the
// lookups in a list of such records, the reading of "AUTHORITY" nodes and
// the building of a "PARAMETER" node; with the small name tests of grid
// model files that the WKT builder and the survey-database reader share.

#include "geodesy/definitions/unit_of_measure.h"

#include <string>
#include <vector>

namespace Kve::geo2
{

namespace wkt
{
class const_wkt_object_interface;
class wkt_object;
class precision;
} // namespace wkt

class wkt_parameter
{
public:
    /// Empty name and value; unit of factor 1, type 0, unnamed.
    wkt_parameter() : unit(1.0, 0) {}

    std::string name;
    std::string value;
    unit_of_measure unit;

    /// The value times the record's unit factor over the target's, when the
    /// record's unit is defined; else the plain value (0 when not a number).
    double value_in(const unit_of_measure& target) const;
};

using wkt_parameter_list = std::vector<wkt_parameter>;

/// Every PARAMETER node of the list with a name and a value (or a named
/// unit): the name in lower case with underscores for blanks.
wkt_parameter_list read_wkt_parameters(const std::vector<const wkt::const_wkt_object_interface*>& nodes);
/// The first record of the name (lower-cased, blanks kept), or end.
wkt_parameter_list::const_iterator find_wkt_parameter(const wkt_parameter_list& list, const std::string& name);
/// Copies the record of the name; false (record unchanged) when none.
bool take_wkt_parameter(const wkt_parameter_list& list, const std::string& name, wkt_parameter& record);
wkt_parameter wkt_parameter_or_empty(const wkt_parameter_list& list, const std::string& name);

/// An AUTHORITY node with exactly two attributes; false (unchanged) otherwise.
bool read_wkt_authority(const wkt::const_wkt_object_interface& node, authority& value);
/// The first AUTHORITY node of the list.
bool find_wkt_authority(const std::vector<const wkt::const_wkt_object_interface*>& nodes, authority& value);

/// A fresh PARAMETER node: the name (quoted) and the formatted value.
void make_wkt_parameter(wkt::wkt_object& node, const std::string& name, double value,
                        const wkt::precision& policy);

/// Appends the message to the builder's error text; false.
bool append_error(std::string& errors, const std::string& message);

bool is_ostn02_name(const std::string& text);
bool is_ostn15_name(const std::string& text);
bool is_hpgn_name(const std::string& text);

} // namespace Kve::geo2
