#pragma once
// The owning list of coordinate set-ups a coordinate transform (or the WKT
// builder) works with; a set-up's index is its position.

#include "geodesy/operations/coordinate_manager.h"

#include <deque>

namespace Kve::geo2
{

using manager_list = std::deque<coordinate_manager>;

class transform_manager
{
public:
    transform_manager() = default;
    transform_manager(const transform_manager& other) = default;
    transform_manager& operator=(const transform_manager& other) = default;
    virtual ~transform_manager() = default;

    void add_managers(const transform_manager& other);
    std::int32_t add_manager(const coordinate_manager& manager);
    coordinate_manager* get_manager(std::int32_t index);
    std::int32_t count() const { return static_cast<std::int32_t>(m_managers.size()); }
    void rebuild_all();
    void ensure_all();
    void clear() { m_managers.clear(); }
    bool all_prepared() const;
    manager_list& managers() { return m_managers; }

private:
    manager_list m_managers;
};

/// The manager at the index of a bare list, or null.
coordinate_manager* manager_at(manager_list& list, std::int32_t index);
/// Rebuilds the managers that were built before.
void rebuild_built_managers(manager_list& list);

} // namespace Kve::geo2
