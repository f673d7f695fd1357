// Opening, creating, writing and reopening projects; lock files; damaged
// and foreign files.
#include "ProjectTestSupport.h"
#include "core/tests/MutationSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

using namespace EngineTest;

namespace
{

std::string Cwd()
{
    return std::filesystem::current_path().string();
}

} // namespace

TEST(ProjectFile, NewProjectHasTheSurveyLinesLayerMetresAndAttributes)
{
    TempDir dir;
    MessageCatcher messages;
    // The second argument asks for the attribute definitions and the last for a second layer:
    // tests below that pass 0 there get m_bAttributesReady 0 or a single layer. The third is 1
    // wherever a test expects the opening to show a message.
    CTMProjectFile p(dir.File("lines.pro").c_str(), 1, 1, 1);
    ASSERT_EQ(p.m_nLastError, 0);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(p.m_bAttributesReady, 1);
    // Layer 0 counts too, so the two layers are 0 and SURVEYLINES, and the current index 1 is the
    // second of them.
    EXPECT_EQ(p.GetLayerCount(), 2);
    EXPECT_EQ(p.GetLayerName(1), "SURVEYLINES");
    EXPECT_EQ(p.m_nCurrentLayer, 1);
    EXPECT_EQ(p.GetUnitName(), "Meters");
    EXPECT_EQ(p.m_nLayerMark, -1);
    // Making the default layer and loading the definitions must not count as a change by the user.
    EXPECT_FALSE(p.IsDirty());
    EXPECT_EQ(p.GetLockStatusText(), "Not locked");
    // Joining an empty name to a path appends a separator, so the expected folder ends in a slash.
    EXPECT_EQ(p.GetPath(true), dir.File(""));
}

TEST(ProjectFile, WrittenProjectReopensWithItsLinesAndTheLockFileGoesWithTheProject)
{
    TempDir dir;
    const std::string path = dir.File("Lines.PRO");
    {
        // The inner scope closes the project before the lock file is looked for again: it exists
        // while the project is open after the write and is gone once the destructor has run.
        CTMProjectFile p(path.c_str(), 1, 0, 1);
        ASSERT_EQ(p.m_nLastError, 0);
        ASSERT_GT(AddLine(p, {{0, 0}, {100, 0}, {200, 0}}, "L1"), 0);
        EXPECT_TRUE(p.IsDirty());
        ASSERT_TRUE(p.Write(nullptr, 1, 1));
        EXPECT_EQ(p.m_szPath, path); // the extension is taken without regard to case
        EXPECT_TRUE(std::filesystem::exists(dir.File("Lines.plk")));
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("Lines.plk")));
    CTMProjectFile q(path.c_str(), 1, 0, 1);
    ASSERT_EQ(q.m_nLastError, 0);
    EXPECT_EQ(q.m_nCurrentLayer, 1);
    std::vector<int> records;
    ASSERT_EQ(q.GetLayerRecords("SURVEYLINES", 3, records), 1);
    EXPECT_EQ(q.GetRecordName(records[0]), "L1");
    std::vector<TMSegment> segments;
    // Three points make two segments. The second ends at x = 200 metres, and its kp2 is 200 / 1000
    // = 0.2, so kp counts kilometres along the line.
    ASSERT_EQ(q.GetPolylineSegments(records[0], segments), 2);
    EXPECT_DOUBLE_EQ(segments[1].x2, 200.0);
    EXPECT_NEAR(segments[1].kp2, 0.2, 1e-12);
}

TEST(ProjectFile, WriteAddsTheExtensionAndKeepsTheCaseOfThePath)
{
    TempDir dir;
    CTMProjectFile p(dir.File("a.pro").c_str(), 1, 0, 1);
    // A name without an extension gets .pro, and m_szPath takes the new name, so a later write
    // with a null path would go there. The .~pr name below is kept as given.
    ASSERT_TRUE(p.Write(dir.File("Plan").c_str(), 1, 0));
    EXPECT_EQ(p.m_szPath, dir.File("Plan.pro"));
    EXPECT_TRUE(std::filesystem::exists(dir.File("Plan.pro")));
    ASSERT_TRUE(p.Write(dir.File("backup.~pr").c_str(), 1, 0));
    EXPECT_TRUE(std::filesystem::exists(dir.File("backup.~pr")));
}

