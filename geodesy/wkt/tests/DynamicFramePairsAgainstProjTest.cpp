// GNSS positions labelled with the frame they were computed in (a WGS 84
// realisation, an ITRF or IGS frame) taken by pair into the national frames
// a survey is delivered in, at the coordinates' epoch, against PROJ by pair
// at the same epoch: within 1 mm in position, and in height where the
// target holds ellipsoidal heights, or refused naming a reason.

#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/crs_description.h"
#include "geodesy/wkt/crs_transformation.h"
#include "geodesy/wkt/tests/EpsgOperationRows.h"
#include "geodesy/wkt/tests/PairPointsAgainstProj.h"
#include "geodesy/wkt/tests/ShiftFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <sstream>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;
using epsg_rows::dataset;
using pair_points::pair_point;

namespace
{

const char* const list_file = "dynamic_pairs_apart_from_proj.txt";

struct pair_at
{
    epsg_code source, target;
    double lon, lat, height;
};

/// Each pair at each epoch, the library given the epoch as PROJ is.
std::vector<pair_point> at_epochs(const std::vector<pair_at>& pairs, std::initializer_list<double> epochs)
{
    std::vector<pair_point> points;
    for (const double epoch : epochs)
        for (const pair_at& p : pairs)
        {
            points.push_back({p.source, p.target, p.lon, p.lat, p.height, epoch, true});
        }
    return points;
}

} // namespace

// A WGS 84 realisation goes to a national frame through its own link to
// ITRF (WGS 84 (G2139) to ITRF2014 (1)) and the time-dependent ITRF to
// national frame transformation, as PROJ chains them; before, such pairs
// passed the points unchanged (0.5 to 3.8 m off, heights 1.2 m) or were
// refused (G2139 to GDA2020), the ensemble relatives of both ends taken for
// one WGS 84.
TEST(DynamicFramePairsAgainstProj, ARealisationReachesANationalFrameThroughItsLinkToItrf)
{
    KveTest::ShiftFolder grids;
    const std::vector<pair_at> pairs = {
        {9754, 6319, -95.0, 35.0, 50.0}, {6319, 9754, -95.0, 35.0, 50.0}, {9754, 6346, -81.0, 35.0, 50.0},
        {9755, 6318, -95.0, 35.0, 0.0},  {9754, 4939, 147.0, -35.0, 50.0}, {4939, 9754, 147.0, -35.0, 50.0},
        {9754, 7931, 10.0, 50.0, 50.0},  {7931, 9754, 10.0, 50.0, 50.0},   {9754, 7843, 147.0, -35.0, 0.0},
        {7843, 9754, 147.0, -35.0, 0.0}, {9755, 7844, 147.0, -35.0, 0.0},  {7665, 6319, -120.0, 40.0, 300.0},
        // West of the antimeridian, on a zone whose area ends at it.
        {9755, 6329, 177.0, 52.295, 0.0}, {7665, 6329, 177.0, 52.295, 50.0}, {9057, 6328, 170.83, 52.645, 0.0},
    };
    const pair_points::tally t = pair_points::check(at_epochs(pairs, {2010.0, 2024.0}), list_file, false);
    pair_points::print("WGS 84 realisations to national frames", t);
    EXPECT_EQ(t.agreeing, t.points) << t.failures;

    // The pair says it depends on time and names its way.
    crs_description from(dataset()), to(dataset());
    ASSERT_TRUE(from.set_epsg_code(9754) && to.set_epsg_code(6319));
    crs_transformation pair(dataset(), nullptr, &from, &to, 0);
    pair.set_epoch(2024.0);
    double x = -95.0, y = 35.0, z = 50.0;
    pair.transform_point(x, y, z);
    EXPECT_TRUE(pair.time_dependent());
    EXPECT_NE(pair.transformation_text().find("ITRF2014"), std::string::npos) << pair.transformation_text();
}

