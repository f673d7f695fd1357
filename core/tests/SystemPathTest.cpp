/*
 * Checks path text functions, work on real files and folders, known folders, the trash and the
 * opening of documents. The path tests only compare strings and accept both kinds of separator.
 * The others share a fixture that gives each test a fresh temporary folder and points the
 * program's data folders into it, so what one test leaves behind cannot reach the next. The last
 * test also replaces PATH for a moment, to put its own script in the place of the desktop's
 * opener.
 */
#include "core/FileSystemUtilities.h"
#include "core/KnownFolders.h"
#include "core/PathText.h"
#include "platform/ProcessSpawn.h"

#include "SettingsTestFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <iterator>
#include <chrono>
#include <fstream>
#include <thread>

using namespace Kve;
namespace fs = std::filesystem;

namespace
{

// Makes the missing parent folders first and replaces what the file held. The default content is
// one byte long, which the file size check relies on.
void Touch(const fs::path& path, const std::string& content = "x")
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << content;
}

std::string S(const fs::path& path) { return path.string(); }

} // namespace

TEST(PathText, NamesFoldersAndExtensions)
{
    // A dot in a folder's name does not start an extension, so "dir.old" leaves the file name
    // whole.
    EXPECT_EQ(GetFileName("C:\\dir.old\\file", true), "file");
    EXPECT_EQ(GetFileName("C:\\x\\file.tar.gz", true), "file.tar");
    // Without a folder in front the name comes back whole, even when its extension is to be
    // dropped.
    EXPECT_EQ(GetFileName("file.tar.gz", true), "file.tar.gz");
    EXPECT_EQ(GetFileName("/home/u/report.txt", false), "report.txt");
    EXPECT_EQ(GetFolderOfPath("file.txt", false), "");
    // The folder keeps its last separator unless the flag asks for it to go.
    EXPECT_EQ(GetFolderOfPath("C:\\a\\b.txt", false), "C:\\a\\");
    EXPECT_EQ(GetFolderOfPath("C:\\a\\b.txt", true), "C:\\a");
    EXPECT_EQ(RemoveFileExtension("C:\\dir.old\\file"), "C:\\dir.old\\file");
    EXPECT_EQ(RemoveFileExtension("a/b.c.d"), "a/b.c");
    EXPECT_EQ(GetFileExtension("a/b.c.d", true), ".d");
    EXPECT_EQ(GetFileExtension("a.b/c", false), "");

    // The new extension may come with or without its dot, and an empty one removes the old
    // together with its dot. With the flag set, a path that already has an extension is left
    // alone.
    const std::tuple<const char*, const char*, bool, const char*> extensions[] = {
        {"a/file.txt", "xml", false, "a/file.xml"},
        {"a/file.txt", ".xml", false, "a/file.xml"},
        {"a/file", "a.b", false, "a/file.a.b"},
        {"a/file.txt", "", false, "a/file"},
        {"a/file.txt", "xml", true, "a/file.txt"},
        {"a/file", "xml", true, "a/file.xml"},
    };
    for (const auto& [path, ext, onlyIfNone, expected] : extensions)
        EXPECT_EQ(ChangeFileExtension(path, ext, onlyIfNone), expected) << path << " " << ext;

    // The extension is matched in all capitals or all small letters, and the replacement takes the
    // same form; mixed case is left alone. Every occurrence is replaced, in folder names too.
    EXPECT_EQ(WithReplacedExtension("DATA.XML", "xml", "txt"), "DATA.TXT");
    EXPECT_EQ(WithReplacedExtension("Data.Xml", "xml", "txt"), "Data.Xml");
    EXPECT_EQ(WithReplacedExtension("a.xml/b.xml", ".xml", "txt"), "a.txt/b.txt");

    // The four parts put together again give the whole path: the drive keeps its colon, the folder
    // both its separators and the extension its dot. Only the last dot splits the title.
    std::string drive, folder, title, ext;
    SplitPath("C:\\a\\b\\name.tar.gz", drive, folder, title, ext);
    EXPECT_EQ(drive, "C:");
    EXPECT_EQ(folder, "\\a\\b\\");
    EXPECT_EQ(title, "name.tar");
    EXPECT_EQ(ext, ".gz");
}

