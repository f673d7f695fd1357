// The transformation front end over the geodesy library: set-up from WKT,
// the WKT written back, datum numbers, the vertical-heights filter, the
// library start held by one object, the defaults without a set-up and the
// height services; positions checked against PROJ's cs2cs.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "core/tests/ExternalTool.h"
#include "geodesy/definitions/GeodesyConstants.h"
#include "geodesy/definitions/datum_ellipsoid.h"
#include "geodesy/definitions/datum_meridian.h"
#include "geodesy/definitions/geodetic_datum.h"
#include "geodesy/definitions/grid_model_item.h"
#include "geodesy/definitions/vertical_datum.h"
#include "geodesy/legacy_datum/Geo2FrontEnd.h"
#include "geodesy/legacy_survey/CGeoTransformBase.h"
#include "geodesy/legacy_survey/tests/TransformTestSupport.h"

using namespace Kve::geo2;

namespace
{
using transform_test::Ed50Utm31;
using transform_test::RunCommand;

// Counts the on_initialised calls, so a test can tell that init reported exactly once, whether or
// not the text could be read.
class TestFrontEnd : public CGeoTransformBase
{
public:
    void on_initialised() override { ++initialised; }
    int initialised = 0;
};

/// Counts start-ups and shut-downs; the counts outlive the library object.
struct LibraryCounts
{
    int startups = 0;
    int shutdowns = 0;
};

// Stands in for the library's start and stop and does no more than count them. Two unmatched
// start-ups would need two shut-downs before IsRunning turns false, so an extra or a missing stop
// shows up in the counts.
class CountingLibrary : public IGeo2Library
{
public:
    explicit CountingLibrary(LibraryCounts& counts) : m_counts(counts) {}
    // The state is derived from the counts instead of a flag: with 1 start-up and 0 shut-downs it
    // runs, with 1 and 1 it does not.
    bool IsRunning() const override { return m_counts.startups > m_counts.shutdowns; }
    void Startup() override { ++m_counts.startups; }
    void Shutdown() override { ++m_counts.shutdowns; }

private:
    // A reference, so the LibraryCounts must live at least as long as this object; the fixture
    // below owns them.
    LibraryCounts& m_counts;
};

// Installs a counting library before each test. The test framework builds a new fixture object for
// every test, so the counts begin at zero and no test sees the start-ups of another.
class FrontEndTest : public ::testing::Test
{
protected:
    void SetUp() override { SetGeo2Library(std::make_unique<CountingLibrary>(counts)); }
    // Runs while counts is still alive, because the fixture's members are destroyed after
    // TearDown; the counting library refers to them.
    void TearDown() override { SetGeo2Library(nullptr); }
    LibraryCounts counts;
};

// The text compared is the one the front end wrote, not the input Ed50Utm31: writing may rephrase
// the input once, but reading that result and writing it again must change nothing.
TEST_F(FrontEndTest, WktSetUpIsWrittenBackAndReadAgainUnchanged)
{
    TestFrontEnd first;
    first.init(Ed50Utm31, true);
    EXPECT_EQ(first.initialised, 1);
    // Nothing ran before this init, so this object took the start and is the one that has to give
    // it back.
    EXPECT_TRUE(first.owns_library());
    EXPECT_TRUE(first.vertical_heights());
    const std::string wkt = first.get_wkt();
    ASSERT_FALSE(wkt.empty());
    EXPECT_NE(wkt.find("UTM"), std::string::npos);

    TestFrontEnd second;
    // Set up with vertical heights off, unlike the first, so equal texts also show that this
    // setting does not reach the written WKT.
    second.init(wkt, false);
    EXPECT_EQ(second.get_wkt(), wkt);
    EXPECT_EQ(second.current_datum_name(), first.current_datum_name());
    EXPECT_EQ(second.get_ellipsoid(0).name(), "International 1924");
}

// on_initialised is called even when the text could not be read, so an override must not take the
// call as proof of a set-up; is_usable and selected_manager tell whether there is one.
TEST_F(FrontEndTest, UnreadableWktKeepsTheSetUpsAndStillReportsInitialised)
{
    TestFrontEnd front;
    front.init(std::string("PROJCS[broken"), true);
    EXPECT_EQ(front.initialised, 1);
    EXPECT_EQ(front.selected_manager(), nullptr);
    EXPECT_FALSE(front.is_usable());
    EXPECT_EQ(front.get_wkt(), "");
}

// Takes UTM eastings and northings on the survey datum to WGS 84 degrees, which covers both the
// inverse projection and the datum shift in one call.
TEST_F(FrontEndTest, GridToWgs84MatchesCs2cs)
{
    TestFrontEnd front;
    front.init(Ed50Utm31, true);
    const double points[][2] = {{500000, 5700000}, {431234.5, 6012345.25}, {612000, 4650000}};
    std::ostringstream input;
    // 17 significant digits let a double survive the trip through text, so both programs start
    // from the same coordinates.
    input.precision(17);
    for (const auto& p : points)
        input << p[0] << ' ' << p[1] << " 0\n";
    // Error output is dropped, so a missing cs2cs shows as numbers that cannot be read in the loop
    // below, where the ASSERT stops the test.
    const std::string command =
        "printf '" + input.str() +
        "' | cs2cs -f %.12f +proj=utm +zone=31 +ellps=intl +towgs84=-87,-98,-121 +to "
        "+proj=longlat +datum=WGS84 2>/dev/null";
    std::istringstream expected(RunCommand(command));
    // Datum number 0 resolves to the survey's own datum and -2 to WGS 84. The check that they
    // differ matters: with the same index on both sides no shift would be applied and the
    // comparison would test the projection alone.
    const std::int32_t survey = front.resolve_datum(0);
    const std::int32_t wgs84 = front.resolve_datum(-2);
    ASSERT_GE(survey, 0);
    ASSERT_GE(wgs84, 0);
    ASSERT_NE(survey, wgs84);
    for (const auto& p : points)
    {
        double lon = 0, lat = 0, h = 0;
        ASSERT_TRUE(expected >> lon >> lat >> h);
        const vertex3d out = front.transform_point_by_index(
            {p[0], p[1], 0}, survey, kinds::projected_metre, wgs84, kinds::geographic_degree);
        EXPECT_NEAR(out.x, lon, 1e-8);
        EXPECT_NEAR(out.y, lat, 1e-8);
    }
}

// WGS 84 positions into a survey datum whose Helmert to WGS 84 rotates by
// more than a minute of arc: the reverse is EPSG's (PROJ's cct -I on the
// forward pipeline), in both forms a survey's text may give it.
TEST_F(FrontEndTest, Wgs84ToTheSurveyDatumReversesTheHelmertAsProj)
{
    // The DATUM bracket is left open on purpose: the TOWGS84 case puts its seven values inside it,
    // while the plain system closes it straight away.
    const std::string reunion_datum = "DATUM[\"Reunion_1947\",SPHEROID[\"International 1924\",6378388,297],";
    const std::string geogcs_tail = "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]";
    const std::string wgs84 = "GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563]],"
                              "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]";
    const std::string reunion = "GEOGCS[\"Reunion 1947\"," + reunion_datum + "]," + geogcs_tail;
    // Both texts carry the same seven values, once as TOWGS84 inside the datum and once as a
    // separate TRANSFORM that repeats its source and target systems. One expected result therefore
    // serves both, and the label tells which form failed.
    const struct
    {
        const char* label;
        std::string wkt;
    } cases[] = {
        {"TOWGS84", "GEOGCS[\"Reunion 1947\"," + reunion_datum +
                        "TOWGS84[789.524,-626.486,-89.904,0.6006,76.7946,-10.5788,-32.3241]]," + geogcs_tail},
        {"TRANSFORM", reunion + "," + wgs84 + ",TRANSFORM[\"Reunion 1947 to WGS 84\"," + reunion + "," + wgs84 +
                          ",PARAM_MT[\"position_vector\",PARAMETER[\"dx\",789.524],PARAMETER[\"dy\",-626.486],"
                          "PARAMETER[\"dz\",-89.904],PARAMETER[\"ex\",0.6006],PARAMETER[\"ey\",76.7946],"
                          "PARAMETER[\"ez\",-10.5788],PARAMETER[\"ppm\",-32.3241],"
                          "PARAMETER[\"matrix\",\"helmert_ra\"]]]"},
    };
    const double points[][2] = {{55.5, -21.1}, {55.2, -20.9}, {55.8, -21.35}};
    std::ostringstream input;
    input.precision(17);
    for (const auto& p : points)
        input << p[0] << ' ' << p[1] << " 0\n";
    // The pipeline is written from the survey datum to WGS 84 and -I runs it backwards. Negating
    // the seven values is not the same reverse: the dx of 789.524 m would then go unturned by ry,
    // which is 76.7946 seconds or 3.72e-4 radians, and that alone makes about 0.29 m against the
    // millimetre allowed below.
    const std::string expected_text = RunCommand(
        "printf '" + input.str() +
        "' | cct -I -d 10 +proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=cart "
        "+ellps=intl +step +proj=helmert +x=789.524 +y=-626.486 +z=-89.904 +rx=0.6006 +ry=76.7946 "
        "+rz=-10.5788 +s=-32.3241 +convention=position_vector +step +inv +proj=cart +ellps=WGS84 "
        "+step +proj=unitconvert +xy_in=rad +xy_out=deg 2>/dev/null");
    for (const auto& c : cases)
    {
        TestFrontEnd front;
        front.init(c.wkt, true);
        const std::int32_t survey = front.resolve_datum(0);
        const std::int32_t wgs84_index = front.resolve_datum(-2);
        ASSERT_GE(survey, 0) << c.label;
        ASSERT_GE(wgs84_index, 0) << c.label;
        ASSERT_NE(survey, wgs84_index) << c.label;
        // A new stream for each case reads the one tool result from its beginning again.
        std::istringstream expected(expected_text);
        for (const auto& p : points)
        {
            double lon = 0, lat = 0;
            // Takes up the columns cct prints after longitude and latitude, so that the next read
            // begins at the next point's line.
            std::string rest;
            ASSERT_TRUE(expected >> lon >> lat && std::getline(expected, rest)) << expected_text;
            const vertex3d out = front.transform_point_by_index({p[0], p[1], 0}, wgs84_index,
                                                                kinds::geographic_degree, survey,
                                                                kinds::geographic_degree);
            // A millimetre is 1e-8 degrees.
            EXPECT_NEAR(out.x, lon, 1e-8) << c.label;
            EXPECT_NEAR(out.y, lat, 1e-8) << c.label;
        }
    }
}

// A south orientated grid (westing, southing) set up from its text keeps
// its signs through the text the front end writes back, as cs2cs gives them.
TEST_F(FrontEndTest, SouthOrientatedGridKeepsItsSignsThroughTheWrittenText)
{
    // The same text sets up the front end and is handed to cs2cs, so both work from one
    // definition. It sits in single quotes on the command line, which is possible because it
    // contains double quotes only.
    const std::string lo29 =
        "PROJCS[\"Hartebeesthoek94 / Lo29\",GEOGCS[\"Hartebeesthoek94\",DATUM[\"Hartebeesthoek94\","
        "SPHEROID[\"WGS 84\",6378137,298.257223563],TOWGS84[0,0,0,0,0,0,0]],PRIMEM[\"Greenwich\",0],"
        "UNIT[\"degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator_South_Orientated\"],"
        "PARAMETER[\"latitude_of_origin\",0],PARAMETER[\"central_meridian\",29],PARAMETER[\"scale_factor\",1],"
        "PARAMETER[\"false_easting\",0],PARAMETER[\"false_northing\",0],UNIT[\"metre\",1],"
        "AXIS[\"Westing\",WEST],AXIS[\"Southing\",SOUTH]]";
    TestFrontEnd first;
    first.init(lo29, true);
    const std::string written = first.get_wkt();
    // The axis directions carry the signs of this grid, so their loss in the written text is
    // caught here, before the second front end is set up from it.
    ASSERT_NE(written.find("AXIS[\"Westing\",WEST]"), std::string::npos) << written;
    TestFrontEnd second;
    second.init(written, true);
    // EPSG:4326 takes latitude first in cs2cs, whereas the front end below takes longitude first.
    // The point lies 0.4 degrees west of the central meridian 29 and south of the equator, so both
    // results are positive, about 40 km of westing and 2,810 km of southing; a lost axis would
    // flip a sign.
    const std::string expected_text =
        RunCommand("echo '-25.4 28.6' | cs2cs -f %.6f EPSG:4326 '" + lo29 + "' 2>/dev/null");
    std::istringstream expected(expected_text);
    double westing = 0, southing = 0;
    ASSERT_TRUE(expected >> westing >> southing) << expected_text;
    for (TestFrontEnd* front : {&first, &second})
    {
        const std::int32_t survey = front->resolve_datum(0);
        const std::int32_t wgs84 = front->resolve_datum(-2);
        ASSERT_GE(survey, 0);
        const vertex3d grid = front->transform_point_by_index({28.6, -25.4, 0}, wgs84, kinds::geographic_degree,
                                                              survey, kinds::projected_metre);
        EXPECT_NEAR(grid.x, westing, 0.001) << (front == &first ? "from the text" : "from the written text");
        EXPECT_NEAR(grid.y, southing, 0.001) << (front == &first ? "from the text" : "from the written text");
    }
}

// One start of the library belongs to one object. Copies take over the set-up and the heights
// setting but not the start, so their destruction must leave the library running for the source.
TEST_F(FrontEndTest, CopiesNeverStopTheLibrary)
{
    {
        // Held in a block of its own so that its destructor runs before the final counts are
        // checked.
        auto source = std::make_unique<TestFrontEnd>();
        source->init(Ed50Utm31, true);
        EXPECT_EQ(counts.startups, 1);
        {
            TestFrontEnd copy(*source);
            EXPECT_FALSE(copy.owns_library());
            EXPECT_TRUE(copy.vertical_heights());
            EXPECT_EQ(copy.get_wkt(), source->get_wkt());
            TestFrontEnd assigned;
            assigned = *source;
            EXPECT_FALSE(assigned.owns_library());
        }
        // Both copies are gone by now, and neither may have stopped the library.
        EXPECT_EQ(counts.shutdowns, 0);
        // A second init holds the one start it has.
        source->init(Ed50Utm31, true);
        EXPECT_EQ(counts.startups, 1);
        source->stop_library();
        EXPECT_EQ(counts.shutdowns, 1);
        // The second stop must do nothing, as the start has already been given back. The new start
        // is then ended by the destructor, which makes 2 start-ups and 2 shut-downs; a stop
        // counted twice would make 3.
        source->stop_library();
        source->start_library();
    }
    EXPECT_EQ(counts.startups, 2);
    EXPECT_EQ(counts.shutdowns, 2);
}

// Every query must give a usable answer before any init: datum numbers come back as they are,
// names and texts are empty, and the datum and ellipsoid are WGS 84-like defaults.
TEST_F(FrontEndTest, DefaultsWithoutASetUp)
{
    TestFrontEnd front;
    EXPECT_EQ(front.resolve_datum(5), 5);
    EXPECT_EQ(front.resolve_datum(-2), -2);
    // Compares addresses: the shared default object itself is returned, not a copy of it.
    EXPECT_EQ(&front.get_datum(0), &default_geodetic_datum);
    EXPECT_DOUBLE_EQ(front.get_ellipsoid(0).semi_major_axis(), 6378137.0);
    EXPECT_NEAR(1.0 / front.get_ellipsoid(3).flattening(), 298.257223563, 1e-8);
    EXPECT_EQ(front.get_prime_meridian(0).longitude(), 0.0);
    EXPECT_EQ(default_geodetic_datum.name(), default_ellipsoid.name());
    EXPECT_EQ(default_geodetic_datum.attached_operation(), nullptr);
    EXPECT_EQ(front.get_wkt(), "");
    EXPECT_EQ(front.current_datum_name(), "");
    EXPECT_FALSE(front.is_valid());
    const vertex3d p{1, 2, 3};
    EXPECT_EQ(front.vertical_offset_at(p, 0x8222), 0.0);
    // The height comes back as given, 3.0, because no offset is known.
    EXPECT_EQ(front.to_vertical_height(p, 0x8222).z, 3.0);
    EXPECT_EQ(front.grid_difference(p, {0, 0, 0}, 0x801C).x, 0.0);
}

// Neither datum is called WGS 84. The Bessel one is added first, so simply falling back to the
// first datum would give 0 where 1 is expected.
TEST_F(FrontEndTest, Wgs84FallsBackToAnItrfDatum)
{
    TestFrontEnd front;
    coordinate_manager manager;
    const datum_ellipsoid grs80("GRS 1980", 6378137, 298.257222101);
    manager.add_datum(geodetic_datum("Local",
                                     datum_ellipsoid("Bessel 1841", 6377397.155, 299.1528128),
                                     datum_meridian::greenwich()));
    manager.add_datum(geodetic_datum("ITRF2014", grs80, datum_meridian::greenwich()));
    front.add_manager(manager);
    ASSERT_NE(front.selected_manager(), nullptr);
    EXPECT_EQ(front.resolve_datum(-2), 1);
    EXPECT_EQ(front.resolve_datum(-1), 1);
    EXPECT_EQ(front.get_datum(-2).name(), "ITRF2014");
}

TEST_F(FrontEndTest, VerticalHeightsFilterTheKinds)
{
    TestFrontEnd front;
    // With heights off the filter clears the bit 0x0020, so 0x8222 becomes 0x8202; with heights on
    // the kind passes unchanged.
    EXPECT_EQ(front.height_kind(0x8222), 0x8202);
    front.enable_vertical_heights();
    EXPECT_EQ(front.height_kind(0x8222), 0x8222);
    front.disable_vertical_heights();

    front.init(Ed50Utm31, false);
    // Without a vertical datum a height kind could not be set up: filtered
    // it is the plain geographic kind.
    EXPECT_TRUE(
        front.set_systems(front.current_datum_name(), 0x1222, front.current_datum_name(), 0x1212));
    // The same pair by datum index instead of by name, which has to go through the same filter.
    EXPECT_TRUE(front.set_systems_by_index(0, 0x1222, 0, 0x1212));
}

TEST_F(FrontEndTest, HeightServicesOnIdentityAndGeographicPairs)
{
    TestFrontEnd front;
    front.init(Ed50Utm31, true);
    // The ordinates are exact in binary, so their differences are too: 0.25, 0.25 and 6.
    const vertex3d a{3.5, 51.25, 10}, b{3.25, 51.0, 4};
    front.reset_to_identity();
    ASSERT_TRUE(front.is_identity());
    EXPECT_EQ(front.to_vertical_height(a, 0x8222).z, 10.0);
    EXPECT_EQ(front.vertical_offset_at(a, 0x8222), 0.0);
    // On the identity the difference is the plain one, 10 minus 4.
    EXPECT_DOUBLE_EQ(front.grid_difference(a, b, 0x0212).z, 6.0);

    front.set_systems_by_index(0, kinds::geographic_degree, 0, kinds::geographic_degree);
    ASSERT_TRUE(front.is_valid());
    // Asking for a grid difference in a geographic kind gives zero, since degrees are no grid;
    // asked for a projected kind, the same pair gives 51.25 minus 51.0.
    const vertex3d zero = front.grid_difference(a, b, kinds::geographic_degree);
    EXPECT_EQ(zero.x, 0.0);
    EXPECT_EQ(zero.z, 0.0);
    EXPECT_DOUBLE_EQ(front.grid_difference(a, b, kinds::projected_metre).y, 0.25);
    // No vertical datum: no offset.
    EXPECT_EQ(front.vertical_offset_at_datum(a, 0, 0x8222), 0.0);
}
} // namespace

