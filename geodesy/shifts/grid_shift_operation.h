#pragma once
// Coordinate operations that apply correction grids: `grid_height_operation`
// a height grid (geoid or height-level separations), `grid_position_operation`
// a horizontal shift grid (NTv2, NADCON …). Each owns a shift set with one
// grid shift per sub-grid of its file, nested by parent name, and applies
// the finest one that holds a point: forward by taking the interpolated
// correction, inverse by fixed-point iteration (positions) or by reflecting
// the correction (heights).
//
// The records of the operation are in radians where the grid is given in
// degrees; input in degrees is converted first. Points outside every grid,
// or in cells without usable nodes, take the outside policy and are marked
// 0x100 (position) or 0x200 (height) in their state.
//
// One operation serves one thread at a time (it writes its records and its
// grids load windows as points move).
//
// A position operation may be made with its files found but not read: a
// set-up that weighs several candidates reads only the grids its points
// use. Such a grid is read when it is first asked about; one that cannot
// be read then holds no shift and says why (`read_failure`).

#include "geodesy/definitions/datum_ellipsoid.h"
#include "geodesy/definitions/geodetic_datum.h"
#include "geodesy/operations/operation.h"
#include "geodesy/shifts/grid_shift.h"
#include "geodesy/shifts/shift_set.h"

#include <memory>
#include <string>

namespace Kve::geo2
{

/// The point that `member`'s forward shift takes to `q` (already in the
/// model's range), found as PROJ inverts a horizontal grid: by fixed-point
/// iteration from q, at most 20 passes, until the shift closes to `tolerance`.
/// With an `edge` (not negative), as PROJ's grid takes its points: an
/// iterate within `edge` of the grid takes the shift of its edge, and one
/// further out ends the iteration where it stands.
vertex3d inverse_grid_shift(bounded_shift& member, const vertex3d& q, coordinate_kind kind, double tolerance,
                            double edge = -1.0);

/// How far off a horizontal grid's edge PROJ still takes a point for on
/// it: (x spacing + y spacing) · 1e-5; negative for a model of no grid file.
double grid_edge_tolerance(const bounded_shift& member);

/// covers moved the point `p` to `at` by more than `edge` (a turn is no move).
bool moved_beyond(const vertex3d& p, const vertex3d& at, coordinate_kind kind, double edge);

class grid_shift_operation : public operation
{
public:
    grid_shift_operation(const grid_shift_operation& other);
    /// An operation holds pointers into its own shifts: it is copied by
    /// clone, never assigned.
    grid_shift_operation& operator=(const grid_shift_operation&) = delete;

    void release() override
    {
        clear_shifts();
        m_unread.reset();
    }
    coordinate apply_forward(const coordinate& c) override { return returned(forward_record(c)); }
    coordinate apply_reverse(const coordinate& c) override { return returned(reverse_record(c)); }
    void forward_into(coordinate& c) override { c.take_values(forward_record(c)); }
    /// The forward correction of `count` points of kind `kind` in place,
    /// each as apply_forward gives it for a record of that kind holding it
    /// (unnamed), in order; `states[i]` is the result's state. For callers
    /// with many points: a grid in the operation's own units skips the
    /// record of each.
    void forward_points(coordinate_kind kind, xyz* points, std::size_t count, std::uint16_t* states);
    void reverse_into(coordinate& c) override { c.take_values(reverse_record(c)); }

    /// False only when the grid runs from b's ellipsoid to a's.
    bool is_forward_between(const datum_ellipsoid& a, const datum_ellipsoid& b) const
    {
        return !is_reversed_between(a, b);
    }
    /// The grid's target ellipsoid is a's and its source ellipsoid b's (0.001 m).
    bool is_reversed_between(const datum_ellipsoid& a, const datum_ellipsoid& b) const
    {
        return target_ellipsoid_equals(a, 0.001) && source_ellipsoid_equals(b, 0.001);
    }
    /// The same questions for two datums, by their ellipsoids.
    bool is_forward_between(const geodetic_datum& a, const geodetic_datum& b) const
    {
        return is_forward_between(a.ellipsoid(), b.ellipsoid());
    }
    bool is_reversed_between(const geodetic_datum& a, const geodetic_datum& b) const
    {
        return is_reversed_between(a.ellipsoid(), b.ellipsoid());
    }
    /// A definition from a to b runs against this grid when the grid goes from b to a.
    bool is_oriented(const geodetic_datum* a, const geodetic_datum* b) const override
    {
        return !(a && b) || is_forward_between(*a, *b);
    }
    bool is_reversed(const geodetic_datum* a, const geodetic_datum* b) const override
    {
        return a && b && is_reversed_between(*a, *b);
    }

