#pragma once
// Tidying the names of a coordinate manager just read from WKT with the EPSG
// dataset: datums get their EPSG names, datum names, authorities and
// ellipsoids, the projection its method name, transformation definitions
// are named after their datums, predefined-name prefixes are dropped and
// the manager is named after its parts.

#include "geodesy/definitions/item_bases.h"
#include "geodesy/setup/epsg_dataset.h"

#include <memory>
#include <optional>
#include <string>

namespace Kve::geo2
{

class coordinate_manager;

/// A name without its predefined-name prefix ("PG_" …), blanks for "_".
std::string display_name(const std::string& name);

void name_from_epsg_dataset(epsg_dataset& dataset, coordinate_manager& manager,
                            const authority& manager_authority);
void name_datums_from_epsg(epsg_dataset& dataset, coordinate_manager& manager);
void name_projection_method_from_epsg(epsg_dataset& dataset, coordinate_manager& manager);
void name_projection_from_epsg(epsg_dataset& dataset, coordinate_manager& manager,
                               const std::string& datum_display_name);
void name_manager_from_epsg(epsg_dataset& dataset, coordinate_manager& manager);
/// The projection's own name and, when given, its method authority.
void set_projection_name(coordinate_manager& manager, const std::string& name,
                         const std::optional<authority>& method_authority);
/// Step A of the method naming for the projected CRS; false without a conversion.
bool set_projection_method_from_projection_code(epsg_dataset& dataset,
                                                coordinate_manager& manager, epsg_code code);
bool set_projection_method_name_from_code(epsg_dataset& dataset, coordinate_manager& manager,
                                          epsg_code method_code);
void normalise_projection_name(coordinate_manager& manager);
/// A new manager read from the text (whatever could be read), then named.
std::unique_ptr<coordinate_manager> coordinate_manager_from_wkt_named(epsg_dataset& dataset,
                                                                    const std::string& text,
                                                                    const authority& manager_authority);

} // namespace Kve::geo2
