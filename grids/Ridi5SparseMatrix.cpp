/*
 * Finds a value by cutting x and y into groups of bits, one group per tree level from the root
 * down. init derives the shifts and masks, child applies them at the interior levels and element
 * inside the leaf. get and set walk the same path, but get stops at a missing node with the
 * default while set creates the node. Until init succeeds there is no root, so get answers the
 * default and set refuses.
 */
#include "grids/Ridi5SparseMatrix.h"

#include <algorithm>
#include <cmath>

namespace Kve::Ridi5
{

namespace
{
// Logarithms of single-precision values, rounded halves up.
std::int32_t round_log2(double v)
{
    return static_cast<std::int32_t>(std::floor(std::log2(static_cast<float>(v)) + 0.5f));
}
} // namespace

bool grid_sparse_matrix::init(std::int32_t w, std::int32_t h, std::int32_t d, std::int32_t v)
{
    // The last condition makes the rounded logarithm at least d, so each base below is at least 2.
    // A refusal returns before anything changes, and an existing table stays usable.
    if (w <= 1 || h <= 1 || d <= 1 || round_log2(std::min(w, h)) < d)
        return false;
    m_root.reset();
    m_width = w, m_height = h, m_depth = d, m_default = v, m_count = 0;
    m_interior = m_leaf_index = d - 1;
    auto base = [d](std::int32_t side)
    {
        // The power of two nearest the d-th root on a logarithmic scale. Side 1000 at depth 3 has
        // a rounded logarithm of 10, and 10 / 3 rounds to 3, so the base is 8.
        const double r = std::floor(static_cast<double>(round_log2(side)) / d + 0.5);
        return static_cast<std::int32_t>(1) << static_cast<int>(r);
    };
    m_base_x = base(w), m_base_y = base(h);
    auto leaf = [d](std::int32_t side, std::int32_t b)
    {
        // The number of leaves along the side. For side 1000 and base 8 it is 64, and 1000 / 64 /
        // 2 rounds up to 8, for a leaf width of 16.
        const double span = std::pow(static_cast<double>(b), d - 1);
        return 2 * static_cast<std::int32_t>(std::ceil(side / span / 2));
    };
    m_leaf_width = leaf(w, m_base_x), m_leaf_height = leaf(h, m_base_y);
    m_shift_x.clear(), m_shift_y.clear(), m_mask_x.clear(), m_mask_y.clear();
    const std::int32_t lbx = round_log2(m_base_x), lby = round_log2(m_base_y);
    const std::int32_t llw = round_log2(m_leaf_width), llh = round_log2(m_leaf_height);
    // Upper levels take the higher bits. In the same example the shifts are 7 and 4 and the masks
    // 896 and 112, so x = 999 picks child 7, then child 6, then place 7 in the leaf.
    for (std::int32_t i = 0; i <= d - 2; ++i)
    {
        m_shift_x.push_back(lbx * (d - 2 - i) + llw);
        m_shift_y.push_back(lby * (d - 2 - i) + llh);
        m_mask_x.push_back((m_base_x - 1) << m_shift_x.back());
        m_mask_y.push_back((m_base_y - 1) << m_shift_y.back());
    }
    m_shift_x.push_back(0), m_shift_y.push_back(0);
    m_mask_x.push_back(m_leaf_width - 1), m_mask_y.push_back(m_leaf_height - 1);
    m_root = std::make_unique<node>();
    m_root->children.resize(static_cast<std::size_t>(m_base_x * m_base_y));
    // Memory is counted as 4 bytes per slot, for child slots as well as values.
    m_memory = m_base_x * m_base_y * 4;
    return true;
}

std::size_t grid_sparse_matrix::child(int i, std::int32_t x, std::int32_t y) const
{
    const auto k = static_cast<std::size_t>(i);
    return static_cast<std::size_t>(((x & m_mask_x[k]) >> m_shift_x[k]) +
                                    ((y & m_mask_y[k]) >> m_shift_y[k]) * m_base_x);
}

std::size_t grid_sparse_matrix::element(std::int32_t x, std::int32_t y) const
{
    const auto leaf = static_cast<std::size_t>(m_leaf_index);
    return static_cast<std::size_t>((y & m_mask_y[leaf]) * m_leaf_width + (x & m_mask_x[leaf]));
}

std::int32_t grid_sparse_matrix::get(std::int32_t x, std::int32_t y) const
{
    if (!m_root || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return m_default;
    const node* n = m_root.get();
    for (int i = 0; i < m_interior; ++i)
    {
        // A missing child means that nothing below it was ever set.
        n = n->children[child(i, x, y)].get();
        if (!n)
            return m_default;
    }
    const std::size_t e = element(x, y);
    return e < n->values.size() ? n->values[e] : m_default;
}

bool grid_sparse_matrix::set(std::int32_t x, std::int32_t y, std::int32_t value)
{
    if (!m_root || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return false;
    node* n = m_root.get();
    for (int i = 0; i < m_interior; ++i)
    {
        std::unique_ptr<node>& next = n->children[child(i, x, y)];
        if (!next)
        {
            // The path is created even when value equals the default, and set never removes a
            // node.
            next = std::make_unique<node>();
            // The child of the last interior level is a leaf and gets values instead of children.
            if (i + 1 < m_interior)
            {
                next->children.resize(static_cast<std::size_t>(m_base_x * m_base_y));
                m_memory += m_base_x * m_base_y * 4;
            }
            else
            {
                // Filling with the default makes untouched places read the same as a missing leaf.
                next->values.assign(static_cast<std::size_t>(m_leaf_width * m_leaf_height),
                                    m_default);
                m_memory += m_leaf_width * m_leaf_height * 4;
            }
        }
        n = next.get();
    }
    std::int32_t& slot = n->values[element(x, y)];
    // m_count follows places that differ from the default, so only a change to or from it counts.
    // Replacing 5 by 7 with default 0 leaves the count alone.
    if (slot == m_default && value != m_default)
        ++m_count;
    else if (slot != m_default && value == m_default)
        --m_count;
    slot = value;
    return true;
}

} // namespace Kve::Ridi5
