// File collections, the reference position iterator, the ping iterator and
// ping views over synthetic point-data files.

#include "pointdata/ywd2/PingIterator.h"
#include "core/LittleEndian.h"
#include "core/SerializeBytes.h"
#include "pointdata/IProgress.h"
#include "pointdata/tests/RunTool.h"
#include "pointdata/tests/SyntheticYwd.h"
#include "pointdata/tests/TempDir.h"
#include "pointdata/ywd2/RefPositionIterator.h"
#include "pointdata/ywd2/SpatialIndex.h"
#include "pointdata/ywd2/YWDFileCollection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

using namespace Kve::YWD2;
using namespace PointDataTest;

namespace
{

struct Progress : IProgress
{
    std::vector<double> reports;
    bool Report(double fraction, std::string, std::string) override
    {
        reports.push_back(fraction);
        return true;
    }
};

// Shifts the recording start of a synthetic file by rewriting its history.
void WriteShifted(const std::string& path, double startSeconds, int pings = 4)
{
    // ASSERT_* in a void helper leaves just the helper: after a failure here the calling test goes
    // on with whatever file there is.
    ASSERT_GT(WriteSyntheticYwd(path, {pings, 8}), 0);
    YWDFile f;
    ASSERT_TRUE(f.Open(path, YWDFile::Append));
    CKVETime s, e;
    s.SetFromTotalSeconds(startSeconds);
    e.SetFromTotalSeconds(startSeconds + 10);
    CHistory h;
    // The history now has one item of ten seconds. Pings and node records keep their own times, so
    // a shift moves the file's place in a collection and not the data inside it.
    h.items.push_back(CHistoryItem(1, s, e, "u", "c"));
    ASSERT_TRUE(f.UpdateHistory(h));
    f.Close();
}

// A file whose pings fall on the times of their node records: vehicle 1 with
// reference node 5, transducer (1, 1) on node 5.
void WriteNodeFile(const std::string& path, int pings)
{
    YWDFile f;
    ASSERT_TRUE(f.Open(path, YWDFile::Create));
    MetaData meta;
    CYWDVehicle v;
    v.id = 1;
    // Node 5 links the pieces together: the vehicle's reference node, the transducer's node and
    // the id under which the node records are appended below all name it.
    v.refNodeId = 5;
    v.name = "Boat";
    meta.configuration.vehicles.push_back(v);
    CSystem s;
    s.systemId = 1;
    CTransducer t;
    t.systemId = 1;
    t.transducerId = 1;
    t.nodeId = 5;
    s.AddTransducer(t);
    meta.systems.push_back(s);
    ASSERT_TRUE(f.WriteMetaData(meta));
    CKVETime start;
    start.SetFromTotalSeconds(60000 * 86400.0);
    f.AppendHistoryItem(CHistoryItem(1, start, start, "u", "c"));
    // Ping i and node record i carry the same time, start + i seconds, so each ping has a record
    // at exactly its own time. Ping 3, for example, goes with x = 4 m and a tide of 30 cm.
    for (int i = 0; i < pings; ++i)
    {
        CYWDNodeData n;
        n.objectId = 1;
        n.time.SetFromTotalSeconds(60000 * 86400.0 + i);
        n.validatedPosition[0] = n.rawPosition[0] = 100 * (i + 1); // 1 m per 100 cm units
        n.tideCm = static_cast<std::int16_t>(10 * i);
        f.AppendNodeData(5, -1, n);
        CPing p = SyntheticPing(1, 1, i, 4);
        p.SetTimeSeconds(60000 * 86400.0 + i);
        f.AppendPingPart(1, 1, p, 0);
    }
    f.Close();
}

} // namespace

TEST(FileCollection, OrdersFilesByStartAndSummarises)
{
    TempDir dir;
    const std::string late = dir.File("late.ywd"), early = dir.File("early.ywd"),
                      bare = dir.File("bare.ywd");
    WriteShifted(late, 60001 * 86400.0);
    WriteShifted(early, 59999 * 86400.0);
    {
        YWDFile f; // a valid point-data file without history
        ASSERT_TRUE(f.Open(bare, YWDFile::Create));
        f.WriteMetaData(MetaData());
    }
    // Two of the four paths are kept: bare.ywd has no history and missing.ywd does not exist.
    // Neither makes the constructor throw, so a caller learns of the loss through FileCount. The
    // others are ordered by history start and not as given.
    YWDFileCollection c({late, bare, early, dir.File("missing.ywd")}, true, true, 1);
    ASSERT_EQ(c.FileCount(), 2);
    EXPECT_EQ(c.Entry(0).path, early);
    EXPECT_EQ(c.Entry(1).path, late);
    EXPECT_EQ(c.GetFileList().Count(), 2);
    EXPECT_EQ(&c.Entry(0).file->RecordFile(), c.GetFileList().Access(0));
    EXPECT_TRUE(c.Entry(0).extentsLoaded);
    EXPECT_EQ(c.TotalRawPointCount(), 200);
    EXPECT_EQ(c.TotalPingCount(), 24);
    EXPECT_EQ(c.UnionExtent(YWDFileCollection::RawExtent),
              (YWDFileCollection::Box2D{990, 4990, 1050, 5010}));
    EXPECT_EQ(c.UnionExtent(YWDFileCollection::ValidatedExtent),
              (YWDFileCollection::Box2D{0, 0, 0, 0}));
    EXPECT_TRUE(c.LoadAllCoverages());
    ASSERT_TRUE(c.Entry(1).outlines);
    EXPECT_EQ(c.Entry(1).outlines->at(0).points.size(), 3u);
    EXPECT_FALSE(c.LoadAllSpatialIndexes());
    EXPECT_EQ(c.CountSpatialIndexes(), 0);
    // A copy is a further entry even though its path is already there, and its outlines are a
    // separate object, so the two entries do not share them.
    ASSERT_TRUE(c.AddCopy(c.Entry(0), true));
    EXPECT_EQ(c.FileCount(), 3);
    EXPECT_NE(c.Entry(2).outlines.get(), c.Entry(0).outlines.get());

    YWDFileCollection empty(100);
    EXPECT_EQ(empty.SetFiles({}, true, true), 0);
    // With no files, extents and coverages count as loaded but spatial indexes do not, so the
    // three results cannot be read the same way.
    EXPECT_FALSE(empty.LoadAllSpatialIndexes());
    EXPECT_TRUE(empty.LoadAllExtents());
    EXPECT_TRUE(empty.LoadAllCoverages());
    EXPECT_FALSE(empty.SetFile(bare, true));
    EXPECT_TRUE(empty.SetFile(early, false));
    EXPECT_FALSE(empty.Entry(0).extentsLoaded);
}

