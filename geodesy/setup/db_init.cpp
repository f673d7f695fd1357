/*
 * Fills a coordinate manager from indexed header records by running a fixed series of builders,
 * and derives EPSG or KVE authorities from shift models. init drives the builders;
 * build_vertical_datum reads its record through find_first_record. model_authority turns a model
 * into a name and code, which set_definition_authority then stores on a definition or on its
 * transformation.
 */
#include "geodesy/setup/db_init.h"

#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/setup/vertical_datum_definition.h"
#include "geodesy/setup/wdb_report.h"

#include <boost/algorithm/string/trim.hpp>

namespace Kve::geo2::db
{
namespace
{

const std::string init_prefix = "Kve::geo2::db::init";
// Byte offset in the vertical datum record's payload at which its definition starts.
constexpr std::size_t vertical_definition_at = 16;

} // namespace

const std::uint8_t* find_first_record(const record_index& index, std::int32_t id)
{
    // An absent id and an id with an empty list both give null; of several records the first wins.
    // The pointer is borrowed from the index.
    const auto found = index.find(id);
    return found == index.end() || found->second.empty() ? nullptr : found->second.front();
}

void build_vertical_datum(const record_index& index, coordinate_manager* manager)
{
    if (!manager)
        return;
    const std::uint8_t* record = find_first_record(index, record_ids::vertical_datum);
    if (!record)
        return;
    const vertical_datum_definition definition =
        read_vertical_datum_definition(record + vertical_definition_at);
    if (vertical_datum* vertical = vertical_datum_from_definition(definition, manager))
        manager->set_name(component::vertical, boost::algorithm::trim_copy(vertical->name()));
}

void init(const record_index& index, coordinate_manager* manager, bool build_operations)
{
    const auto models = model_registries();
    // Empty registries are only reported; the set-up goes on.
    if (models->shift_models_empty())
        report(init_prefix, ": Encountered empty shift_model_list object.");
    if (models->geoid_models_empty())
        report(init_prefix, ": Encountered empty geoid_model_list object.");
    build_survey_unit(index, manager);
    build_angular_unit(manager);
    build_geodetic_datums(index, manager);
    build_map_projection(index, manager);
    build_harn_datums(index, manager);
    build_transformations(index, manager);
    // Must run before build_local_grid, because the grid record's heights count only when the
    // survey datum has no vertical datum.
    build_vertical_datum(index, manager);
    build_local_grid(index, manager);
    if (manager && build_operations)
        manager->build_operations();
}

Kve::geo2::authority model_authority(std::int32_t mode, const survey_shift_model* info)
{
    if (!info || info->key == -1)
        return {};
    // A key of 0 or less gives an empty authority. With method_code -1 and key 7, mode 0 returns
    // "KVE" with model_key_code(7).
    const auto fallback = [info]() -> Kve::geo2::authority
    {
        return info->key > 0 ? Kve::geo2::authority("KVE", model_key_code(info->key))
                             : Kve::geo2::authority();
    };
    switch (mode)
    {
    case 0:
        return info->method_code == -1 ? fallback()
                                       : Kve::geo2::authority("EPSG", info->method_code);
    case 1:
        // The model's own authority wins even when it also has a transformation code.
        if (info->own_authority)
            return {"KVE", model_key_code(info->key)};
        return info->transformation_code == -1
                   ? fallback()
                   : Kve::geo2::authority("EPSG", info->transformation_code);
    case 2:
        return info->key > 0 ? Kve::geo2::authority("EPSG", model_key_code(info->key))
                             : Kve::geo2::authority();
    default:
        return {};
    }
}

bool set_definition_authority(std::int32_t target, const survey_shift_model* info,
                              coordinate_manager* manager, std::int32_t index)
{
    if (!info || !manager || index == -1)
        return false;
    transformation_definition* definition = manager->get_transformation_definition(index);
    if (!definition || !definition->get_transformation())
        return false;
    const Kve::geo2::authority value = model_authority(target, info);
    // An empty authority stops here, so it never overwrites one that is already set.
    if (value.code() < 0 || value.name_ref().empty())
        return false;
    if (target == 1)
        definition->set_authority(value);
    else if (target == 0)
        definition->get_transformation()->set_authority(value);
    else
        return false;
    return true;
}

} // namespace Kve::geo2::db
