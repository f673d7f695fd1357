// Damaged copies of good recorded data fed to the readers of recorded data:
// the raw-record iterator, results files, online raw observation records,
// raw record converters, serialised result buffers, velocity profiles and
// the batch list. None may crash, let an exception escape where the API
// promises a false return, size a buffer from a count beyond the bytes
// there, or change the file it reads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <set>
#include <sstream>

#include "core/ByteVectorArchive.h"
#include "core/Klog.h"
#include "core/tests/MutationSupport.h"
#include "platform/IpcName.h"
#include "session/MonitorCollections.h"
#include "session/AnchorHandlingResults.h"
#include "session/CMonitorResults.h"
#include "session/PipeHandlingResults.h"
#include "platform/tests/IpcCleanup.h"
#include "surveydb/CBatch.h"
#include "surveydb/CDbIterator.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CHisList.h"
#include "surveydb/CKVEFile.h"
#include "surveydb/CKVEResultsFile.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/OnlineRawObsRecords.h"
#include "surveydb/RawRecordCodes.h"
#include "surveydb/RawRecordConverters.h"
#include "surveydb/ResultContainers.h"
#include "surveydb/SerializedResultBuffers.h"
#include "surveydb/VelocityProfileRecords.h"
#include "surveydb/tests/ResultsFileLists.h"
#include "surveydb/tests/TestSupport.h"

using namespace surveydb_test;

