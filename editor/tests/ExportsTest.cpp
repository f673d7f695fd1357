// The library loaded by name as the programs load it: its two entry
// points, their records, and the callers' requests replayed.

#include "EditorTestSupport.h"
#include "editor/CKMLGenerator.h"
#include "editor/tests/EditorModelSupport.h"
#include "layout/LayoutFolders.h"
#include "surveydb/CKVEDatabase.h"
#include "editor/MosvaneCalls.h"
#include "layout/CRynexXml.h"

#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <sys/wait.h>

namespace
{

// Exercises the library from outside: a test packs a request record with Python, a separate host
// process loads the library and calls an entry point in a given mode, and the test then checks the
// printed result and the record file, which the host updates. Packing outside C++ keeps the record
// layout independent of the structs it is checked against. Sample layouts come from the helper
// below, and most tests work in a temporary folder of their own. The write-back rule for long
// paths and the preparation of the KML settings run inside the test process.
std::string SaveSampleLayout(const std::filesystem::path& path, int kind)
{
    CRynexXml layout;
    layout.header.kind = kind;
    layout.header.name = "Sample";
    layout.AddItem(std::make_unique<CRynexItem>(1));
    layout.AddItem(std::make_unique<CRynexItem>(2));
    EXPECT_TRUE(layout.Save(path.string())) << path;
    return path.string();
}

// The size check compares the struct with the packed format: five texts of 261 bytes and one of 34
// make 1339, a pad byte 1340, and four 4-byte numbers 1356. On a mismatch nothing is copied and
// the default request is returned, with the failure already recorded.
EditorRequest ReadEditorRecord(const std::filesystem::path& file)
{
    const std::vector<char> bytes = ReadBytes(file);
    EditorRequest request = MakeEditorRequest();
    EXPECT_EQ(bytes.size(), sizeof request);
    if (bytes.size() == sizeof request)
        std::memcpy(&request, bytes.data(), sizeof request);
    return request;
}

// Here the packed size is 532 bytes: two 4-byte numbers, two texts of 261 bytes and two single
// bytes.
FormatSpecifierRequest ReadFormatRecord(const std::filesystem::path& file)
{
    const std::vector<char> bytes = ReadBytes(file);
    FormatSpecifierRequest request{};
    EXPECT_EQ(bytes.size(), sizeof request);
    if (bytes.size() == sizeof request)
        std::memcpy(&request, bytes.data(), sizeof request);
    return request;
}

/// What the host prints when it opens the editor over a sample export
/// layout in the given mode, and its exit status ("status <n>").
std::string EditSampleLayoutInHost(const std::string& folderName, const std::string& mode)
{
    const auto folder = EditorTestFolder(folderName);
    const std::string layout = SaveSampleLayout(folder / "Export1.xml", 0);
    const auto record = folder / "editor.bin";
    PackWithPython(record, kEditorRecordFormat, EditorValues("", layout, 0));
    // Unlike RunHost this keeps all the lines, because callers also check what is printed before
    // and after the result. Error output is dropped so that warnings cannot break up the expected
    // sequence, and the shell adds the exit status, which is 124 when the time limit ends the run.
    const std::string command = std::string("timeout 60 ") + MOSVANE_HOST + " " + MOSVANE_LIBRARY + " editor '" +
                                record.string() + "' " + mode + " 2>/dev/null; echo \"status $?\"";
    return RunCommand(command);
}

} // namespace

TEST(MosvaneExports, OnlyTheTwoEntryPointsAreExported)
{
    // Capital letters in the nm listing mark global symbols, and V and W are weak ones, so an
    // inline function or template that leaks out of the library would be counted too.
    const std::string symbols =
        RunCommand(std::string("nm -D --defined-only ") + MOSVANE_LIBRARY + " | awk '$2 ~ /^[TDBVW]$/ {print $3}'");
    // The line break belongs to the search: it rejects longer names and also C++ mangled ones,
    // where the parameter types follow the name.
    EXPECT_NE(symbols.find("InvokeMosvane\n"), std::string::npos) << symbols;
    EXPECT_NE(symbols.find("InvokeFormatSpecifier\n"), std::string::npos) << symbols;
    std::size_t lines = 0;
    for (char c : symbols)
        lines += c == '\n';
    EXPECT_EQ(lines, 2u) << symbols;
}

