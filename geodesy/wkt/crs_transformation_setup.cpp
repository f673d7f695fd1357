// The direct path of a transformation: source coordinates to geographic,
// one datum transformation as a geocentric chain, then target coordinates.

#include "geodesy/definitions/area_of_use.h"
#include "geodesy/definitions/geodetic_datum.h"
#include "geodesy/definitions/null_transformation.h"
#include "geodesy/definitions/transformation_definition.h"
#include "geodesy/definitions/transformation_geographic.h"
#include "geodesy/definitions/transformation_grid.h"
#include "geodesy/definitions/transformation_matrix.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/projections/combine.h"
#include "geodesy/projections/helmert.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/setup/installed_grid.h"
#include "geodesy/shifts/grid_shift_operation.h"
#include "geodesy/shifts/shift.h"
#include "geodesy/wkt/crs_transformation.h"
#include "geodesy/wkt/dataset_rows.h"
#include "geodesy/wkt/wkt_builder.h"
#include "geodesy/wkt/wkt_text_utilities.h"

#include <algorithm>
#include <numbers>

namespace Kve::geo2::wkt
{

namespace
{

/// A Helmert whose parameters change with time (a frame's to another).
bool is_time_dependent_method(epsg_code method)
{
    return method == 1053 || method == 1054 || method == 1056 || method == 1057;
}

/// The operation's replacement between the same two systems where the
/// dataset supersedes it (ITRF96 to GDA94 (1) by (2)), as PROJ drops a
/// superseded operation; the operation itself otherwise. A negative code
/// (reversed) stays reversed.
epsg_code not_superseded(epsg_dataset& dataset, epsg_code code)
{
    epsg_code replacement = 0;
    each_row(dataset,
             "SELECT s.replacement_code FROM epsg_supersession s "
             "JOIN epsg_coordoperation o ON o.coord_op_code = s.superseded_code "
             "JOIN epsg_coordoperation r ON r.coord_op_code = s.replacement_code "
             "WHERE s.superseded_code = ?1 AND r.deprecated = 0 AND r.source_crs_code = o.source_crs_code AND "
             "r.target_crs_code = o.target_crs_code ORDER BY 1 LIMIT 1",
             code < 0 ? -code : code, [&](sqlite3_stmt* s) { replacement = sqlite3_column_int64(s, 0); });
    return replacement == 0 ? code : code < 0 ? -replacement : replacement;
}

constexpr epsg_code user_area = epsg_dataset::user_area_code;
constexpr int parametric_selector = 0;
constexpr int grid_selector = 1; // every method the library runs, grids among them
constexpr double radians_per_degree = std::numbers::pi / 180.0;

/// The first TRANSFORM of a parsed text (the root itself or a top node).
const wkt_object* transform_of(const wkt_object& tree)
{
    return tree.find("TRANSFORM");
}

/// Offsets and the Molodensky family work on latitude and longitude
/// themselves, not through geocentric coordinates.
bool is_geographic_domain(const transformation* item)
{
    return dynamic_cast<const transformation_geographic*>(item) != nullptr;
}

bool is_parametric(const transformation* item)
{
    return dynamic_cast<const transformation_matrix*>(item) ||
           dynamic_cast<const null_transformation*>(item) || is_geographic_domain(item);
}

bool is_grid(const transformation* item)
{
    return dynamic_cast<const transformation_grid*>(item) != nullptr;
}

struct box
{
    double west = -180.0, east = 180.0, south = -90.0, north = 90.0;
};

bool strictly_overlap(const box& a, const box& b)
{
    return a.west < b.east && b.west < a.east && a.south < b.north && b.south < a.north;
}

} // namespace

bool crs_transformation::supports_direct(coordinate_manager* manager) const
{
    if (!manager)
        return false;
    for (std::int32_t i = 0; i < manager->definition_count(); ++i)
    {
        const transformation_definition* d = manager->get_transformation_definition(i);
        const transformation* item = d ? d->get_transformation() : nullptr;
        if (item && !is_parametric(item) && !is_grid(item))
            return false;
    }
    // Cassini and polyconic sources on Greenwich take the direct path, so
    // that the pair's operation is chosen at each point.
    // (Grids on Ferro stay refused: their projections do not run alone.)
    const bool on_greenwich = m_source && m_source->description.prime_meridian() == 0.0;
    if (m_source && m_source->description.manager() && !on_greenwich)
        if (const map_projection* map = m_source->description.manager()->get_map_projection())
        {
            const std::int32_t method = map->method_authority().code();
            if (method == 9818 || method == 9806)
                return false;
        }
    return manager->get_local_grid() == nullptr;
}

bool crs_transformation::make_datum_part(const transformation* item, const geodetic_datum* d0,
                                         const geodetic_datum* d1, bool forward, double pm_source,
                                         double pm_target)
{
    m_datum_part.reset();
    if (!item || !d0 || !d1 || !is_parametric(item))
        return false;
    std::unique_ptr<transform> r(item->create_transform());
    if (!r)
        return false;
    if (!forward)
    {
        r.reset(r->create_inverse());
        if (!r)
            return false;
        std::swap(d0, d1);
    }
    if (is_geographic_domain(item))
    {
        if (pm_source != pm_target)
            return false;
        combine alone;
        alone.append_owned(r.release());
        m_datum_part = std::make_unique<combine>(std::move(alone));
    }
    else if (pm_source == pm_target)
        m_datum_part = std::make_unique<combine>(geocentric_chain(d0->ellipsoid(), *r, d1->ellipsoid()));
    else
        m_datum_part = std::make_unique<combine>(geocentric_chain_with_meridians(
            pm_source * radians_per_degree, d0->ellipsoid(), *r, d1->ellipsoid(),
            pm_target * radians_per_degree));
    return true;
}

namespace
{

/// The grid item's position operation, under the name the dataset gives or
/// one it is installed as; the one a set-up already opened when `grids` holds it.
std::shared_ptr<grid_position_operation> open_grid(epsg_dataset& dataset, installed_grids* grids,
                                                   const transformation_grid& grid, bool& inverse)
{
    if (grids != nullptr)
        return grids->open(*grid.get_shift(), inverse);
    return open_installed_grid(&dataset, *grid.get_shift(), inverse);
}

} // namespace

std::string missing_grid_file(epsg_dataset& dataset, epsg_code code, epsg_code system, installed_grids* grids)
{
    const wkt_object tree(epsg_transformation_text(dataset, code, system));
    const wkt_object* node = transform_of(tree);
    wkt_builder builder;
    coordinate_manager m;
    transformation_definition definition;
    if (!node || !builder.read_transformation_definition(*node, definition, &m))
        return {};
    const auto* grid = dynamic_cast<const transformation_grid*>(definition.get_transformation());
    bool inverse = false;
    if (grid == nullptr || grid->get_shift() == nullptr || open_grid(dataset, grids, *grid, inverse))
        return {};
    const std::string& file = grid->get_shift()->first_file;
    return file.empty() ? std::string("?") : file;
}

epsg_code runnable_preferred_transformation(epsg_dataset& dataset, epsg_code from, epsg_code to,
                                            epsg_code area, epsg_code& second, installed_grids* grids)
{
    const epsg_code first = preferred_transformation(dataset, from, to, area, second);
    // A chain with a step whose grid is not installed is no candidate: the
    // caller's next one runs instead (as PROJ chooses without the grid).
    for (const epsg_code step : {first, second})
        if (step != 0 && !missing_grid_file(dataset, step, step == first ? from : 0, grids).empty())
        {
            second = 0;
            return 0;
        }
    return first;
}

bool crs_transformation::make_grid_part(const transformation* item, bool forward)
{
    const auto* grid = dynamic_cast<const transformation_grid*>(item);
    if (grid == nullptr || grid->get_shift() == nullptr)
        return false;
    // A grid that cannot be opened leaves the way through WGS 84.
    bool inverse = false;
    std::shared_ptr<grid_position_operation> position = open_grid(*m_dataset, m_set_up_grids.get(), *grid, inverse);
    if (!position)
        return false;
    m_grid_shift = std::move(position);
    m_grid_reverse = forward == inverse;
    m_current_shift = nullptr;
    m_target->wgs84_kind = 274;
    return true;
}

bool crs_transformation::datum_part_from_node(const wkt_object& node, bool forward, bool& grid_used)
{
    wkt_builder builder;
    coordinate_manager m;
    transformation_definition definition;
    if (!builder.read_transformation_definition(node, definition, &m))
        return false;
    const transformation* item = definition.get_transformation();
    if (!item)
        return false;
    // A caller's epoch rebuilds the datum part from the node (set_epoch).
    if (is_time_dependent(node))
    {
        m_time_dependent_node = std::make_unique<wkt_object>(node);
        m_time_dependent_forward = forward;
    }
    if (is_grid(item))
    {
        grid_used = true;
        m_datum_part.reset();
        if (m.get_projection_grid() != nullptr || m.get_local_grid() != nullptr)
            return false;
        return make_grid_part(item, forward);
    }
    return make_datum_part(item, m.get_datum(0), m.get_datum(1), forward,
                           m_leg_meridians ? m_leg_from_meridian : m_source->description.prime_meridian(),
                           m_leg_meridians ? m_leg_to_meridian : m_target->description.prime_meridian());
}

bool crs_transformation::use_own_transformation(const wkt_object* node,
                                                transformation_endpoint* endpoint,
                                                bool& grid_used, bool forward)
{
    if (!node || !endpoint)
        return false;
    if (node->keyword() == "TRANSFORM")
    {
        grid_used = false;
        return datum_part_from_node(*node, forward, grid_used);
    }
    if (node->keyword() != "TOWGS84")
        return false;
    wkt_builder builder;
    std::unique_ptr<transformation> matrix;
    coordinate_manager* manager = endpoint->description.manager();
    if (!builder.read_towgs84(*node, matrix) || !manager)
        return false;
    grid_used = false;
    return make_datum_part(matrix.get(), manager->find_datum(endpoint->datum_name),
                           manager->find_datum(endpoint->wgs84_datum_name), forward,
                           m_source->description.prime_meridian(),
                           m_target->description.prime_meridian());
}

void crs_transformation::set_from_epsg_code(epsg_code code)
{
    if (code == 0)
        return;
    const epsg_code sg = m_source->description.identification()->geographic_crs;
    const wkt_object tree(epsg_transformation_text(*m_dataset, code < 0 ? -code : code, sg));
    bool grid_used = false;
    if (const wkt_object* node = transform_of(tree))
        datum_part_from_node(*node, code > 0, grid_used);
}

void crs_transformation::set_datum_part_from_text(std::string_view text, bool forward)
{
    m_ready = true;
    if (!m_datum_part)
        return;
    m_datum_part.reset();
    const wkt_object tree(text);
    const wkt_object* node = transform_of(tree);
    if (!node)
        return;
    wkt_builder builder;
    transformation_definition definition;
    if (!builder.read_transformation_definition(*node, definition, nullptr))
        return;
    const transformation* item = definition.get_transformation();
    std::unique_ptr<transform> step(item ? item->create_transform() : nullptr);
    if (!step)
        return;
    combine alone;
    alone.append_owned(step.release());
    if (forward)
        m_datum_part = std::make_unique<combine>(std::move(alone));
    else if (std::unique_ptr<transform> inverse{alone.create_inverse()})
        if (auto* reversed = dynamic_cast<combine*>(inverse.get()))
            m_datum_part = std::make_unique<combine>(*reversed);
}

epsg_code crs_transformation::direct_projections(bool& area_from_projection)
{
    epsg_code area = user_area;
    area_from_projection = false;
    const crs_description& s = m_source->description;
    const crs_description& t = m_target->description;
    if (s.projected())
        if (const map_projection* map = s.manager()->get_map_projection())
        {
            m_source_projection_inverse.reset(map->create_inverse());
            area = s.identification()->area_code;
            area_from_projection = true;
        }
    if (t.projected())
        if (const map_projection* map = t.manager()->get_map_projection())
        {
            m_target_projection.reset(map->clone());
            area = t.identification()->area_code;
            area_from_projection = true;
        }
    return area;
}

void crs_transformation::register_common_area() const
{
    box a, b;
    area_of_use<double> found;
    if (!m_dataset->get_area(m_source->description.identification()->area_code, found))
        return;
    a = box{found.west(), found.east(), found.south(), found.north()};
    if (!m_dataset->get_area(m_target->description.identification()->area_code, found))
        return;
    b = box{found.west(), found.east(), found.south(), found.north()};
    if (!strictly_overlap(a, b))
        for (box* e : {&a, &b})
            if (e->east > 180.0)
            {
                e->west -= 360.0;
                e->east -= 360.0;
            }
    if (!strictly_overlap(a, b))
        return;
    m_dataset->set_user_area(std::max(a.west, b.west), std::min(a.east, b.east),
                             std::max(a.south, b.south), std::min(a.north, b.north));
}

epsg_code crs_transformation::grid_transformation(epsg_code from, epsg_code to, epsg_code area)
{
    if (from == 0 || to == 0)
        return 0;
    std::string version;
    const epsg_code found = m_dataset->find_transformation(from, to, area, grid_selector, version);
    if (found == 0)
        return 0;
    const epsg_code method =
        m_dataset->select_code("coord_op_code", found, "coord_op_method_code", "epsg_coordoperation", "");
    return epsg_dataset::is_not_grid_file_method(method) ? 0 : found;
}

bool crs_transformation::refuse_operation(epsg_code code, const std::string& why)
{
    const epsg_code asked = code < 0 ? -code : code;
    const epsg_code method =
        m_dataset->select_code("coord_op_code", asked, "coord_op_method_code", "epsg_coordoperation", "");
    m_refusal = "EPSG operation " + std::to_string(asked) + " (method " + std::to_string(method) + ") " + why;
    m_source_projection_inverse.reset();
    m_target_projection.reset();
    m_datum_part.reset();
    m_grid_shift.reset();
    return false;
}

bool crs_transformation::refused_for_grid(epsg_code code, const std::string& file)
{
    m_missing_grid = true;
    return refuse_operation(code, "needs the grid file " + (file.empty() ? std::string("?") : file) +
                                      ", which is not installed");
}

bool crs_transformation::set_up(epsg_code code, std::int32_t setup_mode, bool forward)
{
    m_refusal.clear();
    m_ready = false;
    m_missing_grid = false;
    if (!m_source || !m_target)
        return false;
    transformation_endpoint& S = *m_source;
    transformation_endpoint& T = *m_target;
    if (!S.description.valid() || !T.description.valid())
    {
        // A side the library refuses to build says why (a projection method it does not run).
        for (const transformation_endpoint* side : {&S, &T})
            if (!side->description.valid() && side->source_description && m_refusal.empty())
                m_refusal = side->source_description->error_text();
        return false;
    }
    if (S.description.code() == 1 || T.description.code() == 1)
    {
        // A side made from the empty text: points pass through both sides.
        S.is_wgs84_geographic = true;
        T.is_wgs84_geographic = true;
        m_grid_status = 4;
        return true;
    }
    if (code != 0 && is_offset_method(m_dataset->select_code("coord_op_code", code < 0 ? -code : code,
                                                              "coord_op_method_code", "epsg_coordoperation", "")))
        return offset_operation(code, forward);
    if (S.description.has_transformation() || T.description.has_transformation() ||
        S.description.compound() || T.description.compound() ||
        !supports_direct(S.description.manager()) || !supports_direct(T.description.manager()))
        return code == 0 ? false : refuse_operation(code, "cannot be applied between these systems");

    bool area_from_projection = false;
    epsg_code area = direct_projections(area_from_projection);
    const epsg_code s_area = S.description.identification()->area_code;
    const epsg_code t_area = T.description.identification()->area_code;
    if (area == user_area)
    {
        if (s_area == 1262)
            area = t_area;
        if (t_area == 1262)
            area = s_area;
        if (area == user_area)
            register_common_area();
    }
    // A geographic 3D or geocentric side is its datum's 2D system here: one
    // datum, and the dataset's transformations between those.
    const epsg_code sg = geographic_2d_twin(*m_dataset, S.description.identification()->geographic_crs);
    const epsg_code tg = geographic_2d_twin(*m_dataset, T.description.identification()->geographic_crs);
    bool grid_used = false;
    bool ready = false;
    // An unidentified side has no code to search from: the dataset would
    // answer with any transformation of the other side.
    const auto search = [this](epsg_code from, epsg_code to, epsg_code in_area) -> epsg_code
    {
        std::string version;
        if (from == 0 || to == 0)
            return 0;
        if (const epsg_code found = m_dataset->find_transformation(from, to, in_area, parametric_selector, version))
            return found;
        // The frames' transformations are between their geocentric systems
        // (ITRF2005 to ETRF2005): a side with ellipsoidal heights reaches
        // them; two geographic 2D sides reach a time-dependent one, run at
        // height 0 with the height carried, as PROJ runs a frame's 2D
        // system's (ITRF2014 to NAD83(2011)).
        const epsg_code gf = geocentric_system_of(*m_dataset, from), gt = geocentric_system_of(*m_dataset, to);
        if (gf == 0 || gt == 0 || (gf == from && gt == to))
            return 0;
        const epsg_code found = not_superseded(
            *m_dataset, m_dataset->find_transformation(gf, gt, in_area, parametric_selector, version));
        return has_ellipsoidal_heights(*m_source) || has_ellipsoidal_heights(*m_target) ||
                       is_time_dependent_method(m_dataset->select_code("coord_op_code", found < 0 ? -found : found,
                                                                       "coord_op_method_code",
                                                                       "epsg_coordoperation", ""))
                   ? found
                   : 0;
    };

    epsg_code op = 0;
    bool op_forward = true;
    bool reverse_search = false;
    if (code != 0)
    {
        if (epsg_transformation_text(*m_dataset, code < 0 ? -code : code, sg).empty())
            return refuse_operation(code, "has no text the library builds");
        op = code;
        op_forward = forward;
    }
    else
    {
        bool s_single = true, t_single = true;
        const wkt_object* s_node = S.description.transform_node(s_single);
        const wkt_object* t_node = T.description.transform_node(t_single);
        if (sg == tg && !s_node && !t_node)
            return true;
        // Systems alike to WGS 84 within a metre: the pair's own
        // transformations where it has them, as PROJ takes them; else, and
        // where none of them holds all the area, no shift.
        if (wgs84_equivalent(sg) && wgs84_equivalent(tg) && !s_node && !t_node)
        {
            set_up_by_point(sg, tg);
            return true;
        }
        // Twins of one datum apart by their prime meridians: the dataset's
        // rotation between them, not a way through WGS 84.
        if (const epsg_code rotation = longitude_rotation_between(sg, tg); rotation != 0 && !s_node && !t_node)
            return offset_operation(rotation, true);
        // Any other pair with a side off Greenwich: its own transformations
        // or chains of two through a third system, chosen at each point.
        if (!s_node && !t_node && (S.description.prime_meridian() != 0.0 || T.description.prime_meridian() != 0.0))
        {
            if (set_up_by_point_of_frames(sg, tg))
                return true;
            m_refusal = "No transformation the library runs links " + S.description.name() + " to " +
                        T.description.name() + ", nor a chain of two through another system";
            return false;
        }
        epsg_code second = 0;
        const epsg_code p1 = runnable_preferred_transformation(*m_dataset, sg, tg, area, second, m_set_up_grids.get());
        const epsg_code area2 = area == user_area || area_from_projection ? area : t_area;
        const epsg_code p2 = runnable_preferred_transformation(*m_dataset, tg, sg, area2, second, m_set_up_grids.get());
        if (p1 != 0)
            op = p1;
        else if (p2 != 0)
            reverse_search = true;
        // A text's own shift (TOWGS84 or TRANSFORM) stays its one shift, as
        // PROJ reads such a text.
        else if (!s_node && !t_node && (set_up_by_point_of_frames(sg, tg) || set_up_across_datums(sg, tg)))
            return true;
        else
        {
            if (s_single && t_single && (s_node != nullptr) != (t_node != nullptr))
            {
                ready = s_node ? use_own_transformation(s_node, &S, grid_used, true)
                               : use_own_transformation(t_node, &T, grid_used, false);
                if (ready)
                    return true;
                if (setup_mode == 4)
                    return false;
            }
            op = search(sg, tg, area);
            reverse_search = op == 0;
        }
    }
    if (reverse_search)
    {
        if (area != user_area && !area_from_projection)
            area = t_area;
        epsg_code second = 0;
        if (const epsg_code preferred = preferred_transformation(*m_dataset, tg, sg, area, second); preferred != 0)
        {
            // The pair's own grid, not installed (Puerto Rico to NAD83 (1)),
            // refuses this way round as the other.
            if (const epsg_code ends[2] = {m_dataset->select_code("coord_op_code", preferred, "source_crs_code",
                                                                  "epsg_coordoperation", ""),
                                           m_dataset->select_code("coord_op_code", preferred, "target_crs_code",
                                                                  "epsg_coordoperation", "")};
                ends[0] == tg && ends[1] == sg)
                if (const std::string file = missing_grid_file(*m_dataset, preferred, tg, m_set_up_grids.get());
                    !file.empty())
                    return refused_for_grid(preferred, file);
            return false;
        }
        const epsg_code back = search(tg, sg, area);
        if (back != 0)
        {
            m_transformation_tree = std::make_unique<wkt_object>(epsg_transformation_text(*m_dataset, back, tg));
            const wkt_object* node = transform_of(*m_transformation_tree);
            ready = node && datum_part_from_node(*node, false, grid_used);
            if (!ready)
                m_transformation_tree.reset();
        }
    }
    else if (op != 0)
    {
        m_transformation_tree =
            std::make_unique<wkt_object>(epsg_transformation_text(*m_dataset, op < 0 ? -op : op, sg));
        if (const wkt_object* node = transform_of(*m_transformation_tree))
            ready = datum_part_from_node(*node, code != 0 ? op_forward == (op > 0) : true, grid_used);
        // The operation asked for runs or the points fail: no other takes its place.
        if (code != 0 && !ready)
        {
            const epsg_code asked = code < 0 ? -code : code;
            if (const std::string file = missing_grid_file(*m_dataset, asked, sg, m_set_up_grids.get()); !file.empty())
            {
                m_missing_grid = true;
                return refuse_operation(code, "needs the grid file " + file + ", which is not installed");
            }
            return refuse_operation(code, "uses a method or direction the library does not run");
        }
        if (code != 0)
            grid_used = false; // outside its grid the operation has no answer either
    }
    if (!ready && code == 0 && op == 0)
        if (const epsg_code grid = grid_transformation(sg, tg, area))
        {
            // The pair's own transformation is a grid: without it the points
            // have no transformation, not another one through WGS 84.
            m_transformation_tree = std::make_unique<wkt_object>(epsg_transformation_text(*m_dataset, grid, sg));
            const wkt_object* node = transform_of(*m_transformation_tree);
            ready = node && datum_part_from_node(*node, true, grid_used);
            if (!ready)
            {
                m_transformation_tree.reset();
                return refused_for_grid(grid, missing_grid_file(*m_dataset, grid, sg, m_set_up_grids.get()));
            }
        }
    if (!ready)
    {
        bool s_single = true, t_single = true;
        const wkt_object* s_node = S.description.transform_node(s_single);
        const wkt_object* t_node = T.description.transform_node(t_single);
        if (s_single && t_single)
        {
            if (s_node && t_node)
                return false;
            if (t_node)
                ready = use_own_transformation(t_node, &T, grid_used, false);
            else if (s_node)
                ready = use_own_transformation(s_node, &S, grid_used, true);
        }
        // A chosen grid that cannot run is not replaced by no shift at all:
        // the points fail, naming the missing grid.
        if (!ready && !grid_used)
            ready = chain_through_third_datum(sg, tg, area);
        // No shift at all would be a guess passed off as an answer.
        if (!ready && !grid_used && (S.is_wgs84_geographic || T.is_wgs84_geographic))
            m_refusal = no_shift_known(S, T);
    }
    if (grid_used)
    {
        if (const epsg_code e = search(sg, tg, area))
            set_from_epsg_code(e);
        else if (wgs84_equivalent(tg))
            if (const epsg_code w = search(sg, 4326, area))
                set_from_epsg_code(w);
    }
    m_missing_grid = grid_used && !ready;
    if (!ready)
    {
        m_source_projection_inverse.reset();
        m_target_projection.reset();
        m_datum_part.reset();
    }
    return ready;
}

} // namespace Kve::geo2::wkt