namespace {

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void Spill(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The huge counts of every `step`-th offset (all six values at each): the
// readers read field by field, and random damage covers the other offsets.
std::vector<std::string> CountsAtEveryNthOffset(const std::string& good, std::size_t step) {
  std::vector<std::string> all = KveTest::CountsAtEveryOffset(good), kept;
  for (std::size_t i = 0; i < all.size(); ++i)
    if (i % (6 * step) < 6) kept.push_back(std::move(all[i]));
  return kept;
}

std::size_t AllocationLimit(std::size_t inputSize) { return (std::size_t{4} << 20) + 16 * inputSize + 4096; }

// Heartbeats (150), fixes (216) and raw data records with a tail (158) in
// block 7, chained from header records 149, 215 and 157.
std::string RecordedDatabase(const std::filesystem::path& path) {
  CHdrList header;
  header.SetVersion(700, 18);
  header.AddRecord(149, 4, nullptr, -1);
  header.AddRecord(215, 4, nullptr, -1);
  header.AddRecord(157, 4, nullptr, -1);
  CKVEFile f;
  EXPECT_TRUE(f.Open(path, CKVEFile::modeCreate));
  f.WriteValue(std::int32_t{2});
  const std::uint64_t base = f.BeginBlock();
  std::int32_t first[3] = {-1, -1, -1}, last[3] = {-1, -1, -1};
  for (int i = 0; i < 12; ++i) {
    std::uint8_t hb[24] = {};
    std::memset(hb, 0xFF, 4);
    SetRawRecordTime(150, hb, CKVETime::FromTimeRecord(TimeRecord{60000, 0, 10.0 + i}));
    f.AppendChainedRecord(hb, sizeof hb, first[0], last[0], base);
    if (i % 3 == 0) {
      std::uint8_t fx[56] = {};
      std::memset(fx, 0xFF, 4);
      SetRawRecordTime(216, fx, CKVETime::FromTimeRecord(TimeRecord{60000, 0, 10.5 + i}));
      f.AppendChainedRecord(fx, sizeof fx, first[1], last[1], base);
    }
    if (i % 4 == 1) {
      Bytes r;
      r.put<std::int32_t>(-1).zeros(4).put<std::int32_t>(60000).zeros(4).put(10.25 + i);
      r.put<std::int32_t>(i).zeros(4).zeros(static_cast<std::size_t>(i));
      f.AppendChainedRecord(r.data().data(), static_cast<std::uint32_t>(r.size()), first[2], last[2], base);
    }
  }
  f.EndBlock(base, f.GetPosition() - base, 7);
  header.FindEntry(149, 1)->nLink = first[0];
  header.FindEntry(215, 1)->nLink = first[1];
  header.FindEntry(157, 1)->nLink = first[2];
  header.WriteBlock(f, false);
  f.Close();
  return Slurp(path);
}

// Walks every chain of `header` through `file` with one iterator (its
// read-ahead window is sized once); a bounded walk.
void WalkAll(CDbIterator& it, CKVEFile& file, const CHdrList& header, std::int32_t linkOverride) {
  for (std::int32_t id : {149, 215, 157}) {
    sHdrEntry entry = *header.FindEntry(id, 1);
    if (linkOverride != 0) entry.nLink = linkOverride;
    it.Reset();
    it.AddFile(&entry, &file, true, false);
    it.Rewind();
    int n = 0;
    while (n < 10000 && it.Next(true)) ++n;
    ASSERT_LT(n, 10000) << "a chain of " << id << " did not end";
    it.Reread(true);
    it.GetProgress();
    it.GetFileName();
    it.Rewind();
    if (!it.Entries().empty()) {
      CDbIterator::sDbEntry e = it.Entries()[0];
      it.SkipTo(CKVETime::FromTimeRecord(TimeRecord{60000, 0, 15.0}), e);
      it.ReadRecord(true, e);
    }
  }
}

}  // namespace

TEST(DamagedRecordedData, RawRecordChainsNeverCrashHangOrOverAllocate) {
  TempDir dir;
  const auto path = dir / "rec.db";
  const std::string good = RecordedDatabase(path);
  CHdrList header;
  {
    CKVEFile f;
    ASSERT_TRUE(f.Open(path, CKVEFile::modeRead));
    ASSERT_TRUE(header.ReadBlock(f, 0, 0));
  }
  {
    CKVEFile f;
    ASSERT_TRUE(f.Open(path, CKVEFile::modeRead));
    CHdrList h;
    ASSERT_TRUE(h.ReadBlock(f, 0, 0));
    CDbIterator it(f, h, 157, 1);
    int n = 0;
    while (it.Next(true)) ++n;
    ASSERT_EQ(n, 3);
    ASSERT_EQ(it.GetError(), 0);
  }
  // Counts over the block file's count, block 7's header and its records
  // (the header block after it is read once, from the good file), and
  // random damage anywhere; every seventh walk starts at an odd link.
  std::vector<std::string> inputs;
  std::size_t block7End = 0;
  {
    CKVEFile f;
    ASSERT_TRUE(f.Open(path, CKVEFile::modeRead));
    ASSERT_TRUE(f.SeekPastBlock(7));
    block7End = f.GetPosition();
  }
  for (std::string& s : CountsAtEveryNthOffset(good.substr(0, block7End), 2))
    inputs.push_back(s + good.substr(block7End));
  KveTest::Mutator mutator(7001);
  for (int i = 0; i < 1000; ++i) inputs.push_back(mutator.Mutate(good));
  const std::int32_t links[] = {0, -5, 0x7FFFFFFF, static_cast<std::int32_t>(good.size()), 24, 1};
  CDbIterator it;
  KveTest::AllocationGuard guard;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    Spill(path, inputs[i]);
    CKVEFile f;
    ASSERT_TRUE(f.Open(path, CKVEFile::modeRead));
    guard.Reset();
    try {
      WalkAll(it, f, header, i % 7 == 0 ? links[(i / 7) % 6] : 0);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "input " << i << ": " << e.what();
    }
    ASSERT_FALSE(HasFatalFailure()) << "input " << i;
    ASSERT_LE(guard.Largest(), AllocationLimit(inputs[i].size())) << "input " << i;
    f.Close();
    ASSERT_TRUE(Slurp(path) == inputs[i]) << "input " << i;
  }
}

