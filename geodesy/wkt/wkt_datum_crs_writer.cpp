// The CRS of one geodetic datum of a set-up: the choice between PROJCS,
// GEOGCS and their COMPD_CS forms, the FITTED_CS of the local grid around
// it, and the CRS chosen by datum name and kind.

#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/wkt/wkt_keywords.h"
#include "geodesy/wkt/wkt_writer.h"

namespace Kve::geo2::wkt
{

namespace
{

/// The datum with the set-up's angular unit, so its GEOGCS shows the unit
/// the set-up works in; the datum's own unit when the set-up has none.
geodetic_datum with_manager_unit(const coordinate_manager& manager, const geodetic_datum& datum)
{
    // The unit is changed on a copy, so writing a CRS never alters the datum held by the manager.
    geodetic_datum copy(datum);
    const unit_of_measure& unit = manager.angular_unit();
    if (!unit.name_ref().empty() && unit.factor() > 1.5696105811844188e-11)
        copy.set_unit(complete_unit_of_measure(unit, 2));
    return copy;
}

} // namespace

// The answer depends on the manager's projection alone and is a single kind. write_crs_by_name
// compares it with the requested kinds to detect a request for the set-up's own form.
std::uint16_t crs_kind_flags(coordinate_manager& manager)
{
    return manager.get_map_projection() != nullptr ? crs_kinds::projected : crs_kinds::geographic;
}

// Writes into a scratch object first, so node stays untouched when the CRS cannot be written. The
// projection and vertical datum are both looked up by the datum's name and together select one of
// four forms: projected or geographic, each with or without heights.
bool wkt_writer::write_datum_crs(coordinate_manager& manager, const geodetic_datum& datum,
                                 const transformation* to_wgs84, wkt_object& node, bool no_local_wrap) const
{
    projection* projected = manager.projection_for(datum.name_ref());
    const vertical_datum* vertical = manager.find_vertical_datum(datum.name_ref());
    const geodetic_datum copy = with_manager_unit(manager, datum);

    wkt_object crs;
    bool written;
    // A projection without a map transform does not count, and the datum is then written as
    // geographic.
    if (projected != nullptr && projected->map_transform() != nullptr)
        written = vertical ? write_projected_compound_crs(&manager, *vertical, *projected, copy, to_wgs84, crs)
                           : write_projected_crs(&manager, *projected, copy, to_wgs84, crs, true);
    else
        written = vertical ? write_geographic_compound_crs(&manager, *vertical, copy, crs, to_wgs84)
                           : write_geographic_crs(copy, crs, true, to_wgs84);
    // The test for children also protects the front() call below, which needs at least one.
    if (!written || crs.children().empty())
        return false;

    const engineering_datum& local = manager.get_engineering_datum();
    if (no_local_wrap || local.grid() == nullptr)
    {
        node.add_child(std::move(crs));
        return true;
    }
    return write_local_crs(&manager, local, crs.children().front(), node);
}

// The local grid belongs to the current datum only. With current index 1, index 1 may be wrapped
// in a FITTED_CS while index 0 is written without it. A negative or unknown index returns false.
bool wkt_writer::write_datum_crs_at(coordinate_manager& manager, std::int32_t index, wkt_object& node) const
{
    const geodetic_datum* datum = index >= 0 ? manager.get_datum(index) : nullptr;
    if (datum == nullptr)
        return false;
    return write_datum_crs(manager, *datum, nullptr, node, index != manager.current_datum_index());
}

// The survey datum can be written in the set-up's full form or as a bare projected or geographic
// CRS. Any other datum needs the geographic flag and is written without the local grid.
bool wkt_writer::write_crs_by_name(coordinate_manager& manager, const std::string& name, std::uint16_t kinds,
                                   wkt_object& node) const
{
    const geodetic_datum* current = manager.get_survey_datum();
    if (current != nullptr && name == current->name_ref())
    {
        const geodetic_datum* datum = manager.find_datum(name);
        if (datum == nullptr)
            return false;
        // Only an exact match gives the full form with heights and local grid. A request for both
        // kinds matches neither single flag and falls through to the bare forms, where projected
        // is tried first and its failure does not fall back to geographic.
        if (kinds == crs_kind_flags(manager))
            return write_datum_crs(manager, *datum, nullptr, node, false);
        const geodetic_datum copy = with_manager_unit(manager, *datum);
        if ((kinds & crs_kinds::projected) != 0)
        {
            projection* projected = manager.projection_for(name);
            return projected != nullptr && projected->map_transform() != nullptr &&
                   write_projected_crs(&manager, *projected, copy, nullptr, node, true);
        }
        if ((kinds & crs_kinds::geographic) != 0)
            return write_geographic_crs(copy, node, true);
        return false;
    }
    const geodetic_datum* datum = manager.find_datum(name);
    if ((kinds & crs_kinds::geographic) == 0 || datum == nullptr)
        return false;
    return write_datum_crs(manager, *datum, nullptr, node, true);
}

// Puts base inside a FITTED_CS, with the grid's transform ahead of it. The transform is built
// first, so an unsupported grid fails before the manager's name or node has changed.
bool wkt_writer::write_local_crs(coordinate_manager* manager, const engineering_datum& local_grid,
                                 const wkt_object& base, wkt_object& node) const
{
    const engineering_grid* grid = local_grid.grid();
    wkt_object transform;
    if (grid == nullptr || !write_engineering_grid(grid, transform))
        return false;
    // The name comes from the manager, then from the local grid, and last from the grid's
    // parameters. A name found in the last two ways is stored in the manager, so later writes find
    // it there.
    std::string name = manager ? manager->get_name(component::engineering, true) : std::string();
    if (name.empty())
    {
        name = local_grid.name_ref();
        if (name.empty())
            name = "Local Grid " + local_grid_id(*grid);
        if (manager)
            manager->set_name(component::engineering, name);
    }

    wkt_object fitted;
    fitted.set_keyword(keywords::FITTED_CS);
    fitted.add_attribute(name);
    // Style 1 adds a DATUM, which has to come before the transform and the base CRS in the child
    // order.
    if (m_style == 1)
    {
        const authorized_index_item& identity = local_grid.datum_identity();
        wkt_object datum;
        datum.set_keyword(keywords::DATUM);
        datum.add_attribute(identity.name_ref());
        write_authority(identity.authority_ref(), datum);
        fitted.add_child(std::move(datum));
    }
    fitted.add_child(std::move(transform));
    fitted.add_child(base);
    node.add_child(std::move(fitted));
    return true;
}

std::string wkt_writer::datum_crs_to_text(coordinate_manager& manager, const geodetic_datum& datum,
                                          const transformation* to_wgs84) const
{
    return node_text([&](wkt_object& tree) { return write_datum_crs(manager, datum, to_wgs84, tree, false); });
}

} // namespace Kve::geo2::wkt
