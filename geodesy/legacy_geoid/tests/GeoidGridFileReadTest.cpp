// Values read node by node from an open grid file, against the file's own
// bytes decoded here one value at a time: every value type and byte order,
// values straddling the reader's blocks, the file ending inside a value,
// another file opened by the same grid, and the EGM96 grid PROJ reads.
#include "geodesy/legacy_geoid/CGeoidGrid.h"

#include "GeoidTestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int kSizes[] = {4, 8, 4, 2};

std::string ReadFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The value at `index` as the file holds it; -999 when the file ends first.
double Expected(const std::string& bytes, const CGeoidGrid& g, std::int64_t index)
{
    const int size = kSizes[g.valueType];
    const std::int64_t at = g.dataOffset + index * size;
    if (index < 0 || index >= g.count || at + size > std::int64_t(bytes.size()))
        return -999.0;
    unsigned char b[8];
    std::memcpy(b, bytes.data() + at, std::size_t(size));
    if (g.byteOrder == -1)
        std::reverse(b, b + size);
    float f = 0;
    double d = 0;
    std::int32_t i32 = 0;
    std::int16_t i16 = 0;
    switch (g.valueType)
    {
    case 0: std::memcpy(&f, b, 4); return double(f);
    case 1: std::memcpy(&d, b, 8); return double(float(d));
    case 2: std::memcpy(&i32, b, 4); return double(float(i32));
    default: std::memcpy(&i16, b, 2); return double(float(i16));
    }
}

// A grid of rows × columns over the file at `path`, opened for reading.
void OpenGrid(CGeoidGrid& g, int rows, int columns, int valueType, int byteOrder, int offset)
{
    g.min1 = 0; g.max1 = rows - 1; g.del1 = 1;
    g.min2 = 0; g.max2 = columns - 1; g.del2 = 1;
    g.UpdateSize();
    g.valueType = valueType;
    g.byteOrder = byteOrder;
    g.dataOffset = offset;
    ASSERT_TRUE(g.Load(0));
}

// Indexes as queries along a track ask for them: the corners around each
// position (two rows apart by a row's length), positions drifting slowly,
// with jumps anywhere now and then, and indexes outside the grid.
std::vector<std::int64_t> Queries(std::int64_t rows, std::int64_t columns, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<std::int64_t> out{-1, rows * columns, rows * columns - 1, 0};
    std::int64_t r = 0, c = 0;
    for (int step = 0; step < 20000; ++step)
    {
        if (random() % 500 == 0)
        {
            r = random() % rows;
            c = random() % columns;
        }
        r = std::clamp<std::int64_t>(r + std::int64_t(random() % 3) - 1, 0, rows - 2);
        c = std::clamp<std::int64_t>(c + std::int64_t(random() % 3) - 1, 0, columns - 2);
        for (std::int64_t k : {r * columns + c, r * columns + c + 1, (r + 1) * columns + c,
                               (r + 1) * columns + c + 1})
            out.push_back(k);
    }
    return out;
}
} // namespace

TEST(GeoidGridFileRead, EveryValueTypeAndByteOrderReadsTheFileBytes)
{
    struct Case
    {
        int valueType, byteOrder, offset, rows, columns;
        std::size_t cut; // bytes missing at the end of the file
    } const cases[] = {
        {0, 0, 24, 301, 517, 0},  {0, -1, 40, 301, 517, 0}, {1, 0, 44, 211, 389, 0},
        {1, -1, 44, 211, 389, 5}, {2, 0, 80, 150, 1001, 2}, {2, -1, 80, 150, 1001, 0},
        {3, 0, 56, 400, 333, 1},  {3, -1, 57, 400, 333, 0},
    };
    GeoidTestFolder folder;
    std::mt19937 random(65);
    for (const Case& k : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << k.valueType << " order " << k.byteOrder);
        // Values of each type that are whole numbers or fractions a float
        // holds, so that no bit pattern is a NaN the comparison cannot match.
        const std::size_t n = std::size_t(k.rows) * std::size_t(k.columns);
        std::string bytes(std::size_t(k.offset), 'h');
        for (std::size_t i = 0; i < n; ++i)
        {
            unsigned char b[8];
            const double v = double(std::int32_t(random() % 200000) - 100000) / 8.0;
            const float f = float(v);
            const std::int32_t i32 = std::int32_t(random());
            const std::int16_t i16 = std::int16_t(random());
            switch (k.valueType)
            {
            case 0: std::memcpy(b, &f, 4); break;
            case 1: std::memcpy(b, &v, 8); break;
            case 2: std::memcpy(b, &i32, 4); break;
            default: std::memcpy(b, &i16, 2); break;
            }
            if (k.byteOrder == -1)
                std::reverse(b, b + kSizes[k.valueType]);
            bytes.append(reinterpret_cast<const char*>(b), std::size_t(kSizes[k.valueType]));
        }
        bytes.resize(bytes.size() - k.cut);
        const std::string path = folder.Write("grid.bin", bytes);

        CGeoidGrid g(path.c_str());
        OpenGrid(g, k.rows, k.columns, k.valueType, k.byteOrder, k.offset);
        const std::string file = ReadFile(path);
        int missing = 0;
        for (std::int64_t index : Queries(k.rows, k.columns, std::uint32_t(k.rows)))
        {
            const double want = Expected(file, g, index);
            missing += want == -999.0;
            ASSERT_EQ(g.ReadValue(index), want) << "index " << index;
        }
        EXPECT_EQ(missing, k.cut > 0 ? 3 : 2); // the last value, when cut, and both outside
        for (std::int64_t index = 0; index < g.count; ++index)
            ASSERT_EQ(g.ReadValue(index), Expected(file, g, index)) << "index " << index;
    }
}

