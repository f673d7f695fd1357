// The coordinate manager: its datum registry and lookups, the chains it
// builds from the graph of datums, the reference datums it adds, and points
// through a set-up checked against PROJ's cct on the same pipeline.

#include "core/tests/ExternalTool.h"
#include "geodesy/definitions/null_transformation.h"
#include "geodesy/definitions/transformation_grid.h"
#include "geodesy/definitions/transformation_matrix_epoch.h"
#include "geodesy/operations/coordinate_transform.h"
#include "geodesy/operations/operation_errors.h"
#include "geodesy/operations/operation.h"
#include "geodesy/projections/transverse_mercator.h"
#include "geodesy/shifts/shift.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <random>

using namespace Kve::geo2;

namespace
{

// Radians in one degree, used to write projection origins and to read angles back in degrees.
constexpr double deg = std::numbers::pi / 180.0;

// The axis and inverse flattening of PROJ's +ellps=intl, which the cct pipelines below name.
const datum_ellipsoid international("International 1924", 6378388.0, 297.0);
const datum_ellipsoid airy("Airy 1830", 6377563.396, 299.3249646);

// The default meridian is used throughout, so these datums differ in name and ellipsoid alone.
geodetic_datum Datum(const std::string& name, const datum_ellipsoid& e)
{
    return geodetic_datum(name, e, datum_meridian());
}

/// ED50 to WGS 84, seven parameters in the coordinate frame convention.
transformation_matrix* Ed50ToWgs84(std::int32_t convention, std::int32_t variant)
{
    // The caller owns the matrix. The numbers stay the same for both conventions, so another
    // convention turns the z rotation of -0.156 arcseconds the other way.
    return new transformation_matrix({-89.5, -93.8, -123.1}, {0.0, 0.0, -0.156}, 1.2, unit_of_measure::meter(),
                                     unit_of_measure::arcsecond(), unit_of_measure::part_per_million(), convention,
                                     variant);
}

/// ED50 (survey datum, UTM 31N) and WGS 84 linked by a Helmert definition.
void MakeEd50SetUp(coordinate_manager& m, std::int32_t convention, std::int32_t variant)
{
    // The order of adding fixes the indexes: ED50 is 0 and WGS 84 is 1.
    m.add_datum(Datum("ED50", international));
    geodetic_datum wgs84;
    make_wgs84_datum(wgs84);
    m.add_datum(wgs84);
    // The datum is selected by name, so it has to be in the list already. The projection set below
    // belongs to this survey datum.
    m.select_datum("ED50");
    // Passed with true, the matrix stays with this pointer and is deleted on return. The
    // projection below is a new object passed with false and is not deleted here.
    std::unique_ptr<transformation_matrix> helmert(Ed50ToWgs84(convention, variant));
    ASSERT_GE(m.add_transformation("ED50", "WGS 84", helmert.get(), true), 0);
    m.set_map_projection(new transverse_mercator(international, {3 * deg, 0}, {500000, 0}, 0.9996), false);
    // Comes last, so that the chains are built from the datums, definition and projection set
    // above.
    m.build_operations();
}

std::vector<xyz> UtmPoints(std::size_t count)
{
    // A fixed seed gives the same points in each run, so a failing point number can be looked up
    // again.
    std::mt19937 random(3418);
    // Eastings reach 300 km to either side of the central meridian at 500000. The northings cover
    // roughly latitudes 36 to 67 degrees north.
    std::uniform_real_distribution<double> east(200000.0, 800000.0), north(4000000.0, 7500000.0),
        height(-50.0, 500.0);
    std::vector<xyz> points;
    for (std::size_t i = 0; i < count; ++i)
        points.push_back({east(random), north(random), height(random)});
    return points;
}

} // namespace

// Runs before and after a survey datum is selected and before and after a WGS 84 datum is added,
// because several lookups fall back on one of these two.
TEST(CoordinateManager, DatumListLookupsAndSelectors)
{
    coordinate_manager m;
    // Adding returns the index of the new datum, or -1 when it is refused. The refused "ed50"
    // takes no place, so the next datum gets index 1.
    EXPECT_EQ(m.add_datum(Datum("ED50", international)), 0);
    EXPECT_EQ(m.add_datum(Datum("ed50", international)), -1) << "names clash ignoring case";
    EXPECT_EQ(m.add_datum(Datum("OSGB 1936", airy)), 1);
    EXPECT_EQ(m.find_datum_index("osgb 1936"), 1);
    EXPECT_EQ(m.get_datum(-1), nullptr);
    // Here -1 as an argument asks for the survey datum, while -1 as a result means that there is
    // none.
    EXPECT_EQ(m.resolve_datum_index(-1), -1) << "no survey datum yet";
    EXPECT_EQ(m.select_datum("OSGB 1936"), 1);
    EXPECT_EQ(m.resolve_datum_index(-1), 1);
    // datum_count() is one past the last index; an index outside the list resolves to the survey
    // datum too.
    EXPECT_EQ(m.resolve_datum_index(m.datum_count()), 1);
    EXPECT_EQ(m.datum_index("unknown"), 1) << "absent names give the survey datum";
    // The index -2 asks for the WGS 84-like datum. It has no name until one is added further down.
    EXPECT_EQ(m.get_datum_name(-2), "??") << "no WGS 84-like datum and none equal to the default";
    EXPECT_EQ(m.get_datum_name(7), "??");
    EXPECT_EQ(m.find_datum_excluding("ED50", -1), nullptr) << "only the survey datum can be found";
    EXPECT_NE(m.find_datum_excluding("OSGB 1936", -1), nullptr);
    // The sign tells which datum comes first in the list: 1 when the first name has the lower
    // index (0 before 1), -1 the other way round. An unknown name at -1 therefore comes before
    // ED50 at 0.
    EXPECT_EQ(m.datum_order("ED50", "OSGB 1936"), 1);
    EXPECT_EQ(m.datum_order("OSGB 1936", "ED50"), -1);
    EXPECT_EQ(m.datum_order("nothing", "ED50"), 1) << "an unknown first datum counts as -1";

    geodetic_datum wgs84;
    make_wgs84_datum(wgs84);
    m.add_datum(wgs84);
    // The same call as above now finds a datum, without a new selection or a build.
    EXPECT_EQ(m.get_datum_name(-2), "WGS 84");
    // Both words have to match one datum. Neither is in the name "WGS 84".
    EXPECT_EQ(m.find_datum_index_with_words({"world", "1984"}), 2) << "the datum-item name counts too";
    EXPECT_EQ(m.count_datums_with_words({"WGS"}), 1);
}

