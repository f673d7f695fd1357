/*
 * Keeps coordinate set-ups by value in a deque, in the order they were added, and runs bulk
 * preparation over them front to back. Single lookups share one range check.
 */
#include "geodesy/operations/transform_manager.h"

namespace Kve::geo2
{

void transform_manager::add_managers(const transform_manager& other)
{
    // Appending to the deque while the loop reads it would invalidate the loop's iterators, so
    // adding a list to itself changes nothing.
    if (&other == this)
        return;
    for (const coordinate_manager& manager : other.m_managers)
        m_managers.emplace_back(manager);
}

std::int32_t transform_manager::add_manager(const coordinate_manager& manager)
{
    m_managers.emplace_back(manager);
    return count() - 1;
}

coordinate_manager* transform_manager::get_manager(std::int32_t index)
{
    return manager_at(m_managers, index);
}

void transform_manager::rebuild_all()
{
    for (coordinate_manager& manager : m_managers)
        manager.build_operations();
}

void transform_manager::ensure_all()
{
    for (coordinate_manager& manager : m_managers)
        manager.ensure_operations();
}

bool transform_manager::all_prepared() const
{
    // An empty list counts as not prepared, although no manager in it fails the test.
    if (m_managers.empty())
        return false;
    for (const coordinate_manager& manager : m_managers)
        if (!manager.is_prepared())
            return false;
    return true;
}

coordinate_manager* manager_at(manager_list& list, std::int32_t index)
{
    if (index < 0 || index >= static_cast<std::int32_t>(list.size()))
        return nullptr;
    // Adding at the end of a deque leaves this pointer valid; clearing the list does not.
    return &list[static_cast<std::size_t>(index)];
}

void rebuild_built_managers(manager_list& list)
{
    for (coordinate_manager& manager : list)
        manager.rebuild_operations();
}

} // namespace Kve::geo2
