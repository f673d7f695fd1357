/*
 * Learns which transforms a conversion goes through, then replays them on later points. While a
 * chain_recorder is active on the thread, note gathers the steps, and vet, note_other or a ninth
 * step can mark it impure. The first watched conversion gives learn its steps; each watched result
 * is then compared with what run makes, until enough agree and the state is ready. A mismatch or
 * an impure recorder ends in refused, which only claim leaves. A new object starts as refused, so
 * claim has to come before learn.
 */
#include "geodesy/operations/prepared_chain.h"

#include "geodesy/operations/geodetic_datum_operation.h"
#include "geodesy/operations/projection_operation.h"
#include "geodesy/operations/transformation_operation.h"

#include <cstring>
#include <new>
#include <typeinfo>

namespace Kve::geo2
{
namespace
{

thread_local chain_recorder* t_active = nullptr;

// Compares bytes, not values: 0.0 and -0.0 differ here, while two NaNs with the same bits match.
// Each member is compared alone, so padding in xyz plays no part.
bool same_bits(const xyz& a, const xyz& b)
{
    return std::memcmp(&a.x, &b.x, sizeof(double)) == 0 && std::memcmp(&a.y, &b.y, sizeof(double)) == 0 &&
           std::memcmp(&a.z, &b.z, sizeof(double)) == 0;
}

} // namespace

// Recorders nest: a new one hides the outer one until its destructor puts it back, so they must be
// destroyed in reverse order on the thread that made them.
chain_recorder::chain_recorder() : m_outer(t_active)
{
    t_active = this;
}

chain_recorder::~chain_recorder()
{
    t_active = m_outer;
}

chain_recorder* chain_recorder::active()
{
    return t_active;
}

void chain_recorder::note(transform_operation* op, bool forward, bool projection)
{
    if (!t_active)
        return;
    chain_steps& s = t_active->m_steps;
    if (s.count == chain_steps::capacity)
        t_active->m_pure = false;
    else
        s.steps[s.count++] = {op, forward, projection};
}

void chain_recorder::vet(const operation& op)
{
    if (!t_active)
        return;
    // typeid matches the exact class, so an operation derived from one of these three marks the
    // recorder impure too.
    const std::type_info& type = typeid(op);
    if (type != typeid(projection_operation) && type != typeid(geodetic_datum_operation) &&
        type != typeid(transformation_matrix_operation))
        t_active->m_pure = false;
}

void chain_recorder::note_other()
{
    if (t_active)
        t_active->m_pure = false;
}

bool prepared_chain::serves(const coordinate& source, const coordinate& target, std::uint64_t generation) const
{
    return m_generation == generation && m_source_datum == source.datum && m_source_kind == source.kind &&
           m_target_datum == target.datum && m_target_kind == target.kind;
}

void prepared_chain::claim(const coordinate& source, const coordinate& target, std::uint64_t generation)
{
    m_source_datum = source.datum;
    m_source_kind = source.kind;
    m_target_datum = target.datum;
    m_target_kind = target.kind;
    m_generation = generation;
    m_state = state::unknown;
    m_checked = 0;
    m_steps = {};
}

void prepared_chain::learn(const chain_recorder& recorder, const xyz& input, const coordinate& result)
{
    if (!watching())
        return;
    if (m_state == state::unknown)
    {
        if (!recorder.pure() || recorder.steps().empty())
        {
            m_state = state::refused;
            return;
        }
        // run reads m_steps and m_result, so both are set before the check below. The point that
        // taught the steps is also the first one checked, which with checks = 3 leaves two more.
        m_steps = recorder.steps();
        m_result = result;
        m_state = state::checking;
    }
    if (!recorder.pure() || !same_as_replay(input, result))
    {
        m_state = state::refused;
        return;
    }
    if (++m_checked >= checks)
        m_state = state::ready;
}

bool prepared_chain::same_as_replay(const xyz& input, const coordinate& result) const
{
    coordinate replay;
    // A transform that throws counts as a mismatch: learn refuses the chain and the exception goes
    // no further.
    try
    {
        if (!run(input, replay))
            return false;
    }
    catch (...)
    {
        return false;
    }
    return replay.datum == result.datum && replay.kind == result.kind && replay.state == result.state &&
           same_bits(replay.aux_point, result.aux_point) &&
           std::memcmp(&replay.tolerance, &result.tolerance, sizeof(double)) == 0 &&
           same_bits(replay.point, result.point);
}

namespace
{
/// A point of the road, left unset until a step makes it.
union road_point
{
    road_point() {}
    vertex3d point;
};
} // namespace

bool prepared_chain::run(const xyz& input, coordinate& result) const
{
    // Each step makes its point in a place of its own, which the next step
    // reads value by value. Copied back into one variable, the point would
    // be read in 16 bytes that the step wrote in 8-byte halves, which the
    // processor cannot pass on from its store queue: a wait on every step.
    road_point points[chain_steps::capacity + 1];
    new (&points[0].point) vertex3d{input.x, input.y, input.z};
    std::size_t made = 0;
    for (const chain_step& s : m_steps)
    {
        if (s.projection && static_cast<const projection_operation*>(s.op)->correction())
            return false;
        const transform* t = s.forward ? s.op->forward_transform() : s.op->reverse_transform();
        if (!t)
            return false;
        new (&points[made + 1].point) vertex3d(t->apply(points[made].point));
        ++made;
    }
    const vertex3d& p = points[made].point;
    result.take_values(m_result);
    result.point = {p.x, p.y, p.z};
    return true;
}

} // namespace Kve::geo2
