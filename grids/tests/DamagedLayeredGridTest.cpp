// Damaged copies of a good layered grid file, opened read-only and for
// writing and then read through every reading path: none may crash, throw,
// allocate beyond what the file holds, or change a byte of the file.
#include "grids/CKVEGrid.h"
#include "grids/GridPartitionIterator.h"

#include "core/LittleEndian.h"
#include "core/tests/MutationSupport.h"
#include "geometry/CRealRect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace GridFormat;

namespace
{
// Builds a small good grid through the writer, damages copies of its bytes in memory, puts each
// copy back at the same path and drives CKVEGrid over it. Check is the common path: it opens the
// copy read-only and then for writing, runs ReadEverything, and compares the largest allocation
// and the file's bytes with what is allowed. Offsets of the damage come from the good bytes,
// partly as fixed positions and partly by following its directory. The last test works on
// partition streams in memory instead of files.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // Opening at the end makes tellg the file size. A failed open gives -1, which the max turns
    // into an empty string instead of a huge length.
    std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// The temporary stream is destroyed at the end of the statement, so the bytes are flushed and the
// file closed before a grid opens it. Truncating keeps the same file on disk, which
// RefreshOverDamagedFiles relies on.
void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class DamagedLayeredGrid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id separates test processes running side by side, and the counter separates
        // the tests within one process.
        static std::atomic<int> counter{0};
        dir = fs::temp_directory_path() /
              ("kve_damaged_grid_" + std::to_string(getpid()) + "_" + std::to_string(++counter));
        fs::create_directories(dir);
        path = (dir / "g.grd").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // Two layers of short records, a few level-0 tiles and their coarser
    // levels: every block kind the reader follows.
    std::string GoodGrid()
    {
        {
            // The inner scope destroys the grid before ReadAll runs, so the bytes returned include
            // what the writer puts out on closing.
            CKVEGrid grid;
            EXPECT_TRUE(grid.Create(path, 2.0, 0));
            EXPECT_TRUE(grid.AddLayer("Depth", {0, 1}));
            EXPECT_TRUE(grid.AddLayer("Other", {0, 10}));
            EXPECT_TRUE(grid.SetOrigin(1000, 2000));
            const unsigned char depth[5] = {1, 3, 0, 0, 0};
            const unsigned char other[2] = {1, 7};
            for (int i = 0; i < 3; ++i)
            {
                // Layer 0 gets tiles (32768, 32768), (32769, 32768) and (32770, 32769), with bins
                // (0, 0), (1, 2) and (2, 4). Other tests depend on these positions, on the value 3
                // in the second byte, and on there being three level-0 tiles.
                EXPECT_TRUE(grid.SetBinRecord(0, 0, 32768 + i, 32768 + i / 2, i, 2 * i, depth));
                EXPECT_TRUE(grid.SetBinRecord(1, 0, 32768 + i, 32768, 5, i, other));
            }
            EXPECT_TRUE(grid.SetBinRecord(0, 3, 32768, 32768, 1, 1, depth));
            EXPECT_TRUE(grid.SetBinRecord(1, 5, 32768, 32768, 0, 0, other));
        }
        return ReadAll(path);
    }

    // The offsets the reader interprets: file header, geometry and extension,
    // layer records, the used directory records and every partition header.
    static std::vector<std::size_t> StructuralOffsets(const std::string& good)
    {
        // Holds single byte positions, not fields, so a random pick from it can land in the middle
        // of a number.
        std::vector<std::size_t> at;
        // Clips at the end of the file, so each position collected can be used as an index into
        // the good bytes.
        auto range = [&](std::size_t from, std::size_t n) {
            for (std::size_t i = from; i < from + n && i < good.size(); ++i)
                at.push_back(i);
        };
        const auto* b = reinterpret_cast<const unsigned char*>(good.data());
        range(0, kFileHeaderSize + kGeometrySize + kExtensionSize);
        range(408, 2 * kLayerRecordSize);
        // The file header holds 32-byte entries from byte 8 on. The directory's offset is at byte
        // 16 of the second entry, file position 56, and the partition count opens the fourth
        // entry, at position 104.
        const auto directory = Kve::GetLE<std::int64_t>(b, 8 + 32 + 16);
        const auto partitions = Kve::GetLE<std::int32_t>(b, 8 + 3 * 32);
        range(static_cast<std::size_t>(directory), 32 + kDirectoryRecordSize * partitions);
        for (int k = 0; k < partitions; ++k)
        {
            // Directory records follow a 32-byte block header. The partition's block offset is 10
            // bytes into its record, so it is not aligned and must be read bytewise through GetLE.
            const auto block = Kve::GetLE<std::int64_t>(b, static_cast<std::size_t>(directory) + 32 +
                                                               kDirectoryRecordSize * k + 10);
            range(static_cast<std::size_t>(block), kPartitionHeaderSize);
        }
        return at;
    }

