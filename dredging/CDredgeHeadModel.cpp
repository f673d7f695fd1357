/*
 * Holds the shape of a dredge head as a matrix of cell values and turns it into footprints at a
 * given position and attitude. The shape is generated from a formula, sampled from a surface, or
 * read from header records or an archive. Both cell counts are kept odd when a geometry is set, so
 * that a middle cell exists and cell offsets are symmetric about it. Masked cells yield no
 * footprint, so code that changes the mask has to call ComputeReferenceCell afterwards: the
 * footprints name their reference by that cell.
 */
#include "dredging/CDredgeHeadModel.h"

#include "core/CArchive.h"
#include "core/LittleEndian.h"
#include "geometry/CRotMat3D.h"
#include "surveydb/CHdrList.h"
#include "surveydb/HeaderRecordQueries.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace Kve::Dredging {

namespace {

// Rounds up to the next odd count: 4 becomes 5, 0 becomes 1, and 5 stays.
std::int32_t MakeOdd(std::int32_t n) { return n % 2 == 0 ? n + 1 : n; }

// Header records name their counts; a damaged one must not allocate without bound.
constexpr std::int64_t kLargestRecordCellCount = 1 << 20;

// The name fills bytes 28 to 59 of the header record, behind the integers and floats.
constexpr std::size_t kHeaderNameOffset = 28;
constexpr std::size_t kHeaderNameSize = 32;

} // namespace

// Doubles are compared exactly. A model that went through the records, which hold floats, can
// therefore differ from the one it came from.
bool CDredgeHeadModel::operator==(const CDredgeHeadModel& o) const
{
    return matrix == o.matrix && cellSizeY == o.cellSizeY && cellSizeX == o.cellSizeX &&
           real1 == o.real1 && name == o.name && referenceRow == o.referenceRow &&
           referenceColumn == o.referenceColumn;
}

void CDredgeHeadModel::Reset()
{
    // One cell is left, not none, so the reference cell 0, 0 exists after a reset.
    matrix.Resize(1, 1);
    cellSizeY = cellSizeX = real1 = 0.0;
    referenceRow = referenceColumn = 0;
    name.clear();
}

// Offset of the column's centre from the middle column. With 5 columns of 0.5 the offsets run from
// -1.0 to 1.0.
double CDredgeHeadModel::CellX(std::int32_t column) const
{
    return (column - matrix.GetColumnCount() / 2) * cellSizeX;
}

// Rows count downwards: row 0 has the largest y. With 5 rows of 0.5 it lies at 1.0 and row 4 at
// -1.0.
double CDredgeHeadModel::CellY(std::int32_t row) const
{
    return (matrix.GetRowCount() / 2 - row) * cellSizeY;
}

std::int32_t CDredgeHeadModel::SetGeometry(double sizeX, double sizeY, std::int32_t columns,
                                           std::int32_t rows)
{
    columns = MakeOdd(columns);
    rows = MakeOdd(rows);
    // Also clears the name and real1, so a caller that wants to set them must do so after this
    // call.
    Reset();
    matrix.Resize(rows, columns);
    cellSizeX = sizeX;
    cellSizeY = sizeY;
    referenceRow = rows / 2;
    referenceColumn = columns / 2;
    return referenceColumn;
}

std::int32_t CDredgeHeadModel::SetExtent(double width, double height, std::int32_t columns,
                                         std::int32_t rows)
{
    columns = MakeOdd(columns);
    rows = MakeOdd(rows);
    // The width reaches from the centre of the first column to the centre of the last, which
    // leaves one interval fewer than columns. A width of 4 with 4 columns asked for gives 5
    // columns of 1.0. A single column takes the full width.
    const double sizeX = columns >= 2 ? width / (columns - 1) : width;
    const double sizeY = rows >= 2 ? height / (rows - 1) : height;
    return SetGeometry(sizeX, sizeY, columns, rows);
}

