/*
 * Keeps head model cells in rows and moves them through an archive. The matrix stores its schema,
 * row count and column count, then its cells row by row, each with its own schema; loading must
 * read in exactly that order.
 */
#include "dredging/HeadModelMatrix.h"

#include "core/CArchive.h"

#include <stdexcept>

namespace Kve::Dredging {

namespace {

void ThrowBadSchema(const CArchive& archive, const char* className)
{
    throw CArchiveException(CArchiveException::badSchema,
                            "File " + archive.GetFileName() + ": (" + className + " class)");
}

} // namespace

void CHeadModelCell::Serialize(CArchive& archive)
{
    if (archive.IsStoring()) {
        // Schema, value and mask take 4 + 8 + 4 = 16 bytes. A change here must also change
        // kStoredSize, which the matrix uses to check counts while loading.
        archive << std::int32_t{1} << value << masked;
        return;
    }
    *this = CHeadModelCell{};
    std::int32_t schema = 0;
    archive >> schema;
    if (schema != 1)
        ThrowBadSchema(archive, "CHeadModelCell");
    archive >> value >> masked;
}

void CHeadModelMatrix::Resize(std::int32_t rows, std::int32_t columns)
{
    // A negative count would become a huge unsigned size in the vector calls below.
    if (rows < 0 || columns < 0)
        throw std::invalid_argument("head model matrix: negative size");
    m_rows.assign(rows, std::vector<CHeadModelCell>(columns));
}

std::int32_t CHeadModelMatrix::GetColumnCount() const
{
    // The first row can speak for all because Resize gives every row the same length.
    return m_rows.empty() ? 0 : static_cast<std::int32_t>(m_rows.front().size());
}

std::int32_t CHeadModelMatrix::GetActiveCellCount() const
{
    std::int32_t n = 0;
    for (const auto& row : m_rows)
        for (const auto& cell : row)
            n += cell.IsActive() ? 1 : 0;
    return n;
}

CHeadModelCell& CHeadModelMatrix::At(std::int32_t row, std::int32_t column)
{
    // The row must be checked first, since the column test already indexes m_rows with it.
    if (row < 0 || row >= GetRowCount() || column < 0 ||
        static_cast<std::size_t>(column) >= m_rows[row].size())
        throw std::invalid_argument("head model matrix: cell index outside the matrix");
    return m_rows[row][column];
}

const CHeadModelCell& CHeadModelMatrix::At(std::int32_t row, std::int32_t column) const
{
    return const_cast<CHeadModelMatrix*>(this)->At(row, column);
}

bool CHeadModelMatrix::operator==(const CHeadModelMatrix& o) const
{
    return GetRowCount() == o.GetRowCount() && GetColumnCount() == o.GetColumnCount() &&
           m_rows == o.m_rows;
}

void CHeadModelMatrix::Serialize(CArchive& archive)
{
    if (archive.IsStoring()) {
        archive << std::int32_t{1} << GetRowCount() << GetColumnCount();
        for (auto& row : m_rows)
            for (auto& cell : row)
                cell.Serialize(archive);
        return;
    }
    // Clearing first leaves an empty matrix when the schema or counts are refused.
    Clear();
    std::int32_t schema = 0, rows = 0, columns = 0;
    archive >> schema;
    if (schema != 1)
        ThrowBadSchema(archive, "CHeadModelMatrix");
    archive >> rows >> columns;
    if (rows <= 0)
        return;
    // The counts size the matrix before any cell is read: a damaged archive
    // must not make it allocate more cells than it can hold.
    const std::size_t remaining = archive.GetBytes().size() - archive.GetPosition();
    // With 48 bytes left, three cells fit, so 2 x 2 is refused. The 64-bit product cannot overflow
    // for two positive 32-bit counts.
    if (columns <= 0 || static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(columns) >
                            remaining / CHeadModelCell::kStoredSize)
        ThrowBadSchema(archive, "CHeadModelMatrix");
    Resize(rows, columns);
    for (auto& row : m_rows)
        for (auto& cell : row)
            cell.Serialize(archive);
}

} // namespace Kve::Dredging
