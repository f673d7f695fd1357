// Between two systems the dataset links by several transformations, the
// one that serves a point is chosen at that point, as PROJ chooses. The
// candidates are ranked once as PROJ ranks them for the pair: known
// accuracy first, then the larger part of the area of interest (what the
// two systems' areas share), then the better accuracy, grids on a
// tie, fewer steps, and the names; a candidate that follows one of the same
// area with no better accuracy and more steps brings nothing and goes. At a
// point the first candidate in that order whose area holds it serves,
// unless a later one holding it has a better accuracy, or the same and an
// area strictly within the first's, and is not offshore.
// A transformation whose grid is not installed, that is deprecated or that
// another candidate supersedes is none of them; a point none of them holds
// has no answer.

#include "geodesy/definitions/area_of_use.h"
#include "geodesy/definitions/transformation_definition.h"
#include "geodesy/definitions/transformation_geographic.h"
#include "geodesy/definitions/transformation_grid.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/projections/combine.h"
#include "geodesy/projections/height_kept.h"
#include "geodesy/projections/map_projection.h"
#include "geodesy/setup/connection_statements.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/shifts/grid_shift_operation.h"
#include "geodesy/wkt/crs_transformation.h"
#include "geodesy/wkt/dataset_rows.h"
#include "geodesy/wkt/wkt_builder.h"
#include "geodesy/wkt/wkt_object.h"
#include "geodesy/wkt/wkt_text_utilities.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

