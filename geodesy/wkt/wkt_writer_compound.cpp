// COMPD_CS of a geographic CRS and a vertical CRS, named after the
// coordinate manager's whole set-up.

#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/wkt/wkt_keywords.h"
#include "geodesy/wkt/wkt_writer.h"

namespace Kve::geo2::wkt
{

bool wkt_writer::write_geographic_compound_crs(coordinate_manager* manager,
                                               const vertical_datum& vertical,
                                               const geodetic_datum& datum, wkt_object& node) const
{
    // The name and authority come from the manager: without one there is
    // no compound CRS to write.
    if (manager == nullptr)
        return false;
    std::string name = manager->get_name(component::manager, true);
    if (name.empty())
    {
        name = datum.name_ref() + " + " + vertical.name_ref();
        manager->set_name(component::manager, name);
    }
    wkt_object compound;
    compound.set_keyword(keywords::COMPD_CS);
    compound.add_attribute(name);
    if (!write_geographic_crs(datum, compound, true) || !write_vertical_crs(vertical, compound, true))
        return false;
    write_authority(manager->get_authority(component::manager, true), compound);
    node.add_child(std::move(compound));
    return true;
}

} // namespace Kve::geo2::wkt
