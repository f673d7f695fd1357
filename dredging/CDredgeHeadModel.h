#pragma once
// The working surface of a dredge head: a small matrix of height cells
// around a reference cell, generated from a shape, sampled from a surface or
// read from the head-model records of a survey database header list. Placed
// at a position with an attitude it yields footprints for the design calculator.

#include "dredging/CModelCalcResult.h"
#include "dredging/HeadModelMatrix.h"

#include <cstdint>
#include <string>
#include <vector>

class CHdrList;

namespace Kve::Dredging {

/// A surface a head model can be sampled from.
class IHeadModelSurface
{
public:
    virtual ~IHeadModelSurface() = default;
    virtual double GetWidth() const = 0;
    virtual double GetHeight() const = 0;
    /// False when the surface has no height at (x, y).
    virtual bool GetHeightAt(double x, double y, double& height) const = 0;
    virtual bool IsValid() const = 0;
};

enum HeadShape : int
{
    Wedge = 0,
    Flat = 1,
    Ellipsoid = 2
};

class CDredgeHeadModel : public CObject
{
public:
    static constexpr std::int32_t kHeaderRecordId = 208;
    static constexpr std::int32_t kCellRecordId = 210;
    static constexpr std::size_t kRecordSize = 64;
    using Record = std::vector<std::uint8_t>;

    CDredgeHeadModel() { Reset(); }
    bool operator==(const CDredgeHeadModel& o) const;
    bool operator!=(const CDredgeHeadModel& o) const { return !(*this == o); }

    void Reset();
    /// Makes even or zero counts odd, resets, sizes the matrix to zero cells
    /// and puts the reference cell in the middle; returns the reference column.
    std::int32_t SetGeometry(double cellSizeX, double cellSizeY, std::int32_t columns, std::int32_t rows);
    std::int32_t SetExtent(double width, double height, std::int32_t columns, std::int32_t rows);
    void Generate(int shape, double width, double height, double depth, std::int32_t columns,
                  std::int32_t rows, bool alongRows);
    /// False, model unchanged, when the surface is invalid or a cell size is 0.
    bool SampleSurface(const IHeadModelSurface& surface, double cellSizeX, double cellSizeY);
    double GetVolume(double percent) const;
    void SetActiveCellsToMinimum();
    bool ComputeFootprints(double x0, double y0, double z0, double a, double b, double c, int order,
                           double scale, bool threeDimensional, CModelCalcResult& out) const;
    bool DistributeVolume(double volume, double x0, double y0, double z0, double a, double b,
                          double c, int order, CModelCalcResult& out);
    void ComputeReferenceCell();

    /// Reads the model `id` from records 208 and 210; stays reset without a header record.
    void LoadFromDatabase(const CHdrList& list, std::int32_t id);
    void FillHeaderRecord(Record& out, std::int32_t id) const;
    /// Counts that are not positive, or too many cells, leave the model reset.
    void SetFromHeaderRecord(const Record& record);
    std::int32_t FillCellRecords(std::vector<Record>& out, std::int32_t id) const;
    /// std::invalid_argument for a record whose row or column lies outside the matrix.
    void ApplyCellRecords(const std::vector<Record>& records);

    void Serialize(CArchive& archive) override;

    /// The model-local position of a cell.
    double CellX(std::int32_t column) const;
    double CellY(std::int32_t row) const;

    CHeadModelMatrix matrix;
    double cellSizeY = 0.0;
    double cellSizeX = 0.0;
    double real1 = 0.0;
    std::int32_t referenceRow = 0;
    std::int32_t referenceColumn = 0;
    std::string name;
};

} // namespace Kve::Dredging
