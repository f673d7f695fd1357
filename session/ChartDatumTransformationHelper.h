#pragma once
// The transformation helper over the datum transformation definition of a
// survey database: ellipsoidal inverses and convergence on the survey
// side's ellipsoid and grid, WGS 84 positions to the survey grid. The
// definition is borrowed; its conversions change its work points, so the
// helper serves one thread at a time.

#include "session/ITransformationHelper.h"

class CDatumTrafo;

namespace Kve
{

class ChartDatumTransformationHelper final : public ITransformationHelper
{
public:
    explicit ChartDatumTransformationHelper(CDatumTrafo* definition) : m_definition(definition) {}

    /// The definition is set and set up.
    bool IsValid() const override;
    Inverse GetInverse(double x1, double y1, double x2, double y2) const override;
    double GetConvergence(double x, double y) const override;
    std::optional<Point> ToGrid(const Point& wgs84) const override;

private:
    CDatumTrafo* m_definition;
};

} // namespace Kve
