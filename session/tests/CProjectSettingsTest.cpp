/*
 * Builds settings files byte by byte and checks how CProjectSettings reads, refuses, writes and
 * copies them. SettingsFile turns a FileValues into file bytes and Project stores them as
 * project.zgx in a temporary folder, so a test can vary one field and load the result. Reload is
 * used where a refusal is a return of 0, Load where the exception and its cause matter. Later
 * tests add the metadata file beside the settings file, the count that tells readers of a new job
 * number, and a thread that reloads while another reads.
 */
#include "session/CProjectSettings.h"
#include "session/ProjectMetadata.h"

#include "ByteBuilder.h"
#include "RecordTestSupport.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// The defaults make a valid version 11 file, so a test changes one field and knows that field
// caused the outcome.
struct FileValues
{
    std::uint8_t version = 11;
    std::int32_t userNameValid = 1;
    std::int32_t option5 = 3;
    std::int32_t option9 = 7;
    std::string spare = "spare";
    std::string job = "JOB-9";
};

// A settings file laid out field by field from the file's byte table.
std::vector<unsigned char> SettingsFile(const FileValues& v)
{
    ByteBuilder b;
    b.U8(v.version).Counted("/alt").Counted("carried").Counted(v.spare).Counted("template.db");
    b.U32(0x12345678).Counted("surveyor").I32(v.userNameValid);
    // Option n sits at index n - 1: v.option5 at index 4, v.option9 at 8 and -77 at 9, which is
    // read back as GetOption(10).
    const std::int32_t options[13] = {1, 0, 2, 5, v.option5, 0, 1, 3, v.option9, -77, 2, -12, 0};
    for (auto o : options)
        b.I32(o);
    b.Fixed("first", 260).Fixed("second", 260).Fixed("third", 260);
    // Entry i has minimum -i and maximum i * 2.5, so entry 34 gives -34.0 and 85.0 and a wrong
    // entry size shows by the last one. The sign is applied to the int, so entry 0 holds 0.0 and
    // not -0.0.
    for (int i = 0; i < 35; ++i)
        b.I32(i).Zeros(4).F64(-i).F64(i * 2.5).Fixed("range " + std::to_string(i), 260).Zeros(4);
    b.Fixed("Pipeline", 260).Fixed("Harbour survey", 2048);
    // The tail grows with the version: 8 and below get none of it, 10 gets this value and the next
    // four, 11 and above get all. Version 12 therefore has the same layout as 11 but for its first
    // byte.
    if (v.version >= 9)
        b.I32(42);
    if (v.version >= 10)
        b.U32(1).U32(2).U32(3).U32(4);
    if (v.version >= 11)
        b.Counted(v.job);
    return b.bytes;
}

struct Project
{
    TempFolder tmp;
    std::filesystem::path folder;
    std::string file;

    // The default name has an extension so that tests can see it dropped from the project name.
    explicit Project(const std::vector<unsigned char>& bytes, const std::string& name = "Harbour.old")
    {
        folder = tmp / name;
        std::filesystem::create_directories(folder);
        file = (folder / "project.zgx").string();
        WriteBytes(file, bytes);
    }
};
} // namespace

TEST(CProjectSettings, ReadsVersion11)
{
    Project project(SettingsFile({}));
    CProjectSettings settings(0, 1);
    ASSERT_EQ(settings.Reload(project.file.c_str()), 1);
    EXPECT_EQ(settings.GetProjectFolder(), project.folder.string());
    EXPECT_EQ(settings.GetProjectName(), "Harbour");
    EXPECT_EQ(settings.GetAlternateRoot(), "/alt");
    EXPECT_EQ(settings.GetCarriedText(), "carried");
    EXPECT_EQ(settings.GetTemplateDatabase(), "template.db");
    EXPECT_EQ(settings.GetLocalFolderMask(), 0x12345678u);
    EXPECT_EQ(settings.GetUserName(), "surveyor");
    EXPECT_EQ(settings.GetOption(1), 1);
    EXPECT_EQ(settings.GetOption(5), 1) << "option 5 keeps the member's value";
    EXPECT_EQ(settings.GetOption(10), -77);
    EXPECT_EQ(settings.GetOption(14), 42);
    EXPECT_EQ(settings.GetGeoDisplayFormat(), 7);
    EXPECT_EQ(settings.GetOtherProjectName(), "first");
    EXPECT_EQ(settings.GetStorageName(), "second");
    EXPECT_EQ(settings.GetValueRange(34).maximum, 85.0);
    EXPECT_EQ(std::string(settings.GetValueRange(34).text.data()), "range 34");
    EXPECT_EQ(settings.GetSurveyType(), "Pipeline");
    EXPECT_EQ(settings.GetDescription(), "Harbour survey");
    EXPECT_EQ(settings.GetJobNumber(), "JOB-9");
    EXPECT_EQ(settings.GetFileVersionState(), CProjectSettings::FileCurrent);
}

