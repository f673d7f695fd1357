// TRANSFORM: the link between two geodetic datums of a set-up, with the
// two GEOGCS ends and the transformation's PARAM_MT.

#include "geodesy/definitions/transformation_definition.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/wkt/wkt_keywords.h"
#include "geodesy/wkt/wkt_writer.h"

namespace Kve::geo2::wkt
{

// Everything is built in local nodes and added to node at the very end, so a false return leaves
// node as it was.
bool wkt_writer::write_transformation_definition(coordinate_manager& manager,
                                                 const transformation_definition& definition,
                                                 wkt_object& node) const
{
    wkt_object step;
    // The false asks for a matrix transformation as a PARAM_MT rather than in TOWGS84 form. A
    // transformation of an unsupported class stops the whole definition here.
    if (!write_transformation(definition.get_transformation(), false, step))
        return false;
    // The definition holds its ends by name only; both names must be known to the manager, since
    // each GEOGCS is written from the full datum.
    const geodetic_datum* source = manager.find_datum(definition.source_end().name_ref());
    const geodetic_datum* target = manager.find_datum(definition.target_end().name_ref());
    if (source == nullptr || target == nullptr)
        return false;

    wkt_object transform;
    transform.set_keyword(keywords::TRANSFORM);
    transform.add_attribute(definition.name_ref());
    // Order carries the direction: source first, target second, then the method that leads from
    // one to the other.
    write_geographic_crs(*source, transform, true);
    write_geographic_crs(*target, transform, true);
    transform.add_child(std::move(step));
    write_authority(definition.authority_ref(), transform);
    node.add_child(std::move(transform));
    return true;
}

std::string wkt_writer::transformation_definition_to_text(coordinate_manager& manager,
                                                          const transformation_definition& definition) const
{
    return node_text([&](wkt_object& tree) { return write_transformation_definition(manager, definition, tree); });
}

} // namespace Kve::geo2::wkt
