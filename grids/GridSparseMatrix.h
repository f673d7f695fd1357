#pragma once
// A sparse table of int32 values over a large square of cells, most of
// which hold a default: a radix tree of fixed depth (pointer arrays, then
// leaf arrays of values) allocated only where values are set. A lookup is
// one array access per tree level, with shifts and masks.

#include <cstdint>
#include <memory>
#include <vector>

class CKVEGridSparseMatrix
{
public:
    CKVEGridSparseMatrix() = default;
    ~CKVEGridSparseMatrix() { Destroy(); }
    CKVEGridSparseMatrix(const CKVEGridSparseMatrix&) = delete;
    CKVEGridSparseMatrix& operator=(const CKVEGridSparseMatrix&) = delete;

    /// False unless width, height, depth > 1 and log2 of the smaller side
    /// (rounded) is at least the depth.
    bool Configure(std::int32_t width, std::int32_t height, std::int32_t depth,
                   std::int32_t defaultValue);
    std::int32_t Get(std::int32_t a, std::int32_t b) const;
    bool Set(std::int32_t a, std::int32_t b, std::int32_t value);
    std::int32_t GetSetCount() const { return m_setCount; }
    void Clear();
    void Destroy();

    std::int32_t BranchX() const { return m_bx; }
    std::int32_t LeafWidth() const { return m_lw; }
    std::int32_t ShiftX(int level) const { return m_shiftX[level]; }
    std::int32_t MaskX(int level) const { return m_maskX[level]; }
    std::int32_t Memory() const { return m_memory; }

private:
    struct Node
    {
        std::vector<std::unique_ptr<Node>> children; // pointer levels
        std::vector<std::int32_t> values;            // leaf level
    };
    int Index(int level, std::int32_t a, std::int32_t b) const;

    std::int32_t m_width = 0, m_height = 0, m_depth = 0, m_pointerLevels = 0;
    std::int32_t m_setCount = 0, m_default = 0;
    std::int32_t m_bx = 0, m_by = 0, m_lw = 0, m_lh = 0;
    std::vector<std::int32_t> m_shiftX, m_shiftY, m_maskX, m_maskY;
    std::unique_ptr<Node> m_root;
    std::int32_t m_memory = 0;
};