// Definitions refer to datums by name, so a rename has to reach the datum list and both ends of
// the definitions.
TEST(CoordinateManager, DefinitionsRenameAndSurveyDatum)
{
    coordinate_manager m;
    m.add_datum(Datum("A", international));
    m.add_datum(Datum("B", airy));
    m.select_datum("A");
    // The same local object serves for several definitions, since they are all added with true.
    null_transformation link(kinds::geocentric_metre);
    EXPECT_EQ(m.add_transformation("A", "A", &link, true), -1) << "equal names";
    EXPECT_EQ(m.add_transformation("B", "A", &link, true), 0);
    // The result is not the place of the new definition: this one is appended at index 1, as the
    // count of 2 shows, yet 0 comes back.
    EXPECT_EQ(m.add_transformation("A", "B", &link, true), 0) << "the older reverse definition's index";
    EXPECT_EQ(m.definition_count(), 2);
    // An unknown name stands for the survey datum, so this is the pair A and B again and not a new
    // datum.
    EXPECT_EQ(m.add_transformation("unknown", "B", &link, true), 0) << "links the survey datum A and B";
    EXPECT_NE(m.find_transformation("A", "B"), nullptr);
    // B exists, but no definition runs from a datum to itself.
    EXPECT_EQ(m.find_transformation("B", "B"), nullptr);

    // Definition 0 runs from B to A and definition 1 from A to B, so the new name has to appear as
    // the target of the first and the source of the second.
    m.set_survey_datum_name("Renamed");
    EXPECT_EQ(m.survey_datum_identity().name(), "Renamed");
    EXPECT_EQ(m.get_datum(0)->name(), "Renamed");
    EXPECT_EQ(m.get_transformation_definition(0)->target_end().name(), "Renamed");
    EXPECT_EQ(m.get_transformation_definition(1)->source_end().name(), "Renamed");
    // A missing old name and an empty new name are both refused with -1.
    EXPECT_EQ(m.rename_datum(nullptr, "X"), -1);
    EXPECT_EQ(m.rename_datum("B", ""), -1);
}

// The last argument allows a fallback. With true, a component without a name of its own borrows
// one; with false, it gives its own name or an empty string.
TEST(CoordinateManager, NamesByComponentFallBack)
{
    coordinate_manager m;
    m.add_datum_and_select(Datum("ED50", international));
    // The fallback finds nothing yet, because the projection has no name either.
    EXPECT_EQ(m.get_name(component::coordinate_system, true), "");
    m.get_projection().set_name("UTM zone 31N");
    EXPECT_EQ(m.get_name(component::coordinate_system, true), "UTM zone 31N");
    EXPECT_EQ(m.get_name(component::coordinate_system, false), "");
    // Once the coordinate system has its own name, that one is returned even without the fallback.
    m.set_name(component::coordinate_system, "ED50 / UTM zone 31N");
    EXPECT_EQ(m.get_name(component::coordinate_system, false), "ED50 / UTM zone 31N");
    // No vertical name is set, so the name of the survey datum is given instead.
    EXPECT_EQ(m.get_name(component::vertical, true), "ED50");
    // The code is passed as text and can be read both ways: as the number 16031 and as the string
    // "16031".
    m.set_authority(component::projection, "EPSG", "16031");
    EXPECT_EQ(m.get_authority(component::projection, false).code(), 16031);
    std::string name, code;
    EXPECT_TRUE(m.get_authority(component::projection, name, code, false));
    EXPECT_EQ(code, "16031");
    // Text that is not a number is accepted and reads as code 0.
    m.set_authority(component::projection, "EPSG", "not a number");
    EXPECT_EQ(m.get_authority(component::projection, false).code(), 0);
}

TEST(CoordinateManager, ChainsTakeTheFewestDefinitions)
{
    coordinate_manager m;
    // Gives A, B, C and D the indexes 0 to 3 that find_chain takes.
    for (const char* name : {"A", "B", "C", "D"})
        m.add_datum(Datum(name, international));
    m.select_datum("A");
    null_transformation link(kinds::geocentric_metre);
    m.add_transformation("A", "B", &link, true);
    m.add_transformation("B", "C", &link, true);
    // Added last on purpose: a search that followed the order of the list would go from A through
    // B to C, with five entries (A, A-B, B, B-C, C) instead of three.
    m.add_transformation("A", "C", &link, true);
    m.build_operations();
    ASSERT_TRUE(m.is_built());
    const datum_transformation* ac = m.find_chain(0, 2);
    ASSERT_NE(ac, nullptr);
    EXPECT_EQ(ac->size(), 3u) << "datum A, the A-C definition, datum C";
    // There is no definition from B to A, so this chain uses the one from A to B backwards.
    const datum_transformation* ba = m.find_chain(1, 0);
    ASSERT_NE(ba, nullptr);
    EXPECT_EQ(ba->size(), 3u);
    EXPECT_EQ(m.find_chain(0, 3), nullptr) << "D has no definition";
    // A datum without definitions still has a chain to itself, holding just that datum.
    ASSERT_NE(m.find_chain(3, 3), nullptr);
    EXPECT_EQ(m.find_chain(3, 3)->size(), 1u);
    EXPECT_EQ(m.find_chain(-1, 0), nullptr);
    // Four equal ellipsoids and no year in the names: the added WGS 84 datum links to the survey datum.
    EXPECT_EQ(m.find_datum_index("WGS 84"), 4);
    EXPECT_NE(m.find_transformation_definition("WGS 84", "A"), nullptr);
}

