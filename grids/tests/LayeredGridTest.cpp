/*
 * Exercises CKVEGrid on real files in a temporary directory and judges the outcome from two sides:
 * through the class itself and through a Python script that reads the same file and prints JSON.
 * Data goes from a record into a bin, through the partition cache to the file, and back through
 * the script or another grid object. The script sees just what has reached the disk, so a test
 * that wants the finished file closes the grid or ends its scope first. Tile 32768 starts at the
 * origin, and a tile is 32 bins wide.
 */
#include "grids/CKVEGrid.h"
#include "grids/GridPartitionIterator.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace GridField;

namespace
{
class LayeredGrid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test name keep test programs that run at the same time out of
        // each other's directories.
        dir = fs::temp_directory_path() /
              ("kve_grid_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        path = (dir / "test.grd").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // A grid with bin size 1, origin (1000, 2000) and the layer {0..5}.
    void MakeGrid(CKVEGrid& grid)
    {
        // On failure ASSERT_TRUE leaves just this helper, so the calling test carries on with
        // whatever state the grid has.
        ASSERT_TRUE(grid.Create(path, 1.0, 0));
        ASSERT_TRUE(grid.AddLayer("Depth", {0, 1, 2, 3, 4, 5}));
        ASSERT_TRUE(grid.SetOrigin(1000, 2000));
    }

    // Builds a record for layer 0 from zeros and lets the layer's codec store the mean. The length
    // comes from the layer: 37 bytes for the one MakeGrid adds, which is the size the read buffers
    // below use.
    std::vector<unsigned char> Record(const CKVEGrid& grid, double value)
    {
        std::vector<unsigned char> r(grid.GetRecordLength(0), 0);
        grid.GetLayerCodec(0).SetValue(r.data(), GridValue::Mean, value);
        return r;
    }

    // Runs the script on the file and parses its output. If the command cannot start or prints
    // nothing, the text stays empty and the parse expectation fails, but the test itself
    // continues.
    Json::Value PythonView()
    {
        const std::string cmd = std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR +
                                "/read_layered_grid.py " + path;
        std::string text;
        if (FILE* p = popen(cmd.c_str(), "r"))
        {
            char buf[4096];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, p)) > 0)
                text.append(buf, n);
            pclose(p);
        }
        Json::Value v;
        std::istringstream in(text);
        std::string errors;
        Json::CharReaderBuilder builder;
        EXPECT_TRUE(Json::parseFromStream(builder, in, &v, &errors)) << text;
        return v;
    }

    // Takes the whole file as a snapshot, so that a test can prove that opening and closing a grid
    // changed no byte.
    std::string Bytes() const
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path dir;
    std::string path;
};

TEST_F(LayeredGrid, NewGridIsThreeBlocks)
{
    CKVEGrid grid;
    ASSERT_TRUE(grid.Create(path, 0.5, 0));
    grid.Close();
    // The sizes are part of the file format: the extension begins at byte 248, and the damage test
    // below relies on the geometry block beginning at byte 168.
    EXPECT_EQ(fs::file_size(path), 408u);
    const Json::Value v = PythonView();
    EXPECT_EQ(v["format"].asInt(), 20031124);
    EXPECT_EQ(v["extension_offset"].asInt(), 248);
    EXPECT_EQ(v["extension"][0].asInt(), 168);
    // A grid without layers does not open.
    CKVEGrid reader;
    EXPECT_FALSE(reader.Open(path, true));
}

TEST_F(LayeredGrid, OriginSnapsOnceOnly)
{
    CKVEGrid grid;
    ASSERT_TRUE(grid.Create(path, 0.5, 0));
    // Snapping goes down to a multiple of the bin size, not to the nearest one: -5.2 / 0.5 =
    // -10.4, floored to -11, gives -5.5, where rounding would give -5.0.
    EXPECT_TRUE(grid.SetOrigin(1234.7, -5.2));
    double x = 0, y = 0;
    grid.GetOrigin(x, y);
    EXPECT_EQ(x, 1234.5);
    EXPECT_EQ(y, -5.5);
    // The first successful call fixes the origin; a second one is refused.
    EXPECT_FALSE(grid.SetOrigin(0, 0));
    EXPECT_EQ(grid.GetXOffset(), 0);
}

