// The polynomial operation between the geocentric ends of two datums of a
// set-up: corrections computed here from the coefficients, heights against
// the companion Helmert transformation on its own, and the errors.

#include "geodesy/definitions/transformation_matrix.h"
#include "geodesy/definitions/transformation_polynomial.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/operations/operation_errors.h"
#include "geodesy/operations/transformation_poly_operation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

using namespace Kve::geo2;

namespace
{

constexpr coordinate_kind degrees = 0x1212;
const datum_ellipsoid international("International 1924", 6378388.0, 297.0);

// Degree 2, corrections in arc-seconds around (3°E, 52°N).
const std::vector<double> a = {0.8, 0.35, -0.12, 0.02, -0.015, 0.01};
// Both lists follow the order of terms in Correction: 1, u, v, u², uv, v², with u the latitude and
// v the longitude offset from the origin. a corrects latitude and b longitude, so at the origin
// itself only the first entries count: +0.8 and -1.6 arc-seconds.
const std::vector<double> b = {-1.6, 0.07, 0.4, -0.03, 0.025, 0.005};
// x is the longitude, y the latitude and z the height z0 that is taken off when there is no
// companion transformation.
const vertex3d origin{3.0, 52.0, 0.0};
const area_of_use<double> area("North Sea block", 0.0, 6.0, 50.0, 55.0);

const transformation_matrix& Helmert()
{
    // Static, so that its address stays valid for every polynomial and manager that is given it.
    static const transformation_matrix helmert({-89.5, -93.8, -123.1}, {0.0, 0.0, -0.156}, 1.2,
                                               unit_of_measure::meter(), unit_of_measure::arcsecond(),
                                               unit_of_measure::part_per_million(), coordinate_frame_rotation, 1);
    return helmert;
}

coordinate_manager SetUpWith(const transformation& t)
{
    // The order matters: both datums are added before they are selected or named by the
    // transformation, and the operations are built last, from the complete set-up.
    coordinate_manager m;
    m.add_datum(geodetic_datum("Local", international, datum_meridian()));
    geodetic_datum wgs84;
    make_wgs84_datum(wgs84);
    m.add_datum(wgs84);
    m.select_datum("Local");
    // The manager is given the address of the caller's object, not a copy made here. The tests
    // therefore declare each transformation before its manager, so that it is destroyed later. The
    // cast is needed because the parameter is a non-const pointer.
    m.add_transformation("Local", "WGS 84", const_cast<transformation*>(&t), true);
    m.build_operations();
    return m;
}

xyz Convert(coordinate_manager& m, const xyz& p, const char* from, const char* to)
{
    transformation_request request;
    // The request is prepared for a pair of datum names with degrees on both sides, and only then
    // is the point sent through it.
    EXPECT_TRUE(m.prepare_request(from, degrees, to, degrees, request));
    xyz r;
    m.transform_request(r, p, request);
    return r;
}

/// The correction in degrees at (lon, lat), clamped into the area; the
/// polynomial takes latitude first and its first output corrects latitude.
std::array<double, 2> Correction(double lon, double lat)
{
    // Outside the area the correction of the nearest edge applies. The point (8.5, 57) is
    // evaluated at (6, 55), so u = v = 3, giving 1.625 arc-seconds in latitude and -0.19 in
    // longitude.
    const double u = std::clamp(lat, 50.0, 55.0) - origin.y, v = std::clamp(lon, 0.0, 6.0) - origin.x;
    const double terms[] = {1.0, u, v, u * u, u * v, v * v};
    double dlat = 0.0, dlon = 0.0;
    for (int i = 0; i < 6; ++i)
    {
        dlat += a[i] * terms[i];
        dlon += b[i] * terms[i];
    }
    // Longitude comes first here, the reverse of the polynomial's output order, so that element 0
    // belongs to x and element 1 to y. Dividing by 3600 turns arc-seconds into degrees.
    return {dlon / 3600.0, dlat / 3600.0};
}

} // namespace

TEST(TransformationPolyOperation, CorrectsGeographicPositionsBetweenDatums)
{
    const transformation_polynomial poly(0, a, b, origin, 1.0, 3600.0, area, nullptr);
    coordinate_manager m = SetUpWith(poly);
    // The origin, one point near each of two opposite corners, and one beyond the area that relies
    // on the clamping.
    const xyz points[] = {{3.0, 52.0, 10.0}, {1.2, 50.4, 0.0}, {5.9, 54.8, 250.0}, {8.5, 57.0, 40.0}};
    for (const xyz& p : points)
    {
        const xyz r = Convert(m, p, "Local", "WGS 84");
        const auto d = Correction(p.x, p.y);
        // 1e-10 degrees is about a hundredth of a millimetre on the ground; the round trip below
        // is allowed about 0.2 millimetres.
        EXPECT_NEAR(r.x, p.x + d[0], 1e-10) << p.x;
        EXPECT_NEAR(r.y, p.y + d[1], 1e-10) << p.y;
        EXPECT_NEAR(r.z, p.z, 1e-6) << "no height transformation: the height minus z0 (0)";
        const xyz back = Convert(m, r, "WGS 84", "Local");
        EXPECT_NEAR(back.x, p.x, 2e-9);
        EXPECT_NEAR(back.y, p.y, 2e-9);
        EXPECT_NEAR(back.z, p.z, 1e-6);
    }
}

