// The settings records a survey session carries: closure, replay, data
// transfer and automatic survey, in archive and settings-store form.

#include "ByteBuilder.h"

#include "core/CArchive.h"
#include "core/CKVERegistry.h"
#include "core/TimeTexts.h"
#include "session/CAutoSurvey.h"
#include "session/CClosureDef.h"
#include "session/CReplayDef.h"

#include <gtest/gtest.h>

namespace
{

// Copies the builder's bytes into the vector type that GetBytes returns, so an expected record can
// be compared with a stored one or handed to Load.
std::vector<std::uint8_t> Bytes(const ByteBuilder& b)
{
    return {b.bytes.begin(), b.bytes.end()};
}

// The archive's constructor picks the direction: a name alone gives an archive that collects
// bytes, while bytes plus a name, as in Load, give one that is read. Both helpers then run the
// same Serialize, so one method covers both directions of a record.
template <class T>
std::vector<std::uint8_t> Store(T& object)
{
    CArchive archive("rec.dat");
    object.Serialize(archive);
    return archive.GetBytes();
}

template <class T>
void Load(T& object, const std::vector<std::uint8_t>& bytes)
{
    CArchive archive(bytes, "rec.dat");
    object.Serialize(archive);
}

// Turns the outcome of a load into a number: the exception's cause, or -1 when nothing was thrown.
// `text` is written only on a failure. Exceptions of other types pass through and fail the test.
template <class T>
int LoadCause(T& object, const std::vector<std::uint8_t>& bytes, std::string* text = nullptr)
{
    try
    {
        Load(object, bytes);
    }
    catch (const CArchiveException& e)
    {
        if (text)
            *text = e.m_strFileName;
        return e.m_cause;
    }
    return -1;
}

// Builds the part of the record that has the same layout for the versions tested here; only the
// leading version number differs. A caller appends what its version adds, so a version 1 record is
// this head alone. The values are mostly distinct, so a field read from the wrong place shows up
// in the checks.
ByteBuilder AutoSurveyHead(std::int32_t version)
{
    ByteBuilder b;
    b.I32(version).I32(2).I32(2).I32(1);                     // type, bearing, next line
    b.I32(1).I32(1).I32(100).I32(50).I32(5).I32(6).I32(7).I32(8); // start/stop
    // Start and stop time get the same eight words, in plain SYSTEMTIME order: year, month, day of
    // week, day, hour, minute, second, milliseconds. Here that is Wednesday 15 May 2024,
    // 10:20:30.400. The replay record stores its words in another order.
    for (int t = 0; t < 2; ++t)
        b.U16(2024).U16(5).U16(3).U16(15).U16(10).U16(20).U16(30).U16(400);
    b.I32(1).I32(33).I32(0).I32(9);                // offtrack, select, wait
    b.I32(1).I32(2048).I32(4096).I32(15).I32(77); // split, extra
    return b;
}

// The settings tests share this one path, so values left by one test can be seen by the next. Each
// of them therefore saves before it loads.
Kve::CKVERegistry CallerKey()
{
    return Kve::CKVERegistry("Projects\\Test", "Session\\Online", 0, 0);
}

} // namespace

// Pins the exact byte layout first, then the round trip. Comparing only the object read back would
// miss a change made to writing and reading alike.
TEST(ClosureDef, RecordRoundTripAndRefusedVersion)
{
    CClosureDef closure;
    closure.StartClsFix = 7;
    closure.StopClsFix = 9;
    closure.Flags = 0xE;
    const auto bytes = Store(closure);
    EXPECT_EQ(bytes, Bytes(ByteBuilder().I32(1).I32(7).I32(9).U32(0xE)));
    CClosureDef back;
    Load(back, bytes);
    EXPECT_EQ(back.Differs(closure), 0);

    // The refusal must name both the archive and the class, so this also pins the text placed in
    // the exception's file name field.
    std::string text;
    EXPECT_EQ(LoadCause(back, Bytes(ByteBuilder().I32(2).I32(1).I32(2).U32(0)), &text),
              CArchiveException::badSchema);
    EXPECT_EQ(text, "File rec.dat: (CClosureDef class)");
}

