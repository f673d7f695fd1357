// Point-data files written and read back by their own readers: attribute
// streams counted while the file is written and after it is reopened,
// views of one ping memory that agree with each other and with the ping,
// and damaged counts refused with a message that says what is wrong.

#include "core/ByteVectorArchive.h"
#include "core/IArchive.h"
#include "core/LittleEndian.h"
#include "core/SerializeBytes.h"
#include "pointdata/IProgress.h"
#include "pointdata/tests/SyntheticYwd.h"
#include "pointdata/tests/TempDir.h"
#include "geometry/CSurveyLine.h"
#include "pointdata/ywd2/PingIterator.h"
#include "pointdata/ywd2/SpatialIndex.h"
#include "pointdata/ywd2/PingView.h"
#include "pointdata/ywd2/YWDFileCollection.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>

using namespace Kve::YWD2;
using namespace PointDataTest;
namespace GenBin2 = Kve::GenBin2;

namespace
{

// A ping carrying a value list of every attribute of the catalogue, each
// value list filled with bytes that depend on the ping and the attribute.
CPing PingWithEveryAttribute(int system, int transducer, int i, int beams)
{
    CPing p = SyntheticPing(system, transducer, i, beams);
    const auto& cat = AttributeCatalogue::Get();
    for (std::int32_t a = 0; a < AttributeCount; ++a)
        p.EnsureAttribute(cat.At(a));
    for (std::size_t k = 0; k < p.attributes.size(); ++k)
    {
        // The list is sized as beams times the byte size of one value and then filled byte by
        // byte. The pattern uses the ping number, the position of the list in the ping and the
        // byte position, cut to eight bits: ping 2, list 3, byte 4 gives 62 + 21 + 4 = 87. System
        // and transducer do not enter it, so pings with the same number carry the same attribute
        // bytes under each key.
        auto& list = p.attributes[k];
        list.values.resize(static_cast<std::size_t>(beams) * list.ValueSize());
        for (std::size_t b = 0; b < list.values.size(); ++b)
            list.values[b] = static_cast<unsigned char>(i * 31 + k * 7 + b);
    }
    return p;
}

struct AttributeCounts
{
    std::map<std::int32_t, std::int32_t> total;            // by catalogue index
    std::map<std::int32_t, std::int32_t> ofSystem2;        // owner (2, 1)
    std::vector<std::pair<std::uint32_t, GenBin2::StreamKey>> slots; // table slot, key
};

// Works on a file open for writing as well as on one open for reading, so the two results can be
// compared member by member. The slots keep the order in which the file lists its streams, and
// comparing them therefore compares that order too.
AttributeCounts CountAttributes(const YWDFile& f)
{
    AttributeCounts counts;
    const auto& cat = AttributeCatalogue::Get();
    for (std::int32_t a = 0; a < AttributeCount; ++a)
    {
        counts.total[a] = f.CountAttributeRecords(&cat.At(a));
        counts.ofSystem2[a] = f.CountAttributeRecords(&cat.At(a), 2, 1);
    }
    for (const AttributeStreamEntry* e : f.ListAttributeStreams())
        counts.slots.push_back({e->slot, {e->kind, static_cast<std::uint32_t>(e->systemId),
                                          static_cast<std::uint32_t>(e->transducerId)}});
    return counts;
}

// Wraps a serialised ping as the single record of a ping memory, as if it had been read from a
// file. The header size has to match the payload. The payload is copied, so a caller can go on
// changing its own bytes without touching the memory.
std::shared_ptr<RawPingMemory> MemoryOf(const std::vector<char>& payload)
{
    RawRecord record;
    record.header.type = 19;
    record.header.version = 7;
    record.header.size = static_cast<std::uint32_t>(payload.size());
    record.payload = payload;
    auto memory = std::make_shared<RawPingMemory>();
    memory->records.push_back(record);
    return memory;
}

// The text of the archive error a record's reader raises, or "" when it
// reads without one.
template <typename Record>
std::string ReadError(const std::vector<char>& bytes)
{
    // The code comes first in the returned text, followed by a space and the message, so a test
    // can check the code as a prefix and the wording by searching. Exceptions of other types are
    // not caught and fail the test that called.
    Record record;
    try
    {
        Kve::ByteVectorArchive ar(static_cast<const std::vector<char>&>(bytes));
        record.serialize_from(ar);
    }
    catch (const Kve::IArchiveException& e)
    {
        return std::to_string(e.code()) + " " + e.what();
    }
    return {};
}

// Comparing serialised bytes lets records of different types share one check, without an equality
// operator for each type.
std::vector<char> BytesOf(const Kve::ISerializable& record)
{
    std::vector<char> bytes;
    Kve::SerializeToBytes(bytes, record, 256);
    return bytes;
}

} // namespace