TEST(FileCollection, LoadsAStoredSpatialIndex)
{
    TempDir dir;
    const std::string path = dir.File("a.ywd");
    ASSERT_GT(WriteSyntheticYwd(path, {4, 8}), 0);
    {
        YWDFile f;
        ASSERT_TRUE(f.Open(path, YWDFile::Append));
        SpatialIndex index;
        // The collection opens the path for itself while f holds it open for appending; nothing is
        // written through f until the walk has ended.
        YWDFileCollection c(path, true, 100);
        PingIterator it(&c, &IProgress::Default());
        CPing p;
        // Each ping is entered with the offset of its record, so the index fits this very file;
        // moved records would need a new one. The 12 pointers counted below are 4 pings for each
        // of 3 transducers.
        while (it.Next(p))
            index.AddPing(p.GetSystemKey(), p.GetTransducerKey(), p.GetRecordOffset(), p);
        // Finalize comes after the last AddPing and before the index is written.
        index.Finalize();
        ASSERT_TRUE(f.WriteSpatialIndex(index));
    }
    YWDFileCollection c(path, true, 100);
    EXPECT_TRUE(c.LoadAllSpatialIndexes());
    ASSERT_TRUE(c.Entry(0).spatialIndex);
    EXPECT_EQ(c.Entry(0).spatialIndex->CountFilePointers(), 12u);
    c.DropSpatialIndexes();
    EXPECT_EQ(c.CountSpatialIndexes(), 0);
}

TEST(PingIterator, ReadNextCountsEveryPingAndAgreesWithAnIndependentReader)
{
    TempDir dir;
    const std::string path = dir.File("s.ywd");
    ASSERT_EQ(WriteSyntheticYwd(path), 60);
    YWDFileCollection c(path, true, 100);
    ASSERT_EQ(c.FileCount(), 1);
    Progress progress;
    PingIterator it(&c, &progress);
    EXPECT_TRUE(it.Reset());
    int n = 0;
    // ReadNext hands out the system and transducer ids through s and t and sets both to -1 once
    // the pings are used up; a further call returns false again.
    std::int32_t s = 0, t = 0;
    CPing p;
    std::map<std::pair<int, int>, int> perKey;
    while (it.ReadNext(s, t, p))
    {
        ++n;
        ++perKey[{s, t}];
        EXPECT_EQ(p.beams.size(), 16u);
        EXPECT_EQ(p.rawFootprints.footprints.size(), 16u); // raw footprints are read by default
        EXPECT_TRUE(p.tpu.horizontal.empty());
        EXPECT_EQ(it.GetRecordInfo().header.type, 19);
        EXPECT_EQ(it.GetRecordInfo().offset, p.GetRecordOffset());
    }
    EXPECT_EQ(s, -1);
    EXPECT_EQ(t, -1);
    EXPECT_FALSE(it.ReadNext(s, t, p));
    // Three counts have to agree: the walk, the file's own count of 2010 records with -1 standing
    // for any key, and the collection's total. The Python script below adds a fourth from outside
    // the library.
    EXPECT_EQ(n, c.Entry(0).file->CountRecords(2010, -1, -1));
    EXPECT_EQ(n, c.TotalPingCount());
    EXPECT_EQ((perKey[{1, 2}]), 20);
    int rc = -1;
    const std::string counts =
        RunTool("/usr/bin/python3 " KVE_TEST_DATA_DIR "/ywd_count.py " + path, &rc);
    ASSERT_EQ(rc, 0);
    EXPECT_NE(counts.find("\n19 " + std::to_string(n) + "\n"), std::string::npos) << counts;
    // Progress: 0 at the reset, then each whole percentage once, rising.
    ASSERT_FALSE(progress.reports.empty());
    EXPECT_EQ(progress.reports.front(), 0.0);
    // Starts at 2, so the first report of the walk may repeat the 0 from the reset; from there on
    // each must be larger.
    for (std::size_t i = 2; i < progress.reports.size(); ++i)
        EXPECT_GT(progress.reports[i], progress.reports[i - 1]);
    EXPECT_LE(progress.reports.back(), 1.0);

    // A second pass after Reset delivers the same pings; the filter keeps one system.
    it.Reset();
    // Set before the first Next of the pass, so no ping of another system slips through. System 2
    // has 20 of the 60.
    it.SetSystemFilter(2);
    n = 0;
    while (it.Next(s, p))
    {
        EXPECT_EQ(s, 2);
        ++n;
    }
    EXPECT_EQ(n, 20);
}

