// The two sides of a transformation and their completion to WGS 84.

#include "geodesy/definitions/geoid_model.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/shifts/loader.h"
#include "geodesy/setup/model_registries.h"
#include "geodesy/shifts/geoid_grid.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/crs_transformation.h"

#include <filesystem>

namespace Kve::geo2::wkt
{

namespace
{

constexpr coordinate_kind wgs84_geographic_kind = kinds::geographic_radian;

void append_text(std::string& text, const std::string& more)
{
    if (more.empty())
        return;
    if (!text.empty())
        text += ",";
    text += more;
}

/// The TRANSFORM from WGS 84 to the vertical system through its geoid
/// model, when the registry holds the model the vertical system stands for
/// and its file opens. Where the system has a model that is not installed
/// (no registry counts as none), the reason naming it; empty otherwise.
std::string append_geoid_model(epsg_dataset& dataset, geoid_model_registry* registry, epsg_code vertical,
                               epsg_code area, epsg_code own_area, std::string& text, std::int32_t& id)
{
    // A geographic side searches the user's area; a model the dataset gives
    // for the system's own area only (ODN height: Great Britain) is still its model.
    id = vertical_model_id(dataset, vertical, area);
    if (id == 0 && own_area != area)
        id = vertical_model_id(dataset, vertical, own_area);
    if (id == 0)
        return {};
    const std::string system =
        dataset.select_text("coord_ref_sys_code", vertical, "coord_ref_sys_name", "epsg_coordinatereferencesystem", "");
    const std::string wanted = "The geoid model of " + system + " (model " + std::to_string(id) + ")";
    const auto info = registry ? registry->find_by_key(model_key_from(id)) : nullptr;
    if (!info)
        return wanted + " is not installed";
    const std::string named = "The geoid model " + info->transform_name + " of " + system + " (file " +
                              info->model_file + ")";
    const std::unique_ptr<geoid> grid(make_geoid_grid(info->to_grid_model_parameters()));
    const geoid_model model(grid.get(), "WGS_84", -1, 0);
    // The model is read from its file at the first point: a file that is
    // not there would leave every height unchanged.
    std::error_code error;
    if (!model.is_valid() || !std::filesystem::is_regular_file(loader::resolve_name(grid->file_path()), error))
        return named + " is not installed";
    wkt_object node;
    if (!wkt_writer().write_geoid_model(model, node))
        return named + " cannot be written";
    std::string notes;
    append_text(text, "TRANSFORM[\"2D_to_3D_transformation\"," + node.write(false) + "," +
                          dataset.crs_to_wkt(4326, 0, 0, notes) + "," +
                          dataset.crs_to_wkt(vertical, 0, 0, notes) + "]");
    return {};
}

/// The best transformation of any method the library runs; the best
/// parametric one when that is a grid whose file is not installed.
epsg_code runnable_transformation(epsg_dataset& dataset, epsg_code from, epsg_code to, epsg_code area)
{
    std::string version;
    const epsg_code found = dataset.find_transformation(from, to, area, 1, version);
    if (found == 0 || missing_grid_file(dataset, found, from).empty())
        return found;
    return dataset.find_transformation(from, to, area, 0, version);
}

} // namespace

transformation_endpoint::transformation_endpoint(epsg_dataset& dataset,
                                                 const crs_description* from, bool source_side)
    : description(dataset), source_description(from), is_source_side(source_side)
{
    if (!from)
        return;
    description.copy_from(*from);
    take_manager_facts();
}

transformation_endpoint::transformation_endpoint(const transformation_endpoint& other)
    : description(other.description.dataset())
{
    assign(other);
}

void transformation_endpoint::assign(const transformation_endpoint& other)
{
    if (&other == this)
        return;
    clear();
    source_description = other.source_description;
    // The copy starts again from the original, not from the other's edited copy.
    if (source_description)
        description.copy_from(*source_description);
    datum_name = other.datum_name;
    wgs84_datum_name = other.wgs84_datum_name;
    kind = other.kind;
    wgs84_kind = other.wgs84_kind;
    is_wgs84_geographic = other.is_wgs84_geographic;
    is_source_side = other.is_source_side;
    refusal = other.refusal;
}

void transformation_endpoint::clear()
{
    description.clear();
    reset();
}

void transformation_endpoint::reset()
{
    source_description = nullptr;
    datum_name.clear();
    wgs84_datum_name.clear();
    kind = 0;
    wgs84_kind = 0;
    is_wgs84_geographic = true;
    is_source_side = false;
    refusal.clear();
    completed_by = 0;
    vertical_model = 0;
}

void transformation_endpoint::take_manager_facts()
{
    coordinate_manager* manager = description.manager();
    if (!manager)
        return;
    if (const geodetic_datum* survey = manager->get_survey_datum())
        datum_name = survey->name();
    kind = manager->native_kind(true);
    // The heights of a compound side are its vertical system's: they keep
    // their bit, so that the side's geoid model moves them.
    const coordinate_kind heights =
        description.compound() ? static_cast<coordinate_kind>(kind & kind_bits::vertical_height) : 0;
    if ((kind & 0x0F) == kind_bits::geographic)
        kind = static_cast<coordinate_kind>(wgs84_geographic_kind | heights);
    if (manager->find_datum_index("WGS_84") >= 0)
        wgs84_datum_name = "WGS_84";
    else if (manager->reference_kind() == reference_kinds::none)
        description.set_valid(false);
    else
        wgs84_datum_name = manager->wgs84_datum_name();
    wgs84_kind = wgs84_geographic_kind;
    is_wgs84_geographic = datum_name == wgs84_datum_name && kind == wgs84_geographic_kind;
}

std::string epsg_transformation_text(epsg_dataset& dataset, epsg_code code, epsg_code system)
{
    std::string notes;
    const auto twin = dataset.rotation_targets().find(system);
    const epsg_code substitute = twin != dataset.rotation_targets().end() ? twin->second : 0;
    return dataset.transformation_to_wkt(code, epsg_dataset::param_mt_form, notes, substitute);
}

std::string wgs84_name_of(coordinate_manager* manager)
{
    if (!manager)
        return {};
    if (manager->find_datum_index("WGS_84") >= 0)
        return "WGS_84";
    if (manager->find_datum_index("PG_WGS_84") >= 0)
        return "PG_WGS_84";
    return manager->wgs84_datum_name();
}

epsg_code geographic_2d_twin(epsg_dataset& dataset, epsg_code code)
{
    static const std::string table = "epsg_coordinatereferencesystem";
    if (code == 0)
        return code;
    if (const std::string kind = dataset.select_text("coord_ref_sys_code", code, "coord_ref_sys_kind", table, "");
        kind != "geographic 3D" && kind != "geocentric")
        return code;
    const epsg_code datum = dataset.select_code("coord_ref_sys_code", code, "datum_code", table, "");
    // EPSG's latitude, longitude order first, as the identification takes it.
    for (const char* condition : {"COORD_REF_SYS_KIND='geographic 2D' AND DEPRECATED=0 AND COORD_SYS_CODE=6422",
                                  "COORD_REF_SYS_KIND='geographic 2D' AND DEPRECATED=0"})
        if (const epsg_code twin = datum != 0 ? dataset.select_code("datum_code", datum, "coord_ref_sys_code", table,
                                                                    condition)
                                              : 0;
            twin != 0)
            return twin;
    return code;
}

bool complete_to_wgs84(transformation_endpoint& endpoint, geoid_model_registry* registry)
{
    crs_description& d = endpoint.description;
    const crs_identification* id = d.identification();
    coordinate_manager* manager = d.manager();
    if (!id || !manager)
        return false;
    if (d.find("TRANSFORM"))
        return manager->is_prepared();
    epsg_dataset& dataset = d.dataset();
    const epsg_code g = d.identified_code();
    const epsg_code geographic = id->geographic_crs;
    const epsg_code vertical = id->vertical_crs;
    const epsg_code area = d.projected() ? id->area_code : epsg_dataset::user_area_code;
    std::string text;
    std::string version;
    bool renamed = false;
    // Its first step is the one for the side's own region.
    epsg_code first_step = 0;
    // A side on WGS 84 itself (WGS 84 + EGM96 height) has no way to search for.
    if (g != 0 && geographic != 4326)
    {
        epsg_code second = 0;
        bool found_wgs84 = true;
        if (const epsg_code c1 = runnable_preferred_transformation(dataset, geographic, 4326, area, second))
        {
            first_step = c1;
            text = epsg_transformation_text(dataset, c1, geographic);
            if (second != 0)
                append_text(text, epsg_transformation_text(dataset, second, geographic));
        }
        else if (const epsg_code c2 = runnable_transformation(dataset, geographic, 4326, area))
        {
            first_step = c2;
            text = epsg_transformation_text(dataset, c2, geographic);
        }
        else if (const epsg_code c3 = dataset.find_transformation(geographic, 4258, area, 0, version))
        {
            first_step = c3;
            text = epsg_transformation_text(dataset, c3, geographic);
            append_text(text, epsg_transformation_text(dataset, 1149, 4258));
        }
        else
        {
            found_wgs84 = false;
            if (const epsg_code c4 = dataset.find_transformation(geographic, 4269, area, 0, version))
            {
                first_step = c4;
                text = epsg_transformation_text(dataset, c4, geographic);
                std::string notes;
                const epsg_code c5 = dataset.find_transformation(4269, 4326, area, 0, version);
                append_text(text, c5 != 0 ? epsg_transformation_text(dataset, c5, 4269)
                                          : dataset.null_transformation_to_wkt(
                                                epsg_dataset::param_mt_form, 4269, 4326, notes));
            }
            else if (const third_datum_link link = find_third_datum_link(dataset, geographic, 4326, id->area_code);
                     link.middle != 0)
            {
                // FD54 through ED50, chosen in the system's own area (the user area is
                // whatever the last transformation left). The coordinate managers take
                // each step either way round.
                found_wgs84 = true;
                first_step = link.first;
                text = epsg_transformation_text(dataset, link.first, geographic);
                append_text(text, epsg_transformation_text(dataset, link.second, link.middle));
            }
        }
        renamed = found_wgs84 && !text.empty();
    }
    if (vertical != 0 && text.empty() && geographic != 4326)
    {
        std::string notes;
        text = dataset.null_transformation_to_wkt(epsg_dataset::param_mt_form, geographic, 4326, notes);
    }
    // Without its model the side still goes to WGS 84 in position: the
    // pair refuses it where heights are asked of the other side.
    if (vertical != 0)
        endpoint.refusal =
            append_geoid_model(dataset, registry, vertical, area, id->area_code, text, endpoint.vertical_model);
    if (text.empty())
        return false;
    // A shift the side's text names itself serves wherever it is applied;
    // a system alike to WGS 84 needs none.
    if (!d.find("TOWGS84") && !wgs84_equivalent(geographic))
        endpoint.completed_by = first_step;
    d.tree()->add_child(wkt_object(text));
    const bool built = d.build(false);
    // The WGS 84 end of the added transformation is the datum points leave
    // by; it is "WGS_84" only where the dataset's text names it so.
    if (built && renamed)
        endpoint.wgs84_datum_name = wgs84_name_of(d.manager());
    return built;
}

} // namespace Kve::geo2::wkt
