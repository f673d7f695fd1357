// The dredge head model: geometry, shapes, sampling, footprints (expected
// values from numpy rotations of the documented attitude matrix), archives
// and survey database records.
#include <gtest/gtest.h>

#include "core/CArchive.h"
#include "dredging/CDredgeHeadModel.h"
#include "surveydb/CHdrList.h"

#include <cmath>
#include <cstring>

using namespace Kve::Dredging;

namespace {

// Builds a 3-row, 5-column ellipsoid whose corner cells are masked, then edits one active cell so
// that the values are no longer symmetric. The reference cell is computed last because it depends
// on the finished mask.
CDredgeHeadModel Sample()
{
    CDredgeHeadModel m;
    m.Generate(Ellipsoid, 4, 2, -1.5, 5, 3, false);
    m.matrix.At(0, 1).value = -0.25;
    m.real1 = 2.5;
    m.name = "Cutter head";
    m.ComputeReferenceCell();
    return m;
}

std::vector<std::uint8_t> Stored(CDredgeHeadModel& m)
{
    CArchive out("head.mdl");
    m.Serialize(out);
    return out.GetBytes();
}

// A slanted surface, h = 10x + y, with no height from x = 1.0 onwards. The unequal slopes make a
// swap of the two axes show up in the sampled values.
class Plane : public IHeadModelSurface
{
public:
    double GetWidth() const override { return 2.0; }
    double GetHeight() const override { return 1.0; }
    bool GetHeightAt(double x, double y, double& h) const override
    {
        // The height is written even where the method returns false, so a caller has to go by the
        // return value and not by h.
        h = 10 * x + y;
        return x < 1.0;
    }
    bool IsValid() const override { return valid; }
    bool valid = true;
};

} // namespace

TEST(DredgeHeadModel, GeometryMakesCountsOdd)
{
    CDredgeHeadModel m;
    // Even counts go up to the next odd number, 4 to 5 and 0 to 1, which gives the grid a middle
    // cell: column 5 / 2 = 2 and row 1 / 2 = 0.
    EXPECT_EQ(m.SetGeometry(1.0, 1.0, 4, 0), 2);
    EXPECT_EQ(m.matrix.GetRowCount(), 1);
    EXPECT_EQ(m.matrix.GetColumnCount(), 5);
    EXPECT_EQ(m.referenceRow, 0);
    EXPECT_EQ(m.referenceColumn, 2);

    m.SetExtent(3.0, 2.0, 4, 2);
    // The extent spans the centres of the outer cells, so a cell measures extent / (count - 1):
    // 3.0 / (5 - 1) = 0.75 and 2.0 / (3 - 1) = 1.0.
    EXPECT_EQ(m.cellSizeX, 0.75);
    EXPECT_EQ(m.cellSizeY, 1.0);
    EXPECT_THROW(m.matrix.At(3, 0), std::invalid_argument);
    EXPECT_THROW(m.matrix.At(0, -1), std::invalid_argument);
}

TEST(DredgeHeadModel, Shapes)
{
    CDredgeHeadModel m;
    m.Generate(Flat, 2, 2, -2, 3, 3, false);
    EXPECT_EQ(m.cellSizeX, 1.0);
    EXPECT_EQ(m.cellSizeY, 1.0);
    EXPECT_EQ(m.referenceRow, 1);
    EXPECT_EQ(m.referenceColumn, 1);
    EXPECT_EQ(m.matrix.At(2, 0).value, -2.0);
    // The argument acts as a percentage: nine 1 x 1 cells of depth 2 hold 18, and 50 percent of
    // that is 9.
    EXPECT_EQ(m.GetVolume(50), 9.0);

    m.Generate(Wedge, 4, 2, -1, 5, 3, false);
    const double profile[5] = {0, -0.5, -1, -0.5, 0};
    for (int c = 0; c < 5; ++c)
        EXPECT_DOUBLE_EQ(m.matrix.At(2, c).value, profile[c]);
    // The last argument turns the wedge, so its profile now runs over the rows: 0 in row 0 and the
    // full -1 in the middle row, even in the outermost column.
    m.Generate(Wedge, 4, 2, -1, 5, 3, true);
    EXPECT_DOUBLE_EQ(m.matrix.At(0, 4).value, 0.0);
    EXPECT_DOUBLE_EQ(m.matrix.At(1, 4).value, -1.0);

    m.Generate(Ellipsoid, 4, 4, -1, 5, 5, false);
    // The half-axes are 2.5, half the extent plus half a cell. A corner lies at (2, 2) from the
    // centre and gives 4 / 6.25 + 4 / 6.25 = 1.28, above 1, so it is masked; (2, 1) gives 0.8 and
    // stays. That leaves 25 - 4 = 21 cells.
    EXPECT_EQ(m.matrix.GetActiveCellCount(), 21);
    for (auto [r, c] : {std::pair{0, 0}, {0, 4}, {4, 0}, {4, 4}})
        EXPECT_EQ(m.matrix.At(r, c).masked, 1);
    EXPECT_DOUBLE_EQ(m.matrix.At(2, 2).value, -1.0);
    EXPECT_DOUBLE_EQ(m.matrix.At(2, 4).value, -std::sqrt(1 - 4 / 6.25));

    // With a depth of 0 the ellipsoid masks nothing, and the corners stay active.
    m.Generate(Ellipsoid, 4, 4, 0, 5, 5, false);
    EXPECT_EQ(m.matrix.GetActiveCellCount(), 25);
}

