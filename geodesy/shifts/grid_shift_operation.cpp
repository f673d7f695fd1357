/*
 * Shifts coordinates by values interpolated from grid files, forward and in reverse, for heights
 * and for horizontal positions. The derived constructors turn a prepared loader into one shift per
 * sub-grid, or keep the loaders aside until a question first needs the grids. A point then goes to
 * the grid that covers it, and the change found there is added to the point as given; without a
 * covering grid an area policy supplies the result. The record methods share the members source,
 * target and work: forward answers are a reference to target, reverse ones a reference to source,
 * and a later call overwrites them.
 */
#include "geodesy/shifts/grid_shift_operation.h"

#include "geodesy/operations/operation_owner.h"
#include "geodesy/shifts/loader_registry.h"

#include <cmath>
#include <optional>
#include <type_traits>

namespace Kve::geo2
{
namespace
{

// Masks no larger than this in magnitude count as no mask in add_shift.
constexpr double tiny = 2.220446049250313e-16;
// Upper limit on correction steps in inverse_grid_shift; when it is reached, the last
// approximation is returned without an error.
constexpr int inverse_passes = 20;
// Failure bits are combined with state_point, so a failed result still carries a point. A state of
// state_point alone is a success.
constexpr std::uint16_t position_failed = 0x100;
constexpr std::uint16_t height_failed = 0x200;

// The records run on radians even when the grid is given in degrees. The degree bit survives in
// flags, from which the loaders get their units.
coordinate_kind record_kind(coordinate_kind kind)
{
    return (kind & kind_bits::degree) ? static_cast<coordinate_kind>((kind & ~kind_bits::degree) | kind_bits::radian)
                                      : kind;
}

// Clears the bits 0x00F0 and sets the whole low digit: 0x0123 becomes 0x010F. height_flags does
// the reverse with the two digits: 0x0123 becomes 0x01F0.
coordinate_kind position_flags(coordinate_kind kind) { return static_cast<coordinate_kind>((kind & 0xFF0F) | 0x000F); }
coordinate_kind height_flags(coordinate_kind kind) { return static_cast<coordinate_kind>((kind & 0xFFF0) | 0x00F0); }

vertex3d to_vertex(const xyz& p) { return {p.x, p.y, p.z}; }
xyz to_xyz(const vertex3d& p) { return {p.x, p.y, p.z}; }

/// The point p changed as the shift changed q, p moved into the grid's
/// range (p itself keeps its own longitude where q is a turn away).
template <class Point>
xyz changed_as(const Point& p, const vertex3d& q, const vertex3d& f)
{
    // Adding only the difference keeps the caller's turn: with p.x = 370, q.x = 10 and f.x = 10.5
    // the result is 370.5, not 10.5.
    return {p.x + (f.x - q.x), p.y + (f.y - q.y), p.z + (f.z - q.z)};
}

} // namespace

bool is_undefined(double value) { return std::isnan(value); }
bool any_undefined(double a, double b) { return std::isnan(a) || std::isnan(b); }
bool any_undefined(double a, double b, double c) { return std::isnan(a) || std::isnan(b) || std::isnan(c); }

grid_shift_operation::grid_shift_operation(coordinate_kind flags_word, std::int32_t kind, std::int32_t interp,
                                           std::int32_t spline, const std::string& keyword, const double s[3],
                                           double mask)
    : operation(record_kind(flags_word), record_kind(flags_word), "", "", kind), format_keyword(keyword),
      interpolation(interp), spline_flag(spline), flags(flags_word), scale{s[0], s[1], s[2]}, mask_value(mask)
{
}

// The shifts are not taken over here: the derived copy constructors build their own from the
// other's loaders. Loaders still waiting to be read are cloned, so each copy reads for itself.
grid_shift_operation::grid_shift_operation(const grid_shift_operation& other)
    : operation(other), format_keyword(other.format_keyword), interpolation(other.interpolation),
      spline_flag(other.spline_flag), flags(other.flags), scale{other.scale[0], other.scale[1], other.scale[2]},
      mask_value(other.mask_value),
      m_unread(other.m_unread ? std::make_unique<grid_2d_loader>(*other.m_unread) : nullptr),
      m_read_failure(other.m_read_failure)
{
}

void grid_shift_operation::read_unread() const
{
    // The questions that read the grid are const: reading it changes no
    // answer given before (there was none).
    auto* self = const_cast<grid_shift_operation*>(this);
    // Moving the loaders out first leaves m_unread null, so a failed read is not tried again with
    // them. They live until the end of this method, because the failure text below still needs
    // them.
    const std::unique_ptr<grid_2d_loader> loaders = std::move(self->m_unread);
    std::string why;
    try {
        if (loaders->initialize(flags, scale, mask_value))
            self->build_from(*loaders);
    } catch (const std::exception& e) {
        why = e.what();
    }
    // Success is judged by the set alone: if at least one grid was added, no failure is recorded,
    // even when an exception ended the build.
    if (!shifts.empty())
        return;
    const grid_loader* failed = loaders->first.get();
    // The second file is blamed only when the first loader has no error text and the second has
    // one.
    if (loaders->second && failed && failed->error_text.empty() && !loaders->second->error_text.empty())
        failed = loaders->second.get();
    const std::string file = failed ? failed->file_path : std::string();
    // The text of an exception takes precedence over the loader's own.
    if (why.empty() && failed)
        why = failed->error_text;
    // The loader's text starts with the file's path, named here already.
    if (why.rfind(file + ": ", 0) == 0)
        why.erase(0, file.size() + 2);
    // For the file "a.gsb" and the loader text "a.gsb: bad header", seven characters are cut and
    // the message ends in "cannot be read: bad header".
    self->m_read_failure = "the grid file " + file + " cannot be read" + (why.empty() ? "" : ": " + why);
}

// Loaders still waiting to be read get the new word, since read_unread hands them flags at that
// time. Grids already built are not touched here.
void grid_shift_operation::set_flags(coordinate_kind word)
{
    flags = word;
    source.reset_kind(source.name, record_kind(word));
    target.reset_kind(target.name, record_kind(word));
}

std::uint16_t grid_shift_operation::failure_bit() const
{
    return kind == operation_kinds::grid_position ? position_failed : height_failed;
}

// The caller owns the loader and must test it for null before use.
grid_loader* grid_shift_operation::make_loader() const { return make_grid_loader(format_keyword); }

bool grid_shift_operation::open_loader(grid_loader& l, const std::string& file, double s, double mask) const
{
    l.reset();
    l.set_units(flags, s, mask);
    l.set_file(file);
    return l.prepare();
}

// Sets the mask check and the interpolation methods on the shift's grid, then adds the shift below
// its parent. With has_range true, the masks are ignored and no check is made.
template <std::size_t N>
void grid_shift_operation::add_shift(grid_shift<N>& shift, double loader_mask, bool has_range,
                                     const std::string& parent)
{
    if (!has_range) {
        // A loader's own mask replaces the operation's and is stored, so it carries over to later
        // sub-grids. If the first has 999 and the second 0, both are checked against 999.
        double m = mask_value;
        if (std::abs(loader_mask) > tiny)
            m = mask_value = loader_mask;
        if (std::abs(m) > tiny)
            shift.grid->check = std::make_unique<grid_mask_check>(1.0, m);
    }
    shift.grid->method = interpolation_mode_of(interpolation);
    const std::int32_t fallback = interpolation_mode_of(spline_flag);
    // A fallback is kept only for method 1, and only if it differs from that method: method 1 with
    // spline mode 4 stores 4, while method 4 stores -1.
    shift.grid->fallback_method = shift.grid->method == 1 && fallback != 1 ? fallback : -1;
    shifts.add(shift, parent);
}

// Asking for the shift at index 0 brings in a postponed grid, so even an ellipsoid comparison can
// cause the file to be read. The result belongs to the shift and is null for an empty set.
const grid_loader* grid_shift_operation::first_grid_loader() const
{
    if (const grid_height_shift* h = height_shift_at_index(0))
        return h->height_loader();
    if (const grid_position_shift* p = position_shift_at_index(0))
        return p->first_loader();
    return nullptr;
}

// The first grid answers for the whole set; without a loader the answer is false, as it is for the
// target ellipsoid.
bool grid_shift_operation::source_ellipsoid_equals(const datum_ellipsoid& e, double tolerance) const
{
    const grid_loader* l = first_grid_loader();
    return l && l->source_ellipsoid_equals(e, tolerance);
}

bool grid_shift_operation::target_ellipsoid_equals(const datum_ellipsoid& e, double tolerance) const
{
    const grid_loader* l = first_grid_loader();
    return l && l->target_ellipsoid_equals(e, tolerance);
}

// An index past the end gives the first grid instead of null: index 5 in a set of three returns
// shift 0. Null means the set is empty, so callers that loop must stop at shifts.size()
// themselves.
bounded_shift* grid_shift_operation::shift_at_index(std::size_t index) const
{
    read_if_unread();
    if (shifts.empty())
        return nullptr;
    return shifts.get(index < shifts.size() ? index : 0);
}

grid_height_shift* grid_shift_operation::height_shift_at_index(std::size_t index) const
{
    return dynamic_cast<grid_height_shift*>(shift_at_index(index));
}

grid_position_shift* grid_shift_operation::position_shift_at_index(std::size_t index) const
{
    return dynamic_cast<grid_position_shift*>(shift_at_index(index));
}

// Null means either that no grid was found at p or that the one found is not a height grid.
grid_height_shift* grid_shift_operation::height_shift_at(const vertex3d& p) const
{
    read_if_unread();
    return dynamic_cast<grid_height_shift*>(shifts.find(p));
}

grid_position_shift* grid_shift_operation::shift_at(const vertex3d& p) const
{
    read_if_unread();
    return dynamic_cast<grid_position_shift*>(shifts.find(p));
}

// p is taken by value because the member's covers may move it into the grid's range; the caller's
// point stays as it was.
bool grid_shift_operation::covers(vertex3d p, coordinate_kind k)
{
    read_if_unread();
    bounded_shift* member = shifts.find(p);
    return member && member->covers(p, k);
}

bool grid_shift_operation::is_valid_value(const std::vector<double>& values) const
{
    if (const grid_height_shift* h = height_shift_at_index(0))
        return h->is_valid_value(values);
    if (const grid_position_shift* p = position_shift_at_index(0))
        return p->is_valid_value(values);
    return false;
}

bool grid_shift_operation::node_at(std::size_t index, std::int32_t column, std::int32_t row,
                                   std::vector<double>& out)
{
    if (grid_height_shift* h = height_shift_at_index(index))
        return h->node_at(column, row, out);
    if (grid_position_shift* p = position_shift_at_index(index))
        return p->node_at(column, row, out);
    return false;
}

// Without a grid, out is left unchanged and nothing is reported, unlike node_at, which returns
// false.
void grid_shift_operation::node_position(std::size_t index, std::int32_t column, std::int32_t row,
                                         std::vector<double>& out)
{
    if (grid_height_shift* h = height_shift_at_index(index))
        h->node_position(column, row, out);
    else if (grid_position_shift* p = position_shift_at_index(index))
        p->node_position(column, row, out);
}

// The four indices keep their old values when no grid is found at p, so the caller should set them
// beforehand.
void grid_shift_operation::cell_around(const vertex3d& p, std::int64_t& i0, std::int64_t& j0, std::int64_t& i1,
                                       std::int64_t& j1)
{
    read_if_unread();
    bounded_shift* member = shifts.find(p);
    if (auto* h = dynamic_cast<grid_height_shift*>(member))
        h->cell_around(p, i0, j0, i1, j1);
    else if (auto* q = dynamic_cast<grid_position_shift*>(member))
        q->cell_around(p, i0, j0, i1, j1);
}

bool grid_shift_operation::bring_into(coordinate& c, const coordinate& end) const
{
    // A grid given in degrees runs on radians: the angle unit is converted
    // here, a datum change is the owner's.
    if (c.kind != end.kind)
        c.convert_angle_unit(end.kind);
    // An end without a datum or name asks for no datum change, so it is enough that the units
    // agree after the conversion. Other bits of the two kinds may differ.
    const bool named = end.datum >= 0 || !end.name.empty();
    if (!named)
        return (c.kind & kind_bits::unit_byte) == (end.kind & kind_bits::unit_byte);
    return const_cast<grid_shift_operation*>(this)->prepare_input(c, end);
}

coordinate grid_shift_operation::outside(const vertex3d& p) const
{
    // The owner's area policy wins over this operation's own, unless the owner has left it unset.
    const error_policy& policy =
        owner && owner->area_policy().mode() != error_policy::not_set ? owner->area_policy() : area_policy;
    coordinate r;
    r.point = policy.apply(to_xyz(p), false);
    r.state = static_cast<std::uint16_t>(state_point | failure_bit());
    return r;
}

coordinate grid_shift_operation::evaluate(const coordinate& c)
{
    coordinate r;
    r.state = evaluate_into(c, r.point);
    return r;
}

// A null member is passed on when the search finds nothing; evaluate_through then takes the result
// from outside.
std::uint16_t grid_shift_operation::evaluate_into(coordinate_kind kind, const xyz& point, xyz& out)
{
    // Every point passes here: no record is made for it.
    read_if_unread();
    const vertex3d p = to_vertex(point);
    bounded_shift* member = only_shift();
    return evaluate_with(member ? member : shifts.find(p), kind, p, out);
}

// Does not read a postponed grid, so callers must do that first or they get null for a set that is
// merely unread. Null also stands for several grids and for a grid with children, where the point
// decides which one applies.
bounded_shift* grid_shift_operation::only_shift() const
{
    // A single grid without sub-grids is the one the search would give.
    return shifts.size() == 1 && shifts.shifts.front()->children.empty() ? shifts.shifts.front().get() : nullptr;
}

std::uint16_t grid_shift_operation::evaluate_with(bounded_shift* member, coordinate_kind kind, const vertex3d& p,
                                                  xyz& out) const
{
    return evaluate_through(member, kind, p, out);
}

// The Shift type decides how the look-up is called: through the table for a bounded_shift,
// directly for a concrete grid type.
template <class Shift>
[[gnu::always_inline]] inline std::uint16_t grid_shift_operation::evaluate_through(Shift* member, coordinate_kind kind,
                                                                                   const vertex3d& p, xyz& out) const
{
    // shift_point may move q into the grid's range, so p is kept to apply the change to the
    // original longitude. An exception during the look-up is treated like a point outside the
    // grid.
    vertex3d q = p;
    try {
        vertex3d f;
        // A grid shift's look-up is final: called without the table.
        if (member && member->shift_point(q, kind, f)) {
            out = changed_as(p, q, f);
            return state_point;
        }
    } catch (const std::exception&) {
    }
    const coordinate r = outside(q);
    out = r.point;
    return r.state;
}

// Looks for the t that the grid moves onto q, by subtracting the remaining error from t until x
// and y are both within tolerance. Only x and y are corrected; z stays that of q.
vertex3d inverse_grid_shift(bounded_shift& member, const vertex3d& q, coordinate_kind kind, double tolerance,
                            double edge)
{
    vertex3d t = q;
    vertex3d f = member.apply(t);
    double dx = f.x - q.x;
    double dy = f.y - q.y;
    // With a constant shift of 0.5 and q.x = 10, the first error is 0.5, t.x becomes 9.5, the grid
    // gives 10 and the next pass stops.
    for (int pass = 0; pass < inverse_passes; ++pass) {
        if (std::abs(dx) <= tolerance && std::abs(dy) <= tolerance)
            break;
        t.x -= dx;
        t.y -= dy;
        vertex3d load = t;
        const bool covered = member.covers(load, kind); // keeps the stencil of t in memory
        // A negative edge turns the edge test off: the grid is applied at t whatever covers
        // answered.
        if (edge < 0.0) {
            f = member.apply(t);
        } else {
            // PROJ gives up at the grid's edge with the approximation it has.
            if (!covered || moved_beyond(t, load, kind, edge))
                break;
            // The grid is applied at the moved point and the result carried back to t's turn, or
            // the error would contain a full turn: t.x = 370, load.x = 10 and a result of 10.5
            // give 370.5.
            f = member.apply(load);
            f.x += t.x - load.x;
            f.y += t.y - load.y;
        }
        dx = f.x - q.x;
        dy = f.y - q.y;
    }
    return t;
}

// A small fraction of the summed cell steps: steps of 0.1 in x and y give 2e-6. Shifts without a
// position loader give -1, which turns the edge test off in inverse_grid_shift.
double grid_edge_tolerance(const bounded_shift& member)
{
    const auto* grid = dynamic_cast<const grid_position_shift*>(&member);
    const grid_loader* file = grid ? grid->first_loader() : nullptr;
    return file ? 1e-5 * (file->x_limits.step + file->y_limits.step) : -1.0;
}

bool moved_beyond(const vertex3d& p, const vertex3d& at, coordinate_kind kind, double edge)
{
    // Whole turns are taken out of the x difference when the kind has a bit in 0x0F00, so a point
    // one grid_turn away does not count as beyond the edge.
    const double dx = (kind & 0x0F00) ? std::remainder(p.x - at.x, grid_turn) : p.x - at.x;
    return std::abs(dx) > edge || std::abs(p.y - at.y) > edge;
}

coordinate grid_shift_operation::evaluate_inverse(const coordinate& c)
{
    read_if_unread();
    const vertex3d p = to_vertex(c.point);
    // The grid is searched at the shifted point and kept for the whole iteration. covers may move
    // q by a turn, which the result undoes: p.x = 370, q.x = 10 and t.x = 9.5 give 369.5. The
    // height is passed through from p.
    vertex3d q = p;
    bounded_shift* member = shifts.find(p);
    try {
        if (member && member->covers(q, c.kind)) {
            // The record's own tolerance applies if it is positive, otherwise the default for its
            // kind.
            const double tol = c.tolerance > 0.0 ? c.tolerance : tolerance_of_kind(c.kind);
            const vertex3d t = inverse_grid_shift(*member, q, c.kind, tol);
            coordinate r;
            r.point = {t.x + (p.x - q.x), t.y + (p.y - q.y), p.z};
            r.state = state_point;
            return r;
        }
    } catch (const std::exception&) {
    }
    return outside(q);
}

grid_shift<1>* grid_shift_operation::only_height_shift()
{
    // The search for the type is made once for each grid the set holds
    // alone: a set's grids are all of the operation's one kind, so the
    // same address is the same grid type.
    bounded_shift* only = only_shift();
    if (only != m_only_seen) {
        m_only_seen = only;
        m_only_height = dynamic_cast<grid_shift<1>*>(only);
    }
    return m_only_height;
}

const coordinate& grid_shift_operation::forward_record_untracked(const coordinate& c)
{
    // A record taken as it is needs no work record: it goes straight to the
    // set's one height grid, whose held cell answers before any search (and
    // completes the track cell on the second point in it).
    if (takes_as_is(c.kind)) {
        // Must come before only_height_shift, which looks at the set as it stands.
        read_if_unread();
        if (grid_shift<1>* const only = only_height_shift()) {
            // Both stay until the set changes (clear_shifts).
            if (m_track != &only->held_track_cell()) {
                m_track = &only->held_track_cell();
                // Null unless the grid is held whole; forward_record_whole uses this pointer
                // without testing it.
                m_whole = only->held_whole() ? only : nullptr;
            }
            source.point = c.point;
            source.state |= state_point;
            target.state = evaluate_through(only, c.kind, to_vertex(c.point), target.point);
            return target;
        }
    }
    return forward_record_searched(c);
}

// Requires m_whole to be set and a record that can be taken as it is, since neither is tested
// here. On a miss neither source nor target has been written yet, so the slower way starts from
// the untouched record.
const coordinate& grid_shift_operation::forward_record_whole(const coordinate& c)
{
    vertex3d q = to_vertex(c.point);
    vertex3d f;
    if (!m_whole->shift_in_whole_grid(q, c.kind, f))
        return forward_record_untracked(c);
    source.point = c.point;
    source.state |= state_point;
    target.point = changed_as(c.point, q, f);
    target.state = state_point;
    return target;
}

const coordinate& grid_shift_operation::forward_record_searched(const coordinate& c)
{
    work = c;
    if (!bring_into(work, source)) {
        // On a failed conversion source keeps its earlier point, while target gets the policy's
        // point and the failure bit.
        input_policy.report_invalid_input(c, target, *this);
        target.point = input_policy.apply(c.point, false);
        target.state = static_cast<std::uint16_t>(state_point | failure_bit());
        return target;
    }
    // A point near the previous one gets the previous answer again. The test on source.state keeps
    // a source that was never filled from matching.
    if (target.is_valid() && source.state != 0 && source.near(work.point))
        return target;
    source.point = work.point;
    source.state |= state_point;
    work.tolerance = source.tolerance;
    target.state = evaluate_into(work, target.point);
    return target;
}

// Results overwrite the points in place, and states must have room for count entries.
void grid_shift_operation::forward_points(coordinate_kind kind, xyz* points, std::size_t count,
                                          std::uint16_t* states)
{
    // A record of the source's own kind without a datum is taken as it is
    // (bring_into changes nothing): the points go straight through the
    // steps of forward_record.
    if (kind != source.kind || source.datum >= 0 || !source.name.empty()) {
        coordinate c("", kind, xyz{});
        for (std::size_t i = 0; i < count; ++i) {
            c.point = points[i];
            const coordinate& r = forward_record(c);
            points[i] = r.point;
            states[i] = r.state;
        }
        return;
    }
    // only_shift does not read the grid, so this has to come first. The grid type is then settled
    // once for the run instead of for each point; a null grid goes to the last branch, which
    // searches per point.
    read_if_unread();
    bounded_shift* const only = only_shift();
    if (auto* height = dynamic_cast<grid_shift<1>*>(only))
        forward_run(*height, kind, points, count, states);
    else if (auto* position = dynamic_cast<grid_shift<2>*>(only))
        forward_run(*position, kind, points, count, states);
    else
        forward_run(only, kind, points, count, states);
}

// Tries the held cell, then the grid held in memory, then the full look-up. The last one gets p
// instead of q, because the failed tries may have moved q.
template <std::size_t N>
[[gnu::always_inline]] inline std::uint16_t grid_shift_operation::evaluate_in_run(grid_shift<N>& only, coordinate_kind kind, const vertex3d& p,
                                                    xyz& out, bool& missed) const
{
    // Most points of a track fall in the cell of the one before: answered
    // here without a call through the shift set.
    vertex3d q = p;
    vertex3d f;
    missed = false;
    try {
        if (!only.shift_in_held_cell(q, kind, f)) {
            // Far from the point before, even where the whole grid answers:
            // the points after it are fetched ahead.
            missed = true;
            if (!only.shift_in_whole_grid(q, kind, f))
                return evaluate_with(&only, kind, p, out);
        }
    } catch (const std::exception&) {
        const coordinate r = outside(q);
        out = r.point;
        return r.state;
    }
    out = changed_as(p, q, f);
    return state_point;
}

template <class Shift>
void grid_shift_operation::forward_run(Shift& only, coordinate_kind kind, xyz* points, std::size_t count,
                                       std::uint16_t* states)
{
    // Points far apart wait for their nodes to come from the file: after a
    // point outside the cell before, the nodes of one a few places on are
    // asked for meanwhile.
    constexpr std::size_t ahead = 16;
    bool scattered = false;
    const track_cell* track = nullptr;
    if constexpr (std::is_same_v<Shift, grid_shift<1>>)
        track = &only.held_track_cell();
    for (std::size_t i = 0; i < count; ++i) {
        // Only points up to i - 1 have been overwritten, so the one 16 places on is still an
        // input. With 20 points the request is made for i = 0 to 3 at most.
        if (scattered && i + ahead < count)
            prefetch_cell(only, to_vertex(points[i + ahead]));
        // source.point holds the previous input, which points[i - 1] no longer does after being
        // overwritten with its result.
        if (!(target.is_valid() && source.state != 0 && source.near(points[i]))) {
            double value;
            if (track && track->value_at(points[i], value)) {
                take_track_value(points[i], value);
                scattered = false;
            } else {
                source.point = points[i];
                source.state |= state_point;
                target.state = evaluate_in_run(only, kind, to_vertex(points[i]), target.point, scattered);
            }
        }
        points[i] = target.point;
        states[i] = target.state;
    }
}

// Serves runs whose grid type is not known or that have no single grid; a null grid means a search
// for each point. missed stays false, so forward_run requests no nodes ahead here.
std::uint16_t grid_shift_operation::evaluate_in_run(bounded_shift* only, coordinate_kind kind, const vertex3d& p,
                                                    xyz& out, bool& missed)
{
    missed = false;
    return only ? evaluate_with(only, kind, p, out) : evaluate_into(kind, to_xyz(p), out);
}

// Mirrors forward_record_searched with source and target swapped: the input goes into target and
// the answer into source. Positions are solved by iteration, heights in one step.
const coordinate& grid_shift_operation::reverse_record(const coordinate& c)
{
    work = c;
    if (!bring_into(work, target)) {
        input_policy.report_invalid_input(c, target, *this);
        source.point = input_policy.apply(c.point, false);
        source.state = static_cast<std::uint16_t>(state_point | failure_bit());
        return source;
    }
    if (source.is_valid() && target.state != 0 && target.near(work.point))
        return source;
    target.point = work.point;
    target.state |= state_point;
    work.tolerance = target.tolerance;
    coordinate r;
    if (kind == operation_kinds::grid_position) {
        r = evaluate_inverse(work);
    } else {
        r = evaluate(work);
        // The forward change is subtracted instead of added: a height of 100 that the grid raises
        // to 140 gives 60. A failed result keeps the point the area policy gave it.
        if (r.is_valid())
            r.point = {work.point.x, work.point.y, work.point.z - (r.point.z - work.point.z)};
    }
    source.point = r.point;
    source.state = r.state;
    return source;
}

// --- heights

grid_height_operation::grid_height_operation(coordinate_kind k, std::int32_t interp, std::int32_t spline,
                                             const std::string& keyword, const double s[3], double mask,
                                             const std::string& height_file)
    : grid_shift_operation(height_flags(k), operation_kinds::grid_height, interp, spline, keyword, s, mask)
{
    // The base class received the kind changed by height_flags; the records go back to the kind
    // the caller gave, with degrees turned into radians.
    source.reset_kind("", record_kind(k));
    target.reset_kind("", record_kind(k));
    std::unique_ptr<grid_loader> l(make_loader());
    if (!l)
        return;
    // The result can be dropped because build prepares its own clone and leaves the set empty if
    // that fails.
    open_loader(*l, height_file, scale[2], mask_value);
    build(*l);
}

grid_height_operation::grid_height_operation(const grid_height_operation& other) : grid_shift_operation(other)
{
    if (const grid_height_shift* h = other.height_shift_at_index(0); h && h->height_loader())
        build(*h->height_loader());
}

// The set is emptied before the loader is cloned, so prepared must not belong to one of this
// operation's own shifts. If preparing fails, the set stays empty.
void grid_height_operation::build(const grid_loader& prepared)
{
    clear_shifts();
    std::unique_ptr<grid_loader> l(prepared.clone());
    if (!l->prepare())
        return;
    // A file that reports no sub-grids is still read once, as sub-grid 0.
    const std::int32_t count = std::max(l->sub_grid_count, 1);
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<grid_loader> part(l->clone());
        part->select_sub_grid(i);
        if (!part->header_read)
            continue;
        // Mask and parent name are taken before part is moved into the shift, after which it is
        // null. The value range comes from the loader of the whole file.
        const double loader_mask = part->mask_value;
        const bool range = l->value_maximum > l->value_minimum;
        const std::string parent = part->parent_name;
        grid_height_shift shift(std::move(part));
        shift.no_data = {loader_mask};
        add_shift(shift, loader_mask, range, parent);
    }
}

