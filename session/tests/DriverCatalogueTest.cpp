// The driver catalogue over "drivers.io" files in temporary folders: file
// precedence, the text entries' fields and flags, queries of unknown ids,
// slot searches and the driver choices with generic definitions.
#include <gtest/gtest.h>

#include "core/ISetupCombo.h"
#include "core/ProductFolders.h"
#include "core/tests/SettingsTestFolder.h"
#include "session/CDriversIO.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Gives one test a working folder of its own and makes it the current directory, so that the
// relative names the catalogue looks up land there. The members are built in declaration order:
// the settings folder first, then old, which must hold the previous directory before the
// constructor body leaves it.
struct CatalogueFolders
{
    CatalogueFolders() : old(fs::current_path())
    {
        // The process id keeps test processes running side by side apart. Tests within one process
        // share the name, which works because the destructor removes the folder before the next
        // test builds it.
        work = fs::temp_directory_path() / ("kve-catalogue-" + std::to_string(::getpid()));
        fs::create_directories(work / "Drivers");
        fs::create_directories(work / "Ini Files");
        fs::current_path(work);
    }
    ~CatalogueFolders()
    {
        // Go back first: with the current directory deleted, the next test's fs::current_path()
        // would throw on Linux.
        fs::current_path(old);
        fs::remove_all(work);
    }
    // Creates missing parent folders, so a test can write to Drivers/Schema although the
    // constructor makes just Drivers. Binary mode keeps \r\n and \n as given, and the temporary
    // stream closes at the end of its statement, so the text is on disk before the next call.
    void Write(const fs::path& path, const std::string& text) const
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    fs::path Shared() const
    {
        std::string folder;
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(Kve::GetProductFolder(10, folder, true, false));
        return folder;
    }
    KveTest::ScopedSettingsFolder settings;
    fs::path old;
    fs::path work;
};

// Keeps the rows of a combo box in memory, text and data together, so a test can check what a fill
// added and in which order. Redraw and selection calls are ignored and cannot be checked through
// it.
class RecordingCombo : public ISetupCombo
{
public:
    void ResetContent() override { items.clear(); }
    void SetRedraw(bool) override {}
    int AddString(const std::string& text, std::intptr_t data) override
    {
        items.emplace_back(text, data);
        // The index of the new row: the first string added returns 0, the second 1.
        return static_cast<int>(items.size()) - 1;
    }
    void SetCurSel(int) override {}
    int GetCount() const override { return static_cast<int>(items.size()); }
    std::vector<std::pair<std::string, std::intptr_t>> items;
};

// Builds a zeroed 64-byte record with three 32-bit numbers in native byte order: value at byte 24,
// systemType at 28 and driverId at 32. The parameters come in another order than the bytes.
// Callers pass data() of the temporary, which lives until the call's full expression ends.
std::vector<std::uint8_t> SysDef(std::int32_t systemType, std::int32_t driverId, std::int32_t value)
{
    std::vector<std::uint8_t> record(64, 0);
    std::memcpy(record.data() + 24, &value, 4);
    std::memcpy(record.data() + 28, &systemType, 4);
    std::memcpy(record.data() + 32, &driverId, 4);
    return record;
}

} // namespace

// No catalogue file is written, so Load fails and the queries must still give their fixed answers,
// such as 3 for the driver type and 4 for the install status.
TEST(DriverCatalogue, WithoutCatalogueEveryQueryAnswersAbsent)
{
    CatalogueFolders folders;
    CDriversIO catalogue;
    EXPECT_FALSE(catalogue.Load());
    EXPECT_EQ(catalogue.GetDriverType(100001), 3);
    EXPECT_EQ(catalogue.GetInstallStatus(100001), 4);
    // Even without an entry the answer depends on the id: 150001 gives 1 and 160001 gives 0.
    EXPECT_EQ(catalogue.CanOutputData(150001), 1);
    EXPECT_EQ(catalogue.CanOutputData(160001), 0);
    EXPECT_FALSE(catalogue.GetBaudRate(100001).has_value());
    EXPECT_EQ(CDriversIO::GetTimeSyncReplacementId(180006), 180002);
    EXPECT_EQ(CDriversIO::GetTimeSyncReplacementId(180017), 0);
    EXPECT_EQ(CDriversIO::GetTimeSyncPulseKind(180014), 0);
    // Starts at 5 to show that a failed lookup overwrites the output with -1 instead of leaving it
    // alone.
    std::int32_t transport = 5;
    EXPECT_FALSE(CDriversIO::GetGenericTransport("drvbrasko.exe", transport));
    EXPECT_EQ(transport, -1);
    EXPECT_TRUE(CDriversIO::GetGenericTransport("DrvSalvix.exe", transport));
    EXPECT_EQ(transport, 3);
    // Whole elements are compared, not substrings: 20 is in "15,20", but 15 is not in "150".
    EXPECT_TRUE(CDriversIO::IsInCommaList(20, "15,20"));
    EXPECT_FALSE(CDriversIO::IsInCommaList(15, "150"));
    EXPECT_FALSE(CDriversIO::IsInCommaList(0, ""));
}

