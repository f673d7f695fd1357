// Transformations between dataset systems move points like PROJ's pipeline
// of the same EPSG operations (cct), as projinfo lists them for the pair.

#include "core/tests/ExternalTool.h"
#include "geodesy/operations/settings.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/crs_description.h"
#include "geodesy/wkt/crs_transformation.h"
#include "geodesy/wkt/tests/ShiftFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <ctime>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;

namespace
{

epsg_dataset& dataset()
{
    static epsg_dataset instance(KVE_EPSG_DATASET);
    return instance;
}

/// The EPSG codes of the TRANSFORM top nodes the side was completed with.
std::vector<epsg_code> chosen_operations(const transformation_endpoint& side)
{
    std::vector<epsg_code> codes;
    for (const wkt_object& node : side.description.tree()->children())
        if (node.keyword() == "TRANSFORM")
            codes.push_back(epsg_authority_code(node));
    return codes;
}

/// The PROJ string projinfo lists for the pair with the operation's name
/// in its description; empty when it lists none such.
std::string listed_pipeline(epsg_code source, epsg_code target, const std::string& name)
{
    const auto lines = RunTool("projinfo -s EPSG:" + std::to_string(source) + " -t EPSG:" +
                                   std::to_string(target) +
                                   " -o PROJ --single-line --spatial-test intersects 2>/dev/null",
                               {});
    bool wanted = false;
    for (const std::string& line : lines)
    {
        if (line.find(", ") != std::string::npos && line.find("+proj") == std::string::npos)
        {
            // A step of the listed chain, forward or reversed.
            wanted = false;
            for (const char* head : {" + ", " + Inverse of "})
                for (const char* tail : {",", " +"})
                    wanted = wanted || line.find(std::string(head) + name + tail) != std::string::npos;
        }
        else if (wanted && line.rfind("+proj=pipeline", 0) == 0)
            return line;
    }
    return {};
}

struct oracle_case
{
    epsg_code source;
    epsg_code target;
    double x0, x1, y0, y1;
    /// The set-up finds one EPSG transformation between the two.
    bool direct;
    /// An EPSG transformation asked for.
    epsg_code requested = 0;
};

/// cct on the pipelines in turn (the second inverted when `inverse_last`).
std::vector<std::vector<double>> run_cct(const std::vector<std::string>& inputs,
                                         const std::vector<std::pair<std::string, bool>>& steps)
{
    std::vector<std::string> lines = inputs;
    for (const auto& [pipeline, inverse] : steps)
        lines = RunTool("cct -d 12 " + std::string(inverse ? "-I " : "") + pipeline, lines);
    std::vector<std::vector<double>> out;
    for (const std::string& line : lines)
        out.push_back(Numbers(line));
    return out;
}

std::string name_of(epsg_code op)
{
    return dataset().select_text("coord_op_code", op, "coord_op_name", "epsg_coordoperation", "");
}

/// 1,000 seeded random points in the box at height 0, and the same points
/// as cct input lines written with `decimals` decimals.
struct random_points
{
    std::vector<double> xs, ys, zs;
    std::vector<std::string> inputs;
};

random_points make_random_points(unsigned seed, double x0, double x1, double y0, double y1, int decimals)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> ex(x0, x1), ny(y0, y1);
    random_points points;
    for (int i = 0; i < 1000; ++i)
    {
        points.xs.push_back(ex(random));
        points.ys.push_back(ny(random));
        points.zs.push_back(0.0);
        char line[96];
        std::snprintf(line, sizeof line, "%.*f %.*f 0 0", decimals, points.xs.back(), decimals, points.ys.back());
        points.inputs.push_back(line);
    }
    return points;
}

} // namespace

