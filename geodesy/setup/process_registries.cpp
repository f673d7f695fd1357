/*
 * Creates the process-wide geodesy objects and hands them out as raw pointers that the holders
 * own. Each getter gives its make function to its holder, and a make function calls the getters of
 * what it needs, so dependencies come into being first. Because creation runs inside a once-flag,
 * these dependencies must not form a circle: a getter reached again from its own creation would
 * block. The description lists are created with just a loader; files and tables are read when load
 * is called on them.
 */
#include "geodesy/setup/process_registries.h"

#include "geodesy/operations/settings.h"
#include "geodesy/setup/legacy_geoid_models.h"
#include "geodesy/setup/process_object.h"

#include "core/MissingDataFile.h"
#include "core/StringUtilities.h"

namespace Kve::geo2
{

namespace
{

// Destroyed in reverse order at exit, so a holder must stand below those whose objects its own
// object points to: the registries below their lists, the environment and the catalogue below the
// dataset.
process_object<epsg_dataset> dataset_holder;
process_object<geoid_model_list> geoid_model_list_holder;
process_object<geoid_model_list> geoid_table_list_holder;
process_object<geoid_model_registry> geoid_registry_holder;
process_object<shift_model_list> shift_model_list_holder;
process_object<shift_model_registry> shift_registry_holder;
process_object<predefined_info_list> predefined_holder;
process_object<geo2_environment> environment_holder;
process_object<vertical_datum_catalogue> catalogue_holder;

} // namespace

std::string epsg_dataset_path(std::string path)
{
    // Backslashes go first, so that doubled ones are also reduced: "a\\b" becomes "a//b" and then
    // "a/b".
    for (char& c : path)
        if (c == '\\')
            c = '/';
    string_replace_all(path, "//", "/");
    return path;
}

namespace
{

/// The folders find_file tries for a kind, in its order: the sub-folder
/// itself, then each resolved root followed by it.
std::vector<std::string> candidate_folders(directory_kind kind)
{
    const std::string sub = settings::directory(kind);
    std::vector<std::string> folders;
    if (!sub.empty())
        folders.push_back(sub);
    // Root and sub-folder are joined without adding a separator. With an empty sub-folder the
    // roots themselves are the candidates.
    for (const auto& [path, root] : settings::paths())
        folders.push_back(root + sub);
    return folders;
}

} // namespace

std::unique_ptr<epsg_dataset> make_epsg_dataset()
{
    const char* const name = "EPSGGeodeticDataset.db";
    const std::string path = settings::find_file(name, directory_kinds::setup);
    // Without it every look-up of a code fails: the run must not pass for a
    // good one.
    if (path.empty())
        ReportMissingDataFile(name, candidate_folders(directory_kinds::setup));
    return std::make_unique<epsg_dataset>(epsg_dataset_path(path));
}

std::unique_ptr<geoid_model_list> make_geoid_model_list()
{
    // The search folders are asked for when the loader runs, so the settings in force at the first
    // load count, not those at creation.
    return std::make_unique<geoid_model_list>([] {
        return read_geoid_model_infos(settings::search_folders(directory_kinds::geoid));
    });
}

std::unique_ptr<geoid_model_list> make_geoid_table_list()
{
    // The loader runs under this list's exclusive lock. It may search the list of described
    // models, which has its own lock, but a call on the table list from here would deadlock.
    return std::make_unique<geoid_model_list>([] {
        // Models already described by a .wkt file are left out; the .wkt
        // list is asked as it stands, not loaded for this.
        const geoid_model_list* described = get_geoid_model_list();
        // The table's number is converted to a key before comparing, as the descriptions are
        // identified by key. If the .wkt list has not been loaded yet, no number is known and no
        // model is left out.
        const auto known = [described](std::int32_t number) {
            const model_key key = model_key_from(number);
            return described->find_if([&](const geoid_model_info& info) { return info.key == key; }) !=
                   nullptr;
        };
        geoid_model_list::item_list items;
        // A text that read_wkt refuses is dropped, and the remaining models are still taken.
        for (const std::string& text : legacy_geoid_model_wkts(*get_epsg_dataset(), known))
        {
            auto info = std::make_shared<geoid_model_info>();
            if (info->read_wkt(text))
                items.push_back(std::move(info));
        }
        return items;
    });
}

std::unique_ptr<geoid_model_registry> make_geoid_model_registry()
{
    // The registry stores both pointers without owning them. Getting the table list here creates
    // it but does not load it.
    geoid_model_list* table = get_geoid_table_list();
    return std::make_unique<geoid_model_registry>(get_geoid_model_list(), table);
}

std::unique_ptr<shift_model_list> make_shift_model_list()
{
    return std::make_unique<shift_model_list>([] {
        // One list serves both kinds of folder; the nadcon folders are appended, so they come
        // after the shift folders.
        std::vector<std::string> folders = settings::search_folders(directory_kinds::shift);
        for (const std::string& folder : settings::search_folders(directory_kinds::nadcon))
            folders.push_back(folder);
        return read_shift_model_infos(folders);
    });
}

std::unique_ptr<shift_model_registry> make_shift_model_registry()
{
    return std::make_unique<shift_model_registry>(get_shift_model_list());
}

std::unique_ptr<predefined_info_list> make_predefined_info_list()
{
    // The file is located when the list loads, not when it is created.
    return std::make_unique<predefined_info_list>([] {
        return read_predefined_info(
            settings::find_file("predefined_info.wkt", directory_kinds::setup));
    });
}

std::unique_ptr<geo2_environment> make_geo2_environment()
{
    // These getters run inside the environment's own once-flag, which works because each holder
    // has its own. If one of them throws, the environment stays unmade, while objects already
    // created are kept and reused by the next attempt.
    predefined_info_list* predefined = get_predefined_info_list();
    shift_model_registry* shifts = get_shift_model_registry();
    geoid_model_registry* geoids = get_geoid_model_registry();
    return std::make_unique<geo2_environment>(get_epsg_dataset(), geoids, shifts, predefined);
}

std::unique_ptr<vertical_datum_catalogue> make_vertical_datum_catalogue()
{
    return std::make_unique<vertical_datum_catalogue>(get_epsg_dataset());
}

epsg_dataset* get_epsg_dataset()
{
    return dataset_holder.get(make_epsg_dataset);
}

geoid_model_list* get_geoid_model_list()
{
    return geoid_model_list_holder.get(make_geoid_model_list);
}

geoid_model_list* get_geoid_table_list()
{
    // The list may still be unloaded when returned; whoever needs its items must call load first.
    return geoid_table_list_holder.get(make_geoid_table_list);
}

geoid_model_registry* get_geoid_model_registry()
{
    return geoid_registry_holder.get(make_geoid_model_registry);
}

shift_model_list* get_shift_model_list()
{
    return shift_model_list_holder.get(make_shift_model_list);
}

shift_model_registry* get_shift_model_registry()
{
    return shift_registry_holder.get(make_shift_model_registry);
}

predefined_info_list* get_predefined_info_list()
{
    return predefined_holder.get(make_predefined_info_list);
}

geo2_environment* get_geo2_environment()
{
    return environment_holder.get(make_geo2_environment);
}

vertical_datum_catalogue* get_vertical_datum_catalogue()
{
    return catalogue_holder.get(make_vertical_datum_catalogue);
}

} // namespace Kve::geo2
