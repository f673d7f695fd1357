// Definitions of each kind between two datums of a set-up, points carried
// through the manager's chain (geographic degrees to geographic degrees)
// and compared with cct on the same pipeline; and heights through a
// vertical datum.

#include "core/tests/ExternalTool.h"
#include "geodesy/definitions/grid_model_item.h"
#include "geodesy/definitions/transformation_geographic.h"
#include "geodesy/definitions/transformation_grid.h"
#include "geodesy/definitions/transformation_matrix.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/operations/operation.h"
#include "geodesy/operations/vertical_model.h"
#include "geodesy/projections/engineering_grid.h"
#include "geodesy/projections/transverse_mercator.h"
#include "geodesy/shifts/shift.h"
#include "geodesy/shifts/tests/GridFileWriters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <utility>

#include <unistd.h>

using namespace Kve::geo2;

namespace
{

constexpr double arcsec = std::numbers::pi / 180.0 / 3600.0;
constexpr coordinate_kind degrees = 0x1212; // geographic, ellipsoidal height, degrees and metres

const datum_ellipsoid airy("Airy 1830", 6377563.396, 299.3249646);
const datum_ellipsoid international("International 1924", 6378388.0, 297.0);
const datum_ellipsoid bessel("Bessel 1841", 6377397.155, 299.1528128);

struct chain_case
{
    const char* label;
    datum_ellipsoid source;
    const char* source_ellps; // PROJ's +ellps of the source
    std::function<transformation*()> make;
    const char* step; // the cct step between the two geocentric (or geographic) ends
    bool geographic_step;
    double west = -10.0, east = 30.0, south = 35.0, north = 70.0; // where the points are drawn
};

void CheckChain(const chain_case& c)
{
    coordinate_manager m;
    m.add_datum(geodetic_datum("Local", c.source, datum_meridian()));
    geodetic_datum wgs84;
    make_wgs84_datum(wgs84);
    m.add_datum(wgs84);
    m.select_datum("Local");
    std::unique_ptr<transformation> t(c.make());
    ASSERT_GE(m.add_transformation("Local", "WGS 84", t.get(), true), 0) << c.label;
    m.build_operations();

    std::mt19937 random(20261218);
    std::uniform_real_distribution<double> lon(c.west, c.east), lat(c.south, c.north), h(-50.0, 1000.0);
    std::vector<xyz> points;
    std::vector<std::string> lines;
    for (int i = 0; i < 1000; ++i)
    {
        points.push_back({lon(random), lat(random), h(random)});
        char line[128];
        std::snprintf(line, sizeof line, "%.12f %.12f %.6f", points.back().x, points.back().y, points.back().z);
        lines.push_back(line);
    }
    const std::string command =
        c.geographic_step
            ? std::string("cct -d 12 +proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step ") + c.step +
                  " +step +proj=unitconvert +xy_in=rad +xy_out=deg"
            : std::string("cct -d 12 +proj=pipeline +step +proj=cart +ellps=") + c.source_ellps + " +step " + c.step +
                  " +step +inv +proj=cart +ellps=WGS84";
    const auto out = RunTool(command, lines);
    ASSERT_EQ(out.size(), points.size()) << command << " must run (proj-bin)";
    transformation_request request;
    ASSERT_TRUE(m.prepare_request("Local", degrees, "WGS 84", degrees, request));
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const auto reference = Numbers(out[i]);
        ASSERT_GE(reference.size(), 3u) << out[i];
        xyz r;
        m.transform_request(r, points[i], request);
        ASSERT_NEAR(r.x, reference[0], 1e-9) << c.label << " #" << i;
        ASSERT_NEAR(r.y, reference[1], 1e-9) << c.label << " #" << i;
        ASSERT_NEAR(r.z, reference[2], 1e-3) << c.label << " #" << i;
    }
    // And back through the same chain, as PROJ reverses the pipeline: for
    // a Helmert with rotations that is not the exact inverse of the forward
    // matrix, so a round trip would not tell.
    const std::string reverse_command = "cct -I" + command.substr(3);
    const auto back_out = RunTool(reverse_command, out);
    ASSERT_EQ(back_out.size(), out.size()) << reverse_command;
    ASSERT_TRUE(m.prepare_request("WGS 84", degrees, "Local", degrees, request));
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const auto there = Numbers(out[i]);
        const auto reference = Numbers(back_out[i]);
        ASSERT_GE(reference.size(), 3u) << back_out[i];
        xyz back;
        m.transform_request(back, {there[0], there[1], there[2]}, request);
        ASSERT_NEAR(back.x, reference[0], 1e-9) << c.label << " reverse #" << i;
        ASSERT_NEAR(back.y, reference[1], 1e-9) << c.label << " reverse #" << i;
        ASSERT_NEAR(back.z, reference[2], 1e-3) << c.label << " reverse #" << i;
    }
}

} // namespace