// Between two ensemble-level ends (WGS 84, NAD83, ETRS89 as ensembles or
// systems of the WGS 84 equivalent set) the points stay as they are, as
// PROJ's null operations leave them; a realisation and its own ensemble too.
TEST(DynamicFramePairsAgainstProj, EnsembleLevelEndsStayAsTheyAre)
{
    KveTest::ShiftFolder grids;
    const std::vector<pair_at> pairs = {
        {4979, 4258, 10.0, 50.0, 50.0}, {4326, 4269, -95.0, 35.0, 0.0}, {9754, 4979, -95.0, 35.0, 50.0},
        {4979, 9754, 147.0, -35.0, 50.0}, {7931, 4937, 10.0, 50.0, 50.0}};
    const pair_points::tally t = pair_points::check(at_epochs(pairs, {2024.0}), list_file, false);
    pair_points::print("ensemble-level ends", t);
    EXPECT_EQ(t.agreeing, t.points) << t.failures;
}

// A frame's geographic 2D system reaches a national frame as its 3D twin
// does, at height 0 and the height carried (ITRF2014 to NAD83(2011), ITRF2020
// through ITRF2014 to GDA2020); before, refused ("No datum shift is known").
TEST(DynamicFramePairsAgainstProj, AFramesGeographic2dSystemAnswersAsIts3dTwin)
{
    KveTest::ShiftFolder grids;
    const std::vector<pair_at> pairs = {
        {9000, 6318, -95.0, 35.0, 0.0},  {6318, 9000, -95.0, 35.0, 0.0}, {9000, 7844, 147.0, -35.0, 0.0},
        {8999, 6318, -95.0, 35.0, 0.0},  {9990, 7844, 147.0, -35.0, 0.0}, {9000, 6346, -81.0, 35.0, 0.0},
        {9000, 6319, -120.0, 40.0, 0.0}, {7844, 9990, 133.0, -25.0, 0.0}};
    const pair_points::tally t = pair_points::check(at_epochs(pairs, {2012.0, 2026.0}), list_file, false);
    pair_points::print("frames' 2D systems to national frames", t);
    EXPECT_EQ(t.agreeing, t.points) << t.failures;
}

// A shift across the antimeridian gives the longitude in (-180, 180], as
// PROJ gives it: the time-dependent transformation, a realisation's road
// and a Helmert, both ways. Before, 180.000005 where PROJ gives -179.999995.
TEST(DynamicFramePairsAgainstProj, LongitudesAcrossTheAntimeridianAsProjGivesThem)
{
    KveTest::ShiftFolder grids;
    const std::vector<pair_at> pairs = {
        {7912, 6319, 179.99999, 51.8, 10.0}, {7912, 6319, -179.99999, 51.8, 10.0}, {9755, 6318, 179.99999, 51.8, 0.0},
        {6318, 9000, -179.99999, 51.8, 0.0}, {6319, 7912, 179.999995, 51.8, 10.0}};
    std::vector<pair_point> points = at_epochs(pairs, {2020.0});
    // A Helmert, and zones' points beyond the antimeridian (179.9999 W on
    // zone 60N, 179.9999 E on zone 1N) to a frame.
    const std::vector<pair_point> more = {{4326, 4720, 179.99999, -16.5, 0.0},
                                          {4720, 4326, -179.99999, -16.5, 0.0},
                                          {6329, 7912, 706852.8988, 5743051.6150, 10.0, 2020.0, true, -179.9999, 51.8},
                                          {6330, 9000, 293147.1012, 5743051.6150, 0.0, 2020.0, true, 179.9999, 51.8},
                                          {6329, 6318, 706852.8988, 5743051.6150, 0.0, 0.0, false, -179.9999, 51.8}};
    points.insert(points.end(), more.begin(), more.end());
    const pair_points::tally t = pair_points::check(points, list_file, false);
    pair_points::print("across the antimeridian", t);
    EXPECT_EQ(t.agreeing, t.points) << t.failures;
    EXPECT_EQ(t.failures, "");
}

// A 3D pair is not served by a chain whose geographic 2D leg keeps the
// height where a chain of 3D legs holds the point: ITRF2008 and ITRF2005 to
// GDA2020 through ITRF2014, as PROJ, not through GDA94 (8.5 to 11.4 cm off
// in height before).
TEST(DynamicFramePairsAgainstProj, AThreeDimensionalPairTakesTheChainThatMovesTheHeight)
{
    KveTest::ShiftFolder grids;
    const std::vector<pair_at> pairs = {{7911, 7843, 147.0, -35.0, 0.0},   {7843, 7911, 147.0, -35.0, 0.0},
                                        {7910, 7843, 147.0, -35.0, 0.0},   {7843, 7910, 133.0, -25.0, 200.0},
                                        {7911, 7843, 115.86, -31.95, 20.0}};
    const pair_points::tally t = pair_points::check(at_epochs(pairs, {2020.0, 2026.5}), list_file, false);
    pair_points::print("earlier frames to GDA2020", t);
    EXPECT_EQ(t.agreeing, t.points) << t.failures;
}

