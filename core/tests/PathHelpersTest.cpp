/*
 * Pins the path functions with tables of inputs and expected results, then with files and folders
 * in a temporary directory. The text functions get paths that need not exist. The searches and the
 * copy are checked for what they return, what they add and what they leave alone. A last test
 * holds the path clean-up against two regular expressions over a full set of short paths.
 */
#include "core/PathHelpers.h"

#include "TextTestSupport.h"

#include <boost/regex.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace Kve;

TEST(PathHelpers, NormalizeRemovesOnlyWholeDotSegments)
{
    // Dot segments go only at the start and the end: "a/./b" keeps its inner one, while "a/./."
    // loses both because they form one run that reaches the end.
    const std::pair<const char*, const char*> cases[] = {
        {"././data/file.txt", "data/file.txt"},
        {".\\.\\data\\file.txt", "data\\file.txt"},
        {"folder/.", "folder/"},
        {"folder\\.\\", "folder\\"},
        {"a/./b", "a/./b"},
        {"a/./.", "a/"},
        {".", ""},
        {"C:/A/..", "C:/A/.."}, // a final ".." is not a "." segment
        {"name.", "name."},
        {"a/b./", "a/b./"},
        {"../x", "../x"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(normalize_path(path), expected) << path;
}

TEST(PathHelpers, InsideComparesWholeElements)
{
    // Each row is a path, a folder and whether the path lies strictly below the folder. The folder
    // itself does not count, even when spelled "C:/A/B/..", which resolves to "C:/A". "C:/AB"
    // shares the leading characters but not the whole element, and letter case matters.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"C:/A/B/c.txt", "C:/A/", true},
        {"C:/A/B/c.txt", "C:/A", true},
        {"C:/A", "C:/A", false},
        {"C:/A/", "C:/A", false},
        {"C:/AB/c.txt", "C:/A", false},
        {"c:/a/b", "C:/A", false},
        {"C:/A", "C:/A/B", false},
        {"C:/A/..", "C:/A", false},
        {"C:/A/B/..", "C:/A", false},
        {"C:/A/../A/x", "C:/A", true},
        {"C:/A/../B/x", "C:/A", false},
        {"./C:/A/./B", "C:/A/.", true},
        {"/srv/data/x", "/srv/data", true},
        {"/srv/data", "/", true},
    };
    for (const auto& [path, folder, inside] : cases)
        EXPECT_EQ(path_is_inside(path, folder), inside) << path << " in " << folder;
}

TEST(PathHelpers, PartsAndRelativePaths)
{
    EXPECT_EQ(path_filename("/a/b/c.txt"), "c.txt");
    EXPECT_EQ(path_parent("/a/b/c.txt"), "/a/b");
    EXPECT_EQ(path_remove_extension("/a/b/c.tar.gz"), "/a/b/c.tar");
    EXPECT_EQ(path_filename(""), "");

    EXPECT_EQ(path_make_relative("C:/A/B/c.txt", "C:/A", false), "B/c.txt");
    EXPECT_EQ(path_make_relative("C:/X/c.txt", "C:/A", false), "C:/X/c.txt");
    // The relative form is as long as the path itself, 10 characters, and here it is returned only
    // because the last argument is true.
    EXPECT_EQ(path_make_relative("C:/X/c.txt", "C:/A", true), "../X/c.txt");
    EXPECT_EQ(path_make_relative("C:/A", "C:/A/B", false), ".."); // short results are taken
    EXPECT_EQ(path_make_relative("C:/A", "C:/A", false), ".");
}

TEST(PathHelpers, FoldersOnDisk)
{
    KveTest::TempDir dir;
    const std::string root = dir.path().string();
    EXPECT_TRUE(path_exists(root));
    EXPECT_TRUE(path_is_directory(root));
    EXPECT_FALSE(path_exists(dir / "missing"));
    EXPECT_TRUE(path_create_directories(dir / "x/y/z"));
    EXPECT_FALSE(path_create_directories(dir / "x/y/z")); // already there
    EXPECT_TRUE(path_is_directory(dir / "x/y"));
    KveTest::WriteFile(dir / "file", "1");
    EXPECT_TRUE(path_exists(dir / "file"));
    EXPECT_FALSE(path_is_directory(dir / "file"));
    // A plain file blocks the way; the call has to report that as false and not throw.
    EXPECT_FALSE(path_create_directories(dir / "file/sub"));
    EXPECT_FALSE(path_current().empty());
}

TEST(PathHelpers, FindFiles)
{
    KveTest::TempDir dir;
    std::filesystem::create_directories(dir.path() / "sub/deeper");
    for (const char* name : {"a.log", "B.LOG", "c.txt", "sub/d.log", "sub/deeper/e.Log"})
        KveTest::WriteFile(dir / name, "x");
    // The link leads back to the root and makes a cycle. A recursive search that followed it would
    // list files again under "sub/loop", which the exact list below rules out.
    std::filesystem::create_directory_symlink(dir.path(), dir.path() / "sub/loop");

    std::vector<std::string> found{"kept"};
    EXPECT_TRUE(find_files(found, dir.path().string(), "*.LOG", false, false));
    // Directory order is unspecified, so the results are sorted before the comparison; upper case
    // comes first in byte order.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"B.LOG", "a.log", "kept"}));

    found.clear();
    // With both flags set the search enters subfolders and gives full paths; with both clear it
    // stays in the folder and gives bare names.
    EXPECT_TRUE(find_files(found, dir.path().string(), "*.log", true, true));
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{dir / "B.LOG", dir / "a.log", dir / "sub/d.log",
                                               dir / "sub/deeper/e.Log"}));

    found.clear();
    // The mask is held against the whole path. "*.log" matches because the star covers the folder
    // too; without a leading star the folder has to be written out.
    EXPECT_FALSE(find_files(found, dir.path().string(), "a.log", false, false)); // must spell the path
    EXPECT_TRUE(find_files(found, dir.path().string(), dir / "a.lo?", false, false));
    EXPECT_EQ(found, std::vector<std::string>{"a.log"});

    found = {"kept"};
    EXPECT_FALSE(find_files(found, dir / "missing", "*", true, true));
    EXPECT_EQ(found, std::vector<std::string>{"kept"});

    found.clear();
    const std::vector<std::string> folders{dir / "missing", dir / "sub", dir.path().string()};
    // The last argument ends the search at the first folder with a hit: "missing" is passed over,
    // "sub" gives d.log and the root is left out. Without it, one file from "sub" and two from the
    // root make 3.
    EXPECT_TRUE(find_files_in_folders(found, folders, "*.log", false, false, true));
    EXPECT_EQ(found, std::vector<std::string>{"d.log"});
    found.clear();
    EXPECT_TRUE(find_files_in_folders(found, folders, "*.log", false, false, false));
    EXPECT_EQ(found.size(), 3u);
    EXPECT_FALSE(find_files_in_folders(found, folders, "*.none", true, false, false));
}