TEST(DredgeHeadModel, ReferenceCellFollowsTheActiveCells)
{
    CDredgeHeadModel m;
    m.SetGeometry(1, 1, 5, 5);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            m.matrix.At(r, c).masked = 1;
    // Without an active cell there is no mean to take, and the reference falls back to the middle
    // of the grid.
    m.ComputeReferenceCell();
    EXPECT_EQ(m.referenceRow, 2);
    EXPECT_EQ(m.referenceColumn, 2);
    m.matrix.At(0, 4).masked = 0;
    m.matrix.At(1, 4).masked = 0;
    m.ComputeReferenceCell();  // mean (0, 4): the nearer of the two
    EXPECT_EQ(m.referenceRow, 0);
    EXPECT_EQ(m.referenceColumn, 4);
}

TEST(DredgeHeadModel, SamplesASurface)
{
    Plane plane;
    CDredgeHeadModel m;
    plane.valid = false;
    EXPECT_FALSE(m.SampleSurface(plane, 0.5, 0.5));
    plane.valid = true;
    EXPECT_FALSE(m.SampleSurface(plane, 0.0, 0.5));
    // Both refusals, for the invalid surface and for the zero cell size, leave the model as it
    // was.
    EXPECT_EQ(m, CDredgeHeadModel{});
    ASSERT_TRUE(m.SampleSurface(plane, 0.5, 0.5));
    EXPECT_EQ(m.matrix.GetColumnCount(), 5);  // f = 4 is even
    EXPECT_EQ(m.matrix.GetRowCount(), 3);     // g = 3 is odd
    // The samples are centred on the origin, so cell (0, 0) lies at x = -1.0, y = -0.5. The height
    // there is -10.5, and the cell holds the negated absolute value.
    EXPECT_DOUBLE_EQ(m.matrix.At(0, 0).value, -std::fabs(10 * -1.0 - 0.5));
    // Column 4 lies at x = -1.0 + 4 * 0.5 = 1.0, where the surface reports no height, so the cell
    // is masked.
    EXPECT_EQ(m.matrix.At(0, 4).masked, 1);
}

TEST(DredgeHeadModel, FootprintsAgreeWithRotatedCells)
{
    CDredgeHeadModel m;
    m.Generate(Wedge, 2, 2, -1, 3, 3, false);
    CModelCalcResult r;
    ASSERT_TRUE(m.ComputeFootprints(10, 20, -5, 5, 10, 30, 0, 1.0, true, r));
    // The order is row by row with three columns each. Entries 1, 4 and 7 come from the wedge's
    // middle column, whose cells are -1, and therefore lie deeper than their neighbours.
    const double expected[9][3] = {
        {9.63766159914276, 21.3420269862064, -4.73985686332725},
        {10.3906294414542, 21.0238863948647, -5.89390451944275},
        {11.358533098949, 20.3834328451192, -5.08583165117743},
        {9.13956425009689, 20.4792970705436, -4.82701260607491},
        {9.89253209240828, 20.1611564792019, -5.98106026219041},
        {10.8604357499031, 19.5207029294564, -5.17298739392509},
        {8.64146690105101, 19.6165671548808, -4.91416834882257},
        {9.39443474336241, 19.2984265635391, -6.06821600493806},
        {10.3623384008572, 18.6579730137936, -5.26014313667275}};
    ASSERT_EQ(r.footprints.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(r.footprints[i].x, expected[i][0], 1e-9) << i;
        EXPECT_NEAR(r.footprints[i].y, expected[i][1], 1e-9) << i;
        EXPECT_NEAR(r.footprints[i].z, expected[i][2], 1e-9) << i;
    }
    // Row 1 times 3 columns plus column 1 gives index 4.
    EXPECT_EQ(r.referenceIndex, 4);
    EXPECT_EQ(r.holdsVolumes, 0);

    ASSERT_TRUE(m.ComputeFootprints(10, 20, -5, 5, 10, 30, 0, 2.0, false, r));
    EXPECT_EQ(r.footprints[1].z, -2.0) << "flat footprints carry the scaled cell value";
}