// An ITRF frame reaches ETRS89 through the ETRF its time-dependent
// transformation reaches and that ETRF's place in the ETRS89 ensemble, as
// PROJ chains them: ITRF2014 through ETRF2014 (2), ITRF2008 and ITRF2000
// through ETRF2014, ITRF97 and older through their own ETRF; geographic 2D,
// 3D and projected ends, both ways, across Europe and at epochs about the
// ETRF's. A frame PROJ takes only its ballpark for (ITRF2020) stays
// refused with a reason. Before, all refused ("No datum shift is known
// between ITRF2014 and ETRS89").
TEST(DynamicFramePairsAgainstProj, AnItrfFrameReachesEtrs89ThroughItsEtrf)
{
    KveTest::ShiftFolder grids;
    struct place
    {
        double lon, lat;
    };
    const place places[] = {{10.0, 50.0}, {-4.0, 40.0}, {25.0, 62.0}, {23.5, 38.0}, {-8.5, 41.0}};
    // (a pair's points one after another: they share its set-up)
    std::vector<pair_at> pairs;
    const auto add = [&](epsg_code source, epsg_code target, double height) {
        for (const place& p : places)
            pairs.push_back({source, target, p.lon, p.lat, height});
    };
    for (const epsg_code frame : {7912, 7911, 7909, 7908, 7904, 9989})
        add(frame, 4937, 120.0);
    add(4937, 7912, -35.0);
    add(9000, 4258, 0.0);
    add(4258, 9000, 0.0);
    add(7912, 4258, 80.0);
    add(7912, 3035, 80.0);
    pairs.push_back({7912, 25832, 9.0, 48.5, 300.0});
    std::vector<pair_point> points = at_epochs(pairs, {2005.0, 2024.0});
    // From the ETRS89 grids: the projected source's points from cs2cs
    // EPSG:4258 EPSG:25832 and EPSG:3035.
    const std::vector<pair_point> projected = {
        {25832, 7912, 500000.0, 5371875.5767, 0.0, 2010.0, true, 9.0, 48.5},
        {25832, 7912, 631090.8762, 5985372.9853, 0.0, 2027.0, true, 11.0, 54.0},
        {3035, 7911, 1988952.5358, 3126846.0146, 0.0, 2021.0, true, -4.0, 40.0}};
    points.insert(points.end(), projected.begin(), projected.end());
    const pair_points::tally t = pair_points::check(points, list_file, false);
    pair_points::print("ITRF frames to and from ETRS89", t);
    EXPECT_EQ(t.agreeing + t.refused_ballpark, t.points) << t.failures;
    EXPECT_EQ(t.refused_ballpark, 2 * 5) << t.failures; // ITRF2020
    EXPECT_EQ(t.failures, "");

    // The pair depends on time and names the ETRF's transformation.
    crs_description from(dataset()), to(dataset());
    ASSERT_TRUE(from.set_epsg_code(7912) && to.set_epsg_code(4937));
    crs_transformation pair(dataset(), nullptr, &from, &to, 0);
    pair.set_epoch(2020.0);
    double x = 10.0, y = 50.0, z = 100.0;
    pair.transform_point(x, y, z);
    EXPECT_EQ(pair.status(), 0) << pair.refusal_text();
    EXPECT_TRUE(pair.time_dependent());
    EXPECT_NE(pair.transformation_text().find("ETRF2014"), std::string::npos) << pair.transformation_text();
}