TEST(ClosureDef, ModesInfoAndSettingsStore)
{
    CClosureDef closure;
    closure.Flags = CClosureDef::FlagUseStart | CClosureDef::FlagUseStop;
    closure.SetMode(2);
    CClosureDef::sClosureInfo info{};
    closure.GetClosureInfo(info);
    EXPECT_EQ(info.AlwaysActive, 0);
    EXPECT_EQ(info.UseStart, 1);
    EXPECT_EQ(info.UseStop, 1);
    EXPECT_EQ(closure.GetModeName(), "Use fixnumber criteria");
    // The two low bits hold the mode as one value. Switching to always active must leave exactly 1
    // there, whatever SetMode(2) had put in, instead of adding a bit to it.
    closure.SetAlwaysActive(true);
    EXPECT_EQ(closure.Flags & 0x3u, 0x1u);
    EXPECT_EQ(closure.GetModeName(), "Always active");
    closure.SetMode(0);
    EXPECT_EQ(closure.GetModeName(), "Disabled");

    // All four low bits go in, but 0xC comes back: the store round trip keeps the use-start and
    // use-stop bits and loses the two mode bits. Code that needs the mode after loading has to set
    // it again.
    closure.Flags = 0xF;
    closure.StartClsFix = 11;
    auto caller = CallerKey();
    closure.SaveToRegistry(caller);
    CClosureDef back;
    back.LoadFromRegistry(caller);
    EXPECT_EQ(back.Flags, 0xCu);
    EXPECT_EQ(back.StartClsFix, 11);
}

// FromTime is left unset on purpose, so one record holds both an invalid and a valid time.
TEST(ReplayDef, InvalidTimesAreEightZeroWordsAndReadBackInvalid)
{
    CReplayDef replay;
    replay.Mode = 2;
    replay.ToTime = CKVETime::FromDateTime(2024, 3, 1, 12, 30, 15.25);
    const auto bytes = Store(replay);
    // Six 32-bit values fill bytes 0 to 23, the two times take 16 bytes each (24 to 39 and 40 to
    // 55), and one more 32-bit value ends the record at 60. The slices below rely on these
    // offsets.
    ASSERT_EQ(bytes.size(), 4u * 6 + 32 + 4);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 24, bytes.begin() + 40), std::vector<std::uint8_t>(16, 0));
    // The calendar words in their stored order: day, day of week, hour, ms, minute, month, second, year.
    const auto to = Bytes(ByteBuilder().U16(1).U16(5).U16(12).U16(250).U16(30).U16(3).U16(15).U16(2024));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 40, bytes.begin() + 56), to);
    CReplayDef back;
    Load(back, bytes);
    EXPECT_FALSE(back.FromTime.IsValid());
    EXPECT_TRUE(back.ToTime == replay.ToTime);
    EXPECT_EQ(back.Differs(replay), 0);

    std::string text;
    // The bytes end right after the version number. Getting badSchema and not endOfFile shows that
    // the version is refused before any further field is read.
    EXPECT_EQ(LoadCause(back, Bytes(ByteBuilder().I32(3))), CArchiveException::badSchema);
}

