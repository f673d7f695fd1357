#pragma once
// The height cells of a dredge head model, stored in class-library archives (schema 1).

#include "core/CObject.h"

#include <cstdint>
#include <vector>

namespace Kve::Dredging {

class CHeadModelCell : public CObject
{
public:
    CHeadModelCell() = default;
    CHeadModelCell(double v, std::int32_t m) : value(v), masked(m) {}
    bool operator==(const CHeadModelCell& o) const { return value == o.value && masked == o.masked; }
    bool IsActive() const { return (masked & 1) == 0; }
    /// A schema other than 1 raises the bad-schema archive exception.
    void Serialize(CArchive& archive) override;

    /// The size of a stored cell.
    static constexpr std::size_t kStoredSize = 16;

    double value = 0.0;
    std::int32_t masked = 0;
};

class CHeadModelMatrix : public CObject
{
public:
    void Clear() { m_rows.clear(); }
    /// Clears, then `rows` rows of `columns` zero cells.
    void Resize(std::int32_t rows, std::int32_t columns);
    std::int32_t GetRowCount() const { return static_cast<std::int32_t>(m_rows.size()); }
    std::int32_t GetColumnCount() const;
    std::int32_t GetCellCount() const { return GetRowCount() * GetColumnCount(); }
    std::int32_t GetActiveCellCount() const;
    /// std::invalid_argument for an index outside the matrix.
    CHeadModelCell& At(std::int32_t row, std::int32_t column);
    const CHeadModelCell& At(std::int32_t row, std::int32_t column) const;
    bool operator==(const CHeadModelMatrix& o) const;
    /// Loading refuses counts that are not positive together or whose cells
    /// would not fit the archive's remaining bytes (bad-schema exception).
    void Serialize(CArchive& archive) override;

private:
    std::vector<std::vector<CHeadModelCell>> m_rows;
};

} // namespace Kve::Dredging