namespace
{

// The sweep in shards; CTest takes every `sample`th pair of the sweep (a
// few seconds), scripts/pairs-against-proj.sh every pair
// (KVE_DYNAMIC_PAIRS_SAMPLE=1).
constexpr std::size_t shards = 8;

std::size_t sample()
{
    const char* given = std::getenv("KVE_DYNAMIC_PAIRS_SAMPLE");
    const long value = given ? std::atol(given) : 0;
#ifdef __SANITIZE_ADDRESS__
    return value > 0 ? std::size_t(value) : 700;
#else
    return value > 0 ? std::size_t(value) : 400;
#endif
}

const char* const dynamic_datums =
    "(SELECT datum_code FROM epsg_datum WHERE datum_name LIKE 'International Terrestrial%' OR "
    "datum_name LIKE 'IGS%' OR datum_code IN "
    "(SELECT member_code FROM epsg_datumensemblemember WHERE ensemble_code = 6326))";

/// The WGS 84 realisations and the ITRF and IGS frames, geographic 2D and 3D.
std::vector<epsg_rows::system_row> dynamic_systems()
{
    return epsg_rows::system_rows(dataset(), std::string("c.coord_ref_sys_kind IN ('geographic 2D', 'geographic 3D') "
                                                         "AND c.deprecated = 0 AND c.datum_code IN ") +
                                                 dynamic_datums);
}

/// The geographic 2D and 3D systems of the datums a time-dependent
/// transformation links to a dynamic frame, and of those datums' ensembles
/// (ETRS89 of the ETRFs), and the first two projected systems on each of
/// those geographic 2D ones.
std::vector<epsg_rows::system_row> linked_systems()
{
    const std::string linked =
        std::string("(WITH td AS (SELECT cs.datum_code AS a, ct.datum_code AS b FROM epsg_coordoperation o "
                    "JOIN epsg_coordinatereferencesystem cs ON cs.coord_ref_sys_code = o.source_crs_code "
                    "JOIN epsg_coordinatereferencesystem ct ON ct.coord_ref_sys_code = o.target_crs_code "
                    "WHERE o.deprecated = 0 AND o.coord_op_method_code IN (1053, 1054, 1056, 1057)), "
                    "direct AS (SELECT b AS d FROM td WHERE a IN ") +
        dynamic_datums + " UNION SELECT a FROM td WHERE b IN " + dynamic_datums +
        ") SELECT d FROM direct UNION SELECT ensemble_code FROM epsg_datumensemblemember "
        "WHERE member_code IN (SELECT d FROM direct))";
    auto rows = epsg_rows::system_rows(dataset(), "c.coord_ref_sys_kind IN ('geographic 2D', 'geographic 3D') AND "
                                                  "c.deprecated = 0 AND c.datum_code NOT IN " +
                                                      std::string(dynamic_datums) + " AND c.datum_code IN " + linked);
    const auto projected = epsg_rows::system_rows(
        dataset(), "c.coord_ref_sys_kind = 'projected' AND c.deprecated = 0 AND c.coord_ref_sys_code IN "
                   "(SELECT p.coord_ref_sys_code FROM epsg_coordinatereferencesystem p "
                   "JOIN epsg_coordinatereferencesystem g ON g.coord_ref_sys_code = p.source_geogcrs_code "
                   "WHERE p.deprecated = 0 AND g.datum_code IN " + linked +
                   " AND g.datum_code NOT IN " + std::string(dynamic_datums) + " AND p.coord_ref_sys_code IN "
                   "(SELECT q.coord_ref_sys_code FROM epsg_coordinatereferencesystem q WHERE "
                   "q.source_geogcrs_code = g.coord_ref_sys_code AND q.deprecated = 0 AND q.coord_ref_sys_kind = 'projected' "
                   "ORDER BY q.coord_ref_sys_code LIMIT 2))");
    rows.insert(rows.end(), projected.begin(), projected.end());
    return rows;
}

struct sweep_pair
{
    epsg_code source, target;
    /// The linked system's area: the places of the pair.
    const epsg_rows::system_row* area;
    bool source_projected;
};

} // namespace

class DynamicFramePairsShard : public ::testing::TestWithParam<std::size_t>
{
};