TEST(CrsTransformationOracle, ThousandPointsWithinAMillimetreOfCct)
{
    const oracle_case cases[] = {{23031, 4326, 300000, 700000, 4800000, 5500000, true},
                                 {27572, 4326, 400000, 900000, 1800000, 2500000, true},
                                 {23031, 27572, 300000, 700000, 4800000, 5500000, true}};
    for (const oracle_case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.source) + " -> " + std::to_string(c.target));
        crs_description source(dataset()), target(dataset());
        ASSERT_TRUE(source.set_epsg_code(c.source)) << source.error_text();
        ASSERT_TRUE(target.set_epsg_code(c.target)) << target.error_text();
        crs_transformation t(dataset(), nullptr, &source, &target, c.requested, true, 0);
        ASSERT_TRUE(t.valid());

        // The direct path: one pipeline for the pair; through WGS 84: one
        // per side, into WGS 84 and then inverted out of it.
        std::vector<std::pair<std::string, bool>> steps;
        if (t.ready())
        {
            const wkt_object chosen(t.transformation_text());
            ASSERT_NE(chosen.find("TRANSFORM"), nullptr);
            const std::string name = name_of(epsg_authority_code(*chosen.find("TRANSFORM")));
            steps.emplace_back(listed_pipeline(c.source, c.target, name), false);
            ASSERT_FALSE(steps.back().first.empty()) << "projinfo lists no " << name;
        }
        else
            for (const transformation_endpoint* side : {t.source(), t.target()})
            {
                if (side->is_wgs84_geographic)
                    continue;
                const auto ops = chosen_operations(*side);
                ASSERT_EQ(ops.size(), 1u);
                const epsg_code crs = side->description.code();
                const std::string pipeline = listed_pipeline(crs, 4326, name_of(ops[0]));
                ASSERT_FALSE(pipeline.empty()) << "projinfo lists no " << name_of(ops[0]) << " for " << crs;
                steps.emplace_back(pipeline, side == t.target());
            }
        EXPECT_EQ(t.ready(), c.direct);

        auto [xs, ys, zs, inputs] =
            make_random_points(static_cast<unsigned>(c.source + c.target), c.x0, c.x1, c.y0, c.y1, 6);
        // By pair the direct path chooses among the pair's transformations
        // at each point, as cs2cs does by pair.
        std::vector<std::vector<double>> reference;
        if (t.ready())
            for (const std::string& line : RunTool("cs2cs -d 10 EPSG:" + std::to_string(c.source) + " EPSG:" +
                                                       std::to_string(c.target) + " 2>/dev/null",
                                                   inputs))
                reference.push_back(Numbers(line));
        else
            reference = run_cct(inputs, steps);
        ASSERT_EQ(reference.size(), xs.size());
        t.transform_arrays(static_cast<std::int64_t>(xs.size()), xs.data(), ys.data(), zs.data());
        EXPECT_EQ(t.status(), 0);
        double worst = 0.0;
        std::string worst_input;
        for (std::size_t i = 0; i < xs.size(); ++i)
        {
            ASSERT_GE(reference[i].size(), 2u);
            double dx = 0.0, dy = 0.0;
            if (c.target == 4326)
            {
                // cct gives latitude first; compare in metres on the sphere.
                dx = (xs[i] - reference[i][1]) * 111320.0 * std::cos(reference[i][0] * M_PI / 180.0);
                dy = (ys[i] - reference[i][0]) * 110574.0;
            }
            else
            {
                dx = xs[i] - reference[i][0];
                dy = ys[i] - reference[i][1];
            }
            if (std::hypot(dx, dy) > worst)
                worst_input = inputs[i];
            worst = std::max(worst, std::hypot(dx, dy));
        }
        EXPECT_LT(worst, 0.001) << "at " << worst_input;
    }
}