// v.job is still JOB-9 here, but SettingsFile leaves it out below version 11, so an empty job
// number shows that the reader stops where version 8 ends.
TEST(CProjectSettings, ReadsVersion8WithLaterFieldsAtDefaults)
{
    FileValues v;
    v.version = 8;
    Project project(SettingsFile(v));
    CProjectSettings settings(0, 1);
    ASSERT_EQ(settings.Reload(project.file.c_str()), 1);
    EXPECT_EQ(settings.GetOption(13), 0);
    EXPECT_EQ(settings.GetOption(14), 0);
    EXPECT_EQ(settings.GetJobNumber(), "");
    EXPECT_EQ(settings.GetUserName(), "surveyor");
    // Version 7 gives the same state yet is refused, so the state alone does not tell whether a
    // load succeeded.
    EXPECT_EQ(settings.GetFileVersionState(), CProjectSettings::FileOlder);
}

TEST(CProjectSettings, RefusesBadVersionsAndValues)
{
    struct Case
    {
        FileValues values;
        int cause;
        std::int32_t state;
    };
    FileValues v12;
    v12.version = 12;
    FileValues v7;
    v7.version = 7;
    FileValues badOption;
    badOption.option9 = 13;
    FileValues badFlag;
    badFlag.userNameValid = 2;
    // In these cases the state follows the version byte alone: the last two files fail on a value
    // but still count as current.
    const Case cases[] = {
        {v12, CArchiveException::badSchema, CProjectSettings::FileNewer},
        {v7, CArchiveException::badSchema, CProjectSettings::FileOlder},
        {badOption, CArchiveException::badIndex, CProjectSettings::FileCurrent},
        {badFlag, CArchiveException::badIndex, CProjectSettings::FileCurrent},
    };
    for (const auto& c : cases)
    {
        Project project(SettingsFile(c.values));
        CProjectSettings settings(0, 1);
        try
        {
            settings.Load(project.file.c_str());
            ADD_FAILURE() << "version " << int(c.values.version) << " loaded";
        }
        catch (const CArchiveException& e)
        {
            EXPECT_EQ(e.m_cause, c.cause);
            EXPECT_EQ(e.m_strFileName, project.file);
        }
        EXPECT_EQ(settings.GetFileVersionState(), c.state);
        EXPECT_EQ(settings.Reload(project.file.c_str()), 0);
    }
}

TEST(CProjectSettings, ForcedReadCountsAsVersion11)
{
    FileValues v12;
    v12.version = 12;
    Project project(SettingsFile(v12));
    CProjectSettings settings(0, 1);
    // The second argument lets a version 12 file through that is refused without it; it is then
    // read by the version 11 layout, job number included.
    EXPECT_EQ(settings.Load(project.file.c_str(), true), 1);
    EXPECT_EQ(settings.GetFileVersionState(), CProjectSettings::FileForced);
    EXPECT_EQ(settings.GetJobNumber(), "JOB-9");
}

TEST(CProjectSettings, TruncatedFileFailsWithoutThrowingFromReload)
{
    auto bytes = SettingsFile({});
    // Half the length falls inside the 35 value ranges, which at 288 bytes each (4 + 4 + 8 + 8 +
    // 260 + 4) take up most of the file.
    bytes.resize(bytes.size() / 2);
    Project project(bytes);
    CProjectSettings settings(0, 1);
    EXPECT_EQ(settings.Reload(project.file.c_str()), 0);
    EXPECT_EQ(settings.Reload("/nonexistent/folder/project.zgx"), 0);
}

