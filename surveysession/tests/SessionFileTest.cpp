// The session file against an independent Python writer built from the
// file's table, and the reading rules of older and damaged files.

#include "session/tests/TempFolder.h"

#include "core/CArchive.h"
#include "core/TimeTexts.h"
#include "surveysession/CSession.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{

// Two writers must agree byte for byte: CSession::Serialize and a Python script fed with JSON.
// Fill builds a session, Describe turns its fields into JSON, and PythonSession pipes that to the
// script and returns the file it wrote. Store and Load carry a session to and from bytes through
// CArchive. Because the description is plain JSON, a test can change it first and so obtain files
// of version 5 or with too many entries.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, not an error, so callers have to check
    // for that.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the Python writer on the description; the file's bytes.
std::vector<std::uint8_t> PythonSession(const Json::Value& description, const TempFolder& folder)
{
    const auto path = folder / "python.ses";
    // The command goes through the shell; the single quotes keep a folder path with spaces
    // together as one argument.
    const std::string command =
        "/usr/bin/python3 " KVE_TEST_DATA_DIR "/session_writer.py '" + path.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "w");
    EXPECT_NE(pipe, nullptr);
    // EXPECT_NE does not end the function, so a null pipe has to be turned away here before fwrite
    // uses it.
    if (!pipe)
        return {};
    const std::string text = Json::writeString(Json::StreamWriterBuilder(), description);
    std::fwrite(text.data(), 1, text.size(), pipe);
    // Closing the pipe gives the script its end of input and waits until it has exited. Reading
    // the file any earlier could find it missing or half written.
    EXPECT_EQ(::pclose(pipe), 0) << "the Python writer failed";
    return ReadFile(path);
}

// Taking the values as 64-bit integers keeps unsigned 32-bit fields positive.
Json::Value Ints(std::initializer_list<std::int64_t> values)
{
    Json::Value array(Json::arrayValue);
    for (auto v : values)
        array.append(Json::Int64(v));
    return array;
}

// The order is that of the SYSTEMTIME members, with the day of the week in third place, before the
// day.
Json::Value SystemTime(const SYSTEMTIME& t)
{
    return Ints({t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds});
}

Json::Value DescribeLine(const CSurveyLine& line)
{
    Json::Value l;
    l["file"] = line.FileName();
    l["name"] = line.LineName();
    l["kind"] = line.GetKind();
    l["record"] = line.LineNumber();
    l["attribute"] = line.UserValue();
    l["flags"] = line.Flags();
    l["search"] = line.SearchDistance();
    // Set explicitly, so that a line without sections is described by an empty array and not by a
    // missing key.
    l["sections"] = Json::Value(Json::arrayValue);
    for (const CSection& s : line.Sections())
    {
        Json::Value section;
        // These eleven values go into a nameless array, so their position is all that tells them
        // apart.
        for (double v : {s.StartX(), s.StartY(), s.StartZ(), s.EndX(), s.EndY(), s.EndZ(), s.Radius(), s.KpStart(),
                         s.KpEnd(), s.Attribute1(), s.Attribute2()})
            section["values"].append(v);
        section["flags"] = s.Flags();
        l["sections"].append(section);
    }
    return l;
}