// Reads each ping twice from the same records: CPing decodes into its own members, PingView
// answers from the stored bytes. Code may take either form, so a change to a getter in one class
// has to be matched in the other.
TEST(PingIterator, ViewsAndPingsAgreeOnEveryGetter)
{
    TempDir dir;
    const std::string path = dir.File("s.ywd");
    ASSERT_EQ(WriteSyntheticYwd(path, {6, 12}), 18);
    YWDFileCollection c(path, true, 100);
    PingIterator it(&c, &IProgress::Default());
    const auto& cat = AttributeCatalogue::Get();
    it.SetOptions(true, true, true, true, {&cat.At(AttrClassification)});
    LazyPing lazy;
    int n = 0;
    while (it.Next(lazy))
    {
        ++n;
        ASSERT_TRUE(lazy.LoadPing());
        ASSERT_TRUE(lazy.LoadView());
        const CPing& p = *lazy.Ping();
        const PingView& v = *lazy.View();
        ASSERT_EQ(lazy.Raw()->records.size(), 5u); // ping, tpu, raw, launch angles, one attribute
        EXPECT_EQ(v.GetPingId(), p.GetPingId());
        EXPECT_EQ(v.GetPingNumber(), p.GetPingNumber());
        EXPECT_EQ(v.GetTimeSeconds(), p.GetTimeSeconds());
        EXPECT_EQ(v.GetUnixTime(), p.GetUnixTime());
        EXPECT_EQ(v.GetWord1(), p.GetWord1());
        EXPECT_EQ(v.GetWord2(), p.GetWord2());
        EXPECT_EQ(v.GetValue1(), p.GetValue1());
        EXPECT_EQ(v.GetFileIndex(), p.GetFileIndex());
        EXPECT_EQ(v.GetRecordOffset(), p.GetRecordOffset());
        EXPECT_EQ(v.GetSystemKey(), p.GetSystemKey());
        EXPECT_EQ(v.GetTransducerKey(), p.GetTransducerKey());
        // Different starting values, so a GetStatus that left its argument alone in both classes
        // would not pass.
        std::uint32_t a = 0, b = 1;
        v.GetStatus(a);
        p.GetStatus(b);
        EXPECT_EQ(a, b);
        EXPECT_EQ(v.GetTide(), p.GetTide());
        EXPECT_EQ(v.GetReferencePosition1(), p.GetReferencePosition1());
        EXPECT_EQ(v.GetReferencePosition2(), p.GetReferencePosition2());
        const TpuInputValues tv = v.GetTpuInput(), tp = p.GetTpuInput();
        EXPECT_EQ(tv.heading, tp.heading);
        EXPECT_EQ(tv.soundVelocity, tp.soundVelocity);
        EXPECT_EQ(v.HasTpu(), p.HasTpu());
        EXPECT_EQ(v.HasLaunchAngles(), p.HasLaunchAngles());
        EXPECT_EQ(v.GetMeanDepth(1), p.GetMeanDepth(1));
        EXPECT_EQ(v.GetMeanDepth(3), p.GetMeanDepth(3));
        ASSERT_EQ(v.GetBeamCount(), p.GetBeamCount());
        for (std::int32_t i = 0; i < v.GetBeamCount(); ++i)
        {
            EXPECT_EQ(v.GetBeamId(i), p.GetBeamId(i));
            EXPECT_EQ(*v.GetBeamStatus(i), *p.GetBeamStatus(i));
            EXPECT_EQ(v.GetBeamQuality(i), p.GetBeamQuality(i));
            EXPECT_EQ(v.GetBeamIntensity(i), p.GetBeamIntensity(i));
            EXPECT_EQ(v.GetTravelTime(i), p.GetTravelTime(i));
            EXPECT_EQ(v.GetRawOffset(i), p.GetRawOffset(i));
            EXPECT_EQ(v.GetValidatedOffset(i), p.GetValidatedOffset(i));
            EXPECT_EQ(v.GetBeamOrigin1(i), p.GetBeamOrigin1(i));
            EXPECT_EQ(v.GetBeamOrigin2(i), p.GetBeamOrigin2(i));
            EXPECT_EQ(v.GetBeamOriginBelow(i), p.GetBeamOriginBelow(i));
            EXPECT_EQ(v.GetRawFootprintPosition(i), p.GetRawFootprintPosition(i));
            EXPECT_EQ(v.GetValidatedFootprintPosition(i), p.GetValidatedFootprintPosition(i));
            EXPECT_FLOAT_EQ(v.GetHorizontalTpu(i), p.GetHorizontalTpu(i));
            EXPECT_FLOAT_EQ(v.GetVerticalTpu(i), p.GetVerticalTpu(i));
            EXPECT_EQ(v.GetLaunchAzimuth(i), p.GetLaunchAzimuth(i));
            EXPECT_EQ(v.GetLaunchDepression(i), p.GetLaunchDepression(i));
            const char* value = v.AttributeValue(AttrClassification, i);
            ASSERT_NE(value, nullptr);
            // The synthetic classification column holds the low byte of the ping id for every
            // beam, so a value from a neighbouring ping's record would show.
            EXPECT_EQ(static_cast<unsigned char>(*value),
                      static_cast<unsigned char>(p.GetPingId()));
        }
        EXPECT_EQ(v.AttributeValue(AttrFileOffset, 0), nullptr); // not requested
        EXPECT_THROW(v.GetHorizontalTpu(v.GetBeamCount()), std::out_of_range);
    }
    EXPECT_EQ(n, 18);
}

