/*
 * Forwards the older layer's library calls to the process-wide functions of Kve::geo2; the class
 * holds no state, so one instance is as good as another.
 */
#include "geodesy/legacy_survey/Geo2StartCount.h"

#include <memory>

#include "geodesy/setup/geo2_startup.h"
#include "geodesy/setup/model_registries.h"
#include "geodesy/setup/process_registries.h"

bool Geo2StartCount::IsRunning() const
{
    return Kve::geo2::geo2_is_running();
}
void Geo2StartCount::Startup()
{
    Kve::geo2::geo2_startup();
}
void Geo2StartCount::Shutdown()
{
    Kve::geo2::geo2_shutdown();
}
void Geo2StartCount::ReloadProjectFolders()
{
    Kve::geo2::reload_project_folders();
}
void Geo2StartCount::ReloadModelRegistries()
{
    Kve::geo2::reload_model_registries();
}

// No registry counts the same as an empty one: no models.
bool Geo2StartCount::HasGeoidModels() const
{
    const auto* registry = Kve::geo2::get_geoid_model_registry();
    return registry && !registry->empty();
}

bool Geo2StartCount::HasShiftModels() const
{
    const auto* registry = Kve::geo2::get_shift_model_registry();
    return registry && !registry->empty();
}

// Ownership goes to SetGeo2Library with the unique_ptr.
void InstallGeo2StartCount()
{
    SetGeo2Library(std::make_unique<Geo2StartCount>());
}