TEST(ManagerChains, DefinitionsAgainstCct)
{
    const unit_of_measure m = unit_of_measure::meter();
    const unit_of_measure s = unit_of_measure::arcsecond();
    const unit_of_measure ppm = unit_of_measure::part_per_million();
    const chain_case cases[] = {
        {"OSGB36 position vector", airy, "airy",
         [&] {
             return new transformation_matrix({446.448, -125.157, 542.06}, {0.15, 0.247, 0.842}, -20.489, m, s, ppm,
                                              position_vector_rotation, 1);
         },
         "+proj=helmert +x=446.448 +y=-125.157 +z=542.06 +rx=0.15 +ry=0.247 +rz=0.842 +s=-20.489 "
         "+convention=position_vector",
         false},
        {"ED50 coordinate frame exact", international, "intl",
         [&] {
             return new transformation_matrix({-89.5, -93.8, -123.1}, {0.0, 0.0, -0.156}, 1.2, m, s, ppm,
                                              coordinate_frame_rotation, 0);
         },
         "+proj=helmert +x=-89.5 +y=-93.8 +z=-123.1 +rz=-0.156 +s=1.2 +convention=coordinate_frame +exact", false},
        {"Molodensky-Badekas", international, "intl",
         [&] {
             return new transformation_matrix({-84.68, -19.42, 99.61}, {-0.413, 5.4, -1.283},
                                              {3790000.0, 200000.0, 5100000.0}, 4.21, m, s, ppm,
                                              coordinate_frame_rotation, 1);
         },
         "+proj=molobadekas +x=-84.68 +y=-19.42 +z=99.61 +rx=-0.413 +ry=5.4 +rz=-1.283 +s=4.21 +px=3790000 "
         "+py=200000 +pz=5100000 +convention=coordinate_frame",
         false},
        {"geographic offsets", datum_ellipsoid(), "WGS84",
         [&] { return new transformation_geographic(-5.86 * arcsec, 0.28 * arcsec, 2.55); },
         "+proj=geogoffset +dlon=-5.86 +dlat=0.28 +dh=2.55", true},
        // An NTv2 grid of proj-data between the two geocentric ends.
        {"NTv2 BETA2007", bessel, "bessel",
         [&] {
             const shift_ntv2 beta("/usr/share/proj/BETA2007");
             return new transformation_grid(3, &beta);
         },
         "+proj=hgridshift +grids=BETA2007.gsb", true, 5.9, 15.0, 47.4, 55.0},
    };
    for (const chain_case& c : cases)
        CheckChain(c);
}