TEST(PingIterator, OptionsFollowTheAttributeList)
{
    // A collection without files is enough, as the options follow from the setters alone; Next at
    // the end just returns false.
    YWDFileCollection c(100);
    PingIterator it(&c, nullptr);
    const auto& cat = AttributeCatalogue::Get();
    EXPECT_TRUE(it.ReadsRaw());
    EXPECT_TRUE(it.AttachesPings());
    EXPECT_FALSE(it.HasNodeInfo());
    EXPECT_EQ(it.GetEffectiveAttributes().size(), 18u); // 16 defaults + PositionRaw, TravelTime
    EXPECT_EQ(YWDIterator::DefaultAttributes().size(), 16u);

    it.SetAttributes({&cat.At(AttrPositionRaw)});
    // The attribute list is replaced, not extended: PositionRaw made raw footprints necessary, and
    // with the empty list that reason is gone.
    it.SetOptions(true, false, false, false, {});
    EXPECT_FALSE(it.ReadsRaw()); // only the old list implied it
    it.SetAttributes({&cat.At(AttrMotion), &cat.At(AttrRGB8)});
    EXPECT_TRUE(it.HasNodeInfo());
    // Node information is on if either its own switch or the attribute list asks for it, so
    // switching it off here has no effect while Motion is listed.
    it.SetNodeInfo(false);
    EXPECT_TRUE(it.HasNodeInfo()); // "Motion" still asks for it
    const auto& eff = it.GetEffectiveAttributes();
    // The extra attribute follows the built-in ones. Motion is asked for by the list and by the
    // node information, yet it takes just one place in the layout.
    EXPECT_EQ(eff.back(), &cat.At(AttrRGB8));
    EXPECT_EQ(std::count(eff.begin(), eff.end(), &cat.At(AttrMotion)), 1);
    it.SetTransducerPosition(true);
    EXPECT_TRUE(it.HasTransducerPosition());
    EXPECT_FALSE(it.Next(*std::make_unique<CPing>()));
}

TEST(PingIterator, NodeRecordsAndRewrite)
{
    TempDir dir;
    const std::string path = dir.File("n.ywd");
    WriteNodeFile(path, 5);
    {
        YWDFileCollection c(path, true, 100);
        PingIterator it(&c, nullptr);
        it.SetNodeInfo(true);
        // The empty list passed here does not undo SetNodeInfo: the switch is kept apart from the
        // attribute list.
        it.SetOptions(false, false, false, false, {});
        CPing p;
        int n = 0;
        while (it.Next(p))
        {
            ASSERT_NE(p.GetNodeData(), nullptr) << n;
            // Ping n gets the node record of the same second: n = 3 gives 30 cm, which GetTide
            // returns in metres as 0.3.
            EXPECT_EQ(p.GetNodeData()->tideCm, 10 * n);
            EXPECT_FLOAT_EQ(p.GetTide(), 0.1f * n);
            EXPECT_NE(it.GetCurrentTransducer(), nullptr);
            ++n;
        }
        EXPECT_EQ(n, 5);
        // Read-only: nothing is written.
        it.Reset();
        ASSERT_TRUE(it.Next(p));
        // The refusal is a false return and not an exception, so a caller that ignores it loses
        // the change without notice.
        EXPECT_FALSE(it.RewriteCurrentPing(p));
        // A view gets the node record through its holder.
        it.Reset();
        LazyPing lazy;
        ASSERT_TRUE(it.Next(lazy));
        // Next is called twice to reach the second ping, whose node record has a tide of 10 cm and
        // so differs from the first with 0.
        ASSERT_TRUE(it.Next(lazy));
        ASSERT_TRUE(lazy.LoadView());
        ASSERT_NE(lazy.ViewNode(), nullptr);
        EXPECT_EQ(lazy.ViewNode()->tideCm, 10);
    }
    {
        YWDFileCollection c({path}, false, false, 100);
        PingIterator it(&c, nullptr);
        it.SetOptions(false, false, false, false, {});
        CPing p;
        ASSERT_TRUE(it.Next(p));
        ASSERT_TRUE(it.Next(p));
        // RewriteCurrentPing goes to the record read last, so this changes the second ping alone.
        // The block then ends the writing collection before the file is opened again to check both
        // pings.
        p.status = 0x12345;
        EXPECT_TRUE(it.RewriteCurrentPing(p));
    }
    YWDFileCollection c(path, true, 100);
    PingIterator it(&c, nullptr);
    CPing p;
    ASSERT_TRUE(it.Next(p));
    EXPECT_NE(p.status, 0x12345u);
    ASSERT_TRUE(it.Next(p));
    EXPECT_EQ(p.status, 0x12345u);
}

TEST(PingIterator, OlderPingRecordsGiveNoViewAndStrayCompanionsAreSkipped)
{
    TempDir dir;
    const std::string path = dir.File("old.ywd");
    {
        YWDFile f;
        ASSERT_TRUE(f.Open(path, YWDFile::Create));
        CKVETime start;
        start.SetFromTotalSeconds(60000 * 86400.0);
        f.AppendHistoryItem(CHistoryItem(1, start, start));
        const CPing p = SyntheticPing(1, 1, 0, 4);
        f.AppendPingPart(1, 1, p, 2); // raw footprints before any ping
        // Written straight to the record file as version 5, under the key of system 1 and
        // transducer 1, because AppendPingPart takes no version.
        ASSERT_TRUE(f.RecordFile().AppendObject({2010, 1, 1}, 19, 5, &p));
        f.AppendPingPart(1, 1, p, 2);
        f.AppendPingPart(1, 1, p, 0);
    }
    YWDFileCollection c(path, true, 100);
    PingIterator it(&c, nullptr);
    LazyPing lazy;
    ASSERT_TRUE(it.Next(lazy));
    // The ping and the footprints after it make two; the stray footprints in front of it are not
    // counted in.
    EXPECT_EQ(lazy.Raw()->records.size(), 2u);
    EXPECT_EQ(lazy.Raw()->records[0].header.version, 5);
    // A view does not take a version 5 record, so code that uses views has to fall back on
    // LoadPing, which still decodes it.
    EXPECT_FALSE(lazy.LoadView());
    EXPECT_TRUE(lazy.LoadPing());
    EXPECT_EQ(lazy.Ping()->beams.size(), 4u);
    ASSERT_TRUE(it.Next(lazy));
    EXPECT_TRUE(lazy.LoadView());
    EXPECT_FALSE(it.Next(lazy));
}

