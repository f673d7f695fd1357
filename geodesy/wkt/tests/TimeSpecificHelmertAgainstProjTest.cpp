// Every time-specific Helmert of the dataset (a Helmert whose parameters
// hold at one epoch, with no rates), asked for by its EPSG code forward or
// in reverse, moves points of its area (latitude, longitude and height on
// the ellipsoid of its geocentric ends) as PROJ's Helmert of the same
// parameters does; one that could not be built would have to be
// refused, never passed through unchanged with an OK status.

#include "core/tests/ExternalTool.h"
#include "geodesy/wkt/tests/EpsgOperationRows.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/crs_description.h"
#include "geodesy/wkt/crs_transformation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;
using epsg_rows::dataset;
using epsg_rows::metres_apart;

namespace
{

struct operation_row
{
    epsg_code code = 0, source = 0, target = 0;
    double longitude = 0, latitude = 0;
};

/// The time-specific Helmerts in use, each at the centre of its area.
std::vector<operation_row> time_specific_operations()
{
    std::vector<operation_row> rows;
    for (const epsg_rows::operation_row& o :
         epsg_rows::operation_rows(dataset(), "WHERE o.coord_op_method_code IN (1065, 1066) AND o.deprecated = 0 "
                                              "ORDER BY 1"))
    {
        const auto [longitude, latitude] = epsg_rows::points_in(o.west, o.east, o.south, o.north, {{0.5, 0.5}})[0];
        rows.push_back({o.code, o.source, o.target, longitude, latitude});
    }
    return rows;
}

} // namespace

TEST(TimeSpecificHelmertAgainstProj, EveryOperationBothWaysWithinAMillimetre)
{
    const std::vector<operation_row> rows = time_specific_operations();
    ASSERT_GT(rows.size(), 40u);
    std::vector<std::string> lines;
    for (const operation_row& row : rows)
        for (const int sign : {1, -1})
        {
            char line[128];
            std::snprintf(line, sizeof line, "%lld %lld %lld %.9f %.9f", static_cast<long long>(sign * row.code),
                          static_cast<long long>(row.source), static_cast<long long>(row.target), row.latitude,
                          row.longitude);
            lines.push_back(line);
        }
    std::vector<std::vector<double>> answers;
    for (const std::string& line :
         RunTool(std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR "/pyproj_fixed_helmert.py", lines))
        answers.push_back(Numbers(line));
    ASSERT_EQ(answers.size(), lines.size()) << "python3-pyproj must be installed";

    std::string failures;
    int failed = 0, compared = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (const bool forward : {true, false})
        {
            const operation_row& row = rows[i];
            const auto& proj = answers[2 * i + (forward ? 0 : 1)];
            ASSERT_EQ(proj.size(), 4u) << row.code << " has no Helmert parameters PROJ reads";
            ++compared;
            crs_description source(dataset()), target(dataset());
            ASSERT_TRUE(source.set_epsg_code(forward ? row.source : row.target)) << row.code;
            ASSERT_TRUE(target.set_epsg_code(forward ? row.target : row.source)) << row.code;
            crs_transformation t(dataset(), nullptr, &source, &target, row.code, forward, 0);
            double x = row.longitude, y = row.latitude, z = 0.0;
            t.transform_arrays(1, &x, &y, &z);
            const double d = metres_apart(y, x, proj[1], proj[2]);
            if (t.status() == 0 && d < 0.001)
                continue;
            if (++failed <= 20)
            {
                char text[240];
                std::snprintf(text, sizeof text,
                              "%lld %s: status %d, ready %d, %.4f m off (moved %.4f m, PROJ %.4f m)\n",
                              static_cast<long long>(row.code), forward ? "forward" : "reverse", t.status(),
                              t.ready(), d, metres_apart(y, x, row.latitude, row.longitude),
                              metres_apart(proj[1], proj[2], row.latitude, row.longitude));
                failures += text;
            }
        }
    EXPECT_EQ(failed, 0) << compared << " compared\n" << failures;
}