// Covers a fix range, a time range and an unrestricted replay, because the clamping leaves the
// mode different in the first two.
TEST(ReplayDef, DatabaseRangeClampsTheChosenRange)
{
    const CKVETime start = CKVETime::FromDateTime(2024, 1, 1, 10, 0, 0);
    const CKVETime end = CKVETime::FromDateTime(2024, 1, 1, 12, 0, 0);
    CReplayDef fixes;
    fixes.Mode = 1;
    fixes.From = fixes.To = 1;
    fixes.FromFix = 5;
    fixes.ToFix = 15;
    // FromFix 5 lies below the database's first fix and is raised to 10, while ToFix 15 lies
    // inside 10 to 20 and stays. The mode goes from 1 to 0.
    fixes.SetDatabaseRange(10, 20, start, end);
    EXPECT_EQ(fixes.FromFix, 10);
    EXPECT_EQ(fixes.ToFix, 15);
    EXPECT_EQ(fixes.Mode, 0);

    CReplayDef times;
    times.Mode = 2;
    times.From = times.To = 1;
    times.FromTime = start + 600;
    times.ToTime = end - 600;
    // The fix fields are clamped even when the mode selects by time: 50 lies beyond the last fix
    // 20 and falls back to the first one, 10. The added and subtracted 600 are seconds, hence
    // 10:10:00 and 11:50:00 in the description.
    times.FromFix = 50;
    times.SetDatabaseRange(10, 20, start, end);
    EXPECT_EQ(times.FromFix, 10);
    EXPECT_EQ(times.Mode, 2);
    EXPECT_EQ(times.GetDescription(), "Partial Replay between 10:10:00 and 11:50:00");
    EXPECT_TRUE(times.IsModeAvailable(1));
    EXPECT_FALSE(times.IsModeAvailable(3));

    // Mode 1 alone does not make a replay partial: with From and To at their defaults the
    // description still speaks of the entire database.
    CReplayDef whole;
    whole.Mode = 1;
    EXPECT_EQ(whole.GetDescription(), "Replay Entire Database");
}

TEST(ReplayDef, SettingsStoreKeepsTheModesValues)
{
    CReplayDef replay;
    replay.Mode = 2;
    replay.From = 1;
    replay.To = 1;
    replay.Flags = 3;
    replay.FromTime = CKVETime::FromDateTime(2024, 2, 2, 1, 2, 3);
    replay.ToTime = CKVETime::FromDateTime(2024, 2, 2, 4, 5, 6);
    auto caller = CallerKey();
    replay.SaveToRegistry(caller);
    CReplayDef back;
    back.LoadFromRegistry(caller);
    EXPECT_EQ(back.Mode, 2);
    EXPECT_EQ(back.Flags, 3);
    EXPECT_TRUE(back.FromTime == replay.FromTime);
    EXPECT_TRUE(back.ToTime == replay.ToTime);

    // Offers just the calls this test needs from a combo box. It has no base class, so
    // FillModeChoices has to accept its argument as a template parameter, and the returned 3 is
    // the number of entries.
    struct Combo
    {
        std::vector<std::pair<std::string, int>> items;
        void ResetContent() { items.clear(); }
        void AddString(const std::string& t, int d) { items.emplace_back(t, d); }
        int GetCount() const { return static_cast<int>(items.size()); }
    } combo;
    EXPECT_EQ(back.FillModeChoices(combo), 3);
    EXPECT_EQ(combo.items[2].first, "Partial (Timespan)");
}