void CDredgeHeadModel::Generate(int shape, double w, double h, double d, std::int32_t n,
                                std::int32_t m, bool alongRows)
{
    n = MakeOdd(n);
    m = MakeOdd(m);
    SetGeometry(n < 2 ? w : w / (n - 1), m < 2 ? h : h / (m - 1), n, m);
    // The half axes reach half a cell beyond the outermost centres, so that the end cells on the
    // axes keep a depth. For w = 4 and n = 5 the half axis is 2.5, and at x = 2, y = 0 the value
    // is d times sqrt(1 - 4 / 6.25), or 0.6 d.
    const double semiA = (w + cellSizeX) / 2;
    const double semiB = (h + cellSizeY) / 2;
    for (std::int32_t r = 0; r < m; ++r) {
        for (std::int32_t c = 0; c < n; ++c) {
            CHeadModelCell& cell = matrix.At(r, c);
            if (shape == Wedge) {
                const std::int32_t k = alongRows ? m / 2 : n / 2;
                const std::int32_t o = alongRows ? r - k : c - k;
                // The value is d in the middle and rises by |d| towards both edges. With d = -2
                // and k = 2 the five values are 0, -1, -2, -1, 0. A single row or column has k = 0
                // and takes d without the division.
                cell.value = k == 0 ? d : d + std::fabs(d * o / k);
            } else if (shape == Flat) {
                cell.value = d;
            } else if (shape == Ellipsoid && semiA != 0 && semiB != 0 && d != 0) {
                const double x = (c - n / 2) * cellSizeX;
                const double y = (r - m / 2) * cellSizeY;
                const double D = d * d * (1 - x * x / (semiA * semiA) - y * y / (semiB * semiB));
                // Outside the ellipse the square root has no real value, so the cell is masked.
                if (D <= 0)
                    cell = CHeadModelCell(0.0, 1);
                else
                    cell.value = std::copysign(std::sqrt(D), d);
            }
        }
    }
    ComputeReferenceCell();
}

bool CDredgeHeadModel::SampleSurface(const IHeadModelSurface& s, double a, double b)
{
    // Returns before anything is changed, so the model keeps its old shape on failure.
    if (!s.IsValid() || a == 0 || b == 0)
        return false;
    // Columns and rows follow the same rule written in two ways: the whole steps that fit, plus
    // one, raised to an odd count. 4 steps give 5 cells and 5 steps give 7.
    const auto f = static_cast<std::int32_t>(std::floor(s.GetWidth() / a));
    const std::int32_t columns = f % 2 == 0 ? f + 1 : f + 2;
    const auto g = static_cast<std::int32_t>(std::floor(s.GetHeight() / b)) + 1;
    const std::int32_t rows = g % 2 != 0 ? g : g + 1;
    SetGeometry(a, b, columns, rows);
    for (std::int32_t r = 0; r < rows; ++r) {
        for (std::int32_t c = 0; c < columns; ++c) {
            double height = 0.0;
            const bool found = s.GetHeightAt((c - columns / 2) * a, (r - rows / 2) * b, height);
            // Values are stored as zero or negative whatever sign the surface uses. A point
            // without a height becomes a masked cell.
            matrix.At(r, c) = CHeadModelCell(-std::fabs(height), found ? 0 : 1);
        }
    }
    ComputeReferenceCell();
    return true;
}

double CDredgeHeadModel::GetVolume(double percent) const
{
    double sum = 0.0;
    for (std::int32_t r = 0; r < matrix.GetRowCount(); ++r)
        for (std::int32_t c = 0; c < matrix.GetColumnCount(); ++c)
            if (const auto& cell = matrix.At(r, c); cell.IsActive())
                sum += cellSizeY * cellSizeX * std::fabs(cell.value);
    return percent / 100.0 * sum;
}

// Overwrites the shape with one small equal value, so that a head without volume can still share
// out a volume evenly.
void CDredgeHeadModel::SetActiveCellsToMinimum()
{
    for (std::int32_t r = 0; r < matrix.GetRowCount(); ++r)
        for (std::int32_t c = 0; c < matrix.GetColumnCount(); ++c)
            if (auto& cell = matrix.At(r, c); cell.IsActive())
                cell.value = 0.0001;
}