TEST_F(LayeredGrid, WritesBinsThatAnIndependentReaderSees)
{
    {
        CKVEGrid grid;
        MakeGrid(grid);
        EXPECT_EQ(grid.GetRecordLength(0), 37);
        EXPECT_TRUE(grid.SetBinRecord(0, 0, 32768, 32768, 3, 4, Record(grid, 7.5).data()));
        EXPECT_FALSE(grid.IsEmpty());
        // This tile lies two to the right of the first and one below it, so it needs a second
        // partition and stretches the extent in both directions.
        EXPECT_TRUE(grid.SetBinRecord(0, 0, 32770, 32767, 0, 0, Record(grid, 2).data()));
        EXPECT_TRUE(grid.SetLayer(0, "Depth (m)", 12));
    }
    const Json::Value v = PythonView();
    ASSERT_EQ(v["layers"].size(), 1u);
    EXPECT_EQ(v["layers"][0]["name"].asString(), "Depth (m)");
    EXPECT_EQ(v["layers"][0]["value"].asInt(), 12);
    ASSERT_EQ(v["partitions"].size(), 2u);
    EXPECT_EQ(v["partitions"][0]["bins"].asInt(), 1);
    EXPECT_EQ(v["partitions"][0]["written"].asInt(), 1);
    // The tiles written have T 32768 and 32770 and U 32768 and 32767, so these are the smallest T,
    // the largest T and the smallest U.
    EXPECT_EQ(v["extent"][0].asInt(), 32768);
    EXPECT_EQ(v["extent"][1].asInt(), 32770);
    EXPECT_EQ(v["extent"][2].asInt(), 32767);

    CKVEGrid reader;
    ASSERT_TRUE(reader.Open(path, true));
    std::vector<unsigned char> out(37);
    // Bin (3, 4) of tile (32768, 32768) lies at origin + (3.5, 4.5).
    ASSERT_TRUE(reader.GetBinRecordAtPoint(0, 0, 1003.5, 2004.5, out.data()));
    EXPECT_EQ(reader.GetLayerCodec(0).GetValue(out.data(), GridValue::Mean), 7.5);
    EXPECT_FALSE(reader.GetBinRecordAtPoint(0, 0, 500, 500, out.data()));
    EXPECT_EQ(out[0], 0);
    // The reader was opened with true as its second argument, which makes it read-only, so the
    // write must fail.
    EXPECT_FALSE(reader.SetBinRecord(0, 0, 32768, 32768, 0, 0, out.data()));
}

TEST_F(LayeredGrid, PartitionBlocksStayOneChainAfterFlushing)
{
    {
        CKVEGrid grid;
        MakeGrid(grid);
        for (int t = 0; t < 3; ++t)
            ASSERT_TRUE(
                grid.SetBinRecord(0, 0, 32768 + 5 * t, 32768 - t, 1, 2, Record(grid, t).data()));
    }
    const Json::Value v = PythonView();
    ASSERT_EQ(v["partitions"].size(), 3u);
    ASSERT_EQ(v["chain"].size(), v["partitions"].size());
    for (Json::ArrayIndex k = 0; k < v["partitions"].size(); ++k)
    {
        // Three orders have to agree: the script's partition list, the file offsets in it and the
        // links from block to block.
        EXPECT_EQ(v["chain"][k].asInt64(), v["partitions"][k]["offset"].asInt64()) << k;
        EXPECT_EQ(v["partitions"][k]["written"].asInt(), 1) << k;
    }

    // Files written with every "next" link cleared still read through the directory.
    for (bool broken : {false, true})
    {
        // The intact pass has to come first, because the second pass changes the file for good.
        SCOPED_TRACE(broken ? "links cleared" : "links kept");
        if (broken)
        {
            // The stream's scope ends before the reader opens the file, so the zeros are flushed
            // by then. The link is the first 8 bytes of each partition block.
            std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
            const char zero[8] = {};
            for (const Json::Value& partition : v["partitions"])
                f.seekp(partition["offset"].asInt64()).write(zero, 8);
        }
        CKVEGrid reader;
        ASSERT_TRUE(reader.Open(path, true));
        std::vector<unsigned char> out(37);
        for (int t = 0; t < 3; ++t)
        {
            // For t = 2 the point is (1321.5, 1938.5), or (321.5, -61.5) from the origin. That is
            // 10 tiles right plus 1.5 bins, and 2 tiles down plus 2.5 bins up: bin (1, 2) of tile
            // (32778, 32766), as written.
            ASSERT_TRUE(reader.GetBinRecordAtPoint(0, 0, 1001.5 + 160 * t, 2002.5 - 32 * t,
                                                   out.data()));
            EXPECT_EQ(reader.GetLayerCodec(0).GetValue(out.data(), GridValue::Mean), t);
        }
    }
    // With the links cleared, a walk along the chain ends at its first block.
    EXPECT_EQ(PythonView()["chain"].size(), 1u);
}