TEST(TransformationPolyOperation, HeightFromTheCompanionHelmert)
{
    const transformation_polynomial poly(0, a, b, {3.0, 52.0, 5.0}, 1.0, 3600.0, area, &Helmert());
    coordinate_manager m = SetUpWith(poly);
    // A second set-up with the Helmert alone supplies the reference heights.
    coordinate_manager helmert_only = SetUpWith(Helmert());
    const xyz inside{2.5, 51.5, 120.0};
    const xyz r = Convert(m, inside, "Local", "WGS 84");
    // Inside the area z0 = 5 plays no part: the height is exactly what the Helmert alone gives.
    EXPECT_NEAR(r.z, Convert(helmert_only, inside, "Local", "WGS 84").z, 1e-6);
    EXPECT_NEAR(r.y, inside.y + Correction(inside.x, inside.y)[1], 1e-10) << "position still the polynomial's";
    // Back, the Helmert works at the polynomial's position, not at its own:
    // millimetres apart.
    const xyz back = Convert(m, r, "WGS 84", "Local");
    EXPECT_NEAR(back.z, inside.z, 1e-2);
    // Outside the area the Helmert's height H is averaged with the way back:
    // H + (h - z0 - H') / 2, H' the Helmert's way back, millimetres from h.
    const xyz outside{8.0, 57.0, 120.0};
    const double h = Convert(m, outside, "Local", "WGS 84").z;
    // The 115 is h - z0 = 120 - 5, and 120 stands in for H', so the result lies 2.5 m below the
    // Helmert's own height. The tolerance of 1 cm covers the millimetres between H' and h.
    EXPECT_NEAR(h, Convert(helmert_only, outside, "Local", "WGS 84").z + (115.0 - 120.0) / 2, 1e-2);
}

TEST(TransformationPolyOperation, NeedsDatumOperationsAndAPolynomial)
{
    const transformation_polynomial poly(0, a, b, origin, 1.0, 3600.0, area, nullptr);
    // The caller owns the created operation. Nothing sets an owner on it, so it can't reach the
    // datum operations that lead from geocentric to geographic positions.
    std::unique_ptr<operation> op(poly.create_operation());
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->source.kind, kinds::geocentric_metre);
    EXPECT_THROW(op->apply_forward(coordinate("Local", 4113, {3.9e6, 2e5, 5e6})), invalid_transformation)
        << "no owner, no datum operations";
    EXPECT_THROW(op->apply_reverse(coordinate("WGS 84", 4113, {3.9e6, 2e5, 5e6})), invalid_transformation);

    // Scales of 0 count as 1.
    auto* own = dynamic_cast<transformation_poly_operation*>(op.get());
    // The results are compared exactly, since a scale of 0 must lead to the same arithmetic as a
    // scale of 1.
    const transformation_polynomial unscaled(0, a, b, origin, 0.0, 0.0, area, nullptr);
    const transformation_polynomial ones(0, a, b, origin, 1.0, 1.0, area, nullptr);
    std::unique_ptr<operation> zero_op(unscaled.create_operation()), one_op(ones.create_operation());
    const vertex3d p{2.0, 51.0, 3.0};
    const vertex3d z = dynamic_cast<transformation_poly_operation*>(zero_op.get())->evaluate(p);
    const vertex3d o = dynamic_cast<transformation_poly_operation*>(one_op.get())->evaluate(p);
    EXPECT_EQ(z.x, o.x);
    EXPECT_EQ(z.y, o.y);
    // evaluate needs no owner and returns the corrected position, not the correction. At (2, 51)
    // both offsets are -1, which adds 0.585 arc-seconds to the latitude.
    EXPECT_NEAR(own->evaluate(p).y, p.y + Correction(p.x, p.y)[1], 1e-12);
    // Release drops the polynomial but not the operation, which still belongs to op; evaluating
    // afterwards reports the missing polynomial.
    own->release();
    EXPECT_THROW(own->evaluate(p), invalid_transformation);
}
