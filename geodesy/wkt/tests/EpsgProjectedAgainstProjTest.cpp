// Every projected system of the dataset whose method the projection factory
// knows projects five points of its area of use like PROJ, forward and
// back, within a millimetre; the few that do not are listed with the reason.
// The system's text as the library writes it, and the dataset's text of it,
// read back by the library and by PROJ, project the same points alike.

#include "core/tests/ExternalTool.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/crs_description.h"
#include "geodesy/wkt/crs_transformation.h"
#include "geodesy/wkt/wkt_builder.h"
#include "geodesy/wkt/wkt_writer.h"
#include "geodesy/wkt/tests/ProjectedPoints.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;
using projected_points::proj_point;
using projected_points::proj_points;
using projected_points::worst_distances;

namespace
{

epsg_dataset& dataset()
{
    static epsg_dataset instance(KVE_EPSG_DATASET);
    return instance;
}

/// Systems that part from PROJ by more than a millimetre, and why.
const std::map<epsg_code, const char*> listed_apart = {
    // Belgian Lambert 72 (EPSG:31300) follows the 1972 rule of its own
    // class (the "Belgium" form of the method); PROJ writes the plain
    // two-parallel Lambert for it.
    {31300, "Lambert Conic Conformal (2SP Belgium): PROJ drops the Belgian adjustment"},
    // Equidistant cylindrical on the ellipsoid: PROJ computes its meridian
    // distance by a series of its own, EPSG's formula by another.
    {4087, "equidistant cylindrical (ellipsoidal): PROJ's meridian series"},
    {32663, "equidistant cylindrical (ellipsoidal): PROJ's meridian series"},
    // Plate carree of a geographic system: PROJ takes degrees for metres.
    {32662, "plate carree: PROJ's eqc on the sphere of the semi-major axis"},
    {28191, "Cassini-Soldner reverse far from the meridian, EPSG's series: 6 mm"},
};

/// Every projected system that is not deprecated, with its base.
std::map<epsg_code, epsg_code> projected_codes()
{
    std::map<epsg_code, epsg_code> codes;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(dataset().connection(),
                       "SELECT coord_ref_sys_code, source_geogcrs_code FROM epsg_coordinatereferencesystem "
                       "WHERE coord_ref_sys_kind = 'projected' AND deprecated = 0",
                       -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        codes[sqlite3_column_int64(s, 0)] = sqlite3_column_int64(s, 1);
    sqlite3_finalize(s);
    return codes;
}

} // namespace

/// One of four shards of the systems (every fourth code), so that the
/// shards run side by side.
class EpsgProjectedShard : public ::testing::TestWithParam<int>
{
};

TEST_P(EpsgProjectedShard, FivePointsOfEveryProjectedSystemWithinAMillimetre)
{
    const std::map<epsg_code, epsg_code> all = projected_codes();
    ASSERT_GT(all.size(), 4000u);
    std::map<epsg_code, epsg_code> codes;
    std::vector<epsg_code> list;
    int index = 0;
    for (const auto& entry : all)
        if (index++ % 4 == GetParam())
        {
            codes.insert(entry);
            list.push_back(entry.first);
        }
    const auto reference = proj_points(list);
    ASSERT_GT(reference.size(), codes.size() * 9 / 10) << "python3-pyproj must be installed";

    int compared = 0, failed = 0, unknown_method = 0;
    std::string failures;
    std::map<epsg_code, std::string> listed_seen;
    for (const auto& [code, base] : codes)
    {
        (void)base;
        const auto found = reference.find(code);
        if (found == reference.end())
            continue;
        crs_description target(dataset());
        if (!target.set_epsg_code(code) || target.manager() == nullptr ||
            target.manager()->get_map_projection() == nullptr)
        {
            ++unknown_method;
            continue;
        }
        std::string detail;
        const auto [grid, geographic] =
            worst_distances(*target.manager(), found->second, target.horizontal_factor(),
                            target.prime_meridian_degrees(), detail);
        ++compared;
        const bool agrees = grid < 0.001 && geographic < 0.001;
        if (const auto listed = listed_apart.find(code); listed != listed_apart.end())
        {
            listed_seen[code] = agrees ? "agrees" : detail;
            continue;
        }
        if (!agrees && ++failed <= 40)
            failures += std::to_string(code) + ": grid " + std::to_string(grid) + " m, back " +
                        std::to_string(geographic) + " m " + detail + "\n";
    }
    EXPECT_GT(compared, static_cast<int>(codes.size() * 8 / 10)) << unknown_method << " without a projection";
    EXPECT_EQ(failed, 0) << failures;
    for (const auto& [code, what] : listed_seen)
        RecordProperty("listed_" + std::to_string(code), what);
}

INSTANTIATE_TEST_SUITE_P(EpsgProjectedAgainstProj, EpsgProjectedShard, ::testing::Values(0, 1, 2, 3));

namespace
{

/// Texts that do not read back alike, and why.
const std::map<epsg_code, const char*> read_back_apart = {
    // The library's back-projection itself is 6 mm from the position there
    // (listed above), before the write as after it.
    {28191, "Cassini-Soldner reverse far from the meridian: 6 mm, the method's own"},
};

/// The points as the manager itself projects them, in the system's unit.
std::vector<proj_point> own_points(coordinate_manager& m, const std::vector<proj_point>& points,
                                   double metres_per_unit, double meridian)
{
    constexpr double radians = M_PI / 180.0;
    const std::string datum = m.get_survey_datum() ? m.get_survey_datum()->name() : std::string();
    std::vector<proj_point> own;
    for (const proj_point& p : points)
    {
        std::uint16_t status = 0;
        m.set_source({(p.lon - meridian) * radians, p.lat * radians, 0.0}, datum, kinds::geographic_radian);
        const xyz q = m.get_target(datum, m.native_kind(true), status);
        own.push_back({p.lon, p.lat, q.x / metres_per_unit, q.y / metres_per_unit});
    }
    return own;
}

/// PROJ's projection of each text at the points: "<index> <x> <y>" per line.
std::vector<std::vector<double>> proj_text_points(const std::vector<std::string>& lines)
{
    std::vector<std::vector<double>> answers;
    for (const std::string& line :
         RunTool(std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR "/pyproj_text_projected.py", lines))
        answers.push_back(Numbers(line));
    return answers;
}

} // namespace

class EpsgProjectedReadBackShard : public ::testing::TestWithParam<int>
{
};

TEST_P(EpsgProjectedReadBackShard, WrittenAndDatasetTextsReadBackAlikeInTheLibraryAndInProj)
{
    const std::map<epsg_code, epsg_code> all = projected_codes();
    std::vector<epsg_code> list;
    int index = 0;
    for (const auto& entry : all)
        if (index++ % 4 == GetParam())
            list.push_back(entry.first);
    const auto reference = proj_points(list);
    ASSERT_GT(reference.size(), list.size() * 9 / 10) << "python3-pyproj must be installed";

    struct system
    {
        epsg_code code;
        double metres_per_unit, meridian;
        std::string written, stored;
        const std::vector<proj_point>* points;
    };
    std::vector<system> systems;
    std::vector<std::string> lines;
    for (const epsg_code code : list)
    {
        const auto found = reference.find(code);
        crs_description d(dataset());
        if (found == reference.end() || !d.set_epsg_code(code) || d.manager() == nullptr ||
            d.manager()->get_map_projection() == nullptr)
            continue;
        std::string messages;
        system s{code, d.horizontal_factor(), d.prime_meridian_degrees(),
                 wkt_writer().coordinate_manager_to_text(*d.manager(), false),
                 dataset().crs_to_wkt(code, 0, 0, messages), &found->second};
        for (const std::string* text : {&s.written, &s.stored})
            for (const proj_point& p : found->second)
            {
                char head[96];
                std::snprintf(head, sizeof head, "%zu\t%.12f\t%.12f\t", lines.size(), p.lon, p.lat);
                lines.push_back(head + *text);
            }
        systems.push_back(std::move(s));
    }
    const auto answers = proj_text_points(lines);
    ASSERT_EQ(answers.size(), lines.size());

    // Written text in the library, written text in PROJ, dataset text in PROJ.
    int agree[3] = {0, 0, 0}, failed = 0;
    std::string failures;
    std::map<epsg_code, std::string> listed_seen;
    std::size_t at = 0;
    for (const system& s : systems)
    {
        const std::vector<proj_point>& points = *s.points;
        // The library against its own projection of the system, PROJ
        // against its own of the code: a text reads back the same in each.
        std::string detail;
        coordinate_manager read;
        wkt_builder builder;
        double library = INFINITY;
        crs_description original(dataset());
        if (original.set_epsg_code(s.code) && builder.read_string(s.written, read, true) &&
            read.get_map_projection() != nullptr)
        {
            const std::vector<proj_point> own = own_points(*original.manager(), points, s.metres_per_unit, s.meridian);
            const auto [grid, back] = worst_distances(read, own, s.metres_per_unit, s.meridian, detail);
            library = std::max(grid, back);
        }
        double proj[2] = {0.0, 0.0};
        for (int text = 0; text < 2; ++text)
            for (const proj_point& p : points)
            {
                const auto& a = answers[at++];
                const double d = a.size() < 3 ? INFINITY : std::hypot(a[1] - p.x, a[2] - p.y) * s.metres_per_unit;
                proj[text] = std::isnan(d) ? INFINITY : std::max(proj[text], d);
            }
        const double worst[3] = {library, proj[0], proj[1]};
        bool all = true;
        for (int k = 0; k < 3; ++k)
        {
            agree[k] += worst[k] < 0.001 ? 1 : 0;
            all = all && worst[k] < 0.001;
        }
        if (read_back_apart.count(s.code) != 0)
        {
            listed_seen[s.code] = all ? "agrees" : "apart";
            continue;
        }
        if (!all && ++failed <= 40)
            failures += std::to_string(s.code) + ": written text in the library " + std::to_string(library) +
                        " m, in PROJ " + std::to_string(proj[0]) + " m; dataset text in PROJ " +
                        std::to_string(proj[1]) + " m " + detail + "\n";
    }
    std::printf("%zu projected systems: written text read back alike by the library %d, by PROJ %d; dataset "
                "text by PROJ %d\n",
                systems.size(), agree[0], agree[1], agree[2]);
    EXPECT_EQ(failed, 0) << failures;
    for (const auto& [code, what] : listed_seen)
        RecordProperty("read_back_listed_" + std::to_string(code), what);
}

INSTANTIATE_TEST_SUITE_P(EpsgProjectedAgainstProj, EpsgProjectedReadBackShard, ::testing::Values(0, 1, 2, 3));

// The Laborde grids (EPSG:8441, and 29701 on the Paris meridian in grads)
// read from the texts GDAL, PROJ and Esri write of them and from the
// dataset's text project the island's points as from their codes (which the
// shards hold to PROJ), and answer by pair as from their codes.
TEST(EpsgProjectedAgainstProj, LabordeGridsReadFromEveryTextAsFromTheirCodes)
{
    struct laborde_case
    {
        epsg_code code, base;
    };
    crs_description wgs84(dataset());
    ASSERT_TRUE(wgs84.set_epsg_code(4326));
    // Along the island from its south cape to its north one.
    const double points[][2] = {{45.2, -25.3}, {44.3, -21.0}, {47.5, -18.9}, {46.3, -15.8}, {49.2, -12.3}};
    for (const laborde_case& c : {laborde_case{8441, 4297}, laborde_case{29701, 4810}})
    {
        SCOPED_TRACE(c.code);
        crs_description code(dataset()), base(dataset());
        ASSERT_TRUE(code.set_epsg_code(c.code)) << code.error_text();
        ASSERT_TRUE(base.set_epsg_code(c.base)) << base.error_text();
        std::string messages;
        std::vector<std::string> texts{dataset().crs_to_wkt(c.code, 0, 0, messages)};
        for (const std::string& line :
             RunTool(std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR "/other_tool_texts.py",
                     {std::to_string(c.code)}))
            if (const std::size_t tab = line.find('\t', line.find('\t') + 1); tab != std::string::npos)
                texts.push_back(line.substr(tab + 1));
        EXPECT_GE(texts.size(), 4u) << "GDAL, PROJ and Esri write the Laborde grids";
        crs_transformation from_base(dataset(), nullptr, &base, &code, 0);
        crs_transformation to_wgs84(dataset(), nullptr, &code, &wgs84, 0);
        for (const std::string& text : texts)
        {
            SCOPED_TRACE(text);
            crs_description read(dataset(), text);
            ASSERT_TRUE(read.valid()) << read.error_text();
            crs_transformation read_from_base(dataset(), nullptr, &base, &read, 0);
            crs_transformation read_to_wgs84(dataset(), nullptr, &read, &wgs84, 0);
            for (const auto& [lon, lat] : points)
            {
                double x = (lon - base.prime_meridian_degrees()) / base.horizontal_factor() * M_PI / 180.0;
                double y = lat / base.horizontal_factor() * M_PI / 180.0, z = 25.0;
                double e = x, n = y, h = z, e2 = x, n2 = y, h2 = z;
                from_base.transform_point(e, n, h);
                read_from_base.transform_point(e2, n2, h2);
                ASSERT_EQ(from_base.status(), 0) << from_base.refusal_text();
                ASSERT_EQ(read_from_base.status(), 0) << read_from_base.refusal_text();
                EXPECT_NEAR(e2, e, 0.001);
                EXPECT_NEAR(n2, n, 0.001);
                double lon1 = e, lat1 = n, h1 = h, lon2 = e, lat2 = n, h3 = h;
                to_wgs84.transform_point(lon1, lat1, h1);
                read_to_wgs84.transform_point(lon2, lat2, h3);
                EXPECT_EQ(read_to_wgs84.status(), to_wgs84.status()) << read_to_wgs84.refusal_text();
                EXPECT_NEAR(lon2, lon1, 1e-8);
                EXPECT_NEAR(lat2, lat1, 1e-8);
            }
        }
    }
}

// Vanua Levu Grid (EPSG:3139) is hyperbolic Cassini-Soldner, from its code
// and from its text: at EPSG's worked example point the northing is
// 1336966.01 links, where plain Cassini gives 1336960.23; and by pair to
// WGS 84 as PROJ.
TEST(EpsgProjectedAgainstProj, VanuaLevuGridIsHyperbolicCassini)
{
    const double lon = 179 + 59 / 60.0 + 39.6115 / 3600, lat = -(16 + 50 / 60.0 + 29.2435 / 3600);
    std::string messages;
    const std::string text = dataset().crs_to_wkt(3139, 0, 0, messages);
    for (const bool from_text : {false, true})
    {
        SCOPED_TRACE(from_text ? text : "EPSG:3139");
        crs_description grid(dataset());
        ASSERT_TRUE(from_text ? grid.set_wkt(text) : grid.set_epsg_code(3139)) << grid.error_text();
        coordinate_manager& m = *grid.manager();
        const std::string datum = m.get_survey_datum()->name();
        std::uint16_t status = 0;
        m.set_source({lon * M_PI / 180.0, lat * M_PI / 180.0, 12.0}, datum, kinds::geographic_radian);
        const xyz en = m.get_target(datum, m.native_kind(true), status);
        // The manager's grid is in metres; EPSG gives links to 0.01 (2 mm).
        const double link = 0.201168;
        EXPECT_NEAR(en.x, 1601528.90 * link, 0.001);
        EXPECT_NEAR(en.y, 1336966.01 * link, 0.001);
        m.set_source(en, datum, m.native_kind(true));
        const xyz back = m.get_target(datum, kinds::geographic_radian, status);
        EXPECT_NEAR(back.x * 180.0 / M_PI, lon, 1e-10);
        EXPECT_NEAR(back.y * 180.0 / M_PI, lat, 1e-10);

        crs_description wgs84(dataset());
        ASSERT_TRUE(wgs84.set_epsg_code(4326));
        const auto answer = RunTool(std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR "/pyproj_pair_points.py",
                                    {"1\tEPSG:3139\tEPSG:4326\t1601528.90\t1336966.01\t0"});
        ASSERT_EQ(answer.size(), 1u) << "python3-pyproj must be installed";
        const auto numbers = Numbers(answer.front());
        ASSERT_GE(numbers.size(), 3u) << answer.front();
        const double expected[2] = {numbers[1], numbers[2]};
        crs_transformation t(dataset(), nullptr, &grid, &wgs84, 0);
        double x = 1601528.90, y = 1336966.01, z = 0.0;
        t.transform_point(x, y, z);
        ASSERT_EQ(t.status(), 0) << t.refusal_text();
        EXPECT_NEAR((x - expected[0]) * 111320 * std::cos(lat * M_PI / 180), 0, 0.001);
        EXPECT_NEAR((y - expected[1]) * 110574, 0, 0.001);
    }
}

// The zoned grid systems (EPSG:32600 and 32700, method 9824) are not PROJ's:
// each point is the UTM of its own zone, the zone number carried in the
// easting (3°E 50°N lies in zone 31: 31,500,000 m).
TEST(EpsgProjectedAgainstProj, ZonedGridSystemIsTheUtmOfEachZone)
{
    struct zoned_case
    {
        epsg_code code;
        double lon, lat;
        int zone;
        const char* hemisphere;
    };
    for (const zoned_case& c : {zoned_case{32600, 3.0, 50.0, 31, ""}, zoned_case{32600, -177.5, 10.0, 1, ""},
                                zoned_case{32600, 179.9, 70.0, 60, ""}, zoned_case{32700, 10.0, -30.0, 32, " +south"},
                                zoned_case{32700, -70.2, -45.0, 19, " +south"}})
    {
        SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.lon) + " " + std::to_string(c.lat));
        char input[64];
        std::snprintf(input, sizeof input, "%.6f %.6f", c.lon, c.lat);
        const auto out = RunTool("cs2cs -f %.6f +proj=longlat +datum=WGS84 +to +proj=utm +zone=" +
                                     std::to_string(c.zone) + c.hemisphere + " +datum=WGS84",
                                 {input});
        ASSERT_EQ(out.size(), 1u) << "cs2cs (proj-bin) must be installed";
        const auto utm = Numbers(out.front());
        ASSERT_GE(utm.size(), 2u) << out.front();

        crs_description zoned(dataset());
        ASSERT_TRUE(zoned.set_epsg_code(c.code)) << zoned.error_text();
        coordinate_manager& m = *zoned.manager();
        const std::string datum = m.get_survey_datum()->name();
        std::uint16_t status = 0;
        m.set_source({c.lon * M_PI / 180.0, c.lat * M_PI / 180.0, 0.0}, datum, kinds::geographic_radian);
        const xyz grid = m.get_target(datum, m.native_kind(true), status);
        EXPECT_NEAR(grid.x, c.zone * 1000000.0 + utm[0], 0.001);
        EXPECT_NEAR(grid.y, utm[1], 0.001);
        m.set_source(grid, datum, m.native_kind(true));
        const xyz back = m.get_target(datum, kinds::geographic_radian, status);
        EXPECT_NEAR(back.x * 180.0 / M_PI, c.lon, 1e-9);
        EXPECT_NEAR(back.y * 180.0 / M_PI, c.lat, 1e-9);
    }
}