TEST(PathText, JoiningCleaningAndCompacting)
{
    // Exactly one separator ends up between the parts, whichever of them brings it. Where neither
    // does, '/' is added, even after a folder with backslashes. An empty part adds nothing.
    const std::tuple<const char*, const char*, const char*> joins[] = {
        {"C:\\a\\", "\\b", "C:\\a\\b"}, {"C:\\a", "b", "C:\\a/b"}, {"", "b", "b"},
        {"/a", "", "/a"},              {"/a/", "b", "/a/b"},      {"/a", "/b", "/a/b"},
    };
    for (const auto& [a, b, expected] : joins)
        EXPECT_EQ(JoinPath(a, b), expected) << a << " + " << b;

    // The flag chooses between putting the given character in place of each invalid one and simply
    // dropping it.
    EXPECT_EQ(MakeValidFileName("a/b:c&d", true, '_'), "a_b_c_d");
    EXPECT_EQ(MakeValidFileName("a/b:c&d", false), "abcd");
    EXPECT_TRUE(IsValidFileName("report 1.txt"));
    EXPECT_FALSE(IsValidFileName("a|b"));
    EXPECT_FALSE(IsValidFileName(""));
    // In a path the separators and the colon after the drive letter stay, while a colon further on
    // is replaced.
    EXPECT_EQ(MakeValidPath("C:\\a:b\\c?.txt", true, '_'), "C:\\a_b\\c_.txt");
    EXPECT_EQ(MakeValidPath("/a:b/c", true, '_'), "/a_b/c");
    EXPECT_EQ(MakeValidPath("C:\\a|b", false), "C\\ab");
    EXPECT_TRUE(IsVisibleName("a"));
    EXPECT_FALSE(IsVisibleName(".hidden"));
    EXPECT_EQ(GetTextBeforeBlank("cmd -x"), "cmd");
    EXPECT_TRUE(EqualsNoCase("Drivers.IO", "DRIVERS.io"));
    // A null text equals nothing and is accepted without a crash.
    EXPECT_FALSE(EqualsNoCase("a", nullptr));

    // The path has 26 characters and the limit is inclusive: with the first folder replaced by
    // "..." it has 25, with two gone 20. Folders go from the left, so those nearest the file last
    // longest.
    const std::string path = "C:\\aaaa\\bbbb\\cccc\\file.txt";
    EXPECT_EQ(CompactPathText(path, 100), path);
    EXPECT_EQ(CompactPathText(path, 25), "C:\\...\\bbbb\\cccc\\file.txt");
    EXPECT_EQ(CompactPathText(path, 20), "C:\\...\\cccc\\file.txt");
    EXPECT_EQ(CompactPathText(path, 5), "C:\\...\\file.txt"); // the file name is never cut
}

TEST(PathText, CompactingToAWidth)
{
    // Every character 10 units wide.
    const auto width = [](const std::string& text) { return static_cast<int>(text.size()) * 10; };
    const std::string path = "C:\\aaaa\\bbbb\\cccc\\file.txt";  // 26 characters
    EXPECT_EQ(CompactPathToWidth(path, width, 260), path);
    EXPECT_EQ(CompactPathToWidth(path, width, 250), "C:\\...\\bbbb\\cccc\\file.txt");
    EXPECT_EQ(CompactPathToWidth(path, width, 200), "C:\\...\\cccc\\file.txt");
    EXPECT_EQ(CompactPathToWidth(path, width, 150), "C:\\...\\file.txt");
    // No form fits in 100, but the name alone needs only 80, so the form with no folder left is
    // given although it is 150 wide.
    EXPECT_EQ(CompactPathToWidth(path, width, 100), "C:\\...\\file.txt");  // the shortest form
    EXPECT_EQ(CompactPathToWidth(path, width, 50), path);                 // not even the name fits
    // With no folder there is nothing to shorten, so the name comes back even when too wide.
    EXPECT_EQ(CompactPathToWidth("file.txt", width, 10), "file.txt");
    // Without a drive the root slash is kept in front, and the 18 characters fill the 180 exactly.
    EXPECT_EQ(CompactPathToWidth("/home/u/data/file.txt", width, 180), "/.../data/file.txt");
}