// Picks the active cell closest to the middle of the active area, so that the reference yields a
// footprint. Distances are in cells, not in lengths.
void CDredgeHeadModel::ComputeReferenceCell()
{
    const std::int32_t rows = matrix.GetRowCount();
    const std::int32_t columns = matrix.GetColumnCount();
    referenceRow = rows / 2;
    referenceColumn = columns / 2;
    std::int64_t sumRow = 0, sumColumn = 0, count = 0;
    for (std::int32_t r = 0; r < rows; ++r)
        for (std::int32_t c = 0; c < columns; ++c)
            if (matrix.At(r, c).IsActive()) {
                sumRow += r;
                sumColumn += c;
                ++count;
            }
    // With all cells masked, the middle cell set above remains the reference.
    if (count == 0)
        return;
    // The division is done in integers and drops the fraction: active rows 0 and 1 have a mean row
    // of 0.
    const double meanRow = static_cast<double>(sumRow / count);
    const double meanColumn = static_cast<double>(sumColumn / count);
    double best = std::numeric_limits<double>::infinity();
    for (std::int32_t r = 0; r < rows; ++r)
        for (std::int32_t c = 0; c < columns; ++c) {
            if (!matrix.At(r, c).IsActive())
                continue;
            const double distance = std::hypot(r - meanRow, c - meanColumn);
            // Of equally close cells the first one in row order is kept.
            if (distance < best) {
                best = distance;
                referenceRow = r;
                referenceColumn = c;
            }
        }
}

bool CDredgeHeadModel::ComputeFootprints(double x0, double y0, double z0, double a, double b,
                                         double c, int order, double scale, bool threeDimensional,
                                         CModelCalcResult& out) const
{
    out.holdsVolumes = 0;
    out.footprints.clear();
    out.referenceIndex = -1;
    CRotMat3D rotation;
    rotation.SetAttitude(b, a, c, order);
    for (std::int32_t r = 0; r < matrix.GetRowCount(); ++r) {
        for (std::int32_t col = 0; col < matrix.GetColumnCount(); ++col) {
            const CHeadModelCell& cell = matrix.At(r, col);
            if (!cell.IsActive())
                continue;
            // In the flat case the height is left out before the rotation, so the cell's value has
            // no effect on where its footprint lies. It is then passed on in z, multiplied by
            // scale.
            double x = CellX(col), y = CellY(r), z = threeDimensional ? cell.value : 0.0;
            rotation.Rotate(&x, &y, &z);
            // Taken before the footprint is added, so it is that footprint's own index. Masked
            // cells add nothing, so it cannot be worked out from row and column. If the reference
            // cell is masked, it stays -1.
            if (r == referenceRow && col == referenceColumn)
                out.referenceIndex = static_cast<std::int32_t>(out.footprints.size());
            out.footprints.push_back({x + x0, y + y0, threeDimensional ? z + z0 : cell.value * scale});
        }
    }
    return true;
}

// Each cell gets a share in proportion to the size of its value. With values -2 and -1 and a cell
// area of 0.25, v is 0.75; a volume of 3 gives a scale of 4 and shares of 2 and 1.
bool CDredgeHeadModel::DistributeVolume(double volume, double x0, double y0, double z0, double a,
                                        double b, double c, int order, CModelCalcResult& out)
{
    double v = GetVolume(100);
    // A head without depth has no proportions to share by. This changes the model itself and not
    // only the result.
    if (v == 0) {
        SetActiveCellsToMinimum();
        v = GetVolume(100);
    }
    // v is still 0 when no cell is active or a cell size is 0, hence the second test before
    // dividing.
    ComputeFootprints(x0, y0, z0, a, b, c, order, v == 0 ? 0.0 : volume / v, false, out);
    // Must follow ComputeFootprints, which sets the flag to 0.
    out.holdsVolumes = 1;
    for (auto& f : out.footprints)
        f.z = std::fabs(cellSizeY * cellSizeX * f.z);
    return true;
}

void CDredgeHeadModel::LoadFromDatabase(const CHdrList& list, std::int32_t id)
{
    Reset();
    const sHdrEntry* header = nullptr;
    for (const auto& e : list.Entries())
        if (e->nRecId == kHeaderRecordId && FieldOrZero<std::int32_t>(*e, 4) == id) {
            header = e.get();
            break;
        }
    // Without a header for this id the model stays in its reset state.
    if (header == nullptr)
        return;
    std::vector<Record> cells;
    GetDredgingRecords210(list, id, cells);
    Reset();
    Record record = header->data;
    // A short record is filled up with zeros so that the fields can be read at their fixed
    // offsets.
    record.resize(std::max(record.size(), kRecordSize), 0);
    SetFromHeaderRecord(record);
    // The header comes first because it sizes the matrix that the cell records are written into.
    ApplyCellRecords(cells);
}

