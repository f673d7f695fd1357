/*
 * Turns the records of a legacy geoid model list into WKT TRANSFORM texts. The reader supplies the
 * records, the filter drops some by number, and each one left becomes a tree. Its children go in a
 * fixed order: the model, the geographic CRS, the local height level CRS for height level models,
 * then mean sea level height.
 */
#include "geodesy/setup/legacy_geoid_models.h"

#include "geodesy/definitions/geoid_model.h"
#include "geodesy/operations/settings.h"
#include "geodesy/shifts/geoid_grid.h"
#include "geodesy/wkt/wkt_writer.h"

#include "core/StringUtilities.h"

#include <memory>

namespace Kve::geo2
{

using wkt::wkt_object;

namespace
{

const char* const local_height_level_crs =
    R"(VERT_CS["Local Height Level",VERT_DATUM["Local Height Level Model",2005],AXIS["height",UP],UNIT["meter",1,AUTHORITY["EPSG","9001"]]])";

constexpr std::int32_t geoid_height_status = 11;
constexpr std::int32_t height_level_status = 12;
constexpr epsg_code mean_sea_level_height = 5714;
constexpr std::int32_t vertical_unit_factor = 25;

/// The model's grid written as a described model is: the file with its
/// format, unit and interpolation, so that readers of the description read
/// the file as the list meant. Nothing when no grid can be made of it.
void add_model(const geoid_model_record& record, std::int32_t status, wkt_object& transform)
{
    const grid_model_parameters parameters = grid_model_parameters::from_legacy_record(record.fields);
    const std::unique_ptr<geoid> grid(make_geoid_grid(parameters));
    // Where the record sets no unit factor the grid gets metres, and this has to happen before the
    // model is written from the grid.
    if (grid && !parameters.is_set(vertical_unit_factor))
        grid->set_model_vertical_unit(unit_of_measure::meter());
    transform.add_attribute(grid ? grid->name() : parameters.name());
    // The unique_ptr keeps ownership of the grid; being declared before the model, it outlives it.
    // The pointer is null when no grid was made.
    const geoid_model model(grid.get(), "", -1, status);
    wkt::wkt_writer(1).write_geoid_model(model, transform);
}

} // namespace

epsg_code geographic_crs_code_for(const std::string& frame_name)
{
    const auto is = [&](const char* name) { return string_equals(frame_name, name, true); };
    if (is("NAD83"))
        return 4269;
    if (is("NZGD2000"))
        return 4167;
    // A bare "ITRF" without a year is taken as ITRF2008.
    if (is("ITRF") || is("ITRF2008"))
        return 7911;
    if (is("ITRF2005"))
        return 7910;
    if (is("ITRF2000"))
        return 7909;
    if (is("ETRS89"))
        return 4258;
    return 4326;
}

void add_crs(epsg_dataset& dataset, wkt_object& tree, epsg_code code)
{
    // Messages from writing the CRS end with this call and do not reach the caller.
    std::string messages;
    tree.add_child(wkt_object(dataset.crs_to_wkt(code, 0, 0, messages)));
}

wkt_object legacy_geoid_model_wkt(epsg_dataset& dataset, const geoid_model_record& record)
{
    // Numbers below 1000 are geoid heights: 999 gives status 11, while 1000 gives 12 and so brings
    // in the local height level CRS below.
    const std::int32_t status = record_id(record) < 1000 ? geoid_height_status : height_level_status;
    wkt_object transform;
    transform.set_keyword("TRANSFORM");
    add_model(record, status, transform);
    add_crs(dataset, transform,
            geographic_crs_code_for(record_text(record, geoid_model_fields::file_datum)));
    if (status == height_level_status)
        transform.add_child(wkt_object(local_height_level_crs));
    add_crs(dataset, transform, mean_sea_level_height);
    return transform;
}

std::vector<std::string> legacy_geoid_model_wkts(epsg_dataset& dataset, const std::string& path,
                                                 const std::function<bool(std::int32_t)>& filter)
{
    std::vector<std::string> texts;
    if (path.empty())
        return texts;
    // An empty filter keeps every record; otherwise a true answer leaves the record out.
    for (const geoid_model_record& record : read_geoid_model_list(path))
        if (!filter || !filter(record_id(record)))
            texts.push_back(legacy_geoid_model_wkt(dataset, record).write(false));
    return texts;
}

std::vector<std::string> legacy_geoid_model_wkts(epsg_dataset& dataset,
                                                 const std::function<bool(std::int32_t)>& filter)
{
    return legacy_geoid_model_wkts(
        dataset, settings::find_file("GEOIDMODELS.xml", directory_kinds::geoid), filter);
}

} // namespace Kve::geo2