// Every WGS 84 realisation and ITRF or IGS frame to and from every system of
// a datum a time-dependent transformation links (geographic 2D and 3D, and
// projected ones on them), at three epochs and two places of the linked
// system's area: within 1 mm of PROJ at that epoch, in height where both
// ends hold ellipsoidal heights (a geographic 2D source's height is
// carried), or refused naming a reason; no point off with status OK, but
// in a pair listed apart from PROJ with its reason. The points refused
// where PROJ answers are printed with their reasons (PROJ chains three
// transformations, ITRF91 through ITRF2014 to NAD83(2011), where the
// library chains two).
TEST_P(DynamicFramePairsShard, AtTheEpochAsProjOrRefused)
{
    KveTest::ShiftFolder grids;
    static const auto dynamic = dynamic_systems();
    static const auto linked = linked_systems();
    if (GetParam() == 0)
        std::printf("[ dynamic ] %zu frames, %zu linked systems\n", dynamic.size(), linked.size());
    ASSERT_GT(dynamic.size(), 40u);
    ASSERT_GT(linked.size(), 80u);
    const std::size_t every = sample();
    std::vector<sweep_pair> pairs;
    std::size_t index = 0;
    for (const epsg_rows::system_row& d : dynamic)
        for (const epsg_rows::system_row& l : linked)
            for (const bool from_dynamic : {true, false})
            {
                const std::size_t i = index++;
                if (i % every != 0 || (i / every) % shards != GetParam())
                    continue;
                const bool projected = pair_points::is_projected(l.code);
                pairs.push_back(from_dynamic ? sweep_pair{d.code, l.code, &l, false}
                                             : sweep_pair{l.code, d.code, &l, projected});
            }
    // A projected source's points are PROJ's projection of the places.
    std::vector<std::string> lines;
    std::vector<std::array<double, 4>> places; // longitude, latitude, and on a projected source x, y
    for (const sweep_pair& p : pairs)
        for (const auto& [lon, lat] : epsg_rows::points_in(p.area->west, p.area->east, p.area->south,
                                                           p.area->north, {{0.5, 0.5}, {0.3, 0.7}}))
        {
            places.push_back({lon, lat, lon, lat});
            if (!p.source_projected)
                continue;
            const epsg_code base = dataset().select_code("coord_ref_sys_code", p.source, "source_geogcrs_code",
                                                         "epsg_coordinatereferencesystem", "");
            char line[160];
            std::snprintf(line, sizeof line, "%zu\tEPSG:%lld\tEPSG:%lld\t%.12f\t%.12f\t0", places.size() - 1,
                          static_cast<long long>(base), static_cast<long long>(p.source), lon, lat);
            lines.push_back(line);
        }
    for (const std::string& line :
         RunTool(std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR "/pyproj_pair_points.py", lines))
    {
        const std::vector<double> answer = Numbers(line);
        if (answer.size() >= 3)
            places.at(std::size_t(answer[0]))[2] = answer[1], places.at(std::size_t(answer[0]))[3] = answer[2];
    }
    std::vector<pair_point> points;
    std::size_t place = 0;
    for (const sweep_pair& p : pairs)
    {
        const std::size_t first_place = place;
        for (const double epoch : {2010.0, 2020.0, 2027.0})
            for (place = first_place; place < first_place + 2; ++place)
            {
                const auto& at = places[place];
                const double height = pair_points::has_ellipsoidal_heights(p.source) ? 50.0 : 0.0;
                pair_point point{p.source, p.target, at[2], at[3], height, epoch, true};
                if (p.source_projected)
                    point.area_lon = at[0], point.area_lat = at[1];
                if (std::isfinite(at[2]) && std::isfinite(at[3]))
                    points.push_back(point);
            }
    }
    ASSERT_FALSE(points.empty());
    const pair_points::tally t = pair_points::check(points, list_file, false, false);
    for (const std::string& line : t.held)
        std::printf("[ held ] %s\n", line.c_str());
    std::printf("[ dynamic ] %d pairs, %d points: %d within 1 mm, %d refused where PROJ answers, %d refused where "
                "PROJ has only a ballpark or none, %d refused outside PROJ's areas, %d off with status OK (%d in "
                "listed pairs), %d pairs listed apart\n",
                t.pairs, t.points, t.agreeing, t.refused_real, t.refused_ballpark, t.refused_outside, t.wrong,
                t.wrong_listed, t.listed);
    for (const std::string& line : t.listed_apart)
        std::printf("[ apart ] %s\n", line.c_str());
    if (!t.listed_agreeing.empty())
        std::printf("[ agrees now ] %s", t.listed_agreeing.c_str());
    EXPECT_EQ(t.failures, "");
}

INSTANTIATE_TEST_SUITE_P(DynamicFramePairsAgainstProj, DynamicFramePairsShard,
                         ::testing::Range(std::size_t{0}, shards));

