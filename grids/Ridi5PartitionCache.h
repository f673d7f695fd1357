#pragma once
// Loaded partitions are kept per level in least-recently-used order within a
// fixed budget (128 partitions at level 0 down to 1 at level 7); an evicted
// partition releases its cells and reads them again when next used. The
// cache holds no partition: the layer containers own them.

#include "grids/Ridi5Partition.h"

#include <array>
#include <list>
#include <map>
#include <unordered_map>

namespace Kve::Ridi5
{

class grid_partition_cache
{
public:
    virtual ~grid_partition_cache() = default;
    /// Puts the partition at the front, mapping it when new.
    void touch(grid_partition* partition);
    /// Removes and answers the least recently used partition.
    grid_partition* evict();
    void clear();
    void flush_all();
    std::size_t size() const { return m_order.size(); }

private:
    std::list<grid_partition*> m_order;
    std::unordered_map<grid_partition*, std::list<grid_partition*>::iterator> m_nodes;
};

class grid_cache
{
public:
    virtual ~grid_cache() = default;
    /// False for a level above 7.
    bool add(grid_partition* partition);
    grid_partition* last_used(std::int32_t level) const;
    /// Forgets everything without releasing anything.
    void clear();
    void flush_all();
    std::size_t size(std::int32_t level) const;
    static std::size_t limit(std::int32_t level);

private:
    std::map<std::int32_t, grid_partition_cache> m_levels;
    std::array<grid_partition*, level_count> m_last{};
};

} // namespace Kve::Ridi5