// The test library builds a new object of this class for each test, so each starts with an empty
// folder.
class FileSystemTest : public ::testing::Test
{
protected:
    KveTest::ScopedSettingsFolder folders;
    // Must be declared after the settings folder, because members are set up in the order of
    // declaration and this one asks it for its path.
    fs::path root = folders.Root() / "fs";
    void SetUp() override { fs::create_directories(root); }
};

TEST_F(FileSystemTest, ExistenceWildcardsAndListings)
{
    Touch(root / "b.TXT");
    Touch(root / "a.txt");
    Touch(root / "sub" / "c.txt");
    Touch(root / "sub" / "deep" / "d.txt");
    Touch(root / "sub2" / "noext");

    EXPECT_TRUE(FileExists(S(root / "a.txt").c_str()));
    EXPECT_TRUE(FileExists(S(root / "*.txt").c_str()));
    EXPECT_TRUE(FileExists("A.TXT", nullptr) == fs::exists("A.TXT")); // relative to the current folder
    EXPECT_TRUE(FileExists("sub", S(root).c_str()));
    EXPECT_TRUE(FileExists("sub\\*.txt", S(root).c_str())); // a stored Windows separator
    EXPECT_FALSE(FileExists("*.xml", S(root).c_str()));
    // A null name asks about the folder alone; with no folder either, the answer is false.
    EXPECT_TRUE(FileExists(nullptr, S(root).c_str()));
    EXPECT_FALSE(FileExists(nullptr, S(root / "sub2" / "missing").c_str()));
    EXPECT_FALSE(FileExists(nullptr));

    // b.TXT was made first, so the answer follows the order of names and not of creation. Folders
    // do not count, which leaves "sub*" without a match.
    EXPECT_EQ(FindFirstMatchingFile(S(root), "*.txt"), S(root / "a.txt"));
    EXPECT_EQ(FindFirstMatchingFile(S(root), "sub*"), "");

    // The old entry must be gone afterwards, since the list is filled anew by each call.
    std::vector<std::string> list{"stale"};
    // The two flags ask for the search to go into subfolders and for full paths. "*.*" also
    // matches names without a dot, as on Windows, and each folder is followed by what lies inside
    // it.
    EXPECT_TRUE(ListSubFolders(list, S(root), "*.*", true, false));
    EXPECT_EQ(list, (std::vector<std::string>{"sub", "deep", "sub2"}));
    // A folder's own files come before those of its subfolders, and the mask ignores case, so
    // b.TXT is listed too.
    EXPECT_TRUE(ListFilesRecursive(list, S(root), "*.txt", true, false));
    EXPECT_EQ(list, (std::vector<std::string>{"a.txt", "b.TXT", "c.txt", "d.txt"}));
    EXPECT_TRUE(ListFilesRecursive(list, S(root), "*.*", false, true));
    EXPECT_EQ(list, (std::vector<std::string>{S(root / "a.txt"), S(root / "b.TXT")}));
    // A start folder that is missing gives false, and the list is still emptied.
    EXPECT_FALSE(ListFilesRecursive(list, S(root / "none"), "*", true, true));
    EXPECT_TRUE(list.empty());

    EXPECT_EQ(GetFileSize64(S(root / "a.txt")), 1);
    EXPECT_EQ(GetFileSize64(S(root / "missing")), -1);
    // A folder has no file size and counts as a failure, like a missing file.
    EXPECT_EQ(GetFileSize64(S(root / "sub")), -1);
}