TEST(PingView, ShortRecordsAndTestedValues)
{
    auto memory = std::make_shared<RawPingMemory>();
    RawRecord tpu;
    tpu.header.type = 21;
    tpu.payload.assign(32, 0);
    tpu.payload[13] = 3; // 3 values need 21 + 12 = 33 bytes
    memory->records.push_back(tpu);
    // The sizes are checked when the view is built, so a short record throws here and not later in
    // a getter.
    EXPECT_THROW(PingView{memory}, Kve::View::memory_range_error);

    // A ping record cut one byte short of its intensity values.
    CPing p = SyntheticPing(1, 1, 3, 5);
    std::vector<char> bytes;
    Kve::SerializeToBytes(bytes, p, 1024);
    RawRecord ping;
    ping.header.type = 19;
    ping.header.version = 7;
    ping.payload = bytes;
    ping.payload.pop_back();
    auto cut = std::make_shared<RawPingMemory>();
    cut->records.push_back(ping);
    EXPECT_THROW(PingView{cut}, Kve::View::memory_range_error);

    ping.payload = bytes;
    auto whole = std::make_shared<RawPingMemory>();
    whole->records.push_back(ping);
    PingView v(whole);
    EXPECT_EQ(v.GetBeamQuality(4), 4);
    EXPECT_THROW(v.GetBeamQuality(5), std::out_of_range);
    // Height-only offsets on a centimetre beam change z alone.
    v.SetBeamOffset(1, 0, 0, 0, false);
    v.SetBeamOffset(1, 0.10, 0.20, 0.30, false);
    EXPECT_EQ(v.GetValidatedOffset(1), (Position{0.10, 0.20, 0.30}));
    // With the last argument true the two 9s are ignored; -1.234 m rounds to -123 cm, hence -1.23.
    v.SetBeamOffset(1, 9, 9, -1.234, true);
    const Position o = v.GetValidatedOffset(1);
    EXPECT_DOUBLE_EQ(o.x, 0.10);
    EXPECT_DOUBLE_EQ(o.y, 0.20);
    EXPECT_DOUBLE_EQ(o.z, -1.23);
    // The setters write into the shared record bytes.
    StatusPair s{0x40000, 7};
    v.SetBeamStatus(2, s);
    EXPECT_EQ(*v.GetBeamStatus(2), s);
    // A second view over the same memory and a fresh decode both see the new status: a view keeps
    // no copy of these bytes, so a write through one reaches whoever else holds the memory.
    PingView again(whole);
    EXPECT_EQ(*again.GetBeamStatus(2), s);
    CPing decoded(whole, true);
    EXPECT_EQ(decoded.beams[2].status, s);
}

TEST(PingView, CompanionRecordsShorterThanThePingAnswerWhatAPingAnswers)
{
    // A ping of five beams whose uncertainties, raw footprints, launch
    // angles and attribute values cover only two (a damaged or cut file):
    // views once threw out_of_range for beams 2 to 4 from inside the beam
    // flattening of an export.
    TempDir dir;
    const std::string path = dir.File("short.ywd");
    {
        YWDFile f;
        ASSERT_TRUE(f.Open(path, YWDFile::Create));
        CKVETime start;
        start.SetFromTotalSeconds(60000 * 86400.0);
        f.AppendHistoryItem(CHistoryItem(1, start, start));
        // Both are made alike apart from the beam count, so beams 0 and 1 have proper companion
        // values and beams 2 to 4 have none.
        const CPing wide = SyntheticPing(1, 1, 0, 5), narrow = SyntheticPing(1, 1, 0, 2);
        f.AppendPingPart(1, 1, wide, 0);
        for (std::uint32_t part = 1; part <= 4; ++part)
            f.AppendPingPart(1, 1, narrow, part);
    }
    YWDFileCollection c(path, true, 100);
    PingIterator it(&c, nullptr);
    const auto& cat = AttributeCatalogue::Get();
    it.SetOptions(true, true, true, true, {&cat.At(AttrClassification)});
    LazyPing lazy;
    ASSERT_TRUE(it.Next(lazy));
    ASSERT_TRUE(lazy.LoadView());
    ASSERT_TRUE(lazy.LoadPing());
    const PingView& v = *lazy.View();
    const CPing& p = *lazy.Ping();
    ASSERT_EQ(v.GetBeamCount(), 5);
    for (std::int32_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(v.GetTravelTime(i), p.GetTravelTime(i));
        EXPECT_EQ(v.GetRawOffset(i), p.GetRawOffset(i));
        EXPECT_EQ(v.GetRawFootprintPosition(i), p.GetRawFootprintPosition(i));
        EXPECT_FLOAT_EQ(v.GetHorizontalTpu(i), p.GetHorizontalTpu(i));
        EXPECT_FLOAT_EQ(v.GetVerticalTpu(i), p.GetVerticalTpu(i));
        EXPECT_EQ(v.GetLaunchAzimuth(i), p.GetLaunchAzimuth(i));
        // A missing attribute value is a null pointer, whereas the getters above must match
        // whatever the decoded ping answers.
        EXPECT_EQ(v.AttributeValue(AttrClassification, i) != nullptr, i < 2);
        BeamRecord record;
        EXPECT_NO_THROW(it.FillBeamRecord(v, i, record));
    }
    EXPECT_THROW(v.GetHorizontalTpu(5), std::out_of_range); // beyond the ping: the caller's error
    EXPECT_THROW(v.GetTravelTime(-1), std::out_of_range);
}