TEST_F(LayeredGrid, ThousandAndFirstPartitionStartsADirectoryBlock)
{
    {
        CKVEGrid grid;
        MakeGrid(grid);
        for (int i = 0; i < 1001; ++i)
            ASSERT_TRUE(grid.SetBinRecord(0, 0, 30000 + i, 32768, 0, 0, Record(grid, i).data()));
    }
    const Json::Value v = PythonView();
    // One directory block takes 1000 entries, so index 1000, the tile with T 31000, is the first
    // entry of the second block. The reads below prove that the reader follows on to it.
    EXPECT_EQ(v["directory_blocks"].asInt(), 2);
    ASSERT_EQ(v["partitions"].size(), 1001u);
    EXPECT_EQ(v["partitions"][1000]["T"].asInt(), 31000);
    CKVEGrid reader;
    ASSERT_TRUE(reader.Open(path, true));
    EXPECT_EQ(reader.GetPartitionCount(0, 0), 1001);
    std::vector<unsigned char> out(37);
    ASSERT_TRUE(reader.GetBinRecord(0, 0, 31000, 32768, 0, 0, out.data()));
    EXPECT_EQ(reader.GetLayerCodec(0).GetValue(out.data(), GridValue::Mean), 1000);
}

TEST_F(LayeredGrid, SmallCacheWritesBackWhatItEvicts)
{
    {
        CKVEGrid grid;
        MakeGrid(grid);
        grid.SetCacheProfile(2);
        // A level 5 bin is 64 level 0 bins wide, so steps of 64 in T name five neighbouring tiles
        // at that level.
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(grid.SetBinRecord(0, 5, 32768 + 64 * i, 32768, 1, 1, Record(grid, i).data()));
        EXPECT_EQ(grid.CachedCount(5), 4u);
        // The first one left the cache and is on disk already.
        const Json::Value v = PythonView();
        // The grid is still open here. The fifth partition sits in the cache, so the file shows no
        // bins for it until the grid is destroyed at the end of the scope.
        EXPECT_EQ(v["partitions"][0]["bins"].asInt(), 1);
        EXPECT_EQ(v["partitions"][4]["bins"].asInt(), 0);
    }
    EXPECT_EQ(PythonView()["partitions"][4]["bins"].asInt(), 1);
}

TEST_F(LayeredGrid, TileArithmetic)
{
    CKVEGrid grid;
    MakeGrid(grid);
    int t = 0, u = 0;
    EXPECT_TRUE(grid.PointToTileUnclamped(0, 1000, 2000, t, u));
    EXPECT_EQ(t, 32768);
    EXPECT_EQ(u, 32768);
    // Half a unit left of the origin must floor to tile -1, that is 32767; truncation toward zero
    // would wrongly give 32768.
    grid.PointToTileUnclamped(0, 999.5, 2000, t, u);
    EXPECT_EQ(t, 32767);
    // Tile numbers count in level 0 tiles at every level tested here. A level 2 tile is 32 bins of
    // 4 units, 128 units wide, so its right neighbour is 4 higher.
    grid.PointToTileUnclamped(2, 1000 + 128, 2000, t, u);
    EXPECT_EQ(t, 32772);
    double x = 0, y = 0;
    grid.BinCentre(5, 32768, 32768, 0, 0, x, y);
    EXPECT_EQ(x, 1032);
    EXPECT_EQ(y, 2032);
    int cc = 0, cr = 0;
    // Tile 32769 is one tile past the centre, so the fine column is 32 + 10 = 42, halved to 21;
    // row 7 halves to 3.
    FineToCoarseBin(0, 1, 32769, 32768, 10, 7, cc, cr);
    EXPECT_EQ(cc, 21);
    EXPECT_EQ(cr, 3);
    int ft = 0, fu = 0, fc = 0, fr = 0;
    // Between levels 5 and 4 the ratio is 4, not 2. Column 9 * 4 = 36 is one tile plus 4, and a
    // level 4 tile step is 16, giving 32784. Row 30 * 4 = 120 is three tiles plus 24, giving 32768
    // + 48.
    CoarseToFineBin(5, 4, 32768, 32768, 9, 30, ft, fu, fc, fr);
    EXPECT_EQ(ft, 32784);
    EXPECT_EQ(fu, 32816);
    EXPECT_EQ(fc, 4);
    EXPECT_EQ(fr, 24);
    EXPECT_EQ(CombineCode(0, 3), 14);
    EXPECT_EQ(CombineCode(2, 4), 20);
    EXPECT_EQ(CombineCode(3, 1), 10);
    int vi = 0, op = 0;
    SplitCode(6, 17, vi, op);
    EXPECT_EQ(vi, 1);
    EXPECT_EQ(op, 2);
}

