#pragma once
// What the tests that compare the dataset's operations with PROJ share: the
// rows of the operations of some methods, points of their areas, PROJ's
// answers for them (pyproj_operations.py), the distance between two
// positions and the worst of a run of them.

#include "core/tests/ExternalTool.h"
#include "geodesy/operations/settings.h"
#include "geodesy/setup/epsg_dataset.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace epsg_rows
{

using Kve::geo2::epsg_code;

/// The generated dataset, one reader for the test program.
inline Kve::geo2::epsg_dataset& dataset()
{
    static Kve::geo2::epsg_dataset instance(KVE_EPSG_DATASET);
    return instance;
}

/// proj-data as the shift folder while the object lives: the dataset
/// names grid files only.
class proj_data_shift_folder
{
public:
    proj_data_shift_folder() : m_folders(Kve::geo2::settings::directories())
    {
        Kve::geo2::settings::set_directory(Kve::geo2::directory_kinds::shift, "/usr/share/proj/");
    }
    ~proj_data_shift_folder() { Kve::geo2::settings::set_directories(m_folders); }
    proj_data_shift_folder(const proj_data_shift_folder&) = delete;
    proj_data_shift_folder& operator=(const proj_data_shift_folder&) = delete;

private:
    Kve::geo2::settings::directory_list m_folders;
};

struct operation_row
{
    epsg_code code = 0;
    epsg_code source = 0;
    epsg_code target = 0;
    epsg_code method = 0;
    bool deprecated = false;
    double west = 0, east = 0, south = 0, north = 0;
};

/// The operations the SQL text after the operation and area tables (more
/// joins, a WHERE and an ORDER BY) selects; the operation is "o".
inline std::vector<operation_row> operation_rows(Kve::geo2::epsg_dataset& dataset, const std::string& selection)
{
    std::vector<operation_row> rows;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(dataset.connection(),
                       ("SELECT o.coord_op_code, o.source_crs_code, o.target_crs_code, o.coord_op_method_code, "
                        "o.deprecated, a.area_west_bound_lon, a.area_east_bound_lon, a.area_south_bound_lat, "
                        "a.area_north_bound_lat FROM epsg_coordoperation o "
                        "JOIN epsg_area a ON a.area_code = o.area_of_use_code " +
                        selection)
                           .c_str(),
                       -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        rows.push_back({sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1), sqlite3_column_int64(s, 2),
                        sqlite3_column_int64(s, 3), sqlite3_column_int(s, 4) != 0, sqlite3_column_double(s, 5),
                        sqlite3_column_double(s, 6), sqlite3_column_double(s, 7), sqlite3_column_double(s, 8)});
    sqlite3_finalize(s);
    return rows;
}

/// The operations whose method is one of `methods` (an SQL list), in code order.
inline std::vector<operation_row> operations_of(Kve::geo2::epsg_dataset& dataset, const std::string& methods)
{
    return operation_rows(dataset, "WHERE o.coord_op_method_code IN (" + methods + ") ORDER BY 1");
}

/// A coordinate reference system and the box of its area of use.
struct system_row
{
    epsg_code code = 0;
    double west = 0, east = 0, south = 0, north = 0;
};

/// The systems the condition on the system "c" selects (its area is "a"), in code order.
inline std::vector<system_row> system_rows(Kve::geo2::epsg_dataset& dataset, const std::string& condition)
{
    std::vector<system_row> rows;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(dataset.connection(),
                       ("SELECT c.coord_ref_sys_code, a.area_west_bound_lon, a.area_east_bound_lon, "
                        "a.area_south_bound_lat, a.area_north_bound_lat FROM epsg_coordinatereferencesystem c "
                        "JOIN epsg_area a ON a.area_code = c.area_of_use_code WHERE " +
                        condition + " ORDER BY 1")
                           .c_str(),
                       -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        rows.push_back({sqlite3_column_int64(s, 0), sqlite3_column_double(s, 1), sqlite3_column_double(s, 2),
                        sqlite3_column_double(s, 3), sqlite3_column_double(s, 4)});
    sqlite3_finalize(s);
    return rows;
}

/// Points inside the box at the fractions given, as (longitude, latitude)
/// in degrees; a box across the antimeridian too.
inline std::vector<std::pair<double, double>> points_in(double west, double east, double south, double north,
                                                        const std::vector<std::pair<double, double>>& fractions)
{
    if (east < west)
        east += 360.0;
    std::vector<std::pair<double, double>> points;
    for (const auto& [fx, fy] : fractions)
    {
        double lon = west + fx * (east - west);
        if (lon > 180.0)
            lon -= 360.0;
        points.emplace_back(lon, south + fy * (north - south));
    }
    return points;
}

/// PROJ's answers, one "<code> <latitude> <longitude>" per line of
/// "<code> <source> <target> <latitude> <longitude>" (a negative code in
/// reverse), in one python process.
inline std::vector<std::vector<double>> proj_operation_answers(const std::vector<std::string>& lines)
{
    std::vector<std::vector<double>> answers;
    for (const std::string& line :
         RunTool(std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR "/pyproj_operations.py", lines))
        answers.push_back(Numbers(line));
    return answers;
}

/// The horizontal distance in metres between two (latitude, longitude).
inline double metres_apart(double lat1, double lon1, double lat2, double lon2)
{
    double dlon = lon1 - lon2;
    if (dlon > 180.0)
        dlon -= 360.0;
    else if (dlon < -180.0)
        dlon += 360.0;
    return std::hypot((lat1 - lat2) * 111320.0, dlon * 111320.0 * std::cos(lat2 * M_PI / 180.0));
}

/// The step between the rows one of `shards` shards of a sweep checks: the
/// sanitizer build checks every fourth of them, the whole sweep is the
/// optimised build's.
constexpr std::size_t shard_stride(std::size_t shards)
{
#ifdef __SANITIZE_ADDRESS__
    return 4 * shards;
#else
    return shards;
#endif
}

/// Metres between two positions on a geographic system, (longitude,
/// latitude) in units of `degrees` degrees.
inline double geographic_metres_apart(double x, double y, double px, double py, double degrees)
{
    double dlon = (x - px) * degrees;
    dlon -= 360.0 * std::round(dlon / 360.0);
    return std::hypot((y - py) * degrees * 110574.0, dlon * 111320.0 * std::cos(py * degrees * M_PI / 180.0));
}

/// The pairs a list of the test data holds, "<source> <target> <reason>"
/// a line ("#" starts a note), by pair.
inline std::map<std::pair<epsg_code, epsg_code>, std::string> listed_pairs(const std::string& file)
{
    std::map<std::pair<epsg_code, epsg_code>, std::string> listed;
    std::ifstream in(std::string(KVE_TEST_DATA_DIR "/") + file);
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream fields(line.substr(0, line.find('#')));
        long long source = 0, target = 0;
        std::string reason;
        if (fields >> source >> target >> reason)
            listed[{source, target}] = reason;
    }
    return listed;
}

/// The largest distance of our positions from PROJ's over a run of
/// points, and where it was; a NaN counts as infinitely far.
struct worst_point
{
    double metres = 0.0;
    std::string detail;

    /// Ours and PROJ's (latitude, longitude) at the input (latitude, longitude).
    void take(double lat, double lon, double our_lat, double our_lon, double proj_lat, double proj_lon)
    {
        const double d = metres_apart(our_lat, our_lon, proj_lat, proj_lon);
        if (d <= metres)
            return;
        metres = std::isnan(d) ? INFINITY : d;
        char text[200];
        std::snprintf(text, sizeof text, "(%.6f %.6f) ours %.9f %.9f PROJ %.9f %.9f", lat, lon, our_lat, our_lon,
                      proj_lat, proj_lon);
        detail = text;
    }
};

} // namespace epsg_rows