// A fixed vertical offset of 30 m: an ellipsoidal height of 100 m is 70 m
// in the vertical datum, and 70 m there is 100 m again.
TEST(ManagerChains, FixedVerticalOffset)
{
    coordinate_manager m;
    m.add_datum_and_select(geodetic_datum("Local", international, datum_meridian()));
    vertical_datum heights("Local height");
    heights.set_reference_name("Local");
    heights.add_fixed_vertical_offset(30.0, "Local", 0);
    m.add_vertical_datum(heights);
    m.build_operations();
    std::uint16_t status = 0;
    m.set_source({3.0, 52.0, 100.0}, "Local", 0x1212);
    const xyz vertical = m.get_target("Local", 0x1222, status);
    EXPECT_TRUE(status != 0 && status < 256) << status;
    EXPECT_NEAR(vertical.z, 70.0, 1e-9);
    EXPECT_NEAR(vertical.x, 3.0, 1e-12);
    m.set_source({3.0, 52.0, 70.0}, "Local", 0x1222);
    EXPECT_NEAR(m.get_target("Local", 0x1212, status).z, 100.0, 1e-9);
    EXPECT_NEAR(m.vertical_separation({3.0, 52.0, 100.0}, "Local", 0x1212, false), 30.0, 1e-9);
    EXPECT_NEAR(m.fixed_offset_sum(-1, -1), 30.0, 1e-12);

    // The same through the manager's own forms.
    coordinate_manager n;
    n.add_datum_and_select(geodetic_datum("Local", international, datum_meridian()));
    EXPECT_EQ(n.add_fixed_vertical_offset("Local", 0.0), nullptr);
    ASSERT_NE(n.add_fixed_vertical_offset("Local", 30.0), nullptr);
    EXPECT_NE(n.find_fixed_vertical_offset("Local", 30.0), nullptr);
    EXPECT_EQ(n.vertical_datum_count(), 1);
    EXPECT_TRUE(n.set_fixed_vertical_offset("Local", 2.0));
    EXPECT_EQ(n.fixed_offset_sum(-1, -1), 2.0);
    n.build_operations();
    n.set_source({3.0, 52.0, 100.0}, "Local", 0x1212);
    EXPECT_NEAR(n.get_target("Local", 0x1222, status).z, 98.0, 1e-9);

    transformation_request request;
    ASSERT_TRUE(m.prepare_request("Local", 0x1222, "Local", 0x1222, request));
    EXPECT_FALSE(request.source.kind & kind_bits::vertical_height) << "same vertical datum: heights pass";
}

namespace
{

grid_model_parameters GtxBlock(const std::string& folder, const std::string& file)
{
    grid_model_parameters block;
    block.set_name(file);
    block.set_folder(folder, false);
    block.set_file_name(file, false);
    block.set_file_format(9, false);
    block.set_file_unit_kind(1, false); // degrees
    return block;
}

/// A manager with a WGS 84 datum "Local" and a vertical datum over it whose
/// models are the geoid of `block` and a fixed offset of `offset` metres.
void SetUpGeoidDatum(coordinate_manager& m, const grid_model_parameters& block, double offset)
{
    geodetic_datum wgs84;
    make_wgs84_datum(wgs84);
    wgs84.set_name("Local");
    m.add_datum_and_select(wgs84);
    vertical_datum heights("Local height");
    heights.set_reference_name("Local");
    ASSERT_NE(heights.add_geoid_model(block, "Local", 0, 1), nullptr);
    if (offset != 0.0)
        heights.add_fixed_vertical_offset(offset, "Local", 0);
    m.add_vertical_datum(heights);
    m.build_operations();
}

double HeightInDatum(coordinate_manager& m, const xyz& p)
{
    std::uint16_t status = 0;
    m.set_source(p, "Local", 0x1212);
    return m.get_target("Local", 0x1222, status).z;
}

} // namespace

// A geoid of 40 m and an offset of 2 m separate the datum by 42 m inside
// the geoid grid; outside it neither applies.
TEST(ManagerChains, GeoidAndOffsetSeparationsAdd)
{
    const std::string folder = ::testing::TempDir() + "geoid_" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    KveShiftTest::GtxFile(51.0, 2.0, 0.5, 0.5, 5, 5, [](double, double) { return 40.0f; }, true)
        .Save(folder + "/forty.gtx");
    coordinate_manager m;
    SetUpGeoidDatum(m, GtxBlock(folder, "forty.gtx"), 2.0);
    EXPECT_NEAR(HeightInDatum(m, {3.0, 52.0, 100.0}), 58.0, 1e-6);
    EXPECT_NEAR(HeightInDatum(m, {10.0, 52.0, 100.0}), 100.0, 1e-9) << "outside the geoid: no separation at all";
    std::filesystem::remove_all(folder);
}

// Heights above EGM96 against cct's vgridshift on proj-data's grid.
TEST(ManagerChains, Egm96GeoidAgainstCct)
{
    coordinate_manager m;
    SetUpGeoidDatum(m, GtxBlock("/usr/share/proj", "egm96_15.gtx"), 0.0);
    const std::vector<xyz> points = {{10.0, 50.0, 100.0}, {-70.5, -33.2, 0.0}, {140.1, 35.7, 20.0}, {3.3, 60.9, -5.0}};
    std::vector<std::string> lines;
    for (const xyz& p : points)
        lines.push_back(std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) + " 0");
    const auto out = RunTool("cct -d 6 +proj=vgridshift +grids=egm96_15.gtx", lines);
    ASSERT_EQ(out.size(), points.size()) << "cct and egm96_15.gtx (proj-data) must be there";
    for (std::size_t i = 0; i < points.size(); ++i)
        // Bilinear on both sides: the same nodes, the same weights.
        EXPECT_NEAR(HeightInDatum(m, points[i]), Numbers(out[i]).at(2), 1e-3) << i;
}

