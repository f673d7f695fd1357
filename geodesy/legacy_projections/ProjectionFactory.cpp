/*
 * Builds a projection in fixed steps: CreateProjection rejects a bad type or null ellipsoid,
 * MakeKind picks the class and fills the fields peculiar to that kind, then the shared origin,
 * offset and scale fields are copied and SetUp runs. A correction grid and a local grid wrapper
 * are added after that, if requested. The grid source and the RD folder are process-wide state,
 * read at creation time, so their setters must run before the projections that depend on them are
 * created.
 */
#include "geodesy/legacy_projections/ProjectionFactory.h"

#include "geodesy/legacy_projections/CLocalGrid.h"
#include "geodesy/legacy_projections/LatitudeFunctions.h"
#include "geodesy/legacy_projections/ProjEqualArea.h"
#include "geodesy/legacy_projections/ProjLambertConformal.h"
#include "geodesy/legacy_projections/ProjMercator.h"
#include "geodesy/legacy_projections/ProjNZMG.h"
#include "geodesy/legacy_projections/ProjPlane.h"
#include "geodesy/legacy_projections/ProjStereo.h"
#include "geodesy/legacy_projections/ProjTM.h"

#include <cmath>
#include <new>

namespace
{
CorrectionGridSource& GridSource()
{
    // A function-local static is constructed on first use, so a setter called from another file's
    // static initialiser still finds a live object.
    static CorrectionGridSource source;
    return source;
}

std::filesystem::path& RdFolder()
{
    static std::filesystem::path folder;
    return folder;
}

// Gives null when the object's own memory cannot be had, so the helpers test the pointer before
// writing fields; an exception thrown inside the constructor still propagates.
template <class Kind> std::unique_ptr<Kind> Make(sEllipsoid* ellipsoid)
{
    return std::unique_ptr<Kind>(new (std::nothrow) Kind(ellipsoid));
}

std::unique_ptr<CProjection> MakeTM(sEllipsoid* ell, int variant)
{
    auto p = Make<ProjTM>(ell);
    if (p)
        p->variant = variant;
    return p;
}

std::unique_ptr<CProjection> MakeLambert1(sEllipsoid* ell, int variant, double phi1)
{
    auto p = Make<ProjLambert1>(ell);
    if (p)
        p->variant = variant, p->standardParallel1 = phi1;
    return p;
}

std::unique_ptr<CProjection> MakeLambert2(sEllipsoid* ell, int variant, double phi1, double phi2)
{
    auto p = Make<ProjLambert2>(ell);
    if (p)
        p->variant = variant, p->standardParallel1 = phi1, p->standardParallel2 = phi2;
    return p;
}

std::unique_ptr<CProjection> MakeObliqueMercator(sEllipsoid* ell, int variant, double alphaC,
                                                 double gammaC)
{
    auto p = Make<ProjOblMercator>(ell);
    if (p)
        p->variant = variant, p->azimuthCentralLine = alphaC, p->rectifiedGridAngle = gammaC;
    return p;
}

std::unique_ptr<CProjection> MakeStereo(sEllipsoid* ell, double p6)
{
    auto p = Make<ProjStereo>(ell);
    if (!p || p6 == 0)
        return p;
    p->standardParallel = p6;
    p->variant = p6 > 0 ? 1 : 2;
    p->sinChi0 = p6 > 0 ? 1 : -1;
    return p;
}

std::unique_ptr<CProjection> MakeRectangular(sEllipsoid* ell, double p6, double p7)
{
    auto p = Make<ProjRectangular>(ell);
    if (!p)
        return p;
    // A reference latitude at or past a pole is treated like zero, since its cosine would be zero
    // or negative. With p6 = 0.5 the other branch stores variant 1 and a cosine of about 0.8776.
    if (p6 == 0 || std::fabs(p6) >= LegacyGeodesy::kPi / 2)
    {
        p->variant = 0, p->referenceLatitude = 0, p->cosReferenceLatitude = 1;
    }
    else
    {
        p->variant = 1, p->referenceLatitude = p6, p->cosReferenceLatitude = std::cos(p6);
    }
    // A zero or negative p7 selects the default radius.
    p->radius = p7 > 0 ? p7 : 6371000;
    return p;
}

std::unique_ptr<CProjection> MakeTangent(sEllipsoid* ell, double p6, double p7)
{
    auto p = Make<ProjTangent>(ell);
    if (p)
        p->originHeight = p6, p->orientation = p7;
    return p;
}

std::unique_ptr<CProjection> MakeLambertAzimuthal(sEllipsoid* ell, double p1)
{
    auto p = Make<ProjLambert>(ell);
    // The limit is pi/2 less 0.00002 radian, so an origin within about four arc seconds of a pole
    // counts as polar: 1.57079 gives variant 1, -1.57079 gives 2, and 1.5707 gives 0.
    if (p)
        p->variant = std::fabs(p1) < 1.5707763267948966 ? 0 : (p1 > 0 ? 1 : 2);
    return p;
}

std::unique_ptr<CProjection> MakeAlbers(sEllipsoid* ell, double phi1, double phi2)
{
    auto p = Make<ProjAlbers>(ell);
    if (p)
        p->standardParallel1 = phi1, p->standardParallel2 = phi2;
    return p;
}

std::unique_ptr<CProjection> MakeKind(int type, const ProjectionParameters& p, sEllipsoid* ell)
{
    // The array counts from zero, so P6 is p[5]. P1 is needed here because type 18 chooses its
    // variant from the latitude of origin before CreateProjection copies that field.
    const double p1 = p[0], p6 = p[5], p7 = p[6];
    switch (type)
    {
    case 1: return MakeTM(ell, 1);
    case 2: return MakeTM(ell, 2);
    case 3:
    case 4: return MakeTM(ell, 3);
    case 5: return MakeLambert1(ell, 1, p6);
    case 6: return MakeLambert2(ell, 0, p6, p7);
    case 7: return Make<ProjMercator>(ell);
    case 8: return Make<ProjCassini>(ell);
    case 9: return MakeObliqueMercator(ell, 1, p6, p7);
    case 10: return MakeStereo(ell, p6);
    case 11: return Make<ProjNZMG>(ell);
    case 12: return MakeTangent(ell, p6, p7);
    case 13: return MakeObliqueMercator(ell, 0, p6, p7);
    case 14:
        // Bypasses Make, which can pass only the ellipsoid, because this constructor also takes
        // the library folder.
        return std::unique_ptr<CProjection>(new (std::nothrow) ProjRDNAPTRANS(ell, RdFolder()));
    case 15:
    case 16: return MakeRectangular(ell, p6, p7);
    case 17: return Make<ProjPolyconic>(ell);
    case 18: return MakeLambertAzimuthal(ell, p1);
    case 19: return MakeAlbers(ell, p6, p7);
    case 20: return MakeLambert1(ell, 2, p6);
    case 21: return MakeLambert2(ell, 4, p6, p7);
    case 22: return MakeLambert2(ell, 5, p6, p7);
    case 23: return MakeTM(ell, 4);
    default: return nullptr;
    }
}
} // namespace