TEST(CrsTransformationOracle, GridShiftOnTheDirectPathMatchesHgridshift)
{
    if (RunTool("ls /usr/share/proj/BETA2007.gsb 2>/dev/null", {}).empty())
        GTEST_SKIP() << "BETA2007.gsb (proj-data) is not installed";
    // The dataset names the grid file only: the shift folder finds it.
    const KveTest::ShiftFolder proj_data;
    // The dataset's grid operations name no file: the set-up between DHDN
    // and ETRS89 takes a parametric one, then the grid operation with its
    // file replaces it on the direct path.
    crs_description source(dataset()), target(dataset());
    ASSERT_TRUE(source.set_epsg_code(4314)) << source.error_text(); // DHDN
    ASSERT_TRUE(target.set_epsg_code(4258)) << target.error_text(); // ETRS89
    crs_transformation t(dataset(), nullptr, &source, &target, 0);
    ASSERT_TRUE(t.ready());
    wkt_object beta(epsg_transformation_text(dataset(), 15948, 4314));
    wkt_object* method = beta.find("PARAM_MT");
    ASSERT_NE(method, nullptr);
    method->add_child(wkt_object("PARAMETER[\"latitude_and_longitude_difference_file\",\"BETA2007.gsb\"]"));
    bool grid_used = false;
    auto* side = const_cast<transformation_endpoint*>(t.source());
    ASSERT_TRUE(t.use_own_transformation(beta.find("TRANSFORM"), side, grid_used, false))
        << "a grid runs in reverse too";
    ASSERT_TRUE(t.use_own_transformation(beta.find("TRANSFORM"), side, grid_used, true));
    EXPECT_TRUE(grid_used);
    ASSERT_TRUE(t.has_grid_shift());
    EXPECT_FALSE(t.has_datum_part());

    auto [xs, ys, zs, inputs] = make_random_points(15948, 6.0, 14.8, 47.4, 54.9, 10);
    const auto reference = run_cct(inputs, {{"+proj=hgridshift +grids=BETA2007.gsb", false}});
    ASSERT_EQ(reference.size(), xs.size());
    t.transform_arrays(static_cast<std::int64_t>(xs.size()), xs.data(), ys.data(), zs.data());
    EXPECT_EQ(t.status(), 0);
    double worst = 0.0;
    for (std::size_t i = 0; i < xs.size(); ++i)
    {
        ASSERT_GE(reference[i].size(), 2u);
        const double dx = (xs[i] - reference[i][0]) * 111320.0 * std::cos(reference[i][1] * M_PI / 180.0);
        const double dy = (ys[i] - reference[i][1]) * 110574.0;
        worst = std::max(worst, std::hypot(dx, dy));
    }
    EXPECT_LT(worst, 0.001);

    // Outside the grid the datum part would move the point; there is none
    // here, so the point has no answer (it is not passed on unshifted).
    double x = 2.0, y = 40.0;
    t.transform_point_2d(x, y);
    EXPECT_NE(t.status(), 0);
}

// CH1903 to CH1903+ has one published transformation, a grid whose file the
// dataset names in another case than the disk: the set-up takes the grid
// and finds its file. Without the file the pair has no transformation of
// its own that runs: as PROJ then does, it chains CH1903 to ETRS89 (1) and
// CH1903+ to ETRS89 (1) through ETRS89 (PROJ, which does not find the grid
// under the name it is installed as, answers so with it), or the point
// fails; never the sides' own shifts through WGS 84.
TEST(CrsTransformationOracle, GridThatIsThePairsTransformationRunsOrFails)
{
    if (RunTool("ls /usr/share/proj/CHENYX06a.gsb 2>/dev/null", {}).empty())
        GTEST_SKIP() << "CHENYX06a.gsb (proj-data) is not installed";
    const auto folders = settings::directories();
    struct restore_folders
    {
        settings::directory_list folders;
        ~restore_folders() { settings::set_directories(folders); }
    } restore{folders};
    crs_description source(dataset()), target(dataset());
    ASSERT_TRUE(source.set_epsg_code(4149)) << source.error_text(); // CH1903
    ASSERT_TRUE(target.set_epsg_code(4150)) << target.error_text(); // CH1903+

    settings::set_directory(directory_kinds::shift, "/usr/share/proj/");
    {
        crs_transformation t(dataset(), nullptr, &source, &target, 0);
        ASSERT_TRUE(t.ready());
        EXPECT_TRUE(t.has_grid_shift());
        auto [xs, ys, zs, inputs] = make_random_points(15486, 6.0, 10.4, 45.9, 47.7, 10);
        const auto reference = run_cct(inputs, {{"+proj=hgridshift +grids=CHENYX06a.gsb", false}});
        ASSERT_EQ(reference.size(), xs.size());
        t.transform_arrays(static_cast<std::int64_t>(xs.size()), xs.data(), ys.data(), zs.data());
        EXPECT_EQ(t.status(), 0);
        double worst = 0.0;
        for (std::size_t i = 0; i < xs.size(); ++i)
        {
            ASSERT_GE(reference[i].size(), 2u);
            const double dx = (xs[i] - reference[i][0]) * 111320.0 * std::cos(reference[i][1] * M_PI / 180.0);
            const double dy = (ys[i] - reference[i][1]) * 110574.0;
            worst = std::max(worst, std::hypot(dx, dy));
        }
        EXPECT_LT(worst, 0.001);
    }

    const std::string empty = ::testing::TempDir() + "no_grids_here/";
    std::filesystem::create_directories(empty);
    settings::set_directory(directory_kinds::shift, empty);
    crs_transformation t(dataset(), nullptr, &source, &target, 0);
    double x = 7.44, y = 46.95, z = 0.0;
    t.transform_arrays(1, &x, &y, &z);
    if (t.status() == 0)
    {
        const auto proj =
            RunTool(std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR "/pyproj_pairs.py --without-grids",
                    {"4149 4150 46.95 7.44"});
        ASSERT_EQ(proj.size(), 1u) << "python3-pyproj must be installed";
        std::istringstream fields(proj[0]);
        double in_x = 0, in_y = 0, px = 0, py = 0;
        fields >> in_x >> in_y >> px >> py;
        const double dx = (x - px) * 111320.0 * std::cos(py * M_PI / 180.0), dy = (y - py) * 110574.0;
        EXPECT_LT(std::hypot(dx, dy), 0.001) << "moved to " << x << " " << y << " without its grid, PROJ to " << px
                                             << " " << py;
    }
}