    // Every reading path of an opened grid; false when something escaped.
    static void ReadEverything(CKVEGrid& grid)
    {
        // Twice the 256 bytes that the record length check below allows, so one record of any
        // accepted layer fits.
        unsigned char record[512];
        std::string name;
        std::int32_t value = 0;
        // Starts at -1 and runs up to the layer count itself, so one index below and one above the
        // valid range go through the same calls.
        for (int layer = -1; layer <= grid.GetLayerCount(); ++layer)
        {
            grid.GetLayerName(layer, name);
            grid.GetLayerValue(layer, value);
            ASSERT_LE(grid.GetRecordLength(layer), 256);
            for (int level = 0; level < 6; ++level)
            {
                grid.GetPartitionCount(layer, level);
                // Descriptors are copied first, so the table walk has ended before the lookups
                // below use the same grid.
                std::vector<GridPartitionDescriptor> found;
                if (CKVEGridPartitionTable* table = grid.Table(layer))
                    for (CKVEGridPartition* p = table->FirstAtLevel(level); p; p = table->NextAtLevel(level))
                        found.push_back(p->Descriptor());
                for (const auto& d : found)
                {
                    grid.GetBinRecord(layer, level, d.tileColumn, d.tileRow, 3, 4, record);
                    grid.GetBinRecords(layer, level, d.tileColumn, d.tileRow, 0, 0, record, 1);
                    // The midpoint comes from the descriptor's own bounds, so damage to the
                    // geometry also reaches the lookup by point.
                    grid.GetBinRecordAtPoint(layer, level, (d.lowestX + d.highestX) / 2,
                                             (d.lowestY + d.highestY) / 2, record);
                    GridPartitionDescriptor out;
                    grid.GetPartitionDescriptor(layer, level, d.tileColumn, d.tileRow, out);
                }
                // A point next to the origin set in GoodGrid, asked even at levels where the table
                // lists no partition.
                grid.GetBinRecordAtPoint(layer, level, 1000.5, 2000.5, record);
                CRealRectPosUp world;
                grid.GetWorldRect(world);
                CKVEGridPartitionIterator it(grid);
                CRealRectPosUp area;
                // The arguments are left, top, right, bottom with y growing upwards; the area
                // surrounds the origin (1000, 2000).
                area.Set(900, 2300, 1300, 1900);
                if (it.Begin(layer, level, area))
                    for (CKVEGridPartition* p = it.First(); p; p = it.Next())
                        p->GetBinRecord(0, 0, record);
            }
        }
        // Comes last, so Refresh meets a grid whose partitions have already been read.
        grid.Refresh();
    }

