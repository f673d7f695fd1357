// Every projected and geographic 2D system of the dataset that is not
// deprecated, asked for by pair (two codes, no operation named) towards
// WGS 84, and every geographic 2D system towards each geographic 2D system
// the dataset's transformations link it to, at nine points inside the
// source's area and at its box's corners and the middles of its edges:
// PROJ's answer by pair at that point (pyproj's Transformer.from_crs),
// within a millimetre, or a refusal. None may answer
// OK with another value. A point is refused by the pair's transformations
// only beyond all their areas (where PROJ falls back on another region's
// operation); where PROJ's operation's area holds it, only with the reason
// a system or transformation is not built. Pairs known to differ still are listed in
// data/pairs_apart_from_proj.txt, each with the fault it waits for and its
// worst size at these points (a pair further off fails); a listed pair
// that agrees now is reported so that its line goes. The systems on a
// prime meridian off Greenwich, to what their twins on Greenwich reach,
// are a family of their own (MeridianPairsAgainstProj), and regional
// projected systems to projected and geographic ones on other datums,
// where the areas of several transformations end inside theirs, another
// (RegionalPairsAgainstProj). Eight shards, two of the meridian family and
// one regional, run side by side; scripts/pairs-against-proj.sh
// runs them and sums each family's counts (of the whole sweep in an
// optimised build).

#include "core/tests/ExternalTool.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/crs_description.h"
#include "geodesy/wkt/crs_transformation.h"
#include "geodesy/wkt/tests/EpsgOperationRows.h"
#include "geodesy/wkt/tests/ShiftFolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;
using epsg_rows::dataset;