TEST(GeoidGridFileRead, AnotherFileOpenedByTheSameGridIsReadAfresh)
{
    GeoidTestFolder folder;
    std::string first(24 + 4 * 100, '\0'), second = first;
    for (std::size_t i = 0; i < 100; ++i)
    {
        const float a = float(i), b = -float(i) - 0.5f;
        std::memcpy(first.data() + 24 + 4 * i, &a, 4);
        std::memcpy(second.data() + 24 + 4 * i, &b, 4);
    }
    const std::string one = folder.Write("one.bin", first), two = folder.Write("two.bin", second);
    CGeoidGrid g(one.c_str());
    OpenGrid(g, 10, 10, 0, 0, 24);
    EXPECT_EQ(g.ReadValue(42), 42.0);
    g.name = two;
    ASSERT_TRUE(g.Load(0));
    EXPECT_EQ(g.ReadValue(42), -42.5);
    g.Close();
    EXPECT_EQ(g.ReadValue(42), -999.0);
    // The same file written anew and opened again gives its new values.
    folder.Write("two.bin", first);
    ASSERT_TRUE(g.Load(0));
    EXPECT_EQ(g.ReadValue(42), 42.0);
}

TEST(GeoidGridFileRead, Egm96NodesAreTheFileBytesAndProjInterpolatesTheSame)
{
    // EGM96 at 15': 721 rows south to north of 1440 big-endian floats.
    CGeoidGrid g(kEgm96);
    g.min1 = -90; g.max1 = 90; g.del1 = 0.25;
    g.min2 = -180; g.max2 = 179.75; g.del2 = 0.25;
    g.UpdateSize();
    ASSERT_EQ(g.count, 721 * 1440);
    g.valueType = 0;
    g.byteOrder = -1;
    g.dataOffset = 40;
    g.storageOrder = 1;
    g.noData = -88.8888;
    ASSERT_TRUE(g.Load(0));
    const std::string file = ReadFile(kEgm96);
    for (std::int64_t index : Queries(721, 1440, 96))
        ASSERT_EQ(g.ReadValue(index), Expected(file, g, index)) << "index " << index;

    // Bilinear heights between the nodes as PROJ's vgridshift gives them
    // (the negated shift), all points in one cct run.
    GeoidTestFolder folder;
    std::mt19937 random(15);
    std::string input;
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 300; ++i)
    {
        const double lat = -89.0 + double(random() % 178000) / 1000.0;
        const double lon = -179.0 + double(random() % 358000) / 1000.0;
        points.emplace_back(lat, lon);
        input += std::to_string(lon) + " " + std::to_string(lat) + " 0\n";
    }
    const std::string points_file = folder.Write("points.txt", input);
    const std::string heights =
        GeoidTestFolder::Run("cct -d 8 +proj=vgridshift +grids=egm96_15.gtx " + points_file + " 2>&1");
    std::istringstream out(heights);
    for (const auto& [lat, lon] : points)
    {
        double x = 0, y = 0, z = 0;
        std::string t; // the time, "inf" when none was given
        ASSERT_TRUE(out >> x >> y >> z >> t) << "cct gave no height for " << lat << " " << lon << ":\n" << heights;
        EXPECT_NEAR(g.GetBilinear(lat, lon, 0.0), -z, 1e-6) << lat << " " << lon;
    }
}
