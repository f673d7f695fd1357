// Geodetic datums: construction, assignment, matching and the datum
// operation; the transformation definition that links two datums.

#include "geodesy/definitions/geodetic_datum.h"
#include "geodesy/definitions/null_transformation.h"
#include "geodesy/definitions/transformation_definition.h"
#include "geodesy/definitions/transformation_matrix.h"
#include "geodesy/operations/geodetic_datum_operation.h"
#include "geodesy/projections/geocentric.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Kve::geo2;

TEST(GeodeticDatum, ConstructionAndPredefined)
{
    // A default datum has no name but is still usable, because it starts with the WGS 84 ellipsoid
    // and the Greenwich meridian.
    const geodetic_datum blank;
    EXPECT_EQ(blank.name(), "");
    EXPECT_EQ(blank.ellipsoid().name(), "WGS 84");
    EXPECT_EQ(blank.meridian().name(), "Greenwich");
    EXPECT_EQ(blank.unit().name(), "degree");
    EXPECT_EQ(blank.get_type(), 1);

    // Without a name of its own the datum takes the ellipsoid's name, and so does its datum
    // identity.
    const geodetic_datum grs(datum_ellipsoid::grs_1980(), datum_meridian::greenwich());
    EXPECT_EQ(grs.name(), "GRS 1980");
    EXPECT_EQ(grs.datum_identity().name(), "GRS 1980");

    const geodetic_datum grs80 = make_grs80_datum();
    // Two codes are kept apart: 4019 belongs to the geographic system and 6019 to the datum
    // beneath it. The WGS 84 pair is 4326 and 6326.
    EXPECT_EQ(grs80.code(), 4019);
    EXPECT_EQ(grs80.datum_identity().code(), 6019);
    EXPECT_EQ(grs80.datum_identity().name(), "Geodetic Reference System 1980");
    geodetic_datum wgs84;
    make_wgs84_datum(wgs84);
    EXPECT_EQ(wgs84.code(), 4326);
    EXPECT_EQ(wgs84.datum_identity().code(), 6326);

    geodetic_datum bad;
    // The code is passed as text. Text that is not a number gives -1 instead of an exception.
    bad.datum_item::set_authority("EPSG", "x12");
    EXPECT_EQ(bad.datum_identity().code(), -1);
}

TEST(GeodeticDatum, Matching)
{
    const geodetic_datum a("A", datum_ellipsoid::grs_1980(), datum_meridian::greenwich());
    const geodetic_datum b("B", datum_ellipsoid::grs_1980(), datum_meridian::greenwich());
    // The names A and B differ, so the match rests on the ellipsoid and meridian.
    EXPECT_TRUE(a.same_definition(b));

    datum_ellipsoid lower = datum_ellipsoid::construct_wgs84();
    lower.set_name("wgs 84");
    const geodetic_datum named("Anything", lower, datum_meridian::greenwich());
    // The tokens are found in the ellipsoid's name, since the datum is called Anything, and case
    // is ignored. Mode 1 looks at names only, so the different shape of b does not matter.
    EXPECT_TRUE(named.matches_all_tokens({"WGS", "84"}, b, 1, 1e-4));
    EXPECT_TRUE(named.is_wgs84(3, 1e-4));
    const geodetic_datum itrf("ITRF2014", datum_ellipsoid::construct_wgs84(), datum_meridian::greenwich());
    EXPECT_TRUE(itrf.is_itrf(1, 0));
    EXPECT_FALSE(itrf.is_itrf(3, 1e-4)); // WGS 84 and GRS 80 differ in b by 0.1 mm
    EXPECT_TRUE(itrf.is_itrf(3, 1e-3));
    EXPECT_FALSE(named.matches_token("ITRF", b, 1, 0));

    const geodetic_datum paris("GRS 1980", datum_ellipsoid::grs_1980(), datum_meridian::paris());
    // Mode 3 ignores the prime meridian and mode 4 includes it, so a Paris-based datum passes the
    // first and fails the second. An unknown mode such as -1 answers false.
    EXPECT_TRUE(paris.is_grs80(3, 1e-4));
    EXPECT_FALSE(paris.is_grs80(4, 1e-4));
    EXPECT_FALSE(paris.is_grs80(-1, 1e-4));
    EXPECT_TRUE(make_grs80_datum().is_grs80(4, 1e-4));
}

