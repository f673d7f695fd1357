#pragma once
// The error figures and QC values of a node result ("Node Result" sub-items
// 381 to 388) from the result's two covariances, for every host that has
// them (the online outputs from the live node result, the export from the
// results file's node event).
//
// Both covariances are packed {xx, xy, yy, xz, yz, zz}: the grid one with
// axes easting, northing, height, the geographic one with axes latitude
// (north), longitude (east), height.

#include "geometry/CSymmetricEigen.h"

#include <memory>
#include <optional>

class CRynexItem;

class NodeErrorFigures
{
public:
    /// How "Axis A", "Axis B", "Axis C" and "Alpha" read the covariance:
    /// the axes of the 3-D ellipsoid, or (a P1/11 position record) the
    /// horizontal ellipse of the easting-northing block with the vertical
    /// error as the third axis.
    enum class Axes
    {
        Ellipsoid,
        HorizontalEllipse
    };

    /// Both arrays stay the caller's and must outlive the object.
    NodeErrorFigures(const double* gridCovariance, const double* geographicCovariance,
                     Axes axes = Axes::Ellipsoid);

    /// Sets the sub-item's value; false when the id is none of these or the
    /// QC parameter names no value.
    bool SetValue(CRynexItem& sub, int id);

    /// The covariance element a QC parameter (100 to 111) names.
    std::optional<double> QualityValue(int parameter) const;

private:
    /// Axis k (0 A, 1 B, 2 C) at 95 % for three dimensions; 0 when the
    /// decomposition has fewer values.
    double Axis(int k);
    /// The major axis's azimuth in degrees; none for a vertical axis.
    std::optional<double> Alpha();
    const CSymmetricEigen& Eigen();
    const CSymmetricEigen& HorizontalEigen();
    bool NoVariance() const;

    const double* grid_;
    const double* geographic_;
    Axes axes_;
    // One decomposition of the 3 x 3 grid covariance serves the group, and
    // the groups after it while the covariance stays the same (results of
    // one error model carry the same covariance epoch after epoch).
    std::shared_ptr<const CSymmetricEigen> eigen_;
    std::optional<CSymmetricEigen> horizontal_;
};