    // Opens `bytes` both ways and reads it all; the file must stay as it was.
    void Check(const std::string& bytes, const std::string& what)
    {
        // Written once for both modes. The second open can rely on it, because the comparison at
        // the end of the first pass has shown the file unchanged.
        WriteAll(path, bytes);
        for (const bool readOnly : {true, false})
        {
            try
            {
                // The grid lives inside the try block, so it is destroyed before the file is
                // compared and a write made on closing is caught too. A refused open is a valid
                // outcome and simply skips the reading.
                CKVEGrid grid;
                if (grid.Open(path, readOnly))
                    ReadEverything(grid);
                // A failed ASSERT returns from ReadEverything alone, so the caller has to ask for
                // it and stop.
                if (::testing::Test::HasFatalFailure())
                    return;
            }
            catch (const std::exception& e)
            {
                ADD_FAILURE() << what << (readOnly ? " read-only" : " for writing") << ": " << e.what();
            }
            // A flat 4 MiB plus 16 times the input: a file of 30000 bytes may cause a largest
            // allocation of 4674304 bytes. A count taken from damaged bytes and used unchecked
            // would go far past that.
            ASSERT_LE(guard.Largest(), (4u << 20) + 16 * bytes.size()) << what;
            guard.Reset();
            // Compares with == inside ASSERT_TRUE so that a failure does not print two whole
            // binary files.
            ASSERT_TRUE(ReadAll(path) == bytes) << what << ": a reader changed the file";
        }
    }

    fs::path dir;
    std::string path;
    KveTest::AllocationGuard guard;
};