TEST(DriverCatalogue, SharedFolderWinsAndTheFirstLineOfAnIdWins)
{
    CatalogueFolders folders;
    folders.Write(folders.work / "drivers.io", "100001,Working,Work.exe\r\n100002,Only here,Here.exe\r\n");
    folders.Write(folders.work / "Drivers" / "DRIVERS.IO", "100003,Drivers folder,D.exe\n");
    // Byte B8 stands for a comma inside a description, since a real comma ends the field. Here 8
    // is the slot count and 1 the driver type, after an empty flags field. The comment line and
    // the blank line must give no entry: read as id 0, they would come first and hide the "
    // //100004" line.
    folders.Write(folders.Shared() / "drivers.io",
                  "// comment\n100001,Shared\xB8 first,Shared.exe 3 5,,8,1\n\t \n100001,Shared second,X.exe\n"
                  " //100004,not a comment\n");
    CDriversIO catalogue;
    ASSERT_TRUE(catalogue.Load());
    EXPECT_EQ(catalogue.GetDescription(100001), "Shared, first");
    EXPECT_EQ(catalogue.GetDescription(100002), "Only here");
    EXPECT_EQ(catalogue.GetDescription(100003), "Drivers folder");
    EXPECT_EQ(catalogue.GetDescription(0), "not a comment") << "a blank before // makes a driver line of id 0";
    EXPECT_EQ(catalogue.GetNumberOfSlots(100001), 8);
    EXPECT_EQ(catalogue.GetDriverType(100001), 1);
    EXPECT_EQ(catalogue.GetInstallStatus(100001), 4);
    // Load is not called again, so the change from 4 to 0 shows that the status follows the files
    // present at the time of the query.
    folders.Write(folders.work / "Shared", "");
    EXPECT_EQ(catalogue.GetInstallStatus(100001), 0) << "a Linux program without .exe";
    folders.Write(folders.work / "Here.exe", "");
    EXPECT_EQ(catalogue.GetInstallStatus(100002), 0);
}

// The arguments "3 5" are slot candidates, and the count bounds them. With 8 slots both fit and
// the later one, 5, is taken; with 4 slots 5 is out of range and 3 remains; with 2 slots neither
// fits.
TEST(DriverCatalogue, SlotSearchInTheArguments)
{
    CatalogueFolders folders;
    folders.Write(folders.work / "drivers.io", "180020,Pulse,Pulse.exe 3 5,,0,1\n");
    CDriversIO catalogue;
    ASSERT_TRUE(catalogue.Load());
    struct Case { std::int32_t count; std::int32_t slot; bool found; };
    for (const Case& c : {Case{8, 5, true}, Case{4, 3, true}, Case{2, 0, false}}) {
        // Starts at -1, so the 0 expected for a count of 2 proves that a failed search sets the
        // slot too.
        std::int32_t slot = -1;
        EXPECT_EQ(catalogue.GetSlotFromArguments(SysDef(18, 180020, 0).data(), c.count, slot), c.found);
        EXPECT_EQ(slot, c.slot) << c.count;
    }
    std::int32_t slot = -1, value = -1;
    // The same driver and arguments find no slot when the record carries system type 17.
    EXPECT_FALSE(catalogue.GetSlotFromArguments(SysDef(17, 180020, 0).data(), 8, slot));
    // The two outputs have different sources: 42 is copied from the record, slot 5 is found in the
    // catalogue entry's arguments.
    EXPECT_TRUE(catalogue.GetTypeOneDriverSlot(SysDef(18, 180020, 42).data(), 8, value, slot));
    EXPECT_EQ(value, 42);
    EXPECT_EQ(slot, 5);
}

