// Layered grids written and read back by their own readers: partitions
// passed through the stream form after the cache evicted them, and header
// values that the writer refuses exactly when the reader would.

#include "grids/CKVEGrid.h"
#include "grids/GridPartition.h"
#include "grids/GridPartitionTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <tuple>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace GridField;

namespace
{

// Gives each test a directory of its own, named by process id and test name, so that concurrent
// runs do not meet in the same files. The path is only a name after SetUp: each test creates the
// file itself.
class LayeredGridRoundTrip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() /
              ("kve_grid_rt_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        path = (dir / "test.grd").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    // The whole file as raw bytes, used both to show that a file was not touched and to make a
    // damaged copy.
    std::string Bytes(const std::string& file) const
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
    std::string path;
};

using TileKey = std::tuple<int, int, int, int>; // layer, level, column, row

// Builds a record with the layer's own codec, since layers differ in layout: 37 bytes for the
// first layer of the stream test, 9 for the second. The buffer starts zeroed, so it holds nothing
// but the one value.
std::vector<unsigned char> Record(const CKVEGrid& grid, int layer, double value)
{
    std::vector<unsigned char> r(grid.GetRecordLength(layer), 0);
    grid.GetLayerCodec(layer).SetValue(r.data(), GridValue::Mean, value);
    return r;
}

} // namespace

TEST_F(LayeredGridRoundTrip, EvictedPartitionsPassThroughTheStreamWithTheirBins)
{
    CKVEGrid grid;
    ASSERT_TRUE(grid.Create(path, 0.5, 0));
    ASSERT_TRUE(grid.AddLayer("Depth", {0, 1, 2, 3, 4, 5}));
    ASSERT_TRUE(grid.AddLayer("Counts", {0, 2}));
    ASSERT_TRUE(grid.SetOrigin(1000, 2000));
    grid.SetCacheProfile(2); // 128 partitions at level 0, 4 at level 5
    std::map<TileKey, int> written;
    // 140 partitions, twelve to a row, overflow the 128 places by 12. Each has one set bin whose
    // place and value follow from i: i = 33 goes to column 32768 + 9, row 32768 + 2, bin (1, 30),
    // value 33.5.
    for (int i = 0; i < 140; ++i)
    {
        const int column = 32768 + i % 12, row = 32768 + i / 12;
        ASSERT_TRUE(grid.SetBinRecord(0, 0, column, row, i % 32, 31 - i % 32, Record(grid, 0, i + 0.5).data()));
        written[{0, 0, column, row}] = i;
    }
    // Six partitions of the second layer at level 5 overflow its 4 places by 2. The layers use
    // different levels, so neither pushes out partitions of the other.
    for (int i = 0; i < 6; ++i)
    {
        const int column = 32768 + 64 * i;
        ASSERT_TRUE(grid.SetBinRecord(1, 5, column, 32768, 2, 3, Record(grid, 1, 1000 + i).data()));
        written[{1, 5, column, 32768}] = i;
    }
    ASSERT_EQ(grid.CachedCount(0), 128u);
    ASSERT_EQ(grid.CachedCount(5), 4u);

    // Each partition, evicted or cached, written to the stream.
    std::ostringstream out;
    int evicted = 0;
    for (int layer = 0; layer < 2; ++layer)
        for (CKVEGridPartition* p = grid.Table(layer)->First(); p; p = grid.Table(layer)->Next())
        {
            // Taken before any write, because the write with the grid's file has to load the bins
            // of an evicted partition for a moment.
            const bool wasEvicted = !p->HasBins();
            if (wasEvicted)
            {
                ++evicted;
                std::ostringstream refused;
                EXPECT_FALSE(WritePartition(refused, *p)) << "a partition without bins";
                // The refusal must come before the first byte goes out, or a partial partition
                // would spoil a stream that holds several in a row.
                EXPECT_TRUE(refused.str().empty());
            }
            ASSERT_TRUE(WritePartition(out, *p, grid.File()));
            EXPECT_EQ(p->HasBins(), !wasEvicted) << "an evicted partition is closed again";
        }
    EXPECT_EQ(evicted, 12 + 2);
    EXPECT_EQ(grid.CachedCount(0), 128u) << "writing left the cache as it was";

    std::istringstream in(out.str());
    std::vector<CKVEGridPartition> list;
    ASSERT_TRUE(ReadPartitions(in, list));
    ASSERT_EQ(list.size(), written.size());
    std::map<TileKey, int> seen;
    for (const CKVEGridPartition& p : list)
    {
        const GridPartitionDescriptor& d = p.Descriptor();
        const TileKey key{d.layer, d.level, d.tileColumn, d.tileRow};
        ASSERT_TRUE(written.count(key)) << d.tileColumn << " " << d.tileRow;
        // Together with the equal sizes checked above, seen matching written at the end proves
        // that each partition arrived exactly once: a duplicate would leave another key missing.
        seen[key] = written[key];
        const CKVEGridPartition* inGrid = grid.Table(d.layer)->Find(d.level, d.tileColumn, d.tileRow);
        ASSERT_NE(inGrid, nullptr);
        const GridPartitionDescriptor& stored = inGrid->Descriptor();
        EXPECT_EQ(d.lowestX, stored.lowestX);
        EXPECT_EQ(d.highestY, stored.highestY);
        EXPECT_EQ(d.binSize, stored.binSize);
        EXPECT_EQ(d.recordLength, grid.GetRecordLength(d.layer));
        // Every bin equals what the grid reads from its file.
        std::vector<unsigned char> row(32 * static_cast<std::size_t>(d.recordLength));
        // The grid is asked row by row, which also brings evicted partitions back from the file.
        // Bins lie row after row, so row r starts at r * 32 records; the row buffer is sized per
        // partition because the record length differs by layer.
        for (int r = 0; r < 32; ++r)
        {
            ASSERT_TRUE(grid.GetBinRecords(d.layer, d.level, d.tileColumn, d.tileRow, 0, r, row.data(), 32));
            EXPECT_TRUE(std::equal(row.begin(), row.end(), p.Bins().begin() + r * row.size()))
                << d.tileColumn << " " << d.tileRow << " row " << r;
        }
        // The one bin set carries its value.
        const int i = written[key];
        // Undoes the placement used when writing, to catch a case the comparison above cannot:
        // grid and stream agreeing on the same wrong bins.
        const int c = d.layer == 0 ? i % 32 : 2, r = d.layer == 0 ? 31 - i % 32 : 3;
        const unsigned char* bin = p.Bins().data() + (c + 32 * r) * d.recordLength;
        EXPECT_EQ(grid.GetLayerCodec(d.layer).GetValue(bin, GridValue::Mean),
                  d.layer == 0 ? i + 0.5 : 1000 + i);
    }
    EXPECT_EQ(seen, written);
}

