// The transformation whose shift a CRS text carries as its TOWGS84: the one
// Helmert to WGS 84 that is plainly the system's for the whole of its area,
// as PROJ chooses it for the texts it writes. Where several are as good
// PROJ writes none; but a survey database holds one shift per datum, and
// one set up from a text without a shift has none, so the text keeps the
// most accurate of those covering more than three quarters of the area,
// else more than a quarter. A shift of another region would move every
// point of the system: no text carries one. Only a system on the WGS 84
// ellipsoid carries the one shift it has for a part of its area: without
// it the programs take the system for WGS 84, where PROJ shifts it there
// (and beyond that part PROJ's answer is no shift).

#include "geodesy/setup/epsg_dataset.h"

#include <sqlite3.h>

namespace Kve::geo2
{

namespace
{

constexpr epsg_code wgs84_code = 4326;
constexpr epsg_code longitude_rotation_method = 9601;
constexpr int helmert_selector = 2;

struct bounds
{
    double west = 0.0, east = 0.0, south = 0.0, north = 0.0;

    /// East beyond 180° where the area crosses the antimeridian.
    static bounds of(double west, double east, double south, double north)
    {
        return {west, west > east ? east + 360.0 : east, south, north};
    }
    bool holds(const bounds& inner) const
    {
        if (inner.south < south || inner.north > north)
            return false;
        for (const double turn : {0.0, 360.0, -360.0})
            if (west <= inner.west + turn && inner.east + turn <= east)
                return true;
        return false;
    }
    bool overlaps(const bounds& other) const
    {
        if (other.south >= north || other.north <= south)
            return false;
        for (const double turn : {0.0, 360.0, -360.0})
            if (west < other.east + turn && other.west + turn < east)
                return true;
        return false;
    }
    bool operator==(const bounds&) const = default;
};

struct shift_candidate
{
    epsg_code area = 0;
    bounds box;
    /// The Helmert whose values a TOWGS84 can carry, 0 for other methods.
    epsg_code helmert = 0;
    /// Stated from WGS 84 to the system.
    bool inverse = false;
};

/// Superseded rows give way to a live replacement only where the
/// replacement is no grid: a text cannot carry a grid, and PROJ keeps the
/// superseded shift where the grid is missing.
constexpr const char* candidates_sql =
    "SELECT o.source_crs_code, o.area_of_use_code, IFNULL(o.coord_op_method_code, 0), "
    "a.area_west_bound_lon, a.area_east_bound_lon, a.area_south_bound_lat, a.area_north_bound_lat, "
    "(SELECT COUNT(*) FROM epsg_coordoperationpath p WHERE p.concat_operation_code = o.coord_op_code), "
    "(SELECT IFNULL(f.coord_op_method_code, 0) FROM epsg_coordoperationpath p JOIN epsg_coordoperation f "
    " ON f.coord_op_code = p.single_operation_code WHERE p.concat_operation_code = o.coord_op_code "
    " AND p.op_path_step = 1), "
    "(SELECT h.coord_op_code FROM epsg_coordoperationpath p JOIN epsg_coordoperation h "
    " ON h.coord_op_code = p.single_operation_code WHERE p.concat_operation_code = o.coord_op_code "
    " AND p.op_path_step = 2), "
    "(SELECT IFNULL(h.coord_op_method_code, 0) FROM epsg_coordoperationpath p JOIN epsg_coordoperation h "
    " ON h.coord_op_code = p.single_operation_code WHERE p.concat_operation_code = o.coord_op_code "
    " AND p.op_path_step = 2), "
    "o.coord_op_code "
    "FROM epsg_coordoperation o JOIN epsg_area a ON a.area_code = o.area_of_use_code "
    "WHERE o.coord_op_type = 'transformation' AND o.deprecated = 0 AND "
    "((o.source_crs_code = ?1 AND o.target_crs_code = 4326) OR (o.source_crs_code = 4326 AND o.target_crs_code = ?1)) "
    "AND NOT EXISTS (SELECT 1 FROM epsg_supersession s JOIN epsg_coordoperation r "
    " ON r.coord_op_code = s.replacement_code WHERE s.superseded_code = o.coord_op_code "
    " AND s.same_source_target_crs = 1 AND r.deprecated = 0 "
    " AND IFNULL(r.coord_op_method_code, 0) NOT IN (9613, 9614, 9615)) "
    "ORDER BY o.coord_op_code;";

/// The Helmert a row stands for: itself, or the second step of a longitude
/// rotation followed by a Helmert (a system on another prime meridian).
epsg_code helmert_of(sqlite3_stmt* s)
{
    if (helmert_methods.count(sqlite3_column_int64(s, 2)) != 0)
        return sqlite3_column_int64(s, 11);
    if (sqlite3_column_int(s, 7) == 2 && sqlite3_column_int64(s, 8) == longitude_rotation_method &&
        helmert_methods.count(sqlite3_column_int64(s, 10)) != 0)
        return sqlite3_column_int64(s, 9);
    return 0;
}

} // namespace

epsg_code epsg_dataset::text_shift_operation(epsg_code crs_code, epsg_code area, bool& inverse)
{
    inverse = false;
    if (!m_db)
        return 0;
    if (area == 0)
        if (const std::optional<epsg_crs_row> row = crs_row(crs_code))
            area = row->area;
    area_of_use<double> own;
    if (area == 0 || !get_area(area, own))
        return 0;
    if (const epsg_code sole = sole_shift_operation(crs_code, area, own, inverse))
        return sole;
    std::string version;
    for (const double threshold : {1.0, 0.75, 0.25})
        if (const epsg_code code =
                find_transformation_with_overlap(crs_code, wgs84_code, area, helmert_selector, version, threshold))
            return code;
    return partial_shift_operation(crs_code, own, inverse);
}

epsg_code epsg_dataset::partial_shift_operation(epsg_code crs_code, const area_of_use<double>& own,
                                                bool& inverse)
{
    constexpr epsg_code wgs84_datum = 6326, wgs84_ellipsoid = 7030;
    const std::optional<epsg_crs_row> crs = crs_row(crs_code);
    const std::optional<epsg_datum_row> datum = crs ? datum_row(crs->datum) : std::nullopt;
    if (!datum || crs->datum == wgs84_datum || datum->ellipsoid != wgs84_ellipsoid)
        return 0;
    const bounds wanted{own.west(), own.east(), own.south(), own.north()};
    epsg_code chosen = 0;
    bool rivalled = false;
    run_with_code(candidates_sql, crs_code, [&](sqlite3_stmt* s) {
        const epsg_code helmert = helmert_of(s);
        const bounds box = bounds::of(sqlite3_column_double(s, 3), sqlite3_column_double(s, 4),
                                      sqlite3_column_double(s, 5), sqlite3_column_double(s, 6));
        if (helmert == 0 || !box.overlaps(wanted))
            return;
        rivalled = rivalled || chosen != 0;
        chosen = helmert;
        inverse = sqlite3_column_int64(s, 0) == wgs84_code;
    });
    if (rivalled)
        return 0;
    return chosen;
}

epsg_code epsg_dataset::sole_shift_operation(epsg_code crs_code, epsg_code area,
                                             const area_of_use<double>& own, bool& inverse)
{
    const bounds wanted{own.west(), own.east(), own.south(), own.north()};
    // Every row whose area holds the system's; those of just its area
    // (the same area first) decide where there are any.
    std::vector<shift_candidate> holding;
    run_with_code(candidates_sql, crs_code, [&](sqlite3_stmt* s) {
        const shift_candidate row{sqlite3_column_int64(s, 1),
                                  bounds::of(sqlite3_column_double(s, 3), sqlite3_column_double(s, 4),
                                             sqlite3_column_double(s, 5), sqlite3_column_double(s, 6)),
                                  helmert_of(s), sqlite3_column_int64(s, 0) == wgs84_code};
        if (row.box.holds(wanted))
            holding.push_back(row);
    });
    std::vector<shift_candidate> exact;
    std::vector<shift_candidate> same_area;
    for (const shift_candidate& row : holding)
        if (row.box == wanted)
        {
            exact.push_back(row);
            if (row.area == area)
                same_area.push_back(row);
        }
    const std::vector<shift_candidate>& pool = !same_area.empty() ? same_area : !exact.empty() ? exact : holding;

    const shift_candidate* chosen = nullptr;
    for (const shift_candidate& row : pool)
        if (row.helmert != 0)
        {
            if (chosen)
                return 0;
            chosen = &row;
        }
    if (!chosen)
        return 0;
    inverse = chosen->inverse;
    return chosen->helmert;
}

} // namespace Kve::geo2
