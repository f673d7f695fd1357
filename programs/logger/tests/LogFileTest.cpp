// The log files of the logger: text held back while another process holds
// the file's lock and written first later, a full file (size limit) logged
// while the run goes on, overwrite at first opening, and the transfer of a
// closed file by copy and by move with its backup log.
#include <gtest/gtest.h>

#include "core/MessageNotifier.h"
#include "layout/CQOutput.h"
#include "programs/logger/CLogFileSet.h"

#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using Kve::Logger::CLogFile;
using Kve::Logger::CLogFileSet;

namespace
{

struct TempDir
{
    TempDir() : path(fs::temp_directory_path() / ("kve_logfile_" + std::to_string(::getpid()) + "_" +
                                                  std::to_string(++counter)))
    {
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    static inline int counter = 0;
    fs::path path;
};

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(LogFile, LockedFileKeepsItsTextPendingAndWritesItFirstLater)
{
    TempDir dir;
    const fs::path path = dir.path / "log.txt";
    CLogFile file(path.string(), false);
    ASSERT_TRUE(file.IsOpen());
    file.Write("one\n");
    // Another process (a reader) holds the lock: our texts wait.
    const int other = ::open(path.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    file.Write("two\n");
    file.Write("three\n");
    EXPECT_EQ(Read(path), "one\n");
    EXPECT_EQ(file.Pending(), "two\nthree\n");
    ::flock(other, LOCK_UN);
    ::close(other);
    file.Write("four\n");
    EXPECT_EQ(Read(path), "one\ntwo\nthree\nfour\n");
    EXPECT_TRUE(file.Pending().empty());
}

TEST(LogFile, FullFileIsReportedAndTheRunGoesOn)
{
    TempDir dir;
    const fs::path path = dir.path / "full.txt";
    // In a child: the size limit must not hold for the test process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        int reports = 0;
        Kve::SetMessageHandler([&](const std::string&, const std::string&, int) { return ++reports, 1; });
        rlimit limit{10, 10};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        CLogFile file(path.string(), false);
        file.Write("12345678\n");
        file.Write("this text does not fit\n"); // reported, lost
        file.Write("x");                        // the file is full: reported as well
        _exit(reports == 2 && file.IsOpen() ? 0 : 10 + reports);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Read(path).substr(0, 9), "12345678\n");
    EXPECT_LE(fs::file_size(path), 10u);
}

TEST(LogFile, OverwriteEmptiesTheFileAtItsFirstOpening)
{
    TempDir dir;
    const fs::path path = dir.path / "new.txt";
    std::ofstream(path) << "old\n";
    {
        CLogFile file(path.string(), true);
        file.Write("a\n");
        file.Write("b\n");
    }
    EXPECT_EQ(Read(path), "a\nb\n");
    {
        CLogFile file(path.string(), false);
        file.Write("c\n");
    }
    EXPECT_EQ(Read(path), "a\nb\nc\n");
}

TEST(LogFile, ClosedFilesAreTransferredByCopyAndByMove)
{
    for (int mode : {1, 2})
    {
        TempDir dir;
        const fs::path target = dir.path / "transfer";
        fs::create_directories(target);
        CQOutput output;
        output.outputFlags = CQOutput::FlagEnabled;
        output.outputPath = (dir.path / "survey.txt").string();
        output.transferMode = mode;
        output.transferFolder = target.string();
        std::vector<const CQOutput*> outputs{&output};
        CLogFileSet files;
        ASSERT_TRUE(files.OpenLogFile(output, outputs, 0, 0));
        files.Find(output.outputPath)->Write("text\n");
        // The file name moves on (a new hour): the old file is closed and transferred.
        CQOutput next = output;
        next.outputPath = (dir.path / "survey2.txt").string();
        std::vector<const CQOutput*> nextOutputs{&next};
        ASSERT_TRUE(files.OpenLogFile(next, nextOutputs, 0, 0));
        EXPECT_EQ(files.Count(), 1u);
        EXPECT_EQ(Read(target / "survey.txt"), "text\n") << mode;
        EXPECT_EQ(fs::exists(dir.path / "survey.txt"), mode == 1) << mode;
        bool logged = false;
        for (const auto& entry : fs::directory_iterator(dir.path))
            logged = logged || entry.path().filename().string().rfind("backuplog-", 0) == 0;
        EXPECT_TRUE(logged) << mode;
        files.CloseAll();
        EXPECT_TRUE(fs::exists(target / "survey2.txt")) << mode;
    }
}

TEST(LogFile, FilesOfRecordingAndLoggingOutputsCloseWhenTheirStateEnds)
{
    TempDir dir;
    CQOutput recording, logging;
    recording.outputFlags = CQOutput::FlagEnabled | CQOutput::FlagActiveRecording;
    recording.outputPath = (dir.path / "rec.txt").string();
    logging.outputFlags = CQOutput::FlagEnabled | CQOutput::FlagActiveEventing;
    logging.outputPath = (dir.path / "evt.txt").string();
    std::vector<const CQOutput*> outputs{&recording, &logging};
    CLogFileSet files;
    ASSERT_TRUE(files.OpenLogFile(recording, outputs, 1, 1));
    ASSERT_TRUE(files.OpenLogFile(logging, outputs, 1, 1));
    EXPECT_EQ(files.Count(), 2u);
    files.CloseUnneededFiles(outputs, 1, 2);
    EXPECT_EQ(files.Find(logging.outputPath), nullptr);
    EXPECT_NE(files.Find(recording.outputPath), nullptr);
    files.CloseUnneededFiles(outputs, 0, 2);
    EXPECT_EQ(files.Count(), 0u);
}

// A file closed while a reader holds its lock keeps its held-back text:
// written once the lock goes, ahead of the text of the same name opened
// again; at the end, after the wait, kept in the side file and said so.
TEST(LogFile, TextHeldBackByALockOutlivesTheFilesClosing)
{
    TempDir dir;
    CQOutput output;
    output.outputFlags = CQOutput::FlagEnabled;
    output.outputPath = (dir.path / "a.txt").string();
    CQOutput other = output;
    other.outputPath = (dir.path / "b.txt").string();
    std::vector<const CQOutput*> first{&output}, second{&other};
    CLogFileSet files;
    ASSERT_TRUE(files.OpenLogFile(output, first, 0, 0));
    const int reader = ::open(output.outputPath.c_str(), O_RDONLY | O_CREAT, 0644);
    ASSERT_EQ(::flock(reader, LOCK_EX), 0);
    files.Find(output.outputPath)->Write("one\n");
    ASSERT_TRUE(files.OpenLogFile(other, second, 0, 0)); // a.txt is no longer named
    EXPECT_EQ(files.Count(), 1u);
    EXPECT_EQ(files.HeldBackCount(), 1u);
    files.FlushHeldBack();
    EXPECT_EQ(Read(output.outputPath), "");
    ASSERT_TRUE(files.OpenLogFile(output, first, 0, 0)); // named again
    EXPECT_EQ(files.HeldBackCount(), 0u);
    files.Find(output.outputPath)->Write("two\n");
    ::flock(reader, LOCK_UN);
    files.FlushHeldBack();
    EXPECT_EQ(Read(output.outputPath), "one\ntwo\n");

    ::flock(reader, LOCK_EX);
    files.Find(output.outputPath)->Write("three\nfour");
    ::testing::internal::CaptureStderr();
    files.CloseAll(std::chrono::milliseconds(100));
    const std::string said = ::testing::internal::GetCapturedStderr();
    const bool told = said.find("the log file " + output.outputPath + " stayed locked by another process: 2 lines could not be "
                     "written to it; they are kept in " + output.outputPath + ".unwritten") != std::string::npos;
    ::close(reader);
    EXPECT_TRUE(told) << said;
    EXPECT_FALSE(files.LinesLost());
    EXPECT_EQ(Read(output.outputPath), "one\ntwo\n");
    EXPECT_EQ(Read(output.outputPath + ".unwritten"), "three\nfour");
}

// A side file that cannot be written either: the lines are said lost,
// naming both files, and the set tells the program so (its exit status).
TEST(LogFile, LinesThatNoFileTakesAreSaidLost)
{
    TempDir dir;
    CQOutput output;
    output.outputFlags = CQOutput::FlagEnabled;
    output.outputPath = (dir.path / "c.txt").string();
    std::vector<const CQOutput*> outputs{&output};
    fs::create_directories(output.outputPath + ".unwritten"); // no file can be made there
    CLogFileSet files;
    ASSERT_TRUE(files.OpenLogFile(output, outputs, 0, 0));
    const int reader = ::open(output.outputPath.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(reader, LOCK_EX), 0);
    files.Find(output.outputPath)->Write("one\n");
    ::testing::internal::CaptureStderr();
    files.CloseAll(std::chrono::milliseconds(50));
    const std::string said = ::testing::internal::GetCapturedStderr();
    ::close(reader);
    EXPECT_TRUE(files.LinesLost());
    EXPECT_NE(said.find("the log file " + output.outputPath + " stayed locked by another process: 1 line could not "
                        "be written to it, nor to " + output.outputPath + ".unwritten"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("they are lost"), std::string::npos) << said;
}