TEST(CProjectSettings, RefusedFileKeepsTheLoadedProject)
{
    Project good(SettingsFile({}));
    // Each one once left the values read before the failure in the project.
    auto cut = SettingsFile({});
    // The version, four texts, mask and user name need 1 + 4 + 7 + 5 + 11 + 4 + 8 = 40 bytes even
    // without the texts' counts, so the file ends before the user name is complete.
    cut.resize(40);
    FileValues badOption;
    // This file is whole and fails on an option, after its opening texts have gone by.
    badOption.option9 = 13;
    const std::vector<unsigned char> refused[] = {cut, SettingsFile(badOption)};
    for (const auto& bytes : refused)
    {
        Project other(bytes, "Other");
        CProjectSettings settings(0, 1);
        ASSERT_EQ(settings.Reload(good.file.c_str()), 1);
        EXPECT_EQ(settings.Reload(other.file.c_str()), 0);
        EXPECT_EQ(settings.GetProjectName(), "Other") << "the project is named by its path";
        EXPECT_EQ(settings.GetAlternateRoot(), "/alt");
        EXPECT_EQ(settings.GetUserName(), "surveyor");
        EXPECT_EQ(settings.GetOption(9), 7);
        EXPECT_EQ(settings.GetSurveyType(), "Pipeline");
    }
    CProjectSettings settings(0, 1);
    ASSERT_EQ(settings.Reload(good.file.c_str()), 1);
    EXPECT_EQ(settings.Reload("/nonexistent/folder/project.zgx"), 0);
    EXPECT_EQ(settings.GetUserName(), "surveyor");
}

TEST(CProjectSettings, WrittenFileMatchesTheByteTable)
{
    Project project(SettingsFile({}));
    CProjectSettings settings(0, 1);
    ASSERT_EQ(settings.Reload(project.file.c_str()), 1);

    CArchive out(project.file);
    settings.SerializeFile(out, false);
    // The writer stores option 5 from its member and an empty spare text.
    FileValues written;
    written.option5 = 1;
    written.spare = "";
    const auto expected = SettingsFile(written);
    EXPECT_EQ(std::vector<unsigned char>(out.GetBytes().begin(), out.GetBytes().end()), expected);

    const std::vector<char> bytes(out.GetBytes().begin(), out.GetBytes().end());
    // A separate decoder reads the same bytes, so an error shared by SettingsFile and the writer
    // would still come out.
    EXPECT_EQ(DecodeWithPython("project_settings", bytes),
              "version=11\nalternate_root=/alt\ncarried=carried\nspare=\ntemplate=template.db\n"
              "local_mask=0x12345678\nuser=surveyor\nuser_valid=1\n"
              "options=[1, 0, 2, 5, 1, 0, 1, 3, 7, -77, 2, -12, 0]\ntexts=['first', 'second', 'third']\n"
              "range0=[0, 0, 0.0, 0.0, 'range 0', 0]\nrange34=[34, 0, -34.0, 85.0, 'range 34', 0]\n"
              "survey_type=Pipeline\ndescription=Harbour survey\noption14=42\nproject_block=[1, 2, 3, 4]\n"
              "job=JOB-9\nend\n");
}

TEST(CProjectSettings, MissingMetadataIsCreatedInMode0AndReadBack)
{
    Project project(SettingsFile({}));
    {
        CProjectSettings settings(0, 0);
        ASSERT_EQ(settings.Reload(project.file.c_str()), 1);
    }
    const auto metadataFile = project.folder / "kve.project";
    ASSERT_TRUE(std::filesystem::exists(metadataFile));
    {
        // Save is not called: the edits have to be in the file once this block ends and the object
        // is gone.
        auto metadata = ProjectMetadata::Open(metadataFile);
        EXPECT_EQ(metadata->GetUser(), "surveyor");
        EXPECT_EQ(metadata->GetSurveyType(), "Pipeline");
        EXPECT_EQ(metadata->GetJobNumber(), "JOB-9");
        metadata->SetUser("from metadata");
        // The settings hold the description in 2048 bytes with an ending zero, so 3000 characters
        // come back as 2047.
        metadata->SetDescription(std::string(3000, 'd'));
    }
    CProjectSettings settings(0, 1);
    ASSERT_EQ(settings.Reload(project.file.c_str()), 1);
    // The settings file still says surveyor; the metadata takes precedence over it.
    EXPECT_EQ(settings.GetUserName(), "from metadata");
    EXPECT_EQ(settings.GetDescription(), std::string(2047, 'd')) << "cut to the field, never overflowing it";
}

