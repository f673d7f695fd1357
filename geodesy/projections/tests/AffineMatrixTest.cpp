// The matrix builders and the affine inverse.

#include "geodesy/operations/geo_error.h"
#include "geodesy/projections/affine.h"
#include "geodesy/projections/affine_matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Kve::geo2;

namespace
{

// Elements are compared with an absolute tolerance, and a failure prints its index without
// stopping the loop, so one run shows every wrong element. The matrices are stored by column:
// index 4 is row 0, column 1, and the diagonal sits at 0, 5, 10 and 15.
void ExpectNear(const affine_matrix& a, const affine_matrix& b, double tolerance)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << "element " << i;
}

void ExpectNear(const vertex3d& a, const vertex3d& b, double tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(AffineMatrix, BuildersAndInverse)
{
    ExpectNear(inverse(translation_matrix(1, 2, 3)), translation_matrix(-1, -2, -3), 0.0);
    // EXPECT_THROW checks only the exception type, so the inner catch compares the message and
    // rethrows. Without the rethrow the outer macro would see no exception and fail.
    EXPECT_THROW(
        {
            try
            {
                inverse(scale_matrix(0.0));
            }
            catch (const geo_error& e)
            {
                EXPECT_STREQ(e.what(), "geo2::inverse matrix has zero determinant");
                throw;
            }
        },
        geo_error);
    // Neighbouring doubles near cos 0.3 = 0.955 lie 1.1e-16 apart, so this tolerance demands an
    // exact match there.
    ExpectNear(rotation_matrix_xyz(0, 0, 0.3), rotation_z(0.3), 1e-16);
    ExpectNear(small_rotation_matrix(0, 0, 0), identity_matrix(), 0.0);
    // The array form skips index 2: the 9.0 must have no effect, and index 3 supplies the third
    // angle.
    ExpectNear(rotation_matrix_xyz(std::array<double, 4>{0.1, 0.2, 9.0, 0.3}), rotation_matrix_xyz(0.1, 0.2, 0.3), 0.0);
    // Up and east at (0, 0).
    ExpectNear(apply_matrix(enu_matrix(0, 0), {1, 0, 0}), {0, 0, 1}, 1e-16);
    ExpectNear(apply_matrix(enu_matrix(0, 0), {0, 1, 0}), {1, 0, 0}, 1e-16);
    // Frame rotation: the axes turn, the point's coordinates turn back.
    ExpectNear(apply_matrix(rotation_z(std::numbers::pi / 2), {1, 0, 0}), {0, -1, 0}, 1e-16);
    // With zero tolerance both sides must round alike, so regrouping the products inside the
    // builder can break this check even where the algebra agrees.
    ExpectNear(euler_matrix(0.1, 0.2, 0.3), multiply(rotation_x(0.1), multiply(rotation_y(0.2), rotation_z(0.3))), 0.0);
    // Here the first angle belongs to the innermost factor and the third to the outermost, the
    // reverse of euler_matrix.
    ExpectNear(euler_zxz_matrix(0.1, 0.2, 0.3), multiply(rotation_z(0.3), multiply(rotation_x(0.2), rotation_z(0.1))), 0.0);
    ExpectNear(euler_matrix_tilt(0.1, 0.2, 0.3), euler_matrix_zxy(-0.2, -0.3, 0.1), 0.0);
    // On the right, 1e-6 / 1.5 scaled by 1.5 gives 1e-6 back, so the fourth argument may reach the
    // diagonal but not the angles.
    ExpectNear(small_rotation_matrix(1e-6, 2e-6, 3e-6, 1.5), multiply(scale_matrix(1.5), small_rotation_matrix(1e-6 / 1.5, 2e-6 / 1.5, 3e-6 / 1.5)), 1e-15);

    // Unequal scales make the linear part non-orthogonal, so an inverse that merely transposed it
    // would fail below.
    const affine_matrix general = multiply(translation_matrix(10, -20, 30),
                                           multiply(scale_matrix(2, 3, 4), rotation_matrix_xyz(0.3, -0.2, 1.1)));
    ExpectNear(multiply(general, inverse(general)), identity_matrix(), 1e-14);
    const vertex3d p{123.0, -45.0, 6.5};
    ExpectNear(apply_matrix(inverse(general), apply_matrix(general, p)), p, 1e-12);
}

TEST(AffineTransform, InverseAndIdentity)
{
    const affine helmert(-82.981, -99.719, -110.709, -5.076e-07, 1.503e-07, 3.898e-07, -3.143e-07, 0);
    std::unique_ptr<transform> back(helmert.create_inverse());
    const vertex3d p{3000000.0, 500000.0, 5500000.0};
    // Merely negating the parameters would miss by about 100 m * 5e-7 = 5e-5 m, far above the 1e-8
    // allowed.
    ExpectNear(back->apply(helmert.apply(p)), p, 1e-8);
    EXPECT_EQ(helmert.method_code(), 9624);
    EXPECT_EQ(helmert.name(), "Affine Parametric");
    // The inverse of an affine is again an affine of the same type, whereas a projection's inverse
    // negates its method code.
    EXPECT_TRUE(back->type() == helmert.type());
}

} // namespace

