#pragma once
// The older layer's view of the geodesy library bound to the library's
// counted start-up: every holder (front ends, datum transformations, the
// survey database conversions) takes one start and gives it back, and the
// library's state lives until the last holder lets go. Programs install it
// at start.

#include "geodesy/legacy_datum/Geo2FrontEnd.h"

class Geo2StartCount : public IGeo2Library
{
public:
    bool IsRunning() const override;
    void Startup() override;
    void Shutdown() override;
    void ReloadProjectFolders() override;
    void ReloadModelRegistries() override;
    bool HasGeoidModels() const override;
    bool HasShiftModels() const override;
};

/// Installs `Geo2StartCount` as the older layer's library.
void InstallGeo2StartCount();
