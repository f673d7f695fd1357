// Geographic 3D systems by pair: to their 2D twin (one datum) as PROJ, the
// position unchanged and the height carried, and to WGS 84 where their twin
// goes there as PROJ does, the position moved from the point's height
// (100 m) as PROJ moves it, where before every one was refused ("No datum
// shift is known between WGS_84 and WGS 84" for 4979 -> 4326). A pair whose
// twin's pair is listed apart from PROJ parts as that one does.

#include "core/tests/ExternalTool.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/crs_description.h"
#include "geodesy/wkt/crs_transformation.h"
#include "geodesy/wkt/tests/EpsgOperationRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;
using epsg_rows::dataset;

TEST(Geographic3dPairsAgainstProj, ToTheirTwinAsProjAndToWgs84AsTheirTwin)
{
    struct twin_row
    {
        epsg_code code, twin;
        double lon, lat;
    };
    std::vector<twin_row> rows;
    for (const epsg_rows::system_row& row :
         epsg_rows::system_rows(dataset(), "c.coord_ref_sys_kind = 'geographic 3D' AND c.deprecated = 0"))
    {
        const epsg_code twin = geographic_2d_twin(dataset(), row.code);
        const auto centre = epsg_rows::points_in(row.west, row.east, row.south, row.north, {{0.5, 0.5}}).front();
        if (twin != row.code)
            rows.push_back({row.code, twin, centre.first, centre.second});
    }
    ASSERT_GT(rows.size(), 150u);

    // Each system to its twin, then to WGS 84.
    std::vector<std::string> lines;
    for (const twin_row& r : rows)
        for (const epsg_code target : {r.twin, epsg_code{4326}})
        {
            char line[160];
            std::snprintf(line, sizeof line, "%zu\tEPSG:%lld\tEPSG:%lld\t%.12f\t%.12f\t100", lines.size(),
                          static_cast<long long>(r.code), static_cast<long long>(target), r.lon, r.lat);
            lines.push_back(line);
        }
    std::vector<std::vector<double>> answers, to_wgs84;
    for (const std::string& line :
         RunTool(std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR "/pyproj_pair_points.py", lines))
        (answers.size() == to_wgs84.size() ? answers : to_wgs84).push_back(Numbers(line));
    ASSERT_EQ(answers.size(), rows.size()) << "an oracle error fails the test";
    ASSERT_EQ(to_wgs84.size(), rows.size()) << "an oracle error fails the test";
    const auto apart = epsg_rows::listed_pairs("pairs_apart_from_proj.txt");

    crs_description wgs84(dataset());
    ASSERT_TRUE(wgs84.set_epsg_code(4326));
    int to_twin = 0, to_wgs84_agreeing = 0, twin_refused = 0, compared = 0, listed = 0;
    std::string failures;
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const twin_row& r = rows[i];
        crs_description three(dataset()), two(dataset());
        if (!three.set_epsg_code(r.code) || !two.set_epsg_code(r.twin) || answers[i].size() < 4 ||
            !std::isfinite(answers[i][1]))
            continue;
        ++compared;
        {
            crs_transformation t(dataset(), nullptr, &three, &two, 0);
            double x = r.lon, y = r.lat, z = 100.0;
            t.transform_point(x, y, z);
            const double d = epsg_rows::metres_apart(y, x, answers[i][2], answers[i][1]);
            if (t.status() == 0 && d < 0.001 && std::abs(z - answers[i][3]) < 0.001)
                ++to_twin;
            else if (failures.size() < 4000)
                failures += std::to_string(r.code) + " -> " + std::to_string(r.twin) + ": status " +
                            std::to_string(t.status()) + " [" + t.refusal_text() + "] " + std::to_string(d) + " m\n";
        }
        crs_transformation by_twin(dataset(), nullptr, &two, &wgs84, 0);
        double x2 = r.lon, y2 = r.lat, z2 = 100.0;
        by_twin.transform_point(x2, y2, z2);
        if (by_twin.status() != 0)
        {
            ++twin_refused;
            continue;
        }
        crs_transformation t(dataset(), nullptr, &three, &wgs84, 0);
        double x = r.lon, y = r.lat, z = 100.0;
        t.transform_point(x, y, z);
        const double d = to_wgs84[i].size() < 4 ? NAN : epsg_rows::metres_apart(y, x, to_wgs84[i][2], to_wgs84[i][1]);
        if (t.status() == 0 && d < 0.001)
            ++to_wgs84_agreeing;
        else if (t.status() == 0 && apart.count({r.twin, 4326}) != 0)
            ++listed;
        else if (failures.size() < 4000)
            failures += std::to_string(r.code) + " -> 4326: status " + std::to_string(t.status()) + " [" +
                        t.refusal_text() + "] " + std::to_string(d) + " m from PROJ's answer\n";
    }
    std::printf("%d geographic 3D systems: to their twin as PROJ %d; to WGS 84 as PROJ %d, apart as their twin's "
                "listed pair %d (%d twins refused to WGS 84)\n",
                compared, to_twin, to_wgs84_agreeing, listed, twin_refused);
    EXPECT_GT(compared, 150);
    EXPECT_EQ(failures, "");
}