TEST_F(LayeredGrid, RebuildMakesOneCoarsePartitionPerLevel)
{
    CKVEGrid grid;
    MakeGrid(grid);
    auto rec = Record(grid, 3);
    ASSERT_TRUE(grid.SetBinRecord(0, 0, 32768, 32768, 1, 1, rec.data()));

    // Counts the calls and can ask the rebuild to stop by returning false.
    struct Sink : IGridRebuildProgress
    {
        int calls = 0;
        bool cancel = false;
        bool Progress(double, const std::string&, const std::string&) override
        {
            ++calls;
            return !cancel;
        }
    } sink;
    CRealRectPosUp all;
    ASSERT_TRUE(grid.RebuildLevels(0, all, sink));
    EXPECT_EQ(sink.calls, 5);
    for (int level = 1; level <= 5; ++level)
        EXPECT_EQ(grid.GetPartitionCount(0, level), 1) << level;
    std::vector<unsigned char> out(37);
    // Fine bin (1, 1) falls into coarse bin (0, 0). The mean stays 3 because the three empty
    // neighbours take no part; counting them as zeros would give 0.75.
    ASSERT_TRUE(grid.GetBinRecord(0, 1, 32768, 32768, 0, 0, out.data()));
    EXPECT_EQ(grid.GetLayerCodec(0).GetValue(out.data(), GridValue::Mean), 3);

    // Emptying level 0 clears the coarse bins without new partitions.
    std::vector<unsigned char> empty(37, 0);
    ASSERT_TRUE(grid.SetBinRecord(0, 0, 32768, 32768, 1, 1, empty.data()));
    ASSERT_TRUE(grid.RebuildLevels(0, all, sink));
    ASSERT_TRUE(grid.GetBinRecord(0, 5, 32768, 32768, 0, 0, out.data()));
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(grid.GetPartitionCount(0, 5), 1);

    // A fresh sink is needed, since the first one has kept counting through both rebuilds.
    Sink cancelling;
    cancelling.cancel = true;
    EXPECT_FALSE(grid.RebuildLevels(0, all, cancelling));
    EXPECT_EQ(cancelling.calls, 1);
}

TEST_F(LayeredGrid, DamagedFilesAreRefusedAndLeftAlone)
{
    {
        CKVEGrid grid;
        MakeGrid(grid);
        ASSERT_TRUE(grid.SetBinRecord(0, 0, 32768, 32768, 1, 1, Record(grid, 3).data()));
    }
    const Json::Value v = PythonView();
    // The offset must be read while the file is still intact; every later change to the block is
    // placed relative to it.
    const std::int64_t block = v["partitions"][0]["offset"].asInt64();

    // A partition block that is not one: no partition, no write, no crash.
    std::string bytes = Bytes();
    bytes[block + 16] = 9;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    {
        CKVEGrid grid;
        // Opening succeeds even for writing, because the damage lies in a partition block and
        // shows up when a bin in it is read.
        ASSERT_TRUE(grid.Open(path, false));
        std::vector<unsigned char> out(37);
        EXPECT_FALSE(grid.GetBinRecord(0, 0, 32768, 32768, 1, 1, out.data()));
    }
    EXPECT_EQ(Bytes(), bytes);

    // Bins cut short after a good block header fail the open and are never
    // written back as zeros.
    bytes[block + 16] = 3;
    // This keeps the 40-byte block header and 100 bytes of bins. The header byte was put back
    // first, so the missing bins alone must cause the failure.
    bytes.resize(block + 40 + 100);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    {
        CKVEGrid grid;
        ASSERT_TRUE(grid.Open(path, false));
        std::vector<unsigned char> out(37);
        EXPECT_FALSE(grid.GetBinRecord(0, 0, 32768, 32768, 1, 1, out.data()));
    }
    EXPECT_EQ(Bytes(), bytes);

    // A geometry block of another kind makes the file unreadable.
    bytes[168 + 20] = 0;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    CKVEGrid grid;
    EXPECT_FALSE(grid.Open(path, true));
    EXPECT_EQ(grid.GetLastError(), path + ": not a layered grid file, or its header is damaged");
    EXPECT_EQ(Bytes(), bytes);

    EXPECT_FALSE(grid.Open((dir / "missing.grd").string(), true));
    EXPECT_EQ(grid.GetLastError(), (dir / "missing.grd").string() + ": no such grid file");
}