// The manager's model forms: offsets in a unit, their replacement, geoid
// models by model datum name or selector, and the geodesics from a point
// of any kind.
TEST(ManagerChains, VerticalModelFormsAndGeodesics)
{
    coordinate_manager m;
    m.add_datum_and_select(geodetic_datum("Local", international, datum_meridian()));
    const unit_of_measure foot = unit_of_measure::foot();
    EXPECT_EQ(m.add_fixed_vertical_offset("Local", 1e-17, foot), nullptr);
    ASSERT_NE(m.add_fixed_vertical_offset("Local", 10.0, foot), nullptr);
    EXPECT_NE(m.find_fixed_vertical_offset("Local", 10.0, foot), nullptr);
    EXPECT_NEAR(m.fixed_offset_sum(-1, -1), 3.048, 1e-12);
    EXPECT_TRUE(m.replace_fixed_vertical_offset("Local", 5.0, 3.048));
    EXPECT_NEAR(m.fixed_offset_sum(-1, -1), 5.0, 1e-12);
    EXPECT_TRUE(m.replace_fixed_vertical_offset("Local", 20.0, 5.0 / 0.3048, foot));
    EXPECT_NEAR(m.fixed_offset_sum(-1, -1), 6.096, 1e-12);
    EXPECT_TRUE(m.set_fixed_vertical_offset("Local", 1.0, foot));
    EXPECT_NEAR(m.fixed_offset_sum(-1, -1), 0.3048, 1e-12);
    EXPECT_TRUE(m.replace_fixed_vertical_offset("Local", 0.0, 0.3048)) << "exactly 0: done";
    EXPECT_FALSE(m.replace_fixed_vertical_offset("Nowhere", 1.0, 0.0, foot));

    const grid_model_parameters block = GtxBlock("/usr/share/proj", "egm96_15.gtx");
    EXPECT_EQ(m.add_geoid_model("Local", block, "Nowhere", 1), nullptr) << "the model's datum must exist";
    ASSERT_NE(m.add_geoid_model("Local", block, "local", 1), nullptr);
    EXPECT_NE(m.find_geoid_model("Local", 1, "egm96_15.gtx", -1), nullptr) << "the survey datum by selector";
    EXPECT_NE(m.find_geoid_model("Local", 1, "egm96_15.gtx", "Local"), nullptr);
    EXPECT_EQ(m.find_geoid_model("Local", 2, "egm96_15.gtx", "Local"), nullptr);

    // A geodesic from a geographic point in degrees equals the one in radians.
    constexpr double deg = std::numbers::pi / 180.0;
    const vertex direct = m.survey_geodesic_direct(xyz{3.0, 52.0, 0.0}, 0x1212, 1000.0, 0.5);
    const vertex reference = m.survey_geodesic_direct(vertex{3.0 * deg, 52.0 * deg}, 1000.0, 0.5);
    EXPECT_NEAR(direct.x, reference.x, 1e-14);
    EXPECT_NEAR(direct.y, reference.y, 1e-14);
    const auto inverse = m.survey_geodesic_inverse(xyz{3.0, 52.0, 0.0}, xyz{3.01, 52.01, 0.0}, 0x1212);
    const auto expected = m.survey_geodesic_inverse(vertex{3.0 * deg, 52.0 * deg}, vertex{3.01 * deg, 52.01 * deg});
    EXPECT_NEAR(inverse.first, expected.first, 1e-6);
    EXPECT_NEAR(inverse.second, expected.second, 1e-12);
    coordinate_manager empty;
    EXPECT_TRUE(std::isnan(empty.survey_geodesic_inverse(xyz{}, xyz{}, 0x1212).first));
}