TEST_F(LayeredGridRoundTrip, WriterRefusesTheHeaderValuesTheReaderRefuses)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::ofstream(path, std::ios::binary) << "precious";
    // 1e-310 is positive and finite but below the smallest normal double, about 2.2e-308, and is
    // refused as well; 1e-300, used further down, is accepted. The check has to run before the
    // file is opened for writing, or the old content would be lost.
    for (double binSize : {0.0, -1.0, -0.0, nan, inf, -inf, 1e-310})
    {
        CKVEGrid grid;
        EXPECT_FALSE(grid.Create(path, binSize, 0)) << binSize;
        EXPECT_NE(grid.GetLastError().find(path + ": the bin size"), std::string::npos) << grid.GetLastError();
        EXPECT_FALSE(grid.IsOpen());
        EXPECT_EQ(Bytes(path), "precious") << "the file is left alone";
    }

    // A file whose stored bin size is 0 is refused by the reader with the
    // same text that the writer gives.
    const std::string good = (dir / "good.grd").string();
    {
        CKVEGrid grid;
        ASSERT_TRUE(grid.Create(good, 2.0, 0));
        ASSERT_TRUE(grid.AddLayer("Depth", {0, 1}));
    }
    std::string bytes = Bytes(good);
    const double zero = 0.0;
    // The eight bytes at offset 216 hold the bin size. They are overwritten in place, so the file
    // keeps its length and the bin size is the only thing wrong with it.
    bytes.replace(168 + 48, 8, reinterpret_cast<const char*>(&zero), 8);
    const std::string damaged = (dir / "zero.grd").string();
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the reader opens the file.
    std::ofstream(damaged, std::ios::binary) << bytes;
    CKVEGrid reader, writer;
    EXPECT_FALSE(reader.Open(damaged, true));
    // Both calls get the same path because the message begins with it; otherwise the texts could
    // not be equal.
    EXPECT_FALSE(writer.Create(damaged, 0.0, 0));
    EXPECT_EQ(reader.GetLastError(), damaged + ": the bin size 0 is not a positive number");
    EXPECT_EQ(writer.GetLastError(), reader.GetLastError());

    // Origins that are not finite, given or made so by snapping, are
    // refused and leave the origin unset, so a good one can still be set.
    struct Origin
    {
        double binSize, x, y;
        bool snap;
    };
    // In the fourth row both inputs are finite, but snapping divides 1e300 by 1e-300 and overflows
    // to infinity. The last row is accepted only because it is not snapped: 1e308 / 0.5 would
    // overflow too.
    const Origin origins[] = {{1.0, nan, 0, true},  {1.0, 0, inf, false}, {1.0, -inf, 0, false},
                              {1e-300, 1e300, 0, true}, {0.5, 1e308, 1e308, false}};
    for (const Origin& o : origins)
    {
        CKVEGrid grid;
        ASSERT_TRUE(grid.Create(path, o.binSize, 0));
        ASSERT_TRUE(grid.AddLayer("Depth", {0, 1}));
        const bool accepted = grid.SetOriginExact(o.x, o.y, o.snap);
        // Repeats the snapping, down to a multiple of the bin size, so that the expected answer
        // comes from the value that would be stored and not from the one given.
        const double x = o.snap ? std::floor(o.x / o.binSize) * o.binSize : o.x;
        const double y = o.snap ? std::floor(o.y / o.binSize) * o.binSize : o.y;
        if (!std::isfinite(x) || !std::isfinite(y))
        {
            EXPECT_FALSE(accepted) << o.x << " " << o.y;
            EXPECT_NE(grid.GetLastError().find("the origin"), std::string::npos) << grid.GetLastError();
            EXPECT_FALSE(grid.IsOriginSet());
            EXPECT_TRUE(grid.SetOrigin(10, 20));
        }
        else
        {
            EXPECT_TRUE(accepted);
        }
        // Closed before the second grid opens the same path. The next round creates its grid over
        // this file again.
        grid.Close(true);
        // Whatever the writer accepted opens again.
        CKVEGrid again;
        EXPECT_TRUE(again.Open(path, true)) << again.GetLastError();
    }
}
