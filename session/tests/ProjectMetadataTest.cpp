/*
 * Exercises the project file, a run of XML elements without a common root, through opening,
 * changing and saving it. Open reads the file, the setters note changes in memory, and either Save
 * or the end of the object writes them. What the object doesn't change keeps its order and
 * content. A file that can't be read puts the object in a failed state, in which values are absent
 * and saving is refused.
 */
#include "session/ProjectMetadata.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace
{
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// Compares two files with the system's diff, the way a reviewer would.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    // diff ends with 0 just for equal files, and its listing goes to the error stream so that a
    // failing run shows the lines that differ.
    const std::string command = "diff -u '" + a.string() + "' '" + b.string() + "' >&2";
    return std::system(command.c_str()) == 0;
}
} // namespace

TEST(ProjectMetadata, MergeKeepsOtherElementsAndOrder)
{
    TempFolder tmp;
    const auto file = tmp / "kve.project";
    WriteText(file, kDeclaration + "<creation_app>Console</creation_app>\n"
                                   "<user>old</user>\n"
                                   "<vessel_name>Orca &amp; Co</vessel_name>\n"
                                   "<creation_date_time>45123.25</creation_date_time>\n");
    {
        auto metadata = ProjectMetadata::Open(file);
        ASSERT_EQ(metadata->GetUser(), "old");
        EXPECT_EQ(metadata->GetCreationDateTime(), 45123.25);
        metadata->SetUser("new <user>");
        metadata->SetJobNumber("J-17");
        // An empty value isn't an absent one: it is stored as an empty element and read back as an
        // empty string.
        metadata->SetDescription("");
        EXPECT_TRUE(metadata->Save());
    }
    const auto expected = tmp / "expected.project";
    // The user is replaced in its own place and escaped. New elements go to the end in a fixed
    // order, so the description precedes the job number although it was set later, and the version
    // comes last.
    WriteText(expected, kDeclaration + "<creation_app>Console</creation_app>\n"
                                       "<user>new &lt;user&gt;</user>\n"
                                       "<vessel_name>Orca &amp; Co</vessel_name>\n"
                                       "<creation_date_time>45123.25</creation_date_time>\n"
                                       "<description/>\n"
                                       "<job_number>J-17</job_number>\n"
                                       "<version>100</version>\n");
    EXPECT_TRUE(SameFile(file, expected));

    auto again = ProjectMetadata::Open(file);
    EXPECT_EQ(again->GetUser(), "new <user>");
    EXPECT_EQ(again->GetDescription(), "");
    EXPECT_EQ(again->GetVersion(), 100);
}

TEST(ProjectMetadata, NewFileListsChangedItemsThenVersion)
{
    TempFolder tmp;
    const auto file = tmp / "kve.project";
    {
        auto metadata = ProjectMetadata::Open(file);
        // A file that doesn't exist yet counts as an empty one, not as a failure.
        EXPECT_FALSE(metadata->HasFailed());
        metadata->SetJobNumber("7");
        metadata->SetUser("ann");
    } // closing saves pending changes
    // The user comes first although the job number was set first: the order is that of the items,
    // not of the calls.
    EXPECT_EQ(ReadText(file), kDeclaration + "<user>ann</user>\n<job_number>7</job_number>\n<version>100</version>\n");
}

TEST(ProjectMetadata, VersionIsKeptWhenLarger)
{
    TempFolder tmp;
    const auto file = tmp / "kve.project";
    // A version above 100 is neither lowered nor moved, so saving with this code doesn't downgrade
    // the file.
    WriteText(file, kDeclaration + "<version>150</version>\n<user>a</user>\n");
    auto metadata = ProjectMetadata::Open(file);
    EXPECT_EQ(metadata->GetVersion(), 150);
    metadata->SetUser("b");
    ASSERT_TRUE(metadata->Save());
    EXPECT_EQ(ReadText(file), kDeclaration + "<version>150</version>\n<user>b</user>\n");
}

