/*
 * Verifies ellipsoid geometry and the catalogue of named ellipsoids built on it. An ellipsoid can
 * be made from inverse flattening, from two axes or from squared eccentricity, and the remaining
 * constants and radii follow from that. Reference values come from fixed WGS 84 numbers, from
 * identities between the radii, and from GeographicLib as an independent implementation. Catalogue
 * items add a name, code and unit, and can be recognised by name, by shape or by both.
 */
#include "geodesy/definitions/datum_ellipsoid.h"

#include <GeographicLib/Ellipsoid.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace Kve::geo2;

namespace
{

constexpr double pi = std::numbers::pi;

// The tolerance scales with the expected value, so one bound suits both eccentricities and radii.
// If the expected value is 0 the bound is 0 as well, and only an exact match passes.
void expect_relative(double actual, double expected, double relative, const std::string& what)
{
    EXPECT_NEAR(actual, expected, std::fabs(expected) * relative) << what;
}

} // namespace

TEST(Ellipsoid, Wgs84DerivedValuesAndRadii)
{
    const ellipsoid e(6378137.0, 298.257223563);
    // Compared exactly: a different order of floating-point steps in the constructor can change
    // the last digit and fail here.
    EXPECT_EQ(e.semi_minor_axis(), 6356752.314245179);
    EXPECT_EQ(e.flattening(), 0.0033528106647474805);
    EXPECT_EQ(e.eccentricity_squared(), 0.006694379990141316);
    EXPECT_EQ(e.second_eccentricity_squared(), 0.006739496742276434);
    // At the pole the meridian and prime vertical radii meet in the same value, a*a/b.
    EXPECT_NEAR(e.meridian_radius_at(pi / 2), 6399593.6257584, 1e-6);
    EXPECT_NEAR(e.prime_vertical_radius_at(pi / 2), 6399593.6257584, 1e-6);
    // This overload takes the sine of the latitude, so 1.0 means the pole. The angle version below
    // needs a tolerance because cos(pi/2) in doubles is about 6e-17, and times 6.4 million that
    // leaves some 4e-10.
    EXPECT_EQ(e.parallel_radius(1.0), 0.0);
    EXPECT_NEAR(e.parallel_radius_at(pi / 2), 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(e.geocentric_radius_at(0), e.semi_major_axis());
    EXPECT_DOUBLE_EQ(e.geocentric_radius_at(pi / 2), e.semi_minor_axis());
    // An azimuth of 0 runs along the meridian and pi/2 across it, so the general formula must
    // reduce to the two principal radii.
    EXPECT_DOUBLE_EQ(e.azimuth_radius_at(0.7, 0), e.meridian_radius_at(0.7));
    EXPECT_DOUBLE_EQ(e.azimuth_radius_at(0.7, pi / 2), e.prime_vertical_radius_at(0.7));
    EXPECT_EQ(e.height_scale_factor_at(0.7, 0), 1.0);
    EXPECT_DOUBLE_EQ(e.gaussian_radius_at(0.7),
                     std::sqrt(e.meridian_radius_at(0.7) * e.prime_vertical_radius_at(0.7)));
    EXPECT_DOUBLE_EQ(e.curvature_ratio_at(0.7),
                     e.prime_vertical_radius_at(0.7) / e.meridian_radius_at(0.7));
    // The argument is the cosine of the latitude, not the angle. The square of this factor equals
    // the ratio N/M.
    EXPECT_DOUBLE_EQ(e.v_factor(std::cos(0.7)), std::sqrt(e.curvature_ratio_at(0.7)));
}

TEST(Ellipsoid, FromAxesEccentricityAndSpheres)
{
    // The inverse flattening is a / (a - b): 6378206.4 / 21622.6 gives 294.9787.
    EXPECT_NEAR(ellipsoid::construct_from_axes(6378206.4, 6356583.8).inverse_flattening(),
                294.9786982139006, 1e-9);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Inputs that describe no flattened ellipsoid all end as a sphere: an inverse flattening of
    // zero, below zero or NaN, equal axes, and a squared eccentricity that is zero, negative or
    // above 1. The radii then equal the given axis instead of becoming NaN.
    for (const ellipsoid& s :
         {ellipsoid(6371000, 0), ellipsoid(6371000, -1), ellipsoid(6371000, nan),
          ellipsoid::construct_from_axes(6371000, 6371000),
          ellipsoid::construct_from_eccentricity(6371000, 0),
          ellipsoid::construct_from_eccentricity(6371000, -0.1),
          ellipsoid::construct_from_eccentricity(6371000, 1.5)})
    {
        EXPECT_EQ(s.semi_minor_axis(), 6371000);
        EXPECT_EQ(s.flattening(), 0);
        EXPECT_EQ(s.eccentricity(), 0);
        EXPECT_EQ(s.second_eccentricity_squared(), 0);
        EXPECT_EQ(s.meridian_radius_at(0.3), 6371000);
        EXPECT_EQ(s.prime_vertical_radius_at(0.3), 6371000);
        EXPECT_EQ(s.authalic_radius(), 6371000); // the sphere's own radius, not NaN
    }
    const ellipsoid wgs = ellipsoid::construct_from_eccentricity(6378137, 0.006694379990141316);
    EXPECT_NEAR(wgs.inverse_flattening(), 298.257223563, 1e-6);
}

TEST(Ellipsoid, EqualityTolerances)
{
    const ellipsoid a(6378137.0, 298.257223563);
    // Both axes are compared, each with a limit between 0.00009 and 0.0002 metres.
    EXPECT_TRUE(a == ellipsoid::construct_from_axes(6378137.00009, a.semi_minor_axis() + 0.00009));
    EXPECT_FALSE(a == ellipsoid::construct_from_axes(6378137.0002, a.semi_minor_axis()));
    EXPECT_TRUE(a != datum_ellipsoid::grs_1980()); // b differs by 0.1 mm
    // The polar axes differ by about 0.000105 metres, just over the default limit but well inside
    // one millimetre.
    EXPECT_TRUE(a.within_tolerance(datum_ellipsoid::grs_1980(), 1e-3));
    // Comparisons with NaN are false, so an undefined axis does not match however wide the
    // tolerance is.
    EXPECT_FALSE(a.within_tolerance(ellipsoid(std::numeric_limits<double>::quiet_NaN(), 300), 1e9));
}

TEST(Ellipsoid, PredefinedAgreeWithGeographicLib)
{
    const auto items = datum_ellipsoid::predefined();
    // Fatal on a wrong count, because the fixed indexes 0 and 5 are read after the loop.
    ASSERT_EQ(items.size(), 12u);
    for (const datum_ellipsoid& item : items)
    {
        const double a = item.semi_major_axis();
        // The oracle starts from the item's own axis and flattening. The loop thus checks the
        // derived quantities, not whether the catalogue holds the right defining values.
        const GeographicLib::Ellipsoid oracle(a, item.flattening());
        const std::string& n = item.name_ref();
        expect_relative(item.semi_minor_axis(), oracle.PolarRadius(), 1e-12, n + " b");
        expect_relative(item.eccentricity_squared(), oracle.EccentricitySq(), 1e-12, n + " e2");
        for (double degrees : {0.0, 23.5, 45.0, 61.25, 90.0})
        {
            // GeographicLib takes latitudes and azimuths in degrees, whereas the code under test
            // takes radians.
            const double phi = degrees * pi / 180;
            expect_relative(item.meridian_radius_at(phi), oracle.MeridionalCurvatureRadius(degrees),
                            1e-9, n + " M");
            expect_relative(item.prime_vertical_radius_at(phi),
                            oracle.TransverseCurvatureRadius(degrees), 1e-9, n + " N");
            expect_relative(item.azimuth_radius_at(phi, 0.6),
                            oracle.NormalCurvatureRadius(degrees, 0.6 * 180 / pi), 1e-9, n + " R");
            // The pole is skipped because the parallel radius vanishes there, and a relative
            // tolerance would shrink to nothing with it.
            if (degrees < 90)
                expect_relative(item.parallel_radius_at(phi), oracle.CircleRadius(degrees), 1e-9,
                                n + " parallel");
        }
        expect_relative(item.meridian_quadrant(), oracle.QuarterMeridian(), 1e-9, n + " quadrant");
        // These three radii belong to spheres that share one property with the ellipsoid: the
        // surface area 4 pi R^2, the quarter meridian pi R / 2, and the volume 4/3 pi R^3. Each
        // expected value solves that formula for R.
        expect_relative(item.authalic_radius(), std::sqrt(oracle.Area() / (4 * pi)), 1e-9, n + " authalic");
        expect_relative(item.rectifying_radius(), oracle.QuarterMeridian() * 2 / pi, 1e-9, n + " rectifying");
        expect_relative(item.volumetric_radius(), std::cbrt(oracle.Volume() * 3 / (4 * pi)), 1e-9, n + " volumetric");
        EXPECT_EQ(item.unit().name(), "meter");
        EXPECT_EQ(item.authority().name(), "EPSG");
    }
    EXPECT_EQ(items[0].code(), 7030);
    EXPECT_EQ(items[5].name(), "Clarke 1866");
    EXPECT_NEAR(items[5].inverse_flattening(), 294.9786982139006, 1e-9);
}

TEST(DatumEllipsoid, LookupByCodeAndName)
{
    EXPECT_EQ(datum_ellipsoid::construct_from_code(7019).name(), "GRS 1980");
    // The sign of a code matters: -7030 is not taken for 7030. A failed lookup sets both axes to
    // -1.
    for (int code : {0, -7030, 7020})
    {
        const datum_ellipsoid u = datum_ellipsoid::construct_from_code(code);
        EXPECT_EQ(u.name(), "");
        EXPECT_EQ(u.semi_major_axis(), -1);
        EXPECT_EQ(u.semi_minor_axis(), -1);
    }
    // Reference frame names such as ETRS89 resolve to their ellipsoid, case and spacing are
    // ignored, and a known name may sit inside a longer text. Names without a match are kept with
    // code -1, yet they still carry the metre as unit.
    const struct
    {
        const char* name;
        const char* expected;
        int code;
    } cases[] = {
        {"ETRS89", "GRS 1980", 7019},        {"ITRF2008", "GRS 1980", 7019},
        {"NAD83(CSRS)", "GRS 1980", 7019},   {"grs 80", "GRS 1980", 7019},
        {"wgs84", "WGS 84", 7030},           {"ED50 / International 1924", "International 1924", 7022},
        {"NAD27", "NAD27", -1},              {"Clarke 1880", "Clarke 1880", -1},
        {"", "", -1},
    };
    for (const auto& c : cases)
    {
        const datum_ellipsoid e = datum_ellipsoid::construct_from_name(c.name);
        EXPECT_EQ(e.name(), c.expected) << c.name;
        EXPECT_EQ(e.code(), c.code) << c.name;
        EXPECT_EQ(e.unit().code(), 9001) << c.name;
    }
}

TEST(DatumEllipsoid, FixedTestsAndParameterTexts)
{
    const datum_ellipsoid wgs = datum_ellipsoid::construct_wgs84();
    // The first argument selects the test. With 1 only the name counts, so a Bessel ellipsoid
    // called wgs84 passes; with 2 the shape is enough; with 3 name and shape must both agree. The
    // second argument is the tolerance for the axes.
    EXPECT_FALSE(datum_ellipsoid("World Geodetic System 1984", wgs).is_wgs84(1, 1e-4));
    EXPECT_TRUE(datum_ellipsoid("WGS 1984", wgs).is_wgs84(1, 1e-4));
    EXPECT_TRUE(datum_ellipsoid("wgs84", datum_ellipsoid::bessel_1841()).is_wgs84(1, 1e-4));
    EXPECT_FALSE(datum_ellipsoid("wgs84", datum_ellipsoid::bessel_1841()).is_wgs84(3, 1e-4));
    EXPECT_TRUE(datum_ellipsoid("anything", wgs).is_wgs84(2, 1e-4));
    // An identical shape passes mode 0 even at a tolerance of 1e-20, since the difference is
    // exactly zero.
    EXPECT_TRUE(datum_ellipsoid("anything", wgs).is_wgs84(0, 1e-20));
    EXPECT_TRUE(datum_ellipsoid("GRS80", datum_ellipsoid::grs_1980()).is_grs80(3, 1e-4));
    EXPECT_TRUE(datum_ellipsoid("ITRF2014", datum_ellipsoid::grs_1980()).is_itrf(3, 1e-4));

    EXPECT_EQ(wgs.parameter_text(2), "EPSG");
    EXPECT_EQ(wgs.parameter_text(3), "7030");
    EXPECT_EQ(wgs.parameter_text(4), "WGS 84");
    EXPECT_EQ(wgs.parameter_text(6), "6378137.0000");
    EXPECT_EQ(wgs.parameter_text(9), "298.2572235630");
    EXPECT_EQ(wgs.parameter_text(14), "meter");
    EXPECT_EQ(wgs.parameter_text(5), "unknown parameter");
    // A sphere reports its inverse flattening as 0 rather than as infinity.
    EXPECT_EQ(datum_ellipsoid("ball", 6371000, 0).parameter_text(9), "0.0000000000");
}