TEST(ProjectFile, MissingProjectBecomesACopyOfTheTemplateBesideIt)
{
    TempDir dir;
    {
        // The template must be written and closed before new.pro is opened, because the copy is
        // taken from the file on disk.
        CTMProjectFile t(dir.File("Template.pro").c_str(), 1, 0, 1);
        t.FindOrCreateLayer("FROMTEMPLATE");
        ASSERT_TRUE(t.Write(nullptr, 1, 0));
    }
    CTMProjectFile p(dir.File("new.pro").c_str(), 1, 0, 1);
    ASSERT_EQ(p.m_nLastError, 0);
    // Index 2 shows that the layers came from the template: 0 and SURVEYLINES take 0 and 1, and a
    // project made without the template would end there. The lookup ignores case.
    EXPECT_EQ(p.FindLayer("fromtemplate"), 2);
    // No Write is called on p, so the opening itself has put the file on disk.
    EXPECT_TRUE(std::filesystem::exists(dir.File("new.pro")));
}

TEST(ProjectFile, ShortOrNullPathOpensTemplateInTheWorkingFolder)
{
    TempDir dir;
    const std::string old = Cwd();
    // The fallback name is relative, so the working folder decides where Template.pro is looked
    // for. Moving into the temporary folder keeps the test away from whatever lies in the folder
    // it was started from.
    std::filesystem::current_path(dir.File(""));
    {
        CTMProjectFile p(nullptr, 1, 0, 1);
        EXPECT_EQ(p.m_szPath, "Template.pro");
        CTMProjectFile q("abc", 1, 0, 1);
        EXPECT_EQ(q.m_szPath, "Template.pro");
    }
    // The old folder comes back after both projects have closed, since their relative path means
    // another file once the folder changes, and before TempDir removes the folder that was
    // current.
    std::filesystem::current_path(old);
}

TEST(ProjectFile, OneLayerOpensWithLayerZeroCurrent)
{
    TempDir dir;
    {
        // With 0 as the last argument SURVEYLINES is not made, so the current layer is 0 rather
        // than 1, both when the project is new and when it is read back.
        CTMProjectFile p(dir.File("one.pro").c_str(), 1, 0, 0);
        EXPECT_EQ(p.GetLayerCount(), 1);
        EXPECT_EQ(p.m_nCurrentLayer, 0);
        ASSERT_TRUE(p.Write(nullptr, 1, 0));
    }
    CTMProjectFile q(dir.File("one.pro").c_str(), 1, 0, 0);
    EXPECT_EQ(q.m_nCurrentLayer, 0);
}

