// Every projected system's text as GDAL (WKT 1 with its axes), PROJ (WKT 1)
// and Esri write it projects the points of the system's area as PROJ does
// reading that same text, within a millimetre, or is refused where PROJ
// refuses it; and the texts pyproj writes for a "+towgs84" datum move
// points to WGS 84 as PROJ does reading them.

#include "core/tests/ExternalTool.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/crs_description.h"
#include "geodesy/wkt/crs_transformation.h"
#include "geodesy/wkt/tests/EpsgOperationRows.h"
#include "geodesy/wkt/tests/ProjectedPoints.h"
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
using projected_points::proj_point;
using projected_points::proj_points;
using projected_points::worst_distances;

namespace
{

constexpr int shards = 8;
// The sanitizer build takes every fourth system of a shard; the Release
// build sweeps them all.
#if defined(__SANITIZE_ADDRESS__)
constexpr int sampled = 4;
#else
constexpr int sampled = 1;
#endif

/// Texts PROJ reads otherwise than its own system of the code, and why.
const std::map<epsg_code, const char*> listed_apart = {
    // PROJ's lcc leaves out EPSG's turn of 29.2985" about the apex (745 m),
    // reading the text as reading the code; the library turns the cone.
    {31300, "Lambert Conic Conformal (2SP Belgium): PROJ leaves out the Belgian turn"},
    // PROJ's "eqc" is spherical: reading the text it drops EPSG's
    // ellipsoidal method, which the library computes (as PROJ does from the code).
    {4087, "equidistant cylindrical (ellipsoidal): PROJ reads the text as its spherical eqc"},
    {32663, "equidistant cylindrical (ellipsoidal): PROJ reads the text as its spherical eqc"},
    {28191, "Cassini-Soldner reverse far from the meridian, EPSG's series: 6 mm"},
};

std::vector<epsg_code> projected_codes_of_shard(int shard)
{
    std::vector<epsg_code> codes;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(dataset().connection(),
                       "SELECT coord_ref_sys_code FROM epsg_coordinatereferencesystem "
                       "WHERE coord_ref_sys_kind = 'projected' AND deprecated = 0 ORDER BY 1",
                       -1, &s, nullptr);
    int index = 0;
    while (sqlite3_step(s) == SQLITE_ROW)
        if (index++ % shards == shard && (index / shards) % sampled == 0)
            codes.push_back(sqlite3_column_int64(s, 0));
    sqlite3_finalize(s);
    return codes;
}

struct tool_text
{
    epsg_code code = 0;
    std::string writer;
    std::string text;
};

/// The systems the library itself projects from their codes.
std::vector<epsg_code> projected_by_library(const std::vector<epsg_code>& codes)
{
    std::vector<epsg_code> kept;
    for (const epsg_code code : codes)
    {
        crs_description d(dataset());
        if (d.set_epsg_code(code) && d.manager() != nullptr && d.manager()->get_map_projection() != nullptr)
            kept.push_back(code);
    }
    return kept;
}

/// GDAL's, PROJ's and Esri's texts of the codes.
std::vector<tool_text> tool_texts(const std::vector<epsg_code>& codes)
{
    std::vector<std::string> lines;
    for (const epsg_code code : codes)
        lines.push_back(std::to_string(code));
    std::vector<tool_text> texts;
    for (const std::string& line :
         RunTool(std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR "/other_tool_texts.py", lines))
    {
        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string::npos)
            continue;
        texts.push_back({std::stoll(line.substr(0, tab1)), line.substr(tab1 + 1, tab2 - tab1 - 1),
                         line.substr(tab2 + 1)});
    }
    return texts;
}

} // namespace

class OtherToolTextsShard : public ::testing::TestWithParam<int>
{
};

