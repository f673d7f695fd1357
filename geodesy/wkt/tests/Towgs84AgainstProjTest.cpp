// Every geographic system of the dataset whose text carries a TOWGS84 with
// rotations or a scale moves points of its area to WGS 84 as PROJ does
// reading that same text: a position-vector Helmert of small-angle
// rotations (the rotation matrix not made orthogonal).

#include "core/tests/ExternalTool.h"
#include "geodesy/wkt/tests/EpsgOperationRows.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/crs_description.h"
#include "geodesy/wkt/crs_transformation.h"
#include "geodesy/wkt/wkt_object.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;
using epsg_rows::dataset;
using epsg_rows::worst_point;

namespace
{

/// Systems the library takes as WGS 84 itself (its table of systems equal
/// to WGS 84 at a metre), so that it drops their texts' TOWGS84 where PROJ
/// applies it.
const std::map<epsg_code, const char*> listed_apart = {
    {4617, "NAD83(CSRS), in the table of systems equal to WGS 84: 1.37 m"},
    {5365, "CR05, in the table of systems equal to WGS 84: 0.78 m"},
};

struct system_row
{
    epsg_code code = 0;
    double west = 0, east = 0, south = 0, north = 0;
    std::string text;
};

/// Geographic systems on Greenwich in degrees whose TOWGS84 rotates or scales.
std::vector<system_row> rotating_systems()
{
    std::vector<system_row> rows;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(dataset().connection(),
                       "SELECT c.coord_ref_sys_code, a.area_west_bound_lon, a.area_east_bound_lon, "
                       "a.area_south_bound_lat, a.area_north_bound_lat FROM epsg_coordinatereferencesystem c "
                       "JOIN epsg_datum d ON d.datum_code = c.datum_code "
                       "JOIN epsg_area a ON a.area_code = c.area_of_use_code "
                       "WHERE c.coord_ref_sys_kind = 'geographic 2D' AND c.deprecated = 0 "
                       "AND d.prime_meridian_code = 8901 AND c.coord_sys_code = 6422 ORDER BY 1",
                       -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
    {
        system_row row{sqlite3_column_int64(s, 0), sqlite3_column_double(s, 1), sqlite3_column_double(s, 2),
                       sqlite3_column_double(s, 3), sqlite3_column_double(s, 4), {}};
        std::string messages;
        row.text = dataset().crs_to_wkt(row.code, 1, 0, messages);
        const wkt_object tree(row.text);
        const wkt_object* towgs84 = tree.find("TOWGS84");
        if (!towgs84 || towgs84->attribute_count() != 7)
            continue;
        bool rotates = false;
        for (int i = 3; i < 7; ++i)
            rotates = rotates || towgs84->attribute_as_double(i) != 0.0;
        if (rotates)
            rows.push_back(std::move(row));
    }
    sqlite3_finalize(s);
    return rows;
}

/// Five points of the area: its centre and four near its corners (longitude, latitude).
std::vector<std::pair<double, double>> points_of(const system_row& row)
{
    return epsg_rows::points_in(row.west, row.east, row.south, row.north,
                                {{0.5, 0.5}, {0.1, 0.1}, {0.9, 0.1}, {0.1, 0.9}, {0.9, 0.9}});
}

} // namespace

TEST(Towgs84AgainstProj, EveryRotatingTextMovesPointsLikeProjReadingIt)
{
    const std::vector<system_row> rows = rotating_systems();
    ASSERT_GT(rows.size(), 40u) << "the dataset's texts with TOWGS84 rotations";
    std::vector<std::string> lines;
    for (const system_row& row : rows)
        for (const auto& [lon, lat] : points_of(row))
        {
            char head[96];
            std::snprintf(head, sizeof head, "%lld\t%.12f\t%.12f\t", static_cast<long long>(row.code), lat, lon);
            lines.push_back(head + row.text);
        }
    std::vector<std::vector<double>> answers;
    for (const std::string& line :
         RunTool(std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR "/pyproj_text_to_wgs84.py", lines))
        answers.push_back(Numbers(line));
    ASSERT_EQ(answers.size(), lines.size()) << "python3-pyproj must be installed";

    crs_description wgs84(dataset());
    ASSERT_TRUE(wgs84.set_epsg_code(4326));
    std::string failures;
    int failed = 0, compared = 0;
    std::size_t at = 0;
    for (const system_row& row : rows)
    {
        const auto points = points_of(row);
        const std::size_t first = at;
        at += points.size();
        if (answers[first].size() < 3 || std::isnan(answers[first][1]) || listed_apart.count(row.code) != 0)
            continue;
        ++compared;
        crs_description source(dataset(), row.text);
        crs_transformation t(dataset(), nullptr, &source, &wgs84, 0);
        worst_point worst;
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            double x = points[i].first, y = points[i].second, z = 0.0;
            t.transform_arrays(1, &x, &y, &z);
            worst.take(points[i].second, points[i].first, y, x, answers[first + i][1], answers[first + i][2]);
        }
        if (!(t.status() == 0 && worst.metres < 0.001) && ++failed <= 30)
            failures += std::to_string(row.code) + ": status " + std::to_string(t.status()) + ", " +
                        std::to_string(worst.metres) + " m " + worst.detail + "\n  " + t.transformation_text() +
                        "\n";
    }
    EXPECT_GT(compared, 40);
    EXPECT_EQ(failed, 0) << compared << " compared\n" << failures;
}
