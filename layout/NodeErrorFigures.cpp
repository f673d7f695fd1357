#include "layout/NodeErrorFigures.h"

#include "geometry/ErrorFigures.h"
#include "layout/CRynexItem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr double kDegreesPerRadian = 57.29577951308232;
// Variances below this count as none, as in the decomposition.
constexpr double kNoVariance = 1e-10;
// Radians off the vertical below which a major axis counts as vertical:
// the angles of the decomposition are themselves rounded to 0 below it.
constexpr double kVerticalAxisTolerance = 1e-6;

// Packed positions of the covariance elements.
enum Element
{
    XX = 0,
    XY,
    YY,
    XZ,
    YZ,
    ZZ
};
} // namespace

NodeErrorFigures::NodeErrorFigures(const double* gridCovariance, const double* geographicCovariance, Axes axes)
    : grid_(gridCovariance), geographic_(geographicCovariance), axes_(axes)
{
}

// The leading 2 x 2 of the packed covariance is its easting-northing block.
const CSymmetricEigen& NodeErrorFigures::HorizontalEigen()
{
    if (!horizontal_)
        horizontal_.emplace(2, grid_, 0);
    return *horizontal_;
}

bool NodeErrorFigures::NoVariance() const
{
    return grid_[XX] < kNoVariance && grid_[YY] < kNoVariance && grid_[ZZ] < kNoVariance;
}

const CSymmetricEigen& NodeErrorFigures::Eigen()
{
    if (eigen_)
        return *eigen_;
    // The decomposition is a function of the six packed elements alone; they
    // are compared bit for bit, so that a signed zero or a NaN never takes
    // another covariance's figures.
    struct Last
    {
        double packed[6] = {};
        std::shared_ptr<const CSymmetricEigen> eigen;
    };
    thread_local Last last;
    if (!last.eigen || std::memcmp(last.packed, grid_, sizeof last.packed) != 0)
    {
        last.eigen = std::make_shared<const CSymmetricEigen>(3, grid_, 0);
        std::memcpy(last.packed, grid_, sizeof last.packed);
    }
    eigen_ = last.eigen;
    return *eigen_;
}

double NodeErrorFigures::Axis(int k)
{
    // The decomposition takes a covariance without any variance for a unit
    // sphere; nothing recorded has no error axes, as it has no TPE.
    if (NoVariance())
        return 0.0;
    if (axes_ == Axes::HorizontalEllipse)
    {
        const double variance = k == 2 ? grid_[ZZ] : HorizontalEigen().EigenValue(k);
        return ConfidenceFactor95(std::sqrt(std::max(variance, 0.0)), 3);
    }
    const CSymmetricEigen& eigen = Eigen();
    if (eigen.Dimension() <= k || eigen.Dimension() < 2)
        return 0.0;
    return ConfidenceFactor95(std::sqrt(std::max(eigen.EigenValue(k), 0.0)), 3);
}

std::optional<double> NodeErrorFigures::QualityValue(int parameter) const
{
    switch (parameter)
    {
    case 100: return geographic_[XX];
    case 101: return geographic_[YY];
    case 102: return geographic_[ZZ];
    case 103: return grid_[XX];
    case 104: return grid_[YY];
    case 105: return grid_[ZZ];
    case 106: return geographic_[XY];
    case 107: return geographic_[XZ];
    case 108: return geographic_[YZ];
    case 109: return grid_[XY];
    case 110: return grid_[XZ];
    case 111: return grid_[YZ];
    default: return std::nullopt;
    }
}

std::optional<double> NodeErrorFigures::Alpha()
{
    if (axes_ == Axes::HorizontalEllipse)
        return NoVariance() ? 0.0 : HorizontalEigen().GetMajorAxisAzimuth(false) * kDegreesPerRadian;
    const CSymmetricEigen& eigen = Eigen();
    if (eigen.Dimension() < 2)
        return 0.0;
    // A vertical major axis points to no azimuth: the direction the
    // decomposition gives (90) is an artefact of atan2(0, 0).
    if (eigen.Dimension() == 3)
    {
        const double* major = eigen.EigenVector(0);
        if (std::hypot(major[0], major[1]) < kVerticalAxisTolerance * std::fabs(major[2]))
            return std::nullopt;
    }
    return eigen.GetMajorAxisAzimuth(false) * kDegreesPerRadian;
}

bool NodeErrorFigures::SetValue(CRynexItem& sub, int id)
{
    switch (id)
    {
    case 381: sub.SetValueDouble(ConfidenceFactor95(ErrorEllipseSemiMajor(grid_), 2)); return true;
    case 382: sub.SetValueDouble(ConfidenceFactor95(StatisticsStdDev(grid_), 1)); return true;
    case 383: sub.SetValueDouble(Axis(0)); return true;
    case 384: sub.SetValueDouble(Axis(1)); return true;
    case 385:
        sub.SetValueDouble(axes_ == Axes::Ellipsoid && Eigen().Dimension() < 3 ? 0.0 : Axis(2));
        return true;
    case 386:
    {
        const std::optional<double> alpha = Alpha();
        if (!alpha)
            return false;
        sub.SetValueDouble(*alpha);
        return true;
    }
    case 387:
    {
        const CSymmetricEigen& eigen = Eigen();
        const double radians = eigen.Dimension() < 2 ? 0.0 : eigen.GetMajorAxisInclination(false);
        sub.SetValueDouble(radians * kDegreesPerRadian);
        return true;
    }
    case 388:
    {
        const std::optional<double> value = QualityValue(sub.property.parameter);
        if (!value)
            return false;
        sub.SetValueDouble(*value);
        return true;
    }
    default: return false;
    }
}