void SetCorrectionGridSource(CorrectionGridSource source) { GridSource() = std::move(source); }

void SetRdnaptransLibraryFolder(const std::filesystem::path& folder) { RdFolder() = folder; }

std::unique_ptr<CProjection> CreateProjection(int type, int localGridKind, int correctionShiftId,
                                              int correctionGridKind,
                                              const ProjectionParameters& p,
                                              const LocalGridParameters& l,
                                              sEllipsoid* ellipsoid)
{
    if (type < 1 || type > 23 || !ellipsoid)
        return nullptr;
    std::unique_ptr<CProjection> projection = MakeKind(type, p, ellipsoid);
    if (!projection)
        return nullptr;
    projection->latitudeOfOrigin = p[0];
    projection->longitudeOfOrigin = p[1];
    projection->falseEasting = p[2];
    projection->falseNorthing = p[3];
    projection->scaleFactor = p[4];
    // SetUp derives values from the fields above and from those MakeKind filled, so it must follow
    // both; ProjTM, for example, keeps the origin's longitude as it was at this moment.
    projection->SetUp();

    // Both ids must be positive, and type 14 takes no grid from this source. The last test skips
    // an empty std::function, which would throw if called.
    if (type != 14 && correctionShiftId > 0 && correctionGridKind > 0 && GridSource())
        projection->SetCorrectionGrid(GridSource()(correctionShiftId, correctionGridKind));

    if (localGridKind != 1001 && localGridKind != 1002)
        return projection;
    // Ownership of the finished projection passes to the local grid, whose own SetUp runs only
    // after its parameters are filled in.
    auto local = std::unique_ptr<CLocalGrid>(new (std::nothrow) CLocalGrid(std::move(projection)));
    if (!local)
        return nullptr;
    if (localGridKind == 1001)
        local->FillPointAndAzimuth(l.data());
    else
        local->FillTwoCommonPoints(l.data());
    local->SetUp();
    return local;
}

std::unique_ptr<CProjection> CreateProjectionWithoutGrid(int type, int localGridKind,
                                                         const ProjectionParameters& p,
                                                         const LocalGridParameters& l,
                                                         sEllipsoid* ellipsoid)
{
    // Zero for both ids fails the test for a correction grid, so the source is not consulted.
    return CreateProjection(type, localGridKind, 0, 0, p, l, ellipsoid);
}