// The session's contents as the Python writer takes them.
Json::Value Describe(const CSession& s, int version)
{
    Json::Value d;
    // The version is the caller's choice and not s.Version, so one session can be described as a
    // version 5 or a version 7 file.
    d["version"] = version;
    d["blocks"] = s.Blocks;
    d["options"] = s.Options;
    d["sequence"] = s.SequenceNr;
    d["userformat"] = s.UserFormat;
    const CAutoSurvey& a = s.AutoSurvey;
    Json::Value& as = d["autosurvey"];
    // Like every Ints list here, this one is positional: a field added or moved must be moved in
    // the script too.
    as["ints"] = Ints({a.Type, a.LineBearingType, a.NextLineSelType, a.StartRecording, a.StopRecording, a.StartFix,
                       a.StopFix, a.StartDSOL, a.StopDEOL, a.StartMP, a.StopMP});
    as["start"] = SystemTime(a.StartTime);
    as["stop"] = SystemTime(a.StopTime);
    as["tail"] = Ints({a.UseOfftrackWindow, a.OfftrackWindow, a.SelectNextLine, a.WaitSeconds, a.AutoSplitMode,
                       a.MaxSizeDb, a.MaxSizeDTM, a.MaxPeriodMin, a.ExtraValue});
    Json::Value& b = as["backup"];
    b["method"] = a.Backup.BackupMethod;
    b["type"] = a.Backup.BackupType;
    b["verbose"] = a.Backup.BackupVerbose;
    b["folder"] = a.Backup.BackupFolder;
    b["flag"] = a.Backup.BackupFlag;
    // Transfer folders are numbered from 1, so the "/logs" that Fill sets for kind 4 ends up as
    // the fourth array element, index 3.
    for (int kind = 1; kind <= 5; ++kind)
        b["folders"].append(a.Backup.GetTransferFolder(kind));
    as["heading"] = a.HeadingCheck;
    as["areaflags"] = a.AreaRulesFlag ? 1 : 0;
    // Without this a session with no rules would have no "rules" key at all; the lines and the
    // selection get the same treatment.
    as["rules"] = Json::Value(Json::arrayValue);
    for (const CAreaRule& r : a.AreaRules)
    {
        Json::Value rule;
        rule["what"] = r.What;
        rule["when"] = r.When;
        rule["else"] = r.Else;
        rule["option"] = r.Option;
        rule["parameter"] = r.Parameter;
        rule["id"] = r.WhereId;
        rule["file"] = r.WhereFile;
        rule["line"] = r.WhereLine;
        as["rules"].append(rule);
    }
    const CFixDef& f = s.FixDef;
    d["fixdef"]["ints"] = Ints({f.nMode, f.nSolFix, f.nIncrement, f.nPortNumber});
    for (double v : {f.dInterval, f.dPreloadTime, f.dTriggerTimeout})
        d["fixdef"]["doubles"].append(v);
    d["fixdef"]["flags"] = f.dwFlags;
    d["closure"] = Ints({s.ClosureDef.StartClsFix, s.ClosureDef.StopClsFix, s.ClosureDef.Flags});
    d["lines"] = Json::Value(Json::arrayValue);
    for (const auto& line : s.Lines)
        d["lines"].append(DescribeLine(*line));
    d["selection"] = Json::Value(Json::arrayValue);
    for (const PRIORITY& e : s.Selection)
    {
        Json::Value entry(Json::arrayValue);
        entry.append(e.LineIndex);
        // The name sits in a fixed character field; FieldText gives its text without the rest of
        // the buffer.
        entry.append(Kve::FieldText(e.FileName));
        entry.append(e.RecordNumber);
        d["selection"].append(entry);
    }
    // Left empty on purpose: DescribeWithFiles adds the entries, and a description without them
    // lists no files.
    d["linefiles"] = Json::Value(Json::arrayValue);
    d["mru"] = Json::Value(Json::arrayValue);
    for (const std::string& m : s.MruFiles)
        d["mru"].append(m);
    for (const sAddMainLine& m : s.MainLines)
    {
        Json::Value main;
        main["kind"] = m.Kind;
        main["file"] = Kve::FieldText(m.FileName);
        main["record"] = m.RecordNumber;
        main["label"] = Kve::FieldText(m.Label);
        main["wing"] = m.WingEnabled;
        main["offset"] = m.WingOffset;
        d["mainlines"].append(main);
    }
    d["maxwing"] = s.MaxWingLineOffset;
    for (const CSurveyLine& wing : s.WingLines)
        d["winglines"].append(DescribeLine(wing));
    for (const CTerrainDef& t : s.Terrains)
    {
        Json::Value terrain;
        terrain["type"] = t.Type;
        terrain["file"] = t.FileName;
        terrain["description"] = t.Description;
        terrain["layer"] = t.LayerId;
        terrain["property"] = t.LayerProperty;
        terrain["manual"] = t.Manual;
        d["terrains"].append(terrain);
    }
    const CReplayDef& r = s.ReplayDef;
    d["replay"]["ints"] = Ints({r.Mode, r.From, r.To, r.FromFix, r.ToFix});
    // An invalid time is passed as JSON null, so that no date is made up by converting it.
    d["replay"]["from"] = r.FromTime.IsValid() ? SystemTime(SystemTimeFromKveTime(r.FromTime)) : Json::Value();
    d["replay"]["to"] = r.ToTime.IsValid() ? SystemTime(SystemTimeFromKveTime(r.ToTime)) : Json::Value();
    d["replay"]["flags"] = r.Flags;
    d["storagename"] = s.PredefinedStorageName;
    d["counter"] = s.UniqueCounter;
    return d;
}