// One object is loaded from versions 3, 2 and 1 in turn, so each check also shows that values of
// the previous load do not linger.
TEST(Backup, RecordVersions)
{
    CBackup backup;
    backup.BackupMethod = 2;
    backup.BackupFlag = 0x9;
    backup.SetTransferFolder(CBackup::KindGenericLog, "/data/logs");
    const auto bytes = Store(backup);
    // Version 3 writes the flag after the first text and then five folders in order of kind, 1 to
    // 5. The generic log folder is therefore the fourth.
    const auto expected = Bytes(ByteBuilder()
                                    .I32(3).I32(2).I32(1).I32(1).Counted("").I32(9)
                                    .Counted("").Counted("").Counted("").Counted("/data/logs").Counted(""));
    EXPECT_EQ(bytes, expected);
    CBackup back;
    Load(back, bytes);
    EXPECT_EQ(back.GetTransferFolder(4), "/data/logs");
    EXPECT_EQ(back.BackupFlag, 9);

    // Version 2 has a single folder and puts the flag in third place. With flag 8 that folder
    // turns up under kind 4, replacing "/data/logs" from the load before.
    Load(back, Bytes(ByteBuilder().I32(2).I32(1).I32(8).I32(0).Counted("D:\\T")));
    EXPECT_EQ(back.BackupFlag, 8);
    EXPECT_EQ(back.GetTransferFolder(4), "D:\\T");
    EXPECT_EQ(back.BackupVerbose, 0);

    // The text of a version 1 record is not taken over as the folder of kind 1, even though the
    // flag ends up as 1.
    Load(back, Bytes(ByteBuilder().I32(1).I32(1).I32(1).Counted("X")));
    EXPECT_EQ(back.BackupFlag, 1);
    EXPECT_EQ(back.GetTransferFolder(1), "");

    std::string text;
    EXPECT_EQ(LoadCause(back, Bytes(ByteBuilder().I32(4))), CArchiveException::badSchema);
    // With nothing queued, PopTransfer answers with an empty text and 0 instead of failing.
    EXPECT_EQ(back.PopTransfer(), CBackup::Transfer("", 0));
    EXPECT_EQ(back.GetMethodName(2), "Move after EOL");
}

TEST(Backup, SettingsStore)
{
    CBackup backup;
    backup.BackupMethod = 1;
    backup.BackupVerbose = 0;
    backup.BackupFlag = 0x1F;
    backup.SetTransferFolder(5, "/x");
    auto caller = CallerKey();
    backup.SaveToRegistry(caller);
    CBackup back;
    back.LoadFromRegistry(caller);
    EXPECT_EQ(back.BackupMethod, 1);
    EXPECT_EQ(back.BackupVerbose, 0);
    EXPECT_EQ(back.BackupFlag, 0x1F);
    EXPECT_EQ(back.GetTransferFolder(5), "/x");
}

TEST(AutoSurvey, OlderVersionsKeepDefaultsOfWhatTheyLack)
{
    CAutoSurvey survey;
    Load(survey, Bytes(AutoSurveyHead(1)));
    EXPECT_EQ(survey.Type, 2);
    EXPECT_EQ(survey.StopFix, 50);
    EXPECT_EQ(survey.StartTime.wMilliseconds, 400);
    EXPECT_EQ(survey.MaxPeriodMin, 15);
    EXPECT_EQ(survey.ExtraValue, 77);
    EXPECT_EQ(survey.HeadingCheck, 1);
    EXPECT_EQ(survey.GetAreaRuleCount(), 0);
    EXPECT_EQ(survey.Backup.BackupMethod, 0);

    // After the head, version 3 nests a backup record with its own version number, then the
    // heading check, the rule count and the rules. Its bytes have no place for AreaRulesFlag, so
    // that stays false although one rule is loaded.
    ByteBuilder v3 = AutoSurveyHead(3);
    v3.I32(1).I32(2).I32(1).Counted("").I32(0); // backup version 1, heading check
    v3.I32(1).I32(4).I32(5).I32(6).I32(7).F64(2.5).I32(9).Counted("f.bfz").Counted("L1");
    Load(survey, Bytes(v3));
    EXPECT_EQ(survey.Backup.BackupMethod, 2);
    EXPECT_EQ(survey.HeadingCheck, 0);
    EXPECT_FALSE(survey.AreaRulesFlag);
    ASSERT_EQ(survey.GetAreaRuleCount(), 1);
    CAreaRule rule;
    ASSERT_TRUE(survey.GetAreaRule(0, rule));
    EXPECT_EQ(rule.Else, 6);
    EXPECT_EQ(rule.Parameter, 2.5);
    EXPECT_EQ(rule.WhereId, 9);
    EXPECT_EQ(rule.WhereLine, "L1");
    EXPECT_FALSE(survey.GetAreaRule(1, rule));
}