TEST_F(FileSystemTest, FoldersAreCreatedAndTestsLeaveNothingBehind)
{
    // An empty or missing folder counts as read-only, because nothing can be written there.
    EXPECT_TRUE(IsFolderReadOnly(""));
    EXPECT_FALSE(IsFolderReadOnly(S(root)));
    EXPECT_TRUE(IsFolderReadOnly(S(root / "missing")));
    // The check writes a file of this name to find its answer and must remove it, even one that
    // was there before.
    EXPECT_FALSE(fs::exists(root / "~1BBC170.tmp"));
    Touch(root / "~1BBC170.tmp"); // left behind by a run that ended early
    EXPECT_FALSE(IsFolderReadOnly(S(root)));
    EXPECT_FALSE(fs::exists(root / "~1BBC170.tmp"));

    EXPECT_TRUE(CanCreateFile(S(root / "x" / "y" / "new.txt")));
    EXPECT_FALSE(fs::exists(root / "x")); // folders made for the test are gone again
    // A regular file stands where a folder is needed, so nothing can be created below it, whatever
    // the permissions.
    Touch(root / "blocker");
    EXPECT_FALSE(CanCreateFile(S(root / "blocker" / "y" / "new.txt")));

    EXPECT_TRUE(CreateLocalFolderPath(S(root / "p" / "q" / "r")));
    EXPECT_TRUE(IsDirectory(S(root / "p" / "q" / "r")));
    // A folder that already exists counts as success.
    EXPECT_TRUE(CreateFolderPath(S(root / "p")));
    EXPECT_FALSE(CreateFolderPath(S(root / "blocker" / "z")));
    // A path with a drive must be refused; otherwise a folder literally named "Q:" would appear in
    // the current folder, which the next line rules out.
    EXPECT_FALSE(CreateFolderPath("Q:\\x\\y"));
    EXPECT_FALSE(fs::exists("Q:"));

    // The number starts at 1 and goes up until a name is free, and a free name stays as it is. The
    // last flag asks for the full path. Nothing is created, so the test makes each file itself.
    Touch(root / "report.txt");
    EXPECT_EQ(MakeUniqueFileName(S(root), "report", "txt", false), "report (1).txt");
    Touch(root / "report (1).txt");
    EXPECT_EQ(MakeUniqueFileName(S(root), "report", "txt", true), S(root / "report (2).txt"));
    EXPECT_EQ(MakeUniqueFileName(S(root), "other", "txt", false), "other.txt");

    // The subfolders q and r go, but the folder itself stays.
    DeleteFolderContents(S(root / "p"));
    EXPECT_TRUE(fs::is_directory(root / "p"));
    EXPECT_TRUE(fs::is_empty(root / "p"));
}

TEST_F(FileSystemTest, CopyReportsTheFirstFailure)
{
    Touch(root / "src" / "a.txt", "new");
    Touch(root / "src" / "inner" / "b.txt", "b");
    Touch(root / "dst" / "a.txt", "old");
    // Without subfolders only a.txt is copied, and it replaces the older file of that name.
    EXPECT_TRUE(CopyFolder(S(root / "src"), S(root / "dst"), false));
    EXPECT_FALSE(fs::exists(root / "dst" / "inner"));
    std::ifstream in(root / "dst" / "a.txt");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "new");

    std::string failed;
    EXPECT_TRUE(CopyFolderEx(S(root / "src"), S(root / "dst"), true, true, failed));
    EXPECT_TRUE(fs::exists(root / "dst" / "inner" / "b.txt"));
    EXPECT_EQ(failed, "");

    // A link back up the tree is copied as a link, not followed for ever.
    fs::create_directory_symlink(root / "src", root / "src" / "inner" / "loop");
    EXPECT_TRUE(CopyFolderEx(S(root / "src"), S(root / "dst"), true, true, failed));
    EXPECT_TRUE(fs::is_symlink(root / "dst" / "inner" / "loop"));

    // A file standing where a folder must go makes that folder fail.
    Touch(root / "dst2" / "inner");
    // The failure is reported by its source path and not by the target in the way. The rest is
    // still copied, so a.txt arrives although the result is false.
    EXPECT_FALSE(CopyFolderEx(S(root / "src"), S(root / "dst2"), true, false, failed));
    EXPECT_EQ(failed, S(root / "src" / "inner"));
    EXPECT_TRUE(fs::exists(root / "dst2" / "a.txt"));
}