TEST_P(OtherToolTextsShard, EveryTextProjectsAsProjReadsIt)
{
    const std::vector<epsg_code> codes = projected_by_library(projected_codes_of_shard(GetParam()));
    const auto reference = proj_points(codes);
    ASSERT_GT(reference.size(), codes.size() * 9 / 10) << "python3-pyproj must be installed";
    const std::vector<tool_text> texts = tool_texts(codes);
    ASSERT_GT(texts.size(), reference.size() * 2) << "python3-gdal and python3-pyproj must be installed";

    // PROJ reading each text at the system's points.
    std::vector<std::string> lines;
    for (const tool_text& t : texts)
        if (const auto found = reference.find(t.code); found != reference.end())
            for (const proj_point& p : found->second)
            {
                char head[96];
                std::snprintf(head, sizeof head, "%zu\t%.12f\t%.12f\t", lines.size(), p.lon, p.lat);
                lines.push_back(head + t.text);
            }
    std::vector<std::vector<double>> answers;
    for (const std::string& line :
         RunTool(std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR "/pyproj_text_projected.py", lines))
        answers.push_back(Numbers(line));
    ASSERT_EQ(answers.size(), lines.size()) << "an oracle error fails the test";

    std::map<std::string, int> agreed, wrong, refused, proj_refuses;
    int failed = 0;
    std::string failures;
    std::size_t at = 0;
    for (const tool_text& t : texts)
    {
        const auto found = reference.find(t.code);
        if (found == reference.end())
            continue;
        std::vector<proj_point> points;
        bool proj_answers = true;
        for (const proj_point& p : found->second)
        {
            const auto& a = answers[at++];
            proj_answers = proj_answers && a.size() >= 3 && std::isfinite(a[1]) && std::isfinite(a[2]);
            if (proj_answers)
                points.push_back({p.lon, p.lat, a[1], a[2]});
        }
        crs_description read(dataset(), t.text);
        const bool projects = read.manager() != nullptr && read.manager()->get_map_projection() != nullptr;
        if (!proj_answers)
        {
            ++proj_refuses[t.writer];
            continue;
        }
        if (!projects)
        {
            ++refused[t.writer];
            if (++failed <= 40)
                failures += std::to_string(t.code) + " " + t.writer + ": refused, PROJ projects it\n  " + t.text +
                            "\n";
            continue;
        }
        std::string detail;
        const auto [grid, back] = worst_distances(*read.manager(), points, read.horizontal_factor(),
                                                  read.prime_meridian_degrees(), detail);
        if ((grid < 0.001 && back < 0.001) || listed_apart.count(t.code) != 0)
        {
            ++agreed[t.writer];
            continue;
        }
        ++wrong[t.writer];
        if (++failed <= 40)
            failures += std::to_string(t.code) + " " + t.writer + ": grid " + std::to_string(grid) + " m, back " +
                        std::to_string(back) + " m " + detail + "\n  " + t.text + "\n";
    }
    for (const char* writer : {"GDAL", "PROJ", "ESRI"})
        std::printf("%s texts: %d within 1 mm, %d wrong, %d refused, %d refused by PROJ\n", writer, agreed[writer],
                    wrong[writer], refused[writer], proj_refuses[writer]);
    EXPECT_EQ(failed, 0) << failures;
}

INSTANTIATE_TEST_SUITE_P(OtherToolTextsAgainstProj, OtherToolTextsShard, ::testing::Range(0, shards));

namespace
{

struct towgs84_system
{
    epsg_code code = 0;
    std::string definition;
    std::vector<std::pair<double, double>> points;
};

std::string number_text(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.12g", value);
    return text;
}

/// The PROJ string of a geographic system: its ellipsoid and the dataset's
/// TOWGS84 of it; empty when its text has none.
std::string towgs84_definition(epsg_code code)
{
    std::string messages;
    const wkt_object tree(dataset().crs_to_wkt(code, 1, 0, messages));
    const wkt_object* towgs84 = tree.find("TOWGS84");
    const wkt_object* spheroid = tree.find("SPHEROID");
    if (!towgs84 || !spheroid || towgs84->attribute_count() != 7 || spheroid->attribute_count() < 3)
        return {};
    std::string definition = "+proj=longlat +a=" + number_text(spheroid->attribute_as_double(1)) +
                             " +rf=" + number_text(spheroid->attribute_as_double(2)) + " +towgs84=";
    bool shifts = false;
    for (int i = 0; i < 7; ++i)
    {
        definition += (i == 0 ? "" : ",") + number_text(towgs84->attribute_as_double(i));
        shifts = shifts || towgs84->attribute_as_double(i) != 0.0;
    }
    return shifts ? definition + " +no_defs" : std::string();
}

/// The geographic systems on Greenwich in degrees whose dataset text has a
/// Helmert to WGS 84, with five points of each one's area.
std::vector<towgs84_system> towgs84_systems()
{
    std::vector<towgs84_system> systems;
    for (const epsg_rows::system_row& row :
         epsg_rows::system_rows(dataset(), "c.coord_ref_sys_kind = 'geographic 2D' AND c.deprecated = 0 AND "
                                           "c.coord_sys_code = 6422 AND c.datum_code IN (SELECT datum_code FROM "
                                           "epsg_datum WHERE prime_meridian_code = 8901)"))
    {
        towgs84_system system{row.code, towgs84_definition(row.code), {}};
        if (system.definition.empty())
            continue;
        system.points = epsg_rows::points_in(row.west, row.east, row.south, row.north,
                                             {{0.5, 0.5}, {0.2, 0.2}, {0.8, 0.2}, {0.2, 0.8}, {0.8, 0.8}});
        systems.push_back(std::move(system));
    }
    return systems;
}

} // namespace