TEST(AutoSurvey, Version4RoundTripAndRefusals)
{
    CAutoSurvey survey;
    survey.Type = CAutoSurvey::TypeArea;
    survey.AreaRulesFlag = true;
    CAreaRule rule;
    rule.WhereFile = "a.bfz";
    rule.Polygon.AddPoint(1, 2, 0);
    survey.AddAreaRule(rule);
    survey.Backup.SetTransferFolder(1, "/db");
    const auto bytes = Store(survey);
    CAutoSurvey back;
    Load(back, bytes);
    // Storing the loaded object again and comparing bytes checks the stored fields at once,
    // without listing them.
    EXPECT_EQ(Store(back), bytes);
    EXPECT_TRUE(back.AreaRulesFlag);
    EXPECT_EQ(back.AreaRules[0].Polygon.GetCount(), 0u) << "polygons are never stored";

    std::string text;
    // The 1 after the version sits where the type belongs. Type was an area survey before this
    // load, so 0 shows that the object is reset first and the type is never read.
    EXPECT_EQ(LoadCause(back, Bytes(ByteBuilder().I32(5).I32(1))), CArchiveException::badSchema);
    EXPECT_EQ(back.Type, 0) << "defaults set before the refusal";
    auto cut = bytes;
    cut.resize(cut.size() - 3);
    EXPECT_EQ(LoadCause(back, cut), CArchiveException::endOfFile) << "damage reaches the caller";
}

TEST(AutoSurvey, WindowTests)
{
    CAutoSurvey s;
    s.StartRecording = s.StopRecording = 1;
    // Start above stop means the fixes count down: 120 has not reached the start (0), 70 is inside
    // (1), and 50 has reached the stop (2).
    s.StartFix = 100;
    s.StopFix = 50;
    s.Type = CAutoSurvey::TypeFix;
    EXPECT_EQ(s.CheckFix(120, true), 0);
    EXPECT_EQ(s.CheckFix(70, true), 1);
    EXPECT_EQ(s.CheckFix(50, true), 2);
    // With equal limits the value itself still counts as inside, 11 as before the start and 9 as
    // past the stop.
    s.StartMP = s.StopMP = 10;
    EXPECT_EQ(s.CheckMp(10, true), 1);
    EXPECT_EQ(s.CheckMp(11, true), 0);
    EXPECT_EQ(s.CheckMp(9, true), 2);
    // For an area survey the same StartFix 100 is approached from below: 20 is too early, and 150
    // records although StopFix is 50.
    s.Type = CAutoSurvey::TypeArea;
    EXPECT_EQ(s.CheckFix(20, true), 0);
    EXPECT_EQ(s.CheckFix(150, true), 1) << "no stop condition for area surveys";

    s.Type = CAutoSurvey::TypeDistance;
    s.HeadingCheck = 1;
    s.LineBearingType = 1;
    // Headings are compared around the circle: 350 and 10 are 20 degrees apart, not 340.
    EXPECT_EQ(s.CheckHeading(350, 10), 1);
    EXPECT_EQ(s.CheckHeading(100, 10), 0);
    s.UseOfftrackWindow = 1;
    s.OfftrackWindow = 25;
    EXPECT_EQ(s.CheckOfftrack(-25), 1);
    EXPECT_EQ(s.CheckOfftrack(26), 0);
    // StartDSOL counts back from the line's start, so 10 means a distance of -10, and that limit
    // itself is already inside.
    s.StartDSOL = 10;
    EXPECT_EQ(s.CheckDistance(-11, 0), 0);
    EXPECT_EQ(s.CheckDistance(-10, 0), 1);

    s.AutoSplitMode = 2;
    EXPECT_EQ(s.GetSplitDescription(), "Splitted when storage file exceeds 100.0 MB");
    s.MaxPeriodMin = 1;
    // An explicit argument overrides AutoSplitMode, which is still 2 here.
    EXPECT_EQ(s.GetSplitDescription(1), "Splitted every minute");
    s.MaxPeriodMin = 7;
    EXPECT_EQ(s.GetSplitDescription(1), "Splitted every 7 minutes");
    EXPECT_EQ(s.GetTypeName(9), "Disabled");
    EXPECT_EQ(s.GetSelectionName(7), "");
    // Asking changes the state: the first call reports the split and the second no longer does.
    // Call it once per decision and keep the answer.
    EXPECT_EQ(s.IsSplitDue(), 1);
    EXPECT_EQ(s.IsSplitDue(), 0);
}

