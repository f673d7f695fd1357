#pragma once
// The display frame's numeric rules: the refresh timer's period, the alpha
// of the transparency, and the 20 bytes the frame keeps behind the window
// placement in the 64-byte display settings record.

#include "core/WindowPlacement.h"

#include <cstdint>

namespace Kve
{

constexpr float kMinimumRefreshRate = 0.1F;
constexpr float kMaximumRefreshRate = 10.0F;

/// The rate the timer runs at: a stored rate that is not finite or lies
/// outside 0.1 to 10 Hz (0 included) starts at 1 Hz, since 1000 / rate
/// would overflow the integer period.
float UsableRefreshRate(float rate);
/// 1000 / rate milliseconds, truncated, of the usable rate.
std::int32_t RefreshPeriodMs(float rate);
/// Whether the refresh-rate dialog accepts `rate`.
bool IsRefreshRateAllowed(float rate);

/// The window alpha of alpha transparency: 100 - percent limited to 20
/// to 100, times 2.55, truncated.
std::uint8_t TransparencyAlpha(std::int32_t percent);

/// The colour variant of images for the project's S-52 colour scheme
/// (0 gives 2, 2 gives 1, 3 gives 3, others 0).
std::int32_t ColourVariantOfScheme(std::int32_t scheme);

/// The frame's view of the display settings record.
struct DisplayFrameState
{
    WindowPlacement placement;
    bool toolbarVisible = true;
    bool statusBarVisible = true;
    bool menuAndTitleShown = true;
    bool alwaysOnTop = false;
    float refreshRate = 1.0F;

    DisplayRegistrySettings ToRecord() const;
    static DisplayFrameState FromRecord(const DisplayRegistrySettings& record);
};

} // namespace Kve
