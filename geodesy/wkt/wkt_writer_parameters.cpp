// The PARAMETER, AXIS and accuracy nodes every transformation and model
// node is made of, and the unit choices behind them.

#include "core/StringUtilities.h"
#include "geodesy/wkt/precision.h"
#include "geodesy/wkt/wkt_keywords.h"
#include "geodesy/wkt/wkt_writer.h"
#include "geodesy/wkt/wkt_writer_support.h"

namespace Kve::geo2::wkt
{

namespace
{

// A factor has to be strictly above this limit to count as usable, so zero and negative factors
// fail the test as well as tiny ones. `unit_or_default` and `present` share the limit and so agree
// on which factors are usable.
constexpr double smallest_factor = 1.5696105811844188e-11;

} // namespace

// A unit needs both a usable factor and a non-empty name to be kept. The fallback is returned
// without the same test, so callers must pass a complete one.
unit_of_measure unit_or_default(const unit_of_measure& unit, const unit_of_measure& fallback)
{
    return unit.factor() > smallest_factor && !unit.name_ref().empty() ? unit : fallback;
}

std::string wkt_writer::reformat_number(const std::string& text) const
{
    return format_number(Kve::string_to_double(text, 0.0));
}

unit_of_measure wkt_writer::complete_unit(const unit_of_measure& unit, std::int32_t type) const
{
    return complete_unit_of_measure(unit, type);
}

void wkt_writer::add_text_parameter(const std::string& name, const std::string& text,
                                    wkt_object& node) const
{
    wkt_object parameter = named_node(keywords::PARAMETER, name);
    // The text goes in as an attribute, just as the node's name does, while the numeric variants
    // add their content as a value.
    parameter.add_attribute(text);
    node.add_child(std::move(parameter));
}

void wkt_writer::add_number_parameter(const std::string& name, double x, wkt_object& node) const
{
    wkt_object parameter = named_node(keywords::PARAMETER, name);
    parameter.add_value(format_number(x));
    node.add_child(std::move(parameter));
}

void wkt_writer::add_unit_parameter(const std::string& name, double x, const unit_of_measure& unit,
                                    wkt_object& node) const
{
    wkt_object parameter = named_node(keywords::PARAMETER, name);
    parameter.add_value(wkt::format_number(x, unit_based_precision(unit, m_decimals)));
    write_unit(unit, parameter);
    node.add_child(std::move(parameter));
}

void wkt_writer::add_rate_parameter(const std::string& name, double x, const unit_of_measure& unit,
                                    wkt_object& node) const
{
    wkt_object parameter = named_node(keywords::PARAMETER, name);
    // Rates are small numbers, so three more decimals go into the precision than for the parameter
    // itself: with `m_decimals` at 4, 7 is passed.
    parameter.add_value(wkt::format_number(x, unit_based_precision(unit, m_decimals + 3)));
    write_unit(unit, parameter);
    node.add_child(std::move(parameter));
}

void wkt_writer::add_style_unit_parameter(const std::string& name, double x,
                                          const unit_of_measure& unit, wkt_object& node) const
{
    wkt_object parameter = named_node(keywords::PARAMETER, name);
    parameter.add_value(wkt::format_number(x, unit_based_precision(unit, m_decimals)));
    // Only the unit node depends on the style. The number is neither converted nor rounded
    // differently without it, so in the other styles it still stands in `unit`.
    if (m_style == 1)
        write_unit(unit, parameter);
    node.add_child(std::move(parameter));
}

void wkt_writer::add_unit_only_parameter(const std::string& name, const unit_of_measure& unit,
                                         wkt_object& node) const
{
    wkt_object parameter = named_node(keywords::PARAMETER, name);
    write_unit(unit, parameter);
    node.add_child(std::move(parameter));
}

void wkt_writer::add_accuracy(double x, const unit_of_measure& unit, wkt_object& node) const
{
    // A negative accuracy means there is none to write, and the node is left out entirely. Zero is
    // a real value and is written.
    if (x < 0.0)
        return;
    wkt_object parameter = named_node(keywords::PARAMETER, keywords::transformation_accuracy);
    parameter.add_value(format_number(x));
    write_unit(unit, parameter);
    node.add_child(std::move(parameter));
}

void wkt_writer::add_axis(const std::string& name, const std::string& direction,
                          wkt_object& node) const
{
    wkt_object axis;
    axis.set_keyword(keywords::AXIS);
    axis.add_attribute(name);
    axis.add_value(direction);
    node.add_child(std::move(axis));
}

} // namespace Kve::geo2::wkt

namespace Kve::geo2::wkt
{

wkt_object named_node(const std::string& keyword, const std::string& name)
{
    wkt_object node;
    node.set_keyword(keyword);
    node.add_attribute(name);
    return node;
}

// With a value of 2, an own factor of 0.3048 but no name, and a fallback factor of 0.01, the
// result is 2 * 0.3048 / 0.01 = 60.96 in the fallback unit.
presented present(double value, const unit_of_measure& own, const unit_of_measure& fallback)
{
    if (own.factor() > smallest_factor && !own.name_ref().empty())
        return {value, own};
    // A factor without a name cannot be written as a unit but still converts the value to the base
    // unit. Without a usable factor the value is taken to be in the base unit already.
    const double base = own.factor() > smallest_factor ? value * own.factor() : value;
    // The fallback's factor is a divisor here and is not tested, so it must not be zero.
    return {base / fallback.factor(), fallback};
}

} // namespace Kve::geo2::wkt