// The preferred chains of OSGB36, NAD27, AGD66, AGD84, Old Hawaiian and
// Puerto Rico start with a grid (OSTN15, NADCON, the Australian grids) that
// the shift folder does not hold: the choice takes the next candidate that
// runs, as cs2cs does without those grids, instead of the chain's ellipsoid
// change alone. Through the coordinate managers (a compound system) too.
// NAD27 and AGD66, for which PROJ picks by point among more candidates,
// take at the point the candidate cs2cs takes there.
TEST(CrsTransformationOracle, AutomaticChoiceTakesTheNextCandidateWhenAGridIsMissing)
{
    const KveTest::ShiftFolder proj_data;
    for (const char* grid : {"OSTN15_NTv2_OSGBtoETRS.gsb", "conus", "A66_National_13_09_01.gsb"})
        if (!RunTool(std::string("ls /usr/share/proj/") + grid + " 2>/dev/null", {}).empty())
            GTEST_SKIP() << grid << " is installed: the choice would take it";
    struct row
    {
        epsg_code source, target;
        double x, y; // in the source's axis order as the library takes them
        bool against_cs2cs;
    };
    for (const row& r : {row{27700, 4326, 400000, 400000, true}, row{4277, 4326, -2, 54, true},
                         row{4326, 4277, -2, 54, true}, row{7405, 4326, 400000, 400000, true},
                         row{4202, 4326, 135, -25, true}, row{4203, 4326, 135, -25, true},
                         row{4135, 4326, -155.5, 19.5, true}, row{4139, 4326, -66, 18, true},
                         row{4267, 4326, -100, 40, true}})
    {
        SCOPED_TRACE(std::to_string(r.source) + " -> " + std::to_string(r.target));
        crs_description source(dataset()), target(dataset());
        ASSERT_TRUE(source.set_epsg_code(r.source)) << source.error_text();
        ASSERT_TRUE(target.set_epsg_code(r.target)) << target.error_text();
        crs_transformation t(dataset(), nullptr, &source, &target, 0);
        double x = r.x, y = r.y, z = 0.0;
        t.transform_arrays(1, &x, &y, &z);
        ASSERT_EQ(t.status(), 0) << t.transformation_text();
        std::vector<double> expected; // longitude, latitude
        const bool projected_source = r.source == 27700 || r.source == 7405;
        char input[96];
        std::snprintf(input, sizeof input, "%.9f %.9f", projected_source ? r.x : r.y, projected_source ? r.y : r.x);
        if (r.against_cs2cs)
        {
            const auto out = RunTool("cs2cs -d 10 EPSG:" + std::to_string(r.source) + " EPSG:" +
                                         std::to_string(r.target) + " 2>/dev/null",
                                     {input});
            ASSERT_EQ(out.size(), 1u);
            const auto numbers = Numbers(out[0]);
            ASSERT_GE(numbers.size(), 2u);
            expected = {numbers[1], numbers[0]};
        }
        else
        {
            ASSERT_TRUE(t.ready());
            const wkt_object chosen(t.transformation_text());
            ASSERT_NE(chosen.find("TRANSFORM"), nullptr);
            const epsg_code op = epsg_authority_code(*chosen.find("TRANSFORM"));
            EXPECT_TRUE(missing_grid_file(dataset(), op, r.source).empty()) << op;
            const auto out = RunTool(std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR "/pyproj_operations.py",
                                     {std::to_string(op) + " " + std::to_string(r.source) + " " +
                                      std::to_string(r.target) + " " + input});
            ASSERT_EQ(out.size(), 1u);
            const auto numbers = Numbers(out[0]);
            ASSERT_GE(numbers.size(), 3u);
            expected = {numbers[2], numbers[1]};
        }
        const double dx = (x - expected[0]) * 111320.0 * std::cos(expected[1] * M_PI / 180.0);
        const double dy = (y - expected[1]) * 110574.0;
        EXPECT_LT(std::hypot(dx, dy), 0.001) << "ours " << x << " " << y << ", PROJ " << expected[0] << " "
                                            << expected[1];
    }
}

