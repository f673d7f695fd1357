/*
 * Moves a point between two geocentric ends through a grid operation, optionally framed by two
 * projections. A geographic point that already lies at one of the grid's ends goes straight to the
 * grid, and falls back to the geocentric road when the grid gives no valid answer. Searches,
 * result queries and numbering cover this operation as well as its children, in the order pre,
 * grid, post. The stepwise walks compare a position with the numbers given by number_ends, so
 * numbering has to come first. Calculations overwrite the shared source, target and work records.
 */
#include "geodesy/operations/transformation_grid_operation.h"

#include "geodesy/operations/operation_errors.h"

namespace Kve::geo2
{

transformation_grid_operation::transformation_grid_operation(operation* grid)
    : transformation_operation(operation_kinds::transformation_grid, kinds::geocentric_metre, "",
                               ""),
      m_grid(grid)
{
}

// The delegated constructor has finished when the body runs, so the grid is already owned and is
// freed by the destructor if the body throws.
transformation_grid_operation::transformation_grid_operation(operation* pre, operation* grid,
                                                             operation* post)
    : transformation_grid_operation(grid)
{
    set_pre_and_post(pre, post);
}

// Children are cloned, not shared, because each copy deletes its own. The projections are copied
// only as a pair, which keeps the both-or-neither rule.
transformation_grid_operation::transformation_grid_operation(
    const transformation_grid_operation& other)
    : transformation_operation(other), m_grid(other.m_grid ? other.m_grid->clone() : nullptr)
{
    if (other.m_pre && other.m_post)
    {
        m_pre.reset(other.m_pre->clone());
        m_post.reset(other.m_post->clone());
    }
}

void transformation_grid_operation::set_grid(operation* grid)
{
    // Null is accepted; apply_forward and apply_reverse then throw until a grid is set.
    m_grid.reset(grid);
}

void transformation_grid_operation::set_pre_and_post(operation* pre, operation* post)
{
    // Both old projections go before the arguments are looked at, so no outcome can leave half of
    // an earlier pair beside a new one.
    m_pre.reset();
    m_post.reset();
    if (pre && post)
    {
        m_pre.reset(pre);
        m_post.reset(post);
    }
    else
    {
        // A lone projection cannot frame the grid: it is not kept.
        delete pre;
        // Deleting null does nothing, so these two deletes cover a lone pre, a lone post and no
        // argument at all.
        delete post;
    }
    // set_owner walks the children, so this repeat call gives the newly taken pair the same owner
    // as this operation.
    set_owner(owner);
}

void transformation_grid_operation::release()
{
    // With the grid gone, direct_direction answers 0 and both apply directions throw, so the
    // object can still be called but no longer transforms.
    m_pre.reset();
    m_grid.reset();
    m_post.reset();
}

bool transformation_grid_operation::set_point(const coordinate& c)
{
    bool result = operation::set_point(c);
    // Each child gets the point whatever the one before it answered. The value returned is that of
    // the last child present; the base answer counts only when there are no children.
    for (operation* child : children())
        if (child)
            result = child->set_point(c);
    return result;
}

void transformation_grid_operation::set_owner(operation_owner* o)
{
    operation::set_owner(o);
    for (operation* child : children())
        if (child)
            child->set_owner(o);
}

template <class Answer> bool transformation_grid_operation::any_child(Answer answer) const
{
    for (const operation* child : children())
        if (child && answer(*child))
            return true;
    return false;
}

// Children are asked in the order pre, grid, post, and the first hit ends the search. That order
// decides which operation is returned when several would match.
template <class Lookup> operation* transformation_grid_operation::first_found(Lookup lookup)
{
    for (operation* child : children())
        if (child)
            if (operation* found = lookup(*child))
                return found;
    return nullptr;
}

// This operation's own match wins over its children's, so a caller gets the outer operation when
// both fit. The other searches below keep the same precedence.
operation* transformation_grid_operation::find(std::int32_t op_kind, coordinate_kind k,
                                               std::int32_t datum)
{
    if (operation* own = operation::find(op_kind, k, datum))
        return own;
    return first_found([&](operation& child) { return child.find(op_kind, k, datum); });
}

operation* transformation_grid_operation::find(std::int32_t op_kind, coordinate_kind k,
                                               const std::string& datum_name)
{
    if (operation* own = operation::find(op_kind, k, datum_name))
        return own;
    return first_found([&](operation& child) { return child.find(op_kind, k, datum_name); });
}

operation* transformation_grid_operation::find_end(coordinate_kind k, std::int32_t datum)
{
    if (operation* own = operation::find_end(k, datum))
        return own;
    return first_found([&](operation& child) { return child.find_end(k, datum); });
}

operation* transformation_grid_operation::find_end(coordinate_kind k, const std::string& datum_name)
{
    if (operation* own = operation::find_end(k, datum_name))
        return own;
    return first_found([&](operation& child) { return child.find_end(k, datum_name); });
}

operation* transformation_grid_operation::find_end_number(std::int32_t n)
{
    if (operation* own = operation::find_end_number(n))
        return own;
    return first_found([&](operation& child) { return child.find_end_number(n); });
}

operation* transformation_grid_operation::find_datum(std::int32_t op_kind, std::int32_t datum)
{
    if (operation* own = operation::find_datum(op_kind, datum))
        return own;
    return first_found([&](operation& child) { return child.find_datum(op_kind, datum); });
}

// Children are numbered between this operation's own two ends, so numbers rise along the forward
// path. If each child takes two numbers and first is 0, the source is 0, pre 1 and 2, grid 3 and
// 4, post 5 and 6, the target 7, and 8 is returned as the next free number. Without children, 0
// gives source 0, target 1 and returns 2.
std::int32_t transformation_grid_operation::number_ends(std::int32_t first)
{
    source_number = first;
    std::int32_t next = first + 1;
    for (operation* child : children())
        if (child)
            next = child->number_ends(next);
    target_number = next;
    return next + 1;
}

bool transformation_grid_operation::takes_directly(const coordinate& c) const
{
    return direct_direction(c) != 0;
}

int transformation_grid_operation::direct_direction(const coordinate& c) const
{
    // This test also guarantees a grid, which the lines below use without a check of their own.
    if (!may_take_directly(c))
        return 0;
    // The source end is asked first, so a point that matches both ends of the grid goes forward.
    if (m_grid->matches_source(c))
        return 1;
    return m_grid->matches_target(c) ? -1 : 0;
}

coordinate transformation_grid_operation::apply(const coordinate& c)
{
    const int direction = direct_direction(c);
    if (direction == 0)
        return operation::apply(c);
    coordinate r = direction > 0 ? m_grid->apply_forward(c) : m_grid->apply_reverse(c);
    if (r.is_valid())
        return r;
    // The grid was given c itself and its answer went into r, so the fallback starts from the
    // untouched input.
    return outside_road(c, direction > 0);
}

void transformation_grid_operation::apply_into(coordinate& c)
{
    // apply_directly refuses before it changes c, so the base class still gets the original point.
    // take_values then replaces the values but leaves the name of c.
    if (!apply_directly(c))
        c.take_values(operation::apply(c));
}

bool transformation_grid_operation::apply_directly(coordinate& c)
{
    const int direction = direct_direction(c);
    if (direction == 0)
        return false;
    // The grid overwrites c in place, so its values are saved here for the fallback.
    coordinate input;
    input.take_values(c);
    if (direction > 0)
        m_grid->forward_into(c);
    else
        m_grid->reverse_into(c);
    if (!c.is_valid()) {
        // outside_road reads c by reference, so the input has to be back in place before the call.
        c.take_values(input); // the name stayed
        c.take_values(outside_road(c, direction > 0));
    }
    // True says the point was dealt with here, whichever road answered, so apply_into does not run
    // it a second time.
    return true;
}

coordinate transformation_grid_operation::outside_road(const coordinate& c, bool forward)
{
    // A point the grid does not hold takes the geocentric road, so that the
    // area policy's answer and its state stay what they always were.
    work = c;
    // The point is brought to the end from which the run starts: source when forward, target when
    // in reverse. The apply call below accepts only input that matches that end.
    if (!adapt_to_geocentric(work, forward ? source : target))
        return c;
    return forward ? apply_forward(work) : apply_reverse(work);
}

coordinate transformation_grid_operation::apply_forward(const coordinate& c)
{
    // Tested before settle_input, so an operation without a grid throws even when an earlier
    // result is still on record.
    if (!m_grid)
        throw invalid_transformation(c.point);
    // A non-null answer is either a rejection or a result that can be reused. Null means the point
    // now stands in source and has to be calculated.
    if (const coordinate* answer = settle_input(c, true))
        return *answer;
    target.point = c.point;
    target.state |= state_point;
    // outside_road passes work itself as c, so this assignment may overwrite c. Nothing below may
    // read c any more.
    work = source;
    // The forward path with projections is geocentric source, geographic, pre forward, grid
    // forward, post in reverse, geographic, geocentric target. Post runs in reverse because its
    // source end is the geographic one, as with pre.
    if (m_pre)
    {
        adapt_to_geographic(work, m_pre->source);
        work.take_values(m_pre->apply_forward(work));
    }
    work.take_values(m_grid->apply_forward(work));
    if (m_post)
        work.take_values(m_post->apply_reverse(work));
    adapt_to_geocentric(work, target);
    target.point = work.point;
    // Plain assignment, unlike the earlier |=, drops the other state bits that an earlier point
    // left on the target.
    target.state = state_point;
    return target;
}

coordinate transformation_grid_operation::apply_reverse(const coordinate& c)
{
    if (!m_grid)
        throw invalid_transformation(c.point);
    if (const coordinate* answer = settle_input(c, false))
        return *answer;
    source.point = c.point;
    source.state |= state_point;
    // As in apply_forward, c may be work itself and must not be read after this line.
    work = target;
    // The mirror of the forward path: post now runs forward to project the point, the grid runs in
    // reverse, and pre runs in reverse to leave the projection.
    if (m_post)
    {
        adapt_to_geographic(work, m_post->source);
        work.take_values(m_post->apply_forward(work));
    }
    work.take_values(m_grid->apply_reverse(work));
    if (m_pre)
        work.take_values(m_pre->apply_reverse(work));
    adapt_to_geocentric(work, source);
    source.point = work.point;
    source.state = state_point;
    return source;
}

// Carries c forward from a numbered position and stops with true once the caller's test accepts
// it. With source 0, pre 1 and 2, grid 3 and 4, post 5 and 6 and target 7, position 3 skips pre (1
// is below 3), then runs the grid (3) and, if still unmatched, post (its target end, 6). c is
// changed in place even when the answer is false.
template <class Want>
bool transformation_grid_operation::run_after(coordinate& c, std::int32_t position, Want matches)
{
    // When the whole operation lies before the position, no step runs and c is only tested as it
    // came.
    if (target_number >= position)
    {
        if (m_pre && m_pre->source_number >= position)
        {
            adapt_to_geographic(c, m_pre->source);
            c.take_values(m_pre->apply_forward(c));
            if (matches(c))
                return true;
        }
        if (m_grid && m_grid->source_number >= position)
        {
            c.take_values(m_grid->apply_forward(c));
            if (matches(c))
                return true;
        }
        if (m_post && m_post->target_number >= position)
        {
            c.take_values(m_post->apply_reverse(c));
            adapt_to_geocentric(c, m_post->source);
        }
        // The steps above may leave c in another kind than the target end, so it is converted
        // before the closing test.
        if (c.kind != target.kind)
        {
            if (target.kind & kind_bits::geocentric)
                adapt_to_geocentric(c, target);
            else if (target.kind & kind_bits::geographic)
                adapt_to_geographic(c, target);
            target.point = c.point;
            target.state |= state_point;
        }
    }
    return matches(c);
}

// The counterpart of run_after towards the source, with the comparisons turned round and the
// children in the order post, grid, pre. With the same numbering, position 4 skips post (6 is
// above 4), runs the grid in reverse (target end 4) and then pre in reverse (source end 1).
template <class Want>
bool transformation_grid_operation::run_before(coordinate& c, std::int32_t position, Want matches)
{
    if (source_number <= position)
    {
        if (m_post && m_post->target_number <= position)
        {
            adapt_to_geographic(c, m_post->source);
            c.take_values(m_post->apply_forward(c));
            if (matches(c))
                return true;
        }
        if (m_grid && m_grid->target_number <= position)
        {
            c.take_values(m_grid->apply_reverse(c));
            if (matches(c))
                return true;
        }
        if (m_pre && m_pre->source_number <= position)
        {
            c.take_values(m_pre->apply_reverse(c));
            adapt_to_geocentric(c, m_pre->source);
        }
        if (c.kind != source.kind)
        {
            if (source.kind & kind_bits::geocentric)
                adapt_to_geocentric(c, source);
            else if (source.kind & kind_bits::geographic)
                adapt_to_geographic(c, source);
            source.point = c.point;
            source.state |= state_point;
        }
    }
    return matches(c);
}

bool transformation_grid_operation::step_after(coordinate& c, std::int32_t position,
                                               std::int32_t datum, coordinate_kind k)
{
    // The test is the only difference between the search by datum index and the one by name, so
    // both share a single walk.
    return run_after(c, position, [&](const coordinate& r) { return r.matches_at(datum, k); });
}

bool transformation_grid_operation::step_after(coordinate& c, std::int32_t position,
                                               const std::string& datum_name, coordinate_kind k)
{
    return run_after(c, position,
                     [&](const coordinate& r) { return r.matches_named(datum_name, k); });
}

bool transformation_grid_operation::step_before(coordinate& c, std::int32_t position,
                                                std::int32_t datum, coordinate_kind k)
{
    return run_before(c, position, [&](const coordinate& r) { return r.matches_at(datum, k); });
}

bool transformation_grid_operation::step_before(coordinate& c, std::int32_t position,
                                                const std::string& datum_name, coordinate_kind k)
{
    return run_before(c, position,
                      [&](const coordinate& r) { return r.matches_named(datum_name, k); });
}

bool transformation_grid_operation::has_result(std::int32_t datum, coordinate_kind k) const
{
    // Uses the same search as get_result, so true here means that get_result will not throw
    // undefined_result for the same arguments.
    return find_result(datum, k) != nullptr;
}

bool transformation_grid_operation::has_result(const std::string& datum_name,
                                               coordinate_kind k) const
{
    return operation::has_result(datum_name, k) ||
           any_child([&](const operation& child) { return child.has_result(datum_name, k); });
}

bool transformation_grid_operation::has_end(std::int32_t datum, coordinate_kind k) const
{
    return operation::has_end(datum, k) ||
           any_child([&](const operation& child) { return child.has_end(datum, k); });
}

bool transformation_grid_operation::has_end(const std::string& datum_name, coordinate_kind k) const
{
    return operation::has_end(datum_name, k) ||
           any_child([&](const operation& child) { return child.has_end(datum_name, k); });
}

void transformation_grid_operation::clear_results()
{
    // The children have to forget too, because find_result also searches them and would go on
    // returning their old results.
    operation::clear_results();
    for (operation* child : children())
        if (child)
            child->clear_results();
}

// The same list is handed to this operation's base and then to each child, and their counts are
// added up.
std::int32_t
transformation_grid_operation::result_end_numbers(std::vector<std::int32_t>& list) const
{
    std::int32_t count = operation::result_end_numbers(list);
    for (const operation* child : children())
        if (child)
            count += child->result_end_numbers(list);
    return count;
}

// Returns a copy, so a later calculation that overwrites the record does not change what the
// caller holds.
coordinate transformation_grid_operation::get_result(std::int32_t datum, coordinate_kind k) const
{
    if (const coordinate* r = find_result(datum, k))
        return *r;
    throw undefined_result(xyz{}, result_not_defined_text);
}

const coordinate* transformation_grid_operation::find_result(std::int32_t datum, coordinate_kind k) const
{
    if (const coordinate* own = operation::find_result(datum, k))
        return own;
    for (const operation* child : children())
        if (child)
            if (const coordinate* r = child->find_result(datum, k))
                return r;
    return nullptr;
}

bool transformation_grid_operation::is_oriented(const geodetic_datum* a,
                                                const geodetic_datum* b) const
{
    // Only a bare grid can judge the order of the two datums. With projections, or without a grid,
    // the answer is true here and false in is_reversed whatever the datums are, so the two agree
    // on forward.
    if (m_pre || m_post || !m_grid)
        return true;
    return m_grid->is_oriented(a, b);
}

bool transformation_grid_operation::is_reversed(const geodetic_datum* a,
                                                const geodetic_datum* b) const
{
    if (m_pre || m_post || !m_grid)
        return false;
    return m_grid->is_reversed(a, b);
}

// Names the children that must follow a datum set on one side; true marks a child that takes it at
// both ends. Setting source datum 4 gives 4 to both ends of pre but only to the grid's source, and
// leaves the grid's target alone. Absent children appear as null and pass_datum skips them.
std::array<transformation_operation::datum_child, 2>
transformation_grid_operation::datum_children(bool source_side) const
{
    // A projection frames the grid in its own datum at both its ends.
    if (source_side)
        return {{{m_pre.get(), true}, {m_grid.get(), false}}};
    return {{{m_grid.get(), false}, {m_post.get(), true}}};
}

} // namespace Kve::geo2