// A reader asking once per record keeps its copy of the job number while
// the change count stays the same; every way the number changes must move
// the count, or such a reader goes on with a stale number.
TEST(CProjectSettings, EveryJobNumberChangeMovesTheChangeCount)
{
    // Made first: making or loading any settings object moves the count.
    FileValues copied;
    copied.job = "copied";
    Project copiedProject(SettingsFile(copied), "Copied");
    CProjectSettings source(0, 1);
    ASSERT_EQ(source.Reload(copiedProject.file.c_str()), 1);
    CProjectSettings settings(0, 0);
    // The count is read before the number, here and in readerSees: a change that falls between the
    // two leaves an old count, which causes one more fetch and not a stale number.
    std::uint64_t count = CProjectSettings::JobNumberChanges();
    std::string held = settings.GetJobNumber();
    // Returns the held copy unless the count moved. A change that leaves the count alone gives the
    // previous number and fails the check after it.
    const auto readerSees = [&] {
        const std::uint64_t now = CProjectSettings::JobNumberChanges();
        if (now != count)
            count = now, held = settings.GetJobNumber();
        return held;
    };
    FileValues second;
    second.job = "JOB-10";
    FileValues older;
    older.version = 8;
    Project first(SettingsFile({})), other(SettingsFile(second), "Other"), old(SettingsFile(older), "Old");
    auto cut = SettingsFile(second);
    // The job number is the last field, so two bytes less cut into JOB-10 after everything else
    // was read.
    cut.resize(cut.size() - 2);
    Project damaged(cut, "Damaged");

    ASSERT_EQ(settings.Reload(first.file.c_str()), 1);
    EXPECT_EQ(readerSees(), "JOB-9");
    ASSERT_EQ(settings.Reload(other.file.c_str()), 1);
    EXPECT_EQ(readerSees(), "JOB-10");
    ASSERT_EQ(settings.Reload(old.file.c_str()), 1);
    EXPECT_EQ(readerSees(), "") << "a file before version 11 has no job number";
    EXPECT_EQ(settings.Reload(damaged.file.c_str()), 0);
    // Either number would do after a refusal; what counts is that the reader and the settings
    // agree.
    EXPECT_EQ(readerSees(), settings.GetJobNumber()) << "a refused file";
    // The temporary is gone at the end of this statement, so the edit has to be in the file before
    // the reload below.
    ProjectMetadata::Open(first.folder / "kve.project")->SetJobNumber("from metadata");
    ASSERT_EQ(settings.Reload(first.file.c_str()), 1);
    EXPECT_EQ(readerSees(), "from metadata");
    // Assignment changes the number without a file being read and must move the count as well.
    settings = source;
    EXPECT_EQ(readerSees(), "copied");
}

TEST(CProjectSettings, CopiesTakeValuesNotTheFile)
{
    Project project(SettingsFile({}));
    CProjectSettings source(0, 1);
    ASSERT_EQ(source.Reload(project.file.c_str()), 1);
    // The mode comes from the arguments, 0 against the source's 1, and the file path stays empty,
    // although the project folder is copied.
    CProjectSettings copy(source, 0, 0);
    EXPECT_EQ(copy.GetProjectFolder(), source.GetProjectFolder());
    EXPECT_EQ(copy.GetJobNumber(), "JOB-9");
    EXPECT_EQ(copy.GetValueRange(3).text, source.GetValueRange(3).text);
    EXPECT_EQ(copy.GetSettingsFilePath(), "");
    EXPECT_EQ(copy.GetMode(), 0);
}

