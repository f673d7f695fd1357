// Transformations between dataset systems move points like PROJ's pipeline
// of the same EPSG operations (cct), as projinfo lists them for the pair.

#include "core/tests/ExternalTool.h"
#include "geodesy/operations/settings.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/crs_description.h"
#include "geodesy/wkt/crs_transformation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>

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
    /// An EPSG transformation asked for; one the dataset lacks sends the
    /// points through WGS 84, each side by its own transformation.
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
                                 {23031, 27572, 300000, 700000, 4800000, 5500000, true},
                                 {23031, 27572, 300000, 700000, 4800000, 5500000, false, 999999}};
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
        const auto reference = run_cct(inputs, steps);
        ASSERT_EQ(reference.size(), xs.size());
        t.transform_arrays(static_cast<std::int64_t>(xs.size()), xs.data(), ys.data(), zs.data());
        EXPECT_EQ(t.status(), 0);
        double worst = 0.0;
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
            worst = std::max(worst, std::hypot(dx, dy));
        }
        EXPECT_LT(worst, 0.001);
    }
}

TEST(CrsTransformationOracle, GridShiftOnTheDirectPathMatchesHgridshift)
{
    if (RunTool("ls /usr/share/proj/BETA2007.gsb 2>/dev/null", {}).empty())
        GTEST_SKIP() << "BETA2007.gsb (proj-data) is not installed";
    // The dataset names the grid file only: the shift folder finds it.
    const auto folders = settings::directories();
    settings::set_directory(directory_kinds::shift, "/usr/share/proj/");
    struct restore_folders
    {
        settings::directory_list folders;
        ~restore_folders() { settings::set_directories(folders); }
    } restore{folders};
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

    // Outside the grid the datum part would move the point; there is none here.
    double x = 2.0, y = 40.0;
    t.transform_point_2d(x, y);
    EXPECT_EQ(t.status(), 0);
    EXPECT_DOUBLE_EQ(x, 2.0);
    EXPECT_DOUBLE_EQ(y, 40.0);
}

// CH1903 to CH1903+ has one published transformation, a grid whose file the
// dataset names in another case than the disk: the set-up takes the grid
// and finds its file; without the file the points fail instead of passing
// through WGS 84 by the sides' own shifts (metres apart).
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
    EXPECT_NE(t.status(), 0) << "moved to " << x << " " << y << " without its grid";
}