// Each record kind the file access layer writes, read back from the
// reopened file, serialises to the bytes of the record written.
TEST(PointDataRoundTrip, EveryRecordKindReadsBackEqual)
{
    TempDir dir;
    const std::string path = dir.File("records.ywd");
    MetaData meta;
    meta.configuration.projectName = "Records";
    meta.configuration.AddVehicle("Boat");
    CSystem system;
    system.systemId = 4;
    system.systemType = 2;
    system.name = "Multibeam";
    CTransducer transducer;
    transducer.systemId = 4;
    transducer.transducerId = 1;
    transducer.nodeId = 2;
    system.AddTransducer(transducer);
    meta.systems.push_back(system);
    SystemExtentsContainer extents;
    SystemExtents e(4, 1);
    e.rawBox = {1, 2, -3, 4, 5, 0};
    e.rawCount = 17;
    extents.extents.push_back(e);
    CSurveyLine line("lines.bfz", "Line 7", CSurveyLine::KindRoute, 7, 3);
    line.AppendPoint(0, 0, 0, 0, 1, 2);
    line.AppendPoint(100, 50, -2, 0, 3, 4);
    line.AppendPoint(150, 50, -2, 0, 5, 6);
    CYWDCoverageContainer coverage;
    coverage.outlines[4][1] = {{0, 0}, {10, 0}, {10, 10}};
    // The pairs of i % 17 and i % 13 repeat only after 17 * 13 = 221 steps, so the 200 points all
    // lie at different places. The index is finalised before it is written and compared.
    SpatialIndex index;
    for (std::uint32_t i = 0; i < 200; ++i)
        index.AddPoint(i % 17 * 3.5, i % 13 * 2.5, {4, 1, i * 40});
    index.Finalize();
    CKVETime start, end;
    start.SetFromTotalSeconds(60000 * 86400.0);
    end.SetFromTotalSeconds(60000 * 86400.0 + 600);
    // The second comment text ends in the single byte 0xB0, which is not valid UTF-8 on its own.
    // Text must therefore come back byte for byte, without a conversion on the way.
    const std::vector<CHistoryItem> history = {CHistoryItem(1, start, end, "surveyor", "line 7"),
                                               CHistoryItem(3, end, end, "editor", "cleaned \xB0")};
    std::vector<CFixData> fixes;
    std::vector<CYWDNodeData> nodes;
    for (int i = 0; i < 4; ++i)
    {
        fixes.emplace_back(10 + i, start.TotalSeconds() + i);
        CYWDNodeData n;
        n.time.SetFromTotalSeconds(start.TotalSeconds() + i);
        n.validatedPosition[0] = n.rawPosition[0] = 1000 + i;
        n.tideCm = static_cast<std::int16_t>(i * 5);
        n.status = 0x40000; // the reader sets the valid bit of a record without a reject bit
        nodes.push_back(n);
    }
    {
        // The writer lives in its own block and is closed at the end of it, so everything read
        // below comes from the finished file and not from the state of the object that wrote it.
        YWDFile f;
        ASSERT_TRUE(f.Open(path, YWDFile::Create));
        ASSERT_TRUE(f.WriteMetaData(meta));
        ASSERT_TRUE(f.WriteExtents(extents));
        ASSERT_TRUE(f.WriteSurveyLine(line));
        ASSERT_TRUE(f.WriteCoverage(coverage));
        ASSERT_TRUE(f.WriteSpatialIndex(index));
        for (const CHistoryItem& item : history)
            ASSERT_TRUE(f.AppendHistoryItem(item));
        // Fixes and node records are appended in turn, so the records of both kinds alternate in
        // the file. Both vectors were filled by the same loop and have the same length, which
        // makes the shared index valid.
        for (std::size_t i = 0; i < fixes.size(); ++i)
        {
            ASSERT_TRUE(f.AppendFix(fixes[i]));
            ASSERT_TRUE(f.AppendNodeData(2, -1, nodes[i]));
        }
        f.Close();
    }
    YWDFile f;
    ASSERT_TRUE(f.Open(path, YWDFile::ReadOnly));
    MetaData metaBack;
    SystemExtentsContainer extentsBack;
    CSurveyLine lineBack;
    CYWDCoverageContainer coverageBack;
    SpatialIndex indexBack;
    CHistory historyBack;
    // The range readers deliver the first and the last record. The two middle ones of each kind
    // are covered by the record counts at the end of the test.
    CFixData firstFix, lastFix;
    CYWDNodeData firstNode, lastNode;
    ASSERT_TRUE(f.ReadMetaData(metaBack));
    ASSERT_TRUE(f.ReadExtents(extentsBack));
    ASSERT_TRUE(f.ReadSurveyLine(lineBack));
    ASSERT_TRUE(f.ReadCoverage(coverageBack));
    ASSERT_TRUE(f.ReadSpatialIndex(indexBack));
    ASSERT_TRUE(f.ReadHistory(historyBack));
    ASSERT_TRUE(f.ReadFixRange(firstFix, lastFix));
    ASSERT_TRUE(f.ReadNodeRange(2, firstNode, lastNode));
    const std::pair<const Kve::ISerializable*, const Kve::ISerializable*> pairs[] = {
        {&meta, &metaBack},          {&extents, &extentsBack},   {&line, &lineBack},
        {&coverage, &coverageBack},  {&index, &indexBack},       {&fixes.front(), &firstFix},
        {&fixes.back(), &lastFix},   {&nodes.front(), &firstNode}, {&nodes.back(), &lastNode}};
    for (std::size_t i = 0; i < std::size(pairs); ++i)
    {
        const std::vector<char> a = BytesOf(*pairs[i].first), b = BytesOf(*pairs[i].second);
        // The form with four iterators stops at the shorter range, so records of different length
        // can be compared too. If one is the beginning of the other, the reported position is the
        // length of the shorter one.
        const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
        EXPECT_EQ(a, b) << "record " << i << " first difference at byte " << (at.first - a.begin());
    }
    // The sizes are asserted first because the loop indexes the history read back with positions
    // of the written one.
    ASSERT_EQ(historyBack.items.size(), history.size());
    for (std::size_t i = 0; i < history.size(); ++i)
        EXPECT_EQ(BytesOf(history[i]), BytesOf(historyBack.items[i])) << "history " << i;
    EXPECT_EQ(f.CountRecords(2000, -1, -1), 4);
    EXPECT_EQ(f.CountRecords(2005, 2, -1), 4);
}