TEST(DriverCatalogue, TextEntryFieldsAndFlags)
{
    // Blanks around the fields are trimmed. In order they are id, description, command line,
    // flags, slot count, driver type, slot values, custom dialog and presets.
    const DriversIO::EntryLegacy entry(
        "200007 , Laser Scanning - X\xB8Y , Scan.v2.exe -a , 1a230470022000640101010010 , 4, 2, [A][BC][D, CUSTOM=12,pre");
    EXPECT_EQ(entry.GetId(), 200007);
    EXPECT_EQ(entry.GetDescription(), "Laser Scanning - X,Y");
    // The base name ends at the first dot, so "Scan.v2.exe -a" gives "Scan" and ".exe" below gives
    // an empty name.
    EXPECT_EQ(entry.GetExecutableBaseName(), "Scan");
    EXPECT_TRUE(entry.IsLaserScanner());
    EXPECT_EQ(entry.HasNoUserInterface(), 1);
    // The letter a among the flags is read as a hexadecimal digit, hence 10.
    EXPECT_EQ(entry.GetWinsocketSwitch(), 10);
    EXPECT_EQ(entry.CanOutputData(), 1);
    EXPECT_EQ(entry.GetUsblType(), 3);
    EXPECT_EQ(entry.GetSidescanType(), 3);
    EXPECT_EQ(entry.GetSearchGateMode(), 0);
    EXPECT_EQ(entry.IsQualityFlagAvailable(), 1);
    EXPECT_EQ(entry.IsWindowsClockSyncAllowed(), 0);
    EXPECT_EQ(entry.GetMaximumNumberOfBeams(), 64);
    EXPECT_EQ(entry.GetNumberOfAvailablePorts(), 64);
    EXPECT_EQ(entry.GetRotationSequence(), 0);
    EXPECT_EQ(entry.GetRollConvention(), 1);
    EXPECT_EQ(entry.GetNumberOfSlots(), 4);
    EXPECT_EQ(entry.GetDriverType(), 2);
    EXPECT_EQ(entry.CustomDriverSpecificSettingsDialogId(), "12");
    EXPECT_EQ(entry.GetDriverSpecificPresets(), "pre");
    std::vector<std::string> values;
    // The last argument is the longest value kept: with 1, "BC" is cut to "B". The unclosed "[D"
    // still takes a place in the list, but as an empty string.
    EXPECT_EQ(entry.GetPossibleSlotValues(values, 1), 1);
    EXPECT_EQ(values, (std::vector<std::string>{"A", "B", ""}));
    EXPECT_FALSE(entry.GetIpAddress().has_value());

    const DriversIO::EntryLegacy shortFlags("210000,Laser Scanning - Y,.exe,0000000000,,,,CUSTOMX=1=2");
    // Ten zero flags still give 1 here, so a row of zeros does not mean that the options are off.
    EXPECT_EQ(shortFlags.IsStabilizationOptionEnabled(), 1);
    // The description starts as the laser scanner's above does, so that text alone does not
    // decide.
    EXPECT_FALSE(shortFlags.IsLaserScanner());
    EXPECT_EQ(shortFlags.GetExecutableBaseName(), "");
    // A field that starts with CUSTOM is enough for this answer, but asking for the dialog id of
    // "CUSTOMX=1=2" throws. Callers cannot rely on the first to make the second succeed.
    EXPECT_TRUE(shortFlags.HasCustomDriverSpecificSettings());
    EXPECT_THROW(shortFlags.CustomDriverSpecificSettingsDialogId(), std::runtime_error);
    // A leading comma does not open an empty field 0: a is field 0 and b is field 1.
    EXPECT_EQ(DriversIO::GetCommaField(",a,b,c", 1), "b");
    EXPECT_EQ(DriversIO::EntryLegacy(",a,b").GetId(), 0);
}

