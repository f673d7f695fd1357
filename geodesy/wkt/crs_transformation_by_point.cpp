// Between two systems the dataset links by several transformations, the
// one that serves a point is chosen at that point, as PROJ chooses: of the
// transformations whose area of use holds it, the one of least accuracy
// figure, on a tie the one of smaller area (offshore areas after onshore
// ones). A transformation whose grid is
// not installed, that is deprecated or that another of the pair supersedes
// is none of them; a point none of them holds has no answer.

#include "geodesy/definitions/transformation_definition.h"
#include "geodesy/definitions/transformation_geographic.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/projections/combine.h"
#include "geodesy/projections/map_projection.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/shifts/grid_shift_operation.h"
#include "geodesy/wkt/crs_transformation.h"
#include "geodesy/wkt/wkt_builder.h"
#include "geodesy/wkt/wkt_object.h"
#include "geodesy/wkt/wkt_text_utilities.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace Kve::geo2::wkt
{

namespace
{

// Unknown accuracy ranks after every known one, as in PROJ's order.
constexpr double unknown_accuracy = 1.0e9;

struct pair_operation
{
    epsg_code code = 0;
    bool forward = true;
    double accuracy = unknown_accuracy;
    double west = 0.0, east = 0.0, south = 0.0, north = 0.0;
    bool offshore = false;
    bool concatenated = false;
};

/// The rows of the statement (the pair's ends bound to ?1 and ?2) of a
/// method the library runs.
std::vector<pair_operation> read_operations(epsg_dataset& dataset, const char* statement, epsg_code from,
                                            epsg_code to);

/// The pair's transformations either way round of a method the library
/// runs, neither deprecated nor superseded by another of the pair.
std::vector<pair_operation> operations_of_pair(epsg_dataset& dataset, epsg_code from, epsg_code to)
{
    static const char* const with_supersession =
        "SELECT o.coord_op_code, o.source_crs_code, o.coord_op_accuracy, IFNULL(o.coord_op_method_code, 0), "
        "a.area_west_bound_lon, a.area_east_bound_lon, a.area_south_bound_lat, a.area_north_bound_lat, "
        "a.area_name LIKE '%offshore%' FROM epsg_coordoperation o JOIN epsg_area a ON a.area_code = o.area_of_use_code "
        "WHERE o.coord_op_type = 'transformation' AND o.deprecated = 0 AND "
        "((o.source_crs_code = ?1 AND o.target_crs_code = ?2) OR (o.source_crs_code = ?2 AND o.target_crs_code = ?1)) "
        "AND NOT EXISTS (SELECT 1 FROM epsg_supersession s JOIN epsg_coordoperation r "
        "ON r.coord_op_code = s.replacement_code WHERE s.superseded_code = o.coord_op_code AND r.deprecated = 0 AND "
        "((r.source_crs_code = ?1 AND r.target_crs_code = ?2) OR (r.source_crs_code = ?2 AND r.target_crs_code = ?1))) "
        "ORDER BY 1";
    return read_operations(dataset, with_supersession, from, to);
}

std::string code_list(const std::vector<epsg_code>& codes)
{
    std::string list;
    for (const epsg_code code : codes)
        list += (list.empty() ? "" : ",") + std::to_string(code);
    return list;
}

/// As operations_of_pair, between any systems of the datums of either end.
std::vector<pair_operation> operations_across_datums(epsg_dataset& dataset, epsg_code from, epsg_code to,
                                                     const std::vector<epsg_code>& from_datums,
                                                     const std::vector<epsg_code>& to_datums)
{
    const std::string a = "(" + code_list(from_datums) + ")", b = "(" + code_list(to_datums) + ")";
    const auto between = [&](const char* op, const char* source, const char* target) {
        return std::string("((") + source + ".datum_code IN " + a + " AND " + target + ".datum_code IN " + b +
               ") OR (" + source + ".datum_code IN " + b + " AND " + target + ".datum_code IN " + a + ")) AND " +
               op + ".deprecated = 0";
    };
    const std::string statement =
        "SELECT o.coord_op_code, CASE WHEN cs.datum_code IN " + a + " THEN ?1 ELSE ?2 END, o.coord_op_accuracy, "
        "IFNULL(o.coord_op_method_code, 0), a.area_west_bound_lon, a.area_east_bound_lon, a.area_south_bound_lat, "
        "a.area_north_bound_lat, a.area_name LIKE '%offshore%' FROM epsg_coordoperation o "
        "JOIN epsg_area a ON a.area_code = o.area_of_use_code "
        "JOIN epsg_coordinatereferencesystem cs ON cs.coord_ref_sys_code = o.source_crs_code "
        "JOIN epsg_coordinatereferencesystem ct ON ct.coord_ref_sys_code = o.target_crs_code "
        "WHERE o.coord_op_type = 'transformation' AND " +
        between("o", "cs", "ct") +
        " AND NOT EXISTS (SELECT 1 FROM epsg_supersession s JOIN epsg_coordoperation r "
        "ON r.coord_op_code = s.replacement_code "
        "JOIN epsg_coordinatereferencesystem rs ON rs.coord_ref_sys_code = r.source_crs_code "
        "JOIN epsg_coordinatereferencesystem rt ON rt.coord_ref_sys_code = r.target_crs_code "
        "WHERE s.superseded_code = o.coord_op_code AND " +
        between("r", "rs", "rt") + ") ORDER BY 1";
    return read_operations(dataset, statement.c_str(), from, to);
}

std::vector<pair_operation> read_operations(epsg_dataset& dataset, const char* statement, epsg_code from,
                                            epsg_code to)
{
    std::vector<pair_operation> found;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(dataset.connection(), statement, -1, &s, nullptr) != SQLITE_OK)
    {
        sqlite3_finalize(s);
        return found;
    }
    sqlite3_bind_int64(s, 1, from);
    sqlite3_bind_int64(s, 2, to);
    const code_set& methods = supported_transformation_methods();
    while (sqlite3_step(s) == SQLITE_ROW)
    {
        const epsg_code method = sqlite3_column_int64(s, 3);
        // A concatenated operation has no method of its own: its steps have.
        if (method != 0 && methods.count(method) == 0)
            continue;
        pair_operation row;
        row.concatenated = method == 0;
        row.code = sqlite3_column_int64(s, 0);
        row.forward = sqlite3_column_int64(s, 1) == from;
        if (sqlite3_column_type(s, 2) != SQLITE_NULL)
            row.accuracy = sqlite3_column_double(s, 2);
        row.west = sqlite3_column_double(s, 4);
        row.east = sqlite3_column_double(s, 5);
        row.south = sqlite3_column_double(s, 6);
        row.north = sqlite3_column_double(s, 7);
        row.offshore = sqlite3_column_int(s, 8) != 0;
        found.push_back(row);
    }
    sqlite3_finalize(s);
    return found;
}

/// The box that holds the area's outline as the source's projection draws
/// it, densified as PROJ draws an area's bounds (21 points an edge).
bool projected_box(const transform& projection, double west, double east, double south, double north,
                   double prime_meridian, double box[4])
{
    constexpr int steps = 20;
    constexpr double radians = std::numbers::pi / 180.0;
    if (east < west)
        east += 360.0;
    box[0] = box[1] = std::numeric_limits<double>::infinity();
    box[2] = box[3] = -std::numeric_limits<double>::infinity();
    const auto add = [&](double lon, double lat) {
        try
        {
            double from_meridian = lon - prime_meridian;
            from_meridian -= 360.0 * std::round(from_meridian / 360.0);
            const vertex3d q = projection.apply(vertex3d{from_meridian * radians, lat * radians, 0.0});
            if (!std::isfinite(q.x) || !std::isfinite(q.y))
                return;
            box[0] = std::min(box[0], q.x);
            box[1] = std::min(box[1], q.y);
            box[2] = std::max(box[2], q.x);
            box[3] = std::max(box[3], q.y);
        }
        catch (const std::exception&)
        {
        }
    };
    for (int i = 0; i <= steps; ++i)
    {
        const double lon = west + (east - west) * i / steps, lat = south + (north - south) * i / steps;
        add(lon, south);
        add(lon, north);
        add(west, lat);
        add(east, lat);
    }
    return box[0] <= box[2] && box[1] <= box[3];
}

/// Runs the statement with the code bound to ?1, each row to `read`.
template <typename Read> void each_row(epsg_dataset& dataset, const char* statement, epsg_code code, Read read)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(dataset.connection(), statement, -1, &s, nullptr) == SQLITE_OK)
    {
        sqlite3_bind_int64(s, 1, code);
        while (sqlite3_step(s) == SQLITE_ROW)
            read(s);
    }
    sqlite3_finalize(s);
}