TEST(AutoSurvey, SettingsStoreWithRulesAndBackup)
{
    CAutoSurvey survey;
    survey.Type = 3;
    survey.StopMP = 42;
    survey.MaxSizeDTM = 5;
    survey.AreaRulesFlag = true;
    // Eleven rules bring the index to 10, which checks that the zero-padded number in the value
    // names still works with two digits.
    for (int i = 0; i < 11; ++i)
    {
        CAreaRule rule;
        rule.WhereId = i;
        rule.WhereLine = "line " + std::to_string(i);
        survey.AddAreaRule(rule);
    }
    survey.Backup.BackupMethod = 2;
    auto caller = CallerKey();
    survey.SaveToRegistry(caller);
    // The survey keeps its values in an AutoSurvey key below the caller's. Reading one directly
    // pins the stored name, which a round trip alone would not notice changing.
    Kve::CKVERegistry rules("Projects\\Test\\Session\\Online", "AutoSurvey", 0, 0);
    std::int32_t id = -1;
    EXPECT_TRUE(rules.ReadBinary("AreaRule010_where_id", &id, 4));
    EXPECT_EQ(id, 10);

    CAutoSurvey back;
    back.LoadFromRegistry(caller);
    EXPECT_EQ(back.Type, 3);
    EXPECT_EQ(back.StopMP, 42);
    EXPECT_EQ(back.MaxSizeDTM, 5);
    EXPECT_TRUE(back.AreaRulesFlag);
    ASSERT_EQ(back.GetAreaRuleCount(), 11);
    EXPECT_EQ(back.AreaRules[10].WhereLine, "line 10");
    EXPECT_EQ(back.Backup.BackupMethod, 2);
    EXPECT_EQ(std::memcmp(&back.StartTime, &survey.StartTime, sizeof(SYSTEMTIME)), 0);
}

TEST(AutoSurvey, ClockWindow)
{
    CAutoSurvey s;
    s.StartRecording = s.StopRecording = 1;
    s.Type = CAutoSurvey::TypeTime;
    // The limits move by whole years around the current time, so the run time of the test cannot
    // tip a result. Start and stop go from +1 and +2 years to -2 and +2, then to -2 and -1.
    s.StartTime = Kve::SystemTimeNowLocal();
    s.StartTime.wYear = static_cast<std::uint16_t>(s.StartTime.wYear + 1);
    s.StopTime = s.StartTime;
    s.StopTime.wYear = static_cast<std::uint16_t>(s.StopTime.wYear + 1);
    EXPECT_EQ(s.CheckTime(), 0);
    s.StartTime.wYear = static_cast<std::uint16_t>(s.StartTime.wYear - 3);
    EXPECT_EQ(s.CheckTime(), 1);
    s.StopTime.wYear = static_cast<std::uint16_t>(s.StopTime.wYear - 3);
    EXPECT_EQ(s.CheckTime(), 2);

    s.StartTime = Kve::MakeSystemTime(2020, 1, 1, 10, 0, 0);
    s.StopTime = Kve::MakeSystemTime(2020, 1, 1, 11, 0, 0);
    EXPECT_EQ(s.GetWindowSeconds(), 3600.0);
    // The one-hour length is not carried over to the new start: both limits end up at the same
    // moment, which gives a window of 0.
    s.UpdateTimeWindow();
    EXPECT_GE(s.StartTime.wYear, 2024) << "a start in the past moves to now";
    EXPECT_EQ(s.StartTime.wMilliseconds, 0);
    EXPECT_EQ(s.GetWindowSeconds(), 0.0) << "the stop follows a start that passed it";
}
