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

/// The generated dataset lacks the file rows of grid transformations: the
/// copy gets the one of DHDN to ETRS89 (8), BETA2007 of proj-data.
class EpsgTransformationReadBack : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = fs::temp_directory_path() / ("kve_epsg_readback_" + std::to_string(::getpid()));
        const fs::path copy = epsg_test::dataset_copy_with(folder,
                               "INSERT INTO epsg_coordoperationparamvalue (coord_op_code,coord_op_method_code,"
                               "parameter_code,parameter_value,param_value_file_ref,uom_code) VALUES "
                               "(15948,9615,8656,NULL,'/usr/share/proj/BETA2007.gsb',NULL);");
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
    /// The library reads a Helmert text without a matrix form as exact
    /// rotations; PROJ's step turns small-angle unless told +exact. With
    /// several arc-seconds of rotation the two part by millimetres.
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
        {1311, "9606 position vector", -5.0, 25.0, 36.0, 62.0, true},
        {1194, "9607 coordinate frame", 9.6, 17.0, 46.5, 49.0, true, 0.01},
        {7377, "1032 coordinate frame, geocentric", 52.0, 59.5, 17.0, 26.0, true, 0.001, "GRS80 WGS84"},
        {15948, "9615 NTv2 BETA2007", 6.0, 14.5, 47.5, 54.5},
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