TEST(CoordinateManager, AddedWgs84LinksToTheGrs80Datum)
{
    coordinate_manager m;
    m.add_datum(Datum("ED50", international));
    m.add_datum(geodetic_datum("ETRS89", make_grs80_datum().ellipsoid(), datum_meridian()));
    // No definition is added in this test, so the WGS 84 datum and its link below can only come
    // from the build.
    m.select_datum("ED50");
    m.build_operations();
    const std::int32_t wgs84 = m.find_datum_index("WGS 84");
    ASSERT_EQ(wgs84, 2);
    EXPECT_EQ(m.get_datum(wgs84)->status(), 11);
    ASSERT_NE(m.find_transformation_definition("WGS 84", "ETRS89"), nullptr);
    EXPECT_EQ(m.stored_reference_kind(), reference_kinds::grs80) << "11, then 33: both semi-axes agree";
    // The reference is ETRS89 at index 1, not the WGS 84 datum added at index 2.
    EXPECT_EQ(m.reference_index(), 1);
    EXPECT_EQ(m.find_chain(0, wgs84), nullptr) << "there is no ED50 link, so no chain from ED50";
    ASSERT_NE(m.find_chain(1, wgs84), nullptr);
    // ETRS89, the added link and WGS 84.
    EXPECT_EQ(m.find_chain(1, wgs84)->size(), 3u);
}

// These choosers look at names and ellipsoids alone: no survey datum is selected and nothing is
// built.
TEST(CoordinateManager, ReferenceChoosers)
{
    coordinate_manager m;
    m.add_datum(Datum("ITRF2005", make_grs80_datum().ellipsoid()));
    m.add_datum(Datum("ITRF2014", make_grs80_datum().ellipsoid()));
    m.add_datum(Datum("ITRF 96", make_grs80_datum().ellipsoid()));
    // The second argument lists the indexes to choose from. For 2006 the years 2005 and 2014 are 1
    // and 8 away, so index 0 wins; for 2013 they are 8 and 1 away, so index 1 does.
    EXPECT_EQ(m.datum_nearest_in_year(2006, {0, 1}), 0);
    EXPECT_EQ(m.datum_nearest_in_year(2013, {0, 1}), 1);
    // The distances are 10, 19 and 1 years, the last from 1996.
    EXPECT_EQ(m.datum_nearest_in_year(1995, {0, 1, 2}), 2) << "96 counts as 1996";
    std::vector<std::int32_t> candidates;
    // All three datums share the ellipsoid, so there is no single answer: the result is -1 and the
    // tied indexes are left in candidates.
    EXPECT_EQ(m.closest_ellipsoid_datum(make_grs80_datum().ellipsoid(), candidates), -1);
    EXPECT_EQ(candidates.size(), 3u);
    // No datum here is WGS 84 itself, so this lookup finds none, while the next one accepts an
    // ITRF datum in its place and records that in the stored reference kind.
    EXPECT_EQ(m.find_wgs84_datum_index(false), -1);
    EXPECT_EQ(m.wgs84_datum_index(true), 0);
    EXPECT_EQ(m.stored_reference_kind(), reference_kinds::named_itrf);
}

TEST(CoordinateManager, SurveyToWgs84MatrixIsTheOneHelmert)
{
    coordinate_manager m;
    MakeEd50SetUp(m, coordinate_frame_rotation, 1);
    // The matrix returned belongs to the caller, hence the unique_ptr here and below.
    std::unique_ptr<transformation_matrix> matrix(m.survey_to_wgs84_matrix());
    ASSERT_NE(matrix, nullptr);
    EXPECT_DOUBLE_EQ(matrix->translation().x, -89.5);

    // Holds the same shift as a definition from WGS 84 to ED50, so the matrix has to be turned
    // round before it is returned.
    coordinate_manager reversed;
    reversed.add_datum(Datum("ED50", international));
    geodetic_datum wgs84;
    make_wgs84_datum(wgs84);
    reversed.add_datum(wgs84);
    reversed.select_datum("ED50");
    std::unique_ptr<transformation_matrix> helmert(Ed50ToWgs84(coordinate_frame_rotation, 1));
    // Inverted before it is added, so that the definition really describes the way from WGS 84 to
    // ED50.
    helmert->invert();
    reversed.add_transformation("WGS 84", "ED50", helmert.get(), true);
    reversed.build_operations();
    std::unique_ptr<transformation_matrix> back(reversed.survey_to_wgs84_matrix());
    ASSERT_NE(back, nullptr);
    // Two inversions round a little, so this is compared within 1e-9 and not as equal doubles like
    // the direct case.
    EXPECT_NEAR(back->translation().x, -89.5, 1e-9) << "the inverted definition inverted again";
}

TEST(CoordinateManager, PointsInDegreesComeBackAndTargetsAreReused)
{
    coordinate_manager m;
    MakeEd50SetUp(m, coordinate_frame_rotation, 1);
    // Longitude and latitude in degrees with the height in metres; the unit word test below
    // converts the same kind to radians.
    const coordinate_kind degrees = 0x0212;
    const xyz p{3.5, 52.0, 10.0};
    // Sets the point that the following get_target calls convert. They name just the system
    // wanted.
    m.set_source(p, "ED50", degrees);
    std::uint16_t status = 0;
    const xyz same = m.get_target("ED50", degrees, status);
    // A status from 1 to 255 is taken as success here and in the copy test; 0 and anything from
    // 256 on are not.
    EXPECT_TRUE(status != 0 && status < 256) << status;
    EXPECT_NEAR(same.x, 3.5, 1e-12);
    EXPECT_NEAR(same.y, 52.0, 1e-12);
    EXPECT_NEAR(same.z, 10.0, 1e-9);
    // An unchanged count after the next call shows that nothing was converted again, which equal
    // coordinates alone would not.
    const std::int64_t runs = m.conversion_count();
    m.get_target("ED50", degrees, status);
    EXPECT_EQ(m.conversion_count(), runs) << "the target is reused";

    // Asking for grid coordinates between two requests for degrees checks that the second does not
    // hand out the grid values last computed. The easting is above 500000 because 3.5 degrees lies
    // east of the central meridian at 3.
    const xyz grid = m.get_target("ED50", kinds::projected_metre, status);
    const xyz back = m.get_target("ED50", degrees, status);
    EXPECT_GT(grid.x, 500000.0);
    EXPECT_NEAR(back.x, 3.5, 1e-9);
    EXPECT_NEAR(back.y, 52.0, 1e-9);

    EXPECT_EQ(m.normalize_kind(0, 0x1028), 0x1014) << "no local grid, no vertical models";
}