// A model added without a datum is bound to the survey datum when its
// vertical datum is added: the offset applies.
TEST(ManagerChains, ModelsWithoutDatumTakeTheSurveyDatum)
{
    coordinate_manager m;
    m.add_datum_and_select(geodetic_datum("Local", international, datum_meridian()));
    vertical_datum heights("Local height");
    heights.set_reference_name("Local");
    ASSERT_NE(heights.add_fixed_vertical_offset(30.0, "", -1), nullptr);
    m.add_vertical_datum(heights);
    const vertical_model* model = m.vertical_datum_at(0)->models().at(0);
    EXPECT_EQ(model->datum_name(), "Local");
    EXPECT_EQ(model->datum_index(), 0);
    m.build_operations();
    std::uint16_t status = 0;
    m.set_source({3.0, 52.0, 100.0}, "Local", 0x1212);
    EXPECT_NEAR(m.get_target("Local", 0x1222, status).z, 70.0, 1e-9);
}

namespace
{

/// A set-up on datum "Local" with UTM 31N and a local grid shifted by
/// (-400000, -5700000) and turned a little; with `offset` a vertical datum
/// over "Local" 30 m below the ellipsoid.
void SetUpLocalGrid(coordinate_manager& m, bool applies_to_heights, bool offset)
{
    m.add_datum_and_select(geodetic_datum("Local", international, datum_meridian()));
    m.set_map_projection(new transverse_mercator(international, {3 * std::numbers::pi / 180.0, 0}, {500000, 0}, 0.9996),
                         false);
    engineering_grid grid({1000.0, 2000.0, 0.0}, {1000.0, 3000.0, 0.0}, {401000.0, 5702000.0, 0.0},
                          {401010.0, 5702999.95, 0.0});
    m.set_local_grid(&grid, true);
    m.get_engineering_datum().set_applies_to_heights(applies_to_heights);
    if (offset)
    {
        vertical_datum heights("Local height");
        heights.set_reference_name("Local");
        heights.add_fixed_vertical_offset(30.0, "Local", 0);
        m.add_vertical_datum(heights);
    }
    m.build_operations();
}

} // namespace

// The engineering datum's operation runs on the heights of the survey
// datum's vertical datum when the local grid applies to heights and there is
// one; otherwise on ellipsoidal heights, as it is built.
TEST(ManagerChains, LocalGridOnHeights)
{
    struct row
    {
        bool applies_to_heights;
        bool offset;
        coordinate_kind source;
        coordinate_kind target;
    };
    const row cases[] = {{false, false, 0x1014, 0x1018},
                         {false, true, 0x1014, 0x1018},
                         {true, false, 0x1014, 0x1018},
                         {true, true, 0x1024, 0x1028}};
    const xyz point{3.2, 51.4, 100.0};
    for (const row& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.applies_to_heights) + std::to_string(c.offset));
        coordinate_manager m;
        SetUpLocalGrid(m, c.applies_to_heights, c.offset);
        const operation* op = m.get_engineering_datum().cached_operation();
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->source.kind, c.source);
        EXPECT_EQ(op->target.kind, c.target);
        EXPECT_EQ(op->source.tolerance, tolerance_of_kind(c.source));
        EXPECT_EQ(op->target.tolerance, tolerance_of_kind(c.target));
        EXPECT_EQ(op->source.datum, 0);
        EXPECT_EQ(op->owner, &m);

        // The plane part is the local grid of the projected point whatever the heights.
        std::uint16_t status = 0;
        m.set_source(point, "Local", degrees);
        const xyz projected = m.get_target("Local", 0x1014, status);
        m.set_source(point, "Local", degrees);
        const xyz local = m.get_target("Local", c.target, status);
        ASSERT_TRUE(status != 0 && status < 256) << status;
        const vertex3d expected =
            engineering_grid({1000.0, 2000.0, 0.0}, {1000.0, 3000.0, 0.0}, {401000.0, 5702000.0, 0.0},
                             {401010.0, 5702999.95, 0.0})
                .apply({projected.x, projected.y, projected.z});
        EXPECT_NEAR(local.x, expected.x, 1e-6);
        EXPECT_NEAR(local.y, expected.y, 1e-6);
        EXPECT_NEAR(local.z, c.target == 0x1028 ? 70.0 : 100.0, 1e-6);
        // And back.
        m.set_source(local, "Local", c.target);
        const xyz back = m.get_target("Local", degrees, status);
        EXPECT_NEAR(back.x, point.x, 1e-9);
        EXPECT_NEAR(back.y, point.y, 1e-9);
        EXPECT_NEAR(back.z, point.z, 1e-6);

        // The held operation's heights follow the flag on the next build.
        m.get_engineering_datum().set_applies_to_heights(false);
        m.build_operations();
        EXPECT_EQ(m.get_engineering_datum().cached_operation()->source.kind & 0xf0, 0x10);
        EXPECT_EQ(m.get_engineering_datum().cached_operation()->target.kind & 0xf0, 0x10);
    }
}