/// Degrees east of Greenwich of the system's prime meridian.
double prime_meridian_of(epsg_dataset& dataset, epsg_code system)
{
    epsg_code meridian = 0;
    each_row(dataset,
             "SELECT d.prime_meridian_code FROM epsg_coordinatereferencesystem c "
             "JOIN epsg_datum d ON d.datum_code = c.datum_code WHERE c.coord_ref_sys_code = ?1",
             system, [&](sqlite3_stmt* s) { meridian = sqlite3_column_int64(s, 0); });
    datum_meridian found;
    if (meridian == 0 || !dataset.get_meridian(meridian, "", found))
        return 0.0;
    return found.longitude() * 180.0 / std::numbers::pi;
}

struct path_step
{
    epsg_code code = 0, source = 0, target = 0;
};

/// The steps of a concatenated operation in order; empty when it has none.
std::vector<path_step> steps_of(epsg_dataset& dataset, epsg_code code)
{
    std::vector<path_step> steps;
    each_row(dataset,
             "SELECT p.single_operation_code, o.source_crs_code, o.target_crs_code "
             "FROM epsg_coordoperationpath p JOIN epsg_coordoperation o "
             "ON o.coord_op_code = p.single_operation_code WHERE p.concat_operation_code = ?1 "
             "ORDER BY p.op_path_step",
             code, [&](sqlite3_stmt* s) {
                 steps.push_back({sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1), sqlite3_column_int64(s, 2)});
             });
    return steps;
}

} // namespace

