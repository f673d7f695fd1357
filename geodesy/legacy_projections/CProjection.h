#pragma once
// Base of the projections of the older datum layer: one object per projected
// system converts between geographic coordinates on its ellipsoid and grid
// coordinates. A projection is made by the factory, set up once, then used
// read-only by one thread at a time.
//
// Angles are radians; grid coordinates, heights and false easting and
// northing are in the storage unit of the ellipsoid. Thresholds given in
// metres are converted with the unit library when used.

#include <iosfwd>
#include <memory>
#include <string>

#include "geodesy/legacy_projections/DeferredLongitude.h"
#include "geodesy/legacy_projections/GeoPoints.h"

struct sEllipsoid;

/// A projection correction grid pair (easting and northing corrections).
/// The grid files belong to the datum shift classes; a projection only needs
/// the kind and the two directions.
class CCorrectionGrid
{
public:
    virtual ~CCorrectionGrid() = default;
    /// Negative until the grid has loaded.
    virtual int Kind() const = 0;
    virtual bool ApplyForward(double& easting, double& northing) const = 0;
    virtual bool ApplyInverse(double& easting, double& northing) const = 0;
};

/// Bits of LineQuantities' mode and result.
enum LineQuantityFlags : int
{
    kLineScale = 0x01,
    kScaleAcross = 0x02,
    kConvergence1 = 0x10,
    kArcToChord1 = 0x20,
    kArcToChord2 = 0x80,
};

/// Grid coordinates handed between the steps of an inverse.
struct GridXY
{
    double easting = 0;
    double northing = 0;
    double height = 0;
};

class CProjection
{
public:
    explicit CProjection(sEllipsoid* ellipsoid) : m_ellipsoid(ellipsoid) {}
    virtual ~CProjection() = default;
    CProjection(const CProjection&) = delete;
    CProjection& operator=(const CProjection&) = delete;

    virtual void PreparePoint(sGeoPoint&) {}
    /// Derives the kind's constants; called once by the factory.
    virtual void SetUp() {}
    virtual std::string GetName() const = 0;
    virtual int GetZone() const { return -999; }
    virtual bool IsConformal() const { return false; }
    virtual bool IsLocalGrid() const { return false; }
    virtual void ApplyCorrectionGrid(sGridPoint& point, bool forward) const;
    /// Writes northing, easting, height and the projection pointer of `out`.
    virtual void Forward(const sGeoPoint& in, sGridPoint& out) const = 0;
    /// Writes latitude, longitude and height of `out`.
    virtual void Inverse(const sGridPoint& in, sGeoPoint& out) const = 0;
    /// Inverse, and the sines and cosines of the result's latitude and
    /// longitude where the kind has them cheaply; false when it has not.
    virtual bool InverseWithSines(const sGridPoint& in, sGeoPoint& out, GeoSines&) const
    {
        Inverse(in, out);
        return false;
    }
    /// InverseWithSines without the longitude, which `longitude` holds the
    /// terms of; false, with nothing written, where the kind cannot.
    virtual bool InverseDeferringLongitude(const sGridPoint&, sGeoPoint&, GeoSines&,
                                           DeferredLongitude&) const
    {
        return false;
    }
    virtual sGridPoint& GlobalToLocal(sGridPoint& point) const { return point; }
    virtual sGridPoint& LocalToGlobal(sGridPoint& point) const { return point; }
    /// Angle from grid north to true north.
    virtual double Convergence(const sGeoPoint& point) const;
    /// Outputs not asked for by `mode` keep what the caller put there.
    virtual int LineQuantities(int mode, const sGridPoint& p1, const sGridPoint& p2,
                               double& lineScale, double& scaleAcross, double& convergence1,
                               double& arcToChord1, double& convergence2,
                               double& arcToChord2) const;
    virtual double LineScale(const sGridPoint& p1, const sGridPoint& p2) const;
    virtual double PointScale(const sGeoPoint& point) const;
    virtual std::ostream& Print(std::ostream& os) const;

    double latitudeOfOrigin = 0;
    double longitudeOfOrigin = 0;
    double falseEasting = 0;
    double falseNorthing = 0;
    double scaleFactor = 1.0;

    sEllipsoid* Ellipsoid() const { return m_ellipsoid; }
    const CCorrectionGrid* CorrectionGrid() const { return m_correctionGrid.get(); }
    void SetCorrectionGrid(std::unique_ptr<CCorrectionGrid> grid)
    {
        m_correctionGrid = std::move(grid);
    }

protected:
    /// The base numeric forms, reachable from kinds that replace the slots.
    int BaseLineQuantities(int mode, const sGridPoint& p1, const sGridPoint& p2,
                           double& lineScale, double& scaleAcross, double& convergence1,
                           double& arcToChord1, double& convergence2, double& arcToChord2) const;
    /// Convergence from a forward projection of a 6 m step north of `geo`.
    double NumericConvergence(const sGeoPoint& geo, double northing, double easting) const;
    /// The correction grid applied to a grid point when one is usable.
    void CorrectForward(sGridPoint& point) const;
    /// The input of an inverse with the correction grid taken off; copies
    /// no name, so an inverse never allocates. Inline without a grid, so
    /// that the coordinates reach the inverse in registers.
    GridXY CorrectedInput(const sGridPoint& in) const
    {
        if (!m_correctionGrid)
            return {in.easting, in.northing, in.height};
        return CorrectedByGrid(in);
    }
    GridXY CorrectedByGrid(const sGridPoint& in) const;
    /// Writes the common head of a forward result.
    void FinishForward(const sGeoPoint& in, sGridPoint& out, double northing,
                       double easting) const;
    /// Writes the origin's latitude and folded longitude; also what an
    /// inverse answers at the centre, where its formulas divide by zero.
    void OriginInto(sGeoPoint& out) const;

private:
    sEllipsoid* m_ellipsoid;
    std::unique_ptr<CCorrectionGrid> m_correctionGrid;
};

std::ostream& operator<<(std::ostream& os, const CProjection& projection);

/// Longitude difference brought into [-pi, pi] by one turn.
double LongitudeDifference(double lambda, double lambda0);

/// The process-wide default projection that grid points made without one
/// take. Not locked: changed only while a datum set-up is built or released.
CProjection* GetDefaultProjection();
bool SetDefaultProjection(std::unique_ptr<CProjection> projection);
bool SetDefaultProjectionIfNone(std::unique_ptr<CProjection>& projection);
void DeleteDefaultProjection();
