#pragma once
// A sparse two-dimensional table of int32 values with a default: a tree of
// fixed depth whose interior nodes and leaves exist only where values were
// set. A lookup is one array step per level, by shifts and masks.

#include <cstdint>
#include <memory>
#include <vector>

namespace Kve::Ridi5
{

class grid_sparse_matrix
{
public:
    grid_sparse_matrix() = default;
    virtual ~grid_sparse_matrix() = default;
    grid_sparse_matrix(const grid_sparse_matrix&) = delete;
    grid_sparse_matrix& operator=(const grid_sparse_matrix&) = delete;

    /// Refused unless width, height, depth > 1 and round(log2(min(w, h)))
    /// is at least the depth.
    bool init(std::int32_t width, std::int32_t height, std::int32_t depth,
              std::int32_t default_value);
    /// The stored value, or the default (also outside the table).
    std::int32_t get(std::int32_t x, std::int32_t y) const;
    /// False outside the table.
    bool set(std::int32_t x, std::int32_t y, std::int32_t value);

    std::int32_t element_count() const { return m_count; }
    std::int32_t base_x() const { return m_base_x; }
    std::int32_t base_y() const { return m_base_y; }
    std::int32_t leaf_width() const { return m_leaf_width; }
    std::int32_t leaf_height() const { return m_leaf_height; }
    /// Interior levels from the root, then the leaf.
    const std::vector<std::int32_t>& shifts_x() const { return m_shift_x; }
    const std::vector<std::int32_t>& masks_x() const { return m_mask_x; }
    std::int32_t memory() const { return m_memory; }

private:
    struct node
    {
        std::vector<std::unique_ptr<node>> children;
        std::vector<std::int32_t> values;
    };
    std::size_t child(int level, std::int32_t x, std::int32_t y) const;
    std::size_t element(std::int32_t x, std::int32_t y) const;

    std::int32_t m_width = 0, m_height = 0, m_count = 0, m_default = 0, m_depth = 0;
    std::int32_t m_interior = 0, m_leaf_index = 0;
    std::int32_t m_base_x = 0, m_base_y = 0, m_leaf_width = 0, m_leaf_height = 0;
    std::vector<std::int32_t> m_shift_x, m_shift_y, m_mask_x, m_mask_y;
    std::unique_ptr<node> m_root;
    std::int32_t m_memory = 0;
};

} // namespace Kve::Ridi5