// The time is appended as a 64-bit number, since 5000000000 does not fit into 32 bits.
void AddFile(Json::Value& d, const std::string& name, std::int64_t time)
{
    Json::Value entry(Json::arrayValue);
    entry.append(name);
    entry.append(Json::Int64(time));
    d["linefiles"].append(entry);
}

// Joins successive points into sections, so n points give n - 1 of them, and one point or none
// gives an empty list. The kp runs on along the line: {0, 0}, {100, 0}, {100, 200} gives one
// section from 0 to 100 and a second from 100 to 300.
CSurveyLine MakeLine(const std::string& file, const std::string& name, std::int32_t record,
                     std::vector<std::pair<double, double>> points)
{
    CSurveyLine line(file, name, CSurveyLine::KindSingle, record, 0x11223344);
    std::vector<SectionRecord> records;
    double kp = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
    {
        SectionRecord r;
        r.startX = points[i - 1].first, r.startY = points[i - 1].second;
        r.endX = points[i].first, r.endY = points[i].second;
        r.kpStart = kp;
        kp += std::hypot(r.endX - r.startX, r.endY - r.startY);
        r.kpEnd = kp;
        r.Attribute1 = 1.5;
        records.push_back(r);
    }
    line.SetSections(&records);
    return line;
}

// A session holding something of every block.
void Fill(CSession& s)
{
    s.Blocks = 0xF;
    s.Options = 0x10;
    s.SequenceNr = 12;
    // Long enough that the length in front of the text takes three bytes instead of one;
    // RefusedVersionsAndRecords counts on this size for its offset.
    s.UserFormat = std::string(300, 'u');
    // The 5 milliseconds give the last member of the stored time a value other than zero.
    s.AutoSurvey.StartTime = Kve::MakeSystemTime(2024, 6, 1, 8, 30, 0, 5);
    s.AutoSurvey.StopTime = Kve::MakeSystemTime(2024, 6, 1, 18, 0, 0);
    s.AutoSurvey.Backup.SetTransferFolder(4, "/logs");
    CAreaRule rule;
    rule.WhereFile = "/lines/a.bfz";
    rule.WhereLine = "R1";
    rule.Parameter = 0.25;
    s.AutoSurvey.AddAreaRule(rule);
    s.FixDef.nMode = 2;
    s.FixDef.dInterval = 2.5;
    s.ClosureDef.Flags = 0x6;
    s.AppendLine(MakeLine("/lines/a.bfz", "L1", 3, {{0, 0}, {0, 100}}), true);
    s.AppendLine(MakeLine("/lines/a.bfz", "R1", 4, {{0, 0}, {100, 0}, {100, 200}}), true);
    // Not selected, so the session has three lines but two selection entries, and a reader that
    // mixes up the two counts is noticed.
    s.AppendLine(MakeLine("/lines/b.pro", "P", 9, {{5, 5}, {5, 6}}), false);
    s.LineFiles.Set("/lines/a.bfz", 1700000000);
    s.LineFiles.Set("/lines/b.pro", 1700000100);
    // Beyond the 32-bit range, so a time cut to 32 bits on either side breaks the comparison. No
    // line belongs to this file; its entry must survive all the same.
    s.LineFiles.Set("/lines/c.bfz", 5000000000LL);
    s.MruFiles = {"/old/x.bfz", "/old/y.pro"};
    sAddMainLine main{};
    main.Kind = 2;
    Kve::SetFieldText(main.FileName, "/lines/a.bfz");
    // Record 4 of a.bfz is the line R1 appended above, so this main line refers to a line that the
    // session really holds.
    main.RecordNumber = 4;
    main.WingEnabled = 1;
    main.WingOffset = 10.0f;
    s.SetMainLine(1, main);
    s.MaxWingLineOffset = 50;
    // Runs after the main line is set and before anything is stored, so the wing line that belongs
    // to it is part of the file.
    s.UpdateMainLines();
    CTerrainDef terrain;
    terrain.FileName = "/dtm/t.bfz";
    terrain.Description = "seabed";
    terrain.Type = 2;
    terrain.Manual = -12.5;
    s.SetTerrain(3, terrain);
    s.ReplayDef.Mode = 1;
    s.ReplayDef.FromTime = CKVETime::FromDateTime(2024, 6, 1, 9, 0, 0);
    s.PredefinedStorageName = 1;
    s.UniqueCounter = 77;
}