namespace
{

/// PROJ's run of an EPSG operation (pyproj_every_operation.py): the point
/// as the library takes it on the side points enter by, PROJ's answer as
/// the library gives it, and the degrees per angle unit of the answer.
struct proj_run
{
    double in[3] = {NAN, NAN, NAN};
    double out[3] = {NAN, NAN, NAN};
    double degrees = NAN;
    bool ran = false;
};

/// The operation forward or reversed from (longitude, latitude) in degrees
/// from Greenwich on the geographic system of the entering side.
proj_run run_operation(epsg_code op, epsg_code source, epsg_code target, bool forward, double lon, double lat,
                       double epoch = 2020.0)
{
    char line[160];
    std::snprintf(line, sizeof line, "%lld %lld %lld %c %.12f %.12f %.6f", static_cast<long long>(op),
                  static_cast<long long>(source), static_cast<long long>(target), forward ? 'F' : 'R', lat, lon,
                  epoch);
    const auto out = RunTool(std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR "/pyproj_every_operation.py", {line});
    proj_run run;
    if (out.size() != 1)
        return run;
    std::istringstream fields(out[0]);
    std::string code, direction;
    fields >> code >> direction >> run.in[0] >> run.in[1] >> run.in[2] >> run.out[0] >> run.out[1] >> run.out[2] >>
        run.degrees;
    run.ran = static_cast<bool>(fields);
    return run;
}

/// Metres between two (longitude, latitude) in units of `degrees` degrees.
double metres_between(double x0, double y0, double x1, double y1, double degrees = 1.0)
{
    return std::hypot((x0 - x1) * degrees * 111320.0 * std::cos(y1 * degrees * M_PI / 180.0),
                      (y0 - y1) * degrees * 110574.0);
}

bool is_projected(epsg_code code)
{
    return dataset().select_text("coord_ref_sys_code", code, "coord_ref_sys_kind", "epsg_coordinatereferencesystem",
                                 "") == "projected";
}

/// The pair's own choice moves (x, y), given in the source's axis order as
/// cs2cs takes them, within a millimetre of cs2cs.
void expect_pair_as_cs2cs(epsg_code source_code, epsg_code target_code, double a, double b)
{
    SCOPED_TRACE(std::to_string(source_code) + " -> " + std::to_string(target_code));
    crs_description source(dataset()), target(dataset());
    ASSERT_TRUE(source.set_epsg_code(source_code)) << source.error_text();
    ASSERT_TRUE(target.set_epsg_code(target_code)) << target.error_text();
    crs_transformation t(dataset(), nullptr, &source, &target, 0);
    const bool projected_in = is_projected(source_code), projected_out = is_projected(target_code);
    double x = projected_in ? a : b, y = projected_in ? b : a, z = 0.0;
    t.transform_arrays(1, &x, &y, &z);
    ASSERT_EQ(t.status(), 0) << t.refusal_text();
    char input[96];
    std::snprintf(input, sizeof input, "%.10f %.10f", a, b);
    const auto out =
        RunTool("cs2cs -d 10 EPSG:" + std::to_string(source_code) + " EPSG:" + std::to_string(target_code), {input});
    ASSERT_EQ(out.size(), 1u);
    const auto numbers = Numbers(out[0]);
    ASSERT_GE(numbers.size(), 2u);
    const double apart = projected_out ? std::hypot(x - numbers[0], y - numbers[1])
                                       : metres_between(x, y, numbers[1], numbers[0]);
    EXPECT_LT(apart, 0.001) << "ours " << x << " " << y << ", PROJ " << numbers[0] << " " << numbers[1];
}

/// Today as a decimal year, as the rule for a transformation without epoch reads the clock.
double decimal_year_now()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    const bool leap = (parts.tm_year % 4 == 0 && parts.tm_year % 100 != 0) || (parts.tm_year + 1900) % 400 == 0;
    return 1900 + parts.tm_year + (parts.tm_yday + 0.5) / (leap ? 366.0 : 365.0);
}

} // namespace