TEST_F(FileSystemTest, AttributesAccessAndRelativePaths)
{
    const std::string file = S(root / "f.txt");
    Touch(file);
    EXPECT_TRUE(SetFileReadOnly(file, true));
    // Read-only means here that the owner's write permission is taken away.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_TRUE(SetFileReadOnly(file, true)); // already so
    EXPECT_TRUE(ClearFileAttributes(file, kFileAttributeReadOnly));
    EXPECT_NE(fs::status(file).permissions() & fs::perms::owner_write, fs::perms::none);
    // Clearing an attribute that is not set returns false, while setting one that is already set
    // returns true.
    EXPECT_FALSE(ClearFileAttributes(file, kFileAttributeReadOnly)); // nothing to clear
    EXPECT_FALSE(SetFileReadOnly(S(root / "missing"), true));

    // The variable goes both ways: the general right asked for is replaced by the detailed rights
    // it covers. It has to be set again before the next question.
    std::uint32_t access = kGenericRead;
    EXPECT_TRUE(HasFileAccess(file, access));
    EXPECT_EQ(access, 0x120089u);
    access = kGenericExecute;
    // The file was written without an execute permission, so this right is refused.
    EXPECT_FALSE(HasFileAccess(file, access));

    EXPECT_TRUE(CanOpenFile(file, kModeRead));
    EXPECT_TRUE(CanOpenFile(file, kModeReadWrite | kModeCreate | kModeNoTruncate));
    // A file that cannot be opened is reported by an exception, not by false.
    EXPECT_THROW(CanOpenFile(S(root / "missing" / "x"), kModeRead), std::system_error);

    std::string relative = "stale";
    // The first base names a file, so the way starts from its folder and one step up reaches
    // /data. The second base is itself the starting folder, and a target below it begins with
    // "./".
    EXPECT_TRUE(GetRelativePath("/data/project/file.txt", "/data/other/x.bin", relative));
    EXPECT_EQ(relative, "../other/x.bin");
    EXPECT_TRUE(GetRelativePath("/data/project", "/data/project/sub/x.bin", relative));
    EXPECT_EQ(relative, "./sub/x.bin");
}

TEST_F(FileSystemTest, KnownFoldersFollowTheTestFolders)
{
    std::string out = "unchanged";
    // An unknown folder number leaves the caller's text untouched.
    EXPECT_FALSE(GetKnownFolderPath(0x7777, "", out, true));
    EXPECT_EQ(out, "unchanged");
    // The path is filled in although the result is false: the folder does not exist yet and was
    // not to be created. The next call creates it and succeeds.
    EXPECT_FALSE(GetKnownFolderPath(0x05, "Sub", out, false));
    EXPECT_EQ(out, S(folders.Root() / "documents" / "Sub"));
    EXPECT_TRUE(GetKnownFolderPath(0x05, "Sub", out, true));
    EXPECT_TRUE(fs::is_directory(out));
    EXPECT_EQ(GetDocumentsFolder(), S(folders.Root() / "documents"));
    EXPECT_EQ(GetLocalAppDataFolder(true), S(folders.Root() / "data" / "KVE"));
    EXPECT_TRUE(fs::is_directory(folders.Root() / "data" / "KVE"));
    EXPECT_EQ(GetCommonProgramFilesFolder(), S(folders.Root() / "common" / "Common Files"));
    EXPECT_EQ(GetTempFolderPath().back(), '/');
    EXPECT_EQ(GetCurrentFolder(true), S(fs::current_path()) + "/");
    SetCurrentFolder(nullptr);
    EXPECT_EQ(GetCurrentFolder(false), S(fs::current_path()));
}