// Fills the combo for a system type from installed drivers, and replaces a generic driver by one
// row for each definition file that fits both its type and its executable.
TEST(DriverCatalogue, DriverChoicesWithGenericDefinitions)
{
    CatalogueFolders folders;
    folders.Write(folders.work / "drivers.io",
                  "200001,Multi\xB8 beam,Multi.exe,,,,,\n200002,Generic,DrvBrasko.exe 1\n"
                  "200003,Deprecated,Old.exe,0000000000000000000000200\n200004,Missing,Gone.exe\n"
                  "150001,Other type,Multi.exe\n150002,Generic out,DrvBrasko.exe 2\n");
    // Gone.exe is left out on purpose, which keeps driver 200004 from being offered.
    for (const char* exe : {"Multi.exe", "DrvBrasko.exe", "Old.exe"})
        folders.Write(folders.work / exe, "");
    folders.Write(folders.work / "Ini Files" / "a.ini",
                  "[General]\nDescription=Depth\nType=15,20\nExecutable=DrvBrasko.exe\n");
    folders.Write(folders.work / "Ini Files" / "b.ini",
                  "[General]\nDescription=Other exe\nType=20\nExecutable=DrvTolmec.exe\n");
    folders.Write(folders.work / "Ini Files" / "c.ini",
                  "[General]\nDescription=Wrong type\nType=150\nExecutable=DrvBrasko.exe\n");
    CDriversIO catalogue;
    ASSERT_TRUE(catalogue.Load());
    RecordingCombo combo;
    // This row must vanish, which proves that a fill empties the combo first.
    combo.AddString("stale", 1);
    catalogue.FillDriverCombo(20, combo);
    // Two of the four type 20 drivers remain: 200003 is deprecated and 200004 is not installed.
    ASSERT_EQ(combo.items.size(), 2u);
    EXPECT_EQ(combo.items[0].first, "Multi, beam");
    EXPECT_EQ(combo.items[0].second, 200001);
    EXPECT_EQ(combo.items[1].first, "Generic - Depth (Network)");
    // The id is the driver id times 1000 plus the number of the definition: 200002 * 1000 + 1. The
    // files b.ini and c.ini hold numbers 2 and 3 although they were not offered, so the numbering
    // does not skip unsuitable files.
    EXPECT_EQ(combo.items[1].second, 200002001);
    EXPECT_EQ(catalogue.GetGenericDefinitionFile(200002003), "c.ini");
    EXPECT_EQ(catalogue.FindGenericDefinitionId("b.ini"), 200002002);
    // The 7 must be gone afterwards: the list is replaced, not extended.
    std::vector<std::int32_t> ids{7};
    catalogue.GetGenericDefinitionIds("a.ini", ids);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{200002001}));
    // Drivers are equivalent when they share an executable, here Multi.exe; the driver asked about
    // is not in its own answer.
    EXPECT_EQ(catalogue.GetEquivalentDriverIds(200001), (std::vector<std::int32_t>{150001}));

    catalogue.FillDriverCombo(15, combo);
    ASSERT_EQ(combo.items.size(), 2u) << "Type 150 does not serve system type 15";
    EXPECT_EQ(combo.items[0].first, "Other type");
    EXPECT_EQ(combo.items[1].second, 150002001);
    // An explicit list brings back the deprecated 200003, but 200004 is still dropped as not
    // installed and 150001 for its system type.
    catalogue.FillDriverComboFromList(20, {200004, 200003, 150001}, combo);
    ASSERT_EQ(combo.items.size(), 1u);
    EXPECT_EQ(combo.items[0].second, 200003);
    catalogue.ClearGenericDefinitions();
    EXPECT_EQ(catalogue.FindGenericDefinitionId("a.ini"), -1);
}

