#include "geodesy/legacy_datum/Geo2FrontEnd.h"

namespace
{
// Plain process-wide state: the older layer is driven from one thread.
std::unique_ptr<IGeo2Library>& Installed()
{
    static std::unique_ptr<IGeo2Library> library = std::make_unique<IGeo2Library>();
    return library;
}

bool& ModuleFlag()
{
    static bool started = false;
    return started;
}
} // namespace

IGeo2Library& Geo2Library() { return *Installed(); }

void SetGeo2Library(std::unique_ptr<IGeo2Library> library)
{
    Installed() = library ? std::move(library) : std::make_unique<IGeo2Library>();
    ModuleFlag() = false;
}

// Start-ups are counted by the library: the module holds at most one, so a
// library another holder runs stays up until that holder lets go too.
void geo2_start_if_needed()
{
    if (ModuleFlag())
        return;
    Geo2Library().Startup();
    ModuleFlag() = true;
}

void geo2_release_if_started()
{
    if (!ModuleFlag())
        return;
    Geo2Library().Shutdown();
    ModuleFlag() = false;
}

void geo2_start_or_reload()
{
    if (!ModuleFlag())
    {
        geo2_start_if_needed();
        return;
    }
    Geo2Library().ReloadProjectFolders();
    Geo2Library().ReloadModelRegistries();
}

bool geo2_has_geoid_models() { return Geo2Library().HasGeoidModels(); }
bool geo2_has_shift_models() { return Geo2Library().HasShiftModels(); }
bool geo2_module_started() { return ModuleFlag(); }