TEST(ProjectFile, DamagedOrForeignFilesAreRefusedAndLeftAsTheyAre)
{
    TempDir dir;
    {
        CTMProjectFile p(dir.File("good.pro").c_str(), 1, 0, 1);
        AddLine(p, {{0, 0}, {10, 0}}, "L");
        ASSERT_TRUE(p.Write(nullptr, 1, 0));
    }
    // Read after the scope above has closed the project, so these are the bytes of a finished
    // file.
    const std::string good = ReadBytes(dir.File("good.pro"));
    // The reason is a fragment looked for within the message, not the whole text, so the wording
    // around it may change.
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // Half of a good file still begins with the SQLite header, so it is recognised as a database
    // and reported as damaged. The other two have no such header and get the other reason.
    const Case cases[] = {
        {"truncated.pro", good.substr(0, good.size() / 2), "damaged"},
        {"text.pro", "this is no project\n", "no project database"},
        {"empty.pro", "", "no project database"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteBytes(dir.File(c.name), c.bytes);
        MessageCatcher messages;
        CTMProjectFile p(dir.File(c.name).c_str(), 1, 1, 1);
        EXPECT_NE(p.m_nLastError, 0);
        // Exactly one message: a refusal reported both by the engine and by the adapter would fail
        // here.
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_NE(messages.messages[0].find(dir.File(c.name)), std::string::npos);
        EXPECT_NE(messages.messages[0].find(c.reason), std::string::npos) << messages.messages[0];
        // A refused file must keep its bytes. It must not be treated like a missing project, which
        // is replaced by the template or by a new one.
        EXPECT_EQ(ReadBytes(dir.File(c.name)), c.bytes);
    }
    // A SQLite database of another program.
    const std::string foreign = dir.File("foreign.pro");
    // This needs the sqlite3 command on the path. The result is a valid database, so a check of
    // the file format alone would let it through; the refusal has to come from what the database
    // holds.
    ASSERT_EQ(std::system(("sqlite3 " + foreign + " 'CREATE TABLE t(a); INSERT INTO t VALUES(1);'").c_str()), 0);
    const std::string foreignBytes = ReadBytes(foreign);
    MessageCatcher messages;
    CTMProjectFile p(foreign.c_str(), 1, 1, 1);
    EXPECT_NE(p.m_nLastError, 0);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].find("not a project of this program"), std::string::npos);
    EXPECT_EQ(ReadBytes(foreign), foreignBytes);
}