// Single damaged fields that once crashed, threw or overflowed.
TEST_F(DamagedLayeredGrid, FieldsThatOnceBrokeTheReader)
{
    const std::string good = GoodGrid();
    const auto* b = reinterpret_cast<const unsigned char*>(good.data());
    const auto directory = static_cast<std::size_t>(Kve::GetLE<std::int64_t>(b, 8 + 32 + 16));
    const std::size_t firstRecord = directory + 32;
    // value is stored in its lowest width bytes, little-endian, at file position at; opens is the
    // expected result of Open.
    struct Case
    {
        const char* what;
        std::size_t at;
        std::int64_t value;
        int width;
        bool opens;
    };
    const Case cases[] = {
        // A partition block before the start of the file: the seek threw
        // CFileException out of GetBinRecord.
        {"block offset -8", firstRecord + 10, -8, 8, true},
        // Tile extents outside 0..65535 overflowed the world rectangle and
        // the iterator's tile walk.
        {"highest tile column 2^31-1", 168 + 64, 0x7FFFFFFF, 4, false},
        {"lowest tile row -1", 168 + 68, -1, 4, false},
        // Bin sizes no writer makes: tile and bin numbers became NaN.
        {"bin size NaN", 168 + 48, 0x7FF8000000000000, 8, false},
        {"bin size 0", 168 + 48, 0, 8, false},
        {"bin size subnormal", 168 + 48, 1, 8, false},
        {"bin size negative", 168 + 48, static_cast<std::int64_t>(0xBFF0000000000000), 8, false},
    };
    for (const Case& c : cases)
    {
        std::string bytes = good;
        // The cast to unsigned keeps the sign bits as plain bytes: -8 over 8 bytes becomes F8
        // followed by seven FF.
        for (int i = 0; i < c.width; ++i)
            bytes[c.at + i] = static_cast<char>(static_cast<std::uint64_t>(c.value) >> (8 * i));
        WriteAll(path, bytes);
        CKVEGrid grid;
        bool opened = false;
        EXPECT_NO_THROW(opened = grid.Open(path, true)) << c.what;
        EXPECT_EQ(opened, c.opens) << c.what;
        if (opened)
        {
            unsigned char record[8];
            // The case that opens has damaged the first directory record, which belongs to this
            // tile, so its bin must be reported as absent and not read from elsewhere.
            EXPECT_NO_THROW(EXPECT_FALSE(grid.GetBinRecord(0, 0, 32768, 32768, 0, 0, record))) << c.what;
            EXPECT_NO_THROW(ReadEverything(grid)) << c.what;
        }
        grid.Close();
        EXPECT_TRUE(ReadAll(path) == bytes) << c.what;
    }

    // A directory record of the 5-byte layer pointing at a block of the
    // 2-byte layer: the partition took 5 KiB of "bins" from the blocks after
    // it and wrote them back over those blocks.
    {
        const auto* g = reinterpret_cast<const unsigned char*>(good.data());
        // Reads from the good bytes, so it keeps giving the original block positions after the
        // copy has been changed.
        auto blockOf = [&](int k) {
            return Kve::GetLE<std::int64_t>(g, firstRecord + kDirectoryRecordSize * k + 10);
        };
        // In a directory record byte 8 is the level and byte 9 the layer. narrow becomes the first
        // level-0 record of layer 1, wide the record of layer 0 for tile (32768, 32768).
        int narrow = -1, wide = -1;
        for (int k = 0; k < Kve::GetLE<std::int32_t>(g, 8 + 3 * 32); ++k)
        {
            const std::size_t r = firstRecord + kDirectoryRecordSize * k;
            if (g[r + 8] == 0 && g[r + 9] == 1 && narrow < 0)
                narrow = k;
            if (g[r + 8] == 0 && g[r + 9] == 0 && Kve::GetLE<std::int32_t>(g, r) == 32768 &&
                Kve::GetLE<std::int32_t>(g, r + 4) == 32768)
                wide = k;
        }
        ASSERT_GE(narrow, 0);
        ASSERT_GE(wide, 0);
        std::string bytes = good;
        const std::int64_t target = blockOf(narrow);
        for (int i = 0; i < 8; ++i)
            bytes[firstRecord + kDirectoryRecordSize * wide + 10 + i] = static_cast<char>(target >> (8 * i));
        WriteAll(path, bytes);
        {
            CKVEGrid grid;
            ASSERT_TRUE(grid.Open(path, false));
            const unsigned char depth[5] = {1, 9, 0, 0, 0};
            unsigned char record[8];
            EXPECT_FALSE(grid.GetBinRecord(0, 0, 32768, 32768, 0, 2, record));
            // Bin (31, 31) is the last of 1024. With 5-byte records it starts 5115 bytes into the
            // bins, while a block of 2-byte records holds 2048, so a write through the wrong block
            // would land in its neighbours. The result is not checked, as the writer may accept or
            // refuse.
            grid.SetBinRecord(0, 0, 32768, 32768, 31, 31, depth);
        }
        // The writer may add a partition for the tile; the bins of every
        // partition block that was there are as they were.
        const std::string after = ReadAll(path);
        // Must come before the comparisons: compare throws when its start lies past the end of the
        // string.
        ASSERT_GE(after.size(), bytes.size());
        for (int k = 0; k < Kve::GetLE<std::int32_t>(g, 8 + 3 * 32); ++k)
        {
            const auto block = static_cast<std::size_t>(blockOf(k));
            // The size in the block header counts the 32 header bytes, hence size - 32 bytes of
            // bins from block + 32. Positions and sizes come from the good file, so a partition
            // added by the writer is not looked at.
            const auto size = static_cast<std::size_t>(Kve::GetLE<std::int32_t>(g, block + 24));
            EXPECT_TRUE(after.compare(block + 32, size - 32, bytes, block + 32, size - 32) == 0)
                << "the write reached the partition block at " << block;
        }
    }

    // The widest extent a file may hold: 65536 x 65536 tile positions,
    // which overflowed the count of an area's tiles.
    std::string bytes = good;
    // Lowest and highest column, then lowest and highest row. The product 65536 x 65536 is 2^32,
    // one more than a 32-bit unsigned number can hold.
    for (auto [at, value] : {std::pair{168 + 60, 0}, {168 + 64, 65535}, {168 + 68, 0}, {168 + 72, 65535}})
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>(static_cast<std::uint32_t>(value) >> (8 * i));
    WriteAll(path, bytes);
    CKVEGrid grid;
    ASSERT_TRUE(grid.Open(path, true));
    CKVEGridPartitionIterator it(grid);
    CRealRectPosUp area;
    // Reaches far beyond the widest extent on all sides, so the area has to be clipped to it.
    area.Set(-1e9, 1e9, 1e9, -1e9);
    ASSERT_TRUE(it.Begin(0, 0, area));
    // Counts partitions that exist, not tile positions: layer 0 has three at level 0, and walking
    // them below must give the same number.
    EXPECT_EQ(it.Count(), 3);
    int n = 0;
    for (CKVEGridPartition* p = it.First(); p; p = it.Next())
        ++n;
    EXPECT_EQ(n, 3);
}

