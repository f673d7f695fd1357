// Generic driver definition files: reading rules, a full definition against
// a golden file, and the copy into the shared definitions folder.
#include <gtest/gtest.h>

#include "core/ProductFolders.h"
#include "core/tests/SettingsTestFolder.h"
#include "session/CKVEIniFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Returns the bytes unchanged, line ends included, so comparisons see \r\n. A file that cannot be
// opened gives an empty string, not an error.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A settings folder and a working folder of its own for one test.
struct DefinitionFolders
{
    DefinitionFolders() : old(fs::current_path())
    {
        // Named by process id, so that test processes running together do not share a folder.
        work = fs::temp_directory_path() / ("kve-defs-" + std::to_string(::getpid()));
        fs::create_directories(work / "Ini Files");
        fs::current_path(work);
    }
    ~DefinitionFolders()
    {
        // The folder must not be the current directory when it is deleted, or the next test could
        // not read its starting directory.
        fs::current_path(old);
        fs::remove_all(work);
    }
    // Returns the full path, ready for opening. The parent folder must exist already; the
    // constructor makes just "Ini Files".
    std::string Write(const std::string& relative, const std::string& text) const
    {
        const auto path = (work / relative).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    KveTest::ScopedSettingsFolder settings;
    fs::path old;
    fs::path work;
};

} // namespace

TEST(GenericDefinitionFile, ReadingRules)
{
    DefinitionFolders folders;
    // Item 2 has no SystemId, item 3 one that is not a number, and item 4 a field name in the
    // wrong case. The event repeats one link and ends with a link of 0.
    const std::string path = folders.Write(
        "rules.ini", "[General]\nRevision=-3\nType=10,22\n[Checksum]\nMethod=crc16\nEncoding=decimal\n"
                     "[Item 1]\nSystemId=2\nField=Tide Value\n"
                     "[Item 2]\nField=Depth\n[Item 3]\nSystemId=abc\n"
                     "[Item 4]\nSystemId=1\nField=tide value\n"
                     "[Event 1]\nNumberOfLinkedEvents=3\nLinkedId 1=5\nLinkedId 2=5\nLinkedId 3=0\n");
    // With false the full path is used; the tests further down pass true with a bare file name,
    // which is then looked up in the definition folders.
    CKVEIniFile file(path, false);
    sDefinitionGeneral general;
    file.ReadGeneral(general);
    // The sign is dropped, so -3 reads as 3.
    EXPECT_EQ(general.revision, 3);
    EXPECT_EQ(general.type, "10,22");
    EXPECT_EQ(general.slots, "0");
    std::string version, description, name, executable;
    std::int32_t type = 0;
    file.ReadGeneralShort(version, description, name, type, executable);
    // The short form returns the type as a number and takes the first of the list "10,22".
    EXPECT_EQ(type, 10);

    sDefinitionChecksum checksum;
    // Both start at 9, a value the file cannot produce, so the two 1s must come from the names
    // crc16 and decimal.
    checksum.method = checksum.encoding = 9;
    file.ReadChecksum(checksum);
    EXPECT_EQ(checksum.method, 1);
    EXPECT_EQ(checksum.encoding, 1);
    sDefinitionString s;
    file.ReadString(s);
    // The file has no section for the string or the time tag, so 10, a line feed, and the system
    // date 1 below are defaults. The 5 set beforehand is overwritten.
    EXPECT_EQ(s.terminationChar, 10);
    std::int32_t gps = 5, systemDate = 5;
    file.ReadTimeTag(gps, systemDate);
    EXPECT_EQ(systemDate, 1);

    auto tide = file.ReadItem(1);
    ASSERT_NE(tide, nullptr);
    EXPECT_EQ(tide->valueKind, 12);
    EXPECT_EQ(tide->obsName, "Tide Value");
    EXPECT_EQ(tide->slotNumber, -1);
    // Missing keys read as 0.0 for the factor and -1 for the encoding, unlike a newly constructed
    // item, which starts with 1.0 and 0.
    EXPECT_EQ(tide->factor, 0.0);
    EXPECT_EQ(tide->encoding, -1);
    // Without a numeric SystemId there is no item at all, so callers must be ready for null.
    EXPECT_EQ(file.ReadItem(2), nullptr);
    EXPECT_EQ(file.ReadItem(3), nullptr);
    auto lower = file.ReadItem(4);
    ASSERT_NE(lower, nullptr);
    // Field names are matched with regard to case. An unknown name still gives an item, but with
    // kind -1 and no observation name.
    EXPECT_EQ(lower->valueKind, -1);
    EXPECT_EQ(lower->obsName, "");

    // The second 5 is dropped as a duplicate and the 0 as no link, so three promised links leave
    // one.
    EXPECT_EQ(file.ReadEvent(1)->linkedIds, (std::vector<std::int32_t>{5}));
    EXPECT_EQ(CKVEIniFile::ChecksumMethodName(0), "NMEA");
    // A code outside the table falls back to the name of code 0.
    EXPECT_EQ(CKVEIniFile::ChecksumMethodName(7), "NMEA");

    CGenericEventClassList classes;
    CGenericEventList events;
    // A file object without a path reports failure instead of empty lists.
    EXPECT_FALSE(CKVEIniFile().ReadEvents(classes, events));
}