#include "geodesy/projections/covariance.h"
#include "geodesy/projections/plane_bearing.h"

namespace
{

TEST(Covariance, RotationsKeepTheVariancesConsistent)
{
    // A diagonal geocentric covariance rotated into east, north, up gives
    // variances_enu on its diagonal.
    affine_matrix c = scale_matrix(4.0, 9.0, 16.0);
    const double lambda = 0.3, phi = 0.8;
    const affine_matrix enu = rotate_covariance_enu(c, lambda, phi);
    const vertex3d v = variances_enu(lambda, phi, {4.0, 9.0, 16.0});
    EXPECT_NEAR(enu[0], v.x, 1e-12);
    EXPECT_NEAR(enu[5], v.y, 1e-12);
    EXPECT_NEAR(enu[10], v.z, 1e-12);
    EXPECT_EQ(enu[15], 1.0);
    const auto rows = enu_rows(lambda, phi);
    // Each row belongs to a geocentric axis, and its x, y and z are that axis's east, north and up
    // components.
    EXPECT_NEAR(rows[0].z, std::cos(phi) * std::cos(lambda), 1e-16);
    EXPECT_NEAR(rows[0].x, -std::sin(lambda), 1e-16);
    // A quarter turn about z exchanges the x and y variances.
    const affine_matrix turned = rotate_covariance_z(c, std::numbers::pi / 2);
    EXPECT_NEAR(turned[0], 9.0, 1e-12);
    EXPECT_NEAR(turned[5], 4.0, 1e-12);
    c[4] = 1.5; // (0, 1) only: the upper triangle is read
    const affine_matrix swapped = swap_axes_covariance(c);
    EXPECT_EQ(swapped[0], 9.0);
    EXPECT_EQ(swapped[5], 4.0);
    // Element 1 was zero on input, so both off-diagonal results come from element 4.
    EXPECT_EQ(swapped[1], 1.5);
    EXPECT_EQ(swapped[4], 1.5);
    EXPECT_EQ(swap_xy({1, 2, 3}).x, 2.0);
    EXPECT_NEAR(z_rotation_rows(0.2)[0].y, std::sin(0.2), 1e-16);
}

TEST(PlaneBearing, Quadrants)
{
    // Bearings run clockwise from the +y axis, and west gives 1.5 pi rather than -pi / 2.
    EXPECT_DOUBLE_EQ(bearing_between({0, 0}, {1, 0}), std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(bearing_of({-1, 0}), 1.5 * std::numbers::pi);
    EXPECT_DOUBLE_EQ(bearing_of({0, -1}), std::numbers::pi);
    // A chord of length 2 r: the centre lies on the chord.
    EXPECT_NEAR(chord_bearing({0, 2}, 1.0), 0.0, 1e-7);
    // Chord and radii form an equilateral triangle, so the centre lies pi / 3 clockwise of the
    // chord's bearing 0. The full-diameter case needs a looser bound because acos is steep near 1.
    EXPECT_NEAR(chord_bearing({0, 1}, 1.0), std::numbers::pi / 3, 1e-15);
    EXPECT_EQ(sin_cos(0.0).second, 1.0);
}

} // namespace