// Repeats by hand the three entries that Fill puts into LineFiles. A change to one list has to be
// made in the other as well, or the byte comparison fails.
Json::Value DescribeWithFiles(const CSession& s, int version)
{
    Json::Value d = Describe(s, version);
    // Insertion order; the writer orders them as the hash map iterates.
    AddFile(d, "/lines/a.bfz", 1700000000);
    AddFile(d, "/lines/b.pro", 1700000100);
    AddFile(d, "/lines/c.bfz", 5000000000LL);
    return d;
}

// Serialize both reads and writes, so the session cannot be const here even though it is only
// being stored.
std::vector<std::uint8_t> Store(CSession& s)
{
    CArchive archive("session.ses");
    EXPECT_TRUE(s.Serialize(archive));
    return archive.GetBytes();
}

// False means that the read stopped early. The session may then hold the blocks read up to that
// point, and some tests rely on this.
bool Load(CSession& s, const std::vector<std::uint8_t>& bytes)
{
    CArchive archive(bytes, "session.ses");
    return s.Serialize(archive);
}

} // namespace

TEST(SessionFile, EqualsTheIndependentWriterAndReadsItsFilesBack)
{
    TempFolder folder;
    CSession session;
    Fill(session);
    const auto written = Store(session);
    const auto python = PythonSession(DescribeWithFiles(session, 7), folder);
    // An empty result means that the script or its file failed; there is no use in comparing bytes
    // after that.
    ASSERT_FALSE(python.empty());
    EXPECT_EQ(written, python);

    CSession back;
    // Loads the script's bytes and not our own, so the reader is tested against a file that
    // CSession did not write.
    ASSERT_TRUE(Load(back, python));
    EXPECT_EQ(back.GetLineCount(), 3);
    EXPECT_EQ(*back.GetLine(1), *session.GetLine(1));
    EXPECT_EQ(back.GetSelectionCount(), 2);
    EXPECT_EQ(back.GetCurrentLine()->LineName(), "L1");
    ASSERT_NE(back.LineFiles.Find("/lines/c.bfz"), nullptr);
    EXPECT_EQ(*back.LineFiles.Find("/lines/c.bfz"), 5000000000LL);
    EXPECT_EQ(back.MruFiles, session.MruFiles);
    // A comparison of raw memory also covers the bytes behind the end of each text, so the name
    // and label fields must come back whole.
    EXPECT_EQ(std::memcmp(&back.MainLines[1], &session.MainLines[1], sizeof(sAddMainLine)), 0);
    EXPECT_EQ(Kve::FieldText(back.MainLines[0].Label), "Current Line");
    EXPECT_EQ(back.GetTerrain(3), session.GetTerrain(3));
    EXPECT_EQ(back.UserFormat, session.UserFormat);
    EXPECT_EQ(back.AutoSurvey.AreaRules.size(), 1u);
    EXPECT_EQ(back.FixDef.dInterval, 2.5);
    EXPECT_EQ(back.ReplayDef.Differs(session.ReplayDef), 0);
    EXPECT_EQ(back.UniqueCounter, 77);
    // Fill assigns only 0x10 to Options, so this bit was added by the session itself.
    EXPECT_EQ(back.Options & 0x10000, 0x10000) << "a wing line is in use";
    ASSERT_NE(back.GetWingLine(1), nullptr);
    // Storing the loaded session again shows that nothing was lost on the way, including fields
    // without a check of their own.
    EXPECT_EQ(Store(back), written);
}

