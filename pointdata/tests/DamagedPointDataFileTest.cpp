// Damaged point-data files. Two levels:
// - every record kind of a good file (meta data, extents, history, coverage,
//   spatial index, fixes, nodes, pings and their companions, attribute
//   values) and the legacy point records, mutated and decoded through the
//   format descriptor, as pings and as ping views;
// - whole files, mutated and read through the file collection, the ping
//   iterator (pings and views), the reference position iterator and every
//   summary read of the file.
// Decoders report damage with the archive's exception (views with their
// range error); nothing else may escape, nothing may crash or allocate for
// counts the bytes do not hold, and no reader writes the file.

#include "core/IArchive.h"
#include "core/SerializeBytes.h"
#include "core/tests/MutationSupport.h"
#include "pointdata/IProgress.h"
#include "pointdata/genbin2/CFileIterator.h"
#include "pointdata/tests/SyntheticYwd.h"
#include "pointdata/tests/TempDir.h"
#include "pointdata/ywd2/AttributeContainer.h"
#include "pointdata/ywd2/FileFormat.h"
#include "pointdata/ywd2/LegacyPointRecords.h"
#include "pointdata/ywd2/PingIterator.h"
#include "pointdata/ywd2/PingView.h"
#include "pointdata/ywd2/RefPositionIterator.h"
#include "pointdata/ywd2/SpatialIndex.h"
#include "pointdata/ywd2/YWDFileCollection.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

using namespace Kve::YWD2;
using namespace PointDataTest;

