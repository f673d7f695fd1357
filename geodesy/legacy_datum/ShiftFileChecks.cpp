#include "geodesy/legacy_datum/ShiftFileChecks.h"

std::uint32_t CheckShiftFiles(int, bool) { return 0; }