void grid_height_operation::set_dynamic_cell_edge(std::uint32_t half)
{
    for (std::size_t i = 0; i < shifts.size(); ++i)
        if (auto* h = height_shift_at_index(i))
            h->set_dynamic_cell_edge(half);
}

// --- positions

grid_position_operation::grid_position_operation(coordinate_kind k, std::int32_t interp, std::int32_t spline,
                                                 const std::string& keyword, const double s[3], double mask,
                                                 const std::string& first_file, const std::string& second_file)
    : grid_shift_operation(position_flags(k), operation_kinds::grid_position, interp, spline, keyword, s, mask)
{
    source.reset_kind("", record_kind(k));
    target.reset_kind("", record_kind(k));
    grid_2d_loader loaders;
    loaders.create(keyword, first_file, second_file);
    if (!loaders.has_loader())
        return;
    // The result is not needed: build tests whether the loaders are prepared and otherwise
    // prepares a copy.
    loaders.initialize(flags, scale, mask_value);
    build(loaders);
}

// Creates the loaders but leaves the grids unread until a question needs them. If found comes back
// false, the operation has neither loaders nor shifts.
grid_position_operation::grid_position_operation(read_later, coordinate_kind k, std::int32_t interp,
                                                 std::int32_t spline, const std::string& keyword, const double s[3],
                                                 double mask, const std::string& first_file,
                                                 const std::string& second_file, bool& found)
    : grid_shift_operation(position_flags(k), operation_kinds::grid_position, interp, spline, keyword, s, mask)
{
    source.reset_kind("", record_kind(k));
    target.reset_kind("", record_kind(k));
    auto loaders = std::make_unique<grid_2d_loader>();
    loaders->create(keyword, first_file, second_file);
    // A second file is optional, but if there is a loader for it, its file must have been found
    // too.
    found = loaders->has_loader() && loaders->first->file_found && (!loaders->second || loaders->second->file_found);
    if (found)
        m_unread = std::move(loaders);
}

