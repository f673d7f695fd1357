// The datum side of the WKT reader: GEOGCS, DATUM, SPHEROID, PRIMEM,
// AUTHORITY and UNIT children, METADATA and AREA, and the look-up of an
// ellipsoid or prime meridian by authority code in a list of texts.

#include "core/StringUtilities.h"
#include "geodesy/definitions/transformation.h"
#include "geodesy/wkt/wkt_builder.h"
#include "geodesy/wkt/wkt_keywords.h"

#include <numbers>

namespace Kve::geo2::wkt
{

namespace
{

/// The AUTHORITY child when it reads.
bool authority_of(const wkt_object& node, authority& value)
{
    // Callers use `value` only after a true answer; a missing and an unreadable AUTHORITY look the
    // same to them.
    const wkt_object* found = node.find_child(keywords::AUTHORITY);
    return found != nullptr && read_wkt_authority(*found, value);
}

} // namespace

// Without a readable AUTHORITY child the item is left as it is, so an item that already carries an
// authority keeps it.
void wkt_builder::read_authority_into(const wkt_object& node, authorized_item& item)
{
    authority value;
    if (authority_of(node, value))
        item.set_authority(value);
}

// A geodetic datum holds two identities: this one belongs to the DATUM node, while
// `read_authority_into` fills the one of the enclosing GEOGCS.
void wkt_builder::read_datum_authority_into(const wkt_object& node, datum_item& item)
{
    authority value;
    if (authority_of(node, value))
        item.datum_identity().set_authority(value);
}

bool wkt_builder::read_unit_into(const std::vector<wkt_object>& children, unit_item& item)
{
    const std::int32_t index = find_child_index(children, keywords::UNIT);
    if (index < 0)
        return true;
    // The unit is read into a local first, so a UNIT that fails leaves the item's unit unchanged.
    // The item's present unit supplies the type, angle or length, under which the node is read.
    unit_of_measure unit;
    if (!read_unit_node(children[static_cast<std::size_t>(index)], item.unit().type(), unit))
        return false;
    item.set_unit(unit);
    return true;
}

// Works in two passes: the UNIT is fetched first, because PRIMEM needs it and WKT1 writes UNIT
// after DATUM and PRIMEM. The second pass reads those two in text order and stops at the first
// that fails.
bool wkt_builder::read_geographic_datum(const wkt_object& given, geodetic_datum& datum,
                                        unit_of_measure& angular_unit,
                                        std::unique_ptr<transformation>& to_wgs84)
{
    const wkt_object& node = unwrap(given);
    if (!is_kind(node, keywords::GEOGCS))
        return fail("Not of type geog_cs. ");
    // The cast selects the identity of the whole GEOGCS; `read_datum` fills the separate datum
    // part.
    read_authority_into(node, static_cast<authorized_item&>(datum));
    datum.set_name(node.name_ref());

    // Whatever the caller passed in is overwritten; degrees hold when the GEOGCS has no UNIT.
    angular_unit = unit_of_measure::degree();
    const std::int32_t unit_index = find_child_index(node.children(), keywords::UNIT);
    if (unit_index >= 0)
        read_unit_node(node.children()[static_cast<std::size_t>(unit_index)], unit_type_angle,
                       angular_unit);

    bool ok = true;
    for (const wkt_object& child : node.children())
    {
        if (!ok)
            break;
        if (is_kind(child, keywords::DATUM))
            ok = read_datum(child, datum, to_wgs84);
        else if (is_kind(child, keywords::PRIMEM))
        {
            // Greenwich is only a starting value. The datum receives a meridian only after a
            // PRIMEM was read, so without one it keeps the meridian it came with.
            datum_meridian meridian = datum_meridian::greenwich();
            ok = read_prime_meridian(child, meridian, angular_unit);
            if (ok)
                datum.set_meridian(meridian);
        }
    }
    // This also runs after a failed child, so the datum gets its angular unit in either case.
    // `set_unit` comes before `complete_unit`, as it does for the ellipsoid and the meridian.
    datum.set_unit(angular_unit);
    datum.complete_unit();
    return ok;
}

bool wkt_builder::read_datum(const wkt_object& given, geodetic_datum& datum,
                             std::unique_ptr<transformation>& to_wgs84)
{
    // Cleared before the kind test, so that the caller never finds a transformation from an
    // earlier datum, even when this node is refused.
    to_wgs84.reset();
    const wkt_object& node = unwrap(given);
    if (!is_kind(node, keywords::DATUM))
        return fail("Not of type datum");
    read_datum_authority_into(node, datum);
    if (node.attribute_count() > 0)
        datum.datum_identity().set_name(node.name_ref());

    bool result = true;
    // TOWGS84 and CONCAT_MT share the one result `to_wgs84`. A CONCAT_MT that follows a TOWGS84
    // discards it, because `read_grid_transformation` starts by resetting its output.
    for (const wkt_object& child : node.children())
    {
        if (!result)
            break;
        if (is_kind(child, keywords::SPHEROID))
        {
            datum_ellipsoid ellipsoid = datum_ellipsoid::construct_wgs84();
            result = read_ellipsoid(child, ellipsoid);
            if (result)
                datum.set_ellipsoid(ellipsoid);
        }
        else if (is_kind(child, keywords::TOWGS84))
            result = read_towgs84(child, to_wgs84);
        else if (is_kind(child, keywords::CONCAT_MT))
            result = read_grid_transformation(child, to_wgs84);
    }
    return result;
}

// Attribute 0 is the name, 1 the semi-major axis and 2 the inverse flattening or semi-minor axis.
// Both refusals come before the first assignment, so a refused node leaves `ellipsoid` untouched.
bool wkt_builder::read_ellipsoid(const wkt_object& given, datum_ellipsoid& ellipsoid)
{
    const wkt_object& node = unwrap(given);
    if (!is_kind(node, keywords::SPHEROID))
        return fail("Not of type spheroid. ");
    if (node.attribute_count() < 3)
        return fail("Not enough parameters in ellipsoid. ");
    // Kept aside until the end: the assignment from `read` replaces the whole ellipsoid, and an
    // authority set earlier would go with it.
    authority value;
    const bool has_authority = authority_of(node, value);

    unit_of_measure linear = unit_of_measure::meter();
    if (const wkt_object* unit = node.find_child(keywords::UNIT))
    {
        read_unit_node(*unit, unit_type_length, linear);
        // Nothing in these readers sets this back to true, so it covers all ellipsoids read since
        // the caller last set it.
        ellipsoid_unit_implied = false;
    }
    // Axes are scaled to metres: with a UNIT factor of 0.3048, 20925000 becomes 6377940. An
    // inverse flattening is a ratio and stays unscaled. The test against 1000 uses the number as
    // written: 298.257 is a flattening, 6356752.3 an axis.
    const double factor = linear.factor();
    const double a = node.attribute_as_double(1);
    const double f = node.attribute_as_double(2);
    // A second number above 1000 cannot be an inverse flattening: it is the semi-minor axis.
    const datum_ellipsoid read =
        f > 1000.0 ? datum_ellipsoid(node.name_ref(),
                                     ellipsoid::construct_from_axes(a * factor, f * factor))
                   : datum_ellipsoid(node.name_ref(), a * factor, f);
    ellipsoid = read;
    ellipsoid.set_unit(linear);
    ellipsoid.complete_unit();
    if (has_authority)
        ellipsoid.set_authority(value);
    return true;
}

bool wkt_builder::read_prime_meridian(const wkt_object& given, datum_meridian& meridian,
                                      const unit_of_measure& angular_unit)
{
    const wkt_object& node = unwrap(given);
    if (!is_kind(node, keywords::PRIMEM))
        return fail("Not of type meridian. ");
    if (node.attribute_count() < 2)
        return fail("Not enough parameters in meridian. ");
    authority value;
    const bool has_authority = authority_of(node, value);
    // WKT1 writes the prime meridian in degrees whatever the GEOGCS's unit.
    const double longitude = node.attribute_as_double(1) * std::numbers::pi / 180.0;
    // The longitude is stored in radians, so 2.33722917 degrees becomes about 0.0407923.
    // `angular_unit` is attached afterwards and has no part in this conversion.
    meridian = datum_meridian(node.name_ref(), longitude);
    meridian.set_unit(angular_unit);
    meridian.complete_unit();
    if (has_authority)
        meridian.set_authority(value);
    return true;
}

bool wkt_builder::read_metadata(const wkt_object& tree, crs_metadata& record)
{
    const wkt_object* node =
        tree.keyword() == keywords::METADATA ? &tree : tree.find(keywords::METADATA);
    // Absent metadata is no error in the text, so nothing is added to `message`.
    if (node == nullptr)
        return false;
    record.name = node->name_ref();
    // The result is not used: metadata without an AREA still reads, although the sentence about
    // the area stays in `message`.
    read_area_of_use(*node, record.area);
    const wkt_parameter_list parameters = parameter_list_of(*node);
    // A missing parameter yields an empty text, so the record's old values are overwritten with
    // empty texts and zeros, not kept.
    const auto text = [&](const std::string& name)
    { return wkt_parameter_or_empty(parameters, name).value; };
    record.comment = text(keywords::meta_comment);
    record.timestamp = text(keywords::meta_timestamp);
    record.version = Kve::string_to_double(text(keywords::meta_version), 0.0);
    record.epoch = Kve::string_to_double(text(keywords::meta_t), 0.0);
    record.source = text(keywords::meta_source);
    record.code = Kve::string_to_int(text(keywords::meta_code), 0);
    return true;
}

bool wkt_builder::read_area_of_use(const wkt_object& node, area_of_use<double>& area)
{
    const wkt_object* area_node = node.keyword() == keywords::AREA ? &node : nullptr;
    if (area_node == nullptr)
        for (const wkt_object& child : node.children())
            if (child.keyword() == keywords::AREA)
            {
                area_node = &child;
                break;
            }
    // Without an AREA the box stays null too, so the one test below covers both cases and
    // `area_node` can be dereferenced after it.
    const wkt_object* box = nullptr;
    if (area_node != nullptr)
        for (const wkt_object& child : area_node->children())
            if (child.keyword() == keywords::BBOX)
            {
                box = &child;
                break;
            }
    if (box == nullptr)
        return fail("Failed to create area of use. ");
    // BBOX has no name, so its numbers start at attribute 0.
    area = area_of_use<double>(area_node->name_ref(), box->attribute_as_double(0),
                               box->attribute_as_double(1), box->attribute_as_double(2),
                               box->attribute_as_double(3));
    read_authority_into(*area_node, area);
    return true;
}

bool wkt_builder::find_authorized_definition(const std::string& keyword,
                                             const std::string& authority_name, std::int32_t code,
                                             const std::vector<std::string>& texts,
                                             wkt_object& found)
{
    for (const std::string& text : texts)
    {
        const wkt_object root(text);
        // A text may parse to a nameless list around the definition; then its first child is
        // taken, otherwise the root itself.
        const wkt_object& node =
            (!root.keyword().empty() || root.attribute_count() > 0 || root.children().empty())
                ? root
                : root.children().front();
        if (!is_kind(node, keyword))
            continue;
        // Every AUTHORITY child is tried, and name and code must both match. The first matching
        // text wins.
        for (const wkt_object& child : node.children())
        {
            authority value;
            if (is_kind(child, keywords::AUTHORITY) && read_wkt_authority(child, value) &&
                value.name_ref() == authority_name && value.code() == code)
            {
                // A copy is needed, because `node` refers into `root`, which ends with this turn
                // of the loop.
                found = node;
                return true;
            }
        }
    }
    return fail("Not enough parameters in authorized definition. ");
}

bool wkt_builder::read_authorized_ellipsoid(const std::vector<std::string>& texts,
                                            const std::string& authority_name, std::int32_t code,
                                            datum_ellipsoid& ellipsoid)
{
    wkt_object found;
    // When the look-up fails, the reader is not called and the caller's ellipsoid stays as it was.
    return find_authorized_definition(keywords::SPHEROID, authority_name, code, texts, found) &&
           read_ellipsoid(found, ellipsoid);
}

bool wkt_builder::read_authorized_prime_meridian(const std::vector<std::string>& texts,
                                                 const std::string& authority_name,
                                                 std::int32_t code, datum_meridian& meridian)
{
    wkt_object found;
    // A definition standing alone has no GEOGCS to supply an angular unit, so degrees are given.
    return find_authorized_definition(keywords::PRIMEM, authority_name, code, texts, found) &&
           read_prime_meridian(found, meridian, unit_of_measure::degree());
}

} // namespace Kve::geo2::wkt