TEST(SessionFile, OlderVersionsAndLongLists)
{
    TempFolder folder;
    CSession session;
    Fill(session);
    Json::Value d = DescribeWithFiles(session, 5);
    // Twelve main lines, of which the reader keeps ten.
    Json::Value extra = d["mainlines"][1];
    extra["record"] = 99;
    d["mainlines"].append(extra);
    d["mainlines"].append(extra);
    CSession back;
    ASSERT_TRUE(Load(back, PythonSession(d, folder)));
    // Fill set 1 and 77. The 3 and 1 found here are the session's own values, the same ones that
    // the stopped read below leaves behind.
    EXPECT_EQ(back.PredefinedStorageName, 3);
    EXPECT_EQ(back.UniqueCounter, 1);
    EXPECT_EQ(back.MainLines.size(), 10u);
    EXPECT_EQ(back.MainLines[1].RecordNumber, 4);
    EXPECT_EQ(back.Version, 5);

    // Eleven terrain definitions: the read stops at the eleventh.
    Json::Value eleven = DescribeWithFiles(session, 7);
    // The session has ten terrains, so one more copy makes the count exceed the slots by exactly
    // one.
    eleven["terrains"].append(eleven["terrains"][3]);
    CSession stopped;
    EXPECT_FALSE(Load(stopped, PythonSession(eleven, folder)));
    EXPECT_EQ(stopped.GetTerrain(3).Description, "seabed");
    // Fill set the mode to 1. It stays 0 because the replay definition comes after the terrains,
    // where the read stopped.
    EXPECT_EQ(stopped.ReplayDef.Mode, 0);
    EXPECT_EQ(stopped.PredefinedStorageName, 3);
    EXPECT_EQ(stopped.UniqueCounter, 1);
}

TEST(SessionFile, RefusedVersionsAndRecords)
{
    CSession session;
    Fill(session);
    auto bytes = Store(session);
    // The file starts with the version as a little-endian number, so changing its first byte turns
    // 7 into 4.
    bytes[0] = 4;
    CSession back;
    // Neither the initial value nor the 12 in the file, so the 1 found afterwards proves that a
    // refused read still resets the session.
    back.SequenceNr = 55;
    EXPECT_FALSE(Load(back, bytes)) << "version 4 is logged and refused";
    EXPECT_EQ(back.SequenceNr, 1);
    EXPECT_EQ(back.GetLineCount(), 0);

    // A version-5 automatic-survey record stops the read before the fix definition.
    bytes = Store(session);
    // Version, blocks, options and sequence take 4 bytes each, then come 3 bytes of text length
    // and the 300 characters of UserFormat: 16 + 303 = 319.
    const std::size_t autoSurvey = 4 + 4 + 4 + 4 + 3 + 300;
    // Guards the offset: if the layout or Fill changes, the test stops here instead of damaging
    // some other byte.
    ASSERT_EQ(bytes[autoSurvey], 4);
    bytes[autoSurvey] = 5;
    EXPECT_FALSE(Load(back, bytes));
    EXPECT_EQ(back.SequenceNr, 12) << "what was read stays";
    // Fill set nMode to 2, so finding the default shows that the read ended before this block.
    EXPECT_EQ(back.FixDef.nMode, CFixDef().nMode);
    EXPECT_EQ(back.GetLineCount(), 0);
}

TEST(SessionFile, BlocksZeroIsTheFixedTail)
{
    CSession session;
    Fill(session);
    session.Blocks = 0;
    const auto bytes = Store(session);
    // Four little-endian numbers of 4 bytes come first: version 7, Blocks 0, PredefinedStorageName
    // 1 and UniqueCounter 77. Options and the sequence number are absent although Fill set both.
    // Twelve zero bytes end the file.
    const std::vector<std::uint8_t> expected = {7, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 77, 0, 0, 0,
                                                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(bytes, expected);
    CSession back;
    ASSERT_TRUE(Load(back, bytes));
    EXPECT_EQ(back.PredefinedStorageName, 1);
    EXPECT_EQ(back.UniqueCounter, 77);
    EXPECT_EQ(back.GetLineCount(), 0);
}

TEST(SessionFile, CopyKeepsBlocksAndSelfCopyChangesNothing)
{
    CSession session;
    Fill(session);
    const auto before = Store(session);
    session.CopyFrom(session);
    // A copy that cleared its target before reading the source would lose everything here.
    EXPECT_EQ(Store(session), before);
    CSession copy;
    // Differs from the source's 0xF, so the check after the assignment can tell whether Blocks was
    // overwritten.
    copy.Blocks = 1;
    copy = session;
    EXPECT_EQ(copy.Blocks, 1u);
    // Blocks decides which parts are written, so it has to be made equal before the bytes can be
    // compared.
    copy.Blocks = session.Blocks;
    EXPECT_EQ(Store(copy), before);
}
