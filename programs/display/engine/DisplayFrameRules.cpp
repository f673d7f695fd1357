/*
 * Checks and converts the refresh rate and the transparency percentage, and carries the frame's
 * state to and from the settings record. RefreshPeriodMs goes through UsableRefreshRate, so its
 * division never meets zero or NaN. ToRecord and FromRecord mirror each other over words 0 to 4
 * and must change together.
 */
#include "programs/display/engine/DisplayFrameRules.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kve
{

bool IsRefreshRateAllowed(float rate)
{
    return std::isfinite(rate) && rate >= kMinimumRefreshRate - 1e-6F && rate <= kMaximumRefreshRate + 1e-6F;
}

float UsableRefreshRate(float rate)
{
    return IsRefreshRateAllowed(rate) ? rate : 1.0F;
}

std::int32_t RefreshPeriodMs(float rate)
{
    // Single precision as stored: 1000 / 0.1f is 9999.99..., which the
    // timer would truncate to 9999; the rate's decimal value is meant.
    const double usable = std::round(static_cast<double>(UsableRefreshRate(rate)) * 1e6) / 1e6;
    // At 0.1 Hz this gives 10000 ms, at 3 Hz 333.
    return static_cast<std::int32_t>(1000.0 / usable);
}

std::uint8_t TransparencyAlpha(std::int32_t percent)
{
    // 30 percent leaves opacity 70 and alpha 178; 90 percent is held at opacity 20, alpha 51.
    const std::int32_t opacity = std::clamp(100 - percent, 20, 100);
    // Integer arithmetic: 20 x 2.55 must give 51, not 50.99...
    return static_cast<std::uint8_t>((opacity * 255) / 100);
}

std::int32_t ColourVariantOfScheme(std::int32_t scheme)
{
    switch (scheme)
    {
    case 0: return 2;
    case 2: return 1;
    case 3: return 3;
    default: return 0;
    }
}

DisplayRegistrySettings DisplayFrameState::ToRecord() const
{
    DisplayRegistrySettings record;
    record.placement = placement;
    record.placement.length = sizeof(WindowPlacement);
    record.words[0] = toolbarVisible ? 1 : 0;
    record.words[1] = statusBarVisible ? 1 : 0;
    record.words[2] = menuAndTitleShown ? 1 : 0;
    record.words[3] = alwaysOnTop ? 1 : 0;
    // The float's bits are copied, not its value converted, so a rate of 0.5 does not become 0.
    std::memcpy(&record.words[4], &refreshRate, sizeof refreshRate);
    return record;
}

DisplayFrameState DisplayFrameState::FromRecord(const DisplayRegistrySettings& record)
{
    DisplayFrameState state;
    state.placement = record.placement;
    state.toolbarVisible = record.words[0] != 0;
    state.statusBarVisible = record.words[1] != 0;
    state.menuAndTitleShown = record.words[2] != 0;
    state.alwaysOnTop = record.words[3] != 0;
    // The rate is taken as stored; DisplayStoredState::Load replaces an unusable one.
    std::memcpy(&state.refreshRate, &record.words[4], sizeof state.refreshRate);
    return state;
}

} // namespace Kve
