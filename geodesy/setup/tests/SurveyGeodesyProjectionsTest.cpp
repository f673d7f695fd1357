// Every projection class with a record form, and both local grid kinds:
// written, read back and written again, the records are the same bytes,
// and the projection read back is of the class written.

#include "SurveyGeodesyFixtures.h"

#include "geodesy/projections/albers_equal_area.h"
#include "geodesy/projections/american_polyconic.h"
#include "geodesy/projections/cassini_soldner.h"
#include "geodesy/projections/engineering_grid.h"
#include "geodesy/projections/equidistant_cylindrical.h"
#include "geodesy/projections/hotine_oblique_mercator.h"
#include "geodesy/projections/lambert_azimuthal_equal_area.h"
#include "geodesy/projections/lambert_conic_conformal.h"
#include "geodesy/projections/mercator.h"
#include "geodesy/projections/new_zealand_map_grid.h"
#include "geodesy/projections/polar_stereographic.h"
#include "geodesy/projections/pseudo_mercator.h"
#include "geodesy/projections/stereographic.h"
#include "geodesy/projections/tangent_plane.h"
#include "geodesy/projections/transverse_mercator_south.h"
#include "geodesy/shifts/shift.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

namespace KveTest
{
namespace
{

constexpr double rad = 57.29577951308232;
// This ellipsoid and the two pairs below are at namespace scope so that the lambdas in the case
// table can use them with an empty capture list.
const datum_ellipsoid e = datum_ellipsoid::grs_1980();
// Longitude comes first and latitude second, both in radians, as in the vertex3d points further
// down. Swapping them would still compile.
const std::pair<double, double> origin{5.0 / rad, 52.0 / rad};
// Easting first, then northing, in metres.
const std::pair<double, double> false_origin{155000.0, 463000.0};

// One row of the table: how to build a projection and which type code its record must carry.
struct projection_case
{
    const char* name;
    // Each lambda returns a pointer to its own class, and std::function converts it to the base
    // pointer. The object is built when the loop calls make, not when the table is built.
    std::function<map_projection*()> make;
    // Expected 32-bit value at offset 0 of record 16.
    std::int32_t type;
};

// Runs each case through write, read and write again. Equal bytes alone would not show that the
// right class came back, because several classes share a type code, so the class name is compared
// as well.
TEST(SurveyGeodesyProjections, EveryKindReadsBackAsWritten)
{
    // Type 10 stands in three rows: stereographic and polar stereographic A and B. The reader must
    // therefore tell these classes apart by something other than the type code. A new projection
    // with a record form needs a row here.
    const std::vector<projection_case> cases = {
        {"transverse Mercator south",
         [] { return new transverse_mercator_south(e, origin, false_origin, 0.9996); }, 23},
        {"LCC 1SP", [] { return new lambert_conic_conformal_1sp(e, origin, false_origin, 0.9999); },
         5},
        {"LCC 1SP west",
         []
         {
             auto* p = new lambert_conic_conformal_1sp_west(e, origin, false_origin, 0.9999);
             return p;
         },
         20},
        {"LCC 2SP Belgium",
         []
         {
             // After the scale come the two standard parallels, 49.8° and 51.2°. They differ from
             // the origin latitude of 52°, so mixing up the three latitudes would change the
             // projection.
             return new lambert_conic_conformal_2sp_belgium(e, origin, false_origin, 1.0,
                                                            49.8 / rad, 51.2 / rad);
         },
         21},
        {"LCC 2SP Michigan",
         []
         {
             // Same argument order as the Belgian form, but with a scale other than 1.0, so this
             // row also carries a scale through the records.
             return new lambert_conic_conformal_2sp_michigan(e, origin, false_origin, 1.0000382,
                                                             44.2 / rad, 45.7 / rad);
         },
         22},
        {"Albers",
         [] { return new albers_equal_area(e, origin, false_origin, 1.0, 29.5 / rad, 45.5 / rad); },
         19},
        {"Cassini", [] { return new cassini_soldner(e, origin, false_origin, 1.0); }, 8},
        {"Mercator",
         [] {
             // The origin latitude is 0 here instead of the shared 52°. The longitude stays at 5°.
             return new mercator(e, {5.0 / rad, 0.0}, false_origin, 0.997);
         },
         7},
        {"New Zealand map grid",
         [] { return new new_zealand_map_grid(e, origin, false_origin, 1.0); }, 11},
        {"American polyconic", [] { return new american_polyconic(e, origin, false_origin, 1.0); },
         17},
        {"oblique Mercator A",
         [] {
             // Without a tag the constructor builds variant A, type 13.
             return new hotine_oblique_mercator(e, origin, false_origin, 0.99984, 53.3 / rad,
                                                53.13 / rad);
         },
         13},
        {"oblique Mercator B",
         []
         {
             // The numbers are those of variant A and the tag alone selects variant B. A writer
             // that ignored the variant would give 13 here instead of 9.
             return new hotine_oblique_mercator(hotine_oblique_mercator::variant_b_tag{}, e, origin,
                                                false_origin, 0.99984, 53.3 / rad, 53.13 / rad);
         },
         9},
        {"stereographic", [] { return new stereographic(e, origin, false_origin, 0.9999079); }, 10},
        {"polar stereographic A",
         [] {
             // Variant A is given by the pole itself, latitude -90°, and a scale of 0.994.
             return new polar_stereographic(e, {0.0, -90.0 / rad}, false_origin, 0.994);
         },
         10},
        {"polar stereographic B",
         []
         {
             // Variant B takes the longitude and the standard parallel, -71°, as separate
             // arguments and is given no scale. It must still end up under the same type code as
             // variant A.
             return new polar_stereographic(polar_stereographic::variant_b, e, 0.0, -71.0 / rad,
                                            false_origin);
         },
         10},
        {"Lambert azimuthal",
         [] { return new lambert_azimuthal_equal_area(e, origin, false_origin, 1.0); }, 18},
        {"tangent plane", [] { return new tangent_plane(e, origin, false_origin, 1.0, 25.0, 0.1); },
         12},
        {"equidistant cylindrical",
         [] { return new equidistant_cylindrical_spherical(e, origin, 0.0, false_origin, 1.0); },
         16},
        {"plate carree", [] { return new plate_carree(e); }, 1000},
    };
    // Failures inside use EXPECT where the loop can go on. An ASSERT ends the whole test, so the
    // cases after it do not run.
    for (const projection_case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new manager for each case keeps the datum and projection of one case out of the next.
        coordinate_manager m;
        set_up(m, unit_of_measure::meter(), {datum("GRS 1980", e)});
        map_projection* made = c.make();
        // The class name is taken before the pointer is handed to set_projection, and made is not
        // dereferenced after that. Since map_projection is polymorphic, typeid of the object gives
        // the derived class and not the base.
        const std::string expected_class = typeid(*made).name();
        set_projection(m, made, c.name, unit_of_measure::meter());
        // Starts as false, so the check below passes only if format sets it to true.
        bool ok = false;
        const geodetic_record_map first = format(m, &ok);
        ASSERT_TRUE(ok);
        // Guards the next line, where at(16) would throw if the record were missing.
        ASSERT_TRUE(first.count(16));
        EXPECT_EQ(get_i32(first.at(16)[0].data(), 0), c.type);
        coordinate_manager read = read_back(first);
        // Has to stop the test on null, because the next line dereferences the pointer.
        ASSERT_NE(read.get_map_projection(), nullptr);
        // expected_class is a std::string, so this compares the text of the names. Comparing two
        // const char pointers here would compare addresses.
        EXPECT_EQ(typeid(*read.get_map_projection()).name(), expected_class);
        EXPECT_EQ(first_difference(first, format(read)), "");
    }
}

// Variant C (EPSG:2985 Petrels 1972 / Terre Adelie, EPSG:2986 Perroud 1950 /
// Terre Adelie) has its false origin on the standard parallel; the records
// hold the one at the pole, and the grid must not move.
TEST(SurveyGeodesyProjections, PolarStereographicCKeepsItsGrid)
{
    // The datum and the projection are given the same ellipsoid, as they are in the other set-ups
    // here.
    const datum_ellipsoid intl = datum_ellipsoid::international_1924();
    // The first element fixes the type as a pair of doubles and the braced one after it converts
    // to that. Both cases share the easting, so the trace below names the northing.
    for (const auto& [easting, northing] : {std::pair{300000.0, 200000.0}, {300000.0, -2299363.482}})
    {
        SCOPED_TRACE(northing);
        coordinate_manager m;
        set_up(m, unit_of_measure::meter(), {datum("Petrels 1972", intl)});
        // The arguments are the central meridian 140°, the standard parallel -67° and the false
        // origin that belongs to the point where they meet.
        set_projection(m,
                       new polar_stereographic(polar_stereographic::variant_c, intl, 140.0 / rad,
                                               -67.0 / rad, {easting, northing}),
                       "Terre Adelie Polar Stereographic", unit_of_measure::meter());
        bool ok = false;
        const geodetic_record_map first = format(m, &ok);
        ASSERT_TRUE(ok);
        coordinate_manager read = read_back(first);
        ASSERT_NE(read.get_map_projection(), nullptr);
        // The first point is the one where the false origin is given. The next two lie on either
        // side of the central meridian, and the last is one degree from the pole.
        for (const auto& [lon, lat] : {std::pair{140.0, -67.0}, {136.0, -66.0}, {142.0, -68.5},
                                       {139.0, -89.0}})
        {
            const vertex3d g{lon / rad, lat / rad, 0.0};
            // The expected value comes from the projection before writing, not from fixed numbers.
            // If the false origin were written without being moved to the pole, each point would
            // be off by the same shift in northing.
            const vertex3d expected = m.get_map_projection()->apply(g);
            const vertex3d got = read.get_map_projection()->apply(g);
            // The tolerance is one millimetre, as the coordinates are in metres. Exact equality is
            // not asked for, since the false origin is recomputed on the way into the records.
            EXPECT_NEAR(got.x, expected.x, 1e-3) << lon << " " << lat;
            EXPECT_NEAR(got.y, expected.y, 1e-3) << lon << " " << lat;
        }
        EXPECT_EQ(first_difference(first, format(read)), "");
    }
}

// Type 14: the RD stereographic with its RDNAPTRANS correction grids, which
// are binary Surfer grids interpolated with splines.
TEST(SurveyGeodesyProjections, RdCorrectionGridIsTheSplineGrid)
{
    const datum_ellipsoid bessel = datum_ellipsoid::bessel_1841();
    coordinate_manager m;
    set_up(m, unit_of_measure::meter(), {datum("Amersfoort", bessel)});
    // In the table above a stereographic projection without a grid is written as type 10. The
    // correction grid set below is what turns it into type 14.
    set_projection(m,
                   new stereographic(bessel, {5.38763888888889 / rad, 52.15616055555555 / rad},
                                     {155000.0, 463000.0}, 0.9999079),
                   "RD New", unit_of_measure::meter());
    shift_rdnaptrans grid;
    grid.first_file = "RDNAPTRANSX2C.grd";
    grid.second_file = "RDNAPTRANSY2C.grd";
    // The grid is a local variable, so the manager must not take ownership of it. The records test
    // that passes false here hands over a grid made with new.
    m.set_projection_grid(&grid, true);
    const geodetic_record_map first = format(m);
    ASSERT_TRUE(first.count(16));
    EXPECT_EQ(get_i32(first.at(16)[0].data(), 0), 14);
    coordinate_manager read = read_back(first);
    const shift_grid* read_grid = read.get_projection_grid();
    ASSERT_NE(read_grid, nullptr);
    // The test sets neither the file format nor the interpolation on the grid it writes. These
    // checks fix what a grid read from a type 14 record must have.
    EXPECT_EQ(read_grid->file_format, 7);
    EXPECT_EQ(read_grid->interpolation, 1) << "spline";
    EXPECT_EQ(read_grid->first_file, "RDNAPTRANSX2C.grd");
    EXPECT_EQ(read_grid->second_file, "RDNAPTRANSY2C.grd");
    EXPECT_EQ(first_difference(first, format(read)), "");
}

// A projection that cannot be expressed must be reported in three ways: the result is false,
// record 16 is absent and a message is logged. The message is matched by its text, so rewording it
// in the formatter breaks this test.
TEST(SurveyGeodesyProjections, WithoutRecordFormNothingIsWritten)
{
    coordinate_manager m;
    set_up(m, unit_of_measure::meter(), {datum("WGS 84", datum_ellipsoid())});
    set_projection(m, new pseudo_mercator(), "Web", unit_of_measure::meter());
    // Has to exist before format runs, or the message would be logged with nothing to capture it.
    const log_capture log;
    // Starts as true, the reverse of the other tests, because here format must set it to false.
    bool ok = true;
    const geodetic_record_map records = format(m, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(records.count(16), 0u);
    EXPECT_TRUE(log.has("coordinate_manager::get_map_projection returned unknown map_projection."));
}

TEST(SurveyGeodesyProjections, LocalGridsReadBackAsWritten)
{
    // Runs once for a grid given by one point and factors, and once for a grid given by two pairs
    // of points.
    for (const bool two_points : {false, true})
    {
        SCOPED_TRACE(two_points);
        coordinate_manager m;
        set_up(m, unit_of_measure::meter(), {datum("GRS 1980", e)});
        set_projection(m, new transverse_mercator(e, {3.0 / rad, 0.0}, {500000.0, 0.0}, 0.9996),
                       "UTM", unit_of_measure::meter());
        // In the two-point form the line between the local points is (1000, 50) and between the
        // projected points (1000, 100). They differ in length and direction, so a plain shift
        // cannot fit both. The one-point form is given its factors, 1.0002 in x and y, directly.
        const engineering_grid grid =
            two_points ? engineering_grid({100.0, 200.0, 1.0}, {1100.0, 250.0, 0.0},
                                          {510000.0, 5700000.0, 2.0}, {511000.0, 5700100.0, 0.0})
                       : engineering_grid({100.0, 200.0, 1.0}, {510000.0, 5700000.0, 2.0},
                                          {1.0002, 1.0002, 1.0}, {1.0, 1.0, 1.0}, 0.0, 0.25);
        // Both the grid and the engineering_datum temporary are made here, and grid lives to the
        // end of the loop body, past the writing and reading.
        m.set_engineering_datum(engineering_datum("Site grid", &grid));
        m.set_name(component::engineering, "Site grid");
        bool ok = false;
        const geodetic_record_map first = format(m, &ok);
        EXPECT_TRUE(ok);
        ASSERT_TRUE(first.count(236));
        const record_buffer& r = first.at(236)[0];
        // The type code tells the two forms apart: 1002 for two points, 1001 for one.
        EXPECT_EQ(get_i32(r.data(), 0), two_points ? 1002 : 1001);
        EXPECT_EQ(get_text(r.data(), 16, 64), "Site grid");
        // The first point has z = 1.0 in both forms, so one expected value serves both.
        EXPECT_EQ(get_f64(r.data(), 96), 1.0) << "heights kept without a vertical datum";
        coordinate_manager read = read_back(first);
        ASSERT_NE(read.get_local_grid(), nullptr);
        EXPECT_EQ(first_difference(first, format(read)), "");
    }
}

} // namespace
} // namespace KveTest
