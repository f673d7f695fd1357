#pragma once
// Start and stop of the geodesy library's process-wide state: the settings
// (data folders, model sub-folders, numeric settings), the geoid and shift
// model registries, the predefined definitions, the grid caches and the
// grid and TIN loaders.
//
// Start-ups and shut-downs are counted: every geo2_startup rebuilds the
// folders and runs a full start-up on a fresh initializer (registries that
// are loaded already keep their contents), and only the shut-down that
// balances the first start-up releases the state. A shut-down with nothing
// started only empties the grid caches. Callers must not start or stop the
// library from two threads at once.

#include <functional>
#include <string>

namespace Kve::geo2
{

class tin_loader;

/// The six data folders of one start-up.
struct geo2_paths
{
    /// Common documents + "KVE/Shared/Geo/", common program files + "KVE/Geo/"
    /// (else the 32-bit one), the running program's folder, the project and
    /// support folders of the per-user settings, local app data + "KVE/".
    geo2_paths();

    std::string public_folder;
    std::string settings_folder;
    std::string program_folder;
    std::string project_folder;
    std::string support_folder;
    std::string appdata_folder;
};

struct project_folders
{
    std::string project; // forward slashes, trailing "/"; empty when not set
    std::string support;
};

/// The folder of "ProjectSettingsFile 9" and the folder "ProjectSupportFolder 9"
/// of the per-user settings; never fails (empty folders).
project_folders read_project_folders();

class geo2_initializer
{
public:
    virtual ~geo2_initializer() = default;
    /// The start-up's work, once per object.
    void initialize(const geo2_paths& paths);
    virtual void load_settings();
    /// Undoes what initialize loaded.
    virtual void release();
    bool is_initialized() const { return m_initialized; }

private:
    bool m_initialized = false;
};

/// What a shut-down does when nothing was started: empties the grid caches.
class geo2_init
{
public:
    virtual ~geo2_init() = default;
    virtual void load_settings();
    virtual void release();
};

void geo2_startup();
void geo2_shutdown();
/// An initializer is current and initialised.
bool geo2_is_running();
/// Start-ups not yet balanced by a shut-down.
int geo2_startup_count();

/// The two per-user folders again, handed to the settings (support, then project).
void reload_project_folders();
/// Empties and reloads the shift and geoid model registries.
void reload_model_registries();

/// What the start-up loads and the shut-down clears. By default the
/// process-wide geoid and shift model registries and the environment's
/// predefined definitions (the geoid grid cache: none yet); tests put
/// their own in. An empty function does nothing.
struct geo2_registry_hooks
{
    std::function<void()> load_geoid_models;
    std::function<void()> load_shift_models;
    std::function<void()> load_predefined_definitions;
    std::function<void()> clear_predefined_definitions;
    std::function<void()> clear_geoid_models;
    std::function<void()> clear_shift_models;
    std::function<void()> release_geoid_grid_cache;
};
void set_geo2_registry_hooks(const geo2_registry_hooks& hooks);
/// The process-wide registries' hooks.
geo2_registry_hooks default_geo2_registry_hooks();

/// A TIN loader the start-up registers under its keyword (the Bfz CAD
/// loader lives above the geodesy library and hands itself in here).
void add_startup_tin_loader(const std::string& keyword, const tin_loader& prototype);

} // namespace Kve::geo2
