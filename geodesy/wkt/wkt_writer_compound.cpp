// COMPD_CS of a geographic or projected CRS and a vertical CRS, named
// after the coordinate manager's whole set-up.

#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/projections/map_projection.h"
#include "geodesy/wkt/wkt_keywords.h"
#include "geodesy/wkt/wkt_writer.h"

namespace Kve::geo2::wkt
{

// The compound is assembled locally and moved into node only after both CRS children succeed, so a
// false return leaves node as it was. A name made on the way stays in the manager even then,
// because it is stored before the children are built.
bool wkt_writer::write_geographic_compound_crs(coordinate_manager* manager,
                                               const vertical_datum& vertical,
                                               const geodetic_datum& datum, wkt_object& node,
                                               const transformation* to_wgs84) const
{
    // The name and authority come from the manager: without one there is
    // no compound CRS to write.
    if (manager == nullptr)
        return false;
    std::string name = manager->get_name(component::manager, true);
    if (name.empty())
    {
        // Datum "WGS 84" with vertical "EGM96 height" gives "WGS 84 + EGM96 height". Once stored,
        // a later call that gets this name back skips the branch and keeps it.
        name = datum.name_ref() + " + " + vertical.name_ref();
        manager->set_name(component::manager, name);
    }
    wkt_object compound;
    compound.set_keyword(keywords::COMPD_CS);
    compound.add_attribute(name);
    // The short circuit also fixes the order: the horizontal CRS is appended first and the
    // vertical one second, as COMPD_CS expects.
    if (!write_geographic_crs(datum, compound, true, to_wgs84) ||
        !write_vertical_crs(vertical, compound, true))
        return false;
    write_authority(manager->get_authority(component::manager, true), compound);
    node.add_child(std::move(compound));
    return true;
}

// The compound's name is settled before the PROJCS is written. That order matters, because
// write_projected_crs can store a projection name in the manager, and the lookup below would then
// see that name instead of the one the set-up came with.
bool wkt_writer::write_projected_compound_crs(coordinate_manager* manager, const vertical_datum& vertical,
                                              const projection& projected, const geodetic_datum& datum,
                                              const transformation* to_wgs84, wkt_object& node) const
{
    if (manager == nullptr)
        return false;
    std::string name = manager->get_name(component::manager, true);
    if (name.empty())
    {
        // The projected CRS's name as its PROJCS gets it: the set-up's
        // projected name holds the datum already.
        name = manager->get_name(component::projection, true);
        // The map projection may be null. With one, datum "ETRS89" and projection "UTM 32" give
        // "ETRS89 / UTM 32"; without one, the datum name stands alone.
        const map_projection* map = projected.map_transform();
        if (name.empty())
            name = map ? datum.name_ref() + " / " + static_cast<const projection_item&>(*map).name()
                       : datum.name_ref();
        // Added to whichever base name was chosen, for example "ETRS89 / UTM 32 + NN2000". An
        // unnamed vertical datum adds nothing, so no dangling " + " is left.
        if (!vertical.name_ref().empty())
            name += " + " + vertical.name_ref();
        manager->set_name(component::manager, name);
    }
    wkt_object compound;
    compound.set_keyword(keywords::COMPD_CS);
    compound.add_attribute(name);
    write_projected_crs(manager, projected, datum, to_wgs84, compound, true);
    write_vertical_crs(vertical, compound, true);
    // This authority identifies the whole set-up, not either part, and comes last, after both CRS
    // children.
    write_authority(manager->get_authority(component::manager, true), compound);
    node.add_child(std::move(compound));
    return true;
}

// Asking for the text can change the manager: the writer stores a generated compound name in it. A
// null manager gives an empty string.
std::string wkt_writer::projected_compound_crs_to_text(coordinate_manager* manager,
                                                       const vertical_datum& vertical,
                                                       const projection& projected,
                                                       const geodetic_datum& datum,
                                                       const transformation* to_wgs84) const
{
    return node_text([&](wkt_object& tree) {
        return write_projected_compound_crs(manager, vertical, projected, datum, to_wgs84, tree);
    });
}

std::string wkt_writer::geographic_compound_crs_to_text(coordinate_manager* manager,
                                                        const vertical_datum& vertical,
                                                        const geodetic_datum& datum,
                                                        const transformation* to_wgs84) const
{
    // Capturing by reference is enough, since node_text runs the lambda before it returns. Here
    // the tree comes before to_wgs84, the reverse of the projected writer's order.
    return node_text([&](wkt_object& tree) {
        return write_geographic_compound_crs(manager, vertical, datum, tree, to_wgs84);
    });
}

} // namespace Kve::geo2::wkt
