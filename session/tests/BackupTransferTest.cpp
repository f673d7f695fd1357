// The data transfer run: queue handling, moving existing targets aside,
// refusals, the backup log and the user's answers.

#include "TempFolder.h"

#include "core/MessageNotifier.h"
#include "session/CBackup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace
{

// The log of the folder with run times and the temporary folder masked,
// without the once-per-process separator line.
std::string MaskedLog(const fs::path& logFolder, const fs::path& root)
{
    std::string text = ReadText(logFolder / CBackup::GetLogFileName());
    text = std::regex_replace(text, std::regex("[0-9][0-9./-]+[0-9] [0-9]{2}:[0-9]{2}:[0-9]{2}"), "<TIME>");
    std::string rootText = root.string();
    for (std::size_t at; (at = text.find(rootText)) != std::string::npos;)
        text.replace(at, rootText.size(), "<ROOT>");
    return std::regex_replace(text, std::regex("-{85}\r\n"), "");
}

struct TransferFolders
{
    TempFolder root;
    fs::path source = root / "source";
    fs::path target = root / "target";
    fs::path logs = root / "logs";
    TransferFolders()
    {
        fs::create_directories(source);
        fs::create_directories(target);
        fs::create_directories(logs);
    }
    std::string Src(const std::string& name) const { return (source / name).string(); }
};

class ScriptedAnswers
{
public:
    explicit ScriptedAnswers(std::vector<int> answers) : m_answers(std::move(answers))
    {
        m_previous = Kve::SetMessageHandler([this](const std::string& text, const std::string& caption, int type) {
            shown.push_back({text, caption, type});
            if (m_next >= m_answers.size())
                return int{Kve::kIdOk};
            return m_answers[m_next++];
        });
    }
    ~ScriptedAnswers() { Kve::SetMessageHandler(m_previous); }
    struct Shown
    {
        std::string text, caption;
        int type;
    };
    std::vector<Shown> shown;

private:
    std::vector<int> m_answers;
    std::size_t m_next = 0;
    Kve::MessageHandler m_previous;
};

} // namespace

TEST(BackupTransfer, QueueRenamesAndRefusalsAsTheGoldenLogSays)
{
    TransferFolders f;
    for (const char* name : {"a.log", "b.log", "c.log", "x.log", "noext", "skip.db"})
        WriteText(f.source / name, std::string("new ") + name);
    WriteText(f.target / "a.log", "old a");
    WriteText(f.target / "a (old1).log", "older a");
    WriteText(f.target / "noext", "old noext");

    CBackup backup;
    backup.BackupMethod = 1;
    backup.BackupVerbose = 0;
    backup.BackupFlag = 0x0C; // result files and generic logs
    backup.SetTransferFolder(CBackup::KindGenericLog, f.target.string());
    backup.SetTransferFolder(CBackup::KindResult, f.source.string() + "/");
    backup.QueueTransfer(f.Src("a.log"), 4);
    backup.QueueTransfer(f.Src("skip.db"), 1);
    backup.QueueTransfer(f.Src("x.log"), 3);
    backup.QueueTransfer(f.Src("noext"), 4);
    backup.QueueTransfer(f.Src("b.log"), 0);
    backup.QueueTransfer(f.Src("c.log"), 4);
    backup.RunTransfer(f.logs.string());

    EXPECT_EQ(ReadText(f.target / "a.log"), "new a.log");
    EXPECT_EQ(ReadText(f.target / "a (old1).log"), "older a");
    EXPECT_EQ(ReadText(f.target / "a (old2).log"), "old a");
    EXPECT_EQ(ReadText(f.target / "noext (old1)."), "old noext");
    EXPECT_EQ(ReadText(f.target / "noext"), "new noext");
    EXPECT_TRUE(fs::exists(f.source / "a.log")) << "copies keep the source";
    EXPECT_FALSE(fs::exists(f.target / "skip.db"));
    EXPECT_FALSE(fs::exists(f.target / "c.log"));
    ASSERT_EQ(backup.GetQueueSize(), 1u);
    EXPECT_EQ(backup.GetQueue().front().first, f.Src("c.log"));

    const std::string golden = ReadText(fs::path(KVE_TEST_DATA_DIR) / "backuplog-golden.txt");
    EXPECT_EQ(MaskedLog(f.logs, f.root.Path()), golden);

    // A second run appends to the same daily log, without a second header.
    backup.RunTransfer(f.logs.string());
    const std::string log = ReadText(f.logs / CBackup::GetLogFileName());
    EXPECT_EQ(log.find("This backup log"), log.rfind("This backup log"));
    EXPECT_EQ(ReadText(f.target / "c.log"), "new c.log");
}

TEST(BackupTransfer, CheckTransferCodesAndMessages)
{
    TransferFolders f;
    WriteText(f.source / "a.db", "x");
    CBackup backup;
    EXPECT_EQ(backup.CheckTransfer("", f.Src("a.db")), 2);
    EXPECT_EQ(backup.CheckTransfer((f.root / "none").string(), f.Src("a.db")), 2);
    EXPECT_EQ(backup.CheckTransfer(f.target.string(), f.Src("missing.db")), 8);
    std::string upper = f.source.string();
    EXPECT_EQ(backup.CheckTransfer(upper, f.Src("a.db")), 4);
    EXPECT_EQ(backup.CheckTransfer(f.target.string(), f.Src("a.db")), 0);
    WriteText(f.target / "a.db", "y");
    EXPECT_EQ(backup.CheckTransfer(f.target.string(), f.Src("a.db")), 64);
    EXPECT_EQ(CBackup::GetTransferMessage(3), "Can not perform transfer to the same folder");
    EXPECT_EQ(CBackup::GetTransferMessage(8), "");
    EXPECT_TRUE(std::regex_match(CBackup::GetLogFileName(), std::regex("backuplog-[0-9]{6}\\.txt")));
}