// ED50 / UTM 31N to WGS 84 through the manager against cct on the same
// pipeline, both rotation conventions, exact and small-angle rotations.
TEST(CoordinateManager, Ed50UtmToWgs84AgainstCct)
{
    const auto points = UtmPoints(2000);
    std::vector<std::string> lines;
    for (const xyz& p : points)
    {
        // The longest line is about 40 characters, well within the buffer. Six decimals round to a
        // micrometre, far below the 1 mm tolerance.
        char line[128];
        std::snprintf(line, sizeof line, "%.6f %.6f %.6f", p.x, p.y, p.z);
        lines.push_back(line);
    }
    // The variant has to match the PROJ option: 0 goes with +exact and 1 with the small-angle form
    // that cct uses by default. The convention must agree as well, since the rotation changes
    // sense with it.
    const struct
    {
        std::int32_t convention;
        std::int32_t variant;
        const char* options;
    } cases[] = {
        {coordinate_frame_rotation, 0, "+convention=coordinate_frame +exact"},
        {coordinate_frame_rotation, 1, "+convention=coordinate_frame"},
        {position_vector_rotation, 1, "+convention=position_vector"},
    };
    for (const auto& c : cases)
    {
        coordinate_manager m;
        MakeEd50SetUp(m, c.convention, c.variant);
        // Ends in UTM on WGS 84 so that cct gives metres, which allows one tolerance of 1 mm for
        // both horizontal coordinates.
        const std::string command =
            std::string("cct -d 12 +proj=pipeline +step +inv +proj=utm +zone=31 +ellps=intl +step +proj=cart "
                        "+ellps=intl +step +proj=helmert +x=-89.5 +y=-93.8 +z=-123.1 +rz=-0.156 +s=1.2 ") +
            c.options + " +step +inv +proj=cart +ellps=WGS84 +step +proj=utm +zone=31 +ellps=WGS84";
        const auto out = RunTool(command, lines);
        // Guards the indexing of out in the loop below when cct gives no output or too few lines.
        ASSERT_EQ(out.size(), points.size()) << command << " must run (proj-bin)";
        // Names and kinds are resolved once here, and the request is then used for all the points.
        transformation_request request;
        ASSERT_TRUE(m.prepare_request("ED50", kinds::projected_metre, "WGS 84", 0x1012, request));
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            const auto reference = Numbers(out[i]);
            // At least three, because cct can print a time after the coordinates.
            ASSERT_GE(reference.size(), 3u) << out[i];
            // WGS 84 has no projection of its own in this set-up: geographic there, projected by PROJ.
            xyz geographic;
            m.transform_request(geographic, points[i], request);
            // The default ellipsoid stands for WGS 84 here, matching the last step of the
            // pipeline. Origin and scale are those of UTM zone 31.
            const transverse_mercator utm(datum_ellipsoid(), {3 * deg, 0}, {500000, 0}, 0.9996);
            const auto grid = utm.apply({geographic.x, geographic.y, geographic.z});
            EXPECT_NEAR(grid.x, reference[0], 1e-3) << c.options << " #" << i;
            EXPECT_NEAR(grid.y, reference[1], 1e-3) << c.options << " #" << i;
            // Compared directly, because the projection step in the pipeline leaves the height as
            // it is.
            EXPECT_NEAR(geographic.z, reference[2], 1e-3) << c.options << " #" << i;
        }
    }
}

TEST(CoordinateManager, CopyKeepsTheSetUpAndRebuilds)
{
    coordinate_manager m;
    MakeEd50SetUp(m, coordinate_frame_rotation, 1);
    // Taken after the build: the copy is ready for use without a call to build_operations.
    coordinate_manager copy(m);
    EXPECT_EQ(copy.datum_count(), m.datum_count());
    EXPECT_TRUE(copy.is_built());
    EXPECT_EQ(copy.stored_reference_kind(), m.stored_reference_kind());
    // Empties the original before the copy converts, so a copy that still leaned on the original's
    // datums or chains would fail below.
    m.clear();
    copy.set_source({400000.0, 5700000.0, 0.0}, "ED50", kinds::projected_metre);
    std::uint16_t status = 0;
    const xyz p = copy.get_target("WGS 84", 0x0212, status);
    EXPECT_TRUE(status != 0 && status < 256);
    // A northing of 5700 km is about 51.4 degrees north. The wide tolerance checks that the shift
    // and projection work, not their accuracy.
    EXPECT_NEAR(p.y, 51.43, 0.1);
}

