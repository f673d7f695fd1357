#pragma once
// The steps one request's conversion takes, found once and then replayed
// point after point. A manager converting a point hands it to every
// operation, asks each for cached results and walks its conversions and
// chains; for a request whose every step is a plain transform (a projection
// without correction grid, a datum's geographic/geocentric conversion, a
// Helmert matrix) the result is nothing but those transforms applied in
// turn. The steps are learnt by watching the manager convert a point
// (chain_recorder), then checked: the replay must give the manager's result
// to the bit on the watched point and on the next ones before it is used.
// Anything else on the road (a grid, a vertical model, a cached or rejected
// input) leaves the request to the manager.

#include "geodesy/operations/coordinate.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Kve::geo2
{

class operation;
class transform_operation;

/// One transform of the road: the operation's forward or reverse transform,
/// fetched when applied so that a transform the operation replaces is used.
struct chain_step
{
    transform_operation* op = nullptr;
    bool forward = true;
    bool projection = false; // a projection_operation: it must still have no correction
};

/// The steps of one road: a handful (a projection, two datums, a shift);
/// held in place, so that watching a conversion allocates nothing.
struct chain_steps
{
    static constexpr std::size_t capacity = 8;
    std::array<chain_step, capacity> steps{};
    std::size_t count = 0;

    const chain_step* begin() const { return steps.data(); }
    const chain_step* end() const { return steps.data() + count; }
    bool empty() const { return count == 0; }
};

/// Collects the steps of the conversion it watches while it is active on
/// this thread; any step that is not a plain transform, or more steps than
/// a road holds, marks it unusable.
class chain_recorder
{
public:
    chain_recorder();
    ~chain_recorder();
    chain_recorder(const chain_recorder&) = delete;
    chain_recorder& operator=(const chain_recorder&) = delete;

    /// The recorder watching this thread's conversion, or null.
    static chain_recorder* active();
    /// An operation that computed through its transform.
    static void note(transform_operation* op, bool forward, bool projection);
    /// A step that is not one transform applied to the previous result.
    static void note_other();
    /// An operation a conversion applies: one of a kind that may do more
    /// than its transform (a grid, a vertical model) marks it unusable.
    static void vet(const operation& op);

    const chain_steps& steps() const { return m_steps; }
    bool pure() const { return m_pure; }

private:
    chain_steps m_steps;
    bool m_pure = true;
    chain_recorder* m_outer;
};

class prepared_chain
{
public:
    /// Points watched against the manager before the replay is trusted.
    static constexpr int checks = 3;

    /// Whether this chain serves the request's systems in the manager's
    /// current operations; when not, it starts over for them.
    bool serves(const coordinate& source, const coordinate& target, std::uint64_t generation) const;
    void claim(const coordinate& source, const coordinate& target, std::uint64_t generation);
    bool ready() const { return m_state == state::ready; }
    /// Whether the manager's next conversion of the request is to be watched.
    bool watching() const { return m_state == state::unknown || m_state == state::checking; }
    /// The manager converted `input` to `result` under `recorder`: learns the
    /// steps, or checks the replay against the result; a difference or a
    /// step that is not a transform refuses the request for good.
    void learn(const chain_recorder& recorder, const xyz& input, const coordinate& result);
    /// The replay of `input` into `result`'s values; false, with `result`
    /// untouched, when a step's transform is gone or grew a correction.
    /// Throws as the transforms throw.
    bool run(const xyz& input, coordinate& result) const;
    void refuse() { m_state = state::refused; }

private:
    enum class state { unknown, checking, ready, refused };

    bool same_as_replay(const xyz& input, const coordinate& result) const;

    std::int32_t m_source_datum = -1;
    std::int32_t m_target_datum = -1;
    coordinate_kind m_source_kind = 0;
    coordinate_kind m_target_kind = 0;
    std::uint64_t m_generation = 0;
    state m_state = state::refused;
    int m_checked = 0;
    chain_steps m_steps;
    coordinate m_result; // the result's values but its point
};

} // namespace Kve::geo2