// The caller's epoch reaches the time-dependent step on every path: the
// operation asked for by code (both ways), the pair's own transformation
// on the direct path, and a side holding the operation as its own TRANSFORM
// (through the coordinate managers). Without an epoch the date of today
// holds. ITRF2005 to ETRF2005 moves about 17 mm a year.
TEST(CrsTransformationOracle, EpochReachesTheTimeDependentStepOnEveryPath)
{
    constexpr epsg_code op = 5900, itrf2005 = 4896, etrf2005 = 8397;
    constexpr double lon = 10.0, lat = 50.0;
    enum class path { by_code, by_code_reversed, direct, own_transform };
    struct row
    {
        path how;
        double epoch; // 0: none set
    };
    for (const row& r : {row{path::by_code, 2020.0}, row{path::by_code_reversed, 2020.0}, row{path::direct, 2020.0},
                         row{path::direct, 2000.0}, row{path::own_transform, 2020.0}, row{path::direct, 0.0},
                         row{path::own_transform, 0.0}})
    {
        SCOPED_TRACE("path " + std::to_string(static_cast<int>(r.how)) + " epoch " + std::to_string(r.epoch));
        const bool forward = r.how != path::by_code_reversed;
        crs_description source(dataset()), target(dataset());
        ASSERT_TRUE(source.set_epsg_code(forward ? itrf2005 : etrf2005)) << source.error_text();
        ASSERT_TRUE(target.set_epsg_code(forward ? etrf2005 : itrf2005)) << target.error_text();
        if (r.how == path::own_transform)
        {
            source.tree()->add_child(wkt_object(epsg_transformation_text(dataset(), op, itrf2005)));
            ASSERT_TRUE(source.build(false)) << source.error_text();
        }
        const bool by_code = r.how == path::by_code || r.how == path::by_code_reversed;
        crs_transformation t(dataset(), nullptr, &source, &target, by_code ? op : 0, forward, 0);
        ASSERT_TRUE(t.valid());
        EXPECT_TRUE(t.time_dependent());
        if (r.epoch != 0.0)
            t.set_epoch(r.epoch);
        double x = lon, y = lat, z = 0.0;
        t.transform_arrays(1, &x, &y, &z);
        ASSERT_EQ(t.status(), 0);
        const proj_run proj =
            run_operation(op, itrf2005, etrf2005, forward, lon, lat, r.epoch != 0.0 ? r.epoch : decimal_year_now());
        ASSERT_TRUE(proj.ran) << "python3-pyproj must be installed";
        EXPECT_LT(metres_between(x, y, proj.out[0], proj.out[1]), 0.001)
            << "ours " << x << " " << y << ", PROJ " << proj.out[0] << " " << proj.out[1];
    }
}