// Two directory records of one layer naming the same partition block: the
// second tile's writes went into the first tile's bins.
TEST_F(DamagedLayeredGrid, TwoRecordsNamingOneBlockNeverShareIt)
{
    const std::string good = GoodGrid();
    const auto* g = reinterpret_cast<const unsigned char*>(good.data());
    const auto directory = static_cast<std::size_t>(Kve::GetLE<std::int64_t>(g, 8 + 32 + 16));
    const std::size_t firstRecord = directory + 32;
    // Returns the byte position of a level-0 record of layer 0, not its index, or -1 when the tile
    // has none.
    auto recordOf = [&](int column, int row) {
        for (int k = 0; k < Kve::GetLE<std::int32_t>(g, 8 + 3 * 32); ++k)
        {
            const std::size_t r = firstRecord + kDirectoryRecordSize * k;
            if (g[r + 8] == 0 && g[r + 9] == 0 && Kve::GetLE<std::int32_t>(g, r) == column &&
                Kve::GetLE<std::int32_t>(g, r + 4) == row)
                return static_cast<long>(r);
        }
        return -1L;
    };
    const long first = recordOf(32768, 32768), second = recordOf(32769, 32768);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    const std::int64_t block = Kve::GetLE<std::int64_t>(g, first + 10);
    std::string bytes = good;
    // Both records now name the first tile's block; the second tile's own block stays in the file
    // without a record naming it.
    for (int i = 0; i < 8; ++i)
        bytes[second + 10 + i] = static_cast<char>(block >> (8 * i));
    WriteAll(path, bytes);
    {
        CKVEGrid grid;
        ASSERT_TRUE(grid.Open(path, false));
        unsigned char record[5];
        // The first tile keeps its bin; the second has none of its own.
        EXPECT_TRUE(grid.GetBinRecord(0, 0, 32768, 32768, 0, 0, record));
        EXPECT_EQ(record[1], 3);
        // GoodGrid did set this bin, but in the block that the record no longer names.
        EXPECT_FALSE(grid.GetBinRecord(0, 0, 32769, 32768, 1, 2, record));
        const unsigned char depth[5] = {1, 9, 0, 0, 0};
        // Aims at the same bin numbers that hold 3 in the first tile. If the tiles shared a block,
        // the 9 would replace it and the comparison below would fail.
        EXPECT_TRUE(grid.SetBinRecord(0, 0, 32769, 32768, 0, 0, depth));
    }
    const std::string after = ReadAll(path);
    const auto size = static_cast<std::size_t>(Kve::GetLE<std::int32_t>(g, block + 24));
    // The whole block is compared, header included, after the writer has been destroyed.
    EXPECT_TRUE(after.compare(static_cast<std::size_t>(block), size, bytes,
                              static_cast<std::size_t>(block), size) == 0);
}

TEST_F(DamagedLayeredGrid, RandomDamageNeverCrashesThrowsOrWrites)
{
    const std::string good = GoodGrid();
    // Makes sure the good grid really holds partition blocks, so that the damage below has
    // something to hit.
    ASSERT_GT(good.size(), 20000u);
    const std::vector<std::size_t> structure = StructuralOffsets(good);
    // KVE_DAMAGE_SEED and KVE_DAMAGE_ITERATIONS replay or widen the search by hand.
    const char* seed = std::getenv("KVE_DAMAGE_SEED");
    const char* many = std::getenv("KVE_DAMAGE_ITERATIONS");
    // The default seed makes runs repeatable. Each mutation depends on the draws before it, so
    // replaying number i needs the same seed and at least i + 1 iterations.
    KveTest::Mutator mutator(seed ? static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 10)) : 20261217u);
    const int iterations = many ? std::atoi(many) : 700;
    for (int i = 0; i < iterations; ++i)
    {
        std::string bytes = good;
        // Even rounds aim at structure and odd rounds at the whole file, most of which is bins,
        // where a random edit seldom meets a field the reader follows.
        if (i % 2 == 0)
        {
            // Edits inside the blocks the reader follows.
            const std::size_t at = structure[static_cast<std::size_t>(mutator.Below(static_cast<int>(structure.size())))];
            // Takes a window of 16 bytes starting up to 8 before the chosen byte, so the whole
            // number around it is exposed. If the piece comes back with another length, everything
            // after it shifts and later offsets no longer match.
            const std::size_t from = at >= 8 ? at - 8 : 0;
            std::string piece = mutator.Mutate(bytes.substr(from, 16));
            bytes.replace(from, 16, piece);
        }
        else
        {
            bytes = mutator.Mutate(bytes);
        }
        Check(bytes, "mutation " + std::to_string(i));
        if (HasFatalFailure())
            return;
    }
}