TEST(MosvaneExports, NullRequestGivesThreeAndNoApplicationMinusOne)
{
    const auto folder = EditorTestFolder("exports");
    const auto editor = folder / "editor.bin";
    const auto format = folder / "format.bin";
    PackWithPython(editor, kEditorRecordFormat, EditorValues("", "", 0));
    PackWithPython(format, kFormatRecordFormat, "9, 0, b'5', b'', 0, 0");
    // The bytes are kept so that the last check can show that the refused editor calls wrote
    // nothing into the record.
    const std::vector<char> before = ReadBytes(editor);
    EXPECT_EQ(RunHost("editor", editor, "null"), "3");
    EXPECT_EQ(RunHost("format", format, "null"), "3");
    EXPECT_EQ(RunHost("editor", editor, "noapp"), "-1");
    EXPECT_EQ(RunHost("format", format, "noapp"), "-1");
    EXPECT_EQ(ReadBytes(editor), before);
}

TEST(MosvaneExports, TarnikEditsAnExportLayoutNamedInResultPath)
{
    const auto folder = EditorTestFolder("tarnik");
    const std::string layout = SaveSampleLayout(folder / "Export1.xml", 0);
    const auto record = folder / "editor.bin";
    // LayoutPath names a file that does not exist while ResultPath holds the real one, so a
    // successful edit must have taken its layout from ResultPath.
    PackWithPython(record, kEditorRecordFormat, EditorValues((folder / "missing.xml").string(), layout, 0));
    EXPECT_EQ(RunHost("editor", record, "ok"), "1");
    EditorRequest request = ReadEditorRecord(record);
    EXPECT_EQ(ReadFixedText(request.ResultPath), layout);
    EXPECT_EQ(ReadFixedText(request.LayoutPath), (folder / "missing.xml").string()) << "only ResultPath is written";

    // After a cancel the call gives 2 and the text that was in ResultPath beforehand has to
    // survive.
    PackWithPython(record, kEditorRecordFormat, EditorValues("", "/cancelled.xml", 0));
    EXPECT_EQ(RunHost("editor", record, "cancel"), "2");
    EXPECT_EQ(ReadFixedText(ReadEditorRecord(record).ResultPath), "/cancelled.xml");
}

TEST(MosvaneExports, OrduneDisplayLayoutAndLongResultPath)
{
    const auto folder = EditorTestFolder("ordune");
    const std::string layout = SaveSampleLayout(folder / "D.xml", 2);
    const auto record = folder / "editor.bin";
    // This caller works the other way round: the layout comes in through LayoutPath, and the empty
    // ResultPath is filled on OK.
    PackWithPython(record, kEditorRecordFormat, EditorValues(layout, "", 2, 0, -1, -1, "SHORT"));
    EXPECT_EQ(RunHost("editor", record, "ok"), "1");
    EXPECT_EQ(ReadFixedText(ReadEditorRecord(record).ResultPath), layout);

    // A path of 261 characters or more cannot be returned: ResultPath empty.
    for (std::size_t length : {260u, 261u, 300u})
    {
        EditorRequest request = MakeEditorRequest();
        std::strcpy(request.ResultPath, "/old.xml");
        WriteBackEditorResult(request, 1, std::string(length, 'p'));
        // ResultPath holds 261 bytes including the closing zero, so 260 characters just fit.
        // Lengths 261 and 300 leave it empty: the path is not cut short, and the old text does not
        // stay either.
        EXPECT_EQ(ReadFixedText(request.ResultPath).size(), length < 261 ? length : 0u) << length;
        std::strcpy(request.ResultPath, "/old.xml");
        // With result 2 the new path is ignored and the old one stays.
        WriteBackEditorResult(request, 2, "/new.xml");
        EXPECT_EQ(ReadFixedText(request.ResultPath), "/old.xml");
    }
}

TEST(MosvaneExports, GeneratorBitsEndThroughCancelAndBit32AloneRunsNothing)
{
    const auto folder = EditorTestFolder("flags");
    const std::string layout = SaveSampleLayout(folder / "L.xml", 1);
    const auto record = folder / "editor.bin";
    // 4 | 32 packs the value 36. The call then gives 2 and leaves ResultPath empty although the
    // host runs in the ok mode, while 32 by itself behaves like an ordinary edit.
    PackWithPython(record, kEditorRecordFormat, EditorValues(layout, "", 1, 4 | 32));
    EXPECT_EQ(RunHost("editor", record, "ok"), "2");
    EXPECT_EQ(ReadFixedText(ReadEditorRecord(record).ResultPath), "");
    PackWithPython(record, kEditorRecordFormat, EditorValues(layout, "", 1, 32));
    EXPECT_EQ(RunHost("editor", record, "ok"), "1");
    EXPECT_EQ(ReadFixedText(ReadEditorRecord(record).ResultPath), layout);
}

