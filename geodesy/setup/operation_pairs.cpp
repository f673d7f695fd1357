/*
 * Keeps the coordinate operations in one vector sorted by their unordered pair of ends and then by
 * code, so a question about two systems is a binary search and a short walk over neighbours.
 * Operations go in through add, finish sorts them, and the queries rely on that order, so they
 * must come after it. Direction is no part of the sort key; a query that cares about it compares
 * the ends itself.
 */
#include "geodesy/setup/operation_pairs.h"

#include <algorithm>
#include <tuple>

namespace Kve::geo2
{
namespace
{

/// The pair's key, either way round the same: lower end, higher end, code.
std::tuple<std::int64_t, std::int64_t, std::int64_t> key_of(const operation_pairs::operation& op)
{
    // An operation 9 from 30 to 20 and an operation 4 from 20 to 30 get the keys (20, 30, 9) and
    // (20, 30, 4), so they end up side by side, 4 first.
    return {std::min(op.source, op.target), std::max(op.source, op.target), op.code};
}

} // namespace

void operation_pairs::add(const operation& op)
{
    if (op.source != null_end && op.target != null_end)
        m_by_ends.push_back(op);
}

void operation_pairs::finish()
{
    std::sort(m_by_ends.begin(), m_by_ends.end(),
              [](const operation& a, const operation& b) { return key_of(a) < key_of(b); });
}

std::pair<std::vector<operation_pairs::operation>::const_iterator,
          std::vector<operation_pairs::operation>::const_iterator>
operation_pairs::of_pair(std::int64_t a, std::int64_t b) const
{
    const std::int64_t low = std::min(a, b), high = std::max(a, b);
    // The search key has no code, so the result is the pair's lowest-coded operation. The
    // comparison must agree with the first two parts of key_of, or the binary search would miss
    // entries.
    const auto begin = std::lower_bound(m_by_ends.begin(), m_by_ends.end(), std::pair{low, high},
                                        [](const operation& op, const std::pair<std::int64_t, std::int64_t>& k) {
                                            return std::tuple{std::min(op.source, op.target),
                                                              std::max(op.source, op.target)} <
                                                   std::tuple{k.first, k.second};
                                        });
    auto end = begin;
    while (end != m_by_ends.end() && std::min(end->source, end->target) == low &&
           std::max(end->source, end->target) == high)
        ++end;
    return {begin, end};
}

std::vector<std::int64_t> operation_pairs::transformations_between(std::int64_t a, std::int64_t b) const
{
    std::vector<std::int64_t> codes;
    const auto [begin, end] = of_pair(a, b);
    for (auto op = begin; op != end; ++op)
        if (op->transformation && op->current)
            codes.push_back(op->code);
    return codes;
}

std::int64_t operation_pairs::first_of_method(std::int64_t source, std::int64_t target, std::int64_t method) const
{
    const auto [begin, end] = of_pair(source, target);
    // The range holds both directions, hence the exact test of source and target. Codes ascend
    // within it, so the first match is the lowest.
    for (auto op = begin; op != end; ++op)
        if (op->source == source && op->target == target && op->method == method && op->current)
            return op->code;
    return 0;
}

} // namespace Kve::geo2