TEST(GenericDefinitionFile, DamagedCountsReadOnlyTheEntriesTheFileHolds)
{
    // Counts of two thousand million once made the reader look up every
    // entry they promised: the sections and keys present bound them.
    DefinitionFolders folders;
    // Section and key names match in any case, so "[event 3]" and "linkedid 3" count. "[Event 4x]"
    // and "[Event  5]" with two blanks do not, which makes 3 the last event.
    const std::string path = folders.Write(
        "damaged.ini", "[EventInfo]\nNumberOfClasses=2000000000\nNumberOfEvents=2000000000\n"
                       "[Class 1]\nId=4\nName=Lines\n"
                       "[Event 1]\nId=7\nNumberOfLinkedEvents=2000000000\nLinkedId 1=5\nlinkedid 3=6\n"
                       "[event 3]\nId=9\n[Event 4x]\n[Event  5]\n");
    CGenericEventClassList classes;
    CGenericEventList events;
    ASSERT_TRUE(CKVEIniFile(path, false).ReadEvents(classes, events));
    ASSERT_EQ(classes.GetCount(), 1u);
    EXPECT_EQ(classes.At(0).name, "Lines");
    // Up to the last event present; a gap reads as before, with defaults.
    ASSERT_EQ(events.GetCount(), 3u);
    // LinkedId 2 is missing and adds nothing, but the search goes on to key 3.
    EXPECT_EQ(events.At(0).linkedIds, (std::vector<std::int32_t>{5, 6}));
    EXPECT_EQ(events.At(1).id, 0);
    EXPECT_EQ(events.At(2).id, 9);

    // A count below what the file holds still reads only the count.
    const std::string shorter = folders.Write("shorter.ini", "[EventInfo]\nNumberOfEvents=1\n[Event 1]\nId=1\n[Event 2]\nId=2\n");
    // The lists still hold the entries of the first file; the class count of 0 shows that reading
    // empties them.
    ASSERT_TRUE(CKVEIniFile(shorter, false).ReadEvents(classes, events));
    EXPECT_EQ(classes.GetCount(), 0u);
    EXPECT_EQ(events.GetCount(), 1u);
}

