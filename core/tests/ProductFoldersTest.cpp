/*
 * Checks how numbered folder kinds turn into paths, and which folders a file search walks and in
 * what order. The fixture moves the process into an empty current directory and works on a
 * temporary settings tree, so results depend on the files a test creates itself. Most lookups
 * start from that current directory or from the shared documents folder; the last test covers data
 * looked for beside the program file instead. On a failed lookup the output text is generally left
 * alone, which the tests see by filling it with "unchanged" first.
 */
#include "core/ProductFolders.h"

#include "SettingsTestFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

using namespace Kve;
namespace fs = std::filesystem;

namespace
{

// Runs each test inside a fresh current directory, since half the folder
// kinds hang off it.
class ProductFoldersTest : public ::testing::Test
{
protected:
    // Members are set up in this order, so folders must come before the paths built from it.
    // previous is read before SetUp changes the directory.
    KveTest::ScopedSettingsFolder folders;
    fs::path cwd = folders.Root() / "cwd";
    fs::path documents = folders.Root() / "common" / "Documents" / "KVE" / "TOVRa";
    fs::path previous = fs::current_path();

    void SetUp() override
    {
        fs::create_directories(cwd);
        fs::current_path(cwd);
    }
    // Runs before the members are destroyed, so the process has left the temporary tree by the
    // time it goes away.
    void TearDown() override { fs::current_path(previous); }

    static void Touch(const fs::path& path)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }
};

} // namespace

TEST_F(ProductFoldersTest, KindsGiveRootAndSubPath)
{
    std::string out;
    EXPECT_TRUE(GetProductFolder(1, out, false, true));
    EXPECT_EQ(out, cwd.string() + "/");
    // The path is filled in even when the folder doesn't exist; the result only tells whether it
    // is there.
    EXPECT_FALSE(GetProductFolder(30, out, false, false));
    EXPECT_EQ(out, (cwd / "Drivers" / "Schema").string());

    out = "unchanged";
    // 31 and -1 are no folder kinds, and unlike a missing folder they leave the output untouched.
    EXPECT_FALSE(GetProductFolder(31, out, true, true));
    EXPECT_FALSE(GetProductFolder(-1, out, true, true));
    EXPECT_EQ(out, "unchanged");

    // The first flag asks for the folder to be created, which is why it is there afterwards.
    EXPECT_TRUE(GetProductFolderPath(4, "Serial", out, true, false));
    EXPECT_EQ(out, (documents / "Drivers" / "Definitions" / "Input" / "Serial").string());
    EXPECT_TRUE(fs::is_directory(out));
    // The leading backslash becomes a second slash. The system reads "//" as "/", so this finds
    // the folder made above without creating anything.
    EXPECT_TRUE(GetProductFolderPath(4, "\\Serial", out, false, false));
    EXPECT_EQ(out, documents.string() + "/Drivers/Definitions/Input//Serial");

    EXPECT_TRUE(GetProductFolder(25, out, true, false));
    EXPECT_EQ(out, (folders.Root() / "common" / "Documents" / "KVE" / "Shared" / "Geo").string());
    EXPECT_TRUE(GetProductFolder(24, out, true, false));
    EXPECT_EQ(out, (folders.Root() / "common" / "Common Files" / "KVE" / "Geo").string());

    // A machine-wide folder that cannot be made still gives the path, reported missing.
    const fs::path blocked = folders.Root() / "blocked";
    // A plain file in the place of the root makes the creation of folders below it fail.
    std::ofstream(blocked) << "a file, not a folder";
    ::setenv("KVE_COMMON_HOME", blocked.c_str(), 1);
    out = "unchanged";
    EXPECT_FALSE(GetProductFolder(10, out, true, false));
    EXPECT_EQ(out, (blocked / "Documents" / "KVE" / "TOVRa" / "Drivers").string());
    ::setenv("KVE_COMMON_HOME", (folders.Root() / "common").c_str(), 1);

    std::string root = "unchanged";
    // An empty root still counts as success.
    EXPECT_TRUE(GetProductRootFolder(5, root));
    EXPECT_EQ(root, "");
    EXPECT_EQ(GetDataFolderKinds(), (std::vector<int>{4, 7, 13, 16, 17, 18, 19, 26, 29}));
}