TEST_F(DamagedLayeredGrid, HugeCountsAndOffsetsInEveryField)
{
    const std::string good = GoodGrid();
    const auto* b = reinterpret_cast<const unsigned char*>(good.data());
    // (offset, width) of every number the reader interprets.
    std::vector<std::pair<std::size_t, int>> fields = {{0, 4}, {4, 4}};
    // The five numbers of a 32-byte block header; the one at 24 is the block's size.
    auto blockHeader = [&](std::size_t at) {
        for (auto [o, w] : {std::pair{0, 8}, {8, 8}, {16, 4}, {20, 4}, {24, 4}})
            fields.emplace_back(at + o, w);
    };
    // Five entries of 32 bytes fill positions 8 to 167, and the geometry block starts at 168.
    for (std::size_t e = 8; e < 168; e += 32)
        for (auto [o, w] : {std::pair{0, 4}, {4, 4}, {8, 4}, {16, 8}, {24, 8}})
            fields.emplace_back(e + o, w);
    blockHeader(168);
    // Three 8-byte values at 200, 208 and 216, the last being the bin size, then five 4-byte
    // numbers from 224 to 240.
    for (int o = 32; o < 56; o += 8)
        fields.emplace_back(168 + o, 8);
    for (int o = 56; o < 76; o += 4)
        fields.emplace_back(168 + o, 4);
    // The first number of the geometry's block header is the offset of the extension.
    const auto extension = static_cast<std::size_t>(Kve::GetLE<std::int64_t>(b, 168));
    blockHeader(extension);
    fields.emplace_back(extension + 32, 4);
    for (std::size_t layer = 408; layer < 408 + 2 * kLayerRecordSize; layer += kLayerRecordSize)
    {
        blockHeader(layer);
        fields.emplace_back(layer + 96, 2);
        fields.emplace_back(layer + 100, 4);
        fields.emplace_back(layer + 104, 1);
    }
    const auto directory = static_cast<std::size_t>(Kve::GetLE<std::int64_t>(b, 8 + 32 + 16));
    const auto partitions = Kve::GetLE<std::int32_t>(b, 8 + 3 * 32);
    blockHeader(directory);
    for (int k = 0; k < partitions; ++k)
    {
        const std::size_t record = directory + 32 + kDirectoryRecordSize * k;
        // Column, row, level, layer and block offset, packed into 18 bytes without padding.
        for (auto [o, w] : {std::pair{0, 4}, {4, 4}, {8, 1}, {9, 1}, {10, 8}})
            fields.emplace_back(record + o, w);
        const auto block = static_cast<std::size_t>(Kve::GetLE<std::int64_t>(b, record + 10));
        blockHeader(block);
        fields.emplace_back(block + 32, 1);
    }
    // Just past the end of the file: small enough to look like a real offset, yet nothing can be
    // read there.
    const std::uint64_t past = good.size() + 1;
    for (const auto& [at, width] : fields)
    {
        std::vector<std::uint64_t> values;
        if (width == 1)
            values = {0xFF, 0x80};
        else if (width == 2)
            values = {0xFFFF, 0x8000};
        else if (width == 4)
            values = {0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, past};
        else // offsets and doubles
            values = {0x7FFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFF8, past, 0x7FF8000000000000};
        for (const std::uint64_t value : values)
        {
            // Starts from the good bytes each time, so one field is wrong at a time and the
            // message names it.
            std::string bytes = good;
            for (int i = 0; i < width; ++i)
                bytes[at + i] = static_cast<char>(value >> (8 * i));
            Check(bytes, "value " + std::to_string(value) + " at " + std::to_string(at));
            if (HasFatalFailure())
                return;
        }
    }
}

