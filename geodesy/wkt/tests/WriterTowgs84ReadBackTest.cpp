// Every system's text in the writer's TOWGS84 form, read back, moves points
// to WGS 84 by pair as the system itself does, within a millimetre: the
// text carries the system's own shift, or none where the set-up linked a
// WGS 84 of its own, never a TOWGS84 of zeros that reads as no shift.

#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/crs_description.h"
#include "geodesy/wkt/crs_transformation.h"
#include "geodesy/wkt/tests/EpsgOperationRows.h"
#include "geodesy/wkt/wkt_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;
using epsg_rows::dataset;

namespace
{

constexpr int shards = 4;
// The sanitizer build takes every fourth system of a shard; the Release
// build sweeps them all.
#if defined(__SANITIZE_ADDRESS__)
constexpr int sampled = 4;
#else
constexpr int sampled = 1;
#endif

struct system_points
{
    epsg_code code = 0;
    std::vector<std::pair<double, double>> points;
};

/// The systems (not deprecated) of the shard of the kinds given (an SQL
/// list), with three points of each one's area.
std::vector<system_points> systems_of_shard(int shard, const std::string& kinds = "'projected', 'geographic 2D'")
{
    std::vector<system_points> rows;
    int index = 0;
    for (const epsg_rows::system_row& row :
         epsg_rows::system_rows(dataset(), "c.coord_ref_sys_kind IN (" + kinds + ") AND c.deprecated = 0"))
    {
        if (index++ % shards != shard || (index / shards) % sampled != 0)
            continue;
        rows.push_back({row.code, epsg_rows::points_in(row.west, row.east, row.south, row.north,
                                                       {{0.5, 0.5}, {0.25, 0.3}, {0.75, 0.7}})});
    }
    return rows;
}

} // namespace

class WriterTowgs84ReadBackShard : public ::testing::TestWithParam<int>
{
};

TEST_P(WriterTowgs84ReadBackShard, WrittenTextReadBackMovesPointsAsItsSource)
{
    const std::vector<system_points> rows = systems_of_shard(GetParam());
    ASSERT_GT(rows.size(), 200u);
    crs_description wgs84(dataset());
    ASSERT_TRUE(wgs84.set_epsg_code(4326));
    // The source refused by pair where its text answers: a datum the set-up
    // takes as WGS 84 itself (a TOWGS84 of zeros is that equivalence),
    // refused from its code. The ITRF frames are none now: their text has
    // no TOWGS84 and goes the realisation's way as the code does.
    int compared = 0, agreed = 0, zero_shifts = 0, failed = 0, source_refused = 0;
    std::string failures;
    for (const system_points& row : rows)
    {
        crs_description source(dataset());
        if (!source.set_epsg_code(row.code) || source.manager() == nullptr)
            continue;
        const std::string text = wkt_writer().coordinate_manager_to_text(*source.manager(), true);
        if (text.find("TOWGS84[0,0,0,0,0,0,0]") != std::string::npos)
            ++zero_shifts;
        crs_description read(dataset(), text);
        crs_transformation by_source(dataset(), nullptr, &source, &wgs84, 0);
        crs_transformation by_text(dataset(), nullptr, &read, &wgs84, 0);
        // Grid positions of the area's points, from the system's own projection.
        crs_transformation to_grid(dataset(), nullptr, &wgs84, &source, 0);
        ++compared;
        epsg_rows::worst_point worst;
        bool both_refuse = true, one_refuses = false, only_source_refuses = true;
        for (const auto& [lon, lat] : row.points)
        {
            double x = lon, y = lat, z = 0.0;
            if (source.projected())
            {
                to_grid.transform_arrays(1, &x, &y, &z);
                if (to_grid.status() != 0)
                    continue;
            }
            double x1 = x, y1 = y, z1 = 0.0, x2 = x, y2 = y, z2 = 0.0;
            by_source.transform_arrays(1, &x1, &y1, &z1);
            const int s1 = by_source.status();
            by_text.transform_arrays(1, &x2, &y2, &z2);
            const int s2 = by_text.status();
            both_refuse = both_refuse && s1 != 0 && s2 != 0;
            one_refuses = one_refuses || (s1 == 0) != (s2 == 0);
            only_source_refuses = only_source_refuses && s1 != 0 && s2 == 0;
            if (s1 == 0 && s2 == 0)
                worst.take(lat, lon, y2, x2, y1, x1);
        }
        if (both_refuse || (!one_refuses && worst.metres < 0.001))
        {
            ++agreed;
            continue;
        }
        if (only_source_refuses && text.find("TOWGS84[0,0,0,0,0,0,0]") != std::string::npos &&
            source.manager()->wgs84_datum_index(true) == source.manager()->current_datum_index())
        {
            ++source_refused;
            continue;
        }
        if (++failed <= 30)
            failures += std::to_string(row.code) + ": " + (one_refuses ? "refused on one side; " : "") +
                        std::to_string(worst.metres) + " m " + worst.detail + "\n  " + text + "\n";
    }
    std::printf("%d systems: written text read back within 1 mm of its source %d, apart %d; %d texts with a "
                "TOWGS84 of zeros; %d on a datum taken as WGS 84 refused from the code\n",
                compared, agreed, failed, zero_shifts, source_refused);
    EXPECT_EQ(failed, 0) << failures;
}