TEST(PointDataRoundTrip, EveryAttributeIsCountedWhileWritingAndAfterReopening)
{
    TempDir dir;
    const std::string path = dir.File("attributes.ywd");
    // Two transducers share system 1 and one belongs to system 2. A count for owner (2, 1) must
    // then find a third of the records: 5 of 15 with five pings per key.
    const std::pair<int, int> keys[] = {{1, 1}, {1, 2}, {2, 1}};
    constexpr int kPings = 5;
    constexpr int kBeams = 6;
    const auto& cat = AttributeCatalogue::Get();
    AttributeCounts whileWriting;
    {
        YWDFile f;
        ASSERT_TRUE(f.Open(path, YWDFile::Create));
        // Streams the file numbers before the attribute streams.
        MetaData meta;
        meta.configuration.projectName = "Attributes";
        ASSERT_TRUE(f.WriteMetaData(meta));
        CKVETime t;
        t.SetFromTotalSeconds(60000 * 86400.0);
        ASSERT_TRUE(f.AppendHistoryItem(CHistoryItem(1, t, t, "u", "c")));
        ASSERT_TRUE(f.AppendFix(CFixData(1, t.TotalSeconds())));
        for (int i = 0; i < kPings; ++i)
            for (auto [system, transducer] : keys)
            {
                const CPing p = PingWithEveryAttribute(system, transducer, i, kBeams);
                for (std::uint32_t part = 0; part <= 4; ++part)
                    ASSERT_TRUE(f.AppendPingPart(system, transducer, p, part)) << part;
            }
        // Counted before Close, while the file is still open for writing. The counts must already
        // include each part appended so far.
        whileWriting = CountAttributes(f);
        // Each entry of the table names the stream the file holds for it.
        ASSERT_EQ(whileWriting.slots.size(), std::size_t{AttributeCount} * 3);
        for (const auto& [slot, key] : whileWriting.slots)
        {
            const GenBin2::StreamEntry* stream = f.RecordFile().FindStream(key);
            ASSERT_NE(stream, nullptr);
            EXPECT_EQ(stream->slot, slot) << key.part1;
        }
        f.Close();
    }
    for (std::int32_t a = 0; a < AttributeCount; ++a)
    {
        EXPECT_EQ(whileWriting.total[a], kPings * 3) << cat.At(a).name;
        EXPECT_EQ(whileWriting.ofSystem2[a], kPings) << cat.At(a).name;
    }

    YWDFile back;
    ASSERT_TRUE(back.Open(path, YWDFile::ReadOnly));
    const AttributeCounts afterReopening = CountAttributes(back);
    EXPECT_EQ(afterReopening.total, whileWriting.total);
    EXPECT_EQ(afterReopening.ofSystem2, whileWriting.ofSystem2);
    // Equal slots mean that reopening gives each attribute stream the same number and the same
    // place in the listing as during writing.
    EXPECT_EQ(afterReopening.slots, whileWriting.slots);
    back.Close();

    // Every value of every attribute reads back as written, through the
    // decoded ping and through the view.
    std::vector<const Attribute*> all;
    for (std::int32_t a = 0; a < AttributeCount; ++a)
        all.push_back(&cat.At(a));
    YWDFileCollection c(path, true, 100);
    PingIterator it(&c, &IProgress::Default());
    it.SetOptions(true, true, true, true, all);
    LazyPing lazy;
    int n = 0;
    while (it.Next(lazy))
    {
        ASSERT_TRUE(lazy.LoadPing());
        ASSERT_TRUE(lazy.LoadView());
        const CPing& p = *lazy.Ping();
        // The expected ping is rebuilt from the keys and the id of the ping just read, so the
        // check does not depend on the order in which the iterator delivers the three keys. It
        // relies on the ping id being the number the ping was generated from.
        const CPing expected = PingWithEveryAttribute(p.GetSystemKey(), p.GetTransducerKey(),
                                                      static_cast<int>(p.GetPingId()), kBeams);
        EXPECT_TRUE(p == expected) << n;
        EXPECT_EQ(p.tpu, expected.tpu);
        EXPECT_EQ(p.launchAngles.angles, expected.launchAngles.angles);
        EXPECT_EQ(p.rawFootprints, expected.rawFootprints);
        for (std::int32_t a = 0; a < AttributeCount; ++a)
        {
            // Lists are looked up by catalogue index through the layout table of each ping, since
            // the position of a list in the ping need not be its catalogue index.
            const auto at = [](const CPing& ping, std::int32_t index) {
                return ping.attributes[static_cast<std::size_t>(
                    ping.attributeLayout.listByIndex[static_cast<std::size_t>(index)])];
            };
            EXPECT_EQ(at(p, a).values, at(expected, a).values) << cat.At(a).name;
        }
        ++n;
    }
    // Without this count a loop that ended early, or never ran, would pass: 5 pings times 3 keys
    // makes 15.
    EXPECT_EQ(n, kPings * 3);
}

