// Every NTv2 transformation of the dataset, asked for by its EPSG code
// forward or in reverse, moves points of its area like PROJ's pipeline of
// the same operation in the same direction (the reverse is the iterated
// inverse of the forward shift in both). A grid file is found under the
// dataset's name in any case or under a name PROJ's table of grid names
// gives it (run the other way where that file is stated the other way
// round); one PROJ does not find is checked with cct on the file; one not
// on disk is refused in both directions.

#include "geodesy/wkt/crs_description.h"
#include "geodesy/wkt/crs_transformation.h"
#include "geodesy/wkt/tests/EpsgOperationRows.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;
using namespace epsg_rows;

namespace
{

/// Inside the grids of the areas, which cover less than the areas do.
std::vector<std::pair<double, double>> points_of(const operation_row& row)
{
    return points_in(row.west, row.east, row.south, row.north, {{0.5, 0.5}, {0.35, 0.35}, {0.65, 0.65}});
}

constexpr const char* proj_data = "/usr/share/proj/";

std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

struct grid_file
{
    std::string path; // empty when not on disk
    bool inverse = false; // the file shifts the other way round
};

/// The file in proj-data under the name in any case; empty when not there.
std::string in_proj_data(const std::string& name)
{
    if (!name.empty())
        for (const auto& entry : std::filesystem::directory_iterator(proj_data))
            if (lower(entry.path().filename().string()) == lower(name))
                return entry.path().string();
    return {};
}

/// The operation's grid file in proj-data: under the dataset's name in any
/// case, else under a name it is installed as (PROJ's table of grid names).
grid_file grid_on_disk(epsg_code code)
{
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(dataset().connection(),
                       "SELECT param_value_file_ref FROM epsg_coordoperationparamvalue WHERE coord_op_code = ? "
                       "AND param_value_file_ref != ''",
                       -1, &s, nullptr);
    sqlite3_bind_int64(s, 1, code);
    std::string name;
    if (sqlite3_step(s) == SQLITE_ROW)
        name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    if (std::string path = in_proj_data(name); !path.empty())
        return {path, false};
    // PROJ's own table, read from its database, not the dataset's copy.
    sqlite3* proj_db = nullptr;
    grid_file found;
    if (sqlite3_open_v2((std::string(proj_data) + "proj.db").c_str(), &proj_db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK)
    {
        sqlite3_prepare_v2(proj_db,
                           "SELECT old_proj_grid_name, inverse_direction FROM grid_alternatives "
                           "WHERE original_grid_name = ?",
                           -1, &s, nullptr);
        sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0) != nullptr)
            found = {in_proj_data(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))),
                     sqlite3_column_int(s, 1) != 0};
        sqlite3_finalize(s);
    }
    sqlite3_close(proj_db);
    return found.path.empty() ? grid_file{} : found;
}

/// cct's hgridshift on the file, "<code> <latitude> <longitude>" as the python answers.
std::vector<std::vector<double>> cct_answers(epsg_code code, const std::string& file, bool forward,
                                             const std::vector<std::pair<double, double>>& points)
{
    std::vector<std::string> lines;
    for (const auto& [lon, lat] : points)
    {
        char line[96];
        std::snprintf(line, sizeof line, "%.12f %.12f 0", lon, lat);
        lines.push_back(line);
    }
    std::vector<std::vector<double>> answers;
    for (const std::string& line :
         RunTool(std::string("cct -d 12 ") + (forward ? "" : "-I ") +
                     "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=hgridshift +grids=" +
                     file + " +step +proj=unitconvert +xy_in=rad +xy_out=deg",
                 lines))
        if (const auto v = Numbers(line); v.size() >= 2)
            answers.push_back({static_cast<double>(code), v[1], v[0]});
    return answers;
}

} // namespace

TEST(EpsgGridOperationsAgainstProj, EveryNtv2BothWaysWithinAMillimetreOrRefused)
{
    std::vector<operation_row> rows;
    for (const operation_row& row : operations_of(dataset(), "9615"))
        if (!row.deprecated)
            rows.push_back(row);
    ASSERT_GT(rows.size(), 50u);
    const proj_data_shift_folder shift_folder;
    std::vector<std::string> lines;
    for (const operation_row& row : rows)
        for (const int sign : {1, -1})
            for (const auto& [lon, lat] : points_of(row))
            {
                char line[160];
                std::snprintf(line, sizeof line, "%lld %lld %lld %.12f %.12f", static_cast<long long>(sign * row.code),
                              static_cast<long long>(row.source), static_cast<long long>(row.target), lat, lon);
                lines.push_back(line);
            }
    const auto answers = proj_operation_answers(lines);
    ASSERT_EQ(answers.size(), lines.size()) << "python3-pyproj must be installed";

    int run = 0, refused = 0, failed = 0;
    std::string failures, unrefused;
    std::size_t at = 0;
    for (const operation_row& row : rows)
        for (const bool forward : {true, false})
        {
            const auto points = points_of(row);
            const std::size_t first = at;
            at += points.size();
            bool proj_runs = answers[first].size() >= 3 && !std::isnan(answers[first][1]);
            const grid_file grid = grid_on_disk(row.code);
            const std::string& file = grid.path;
            std::vector<std::vector<double>> expected(answers.begin() + static_cast<std::ptrdiff_t>(first),
                                                      answers.begin() + static_cast<std::ptrdiff_t>(at));
            if (!proj_runs && !file.empty())
            {
                expected = cct_answers(row.code, file, forward != grid.inverse, points);
                proj_runs = expected.size() == points.size();
            }
            crs_description source(dataset()), target(dataset());
            ASSERT_TRUE(source.set_epsg_code(forward ? row.source : row.target)) << row.code;
            ASSERT_TRUE(target.set_epsg_code(forward ? row.target : row.source)) << row.code;
            crs_transformation t(dataset(), nullptr, &source, &target, row.code, forward, 0);
            worst_point worst;
            bool all_ok = true;
            for (std::size_t i = 0; i < points.size(); ++i)
            {
                double x = points[i].first, y = points[i].second, z = 0.0;
                t.transform_arrays(1, &x, &y, &z);
                all_ok = all_ok && t.status() == 0;
                if (proj_runs)
                    worst.take(points[i].second, points[i].first, y, x, expected[i][1], expected[i][2]);
            }
            // A file on disk, under the dataset's name or one PROJ's table
            // gives it, runs; one that is not is refused.
            const bool good = all_ok ? proj_runs && worst.metres < 0.001 && !file.empty() : file.empty();
            (all_ok ? run : refused) += good ? 1 : 0;
            if (!good && (++failed <= 30 || !file.empty()))
                (file.empty() ? unrefused : failures) += std::to_string(row.code) + (forward ? " forward" : " reverse") +
                            (file.empty() ? " (grid not on disk)" : "") + ": status " + std::to_string(t.status()) +
                            ", " + std::to_string(worst.metres) + " m " + worst.detail + "\n";
        }
    std::printf("NTv2 operations both ways: %d within a millimetre, %d refused (grid not on disk), %d wrong\n", run,
                refused, failed);
    EXPECT_GT(run, 10) << "operations whose grids proj-data holds";
    EXPECT_EQ(failed, 0) << run << " within a millimetre, " << refused << " refused\n" << failures << unrefused;
}
