/*
 * Checks how a chart datum copies a model file into the project's TEMP folder under a name that
 * differs per thread, rewrites the caller's path to the copy and records it in flags, and how
 * borrowed and owned project settings behave on release.
 */
#include "geodesy/legacy_survey/CChartDatum.h"

#include "geodesy/legacy_geoid/tests/GeoidTestFolder.h"
#include "session/CProjectSettings.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

TEST(ChartDatumModelFiles, ProjectFilesAreCopiedPerThread)
{
    GeoidTestFolder folder;
    CProjectSettings settings(0, 0);
    settings.SetProjectFolder((folder.path / "project").string());
    const std::string source = folder.Write("models/harbour.pro", "terrain project");
    folder.Write("models/harbour.bin", "grid");

    CChartDatum datum;
    EXPECT_TRUE(datum.SetProjectSettings(&settings));
    std::string path = source;
    ASSERT_TRUE(datum.CopyModelFileToTemp(path, 900));
    char expected[32];
    // The prefix is the Linux thread id as eight hexadecimal digits, so threads copying the same
    // model get separate files.
    std::snprintf(expected, sizeof expected, "%08X_harbour.pro",
                  static_cast<unsigned>(::syscall(SYS_gettid)));
    EXPECT_EQ(std::filesystem::path(path).filename().string(), expected);
    EXPECT_EQ(std::filesystem::path(path).parent_path().filename().string(), "TEMP");
    EXPECT_EQ(folder.Read(std::filesystem::relative(path, folder.path).string()), "terrain project");
    EXPECT_EQ(datum.CopyFlags(), 2u);
    std::string level = source;
    datum.CopyModelFileToTemp(level, 1900);
    // The flags add up: id 900 set 2, and id 1900 adds 4, giving 6.
    EXPECT_EQ(datum.CopyFlags(), 6u);
    std::string other = (folder.path / "models/harbour.bin").string();
    // When nothing is copied, the path must still name the caller's file.
    EXPECT_FALSE(datum.CopyModelFileToTemp(other, 900));
    EXPECT_EQ(other, (folder.path / "models/harbour.bin").string());

    // Borrowed settings survive a release; owned ones do not.
    datum.ReleaseModels();
    EXPECT_EQ(datum.ProjectSettings(), &settings);
    EXPECT_TRUE(datum.UseProjectSettingsCopy(&settings));
    EXPECT_TRUE(datum.OwnsProjectSettings());
    datum.ReleaseModels();
    EXPECT_EQ(datum.ProjectSettings(), nullptr);

    // An empty name without the list path: nothing to resolve.
    std::string empty;
    EXPECT_TRUE(datum.ResolveModelFile(empty, 900, false));
}