TEST(BackupTransfer, UserAnswersYesNoCancel)
{
    TransferFolders f;
    for (const char* name : {"y.log", "n.log", "c.log"})
    {
        WriteText(f.source / name, std::string("new ") + name);
        WriteText(f.target / name, std::string("old ") + name);
    }
    CBackup backup;
    backup.BackupMethod = 2;
    backup.BackupVerbose = 1;
    backup.BackupFlag = 0x8;
    backup.SetTransferFolder(4, f.target.string());
    for (const char* name : {"y.log", "n.log", "c.log"})
        backup.QueueTransfer(f.Src(name), 4);
    ScriptedAnswers answers({Kve::kIdYes, Kve::kIdNo, Kve::kIdCancel});
    backup.RunTransfer(f.logs.string());

    ASSERT_EQ(answers.shown.size(), 3u);
    EXPECT_EQ(answers.shown[0].caption, "Backup - Automatic Data Transfer");
    EXPECT_EQ(answers.shown[0].type, Kve::kMbYesNoCancel | Kve::kMbIconQuestion | Kve::kMbDefButton2);
    EXPECT_EQ(ReadText(f.target / "y.log"), "new y.log");
    EXPECT_FALSE(fs::exists(f.source / "y.log")) << "moved";
    EXPECT_EQ(ReadText(f.target / "n (old1).log"), "old n.log");
    EXPECT_EQ(ReadText(f.target / "n.log"), "new n.log");
    EXPECT_EQ(ReadText(f.target / "c.log"), "old c.log");
    EXPECT_TRUE(fs::exists(f.source / "c.log"));
    const std::string log = MaskedLog(f.logs, f.root.Path());
    EXPECT_NE(log.find("<TIME> User selected Yes: File \"y.log\" has been overwritten\r\n"), std::string::npos);
    EXPECT_NE(log.find("<TIME> User selected No: Original File \"n.log\" has been renamed to \"n (old1).log\""),
              std::string::npos);
    EXPECT_NE(log.find("<TIME> User selected Cancel: File \"c.log\" was not backed up\r\n"), std::string::npos);
    EXPECT_EQ(log.find("file \"c.log\"\r\n"), std::string::npos) << "no result line for a cancelled file";
}

TEST(BackupTransfer, WithoutAHandlerTheDefaultAnswerRenames)
{
    TransferFolders f;
    WriteText(f.source / "d.log", "new");
    WriteText(f.target / "d.log", "old");
    CBackup backup;
    backup.BackupMethod = 1;
    backup.BackupVerbose = 1;
    backup.BackupFlag = 0x8;
    backup.SetTransferFolder(4, f.target.string());
    backup.QueueTransfer(f.Src("d.log"), 4);
    const auto previous = Kve::SetMessageHandler({});
    backup.RunTransfer((f.root / "no such folder").string());
    Kve::SetMessageHandler(previous);
    EXPECT_EQ(ReadText(f.target / "d (old1).log"), "old");
    EXPECT_EQ(ReadText(f.target / "d.log"), "new");
}

TEST(BackupTransfer, AMoveWhoseCopyDiffersKeepsTheSourceAndFails)
{
    TransferFolders f;
    WriteText(f.source / "m.log", "0123456789");
    CBackup backup;
    backup.BackupMethod = 2;
    backup.BackupVerbose = 0;
    backup.BackupFlag = 0x8;
    backup.SetTransferFolder(4, f.target.string());
    backup.QueueTransfer(f.Src("m.log"), 4);
    const auto previous = SetBackupFileCopier([](const std::string&, const std::string& target) {
        WriteText(target, "01234");
        return 0;
    });
    backup.RunTransfer(f.logs.string());
    SetBackupFileCopier(previous);
    EXPECT_TRUE(fs::exists(f.source / "m.log"));
    const std::string log = MaskedLog(f.logs, f.root.Path());
    EXPECT_NE(log.find("<TIME> Moving m.log failed: the source holds 10 bytes, the copy 5 bytes\r\n"),
              std::string::npos);
    EXPECT_NE(log.find("<TIME> FAILED transfer: Moved from"), std::string::npos);
    EXPECT_EQ(log.find("Successful"), std::string::npos);
}

TEST(BackupTransfer, AFailedCopyIsLoggedAndShown)
{
    TransferFolders f;
    WriteText(f.source / "e.log", "data");
    CBackup backup;
    backup.BackupMethod = 1;
    backup.BackupFlag = 0x8;
    backup.SetTransferFolder(4, f.target.string());
    backup.QueueTransfer(f.Src("e.log"), 4);
    const auto previous = SetBackupFileCopier([](const std::string&, const std::string&) { return ENOSPC; });
    ScriptedAnswers answers({});
    backup.RunTransfer(f.logs.string());
    SetBackupFileCopier(previous);
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].type, Kve::kMbIconError);
    EXPECT_NE(answers.shown[0].text.find(" Automatic transfer of e.log failed\n"), std::string::npos);
    EXPECT_NE(MaskedLog(f.logs, f.root.Path()).find("<TIME> FAILED transfer: Copied"), std::string::npos);
}
