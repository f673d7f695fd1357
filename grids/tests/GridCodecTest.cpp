/*
 * Drives the grid record codec and the sparse index matrix directly in memory, with no grid file.
 * A layout chosen through SetLayout fixes where each field lies in a record, and the tests then
 * fill raw buffers, or a codec's own buffer after Resize, and read derived values back. The
 * merging tests copy a codec that already has its layout, give the copy a one-record buffer and
 * combine child records into it. Expected results are small enough to work out by hand.
 */
#include "grids/GridCodec.h"
#include "grids/GridSparseMatrix.h"

#include <gtest/gtest.h>

#include <vector>

using namespace GridField;

namespace
{
std::vector<std::int32_t> Full() { return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}; }

TEST(GridCodec, Layouts)
{
    CKVEGridCodec c;
    // Flags takes 1 byte, Count 4 and each of the four doubles 8: 1 + 4 + 32 = 37. The layout {0,
    // 2} below is 1 + 8 = 9.
    EXPECT_TRUE(c.SetLayout("depth", {0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(c.GetRecordLength(), 37);
    EXPECT_TRUE(c.SetLayout("plain", {0, 2}));
    EXPECT_EQ(c.GetRecordLength(), 9);
    unsigned char rec[9] = {};
    c.PutByte(rec, Flags, 1);
    c.PutDouble(rec, Sum, 4.5);
    EXPECT_EQ(c.GetValue(rec, GridValue::Mean), 4.5); // no Count: Sum is the value
    EXPECT_EQ(c.GetValue(rec, GridValue::Count), 1);
    // A refused layout does not keep the one before it: the 9-byte layout is gone, the length is 0
    // and even Flags is absent.
    EXPECT_FALSE(c.SetLayout("bad", {0, 12}));
    EXPECT_EQ(c.GetRecordLength(), 0);
    EXPECT_FALSE(c.Has(Flags));
}

TEST(GridCodec, ValuesAndNames)
{
    CKVEGridCodec c;
    c.SetLayout("d", {0, 1, 2, 3, 4, 5, 10, 11});
    std::vector<unsigned char> rec(c.GetRecordLength(), 0);
    // A stored Count of zero reads as 1.
    EXPECT_EQ(c.GetValue(rec.data(), GridValue::Count), 1);
    c.SetValue(rec.data(), GridValue::Mean, 3);
    EXPECT_EQ(c.GetValue(rec.data(), GridValue::Sd95), 0); // one value: no deviation
    // Three values 1, 2, 3: sample deviation 1.
    c.PutInt32(rec.data(), Count, 3);
    // The variance is (14 - 6 * 6 / 3) / (3 - 1) = 1, so Sd95 is the bare factor 1.96 in full
    // precision.
    c.PutDouble(rec.data(), Sum, 6);
    c.PutDouble(rec.data(), SumSq, 14);
    EXPECT_NEAR(c.GetValue(rec.data(), GridValue::Sd95), 1.959963984535437, 1e-15);
    EXPECT_EQ(c.GetValue(rec.data(), GridValue::Mean), 2);
    // Quality is one byte: 300.7 loses its fraction and wraps, 300 - 256 = 44.
    c.SetValue(rec.data(), GridValue::Quality, 300.7);
    EXPECT_EQ(c.GetValue(rec.data(), GridValue::Quality), 44);
    const std::pair<int, const char*> names[] = {{0, "Mean"},  {1, "Deepest"}, {2, "Shallowest"},
                                                 {3, "Count"}, {4, "SD(95%)"}, {8, "Quality"},
                                                 {5, ""},      {7, ""},        {9, ""},
                                                 {-1, ""}};
    for (auto [type, name] : names)
        EXPECT_EQ(GetGridValueTypeName(type), name) << type;
}

// The set children are averaged together, not pair by pair: 1, 2 and 3 give 2, where averaging 1
// and 2 first and then 3 would give 2.25. A value of 0 leaves that child's Flags at 0, so it is
// not counted.
TEST(GridCodec, AggregateWithoutCountAverages)
{
    CKVEGridCodec c;
    c.SetLayout("v", {0, 2});
    auto run = [&](std::vector<double> values) {
        std::vector<unsigned char> kids(4 * 9, 0);
        for (std::size_t k = 0; k < values.size(); ++k)
            if (values[k] != 0)
            {
                c.PutByte(kids.data() + 9 * k, Flags, 1);
                c.PutDouble(kids.data() + 9 * k, Sum, values[k]);
            }
        CKVEGridCodec out = c;
        out.Resize(1);
        out.Aggregate(kids.data(), 2);
        double sum = 0;
        out.GetOwnDouble(Sum, sum);
        return sum;
    };
    EXPECT_EQ(run({1, 2, 3, 0}), 2);
    EXPECT_EQ(run({1, 0, 0, 0}), 1);
}

TEST(GridCodec, AggregatePositionsAndPrecedence)
{
    CKVEGridCodec c;
    c.SetLayout("d", Full());
    const int L = c.GetRecordLength();
    std::vector<unsigned char> kids(4 * L, 0);
    for (int k = 0; k < 4; ++k)
        c.SetValue(kids.data() + L * k, GridValue::Mean, 10 + k);
    // Child 3 lies at column 1, row 1 of the 2 x 2 block, and its position bytes are fractions of
    // its own bin in 256ths. In the parent they become 128 + 100 / 2 = 178 and 128 + 50 / 2 = 153.
    c.PutDouble(kids.data() + 3 * L, Min, 1);
    c.PutByte(kids.data() + 3 * L, MinPosX, 100);
    c.PutByte(kids.data() + 3 * L, MinPosY, 50);
    CKVEGridCodec out = c;
    out.Resize(1);
    out.Aggregate(kids.data(), 2);
    std::uint8_t px = 0, py = 0;
    out.GetOwnByte(MinPosX, px);
    out.GetOwnByte(MinPosY, py);
    EXPECT_EQ(px, 178);
    EXPECT_EQ(py, 153);
    EXPECT_EQ(out.GetValue(out.Buffer(), GridValue::Count), 4);

    std::uint8_t x = 255, y = 255;
    // Child 6 of a 4 x 4 block is column 2, row 1: (2 * 256 + 255) / 4 = 191 and (256 + 255) / 4 =
    // 127, rounded down, so the result still fits a byte.
    CKVEGridCodec::RemapPosition(6, 4, x, y);
    EXPECT_EQ(x, 191);
    EXPECT_EQ(y, 127);

    // A measured child replaces a derived bin; a derived one leaves a measured bin alone.
    CKVEGridCodec d = c;
    d.Resize(1);
    d.SetValue(d.Buffer(), GridValue::Mean, 5);
    // Flag 4 here and flag 8 below both mark a derived bin. The measured 10 replaces the 5
    // outright, where a mean of the two would be 7.5.
    d.PutOwnByte(Flags, 1 | 4);
    d.Merge(kids.data(), 0, 2);
    EXPECT_EQ(d.GetValue(d.Buffer(), GridValue::Mean), 10);
    std::vector<unsigned char> derived(L);
    c.SetValue(derived.data(), GridValue::Mean, 99);
    c.PutByte(derived.data(), Flags, 1 | 8);
    d.Merge(derived.data(), 1, 2);
    EXPECT_EQ(d.GetValue(d.Buffer(), GridValue::Mean), 10);
}

// The incoming record has the higher quality, 7 against 3, but the lower key, 1 against 5, so the
// 3 stays. The key affects only the quality: both values still enter the count.
TEST(GridCodec, QualityKeyDecidesQuality)
{
    CKVEGridCodec c;
    c.SetLayout("q", {0, 1, 2, 10, 11});
    const int L = c.GetRecordLength();
    std::vector<unsigned char> s(L);
    c.SetValue(s.data(), GridValue::Mean, 1);
    c.PutByte(s.data(), Quality, 7);
    c.PutDouble(s.data(), QualityKey, 1);
    CKVEGridCodec d = c;
    d.Resize(1);
    d.SetValue(d.Buffer(), GridValue::Mean, 2);
    d.PutOwnByte(Quality, 3);
    d.PutOwnDouble(QualityKey, 5);
    d.Merge(s.data(), 0, 2);
    EXPECT_EQ(d.GetValue(d.Buffer(), GridValue::Quality), 3);
    EXPECT_EQ(d.GetValue(d.Buffer(), GridValue::Count), 2);
}

TEST(GridCodec, ConvertMergeFromAndThin)
{
    CKVEGridCodec src, dst;
    src.SetLayout("s", {0, 1, 2, 3});
    dst.SetLayout("d", {0, 2, 4, 5, 6, 7, 8, 9});
    src.Resize(1);
    dst.Resize(1);
    src.PutOwnByte(Flags, 1);
    src.PutOwnInt32(Count, 4);
    src.PutOwnDouble(Sum, 8);
    // The source has no Min, so the target's Min is filled from the converted mean, 8 / 4 * 10 =
    // 20.
    dst.Convert(src, 0x7F, 10);
    double sum = 0, mn = 0;
    dst.GetOwnDouble(Sum, sum);
    dst.GetOwnDouble(Min, mn);
    EXPECT_EQ(sum, 20); // mean 2 times the factor, no Count here
    EXPECT_EQ(mn, 20);
    dst.MergeFrom(src, 0x7F, 1);
    dst.GetOwnDouble(Sum, sum);
    EXPECT_EQ(sum, 11); // (20 + 2) / 2: without a count the values are averaged
    dst.GetOwnDouble(Min, mn);
    EXPECT_EQ(mn, 2);

    CKVEGridCodec thin;
    thin.SetLayout("t", {0, 1, 2, 3, 4, 5});
    thin.Resize(1);
    thin.SetValue(thin.Buffer(), GridValue::Mean, 0);
    thin.PutOwnInt32(Count, 10);
    thin.PutOwnDouble(Sum, 50);
    // Ten values of mean 5 and deviation 2: 10 * 25 for the mean plus (10 - 1) * 4 for the spread.
    thin.PutOwnDouble(SumSq, 250 + 9 * 4);
    thin.Thin(0); // a zero divisor thins nothing and does not divide by zero
    EXPECT_EQ(thin.GetValue(thin.Buffer(), GridValue::Count), 10);
    // Thinning lowers the count but keeps mean and deviation, so SumSq cannot just be divided: 286
    // / 5 = 57.2 would give a deviation of about 2.68, while two values with deviation 2 need 2 *
    // 25 + 4 = 54.
    thin.Thin(5);
    EXPECT_EQ(thin.GetValue(thin.Buffer(), GridValue::Count), 2);
    EXPECT_EQ(thin.GetValue(thin.Buffer(), GridValue::Mean), 5);
    EXPECT_NEAR(thin.GetValue(thin.Buffer(), GridValue::Sd95) / 1.959963984535437, 2, 1e-12);
}

TEST(GridSparseMatrix, LevelGeometry)
{
    struct Row
    {
        int size, branch, leaf;
        // Each shift is the number of index bits resolved below that level. For 8192, 13 bits, the
        // leaf takes 4 and each branch 3, hence 10, 7, 4, 0; three branch widths times the leaf
        // width give the size back, 8 * 8 * 8 * 16.
        int shifts[4];
    } table[] = {{65536, 16, 16, {12, 8, 4, 0}}, {32768, 16, 8, {11, 7, 3, 0}},
                 {16384, 16, 4, {10, 6, 2, 0}},  {8192, 8, 16, {10, 7, 4, 0}},
                 {4096, 8, 8, {9, 6, 3, 0}},     {1024, 8, 2, {7, 4, 1, 0}}};
    for (const auto& row : table)
    {
        CKVEGridSparseMatrix m;
        ASSERT_TRUE(m.Configure(row.size, row.size, 4, -1)) << row.size;
        EXPECT_EQ(m.BranchX(), row.branch) << row.size;
        EXPECT_EQ(m.LeafWidth(), row.leaf) << row.size;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(m.ShiftX(i), row.shifts[i]) << row.size << " level " << i;
    }
    CKVEGridSparseMatrix small;
    // An index of 8 has only 3 bits, too few to split over four levels.
    EXPECT_FALSE(small.Configure(8, 8, 4, -1));
}

TEST(GridSparseMatrix, SetGetAndCount)
{
    CKVEGridSparseMatrix m;
    ASSERT_TRUE(m.Configure(65536, 65536, 4, -1));
    EXPECT_EQ(m.Get(300, 7), -1);
    ASSERT_TRUE(m.Set(300, 7, 5));
    EXPECT_EQ(m.Get(300, 7), 5);
    // Index 301 shares the 16-wide leaf 288 to 303 with 300, so this reads an untouched cell
    // beside a set one; it must hold the empty value given to Configure, not 0.
    EXPECT_EQ(m.Get(301, 7), -1);
    EXPECT_EQ(m.GetSetCount(), 1);
    // Storing the empty value is how a cell is cleared, and the count goes down with it.
    m.Set(300, 7, -1);
    EXPECT_EQ(m.GetSetCount(), 0);
    // 65535 is the last index. One past it reads as empty, while writing there is refused.
    EXPECT_EQ(m.Get(65536, 0), -1);
    EXPECT_FALSE(m.Set(65536, 0, 1));
}

} // namespace
