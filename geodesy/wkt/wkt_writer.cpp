/*
 * Builds the four leaf nodes AUTHORITY, UNIT, SPHEROID and PRIMEM and turns each of them into
 * text. Each node writer fills a local child, gives it its optional parts and moves it into the
 * caller's node last, so a write that is declined leaves that node unchanged. The other three
 * writers call write_authority and ignore its result, because an absent authority just means no
 * AUTHORITY child. The text functions run the same writers on an empty tree through node_text,
 * which returns the first child's text, or an empty string when nothing was appended.
 */
#include "geodesy/wkt/wkt_writer.h"
#include "geodesy/wkt/wkt_writer_support.h"

#include "geodesy/wkt/precision.h"
#include "geodesy/wkt/wkt_keywords.h"

namespace Kve::geo2::wkt
{

std::string wkt_writer::format_number(double x, std::int32_t fixed) const
{
    // The wkt:: qualifier is needed: a plain call would find this two-argument member and never
    // reach the namespace function that takes the extra decimals.
    return wkt::format_number(x, fixed, m_decimals);
}

bool wkt_writer::write_authority(const authority& value, wkt_object& node) const
{
    if (value.code() <= 0 || value.name_ref().empty())
        return false;
    wkt_object child = named_node(keywords::AUTHORITY, value.name_ref());
    // The code goes in as a quoted attribute, giving AUTHORITY["EPSG","4326"], unlike the bare
    // numbers passed to add_value.
    child.add_attribute(std::to_string(value.code()));
    node.add_child(std::move(child));
    return true;
}

bool wkt_writer::write_unit(const unit_of_measure& unit, wkt_object& node) const
{
    const std::string& name = unit.name_ref();
    // The comparison is exact, so an unnamed unit of factor 0.3048 is still written, under the
    // placeholder name.
    if (name.empty() && unit.factor() == 1.0)
        return false;
    const std::string written = name == "metre"  ? std::string("meter")
                                : name.empty()   ? std::string("***UNKNOWN NAME***")
                                                 : name;
    wkt_object child = named_node(keywords::UNIT, written);
    child.add_value(format_number(unit.factor(), 16));
    write_authority(unit.authority_ref(), child);
    node.add_child(std::move(child));
    return true;
}

bool wkt_writer::write_spheroid(const datum_ellipsoid& ellipsoid, wkt_object& node) const
{
    wkt_object child = named_node(keywords::SPHEROID, ellipsoid.name_ref());
    const double a = ellipsoid.semi_major_axis();
    const double inverse_flattening = ellipsoid.inverse_flattening();
    const bool extended = m_style != 0;
    const double unit_factor = ellipsoid.unit().factor();
    // The axis is held in metres. With a = 6378137 and a foot of 0.3048, the extended style writes
    // 20925646.325459; a zero factor skips the division and keeps metres.
    child.add_value(extended && unit_factor != 0.0 ? format_number(a / unit_factor, 6)
                                                   : format_number(a, 4));
    child.add_value(format_number(inverse_flattening, 10));
    // The UNIT tells a reader how to take the axis above, so both depend on the same style test.
    if (extended)
        write_unit(ellipsoid.unit(), child);
    write_authority(ellipsoid.authority_ref(), child);
    node.add_child(std::move(child));
    return true;
}

bool wkt_writer::write_prime_meridian(const datum_meridian& meridian, const unit_of_measure&,
                                      wkt_object& node) const
{
    wkt_object child = named_node(keywords::PRIMEM, meridian.name_ref());
    // Dividing by the degree's factor gives degrees whatever the datum's angular unit is, which is
    // why the unit parameter stays unnamed.
    child.add_value(format_number(meridian.longitude() / unit_of_measure::degree().factor()));
    write_authority(meridian.authority_ref(), child);
    node.add_child(std::move(child));
    return true;
}

std::string wkt_writer::authority_to_text(const authority& value) const
{
    return node_text([&](wkt_object& tree) { return write_authority(value, tree); });
}

std::string wkt_writer::unit_to_text(const unit_of_measure& unit) const
{
    return node_text([&](wkt_object& tree) { return write_unit(unit, tree); });
}

std::string wkt_writer::spheroid_to_text(const datum_ellipsoid& ellipsoid) const
{
    return node_text([&](wkt_object& tree) { return write_spheroid(ellipsoid, tree); });
}

std::string wkt_writer::prime_meridian_to_text(const datum_meridian& meridian,
                                               const unit_of_measure& unit) const
{
    return node_text(
        [&](wkt_object& tree) { return write_prime_meridian(meridian, unit, tree); });
}

} // namespace Kve::geo2::wkt