namespace
{

struct StoredRecord
{
    std::uint16_t type = 0;
    std::uint8_t version = 0;
    std::uint32_t part1 = 0;
    std::vector<char> payload;
};

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg())), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void Spit(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The synthetic file with a spatial index added.
void WriteGoodFile(const std::string& path)
{
    ASSERT_GT(WriteSyntheticYwd(path, {3, 6}), 0);
    YWDFile f;
    ASSERT_TRUE(f.Open(path, YWDFile::Append));
    SpatialIndex index;
    {
        YWDFileCollection c(path, true, 100);
        PingIterator it(&c, &IProgress::Default());
        CPing p;
        while (it.Next(p))
            index.AddPing(p.GetSystemKey(), p.GetTransducerKey(), p.GetRecordOffset(), p);
    }
    index.Finalize();
    ASSERT_TRUE(f.WriteSpatialIndex(index));
}

// The first two records of each type in the file.
std::vector<StoredRecord> SampleRecords(const std::string& path)
{
    std::vector<StoredRecord> out;
    std::map<std::uint16_t, int> perType;
    YWDFile f;
    EXPECT_TRUE(f.Open(path, YWDFile::ReadOnly));
    Kve::GenBin2::FileList list(&f.RecordFile());
    Kve::GenBin2::CFileIteratorAll all(&list);
    while (all.Next())
    {
        const auto& h = all.Header();
        const auto* e = f.RecordFile().FindStreamBySlot(h.slot);
        if (h.slot == 0 || !e || h.type < 11 || h.type > 23 || perType[h.type]++ >= 2 || !all.ReadPayload())
        {
            all.SkipPayload();
            continue;
        }
        out.push_back({h.type, h.version, e->key.part1, all.Payload()});
    }
    return out;
}

// Decodes a payload as its type; only the archive's error may escape.
void Decode(const FileFormat& format, const StoredRecord& r, std::uint16_t version)
{
    Json::Value meta;
    try
    {
        if (r.type == 23)
        {
            AttributeContainer values;
            values.attribute = &AttributeCatalogue::Get().At(AttrClassification);
            format.DecodeRecord(&values, r.type, version, r.payload, meta);
            return;
        }
        void* object = format.CreateRecord(r.type);
        ASSERT_NE(object, nullptr) << r.type;
        try
        {
            format.DecodeRecord(object, r.type, version, r.payload, meta);
        }
        catch (...)
        {
            format.DeleteRecord(r.type, object);
            throw;
        }
        format.DeleteRecord(r.type, object);
        (void)format.DescribeRecord(r.type, version, r.payload, meta);
    }
    catch (const Kve::IArchiveException&)
    {
    }
    catch (const std::exception& e)
    {
        ADD_FAILURE() << "type " << r.type << " version " << version << ": " << e.what();
    }
}

// Every getter of a ping interface for every beam it claims.
void TouchPing(const IPing& p)
{
    (void)p.GetPingId(), (void)p.GetPingNumber(), (void)p.GetTimeSeconds(), (void)p.GetWord1();
    (void)p.GetWord2(), (void)p.GetValue1(), (void)p.GetTide(), (void)p.GetTpuInput();
    (void)p.GetReferencePosition1(), (void)p.GetReferencePosition2();
    (void)p.HasTpu(), (void)p.HasLaunchAngles(), (void)p.GetMeanDepth(1);
    std::uint32_t status = 0;
    p.GetStatus(status);
    for (std::int32_t i = 0; i < p.GetBeamCount(); ++i)
    {
        (void)p.GetBeamId(i), (void)p.GetBeamStatus(i), (void)p.GetBeamQuality(i);
        (void)p.GetBeamIntensity(i), (void)p.GetTravelTime(i), (void)p.GetRawOffset(i);
        (void)p.GetValidatedOffset(i), (void)p.GetBeamOrigin1(i), (void)p.GetBeamOrigin2(i);
        (void)p.GetBeamOriginBelow(i), (void)p.GetRawFootprintPosition(i);
        (void)p.GetValidatedFootprintPosition(i);
        if (p.HasTpu())
            (void)p.GetHorizontalTpu(i), (void)p.GetVerticalTpu(i);
        if (p.HasLaunchAngles())
            (void)p.GetLaunchAzimuth(i), (void)p.GetLaunchDepression(i);
    }
}

// A ping's records (ping, uncertainties, raw footprints, launch angles,
// attribute values) as the iterator hands them over: as a view and as a
// decoded ping.
void ReadRawPing(const std::vector<StoredRecord>& records)
{
    auto memory = std::make_shared<RawPingMemory>();
    for (const StoredRecord& r : records)
    {
        RawRecord raw;
        raw.header.type = r.type;
        raw.header.version = r.version;
        raw.header.size = static_cast<std::uint32_t>(r.payload.size());
        raw.payload = r.payload;
        memory->records.push_back(raw);
    }
    try
    {
        PingView view(memory);
        TouchPing(view);
        for (std::int32_t i = 0; i < view.GetBeamCount(); ++i)
            (void)view.AttributeValue(AttrClassification, i);
    }
    catch (const Kve::View::memory_range_error&)
    {
    }
    catch (const std::exception& e)
    {
        ADD_FAILURE() << "view: " << e.what();
    }
    try
    {
        CPing ping(memory, true);
        TouchPing(ping);
    }
    catch (const Kve::IArchiveException&)
    {
    }
    catch (const std::exception& e)
    {
        ADD_FAILURE() << "ping: " << e.what();
    }
}

// Everything a program reads of a point-data file. Reads of single records
// report damage with the archive's error; nothing else may escape.
template <typename F> void Guard(const char* what, F f)
{
    try
    {
        f();
    }
    catch (const Kve::IArchiveException&)
    {
    }
    catch (const std::exception& e)
    {
        ADD_FAILURE() << what << ": " << e.what();
    }
}

// Answers the number of pings delivered.
int ReadWholeFile(const std::string& path, bool mapped = false)
{
    int pings = 0;
    Guard("file",
          [&]
          {
              YWDFile f(mapped);
              if (!f.Open(path, YWDFile::ReadOnly))
                  return;
              MetaData meta;
              const bool hasMeta = f.ReadMetaData(meta);
              Guard("extents", [&] { SystemExtentsContainer e; f.ReadExtents(e); });
              Guard("coverage", [&] { CYWDCoverageContainer c; f.ReadCoverage(c); });
              Guard("index", [&] { SpatialIndex s; f.ReadSpatialIndex(s); });
              Guard("history", [&] { CHistory h; f.ReadHistory(h); });
              Guard("times", [&] { CKVETime a, b; f.GetRecordingTimes(a, b); f.GetNodeTimeSpan(a, b); });
              Guard("nodes", [&] { CYWDNodeData a, b; f.ReadFirstNodeRange(a, b); });
              (void)f.ListPingStreams();
              (void)f.CountRecords(2010, -1, -1);
              if (hasMeta)
                  for (const CSystem& s : meta.systems)
                      if (!s.transducers.empty())
                          Guard("extended", [&] { f.LacksExtendedPingData(s); });
          });
    Guard("collection",
          [&]
          {
              YWDFileCollection c(path, true, 100);
              c.LoadAllExtents();
              c.LoadAllCoverages();
              c.LoadAllSpatialIndexes();
              (void)c.TotalPingCount();
              PingIterator it(&c, &IProgress::Default());
              it.SetOptions(true, true, true, true, {&AttributeCatalogue::Get().At(AttrClassification)});
              LazyPing lazy;
              for (int n = 0; n < 200 && it.Next(lazy); ++n)
              {
                  ++pings;
                  if (lazy.LoadPing())
                      TouchPing(*lazy.Ping());
                  if (lazy.LoadView())
                      TouchPing(*lazy.View());
              }
              RefPositionIterator refs(&c, {}, false);
              refs.Reset();
              CYWDNodeData node;
              for (int n = 0; n < 200 && refs.Next(node); ++n)
              {
              }
          });
    return pings;
}

} // namespace