namespace
{

constexpr std::size_t shards = 8;

/// The sweep's points as fractions of the area's box: nine inside it, and
/// its corners and the middles of its edges, where a transformation's area
/// ends and a projection's series strays most. The sanitizer build, which
/// samples the pairs, keeps to the nine inside.
std::vector<std::pair<double, double>> sweep_fractions()
{
    std::vector<std::pair<double, double>> fractions;
    for (const double fy : {0.2, 0.5, 0.8})
        for (const double fx : {0.2, 0.5, 0.8})
            fractions.emplace_back(fx, fy);
#ifndef __SANITIZE_ADDRESS__
    // A hair inside the edge: on it, whether an area holds the point turns
    // on the last bit of PROJ's arithmetic.
    constexpr double edge = 0.0005;
    for (const double fy : {edge, 0.5, 1.0 - edge})
        for (const double fx : {edge, 0.5, 1.0 - edge})
            if (fx != 0.5 || fy != 0.5)
                fractions.emplace_back(fx, fy);
#endif
    return fractions;
}

const int points_per_pair = static_cast<int>(sweep_fractions().size());

struct pair_row
{
    epsg_code source = 0, target = 0;
    double west = 0, east = 0, south = 0, north = 0;
};

std::vector<pair_row> every_pair()
{
    std::vector<pair_row> rows;
    sqlite3_stmt* s = nullptr;
    // Towards WGS 84 from every system; between geographic 2D systems the
    // dataset links, the other ends of their transformations.
    sqlite3_prepare_v2(
        dataset().connection(),
        "WITH systems AS (SELECT coord_ref_sys_code AS code, coord_ref_sys_kind AS kind, area_of_use_code AS area "
        "FROM epsg_coordinatereferencesystem WHERE deprecated = 0 AND coord_ref_sys_kind IN ('projected', "
        "'geographic 2D')), "
        "links AS (SELECT source_crs_code AS a, target_crs_code AS z FROM epsg_coordoperation "
        "WHERE coord_op_type = 'transformation' AND deprecated = 0 UNION "
        "SELECT target_crs_code, source_crs_code FROM epsg_coordoperation "
        "WHERE coord_op_type = 'transformation' AND deprecated = 0), "
        "pairs AS (SELECT code AS source, 4326 AS target, area FROM systems WHERE code <> 4326 UNION "
        "SELECT s.code, l.z, s.area FROM systems s JOIN links l ON l.a = s.code "
        "JOIN systems t ON t.code = l.z WHERE s.kind = 'geographic 2D' AND t.kind = 'geographic 2D' "
        "AND l.z <> 4326 AND l.z <> s.code) "
        "SELECT p.source, p.target, a.area_west_bound_lon, a.area_east_bound_lon, a.area_south_bound_lat, "
        "a.area_north_bound_lat FROM pairs p JOIN epsg_area a ON a.area_code = p.area ORDER BY 1, 2",
        -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        rows.push_back({sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1), sqlite3_column_double(s, 2),
                        sqlite3_column_double(s, 3), sqlite3_column_double(s, 4), sqlite3_column_double(s, 5)});
    sqlite3_finalize(s);
    return rows;
}

/// The pair with the box of both systems' areas' inner bounds, where they
/// meet (about the antimeridian, from the later west to the earlier east).
void each_area_shared(epsg_code source, epsg_code target, std::vector<pair_row>& rows)
{
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(dataset().connection(),
                       "SELECT max(a.area_west_bound_lon, b.area_west_bound_lon), "
                       "min(a.area_east_bound_lon, b.area_east_bound_lon), "
                       "max(a.area_south_bound_lat, b.area_south_bound_lat), "
                       "min(a.area_north_bound_lat, b.area_north_bound_lat) "
                       "FROM epsg_coordinatereferencesystem sa JOIN epsg_coordinatereferencesystem sb "
                       "JOIN epsg_area a ON a.area_code = sa.area_of_use_code "
                       "JOIN epsg_area b ON b.area_code = sb.area_of_use_code "
                       "WHERE sa.coord_ref_sys_code = ?1 AND sb.coord_ref_sys_code = ?2",
                       -1, &s, nullptr);
    sqlite3_bind_int64(s, 1, source);
    sqlite3_bind_int64(s, 2, target);
    if (sqlite3_step(s) == SQLITE_ROW)
    {
        const pair_row row{source, target, sqlite3_column_double(s, 0), sqlite3_column_double(s, 1),
                           sqlite3_column_double(s, 2), sqlite3_column_double(s, 3)};
        if (row.south < row.north && row.west != row.east)
            rows.push_back(row);
    }
    sqlite3_finalize(s);
}

/// Every system on a prime meridian off Greenwich (geographic 2D or
/// projected) to each geographic 2D system its twin on Greenwich reaches
/// by one transformation or by two through another system (those over a
/// part of its area, not world-wide), and back from those to each
/// geographic one; the area the two sides' areas share.
std::vector<pair_row> meridian_pairs()
{
    std::vector<pair_row> rows;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(
        dataset().connection(),
        "WITH systems AS (SELECT coord_ref_sys_code AS code, coord_ref_sys_kind AS kind, area_of_use_code AS area, "
        "CASE WHEN coord_ref_sys_kind = 'projected' THEN source_geogcrs_code ELSE coord_ref_sys_code END AS geog "
        "FROM epsg_coordinatereferencesystem WHERE deprecated = 0 AND coord_ref_sys_kind IN ('projected', "
        "'geographic 2D')), "
        "offs AS (SELECT s.code, s.kind, s.area, s.geog FROM systems s "
        "JOIN epsg_coordinatereferencesystem g ON g.coord_ref_sys_code = s.geog "
        "JOIN epsg_datum d ON d.datum_code = g.datum_code WHERE d.prime_meridian_code <> 8901), "
        "twins AS (SELECT DISTINCT source_crs_code AS geog, target_crs_code AS twin FROM epsg_coordoperation "
        "WHERE coord_op_method_code = 9601 AND deprecated = 0), "
        "links AS (SELECT source_crs_code AS a, target_crs_code AS z FROM epsg_coordoperation "
        "WHERE coord_op_type = 'transformation' AND deprecated = 0 AND coord_op_method_code <> 9601 UNION "
        "SELECT target_crs_code, source_crs_code FROM epsg_coordoperation "
        "WHERE coord_op_type = 'transformation' AND deprecated = 0 AND coord_op_method_code <> 9601), "
        "reached AS (SELECT o.code AS source, l.z AS target FROM offs o JOIN twins t ON t.geog = o.geog "
        "JOIN links l ON l.a = t.twin UNION SELECT o.code, m.z FROM offs o JOIN twins t ON t.geog = o.geog "
        "JOIN links l ON l.a = t.twin JOIN links m ON m.a = l.z WHERE m.z <> t.twin), "
        "pairs AS (SELECT r.source, r.target FROM reached r JOIN offs o ON o.code = r.source "
        "JOIN systems g ON g.code = r.target AND g.kind = 'geographic 2D' "
        "WHERE r.target NOT IN (4326, o.geog) AND r.target NOT IN (SELECT twin FROM twins WHERE geog = o.geog) UNION "
        "SELECT r.target, r.source FROM reached r JOIN offs o ON o.code = r.source AND o.kind = 'geographic 2D' "
        "JOIN systems g ON g.code = r.target AND g.kind = 'geographic 2D' "
        "WHERE r.target NOT IN (4326, o.geog) AND r.target NOT IN (SELECT twin FROM twins WHERE geog = o.geog)) "
        "SELECT p.source, p.target, max(a.area_west_bound_lon, b.area_west_bound_lon), "
        "min(a.area_east_bound_lon, b.area_east_bound_lon), max(a.area_south_bound_lat, b.area_south_bound_lat), "
        "min(a.area_north_bound_lat, b.area_north_bound_lat), "
        "(a.area_west_bound_lon <= -179 AND a.area_east_bound_lon >= 179 AND a.area_south_bound_lat <= -80) OR "
        "(b.area_west_bound_lon <= -179 AND b.area_east_bound_lon >= 179 AND b.area_south_bound_lat <= -80) "
        "FROM pairs p JOIN systems sa ON sa.code = p.source JOIN systems sb ON sb.code = p.target "
        "JOIN epsg_area a ON a.area_code = sa.area JOIN epsg_area b ON b.area_code = sb.area ORDER BY 1, 2",
        -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
    {
        const pair_row row{sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1), sqlite3_column_double(s, 2),
                           sqlite3_column_double(s, 3), sqlite3_column_double(s, 4), sqlite3_column_double(s, 5)};
        // Areas that meet (none of these crosses the antimeridian), the
        // far side not of the whole world.
        if (row.west < row.east && row.south < row.north && sqlite3_column_int(s, 6) == 0)
            rows.push_back(row);
    }
    sqlite3_finalize(s);
    return rows;
}

/// Regional projected systems to projected and geographic systems on
/// other datums, both ways, where several transformations share the area
/// and their areas end inside it; the box both sides' areas share.
std::vector<pair_row> regional_pairs()
{
    static const std::pair<epsg_code, epsg_code> pairs[] = {
        // Switzerland: to CH1903+, ETRS89 by UTM and CHTRS95, WGS 84 by UTM.
        {21781, 2056}, {21781, 3044}, {21781, 4151}, {21781, 32632}, {21780, 32632}, {2056, 32632},
        // Belgium: Belge Lambert 72 to UTM on WGS 84 and ETRS89, and to Lambert 2008.
        {31300, 32631}, {31300, 3447}, {31300, 25831}, {31370, 32631}, {31370, 3812},
        // The Aleutians: NAD27 and NAD83 zone 10, UTM 1N and 60N.
        {26740, 32601}, {26740, 26940}, {26740, 32660}, {26940, 32601},
        // North Macedonia and the former Yugoslavia's zone 7 to UTM 34N.
        {6204, 32634}, {9945, 32634}, {6316, 32634}, {6316, 6204},
        // Madagascar's Laborde grids to UTM.
        {8441, 32738}, {29702, 32739},
        // Finland and Sweden: systems of two areas to their national grids.
        {2393, 3067}, {3021, 3006},
    };
    std::vector<pair_row> rows;
    for (const auto& [a, b] : pairs)
        for (const auto& [source, target] : {std::pair{a, b}, std::pair{b, a}})
            each_area_shared(source, target, rows);
    return rows;
}

/// The worst size a line of the list gives its pair ("# 1.236 m").
std::map<std::pair<epsg_code, epsg_code>, double> sizes_listed(const std::string& file)
{
    std::map<std::pair<epsg_code, epsg_code>, double> sizes;
    std::ifstream in(std::string(KVE_TEST_DATA_DIR "/") + file);
    for (std::string line; std::getline(in, line);)
    {
        const std::size_t hash = line.find('#');
        if (hash == std::string::npos || hash == 0)
            continue;
        std::istringstream fields(line.substr(0, hash)), size(line.substr(hash + 1));
        long long source = 0, target = 0;
        double metres = 0.0;
        std::string unit;
        if (fields >> source >> target && size >> metres >> unit && unit == "m")
            sizes[{source, target}] = metres;
    }
    return sizes;
}

/// The sweep's points of the area as (longitude, latitude).
std::vector<std::pair<double, double>> points_of(const pair_row& row)
{
    return epsg_rows::points_in(row.west, row.east, row.south, row.north, sweep_fractions());
}

/// Metres between two positions on the target: angles in units of `unit`
/// degrees on a geographic one, coordinates in units of `unit` metres on a
/// projected one.
double apart(const double* ours, const double* proj, double unit, bool projected)
{
    if (projected)
        return std::hypot(ours[0] - proj[0], ours[1] - proj[1]) * unit;
    return epsg_rows::geographic_metres_apart(ours[0], ours[1], proj[0], proj[1], unit);
}

struct tally
{
    int pairs = 0, real = 0, agreeing = 0, over_mm = 0, over_m = 0, over_100m = 0, refused_somewhere = 0;
    int points = 0, points_agreeing = 0, points_refused = 0, points_refused_ballpark = 0, points_wrong = 0;
    int points_unbuilt = 0, listed = 0;
    /// Refused where PROJ's operation's own area holds the point (not
    /// only PROJ's fall-back on another region's operation); the lines of
    /// those refused without a reason or by the pair's candidates.
    int points_refused_held = 0;
    std::vector<std::string> wrong_lines, listed_agreeing, refused_held_lines, held_lines;
};

tally check(const std::vector<pair_row>& rows)
{
    const auto apart_list = epsg_rows::listed_pairs("pairs_apart_from_proj.txt");
    const auto listed_sizes = sizes_listed("pairs_apart_from_proj.txt");
    std::vector<std::string> lines;
    for (const pair_row& row : rows)
        for (const auto& [lon, lat] : points_of(row))
        {
            char line[160];
            std::snprintf(line, sizeof line, "%lld %lld %.12f %.12f", static_cast<long long>(row.source),
                          static_cast<long long>(row.target), lat, lon);
            lines.push_back(line);
        }
    const auto answers = RunTool(std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR "/pyproj_pairs.py", lines);
    // The oracle's failure fails the check: no case is dropped.
    EXPECT_EQ(answers.size(), lines.size()) << "python3-pyproj must be installed and run every point";
    tally result;
    if (answers.size() != lines.size())
        return result;
    std::size_t at = 0;
    for (const pair_row& row : rows)
    {
        ++result.pairs;
        crs_description source(dataset()), target(dataset());
        const bool built = source.set_epsg_code(row.source) && target.set_epsg_code(row.target);
        crs_transformation t(dataset(), nullptr, &source, &target, 0);
        bool real = false, refused = false, wrong = false;
        double worst = 0.0;
        std::string detail;
        for (int i = 0; i < points_per_pair; ++i, ++at)
        {
            std::istringstream fields(answers[at]);
            std::string x, y, a, b, unit, kind, reach;
            fields >> x >> y >> a >> b >> unit >> kind >> reach;
            if (fields.fail())
            {
                ADD_FAILURE() << "oracle line: " << answers[at];
                continue;
            }
            double in[2] = {std::stod(x), std::stod(y)}, proj[2] = {}, degrees = std::stod(unit);
            ++result.points;
            if (std::isnan(in[0]))
            {
                ++result.points_unbuilt;
                continue;
            }
            double xy[2] = {in[0], in[1]};
            const bool answered = built && t.valid();
            if (answered)
                t.transform_arrays(1, &xy[0], &xy[1], nullptr);
            const bool ok = answered && t.status() == 0;
            if (kind == "none")
            {
                // PROJ has no answer: neither may the library.
                if (ok)
                {
                    wrong = true;
                    ++result.points_wrong;
                    worst = INFINITY;
                    detail = "status OK where PROJ gives no answer at " + lines[at];
                }
                else
                    ++result.points_refused_ballpark;
                continue;
            }
            proj[0] = std::stod(a);
            proj[1] = std::stod(b);
            if (kind == "real")
                real = true;
            if (!ok)
            {
                if (kind == "real")
                {
                    refused = true;
                    ++result.points_refused;
                    // Where PROJ's operation's own area holds the point a
                    // refusal needs its reason: a system or transformation the
                    // library does not build, said as such. A point refused
                    // by the pair's candidates must lie beyond all of them,
                    // or be where PROJ takes a way through a regional system
                    // that the candidates name and the library does not chain.
                    if (reach == "held")
                    {
                        ++result.points_refused_held;
                        const std::string reason = !built ? source.error_text() + target.error_text()
                                                          : t.refusal_text();
                        result.held_lines.push_back(lines[at] + ": " + (reason.empty() ? "no reason" : reason));
                        const bool unchained_way =
                            reason.find("through a regional system, EPSG operations") != std::string::npos;
                        // A source PROJ projects otherwise has the point elsewhere
                        // by the library's projection: near an edge, beyond the area.
                        const auto listed = apart_list.find({row.source, row.target});
                        const bool projected_otherwise = listed != apart_list.end() && listed->second == "proj-method";
                        if ((built && t.valid() && !unchained_way && !projected_otherwise) || reason.empty())
                            result.refused_held_lines.push_back(lines[at] + ": " +
                                                                (reason.empty() ? "no reason" : reason));
                    }
                }
                else
                    ++result.points_refused_ballpark;
                continue;
            }
            const double d = apart(xy, proj, degrees, target.projected());
            if (d < 0.001)
            {
                ++result.points_agreeing;
                continue;
            }
            ++result.points_wrong;
            wrong = true;
            if (!(d <= worst))
            {
                worst = std::isnan(d) ? INFINITY : d;
                char text[300];
                std::snprintf(text, sizeof text, "%s at %s: in (%.9f %.9f) ours (%.9f %.9f) PROJ (%.9f %.9f)",
                              kind.c_str(), lines[at].c_str(), in[0], in[1], xy[0], xy[1], proj[0], proj[1]);
                detail = text;
            }
        }
        if (real)
            ++result.real;
        if (refused)
            ++result.refused_somewhere;
        const auto listed = apart_list.find({row.source, row.target});
        if (!wrong)
        {
            if (real)
                ++result.agreeing;
            if (listed != apart_list.end())
                result.listed_agreeing.push_back(std::to_string(row.source) + " " + std::to_string(row.target));
            continue;
        }
        if (real)
        {
            ++result.over_mm;
            result.over_m += worst > 1.0;
            result.over_100m += worst > 100.0;
        }
        if (listed != apart_list.end())
        {
            ++result.listed;
            // A listed pair's line gives its worst size at these points:
            // a pair further off than its line says is wrong.
            const auto size = listed_sizes.find({row.source, row.target});
            if (size != listed_sizes.end() && worst <= size->second + 0.0005)
                continue;
            const std::string listed_at =
                size == listed_sizes.end() ? std::string("no size") : std::to_string(size->second) + " m";
            detail = "listed at " + listed_at + ", now " + detail;
        }
        result.wrong_lines.push_back(std::to_string(row.source) + " " + std::to_string(row.target) + ": " +
                                     std::to_string(worst) + " m " + detail);
    }
    return result;
}

} // namespace