INSTANTIATE_TEST_SUITE_P(WriterTowgs84ReadBack, WriterTowgs84ReadBackShard, ::testing::Range(0, shards));

namespace
{

epsg_code base_of(epsg_code projected)
{
    return dataset().select_code("coord_ref_sys_code", projected, "source_geogcrs_code",
                                 "epsg_coordinatereferencesystem", "");
}

} // namespace

class WriterTextFromItsBaseShard : public ::testing::TestWithParam<int>
{
};

// The writer's text of a projected system, in both its forms, read back and
// asked for by pair from the system's own base: the grid positions the
// system's projection gives the area's points, within a millimetre, heights
// passing through; refused only where the method is, with its message.
TEST_P(WriterTextFromItsBaseShard, WrittenTextReadBackProjectsFromItsBaseAsItsSource)
{
    const std::vector<system_points> rows = systems_of_shard(GetParam(), "'projected'");
    ASSERT_GT(rows.size(), 200u);
    int compared = 0, agreed = 0, failed = 0, unbuilt = 0, base_refused = 0;
    std::string failures;
    for (const system_points& row : rows)
    {
        crs_description source(dataset()), base(dataset());
        if (!source.set_epsg_code(row.code) || source.manager() == nullptr)
        {
            // No text without a message: a method the library does not
            // build (Krovak, Colombia Urban, Equal Earth, ...) has no
            // projection to write.
            if (!source.error_text().empty())
                ++unbuilt;
            else if (++failed <= 30)
                failures += std::to_string(row.code) + ": not built from its code: " + source.error_text() + "\n";
            continue;
        }
        if (!base.set_epsg_code(base_of(row.code)))
        {
            ++base_refused;
            continue;
        }
        crs_transformation to_grid(dataset(), nullptr, &base, &source, 0);
        for (const bool towgs84_form : {true, false})
        {
            const std::string text = wkt_writer().coordinate_manager_to_text(*source.manager(), towgs84_form);
            crs_description read(dataset(), text);
            crs_transformation from_base(dataset(), nullptr, &base, &read, 0);
            ++compared;
            double worst = 0.0;
            std::string detail;
            for (const auto& [lon, lat] : row.points)
            {
                // The base's own units and meridian, as the system's projection takes them.
                double x = (lon - base.prime_meridian_degrees()) / base.horizontal_factor() * M_PI / 180.0;
                double y = lat / base.horizontal_factor() * M_PI / 180.0, z = 12.5;
                double e = x, n = y, h = z;
                to_grid.transform_arrays(1, &e, &n, &h);
                if (to_grid.status() != 0)
                    continue; // outside what the projection reaches
                double e2 = x, n2 = y, h2 = z;
                from_base.transform_arrays(1, &e2, &n2, &h2);
                const double d = from_base.status() != 0
                                     ? INFINITY
                                     : std::hypot(e2 - e, n2 - n) * read.horizontal_factor() +
                                           std::fabs(h2 - h);
                if (!(d <= worst))
                {
                    worst = std::isnan(d) ? INFINITY : d;
                    char text_point[200];
                    std::snprintf(text_point, sizeof text_point, "at (%.6f %.6f): code (%.4f %.4f) text (%.4f %.4f) %s",
                                  lat, lon, e, n, e2, n2, from_base.status_text().c_str());
                    detail = text_point + (from_base.status() != 0 ? " " + from_base.refusal_text() : "");
                }
            }
            if (worst < 0.001)
            {
                ++agreed;
                continue;
            }
            if (++failed <= 30)
                failures += std::to_string(row.code) + (towgs84_form ? " (TOWGS84 form)" : "") + ": " +
                            std::to_string(worst) + " m " + detail + "\n  " + text + "\n";
        }
    }
    std::printf("%d writer texts of projected systems from their own base: %d within 1 mm, %d apart or refused; "
                "%d systems of a method not built, %d whose base is not built\n",
                compared, agreed, failed, unbuilt, base_refused);
    EXPECT_EQ(failed, 0) << failures;
    EXPECT_EQ(base_refused, 0);
}

INSTANTIATE_TEST_SUITE_P(WriterTextFromItsBase, WriterTextFromItsBaseShard, ::testing::Range(0, shards));