TEST(PathHelpers, CopyFromFirstFolder)
{
    KveTest::TempDir dir;
    // A folder with the wanted name must not count as a hit. The search goes on to "two", and
    // "three" shows that the first hit wins.
    std::filesystem::create_directories(dir.path() / "one/x.ini"); // a folder, not a file
    std::filesystem::create_directories(dir.path() / "two");
    std::filesystem::create_directories(dir.path() / "three");
    std::filesystem::create_directories(dir.path() / "target");
    KveTest::WriteFile(dir / "two/x.ini", "second");
    KveTest::WriteFile(dir / "three/x.ini", "third");
    const std::vector<std::string> folders{dir / "one", dir / "two", dir / "three"};

    EXPECT_TRUE(copy_from_first_folder("x.ini", dir / "target", folders));
    EXPECT_EQ(KveTest::ReadFile(dir / "target/x.ini"), "second");
    // New content in the source would make an overwrite visible in the target.
    KveTest::WriteFile(dir / "two/x.ini", "changed");
    EXPECT_FALSE(copy_from_first_folder("x.ini", dir / "target", folders)); // never overwrites
    EXPECT_EQ(KveTest::ReadFile(dir / "target/x.ini"), "second");
    EXPECT_FALSE(copy_from_first_folder("y.ini", dir / "target", folders));
}

// The path clean-up and the wildcard match were regular expressions; the
// hand-written rules must give what those gave. Every path of up to seven
// characters of ".", "/", "\" and "a", against the two replacements.
TEST(PathHelpers, NormalizeGivesWhatItsExpressionsGave)
{
    const boost::regex leading(R"(^(\.[\\/]+)+)");
    // Group 1 is the separator, or nothing at the start, before the dot segments that reach the
    // end. Putting it back as $1 turns "folder/." into "folder/".
    const boost::regex trailing(R"((^|[\\/])(\.[\\/]+)*\.[\\/]*$)");
    const std::string alphabet = "./\\a";
    std::vector<std::string> paths = {""};
    // The list grows while the loop walks it, so the loop goes by index, and the length test ends
    // it. Four longer paths for each shorter one give 1 + 4 + ... + 4^7 = 21845.
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (paths[i].size() < 7)
            for (char c : alphabet)
                paths.push_back(paths[i] + c);
    int mismatches = 0;
    for (const std::string& path : paths)
    {
        const std::string expected = boost::regex_replace(boost::regex_replace(path, leading, ""), trailing, "$1");
        if (normalize_path(path) != expected && ++mismatches <= 10)
            ADD_FAILURE() << "'" << path << "': '" << normalize_path(path) << "', expression '" << expected << "'";
    }
    // Keeps the test from passing on a path list that has shrunk unnoticed.
    EXPECT_GT(paths.size(), 20000u);
    EXPECT_EQ(mismatches, 0);
}