TEST(RefPositionIterator, WalksNodeRecordsAndSkipsADamagedOne)
{
    TempDir dir;
    const std::string a = dir.File("a.ywd"), b = dir.File("b.ywd");
    WriteShifted(a, 59999 * 86400.0);
    WriteShifted(b, 60001 * 86400.0);
    // Damage the version byte of b's third node record.
    {
        YWDFile f;
        ASSERT_TRUE(f.Open(b, YWDFile::ReadOnly));
        Kve::GenBin2::StreamRecords list;
        // Offsets come from the stream's record list, and the version byte lies 20 bytes into the
        // record. The file is closed before it is changed through a plain stream.
        ASSERT_TRUE(f.RecordFile().ListStreamRecords(f.ListNodeStreams().at(0).key, &list));
        const std::uint32_t at = list.records.at(2).offset + 20;
        f.Close();
        std::fstream io(b, std::ios::in | std::ios::out | std::ios::binary);
        io.seekp(at);
        io.put(static_cast<char>(99));
    }
    YWDFileCollection c({a, b}, true, false, 100);
    ASSERT_EQ(c.FileCount(), 2);
    std::vector<std::int32_t> percents;
    // The last argument decides what a damaged record does: false passes over it, true ends the
    // walk early.
    RefPositionIterator it(
        &c, [&](std::int32_t p) { percents.push_back(p); }, false);
    it.Reset();
    CYWDNodeData n;
    int count = 0;
    while (it.Next(n))
        ++count;
    EXPECT_EQ(count, 19);
    // Matched counts the damaged record too: 20 found, 19 delivered.
    EXPECT_EQ(it.Matched(), 20u);
    EXPECT_EQ(percents, (std::vector<std::int32_t>{0}));
    CYWDNodeData copy = n;
    EXPECT_FALSE(it.RewriteCurrent(copy)); // read-only

    RefPositionIterator stop(&c, {}, true);
    count = 0;
    while (stop.Next(n))
        ++count;
    EXPECT_EQ(count, 11); // a's ten, then the first of b
    RefPositionIterator filtered(&c, {}, false);
    filtered.SetNodeFilter(7);
    EXPECT_FALSE(filtered.Next(n));
}

TEST(BeamFlattening, RecordsAndRowsFromViewsAndPings)
{
    TempDir dir;
    const std::string path = dir.File("s.ywd");
    ASSERT_EQ(WriteSyntheticYwd(path, {2, 6}), 6);
    YWDFileCollection c(path, true, 100);
    PingIterator it(&c, nullptr);
    const auto& cat = AttributeCatalogue::Get();
    it.SetOptions(true, true, true, true, {&cat.At(AttrClassification)});
    it.SetTransducerPosition(true);
    LazyPing lazy;
    ASSERT_TRUE(it.Next(lazy));
    ASSERT_TRUE(lazy.LoadView());
    ASSERT_TRUE(lazy.LoadPing());
    const PingView& v = *lazy.View();
    const CPing& p = *lazy.Ping();

    BeamRecord fromView, fromPing;
    // A mark that shows whether the field is written. The view copies the stored column; the
    // decoded ping leaves the 77, so whoever reuses a record must expect the old value to stay.
    fromView.classification = fromPing.classification = 77;
    it.FillBeamRecord(v, 2, fromView);
    it.FillBeamRecord(p, 2, fromPing);
    EXPECT_EQ(fromView.classification, static_cast<std::uint8_t>(p.GetPingId()));
    EXPECT_EQ(fromPing.classification, 77); // a decoded ping has no raw columns
    EXPECT_EQ(fromView.positionValidated[0], p.GetValidatedFootprintPosition(2).x);
    EXPECT_EQ(fromPing.positionRaw[2], p.GetRawFootprintPosition(2).z);
    EXPECT_EQ(fromView.beamIndex, 2);
    EXPECT_EQ(fromView.status, p.GetBeamStatus(2)->status);
    EXPECT_FLOAT_EQ(fromPing.tpuVertical, 0.5f);
    // One transducer position serves the whole ping: it equals the origin at beam 0 even though
    // the record is for beam 2.
    EXPECT_EQ(fromPing.transducerPosition[2], p.GetBeamOriginBelow(0).z);
    EXPECT_EQ(fromPing.launchAngleHorizontal, p.GetLaunchAzimuth(2));

    AttributeRow row;
    it.FillAttributeRow(v, 2, row);
    // The address of the attribute list is kept to notice a new layout: filling beam 3 has to
    // reuse the row as it stands.
    const auto* laidOut = row.attributes.data();
    std::int32_t sum = 0;
    for (const Attribute* a : it.GetEffectiveAttributes())
        sum += a->size;
    // Values lie packed: the row is as long as its attribute sizes together, without padding. A
    // double may therefore be unaligned, and GetLE reads it where a cast pointer could not.
    EXPECT_EQ(row.size, sum);
    EXPECT_EQ(row.attributes, it.GetEffectiveAttributes());
    EXPECT_EQ(Kve::GetLE<std::int32_t>(row.Value(AttrBeamIndex)), 2);
    // Eight bytes in is the second double, y; in the uncertainty below, four bytes in is the
    // vertical float.
    EXPECT_EQ(Kve::GetLE<double>(row.Value(AttrPositionValidated), 8),
              p.GetValidatedFootprintPosition(2).y);
    EXPECT_EQ(Kve::GetLE<float>(row.Value(AttrTPU), 4), p.GetVerticalTpu(2));
    EXPECT_EQ(*row.Value(AttrClassification), static_cast<std::uint8_t>(p.GetPingId()));
    it.FillAttributeRow(v, 3, row);
    EXPECT_EQ(row.attributes.data(), laidOut); // laid out once
    // A decoded ping leaves the extra attribute at its default.
    it.FillAttributeRow(p, 3, row);
    // The row still held the classification of the view's beam, so the fill has to put the default
    // back instead of skipping the attribute.
    ASSERT_NE(row.Value(AttrClassification), nullptr);
    EXPECT_EQ(
        std::vector<std::uint8_t>(row.Value(AttrClassification),
                                  row.Value(AttrClassification) + cat.At(AttrClassification).size),
        std::vector<std::uint8_t>(row.defaults.begin() + row.offsetOf[AttrClassification],
                                  row.defaults.begin() + row.offsetOf[AttrClassification] +
                                      cat.At(AttrClassification).size));
    // An option change lays the row out again.
    it.SetNodeInfo(true);
    it.FillAttributeRow(p, 3, row);
    EXPECT_GE(row.positionOf[AttrMotion], 0);
    // No uncertainty values: both fields are 0.
    it.SetOptions(true, true, true, false, {});
    CPing bare = p;
    // Cleared in a copy, so p keeps its values. Unlike the classification, an absent uncertainty
    // overwrites what the record held: the 5 becomes 0.
    bare.tpu.Clear();
    BeamRecord r;
    r.tpuHorizontal = 5;
    it.FillBeamRecord(bare, 0, r);
    EXPECT_EQ(r.tpuHorizontal, 0.0f);
}

