#pragma once
// What the display frame keeps in its settings store between runs: the
// display settings record, the four transparency keys and the display
// options. Written at close and read when the worker announces the first
// initialisation; the same in an XML settings file and in the settings store.

#include "core/ISettingsProvider.h"
#include "programs/display/engine/DisplayFrameRules.h"

#include <cstdint>

namespace Kve
{

struct DisplayTransparency
{
    std::int32_t mode = 0; ///< 0 opaque, 1 alpha, 2 colour key
    std::int32_t percent = 30;
    std::int32_t s52Colour = 1;
    std::uint32_t rgbColour = 0xFFFFFF;
};

struct DisplayOptions
{
    std::int32_t displayNodeId = 40001;
    std::int32_t deltaFontSize = 0;
    std::int32_t buttonSize = 1;
    std::int32_t allowMouseWheel = 1;
    std::int32_t showGrid = 0;
    std::int32_t showTip = 1;
    std::int32_t tip = 5;
};

struct DisplayStoredState
{
    DisplayFrameState frame;
    DisplayTransparency transparency;
    DisplayOptions options;
    /// False when the store held no display settings record: a first start,
    /// shown normally without transparency, options or layouts.
    bool placementFound = false;

    void Save(ISettingsProvider& store) const;
    /// Reads the record; only when it is there the transparency keys and
    /// (with "0_Version" 0) the options follow.
    static DisplayStoredState Load(ISettingsProvider& store);
};

} // namespace Kve