// Longitude rotation (MGI (Ferro), NTF (Paris), Tokyo 1892) and geographic
// 2D offsets with a height offset (Tokyo + JSLD69 height to WGS 84) asked
// for by code, both ways, run that operation with its own offset: the
// rotation of NTF (Paris) to NTF is 2°20'13.95", not the meridian's
// 2.5969213 grads. Between the Ferro and Greenwich twins of MGI and of the
// Austrian grids the pair's rotation is the one geometry, not a way through
// WGS 84. A code the dataset lacks and an operation the library does not
// build (concatenated) are refused, not replaced.
TEST(CrsTransformationOracle, OffsetOperationsRunAsAskedAndNothingElseTakesTheirPlace)
{
    struct row
    {
        epsg_code op; // 0: the pair's choice
        epsg_code source, target;
        bool forward;
        double lon, lat; // degrees from Greenwich on the entering side
    };
    for (const row& r : {row{3895, 4805, 4312, true, 15.0, 47.0}, row{3895, 4805, 4312, false, 15.0, 47.0},
                         row{1764, 4807, 4275, true, 2.5, 47.0}, row{1764, 4807, 4275, false, 2.5, 47.0},
                         row{5133, 5132, 4301, true, 139.7, 35.7}, row{5134, 5132, 4162, false, 127.0, 37.5},
                         row{15596, 7414, 4979, true, 140.0, 36.0}, row{15596, 7414, 4979, false, 140.0, 36.0}})
    {
        SCOPED_TRACE(std::to_string(r.op) + (r.forward ? " forward" : " reversed"));
        const proj_run proj = run_operation(r.op, r.source, r.target, r.forward, r.lon, r.lat);
        ASSERT_TRUE(proj.ran) << "python3-pyproj must be installed";
        crs_description source(dataset()), target(dataset());
        ASSERT_TRUE(source.set_epsg_code(r.forward ? r.source : r.target)) << source.error_text();
        ASSERT_TRUE(target.set_epsg_code(r.forward ? r.target : r.source)) << target.error_text();
        crs_transformation t(dataset(), nullptr, &source, &target, r.op, r.forward, 0);
        double x = proj.in[0], y = proj.in[1], z = 10.0;
        t.transform_arrays(1, &x, &y, &z);
        ASSERT_EQ(t.status(), 0) << t.refusal_text();
        EXPECT_LT(metres_between(x, y, proj.out[0], proj.out[1], proj.degrees), 0.001)
            << "ours " << x << " " << y << ", PROJ " << proj.out[0] << " " << proj.out[1];
        if (r.op == 15596) // PROJ moved height 0 by the offset
        {
            EXPECT_NEAR(z - 10.0, proj.out[2], 0.001);
        }
    }

    // By pair: the rotation between the twins of one datum.
    expect_pair_as_cs2cs(31251, 31254, -40000.0, 5300000.0);
    expect_pair_as_cs2cs(4805, 4312, 47.0, 32.6666666667);

    // Refused, naming the operation: a code the dataset lacks, and NTF (Paris)
    // to WGS 84 by a concatenated operation the library does not build.
    for (const epsg_code op : {epsg_code{999999}, epsg_code{8094}})
    {
        SCOPED_TRACE(op);
        crs_description source(dataset()), target(dataset());
        ASSERT_TRUE(source.set_epsg_code(op == 8094 ? 4807 : 23031)) << source.error_text();
        ASSERT_TRUE(target.set_epsg_code(op == 8094 ? 4326 : 27572)) << target.error_text();
        crs_transformation t(dataset(), nullptr, &source, &target, op, true, 0);
        double x = op == 8094 ? 0.0 : 500000.0, y = op == 8094 ? 52.0 : 5000000.0, z = 0.0;
        t.transform_arrays(1, &x, &y, &z);
        EXPECT_NE(t.status(), 0) << "moved to " << x << " " << y;
        EXPECT_FALSE(t.valid());
        EXPECT_NE(t.transformation_text().find(std::to_string(op)), std::string::npos) << t.transformation_text();
    }
}