TEST(CoordinateManager, DamagedSetUpsGiveNoChainsAndNoCrash)
{
    // With no datums the build leaves the manager unbuilt, and a conversion must still return; its
    // result and status are not checked.
    coordinate_manager empty;
    empty.build_operations();
    EXPECT_FALSE(empty.is_built());
    std::uint16_t status = 0;
    empty.get_target(0, kinds::geographic_radian, status);

    coordinate_manager m;
    m.add_datum(Datum("A", international));
    // A NaN axis here and a NaN scale in the definition below bring bad numbers into both the
    // datum and the shift. The calls after the build are made to see that they return, so their
    // results are not compared.
    m.add_datum(Datum("B", datum_ellipsoid("bad", std::nan(""), 0.0)));
    m.select_datum("A");
    std::unique_ptr<transformation_matrix> helmert(Ed50ToWgs84(coordinate_frame_rotation, 1));
    helmert->set_scale_difference(std::nan(""));
    m.add_transformation("A", "B", helmert.get(), true);
    m.build_operations();
    m.set_source({0.1, 0.8, 0.0}, "A", kinds::geographic_radian);
    m.get_target("B", kinds::geographic_radian, status);
    m.set_source({0.1, 0.8, 0.0}, "A", kinds::geographic_radian);
    m.get_target("nowhere", kinds::geographic_radian, status);

    // A scale difference of -1 makes the matrix singular: no reverse transform.
    coordinate_manager singular;
    singular.add_datum_and_select(Datum("A", international));
    singular.add_datum(Datum("B", airy));
    std::unique_ptr<transformation_matrix> flat(Ed50ToWgs84(coordinate_frame_rotation, 1));
    // The value is in parts per million: -1e6 * 1e-6 = -1, so the scale 1 + (-1) becomes 0 and all
    // points fall together.
    flat->set_scale_difference(-1e6);
    singular.add_transformation("A", "B", flat.get(), true);
    // The missing reverse does not stop the build. It shows when a conversion needs it, as below
    // from B to A against a definition from A to B.
    EXPECT_NO_THROW(singular.build_operations());
    singular.set_source({0.1, 0.8, 0.0}, "B", kinds::geographic_radian);
    EXPECT_THROW(singular.get_target("A", kinds::geographic_radian, status), invalid_transformation)
        << "the matrix has no reverse";

    // The same manager behind a transform: apply does not let the exception through. The input is
    // not zero, so the zeros below are not the point handed back.
    coordinate_transform t;
    t.add_manager(singular);
    ASSERT_TRUE(t.set_systems("B", kinds::geographic_radian, "A", kinds::geographic_radian));
    const vertex3d zero = t.apply({0.1, 0.8, 0.0});
    EXPECT_EQ(zero.x, 0.0) << "the transform reports the failure as the zero point";
    EXPECT_EQ(zero.y, 0.0);
}

TEST(CoordinateManager, UtmShortcut)
{
    // The central meridian is 6 * zone - 183 degrees: 3 for zone 31 and 177 for zone 60. Zone 0 is
    // a case apart with 0, not -183. Codes are 16000 + zone in the north and 16100 + zone in the
    // south, where the false northing is 10000000.
    const struct
    {
        std::int32_t zone;
        bool north;
        double central;
        const char* name;
        std::int32_t code;
        double false_northing;
    } cases[] = {
        {31, true, 3.0, "UTM zone 31N", 16031, 0.0},
        {31, false, 3.0, "UTM zone 31S", 16131, 10000000.0},
        {0, true, 0.0, "UTM zone 0N", 16000, 0.0},
        {60, true, 177.0, "UTM zone 60N", 16060, 0.0},
    };
    for (const auto& c : cases)
    {
        coordinate_manager m;
        // The projection takes its ellipsoid from the survey datum, so without one nothing is made
        // and the result is null. The same call succeeds once ED50 is added.
        EXPECT_EQ(m.set_utm_projection(c.zone, c.north), nullptr) << "no survey datum";
        m.add_datum(Datum("ED50", international));
        const map_projection* utm = m.set_utm_projection(c.zone, c.north);
        ASSERT_NE(utm, nullptr);
        // The origin is held in radians.
        EXPECT_NEAR(utm->get_origin().first / deg, c.central, 1e-12) << c.name;
        EXPECT_EQ(utm->get_false_origin().second, c.false_northing) << c.name;
        EXPECT_EQ(m.get_name(component::projection, true), c.name);
        EXPECT_EQ(m.get_authority(component::projection, true).code(), c.code);
        // The axis of ED50's International 1924 and not that of WGS 84.
        EXPECT_EQ(utm->get_ellipsoid().semi_major_axis(), 6378388.0);
    }
}

// proj -V on +proj=utm +zone=31 +ellps=intl at 3.5E 52N: convergence 0.39400920 deg, k 0.99961446.
TEST(CoordinateManager, ConvergenceAndScaleReusedNearby)
{
    coordinate_manager m;
    m.add_datum_and_select(Datum("ED50", international));
    m.set_utm_projection(31, true);
    m.build_operations();
    const coordinate_kind degrees = 0x0212;
    // The point goes in as degrees, but the convergence comes back in radians. Its sign is left
    // out of the comparison with PROJ.
    const double c = m.convergence_at({3.5, 52.0, 0.0}, degrees);
    EXPECT_NEAR(std::abs(c) / deg, 0.39400920, 5e-9);
    EXPECT_NEAR(m.scale_factors_at({3.5, 52.0, 0.0}, degrees).x, 0.99961446, 5e-9);
    const std::int64_t runs = m.conversion_count();
    // 0.0005 degrees is about 56 m north and 34 m east, some 65 m in all. Equality with c shows
    // that the stored value is returned, not one computed for the new point.
    EXPECT_EQ(m.convergence_at({3.5005, 52.0005, 0.0}, degrees), c) << "within about 100 m: cached";
    EXPECT_EQ(m.conversion_count(), runs);
    // 0.1 degree east is nearly 7 km here, too far for the stored value to be used.
    EXPECT_NE(m.convergence_at({3.6, 52.0, 0.0}, degrees), c);
    // Without a projection there is nothing to turn or scale, so the neutral values 0 and 1 are
    // given.
    coordinate_manager none;
    none.add_datum_and_select(Datum("ED50", international));
    none.build_operations();
    EXPECT_EQ(none.convergence_at({3.5, 52.0, 0.0}, degrees), 0.0);
    EXPECT_EQ(none.scale_factors_at({3.5, 52.0, 0.0}, degrees).x, 1.0);
}