TEST(DredgeHeadModel, DistributesVolume)
{
    CDredgeHeadModel m;
    m.Generate(Flat, 2, 2, 0, 3, 3, false);
    m.matrix.At(0, 0).masked = 1;
    CModelCalcResult r;
    // The masked cell gets neither a footprint nor a share. All depths are 0, so there is nothing
    // to weight by and the volume is split evenly: 16 / 8 = 2.
    ASSERT_TRUE(m.DistributeVolume(16.0, 0, 0, 0, 0, 0, 0, 0, r));
    EXPECT_EQ(r.holdsVolumes, 1);
    ASSERT_EQ(r.footprints.size(), 8u);
    for (const auto& f : r.footprints)
        EXPECT_NEAR(f.z, 2.0, 1e-12);

    m.Generate(Flat, 2, 2, -3, 3, 3, false);
    m.matrix.At(1, 1).value = -6;
    // Shares now follow the depth. The depths add up to 8 * 3 + 6 = 30, so the centre gets 10 * 6
    // / 30 = 2 and the others 10 * 3 / 30 = 1. Generate has also cleared the earlier mask, which
    // puts the centre back at index 4.
    ASSERT_TRUE(m.DistributeVolume(10.0, 0, 0, 0, 0, 0, 0, 0, r));
    EXPECT_NEAR(r.footprints[4].z, 2.0, 1e-12);
    EXPECT_NEAR(r.footprints[0].z, 1.0, 1e-12);
}

TEST(DredgeHeadModel, ArchivesRoundTrip)
{
    CDredgeHeadModel m = Sample();
    CArchive in(Stored(m), "head.mdl");
    CDredgeHeadModel back;
    back.Serialize(in);
    EXPECT_EQ(back, m);
    EXPECT_EQ(back.matrix.At(0, 0).masked, 1);
}

TEST(DredgeHeadModel, DamagedArchivesRaiseTheClassText)
{
    CDredgeHeadModel m = Sample();
    const auto bytes = Stored(m);
    // Byte offset of the matrix: the schema, 24 bytes of values, one byte ahead of the name, the
    // 11 characters of "Cutter head" and 8 more bytes make 48. A change to the stored layout must
    // be followed here, or the cases damage other fields.
    const std::size_t matrixAt = 4 + 24 + 1 + m.name.size() + 8;
    const std::size_t firstCellAt = matrixAt + 12;
    struct Case { const char* what; std::size_t at; std::int32_t value; std::string text; };
    // The expected text names the class whose own data fails to load, not the outer model. In the
    // last case 6 columns ask for 3 * 6 = 18 cells where 15 are stored.
    for (const Case& c : {Case{"model schema", 0, 2, "File head.mdl: (CDredgeHeadModel class)"},
                          Case{"matrix schema", matrixAt, 2, "File head.mdl: (CHeadModelMatrix class)"},
                          Case{"cell schema", firstCellAt, 2, "File head.mdl: (CHeadModelCell class)"},
                          Case{"huge rows", matrixAt + 4, 0x7fffffff, "File head.mdl: (CHeadModelMatrix class)"},
                          Case{"negative columns", matrixAt + 8, -3, "File head.mdl: (CHeadModelMatrix class)"},
                          Case{"more cells than bytes", matrixAt + 8, 6, "File head.mdl: (CHeadModelMatrix class)"}}) {
        SCOPED_TRACE(c.what);
        // Each case starts from an undamaged copy, so the damage does not add up.
        auto damaged = bytes;
        std::memcpy(damaged.data() + c.at, &c.value, 4);
        CArchive in(damaged, "head.mdl");
        CDredgeHeadModel back;
        try {
            back.Serialize(in);
            ADD_FAILURE() << "no exception";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::badSchema);
            EXPECT_EQ(e.m_strFileName, c.text);
        }
    }
    auto noRows = bytes;
    const std::int32_t zero = 0;
    std::memcpy(noRows.data() + matrixAt + 4, &zero, 4);
    CArchive in(noRows, "head.mdl");
    CDredgeHeadModel back;
    back.Serialize(in);
    // Zero rows are accepted, unlike a negative count, and load as an empty matrix.
    EXPECT_EQ(back.matrix.GetRowCount(), 0);
}