// Deleted records are not stored: the numbers freed at the end are only the
// stated record count, which a damaged file may state as anything.
TEST(ProjectFile, RecordCountBeyondWhatTheFileStoresNeitherFloodsMemoryNorLosesARecord)
{
    TempDir dir;
    const std::string path = dir.File("freed.pro");
    int written = 0;
    int lastStored = 0;
    {
        CTMProjectFile p(path.c_str(), 1, 0, 1);
        lastStored = AddLine(p, {{0, 0}, {10, 0}}, "L1");
        const int freed = AddLine(p, {{0, 5}, {10, 5}}, "L2");
        // The second line has the highest number in the project, so deleting it leaves a free
        // number at the end and not a gap between stored records.
        ASSERT_EQ(freed, p.GetObjectCount());
        ASSERT_TRUE(p.DeleteRecord(freed));
        written = p.GetObjectCount();
        ASSERT_TRUE(p.Write(nullptr, 1, 0));
    }
    // The count still includes the freed numbers after the deletion. Without this difference the
    // reopening below would prove nothing about them.
    ASSERT_GT(written, lastStored);
    {
        CTMProjectFile p(path.c_str(), 1, 1, 1);
        ASSERT_EQ(p.m_nLastError, 0);
        EXPECT_EQ(p.GetObjectCount(), written); // a working project's freed numbers stay
    }
    const std::string good = ReadBytes(path);
    // Starts from the good bytes for each name, so one kind of damage does not carry over into the
    // next. The check inside is an EXPECT because an ASSERT returns without a value, which a
    // lambda returning a string cannot do. The SQL stands in double quotes for the shell and so
    // must use single quotes itself.
    auto damaged = [&](const std::string& name, const std::string& sql)
    {
        const std::string file = dir.File(name);
        WriteBytes(file, good);
        EXPECT_EQ(std::system(("sqlite3 " + file + " \"" + sql + "\"").c_str()), 0);
        return file;
    };

    // 9,999,999 stated: the engine's default limit allows it, but the file
    // backs none of the numbers after its last record.
    const std::string flood = damaged("flood.pro", "UPDATE project SET value = 9999999 WHERE key = CAST('slots' AS BLOB)");
    {
        // The guard has to exist before the project is opened, since the opening is what it
        // measures.
        KveTest::AllocationGuard guard;
        CTMProjectFile p(flood.c_str(), 1, 1, 1);
        // The bound is 16 MiB, or 16,777,216 bytes. A slot for each of the 9,999,999 stated
        // numbers would break it even at two bytes a slot.
        EXPECT_LE(guard.Largest(), 16u << 20);
        ASSERT_EQ(p.m_nLastError, 0);
        // At most 10000 free numbers are kept after the last stored record. The project above had
        // fewer and got its exact count back; this one is cut down and still opens without an
        // error.
        EXPECT_EQ(p.GetObjectCount(), lastStored + 10000);
        std::vector<int> records;
        ASSERT_EQ(p.GetLayerRecords("SURVEYLINES", 3, records), 1);
        EXPECT_EQ(p.GetRecordName(records[0]), "L1");
    }

    // Nor does it back the free numbers before a last record numbered near
    // the stated count: each would be a slot in memory.
    const std::string sparse = damaged("sparse.pro", "UPDATE project SET value = 9999999 WHERE key = CAST('slots' AS BLOB);"
                                                     "UPDATE records SET rec = 9999990 WHERE rec = (SELECT max(rec) FROM records)");
    {
        KveTest::AllocationGuard guard;
        MessageCatcher messages;
        CTMProjectFile p(sparse.c_str(), 1, 1, 1);
        EXPECT_LE(guard.Largest(), 16u << 20);
        EXPECT_NE(p.m_nLastError, 0);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_NE(messages.messages[0].find(sparse), std::string::npos);
        EXPECT_NE(messages.messages[0].find("record number 9999990 lies beyond"), std::string::npos) << messages.messages[0];
    }

    // A record numbered past the stated count is refused before a slot is
    // made for each number up to the count.
    const std::string past = damaged("past.pro", "UPDATE project SET value = 9999999 WHERE key = CAST('slots' AS BLOB);"
                                                 "DELETE FROM records WHERE rec <> (SELECT max(rec) FROM records);"
                                                 "UPDATE records SET rec = 10000000");
    {
        KveTest::AllocationGuard guard;
        MessageCatcher messages;
        CTMProjectFile p(past.c_str(), 1, 1, 1);
        EXPECT_LE(guard.Largest(), 16u << 20);
        EXPECT_NE(p.m_nLastError, 0);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_NE(messages.messages[0].find(past), std::string::npos);
        EXPECT_NE(messages.messages[0].find("record number 10000000 is out of range"), std::string::npos)
            << messages.messages[0];
    }

    // The project's own limit, stored with it, bounds the count.
    const std::string beyond = damaged("beyond.pro", "UPDATE project SET value = 0 WHERE key = CAST('max_objects0' AS BLOB);"
                                                     "UPDATE project SET value = 1000001 WHERE key = CAST('slots' AS BLOB)");
    MessageCatcher messages;
    CTMProjectFile p(beyond.c_str(), 1, 1, 1);
    EXPECT_NE(p.m_nLastError, 0);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].find(beyond), std::string::npos);
    EXPECT_NE(messages.messages[0].find("record count is out of range"), std::string::npos) << messages.messages[0];
}

TEST(ProjectFile, DamagedAttributeDefinitionFileNamesTheFileAndLine)
{
    TempDir dir;
    // The third line, counting the section heading as the first, has a type that is not known, and
    // the message must name that line.
    WriteBytes(dir.File("bad.adf"), "[PointTML]\nkp = double\nradius1 = complex\n");
    Kve::TM::CTMEngine engine;
    // The message has to hold the full path of the file as well as the line number within these
    // 256 characters.
    char message[256] = {};
    EXPECT_NE(engine.TM_LoadAttribDefFile(dir.File("bad.adf"), message), 0);
    EXPECT_NE(std::string(message).find(dir.File("bad.adf") + ", line 3"), std::string::npos) << message;
    WriteBytes(dir.File("empty.adf"), "# nothing\n");
    // A file with nothing but a comment defines no attributes and counts as a failure, not as an
    // empty success.
    EXPECT_NE(engine.TM_LoadAttribDefFile(dir.File("empty.adf"), message), 0);
}