TEST(CoordinateManager, SetEpochOfTimeDependentMatrices)
{
    coordinate_manager m;
    m.add_datum_and_select(Datum("ITRF2014", make_grs80_datum().ellipsoid()));
    m.add_datum(Datum("ETRF2000", make_grs80_datum().ellipsoid()));
    // Changes per year, in the same units as the parameters they belong to.
    helmert_rates rates;
    rates.translation = {0.1e-3, 0.1e-3, -1.9e-3};
    // The parameters hold at 2010.0, and 2015.0 is the epoch they are first brought to.
    transformation_matrix_epoch drift(epoch_types::fixed_epoch, 2010.0, 2015.0, {53.7e-3, 51.2e-3, -55.1e-3},
                                      {0.891e-3, 5.39e-3, -8.712e-3}, {}, 1.02e-3, rates, unit_of_measure::meter(),
                                      unit_of_measure::arcsecond(), unit_of_measure::part_per_million(),
                                      position_vector_rotation, 1, false);
    m.add_transformation("ITRF2014", "ETRF2000", &drift, true);
    // A plain matrix has no epoch, so set_epoch passes it by and returns 1 although there are two
    // definitions.
    m.add_transformation("ETRF2000", "ITRF2014", new transformation_matrix(), false);
    EXPECT_EQ(m.set_epoch(2020.0), 1);
    // The manager holds its own object, so the change is read from that and not from drift. The
    // pointer stays with the manager and is used again after the next set_epoch.
    auto* held = dynamic_cast<transformation_matrix_epoch*>(m.find_transformation("ITRF2014", "ETRF2000"));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->epoch_type, epoch_types::fixed_epoch);
    EXPECT_EQ(held->effective_epoch, 2020.0);
    // Counted from the 2010 epoch of the parameters, not from 2015: ten years at -1.9 mm take z
    // from -55.1 mm to -74.1 mm.
    EXPECT_NEAR(held->translation().z, -55.1e-3 - 1.9e-3 * 10.0, 1e-12);
    // An epoch of 0 stands for today and also switches the matrix to the current-epoch mode.
    EXPECT_EQ(m.set_epoch(0.0), 1);
    EXPECT_EQ(held->epoch_type, epoch_types::current_epoch) << "mode 2 with today's epoch";
    // Today's epoch comes from the clock, so this is a lower bound and not a fixed value.
    EXPECT_GT(held->effective_epoch, 2025.0);
}

TEST(CoordinateManager, PrepareGathersGridFilesAndUnits)
{
    coordinate_manager m;
    m.add_datum_and_select(Datum("DHDN", datum_ellipsoid("Bessel 1841", 6377397.155, 299.1528128)));
    m.add_datum(geodetic_datum("ETRS89", make_grs80_datum().ellipsoid(), datum_meridian()));
    std::unique_ptr<transformation_grid> grid(make_ntv2_transformation("BETA2007.gsb"));
    // Checked before the pointer is handed to the manager twice below.
    ASSERT_NE(grid, nullptr);
    m.add_transformation("DHDN", "ETRS89", grid.get(), true);
    m.add_transformation("Nowhere", "ETRS89", grid.get(), true);
    // One definition that does not resolve leaves the manager unprepared, yet the grid files and
    // the angular unit are still gathered, as the checks below show.
    m.prepare();
    EXPECT_FALSE(m.is_prepared()) << "the definition named after no datum does not resolve";
    ASSERT_FALSE(m.files().empty());
    // The number says which file of the grid this is: 1 for the first file, as in the grid file
    // test at the end.
    EXPECT_EQ(m.files().front().first, 1);
    EXPECT_EQ(m.files().front().second, "BETA2007.gsb");
    EXPECT_EQ(m.angular_unit().name(), "degree") << "adopted from the survey datum";
}

// Projection, local grid and engineering datum exist once, for the survey datum at index 0; asking
// for them on index 1 gives null. Vertical models are looked up by datum.
TEST(CoordinateManager, ComponentsBelongToTheSurveyDatum)
{
    coordinate_manager m;
    m.add_datum_and_select(Datum("ED50", international));
    m.add_datum(Datum("OSGB 1936", airy));
    m.set_utm_projection(31, true);
    // Compares addresses: the result is the manager's own projection and not a copy.
    EXPECT_EQ(m.projection_for("ED50"), &m.get_projection());
    EXPECT_EQ(m.projection_for("not in the map"), &m.get_projection()) << "absent names are the survey datum";
    EXPECT_EQ(m.projection_for(1), nullptr);
    EXPECT_EQ(m.map_projection_for(1), nullptr);
    EXPECT_NE(m.map_projection_for(0), nullptr);
    EXPECT_EQ(m.engineering_datum_for("OSGB 1936"), nullptr);
    EXPECT_EQ(m.local_grid_for(0), nullptr) << "no local grid";
    EXPECT_EQ(m.projection_grid_for(0), nullptr);
    EXPECT_EQ(m.vertical_models_for(), nullptr);
    // Creates the vertical models of ED50, which were null just before. Index 1 still has none.
    m.add_fixed_vertical_offset("ED50", 2.0);
    ASSERT_NE(m.vertical_models_for("ED50"), nullptr);
    EXPECT_EQ(m.vertical_models_for("ED50")->size(), 1u);
    EXPECT_EQ(m.vertical_models_for(1), nullptr);
    // The offset is stored in metres and given in the unit asked for: 2 / 0.3048 = 6.56 feet.
    EXPECT_NEAR(m.fixed_offset_sum(0, 0, unit_of_measure::foot()), 2.0 / 0.3048, 1e-12);
    // Removes the map projection, so the getter gives null again.
    m.reset_projection();
    EXPECT_EQ(m.get_map_projection(), nullptr);
}

