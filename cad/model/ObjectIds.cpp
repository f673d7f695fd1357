#include "cad/model/ObjectIds.h"

#include <limits>

namespace Kve::cad
{
namespace
{
constexpr std::uint32_t highest_id = std::numeric_limits<std::uint32_t>::max();

std::unordered_set<std::uint32_t> all_ids(const primitive& root)
{
    std::unordered_set<std::uint32_t> ids;
    function_call_visitor collect([&](const primitive& o) { ids.insert(o.id); });
    root.accept(collect);
    return ids;
}

std::uint32_t highest_in(const primitive& root)
{
    find_highest_id finder;
    root.accept(finder);
    return finder.highest;
}

void store_next_free(primitive& root, std::uint32_t next)
{
    root.integers[next_free_id_key] = static_cast<std::int32_t>(next);
}
} // namespace

void find_highest_id::visit(const primitive& object)
{
    if (object.id > highest)
        highest = object.id;
}

std::uint32_t id_source::take()
{
    if (!wrapped_ && next_id != highest_id)
        return ++next_id;
    // Counting has reached the top: hand out the smallest ids nobody holds.
    wrapped_ = true;
    while (used_ && used_->count(probe_))
        ++probe_;
    return probe_++;
}

fix_duplicate_ids::fix_duplicate_ids(std::uint32_t last, const std::unordered_set<std::uint32_t>* allIds)
    : seen(8), ids(last, allIds)
{
    seen.max_load_factor(1.0f);
}

void fix_duplicate_ids::visit(primitive& object)
{
    if (seen.count(object.id))
    {
        object.id = ids.take();
        ++changed;
    }
    seen.insert(object.id);
}

void fill_unassigned_ids::visit(primitive& object)
{
    if (object.id == 0)
        object.id = ids.take();
}

std::uint32_t repair_duplicate_ids(primitive& root)
{
    const std::uint32_t h = highest_in(root);
    // Only a tree whose ids reach the top needs the list of ids in use.
    std::unordered_set<std::uint32_t> used;
    if (h == highest_id)
        used = all_ids(root);
    fix_duplicate_ids fixer(h, h == highest_id ? &used : nullptr);
    root.accept(fixer);
    store_next_free(root, fixer.ids.next_free());
    return fixer.changed;
}

std::uint32_t assign_missing_ids(primitive& root)
{
    const std::uint32_t h = highest_in(root);
    std::unordered_set<std::uint32_t> used;
    if (h == highest_id)
        used = all_ids(root);
    fill_unassigned_ids filler(h, h == highest_id ? &used : nullptr);
    root.accept(filler);
    store_next_free(root, filler.ids.next_free());
    return filler.ids.next_id;
}
} // namespace Kve::cad
