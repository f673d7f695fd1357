// A file replaced through writers that open it by its name: written aside
// under a hidden name, in place only at the commit, never half.
#include "core/ReplaceFile.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace
{

class FileReplacement : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kve-replacement-XXXXXX";
        m_folder = ::mkdtemp(pattern);
        Write(Target(), "the old file\n");
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::permissions(Target(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_folder, ec);
    }

    std::string Target() const { return (m_folder / "Survey.db").string(); }
    static void Write(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The hidden files beside the target.
    int Hidden() const
    {
        int n = 0;
        for (const auto& entry : fs::directory_iterator(m_folder))
            n += entry.path().filename().string().rfind(".Survey.db.", 0) == 0;
        return n;
    }

    fs::path m_folder;
};

TEST_F(FileReplacement, TheNewFileTakesThePlaceOnlyAtTheCommitWithTheOldBits)
{
    ::chmod(Target().c_str(), 0640);
    Kve::CFileReplacement replacement(Target());
    std::string error;
    ASSERT_TRUE(replacement.Begin(error)) << error;
    Write(replacement.Path(), "the new file\n");
    EXPECT_EQ(Read(Target()), "the old file\n");
    EXPECT_EQ(Hidden(), 1);
    ASSERT_TRUE(replacement.Commit(error)) << error;
    EXPECT_EQ(Read(Target()), "the new file\n");
    EXPECT_EQ(fs::status(Target()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Hidden(), 0);
}

TEST_F(FileReplacement, OneNeverCommittedLeavesTheOldFileAndNothingElse)
{
    {
        Kve::CFileReplacement replacement(Target());
        std::string error;
        ASSERT_TRUE(replacement.Begin(error)) << error;
        Write(replacement.Path(), "half a new f");
    }
    EXPECT_EQ(Read(Target()), "the old file\n");
    EXPECT_EQ(Hidden(), 0);
}

TEST_F(FileReplacement, ATargetThatMayNotBeReplacedIsRefusedNamingIt)
{
    struct Case
    {
        const char* what;
        std::string target;
        const char* reason;
    };
    ::chmod(Target().c_str(), 0444);
    fs::create_directory(m_folder / "Folder.db");
    for (const Case& c : {Case{"read-only", Target(), "read-only"},
                          Case{"a folder", (m_folder / "Folder.db").string(), "not a regular file"}})
    {
        SCOPED_TRACE(c.what);
        Kve::CFileReplacement replacement(c.target);
        std::string error;
        EXPECT_FALSE(replacement.Begin(error));
        EXPECT_EQ(error.rfind(c.target + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(Hidden(), 0);
    }
    EXPECT_EQ(Read(Target()), "the old file\n");
}

// A writer killed before its commit leaves its hidden file; the next
// replacement removes it, while a live writer's stays.
TEST_F(FileReplacement, AKilledWritersFileGoesWithTheNextReplacement)
{
    int begun[2];
    ASSERT_EQ(::pipe(begun), 0);
    const pid_t writer = ::fork();
    if (writer == 0)
    {
        Kve::CFileReplacement replacement(Target());
        std::string error;
        if (replacement.Begin(error))
            Write(replacement.Path(), "the killed writer's");
        (void)!::write(begun[1], "b", 1);
        ::pause();
        ::_exit(0);
    }
    char b = 0;
    ASSERT_EQ(::read(begun[0], &b, 1), 1);
    ::close(begun[0]);
    ::close(begun[1]);
    std::string error;
    Kve::CFileReplacement beside(Target());
    ASSERT_TRUE(beside.Begin(error)) << error;
    EXPECT_EQ(Hidden(), 2) << "a live writer's file was removed";
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    Kve::CFileReplacement next(Target());
    ASSERT_TRUE(next.Begin(error)) << error;
    EXPECT_EQ(Hidden(), 2) << "the killed writer's file stayed";
    Write(next.Path(), "the next file\n");
    ASSERT_TRUE(next.Commit(error)) << error;
    EXPECT_EQ(Read(Target()), "the next file\n");
}

} // namespace