// One vertical datum per horizontal datum: adding finds the one there is,
// a definition replaces it, and a new one on the survey datum takes the
// grid system's linear unit.
TEST(CoordinateManager, VerticalDatumsOnePerDatum)
{
    coordinate_manager m;
    m.add_datum_and_select(Datum("ED50", international));
    m.add_datum(Datum("OSGB 1936", airy));
    auto* map = new transverse_mercator(international, {3 * deg, 0}, {500000, 0}, 0.9996);
    // Set before the projection is handed over and before the first vertical datum is added, which
    // takes over this unit.
    map->set_linear_unit(unit_of_measure::us_survey_foot());
    m.set_map_projection(map, false);

    vertical_datum* survey = m.add_vertical_datum("MSL height", "ED50");
    ASSERT_NE(survey, nullptr);
    EXPECT_NEAR(survey->unit().factor(), 0.304800609601219, 1e-15) << "the grid system's unit";
    // Compares pointers: the call gives back the datum made above, and "Other name" is not used.
    EXPECT_EQ(m.add_vertical_datum("Other name", "ED50"), survey) << "the existing one, whatever its name";
    const vertical_datum* other = m.add_vertical_datum("ODN height", "OSGB 1936");
    // Factor 1 is the metre: the foot of the grid system belongs to the survey datum ED50 and is
    // not passed on to other datums.
    EXPECT_EQ(other->unit().factor(), 1.0) << "not the survey datum";
    EXPECT_EQ(m.vertical_datum_count(), 2);

    vertical_datum replacement("LAT height");
    // This name decides which datum the definition belongs to, and so which vertical datum it
    // replaces.
    replacement.set_reference_name("OSGB 1936");
    replacement.add_fixed_vertical_offset(2.5, "OSGB 1936", 1);
    // Returns the index of the entry replaced, 1 for OSGB 1936, and not a new index 2.
    EXPECT_EQ(m.add_vertical_datum(replacement), 1);
    EXPECT_EQ(m.vertical_datum_count(), 2) << "replaced, not appended";
    ASSERT_NE(m.vertical_models_for("OSGB 1936"), nullptr);
    EXPECT_EQ(m.find_vertical_datum("OSGB 1936")->name(), "LAT height");
    EXPECT_NEAR(m.fixed_offset_sum(1, -1), 2.5, 1e-12);
}

// A local grid turns the grid convergence by its rotation; the sum stays in
// [-pi, pi). The grid's scale factor multiplies the projection's.
TEST(CoordinateManager, LocalGridTurnsConvergenceAndScalesFactors)
{
    constexpr double pi = std::numbers::pi;
    // East and west lie half a degree either side of the central meridian at 3, so their
    // convergences have opposite signs.
    const vertex east{3.5 * deg, 52 * deg}, west{2.5 * deg, 52 * deg}, north{3.0 * deg, 53 * deg};
    // The two azimuths near pi are there for the wrap. Convergence at these points is about
    // 0.0069, so a rotation of pi - 0.001 can give pi + 0.0059, which has to come back as -pi +
    // 0.0059.
    for (const double azimuth : {0.1, pi - 0.001, -(pi - 0.001)})
    {
        coordinate_manager m;
        m.add_datum_and_select(Datum("ED50", international));
        m.set_utm_projection(31, true);
        const map_projection* utm = m.get_map_projection();
        // The local scale is 1 and the other 1.0002, so the factor expected below differs from 1
        // and would be noticed if it were left out.
        engineering_grid grid({0, 0, 0}, {400000, 5700000, 0}, {1, 1, 1}, {1.0002, 1.0002, 1}, 0.0, azimuth);
        m.set_local_grid(&grid, true);
        // Read from the grid, since its sign may differ from that of the azimuth; just the size is
        // checked against it.
        const double rotation = m.get_local_grid()->get_rotations().first;
        ASSERT_NEAR(std::abs(rotation), std::abs(azimuth), 1e-12);
        // One turn is enough, since a rotation within pi plus a small convergence cannot pass the
        // edge by more than that. A sum of exactly pi becomes -pi.
        const auto wrapped = [pi](double s) { return s >= pi ? s - 2 * pi : s < -pi ? s + 2 * pi : s; };
        for (const vertex& g : {east, west})
        {
            const double c = m.grid_convergence(g);
            EXPECT_GE(c, -pi);
            EXPECT_LT(c, pi);
            EXPECT_NEAR(c, wrapped(utm->convergence(g) + rotation), 1e-12) << azimuth;
            // The correction for a line follows the same rule as the convergence at a point:
            // turned by the rotation, then wrapped.
            EXPECT_NEAR(m.line_direction_correction(g, north), wrapped(utm->azimuth_correction(g, north) + rotation),
                        1e-12);
        }
        const double k = m.get_local_grid()->get_scale_factors()[0];
        EXPECT_NEAR(k, 1.0 / 1.0002, 1e-12) << "local over global scale";
        EXPECT_NEAR(m.point_scale_factors(east).x, utm->scale_factors(east).x * k, 1e-15);
        EXPECT_NEAR(m.line_scale_factor(east, west), utm->line_scale_factor(east, west) * k, 1e-15);
    }
}

