// The transformation operations: the geocentric record of a datum taken
// from the owner's datum operation, fixed shifts, and missing transforms.

#include "stub_operations.h"

#include "geodesy/definitions/datum_ellipsoid.h"
#include "geodesy/definitions/datum_meridian.h"
#include "geodesy/definitions/geographic_offset.h"
#include "geodesy/operations/fixed_shift_operation.h"
#include "geodesy/operations/geodetic_datum_operation.h"
#include "geodesy/operations/operation_errors.h"
#include "geodesy/operations/transformation_operation.h"
#include "geodesy/projections/affine.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Kve::geo2;

TEST(TransformationOperation, GeocentricRecordFromTheDatumOperation)
{
    geodetic_datum_operation datum(datum_ellipsoid::construct_wgs84(), datum_meridian::greenwich());
    datum.set_datum_index(0);
    // A pure translation by 1, 2 and 3 along the axes, so each expected value below is the
    // geocentric one plus a small whole number.
    transformation_matrix_operation shift(new affine(1, 2, 3, 0, 0, 0, 0, 0));
    shift.set_source_datum_index(0);
    shift.set_target_datum_index(1);
    test::stub_owner owner;
    // The list holds plain pointers and deletes nothing; it is the shift's only way to the datum
    // operation.
    owner.operations = {&datum};
    shift.set_owner(&owner);

    // This call has to come first: it leaves the geocentric point in the datum operation's record.
    // apply_geocentric below receives only a datum index and has to find the point there.
    const coordinate geocentric = datum.apply_forward(coordinate("WGS 84", 0, 274, {0.1, 0.8, 10.0}));
    const coordinate moved = shift.apply_geocentric(0);
    EXPECT_NEAR(moved.point.x, geocentric.point.x + 1, 1e-9);
    EXPECT_NEAR(moved.point.z, geocentric.point.z + 3, 1e-9);
    // Datum 5 is neither end of the shift.
    EXPECT_THROW(shift.apply_geocentric(5), undefined_result);
    // A geographic record of the source datum goes through its geocentric one.
    coordinate geographic("WGS 84", 0, 274, {0.1, 0.8, 10.0});
    // state_point marks a record as holding a point. An operation sets it when it fills a record;
    // this one is made by hand, so the test sets it.
    geographic.state = state_point;
    const coordinate through = shift.apply(geographic);
    EXPECT_EQ(through.kind, geocentric.kind);
    EXPECT_NEAR(through.point.x, geocentric.point.x + 1, 1e-9);
    EXPECT_NEAR(through.point.y, geocentric.point.y + 2, 1e-9);
    // A record in the shift's own form is applied as it stands.
    coordinate own("", 0, 4113, {1.0, 2.0, 3.0});
    own.state = state_point;
    // No datum operation is involved here: 1.0 + 1 = 2.0.
    EXPECT_NEAR(shift.apply(own).point.x, 2.0, 1e-12);
    // Without an owner the datum operation can't be reached, so a geographic request fails. The
    // owner is also declared after the shift and destroyed before it, so detaching leaves no
    // pointer to a dead object.
    shift.set_owner(nullptr);
    EXPECT_THROW(shift.apply_geographic(0), undefined_result);
}

TEST(TransformationOperation, MissingTransformAndFixedShift)
{
    // A null transform is accepted by the constructor and only reported when a point is applied,
    // in either direction.
    transformation_matrix_operation empty(nullptr);
    EXPECT_THROW(empty.apply_forward(coordinate("", 4113, {1, 2, 3})), undefined_result);
    EXPECT_THROW(empty.apply_reverse(coordinate("", 4113, {1, 2, 3})), undefined_result);

    // One datum name and index serve both ends, while the kinds differ: 530 goes in forward and
    // 4132 in reverse. Height 100 becomes 70 and comes back as 100.
    fixed_shift_operation lower({0, 0, -30}, "MSL", 4);
    const coordinate down = lower.apply_forward(coordinate("", 4, 530, {5, 50, 100}));
    EXPECT_EQ(down.point.z, 70.0);
    EXPECT_EQ(lower.apply_reverse(coordinate("", 4, 4132, {5, 50, 70})).point.z, 100.0);
    fixed_shift_operation apart({0, 0, 1}, "A", "B", 1, 2);
    // The target datum is enough for a match, but the operation kind has to agree as well.
    EXPECT_EQ(apart.find_datum(operation_kinds::fixed_shift, 2), &apart);
    EXPECT_EQ(apart.find_datum(operation_kinds::map_projection, 2), nullptr);
    // After release the shift counts as zero: 100 stays 100 and nothing is thrown, unlike the
    // matrix operation without a transform above.
    lower.release();
    EXPECT_EQ(lower.apply_forward(coordinate("", 4, 530, {5, 50, 100})).point.z, 100.0);
}