TEST_F(FileSystemTest, TrashKeepsWhatCanBeRestored)
{
    Touch(root / "a" / "report 1.txt", "one");
    Touch(root / "b" / "report 1.txt", "two");
    Touch(root / "folder" / "inner.txt");
    const fs::path trash = folders.Root() / "data" / "Trash";

    EXPECT_TRUE(DeleteToRecycleBin(S(root / "a" / "report 1.txt")));
    // Both files have the same name in different folders, so the second is kept with ".2" added
    // and does not replace the first.
    EXPECT_TRUE(DeleteToRecycleBin(S(root / "b" / "report 1.txt")));
    EXPECT_TRUE(DeleteToRecycleBin(S(root / "folder")));
    EXPECT_FALSE(DeleteToRecycleBin(S(root / "missing")));
    EXPECT_FALSE(fs::exists(root / "a" / "report 1.txt"));
    EXPECT_FALSE(fs::exists(root / "folder"));
    EXPECT_TRUE(fs::exists(trash / "files" / "folder" / "inner.txt"));

    std::ifstream second(trash / "files" / "report 1.txt.2");
    std::string text;
    second >> text;
    EXPECT_EQ(text, "two");
    // The record beside the file holds its original full path, which is what a restore needs. The
    // blank is written as %20.
    std::ifstream info(trash / "info" / "report 1.txt.trashinfo");
    std::string header, path;
    std::getline(info, header);
    std::getline(info, path);
    EXPECT_EQ(header, "[Trash Info]");
    EXPECT_EQ(path, "Path=" + S(root / "a" / "report%201.txt"));
}

TEST_F(FileSystemTest, DocumentGoesToTheDesktopOpenerWhole)
{
    const fs::path bin = root / "bin";
    const fs::path seen = root / "seen.txt";
    fs::create_directories(bin);
    // The opener stays a while, as a real one does.
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s|' \"$@\" > '" << S(seen) << ".part'\n/bin/mv '" << S(seen)
                                    << ".part' '" << S(seen) << "'\nexec /bin/sleep 2\n";
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    // The opener is started in a session of its own.
    const fs::path setsid = Kve::Platform::FindProgramOnSearchPath("setsid");
    ASSERT_FALSE(setsid.empty());
    fs::create_symlink(setsid, bin / "setsid");
    const char* oldPath = std::getenv("PATH");
    const std::string saved = oldPath ? oldPath : "";
    ::setenv("PATH", S(bin).c_str(), 1);
    // Linux keeps one entry for each thread of the process in this folder, so counting the entries
    // counts the threads.
    const auto threads = [] {
        return std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator());
    };
    const auto threadsBefore = threads();
    // The blanks and the semicolon would split this path if it passed through a shell. The script
    // writes a '|' after each argument, so a single one at the end shows that it arrived in one
    // piece.
    const bool started = OpenDocument("/data/my report;rm -rf x.pdf");
    ::setenv("PATH", saved.c_str(), 1);
    // PATH is restored before this check, because a failed ASSERT leaves the test at once.
    ASSERT_TRUE(started);
    // A library's call may be unloaded right after: nothing of it runs on.
    EXPECT_EQ(threads(), threadsBefore) << "a thread waits for the opener";
    // The opener runs on its own, so the test waits up to 5 seconds (500 times 10 ms). The script
    // renames its finished output to this name, so a file that exists is complete.
    for (int i = 0; i < 500 && !fs::exists(seen); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(seen);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "/data/my report;rm -rf x.pdf|");
}