TEST(MosvaneExports, KmlRequestChoosesFromTheTemplateDatabaseWithoutShowingTheEditor)
{
    // The KML dialog's OK refuses while no position system is chosen. The
    // remembered system 4 stays chosen only when the template database,
    // loaded before the generator runs, lists it.
    const auto folder = EditorTestFolder("kmlflags");
    // The fixture supplies a database that lists system 4, which is the condition for the
    // remembered choice to hold.
    EditedLayout fixture(LayoutKindExport);
    fixture.AddSystem(4, 12, "GNSS");
    fixture.database.header.SetVersion(700, 18);
    const std::string database = (folder / "Template.db").string();
    CKVEDatabase writer;
    ASSERT_TRUE(writer.Save(database, false, 0, &fixture.database.header, &fixture.database.history,
                            &fixture.database.systems, &fixture.database.objects, &fixture.database.observations,
                            &fixture.database.nodes, fixture.database.Definitions()));
    {
        // The choice reaches the host process through the settings store, so it has to be saved
        // before the host starts.
        CKMLGenerator remembered;
        remembered.settings.positionSystem = 4;
        remembered.SaveSettings(*EditorSettings::OpenStore());
    }
    const std::string exportFolder = GetLayoutFolder(LayoutKindExport, CRynexXml().Project());
    const auto generated = std::filesystem::path(exportFolder) / "KML EXPORT.xml";
    // A file left by an earlier run would satisfy the checks below, so it is removed first.
    std::filesystem::remove(generated);

    const auto record = folder / "editor.bin";
    // The values are written out by hand because EditorValues always names T.db as the database.
    // The final 2 is the flags field.
    PackWithPython(record, kEditorRecordFormat,
                   "b'', b'', b'" + database + "', b'', b'', b'', 0, -1, -1, 2");
    // The result is 2 even when the export was generated, so success can only be seen from the
    // file loaded below.
    EXPECT_EQ(RunHost("editor", record, "ok"), "2");
    EXPECT_EQ(ReadFixedText(ReadEditorRecord(record).ResultPath), "") << "ends through Cancel";

    CRynexXml layout;
    ASSERT_TRUE(layout.Load(generated.string(), -1)) << generated;
    ASSERT_GT(layout.GetItemCount(), 0);
    // System 4 in the first item shows that the generator ran with the remembered system and did
    // not stop at an empty choice.
    EXPECT_EQ(layout.GetItem(0)->sourceIds[CRynexItem::SlotSystem1], 4);
    // The generated layout lies in the regular export folder and not in the test's own, so it
    // needs a removal of its own.
    std::filesystem::remove(generated);
    std::filesystem::remove_all(folder);
}

TEST(MosvaneExports, DrvKelbrinEventMask)
{
    const auto folder = EditorTestFolder("events");
    const auto record = folder / "format.bin";
    struct Case
    {
        const char* text;
        const char* mode;
        const char* result;
        const char* written;
    };
    // On OK the text is read as a leading number: "  -12abc" skips the blanks and stops at the a,
    // giving -12, while "x5" and an empty text have no leading digits and give 0. Cancel leaves
    // the text alone.
    const Case cases[] = {
        {"", "ok", "1", "0"},
        {"  -12abc", "ok", "1", "-12"},
        {"77", "ok", "1", "77"},
        {"x5", "ok", "1", "0"},
        {"77", "cancel", "2", "77"},
    };
    for (const Case& c : cases)
    {
        // The record is packed anew for each case because the previous run may have written into
        // it.
        PackWithPython(record, kFormatRecordFormat, std::string("9, 1, b'") + c.text + "', b'', 0, 0");
        EXPECT_EQ(RunHost("format", record, c.mode), c.result) << c.text;
        const FormatSpecifierRequest request = ReadFormatRecord(record);
        EXPECT_EQ(ReadFixedText(request.Text), c.written) << c.text;
        EXPECT_EQ(request.LayoutKind, 1);
    }
}

TEST(MosvaneExports, FileNameKindAndKindsOutsideTheSheet)
{
    const auto folder = EditorTestFolder("filename");
    const auto record = folder / "format.bin";
    // For kind 7 the text is a file name and comes back unchanged, % sign included, and both time
    // flags stay set.
    PackWithPython(record, kFormatRecordFormat, "7, 0, b'/out/E_%Y.txt', b'/l/x.xml', 1, 1");
    EXPECT_EQ(RunHost("format", record, "ok"), "1");
    FormatSpecifierRequest request = ReadFormatRecord(record);
    EXPECT_EQ(ReadFixedText(request.Text), "/out/E_%Y.txt");
    EXPECT_EQ(request.UtcTime, 1);
    EXPECT_EQ(request.StaticTime, 1);

    for (const char* kind : {"11", "-1", "3"})
    {
        PackWithPython(record, kFormatRecordFormat, std::string(kind) + ", 0, b'12', b'', 1, 0");
        const std::vector<char> before = ReadBytes(record);
        const std::string result = RunHost("format", record, "ok");
        // Kinds 11 and -1 are refused with -1. Kind 3 is accepted and gives 1, yet it too must
        // leave every byte of the record as it was.
        EXPECT_EQ(result, std::string(kind) == "3" ? "1" : "-1") << kind;
        EXPECT_EQ(ReadBytes(record), before) << "kind " << kind << " wrote into the record";
    }
}