TEST(PingIterator, WalksTheFilesOfACollectionInStartOrder)
{
    TempDir dir;
    const std::string a = dir.File("a.ywd"), b = dir.File("b.ywd");
    // The times run against the order of the list, so b must come out as file 0. The different
    // ping counts, 3 and 5, tell the two apart.
    WriteShifted(a, 60002 * 86400.0, 3);
    WriteShifted(b, 59998 * 86400.0, 5);
    YWDFileCollection c({a, b}, true, false, 1); // one open file at a time
    ASSERT_EQ(c.FileCount(), 2);
    PingIterator it(&c, nullptr);
    std::map<std::int32_t, int> perFile;
    LazyPing lazy;
    while (it.Next(lazy))
    {
        ASSERT_TRUE(lazy.LoadView());
        ++perFile[lazy.View()->GetFileIndex()];
        EXPECT_EQ(it.GetRecordInfo().fileIndex,
                  static_cast<std::uint32_t>(lazy.View()->GetFileIndex()));
    }
    EXPECT_EQ(perFile[0], 15); // b starts first: 5 pings x 3 transducers
    EXPECT_EQ(perFile[1], 9);
    EXPECT_EQ(c.TotalPingCount(), 24);
}

TEST(PingView, FollowsTheStoredPositionNotLaterNodeChanges)
{
    TempDir dir;
    const std::string path = dir.File("n.ywd");
    WriteNodeFile(path, 3);
    YWDFileCollection c(path, true, 100);
    PingIterator it(&c, nullptr);
    it.SetOptions(false, false, true, false, {});
    it.SetNodeInfo(true);
    LazyPing lazy;
    ASSERT_TRUE(it.Next(lazy));
    ASSERT_TRUE(it.Next(lazy));
    ASSERT_TRUE(lazy.LoadPing());
    ASSERT_TRUE(lazy.LoadView());
    ASSERT_NE(lazy.Ping()->GetNodeData(), nullptr);
    // View and ping hold the same node record, not two equal ones, so the change below is made to
    // the record of both.
    EXPECT_EQ(lazy.View()->GetNodeData(), lazy.Ping()->GetNodeData());
    const Position before = lazy.View()->GetReferencePosition2();
    EXPECT_EQ(lazy.Ping()->GetReferencePosition2(), before);
    lazy.Ping()->GetNodeData()->validatedPosition[0] += 250;
    // The view keeps its earlier answer, while the decoded ping works from the node record and
    // moves with the units added. Code that edits the node record must ask the ping for the new
    // position.
    EXPECT_EQ(lazy.View()->GetReferencePosition2(), before);
    EXPECT_NE(lazy.Ping()->GetReferencePosition2().x, before.x);
}

namespace
{

// Checks three things on one file: changed pings stay intact while held, copies are apart from
// them, and later passes see the file's bytes. Beam 7 is marked, so the options need at least 8
// beams.
void LentPingsKeepTheirChanges(const SyntheticOptions& options)
{
    SCOPED_TRACE(options.beams);
    TempDir dir;
    const std::string path = dir.File("s.ywd");
    const int pings = WriteSyntheticYwd(path, options);
    YWDFileCollection c(path, true, 100);
    PingIterator it(&c, &IProgress::Default());
    const StatusPair marker{0x12345678u, 0x9u};
    std::vector<std::shared_ptr<RawPingMemory>> held;
    std::vector<RawPingMemory> copies;
    std::vector<StatusPair> original;
    LazyPing lazy;
    while (it.Next(lazy))
    {
        ASSERT_TRUE(lazy.LoadView());
        // Saved before the marker overwrites it; the later passes compare against these.
        original.push_back(*lazy.View()->GetBeamStatus(7));
        lazy.View()->SetBeamStatus(7, marker);
        held.push_back(lazy.Raw());
        // Copied after the change, so the comparison below also shows that the marker itself
        // survives the reading of later pings.
        copies.push_back(*lazy.Raw());
    }
    ASSERT_EQ(held.size(), static_cast<std::size_t>(pings));
    for (std::size_t i = 0; i < held.size(); ++i)
    {
        ASSERT_EQ(held[i]->records.size(), copies[i].records.size());
        // Runs after the walk is over: had a later read reused the memory of a held ping, its
        // bytes would now differ from the copy.
        for (std::size_t k = 0; k < held[i]->records.size(); ++k)
            EXPECT_TRUE(
                std::ranges::equal(held[i]->records[k].Bytes(), copies[i].records[k].Bytes()))
                << i << "/" << k;
    }
    // A copy owns its bytes: a change through it leaves the ping alone.
    copies[0].records[0].Bytes()[0] ^= 1;
    EXPECT_NE(held[0]->records[0].Bytes()[0], copies[0].records[0].Bytes()[0]);
    // The first pass again stops halfway, so that the next starts over
    // inside the buffer it changed; the last lets the held pings go.
    for (int pass = 0; pass < 3; ++pass)
    {
        if (pass == 2)
            held.clear();
        it.Reset();
        const std::size_t stop = pass == 0 ? original.size() / 2 : original.size();
        std::size_t n = 0;
        for (; n < stop && it.Next(lazy); ++n)
        {
            ASSERT_TRUE(lazy.LoadView());
            EXPECT_EQ(*lazy.View()->GetBeamStatus(7), original[n]) << pass << "/" << n;
            // Marked again in each pass, so the next would meet the marker if it were served from
            // changed memory.
            lazy.View()->SetBeamStatus(7, marker);
        }
        EXPECT_EQ(n, stop);
    }
}

} // namespace

