// Line files that are CAD-engine projects: named points and SETs become
// the session's lines.

#include "SessionTestSupport.h"

#include "cad/engine/CTMProjectFile.h"
#include "session/SurveyLinesInProjects.h"

#include <gtest/gtest.h>

#include <filesystem>

using SessionTest::MakeLine;

namespace
{
// A project with a named route, a named point and an unnamed line; the
// records of the route and the point.
std::pair<int, int> WriteProject(const std::string& path, bool withPoint)
{
    std::filesystem::remove(path);
    CTMProjectFile project(path.c_str(), 1, 0, 1);
    EXPECT_EQ(project.m_nLastError, 0);
    const int route = WriteLineToProject(MakeLine("", "Route", 0, {{0, 0}, {100, 0}, {100, 100}}), project);
    int point = 0;
    if (withPoint)
        point = WriteLineToProject(MakeLine("", "Point", 0, {{5, 5}}), project);
    WriteLineToProject(MakeLine("", "", 0, {{0, 0}, {0, 10}}), project);
    EXPECT_TRUE(project.Write(nullptr, 0, 0));
    return {route, point};
}
} // namespace

TEST(EngineLineFiles, NamedPointsAndSetsBecomeLines)
{
    TempFolder folder;
    const std::string path = (folder / "lines.pro").string();
    const auto [route, point] = WriteProject(path, true);
    CSession s;
    EXPECT_EQ(s.AddLineFile(path, 1, 0), 2);
    const CSurveyLine* routeLine = s.FindSurveyLine(path, route);
    ASSERT_NE(routeLine, nullptr);
    EXPECT_EQ(routeLine->GetKind(), CSurveyLine::KindRoute);
    EXPECT_NEAR(routeLine->GetLength(), 200, 1e-9);
    const CSurveyLine* pointLine = s.FindSurveyLine(path, point);
    ASSERT_NE(pointLine, nullptr);
    EXPECT_EQ(pointLine->GetKind(), CSurveyLine::KindPoint);
    EXPECT_EQ(s.GetSelectionCount(), 2);
    EXPECT_TRUE(s.IsLineFileLoaded(path));

    // The point is gone from the project: its line and entry go too.
    WriteProject(path, false);
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
    EXPECT_TRUE(s.ReloadChangedFiles(1, false));
    EXPECT_EQ(s.GetLineCount(), 1);
    EXPECT_EQ(s.GetSelectionCount(), 1);
    EXPECT_EQ(s.GetCurrentLine()->LineName(), "Route");
}

TEST(EngineLineFiles, AFileThatIsNoProjectAddsNothing)
{
    TempFolder folder;
    const std::string path = (folder / "broken.pro").string();
    std::ofstream(path) << "not a project";
    CSession s;
    EXPECT_EQ(s.AddLineFile(path, 1, 0), 0);
    EXPECT_FALSE(s.IsLineFileLoaded(path));
    EXPECT_EQ(std::filesystem::file_size(path), 13u) << "left as it was";
}
