// Transformation texts of the dataset, read back by the WKT reader, move
// points like PROJ's pipeline for the same EPSG operation (cct), forward
// and reversed.

#include "EpsgTestSupport.h"

#include "core/tests/ExternalTool.h"
#include "geodesy/definitions/transformation_definition.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/wkt/wkt_builder.h"

#include <gtest/gtest.h>


#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <random>
#include <unistd.h>

using namespace Kve::geo2;
namespace fs = std::filesystem;

namespace
{

constexpr Kve::geo2::coordinate_kind degrees = 0x1212;

/// The generated dataset names the grid of DHDN to ETRS89 (8) as EPSG does,
/// BETA2007.gsb; the copy gives the folder where proj-data keeps it.
class EpsgTransformationReadBack : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = fs::temp_directory_path() / ("kve_epsg_readback_" + std::to_string(::getpid()));
        const fs::path copy = epsg_test::dataset_copy_with(folder,
                               "UPDATE epsg_coordoperationparamvalue SET param_value_file_ref="
                               "'/usr/share/proj/BETA2007.gsb' WHERE coord_op_code=15948 "
                               "AND param_value_file_ref='BETA2007.gsb';");
        ASSERT_FALSE(copy.empty());
        dataset = new epsg_dataset(copy.string());
    }
    static void TearDownTestSuite()
    {
        delete dataset;
        dataset = nullptr;
        fs::remove_all(folder);
    }
    static inline fs::path folder;
    static inline epsg_dataset* dataset = nullptr;
};

struct read_back_case
{
    epsg_code code;
    const char* method;
    double west, east, south, north;
    /// PROJ's step told +exact (rotations in full rather than EPSG's
    /// small-angle form, which the dataset's texts carry).
    bool exact_rotations = false;
    /// A reversed text negates the parameters, which is only the first-order
    /// inverse: with large rotations it parts from PROJ's exact inverse by
    /// millimetres (the EPSG guidance on reversing by a change of sign).
    double reversed_tolerance = 0.001;
    /// The ellipsoids of the two ends of an operation between geocentric
    /// systems, for which PROJ's pipeline is the bare step on X, Y, Z.
    const char* geocentric_ends = nullptr;
};

/// PROJ's pipeline for the operation, on latitude, longitude in degrees.
std::string proj_pipeline(epsg_code code, bool exact_rotations, const char* geocentric_ends)
{
    const auto lines = RunTool("projinfo -o PROJ -q --single-line urn:ogc:def:coordinateOperation:EPSG::" +
                                   std::to_string(code),
                               {});
    std::string pipeline = lines.empty() ? std::string() : lines.front();
    // proj-data keeps the German grid under its NTv2 name.
    if (const std::size_t at = pipeline.find("de_adv_BETA2007.tif"); at != std::string::npos)
        pipeline.replace(at, std::string("de_adv_BETA2007.tif").size(), "BETA2007.gsb");
    if (const std::size_t at = pipeline.find("+proj=helmert"); exact_rotations && at != std::string::npos)
        pipeline.insert(at + std::string("+proj=helmert").size(), " +exact");
    if (geocentric_ends && !pipeline.empty())
    {
        const std::string ends = geocentric_ends;
        const std::size_t blank = ends.find(' ');
        pipeline = "+proj=pipeline +step +proj=axisswap +order=2,1 +step +proj=unitconvert +xy_in=deg +xy_out=rad "
                   "+step +proj=cart +ellps=" + ends.substr(0, blank) + " +step " + pipeline +
                   " +step +inv +proj=cart +ellps=" + ends.substr(blank + 1) +
                   " +step +proj=unitconvert +xy_in=rad +xy_out=deg +step +proj=axisswap +order=2,1";
    }
    return pipeline;
}

/// The largest horizontal distance (m) between the manager's points and
/// cct's on PROJ's pipeline, over random points of the case's box; -1 when
/// cct gives no answer.
double worst_distance(coordinate_manager& m, const transformation_request& request, const read_back_case& c,
                      bool reversed)
{
    std::mt19937 random(static_cast<unsigned>(c.code));
    std::uniform_real_distribution<double> lon(c.west, c.east), lat(c.south, c.north);
    std::vector<xyz> points;
    std::vector<std::string> lines;
    for (int i = 0; i < 200; ++i)
    {
        points.push_back({lon(random), lat(random), 0.0});
        char line[96];
        std::snprintf(line, sizeof line, "%.12f %.12f 0 0", points.back().y, points.back().x);
        lines.push_back(line);
    }
    const std::string pipeline = proj_pipeline(c.code, c.exact_rotations, c.geocentric_ends);
    const auto out = RunTool(std::string("cct -d 12 ") + (reversed ? "-I " : "") + pipeline, lines);
    if (pipeline.empty() || out.size() != points.size())
        return -1.0;
    double worst = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const auto reference = Numbers(out[i]);
        if (reference.size() < 2)
            return -1.0;
        xyz ours;
        m.transform_request(ours, points[i], request);
        const double metres = 111320.0;
        const double north = (ours.y - reference[0]) * metres;
        const double east = (ours.x - reference[1]) * metres * std::cos(reference[0] * std::numbers::pi / 180.0);
        worst = std::max(worst, std::hypot(north, east));
    }
    return worst;
}

} // namespace