TEST(CProjectSettings, DefaultsAndPathHelpers)
{
    CProjectSettings settings(0, 1);
    EXPECT_EQ(settings.GetLocalFolderMask(), 0x0710A85Bu);
    EXPECT_EQ(settings.GetOption(9), 2);
    EXPECT_EQ(settings.GetOption(10), 24);
    EXPECT_EQ(settings.GetValueRange(3).minimum, 1136073600.0);
    EXPECT_EQ(settings.GetValueRange(34).maximum, 0.0);
    EXPECT_EQ(settings.GetValueRange(33).maximum, 127.0);
    EXPECT_EQ(CProjectSettings::GetFolderOfPath("C:\\P\\Harbour.old\\project.zgx", true), "C:\\P\\Harbour.old");
    EXPECT_EQ(CProjectSettings::GetFileTitleOfPath("C:\\P\\Harbour.old", true), "Harbour");
    EXPECT_EQ(CProjectSettings::NorthReferenceName(2), "Crd");
    EXPECT_EQ(CProjectSettings::NorthReferenceName(3), "N/A");
    EXPECT_EQ(settings.GetMetadataPath("/a/b/p.zgx", true), "/a/b/kve.project");
}

TEST(CProjectSettings, AccessorsNameTheirStoredFields)
{
    Project project(SettingsFile({}));
    CProjectSettings settings(0, 1);
    ASSERT_EQ(settings.Reload(project.file.c_str()), 1);
    EXPECT_EQ(settings.GetJobText(), "carried");
    EXPECT_EQ(settings.GetColourScheme(), 3);
    EXPECT_EQ(settings.GetS52ColourColumn(), 3);
    EXPECT_EQ(settings.GetGridColourFlag(), 0);
    // The mask 0x12345678 has bit 0 clear, and a clear bit sends that folder kind to the alternate
    // root.
    EXPECT_EQ(settings.GetDatabasePath(), "/alt/Database/template.db") << "database kind 0x1 is redirected by the mask";

    // Flag word bit 3 (0x8, the line-data folder kind kept in the project)
    // keys the survey sessions by the project folder's name.
    struct Case
    {
        std::uint32_t mask;
        bool projectName;
    };
    // 0x0710A85B ends in B, binary 1011, so bit 3 is set; 0xFFFFFFF7 has every bit but that one.
    for (const Case c : {Case{0x8, true}, Case{0x4, false}, Case{0x0710A85B, true}, Case{0xFFFFFFF7, false}})
    {
        settings.SetLocalFolderMask(c.mask);
        EXPECT_EQ(settings.UsesProjectFolderName(), c.projectName) << std::hex << c.mask;
    }
}

TEST(CProjectSettings, ReadersNeverSeeAHalfReplacedProject)
{
    // Two projects whose values differ everywhere; a reader on another thread
    // must always see the values of one of them, never a mix or a torn text.
    FileValues a;
    FileValues b;
    b.spare = std::string(200, 'b'); // shifts every later field
    auto bytesB = SettingsFile(b);
    Project first(SettingsFile(a), "First.project");
    Project second(bytesB, "Second." + std::string(200, 's'));

    CProjectSettings settings(0, 1);
    ASSERT_EQ(settings.Reload(first.file.c_str()), 1);
    std::atomic<bool> done{false};
    std::thread reloader([&] {
        // Starts with the second project, since the first is already loaded, so each reload really
        // changes the values.
        for (int i = 0; i < 300; ++i)
            settings.Reload((i % 2 ? first.file : second.file).c_str());
        done = true;
    });
    // Counted here and checked after the join: an assertion leaving the loop early would destroy a
    // thread object still running and end the program.
    int mixed = 0;
    while (!done)
    {
        // Folder and name are taken from one copy; two calls on settings could fall on either side
        // of a reload and rightly differ.
        const CProjectSettings snapshot(settings, 0, 1);
        const std::string folder = snapshot.GetProjectFolder();
        const std::string name = snapshot.GetProjectName();
        if (!((folder == first.folder.string() && name == "First") ||
              (folder == second.folder.string() && name == "Second")))
            ++mixed;
        (void)settings.GetFolder(0x200, true);
        (void)settings.GetDescription();
    }
    reloader.join();
    EXPECT_EQ(mixed, 0);
}