TEST(DamagedPointDataFile, EveryRecordKindDecodesSafelyWhenDamaged)
{
    TempDir dir;
    const std::string path = dir.File("good.ywd");
    WriteGoodFile(path);
    std::vector<StoredRecord> records = SampleRecords(path);
    std::map<std::uint16_t, int> types;
    for (const auto& r : records)
        ++types[r.type];
    for (std::uint16_t t = 11; t <= 23; ++t)
    {
        if (t != 16) // no survey line in the synthetic file
        {
            EXPECT_TRUE(types.count(t)) << "no record of type " << t;
        }
    }
    // Legacy point records, both versions.
    {
        CTransducerData t;
        t.time = 5e9;
        t.systemId = 2;
        std::vector<char> bytes;
        Kve::SerializeToBytes(bytes, t, 64);
        records.push_back({100, 2, 0, bytes});
        CPointData p;
        p.status = 7;
        Kve::SerializeToBytes(bytes, p, 64);
        records.push_back({101, 2, 0, bytes});
        std::vector<char> v1(1 + 3 + 16 + 8 + 8 * 3 + 4, 0);
        v1[0] = 1;
        v1[4] = 1;
        records.push_back({100, 1, 0, v1});
        v1.resize(1 + 3 + 16 + 4 + 4 + 4 + 8 * 9 + 4, 0);
        records.push_back({101, 1, 0, v1});
    }

    FileFormat format;
    KveTest::Mutator mutate(9);
    KveTest::AllocationGuard guard;
    for (int i = 0; i < 6000; ++i)
    {
        SCOPED_TRACE(i);
        StoredRecord r = records[static_cast<std::size_t>(i) % records.size()];
        const std::string damaged = mutate.Mutate({r.payload.begin(), r.payload.end()});
        r.payload.assign(damaged.begin(), damaged.end());
        // Now and then a record version the file does not hold.
        const std::uint16_t version = i % 7 == 0 ? static_cast<std::uint16_t>(mutate.Below(12)) : r.version;
        guard.Reset();
        if (r.type == 100 || r.type == 101)
        {
            try
            {
                if (r.type == 100)
                {
                    CTransducerData t;
                    Kve::DeserializeFromBytes(t, r.payload);
                }
                else
                {
                    CPointData p;
                    Kve::DeserializeFromBytes(p, r.payload);
                }
            }
            catch (const Kve::IArchiveException&)
            {
            }
        }
        else
        {
            Decode(format, r, version);
        }
        if (r.type >= 19 && r.type <= 23)
        {
            // the damaged record among its ping's good companions
            std::vector<StoredRecord> ping;
            for (const auto& other : records)
                if (other.type >= 19 && other.type <= 23 && other.type != r.type &&
                    std::none_of(ping.begin(), ping.end(), [&](const StoredRecord& p) { return p.type == other.type; }))
                    ping.push_back(other);
            r.version = static_cast<std::uint8_t>(version);
            ping.insert(ping.begin() + (r.type == 19 ? 0 : static_cast<std::ptrdiff_t>(ping.size())), r);
            ReadRawPing(ping);
        }
        EXPECT_LE(guard.Largest(), KveTest::AllocationLimit(damaged.size()));
        if (HasFailure())
            break;
    }
}

