// PROJCS: a geographic CRS, its map projection and the linear unit.

#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/operations/projection.h"
#include "geodesy/projections/axis_orientation.h"
#include "geodesy/projections/cassini_soldner.h"
#include "geodesy/projections/map_projection.h"
#include "geodesy/projections/transverse_mercator_south.h"
#include "geodesy/shifts/shift.h"
#include "geodesy/wkt/wkt_keywords.h"
#include "geodesy/wkt/wkt_writer.h"

namespace Kve::geo2::wkt
{

bool wkt_writer::write_projected_crs(coordinate_manager* manager, const projection& projected,
                                     const geodetic_datum& datum, const transformation* to_wgs84,
                                     wkt_object& node, bool full) const
{
    const map_projection* map = projected.map_transform();
    if (map == nullptr)
        return false;
    const projection_item& item = *map;
    std::string name = manager ? manager->get_name(component::projection, true) : std::string();
    if (name.empty())
    {
        name = datum.name_ref() + " / " + item.name();
        if (manager)
            manager->set_name(component::projection, name);
    }

    wkt_object crs;
    crs.set_keyword(keywords::PROJCS);
    crs.add_attribute(name);
    if (full)
    {
        write_geographic_crs(datum, crs, true, to_wgs84);
        write_projection(&item, crs, true);
        write_grid_shift(projected.correction_grid(), crs);
        const unit_of_measure& linear = manager ? manager->linear_unit() : item.linear_unit();
        write_unit(complete_unit_of_measure(linear, 1), crs);
        // Without axes a reader takes easting and northing: the grid of a
        // class that may point either way would come back negated. The
        // dataset's Cassini grids name the southing first.
        // A south orientated class without axes is read as westing and
        // southing: one that points east and north says so.
        const bool cassini = dynamic_cast<const cassini_soldner*>(map) != nullptr;
        const bool south_orientated = dynamic_cast<const transverse_mercator_south*>(map) != nullptr;
        if (item.get_orientation() == orientation_west_south && (cassini || south_orientated))
        {
            if (cassini)
                add_axis("Southing", "SOUTH", crs);
            add_axis("Westing", "WEST", crs);
            if (!cassini)
                add_axis("Southing", "SOUTH", crs);
        }
        else if (south_orientated)
        {
            add_axis("Easting", "EAST", crs);
            add_axis("Northing", "NORTH", crs);
        }
    }
    write_authority(projected.authority_ref(), crs);
    node.add_child(std::move(crs));
    return true;
}

std::string wkt_writer::projected_crs_to_text(coordinate_manager* manager, const projection& projected,
                                              const geodetic_datum& datum,
                                              const transformation* to_wgs84) const
{
    return node_text([&](wkt_object& tree) {
        return write_projected_crs(manager, projected, datum, to_wgs84, tree, true);
    });
}

} // namespace Kve::geo2::wkt