namespace {

std::string GoodResultsFile(const std::filesystem::path& path) {
  ResultsFileLists l;
  sNodeDef node{};
  node.nNodeId = 10001;
  node.nNodeNumber = 1;
  std::strcpy(node.szName, "Antenna");
  l.nodes.Append(node);
  l.fix.Create();
  l.fix.Get()->nFirst = 0;
  l.fix.Get()->nLast = 48;
  std::strcpy(l.adjustments.FindOrAdd(3)->szName, "Main");
  l.obsResults.FindOrAdd(5, 7);
  l.nodeResults.FindOrAdd(3, 10001)->nFirst = 0;
  l.secondNodes.FindOrAdd(3, 10002);
  EXPECT_TRUE(l.Write(path.string()));
  // The event blocks the computation appends: fix events (13), two
  // unused, node events (16 and the one after it).
  std::string bytes = Slurp(path);
  Bytes events;
  Bytes fixEvents;
  for (int i = 0; i < 3; ++i)
    fixEvents.put<std::int32_t>(i == 2 ? -1 : 24 * (i + 1)).put<std::uint16_t>(2026).put<std::uint16_t>(12)
        .put<std::uint16_t>(4).put<std::uint16_t>(17).put<std::uint16_t>(10).put<std::uint16_t>(0)
        .put<std::uint16_t>(static_cast<std::uint16_t>(5 + i)).put<std::uint16_t>(0).put<std::int32_t>(100 + i);
  events.block(13, fixEvents).block(14, Bytes()).block(15, Bytes()).block(16, Bytes());
  Bytes nodeEvents;
  for (int i = 0; i < 2; ++i) {
    nodeEvents.put<std::int32_t>(i == 1 ? -1 : 152).put<std::uint16_t>(2026).put<std::uint16_t>(12)
        .put<std::uint16_t>(4).put<std::uint16_t>(17).put<std::uint16_t>(10).put<std::uint16_t>(0)
        .put<std::uint16_t>(static_cast<std::uint16_t>(30 + i)).put<std::uint16_t>(250).zeros(152 - 20);
  }
  events.block(17, nodeEvents);
  bytes.append(reinterpret_cast<const char*>(events.data().data()), events.size());
  Spill(path, bytes);
  return bytes;
}

}  // namespace

TEST(DamagedRecordedData, ResultsFilesNeverCrashThrowOrChange) {
  TempDir dir;
  const auto path = dir / "line.res";
  const std::string good = GoodResultsFile(path);
  {
    ResultsFileLists l;
    CKVEResultsFile f;
    ASSERT_TRUE(l.Read(f, path.string(), 9));
    ASSERT_EQ(f.GetStatus(), 0);
    ASSERT_EQ(l.nodes.GetCount(), 1u);
  }
  // Every error the reader reports names the file.
  const std::int32_t oldFlags = Klog::SetFlags(8);
  const std::int32_t oldLevel = Klog::SetLevel(5);
  std::vector<std::string> errors;
  boost::signals2::scoped_connection listening = Klog::GetSubscribers().connect(
      [&](const CKVETime&, Klog::eSeverity severity, const std::string& text) {
        if (severity == Klog::Error || severity == Klog::Fatal) errors.push_back(text);
      });
  KveTest::AllocationGuard guard;
  KveTest::Mutator mutator(7002);
  std::vector<std::string> inputs = CountsAtEveryNthOffset(good, 4);
  for (int i = 0; i < 700; ++i) inputs.push_back(mutator.Mutate(good));
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    Spill(path, inputs[i]);
    guard.Reset();
    errors.clear();
    try {
      ResultsFileLists l;
      CKVEResultsFile f;
      const int flags = i % 2 ? 9 : 2;
      l.Read(f, path.string(), flags, i % 3 != 0, true);
      SYSTEMTIME first{}, last{};
      std::int32_t firstFix = 0, lastFix = 0, count = 0, version = 0, lists = 0;
      CKVEResultsFile info;
      info.OpenAndReadInfo(path.string(), false, true, &first, &last, &firstFix, &lastFix, &count,
                           &version, &lists, flags);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "input " << i << ": " << e.what();
    }
    if (!errors.empty()) {
      ASSERT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
        return e.find(path.string()) != std::string::npos;
      })) << "input " << i << ": " << errors.front();
    }
    ASSERT_FALSE(HasFatalFailure()) << "input " << i;
    ASSERT_LE(guard.Largest(), AllocationLimit(inputs[i].size())) << "input " << i;
    ASSERT_TRUE(Slurp(path) == inputs[i]) << "input " << i;
  }
  listening.disconnect();
  Klog::SetFlags(oldFlags);
  Klog::SetLevel(oldLevel);
}

