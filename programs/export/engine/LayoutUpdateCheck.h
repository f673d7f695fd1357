#pragma once
// Whether a layout says when to write a record. A layout without it would
// export nothing, or, with a time step too small to count, never end; the
// wizard's Next and the command line refuse it alike.
#include "layout/CQOutput.h"

// The longest time step the trigger arithmetic holds (some 31 years: the
// steps are counted in whole seconds since 1970).
inline constexpr double kLongestTimeStep = 1e9;

// True when the output's trigger mode and update rate are not set. A rate
// that is not a number, or a time step longer than the longest, counts as
// not set.
bool UpdateNotSet(const CQOutput& output);
