/*
 * Runs coordinates through ordered lists of operations. Inside a datum, convert compares the kind
 * bits of the point with the wanted ones, then walks the list forward with apply_forward or
 * backward with apply_reverse. Across datums, a chain runs from its front until an operation holds
 * a result at the wanted end. The registries file conversions by datum and chains by source datum,
 * and pass calls on to them. The lists share the operations they name, and with them the points
 * cached at their ends.
 */
#include "geodesy/operations/operation_sequences.h"

#include "geodesy/operations/operation.h"
#include "geodesy/operations/operation_errors.h"
#include "geodesy/operations/prepared_chain.h"

#include <algorithm>

namespace Kve::geo2
{

namespace
{
constexpr coordinate_kind plane_mask = 0x000C;
constexpr coordinate_kind height_mask = 0x0030;

/// The kind bits an operation adds going forward.
coordinate_kind step_bits(const operation& op)
{
    // Source 0x08 and target 0x18 give 0x10. An operation that adds no plane or height bit gives
    // 0, which raises and lowers both refuse.
    return static_cast<coordinate_kind>(~op.source.kind & op.target.kind & 0x003C);
}

/// The operation kind that bridges p's target to c's source; -1 when none.
std::int32_t bridge_kind(coordinate_kind previous_target, coordinate_kind current_source)
{
    using namespace kind_bits;
    // A radian source needs a metre target before it, and geocentric is tested before projected. A
    // metre source is judged by its own bits alone, projected first.
    if (current_source & radian) {
        if (!(previous_target & metre))
            return -1;
        if (previous_target & geocentric)
            return operation_kinds::geodetic_datum;
        if (previous_target & projected)
            return operation_kinds::map_projection;
        return -1;
    }
    if (!(current_source & metre))
        return -1;
    if (current_source & projected)
        return operation_kinds::map_projection;
    if (current_source & geocentric)
        return operation_kinds::geodetic_datum;
    return -1;
}
} // namespace

operation_sequence_container::operation_sequence_container(const operation_sequence_container& other)
    : bridges(other.bridges)
{
    // Null entries are dropped, so positions can shift against the other list. The operations are
    // not cloned; sharing the bridges keeps the copied pointers to them valid.
    std::copy_if(other.operations.begin(), other.operations.end(), std::back_inserter(operations),
                 [](const operation* op) { return op != nullptr; });
}

operation_sequence_container& operation_sequence_container::operator=(const operation_sequence_container& other)
{
    if (&other != this) {
        operations.clear();
        std::copy_if(other.operations.begin(), other.operations.end(), std::back_inserter(operations),
                     [](const operation* op) { return op != nullptr; });
        bridges = other.bridges;
    }
    return *this;
}

void operation_sequence_container::clear()
{
    operations.clear();
    bridges.clear();
}

void operation_sequence_container::add(operation* op)
{
    operations.push_back(op);
}

operation* operation_sequence_container::get(std::int32_t index) const
{
    if (index < 0 || index >= static_cast<std::int32_t>(operations.size()))
        return nullptr;
    return operations[static_cast<std::size_t>(index)];
}

operation* operation_sequence_container::find_operation(std::int32_t op_kind, std::int32_t datum) const
{
    for (operation* op : operations)
        if (op && op->kind == op_kind && op->datum_index() == datum)
            return op;
    return nullptr;
}

operation* operation_sequence_container::find(std::int32_t op_kind, coordinate_kind k, std::int32_t datum) const
{
    for (operation* op : operations)
        if (operation* found = op ? op->find(op_kind, k, datum) : nullptr)
            return found;
    return nullptr;
}

operation* operation_sequence_container::find_end(coordinate_kind k, std::int32_t datum) const
{
    for (operation* op : operations)
        if (operation* found = op ? op->find_end(k, datum) : nullptr)
            return found;
    return nullptr;
}

void operation_sequence_container::link()
{
    operation* previous = nullptr;
    for (std::size_t i = 0; i < operations.size(); ++i) {
        operation* current = operations[i];
        if (previous && !previous->is_linked(current)) {
            if (!current)
                throw invalid_sequence(previous, current);
            // Equal kinds pass without a bridge even though is_linked found no shared end.
            if (previous->target.kind != current->source.kind) {
                const std::int32_t kind = bridge_kind(previous->target.kind, current->source.kind);
                // The model must already stand in this list and belong to current's datum;
                // otherwise the pair cannot be bridged.
                operation* model = kind < 0 ? nullptr : find_operation(kind, current->datum_index());
                if (!model)
                    throw invalid_sequence(previous, current);
                // A copy has end records of its own, apart from the model's cached points and end
                // numbers. It is owned here before its raw pointer enters the list.
                bridges.emplace_back(model->clone());
                // With two operations and i = 1, the bridge takes place 1 and current moves to 2;
                // i follows it there, and the loop's own step then passes it.
                operations.insert(operations.begin() + static_cast<std::ptrdiff_t>(i), bridges.back().get());
                ++i; // the copy stands between them: the walk goes on behind c
            }
        }
        previous = current;
    }
}

void datum_conversion::convert(coordinate& c, coordinate_kind wanted)
{
    if ((c.kind & kind_bits::geocentric) || operations.empty())
        return;
    const std::int32_t direction = kind_step(c.kind, wanted);
    if (direction > 0)
        climb(c, wanted);
    else if (direction < 0)
        descend(c, wanted);
}

std::int32_t datum_conversion::kind_step(coordinate_kind a, coordinate_kind b)
{
    // Plane bits decide before height bits. From 0x14 to 0x28 the planes differ, and 0x08 - 0x04 =
    // 4 means climb; from 0x28 to 0x18 they agree, and 0x10 - 0x20 = -16 means descend.
    const coordinate_kind mask = (a & plane_mask) != (b & plane_mask) ? plane_mask : height_mask;
    return static_cast<std::int32_t>(b & mask) - static_cast<std::int32_t>(a & mask);
}

bool datum_conversion::raises(coordinate_kind step, coordinate_kind current, coordinate_kind wanted)
{
    // Step 0x08 with current 0x04 and wanted 0x08 holds; once current has 0x08 it no longer does,
    // so a bit is not added twice.
    return step != 0 && (step & current) == 0 && (step & wanted) != 0;
}

bool datum_conversion::lowers(coordinate_kind step, coordinate_kind current, coordinate_kind wanted)
{
    return step != 0 && (step & current) != 0 && (step & wanted) == 0;
}

void datum_conversion::climb(coordinate& c, coordinate_kind wanted)
{
    for (operation* op : operations) {
        if (!op || c.kind == wanted || !raises(step_bits(*op), c.kind, wanted))
            continue;
        chain_recorder::vet(*op);
        c.take_values(op->apply_forward(c));
        if (c.matches_at(datum, wanted))
            return;
    }
}

void datum_conversion::descend(coordinate& c, coordinate_kind wanted)
{
    // Backward, because what the last operations added has to come off first: a height step laid
    // on a projected plane is undone before the projection.
    for (auto it = operations.rbegin(); it != operations.rend(); ++it) {
        operation* op = *it;
        if (!op || c.kind == wanted || !lowers(step_bits(*op), c.kind, wanted))
            continue;
        chain_recorder::vet(*op);
        c.take_values(op->apply_reverse(c));
        if (c.matches_at(datum, wanted))
            return;
    }
}

coordinate datum_conversion::convert(const xyz& p, std::int32_t datum_index, coordinate_kind kind,
                                     coordinate_kind wanted)
{
    coordinate c("", datum_index, kind, p);
    convert(c, wanted);
    return c;
}

void datum_conversion::set_point(const xyz& p, std::int32_t datum_index, coordinate_kind kind)
{
    if (datum_index == datum)
        set_point(coordinate("", datum_index, kind, p));
}

void datum_conversion::set_point(const coordinate& c)
{
    if (c.datum != datum)
        return;
    for (operation* op : operations)
        if (op) {
            // Cleared first: the other order would wipe out the point just set.
            op->clear_results();
            op->set_point(c);
        }
}

void datum_conversion::clear_results()
{
    for (operation* op : operations)
        if (op)
            op->clear_results();
}

bool datum_conversion::prepare()
{
    // Linking comes first so that the bridges are numbered too. Each number_ends returns where the
    // next operation starts, so an empty list leaves 0 and yields false.
    link();
    std::int32_t next = 0;
    for (operation* op : operations)
        if (op)
            next = op->number_ends(next);
    return next > 0;
}

void datum_transformation::apply(coordinate& c, std::int32_t datum, coordinate_kind wanted)
{
    for (std::size_t i = 0; i < operations.size(); ++i) {
        operation* op = operations[i];
        if (!op)
            continue;
        // A datum's conversion in front of an operation that takes the point
        // as it stands is a detour (geographic to geocentric and back): the
        // next operation goes at once.
        operation* next = i + 1 < operations.size() ? operations[i + 1] : nullptr;
        // The conversion of the asked datum is not skipped, since one of its ends may hold the
        // wanted result. If apply_directly returns false, c is untouched and the normal path runs.
        if (next && op->kind == operation_kinds::geodetic_datum && op->datum_index() != datum &&
            next->apply_directly(c))
        {
            // Both operations are used up: with the conversion at 0, i becomes 1, the result is
            // sought in operation 1, and the loop goes on at 2.
            op = operations[++i];
            chain_recorder::note_other();
        }
        else
        {
            chain_recorder::vet(*op);
            op->apply_into(c);
        }
        const coordinate* result = op->find_result(datum, wanted);
        // Unless the goal is geocentric, a geographic radian result in the right datum also ends
        // the chain; c may then still need a conversion inside that datum.
        if (!result && !(wanted & kind_bits::geocentric))
            result = op->find_result(datum, kinds::geographic_radian);
        if (result) {
            c.take_values(*result);
            return;
        }
    }
}

coordinate datum_transformation::apply(const xyz& p, coordinate_kind kind, std::int32_t datum,
                                       coordinate_kind wanted)
{
    if (operations.empty() || !operations.front())
        throw undefined_result(p, result_not_defined_text); // a chain needs its first operation
    // The first operation's source end supplies the remaining fields, such as the datum; its
    // cached point, state, kind and tolerance must give way to the caller's.
    coordinate c = operations.front()->source;
    c.point = p;
    c.state = state_point;
    c.kind = kind;
    c.tolerance = tolerance_of_kind(kind);
    apply(c, datum, wanted);
    return c;
}

void conversion_registry::add(std::int32_t datum, operation* op)
{
    if (datum < 0 || !op)
        return;
    // A missing entry is created here with datum -1, which set_point would not match, so the datum
    // is written at once.
    datum_conversion& entry = entries_[datum];
    entry.datum = datum;
    entry.add(op);
}

const datum_conversion* conversion_registry::get(std::int32_t datum) const
{
    const auto found = entries_.find(datum);
    return found == entries_.end() ? nullptr : &found->second;
}

operation* conversion_registry::find(std::int32_t op_kind, coordinate_kind k, std::int32_t datum) const
{
    const datum_conversion* entry = get(datum);
    return entry ? entry->find(op_kind, k, datum) : nullptr;
}

operation* conversion_registry::find_end(coordinate_kind k, std::int32_t datum) const
{
    const datum_conversion* entry = get(datum);
    return entry ? entry->find_end(k, datum) : nullptr;
}

operation* conversion_registry::find_datum(std::int32_t op_kind, std::int32_t datum) const
{
    const datum_conversion* entry = get(datum);
    return entry ? entry->find_operation(op_kind, datum) : nullptr;
}

void conversion_registry::set_point(const xyz& p, std::int32_t datum, coordinate_kind kind)
{
    const auto found = entries_.find(datum);
    if (found != entries_.end())
        found->second.set_point(p, datum, kind);
}

void conversion_registry::offer(const coordinate& c)
{
    const auto found = entries_.find(c.datum);
    if (found != entries_.end())
        found->second.set_point(c);
}

void conversion_registry::convert(coordinate& c, coordinate_kind wanted)
{
    const auto found = entries_.find(c.datum);
    if (found != entries_.end())
        found->second.convert(c, wanted);
}

bool conversion_registry::prepare_all()
{
    // Goes through the datums in ascending order and stops at the first that fails, leaving later
    // ones unprepared. An empty registry gives true, and an invalid_sequence from link passes
    // through.
    for (auto& [datum, conversion] : entries_)
        if (conversion.size() == 0 || !conversion.prepare())
            return false;
    return true;
}

void conversion_registry::clear_results()
{
    for (auto& entry : entries_)
        entry.second.clear_results();
}

void conversion_registry::clear()
{
    for (auto& entry : entries_)
        entry.second.clear();
    entries_.clear();
}

void chain_registry::add(std::int32_t source, const datum_transformation& chain)
{
    if (source >= 0) {
        last_ = last_found(); // the list may move
        entries_[source].push_back(chain);
    }
}

const datum_transformation* chain_registry::find(std::int32_t source, std::int32_t target) const
{
    if (source < 0 || target < 0)
        return nullptr;
    if (last_.chain && last_.source == source && last_.target == target)
        return last_.chain;
    const auto found = entries_.find(source);
    if (found == entries_.end())
        return nullptr;
    // The first chain added for a target wins. The returned pointer holds until a chain is added
    // for the same source or the registry is cleared, because chains live in that source's vector.
    for (const datum_transformation& chain : found->second)
        if (chain.target_datum == target) {
            last_.source = source;
            last_.target = target;
            last_.chain = &chain;
            return &chain;
        }
    return nullptr;
}

void chain_registry::clear()
{
    // Forgotten before the chains it may point to are destroyed.
    last_ = last_found();
    for (auto& entry : entries_)
        for (datum_transformation& chain : entry.second)
            chain.clear();
    entries_.clear();
}

} // namespace Kve::geo2