TEST(MosvaneExports, FaultInsideAnEditorCallEndsByTheSignalWithACrashLog)
{
    const auto folder = EditorTestFolder("crash");
    const auto record = folder / "editor.bin";
    PackWithPython(record, kEditorRecordFormat, EditorValues("", "", 0));
    const auto data = folder / "data";
    // Pointing the data folder into the test folder ensures that a log found there comes from this
    // run. The sanitizer option lets the program install its own handler for the fault in
    // AddressSanitizer builds.
    const std::string command = "KVE_DATA_HOME='" + data.string() + "' ASAN_OPTIONS=allow_user_segv_handler=1 " +
                                MOSVANE_HOST + " " + MOSVANE_LIBRARY + " editor '" + record.string() +
                                "' crash >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_NE(status, -1);
    // The command runs through a shell, which may report the signal as an exit code such as 139 or
    // end by the signal itself, so anything except a normal exit with 0 is accepted.
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the fault ended as success";
    bool logged = false;
    std::error_code error;
    // With the error code given, a data folder that was never created yields an empty walk instead
    // of an exception, and the check below then reports the absent log.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data, error))
        logged = logged || entry.path().filename().string().rfind("CrashLog_", 0) == 0;
    EXPECT_TRUE(logged) << "no crash log under " << data;
}

// The library is unloaded after each call: whatever it set up that outlives
// the call (a thread, a signal handler, a connection or handler of its own
// copy of the core) would be left pointing into unmapped code, and the
// program's own event loop and exit run into it. Its messages go to the
// program's handler.
TEST(MosvaneExports, AnEditorCallLeavesTheThreadsAndSignalHandlersAsTheyWere)
{
    const std::string output = EditSampleLayoutInHost("state", "okstate");
    EXPECT_NE(output.find("state kept\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("thread left running"), std::string::npos) << output;
    EXPECT_EQ(output.find("handler of signal"), std::string::npos) << output;
    EXPECT_NE(output.find("program asked: No active template database was found"), std::string::npos)
        << "the editor's message did not reach the program's handler\n"
        << output;
    // The sequence matters: the result 1, then a line printed after the library was unloaded, then
    // a clean exit. A crash while unloading or on the way out would break it.
    EXPECT_NE(output.find("\n1\nended after unloading\nstatus 0\n"), std::string::npos) << output;
}

// A program and the editor library it loads hold one copy of each library
// of the suite, and so one copy of every process-wide state: a message
// handler the program installs through its core (and offers the library
// nothing besides) is the one the editor's messages reach, and each
// library is mapped from one file while the editor is open.
TEST(MosvaneExports, TheProgramAndTheEditorShareOneCopyOfEachLibrary)
{
    const std::string output = EditSampleLayoutInHost("shared", "shared");
    EXPECT_NE(output.find("program asked: No active template database was found"), std::string::npos)
        << "the editor's message did not reach the handler of the program's core\n"
        << output;
    std::map<std::string, std::set<std::string>> files;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("library ", 0) == 0)
        {
            // A line has the form "library NAME PATH". The name starts at position 8, behind
            // "library ", and ends at the next blank; the rest is the path. Repeated mentions of
            // one path collapse in the set.
            const auto blank = line.find(' ', 8);
            files[line.substr(8, blank - 8)].insert(line.substr(blank + 1));
        }
    for (const char* name : {"libmosvane.so", "libkve_editor.so", "libkve_layout.so", "libkve_ui.so",
                             "libkve_session.so", "libkve_core.so", "libkve_platform.so"})
        EXPECT_EQ(files.count(name), 1u) << name << " is not a library of its own in the process\n" << output;
    // Two paths under one name would mean two copies of the library in the process, each with its
    // own global state, so a handler set in one would not be seen by the other.
    for (const auto& [name, paths] : files)
        EXPECT_EQ(paths.size(), 1u) << name << " is mapped from more than one file\n" << output;
    EXPECT_NE(output.find("\n1\nstatus 0\n"), std::string::npos) << output;
}