    virtual void set_dynamic_cell_edge(std::uint32_t half) = 0;
    bool source_ellipsoid_equals(const datum_ellipsoid& e, double tolerance) const;
    bool target_ellipsoid_equals(const datum_ellipsoid& e, double tolerance) const;
    bool is_valid_value(const std::vector<double>& values) const;
    bool node_at(std::size_t index, std::int32_t column, std::int32_t row, std::vector<double>& out);
    void cell_around(const vertex3d& p, std::int64_t& i0, std::int64_t& j0, std::int64_t& i1, std::int64_t& j1);
    void node_position(std::size_t index, std::int32_t column, std::int32_t row, std::vector<double>& out);

    bool covers(vertex3d p, coordinate_kind flags);
    /// Every change of the set goes through here (the track cell held lies
    /// in one of its shifts).
    void clear_shifts()
    {
        m_track = nullptr;
        m_whole = nullptr;
        shifts.clear();
    }
    bounded_shift* shift_at_index(std::size_t index) const;
    grid_height_shift* height_shift_at_index(std::size_t index) const;
    grid_position_shift* position_shift_at_index(std::size_t index) const;
    grid_height_shift* height_shift_at(const vertex3d& p) const;
    grid_position_shift* shift_at(const vertex3d& p) const;
    void set_flags(coordinate_kind flags);
    grid_loader* make_loader() const;
    bool open_loader(grid_loader& l, const std::string& file, double scale, double mask) const;
    static std::int32_t interpolation_mode_of(std::int32_t code) { return code == 0 || code == 1 ? code : -1; }
    /// Why the grid found at set-up could not be read when first used
    /// (naming the file); empty while it reads or has not been asked for.
    const std::string& read_failure() const { return m_read_failure; }

    std::string format_keyword;
    std::int32_t interpolation = 0;
    std::int32_t spline_flag = -1;
    coordinate_kind flags = 0;
    double scale[3] = {1.0, 1.0, 1.0};
    double mask_value = 0.0;
    shift_set shifts;

protected:
    grid_shift_operation(coordinate_kind flags_word, std::int32_t kind, std::int32_t interpolation,
                         std::int32_t spline_flag, const std::string& keyword, const double scale[3],
                         double mask);
    /// Installs the check and the methods on a new shift, then adds it.
    template <std::size_t N>
    void add_shift(grid_shift<N>& shift, double loader_mask, bool has_range, const std::string& parent);
    /// The result of the forward correction at the record's point.
    coordinate evaluate(const coordinate& c);
    /// The same into `out`; returns the result's state.
    std::uint16_t evaluate_into(const coordinate& c, xyz& out) { return evaluate_into(c.kind, c.point, out); }
    std::uint16_t evaluate_into(coordinate_kind kind, const xyz& point, xyz& out);
    /// The same through `member` (null: the point lies in no grid).
    std::uint16_t evaluate_with(bounded_shift* member, coordinate_kind kind, const vertex3d& p, xyz& out) const;
    /// evaluate_with's work, for a shift whose class is known in the caller.
    template <class Shift>
    std::uint16_t evaluate_through(Shift* member, coordinate_kind kind, const vertex3d& p, xyz& out) const;
    /// The set's one grid when it has no sub-grids (every point's), else null.
    bounded_shift* only_shift() const;
    /// forward_points' steps of forward_record for each point, through the
    /// set's one grid (null: through the search).
    template <class Shift>
    void forward_run(Shift& only, coordinate_kind kind, xyz* points, std::size_t count, std::uint16_t* states);
    /// One point of the run; `missed` whether it lay outside the cell held
    /// from the point before.
    template <std::size_t N>
    std::uint16_t evaluate_in_run(grid_shift<N>& only, coordinate_kind kind, const vertex3d& p, xyz& out,
                                  bool& missed) const;
    std::uint16_t evaluate_in_run(bounded_shift* only, coordinate_kind kind, const vertex3d& p, xyz& out,
                                  bool& missed);
    template <std::size_t N>
    static void prefetch_cell(const grid_shift<N>& only, const vertex3d& p)
    {
        only.prefetch_cell(p);
    }
    static void prefetch_cell(const bounded_shift* only, const vertex3d& p) { (void)only, (void)p; }
    /// Whether a record of kind `kind` is taken without change.
    bool takes_as_is(coordinate_kind kind) const
    {
        // bring_into changes nothing for such a record.
        return kind == source.kind && source.datum < 0 && source.name.empty();
    }
    /// The set's one grid when it is a height grid without sub-grids.
    grid_shift<1>* only_height_shift();
    /// The end record apply_forward returns.
    const coordinate& forward_record(const coordinate& c)
    {
        // Most points of a track are answered from the cell of the point
        // before (or are that point again): in the caller, without copying
        // the record or a call.
        if (takes_as_is(c.kind)) {
            if (target.is_valid() && source.state != 0 && source.near(c.point))
                return target;
            double value;
            if (m_track && m_track->value_at(c.point, value)) {
                take_track_value(c.point, value);
                return target;
            }
            // Points far apart on a grid held whole: straight to its cell.
            if (m_whole)
                return forward_record_whole(c);
        }
        return forward_record_untracked(c);
    }
    /// The end record as apply_forward and apply_reverse return it, made
    /// in the caller's result: the name is copied only where there is one,
    /// so a caller that keeps one member copies no more.
    static coordinate returned(const coordinate& end)
    {
        if (!end.name.empty()) [[unlikely]]
            return end;
        return coordinate(coordinate::unnamed{}, end);
    }
    /// The records of a point the track cell answered with the grid's
    /// `value`, as evaluate_with writes them for a point of the held cell.
    void take_track_value(const xyz& p, double value)
    {
        source.point = p;
        source.state |= state_point;
        const double z = p.z - value;
        target.point = {p.x + (p.x - p.x), p.y + (p.y - p.y), p.z + (z - p.z)};
        target.state = state_point;
    }
    /// forward_record for a point the track cell does not answer.
    [[gnu::noinline]] const coordinate& forward_record_untracked(const coordinate& c);
    /// The same for a record taken as it is while the set's one height
    /// grid is held whole (m_whole): from the grid's cell where it has one.
    [[gnu::noinline]] const coordinate& forward_record_whole(const coordinate& c);
    /// forward_record for a record not taken as it is, or a set without a
    /// single height grid: through the work record and the search.
    [[gnu::noinline]] const coordinate& forward_record_searched(const coordinate& c);
    const coordinate& reverse_record(const coordinate& c);
    coordinate evaluate_inverse(const coordinate& c);
    coordinate outside(const vertex3d& p) const;
    bool bring_into(coordinate& c, const coordinate& end) const;
    const grid_loader* first_grid_loader() const;
    std::uint16_t failure_bit() const;
    /// Reads a grid left unread at construction; every question about the
    /// shifts asks this first.
    void read_if_unread() const
    {
        if (m_unread)
            read_unread();
    }
    void read_unread() const;
    /// The shifts of the prepared loaders (a position grid's only).
    virtual void build_from(const grid_2d_loader& prepared) { (void)prepared; }

