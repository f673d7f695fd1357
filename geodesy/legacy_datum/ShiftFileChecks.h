#pragma once
// Checks that the grid files a shift definition needs are found.

#include <cstdint>

/// Status bits of the files of shift definition `shiftId` (0 when it needs
/// none or all are found); with `report` the missing files are logged.
std::uint32_t CheckShiftFiles(int shiftId, bool report);
