#include "geodesy/legacy_survey/ChartDatumHeight.h"

#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "geodesy/legacy_survey/CChartDatum.h"

#include <cmath>

std::optional<double> ChartDatumHeight(CChartDatum& chart, double x, double y, double height, int kind)
{
    constexpr int kSurveySide = 0;
    // Only the offset is wanted: the point comes back geographic, which
    // spares a projection back onto the grid at every epoch.
    constexpr int kOffsetOnly = 0;
    double point[3] = {x, y, height};
    const double offset =
        chart.ComputeChartDatumOffset(point, kind, kGeographicKind, kSurveySide, kSurveySide, false, kOffsetOnly);
    // A model that could not be opened is dropped from the datum, which then
    // gives offset 0; a cell without a value gives no number.
    constexpr std::uint32_t kFailed =
        kDatumStepFailed | kNoGeoidHeight | kNoLevelHeight | kGeoidModelProblem | kLevelModelProblem;
    if (offset == kNotAvailable || !std::isfinite(offset) || (chart.Status() & kFailed))
        return std::nullopt;
    return height - offset;
}