namespace
{

/// Checks the shard's rows, prints its counts for the script to sum and
/// fails on a pair wrong with status OK or a point refused without reason.
void check_shard(const std::vector<pair_row>& all, std::size_t shard, std::size_t shard_count)
{
    const KveTest::ShiftFolder proj_data;
    std::vector<pair_row> rows;
    for (std::size_t i = shard; i < all.size(); i += epsg_rows::shard_stride(shard_count))
        rows.push_back(all[i]);
    const tally t = check(rows);
    std::ostringstream counts;
    counts << t.pairs << " pairs, " << t.real << " where PROJ has a real operation: " << t.agreeing
           << " within 1 mm, " << t.over_mm << " more than 1 mm off, " << t.over_m << " more than 1 m, "
           << t.over_100m << " more than 100 m, " << t.refused_somewhere << " refused at a point; " << t.points
           << " points: " << t.points_agreeing << " within 1 mm, " << t.points_refused
           << " refused where PROJ answers (" << t.points_refused_held
           << " where its operation's area holds the point), " << t.points_refused_ballpark
           << " refused where PROJ has only a ballpark or none, " << t.points_wrong << " off, " << t.points_unbuilt
           << " on a source PROJ does not build; " << t.listed
           << " pairs listed apart, " << t.wrong_lines.size() << " wrong with status OK\n";
    for (const std::string& line : t.listed_agreeing)
        counts << "  agrees now, drop from the list: " << line << "\n";
    // Each refusal where PROJ's operation holds the point, with its reason,
    // for the script to gather by reason.
    for (const std::string& line : t.held_lines)
        std::cout << "[ held ] " << line << "\n";

    // Each line tagged, for the full-run script to sum the shards.
    std::istringstream lines(counts.str());
    for (std::string line; std::getline(lines, line);)
        std::cout << "[ counts ] " << line << "\n";
    std::string wrong;
    for (const std::string& line : t.wrong_lines)
        wrong += line + "\n";
    EXPECT_TRUE(t.wrong_lines.empty()) << counts.str() << wrong;
    std::string refused;
    for (const std::string& line : t.refused_held_lines)
        refused += "[ refused ] " + line + "\n";
    EXPECT_TRUE(t.refused_held_lines.empty())
        << "refused where PROJ's operation holds the point, without a reason:\n" << refused;
}

} // namespace