TEST(ProjectMetadata, SettingTheSameValueWritesNothing)
{
    TempFolder tmp;
    const auto file = tmp / "kve.project";
    // It has no version element, which a save would add, so any write at all would show in the
    // comparison.
    const std::string original = kDeclaration + "<user>same</user>\n";
    WriteText(file, original);
    {
        auto metadata = ProjectMetadata::Open(file);
        metadata->SetUser("same");
    }
    EXPECT_EQ(ReadText(file), original);
}

TEST(ProjectMetadata, DamagedFileIsNeverOverwritten)
{
    TempFolder tmp;
    const auto file = tmp / "kve.project";
    std::string deep;
    for (int i = 0; i < 100000; ++i) // once overflowed the parser's stack
        deep += "<a>";
    // The first text breaks off inside an element; the second nests 100000 levels deep and has to
    // end in a failure rather than a crash.
    for (const std::string& damaged : {kDeclaration + "<user>half", kDeclaration + deep})
    {
        WriteText(file, damaged);
        {
            auto metadata = ProjectMetadata::Open(file);
            EXPECT_TRUE(metadata->HasFailed());
            EXPECT_FALSE(metadata->GetUser());
            // Leaves a change pending, so that both the explicit save and the end of the object
            // have something they must refuse to write.
            metadata->SetUser("x");
            EXPECT_FALSE(metadata->Save());
        }
        EXPECT_EQ(ReadText(file), damaged);
    }
}

TEST(ProjectMetadata, FifoIsRefusedWithoutWaiting)
{
    TempFolder tmp;
    const auto file = tmp / "kve.project";
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so an
    // ordinary open would hang the test.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    auto metadata = ProjectMetadata::Open(file);
    EXPECT_TRUE(metadata->HasFailed());
    EXPECT_FALSE(metadata->Save());
    // Saving by replacing the path would have turned it into a regular file.
    EXPECT_TRUE(std::filesystem::is_fifo(file));
}

TEST(ProjectMetadata, ValuesOnlyAtDocumentLevel)
{
    TempFolder tmp;
    const auto file = tmp / "kve.project";
    // The user lies inside another element, so it doesn't count. The number has letters behind it
    // and gives no value at all, rather than 12.5.
    WriteText(file, kDeclaration + "<project><user>nested</user></project>\n"
                                   "<creation_date_time>12.5abc</creation_date_time>\n");
    auto metadata = ProjectMetadata::Open(file);
    EXPECT_FALSE(metadata->GetUser());
    EXPECT_FALSE(metadata->GetCreationDateTime());
}

TEST(ProjectMetadata, LineBreaksAndRunsOfBlanksInsideValuesSurvive)
{
    TempFolder tmp;
    const auto file = tmp / "kve.project";
    const std::string wkt = "PROJCS[\"UTM 31N\",\n    GEOGCS[\"WGS 84\"]]";
    WriteText(file, kDeclaration + "<crs_wkt>\n  " + wkt + "  \n</crs_wkt>\n"
                                   "<notes>two  blanks\nand a line</notes>\n"
                                   "<!-- kept  as  written -->\n");
    {
        auto metadata = ProjectMetadata::Open(file);
        EXPECT_EQ(metadata->GetCrsWkt(), wkt) << "only the white space around the text is dropped";
        metadata->SetDescription("first line\r\nsecond  line");
        ASSERT_TRUE(metadata->Save());
    }
    // The coordinate-system text is written back without the blanks around it and with its quotes
    // escaped, while the line break inside stays. The unknown element and the comment keep their
    // double blanks.
    EXPECT_EQ(ReadText(file), kDeclaration + "<crs_wkt>PROJCS[&quot;UTM 31N&quot;,\n    GEOGCS[&quot;WGS 84&quot;]]</crs_wkt>\n"
                                             "<notes>two  blanks\nand a line</notes>\n"
                                             "<!-- kept  as  written -->\n"
                                             "<description>first line\r\nsecond  line</description>\n"
                                             "<version>100</version>\n");
    // An XML parser normally turns a carriage return and line feed into a single line feed; here
    // both have to survive the reading.
    EXPECT_EQ(ProjectMetadata::Open(file)->GetDescription(), "first line\r\nsecond  line");
}