TEST(ProjectFile, WithoutAttributeDefinitionsTheAttributeRoutinesDoNothing)
{
    TempDir dir;
    CTMProjectFile p(dir.File("plain.pro").c_str(), 0, 0, 1);
    ASSERT_EQ(p.m_nLastError, 0);
    EXPECT_EQ(p.m_bAttributesReady, 0);
    // Lines can still be added without the definitions; it is the attribute routines below that
    // report false or 0.
    const int set = AddLine(p, {{0, 0}, {10, 0}}, "L");
    ASSERT_GT(set, 0);
    TMLineAttr line = {};
    line.kpscalefactor = 7.0;
    EXPECT_FALSE(p.ReadLineAttr(set, line));
    EXPECT_FALSE(p.WriteLineAttr(set, line));
    EXPECT_EQ(p.RecomputeRadiusPoints(set), 0);
}

TEST(ProjectFile, LockStatusTexts)
{
    TempDir dir;
    CTMProjectFile p(dir.File("x.pro").c_str(), 1, 0, 1);
    const char* texts[] = {"No lock status information available",
                           "Not locked",
                           "Lock file cannot be opened",
                           "Locked by local user",
                           "Locked by another user",
                           "Temporarily locked for reading by another process",
                           "Temporarily locked for writing by another process",
                           "No lock status information available"};
    // Status 7 lies one past the last status with a text of its own and must fall back to the text
    // of status 0 instead of reading beyond a table.
    for (int status = 0; status <= 7; ++status)
    {
        // The status is set by hand, so the texts are tested without making real locks.
        p.m_nLockStatus = status;
        EXPECT_EQ(p.GetLockStatusText(), texts[status]);
    }
}

TEST(ProjectFile, ReadLockIsReleasedBeforeWritingAnyOtherLockStopsTheWrite)
{
    TempDir dir;
    const std::string path = dir.File("locked.pro");
    CTMProjectFile p(path.c_str(), 1, 0, 1);
    ASSERT_TRUE(p.Write(nullptr, 1, 0));
    // A stale lock left by a reader is removed; the write goes on.
    p.Engine().TM_CloseProject();
    int lock = 0;
    // Reopening through the engine loads the project below the adapter, after which the test puts
    // its own lock file in place of whatever was there.
    ASSERT_EQ(p.Engine().TM_ReadProject(path, &lock), 0);
    // The first line names the owner, the second the kind of lock. Both lock files in this test
    // have the same owner, so the second line alone makes the difference between going on and
    // stopping.
    WriteBytes(dir.File("locked.plk"), "someone@elsewhere\nLocked for Read\n");
    EXPECT_TRUE(p.Write(nullptr, 1, 0));
    // A writer's lock stops the write without a message.
    p.Engine().TM_CloseProject();
    ASSERT_EQ(p.Engine().TM_ReadProject(path, &lock), 0);
    WriteBytes(dir.File("locked.plk"), "someone@elsewhere\nLocked for Write\n");
    MessageCatcher messages;
    // The last argument is 1, as in the failed write to a missing folder further down, which does
    // show a message. A lock stops the write silently even so.
    EXPECT_FALSE(p.Write(nullptr, 1, 1));
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(ReadBytes(dir.File("locked.plk")), "someone@elsewhere\nLocked for Write\n");
}