// Lazy pings lent from the read buffer: a held ping keeps its bytes, its
// changes included, while later ones are read; a second pass reads the
// file's bytes, never the changes of the first.
TEST(PingIterator, LentPingsKeepTheirChangesAndLaterPassesReadTheFile)
{
    // One read buffer holds all of the small file.
    for (const SyntheticOptions options : {SyntheticOptions{10, 16}, SyntheticOptions{40, 300}})
        LentPingsKeepTheirChanges(options);
}

// The iterator reuses the memory of pings its caller let go of: pings and
// raw records still held must keep their contents while later pings are
// read, and every ping must equal one decoded on its own from a copy of its
// records.
TEST(PingIterator, HeldPingsKeepTheirRecordsWhileLaterOnesReuseMemory)
{
    TempDir dir;
    const std::string path = dir.File("s.ywd");
    ASSERT_EQ(WriteSyntheticYwd(path, {10, 16}), 30);
    YWDFileCollection c(path, true, 100);
    PingIterator it(&c, &IProgress::Default());
    std::vector<std::shared_ptr<RawPingMemory>> held;
    std::vector<std::vector<std::vector<char>>> payloadsWhenRead;
    std::vector<CPing> decoded;
    LazyPing lazy;
    CPing reused;
    for (int n = 0;; ++n)
    {
        // Alternate the two ways of reading; keep every third raw ping.
        std::shared_ptr<RawPingMemory> raw;
        // With n % 2 for the way of reading and n % 3 for holding, both ways supply held pings: 0
        // through ReadNext, 3 through Next.
        if (n % 2 == 0)
        {
            std::int32_t s, t;
            if (!it.ReadNext(s, t, reused))
                break;
            raw = reused.raw;
            decoded.push_back(reused);
        }
        else
        {
            if (!it.Next(lazy))
                break;
            raw = lazy.Raw();
            ASSERT_TRUE(lazy.LoadPing());
            decoded.push_back(*lazy.Ping());
        }
        std::vector<std::vector<char>> payloads;
        for (const RawRecord& r : raw->records)
            payloads.emplace_back(r.Bytes().begin(), r.Bytes().end());
        if (n % 3 == 0)
        {
            held.push_back(raw);
            payloadsWhenRead.push_back(payloads);
        }
        // The copy owns its bytes, so decoding it does not depend on the iterator's reused memory
        // and gives an independent value to compare.
        auto copy = std::make_shared<RawPingMemory>(*raw);
        EXPECT_TRUE(CPing(copy, true) == decoded.back()) << "ping " << n;
    }
    EXPECT_EQ(decoded.size(), 30u);
    ASSERT_EQ(held.size(), payloadsWhenRead.size());
    for (std::size_t i = 0; i < held.size(); ++i)
    {
        ASSERT_EQ(held[i]->records.size(), payloadsWhenRead[i].size());
        for (std::size_t k = 0; k < held[i]->records.size(); ++k)
            EXPECT_TRUE(std::ranges::equal(held[i]->records[k].Bytes(), payloadsWhenRead[i][k]))
                << i << "/" << k;
    }
    // Strictly rising offsets mean that switching between the two ways of reading neither repeats
    // a ping nor goes back.
    for (std::size_t i = 1; i < decoded.size(); ++i)
        EXPECT_GT(decoded[i].GetRecordOffset(), decoded[i - 1].GetRecordOffset());
}

// A ping record cut short anywhere is an archive error, never a crash or a
// read past the payload; the whole record decodes as the generic reader does.
TEST(PingIterator, EveryTruncationOfAPingRecordIsAnArchiveError)
{
    CPing p = SyntheticPing(1, 1, 3, 7);
    std::vector<char> bytes;
    ASSERT_TRUE(Kve::SerializeToBytes(bytes, p, 0));
    CPing generic;
    ASSERT_TRUE(Kve::DeserializeFromBytes(generic, bytes));
    // Wraps a payload as a ping of one record. Each call makes new memory, so the footprints added
    // further down do not pile up from one length to the next.
    auto one = [](std::vector<char> payload, std::uint16_t type)
    {
        auto raw = std::make_shared<RawPingMemory>();
        RawRecord r;
        r.header.type = type;
        r.header.version = 7;
        r.payload = std::move(payload);
        raw->records.push_back(std::move(r));
        return raw;
    };
    const CPing whole(one(bytes, 19), true);
    EXPECT_TRUE(whole == generic);
    // Stops one byte short of the full length, which is valid and tested above; 0 covers the empty
    // payload.
    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_THROW(CPing(one(std::vector<char>(bytes.begin(), bytes.begin() + n), 19), true),
                     Kve::IArchiveException)
            << n;
    std::vector<char> footprints;
    ASSERT_TRUE(Kve::SerializeToBytes(footprints, p.rawFootprints, 0));
    // Here the ping is whole and just its companion is cut, so the error has to come from the
    // second record.
    for (std::size_t n = 0; n < footprints.size(); ++n)
    {
        auto raw = one(bytes, 19);
        RawRecord r;
        r.header.type = 20;
        r.payload.assign(footprints.begin(), footprints.begin() + n);
        raw->records.push_back(r);
        EXPECT_THROW(CPing(raw, true), Kve::IArchiveException) << n;
    }
}