TEST(DamagedRecordedData, OnlineRawObservationRecordsReadOnlyWhatIsThere) {
  // Records of every kind, of every length up to 160 bytes, in buffers of
  // exactly that length: any read past `available` is a sanitizer report.
  std::mt19937 random(7003);
  std::vector<std::uint8_t> bytes(160);
  const std::uint32_t specials[] = {0, 1, 0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFF, 64, 3};
  for (int round = 0; round < 12; ++round) {
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    // Counts that are small, huge or negative at every 4-byte place.
    for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4)
      if (random() % 3 == 0) {
        const std::uint32_t v = specials[random() % 8];
        std::memcpy(bytes.data() + at, &v, 4);
      }
    for (int kind = -1; kind <= 130; ++kind) {
      for (std::size_t available = 0; available <= bytes.size(); available += 1 + available / 16) {
        std::vector<std::uint8_t> record(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(available));
        const std::uint8_t* p = record.empty() ? nullptr : record.data();
        std::set<std::int32_t> keys;
        GetRawObsSourceKey(kind, p, available, 7);
        AddRawObsSourceKeys(keys, kind, p, available, 7);
        GetRawObsTime(kind, p, available);
        const std::int32_t size = GetRawObsRecordSize(kind, p, available);
        // Fixed sizes are the kind's own; sizes from counts fit `available`.
        ASSERT_GE(size, 0) << kind;
        ASSERT_LE(size, 1 << 16) << kind;
        GetRawObsCount(kind, p, available);
        HasRawObsKeyList(kind, p, available);
        IsRawObsFlagged(kind, p, available);
      }
    }
  }
}

namespace {

std::string UniqueBufferName(const char* what) {
  return KveTest::UniqueIpcNameRemovedAtExit(std::string("KVE_TEST_DAMAGED_") + what);
}

// Publishes `good` and then damaged copies of it through `publish`, and
// reads each through `read`: nothing may escape, nothing may be sized
// beyond the published bytes.
template <typename Publish, typename Read>
void FeedDamagedBytes(const std::string& good, std::uint32_t seed, Publish publish, Read read) {
  ASSERT_TRUE(publish(good));
  ASSERT_TRUE(read()) << "the good bytes do not read back";
  KveTest::AllocationGuard guard;
  KveTest::Mutator mutator(seed);
  std::vector<std::string> inputs = KveTest::CountsAtEveryOffset(good);
  for (int i = 0; i < 1500; ++i) inputs.push_back(mutator.Mutate(good));
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    ASSERT_TRUE(publish(inputs[i]));
    guard.Reset();
    try {
      read();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "input " << i << ": " << e.what();
    }
    ASSERT_LE(guard.Largest(), AllocationLimit(inputs[i].size())) << "input " << i;
  }
}

std::string AsString(const std::vector<char>& v) { return {v.begin(), v.end()}; }
std::vector<char> AsBytes(const std::string& s) { return {s.begin(), s.end()}; }

// FeedDamagedBytes through a result buffer: `writer` publishes, `reader`
// reads into a fresh `Results`.
template <typename Results, typename Buffer>
void FeedDamagedResults(Buffer& writer, Buffer& reader, const std::string& good, std::uint32_t seed,
                        const CKVETime& now) {
  bool changed = false;
  FeedDamagedBytes(
      good, seed, [&](const std::string& b) { return writer.WriteBytes(AsBytes(b), now); },
      [&] {
        Results back;
        return reader.Read(back, changed);
      });
}

}  // namespace

