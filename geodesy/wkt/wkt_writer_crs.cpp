// The CRS nodes of one datum: GEOGCS with its DATUM, VERT_CS, and the
// AREA of an area of use.

#include "geodesy/wkt/wkt_keywords.h"
#include "geodesy/wkt/wkt_writer.h"
#include "geodesy/wkt/wkt_writer_support.h"

namespace Kve::geo2::wkt
{

namespace
{

/// Vertical datums whose name says depth count downwards; the test is
/// case-sensitive on purpose ("Depth" alone keeps the height axis).
bool is_depth_datum(const std::string& name)
{
    // A match anywhere in the name counts, so "Chart depth 2000" qualifies.
    return name.find("depth") != std::string::npos;
}

} // namespace

// With full false the node holds just the name and the authority, which is enough to refer to a
// CRS without defining it.
bool wkt_writer::write_geographic_crs(const geodetic_datum& datum, wkt_object& node, bool full,
                                      const transformation* to_wgs84) const
{
    wkt_object crs = named_node(keywords::GEOGCS, datum.name_ref());
    if (full)
    {
        write_datum(datum, crs, to_wgs84);
        write_prime_meridian(datum.meridian(), datum.unit(), crs);
        write_unit(datum.unit(), crs);
    }
    // This is the authority of the CRS itself, taken through geodetic_item. The DATUM child
    // carries a separate one from datum_identity(), so the two codes can differ.
    write_authority(datum.geodetic_item::authority_ref(), crs);
    node.add_child(std::move(crs));
    return true;
}

bool wkt_writer::write_datum(const geodetic_datum& datum, wkt_object& node,
                             const transformation* to_wgs84) const
{
    const authorized_index_item& identity = datum.datum_identity();
    wkt_object child = named_node(keywords::DATUM, identity.name_ref());
    write_spheroid(datum.ellipsoid(), child);
    // The result is ignored: a transformation that cannot be written leaves a DATUM without that
    // child, not a failure. It has to come between SPHEROID and AUTHORITY, the order WKT readers
    // expect.
    if (to_wgs84 != nullptr)
        write_transformation(to_wgs84, true, child);
    write_authority(identity.authority_ref(), child);
    node.add_child(std::move(child));
    return true;
}

bool wkt_writer::write_vertical_crs(const vertical_datum& datum, wkt_object& node,
                                    bool full) const
{
    wkt_object crs = named_node(keywords::VERT_CS, datum.name_ref());
    if (full)
    {
        const authorized_index_item& identity = datum.datum_identity();
        wkt_object datum_node = named_node(keywords::VERT_DATUM, identity.name_ref());
        // The same literal is written for every vertical datum, whether its axis is height or
        // depth.
        datum_node.add_value("2005");
        write_authority(identity.authority_ref(), datum_node);
        crs.add_child(std::move(datum_node));

        // The datum's own name decides, not the CRS name used for VERT_CS. Name and direction
        // follow from one flag, so the axis is either "depth" with DOWN or "height" with UP.
        const bool depth = is_depth_datum(identity.name_ref());
        wkt_object axis = named_node(keywords::AXIS, depth ? "depth" : "height");
        axis.add_value(depth ? keywords::DOWN : keywords::UP);
        crs.add_child(std::move(axis));
        write_unit(datum.unit(), crs);
    }
    // Written in the short form too, and after the UNIT in the full one, so AUTHORITY stays the
    // last child.
    write_authority(datum.geodetic_item::authority_ref(), crs);
    node.add_child(std::move(crs));
    return true;
}

bool wkt_writer::write_area(const area_of_use<double>& area, wkt_object& node) const
{
    // Negating the whole test also rejects NaN bounds, since any comparison with NaN is false.
    // Equal bounds pass, so a single point is a valid area, while west 170 with east -170 writes
    // nothing.
    if (!(area.east() >= area.west() && area.north() >= area.south()))
        return false;
    wkt_object child = named_node(keywords::AREA, area.name_ref().empty() ? "Area" : area.name_ref());
    wkt_object box;
    box.set_keyword(keywords::BBOX);
    // The order is both longitudes, then both latitudes, not corner by corner. Bounds of 4 to 31
    // east and 57 to 71 north give BBOX[4,31,57,71].
    for (double bound : {area.west(), area.east(), area.south(), area.north()})
        box.add_value(format_number(bound));
    child.add_child(std::move(box));
    write_authority(area.authority_ref(), child);
    node.add_child(std::move(child));
    return true;
}

std::string wkt_writer::geographic_crs_to_text(const geodetic_datum& datum, bool full) const
{
    // No transformation is passed, so the DATUM in this text has no TOWGS84.
    return node_text([&](wkt_object& tree) { return write_geographic_crs(datum, tree, full); });
}

std::string wkt_writer::vertical_crs_to_text(const vertical_datum& datum, bool full) const
{
    return node_text([&](wkt_object& tree) { return write_vertical_crs(datum, tree, full); });
}

std::string wkt_writer::datum_to_text(const geodetic_datum& datum) const
{
    return node_text([&](wkt_object& tree) { return write_datum(datum, tree); });
}

std::string wkt_writer::area_to_text(const area_of_use<double>& area) const
{
    // An area with reversed or NaN bounds comes back as an empty string.
    return node_text([&](wkt_object& tree) { return write_area(area, tree); });
}

} // namespace Kve::geo2::wkt