namespace Kve::geo2::wkt
{

namespace
{

struct pair_operation
{
    epsg_code code = 0;
    bool forward = true;
    double accuracy = -1.0; // unknown
    double west = 0.0, east = 0.0, south = 0.0, north = 0.0;
    bool offshore = false;
    bool concatenated = false;
    std::string name;
    /// Operations of the pair that supersede this one.
    std::vector<epsg_code> replacements;
    epsg_code method = 0;
    /// Every parameter zero: PROJ runs no step at all.
    bool null_shift = false;
};

/// About how many steps PROJ's pipeline of the operation has, between two
/// geographic systems: its last way to rank two operations alike in all
/// else (a null shift before a grid or offsets, those before a Helmert
/// through geocentric coordinates).
std::size_t pipeline_steps(const pair_operation& row, std::size_t steps)
{
    if (row.null_shift)
        return 1;
    if (row.concatenated)
        return 9 * steps;
    switch (row.method)
    {
    case 9604: case 9605: case 9618: case 9619: case 1068: case 1069:
        return 5;
    default:
        return epsg_dataset::is_not_grid_file_method(row.method) ? 9 : 5;
    }
}

/// The rows of the statement (the pair's ends bound to ?1 and ?2, and
/// `only` to ?3 where it is not 0) of a method the library runs, added to
/// `found`.
void read_operations(epsg_dataset& dataset, const char* statement, epsg_code from, epsg_code to,
                     std::vector<pair_operation>& found, epsg_code only = 0);

/// The pair's transformations either way round of a method the library
/// runs, not deprecated.
std::vector<pair_operation> operations_of_pair(epsg_dataset& dataset, epsg_code from, epsg_code to)
{
    // PROJ takes an area for offshore by its description ("Ghana - offshore.",
    // not "Ghana - onshore and offshore.").
    static const char* const of_pair =
        "SELECT o.coord_op_code, o.source_crs_code, o.coord_op_accuracy, IFNULL(o.coord_op_method_code, 0), "
        "a.area_west_bound_lon, a.area_east_bound_lon, a.area_south_bound_lat, a.area_north_bound_lat, "
        "instr(IFNULL(a.area_of_use, a.area_name), '- offshore') > 0, o.coord_op_name, "
        "(SELECT group_concat(s.replacement_code) FROM epsg_supersession s JOIN epsg_coordoperation r "
        "ON r.coord_op_code = s.replacement_code WHERE s.superseded_code = o.coord_op_code AND r.deprecated = 0 AND "
        "((r.source_crs_code = ?1 AND r.target_crs_code = ?2) OR "
        "(r.source_crs_code = ?2 AND r.target_crs_code = ?1))), "
        "(SELECT COUNT(*) > 0 AND SUM(v.parameter_value <> 0 OR IFNULL(v.param_value_file_ref, '') <> '') = 0 "
        "FROM epsg_coordoperationparamvalue v WHERE v.coord_op_code = o.coord_op_code) "
        "FROM epsg_coordoperation o JOIN epsg_area a ON a.area_code = o.area_of_use_code "
        "WHERE o.coord_op_type = 'transformation' AND o.deprecated = 0 AND "
        "((o.source_crs_code = ?1 AND o.target_crs_code = ?2) OR (o.source_crs_code = ?2 AND o.target_crs_code = ?1)) "
        "AND o.coord_op_code = ?3";
    // The table has no index on its ends: the pair's codes come from the
    // dataset's own, each row then by its key, in the order of the codes.
    std::vector<pair_operation> found;
    for (const epsg_code code : dataset.operation_ends().transformations_between(from, to))
        read_operations(dataset, of_pair, from, to, found, code);
    return found;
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
        "a.area_north_bound_lat, instr(IFNULL(a.area_of_use, a.area_name), '- offshore') > 0, o.coord_op_name, "
        "(SELECT group_concat(s.replacement_code) FROM epsg_supersession s JOIN epsg_coordoperation r "
        "ON r.coord_op_code = s.replacement_code "
        "JOIN epsg_coordinatereferencesystem rs ON rs.coord_ref_sys_code = r.source_crs_code "
        "JOIN epsg_coordinatereferencesystem rt ON rt.coord_ref_sys_code = r.target_crs_code "
        "WHERE s.superseded_code = o.coord_op_code AND " +
        between("r", "rs", "rt") +
        "), (SELECT COUNT(*) > 0 AND SUM(v.parameter_value <> 0 OR IFNULL(v.param_value_file_ref, '') <> '') = 0 "
        "FROM epsg_coordoperationparamvalue v WHERE v.coord_op_code = o.coord_op_code) "
        "FROM epsg_coordoperation o JOIN epsg_area a ON a.area_code = o.area_of_use_code "
        "JOIN epsg_coordinatereferencesystem cs ON cs.coord_ref_sys_code = o.source_crs_code "
        "JOIN epsg_coordinatereferencesystem ct ON ct.coord_ref_sys_code = o.target_crs_code "
        "WHERE o.coord_op_type = 'transformation' AND " +
        between("o", "cs", "ct") + " ORDER BY 1";
    std::vector<pair_operation> found;
    read_operations(dataset, statement.c_str(), from, to, found);
    return found;
}

void read_operations(epsg_dataset& dataset, const char* statement, epsg_code from, epsg_code to,
                     std::vector<pair_operation>& found, epsg_code only)
{
    const cached_statement kept = prepare_kept(dataset.connection(), statement);
    if (!kept)
        return;
    sqlite3_stmt* s = kept.get();
    sqlite3_bind_int64(s, 1, from);
    sqlite3_bind_int64(s, 2, to);
    if (only != 0)
        sqlite3_bind_int64(s, 3, only);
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
        if (const unsigned char* name = sqlite3_column_text(s, 9))
            row.name = reinterpret_cast<const char*>(name);
        if (!row.forward)
            row.name = "Inverse of " + row.name;
        if (const unsigned char* codes = sqlite3_column_text(s, 10))
        {
            std::string list = reinterpret_cast<const char*>(codes);
            for (std::size_t at = 0; at < list.size();)
            {
                const std::size_t comma = std::min(list.find(',', at), list.size());
                row.replacements.push_back(std::stoll(list.substr(at, comma - at)));
                at = comma + 1;
            }
        }
        row.null_shift = sqlite3_column_int(s, 11) != 0;
        row.method = method;
        found.push_back(row);
    }
}

/// A box of longitudes and latitudes in degrees; east below west crosses
/// the antimeridian.
struct lonlat_box
{
    double west = -180.0, east = 180.0, south = -90.0, north = 90.0;
    double east_unwrapped() const { return east < west ? east + 360.0 : east; }
};

/// The box's area on the unit sphere, up to a constant: how PROJ weighs
/// areas.
double pseudo_area(const lonlat_box& b)
{
    constexpr double radians = std::numbers::pi / 180.0;
    return (b.east_unwrapped() - b.west) * (std::sin(b.north * radians) - std::sin(b.south * radians));
}

/// The common part of two boxes; false when they do not overlap.
bool intersect(const lonlat_box& a, const lonlat_box& b, lonlat_box& common)
{
    const double south = std::max(a.south, b.south), north = std::min(a.north, b.north);
    if (!(south < north))
        return false;
    // A box across the antimeridian within a world-wide one is common
    // whole, not the larger of its two sides (the Aleutians west of 180).
    for (const auto& [outer, inner] : {std::pair{&a, &b}, std::pair{&b, &a}})
        if (outer->east_unwrapped() - outer->west >= 360.0)
        {
            common = {inner->west, inner->east, south, north};
            return true;
        }
    const double aw = a.west, ae = a.east_unwrapped();
    double best = 0.0;
    for (const double shift : {-360.0, 0.0, 360.0})
    {
        const double west = std::max(aw, b.west + shift), east = std::min(ae, b.east_unwrapped() + shift);
        if (east - west > best)
        {
            best = east - west;
            common = {west, east, south, north};
        }
    }
    if (best <= 0.0)
        return false;
    if (common.west >= 180.0)
    {
        common.west -= 360.0;
        common.east -= 360.0;
    }
    else if (common.west < -180.0)
    {
        common.west += 360.0;
        common.east += 360.0;
    }
    if (common.east > 180.0)
        common.east -= 360.0;
    return true;
}

/// Whether box a holds all of box b.
bool contains(const lonlat_box& a, const lonlat_box& b)
{
    if (b.south < a.south || b.north > a.north)
        return false;
    const double width = a.east_unwrapped() - a.west;
    if (width >= 360.0)
        return true;
    for (const double shift : {-360.0, 0.0, 360.0})
        if (b.west + shift >= a.west && b.east_unwrapped() + shift <= a.west + width)
            return true;
    return false;
}

bool same_box(const lonlat_box& a, const lonlat_box& b)
{
    return contains(a, b) && contains(b, a);
}

/// Whether two boxes meet as PROJ has them meet for the area of interest:
/// a parallel in common is enough (an area south of another's edge still
/// serves the points its drawn box holds beyond it on a projected source),
/// a meridian in common is not.
bool meet(const lonlat_box& a, const lonlat_box& b)
{
    if (std::max(a.south, b.south) > std::min(a.north, b.north))
        return false;
    if (a.east_unwrapped() - a.west >= 360.0 || b.east_unwrapped() - b.west >= 360.0)
        return true;
    for (const double shift : {-360.0, 0.0, 360.0})
        if (std::max(a.west, b.west + shift) < std::min(a.east_unwrapped(), b.east_unwrapped() + shift))
            return true;
    return false;
}

/// The box that holds the outline of the area (not across the
/// antimeridian) as the source's projection draws it, densified as PROJ
/// draws an area's bounds (21 points an edge).
bool projected_box(const transform& projection, double west, double east, double south, double north,
                   double prime_meridian, std::array<double, 4>& box)
{
    constexpr int steps = 20;
    constexpr double radians = std::numbers::pi / 180.0;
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

/// The area's boxes as the source's projection draws them. PROJ draws an
/// area across the antimeridian as two, one each side of it: the one box
/// about both would hold points neither part of the area is near.
std::vector<std::array<double, 4>> projected_boxes(const transform& projection, double west, double east,
                                                   double south, double north, double prime_meridian)
{
    std::vector<std::array<double, 4>> boxes;
    const auto add = [&](double from, double to) {
        if (std::array<double, 4> box; projected_box(projection, from, to, south, north, prime_meridian, box))
            boxes.push_back(box);
    };
    if (east < west)
    {
        add(west, 180.0);
        add(-180.0, east);
    }
    else
        add(west, east);
    return boxes;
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
                                           std::string& text, std::unique_ptr<combine>& after_grid)
{
    text.clear();
    after_grid.reset();
    std::unique_ptr<combine> before_grid;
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
        if (dynamic_cast<const transformation_grid*>(item) != nullptr)
        {
            // One grid a chain: the rotations about it run on either side.
            if (before_grid || m.get_projection_grid() || m.get_local_grid() || !make_grid_part(item, step_forward))
                return false;
            before_grid = std::make_unique<combine>(std::move(chain));
            chain = combine();
            at = next;
            continue;
        }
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
    if (before_grid)
    {
        m_datum_part = std::move(before_grid);
        after_grid = std::make_unique<combine>(std::move(chain));
        return true;
    }
    m_datum_part = std::make_unique<combine>(std::move(chain));
    return true;
}

bool common_area(const double a[4], const double b[4], double common[4])
{
    lonlat_box box;
    if (!intersect({a[0], a[1], a[2], a[3]}, {b[0], b[1], b[2], b[3]}, box))
        return false;
    common[0] = box.west;
    common[1] = box.east;
    common[2] = box.south;
    common[3] = box.north;
    return true;
}

bool crs_transformation::point_candidate::holds(double longitude, double latitude) const
{
    // A point on an edge, back in degrees from radians, may miss it by a
    // rounding; at a pole every longitude is the one point.
    constexpr double edge = 1e-9;
    if (latitude < south - edge || latitude > north + edge)
        return false;
    if (std::abs(latitude) >= 90.0 - edge)
        return true;
    if (west <= east)
        return longitude >= west - edge && longitude <= east + edge;
    return longitude >= west - edge || longitude <= east + edge; // across the antimeridian
}

namespace
{

/// PROJ's order of two candidates for a pair: true when a goes first.
bool ranks_before(const crs_transformation::point_candidate& a, const crs_transformation::point_candidate& b)
{
    const bool a_known = a.accuracy >= 0.0, b_known = b.accuracy >= 0.0;
    if (a_known != b_known)
        return a_known;
    const bool a_grid = a.grid != nullptr, b_grid = b.grid != nullptr;
    if (!a_known && a_grid != b_grid)
        return a_grid; // a grid is likely the better where neither says
    if (a.area_of_interest_part != b.area_of_interest_part)
        return a.area_of_interest_part > b.area_of_interest_part;
    if (a_known && a.accuracy != b.accuracy)
        return a.accuracy < b.accuracy;
    if (a_grid != b_grid)
        return a_grid;
    if (a.steps != b.steps)
        return a.steps < b.steps;
    if (a.pipeline_steps != b.pipeline_steps)
        return a.pipeline_steps < b.pipeline_steps;
    if (a.name.size() != b.name.size())
        return a.name.size() < b.name.size();
    return a.name > b.name; // the later of a numbered series first
}

/// Drops a candidate that follows one of the same area with no better
/// accuracy and more steps: it never serves a point the other does not.
void drop_needless(std::vector<crs_transformation::point_candidate>& candidates)
{
    std::vector<crs_transformation::point_candidate> kept;
    for (crs_transformation::point_candidate& candidate : candidates)
    {
        if (!kept.empty())
        {
            const crs_transformation::point_candidate& last = kept.back();
            const bool no_better =
                last.accuracy >= 0.0 && (candidate.accuracy < 0.0 || candidate.accuracy >= last.accuracy);
            if (no_better && candidate.steps > last.steps &&
                same_box({candidate.west, candidate.east, candidate.south, candidate.north},
                         {last.west, last.east, last.south, last.north}))
                continue;
        }
        kept.push_back(std::move(candidate));
    }
    candidates = std::move(kept);
}

} // namespace

bool crs_transformation::pair_candidates(epsg_code from, epsg_code to, bool parametric_only,
                                         std::vector<point_candidate>& found,
                                         const std::vector<epsg_code>* from_datums,
                                         const std::vector<epsg_code>* to_datums, bool keep_time_dependent)
{
    found.clear();
    if (m_leg_meridians)
    {
        m_leg_from_meridian = prime_meridian_of(*m_dataset, from);
        m_leg_to_meridian = prime_meridian_of(*m_dataset, to);
    }
    const std::vector<pair_operation> operations =
        from_datums && to_datums ? operations_across_datums(*m_dataset, from, to, *from_datums, *to_datums)
                                 : operations_of_pair(*m_dataset, from, to);
    std::vector<std::vector<epsg_code>> replacements;
    bool time_dependent = false;
    for (const pair_operation& row : operations)
    {
        if (parametric_only && (row.concatenated || !epsg_dataset::is_not_grid_file_method(row.method)))
            continue;
        std::string text = row.concatenated ? std::string()
                                            : epsg_transformation_text(*m_dataset, row.code, row.forward ? from : to);
        const wkt_object tree(text);
        const wkt_object* node = tree.find("TRANSFORM");
        bool grid_used = false;
        m_datum_part.reset();
        m_grid_shift.reset();
        std::unique_ptr<combine> after_grid;
        const bool built = row.concatenated
                               ? concatenated_part(row.code, row.forward, from, to, text, after_grid)
                               : node && datum_part_from_node(*node, row.forward, grid_used);
        const bool leg_in_time = m_time_dependent_node != nullptr;
        m_time_dependent_node.reset();
        if (leg_in_time && !keep_time_dependent)
        {
            time_dependent = true;
            break;
        }
        // A missing grid, or a method or direction the library does not run.
        if (!built)
            continue;
        point_candidate candidate;
        candidate.code = row.code;
        candidate.text = text;
        candidate.name = row.name;
        candidate.forward = row.forward;
        candidate.time_dependent = leg_in_time;
        candidate.steps = row.concatenated ? std::max<std::size_t>(1, steps_of(*m_dataset, row.code).size()) : 1;
        candidate.pipeline_steps = pipeline_steps(row, candidate.steps);
        candidate.accuracy = row.accuracy;
        candidate.west = row.west;
        candidate.east = row.east;
        candidate.south = row.south;
        candidate.north = row.north;
        candidate.offshore = row.offshore;
        candidate.datum_part = std::move(m_datum_part);
        candidate.grid = std::move(m_grid_shift);
        candidate.grid_reverse = m_grid_reverse;
        candidate.after_grid = std::move(after_grid);
        found.push_back(std::move(candidate));
        replacements.push_back(row.replacements);
    }
    m_datum_part.reset();
    m_grid_shift.reset();
    m_grid_reverse = false;
    if (time_dependent)
    {
        found.clear();
        return false;
    }
    // Superseded by a candidate that runs here; one whose replacement
    // cannot run (its grid missing) stays, as in PROJ.
    std::vector<epsg_code> codes;
    for (const point_candidate& candidate : found)
        codes.push_back(candidate.code);
    std::vector<point_candidate> current;
    for (std::size_t i = 0; i < found.size(); ++i)
        if (std::none_of(replacements[i].begin(), replacements[i].end(), [&](epsg_code r) {
                return std::find(codes.begin(), codes.end(), r) != codes.end();
            }))
            current.push_back(std::move(found[i]));
    found = std::move(current);
    return true;
}

namespace
{

/// What a chain of leg `a` then leg `b` takes of its legs: their names,
/// pipeline steps and accuracies, and the area both hold within the area of
/// interest; false where they do not meet there.
bool meet_as_chain(const crs_transformation::point_candidate& a, const crs_transformation::point_candidate& b,
                   const lonlat_box& interest, crs_transformation::point_candidate& chain)
{
    const lonlat_box box_a{a.west, a.east, a.south, a.north}, box_b{b.west, b.east, b.south, b.north};
    lonlat_box common, part;
    if (!intersect(box_a, box_b, common) || !meet(common, interest))
        return false;
    chain.name = a.name + " + " + b.name;
    chain.pipeline_steps = a.pipeline_steps + b.pipeline_steps;
    chain.accuracy = a.accuracy >= 0.0 && b.accuracy >= 0.0 ? a.accuracy + b.accuracy : -1.0;
    chain.west = common.west;
    chain.east = common.east;
    chain.south = common.south;
    chain.north = common.north;
    // Its area is a leg's where that leg's area is the whole of it.
    chain.offshore = same_box(common, box_a) ? a.offshore : same_box(common, box_b) && b.offshore;
    chain.area_of_interest_part = intersect(common, interest, part) ? pseudo_area(part) : 0.0;
    return true;
}

/// Each leg of the first list chained with each of the second whose areas
/// meet within the area of interest.
void add_chains(const std::vector<crs_transformation::point_candidate>& first,
                const std::vector<crs_transformation::point_candidate>& second, const lonlat_box& interest,
                std::vector<crs_transformation::point_candidate>& chains)
{
    for (const crs_transformation::point_candidate& a : first)
        for (const crs_transformation::point_candidate& b : second)
        {
            if (!a.datum_part || !b.datum_part)
                continue;
            crs_transformation::point_candidate chain;
            if (!meet_as_chain(a, b, interest, chain))
                continue;
            chain.text = a.text + "," + b.text;
            chain.steps = 2;
            combine steps;
            steps.append(*a.datum_part);
            steps.append(*b.datum_part);
            chain.datum_part = std::make_unique<combine>(std::move(steps));
            chain.keeps_height = a.keeps_height || b.keeps_height;
            if (a.time_dependent || b.time_dependent)
                for (const crs_transformation::point_candidate* leg : {&a, &b})
                    chain.legs.push_back({leg->text, leg->forward, leg->time_dependent, leg->keeps_height});
            chains.push_back(std::move(chain));
        }
}

/// The transformation is between geographic 2D systems: in a chain through
/// a geographic 2D system PROJ leaves the height about it.
bool between_geographic_2d(epsg_dataset& dataset, epsg_code code)
{
    bool found = false;
    each_row(dataset,
             "SELECT 1 FROM epsg_coordoperation o "
             "JOIN epsg_coordinatereferencesystem cs ON cs.coord_ref_sys_code = o.source_crs_code "
             "JOIN epsg_coordinatereferencesystem ct ON ct.coord_ref_sys_code = o.target_crs_code "
             "WHERE o.coord_op_code = ?1 AND cs.coord_ref_sys_kind = 'geographic 2D' AND "
             "ct.coord_ref_sys_kind = 'geographic 2D'",
             code, [&](sqlite3_stmt*) { found = true; });
    return found;
}

/// The datums that transformations link to one of the first datums and to
/// one of the second, neither of them.
std::vector<epsg_code> middle_datums(epsg_dataset& dataset, const std::vector<epsg_code>& first,
                                     const std::vector<epsg_code>& second)
{
    const std::string a = "(" + code_list(first) + ")", b = "(" + code_list(second) + ")";
    const std::string statement =
        "WITH ends AS (SELECT cs.datum_code AS a, ct.datum_code AS z FROM epsg_coordoperation o "
        "JOIN epsg_coordinatereferencesystem cs ON cs.coord_ref_sys_code = o.source_crs_code "
        "JOIN epsg_coordinatereferencesystem ct ON ct.coord_ref_sys_code = o.target_crs_code "
        "WHERE o.coord_op_type = 'transformation' AND o.deprecated = 0), "
        "links AS (SELECT a, z FROM ends UNION SELECT z, a FROM ends) "
        "SELECT DISTINCT l.z FROM links l JOIN links m ON m.a = l.z WHERE l.a IN " + a + " AND m.z IN " + b +
        " AND l.z NOT IN " + a + " AND l.z NOT IN " + b + " ORDER BY 1";
    std::vector<epsg_code> middles;
    each_row(dataset, statement.c_str(), 0, [&](sqlite3_stmt* s) { middles.push_back(sqlite3_column_int64(s, 0)); });
    return middles;
}

/// The geographic 2D systems that transformations link both to `from` and
/// to `to`, neither of them.
std::vector<epsg_code> middle_systems(epsg_dataset& dataset, epsg_code from, epsg_code to)
{
    std::vector<epsg_code> middles;
    each_row(dataset,
             "WITH links AS (SELECT source_crs_code AS a, target_crs_code AS z FROM epsg_coordoperation "
             "WHERE coord_op_type = 'transformation' AND deprecated = 0 UNION "
             "SELECT target_crs_code, source_crs_code FROM epsg_coordoperation "
             "WHERE coord_op_type = 'transformation' AND deprecated = 0) "
             "SELECT DISTINCT l.z FROM links l JOIN links m ON m.a = l.z AND m.z = ?2 "
             "JOIN epsg_coordinatereferencesystem c ON c.coord_ref_sys_code = l.z "
             "WHERE l.a = ?1 AND l.z <> ?1 AND l.z <> ?2 AND c.coord_ref_sys_kind = 'geographic 2D' ORDER BY 1",
             from, to, [&](sqlite3_stmt* s) { middles.push_back(sqlite3_column_int64(s, 0)); });
    return middles;
}

} // namespace

void crs_transformation::add_third_system_chains(epsg_code from, epsg_code to, const double interest_box[4],
                                                 const std::vector<epsg_code>* from_datums,
                                                 const std::vector<epsg_code>* to_datums)
{
    if (m_source->description.prime_meridian() != 0.0 || m_target->description.prime_meridian() != 0.0)
    {
        if (!m_leg_meridians)
            add_chains_off_greenwich(from, to, interest_box);
        return;
    }
    const lonlat_box interest{interest_box[0], interest_box[1], interest_box[2], interest_box[3]};
    if (from_datums && to_datums)
    {
        // Through a third datum, with legs between any of its systems
        // (PZ-90.11 to PZ-90 between geocentric systems, then PZ-90 to
        // WGS 84 between geographic ones); a time-dependent leg runs at the
        // library's epoch.
        for (const epsg_code datum : middle_datums(*m_dataset, *from_datums, *to_datums))
        {
            const epsg_code middle = m_dataset->geographic_crs_of_datum(datum);
            const std::vector<epsg_code> middle_datum{datum};
            std::vector<point_candidate> first, second;
            if (middle == 0 || prime_meridian_of(*m_dataset, middle) != 0.0 ||
                !pair_candidates(from, middle, true, first, from_datums, &middle_datum, true) ||
                !pair_candidates(middle, to, true, second, &middle_datum, to_datums, true))
                continue;
            for (std::vector<point_candidate>* legs : {&first, &second})
                for (point_candidate& leg : *legs)
                    if (leg.datum_part && between_geographic_2d(*m_dataset, leg.code))
                    {
                        leg.keeps_height = true;
                        leg.datum_part = std::make_unique<combine>(
                            combine::construct_owned(new height_kept(leg.datum_part.release())));
                    }
            add_chains(first, second, interest, m_candidates);
        }
        // A chain whose leg keeps the height does not serve where one of
        // legs that move it is, as PROJ ranks them (ITRF2008 to GDA2020
        // through ITRF2014, not through GDA94's geographic 2D leg: 9 cm off
        // in height, the position 3 to 15 mm): on a side of ellipsoidal
        // heights the height it gave would be claimed as moved.
        const bool moves_heights = std::any_of(m_candidates.begin(), m_candidates.end(),
                                               [](const point_candidate& c) { return !c.keeps_height; });
        if (moves_heights)
            std::erase_if(m_candidates, [](const point_candidate& c) { return c.keeps_height; });
        return;
    }
    const std::vector<epsg_code> middles = middle_systems(*m_dataset, from, to);
    for (const epsg_code middle : middles)
    {
        std::vector<point_candidate> first, second;
        if (prime_meridian_of(*m_dataset, middle) != 0.0 || !pair_candidates(from, middle, true, first) ||
            !pair_candidates(middle, to, true, second))
            continue;
        add_chains(first, second, interest, m_candidates);
    }
}


namespace
{

std::unique_ptr<combine> joined(std::initializer_list<const combine*> parts)
{
    combine steps;
    for (const combine* part : parts)
        if (part)
            for (std::size_t i = 0; i < part->size(); ++i)
                steps.append(part->at(i));
    return std::make_unique<combine>(std::move(steps));
}

/// The two legs as one candidate over what both areas hold within the area
/// of interest; false where they do not meet there. A chain the library does
/// not run (two grids, a leg it refuses) refuses the points it serves.
bool chained(const crs_transformation::point_candidate& a, const crs_transformation::point_candidate& b,
             const lonlat_box& interest, crs_transformation::point_candidate& chain)
{
    if (!meet_as_chain(a, b, interest, chain))
        return false;
    chain.text = a.text + (a.text.empty() || b.text.empty() ? "" : ",") + b.text;
    chain.steps = a.steps + b.steps;
    const bool runs_a = a.grid || a.datum_part, runs_b = b.grid || b.datum_part;
    if (!runs_a || !runs_b || (a.grid && b.grid))
    {
        chain.refusal = "Here the pair's way is " + chain.name + ", which the library does not chain";
        return true;
    }
    if (a.grid)
    {
        chain.datum_part = joined({a.datum_part.get()});
        chain.grid = a.grid;
        chain.grid_reverse = a.grid_reverse;
        chain.after_grid = joined({a.after_grid.get(), b.datum_part.get()});
    }
    else if (b.grid)
    {
        chain.datum_part = joined({a.datum_part.get(), b.datum_part.get()});
        chain.grid = b.grid;
        chain.grid_reverse = b.grid_reverse;
        chain.after_grid = joined({b.after_grid.get()});
    }
    else
        chain.datum_part = joined({a.datum_part.get(), b.datum_part.get()});
    return true;
}

} // namespace

void crs_transformation::add_chains_off_greenwich(epsg_code from, epsg_code to, const double interest_box[4])
{
    const lonlat_box interest{interest_box[0], interest_box[1], interest_box[2], interest_box[3]};
    // The pair's legs: the dataset's transformations, and a longitude
    // rotation between twins of one datum (a step PROJ runs, of no accuracy lost).
    const auto legs = [this](epsg_code a, epsg_code b, std::vector<point_candidate>& found) {
        if (!pair_candidates(a, b, false, found))
            found.clear();
        const epsg_code rotation = longitude_rotation_between(a, b);
        combine turn;
        if (rotation == 0 || !append_rotation(rotation < 0 ? -rotation : rotation, rotation > 0, turn))
            return;
        point_candidate leg;
        each_row(*m_dataset,
                 "SELECT o.coord_op_name, IFNULL(o.coord_op_accuracy, -1), a.area_west_bound_lon, "
                 "a.area_east_bound_lon, a.area_south_bound_lat, a.area_north_bound_lat FROM epsg_coordoperation o "
                 "JOIN epsg_area a ON a.area_code = o.area_of_use_code WHERE o.coord_op_code = ?1",
                 rotation < 0 ? -rotation : rotation, [&](sqlite3_stmt* s) {
                     if (const unsigned char* name = sqlite3_column_text(s, 0))
                         leg.name = (rotation < 0 ? "Inverse of " : "") + std::string(reinterpret_cast<const char*>(name));
                     leg.accuracy = sqlite3_column_double(s, 1);
                     leg.west = sqlite3_column_double(s, 2);
                     leg.east = sqlite3_column_double(s, 3);
                     leg.south = sqlite3_column_double(s, 4);
                     leg.north = sqlite3_column_double(s, 5);
                 });
        leg.code = rotation < 0 ? -rotation : rotation;
        leg.forward = rotation > 0;
        leg.pipeline_steps = 1;
        leg.datum_part = std::make_unique<combine>(std::move(turn));
        found.push_back(std::move(leg));
    };
    const std::vector<epsg_code> middles = middle_systems(*m_dataset, from, to);
    m_leg_meridians = true;
    for (const epsg_code middle : middles)
    {
        std::vector<point_candidate> first, second;
        legs(from, middle, first);
        legs(middle, to, second);
        for (const point_candidate& a : first)
            for (const point_candidate& b : second)
                if (point_candidate chain; chained(a, b, interest, chain))
                    m_candidates.push_back(std::move(chain));
    }
    m_leg_meridians = false;
}

bool crs_transformation::set_up_by_point(epsg_code from, epsg_code to, const std::vector<epsg_code>* from_datums,
                                         const std::vector<epsg_code>* to_datums)
{
    m_candidates.clear();
    m_served_candidate = no_candidate;
    m_outside_candidates_unchanged = false;
    if (from == 0 || to == 0)
        return false;
    // A point's epoch is not carried by a candidate: the pair keeps its one operation.
    const bool own_in_time = m_chain_search == chain_search::own_in_time;
    if (!pair_candidates(from, to, false, m_candidates, from_datums, to_datums, own_in_time))
        return false;
    // The area of interest, as PROJ takes it for a pair without one: the
    // smaller of the two systems' areas where one holds the other, else
    // what both hold (NAD83 / Alaska zone 10 to UTM zone 1N: the Aleutians
    // west of 174 W, which NAD83 to WGS 84 (1) of Alaska's mainland does not
    // reach), the smaller again where they do not meet.
    lonlat_box interest;
    {
        area_of_use<double> found;
        bool first = true;
        for (const transformation_endpoint* side : {m_source.get(), m_target.get()})
            if (m_dataset->get_area(side->description.identification()->area_code, found))
            {
                const lonlat_box b{found.west(), found.east(), found.south(), found.north()};
                lonlat_box common;
                if (first || contains(interest, b))
                    interest = b;
                else if (contains(b, interest))
                    ;
                else if (intersect(interest, b, common))
                    interest = common;
                else if (pseudo_area(b) < pseudo_area(interest))
                    interest = b;
                first = false;
            }
    }
    {
        std::vector<point_candidate> overlapping;
        for (point_candidate& candidate : m_candidates)
        {
            const lonlat_box box{candidate.west, candidate.east, candidate.south, candidate.north};
            if (!meet(box, interest))
                continue;
            lonlat_box common;
            candidate.area_of_interest_part = intersect(box, interest, common) ? pseudo_area(common) : 0.0;
            overlapping.push_back(std::move(candidate));
        }
        // None reaches the area: they stay, holding no point of it, nor one
        // their drawn boxes hold about its edges (PROJ has none of them).
        if (!overlapping.empty())
            m_candidates = std::move(overlapping);
        else
            for (point_candidate& candidate : m_candidates)
                candidate.area_of_interest_part = -1.0;
    }
    const bool covered = std::any_of(m_candidates.begin(), m_candidates.end(), [&](const point_candidate& c) {
        return !c.grid && contains({c.west, c.east, c.south, c.north}, interest);
    });
    // Where none of the pair's own transformations runs (their grids
    // missing, or none at all), PROJ chains two through a third system.
    if (m_candidates.empty() && m_chain_search != chain_search::none && !own_in_time)
    {
        const double box[4] = {interest.west, interest.east, interest.south, interest.north};
        const bool through_datums = m_chain_search == chain_search::third_datum;
        add_third_system_chains(from, to, box, through_datums ? from_datums : nullptr,
                                through_datums ? to_datums : nullptr);
    }
    if (m_candidates.empty())
        return false;
    // Where no candidate holds all the area of interest without a grid,
    // PROJ adds its null ballpark shift for the points the others leave.
    m_outside_candidates_unchanged = wgs84_equivalent(from) && wgs84_equivalent(to) && !covered;
    // A projected source's points are held against each area as the
    // projection draws it, as PROJ holds them.
    const crs_description& source = m_source->description;
    if (m_source_projection_inverse && source.projected() && source.manager())
        if (const map_projection* map = source.manager()->get_map_projection())
        {
            const std::unique_ptr<transform> forward(map->clone());
            for (point_candidate& candidate : m_candidates)
                if (forward && candidate.area_of_interest_part >= 0.0)
                    candidate.drawn_boxes = projected_boxes(*forward, candidate.west, candidate.east,
                                                            candidate.south, candidate.north,
                                                            source.prime_meridian());
        }
    std::stable_sort(m_candidates.begin(), m_candidates.end(), ranks_before);
    drop_needless(m_candidates);
    // The pair's text names the candidate that serves the centre of the
    // source's area (the first where none holds it).
    const point_candidate* named = &m_candidates.front();
    double longitude = 0.0, latitude = 0.0;
    if (m_dataset->area_centre(m_source->description.identification()->area_code, longitude, latitude))
    {
        const std::size_t at = candidate_at(longitude, latitude, nullptr, {});
        if (at < m_candidates.size())
            named = &m_candidates[at];
    }
    m_transformation_tree = std::make_unique<wkt_object>(named->text);
    return true;
}

namespace
{

/// The candidate's drawn box that holds the entered point; null where
/// none does (or the source is not projected).
const std::array<double, 4>* drawn_box_at(const crs_transformation::point_candidate& candidate,
                                          const vertex3d* entered)
{
    if (!entered)
        return nullptr;
    for (const std::array<double, 4>& box : candidate.drawn_boxes)
        if (entered->x >= box[0] && entered->x <= box[2] && entered->y >= box[1] && entered->y <= box[3])
            return &box;
    return nullptr;
}

/// Whether a's box lies strictly within b's (an edge in common is not), in
/// the source's coordinates as PROJ holds points against them (on a
/// projected source the drawn box that holds the point).
bool within(const crs_transformation::point_candidate& a, const crs_transformation::point_candidate& b,
            const vertex3d* entered)
{
    const auto box_of = [entered](const crs_transformation::point_candidate& c) {
        const std::array<double, 4>* box = drawn_box_at(c, entered);
        return box || !entered || c.drawn_boxes.empty() ? box : &c.drawn_boxes.front();
    };
    const std::array<double, 4>* box_a = box_of(a);
    const std::array<double, 4>* box_b = box_of(b);
    if (box_a && box_b)
        return (*box_a)[0] > (*box_b)[0] && (*box_a)[1] > (*box_b)[1] && (*box_a)[2] < (*box_b)[2] &&
               (*box_a)[3] < (*box_b)[3];
    return a.west > b.west && a.south > b.south && a.east < b.east && a.north < b.north;
}

} // namespace

std::size_t crs_transformation::candidate_at(double longitude, double latitude, const vertex3d* entered,
                                             const std::vector<bool>& excluded) const
{
    std::size_t best = m_candidates.size();
    for (std::size_t i = 0; i < m_candidates.size(); ++i)
    {
        const point_candidate& candidate = m_candidates[i];
        if (i < excluded.size() && excluded[i])
            continue;
        // The drawn box holds the area's edges a little beyond them; where
        // the projection does not reach the whole area, the area itself holds.
        if (!drawn_box_at(candidate, entered) && !candidate.holds(longitude, latitude))
            continue;
        // The first that holds the point serves it unless a later one is
        // more accurate, or as accurate strictly within the first one's
        // box, and not offshore: an offshore area's box holds land too.
        if (best == m_candidates.size())
        {
            best = i;
            continue;
        }
        const point_candidate& first = m_candidates[best];
        const bool better = candidate.accuracy >= 0.0 &&
                            (candidate.accuracy < first.accuracy || first.accuracy < 0.0 ||
                             (candidate.accuracy == first.accuracy && within(candidate, first, entered)));
        if (better && !candidate.offshore)
            best = i;
    }
    return best;
}

std::string crs_transformation::named_with_areas() const
{
    // The first three, as they rank: a long list says no more.
    constexpr std::size_t named = 3;
    std::string text;
    for (std::size_t i = 0; i < m_candidates.size() && i < named; ++i)
    {
        const point_candidate& c = m_candidates[i];
        char area[96];
        std::snprintf(area, sizeof area, " (west %.3f, east %.3f, south %.3f, north %.3f)", c.west, c.east, c.south,
                      c.north);
        text += (i == 0 ? "" : "; ") + c.name + area;
    }
    if (m_candidates.size() > named)
        text += " and " + std::to_string(m_candidates.size() - named) + " more";
    return text;
}

bool crs_transformation::candidate_shifted(const vertex3d& entered, vertex3d& p)
{
    constexpr double degrees_per_radian = 180.0 / std::numbers::pi;
    double longitude = p.x * degrees_per_radian + m_source->description.prime_meridian();
    longitude -= 360.0 * std::round(longitude / 360.0);
    const double latitude = p.y * degrees_per_radian;
    std::vector<bool> excluded(m_candidates.size(), false);
    if (m_mode == 2) // grids set aside by the caller
        for (std::size_t i = 0; i < m_candidates.size(); ++i)
            excluded[i] = m_candidates[i].grid != nullptr;
    for (;;)
    {
        const std::size_t at = candidate_at(longitude, latitude, &entered, excluded);
        m_served_candidate = at < m_candidates.size() ? at : no_candidate;
        if (at == m_candidates.size())
        {
            if (!m_outside_candidates_unchanged)
                m_point_refusal =
                    "No transformation of the pair has an area of use that holds this point: " + named_with_areas();
            return m_outside_candidates_unchanged;
        }
        point_candidate& candidate = m_candidates[at];
        if (candidate.grid)
        {
            const vertex3d at_grid = candidate.datum_part ? candidate.datum_part->apply(p) : p;
            // Where its grid holds no shift the next candidate serves, as in PROJ.
            if (vertex3d q; shifted_by(*candidate.grid, candidate.grid_reverse, at_grid, q))
            {
                p = candidate.after_grid ? candidate.after_grid->apply(q) : q;
                return true;
            }
            if (grid_unreadable(candidate.grid))
                return false;
            excluded[at] = true;
            continue;
        }
        if (!candidate.datum_part)
        {
            if (!candidate.refusal.empty())
                m_point_refusal = candidate.refusal;
            return false;
        }
        p = candidate.datum_part->apply(p);
        return true;
    }
}

} // namespace Kve::geo2::wkt