TEST(GenericDefinitionFile, FullDefinitionEqualsTheGoldenFileAndReadsBack)
{
    DefinitionFolders folders;
    std::string shared;
    ASSERT_TRUE(Kve::GetProductFolder(CKVEIniFile::kSharedDefinitionsFolder, shared, true, true));
    CKVEIniFile file("dbt.ini", true);
    // The file does not exist yet, so its path points into the shared folder. That folder name
    // ends with a separator, which is why plain joining works here.
    EXPECT_EQ(file.GetPath(), shared + "dbt.ini");

    file.WriteGeneral("1.2", "Depth sounder", "DBT", "15,20", "GenericDriver.exe", "2", "udp:5000");
    // The values go to the fields in the order the struct declares them, so reordering the struct
    // would silently change what is written.
    file.WriteString({"$SDDBT", 10, 44, 1, 0, 12, 0, 1});
    file.WriteChecksum({1, 3, 1, -1, 2, 2, 2});
    file.WriteTimeTag(0, 1);
    CGenericItem item(4, 30);
    item.number = 1;
    item.position = 3;
    item.factor = 0.01;
    item.minimumFlag = 1;
    item.minimum = -0.5;
    item.slotNumber = 0;
    file.WriteItem(item);
    file.WriteEventCounts(1, 1);
    CGenericEventClass lines;
    lines.id = 1;
    lines.sequential = 1;
    lines.code = "LN";
    lines.name = "Lines";
    lines.icon = "line.ico";
    file.WriteEventClass(lines);
    CGenericEvent start;
    start.id = 2;
    start.classId = 1;
    start.eventCode = "SOL";
    start.abbreviation = "S";
    start.description = "Start of line";
    start.type = 0x4A;
    start.action = 1;
    start.sequenceNumber = 1;
    start.linkedIds = {3, 5};
    file.WriteEvent(start);
    // Compared byte for byte: a change in number format, key order or line ends fails here and
    // needs a matching golden file.
    EXPECT_EQ(ReadAll(file.GetPath()), ReadAll(std::string(KVE_TEST_DATA_DIR) + "/generic_definition.ini"));

    auto back = file.ReadItem(1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->format, 0);
    EXPECT_EQ(back->factor, 0.01);
    EXPECT_EQ(back->obsName, "Depth");
    sDefinitionChecksum checksum;
    file.ReadChecksum(checksum);
    // The braces above put 3 and 2 in these two fields, and they must survive the way through the
    // file.
    EXPECT_EQ(checksum.method, 3);
    EXPECT_EQ(checksum.encoding, 2);
    // The class has id 1 and is found at position 1. The event has id 2, and asking for position 1
    // gives an event with an empty code rather than null.
    EXPECT_EQ(file.ReadEventClass(1)->name, "Lines");
    EXPECT_EQ(file.ReadEvent(1)->eventCode, "") << "sections are found by position, not by id";
}

// Opening by name may find a definition in the working folder, but the first write copies it to
// the shared folder and moves the object's path there. The working folder's file keeps its bytes.
TEST(GenericDefinitionFile, WorkingFolderDefinitionsAreCopiedBeforeWriting)
{
    DefinitionFolders folders;
    const std::string original = folders.Write("Ini Files/echo.ini", "[General]\r\nName=Echo\r\n");
    CKVEIniFile found("echo.ini", true);
    // Compares the files themselves, since the found path may be spelled differently from the
    // absolute one.
    EXPECT_TRUE(fs::equivalent(found.GetPath(), original));
    found.WriteValue("General", "Name", std::string("Changed"));
    EXPECT_EQ(ReadAll(original), "[General]\r\nName=Echo\r\n");
    std::string shared;
    ASSERT_TRUE(Kve::GetProductFolder(CKVEIniFile::kSharedDefinitionsFolder, shared, false, true));
    EXPECT_EQ(found.GetPath(), shared + "echo.ini");
    // Both folders now hold echo.ini, and a new lookup must prefer the shared copy.
    CKVEIniFile again("echo.ini", true);
    EXPECT_EQ(again.GetPath(), shared + "echo.ini");
    std::string name;
    EXPECT_TRUE(again.ReadValue("General", "Name", name, ""));
    EXPECT_EQ(name, "Changed");

    std::vector<std::string> files;
    CKVEIniFile::ListDefinitionFiles(files);
    // The two files of the same name are listed once, as the shared one.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], shared + "echo.ini");
    EXPECT_TRUE(again.Delete());
    EXPECT_FALSE(fs::exists(shared + "echo.ini"));
}