TEST(GeodeticDatum, AssignmentAndOperation)
{
    geodetic_datum paris("NTF", datum_ellipsoid::clarke_1880_ign(), datum_meridian::paris());
    // The datum's operation runs from its own geographic coordinates to geocentric ones, and both
    // ends carry the datum's name.
    operation* op = paris.get_operation();
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->kind, 1);
    EXPECT_EQ(op->source.kind, 274);
    EXPECT_EQ(op->target.kind, 4113);
    EXPECT_EQ(op->source.name, "NTF");
    EXPECT_EQ(op->target.name, "NTF");
    // Longitude and latitude are in radians and the longitude counts from Paris.
    const vertex3d local{0.01, 0.85, 100.0};
    const coordinate geocentric = op->apply_forward(coordinate("NTF", 274, {local.x, local.y, local.z}));
    // The expected point is built by hand: the meridian's longitude is added first, 0.01 + 0.0408
    // = 0.0508, and only then comes the geocentric conversion. Leaving out the shift would rotate
    // the point about the polar axis.
    const vertex3d expected = geographic_to_geocentric(datum_ellipsoid::clarke_1880_ign())
                                  .apply({local.x + datum_meridian::paris().longitude(), local.y, local.z});
    EXPECT_NEAR(geocentric.point.x, expected.x, 1e-6);
    EXPECT_NEAR(geocentric.point.y, expected.y, 1e-6);
    const coordinate back = op->apply_reverse(geocentric);
    // The reverse direction has to take the meridian shift off again to return to 0.01.
    EXPECT_NEAR(back.point.x, local.x, 1e-12);
    EXPECT_NEAR(back.point.z, local.z, 1e-6);

    const geodetic_datum copy(paris);
    EXPECT_EQ(copy.name(), "NTF");
    geodetic_datum target;
    target.assign(paris);
    EXPECT_EQ(target.meridian().name(), "Paris");
    // Assigning a datum to itself must leave its contents intact, so assign may not clear the
    // target before reading the source.
    target.assign(target);
    EXPECT_EQ(target.name(), "NTF");
}

TEST(TransformationDefinition, NamesOwnershipAndInversion)
{
    transformation_definition link;
    // The link holds the matrix from here on, and the test does not delete it.
    link.set_transformation(new transformation_matrix({1, 2, 3}, unit_of_measure::meter()), false);
    link.set_datum_names("A", "B");
    EXPECT_EQ(link.name(), "A to B");
    EXPECT_EQ(link.get_transformation()->target_end().name(), "B");
    // The two empty cases differ: an empty target name clears the link's name, while an empty
    // source name, tried below, leaves the earlier names in place.
    link.set_datum_names("A", "");
    EXPECT_EQ(link.name(), "");
    link.set_datum_names("A", "B");
    link.set_datum_names("", "C");
    EXPECT_EQ(link.name(), "A to B");
    link.set_datum_names("A", "B");
    link.set_datum_indices(0, 1);

    operation* op = link.get_operation();
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->source.name, "A");
    EXPECT_EQ(op->target.name, "B");
    // The operation is built once and kept, so the cached pointer is the same object.
    EXPECT_EQ(link.cached_operation(), op);

    transformation* held = link.get_transformation();
    // Handing back the transformation already held must not destroy it first, or the link would
    // keep a dangling pointer.
    link.set_transformation(held, true);
    EXPECT_EQ(link.get_transformation(), held);

    // Inverting swaps the ends with their names and indices, and rebuilds the cached operation to
    // match. The operation is fetched again below rather than read through the earlier pointer.
    link.invert_and_rebuild();
    EXPECT_EQ(link.name(), "B to A");
    EXPECT_EQ(link.source_end().index(), 1);
    operation* rebuilt = link.cached_operation();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->source.name, "B");
    const auto* matrix = dynamic_cast<const transformation_matrix*>(link.get_transformation());
    // The inverse of a pure translation is its negation, so x goes from 1 to -1.
    EXPECT_EQ(matrix->translation().x, -1.0);
    link.invert();
    EXPECT_EQ(link.name(), "A to B");
    // The pointer obtained before the second inversion shows the new value, so invert works in
    // place on the held object.
    EXPECT_EQ(matrix->translation().x, 1.0);

    // Copying a link clones its transformation. Destroying the copy therefore leaves the
    // original's transformation usable.
    std::unique_ptr<transformation_definition> copy(new transformation_definition(link));
    EXPECT_NE(copy->get_transformation(), link.get_transformation());
    copy.reset();
    EXPECT_EQ(link.get_transformation()->get_type(), 4);

    transformation_definition generated;
    EXPECT_FALSE(generated.is_generated());
    // A link without a transformation has nothing to build from and returns null, so callers must
    // check the result.
    EXPECT_EQ(generated.get_operation(), nullptr);
    generated.set_transformation(new null_transformation(4113), false);
    EXPECT_TRUE(generated.is_null_linked());
}
