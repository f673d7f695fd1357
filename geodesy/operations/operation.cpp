/*
 * Shared behaviour of operations between two ends, source and target. Each end describes a system
 * and also keeps the last point stored there. apply chooses the direction by matching the input
 * against the ends and calls the derived class's apply_forward or apply_reverse; step does this
 * within a chain. get_point, get_result and has_result read the stored points, so their answers
 * depend on earlier calls until clear_results is called. prepare_input converts input through a
 * datum operation found by the owner, and reject_input applies the error policy to input that does
 * not fit.
 */
#include "geodesy/operations/operation.h"

#include "geodesy/operations/operation_errors.h"
#include "geodesy/operations/operation_owner.h"
#include "geodesy/operations/prepared_chain.h"

#include <array>

namespace Kve::geo2
{

namespace
{
[[noreturn]] void throw_undefined()
{
    throw undefined_result(xyz{}, result_not_defined_text);
}

bool end_matches(const coordinate& end, std::int32_t datum, coordinate_kind k)
{
    return end.matches_at(datum, k);
}

bool end_matches(const coordinate& end, const std::string& datum_name, coordinate_kind k)
{
    return end.matches_named(datum_name, k);
}

/// get_point for either key form: the end asked for, computed from the
/// other end when it has no valid point of its own.
template <typename Key>
xyz point_at(operation& op, const Key& key, coordinate_kind k)
{
    // The source is tested first, so it answers when both ends match the key.
    if (end_matches(op.source, key, k)) {
        if (!op.source.is_valid()) {
            if (!op.target.is_valid())
                throw_undefined();
            // Called for its side effect: the derived class has to store its result in op.source,
            // which is read below. The forward call further down relies on op.target in the same
            // way.
            op.apply_reverse(op.target);
        }
        return op.source.point;
    }
    if (end_matches(op.target, key, k)) {
        if (!op.target.is_valid()) {
            if (!op.source.is_valid())
                throw_undefined();
            op.apply_forward(op.source);
        }
        return op.target.point;
    }
    throw_undefined();
}

// Adds two numbers when both ends match. The return value is the size of the whole list, entries
// from earlier calls included, so one list can be passed through several operations.
template <typename Key>
std::int32_t append_end_numbers(const operation& op, const Key& key, coordinate_kind k,
                                std::vector<std::int32_t>& list)
{
    if (end_matches(op.source, key, k))
        list.push_back(op.source_number);
    if (end_matches(op.target, key, k))
        list.push_back(op.target_number);
    return static_cast<std::int32_t>(list.size());
}
} // namespace

operation::operation(coordinate_kind source_kind, coordinate_kind target_kind,
                     const std::string& source_name, const std::string& target_name,
                     std::int32_t operation_kind)
    : kind(operation_kind)
{
    source.reset_kind(source_name, source_kind);
    target.reset_kind(target_name, target_kind);
}

// The owner pointer is shared, not what it points to: a copy asks the same owner for operations
// and policies. The stored points come along too, so a copy can answer from results computed
// before it was made.
operation::operation(const operation& other)
    : kind(other.kind), owner(other.owner), source_number(other.source_number),
      target_number(other.target_number), source(other.source), target(other.target),
      area_policy(other.area_policy), input_policy(other.input_policy)
{
}

operation& operation::operator=(const operation& other)
{
    // The scratch records are the derived class's business and stay.
    kind = other.kind;
    owner = other.owner;
    source = other.source;
    target = other.target;
    area_policy = other.area_policy;
    input_policy = other.input_policy;
    source_number = other.source_number;
    target_number = other.target_number;
    return *this;
}

// Stores c at each end it matches without computing anything. The result speaks for the target
// alone: a point stored only at the source gives false. An end that does not match keeps its point
// and state, and get_point may still answer from it, so clear_results has to come first when the
// new point is to be carried through.
bool operation::set_point(const coordinate& c)
{
    if (matches_source(c)) {
        source.point = c.point;
        source.state |= state_point;
    }
    const bool at_target = matches_target(c);
    if (at_target) {
        target.point = c.point;
        target.state |= state_point;
    }
    return at_target;
}

void operation::set_point(const xyz& p, std::int32_t datum, coordinate_kind k)
{
    set_point(coordinate("", datum, k, p));
}

void operation::set_point(const xyz& p, const std::string& datum_name, coordinate_kind k)
{
    set_point(coordinate(datum_name, k, p));
}

xyz operation::get_point(std::int32_t datum, coordinate_kind k)
{
    return point_at(*this, datum, k);
}

xyz operation::get_point(const std::string& datum_name, coordinate_kind k)
{
    return point_at(*this, datum_name, k);
}

operation* operation::find(std::int32_t op_kind, coordinate_kind k, std::int32_t datum)
{
    return kind == op_kind && has_end(datum, k) ? this : nullptr;
}

operation* operation::find(std::int32_t op_kind, coordinate_kind k, const std::string& datum_name)
{
    return kind == op_kind && has_end(datum_name, k) ? this : nullptr;
}

operation* operation::find_end(coordinate_kind k, std::int32_t datum)
{
    return has_end(datum, k) ? this : nullptr;
}

operation* operation::find_end(coordinate_kind k, const std::string& datum_name)
{
    return has_end(datum_name, k) ? this : nullptr;
}

operation* operation::find_end_number(std::int32_t n)
{
    return n == source_number || n == target_number ? this : nullptr;
}

operation* operation::find_datum(std::int32_t op_kind, std::int32_t datum)
{
    // datum_index() prefers the source, so a target index that differs from a known source index
    // is not found here. A datum of -1 matches an operation with no index at either end.
    return kind == op_kind && datum == datum_index() ? this : nullptr;
}

bool operation::is_linked(const operation* other) const
{
    if (!other)
        return false;
    // One shared end is enough, whichever way the two operations run.
    return other->matches_source(target) || other->matches_target(target) ||
           other->matches_source(source) || other->matches_target(source);
}

// Returns the next free number so that calls can be strung together: first = 4 gives source 4 and
// target 5, and returns 6 for the next operation.
std::int32_t operation::number_ends(std::int32_t first)
{
    source_number = first;
    target_number = first + 1;
    return first + 2;
}

std::int32_t operation::end_numbers(std::int32_t datum, coordinate_kind k,
                                    std::vector<std::int32_t>& list) const
{
    return append_end_numbers(*this, datum, k, list);
}

std::int32_t operation::end_numbers(const std::string& datum_name, coordinate_kind k,
                                    std::vector<std::int32_t>& list) const
{
    return append_end_numbers(*this, datum_name, k, list);
}

// Input that matches both ends runs forward. Input that matches neither comes back unchanged,
// without an error or a policy, so a caller can try one operation after another on the same point.
coordinate operation::apply(const coordinate& c)
{
    if (matches_source(c))
        return apply_forward(c);
    if (matches_target(c))
        return apply_reverse(c);
    return c;
}

// One link of a chain: replaces c by the result and tells whether c has now reached the wanted
// system. A skipped operation leaves c alone and gives false, even if c is already there.
bool operation::step(coordinate& c, bool skip, std::int32_t datum, coordinate_kind k)
{
    if (skip)
        return false;
    c.take_values(apply(c));
    return c.matches_at(datum, k);
}

bool operation::step(coordinate& c, bool skip, const std::string& datum_name, coordinate_kind k)
{
    if (skip)
        return false;
    c = apply(c);
    return c.matches_named(datum_name, k);
}

bool operation::step_after(coordinate& c, std::int32_t position, std::int32_t datum, coordinate_kind k)
{
    // Skips only when both ends lie before position: with ends 4 and 5, position 5 still runs the
    // operation and position 6 skips it.
    return step(c, source_number < position && target_number < position, datum, k);
}

bool operation::step_after(coordinate& c, std::int32_t position, const std::string& datum_name,
                           coordinate_kind k)
{
    return step(c, source_number < position && target_number < position, datum_name, k);
}

bool operation::step_before(coordinate& c, std::int32_t position, std::int32_t datum, coordinate_kind k)
{
    // The mirror of step_after: with ends 4 and 5, position 4 still runs the operation and
    // position 3 skips it.
    return step(c, position < source_number && position < target_number, datum, k);
}

bool operation::step_before(coordinate& c, std::int32_t position, const std::string& datum_name,
                            coordinate_kind k)
{
    return step(c, position < source_number && position < target_number, datum_name, k);
}

bool operation::has_result(std::int32_t datum, coordinate_kind k) const
{
    // An end has to match and hold a valid point as well; has_end asks for the match alone.
    return (source.is_valid() && source.matches_at(datum, k)) ||
           (target.is_valid() && target.matches_at(datum, k));
}

bool operation::has_result(const std::string& datum_name, coordinate_kind k) const
{
    return (source.is_valid() && source.matches_named(datum_name, k)) ||
           (target.is_valid() && target.matches_named(datum_name, k));
}

bool operation::has_any_result() const
{
    return source.is_valid() || target.is_valid();
}

bool operation::has_end(std::int32_t datum, coordinate_kind k) const
{
    return source.matches_at(datum, k) || target.matches_at(datum, k);
}

bool operation::has_end(const std::string& datum_name, coordinate_kind k) const
{
    return source.matches_named(datum_name, k) || target.matches_named(datum_name, k);
}

void operation::clear_results()
{
    // Only the state is reset. The old numbers stay in the points, so a point must not be read
    // without testing its end first.
    source.state = 0;
    target.state = 0;
}

// Returns how many numbers were added here, 0 to 2, unlike end_numbers, which returns the size of
// the list.
std::int32_t operation::result_end_numbers(std::vector<std::int32_t>& list) const
{
    std::int32_t appended = 0;
    if (source.is_valid()) {
        list.push_back(source_number);
        ++appended;
    }
    if (target.is_valid()) {
        list.push_back(target_number);
        ++appended;
    }
    return appended;
}

coordinate operation::get_result(std::int32_t datum, coordinate_kind k) const
{
    if (const coordinate* r = find_result(datum, k))
        return *r;
    throw_undefined();
}

// The pointer leads to the operation's own end: a later computation changes what it shows, and it
// must not outlive the operation. It is null when no valid end matches; get_result throws in that
// case and otherwise returns a copy.
const coordinate* operation::find_result(std::int32_t datum, coordinate_kind k) const
{
    if (source.is_valid() && source.matches_at(datum, k))
        return &source;
    if (target.is_valid() && target.matches_at(datum, k))
        return &target;
    return nullptr;
}

// False when the target is valid and p is near the source point, so that the stored target can be
// returned instead of computed. This is right only while both ends stem from the same computation,
// so a derived class has to store them as a pair.
bool operation::forward_needed(const xyz& p) const
{
    return !(target.is_valid() && source.near(p));
}

bool operation::reverse_needed(const xyz& p) const
{
    return !(source.is_valid() && target.near(p));
}

bool operation::is_oriented(const geodetic_datum*, const geodetic_datum*) const
{
    return true;
}

bool operation::is_reversed(const geodetic_datum*, const geodetic_datum*) const
{
    return false;
}

void operation::set_datum_name(const std::string& name)
{
    set_source_datum_name(name);
    set_target_datum_name(name);
}

void operation::set_datum_index(std::int32_t index)
{
    set_source_datum_index(index);
    set_target_datum_index(index);
}

operation* operation::datum_operation_for(const coordinate& s) const
{
    // An index of 0 or more takes precedence; a negative one means that the datum is known by name
    // only.
    if (s.datum >= 0)
        return owner_find_operation(operation_kinds::geodetic_datum, s.kind, s.datum);
    return owner_find_operation(operation_kinds::geodetic_datum, s.kind, s.name);
}

// Brings c into the system of s, changing it in place; true means that the caller may go on. The
// geographic bit is tested first and decides when both bits are set. Kinds with neither bit are
// refused unless accepts already agreed.
bool operation::prepare_input(coordinate& c, const coordinate& s)
{
    if (accepts(c, s))
        return true;
    if (s.kind & kind_bits::geographic)
        return adapt_to_geographic(c, s);
    if (s.kind & kind_bits::geocentric)
        return adapt_to_geocentric(c, s);
    return false;
}

bool operation::adapt_to_geographic(coordinate& c, const coordinate& s)
{
    // True also covers an s that is not geographic, where nothing is done, so the result alone
    // does not prove that c fits s. prepare_input tests the kind before it calls.
    if (coordinate::matches(s, c) || !(s.kind & kind_bits::geographic))
        return true;
    operation* datum_op = datum_operation_for(s);
    if (!datum_op)
        return false;
    // A datum operation runs forward from geographic to geocentric, hence reverse here and forward
    // in adapt_to_geocentric.
    c.take_values(datum_op->apply_reverse(c));
    return true;
}

bool operation::adapt_to_geocentric(coordinate& c, const coordinate& s)
{
    if (coordinate::matches(s, c) || !(s.kind & kind_bits::geocentric))
        return true;
    operation* datum_op = datum_operation_for(s);
    if (!datum_op)
        return false;
    c.take_values(datum_op->apply_forward(c));
    return true;
}

std::string operation::kind_name(std::int32_t op_kind)
{
    // Indexed by the operation kind, so entries have to stay in the order of those codes.
    // report_invalid_input puts these words into its message.
    static const std::array<const char*, 15> names = {
        "operation_null",
        "operation_geodetic_datum",
        "operation_vertical_datum",
        "operation_engineering_datum",
        "operation_transformation_matrix",
        "operation_transformation_poly",
        "operation_transformation_grid",
        "operation_transformation_geo",
        "operation_map_projection",
        "operation_grid_position",
        "operation_grid_height",
        "operation_tin_position",
        "operation_tin_height",
        "operation_fixed_shift",
        "operation_norway_offshore",
    };
    if (op_kind < 0 || op_kind >= static_cast<std::int32_t>(names.size()))
        return "??";
    return names[static_cast<std::size_t>(op_kind)];
}

std::int32_t operation::datum_index() const
{
    if (source.datum >= 0)
        return source.datum;
    if (target.datum >= 0)
        return target.datum;
    return -1;
}

std::string operation::datum_name() const
{
    // Falls back on the target's name when the source has none, as datum_index does with the
    // indexes.
    return source.name.empty() ? target.name : source.name;
}

const coordinate& operation::source_result() const
{
    if (!source.is_valid())
        throw_undefined();
    return source;
}

const coordinate& operation::target_result() const
{
    if (!target.is_valid())
        throw_undefined();
    return target;
}

xyz operation::apply_area_policy(const xyz& p, bool height_only) const
{
    // The owner's policy decides as soon as its mode is set. pass counts as set, so an owner in
    // that mode lets points through even where the operation's own policy would throw.
    if (owner && owner->area_policy().mode() != error_policy::not_set)
        return owner->area_policy().apply(p, height_only);
    return area_policy.apply(p, height_only);
}

xyz operation::apply_input_policy(const xyz& p, bool height_only) const
{
    // The text thrown is the one held by the policy chosen here, so a message stored in
    // input_policy does not appear when the owner's policy decides.
    if (owner && owner->input_policy().mode() != error_policy::not_set)
        return owner->input_policy().apply(p, height_only);
    return input_policy.apply(p, height_only);
}

const coordinate& operation::reject_input(const coordinate& c, coordinate& end)
{
    chain_recorder::note_other();
    // The report has to precede apply, which throws the text recorded here in mode 3. The
    // exception then leaves end untouched. Otherwise end receives the input point or NaN and is
    // marked as holding a point, so later queries can find it as a result.
    input_policy.report_invalid_input(c, end, *this);
    end.point = input_policy.apply(c.point, false);
    end.state |= state_point;
    return end;
}

operation* operation::owner_find_operation(std::int32_t op_kind, coordinate_kind k,
                                           std::int32_t datum) const
{
    // An operation without an owner finds nothing. datum_operation_for then gives null, and a
    // conversion that needs it returns false with c unchanged.
    return owner ? owner->find_operation(op_kind, k, datum) : nullptr;
}

operation* operation::owner_find_operation(std::int32_t op_kind, coordinate_kind k,
                                           const std::string& datum_name) const
{
    return owner ? owner->find_operation(op_kind, k, datum_name) : nullptr;
}

operation* operation::owner_find_any_operation(coordinate_kind k, std::int32_t datum) const
{
    return owner ? owner->find_any_operation(k, datum) : nullptr;
}

operation* operation::owner_find_any_operation(coordinate_kind k, const std::string& datum_name) const
{
    return owner ? owner->find_any_operation(k, datum_name) : nullptr;
}

operation* operation::owner_find_datum_operation(std::int32_t op_kind, std::int32_t datum) const
{
    return owner ? owner->find_datum_operation(op_kind, datum) : nullptr;
}

} // namespace Kve::geo2