namespace
{
// Heights on an EGM96 vertical datum through the front end against cct's
// vgridshift on proj-data's grid.
TEST_F(FrontEndTest, VerticalOffsetOnEgm96MatchesCct)
{
    grid_model_parameters block;
    block.set_name("egm96_15.gtx");
    block.set_folder("/usr/share/proj", false);
    block.set_file_name("egm96_15.gtx", false);
    block.set_file_format(9, false);
    block.set_file_unit_kind(1, false);
    geodetic_datum wgs84;
    make_wgs84_datum(wgs84);
    // The vertical datum refers to its horizontal datum by name, so this must match the "Local"
    // given as reference name and to add_geoid_model below.
    wgs84.set_name("Local");
    coordinate_manager manager;
    manager.add_datum_and_select(wgs84);
    vertical_datum heights("Local height");
    heights.set_reference_name("Local");
    ASSERT_NE(heights.add_geoid_model(block, "Local", 0, 1), nullptr);
    manager.add_vertical_datum(heights);
    // Called once both datums are in the manager, and before the front end takes it.
    manager.build_operations();

    TestFrontEnd front;
    // Has to come before the systems are set: with heights off, the kind 0x1222 would be filtered
    // to one without vertical heights.
    front.enable_vertical_heights();
    front.add_manager(manager);
    ASSERT_TRUE(front.set_systems_by_index(0, 0x1212, 0, 0x1222));
    const std::vector<xyz> points = {{10.0, 50.0, 100.0}, {-70.5, -33.2, 0.0}, {140.1, 35.7, 20.0}};
    // The points have one decimal at most, so the six that to_string writes lose nothing. The
    // closing 0 fills cct's time column.
    std::vector<std::string> lines;
    for (const xyz& p : points)
        lines.push_back(std::to_string(p.x) + " " + std::to_string(p.y) + " " +
                        std::to_string(p.z) + " 0");
    const auto out = RunTool("cct -d 6 +proj=vgridshift +grids=egm96_15.gtx", lines);
    ASSERT_EQ(out.size(), points.size()) << "cct and egm96_15.gtx (proj-data) must be there";
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const vertex3d p{points[i].x, points[i].y, points[i].z};
        const double expected = Numbers(out[i]).at(2);
        EXPECT_NEAR(front.to_vertical_height_at_datum(p, 0, 0x1212).z, expected, 1e-3) << i;
        EXPECT_NEAR(front.to_vertical_height(p, 0x1212).z, expected, 1e-3) << i;
        // The offset is what is taken from the ellipsoidal height to get the vertical one, hence
        // the given height minus cct's result.
        EXPECT_NEAR(front.vertical_offset_at_datum(p, 0, 0x1212), p.z - expected, 1e-3) << i;
    }
}
} // namespace

