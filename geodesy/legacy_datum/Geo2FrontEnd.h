#pragma once
// Start and stop of the newer geodesy library as the older datum layer
// sees it. The older classes take one start of the library on first use
// (the module flag) and give it back when done; the library counts its
// starts and stays up until its last holder lets go. The library itself is reached through one small interface; until
// a library is installed the interface answers "not running, no models".

#include <memory>
#include <string>

/// What the older layer asks of the geodesy library.
class IGeo2Library
{
public:
    virtual ~IGeo2Library() = default;
    virtual bool IsRunning() const { return false; }
    virtual void Startup() {}
    virtual void Shutdown() {}
    virtual void ReloadProjectFolders() {}
    virtual void ReloadModelRegistries() {}
    virtual bool HasGeoidModels() const { return false; }
    virtual bool HasShiftModels() const { return false; }
};

/// The library in use (never null); the default answers "not running".
IGeo2Library& Geo2Library();
/// Installs a library (null restores the default); the module flag is
/// cleared. For the geodesy library's own set-up and for tests.
void SetGeo2Library(std::unique_ptr<IGeo2Library> library);

void geo2_start_if_needed();
void geo2_release_if_started();
void geo2_start_or_reload();
bool geo2_has_geoid_models();
bool geo2_has_shift_models();
/// This module started the library.
bool geo2_module_started();