TEST(DamagedPointDataFile, WholeFilesAreRefusedOrReadSafelyAndNeverWritten)
{
    TempDir dir;
    const std::string goodPath = dir.File("good.ywd");
    WriteGoodFile(goodPath);
    const std::string good = Slurp(goodPath);
    const std::size_t recordsAt = 14620;
    ASSERT_GT(good.size(), recordsAt);
    const std::string path = dir.File("damaged.ywd");
    // Where the ping records and their companions lie: half of the edits go
    // there, the others anywhere after the index (meta data, summaries).
    std::vector<std::pair<std::size_t, std::size_t>> pingRecords;
    {
        YWDFile f;
        ASSERT_TRUE(f.Open(goodPath, YWDFile::ReadOnly));
        Kve::GenBin2::FileList list(&f.RecordFile());
        Kve::GenBin2::CFileIteratorAll all(&list);
        while (all.Next())
        {
            if (all.Header().type >= 19 && all.Header().type <= 23)
                pingRecords.emplace_back(all.Offset(), 20 + all.Header().size);
            all.SkipPayload();
        }
    }
    ASSERT_GT(pingRecords.size(), 20u);
    ASSERT_GT(ReadWholeFile(goodPath), 0);
    KveTest::Mutator mutate(2010);
    KveTest::AllocationGuard guard;
    int read = 0;
    for (int i = 0; i < 500; ++i)
    {
        SCOPED_TRACE(i);
        // Mostly the records after the index, where the decoders are fed.
        std::string damaged = good;
        for (int k = 0; k < 1 + i % 4; ++k)
        {
            std::size_t at = recordsAt + static_cast<std::size_t>(mutate.Below(static_cast<int>(damaged.size() - recordsAt)));
            if (i % 2)
            {
                const auto& [offset, size] = pingRecords[static_cast<std::size_t>(mutate.Below(static_cast<int>(pingRecords.size())))];
                at = offset + static_cast<std::size_t>(mutate.Below(static_cast<int>(size)));
            }
            const std::size_t n = std::min<std::size_t>(64, damaged.size() > at ? damaged.size() - at : 0);
            std::string edited = mutate.Mutate(damaged.substr(at, n));
            // Edits inside the pings keep the records in place, so that the
            // file still opens and its readers meet the damage.
            if (i % 2)
                edited.resize(n, '\0');
            damaged.replace(at, n, edited);
        }
        if (i % 10 == 0)
            damaged.resize(recordsAt + static_cast<std::size_t>(mutate.Below(static_cast<int>(good.size() - recordsAt))));
        Spit(path, damaged);
        guard.Reset();
        read += ReadWholeFile(path, i % 3 == 0) > 0;
        EXPECT_LE(guard.Largest(), KveTest::AllocationLimit(damaged.size()));
        EXPECT_TRUE(Slurp(path) == damaged) << "a reader wrote the file";
        if (HasFailure())
            break;
    }
    EXPECT_GT(read, 150); // damaged pings leave the others readable
}