TEST_F(ProductFoldersTest, SearchesWalkTheirFoldersInOrder)
{
    EXPECT_THROW(GetFileSearchDefinition(5), std::invalid_argument);
    // Kinds 11, 9 and 10 are the current directory, its Drivers folder and the shared Drivers
    // folder, as the list further down shows.
    EXPECT_EQ(GetFileSearchDefinition(0).folderKinds, (std::vector<int>{11, 9, 10}));

    std::vector<std::string> list{"kept"};
    // A search number without a definition adds nothing and does not throw, unlike
    // GetFileSearchDefinition.
    GetSearchFolders(7, list);
    EXPECT_EQ(list, std::vector<std::string>{"kept"});
    FindSearchFiles(7, list, true);
    EXPECT_EQ(list, std::vector<std::string>{"kept"});

    Touch(cwd / "Drivers" / "DRIVERS.IO");
    Touch(cwd / "Drivers" / "drivers.io.json");
    Touch(documents / "Drivers" / "DRIVERS.IO");
    Touch(cwd / "Drivers" / "sub" / "DRIVERS.IO"); // sub-folders are not searched
    Touch(cwd / "MY_DRIVERS.IO");                   // the name must match whole

    list.clear();
    GetSearchFolders(0, list);
    EXPECT_EQ(list, (std::vector<std::string>{cwd.string() + "/", (cwd / "Drivers").string() + "/",
                                              (documents / "Drivers").string() + "/"}));

    // The list still holds three folder names from the call before. With false they are replaced
    // by the files found; with true, as below, the files are added behind what is there.
    FindSearchFiles(0, list, false);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(fs::path(list[0]), cwd / "Drivers" / "DRIVERS.IO");
    EXPECT_EQ(fs::path(list[1]), cwd / "Drivers" / "drivers.io.json");
    EXPECT_EQ(fs::path(list[2]), documents / "Drivers" / "DRIVERS.IO");

    // The common documents folder comes last and overrides the current directory.
    list = {"kept"};
    FindSearchFiles(0, list, true);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], "kept");
    EXPECT_EQ(fs::path(list[1]), documents / "Drivers" / "DRIVERS.IO");
    // DRIVERS.IO exists in both places but gives one entry, the shared one. The .json file has no
    // shared counterpart, so the current directory's copy stays.
    EXPECT_EQ(fs::path(list[2]), cwd / "Drivers" / "drivers.io.json");
}

TEST_F(ProductFoldersTest, DriverSettingsFileFromTheFirstFolderThatHasIt)
{
    std::string out = "unchanged";
    EXPECT_FALSE(FindDriverSettingsFile(out, "port.ini"));
    EXPECT_EQ(out, "unchanged");
    // The copies are created from the last place searched to the first, so each new one must win
    // over those before it: XML/Driver, then the current directory, then Drivers/Settings.
    Touch(cwd / "XML" / "Driver" / "port.ini");
    EXPECT_TRUE(FindDriverSettingsFile(out, "port.ini"));
    EXPECT_EQ(fs::path(out), cwd / "XML" / "Driver" / "port.ini");
    Touch(cwd / "port.ini");
    EXPECT_TRUE(FindDriverSettingsFile(out, "port.ini"));
    EXPECT_EQ(fs::path(out), cwd / "port.ini");
    Touch(cwd / "Drivers" / "Settings" / "port.ini");
    EXPECT_TRUE(FindDriverSettingsFile(out, "port.ini"));
    EXPECT_EQ(fs::path(out), cwd / "Drivers" / "Settings" / "port.ini");
}

TEST_F(ProductFoldersTest, DataTheSuiteInstallsIsLookedForInTheProgramFolderNotTheWorkingDirectory)
{
    // The program folder: the folder of this test program's own file, never
    // the working directory the test stands in.
    const std::string program = fs::canonical("/proc/self/exe").parent_path().string();
    // If both were the same folder, the checks below could not tell them apart.
    ASSERT_NE(program, cwd.string());
    // The folders come in the order asked, with a slash at the end, and the unknown kind 99 is
    // skipped.
    EXPECT_EQ(ProgramDataFolders({16, 15, 14, 99}),
              (std::vector<std::string>{(documents / "Settings").string() + "/", program + "/Settings/", program + "/"}));

    // The process id makes it unlikely that a file of this name already lies in the real program
    // folder, which the test doesn't control.
    const std::string name = "kve-program-data-" + std::to_string(::getpid()) + ".txt";
    Touch(cwd / name);
    Touch(cwd / "Settings" / name);
    std::string out = "unchanged";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(FindProgramDataFile(out, {16, 15, 14}, name)) << "the working directory's copies are not the suite's";
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "unchanged");
    // The message names the folders in the order they were searched.
    EXPECT_NE(said.find(": the data file " + name + " is missing (looked in " + (documents / "Settings").string() +
                        "/, " + program + "/Settings/, " + program + "/)"),
              std::string::npos)
        << said;

    // The machine's settings folder before the program folder's copy.
    Touch(documents / "Settings" / name);
    EXPECT_TRUE(FindProgramDataFile(out, {16, 15, 14}, name));
    EXPECT_EQ(out, (documents / "Settings" / name).string());
}