namespace
{

/// Letters and digits only, in lower case: an operation's name as PROJ
/// writes it and as a WKT text names it compare alike.
std::string letters_and_digits(const std::string& text)
{
    std::string kept;
    for (const char c : text)
        if (std::isalnum(static_cast<unsigned char>(c)))
            kept += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return kept;
}

/// The transformations of PROJ's operation, without its conversions.
std::vector<std::string> transformations_of(const std::string& description)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= description.size())
    {
        const std::size_t end = std::min(description.find(" + ", start), description.size());
        std::string step = description.substr(start, end - start);
        if (step.rfind("Inverse of ", 0) == 0)
            step = step.substr(11);
        if (!step.empty() && step.rfind("axis order change", 0) != 0 && step.rfind("Conversion from", 0) != 0)
            names.push_back(step);
        start = end + 3;
    }
    return names;
}

/// The dataset's operation of that name is a longitude rotation.
bool is_longitude_rotation(const std::string& name)
{
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(dataset().connection(),
                       "SELECT 1 FROM epsg_coordoperation WHERE coord_op_name = ?1 AND coord_op_method_code = 9601",
                       -1, &s, nullptr);
    sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    const bool found = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    return found;
}

} // namespace

// A pair chosen at each point names the transformation that served the
// last point, as PROJ names its operation there: MGI (Ferro) to ETRS89 in
// Austria through MGI, in Croatia through MGI 1901; before, the text named
// the one of the centre of the source's area at every point.
TEST(DynamicFramePairsAgainstProj, TheTextNamesWhatServedThePoint)
{
    KveTest::ShiftFolder grids;
    struct place
    {
        epsg_code source, target;
        double x, y, z, epoch;
    };
    const place places[] = {{4805, 4258, 31.0, 47.5, 0.0, 0.0},
                            {4805, 4258, 33.5, 45.5, 0.0, 0.0},
                            {4805, 4258, 31.0, 47.5, 0.0, 0.0},
                            {7911, 7843, 147.0, -35.0, 0.0, 2020.0}};
    std::vector<std::string> lines;
    for (const place& p : places)
    {
        char line[160];
        std::snprintf(line, sizeof line, "%zu\t%lld\t%lld\t%.9f\t%.9f\t%.3f\t%.2f", lines.size(),
                      static_cast<long long>(p.source), static_cast<long long>(p.target), p.x, p.y, p.z, p.epoch);
        lines.push_back(line);
    }
    const auto answers =
        RunTool(std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR "/pyproj_geocentric_pairs.py", lines);
    ASSERT_EQ(answers.size(), lines.size()) << "an oracle error fails the test";
    // One transformation for the pair's points, as a caller keeps it.
    crs_description from(dataset()), to(dataset());
    ASSERT_TRUE(from.set_epsg_code(4805) && to.set_epsg_code(4258));
    crs_transformation mgi(dataset(), nullptr, &from, &to, 0);
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const place& p = places[i];
        std::istringstream fields(answers[i]);
        std::string id, x, y, z, kind, operation;
        fields >> id >> x >> y >> z >> kind;
        std::getline(fields >> std::ws, operation);
        crs_description source(dataset()), target(dataset());
        ASSERT_TRUE(source.set_epsg_code(p.source) && target.set_epsg_code(p.target));
        crs_transformation own(dataset(), nullptr, &source, &target, 0);
        crs_transformation& t = p.source == 4805 ? mgi : own;
        if (p.epoch != 0.0)
            t.set_epoch(p.epoch);
        double px = p.x, py = p.y, pz = p.z;
        t.transform_point(px, py, pz);
        ASSERT_EQ(t.status(), 0) << t.refusal_text();
        const std::string text = letters_and_digits(t.transformation_text());
        const std::vector<std::string> names = transformations_of(operation);
        ASSERT_FALSE(names.empty()) << answers[i];
        for (const std::string& name : names)
        {
            // (a longitude rotation is a step of the chain, not a text of it)
            if (is_longitude_rotation(name))
                continue;
            EXPECT_NE(text.find(letters_and_digits(name)), std::string::npos)
                << "point " << i << ": PROJ's " << name << " is not in " << t.transformation_text();
        }
    }
}
