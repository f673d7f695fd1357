/*
 * Names the parts of a coordinate manager read from WKT, with EPSG names where an authority code
 * yields one and tidied or composed names elsewhere. coordinate_manager_from_wkt_named reads the
 * text and passes the manager to name_from_epsg_dataset, which works from the parts to the whole:
 * datums, projection method, projected CRS, transformation definitions, vertical datum, local grid
 * and finally the manager. Later steps compose their names from those set earlier, so the order
 * must be kept.
 */
#include "geodesy/setup/epsg_component_names.h"

#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/projections/map_projection.h"
#include "geodesy/wkt/catalogue_name.h"
#include "geodesy/wkt/wkt_builder.h"
#include "geodesy/wkt/wkt_writer.h"

namespace Kve::geo2
{

namespace
{

/// The projection's own name (the map projection is also a transform).
projection_item& own(map_projection& projection)
{
    return projection;
}

// Code 0 counts as complete; a negative code or an empty name does not.
bool is_complete(const authority& value)
{
    return value.code() >= 0 && !value.name_ref().empty();
}

// Stricter than is_complete: an authority such as "KVE" is complete, but its code must not be
// looked up in the EPSG dataset.
bool is_epsg(const authority& value)
{
    return value.code() >= 0 && value.name_ref() == "EPSG";
}

/// The name of the projection conversion, else the spaced name of its method.
std::string conversion_name(epsg_dataset& dataset, epsg_code conversion)
{
    const std::string name =
        dataset.select_text("coord_op_code", conversion, "coord_op_name", "epsg_coordoperation", "");
    if (!name.empty())
        return name;
    // Looked up with find, so a conversion without a known method gives an empty name.
    const auto method = dataset.conversion_methods().find(conversion);
    return method == dataset.conversion_methods().end()
               ? std::string()
               : dataset.projection_name_spaced(method->second);
}

// Works on a copy of the datum and swaps it in through replace_datum, because the manager hands
// out the datum as const.
void name_datum(epsg_dataset& dataset, coordinate_manager& manager, std::int32_t index)
{
    const geodetic_datum* datum = manager.get_datum(index);
    if (!datum)
        return;
    authority identity = datum->authority();
    // A datum without an authority is written out as a geographic CRS and identified from that
    // text. When this fails, the identity stays incomplete and the datum only gets tidied names.
    if (!is_complete(identity))
    {
        epsg_code code = 0;
        if (dataset.identify_wkt(wkt::wkt_writer().geographic_crs_to_text(*datum), code))
            identity = authority("EPSG", static_cast<std::int32_t>(code));
    }
    // replace_datum finds the datum by name, so the old name is saved before the copy is renamed.
    const std::string old_name = datum->name();
    if (!is_epsg(identity))
    {
        geodetic_datum copy(*datum);
        copy.set_name(display_name(datum->name()));
        copy.datum_identity().set_name(display_name(datum->datum_identity().name()));
        manager.replace_datum(old_name, copy);
        return;
    }
    // The identity is the code of a geographic CRS, not of a datum. For 4230 the name is "ED50";
    // the CRS leads to datum 6230, and that to ellipsoid 7022.
    const std::string name = dataset.crs_name(identity.code());
    // A code the dataset has no name for leaves the datum exactly as it was read.
    if (name.empty())
        return;
    geodetic_datum copy(*datum);
    copy.set_name(name);
    // The cast selects the setter of geodetic_item, which takes the CRS code; the datum code goes
    // to datum_identity() below.
    static_cast<geodetic_item&>(copy).set_authority(identity);
    if (const epsg_code d = dataset.crs_datum_code(identity.code()); d != 0)
    {
        copy.datum_identity().set_name(
            dataset.select_text("datum_code", d, "datum_name", "epsg_datum", ""));
        copy.datum_identity().set_authority(authority("EPSG", static_cast<std::int32_t>(d)));
        const epsg_code e = dataset.select_code("datum_code", d, "ellipsoid_code", "epsg_datum", "");
        datum_ellipsoid ellipsoid;
        // When the dataset has no ellipsoid for the datum, the one that was read stays.
        if (e != 0 && dataset.get_ellipsoid(e, "", ellipsoid))
            copy.set_ellipsoid(ellipsoid);
    }
    manager.replace_datum(old_name, copy);
}

} // namespace

std::string display_name(const std::string& name)
{
    return normalise_catalogue_name(name);
}

void set_projection_name(coordinate_manager& manager, const std::string& name,
                         const std::optional<authority>& method_authority)
{
    map_projection* current = manager.get_map_projection();
    if (!current)
        return;
    own(*current).set_name(name);
    if (method_authority)
        current->set_method_authority(*method_authority);
}

void name_datums_from_epsg(epsg_dataset& dataset, coordinate_manager& manager)
{
    for (std::int32_t i = 0; i < manager.datum_count(); ++i)
        name_datum(dataset, manager, i);
}

bool set_projection_method_from_projection_code(epsg_dataset& dataset,
                                                coordinate_manager& manager, epsg_code code)
{
    // For the projected CRS 23031 the conversion is 16031, "UTM zone 31N".
    const epsg_code conversion = dataset.projection_conversion_code(code);
    if (conversion == 0)
        return false;
    set_projection_name(manager, conversion_name(dataset, conversion),
                        authority("EPSG", static_cast<std::int32_t>(conversion)));
    return true;
}

bool set_projection_method_name_from_code(epsg_dataset& dataset, coordinate_manager& manager,
                                          epsg_code method_code)
{
    map_projection* current = manager.get_map_projection();
    if (!current)
        return false;
    const std::string name = dataset.projection_name_spaced(method_code);
    // False tells the caller that nothing changed, so it goes on to tidy the existing name.
    if (name == current->method_name())
        return false;
    set_projection_name(manager, name, std::nullopt);
    return true;
}

void normalise_projection_name(coordinate_manager& manager)
{
    map_projection* current = manager.get_map_projection();
    if (!current)
        return;
    const std::string shown = display_name(own(*current).name());
    if (shown != own(*current).name())
        set_projection_name(manager, shown, std::nullopt);
}

void name_projection_method_from_epsg(epsg_dataset& dataset, coordinate_manager& manager)
{
    map_projection* current = manager.get_map_projection();
    if (!current)
        return;
    const authority projected = manager.get_authority(component::projection, false);
    const authority method = current->method_authority();
    // The projected CRS code is used only when the method has no authority of its own; a method
    // with one is named by its own code. If neither is complete, or the chosen step returns false,
    // the present name is just tidied.
    if (is_complete(projected) && !is_complete(method))
    {
        if (set_projection_method_from_projection_code(dataset, manager, projected.code()))
            return;
    }
    else if (is_complete(method))
    {
        if (set_projection_method_name_from_code(dataset, manager, method.code()))
            return;
    }
    normalise_projection_name(manager);
}

void name_projection_from_epsg(epsg_dataset& dataset, coordinate_manager& manager,
                               const std::string& datum_display_name)
{
    map_projection* current = manager.get_map_projection();
    if (!current)
        return;
    const authority projected = manager.get_authority(component::projection, false);
    if (is_epsg(projected))
        if (const std::string name = dataset.crs_name(projected.code()); !name.empty())
        {
            manager.set_name(component::projection, name);
            return;
        }
    std::string name = display_name(manager.get_name(component::projection, true));
    // A projection with a name of its own gives a composed name: datum "ED50" and method "UTM zone
    // 31N" make "ED50 / UTM zone 31N". Otherwise the first occurrence of the datum's name is cut
    // out of the CRS name.
    if (!own(*current).name().empty())
        name = manager.get_name(component::survey_datum, true) + " / " + current->method_name();
    else if (const std::size_t at = name.find(datum_display_name);
             !datum_display_name.empty() && at != std::string::npos)
        name.erase(at, datum_display_name.size());
    manager.set_name(component::projection, name);
}

void name_manager_from_epsg(epsg_dataset& dataset, coordinate_manager& manager)
{
    const authority own = manager.get_authority(component::manager, true);
    if (is_epsg(own))
        if (const std::string name = dataset.crs_name(own.code()); !name.empty())
        {
            manager.set_name(component::manager, name);
            return;
        }
    // Composed from names the earlier steps have already set: "ED50 / UTM zone 31N" with a
    // vertical datum "NAP" gives "ED50 / UTM zone 31N + NAP".
    std::string name = manager.get_map_projection()
                           ? manager.get_name(component::projection, true)
                           : manager.get_name(component::survey_datum, true);
    if (manager.survey_vertical_datum())
        name += " + " + manager.get_name(component::vertical, true);
    if (manager.get_local_grid())
        name += " + " + manager.get_name(component::engineering, true);
    manager.set_name(component::manager, name);
}

void name_from_epsg_dataset(epsg_dataset& dataset, coordinate_manager& manager,
                            const authority& manager_authority)
{
    // The given authority only fills a gap and never replaces a complete one. It is set first
    // because name_manager_from_epsg looks up the manager's name by it.
    if (is_complete(manager_authority) &&
        !is_complete(manager.get_authority(component::manager, true)))
        manager.set_authority(component::manager, manager_authority);
    // Taken before the datums are renamed, since the projected CRS name from the WKT can still
    // contain the datum's old name.
    const std::string datum_display_name =
        display_name(manager.get_name(component::survey_datum, true));
    name_datums_from_epsg(dataset, manager);
    name_projection_method_from_epsg(dataset, manager);
    name_projection_from_epsg(dataset, manager, datum_display_name);
    // Runs after the datums have their final names, which gives for example "ED50 to WGS 84".
    for (std::int32_t i = 0; i < manager.definition_count(); ++i)
        if (transformation_definition* definition = manager.get_transformation_definition(i))
            definition->set_name(definition->source_end().name() + " to " +
                                 definition->target_end().name());
    if (const vertical_datum* vertical = manager.survey_vertical_datum())
        manager.set_name(component::vertical, display_name(vertical->name()));
    if (manager.get_local_grid())
        manager.set_name(component::engineering,
                         display_name(manager.get_name(component::engineering, true)));
    // Comes last because it joins the names of all the other parts.
    name_manager_from_epsg(dataset, manager);
}

std::unique_ptr<coordinate_manager> coordinate_manager_from_wkt_named(epsg_dataset& dataset,
                                                                    const std::string& text,
                                                                    const authority& manager_authority)
{
    auto manager = std::make_unique<coordinate_manager>();
    // Naming follows whatever was read, so the steps must cope with a manager that has no
    // projection, vertical datum or local grid; their null checks serve this.
    wkt::wkt_builder().read_string(text, *manager, false);
    name_from_epsg_dataset(dataset, *manager, manager_authority);
    return manager;
}

} // namespace Kve::geo2