TEST(PointDataRoundTrip, EveryViewOfOnePingSeesOneStatus)
{
    CPing p = SyntheticPing(1, 1, 3, 5);
    std::vector<char> bytes;
    Kve::SerializeToBytes(bytes, p, 1024);
    const auto memory = MemoryOf(bytes);
    PingView a(memory);
    PingView b(memory);
    // The first status is copied, to show later that the write changed it. The second is kept as a
    // pointer across the writes through the other view, so the views must change the shared words
    // in place and not move them.
    const StatusPair before = *b.GetBeamStatus(0); // b has handed out the words
    const StatusPair* held = b.GetBeamStatus(1);

    const StatusPair set{0x40000 | 0x200000, 9};
    a.SetBeamStatus(0, set);
    EXPECT_EQ(*b.GetBeamStatus(0), set);
    EXPECT_EQ(*PingView(memory).GetBeamStatus(0), set);
    EXPECT_NE(before, set);

    StatusMask mask;
    mask.status = 0x400000;
    mask.statusMask = 0x400000;
    a.ApplyStatusMaskToAll(mask);
    for (std::int32_t i = 0; i < a.GetBeamCount(); ++i)
    {
        EXPECT_EQ(*b.GetBeamStatus(i), *a.GetBeamStatus(i)) << i;
        EXPECT_TRUE(b.GetBeamStatus(i)->status & 0x400000) << i;
    }
    EXPECT_TRUE(held->status & 0x400000) << "a status handed out earlier follows too";

    // A height beyond the 16-bit centimetre range changes the resolution
    // bits of the beam's status word.
    a.SetBeamOffset(2, 0, 0, 400.0, true);
    EXPECT_EQ(*b.GetBeamStatus(2), *a.GetBeamStatus(2));
    EXPECT_EQ(b.GetValidatedOffset(2).z, a.GetValidatedOffset(2).z);

    // A ping decoded from the memory agrees.
    CPing decoded(memory, true);
    // This ping is decoded after all the changes above, so it agrees only if the views wrote them
    // through to the shared memory.
    for (std::int32_t i = 0; i < a.GetBeamCount(); ++i)
        EXPECT_EQ(*decoded.GetBeamStatus(i), *b.GetBeamStatus(i)) << i;
}