class EpsgPairsShard : public ::testing::TestWithParam<std::size_t>
{
};

TEST_P(EpsgPairsShard, EveryPairAgreesWithProjAtEachPointOrIsRefused)
{
    const std::vector<pair_row> all = every_pair();
    ASSERT_GT(all.size(), 5000u);
    check_shard(all, GetParam(), shards);
}

INSTANTIATE_TEST_SUITE_P(EpsgPairsAgainstProj, EpsgPairsShard, ::testing::Range(std::size_t{0}, shards));

// The systems off Greenwich to what their twins reach, counted apart.
constexpr std::size_t meridian_shards = 2;

class MeridianPairsShard : public ::testing::TestWithParam<std::size_t>
{
};

TEST_P(MeridianPairsShard, EveryPairOffGreenwichAgreesWithProjAtEachPointOrIsRefused)
{
    const std::vector<pair_row> all = meridian_pairs();
    ASSERT_GT(all.size(), 500u);
    check_shard(all, GetParam(), meridian_shards);
}

INSTANTIATE_TEST_SUITE_P(MeridianPairsAgainstProj, MeridianPairsShard,
                         ::testing::Range(std::size_t{0}, meridian_shards));

// Regional projected systems across datums, counted apart.
constexpr std::size_t regional_shards = 1;

class RegionalPairsShard : public ::testing::TestWithParam<std::size_t>
{
};

TEST_P(RegionalPairsShard, EveryRegionalPairAgreesWithProjAtEachPointOrIsRefused)
{
    const std::vector<pair_row> all = regional_pairs();
    ASSERT_GT(all.size(), 40u);
    check_shard(all, GetParam(), regional_shards);
}

INSTANTIATE_TEST_SUITE_P(RegionalPairsAgainstProj, RegionalPairsShard,
                         ::testing::Range(std::size_t{0}, regional_shards));
