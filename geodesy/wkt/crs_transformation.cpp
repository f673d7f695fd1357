/*
 * Moves points from one coordinate system to another along a route chosen once at set-up. A
 * constructor makes the two endpoints, lets set_up look for a direct transformation, and calls
 * finish, which falls back to a route through WGS 84 or refuses the pair. Point calls then follow
 * the direct steps, a horizontal pair with separate heights, or the two coordinate managers in
 * turn. Each point call writes the shared status and refusal text, so threads must be kept apart
 * by the one lock that the transform_point, array and ring calls take themselves.
 */
#include "geodesy/wkt/crs_transformation.h"
#include "geodesy/wkt/wkt_object.h"
#include "geodesy/wkt/wkt_text_utilities.h"

#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/operations/geo_error.h"
#include "geodesy/projections/combine.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/setup/installed_grid.h"
#include "geodesy/shifts/grid_shift_operation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace Kve::geo2::wkt
{

// One mutex for all transformations in the process, created on first use. It is not recursive:
// code that already holds it must call transform_2d or transform_3d, since transform_point would
// lock it a second time.
std::mutex& crs_transformation_lock()
{
    static std::mutex lock;
    return lock;
}

// Leaves both endpoints null, so every point call ends with status 3 and rebuild does nothing.
crs_transformation::crs_transformation(epsg_dataset& dataset, geoid_model_registry* registry)
    : m_dataset(&dataset), m_registry(registry)
{
}

crs_transformation::crs_transformation(epsg_dataset& dataset, geoid_model_registry* registry,
                                       const crs_description* source,
                                       const crs_description* target, std::int32_t setup_mode)
    : m_dataset(&dataset), m_registry(registry)
{
    // Order matters: set_up works on the endpoints and the grid holder, and finish reads m_ready
    // and what set_up left in the members.
    make_endpoints(source, target);
    m_set_up_grids = std::make_unique<installed_grids>(m_dataset);
    m_ready = set_up(0, setup_mode, true);
    finish();
    // The grids the set-up kept are held by its parts; the others go.
    m_set_up_grids.reset();
}

// Like the constructor above, but the caller names the transformation and the direction in which
// it is run.
crs_transformation::crs_transformation(epsg_dataset& dataset, geoid_model_registry* registry,
                                       const crs_description* source,
                                       const crs_description* target,
                                       epsg_code transformation_code, bool forward,
                                       std::int32_t setup_mode)
    : m_dataset(&dataset), m_registry(registry)
{
    make_endpoints(source, target);
    m_set_up_grids = std::make_unique<installed_grids>(m_dataset);
    m_ready = set_up(transformation_code, setup_mode, forward);
    finish();
    m_set_up_grids.reset();
}

crs_transformation::~crs_transformation()
{
    reset();
}

void crs_transformation::make_endpoints(const crs_description* source,
                                        const crs_description* target)
{
    m_source = std::make_unique<transformation_endpoint>(*m_dataset, source, true);
    m_target = std::make_unique<transformation_endpoint>(*m_dataset, target, false);
}

void crs_transformation::finish()
{
    if (m_missing_grid)
        m_grid_status = 2;
    // The refusal is tested on both sides of the call. An earlier one must not be overridden by
    // the WGS 84 route, and prepare_via_wgs84 can return true, with both managers prepared, and
    // still have recorded a refusal.
    m_valid = m_ready || (m_refusal.empty() && prepare_via_wgs84() && m_refusal.empty());
    if (m_ready && ((m_datum_part && m_time_dependent_node) ||
                    std::any_of(m_candidates.begin(), m_candidates.end(),
                                [](const point_candidate& c) { return !c.legs.empty(); })))
        m_time_dependent = true;
    // The datum step may change heights only when it is the whole path: no grid, no projection on
    // either side, and ellipsoidal heights at both ends.
    m_heights_through_datum_part = m_ready && (m_datum_part || !m_candidates.empty()) && !m_grid_shift &&
                                   !m_source_projection_inverse &&
                                   !m_target_projection && has_ellipsoidal_heights(*m_source) &&
                                   has_ellipsoidal_heights(*m_target);
    // Here the source height still helps to find the position, but the height returned is the
    // input height with the offset, not the one the datum step computes.
    m_position_at_source_height = m_ready && (m_datum_part || !m_candidates.empty()) && !m_grid_shift &&
                                  !m_heights_through_datum_part && has_ellipsoidal_heights(*m_source);
    if (m_valid)
    {
        // A side without heights of its own (geographic 2D, projected) takes
        // and gives the height as it stands, as PROJ does: the other side's
        // geoid model moves only heights that are ellipsoidal or of a
        // vertical system.
        const auto holds_heights = [this](const transformation_endpoint& side) {
            return side.description.compound() || (side.kind & kind_bits::vertical_height) ||
                   has_ellipsoidal_heights(side);
        };
        m_vertical_through_managers =
            (m_source->description.compound() || m_target->description.compound()) &&
            holds_heights(*m_source) && holds_heights(*m_target);
        m_same_system = is_same_system(false);
        // Without a horizontal answer the pair is refused, 2D points too.
        pair_horizontal_parts();
        if (m_refusal.empty())
            return;
    }
    // reset leaves m_refusal alone, so the reason for a refused pair can still be read afterwards.
    // Status 1 is set only where no other failure has been noted.
    reset();
    if (m_status == 0)
        m_status = 1;
}

// Returns the route, its parts and its flags to their starting values. The status, the refusal
// texts and m_ready are not touched; rebuild sets those it needs itself. m_current_shift is a
// plain pointer to a shift obtained from a grid, so it is cleared when the grid is let go.
void crs_transformation::reset()
{
    m_source.reset();
    m_target.reset();
    m_transformation_tree.reset();
    m_horizontal.reset();
    m_horizontal_source.reset();
    m_horizontal_target.reset();
    m_time_dependent_node.reset();
    m_height_offset = 0.0;
    m_heights_through_datum_part = false;
    m_position_at_source_height = false;
    m_source_projection_inverse.reset();
    m_target_projection.reset();
    m_datum_part.reset();
    m_grid_shift.reset();
    m_grid_reverse = false;
    m_current_shift = nullptr;
    m_candidates.clear();
    m_served_candidate = no_candidate;
    m_outside_candidates_unchanged = false;
    m_held_areas.clear();
    m_held_source_inverse.reset();
    m_vertical_through_managers = false;
    m_valid = false;
    m_wgs84_equivalence = true;
    m_same_system = false;
    m_wraps = false;
    m_time_dependent = false;
    m_grid_status = 0;
    m_missing_grid = false;
    m_mode = 0;
}

void crs_transformation::rebuild()
{
    if (!m_source || !m_target)
        return;
    // Mode and description pointers are saved first, because reset zeroes the mode and destroys
    // the endpoints that hold the pointers. The caller's descriptions must therefore still exist
    // when rebuild is called.
    const std::int32_t kept_mode = m_mode;
    const crs_description* source = m_source->source_description;
    const crs_description* target = m_target->source_description;
    reset();
    m_mode = kept_mode;
    m_status = 0;
    make_endpoints(source, target);
    m_refusal.clear();
    m_ready = set_up(0, kept_mode, true);
    finish();
    // Set once more because finish may itself call reset, which puts the mode back to 0.
    m_mode = kept_mode;
}

// Mode 1 strips the vertical height bit from both sides, and mode 0 restores the native kind from
// each manager. Other modes leave the kinds as they are, so going from 1 to 2 keeps the bit
// stripped; mode 2 takes effect in grid_shifted. The same-system answer depends on the kinds and
// is computed again.
bool crs_transformation::set_mode(std::int32_t mode)
{
    m_mode = mode;
    for (transformation_endpoint* side : {m_source.get(), m_target.get()})
    {
        if (!side)
            continue;
        if (mode == 1)
            side->kind = static_cast<coordinate_kind>(side->kind & ~kind_bits::vertical_height);
        else if (mode == 0 && side->description.manager())
            side->kind = side->description.manager()->native_kind(true);
    }
    m_same_system = is_same_system(false);
    return m_same_system;
}

std::string crs_transformation::status_text_of(std::int32_t status)
{
    switch (status)
    {
    case 0: return "OK";
    case 1: return "Initialization Failed";
    case 2: return "Out of Grid Bounds";
    case 3: return "Transformation Failed";
    case 5: return "Bad EPSG Input";
    default: return "Unknown Error";
    }
}

std::string crs_transformation::grid_status_text_of(std::int32_t status)
{
    switch (status)
    {
    case 0: return "OK";
    case 2:
        return "Grid transformations failed - could be out of range or grid file is not installed. "
               "Examine the WKT string to obtain the filenames of the grid.";
    default: return "Unknown Error";
    }
}

void crs_transformation::note_grid_flags(std::uint32_t flags)
{
    // Only ever raises the status: a later point that succeeds does not clear it here.
    if (flags & state_failed)
        m_grid_status = 2;
}

// Adds unit bits to the coordinate kind. A geographic kind with a vertical height gets both
// radian, for its angles, and metre, for its height.
std::uint16_t crs_transformation::kind_units(std::uint8_t kind)
{
    std::uint16_t word = kind;
    if (kind & (kind_bits::projected | kind_bits::vertical_height))
        word |= kind_bits::metre;
    if (kind & kind_bits::geographic)
        word |= kind_bits::radian;
    return word;
}

// Prepares the route with two legs, source to a common datum and common datum to target, and
// records a refusal when a side cannot reach it. The common datum is normally WGS 84 but becomes a
// side's own datum when the other side's manager knows that one. The result only says that both
// managers are prepared; finish checks the refusal separately.
bool crs_transformation::prepare_via_wgs84()
{
    bool result = false;
    transformation_endpoint* s = m_source.get();
    transformation_endpoint* t = m_target.get();
    if (s && t && s->description.manager() && t->description.manager())
    {
        // A plain geographic side on a datum the other side holds needs no
        // way to WGS 84: the other side's own text (its TRANSFORM to WGS 84)
        // reaches it on that datum.
        const auto plain_geographic = [](const transformation_endpoint& side) {
            return (side.kind & 0x0F) == kind_bits::geographic && !(side.kind & kind_bits::vertical_height);
        };
        const auto on_datum_of = [&](const transformation_endpoint& side, const transformation_endpoint& other) {
            return plain_geographic(side) && other.description.manager()->find_datum_index(side.datum_name) >= 0;
        };
        for (transformation_endpoint* side : {s, t})
        {
            const transformation_endpoint& other = side == s ? *t : *s;
            // The tests run left to right and complete_to_wgs84 does work, so it is tried for
            // every side that is not WGS 84 already. The two tests after it only decide whether
            // its failure matters.
            if (!side->is_wgs84_geographic && !complete_to_wgs84(*side, m_registry) && !knows_wgs84(*side) &&
                !on_datum_of(*side, other))
                m_refusal = no_shift_known(*side, other);
            // A geoid model that is not installed fails the heights the other side holds.
            if (!side->refusal.empty() && m_refusal.empty() &&
                ((other.kind & kind_bits::vertical_height) || has_ellipsoidal_heights(other)))
                m_refusal = side->refusal;
        }
        coordinate_manager* sm = s->description.manager();
        coordinate_manager* tm = t->description.manager();
        // A side whose heights go through its geoid model is no pass-through.
        if (on_datum_of(*t, *s))
        {
            // The source's manager goes straight to the target's datum, and the target is flagged
            // as a pass-through, which through_managers then skips. The block below is the mirror
            // image for the source side.
            s->wgs84_datum_name = t->datum_name;
            t->wgs84_datum_name = t->datum_name;
            t->wgs84_kind = t->kind;
            t->is_wgs84_geographic = true;
            t->description.set_valid(true);
        }
        if (on_datum_of(*s, *t))
        {
            s->wgs84_datum_name = s->datum_name;
            t->wgs84_datum_name = s->datum_name;
            s->wgs84_kind = s->kind;
            s->is_wgs84_geographic = true;
            s->description.set_valid(true);
        }
        result = sm->is_prepared() && tm->is_prepared();
        // Ties the route to the areas of the completed sides; through_managers turns away a point
        // that beyond_completed_areas reports.
        hold_to_completed_areas();
    }
    // A side that passes points unchanged may still hold the step points
    // take (its datum is the other side's WGS 84 end): every tree counts.
    for (transformation_endpoint* side : {t, s})
        if (side && side->description.tree() && is_time_dependent(*side->description.tree()))
            m_time_dependent = true;
    return result;
}

// The kind comes from the EPSG tables, not from the WKT: 4979 (geographic 3D) and 4978
// (geocentric) qualify, 4326 (geographic 2D) does not. Systems without a code and compound systems
// answer false before any query.
bool crs_transformation::has_ellipsoidal_heights(const transformation_endpoint& side) const
{
    const epsg_code code = side.description.code();
    if (code == 0 || side.description.compound())
        return false;
    const std::string kind = m_dataset->select_text("coord_ref_sys_code", code, "coord_ref_sys_kind",
                                                    "epsg_coordinatereferencesystem", "");
    return kind == "geographic 3D" || kind == "geocentric";
}

bool crs_transformation::knows_wgs84(const transformation_endpoint& side)
{
    // Its own shift (TOWGS84 or TRANSFORM), or a datum of the WGS 84 set.
    const wkt_object* tree = side.description.tree();
    return (tree && (tree->find("TOWGS84") || tree->find("TRANSFORM"))) ||
           wgs84_equivalent(side.description.identification()->geographic_crs) || side.datum_name == "WGS_84";
}

std::string crs_transformation::no_shift_known(const transformation_endpoint& source,
                                               const transformation_endpoint& target)
{
    // Datum names use underscores in WKT; the message shows spaces. A source datum
    // "North_American_Datum_1927" against a WGS 84 target reads "No datum shift is known between
    // North American Datum 1927 and WGS 84".
    std::string from = source.datum_name, to = target.is_wgs84_geographic ? std::string("WGS 84") : target.datum_name;
    std::replace(from.begin(), from.end(), '_', ' ');
    std::replace(to.begin(), to.end(), '_', ' ');
    // A frame whose points the managers take on WGS 84's datum (ITRF88)
    // still has a name of its own.
    if (from == to)
    {
        from = source.description.name();
        to = target.description.name();
    }
    return "No datum shift is known between " + from + " and " + to;
}

// Expects the coordinates already multiplied by the source factors and returns them before
// division by the target's. False means the point lies outside the completed areas, and p is then
// unchanged. A failed grid does not make the result false: it only shows in the grid status.
bool crs_transformation::through_managers(vertex3d& p)
{
    if (beyond_completed_areas(p))
        return false;
    transformation_endpoint& s = *m_source;
    transformation_endpoint& t = *m_target;
    xyz w{p.x, p.y, p.z};
    std::uint16_t flags = 0;
    if (coordinate_manager* sm = s.description.manager(); sm && !s.is_wgs84_geographic)
    {
        // The manager keeps the point between set_source and get_target, so the two calls belong
        // together and must not be interleaved with another thread's.
        sm->set_source(w, s.datum_name, s.kind);
        w = sm->get_target(s.wgs84_datum_name, s.wgs84_kind, flags);
        note_grid_flags(flags);
    }
    if (coordinate_manager* tm = t.description.manager(); tm && !t.is_wgs84_geographic)
    {
        tm->set_source(w, t.wgs84_datum_name, t.wgs84_kind);
        w = tm->get_target(t.datum_name, t.kind, flags);
        note_grid_flags(flags);
    }
    p = vertex3d{w.x, w.y, w.z};
    return true;
}

// Runs a step and turns its exceptions into a status, so that one bad point does not end a loop
// over many. std::invalid_argument is caught first because it derives from std::exception and
// would otherwise give -1. The point calls replace both codes by 3.
template <typename Step>
void crs_transformation::guarded(Step step)
{
    try
    {
        step();
    }
    catch (const std::invalid_argument&)
    {
        m_status = 4;
    }
    catch (const std::exception&)
    {
        m_status = -1;
    }
}

void crs_transformation::transform_2d(double& x, double& y, const double* height)
{
    transform_2d_unnamed(x, y, height);
    name_the_failure();
}

void crs_transformation::transform_3d(double& x, double& y, double& z)
{
    transform_3d_unnamed(x, y, z);
    name_the_failure();
}

void crs_transformation::transform_2d_unnamed(double& x, double& y, const double* height)
{
    // Of the statuses only 1, a failed set-up, blocks the call. A 3 left by the previous point is
    // cleared below, so each point is judged afresh.
    if (!m_source || !m_target || m_status == 1 || m_missing_grid || !m_refusal.empty())
    {
        m_status = 3;
        return;
    }
    m_status = 0;
    m_point_refusal.clear();
    if (m_source->description.code() == m_target->description.code())
        return;
    if (m_horizontal)
    {
        horizontal_pair_moved(x, y, height ? *height : 0.0);
        // Moves negative longitudes into the 0 to 360 range when the target counts that way: -75.5
        // becomes 284.5.
        if (m_wraps && x < 0.0)
            x += 360.0;
        return;
    }
    const double sf = m_source->description.horizontal_factor();
    const double tf = m_target->description.horizontal_factor();
    if (m_ready)
    {
        // A copy, because direct_2d writes the new height back and the caller's value is only to
        // be read.
        double at = height ? *height : 0.0;
        direct_2d(x, y, height ? &at : nullptr);
        if (m_status != 0)
            m_status = 3;
        if (m_wraps && x < 0.0)
            x += 360.0;
        return;
    }
    // Factors turn the caller's units into the internal ones: 1000 at 0.3048 enters as 304.8, and
    // the result is divided by the target's factor.
    vertex3d p{x * sf, y * sf, height ? *height : 0.0};
    guarded([&] {
        if (!through_managers(p))
        {
            m_status = 3;
            return;
        }
        // Assigned only after the whole route succeeded, so a point that fails here keeps its
        // input coordinates. On the direct route a failed point becomes 0, 0 instead.
        x = p.x / tf;
        y = p.y / tf;
    });
    if (m_status != 0)
        m_status = 3;
    if (m_wraps && x < 0.0)
        x += 360.0;
}

void crs_transformation::name_the_failure()
{
    // A point that fails says why: where no step gave a reason, the
    // transformation that has no answer there.
    if (m_status != 0 && refusal_text().empty())
        m_point_refusal = transformation_name() + " has no answer at this point";
}

std::string crs_transformation::transformation_name() const
{
    const wkt_object* node = m_transformation_tree ? m_transformation_tree->find("TRANSFORM") : nullptr;
    const std::string name = node ? node->name() : std::string();
    return name.empty() ? "The transformation" : "The transformation " + name;
}

// Mode 2 switches the grid off. False tells the caller to try its next means, not that the point
// has failed.
bool crs_transformation::grid_shifted(const vertex3d& p, vertex3d& q)
{
    if (!m_grid_shift || m_mode == 2)
        return false;
    return shifted_by(*m_grid_shift, m_grid_reverse, p, q);
}

bool crs_transformation::grid_unreadable(const std::shared_ptr<grid_position_operation>& grid)
{
    // A grid found at set-up that cannot be read is no ground for another
    // way: the point fails, naming the file.
    if (!grid || grid->read_failure().empty())
        return false;
    m_point_refusal = grid->read_failure();
    return true;
}

// Gives the shifted point in q, or false when this grid does not serve the point; q is meaningful
// only with true. Run in reverse, it searches for the point that the forward shift would bring to
// p, and the height is passed through unchanged.
bool crs_transformation::shifted_by(grid_position_operation& grid, bool reverse, const vertex3d& p, vertex3d& q)
{
    try
    {
        m_current_shift = grid.shift_at(p);
        // A working copy that the covers test may move onto the grid. Comparing it with p
        // afterwards shows how far the point was off.
        vertex3d at = p;
        const coordinate_kind kind = m_source->wgs84_kind;
        if (m_current_shift == nullptr || !m_current_shift->covers(at, kind))
            return false;
        // As PROJ's grid: a point further off the edge than a hair has no
        // shift (a pair's next transformation serves it), and one a hair off
        // takes the edge's shift where it is, not at the edge.
        const double edge = grid_edge_tolerance(*m_current_shift);
        // A negative tolerance switches this distance test off.
        if (edge >= 0.0 && moved_beyond(p, at, kind, edge))
            return false;
        if (reverse)
        {
            q = inverse_grid_shift(*m_current_shift, at, kind, tolerance_of_kind(kind), edge);
            q = {q.x + (p.x - at.x), q.y + (p.y - at.y), p.z};
        }
        else
        {
            q = m_current_shift->apply(at);
            // Adds back the small distance by which the point was moved. With the edge at 10.0, a
            // point at 10.0000001 and a shift of 0.5, the grid gives 10.5 and the result is
            // 10.5000001.
            q = {q.x + (p.x - at.x), q.y + (p.y - at.y), q.z};
        }
        const auto& no_data = m_current_shift->no_data;
        const double sign = reverse ? -1.0 : 1.0;
        // A cell without data is known by its shift: both components must equal the grid's no-data
        // pair. The pair is compared as forward start minus forward end, so the sign flips in
        // reverse, where p is the end and q the start.
        return !(sign * (p.x - q.x) == no_data[0] && sign * (p.y - q.y) == no_data[1]);
    }
    catch (const std::exception&)
    {
        return false; // the grid does not serve this point: the datum part does
    }
}

// Runs the direct route in fixed order: to internal units, out of the source projection, across
// the datum, into the target projection, back to the target's units. A height must come in
// internal units and is overwritten with the result.
void crs_transformation::direct_2d(double& x, double& y, double* height)
{
    const double sf = m_source->description.horizontal_factor();
    const double tf = m_target->description.horizontal_factor();
    guarded([&] {
        vertex3d p{x * sf, y * sf, height ? *height : 0.0};
        // Kept as it was before the projection is undone, since candidate_shifted takes both forms
        // of the point.
        const vertex3d entered = p;
        if (m_source_projection_inverse)
            p = m_source_projection_inverse->apply(p);
        // A list of candidates replaces the single grid and datum part altogether. Without one,
        // the grid comes first and the datum part serves only points that a readable grid does not
        // hold.
        if (!m_candidates.empty())
        {
            if (!candidate_shifted(entered, p))
                m_status = 3; // no transformation of the pair holds the point
        }
        else if (vertex3d q; grid_shifted(p, q))
            p = q;
        else if (grid_unreadable(m_grid_shift))
            m_status = 3;
        else if (m_datum_part)
            p = m_datum_part->apply(p);
        else if (m_grid_shift && m_mode != 2)
        {
            m_status = 2; // beyond the grid, with nothing else asked for: no answer
            m_point_refusal = transformation_name() +
                              (m_grid_reverse ? "'s grid has no shift that reaches this point run in reverse"
                                              : "'s grid has no shift for this point");
        }
        // Without a target projection x is a longitude in radians. 3.2 gives ceil(0.0093) = 1 turn
        // and becomes about -3.0832; exactly -pi gives -1 turn and becomes +pi, which keeps the
        // range open at the bottom.
        if (m_target_projection)
            p = m_target_projection->apply(p);
        else if (p.x > std::numbers::pi || p.x <= -std::numbers::pi)
            // A shift across the antimeridian gives the longitude of the
            // other side, in (-180, 180] as PROJ gives it.
            p.x -= 2.0 * std::numbers::pi * std::ceil((p.x - std::numbers::pi) / (2.0 * std::numbers::pi));
        x = p.x / tf;
        y = p.y / tf;
        if (height)
            *height = p.z;
    });
    // The steps carry on after a status has been set, so whatever they computed is wiped here and
    // a failed point cannot pass for a result.
    if (m_status != 0)
        x = y = 0.0;
}

void crs_transformation::transform_3d_unnamed(double& x, double& y, double& z)
{
    if (!m_source || !m_target || m_status == 1 || m_missing_grid || !m_refusal.empty())
    {
        m_status = 3;
        return;
    }
    m_status = 0;
    m_point_refusal.clear();
    if (m_source->description.code() == m_target->description.code())
        return;
    const crs_description& sd = m_source->description;
    const crs_description& td = m_target->description;
    if (m_ready && (m_heights_through_datum_part || m_position_at_source_height))
    {
        double height = z * sd.vertical_factor();
        // Taken before direct_2d runs, because that call overwrites the height variable.
        const double carried = height + m_height_offset;
        direct_2d(x, y, &height);
        if (m_status != 0)
            m_status = 3;
        if (m_wraps && x < 0.0)
            x += 360.0;
        z = (m_heights_through_datum_part ? height : carried) / td.vertical_factor();
        return;
    }
    if (m_ready)
    {
        // Neither height flag is set here, so the position is found without a height. The height
        // itself gets only the unit factors and the offset: 100 at a factor of 0.3048, with no
        // offset and a metre target, gives 30.48.
        transform_2d(x, y);
        // A point without a position gets no height either; otherwise a plausible z would stand
        // beside a NaN x.
        if (std::isnan(x))
            z = std::numeric_limits<double>::quiet_NaN();
        else
            z = (z * sd.vertical_factor() + m_height_offset) / td.vertical_factor();
        return;
    }
    if (m_horizontal)
    {
        transform_compound_3d(x, y, z);
        return;
    }
    vertex3d p{x * sd.horizontal_factor(), y * sd.horizontal_factor(), z * sd.vertical_factor()};
    const double carried = z * sd.vertical_factor();
    guarded([&] {
        if (!through_managers(p))
        {
            m_status = 3;
            return;
        }
        x = p.x / td.horizontal_factor();
        y = p.y / td.horizontal_factor();
        // The managers' height counts when both sides hold heights and one of them is compound, or
        // in mode 1. In all other cases the input height is carried over and changes only its
        // unit.
        z = (m_vertical_through_managers || m_mode == 1 ? p.z : carried) / td.vertical_factor();
    });
    if (m_status != 0)
        m_status = 3;
}

void crs_transformation::transform_compound_3d(double& x, double& y, double& z)
{
    // The position is the horizontal pair's; the sides' completions to
    // WGS 84 move only heights, and only through geoid models.
    double hx = x, hy = y;
    // Works on copies, and x and y are written at the very end. A failure in either the position
    // or the height therefore leaves all three coordinates as they came.
    if (!horizontal_pair_moved(hx, hy, z))
        return;
    if (m_compound_heights == compound_heights::through_models)
    {
        const crs_description& sd = m_source->description;
        // Starts from the original position, not from the shifted one, as the managers expect
        // source coordinates. Only the height of their answer is used.
        vertex3d p{x * sd.horizontal_factor(), y * sd.horizontal_factor(), z * sd.vertical_factor()};
        guarded([&] {
            if (!through_managers(p))
                m_status = 3;
        });
        if (m_status != 0)
        {
            m_status = 3;
            return;
        }
        z = p.z / m_target->description.vertical_factor();
    }
    else if (m_compound_heights == compound_heights::carried)
        z *= m_carried_height_factor;
    x = m_wraps && hx < 0.0 ? hx + 360.0 : hx;
    y = hy;
}

// The locked form for use from several threads. The status read after the call may already belong
// to another thread's point if the object is shared.
void crs_transformation::transform_point(double& x, double& y, double& z)
{
    std::lock_guard guard(crs_transformation_lock());
    transform_3d(x, y, z);
}

void crs_transformation::transform_point(vertex3d& p)
{
    transform_point(p.x, p.y, p.z);
}

void crs_transformation::transform_point_2d(double& x, double& y)
{
    std::lock_guard guard(crs_transformation_lock());
    transform_2d(x, y);
}

// Changes the arrays in place; a null zs selects the 2D route. Null xs or ys, or a count of zero
// or less, does nothing. A failed point does not stop the loop, so the status afterwards speaks
// for the last point alone.
void crs_transformation::transform_arrays(std::int64_t count, double* xs, double* ys, double* zs)
{
    if (!xs || !ys || count <= 0)
        return;
    for (std::int64_t i = 0; i < count; ++i)
    {
        // Taken anew for each point, so a long array does not keep other threads waiting until its
        // end.
        std::lock_guard guard(crs_transformation_lock());
        if (zs)
            transform_3d(xs[i], ys[i], zs[i]);
        else
            transform_2d(xs[i], ys[i]);
    }
}

void crs_transformation::transform_arrays_2d(std::int64_t count, double* xs, double* ys)
{
    transform_arrays(count, xs, ys, nullptr);
}

void crs_transformation::transform_rings(std::vector<std::vector<std::pair<double, double>>>& rings)
{
    // Held for all rings together, unlike the arrays, so no other locked call can come between two
    // vertices. Positions are replaced in place and no height is involved.
    std::lock_guard guard(crs_transformation_lock());
    for (auto& ring : rings)
        for (auto& [x, y] : ring)
            transform_2d(x, y);
}

} // namespace Kve::geo2::wkt