TEST(DredgeHeadModel, SurveyDatabaseRecords)
{
    CDredgeHeadModel m = Sample();
    CDredgeHeadModel::Record header;
    std::vector<CDredgeHeadModel::Record> cells;
    m.FillHeaderRecord(header, 7);
    // Masked cells get records too, hence 3 * 5 = 15.
    EXPECT_EQ(m.FillCellRecords(cells, 7), 15);

    CHdrList list;
    CDredgeHeadModel other;
    CDredgeHeadModel::Record otherHeader;
    other.Generate(Flat, 1, 1, -1, 1, 1, false);
    other.FillHeaderRecord(otherHeader, 3);
    // The record of model 3 goes in first, so a lookup that took the first header instead of
    // matching the id would load the wrong model.
    list.AddRecord(208, 64, otherHeader.data(), 0);
    list.AddRecord(208, 64, header.data(), 0);
    for (const auto& c : cells)
        list.AddRecord(210, 64, c.data(), 0);

    CDredgeHeadModel back;
    back.LoadFromDatabase(list, 7);
    EXPECT_EQ(back.name, "Cutter head");
    ASSERT_EQ(back.matrix.GetCellCount(), 15);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c) {
            EXPECT_NEAR(back.matrix.At(r, c).value, m.matrix.At(r, c).value, 1e-6);
            EXPECT_EQ(back.matrix.At(r, c).masked, m.matrix.At(r, c).masked);
        }
    EXPECT_EQ(back.referenceRow, m.referenceRow);
    EXPECT_EQ(back.referenceColumn, m.referenceColumn);
    EXPECT_EQ(back.cellSizeX, m.cellSizeX);

    // An id that is not in the list resets the model instead of keeping the one loaded before.
    back.LoadFromDatabase(list, 9);
    EXPECT_EQ(back, CDredgeHeadModel{});

    // The model is empty after the failed lookup, so it is loaded again to have 3 rows to check
    // against.
    back.LoadFromDatabase(list, 7);
    cells[0][8] = 5;  // row 5 of a 3-row model
    EXPECT_THROW(back.ApplyCellRecords(cells), std::invalid_argument);
}

TEST(DredgeHeadModel, HeaderRecordsWithBadCountsLeaveTheModelReset)
{
    CDredgeHeadModel m = Sample();
    CDredgeHeadModel::Record header;
    m.FillHeaderRecord(header, 1);
    // The last pair asks for 10,000,000,000 cells, more than a 32-bit integer can hold, so a plain
    // int product would not catch it.
    for (auto [rows, columns] : {std::pair{-3, 5}, {3, -1}, {0, 5}, {100000, 100000}}) {
        auto damaged = header;
        std::memcpy(damaged.data() + 8, &rows, 4);
        std::memcpy(damaged.data() + 12, &columns, 4);
        // Starting from a filled model shows that a refused header resets it and does not merely
        // leave it alone.
        CDredgeHeadModel back = m;
        back.SetFromHeaderRecord(damaged);
        EXPECT_EQ(back, CDredgeHeadModel{}) << rows << " x " << columns;
    }
    m.name = std::string(40, 'n');
    m.FillHeaderRecord(header, 1);
    CDredgeHeadModel back;
    back.SetFromHeaderRecord(header);
    // The record keeps 31 characters of a name; the rest is cut off.
    EXPECT_EQ(back.name, std::string(31, 'n'));
}