// Within the radian tolerance the cached geocentric point comes back; a
// point further off is computed anew. A prime meridian turns longitudes.
TEST(TransformationOperation, GeodeticDatumCacheAndPrimeMeridian)
{
    geodetic_datum_operation greenwich(datum_ellipsoid::construct_wgs84(), datum_meridian::greenwich());
    const xyz p{0.1, 0.8, 10.0};
    const xyz first = greenwich.apply_forward(coordinate("WGS 84", 274, p)).point;
    const xyz near = greenwich.apply_forward(coordinate("WGS 84", 274, {p.x + 1e-12, p.y, p.z})).point;
    // Exact equality proves the reuse. At this latitude 1e-12 radians is about 4 micrometres on
    // the ground, which a new computation would show in a double.
    EXPECT_EQ(near, first) << "cached";
    const xyz off = greenwich.apply_forward(coordinate("WGS 84", 274, {p.x + 1e-9, p.y, p.z})).point;
    // The y axis is checked because near longitude 0.1 a small turn moves y far more than x; 1e-9
    // radians is about 4 millimetres.
    EXPECT_NE(off.y, first.y) << "recomputed";

    const double paris = datum_meridian::paris().longitude();
    geodetic_datum_operation turned(datum_ellipsoid::construct_wgs84(), datum_meridian::paris());
    // Working on the clone also checks that the prime meridian is copied.
    std::unique_ptr<operation> copy(turned.clone());
    const xyz at_zero = copy->apply_forward(coordinate("WGS 84", 274, {0.0, 0.8, 10.0})).point;
    greenwich.clear_results();
    // Longitude 0 counted from Paris is the longitude of Paris counted from Greenwich, so both
    // operations must reach the same geocentric point.
    const xyz expected = greenwich.apply_forward(coordinate("WGS 84", 274, {paris, 0.8, 10.0})).point;
    EXPECT_NEAR(at_zero.x, expected.x, 1e-6);
    EXPECT_NEAR(at_zero.y, expected.y, 1e-6);
    // Without clearing, the stored pair could answer the reverse call and the inverse computation
    // would go untested.
    copy->clear_results();
    EXPECT_NEAR(copy->apply_reverse(coordinate("WGS 84", 4113, at_zero)).point.x, 0.0, 1e-14);
}

TEST(TransformationOperation, GeographicOperationNamedAfterItsDatums)
{
    // Built from a kind and the two datum names, the transform set later.
    transformation_geo_operation named(274, "ED50", "WGS 84");
    EXPECT_EQ(named.kind, operation_kinds::transformation_geo);
    EXPECT_EQ(named.source.name, "ED50");
    EXPECT_EQ(named.target.name, "WGS 84");
    EXPECT_EQ(named.source.kind, 274);
    EXPECT_EQ(named.target.kind, 274);
    EXPECT_THROW(named.apply_forward(coordinate("ED50", 274, {0.05, 0.9, 10.0})), undefined_result);

    // The same call that threw above now works: height 10 + 3 = 13, and the longitude and latitude
    // move by the two small offsets.
    named.set_transform(new geographic_offset(1e-5, -2e-5, 3.0));
    const coordinate moved = named.apply_forward(coordinate("ED50", 274, {0.05, 0.9, 10.0}));
    EXPECT_NEAR(moved.point.x, 0.05 + 1e-5, 1e-15);
    EXPECT_NEAR(moved.point.y, 0.9 - 2e-5, 1e-15);
    EXPECT_NEAR(moved.point.z, 13.0, 1e-12);
    const coordinate back = named.apply_reverse(coordinate("WGS 84", 274, moved.point));
    EXPECT_NEAR(back.point.y, 0.9, 1e-15);
    // A clone keeps the names and owns its transforms.
    std::unique_ptr<operation> copy(named.clone());
    // Releasing the first operation before using the copy shows that they don't share a transform.
    named.release();
    EXPECT_EQ(copy->source.name, "ED50");
    EXPECT_NEAR(copy->apply_forward(coordinate("ED50", 274, {0.05, 0.9, 10.0})).point.z, 13.0, 1e-12);
}
