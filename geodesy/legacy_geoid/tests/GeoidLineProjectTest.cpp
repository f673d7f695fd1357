// The line source's projects: lines and outline written as polylines and
// read back from the saved project, and project files that are refused.
#include "geodesy/legacy_geoid/CGeoidLine.h"

#include "cad/engine/CTMProjectFile.h"
#include "core/tests/MutationSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace
{

struct Folder
{
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("kve-geoid-lines-" + std::to_string(getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Folder() { std::filesystem::create_directories(path); }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string File(const char* name) const { return (path / name).string(); }
};

/// Lines 0, 1 and 2 running north at x = 0, 10 and 20 (four sections each).
void FillThreeLines(CGeoidLine& source)
{
    source.SetLineCount(3);
    TMRecordInfo info{};
    for (int line = 0; line < 3; ++line)
        for (int i = 0; i <= 4; ++i)
        {
            TMSegment record{};
            record.x2 = 10.0 * line;
            record.y2 = 25.0 * i;
            record.z2 = 1.0 + line;
            record.kp2 = 0.025 * i;
            record.attr2 = 7.0;
            ASSERT_TRUE(source.AddPoint(line, info, record, 2));
        }
}

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(GeoidLineProject, LinesAndOutlineReadBackFromTheSavedProject)
{
    Folder folder;
    const std::string saved = folder.File("model.pro");
    double source_height_at_15 = 0.0;
    {
        CGeoidLine source(folder.File("survey.dat"));
        FillThreeLines(source);
        ASSERT_TRUE(source.Create(0));
        EXPECT_EQ(source.WriteLines(), 3);
        EXPECT_EQ(source.BuildOutline(5, 0), 1);
        ASSERT_TRUE(source.LinkTerrain(0, 180, 1000.0, 0));
        ASSERT_TRUE(source.SaveProject(saved));

        // The outline: each side moved 5 outward, caps of 0.01 beyond the ends.
        CTMProjectFile& p = *source.Project();
        std::vector<int> outline;
        for (int rec = 1; rec <= p.GetObjectCount(); ++rec)
        {
            TMRecordInfo r{};
            if (p.GetRecordInfo(rec, &r) && r.type == 5 && r.layer == p.FindLayer("GEOIDPOINTS"))
                outline.push_back(rec);
        }
        ASSERT_EQ(outline.size(), 1u);
        TMRecordInfo info{};
        ASSERT_TRUE(p.GetRecordInfo(outline[0], &info));
        EXPECT_STREQ(info.name, "survey - GEOID POINTS");
        EXPECT_TRUE(p.IsClosed(outline[0], true));
        TMPointData v{};
        ASSERT_TRUE(p.GetPolylineVertex(outline[0], &v, 1));
        EXPECT_NEAR(v.x, -5.0, 1e-9);
        EXPECT_NEAR(v.y, 0.0, 1e-9);
        ASSERT_TRUE(p.GetPolylineVertex(outline[0], &v, 5));
        EXPECT_NEAR(v.x, -5.0, 1e-9);
        EXPECT_NEAR(v.y, 100.0, 1e-9);
        double area = 0.0;
        ASSERT_TRUE(p.GetPolylineArea(outline[0], &area, nullptr));
        EXPECT_NEAR(std::fabs(area), 30.0 * 100.0, 1.0);
        // Heights come from the terrain of the outline (heights of lines 0 and 2).
        const double h = source.GetHeight(5.0, 50.0, 0.0);
        source_height_at_15 = source.GetHeight(15.0, 50.0, 0.0);
        EXPECT_GT(h, 1.0);
        EXPECT_LT(h, 3.0);
        EXPECT_EQ(source.GetHeight(100.0, 50.0, 0.0), -999.0);
    }
    CGeoidLine back(saved);
    ASSERT_TRUE(back.Load(0));
    ASSERT_EQ(back.LineCount(), 3);
    // The engine keeps record names without trailing blanks.
    const char* labels[] = {"survey - Left / Right", "survey - Center Line", "survey - Right / Left"};
    for (int k = 0; k < 3; ++k)
    {
        const CSurveyLine* line = back.Line(k);
        EXPECT_EQ(line->LineName(), labels[k]);
        EXPECT_EQ(line->FileName(), saved);
        ASSERT_EQ(line->GetSectionCount(), 4u);
        double sx, sy, sz, ex, ey, ez, k1, k2, a1, a2;
        ASSERT_TRUE(line->GetSection(3, &sx, &sy, &sz, &ex, &ey, &ez, &k1, &k2, &a1, &a2));
        EXPECT_DOUBLE_EQ(ex, 10.0 * k);
        EXPECT_DOUBLE_EQ(ey, 100.0);
        EXPECT_DOUBLE_EQ(ez, 1.0 + k);
        // Project stations are kilometres; the lines read from it keep metres.
        EXPECT_NEAR(k2, 100.0, 1e-9);
        EXPECT_DOUBLE_EQ(a1, 7.0);
    }
    EXPECT_TRUE(back.LinkTerrain(0, 180, 1000.0, 0));
    EXPECT_NEAR(back.GetHeight(15.0, 50.0, 0.0), source_height_at_15, 1e-9);
    back.Close();
    EXPECT_FALSE(back.IsOpen());
    EXPECT_EQ(back.LineCount(), 0);
}

TEST(GeoidLineProject, TemplateSourceStartsAProjectWithTheSameLayout)
{
    CGeoidLine templ("a.dat");
    templ.scale = 2.0;
    templ.offset = 0.5;
    templ.SetLineCount(1);
    CGeoidLine copy("b.sz", templ);
    EXPECT_EQ(copy.Format(), 30);
    EXPECT_EQ(copy.scale, 2.0);
    EXPECT_EQ(copy.offset, 0.5);
    EXPECT_TRUE(copy.IsOpen());
    EXPECT_EQ(copy.LineCount(), 3);
    // The template's set always holds three lines: all three roles.
    EXPECT_EQ(copy.Line(1)->LineName(), "Center Line ");
    // Outline and lines need their lines: nothing is made without them.
    CGeoidLine empty("c.dat");
    EXPECT_EQ(empty.WriteLines(), 0);
    EXPECT_EQ(empty.BuildOutline(1, 1), 0);
    TMRecordInfo info{};
    TMSegment record{};
    EXPECT_FALSE(empty.CreateRecord(0, info, record, 2));
    EXPECT_FALSE(empty.AddVertex(0, info, record, 2));
}

TEST(GeoidLineProject, ProjectsWithoutTheLayersOrTheirRecordsAreRefused)
{
    Folder folder;
    CGeoidLine source("x.pro");
    EXPECT_FALSE(source.ReadProject("", false));
    EXPECT_FALSE(source.ReadProject(folder.File("missing.pro"), false));
    EXPECT_FALSE(std::filesystem::exists(folder.File("missing.pro")));
    EXPECT_FALSE(source.ReadArchive(folder.File("missing.kve"), false));
    {
        std::ofstream(folder.File("lines.kve")) << "archive";
    }
    EXPECT_FALSE(source.ReadArchive(folder.File("lines.kve"), false));

    const std::string other = folder.File("other.pro");
    {
        CTMProjectFile p(other.c_str(), 1, 0, 1);
        p.FindOrCreateLayer("ELSEWHERE");
        const double xs[] = {0, 1}, ys[] = {0, 1}, zs[] = {0, 0};
        p.AddPoints(xs, ys, zs, 2, p.FindLayer("ELSEWHERE"));
        ASSERT_TRUE(p.Write(nullptr, 1, 0));
    }
    // A new project has an empty SURVEYLINES layer: found, but without records.
    EXPECT_FALSE(source.ReadProject(other, false));
    {
        CTMProjectFile p(other.c_str(), 1, 0, 1);
        const double xs[] = {0, 10, 0}, ys[] = {0, 0, 10}, zs[] = {1, 2, 3};
        p.AddPoints(xs, ys, zs, 3, p.FindOrCreateLayer("geoidpoints"));
        ASSERT_TRUE(p.Write(nullptr, 1, 0));
    }
    // Points only: the layer is found without regard to case; no lines.
    EXPECT_TRUE(source.ReadProject(other, false));
    EXPECT_EQ(source.LineCount(), 3 * 0);
    EXPECT_TRUE(source.IsOpen());
}

TEST(GeoidLineProject, DamagedProjectFilesNeverCrash)
{
    Folder folder;
    const std::string path = folder.File("lines.pro");
    {
        CGeoidLine source(folder.File("survey.dat"));
        FillThreeLines(source);
        ASSERT_TRUE(source.Create(0));
        ASSERT_EQ(source.WriteLines(), 3);
        ASSERT_TRUE(source.SaveProject(path));
    }
    const std::string good = Slurp(path);
    KveTest::Mutator mutate(2206);
    for (int i = 0; i < 40; ++i)
    {
        const std::string bytes = i < 6 ? good.substr(0, good.size() * static_cast<std::size_t>(i) / 8)
                                        : mutate.Mutate(good);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        std::filesystem::remove(path + ".plk");
        CGeoidLine source(path);
        const bool read = source.Load(0);
        if (i < 6)
        {
            EXPECT_FALSE(read) << "cut at " << i;
        }
        EXPECT_LE(source.LineCount(), 3);
    }
}