void CDredgeHeadModel::FillHeaderRecord(Record& out, std::int32_t id) const
{
    out.assign(kRecordSize, 0);
    PutLE<std::int32_t>(out.data(), 4, id);
    PutLE<std::int32_t>(out.data(), 8, matrix.GetRowCount());
    PutLE<std::int32_t>(out.data(), 12, matrix.GetColumnCount());
    PutLE<float>(out.data(), 16, static_cast<float>(cellSizeY));
    PutLE<float>(out.data(), 20, static_cast<float>(cellSizeX));
    PutLE<float>(out.data(), 24, static_cast<float>(real1));
    // Copies at most 31 bytes, so the zeros set above always end the name. A longer name is cut.
    std::memcpy(out.data() + kHeaderNameOffset, name.data(),
                std::min(name.size(), kHeaderNameSize - 1));
}

void CDredgeHeadModel::SetFromHeaderRecord(const Record& record)
{
    Reset();
    if (record.size() < kHeaderNameOffset + kHeaderNameSize)
        return;
    const auto rows = GetLE<std::int32_t>(record.data(), 8);
    const auto columns = GetLE<std::int32_t>(record.data(), 12);
    // The product is taken in 64 bits so that large counts cannot overflow it. It uses the odd
    // counts that SetGeometry will make: 1024 by 1024 becomes 1025 by 1025 and is above the limit.
    if (rows <= 0 || columns <= 0 ||
        static_cast<std::int64_t>(MakeOdd(rows)) * MakeOdd(columns) > kLargestRecordCellCount)
        return;
    // The record holds the Y size before the X size, while SetGeometry takes X first.
    SetGeometry(GetLE<float>(record.data(), 20), GetLE<float>(record.data(), 16), columns, rows);
    const char* field = reinterpret_cast<const char*>(record.data() + kHeaderNameOffset);
    // Comes after SetGeometry, which clears the name. The length is bounded because a field may be
    // full and have no terminating zero.
    name.assign(field, strnlen(field, kHeaderNameSize));
}

// Writes masked cells too, with their mask, so there is one record for each cell of the matrix,
// row by row.
std::int32_t CDredgeHeadModel::FillCellRecords(std::vector<Record>& out, std::int32_t id) const
{
    out.clear();
    for (std::int32_t r = 0; r < matrix.GetRowCount(); ++r)
        for (std::int32_t c = 0; c < matrix.GetColumnCount(); ++c) {
            Record record(kRecordSize, 0);
            PutLE<std::int32_t>(record.data(), 4, id);
            PutLE<std::int32_t>(record.data(), 8, r);
            PutLE<std::int32_t>(record.data(), 12, c);
            PutLE<float>(record.data(), 16, static_cast<float>(matrix.At(r, c).value));
            PutLE<std::int32_t>(record.data(), 20, matrix.At(r, c).masked);
            out.push_back(std::move(record));
        }
    return static_cast<std::int32_t>(out.size());
}

void CDredgeHeadModel::ApplyCellRecords(const std::vector<Record>& records)
{
    // Records beyond the number of cells are ignored, and cells without a record keep their value.
    const std::size_t n = std::min<std::size_t>(matrix.GetCellCount(), records.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Record& record = records[i];
        // The last field read starts at byte 20 and is 4 bytes long.
        if (record.size() < 24)
            throw std::invalid_argument("head model cell record too short");
        // A cell is placed by the row and column in its record, so the order of the records does
        // not matter.
        matrix.At(GetLE<std::int32_t>(record.data(), 8), GetLE<std::int32_t>(record.data(), 12)) =
            CHeadModelCell(GetLE<float>(record.data(), 16), GetLE<std::int32_t>(record.data(), 20));
    }
    // The records do not hold the reference cell, and the masks just read can have moved it.
    ComputeReferenceCell();
}

// Both branches must handle the same fields in the same order. The reference cell is part of the
// archive, so it is not computed again after loading.
void CDredgeHeadModel::Serialize(CArchive& archive)
{
    if (archive.IsStoring()) {
        archive << std::int32_t{1} << cellSizeY << cellSizeX << real1;
        archive.WriteString(name);
        archive << referenceRow << referenceColumn;
        matrix.Serialize(archive);
        return;
    }
    Reset();
    std::int32_t schema = 0;
    archive >> schema;
    // The model has already been reset here, so an unknown schema leaves it without its old
    // content.
    if (schema != 1)
        throw CArchiveException(CArchiveException::badSchema,
                                "File " + archive.GetFileName() + ": (CDredgeHeadModel class)");
    archive >> cellSizeY >> cellSizeX >> real1;
    archive.ReadString(name);
    archive >> referenceRow >> referenceColumn;
    matrix.Serialize(archive);
}

} // namespace Kve::Dredging
