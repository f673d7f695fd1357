// The bin cursor against GetBinRecordAtPoint of a second grid object on the
// same file: the same record (or none) at every point, at every level, run
// after run, through partition-cache evictions.
#include "grids/CKVEGrid.h"
#include "grids/GridBinCursor.h"

#include "geometry/CRealRect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
struct Point
{
    double x, y;
};

class GridBinCursorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("kve_grid_cursor_" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A grid of `binSize` bins from (ox, oy) whose level 0 holds `side` x
    // `side` partitions, each bin a value of its own, but for every fifth
    // partition (missing) and every seventh bin (empty); levels 1 and 2 are
    // built from level 0.
    std::string MakeGrid(const std::string& name, double binSize, double ox, double oy, int side)
    {
        const std::string path = (dir / name).string();
        CKVEGrid grid;
        EXPECT_TRUE(grid.Create(path, binSize, 0));
        EXPECT_TRUE(grid.AddLayer("Depth", {GridField::Flags, GridField::Count, GridField::Sum}));
        EXPECT_TRUE(grid.SetOriginExact(ox, oy, false));
        const CKVEGridCodec& codec = grid.GetLayerCodec(0);
        const int length = codec.GetRecordLength();
        std::vector<unsigned char> row(32 * static_cast<std::size_t>(length));
        int partition = 0;
        for (int t = 0; t < side; ++t)
            for (int u = 0; u < side; ++u, ++partition)
            {
                if (partition % 5 == 3)
                    continue;
                for (int r = 0; r < 32; ++r)
                {
                    std::fill(row.begin(), row.end(), 0);
                    for (int c = 0; c < 32; ++c)
                    {
                        if ((c + 32 * r + partition) % 7 == 0)
                            continue;
                        unsigned char* record = row.data() + c * length;
                        codec.PutByte(record, GridField::Flags, 1);
                        codec.PutInt32(record, GridField::Count, 1 + c % 3);
                        codec.PutDouble(record, GridField::Sum, -0.001 * (c + 32 * r) - partition);
                    }
                    EXPECT_TRUE(grid.SetBinRecords(0, 0, GridFormat::kTileCentre + t,
                                                   GridFormat::kTileCentre + u, 0, r, row.data(), 32));
                }
            }
        struct Quiet : IGridRebuildProgress
        {
            bool Progress(double, const std::string&, const std::string&) override { return true; }
        } sink;
        CRealRectPosUp all;
        EXPECT_TRUE(grid.RebuildLevels(0, all, sink));
        return path;
    }

    // Cell centres of a lattice of `size` from (ox, oy), as a footprint
    // binner makes them, column by column; then points on and about the
    // edges of bins and tiles, far outside and beyond any tile.
    static std::vector<Point> Points(const CKVEGrid& grid, double size, double cx, double cy, int n)
    {
        std::vector<Point> points;
        const double lowX = cx - size / 2, lowY = cy - size / 2;
        for (int i = -3; i < n; ++i)
            for (int j = -3; j < n; ++j)
                points.push_back({lowX + (i + 0.5) * size, lowY + (j + 0.5) * size});
        double ox = 0, oy = 0;
        grid.GetOrigin(ox, oy);
        const double binSize = grid.GetCellSize();
        for (int k = -2; k <= 70; ++k)
            for (const double e : {0.0, 1e-12, -1e-12})
            {
                const double edge = k * 32 * binSize + e, bin = k * binSize + e;
                points.push_back({ox + edge, oy + 3.3 * binSize});
                points.push_back({ox + 5.5 * binSize, oy + edge});
                points.push_back({ox + bin, oy + bin});
                points.push_back({ox + bin, oy - bin});
            }
        for (const Point far : {Point{1e12, 0}, Point{-1e12, oy}, Point{ox, 1e300}, Point{ox + 1e5, oy - 1e5}})
            points.push_back(far);
        return points;
    }

    // Every point at levels 0 to 2 through cursors of `grid` against
    // GetBinRecordAtPoint of `reference`, the same file opened again.
    static void ExpectSameRecords(CKVEGrid& grid, CKVEGrid& reference, std::vector<CKVEGridBinCursor>& cursors,
                                  const std::vector<Point>& points, const char* run)
    {
        const int length = reference.GetRecordLength(0);
        std::vector<unsigned char> expected(static_cast<std::size_t>(length));
        for (int level = 0; level < 3; ++level)
            cursors[static_cast<std::size_t>(level)].Start(grid, 0, level);
        int found = 0, none = 0;
        for (const Point& p : points)
            for (int level = 0; level < 3; ++level)
            {
                const bool read = reference.GetBinRecordAtPoint(0, level, p.x, p.y, expected.data());
                const unsigned char* record = cursors[static_cast<std::size_t>(level)].RecordAt(p.x, p.y);
                ASSERT_EQ(record != nullptr, read) << run << " level " << level << " at " << p.x << " " << p.y;
                if (read)
                {
                    ASSERT_EQ(std::memcmp(record, expected.data(), expected.size()), 0)
                        << run << " level " << level << " at " << p.x << " " << p.y;
                }
                ++(read ? found : none);
            }
        // The table reaches both kinds of answer at every run.
        EXPECT_GT(found, 1000) << run;
        EXPECT_GT(none, 1000) << run;
        for (int level = 0; level < 3; ++level)
            EXPECT_EQ(grid.CachedCount(level), reference.CachedCount(level)) << run << " level " << level;
    }

    fs::path dir;
};

TEST_F(GridBinCursorTest, ReadsWhatGetBinRecordAtPointReadsRunAfterRun)
{
    // 13 x 13 partitions at level 0 are more than the smallest cache holds
    // (128), so a run reopens partitions it read before.
    const std::string a = MakeGrid("a.grd", 0.3, 1000.1, 2000.7, 13);
    // Grid b overlaps a with other bins and tiles: a run on it that meets
    // the coordinates of a run on a must not answer from that run.
    const std::string b = MakeGrid("b.grd", 1.0, 980.35, 1985.5, 6);
    std::vector<CKVEGridBinCursor> cursors(3);
    std::mt19937 rng(11);
    struct Run
    {
        const std::string* path;
        double size, ox, oy;
        int n;
        bool shuffle;
        const char* name;
    };
    const Run runs[] = {
        {&a, 0.3, 1000.25, 2000.85, 400, false, "grid a, column by column"},
        {&b, 0.3, 1000.25, 2000.85, 400, true, "grid b, the same points in random order"},
        {&a, 0.3, 1003.85, 2001.15, 300, true, "grid a reopened, random order"},
        {&a, 0.6, 1000.4, 2001.0, 200, false, "grid a, another lattice"},
    };
    for (const Run& run : runs)
    {
        CKVEGrid grid, reference;
        ASSERT_TRUE(grid.Open(*run.path, true, false));
        ASSERT_TRUE(reference.Open(*run.path, true, false));
        grid.SetCacheProfile(2);
        reference.SetCacheProfile(2);
        std::vector<Point> points = Points(grid, run.size, run.ox, run.oy, run.n);
        if (run.shuffle)
            std::shuffle(points.begin(), points.end(), rng);
        ExpectSameRecords(grid, reference, cursors, points, run.name);
    }
}
} // namespace