TEST_F(EpsgTransformationReadBack, MovesPointsLikeProjForwardAndReversed)
{
    const read_back_case cases[] = {
        {1275, "9603 geocentric translations", -4.0, 8.0, 42.5, 51.0},
        {1311, "9606 position vector", -5.0, 25.0, 36.0, 62.0},
        {1194, "9607 coordinate frame", 9.6, 17.0, 46.5, 49.0, false, 0.01},
        {7377, "1032 coordinate frame, geocentric", 52.0, 59.5, 17.0, 26.0, false, 0.001, "GRS80 WGS84"},
        {15948, "9615 NTv2 BETA2007", 6.0, 14.5, 47.5, 54.5},
        {1447, "9619 geographic offsets", -63.2, -62.9, 18.1, 18.3},
    };
    for (const read_back_case& c : cases)
        for (const bool reversed : {false, true})
        {
            // A geocentric-domain method is written forward only, also for a
            // negative code; its reverse is the forward text.
            if (reversed && c.geocentric_ends)
            {
                std::string forward_messages, reversed_messages;
                EXPECT_EQ(dataset->transformation_to_wkt(-c.code, 0, reversed_messages, 0),
                          dataset->transformation_to_wkt(c.code, 0, forward_messages, 0));
                continue;
            }
            const std::string label = std::string(c.method) + (reversed ? " reversed" : "");
            std::string messages;
            const std::string text = dataset->transformation_to_wkt(reversed ? -c.code : c.code, 0, messages, 0);
            ASSERT_FALSE(text.empty()) << label << ": " << messages;

            coordinate_manager m;
            wkt::wkt_builder builder;
            ASSERT_TRUE(builder.read_string(text, m, false)) << label << ": " << builder.message << "\n" << text;
            ASSERT_EQ(m.definition_count(), 1) << label;
            // The ends as the text has them: building may turn a grid
            // definition round to the grid's own direction.
            const std::string source = m.get_transformation_definition(0)->source_end().name();
            const std::string target = m.get_transformation_definition(0)->target_end().name();
            m.build_operations();
            transformation_request request;
            ASSERT_TRUE(m.prepare_request(source, degrees, target, degrees, request)) << label;

            const double worst = worst_distance(m, request, c, reversed);
            EXPECT_GE(worst, 0.0) << label << ": projinfo and cct must run (proj-bin)";
            EXPECT_LT(worst, reversed ? c.reversed_tolerance : 0.001) << label;
        }
}

// ITRF2005 to ETRF2005 (EPSG:5900) is all rates: at its reference epoch 1989
// it moves points by centimetres, at 2020 by decimetres. Read back with the
// epoch of the points, it moves them like cct on PROJ's step at 2020.
TEST_F(EpsgTransformationReadBack, TimeDependentRatesAtEpoch2020LikeCct)
{
    std::string messages;
    std::string text = dataset->transformation_to_wkt(5900, 0, messages, 0);
    // Milliarc-seconds a year in the dataset, arc-seconds a year in the text.
    ASSERT_NE(text.find("\"rate_ey\",0.000518"), std::string::npos) << text;
    const std::size_t accuracy = text.find("PARAMETER[\"transformation_accuracy\"");
    ASSERT_NE(accuracy, std::string::npos) << text;
    text.insert(accuracy, "PARAMETER[\"t_trans\",2020],");

    coordinate_manager m;
    wkt::wkt_builder builder;
    ASSERT_TRUE(builder.read_string(text, m, false)) << builder.message << "\n" << text;
    ASSERT_EQ(m.definition_count(), 1);
    const std::string source = m.get_transformation_definition(0)->source_end().name();
    const std::string target = m.get_transformation_definition(0)->target_end().name();
    m.build_operations();
    transformation_request request;
    ASSERT_TRUE(m.prepare_request(source, degrees, target, degrees, request));

    const read_back_case c{5900, "1053 time-dependent position vector", -10.0, 30.0, 35.0, 70.0, false, 0.001,
                           "GRS80 GRS80"};
    std::mt19937 random(5900);
    std::uniform_real_distribution<double> lon(c.west, c.east), lat(c.south, c.north);
    std::vector<xyz> points;
    std::vector<std::string> lines;
    for (int i = 0; i < 50; ++i)
    {
        points.push_back({lon(random), lat(random), 0.0});
        char line[96];
        std::snprintf(line, sizeof line, "%.12f %.12f 0 2020", points.back().y, points.back().x);
        lines.push_back(line);
    }
    const auto out = RunTool("cct -d 12 " + proj_pipeline(c.code, false, c.geocentric_ends), lines);
    ASSERT_EQ(out.size(), points.size()) << "projinfo and cct must run (proj-bin)";
    double worst = 0.0, moved = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const auto reference = Numbers(out[i]);
        ASSERT_GE(reference.size(), 2u) << out[i];
        xyz ours;
        m.transform_request(ours, points[i], request);
        const double cos_lat = std::cos(reference[0] * std::numbers::pi / 180.0);
        worst = std::max(worst, std::hypot((ours.y - reference[0]) * 111320.0,
                                           (ours.x - reference[1]) * 111320.0 * cos_lat));
        moved = std::max(moved, std::hypot((points[i].y - reference[0]) * 111320.0,
                                           (points[i].x - reference[1]) * 111320.0 * cos_lat));
    }
    EXPECT_GT(moved, 0.1);
    EXPECT_LT(worst, 0.001) << text;
}
