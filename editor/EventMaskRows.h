#pragma once
// The event page's rows: which output events trigger an output, one bit
// of the event mask each. Bits outside these rows are kept.

#include <cstdint>

struct EventRow
{
    const char* text;
    std::int32_t bit;
};

inline constexpr EventRow kEventRows[] = {
    {"When coming on-line", 1},
    {"When a fix is generated", 64},
    {"When recording is started", 4},
    {"When recording is paused", 8},
    {"When database is splitted during recording", 32},
    {"When recording is stopped", 16},
    {"When going off-line", 2},
    {"When eventing driver fires an event", 128},
};

inline constexpr int kEventRowCount = static_cast<int>(sizeof kEventRows / sizeof kEventRows[0]);

/// The mask with row `row`'s bit set or cleared; other bits unchanged.
std::int32_t SetEventRow(std::int32_t mask, int row, bool checked);
bool IsEventRowSet(std::int32_t mask, int row);