grid_position_operation::grid_position_operation(const grid_position_operation& other)
    : grid_shift_operation(other)
{
    // A grid not read yet stays so in the copy.
    if (other.m_unread)
        return;
    if (const grid_position_shift* p = other.position_shift_at_index(0); p && p->has_loader())
        build(p->loaders());
}

// As with heights, the set is emptied first, so prepared must not be held by this operation's own
// shifts.
void grid_position_operation::build(const grid_2d_loader& prepared)
{
    clear_shifts();
    // A loader prepared already lends its header and dimensions to the
    // sub-grids' copies: preparing it again would only open the file once
    // more, and a copy of it would only be copied again.
    std::optional<grid_2d_loader> own;
    if (!prepared.is_prepared() && !own.emplace(prepared).prepare())
        return;
    const grid_2d_loader& l = own ? *own : prepared;
    const std::int32_t count = std::max(l.sub_grid_count(), 1);
    for (std::int32_t i = 0; i < count; ++i) {
        grid_2d_loader part(l);
        part.select_sub_grid(i);
        // With two files, a sub-grid is used only when both headers have been read.
        if (!part.first->header_read || (part.second && !part.second->header_read))
            continue;
        grid_position_shift shift(part);
        add_shift(shift, part.mask_value(0), l.has_value_range(), part.parent_name());
    }
}

void grid_position_operation::set_dynamic_cell_edge(std::uint32_t half)
{
    // Without this a postponed set would have size 0, the loop would do nothing and the setting
    // would be lost.
    read_if_unread();
    for (std::size_t i = 0; i < shifts.size(); ++i)
        if (auto* p = position_shift_at_index(i))
            p->set_dynamic_cell_edge(half);
}

} // namespace Kve::geo2