TEST(DamagedRecordedData, SerialisedResultBuffersRefuseDamagedBytes) {
  const CKVETime now = CKVETime::FromTimeRecord(TimeRecord{60000, 0, 12.5});
  {
    const std::string name = UniqueBufferName("MONITOR");
    Kve::Monitor::CMonitorResultsCollection results;
    for (int i = 0; i < 3; ++i) {
      auto r = std::make_unique<Kve::Monitor::CDynamicMoonPoolResults>();
      r->SetMonitorId(10 + i);
      r->SetValid(true);
      r->AddWarning("warning " + std::to_string(i));
      results.Add(std::move(r));
    }
    CSerializedIpcBuffer writer(name, 126), reader(name, 126);
    ASSERT_TRUE(writer.Create());
    ASSERT_TRUE(writer.Write(results, now));
    ASSERT_TRUE(reader.Open());
    FeedDamagedResults<Kve::Monitor::CMonitorResultsCollection>(writer, reader, AsString(writer.Bytes()),
                                                                7004, now);
    Kve::Platform::RemoveIpcObjectsWithPrefix(name);
  }
  {
    const std::string name = UniqueBufferName("ADCP");
    Kve::Adcp::AdcpResultsMap results;
    for (int k = 0; k < 2; ++k) {
      Kve::Adcp::AdcpResultEntry entry;
      Kve::Adcp::AdcpCellRecord cell;
      for (int c = 0; c < 3; ++c) entry.cells.push_back(cell);
      results[k + 4] = entry;
    }
    CSerializedIpcBuffer writer(name, 124), reader(name, 124);
    ASSERT_TRUE(writer.Create());
    ASSERT_TRUE(writer.Write(results, now));
    ASSERT_TRUE(reader.Open());
    FeedDamagedResults<Kve::Adcp::AdcpResultsMap>(writer, reader, AsString(writer.Bytes()), 7007, now);
    Kve::Platform::RemoveIpcObjectsWithPrefix(name);
  }
  {
    const std::string name = UniqueBufferName("ANCHOR");
    Kve::Anchor::AnchorHandlingResults results;
    results.anchors.resize(2);
    results.anchors[0].name = "A1";
    results.anchors[0].catenary.AddVertex(Kve::Anchor::CatenaryVertex{});
    results.tugs.resize(1);
    results.tugs[0].text = "tug";
    CAnchorResultBuffer writer(name), reader(name);
    ASSERT_TRUE(writer.Create());
    ASSERT_TRUE(writer.Write(results, now));
    ASSERT_TRUE(reader.Open());
    std::vector<char> bytes;
    Kve::ByteVectorArchive a(bytes);
    results.serialize_to(a, 0);
    FeedDamagedResults<Kve::Anchor::AnchorHandlingResults>(writer, reader, AsString(bytes), 7008, now);
    Kve::Platform::RemoveIpcObjectsWithPrefix(name);
  }
  {
    const std::string name = UniqueBufferName("PIPE");
    Kve::Pipe::PipeHandlingResults results;
    results.text = "pipe";
    results.catenary.AddVertex(Kve::Anchor::CatenaryVertex{});
    CPipeResultBuffer writer(name), reader(name);
    ASSERT_TRUE(writer.Create());
    ASSERT_TRUE(writer.Write(results, now));
    ASSERT_TRUE(reader.Open());
    std::vector<char> bytes;
    Kve::ByteVectorArchive a(bytes);
    results.serialize_to(a, 0);
    FeedDamagedResults<Kve::Pipe::PipeHandlingResults>(writer, reader, AsString(bytes), 7009, now);
    Kve::Platform::RemoveIpcObjectsWithPrefix(name);
  }
}

TEST(DamagedRecordedData, RawRecordConvertersTakeAnyBytes) {
  // Raw records straight from block 7, of exactly their stored size (a
  // read past it is a sanitizer report), with random bytes and odd numbers:
  // NaN, infinities, huge doubles, extreme counts.
  using ToValue = void (*)(std::uint8_t*, const std::uint8_t*);
  struct Converter {
    std::int32_t rawId;
    std::size_t size;
    ToValue toValue;
  };
  const Converter converters[] = {
      {83, 0, Raw83ToFixValue},        {216, 56, Raw216ToFixValue},       {85, 24, Raw85ToEchosounderValue},
      {86, 64, Raw86ToUsblValue},      {87, 64, Raw87ToAttitudeValue},    {94, 40, Raw94ToObservationValue},
      {96, 64, Raw96ToQualityValue},   {115, 256, Raw115ToEphemerisValue}, {116, 120, Raw116ToUtcIonoValue},
      {117, 40, Raw117ToMeteoValue},   {146, 216, Raw146ToP594Value},     {152, 48, Raw152ToLaybackValue},
      {239, 88, Raw239ToRawDataValue}, {242, 152, Raw242ToPpsValue},      {250, 216, Raw250ToPpsTimetagValue},
      {252, 96, Raw252ToPpsPulseValue}, {165, 160, Raw165ToGnssValue},
  };
  std::mt19937 random(7010);
  const std::uint64_t odd[] = {0x7FF8000000000000, 0xFFF0000000000000, 0x7FF0000000000000,
                               0x7FEFFFFFFFFFFFFF, 0xC1E0000000200000, 0x41E0000000000000,
                               0x00000000FFFFFFFF, 0x7FFFFFFF7FFFFFFF};
  auto fill = [&](std::vector<std::uint8_t>& bytes) {
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    for (std::size_t at = 0; at + 8 <= bytes.size(); at += 4)
      if (random() % 2 == 0) std::memcpy(bytes.data() + at, &odd[random() % 8], 8);
  };
  for (int round = 0; round < 3000; ++round) {
    for (const Converter& c : converters) {
      const std::size_t size = c.size ? c.size : static_cast<std::size_t>(RawRecordFixedSize(c.rawId));
      ASSERT_GT(size, 0u) << c.rawId;
      std::vector<std::uint8_t> raw(size);
      fill(raw);
      std::vector<std::uint8_t> value(1024, 0);
      c.toValue(value.data(), raw.data());
    }
    std::vector<std::uint8_t> r98(104), quality(kGnssQualitySize), r165(160), r102(72);
    fill(r98);
    fill(quality);
    fill(r165);
    fill(r102);
    std::vector<std::uint8_t> value(1024, 0), out98(104), outQuality(kGnssQualitySize), out165(160);
    Raw98ToGnssValue(value.data(), r98.data(), quality.data());
    Raw165ToRaw98(r165.data(), out98.data(), outQuality.data());
    Raw98ToRaw165(r98.data(), quality.data(), out165.data());
    std::vector<std::uint8_t> dgps(1024, 0);
    Raw102ToDgpsValue(dgps.data(), r102.data());
  }
}