// The JSON entry for 100001 hides the text entry of the same folder, and the first of two JSON
// entries with one id wins. Text entries with other ids remain.
TEST(DriverCatalogue, JsonCatalogueOverTextAndSchemaEnumerations)
{
    CatalogueFolders folders;
    folders.Write(folders.work / "drivers.io", "100001,Text entry,T.exe\n100002,Text only,U.exe\n");
    folders.Write(folders.work / "Drivers.IO.json", R"({"drivers": [
        {"id": 100001, "description": "Json entry", "executable": "J.exe",
         "executable_arguments": ["-a", "-b"], "driver_type": "Type One", "sd_type": "Unknown kind",
         "baud_rate": "9600", "possible_slot_values": ["abcde", 7], "allow_manual_svp": false,
         "time_of_arrival_supported": true, "third_party_timetag_supported": 1,
         "channel_configuration": [{"slot_id": 3.9}], "supported_depth_units": ["Metres", "Miles"]},
        {"id": 100001, "description": "Second"},
        {"id": 100003, "do_not_use": true},
        {"id": 100004, "do_not_use": "yes", "executable_arguments": ["x"]},
        {"description": "No id"}]})");
    // Enumeration texts become numbers by their place in the list, so "Type One" is 1, unless
    // enum_values gives numbers: "9600" is second and becomes 20. "Miles" is not listed and drops
    // out of the depth units.
    folders.Write(folders.work / "Drivers" / "Schema" / "enums.json", R"({"properties": {
        "driver_type": {"enum": ["Type Zero", "Type One"]},
        "baud_rate": {"enum": ["4800", "9600"], "enum_values": [10, 20]},
        "supported_depth_units": {"items": {"enum": ["Feet", "Metres"]}}}})");
    CDriversIO catalogue;
    ASSERT_TRUE(catalogue.Load());
    EXPECT_EQ(catalogue.GetDescription(100001), "Json entry");
    EXPECT_EQ(catalogue.GetCommandLine(100001), "J.exe -a -b");
    EXPECT_EQ(catalogue.GetDescription(100002), "Text only");
    // A JSON entry without an id is kept under -1, unlike text lines, where an unreadable id
    // becomes 0.
    EXPECT_EQ(catalogue.GetDescription(-1), "No id");
    EXPECT_EQ(catalogue.GetCommandLine(100003), "");
    // The text "yes" does not count as true for do_not_use, so this entry stays. The leading blank
    // comes from joining an empty executable with its argument.
    EXPECT_EQ(catalogue.GetCommandLine(100004), " x");
    EXPECT_EQ(catalogue.GetDriverType(100001), 1);
    EXPECT_EQ(catalogue.GetDriverType(100004), 3);
    EXPECT_EQ(catalogue.GetSdType(100001), 1);
    EXPECT_EQ(catalogue.GetBaudRate(100001), 20);
    // The key says allow and the query says disallowed, so false turns into 1; a missing key, as
    // in 100004, counts as allowed.
    EXPECT_EQ(catalogue.IsManualSvpDisallowed(100001), 1);
    EXPECT_EQ(catalogue.IsManualSvpDisallowed(100004), 0);
    EXPECT_EQ(catalogue.HasNoUserInterface(100004), 1);
    EXPECT_EQ(catalogue.GetTimeTagCapabilities(100001), 5);
    EXPECT_EQ(catalogue.GetNumberOfSlots(100004), -1);
    std::vector<std::string> values;
    EXPECT_EQ(catalogue.GetPossibleSlotValues(100001, values, 2), 1);
    EXPECT_EQ(values, (std::vector<std::string>{"ab", "7"}));
    const auto channels = catalogue.GetChannelConfiguration(100001);
    ASSERT_TRUE(channels.has_value());
    ASSERT_EQ(channels->size(), 1u);
    // The fraction is cut off, not rounded: 3.9 becomes 3. The beams and the width are missing
    // from the entry and take the defaults 1 and 40.0.
    EXPECT_EQ((*channels)[0].slotId, 3);
    EXPECT_EQ((*channels)[0].beams, 1);
    EXPECT_EQ((*channels)[0].verticalBeamWidth, 40.0);
    EXPECT_EQ(catalogue.GetSupportedDepthUnits(100001), (std::set<std::int32_t>{1}));
}

// The order of reading decides the result: the shared text file comes first, then the working
// folder's JSON file, then its text file. The second one fails to parse, so Load returns false
// with the first one's entries already in place.
TEST(DriverCatalogue, AFileThatIsNotJsonStopsTheLoad)
{
    CatalogueFolders folders;
    folders.Write(folders.work / "drivers.io", "100001,Working,W.exe\n");
    folders.Write(folders.Shared() / "drivers.io", "100002,Shared,S.exe\n");
    folders.Write(folders.work / "drivers.io.json", "{ not json");
    CDriversIO catalogue;
    EXPECT_FALSE(catalogue.Load());
    EXPECT_EQ(catalogue.GetDescription(100002), "Shared") << "entries read before stay";
    EXPECT_EQ(catalogue.GetDescription(100001), "") << "later files are not read";
}