bool crs_transformation::concatenated_part(epsg_code code, bool forward, epsg_code from, epsg_code to,
                                           std::string& text)
{
    text.clear();
    std::vector<path_step> steps = steps_of(*m_dataset, code);
    if (steps.empty())
        return false;
    if (!forward)
        std::reverse(steps.begin(), steps.end());
    combine chain;
    epsg_code at = from;
    for (const path_step& step : steps)
    {
        const bool step_forward = step.source == at;
        if (!step_forward && step.target != at)
            return false;
        const epsg_code next = step_forward ? step.target : step.source;
        if (append_rotation(step.code, step_forward, chain))
        {
            text += (text.empty() ? "" : ",") + epsg_transformation_text(*m_dataset, step.code, 0);
            at = next;
            continue;
        }
        const std::string step_text = epsg_transformation_text(*m_dataset, step.code, at);
        text += (text.empty() ? "" : ",") + step_text;
        const wkt_object tree(step_text);
        const wkt_object* node = tree.find("TRANSFORM");
        wkt_builder builder;
        coordinate_manager m;
        transformation_definition definition;
        if (!node || is_time_dependent(*node) || !builder.read_transformation_definition(*node, definition, &m))
            return false;
        const transformation* item = definition.get_transformation();
        // A longitude rotation moves the meridian itself; a geocentric step
        // turns about each end's own meridian.
        const bool geographic_step = dynamic_cast<const transformation_geographic*>(item) != nullptr;
        const double pm_from = geographic_step ? 0.0 : prime_meridian_of(*m_dataset, at);
        const double pm_to = geographic_step ? 0.0 : prime_meridian_of(*m_dataset, next);
        if (!make_datum_part(item, m.get_datum(0), m.get_datum(1), step_forward, pm_from, pm_to))
            return false;
        chain.append_owned(m_datum_part.release());
        at = next;
    }
    if (at != to)
        return false;
    m_datum_part = std::make_unique<combine>(std::move(chain));
    return true;
}

bool crs_transformation::point_candidate::holds(double longitude, double latitude) const
{
    if (latitude < south || latitude > north)
        return false;
    if (west <= east)
        return longitude >= west && longitude <= east;
    return longitude >= west || longitude <= east; // across the antimeridian
}

double crs_transformation::point_candidate::size() const
{
    const double width = west <= east ? east - west : east + 360.0 - west;
    return width * (north - south);
}

