#pragma once
// The transformation helper built from a coordinate-system text (WKT) over
// the geodesy library's coordinate transform: ellipsoidal inverses and
// convergence on the text's survey datum and grid, WGS 84 positions to its
// grid. A text that cannot be read leaves the helper invalid. The
// transform keeps the points it converted, so the helper serves one thread
// at a time.

#include "session/ITransformationHelper.h"

#include <memory>
#include <string>

namespace Kve::geo2
{
class coordinate_transform;
}

namespace Kve
{

class Geo2TransformationHelper final : public ITransformationHelper
{
public:
    explicit Geo2TransformationHelper(const std::string& coordinateSystemText);
    ~Geo2TransformationHelper() override;

    bool IsValid() const override;
    Inverse GetInverse(double x1, double y1, double x2, double y2) const override;
    double GetConvergence(double x, double y) const override;
    std::optional<Point> ToGrid(const Point& wgs84) const override;

    const std::string& GetText() const { return m_text; }

private:
    std::string m_text;
    std::unique_ptr<geo2::coordinate_transform> m_transform;
};

} // namespace Kve
