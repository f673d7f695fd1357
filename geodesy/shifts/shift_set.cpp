/*
 * Keeps a list of owned root shifts and answers lookups by name, index and position with plain
 * pointers that remain the set's property. Adding and copying both go through clone, so the
 * caller's object is never adopted. A position lookup works in two stages: first a root is chosen,
 * then that root descends to its deepest sub-grid.
 */
#include "geodesy/shifts/shift_set.h"

namespace Kve::geo2
{

shift_set::shift_set(const shift_set& other) { *this = other; }

shift_set& shift_set::operator=(const shift_set& other)
{
    // Without this test the clear below would destroy the source before it is cloned.
    if (this == &other)
        return *this;
    shifts.clear();
    // Null entries are dropped, so a copy can be shorter than its source, with later indexes moved
    // down.
    for (const auto& s : other.shifts)
        if (s)
            shifts.emplace_back(s->clone());
    return *this;
}

void shift_set::add(const bounded_shift& t) { shifts.emplace_back(t.clone()); }

void shift_set::add(const bounded_shift& t, const std::string& parent)
{
    if (!parent.empty()) {
        for (const auto& root : shifts) {
            if (bounded_shift* host = root->find_by_name(parent)) {
                host->add_child(t);
                return;
            }
        }
    }
    add(t);
}

bounded_shift* shift_set::find_by_name(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    for (const auto& root : shifts)
        if (bounded_shift* hit = root->find_by_name(name))
            return hit;
    return nullptr;
}

bounded_shift* shift_set::get(std::size_t index) const
{
    return index < shifts.size() ? shifts[index].get() : nullptr;
}

bounded_shift* shift_set::find(const vertex3d& p) const
{
    if (shifts.empty())
        return nullptr;
    if (shifts.size() == 1) {
        // Outside its bounds the root still answers: its covering test may
        // move the point into range (a longitude a turn away).
        bounded_shift* deepest = shifts.front()->find_deepest(p);
        return deepest ? deepest : shifts.front().get();
    }
    // The list keeps its storage between calls and still holds the last call's pointers until it
    // is cleared.
    thread_local std::vector<bounded_shift*> candidates;
    candidates.clear();
    for (const auto& root : shifts)
        if (root->contains(p))
            candidates.push_back(root.get());
    if (candidates.empty())
        return nullptr;
    bounded_shift* chosen = candidates.front();
    // The first root that holds the point strictly wins; if none does, as may happen on a shared
    // edge, the first candidate in root order stays.
    if (candidates.size() > 1) {
        for (bounded_shift* c : candidates) {
            if (c->contains_strictly(p)) {
                chosen = c;
                break;
            }
        }
    }
    return chosen->find_deepest(p);
}

} // namespace Kve::geo2