TEST(DamagedPointDataFile, AppendingToADamagedFileKeepsThePingRecords)
{
    // A program that opens a damaged file to append history, a spatial index
    // or new meta data must not write into the ping records it holds.
    TempDir dir;
    const std::string goodPath = dir.File("good.ywd");
    WriteGoodFile(goodPath);
    const std::string good = Slurp(goodPath);
    std::vector<std::pair<std::size_t, std::size_t>> pingPayloads;
    {
        YWDFile f;
        ASSERT_TRUE(f.Open(goodPath, YWDFile::ReadOnly));
        Kve::GenBin2::FileList list(&f.RecordFile());
        Kve::GenBin2::CFileIteratorAll all(&list);
        while (all.Next())
        {
            if (all.Header().type >= 19 && all.Header().type <= 23)
                pingPayloads.emplace_back(all.Offset() + 20, all.Header().size);
            all.SkipPayload();
        }
    }
    const std::string path = dir.File("append.ywd");
    KveTest::Mutator mutate(1010);
    int appended = 0;
    for (int i = 0; i < 300; ++i)
    {
        SCOPED_TRACE(i);
        // Length-kept edits of the index entries and of the record headers and
        // links; the ping payloads keep their place.
        std::string damaged = good;
        if (i % 3 == 2)
        {
            // a stream's first or last record moved onto a ping record or
            // into its payload (entries of 56 bytes from 284: first +16, last +20)
            const auto& [payload, size] = pingPayloads[static_cast<std::size_t>(mutate.Below(static_cast<int>(pingPayloads.size())))];
            const std::uint32_t target = static_cast<std::uint32_t>(mutate.Below(2) ? payload - 20 : payload + size / 2);
            const std::size_t field = 284 + 56 * static_cast<std::size_t>(mutate.Below(8)) + (mutate.Below(2) ? 16 : 20);
            for (int b = 0; b < 4; ++b)
                damaged[field + static_cast<std::size_t>(b)] = static_cast<char>(target >> (8 * b));
        }
        for (int k = 0; k < (i % 3 == 2 ? 0 : 1 + i % 3); ++k)
        {
            const std::size_t at = i % 2 ? 256 + 20 + 8 + static_cast<std::size_t>(mutate.Below(24 * 40))
                                         : 14620 + static_cast<std::size_t>(mutate.Below(static_cast<int>(good.size() - 14620 - 8)));
            std::string edited = mutate.Mutate(damaged.substr(at, 8));
            edited.resize(8, '\0');
            damaged.replace(at, 8, edited);
        }
        // the edits themselves may have hit a ping payload: that is the baseline
        Spit(path, damaged);
        Guard("append",
              [&]
              {
                  YWDFile f;
                  if (!f.Open(path, YWDFile::Append))
                      return;
                  ++appended;
                  CKVETime t;
                  t.SetFromTotalSeconds(60000 * 86400.0);
                  f.AppendHistoryItem(CHistoryItem(2, t, t, "u", "append"));
                  CHistory h;
                  f.ReadHistory(h);
                  f.UpdateHistory(h);
                  SpatialIndex index;
                  index.Finalize();
                  f.WriteSpatialIndex(index);
                  MetaData meta;
                  meta.configuration.projectName = "A longer project name than before, so the record grows";
                  f.WriteMetaData(meta);
                  f.AppendFix(CFixData(99, 1.0));
                  f.Close();
              });
        const std::string after = Slurp(path);
        for (const auto& [at, size] : pingPayloads)
        {
            ASSERT_GE(after.size(), at + size);
            EXPECT_TRUE(after.compare(at, size, damaged, at, size) == 0) << "ping payload at " << at << " written";
        }
        if (HasFailure())
            break;
    }
    EXPECT_GT(appended, 100);
}