// Unit words in and out: fixed factors, and 0x0800 / 0x8000 for the set-up's
// own angular and linear units. Round trips restore the input.
TEST(CoordinateManager, UnitWordsConvertToBaseAndBack)
{
    coordinate_manager m;
    // Neither unit is the base unit, so a conversion that ignored the set-up's own units would
    // give wrong numbers in the 0x0800 and 0x8000 rows.
    m.set_angular_unit(unit_of_measure::arcsecond());
    m.set_linear_unit(unit_of_measure::fathom());
    const double arcsecond = std::numbers::pi / 648000.0;
    // Angles and lengths convert separately. In 0x2212 the degrees become radians and the height
    // of 10 feet becomes 3.048 m, while 0x0212 leaves the height alone. The 0x8014 row uses the
    // fathom: 10 * 1.8288 = 18.288. The last row names no unit, so kind and numbers stay as they
    // are.
    const struct
    {
        coordinate_kind kind;
        coordinate_kind base;
        xyz in;
        xyz expected;
    } cases[] = {
        {0x0212, 0x0112, {3.5, 52.0, 10.0}, {3.5 * deg, 52.0 * deg, 10.0}},
        {0x0412, 0x0112, {100.0, 50.0, 10.0}, {std::numbers::pi / 2, std::numbers::pi / 4, 10.0}},
        {0x0812, 0x0112, {3600.0, 7200.0, 10.0}, {3600.0 * arcsecond, 7200.0 * arcsecond, 10.0}},
        {0x2212, 0x0112, {3.5, 52.0, 10.0}, {3.5 * deg, 52.0 * deg, 3.048}},
        {0x2014, 0x1014, {1000.0, 2000.0, 10.0}, {304.8, 609.6, 3.048}},
        {0x4014, 0x1014, {1000.0, 0.0, 1.0}, {304.800609601219, 0.0, 0.304800609601219}},
        {0x8014, 0x1014, {10.0, 20.0, 1.0}, {18.288, 36.576, 1.8288}},
        {0x1014, 0x1014, {10.0, 20.0, 1.0}, {10.0, 20.0, 1.0}},
        {0x0014, 0x0014, {10.0, 20.0, 1.0}, {10.0, 20.0, 1.0}},
    };
    for (const auto& c : cases)
    {
        xyz p = c.in;
        // Converts the point in place and returns the kind it now has, so p holds base units in
        // the lines below.
        EXPECT_EQ(m.to_base_units(c.kind, p), c.base) << std::hex << c.kind;
        // The tolerance grows with the value: for 609.6 it is about 6e-10, for an angle near 1
        // about 2e-12.
        EXPECT_NEAR(p.x, c.expected.x, 1e-12 * (1 + std::abs(c.expected.x))) << std::hex << c.kind;
        EXPECT_NEAR(p.y, c.expected.y, 1e-12 * (1 + std::abs(c.expected.y))) << std::hex << c.kind;
        EXPECT_NEAR(p.z, c.expected.z, 1e-12) << std::hex << c.kind;
        // Starts from the converted p and not from the expected values, which makes this a true
        // round trip.
        m.from_base_units(c.kind, p);
        EXPECT_NEAR(p.x, c.in.x, 1e-9) << std::hex << c.kind;
        EXPECT_NEAR(p.y, c.in.y, 1e-9) << std::hex << c.kind;
        EXPECT_NEAR(p.z, c.in.z, 1e-12) << std::hex << c.kind;
    }
    // Degrees in one unit of the kind: an arcsecond from the set-up is 1/3600, and a gon is 90 /
    // 100 = 0.9.
    EXPECT_NEAR(m.degree_factor(0x0812), 1.0 / 3600.0, 1e-15);
    EXPECT_EQ(m.degree_factor(0x0412), 0.9);
}

// Local grid coordinates exist only on the survey datum; elsewhere a request
// for them gets projected coordinates.
TEST(CoordinateManager, LocalGridKindOnlyOnTheSurveyDatum)
{
    coordinate_manager m;
    m.add_datum_and_select(Datum("ED50", international));
    m.add_datum(Datum("OSGB 1936", airy));
    EXPECT_EQ(m.normalize_kind(0, 0x1008), 0x1014) << "no local grid yet";
    m.set_utm_projection(31, true);
    engineering_grid grid({0, 0, 0}, {400000, 5700000, 0}, {1, 1, 1}, {1, 1, 1}, 0.0, 0.01);
    m.set_local_grid(&grid, true);
    // The same request as before the grid was set, now answered with a local kind. Index 1 still
    // gets 0x1014, though the manager has a grid.
    EXPECT_EQ(m.normalize_kind(0, 0x1008), 0x101c);
    EXPECT_EQ(m.normalize_kind(1, 0x1008), 0x1014);
    // With true the lengths are in metres; with false the kind carries 0x8000, the set-up's own
    // linear unit.
    EXPECT_EQ(m.native_kind(true), 0x100c);
    EXPECT_EQ(m.native_kind(false), 0x800c);
}

// Two definitions between the same pair: the chain takes the first in the
// list whichever way round; a datum renamed by replacement onto an existing
// name leaves the name map on the later index after a build.
TEST(CoordinateManager, FirstDefinitionOfAPairAndRepeatedNames)
{
    coordinate_manager m;
    m.add_datum_and_select(Datum("A", international));
    m.add_datum(Datum("B", airy));
    std::unique_ptr<transformation_matrix> ab(Ed50ToWgs84(coordinate_frame_rotation, 1));
    // Differs from the other matrix, so the choice between the two definitions would change
    // converted points.
    transformation_matrix ba({1.0, 2.0, 3.0}, unit_of_measure::meter());
    // Added first and so at index 0. The chain from A to B has to run it backwards, although the
    // second definition goes the right way.
    m.add_transformation("B", "A", &ba, true);
    m.add_transformation("A", "B", ab.get(), true);
    EXPECT_EQ(m.definition_count(), 2);
    m.build_operations();
    const datum_transformation* chain = m.find_chain(0, 1);
    ASSERT_NE(chain, nullptr);
    ASSERT_EQ(chain->size(), 3u);
    // Compares addresses: the middle entry of the chain is the operation held by definition 0,
    // with the two datums around it.
    EXPECT_EQ(chain->get(1), m.get_transformation_definition(0)->cached_operation()) << "B-A comes first";

    coordinate_manager twins;
    twins.add_datum_and_select(Datum("A", international));
    twins.add_datum(Datum("B", airy));
    // Replacing does not refuse a name already in the list, as adding does, so both datums are now
    // called A.
    EXPECT_EQ(twins.replace_datum(1, Datum("A", airy)), 1);
    twins.build_operations();
    EXPECT_EQ(twins.datum_index("A"), 1) << "the later of two equal names";
    EXPECT_EQ(twins.find_datum_index("A"), 0) << "the scan still finds the first";
}

TEST(CoordinateManager, GridFilesListedByComponent)
{
    coordinate_manager m;
    // A null grid adds no entries.
    m.add_grid_files(nullptr);
    EXPECT_TRUE(m.files().empty());
    // Files are numbered by their role and not by their place in the list, so the height file
    // keeps 3 although the second file is empty.
    shift_grid grid;
    grid.first_file = "east.gsb";
    grid.height_file = "heights.gtx";
    m.add_grid_files(&grid);
    const std::vector<std::pair<std::int32_t, std::string>> expected{{1, "east.gsb"}, {3, "heights.gtx"}};
    EXPECT_EQ(m.files(), expected) << "no entry for the empty second file";

    // A set-up's projection correction grid is listed when it is prepared.
    coordinate_manager set_up;
    set_up.add_datum_and_select(Datum("ED50", international));
    // Setting the grid comes before prepare, which gathers its files in the same way as the direct
    // call above.
    set_up.set_projection_grid(&grid, true);
    set_up.prepare();
    EXPECT_EQ(set_up.files(), expected);
}