namespace
{

/// Bessel "Local" and WGS 84 joined by proj-data's BETA2007 grid, the
/// definition written from Local to WGS 84 or (backwards) the other way.
bool SetUpBetaManager(coordinate_manager& m, bool backwards)
{
    m.add_datum(geodetic_datum("Local", bessel, datum_meridian()));
    geodetic_datum wgs84;
    make_wgs84_datum(wgs84);
    m.add_datum(wgs84);
    m.select_datum("Local");
    const shift_ntv2 beta("/usr/share/proj/BETA2007");
    transformation_grid grid(3, &beta);
    const std::int32_t added = backwards ? m.add_transformation("WGS 84", "Local", &grid, true)
                                         : m.add_transformation("Local", "WGS 84", &grid, true);
    if (added < 0)
        return false;
    m.build_operations();
    return true;
}

} // namespace

// A grid definition written from the grid's target to its source is turned
// round at the build, from the ellipsoids in the grid's header, and then
// shifts points the same way as one written in the grid's own direction.
TEST(ManagerChains, GridDefinitionWrittenBackwardsIsTurned)
{
    const xyz point{10.65, 51.33, 0.0};
    xyz moved[2];
    for (const bool backwards : {false, true})
    {
        coordinate_manager m;
        ASSERT_TRUE(SetUpBetaManager(m, backwards));
        EXPECT_EQ(m.get_transformation_definition(0)->source_end().name(), "Local") << backwards;
        transformation_request request;
        ASSERT_TRUE(m.prepare_request("Local", degrees, "WGS 84", degrees, request));
        m.transform_request(moved[backwards], point, request);
    }
    EXPECT_GT(std::fabs(moved[0].y - point.y), 1e-4) << "the grid shifts the point";
    EXPECT_NEAR(moved[1].x, moved[0].x, 1e-12);
    EXPECT_NEAR(moved[1].y, moved[0].y, 1e-12);
}

// Geographic points reach the grid as they stand; the result must be the one
// of the road through both geocentric ends: a geographic request agrees with
// a geocentric one taken back to geographic, both ways, and a point outside
// the grid passes the area policy unchanged.
TEST(ManagerChains, GridTakesGeographicPointsAsTheGeocentricRoadDoes)
{
    constexpr coordinate_kind geocentric = 0x1011;
    coordinate_manager m;
    ASSERT_TRUE(SetUpBetaManager(m, false));
    const std::pair<const char*, const char*> directions[] = {{"Local", "WGS 84"}, {"WGS 84", "Local"}};
    const xyz points[] = {{10.65, 51.33, 120.0}, {6.1, 47.6, -20.0}, {14.9, 54.9, 800.0}, {-40.0, 10.0, 5.0}};
    for (const auto& [from, to] : directions)
        for (const xyz& p : points)
        {
            std::uint16_t status = 0;
            m.set_source(p, from, degrees);
            const xyz direct = m.get_target(to, degrees, status);
            m.set_source(p, from, degrees);
            const xyz cartesian = m.get_target(to, geocentric, status);
            m.set_source(cartesian, to, geocentric);
            const xyz road = m.get_target(to, degrees, status);
            const std::string label = std::string(from) + " " + std::to_string(p.x) + " " + std::to_string(p.y);
            EXPECT_NEAR(direct.x, road.x, 1e-11) << label;
            EXPECT_NEAR(direct.y, road.y, 1e-11) << label;
            EXPECT_NEAR(direct.z, road.z, 1e-6) << label;
            if (p.x < 0.0)
            {
                EXPECT_NEAR(direct.x, p.x, 1e-11) << "outside the grid the point passes: " << label;
                EXPECT_NEAR(direct.y, p.y, 1e-11) << label;
            }
            else
                EXPECT_GT(std::fabs(direct.y - p.y), 1e-4) << "the grid shifts the point: " << label;
        }
}