bool crs_transformation::set_up_by_point(epsg_code from, epsg_code to, const std::vector<epsg_code>* from_datums,
                                         const std::vector<epsg_code>* to_datums)
{
    m_candidates.clear();
    if (from == 0 || to == 0)
        return false;
    const std::vector<pair_operation> operations =
        from_datums && to_datums ? operations_across_datums(*m_dataset, from, to, *from_datums, *to_datums)
                                 : operations_of_pair(*m_dataset, from, to);
    for (const pair_operation& row : operations)
    {
        std::string text = row.concatenated ? std::string()
                                            : epsg_transformation_text(*m_dataset, row.code, row.forward ? from : to);
        const wkt_object tree(text);
        const wkt_object* node = tree.find("TRANSFORM");
        bool grid_used = false;
        m_datum_part.reset();
        m_grid_shift.reset();
        const bool built = row.concatenated
                               ? concatenated_part(row.code, row.forward, from, to, text)
                               : node && datum_part_from_node(*node, row.forward, grid_used);
        if (m_time_dependent_node)
        {
            // A point's epoch is not carried by a candidate: the pair keeps its one operation.
            m_time_dependent_node.reset();
            m_candidates.clear();
            m_datum_part.reset();
            m_grid_shift.reset();
            return false;
        }
        // A missing grid, or a method or direction the library does not run.
        if (!built)
            continue;
        point_candidate candidate;
        candidate.code = row.code;
        candidate.text = text;
        candidate.accuracy = row.accuracy;
        candidate.west = row.west;
        candidate.east = row.east;
        candidate.south = row.south;
        candidate.north = row.north;
        candidate.offshore = row.offshore;
        candidate.datum_part = std::move(m_datum_part);
        candidate.grid = std::move(m_grid_shift);
        candidate.grid_reverse = m_grid_reverse;
        m_candidates.push_back(std::move(candidate));
    }
    m_datum_part.reset();
    m_grid_shift.reset();
    m_grid_reverse = false;
    if (m_candidates.empty())
        return false;
    // A projected source's points are held against each area as the
    // projection draws it, as PROJ holds them.
    const crs_description& source = m_source->description;
    if (m_source_projection_inverse && source.projected() && source.manager())
        if (const map_projection* map = source.manager()->get_map_projection())
        {
            const std::unique_ptr<transform> forward(map->clone());
            for (point_candidate& candidate : m_candidates)
            {
                double box[4];
                if (!forward || !projected_box(*forward, candidate.west, candidate.east, candidate.south,
                                               candidate.north, source.prime_meridian(), box))
                    continue;
                candidate.projected_box = true;
                candidate.min_x = box[0];
                candidate.min_y = box[1];
                candidate.max_x = box[2];
                candidate.max_y = box[3];
            }
        }
    std::stable_sort(m_candidates.begin(), m_candidates.end(), [](const point_candidate& a, const point_candidate& b) {
        // An offshore area's box holds land too: onshore candidates first, as in PROJ.
        if (a.offshore != b.offshore)
            return b.offshore;
        return a.accuracy != b.accuracy ? a.accuracy < b.accuracy : a.size() < b.size();
    });
    // The pair's text names the candidate that serves the centre of the
    // source's area (the first where none holds it).
    const point_candidate* named = &m_candidates.front();
    double longitude = 0.0, latitude = 0.0;
    if (m_dataset->area_centre(m_source->description.identification()->area_code, longitude, latitude))
        for (const point_candidate& candidate : m_candidates)
            if (candidate.holds(longitude, latitude))
            {
                named = &candidate;
                break;
            }
    m_transformation_tree = std::make_unique<wkt_object>(named->text);
    return true;
}

bool crs_transformation::candidate_shifted(const vertex3d& entered, vertex3d& p)
{
    constexpr double degrees_per_radian = 180.0 / std::numbers::pi;
    double longitude = p.x * degrees_per_radian + m_source->description.prime_meridian();
    longitude -= 360.0 * std::round(longitude / 360.0);
    const double latitude = p.y * degrees_per_radian;
    for (point_candidate& candidate : m_candidates)
    {
        // The drawn box holds the area's edges a little beyond them; where
        // the projection does not reach the whole area, the area itself holds.
        const bool in_drawn_box = candidate.projected_box && entered.x >= candidate.min_x &&
                                  entered.x <= candidate.max_x && entered.y >= candidate.min_y &&
                                  entered.y <= candidate.max_y;
        if (!in_drawn_box && !candidate.holds(longitude, latitude))
            continue;
        if (candidate.grid)
        {
            if (m_mode == 2)
                continue; // grids set aside by the caller
            // Where its grid holds no shift the next candidate serves, as in PROJ.
            if (vertex3d q; shifted_by(*candidate.grid, candidate.grid_reverse, p, q))
            {
                p = q;
                return true;
            }
            continue;
        }
        if (candidate.datum_part)
        {
            p = candidate.datum_part->apply(p);
            return true;
        }
    }
    return false;
}

} // namespace Kve::geo2::wkt
