// Damaged session files and settings records: seeded mutations of good
// ones, every prefix and huge counts at every offset. Nothing may crash or
// allocate for more than the bytes there.

#include "SessionTestSupport.h"

#include "core/CArchive.h"
#include "core/IArchive.h"
#include "core/tests/MutationSupport.h"

#include <gtest/gtest.h>

using SessionTest::MakeLine;

namespace
{

// A good session is written to bytes once per test, damaged, and read back into a fresh CSession
// by ReadDamaged. That helper ignores whether the read succeeded and checks only what must hold
// after any input: bounded allocations and arrays that keep their ten slots. GoodRecord and
// ReadDamagedRecord take single settings records along the same path. One AllocationGuard serves
// all reads of a test and is reset before each, so the reads must run one after another.
std::string GoodSession()
{
    CSession s;
    // With Blocks at 0 the file is only 28 bytes long, as SessionFileTest shows, and the mutations
    // would never reach the lines, rules and terrains filled in below.
    s.Blocks = 0xF;
    s.AppendLine(MakeLine("/l/a.bfz", "L1", 3, {{0, 0}, {0, 100}}), true);
    s.AppendLine(MakeLine("/l/a.bfz", "R1", 4, {{0, 0}, {100, 0}, {100, 200}}), true);
    s.LineFiles.Set("/l/a.bfz", 1700000000);
    s.MruFiles = {"/old/x.bfz"};
    CAreaRule rule;
    rule.WhereFile = "/l/a.bfz";
    s.AutoSurvey.AddAreaRule(rule);
    s.AutoSurvey.Backup.SetTransferFolder(2, "/dtm");
    sAddMainLine main{};
    main.Kind = 2;
    Kve::SetFieldText(main.FileName, "/l/a.bfz");
    main.RecordNumber = 4;
    main.WingEnabled = 1;
    main.WingOffset = 5.0f;
    s.SetMainLine(1, main);
    s.UpdateMainLines();
    s.GetTerrain(0).Description = "d";
    s.ReplayDef.FromTime = CKVETime::FromDateTime(2024, 1, 1, 0, 0, 0);
    CArchive archive("good.ses");
    EXPECT_TRUE(s.Serialize(archive));
    return {archive.GetBytes().begin(), archive.GetBytes().end()};
}

void ReadDamaged(const std::string& bytes, KveTest::AllocationGuard& guard)
{
    // The reset comes before the archive is built, so the copy of the input itself counts too and
    // the limit has to leave room for it.
    guard.Reset();
    CArchive archive(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), "damaged.ses");
    CSession session;
    // The reader is under test, not the engine: wing lines offset in memory.
    session.SetLineOffsetter(OffsetLineParallel);
    try
    {
        session.Serialize(archive);
    }
    catch (const Kve::IArchiveException&)
    {
        // a survey line of a refused version reaches the caller
    }
    EXPECT_LE(guard.Largest(), KveTest::AllocationLimit(bytes.size()));
    // Checked after failed reads as well: a damaged count must not shrink or grow the arrays,
    // since callers index them by slot.
    EXPECT_EQ(session.MainLines.size(), 10u);
    EXPECT_EQ(session.WingLines.size(), 10u);
    EXPECT_EQ(session.Terrains.size(), 10u);
}

template <class Record>
void ReadDamagedRecord(const std::string& bytes, KveTest::AllocationGuard& guard)
{
    guard.Reset();
    CArchive archive(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), "damaged.rec");
    Record record;
    // The only exception let through is the archive's own; one of any other type fails the test.
    try
    {
        record.Serialize(archive);
    }
    catch (const CArchiveException&)
    {
    }
    EXPECT_LE(guard.Largest(), KveTest::AllocationLimit(bytes.size()));
}

// An archive built from a name alone is written to, one built from bytes is read from. Serialize
// serves both directions, which is why the record is taken by non-const reference.
template <class Record>
std::string GoodRecord(Record& record)
{
    CArchive archive("good.rec");
    record.Serialize(archive);
    return {archive.GetBytes().begin(), archive.GetBytes().end()};
}

} // namespace

TEST(DamagedSession, RandomMutations)
{
    const std::string good = GoodSession();
    KveTest::Mutator mutate(4711);
    KveTest::AllocationGuard guard;
    for (int i = 0; i < 1500; ++i)
    {
        SCOPED_TRACE(i);
        ReadDamaged(mutate.Mutate(good), guard);
    }
}

TEST(DamagedSession, EveryPrefix)
{
    const std::string good = GoodSession();
    KveTest::AllocationGuard guard;
    // Starts with the empty file and stops one byte short of the whole, so no input here is
    // undamaged.
    for (std::size_t n = 0; n < good.size(); ++n)
        ReadDamaged(good.substr(0, n), guard);
}

// Two halves, to keep each test short under the sanitizers.
void HugeCounts(std::size_t half)
{
    const std::string good = GoodSession();
    KveTest::AllocationGuard guard;
    const std::vector<std::string> inputs = KveTest::CountsAtEveryOffset(good);
    // Half 0 takes inputs 0, 2, 4 and half 1 takes 1, 3, 5. Together they cover every input once.
    for (std::size_t i = half; i < inputs.size(); i += 2)
        ReadDamaged(inputs[i], guard);
}

TEST(DamagedSession, HugeCountsAtEveryOffsetFirstHalf)
{
    HugeCounts(0);
}

TEST(DamagedSession, HugeCountsAtEveryOffsetSecondHalf)
{
    HugeCounts(1);
}

TEST(DamagedSession, SettingsRecords)
{
    CAutoSurvey survey;
    CAreaRule rule;
    // A rule with a text puts a list entry and a string length into the record, both worth
    // damaging.
    rule.WhereLine = "x";
    survey.AddAreaRule(rule);
    CReplayDef replay;
    CClosureDef closure;
    CBackup backup;
    // The order here must match the record types named in the loop below, which picks by index.
    const std::string records[] = {GoodRecord(survey), GoodRecord(replay), GoodRecord(closure), GoodRecord(backup)};
    KveTest::Mutator mutate(99);
    KveTest::AllocationGuard guard;
    for (int i = 0; i < 400; ++i)
    {
        ReadDamagedRecord<CAutoSurvey>(mutate.Mutate(records[0]), guard);
        ReadDamagedRecord<CReplayDef>(mutate.Mutate(records[1]), guard);
        ReadDamagedRecord<CClosureDef>(mutate.Mutate(records[2]), guard);
        ReadDamagedRecord<CBackup>(mutate.Mutate(records[3]), guard);
    }
    for (const std::string& input : KveTest::CountsAtEveryOffset(records[0]))
        ReadDamagedRecord<CAutoSurvey>(input, guard);
}