TEST(ProjectFile, AnotherProcessSeesTheLock)
{
    TempDir dir;
    const std::string path = dir.File("shared.pro");
    {
        CTMProjectFile p(path.c_str(), 1, 0, 1);
        ASSERT_TRUE(p.Write(nullptr, 1, 0));
    }
    // One pipe tells the parent that the child holds the lock, the other tells the child to end.
    // The order of steps therefore does not depend on timing.
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The lock is taken in a child because the test is about a lock held by a different
        // process. The child reports y or n through the pipe and leaves the assertions to the
        // parent.
        Kve::Platform::CFileLock lock;
        const bool held = lock.Acquire(dir.File("shared.plk"), true) &&
                          lock.Rewrite("other@host\nLocked for Write\n");
        char c = held ? 'y' : 'n';
        (void)!write(ready[1], &c, 1);
        (void)!read(release[0], &c, 1);
        // _exit skips the destructors. A normal return would run the child's copy of TempDir and
        // delete the folder the parent is still using; it would also destroy the lock object,
        // while the last part of the test needs its file left behind.
        _exit(0);
    }
    char c = 0;
    // Blocks until the child has tried to lock, so the opening below cannot come too early.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    {
        MessageCatcher messages;
        CTMProjectFile p(path.c_str(), 1, 1, 1);
        EXPECT_EQ(p.m_nLastError, 0); // opening goes on
        // Status 6 is the text about writing by another process: the project can be opened and
        // read, but the write below is refused and leaves the other process's lock file unchanged.
        EXPECT_EQ(p.m_nLockStatus, 6);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_NE(messages.messages[0].find("Temporarily locked for writing by another process"), std::string::npos);
        EXPECT_FALSE(p.Write(nullptr, 1, 0));
        EXPECT_EQ(ReadBytes(dir.File("shared.plk")), "other@host\nLocked for Write\n");
    }
    (void)!write(release[1], &c, 1);
    int status = 0;
    // Once the child has been waited for, its descriptors are closed and the system has dropped
    // its lock. Opening earlier could still find status 6.
    waitpid(child, &status, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        close(fd);
    // The writer is gone: its lock file is stale and names another user.
    MessageCatcher messages;
    CTMProjectFile p(path.c_str(), 1, 1, 1);
    EXPECT_EQ(p.m_nLastError, 0);
    // The same file now gives 4, locked by another user: nobody holds it any more, but the name in
    // it is not the present user's.
    EXPECT_EQ(p.m_nLockStatus, 4);
}

TEST(ProjectFile, FailedWriteLeavesTheOldFile)
{
    TempDir dir;
    const std::string path = dir.File("keep.pro");
    CTMProjectFile p(path.c_str(), 1, 0, 1);
    ASSERT_TRUE(p.Write(nullptr, 1, 0));
    const std::string before = ReadBytes(path);
    // The project now differs from the file, so any write that reached the old path would show in
    // the bytes compared at the end.
    AddLine(p, {{0, 0}, {1, 1}}, "new");
    MessageCatcher messages;
    // The folder does not exist, so the write fails. The last argument asks for the message that
    // is checked next.
    EXPECT_FALSE(p.Write(dir.File("missing/folder/keep.pro").c_str(), 1, 1));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].find("Could not write project file"), std::string::npos);
    EXPECT_EQ(ReadBytes(path), before);
}

TEST(ProjectFile, VersionsAndHeader)
{
    TempDir dir;
    CTMProjectFile p(dir.File("v.pro").c_str(), 1, 0, 1);
    EXPECT_FLOAT_EQ(p.GetVersion(true), 7.0f);
    EXPECT_FLOAT_EQ(p.GetVersion(false), 1.0f);
    ASSERT_TRUE(p.Write(nullptr, 1, 0));
    float version = 0.0f;
    int app = 0, appVersion = 0;
    // The header is read from the file, which is why the project is written first. The version
    // found there equals GetVersion(false).
    ASSERT_TRUE(p.ReadProjectHeader(&version, &app, &appVersion));
    EXPECT_FLOAT_EQ(version, 1.0f);
    EXPECT_EQ(app, 5);
    EXPECT_EQ(appVersion, 700);
    EXPECT_FALSE(p.SetView(5));
    EXPECT_TRUE(p.SetView(4));
    // This default is the count stated in flood.pro above. If it were lowered, that file would
    // fail the range check and no longer test the cutting of free numbers.
    EXPECT_EQ(p.GetMaxObjects(), 9999999);
}

