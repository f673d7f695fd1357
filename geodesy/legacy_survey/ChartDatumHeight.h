#pragma once
// A position's height above chart datum: its height less the chart datum's
// offset there. None where the offset failed or misses a part (a geoid or
// level model that could not be opened, a cell without a value, a datum
// step that failed): such a height would be off by that part, and the
// datum would hand back the ellipsoidal or grid height unreduced.

#include <optional>

class CChartDatum;

/// `kind` is the kind of `x`, `y` (grid or geographic, survey side);
/// `height` is the position's height on the survey datum.
std::optional<double> ChartDatumHeight(CChartDatum& chart, double x, double y, double height, int kind);
