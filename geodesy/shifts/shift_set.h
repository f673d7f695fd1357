#pragma once
// The owned grid trees of a grid operation; picks the finest grid that
// covers a position. Each call of find works on a candidate list of its
// thread, so sets may be searched on several threads at once.

#include "geodesy/shifts/bounded_shift.h"

#include <memory>
#include <string>
#include <vector>

namespace Kve::geo2
{

class shift_set
{
public:
    shift_set() = default;
    shift_set(const shift_set& other);
    shift_set& operator=(const shift_set& other);
    shift_set(shift_set&&) noexcept = default;
    shift_set& operator=(shift_set&&) noexcept = default;

    void clear() { shifts.clear(); }
    std::size_t size() const { return shifts.size(); }
    bool empty() const { return shifts.empty(); }
    /// Appends a clone as a new root.
    void add(const bounded_shift& t);
    /// A clone under the shift named parent (unless that tree has its
    /// name already); a new root when the name is empty or unknown.
    void add(const bounded_shift& t, const std::string& parent);
    bounded_shift* find_by_name(const std::string& name) const;
    bounded_shift* get(std::size_t index) const;
    /// The deepest sub-grid that holds p. A single root answers for points
    /// outside it too (its covering test decides).
    bounded_shift* find(const vertex3d& p) const;

    std::vector<std::unique_ptr<bounded_shift>> shifts;
};

} // namespace Kve::geo2