TEST(DamagedRecordedData, VelocityProfilesFromDamagedHeaderRecords) {
  Kve::Svp::CVelocityProfile profile;
  profile.profileId = 4;
  profile.name = "Cast 4";
  profile.latitude = 52.5;
  profile.longitude = -4.25;
  for (int i = 0; i < 6; ++i) {
    Kve::Svp::CVelocityProfileItem item;
    item.flags = 3;
    item.depth = 2.0 * i;
    item.velocity = 1480 + i;
    item.temperature = 10 - i;
    profile.Samples().push_back(item);
  }
  CHdrList header;
  SaveVelocityProfile(header, profile);
  std::string good;
  for (const auto& e : header.Entries()) good.append(reinterpret_cast<const char*>(e->pData()), e->data.size());
  KveTest::Mutator mutator(7005);
  for (int i = 0; i < 2000; ++i) {
    // Mutated payloads, cut or grown, in the header's own order.
    CHdrList damaged;
    for (const auto& e : header.Entries()) {
      std::string payload(reinterpret_cast<const char*>(e->pData()), e->data.size());
      if (mutator.Below(3) == 0) payload = mutator.Mutate(payload);
      // An empty payload trips the header list's own copy (see the notes
      // of the header list); this test is about the profile reader.
      if (payload.empty()) payload.assign(1, '\x7F');
      damaged.AddRecord(e->nRecId, static_cast<std::int32_t>(payload.size()),
                        reinterpret_cast<const std::uint8_t*>(payload.data()), -1);
    }
    Kve::Svp::CVelocityProfile back;
    EXPECT_NO_THROW(LoadVelocityProfile(back, damaged, true)) << i;
  }
}

TEST(DamagedRecordedData, BatchListsKeepOnlyExistingDatabases) {
  TempDir dir;
  const auto db = (dir / "a.db").string();
  Bytes().put(std::int32_t{0}).writeTo(db);
  const auto path = dir / "Batch.txt";
  const std::string good = "Batch run\r\n" + db + "\r\n" + db + "\n" + (dir / "gone.db").string() + "\r\n";
  KveTest::Mutator mutator(7006, {"\r\n", "\n", "\r", "/", "..", std::string(1, '\0'), db});
  for (int i = 0; i < 600; ++i) {
    const std::string bytes = i == 0 ? good : mutator.Mutate(good);
    Spill(path, bytes);
    Kve::db::CBatch batch(path.string(), false);
    int n = -1;
    try {
      n = batch.Load();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "input " << i << ": " << e.what();
    }
    ASSERT_EQ(n, static_cast<int>(batch.Databases().size()));
    for (const auto& p : batch.Databases()) ASSERT_TRUE(std::filesystem::is_regular_file(p)) << p;
    ASSERT_TRUE(Slurp(path) == bytes);
  }
}

