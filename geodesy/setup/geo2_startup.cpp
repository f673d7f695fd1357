/*
 * Brings the library's process-wide state up and down around one current initializer and a count
 * of start-ups. A start-up gathers the data folders, hands them to the settings, then runs the
 * load hooks and registers the TIN loaders; the last shut-down empties the caches and runs the
 * clear hooks. The state lives in function-local statics, reached through small accessors. Hooks
 * and TIN loaders have to be in place before the start-up that should use them.
 */
#include "geodesy/setup/geo2_startup.h"

#include "core/CKVERegistry.h"
#include "core/StringUtilities.h"
#include "geodesy/operations/geo_error.h"
#include "geodesy/operations/grid_keywords.h"
#include "geodesy/operations/settings.h"
#include "geodesy/setup/process_registries.h"
#include "geodesy/shifts/geoid_factory.h"
#include "geodesy/shifts/loader_registry.h"
#include "geodesy/shifts/tin_loader.h"
#include "platform/ElfSection.h"
#include "platform/UserFolders.h"

#include <filesystem>
#include <map>
#include <memory>

namespace Kve::geo2
{
namespace
{

// Null before the first start-up and after the final shut-down; geo2_is_running relies on this.
std::unique_ptr<geo2_initializer>& current_initializer()
{
    static std::unique_ptr<geo2_initializer> current;
    return current;
}

int& startup_count()
{
    static int count = 0;
    return count;
}

geo2_registry_hooks& hooks()
{
    static geo2_registry_hooks value = default_geo2_registry_hooks();
    return value;
}

// Built on first use, so a loader can be added even while other static objects are still being
// constructed.
std::map<std::string, std::unique_ptr<tin_loader>>& startup_tin_loaders()
{
    static std::map<std::string, std::unique_ptr<tin_loader>> loaders;
    return loaders;
}

void run(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

/// The known folder followed by the sub-folder, with "/"; empty when unknown.
std::string known_folder(int folder, const char* sub_folder)
{
    const auto path = Kve::Platform::KnownFolderPath(folder);
    if (!path)
        return {};
    return to_forward_slashes((*path / sub_folder).string(), true);
}

/// A per-user registry value of at most 259 bytes (the legacy buffer).
std::string registry_value(Kve::CKVERegistry& registry, const char* name)
{
    std::string value;
    // An overlong value is dropped whole, not cut: 259 bytes are returned, 260 give an empty
    // string. A cut path could name a different folder.
    if (!registry.ReadString(name, value) || value.size() >= 260)
        return {};
    return value;
}

void release_caches()
{
    run(hooks().release_geoid_grid_cache);
    release_grid_loader_registry();
    release_geoid_factory();
}

} // namespace

geo2_paths::geo2_paths()
{
    using namespace Kve::Platform;
    public_folder = known_folder(kFolderCommonDocuments, "KVE/Shared/Geo");
    settings_folder = known_folder(kFolderProgramFilesCommon, "KVE/Geo");
    appdata_folder = known_folder(kFolderLocalAppData, "KVE");
    std::error_code error;
    // The error_code overload reports a missing or unreadable folder as false instead of throwing.
    // The 32-bit folder is then taken if it is known, without a check that it exists; otherwise
    // the first choice stays.
    if (!std::filesystem::is_directory(settings_folder, error))
    {
        if (const std::string x86 = known_folder(kFolderProgramFilesCommonX86, "KVE/Geo");
            !x86.empty())
            settings_folder = x86;
    }
    // The folder of the program's own file (an installed link resolved):
    // where its data is installed and where the build puts it. The working
    // directory is wherever the user stands, never the program's.
    program_folder = to_forward_slashes(Kve::Platform::RunningProgramPath().parent_path().string(), true);
    const project_folders folders = read_project_folders();
    project_folder = folders.project;
    support_folder = folders.support;
}

project_folders read_project_folders()
{
    project_folders folders;
    try
    {
        Kve::CKVERegistry registry(0, 0);
        // Stored paths may carry the original platform's separators.
        std::string file = registry_value(registry, "ProjectSettingsFile 9");
        // Must come before parent_path: where the backslash is no separator, the whole stored path
        // would count as one file name with an empty parent. "C:\Jobs\A\site.xml" ends up as
        // "C:/Jobs/A/".
        std::replace(file.begin(), file.end(), '\\', '/');
        if (!file.empty())
            folders.project =
                to_forward_slashes(std::filesystem::path(file).parent_path().string(), true);
        const std::string support = registry_value(registry, "ProjectSupportFolder 9");
        if (!support.empty())
            folders.support = to_forward_slashes(support, true);
    }
    catch (const std::exception&)
    {
        // Both folders come back empty, even if the project folder had already been read.
        return {};
    }
    return folders;
}

void geo2_initializer::load_settings()
{
    settings::load();
    load_grid_defaults();
}

void geo2_init::load_settings()
{
    settings::load();
    load_grid_defaults();
}

void geo2_init::release()
{
    release_caches();
}

void geo2_initializer::initialize(const geo2_paths& paths)
{
    if (m_initialized)
        return;
    bool have_file = false;
    try
    {
        settings::init(paths.settings_folder, "settings.xml");
        // Set before the macros, so a geo_error from set_macro skips the remaining macros but
        // still counts as having a file.
        have_file = true;
        settings::set_macro("$PUBLIC_PATH$", paths.public_folder);
        settings::set_macro("$SETTINGS_PATH$", paths.settings_folder);
        settings::set_macro("$PROGRAM_PATH$", paths.program_folder);
        settings::set_macro("$SUPPORT_PATH$", paths.support_folder);
        settings::set_macro("$PROJECT_PATH$", paths.project_folder);
        settings::set_macro("$APPDATA_PATH$", paths.appdata_folder);
    }
    catch (const geo_error&)
    {
        // No settings file: the built-in folders below serve.
    }
    load_settings();
    // With a settings file only the app data folder is forced here, and the other paths stay as
    // the settings have them. Without one, all six paths and the four model sub-folders are
    // supplied. Both branches run after load_settings, so loading cannot overwrite them.
    if (have_file)
        settings::set_path(path_kinds::app_data, paths.appdata_folder);
    else
    {
        settings::set_path(path_kinds::public_folder, paths.public_folder);
        settings::set_path(path_kinds::settings_folder, paths.settings_folder);
        settings::set_path(path_kinds::program, paths.program_folder);
        settings::set_path(path_kinds::app_data, paths.appdata_folder);
        settings::set_path(path_kinds::support, paths.support_folder);
        settings::set_path(path_kinds::project, paths.project_folder);
        settings::set_directory(directory_kinds::setup, "Setup");
        settings::set_directory(directory_kinds::geoid, "Geoid");
        settings::set_directory(directory_kinds::shift, "Shift");
        settings::set_directory(directory_kinds::nadcon, "NadCon");
    }
    run(hooks().load_geoid_models);
    run(hooks().load_shift_models);
    run(hooks().load_predefined_definitions);
    // The prototypes stay in the map, so a later start-up registers them again.
    for (const auto& [keyword, loader] : startup_tin_loaders())
        add_tin_loader(keyword, *loader);
    // Set last: if a hook throws, the object remains uninitialised, release does nothing and
    // initialize may be called again.
    m_initialized = true;
}

void geo2_initializer::release()
{
    if (!m_initialized)
        return;
    release_caches();
    run(hooks().clear_predefined_definitions);
    run(hooks().clear_geoid_models);
    run(hooks().clear_shift_models);
    m_initialized = false;
}

void geo2_startup()
{
    const geo2_paths paths;
    // The previous initializer is destroyed without its release being called, so what it loaded
    // stays in the registries for this start-up to build on.
    current_initializer() = std::make_unique<geo2_initializer>();
    current_initializer()->initialize(paths);
    // Counted only after initialize returns, so a start-up that throws needs no balancing
    // shut-down.
    ++startup_count();
}

void geo2_shutdown()
{
    std::unique_ptr<geo2_initializer>& current = current_initializer();
    // After three start-ups the first two shut-downs only lower the count, 3 to 2 to 1; the third
    // passes this test and releases the state.
    if (startup_count() > 1)
    {
        // Others still use the library.
        --startup_count();
        return;
    }
    if (!current)
    {
        geo2_init().release();
        return;
    }
    // Assigned rather than decremented, because the count is already 0 when an initializer is left
    // from a start-up that threw; it must not become -1.
    startup_count() = 0;
    current->release();
    current.reset();
}

bool geo2_is_running()
{
    return current_initializer() && current_initializer()->is_initialized();
}

int geo2_startup_count()
{
    return startup_count();
}

void reload_project_folders()
{
    const project_folders folders = read_project_folders();
    settings::set_path(path_kinds::support, folders.support);
    settings::set_path(path_kinds::project, folders.project);
}

void reload_model_registries()
{
    // Both registries are emptied before either is loaded. The predefined definitions and the grid
    // caches are left as they are.
    run(hooks().clear_shift_models);
    run(hooks().clear_geoid_models);
    run(hooks().load_geoid_models);
    run(hooks().load_shift_models);
}

void set_geo2_registry_hooks(const geo2_registry_hooks& value)
{
    // Replaces the whole set, so members left empty switch their step off. After a swap between
    // start-up and shut-down, the new clear hooks run on whatever the old load hooks filled.
    hooks() = value;
}

// Each registry is fetched inside its lambda, when the hook runs, so building this value touches
// none of them. The grid cache hook stays empty and run skips it.
geo2_registry_hooks default_geo2_registry_hooks()
{
    geo2_registry_hooks value;
    value.load_geoid_models = [] { get_geoid_model_registry()->load(); };
    value.load_shift_models = [] { get_shift_model_registry()->load(); };
    value.load_predefined_definitions = [] { get_geo2_environment()->load(); };
    value.clear_predefined_definitions = [] { get_geo2_environment()->release(); };
    value.clear_geoid_models = [] { get_geoid_model_registry()->clear(); };
    value.clear_shift_models = [] { get_shift_model_registry()->clear(); };
    return value;
}

void add_startup_tin_loader(const std::string& keyword, const tin_loader& prototype)
{
    // The map owns a clone, so the caller's prototype need not outlive the call. A second loader
    // for a keyword replaces the first. A library already running does not see it until initialize
    // next does its work.
    startup_tin_loaders()[keyword].reset(prototype.clone());
}

} // namespace Kve::geo2