    /// The loaders of a grid not read yet (files found, nothing opened).
    std::unique_ptr<grid_2d_loader> m_unread;
    std::string m_read_failure;
    /// only_height_shift's answer for the set's one grid last seen (a copy
    /// starts without one).
    bounded_shift* m_only_seen = nullptr;
    grid_shift<1>* m_only_height = nullptr;
    /// The track cell of the set's one height grid, once a point asked the
    /// held cell (null until then and whenever the set changes).
    const track_cell* m_track = nullptr;
    /// The same set's one height grid, asked first for a point the track
    /// cell does not answer (null as m_track is).
    grid_shift<1>* m_whole = nullptr;
};

class grid_height_operation : public grid_shift_operation
{
public:
    grid_height_operation(coordinate_kind kind, std::int32_t interpolation, std::int32_t spline_flag,
                          const std::string& keyword, const double scale[3], double mask,
                          const std::string& height_file);
    grid_height_operation(const grid_height_operation& other);
    operation* clone() const override { return new grid_height_operation(*this); }
    void set_dynamic_cell_edge(std::uint32_t half) override;

private:
    void build(const grid_loader& prepared);
};

class grid_position_operation : public grid_shift_operation
{
public:
    /// Throws geo_error for a format keyword without a registered loader.
    grid_position_operation(coordinate_kind kind, std::int32_t interpolation, std::int32_t spline_flag,
                            const std::string& keyword, const double scale[3], double mask,
                            const std::string& first_file, const std::string& second_file);
    /// Asks for an operation whose grid is read when a point first needs it.
    struct read_later
    {
    };
    /// The same with the files found and not read; `found` is false when a
    /// file is missing.
    grid_position_operation(read_later, coordinate_kind kind, std::int32_t interpolation, std::int32_t spline_flag,
                            const std::string& keyword, const double scale[3], double mask,
                            const std::string& first_file, const std::string& second_file, bool& found);
    grid_position_operation(const grid_position_operation& other);
    operation* clone() const override { return new grid_position_operation(*this); }
    void set_dynamic_cell_edge(std::uint32_t half) override;

private:
    void build(const grid_2d_loader& prepared);
    void build_from(const grid_2d_loader& prepared) override { build(prepared); }
};

bool is_undefined(double value);
bool any_undefined(double a, double b);
bool any_undefined(double a, double b, double c);

} // namespace Kve::geo2