TEST_F(LayeredGrid, OneWriterManyReadersAcrossProcesses)
{
    CKVEGrid writer;
    MakeGrid(writer);
    ASSERT_TRUE(writer.SetBinRecord(0, 0, 32768, 32768, 0, 0, Record(writer, 1).data()));
    // Puts the partition on disk while the writer stays open, so the next checks meet a grid that
    // is readable but still held for writing.
    writer.FlushCache();

    CKVEGrid second;
    // The refusal also holds between two objects in one process, so the lock cannot be one that
    // works merely between processes.
    EXPECT_FALSE(second.Open(path, false)); // one writer at a time
    EXPECT_EQ(second.GetLastError(), path + ": another program writes the grid");
    EXPECT_FALSE(CanOpenForWriting(path));

    CKVEGrid reader;
    ASSERT_TRUE(reader.Open(path, true));
    // Refresh reports what it found: 1 here with nothing new, 3 after partitions were added and 4
    // after a layer was added.
    EXPECT_EQ(reader.Refresh(), 1);

    // Another process appends ten partitions to the file while this one reads.
    writer.Close();
    // The writer is closed before the fork; otherwise the child's open for writing would be
    // refused.
    const pid_t child = fork();
    if (child == 0)
    {
        CKVEGrid w;
        bool ok = w.Open(path, false);
        for (int i = 1; ok && i <= 10; ++i)
        {
            std::vector<unsigned char> r(37, 0);
            w.GetLayerCodec(0).SetValue(r.data(), GridValue::Mean, i);
            ok = w.SetBinRecord(0, 0, 32768 + i, 32768, 0, 0, r.data());
        }
        // _exit runs no destructors, so the child must close the grid itself to get its partitions
        // written. It must not return into the test framework either, because its TearDown would
        // delete the directory the parent still reads. The exit status carries the result, as a
        // failed expectation in the child would not reach the parent.
        w.Close();
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(reader.Refresh(), 3);
    EXPECT_EQ(reader.GetPartitionCount(0, 0), 11);
    std::vector<unsigned char> out(37);
    ASSERT_TRUE(reader.GetBinRecord(0, 0, 32778, 32768, 0, 0, out.data()));
    EXPECT_EQ(reader.GetLayerCodec(0).GetValue(out.data(), GridValue::Mean), 10);

    {
        CKVEGrid w;
        ASSERT_TRUE(w.Open(path, false));
        ASSERT_TRUE(w.AddLayer("Second", {0, 2}));
    }
    EXPECT_EQ(reader.Refresh(), 4);
    EXPECT_EQ(reader.GetLayerCount(), 2);
}

TEST_F(LayeredGrid, IteratorWalksTilesOfAnArea)
{
    CKVEGrid grid;
    MakeGrid(grid);
    // Level 2 tiles are 4 level 0 tiles wide, so the steps of 4 make a gapless block of 3 by 2
    // tiles.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            ASSERT_TRUE(grid.SetBinRecord(0, 2, 32768 + 4 * i, 32768 + 4 * j, 0, 0,
                                          Record(grid, 1).data()));
    // The extent covers level 0 only; widen it with one level-0 bin.
    ASSERT_TRUE(grid.SetBinRecord(0, 0, 32768 + 11, 32768 + 7, 0, 0, Record(grid, 1).data()));
    CKVEGridPartitionIterator it(grid);
    CRealRectPosUp area;
    // With tiles 128 units wide, the offsets 1 to 383 touch columns 0 to 2 and the offsets 1 to
    // 255 touch rows 0 and 1, which makes 6 tiles.
    area.Set(1000 + 1, 2000 + 255, 1000 + 383, 2000 + 1);
    ASSERT_TRUE(it.Begin(0, 2, area));
    EXPECT_EQ(it.Count(), 6);
    int n = 0;
    for (CKVEGridPartition* p = it.First(); p; p = it.Next())
        ++n;
    EXPECT_EQ(n, 6);
    CKVEGridPartitionIterator bad(grid);
    // Layer 3 does not exist. After a failed Begin, First returns null, so a loop like the one
    // above would simply not run.
    EXPECT_FALSE(bad.Begin(3, 0, area));
    EXPECT_EQ(bad.First(), nullptr);
}

} // namespace