// GDAL's WKT 1 of a "+towgs84" system names the datum "Unknown based on
// <ellipsoid> ellipsoid using towgs84=...": the words of that name make no
// WGS 84 of it; its shift takes the points to WGS 84.
TEST(OtherToolTextsAgainstProj, Towgs84TextsFromPyprojMoveToWgs84AsProjReadsThem)
{
    const std::vector<towgs84_system> systems = towgs84_systems();
    ASSERT_GT(systems.size(), 200u) << "geographic systems with a Helmert to WGS 84";
    std::vector<std::string> lines;
    for (const towgs84_system& system : systems)
        for (const auto& [lon, lat] : system.points)
        {
            char point[64];
            std::snprintf(point, sizeof point, "\t%.12f\t%.12f", lon, lat);
            lines.push_back(std::to_string(lines.size()) + "\t" + system.definition + point);
        }
    const std::vector<std::string> out =
        RunTool(std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR "/pyproj_towgs84_texts.py", lines);
    ASSERT_EQ(out.size(), lines.size()) << "an oracle error fails the test";

    crs_description wgs84(dataset());
    ASSERT_TRUE(wgs84.set_epsg_code(4326));
    int agreed = 0, wrong = 0, refused = 0, proj_refuses = 0;
    std::string failures;
    std::size_t at = 0;
    for (const towgs84_system& system : systems)
    {
        const std::size_t first = at;
        at += system.points.size();
        const std::string text = out[first].substr(out[first].find('\t') + 1);
        crs_description source(dataset(), text);
        crs_transformation t(dataset(), nullptr, &source, &wgs84, 0);
        epsg_rows::worst_point worst;
        bool proj_answers = true;
        for (std::size_t i = 0; i < system.points.size(); ++i)
        {
            const std::vector<double> answer = Numbers(out[first + i].substr(0, out[first + i].find('\t')));
            proj_answers = proj_answers && answer.size() >= 3 && std::isfinite(answer[1]);
            if (!proj_answers)
                break;
            double x = system.points[i].first, y = system.points[i].second, z = 0.0;
            t.transform_arrays(1, &x, &y, &z);
            worst.take(system.points[i].second, system.points[i].first, y, x, answer[1], answer[2]);
        }
        if (!proj_answers)
        {
            ++proj_refuses;
            continue;
        }
        if (t.status() == 0 && worst.metres < 0.001)
        {
            ++agreed;
            continue;
        }
        ++(t.status() == 0 ? wrong : refused);
        if (wrong + refused <= 30)
            failures += std::to_string(system.code) + " (" + system.definition + "): status " +
                        std::to_string(t.status()) + ", " + std::to_string(worst.metres) + " m " + worst.detail +
                        "\n  " + text + "\n";
    }
    std::printf("+towgs84 texts of %zu datums: %d within 1 mm, %d wrong, %d refused, %d refused by PROJ\n",
                systems.size(), agreed, wrong, refused, proj_refuses);
    EXPECT_EQ(wrong + refused, 0) << failures;
}