// A reader follows a writer with Refresh: the file it holds open changes
// under it into a damaged one.
TEST_F(DamagedLayeredGrid, RefreshOverDamagedFiles)
{
    const std::string good = GoodGrid();
    KveTest::Mutator mutator(20261218);
    for (int i = 0; i < 300; ++i)
    {
        // Restores the good file that the previous round left damaged, so the open below has to
        // succeed.
        WriteAll(path, good);
        CKVEGrid grid;
        ASSERT_TRUE(grid.Open(path, true));
        unsigned char record[8];
        // Reads a bin before the damage, so Refresh starts from a grid already in use rather than
        // a fresh one.
        ASSERT_TRUE(grid.GetBinRecord(0, 0, 32768, 32768, 0, 0, record));
        // Rewritten in place: the reader's descriptor sees the new bytes.
        std::string bytes = i % 3 == 0 ? good.substr(0, static_cast<std::size_t>(mutator.Below(static_cast<int>(good.size()))))
                                       : mutator.Mutate(good);
        WriteAll(path, bytes);
        try
        {
            grid.Refresh();
            ReadEverything(grid);
            // ReadEverything ends with a Refresh of its own, so this one repeats it with the file
            // unchanged in between.
            grid.Refresh();
        }
        catch (const std::exception& e)
        {
            ADD_FAILURE() << "mutation " << i << ": " << e.what();
        }
        ASSERT_FALSE(HasFatalFailure()) << "mutation " << i;
        grid.Close();
        ASSERT_TRUE(ReadAll(path) == bytes) << "mutation " << i;
    }
}

TEST_F(DamagedLayeredGrid, CutAtManyLengths)
{
    const std::string good = GoodGrid();
    // Cuts every 7 bytes up to 1204, where the headers are dense, then every 997 bytes through the
    // larger blocks.
    for (std::size_t n = 0; n < good.size(); n += n < 1200 ? 7 : 997)
    {
        Check(good.substr(0, n), "cut at " + std::to_string(n));
        if (HasFatalFailure())
            return;
    }
}

TEST_F(DamagedLayeredGrid, PartitionStreamsNeverOverread)
{
    std::string good;
    {
        GridPartitionDescriptor d;
        d.tileColumn = 32768;
        d.recordLength = 5;
        for (int i = 0; i < 2; ++i)
        {
            CKVEGridPartition p(d, 0, false);
            // The bins must hold 1024 records of recordLength bytes. The two partitions are filled
            // with 1 and 2, so their bytes differ.
            p.AdoptBins(std::vector<unsigned char>(1024 * 5, static_cast<unsigned char>(i + 1)));
            std::ostringstream out;
            WritePartition(out, p);
            good += out.str();
        }
    }
    KveTest::Mutator mutator(17);
    // Counts are planted in the first 56 bytes alone, and the untouched rest is appended to each
    // input so the stream keeps its data.
    std::vector<std::string> inputs = KveTest::CountsAtEveryOffset(good.substr(0, 56));
    for (std::string& s : inputs)
        s += good.substr(56);
    for (int i = 0; i < 1500; ++i)
        inputs.push_back(mutator.Mutate(good));
    for (std::size_t i = 0; i < inputs.size(); ++i)
    {
        std::istringstream in(inputs[i]);
        std::vector<CKVEGridPartition> list;
        // Reset after the input stream has made its copy, so the limit below judges the
        // allocations of ReadPartitions.
        guard.Reset();
        const bool ok = ReadPartitions(in, list);
        ASSERT_LE(guard.Largest(), (1u << 20) + 16 * inputs[i].size()) << i;
        // Holds for a failed read as well: a partition left in the list must have all its bins,
        // never a part of them.
        for (const auto& p : list)
            ASSERT_EQ(p.Bins().size(), 1024u * static_cast<std::size_t>(p.Descriptor().recordLength)) << i;
        // Success has to mean at least one partition, so input without any must be reported as a
        // failure.
        if (ok)
        {
            EXPECT_FALSE(list.empty());
        }
    }
}

} // namespace