TEST(DamagedPointDataFile, RecordsOfAnotherKindInAStreamAreNotDecoded)
{
    // A stream whose first or last offset (or a link) reaches a record of
    // another kind: the record header's type once chose the class the
    // caller's object was taken for (a history item decoded as attribute
    // values, meta data as a ping).
    TempDir dir;
    const std::string goodPath = dir.File("good.ywd");
    WriteGoodFile(goodPath);
    const std::string good = Slurp(goodPath);
    std::map<std::uint16_t, std::uint32_t> recordOfType;
    std::map<std::uint32_t, std::size_t> entryOfKind; // kind -> index entry offset
    {
        YWDFile f;
        ASSERT_TRUE(f.Open(goodPath, YWDFile::ReadOnly));
        Kve::GenBin2::FileList list(&f.RecordFile());
        Kve::GenBin2::CFileIteratorAll all(&list);
        while (all.Next())
        {
            recordOfType.emplace(all.Header().type, all.Offset());
            all.SkipPayload();
        }
        std::size_t at = 284;
        for (const auto& e : f.RecordFile().Index().ListAll())
        {
            entryOfKind.emplace(e.key.part1, at);
            at += 56;
        }
    }
    struct Case
    {
        std::uint32_t kind;
        std::uint16_t foreignType;
    };
    const Case cases[] = {{1010, 23}, {1010, 19}, {1000, 19}, {1000, 23}, {1005, 22},
                          {1025, 20}, {1035, 21}, {2005, 23}, {2010, 11}};
    const std::string path = dir.File("foreign.ywd");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.kind) + " -> type " + std::to_string(c.foreignType));
        ASSERT_TRUE(entryOfKind.count(c.kind));
        ASSERT_TRUE(recordOfType.count(c.foreignType));
        std::string bytes = good;
        for (std::size_t field : {std::size_t{16}, std::size_t{20}}) // first and last
            for (int b = 0; b < 4; ++b)
                bytes[entryOfKind[c.kind] + field + static_cast<std::size_t>(b)] =
                    static_cast<char>(recordOfType[c.foreignType] >> (8 * b));
        Spit(path, bytes);
        YWDFile f;
        ASSERT_TRUE(f.Open(path, YWDFile::ReadOnly));
        MetaData meta;
        SystemExtentsContainer extents;
        CYWDCoverageContainer coverage;
        SpatialIndex index;
        CHistory history;
        CKVETime a, b;
        CYWDNodeData first, last;
        EXPECT_EQ(f.ReadMetaData(meta), c.kind != 1000);
        EXPECT_EQ(f.ReadExtents(extents), c.kind != 1005);
        EXPECT_EQ(f.ReadCoverage(coverage), c.kind != 1025);
        EXPECT_EQ(f.ReadSpatialIndex(index), c.kind != 1035);
        EXPECT_TRUE(f.ReadHistory(history));
        EXPECT_EQ(history.items.empty(), c.kind == 1010);
        EXPECT_EQ(f.GetRecordingTimes(a, b), c.kind != 1010);
        EXPECT_EQ(f.ReadFirstNodeRange(first, last), c.kind != 2005);
        for (const CSystem& s : meta.systems)
            f.LacksExtendedPingData(s);
        EXPECT_TRUE(Slurp(path) == bytes);
    }
}

TEST(DamagedPointDataFile, AStreamSlotNumberNeverSizesAnAllocation)
{
    // Found by the pointdata fuzz target: a stream index entry whose slot is
    // 419430400 made the ping iterator allocate 3.3 GB for its slot table.
    const std::string path = KVE_SOURCE_DIR "/fuzz/regressions/pointdata/huge-stream-slot.ywd";
    const std::vector<char> bytes = ReadAll(path);
    ASSERT_FALSE(bytes.empty());
    KveTest::AllocationGuard guard;
    ReadWholeFile(path);
    EXPECT_LE(guard.Largest(), KveTest::AllocationLimit(bytes.size()));
}