#include "geodesy/legacy_datum/DatumDefinitionRecords.h"
#include "geodesy/setup/vertical_datum_definition.h"

namespace
{
// A set-up with one selected datum, WGS 84 under the name "Local", and no heights. A caller that
// adds a vertical datum builds the operations afterwards.
coordinate_manager LocalWgs84Manager()
{
    geodetic_datum wgs84;
    make_wgs84_datum(wgs84);
    wgs84.set_name("Local");
    coordinate_manager manager;
    manager.add_datum_and_select(wgs84);
    return manager;
}

// Two results of this function differ in fixedVerticalOffset alone, so a mismatch between them can
// come from nothing else.
sDatumDef OffsetDefinition(double offset)
{
    sDatumDef def;
    InitDatumDef(def, 0);
    def.fixedVerticalOffset = offset;
    return def;
}

// Both set-ups hold the datum "Local", but only the second has the definition's heights, so the
// horizontal and vertical searches must end at different set-ups.
TEST_F(FrontEndTest, DatumDefinitionsFindTheirSetUps)
{
    const sDatumDef def = OffsetDefinition(2.5);
    coordinate_manager plain = LocalWgs84Manager();
    coordinate_manager withHeights = LocalWgs84Manager();
    // The definition is read from its raw bytes, and the vertical datum made from it is added to
    // this manager.
    ASSERT_NE(db::vertical_datum_from_definition(
                  db::read_vertical_datum_definition(reinterpret_cast<const std::uint8_t*>(&def)),
                  &withHeights),
              nullptr);
    withHeights.build_operations();

    TestFrontEnd front;
    EXPECT_FALSE(front.init_coordinate_transform(def)) << "no set-up";
    EXPECT_EQ(front.get_horizontal_datum(def), nullptr);
    EXPECT_EQ(front.get_vertical_datum_index(def), -1);
    front.add_manager(plain);
    front.add_manager(withHeights);
    // Both set-ups match horizontally and the first one wins. The vertical search must pass over
    // it, as it has no heights, and return 1.
    EXPECT_EQ(front.get_horizontal_datum_index(def), 0);
    EXPECT_EQ(front.get_vertical_datum_index(def), 1);
    ASSERT_NE(front.get_horizontal_datum(def), nullptr);
    EXPECT_EQ(front.get_horizontal_datum(def)->name(), "Local");
    EXPECT_NE(front.get_vertical_datum(def), nullptr);

    EXPECT_TRUE(front.check_vertical_datums(def, def));
    // An offset of 3.5 against the set-up's 2.5 must count as another vertical datum, though the
    // horizontal parts agree.
    EXPECT_FALSE(front.check_vertical_datums(def, OffsetDefinition(3.5)));

    // The first set-up made current and given the definition's heights.
    front.init_coordinate_manager(def);
    EXPECT_EQ(front.selected_index(), 0);
    EXPECT_NE(front.get_vertical_datum(def), nullptr);

    // Heights off: the vertical side leaves heights as they are.
    EXPECT_TRUE(front.init_coordinate_transform(def));
    const vertex3d p{3.0, 52.0, 10.0};
    EXPECT_NEAR(front.transform_point_source(p).z, 10.0, 1e-9);
    front.enable_vertical_heights();
    // The transform is set up again after heights are turned on; the same definition now moves the
    // height.
    EXPECT_TRUE(front.init_coordinate_transform(def));
    // Checks the size of the offset and leaves its sign open: 7.5 and 12.5 would both pass.
    EXPECT_NEAR(std::fabs(front.transform_point_source(p).z - 10.0), 2.5, 1e-9);
}
} // namespace
