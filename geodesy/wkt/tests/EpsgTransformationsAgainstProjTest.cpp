// Every transformation of the dataset that is not deprecated, asked for by
// its EPSG code forward and reversed, at points of its area: within a
// millimetre of PROJ's pipeline of the same operation (same grids, epoch
// 2020.0), or refused with a status. None may answer OK with another value.
// Operations known to differ still are listed in
// data/transformations_apart_from_proj.txt, each with the fault it waits
// for; a listed operation that agrees now is reported so that its line goes.
// Four shards run side by side; scripts/transformations-against-proj.sh
// runs them and sums their counts.

#include "core/tests/ExternalTool.h"
#include "geodesy/operations/settings.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/crs_description.h"
#include "geodesy/wkt/crs_transformation.h"
#include "geodesy/wkt/tests/ShiftFolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;

namespace
{

// Reads the transformations from the dataset's SQLite tables, sends PROJ one batch of request
// lines, three points for each direction of each operation, and runs the library on the same
// points. Answers carry no key back to their request: they are matched by position alone, so the
// loops that write the requests and those that read the answers must visit rows, directions and
// points in the same order. Each direction ends in one counter of a tally, which the parameterised
// test prints and judges by its wrong count.
constexpr double epoch = 2020.0;
// Serves as both the stride through the rows and the number of test instances, so the two cannot
// drift apart.
constexpr std::size_t shards = 4;

epsg_dataset& dataset()
{
    static epsg_dataset instance(KVE_EPSG_DATASET);
    return instance;
}

// Bounds are in degrees, and west is greater than east for an area that crosses the antimeridian.
// Member order matters, because rows are filled by position.
struct operation_row
{
    epsg_code code = 0;
    epsg_code source = 0;
    epsg_code target = 0;
    epsg_code method = 0;
    std::string source_kind, target_kind;
    double west = 0, east = 0, south = 0, north = 0;
};

std::string column_text(sqlite3_stmt* s, int column)
{
    // SQLite returns a null pointer for an SQL NULL, and a std::string must not be built from one.
    const unsigned char* text = sqlite3_column_text(s, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// The inner joins leave out an operation that lacks a source system, a target system or an area.
// Ordering by code gives each shard the same sequence, which the split by index depends on.
std::vector<operation_row> every_transformation()
{
    std::vector<operation_row> rows;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(
        dataset().connection(),
        "SELECT o.coord_op_code, o.source_crs_code, o.target_crs_code, IFNULL(o.coord_op_method_code, 0), "
        "s.coord_ref_sys_kind, t.coord_ref_sys_kind, a.area_west_bound_lon, a.area_east_bound_lon, "
        "a.area_south_bound_lat, a.area_north_bound_lat FROM epsg_coordoperation o "
        "JOIN epsg_coordinatereferencesystem s ON s.coord_ref_sys_code = o.source_crs_code "
        "JOIN epsg_coordinatereferencesystem t ON t.coord_ref_sys_code = o.target_crs_code "
        "JOIN epsg_area a ON a.area_code = o.area_of_use_code "
        "WHERE o.coord_op_type = 'transformation' AND o.deprecated = 0 ORDER BY 1",
        -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        rows.push_back({sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1), sqlite3_column_int64(s, 2),
                        sqlite3_column_int64(s, 3), column_text(s, 4), column_text(s, 5),
                        sqlite3_column_double(s, 6), sqlite3_column_double(s, 7), sqlite3_column_double(s, 8),
                        sqlite3_column_double(s, 9)});
    sqlite3_finalize(s);
    return rows;
}

/// Three points inside the area as (longitude, latitude), across the
/// antimeridian too.
std::vector<std::pair<double, double>> points_of(const operation_row& row)
{
    // An area from 170 to -170 becomes 170 to 190, so its middle is 180 and the point at 0.7 is
    // 184, brought back to -176 below.
    const double east = row.east < row.west ? row.east + 360.0 : row.east;
    std::vector<std::pair<double, double>> points;
    // The centre and two points off it on either side. check() steps through the answers by three,
    // so the number of points here must match it.
    for (const auto& [fx, fy] : {std::pair{0.5, 0.5}, {0.3, 0.35}, {0.7, 0.65}})
    {
        double lon = row.west + fx * (east - row.west);
        if (lon > 180.0)
            lon -= 360.0;
        points.emplace_back(lon, row.south + fy * (row.north - row.south));
    }
    return points;
}

/// The listed operations: "<code> <F|R> <fault>" per line, '#' comments.
std::map<std::pair<epsg_code, char>, std::string> listed_apart()
{
    std::map<std::pair<epsg_code, char>, std::string> listed;
    std::ifstream in(KVE_TEST_DATA_DIR "/transformations_apart_from_proj.txt");
    std::string line;
    while (std::getline(in, line))
    {
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        long long code = 0;
        char direction = 0;
        std::string fault;
        // A line with fewer than three fields is skipped, blank and comment lines included. Only
        // the first word of the fault is kept, and check() looks only at whether the key exists. A
        // later line for the same code and direction replaces the earlier one.
        if (fields >> code >> direction >> fault)
            listed[{code, direction}] = fault;
    }
    return listed;
}

/// The distance in metres between the library's and PROJ's answer on a
/// side of the given kind (x, y, z as the library gives them, angles in
/// units of `degrees` degrees).
double apart(const std::string& kind, const double* ours, const double* proj, double degrees)
{
    // Only the height counts on a vertical side; differences in x and y are ignored.
    if (kind == "vertical")
        return std::fabs(ours[2] - proj[2]);
    double horizontal = 0.0;
    if (kind == "projected")
        horizontal = std::hypot(ours[0] - proj[0], ours[1] - proj[1]);
    else
    {
        double dlon = (ours[0] - proj[0]) * degrees;
        // Takes out whole turns: 179.9999 against -179.9999 differs by 359.9998, which becomes
        // -0.0002 degrees.
        dlon -= 360.0 * std::round(dlon / 360.0);
        // Approximate metres per degree are enough for differences this small. An offset of 1e-8
        // degrees is about 1.1 mm in latitude, over the limit, but about 0.56 mm in longitude at
        // latitude 60.
        horizontal = std::hypot((ours[1] - proj[1]) * degrees * 110574.0,
                                dlon * 111320.0 * std::cos(proj[1] * degrees * M_PI / 180.0));
    }
    // A geocentric side is written as its geographic 3D twin.
    if (kind == "compound" || kind == "geographic 3D" || kind == "geocentric")
        return std::max(horizontal, std::fabs(ours[2] - proj[2]));
    return horizontal;
}

// A direction adds to exactly one of the four counters, so together they make twice the number of
// rows once the answers have arrived.
struct tally
{
    int agreeing = 0, refused = 0, listed = 0, wrong = 0;
    std::map<std::string, int> refusals;
    std::vector<std::string> wrong_lines, listed_agreeing;
};

/// Why the library refuses, as its status says it.
std::string refusal_of(const crs_transformation& t)
{
    std::string why = t.valid() ? t.status_text() : "not valid: " + t.status_text();
    // The text serves as a key in tally::refusals. Cutting the lead up to the first bracket and
    // the name of the grid file lets refusals with the same cause fall under one count.
    if (!t.refusal_text().empty())
        why += ": " + std::regex_replace(t.refusal_text().substr(t.refusal_text().find(")") + 2),
                                         std::regex("grid file .+, which"), "grid file, which");
    if (t.grid_status() != 0)
        why += " (grid files missing)";
    return why;
}

tally check(const std::vector<operation_row>& rows)
{
    const auto apart_list = listed_apart();
    std::vector<std::string> lines;
    for (const operation_row& row : rows)
        for (const char direction : {'F', 'R'})
            for (const auto& [lon, lat] : points_of(row))
            {
                char line[200];
                // Latitude goes before longitude here, and the fallback below reads the line back
                // in this order. Source and target stay as the dataset has them for both
                // directions; only the letter tells them apart.
                std::snprintf(line, sizeof line, "%lld %lld %lld %c %.12f %.12f %.1f",
                              static_cast<long long>(row.code), static_cast<long long>(row.source),
                              static_cast<long long>(row.target), direction, lat, lon, epoch);
                lines.push_back(line);
            }
    const auto answers =
        RunTool(std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR "/pyproj_every_operation.py", lines);
    EXPECT_EQ(answers.size(), lines.size()) << "python3-pyproj must be installed";
    tally result;
    // The expectation above records the failure but does not stop, and indexing the answers below
    // would run past their end.
    if (answers.size() != lines.size())
        return result;
    std::size_t at = 0;
    for (const operation_row& row : rows)
        for (const char direction : {'F', 'R'})
        {
            const bool forward = direction == 'F';
            const epsg_code in = forward ? row.source : row.target;
            const epsg_code out = forward ? row.target : row.source;
            const std::string& out_kind = forward ? row.target_kind : row.source_kind;
            const std::size_t first = at;
            // Moves on before anything can leave the loop early, so a refused direction still uses
            // up its three answers. The reverse of row k starts at 6k + 3.
            at += 3;
            crs_description source(dataset()), target(dataset());
            std::string refusal;
            std::string detail;
            bool proj_runs = true;
            double worst = 0.0;
            if (!source.set_epsg_code(in) || !target.set_epsg_code(out))
                refusal = "system not built (" + (forward ? row.source_kind : row.target_kind) + " or " +
                          out_kind + ")";
            else
            {
                // Passing the operation code asks for this very operation, and the flag gives its
                // direction, matching the swapped systems.
                crs_transformation t(dataset(), nullptr, &source, &target, row.code, forward, 0);
                t.set_epoch(epoch);
                for (std::size_t i = first; i < first + 3 && refusal.empty(); ++i)
                {
                    std::istringstream fields(answers[i]);
                    std::string code_text, direction_text, first_value;
                    fields >> code_text >> direction_text;
                    double values[7] = {};
                    // The first three values are the input point, the next three PROJ's answer,
                    // the last the size of the angle unit in degrees. Once one extraction fails
                    // the stream stays failed, so the remaining values become NaN too.
                    for (double& v : values)
                        if (!(fields >> v))
                            v = NAN;
                    // PROJ has no result here, yet the library is still called, since it must
                    // refuse as well. The flag stays false for the remaining points, so the
                    // direction can no longer count as agreeing.
                    if (std::isnan(values[0]))
                    {
                        proj_runs = false;
                        values[0] = values[1] = values[2] = 0.0;
                        // The point the library would take: PROJ gives none.
                        std::istringstream request(lines[i]);
                        long long c, s, d;
                        char r;
                        double lat, lon;
                        request >> c >> s >> d >> r >> lat >> lon;
                        values[0] = lon;
                        values[1] = lat;
                    }
                    // The transformation overwrites its arguments, so it works on a copy and the
                    // input remains for the message.
                    double xyz[3] = {values[0], values[1], values[2]};
                    t.transform_arrays(1, &xyz[0], &xyz[1], &xyz[2]);
                    if (!t.valid() || t.status() != 0)
                    {
                        refusal = refusal_of(t);
                        break;
                    }
                    if (!proj_runs)
                        continue;
                    const double d = apart(out_kind, xyz, values + 3, values[6]);
                    // Written as a negation so that NaN enters too; it is stored as infinity,
                    // which can never pass the limit.
                    if (!(d <= worst))
                    {
                        worst = std::isnan(d) ? INFINITY : d;
                        char text[240];
                        std::snprintf(text, sizeof text, "in (%.9f %.9f %.4f) ours (%.9f %.9f %.4f) PROJ (%.9f %.9f %.4f)",
                                      values[0], values[1], values[2], xyz[0], xyz[1], xyz[2], values[3], values[4],
                                      values[5]);
                        detail = text;
                    }
                }
            }
            const auto listed = apart_list.find({row.code, direction});
            // Tested before the list, so a listed operation that refuses counts as refused.
            if (!refusal.empty())
            {
                ++result.refused;
                ++result.refusals[refusal];
                continue;
            }
            if (proj_runs && worst < 0.001)
            {
                ++result.agreeing;
                // Still counted as agreeing; being on the list only adds a reminder.
                if (listed != apart_list.end())
                    result.listed_agreeing.push_back(std::to_string(row.code) + " " + direction);
                continue;
            }
            if (listed != apart_list.end())
            {
                ++result.listed;
                continue;
            }
            ++result.wrong;
            result.wrong_lines.push_back(std::to_string(row.code) + " " + direction + " (method " +
                                         std::to_string(row.method) + ", " + std::to_string(in) + " -> " +
                                         std::to_string(out) + "): " +
                                         (proj_runs ? std::to_string(worst) + " m " + detail
                                                    : std::string("status OK where PROJ does not run it")));
        }
    return result;
}

} // namespace

class EpsgTransformationsShard : public ::testing::TestWithParam<std::size_t>
{
};

TEST_P(EpsgTransformationsShard, EveryTransformationAgreesWithProjOrIsRefused)
{
    // A named local, so that it lives until the check has finished.
    const KveTest::ShiftFolder proj_data;

    const std::vector<operation_row> all = every_transformation();
    // A query that yields nothing would otherwise pass with no wrong results.
    ASSERT_GT(all.size(), 2000u);
    std::vector<operation_row> rows;
    // Shard 1 takes rows 1, 5, 9 and so on; the four shards cover each row once.
    for (std::size_t i = GetParam(); i < all.size(); i += shards)
        rows.push_back(all[i]);
    const tally t = check(rows);
    std::ostringstream counts;
    counts << rows.size() << " transformations, " << 2 * rows.size() << " directions: " << t.agreeing
           << " within 1 mm of PROJ, " << t.refused << " refused, " << t.listed << " listed apart, " << t.wrong
           << " wrong with status OK\n";
    for (const auto& [why, n] : t.refusals)
        counts << "  refused " << n << ": " << why << "\n";
    for (const std::string& line : t.listed_agreeing)
        counts << "  agrees now, drop from the list: " << line << "\n";
    // Each line tagged, for the full-run script to sum the shards.
    std::istringstream lines(counts.str());
    for (std::string line; std::getline(lines, line);)
        std::cout << "[ counts ] " << line << "\n";
    RecordProperty("agreeing", t.agreeing);
    RecordProperty("refused", t.refused);
    RecordProperty("listed", t.listed);
    RecordProperty("wrong", t.wrong);
    std::string wrong;
    for (const std::string& line : t.wrong_lines)
        wrong += line + "\n";
    // Refused and listed directions are reported without failing the test.
    EXPECT_EQ(t.wrong, 0) << counts.str() << wrong;
}

INSTANTIATE_TEST_SUITE_P(EpsgTransformationsAgainstProj, EpsgTransformationsShard,
                         ::testing::Range(std::size_t{0}, shards));
