/*
 * Stores int32 cells in a tree of fixed depth by cutting both coordinates into bit fields: the
 * higher fields pick a slot at each pointer level and the lowest picks the cell inside a leaf.
 * Configure derives the field widths and must succeed before Set accepts anything; until then Get
 * answers with the default. Set creates the nodes along its path, while Get stops at the first
 * absent one.
 */
#include "grids/GridSparseMatrix.h"

#include <algorithm>
#include <cmath>

namespace
{
// log2 as the table's sizes are computed: ln x / ln 2 in single precision.
float Log2f(double x) { return static_cast<float>(std::log(static_cast<float>(x))) / std::log(2.0f); }

int RoundedLog2(double x) { return static_cast<int>(std::floor(Log2f(x) + 0.5)); }

// The smallest n with 2^n at least power, found in integers so that the shifts do not depend on a
// rounded logarithm.
int ExactLog2(std::int32_t power)
{
    int n = 0;
    while ((1 << n) < power)
        ++n;
    return n;
}
} // namespace

bool CKVEGridSparseMatrix::Configure(std::int32_t width, std::int32_t height, std::int32_t depth,
                                     std::int32_t defaultValue)
{
    if (width <= 1 || height <= 1 || depth <= 1 ||
        RoundedLog2(std::min(width, height)) < depth)
        return false;
    // Comes after the argument checks, so a refused call leaves the present table and its values
    // as they were.
    Destroy();
    m_width = width;
    m_height = height;
    m_depth = depth;
    m_default = defaultValue;
    m_pointerLevels = depth - 1;
    const int p = m_pointerLevels;
    // The bits of a side are shared out over the depth, rounded to nearest, and the leaf takes
    // what the pointer levels leave. Width 1024 at depth 3: 10 / 3 rounds to 3 bits, so m_bx is 8
    // and m_lw is 1024 / 8^2 = 16.
    m_bx = 1 << static_cast<int>(std::floor(static_cast<double>(RoundedLog2(width)) / depth + 0.5));
    m_by = 1 << static_cast<int>(std::floor(static_cast<double>(RoundedLog2(height)) / depth + 0.5));
    m_lw = static_cast<std::int32_t>(std::ceil(width / std::pow(m_bx, p) * 0.5)) * 2;
    m_lh = static_cast<std::int32_t>(std::ceil(height / std::pow(m_by, p) * 0.5)) * 2;
    m_shiftX.assign(p + 1, 0);
    m_shiftY.assign(p + 1, 0);
    m_maskX.assign(p + 1, 0);
    m_maskY.assign(p + 1, 0);
    for (int i = 0; i < p; ++i)
    {
        // Level 0 takes the highest bits. With m_bx 8, m_lw 16 and two pointer levels the x shifts
        // are 7 and 4, the masks 0x380 and 0x70, and the leaf mask 15.
        m_shiftX[i] = ExactLog2(m_bx) * (p - 1 - i) + ExactLog2(m_lw);
        m_shiftY[i] = ExactLog2(m_by) * (p - 1 - i) + ExactLog2(m_lh);
        m_maskX[i] = (m_bx - 1) << m_shiftX[i];
        m_maskY[i] = (m_by - 1) << m_shiftY[i];
    }
    m_maskX[p] = m_lw - 1;
    m_maskY[p] = m_lh - 1;
    m_root = std::make_unique<Node>();
    m_root->children.resize(static_cast<std::size_t>(m_bx) * m_by);
    m_memory = m_bx * m_by * 4;
    m_setCount = 0;
    return true;
}

int CKVEGridSparseMatrix::Index(int level, std::int32_t a, std::int32_t b) const
{
    if (level == m_pointerLevels)
        return (b & m_maskY[level]) * m_lw + (a & m_maskX[level]);
    return ((a & m_maskX[level]) >> m_shiftX[level]) +
           ((b & m_maskY[level]) >> m_shiftY[level]) * m_bx;
}

std::int32_t CKVEGridSparseMatrix::Get(std::int32_t a, std::int32_t b) const
{
    if (!m_root || a < 0 || b < 0 || a >= m_width || b >= m_height)
        return m_default;
    const Node* node = m_root.get();
    for (int level = 0; level < m_pointerLevels; ++level)
    {
        node = node->children[Index(level, a, b)].get();
        if (!node)
            return m_default;
    }
    return node->values[Index(m_pointerLevels, a, b)];
}

bool CKVEGridSparseMatrix::Set(std::int32_t a, std::int32_t b, std::int32_t value)
{
    if (!m_root || a < 0 || b < 0 || a >= m_width || b >= m_height)
        return false;
    Node* node = m_root.get();
    for (int level = 0; level < m_pointerLevels; ++level)
    {
        auto& child = node->children[Index(level, a, b)];
        // The path is allocated even when the value being set equals the default.
        if (!child)
        {
            child = std::make_unique<Node>();
            if (level < m_pointerLevels - 1)
            {
                child->children.resize(static_cast<std::size_t>(m_bx) * m_by);
                m_memory += m_bx * m_by * 4;
            }
            else
            {
                child->values.assign(static_cast<std::size_t>(m_lw) * m_lh, m_default);
                m_memory += m_lw * m_lh * 4;
            }
        }
        node = child.get();
    }
    std::int32_t& cell = node->values[Index(m_pointerLevels, a, b)];
    // Only a change between default and non-default moves the count; overwriting one non-default
    // value with another does not.
    if (cell == m_default && value != m_default)
        ++m_setCount;
    else if (cell != m_default && value == m_default)
        --m_setCount;
    cell = value;
    return true;
}

void CKVEGridSparseMatrix::Clear()
{
    if (!m_root)
        return;
    // The root and its slot array stay, so the table can be filled again without another
    // Configure.
    for (auto& child : m_root->children)
        child.reset();
    m_setCount = 0;
    m_memory = m_bx * m_by * 4;
}

void CKVEGridSparseMatrix::Destroy()
{
    Clear();
    m_root.reset();
    m_width = m_height = m_depth = m_memory = m_setCount = 0;
}
