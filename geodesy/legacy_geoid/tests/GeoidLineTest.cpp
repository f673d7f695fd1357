#include "geodesy/legacy_geoid/CGeoidLine.h"

#include "cad/engine/CTMProjectFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{

TEST(GeoidLine, FormatFromNameByExtension)
{
    const struct
    {
        const char* name;
        int format;
    } cases[] = {{"a.DAT", 30}, {"a.txt", 30}, {"c:\\x\\a.pro", 31}, {"a.KVE", 32}, {"a.geoid", 33},
                 {"a.sz", 34},  {"a.csv", 35}, {"a.xyz", -1},        {"", -1},      {"noext", -1},
                 {"c:\\dir.v1\\file", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(LineFormatFromName(c.name), c.format) << c.name;
}

TEST(GeoidLine, TextRecordsShiftCurrentToPrevious)
{
    TMRecordInfo info{};
    TMSegment record{};
    EXPECT_TRUE(CGeoidLine::ParseTextRecord("100.5 200.25 3.5", info, record));
    EXPECT_DOUBLE_EQ(record.x2, 100.5);
    EXPECT_DOUBLE_EQ(record.y2, 200.25);
    EXPECT_DOUBLE_EQ(record.z2, 3.5);
    EXPECT_EQ(record.kp2, 0.0);
    EXPECT_TRUE(CGeoidLine::ParseTextRecord("", info, record));
    EXPECT_DOUBLE_EQ(record.x1, 100.5);
    EXPECT_DOUBLE_EQ(record.z1, 3.5);
    EXPECT_EQ(record.x2, 0.0);
    EXPECT_EQ(record.index, 2);
    // Reading stops at the first word that is not a number.
    EXPECT_TRUE(CGeoidLine::ParseTextRecord("1 2 x 4", info, record));
    EXPECT_EQ(record.z2, 0.0);
}

TEST(GeoidLine, SimradRecord)
{
    TMRecordInfo info{};
    TMSegment record{};
    EXPECT_TRUE(CGeoidLine::ParseSimradRecord("1 2 12.5 7 5 6 100 200 3", info, record));
    EXPECT_DOUBLE_EQ(record.kp2, 12.5);
    EXPECT_DOUBLE_EQ(record.attr2, 7);
    EXPECT_DOUBLE_EQ(record.x2, 100);
    EXPECT_DOUBLE_EQ(record.y2, 200);
    EXPECT_DOUBLE_EQ(record.z2, 3);
}

TEST(GeoidLine, SzRecordsCompleteOnHeightLine)
{
    TMRecordInfo info{};
    TMSegment record{};
    EXPECT_FALSE(CGeoidLine::ParseSzRecord("SZ0000 header", info, record));
    EXPECT_FALSE(CGeoidLine::ParseSzRecord("SZ2051 1234567", info, record));
    EXPECT_DOUBLE_EQ(record.kp1, 12.34567);
    EXPECT_DOUBLE_EQ(record.kp2, 12.34567);
    EXPECT_FALSE(CGeoidLine::ParseSzRecord("SZ2060 100 200 300 400", info, record));
    EXPECT_DOUBLE_EQ(record.x1, 1);
    EXPECT_DOUBLE_EQ(record.y1, 2);
    EXPECT_DOUBLE_EQ(record.x2, 3);
    EXPECT_DOUBLE_EQ(record.y2, 4);
    EXPECT_EQ(record.attr1, 2.0);
    EXPECT_EQ(record.attr2, 4.0);
    EXPECT_FALSE(CGeoidLine::ParseSzRecord("XX2070 5 150", info, record));
    EXPECT_FALSE(CGeoidLine::ParseSzRecord("SZ20", info, record));
    EXPECT_TRUE(CGeoidLine::ParseSzRecord("SZ2070 5 150", info, record));
    EXPECT_DOUBLE_EQ(record.z1, 1.5);
    EXPECT_DOUBLE_EQ(record.z2, 1.5);
    EXPECT_EQ(record.index, 0);
}

TEST(GeoidLine, LineSetRolesAndSwaps)
{
    CGeoidLine source("lines.dat");
    EXPECT_FALSE(source.SwapLines(0, 1));
    EXPECT_FALSE(source.FinishLines());
    ASSERT_TRUE(source.SetLineCount(1));
    EXPECT_EQ(source.LineCount(), 3);
    EXPECT_EQ(source.Line(0)->LineName(), "Center Line ");
    EXPECT_EQ(source.Line(1)->LineName(), "");
    ASSERT_TRUE(source.SetLineCount(3));
    EXPECT_EQ(source.Line(0)->LineName(), "Left / Right");
    EXPECT_TRUE(source.SwapLines(0, 2));
    EXPECT_EQ(source.Line(0)->LineName(), "Right / Left");
    EXPECT_FALSE(source.SwapLines(0, 3));
    source.m_lineLayer = 1;
    source.m_pointLayer = 2;
    const int layers[] = {1, 1, 1, -1, 2, 2, -1};
    const int colours[] = {10, 11, 10, 14, 9, 12, 14};
    for (int code = 0; code < 7; ++code)
    {
        EXPECT_EQ(source.LineLayer(code), layers[code]);
        EXPECT_EQ(CGeoidLine::LineColour(code), colours[code]);
    }
}

void AddLine(CGeoidLine& source, int index, double x, int points)
{
    TMRecordInfo info{};
    TMSegment record{};
    for (int i = 0; i < points; ++i)
    {
        record.x2 = x;
        record.y2 = 10.0 * i;
        record.z2 = x / 10.0;
        record.kp2 = 10.0 * i;
        ASSERT_TRUE(source.AddPoint(index, info, record, 2));
    }
}

TEST(GeoidLine, CenterLineIsMidlineOfSideLines)
{
    CGeoidLine source("lines.sz");
    source.SetLineCount(3);
    AddLine(source, 0, 0.0, 6);  // 5 sections
    AddLine(source, 2, 20.0, 7); // 6 sections: loses one
    EXPECT_FALSE(source.HasCenterSections());
    EXPECT_TRUE(source.FinishLines());
    const CSurveyLine* centre = source.Line(1);
    ASSERT_EQ(centre->GetSectionCount(), 5u);
    double sx, sy, sz, ex, ey, ez, k1, k2, a1, a2;
    ASSERT_TRUE(centre->GetSection(4, &sx, &sy, &sz, &ex, &ey, &ez, &k1, &k2, &a1, &a2));
    EXPECT_DOUBLE_EQ(ex, 10.0);
    EXPECT_DOUBLE_EQ(ey, 50.0);
    EXPECT_DOUBLE_EQ(ez, 1.0);
}

TEST(GeoidLine, ThreeLinesPutTheMiddleOneInPlaceOne)
{
    CGeoidLine source("lines.geoid");
    source.SetLineCount(3);
    AddLine(source, 0, 0.0, 3);
    AddLine(source, 1, 40.0, 3);
    AddLine(source, 2, 20.0, 3);
    EXPECT_TRUE(source.FinishLines());
    double x, y, z, kp, a1, a2;
    ASSERT_TRUE(source.Line(1)->GetSectionMid(0, &x, &y, &z, &kp, &a1, &a2));
    EXPECT_DOUBLE_EQ(x, 20.0);
}

} // namespace

namespace
{
TEST(GeoidLine, WorkingProjectLeavesTheWorkingFolderAloneAndAnswersHeights)
{
    const auto folder = std::filesystem::temp_directory_path() / ("kve-geoid-line-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    { std::ofstream(folder / "CONVERT.PRO") << "user data"; }
    {
        CGeoidLine source("lines.dat");
        EXPECT_FALSE(source.LinkTerrain(0, 60, 100.0, 0));
        EXPECT_EQ(source.GetHeight(0, 0, 0), -999.0);
        ASSERT_TRUE(source.StartProject());
        EXPECT_EQ(source.Format(), 30);
        ASSERT_TRUE(source.IsOpen());
        EXPECT_GT(source.m_lineLayer, 0);
        const double xs[] = {0, 100, 0, 100}, ys[] = {0, 0, 100, 100}, zs[] = {5, 5, 5, 5};
        ASSERT_EQ(source.Project()->AddPoints(xs, ys, zs, 4, source.m_pointLayer), 4);
        ASSERT_TRUE(source.LinkTerrain(0, 180, 1000.0, 0));
        source.offset = 1.0;
        EXPECT_NEAR(source.GetHeight(30, 40, 2), 4.0, 1e-9);
        source.scale = 2.0;
        EXPECT_NEAR(source.GetHeight(30, 40, 2), 9.0, 1e-9);
        const std::string saved = (folder / "model.pro").string();
        EXPECT_TRUE(source.SaveProject(saved));
        EXPECT_TRUE(std::filesystem::exists(saved));
        EXPECT_FALSE(source.SaveProject(""));
        source.ResetProject();
        EXPECT_FALSE(source.IsOpen());
        EXPECT_EQ(source.Format(), -1);
    }
    std::ifstream in(folder / "CONVERT.PRO");
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "user data");
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}
} // namespace