// Single damaged records that once crashed, overflowed or over-allocated.
TEST(DamagedRecordedData, RecordsThatOnceBrokeTheReaders) {
  // Block 7 claiming 4 GiB and a raw data record (158) whose tail count is
  // near 2^31: the iterator sized the record from the count before
  // finding the bytes missing.
  {
    TempDir dir;
    CHdrList header;
    header.AddRecord(157, 4, nullptr, -1);
    Bytes record;
    record.put<std::int32_t>(-1).zeros(4).put<std::int32_t>(60000).zeros(4).put(1.0);
    record.put<std::int32_t>(0x7FFFFF00).zeros(4);
    Bytes file;
    file.put(std::int32_t{2}).put(std::int32_t{7}).put(std::uint32_t{0xFFFFFFFF}).raw(record);
    file.writeTo(dir / "big.db");
    CKVEFile f;
    ASSERT_TRUE(f.Open(dir / "big.db", CKVEFile::modeRead));
    header.FindEntry(157, 1)->nLink = 0;
    CDbIterator it(f, header, 157, 1);
    KveTest::AllocationGuard guard;
    EXPECT_EQ(it.Next(true), 0);
    EXPECT_EQ(it.GetError(), CDbIterator::kDamaged);
    EXPECT_LT(guard.Largest(), std::size_t{8} << 20);
  }
  // Ephemeris doubles that no 32-bit integer holds become 0x80000000, as
  // the recording programs' conversion gives them (the cast was undefined);
  // a time record on the last day there is wrapped instead of overflowing.
  {
    struct Case {
      double in;
      std::int32_t out;
    };
    const Case cases[] = {{-3.75, -3},
                          {2147483647.5, 2147483647},
                          {2147483648.0, INT32_MIN},
                          {-2147483649.0, INT32_MIN},
                          {std::numeric_limits<double>::quiet_NaN(), INT32_MIN},
                          {-std::numeric_limits<double>::infinity(), INT32_MIN},
                          {1e300, INT32_MIN}};
    for (const Case& c : cases) {
      Bytes raw;
      raw.zeros(192).put(c.in).zeros(40).put<std::int32_t>(INT32_MAX).zeros(4).put(86399.99999);
      ASSERT_EQ(raw.size(), 256u);
      std::vector<std::uint8_t> value(256, 0);
      Raw115ToEphemerisValue(value.data(), raw.data().data());
      std::int32_t week = 0;
      std::memcpy(&week, value.data() + 16, 4);
      EXPECT_EQ(week, c.out) << c.in;
    }
  }
  // A GNSS position whose latitude seconds are not a number, written back
  // as a raw record: no degrees or minutes can be taken from it, so both
  // become 0x80000000 as above (the casts were undefined); the longitude is
  // kept.
  {
    Bytes raw;
    raw.put<std::int32_t>(-1).put<std::int32_t>(52).put<std::int32_t>(30).put(std::numeric_limits<float>::quiet_NaN());
    raw.put<std::int32_t>('N').put<std::int32_t>(4).put<std::int32_t>(15).put(30.5f).put<std::int32_t>('E');
    raw.zeros(104 - 36);
    std::vector<std::uint8_t> quality(kGnssQualitySize, 0), value(kGnssValueSize, 0), back(104), backQuality(kGnssQualitySize);
    Raw98ToGnssValue(value.data(), raw.data().data(), quality.data());
    GnssValueToRaw98(value.data(), back.data(), backQuality.data());
    std::int32_t words[5];
    std::memcpy(words, back.data() + 4, 8);
    std::memcpy(words + 2, back.data() + 20, 8);
    EXPECT_EQ(words[0], INT32_MIN);
    EXPECT_EQ(words[1], INT32_MIN);
    EXPECT_EQ(words[2], 4);
    EXPECT_EQ(words[3], 15);
  }
  // A profile date whose day number is 10 days above the lowest int32:
  // the days since 1970 overflowed.
  {
    CHdrList header;
    Bytes profile;
    profile.put<std::int32_t>(1).put<std::int32_t>(-100000).put<std::int32_t>(3).put<std::int32_t>(-2110280506);
    profile.zeros(kProfileRecordSize - 16);
    header.AddRecord(kProfileRecordId, kProfileRecordSize, profile.data().data(), -1);
    Kve::Svp::CVelocityProfile back;
    EXPECT_TRUE(LoadVelocityProfile(back, header, true));
    EXPECT_EQ(back.profileId, 1);
  }
}