namespace
{

// The hidden files beside `project` that are not the user's.
std::vector<std::string> Temporaries(const std::string& folder, const std::string& project)
{
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(folder))
    {
        const std::string name = e.path().filename().string();
        // A search backwards from position 0 can match at position 0 alone, so this tests for a
        // prefix. For big.pro, .big.pro.kve-new-Ab3dE9 is listed; big.pro itself has no leading
        // dot, and .big.pro.backup is left out by name.
        if (name.rfind("." + project + ".", 0) == 0 && name != "." + project + ".backup")
            found.push_back(name);
    }
    return found;
}

} // namespace

// A write killed midway (kill -9) left a hidden temporary of the project's
// size beside it that no later write removed. A killed write now leaves
// none, and what one left is removed by the next open or write of that
// project; a live writer's temporary and the user's own hidden files stay.
TEST(ProjectFile, AKilledWriteLeavesNoTemporaryBehindTheNextOpen)
{
    TempDir dir;
    const std::string path = dir.File("big.pro");
    {
        CTMProjectFile p(path.c_str(), 1, 0, 1);
        std::vector<std::pair<double, double>> line;
        // Twenty lines of 1000 points make each write long enough for a kill to land inside one.
        for (int i = 0; i < 1000; ++i)
            line.emplace_back(i, i % 7);
        for (int k = 0; k < 20; ++k)
            AddLine(p, line, "L" + std::to_string(k));
        ASSERT_TRUE(p.Write(nullptr, 1, 0));
    }
    std::ofstream(dir.File(".big.pro.backup")) << "the user's";
    for (int round = 0; round < 6; ++round)
    {
        const pid_t writer = fork();
        if (writer == 0)
        {
            // The child writes without end and leaves the loop only by being killed, so it never
            // reaches the destructor of its copy of TempDir.
            CTMProjectFile p(path.c_str(), 1, 0, 1);
            for (;;)
                p.Write(nullptr, 1, 0);
        }
        // The wait differs from round to round so that the kill falls at different points of a
        // write: 20000 microseconds in round 0, 27919 in round 1, and 20000 + 31676 % 30000 =
        // 21676 in round 4.
        usleep(static_cast<useconds_t>(20000 + 7919 * round % 30000));
        kill(writer, SIGKILL);
        // The writer must be gone before the project is reopened; while it lives, its temporary
        // counts as in use and would rightly stay.
        waitpid(writer, nullptr, 0);
        CTMProjectFile reopened(path.c_str(), 1, 0, 1);
        EXPECT_EQ(reopened.m_nLastError, 0);
        // The text after << is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(Temporaries(dir.File(""), "big.pro").empty()) << Temporaries(dir.File(""), "big.pro").front();
    }
    // What a killed writer of an earlier kind left (its name taken, its
    // lock gone with it) goes at the next open; a live writer's stays.
    const std::string stale = dir.File(".big.pro.kve-new-Ab3dE9");
    const std::string live = dir.File(".big.pro.kve-new-Zz9yX8");
    std::ofstream(stale) << "left";
    std::ofstream(live) << "in use";
    int held[2];
    ASSERT_EQ(pipe(held), 0);
    const pid_t holder = fork();
    if (holder == 0)
    {
        const int fd = open(live.c_str(), O_RDONLY);
        // The kernel ties this lock to the open file, so it lasts while the holder sleeps in
        // pause() and vanishes when the holder is killed.
        flock(fd, LOCK_EX);
        (void)!write(held[1], "h", 1);
        pause();
        _exit(0);
    }
    char c = 0;
    // Waits for the holder's byte, which is sent after flock returns. Without it the opening below
    // could find the file unlocked and remove it.
    ASSERT_EQ(read(held[0], &c, 1), 1);
    {
        CTMProjectFile reopened(path.c_str(), 1, 0, 1);
        EXPECT_EQ(reopened.m_nLastError, 0);
    }
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(live));
    EXPECT_TRUE(std::filesystem::exists(dir.File(".big.pro.backup")));
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(held[0]);
    close(held[1]);
}
