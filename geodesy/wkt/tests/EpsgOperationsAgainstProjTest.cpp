// Every Helmert, Molodensky-Badekas and geographic-offset transformation of
// the dataset between two geographic systems, asked for by its EPSG code
// forward or in reverse, moves points of its area like PROJ's pipeline of
// the same operation in the same direction.

#include "geodesy/wkt/crs_description.h"
#include "geodesy/wkt/crs_transformation.h"
#include "geodesy/wkt/tests/EpsgOperationRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <tuple>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;
using namespace epsg_rows;

namespace
{

/// The operations between two geographic systems.
std::vector<operation_row> geographic_operations()
{
    return operation_rows(dataset(),
                          "JOIN epsg_coordinatereferencesystem s ON s.coord_ref_sys_code = o.source_crs_code "
                          "JOIN epsg_coordinatereferencesystem t ON t.coord_ref_sys_code = o.target_crs_code "
                          "WHERE o.coord_op_type = 'transformation' "
                          "AND o.coord_op_method_code IN (9603, 9606, 9607, 9636, 1063, 9619) "
                          "AND s.coord_ref_sys_kind = 'geographic 2D' AND t.coord_ref_sys_kind = 'geographic 2D' "
                          "ORDER BY 1");
}

/// Five points inside the area (its centre and four around it), as
/// (longitude, latitude) in degrees; an area across the antimeridian too.
std::vector<std::pair<double, double>> points_of(const operation_row& row)
{
    return points_in(row.west, row.east, row.south, row.north,
                     {{0.5, 0.5}, {0.3, 0.3}, {0.7, 0.3}, {0.3, 0.7}, {0.7, 0.7}});
}

} // namespace

constexpr std::size_t shards = 4;

/// Every fourth operation each, so that the shards run side by side; each
/// direction apart.
class EpsgOperationsShard : public ::testing::TestWithParam<std::tuple<std::size_t, bool>>
{
};

TEST_P(EpsgOperationsShard, EveryGeographicHelmertAndOffsetWithinAMillimetre)
{
    const std::vector<operation_row> all = geographic_operations();
    ASSERT_GT(all.size(), 1200u);
    const auto [shard, forward] = GetParam();
    std::vector<operation_row> rows;
    for (std::size_t i = shard; i < all.size(); i += shards)
        rows.push_back(all[i]);
    std::vector<std::string> lines;
    for (const operation_row& row : rows)
        for (const auto& [lon, lat] : points_of(row))
        {
            char line[160];
            std::snprintf(line, sizeof line, "%lld %lld %lld %.12f %.12f",
                          static_cast<long long>(forward ? row.code : -row.code),
                          static_cast<long long>(row.source), static_cast<long long>(row.target), lat, lon);
            lines.push_back(line);
        }
    const auto answers = proj_operation_answers(lines);
    ASSERT_EQ(answers.size(), lines.size()) << "python3-pyproj must be installed";

    std::map<epsg_code, int> per_method, agreeing;
    std::vector<epsg_code> deprecated, not_run_by_proj;
    std::string failures;
    int failed = 0;
    std::size_t at = 0;
    for (const operation_row& row : rows)
    {
        const auto points = points_of(row);
        const std::size_t first = at;
        at += points.size();
        if (row.deprecated)
        {
            deprecated.push_back(row.code);
            continue;
        }
        if (answers[first].size() < 3)
        {
            not_run_by_proj.push_back(row.code);
            continue;
        }
        ++per_method[row.method];
        crs_description source(dataset()), target(dataset());
        ASSERT_TRUE(source.set_epsg_code(forward ? row.source : row.target)) << row.code << ": " << source.error_text();
        ASSERT_TRUE(target.set_epsg_code(forward ? row.target : row.source)) << row.code << ": " << target.error_text();
        crs_transformation t(dataset(), nullptr, &source, &target, row.code, forward, 0);
        worst_point worst;
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            double x = points[i].first, y = points[i].second, z = 0.0;
            t.transform_arrays(1, &x, &y, &z);
            worst.take(points[i].second, points[i].first, y, x, answers[first + i][1], answers[first + i][2]);
        }
        if (t.ready() && t.status() == 0 && worst.metres < 0.001)
            ++agreeing[row.method];
        else if (++failed <= 40)
            failures += std::to_string(row.code) + " (method " + std::to_string(row.method) + ", " +
                        std::to_string(row.source) + " -> " + std::to_string(row.target) + "): " +
                        (t.ready() ? "" : "not ready, ") + "status " + std::to_string(t.status()) + ", " +
                        std::to_string(worst.metres) + " m " + worst.detail + "\n  " + t.transformation_text() + "\n";
    }
    std::string summary;
    for (const auto& [method, count] : per_method)
        summary += std::to_string(method) + ": " + std::to_string(agreeing[method]) + "/" + std::to_string(count) + " ";
    EXPECT_EQ(failed, 0) << summary << "\n" << failures;
    // Listed apart: deprecated operations, and those PROJ does not run.
    // Fewer than ten of all the operations, a share of them in each shard.
    EXPECT_LT(not_run_by_proj.size(), 10u / shards);
    RecordProperty("deprecated", static_cast<int>(deprecated.size()));
    RecordProperty("not_run_by_proj", static_cast<int>(not_run_by_proj.size()));
}

INSTANTIATE_TEST_SUITE_P(EpsgOperationsAgainstProj, EpsgOperationsShard,
                         ::testing::Combine(::testing::Range(std::size_t{0}, shards), ::testing::Bool()));