// FD54 has no transformation of its own to WGS 84: the dataset links it
// through ED50, as cs2cs chains FD54 to ED50 (1) and ED50 to WGS 84 (18),
// both ways, from its projected system, and through the coordinate
// managers (to WGS 84 + MSL height, a compound system). A datum with no link at all
// (Madzansua, TWD67) and the Esri texts of datums nobody identifies
// (Bellevue, RT 1990) are refused, the reason in the operation's text,
// where a null shift answered OK hundreds of metres off.
TEST(CrsTransformationOracle, ThirdDatumLinksOrTheShiftIsReportedUnknown)
{
    expect_pair_as_cs2cs(4741, 4326, 62.0, -7.0);
    expect_pair_as_cs2cs(4326, 4741, 62.0, -7.0);
    expect_pair_as_cs2cs(3374, 4326, 600000.0, 6880000.0);
    expect_pair_as_cs2cs(4741, 9705, 62.0, -7.0);

    const std::string esri[] = {
        "GEOGCS[\"GCS_Bellevue_IGN\",DATUM[\"D_Bellevue_IGN\",SPHEROID[\"International_1924\",6378388.0,297.0]],"
        "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]",
        "GEOGCS[\"GCS_RT_1990\",DATUM[\"D_RT_1990\",SPHEROID[\"Bessel_1841\",6377397.155,299.1528128]],"
        "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]"};
    for (const epsg_code code : {epsg_code{4128}, epsg_code{3821}, epsg_code{0}, epsg_code{1}})
        for (const bool towards_wgs84 : {true, false})
        {
            SCOPED_TRACE(std::to_string(code) + (towards_wgs84 ? " to WGS 84" : " from WGS 84"));
            auto made = code > 1 ? std::make_unique<crs_description>(dataset())
                                 : std::make_unique<crs_description>(dataset(), esri[code]);
            crs_description& side = *made;
            crs_description wgs84(dataset());
            if (code > 1)
            {
                ASSERT_TRUE(side.set_epsg_code(code)) << side.error_text();
            }
            ASSERT_TRUE(side.valid()) << side.error_text();
            ASSERT_TRUE(wgs84.set_epsg_code(4326));
            crs_transformation t(dataset(), nullptr, towards_wgs84 ? &side : &wgs84, towards_wgs84 ? &wgs84 : &side, 0);
            double x = 121.0, y = 24.0, z = 0.0;
            t.transform_arrays(1, &x, &y, &z);
            EXPECT_NE(t.status(), 0) << "moved to " << x << " " << y;
            EXPECT_NE(t.transformation_text().find("No datum shift is known"), std::string::npos)
                << t.transformation_text();
        }
}

// An NTv2 operation asked for by code answers inside its grid as PROJ does
// and outside it not at all: no other transformation stands in there, and
// the point is not passed on unshifted.
TEST(CrsTransformationOracle, GridOperationByCodeAnswersOnlyInsideItsGrid)
{
    if (RunTool("ls /usr/share/proj/BETA2007.gsb 2>/dev/null", {}).empty())
        GTEST_SKIP() << "BETA2007.gsb (proj-data) is not installed";
    const KveTest::ShiftFolder proj_data;
    crs_description source(dataset()), target(dataset());
    ASSERT_TRUE(source.set_epsg_code(4314)) << source.error_text(); // DHDN
    ASSERT_TRUE(target.set_epsg_code(4326)) << target.error_text();
    crs_transformation t(dataset(), nullptr, &source, &target, 15949, true, 0);
    ASSERT_TRUE(t.has_grid_shift());
    double x = 10.0, y = 50.0, z = 0.0;
    t.transform_arrays(1, &x, &y, &z);
    EXPECT_EQ(t.status(), 0);
    const auto reference = run_cct({"10 50 0 0"}, {{"+proj=hgridshift +grids=BETA2007.gsb", false}});
    ASSERT_EQ(reference.size(), 1u);
    ASSERT_GE(reference[0].size(), 2u);
    EXPECT_LT(metres_between(x, y, reference[0][0], reference[0][1]), 0.001);
    x = 2.0, y = 40.0;
    t.transform_arrays(1, &x, &y, &z);
    EXPECT_NE(t.status(), 0) << "moved to " << x << " " << y;
}
