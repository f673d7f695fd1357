/*
 * Limits how many partitions per level keep their cells in memory, by ordering them from most to
 * least recently used and releasing the oldest. It holds plain pointers and owns nothing, so it
 * must be cleared before the partitions are destroyed. Clearing neither flushes nor releases, so
 * changed cells have to be flushed first.
 */
#include "grids/Ridi5PartitionCache.h"

namespace Kve::Ridi5
{

void grid_partition_cache::touch(grid_partition* partition)
{
    const auto found = m_nodes.find(partition);
    if (found != m_nodes.end())
    {
        // Splicing moves the node without invalidating its iterator, so the entry in m_nodes stays
        // correct.
        m_order.splice(m_order.begin(), m_order, found->second);
        return;
    }
    m_order.push_front(partition);
    m_nodes[partition] = m_order.begin();
}

grid_partition* grid_partition_cache::evict()
{
    if (m_order.empty())
        return nullptr;
    grid_partition* oldest = m_order.back();
    m_order.pop_back();
    m_nodes.erase(oldest);
    return oldest;
}

void grid_partition_cache::clear()
{
    m_order.clear();
    m_nodes.clear();
}

void grid_partition_cache::flush_all()
{
    for (grid_partition* p : m_order)
        p->flush();
}

std::size_t grid_cache::limit(std::int32_t level)
{
    // Gives 128 partitions at level 0, 16 at level 3 and 1 at level 7.
    return level >= 0 && level < level_count ? 128u >> level : 0;
}

bool grid_cache::add(grid_partition* partition)
{
    if (!partition || partition->level < 0 || partition->level >= level_count)
        return false;
    grid_partition_cache& cache = m_levels[partition->level];
    cache.touch(partition);
    // The new partition is already at the front, so the one evicted is another: the 129th at level
    // 0 pushes out the oldest, whose release writes back its changes.
    if (cache.size() > limit(partition->level))
        if (grid_partition* oldest = cache.evict())
            oldest->release();
    m_last[static_cast<std::size_t>(partition->level)] = partition;
    return true;
}

grid_partition* grid_cache::last_used(std::int32_t level) const
{
    return level >= 0 && level < level_count ? m_last[static_cast<std::size_t>(level)] : nullptr;
}

void grid_cache::clear()
{
    for (auto& [level, cache] : m_levels)
        cache.clear();
    m_last.fill(nullptr);
}

void grid_cache::flush_all()
{
    for (auto& [level, cache] : m_levels)
        cache.flush_all();
}

std::size_t grid_cache::size(std::int32_t level) const
{
    const auto found = m_levels.find(level);
    return found == m_levels.end() ? 0 : found->second.size();
}

} // namespace Kve::Ridi5