TEST(PointDataRoundTrip, FootprintInformationWithoutLevelsLoadsAsPingAndAsView)
{
    CPing p = SyntheticPing(1, 1, 4, 3);
    // With no beam origins and an empty footprint block, the level count sits at a known place,
    // byte 100, and no level data follows it that a changed count could misread.
    p.beamOrigins.clear();
    p.footprintInfo.Clear();
    std::vector<char> bytes;
    Kve::SerializeToBytes(bytes, p, 1024);
    constexpr std::size_t kLevelCount = 99 + 1; // after the version byte of the block
    // Zero is the regular empty form, and the negative counts must read the same way, with no
    // levels. INT_MIN is included because its negation does not fit in 32 bits.
    for (std::int32_t count : {0, -1, -7, INT_MIN})
    {
        std::vector<char> damaged = bytes;
        std::memcpy(damaged.data() + kLevelCount, &count, 4);
        const auto memory = MemoryOf(damaged);
        CPing ping(memory, true);
        EXPECT_EQ(ping.GetBeamCount(), 3) << count;
        const PingView view(memory);
        // The ping and the view each read the block themselves. Three beams in both show that
        // neither lost its place after the damaged count, and the loop below needs them to be
        // there.
        ASSERT_EQ(view.GetBeamCount(), 3) << count;
        for (std::int32_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(view.GetValidatedOffset(i), ping.GetValidatedOffset(i)) << count;
            EXPECT_EQ(*view.GetBeamStatus(i), *ping.GetBeamStatus(i)) << count;
        }
    }
}

TEST(PointDataRoundTrip, NegativeCountsAreToldApartFromVersionRefusals)
{
    // Launch angles: version, time, ping id, i16 count.
    LaunchAngles angles;
    // The version takes one byte, and time and ping id together twelve, so the 16-bit count starts
    // at byte 13. Two angles give a regular record, of which one field at a time is then damaged.
    angles.angles.resize(2);
    std::vector<char> bytes;
    Kve::SerializeToBytes(bytes, angles, 64);
    std::vector<char> negative = bytes;
    const std::int16_t minusOne = -1;
    std::memcpy(negative.data() + 13, &minusOne, 2);
    std::vector<char> version = bytes;
    version[0] = 2;
    EXPECT_NE(ReadError<LaunchAngles>(negative).find("negative count -1"), std::string::npos)
        << ReadError<LaunchAngles>(negative);
    EXPECT_EQ(ReadError<LaunchAngles>(version).find("negative"), std::string::npos);
    // Searching backwards from position 0 matches at the start only, so this tests that the text
    // begins with code 7.
    EXPECT_EQ(ReadError<LaunchAngles>(negative).rfind("7 ", 0), 0u) << "still refused as unreadable";

    // Uncertainty values: version, ping id, time, i32 count.
    CTpuContainer tpu;
    // The byte vector is used again for each record. The offsets below count from its start, so
    // each serialisation has to replace the earlier content instead of adding to it.
    tpu.horizontal = tpu.vertical = {0.5f};
    Kve::SerializeToBytes(bytes, tpu, 64);
    negative = bytes;
    const std::int32_t minusFive = -5;
    std::memcpy(negative.data() + 13, &minusFive, 4);
    EXPECT_NE(ReadError<CTpuContainer>(negative).find("negative count -5"), std::string::npos)
        << ReadError<CTpuContainer>(negative);

    // Beams of a ping: the count after the empty footprint information and
    // the uncertainty input.
    CPing ping;
    Kve::SerializeToBytes(bytes, ping, 256);
    negative = bytes;
    // The count lies at byte 99 + 5 + 16 = 120. The 5 are the version byte and the 32-bit level
    // count of the empty footprint block, and the 16 are the uncertainty input.
    std::memcpy(negative.data() + 99 + 5 + 16, &minusFive, 4);
    EXPECT_NE(ReadError<CPing>(negative).find("negative count -5"), std::string::npos)
        << ReadError<CPing>(negative);
    version = bytes;
    version[0] = 8;
    EXPECT_EQ(ReadError<CPing>(version).find("negative"), std::string::npos);
}
