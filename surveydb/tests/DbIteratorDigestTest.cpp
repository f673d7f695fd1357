// Every record the iterator hands out, byte for byte, with its time, error
// and progress, folded into one digest and compared with the digest the
// plain record-by-record reader gave for the same generated databases: the
// read-ahead window and the time decoding may change, what they deliver may
// not.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "core/TimeTexts.h"
#include "core/testing/Fnv1aDigest.h"
#include "surveydb/CDbIterator.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CKVEFile.h"
#include "surveydb/HeaderRecordSize.h"
#include "surveydb/RawRecordCodes.h"
#include "surveydb/tests/TestSupport.h"

using namespace surveydb_test;

namespace {

using Digest = KveTest::Fnv1aDigest;

// Header record id and the raw record id it chains.
struct Chain {
  std::int32_t headerId;
  std::int32_t rawId;
};
// Heartbeats, GNSS positions, multibeam (tail of 32-byte beams), raw data
// (tail of bytes) and PPS records (time as a TimeRecord or a SYSTEMTIME).
constexpr Chain kChains[] = {{149, 150}, {205, 165}, {144, 145}, {157, 158}, {241, 242}};

// The tail lengths a record of the chain gets; one raw-data record is larger
// than the iterator's read-ahead window.
std::uint32_t TailOf(std::int32_t rawId, std::uint32_t random, int index) {
  if (rawId == 145) return 32 * (random % 300);
  if (rawId == 158) return index == 700 ? 5u << 20 : random % 5000;
  return 0;
}

std::vector<std::uint8_t> MakeRecord(std::int32_t rawId, std::mt19937& random, int index, double seconds) {
  const std::int32_t fixed = RawRecordFixedSize(rawId);
  const std::uint32_t tail = TailOf(rawId, random(), index);
  std::vector<std::uint8_t> r(static_cast<std::size_t>(fixed) + tail);
  for (auto& b : r) b = static_cast<std::uint8_t>(random());
  Put(r, 0, std::int32_t{-1});
  if (rawId == 145) Put(r, 20, static_cast<std::uint16_t>(tail / 32));
  if (rawId == 158) Put(r, 24, static_cast<std::int32_t>(tail));
  const CKVETime time = CKVETime::FromTimeRecord(TimeRecord{60000 + index / 5000, 0, seconds});
  SetRawRecordTime(rawId, r.data(), time);
  if (rawId == 242) {
    Put(r, 4, std::int32_t{index % 3 == 0 ? 0 : 1});
    if (index % 3 == 0) Put(r, 48, SystemTimeFromKveTime(time));
  }
  return r;
}

// A database of about `records` records spread over the chains, each chain's
// records in recording order, interleaved as a recorder writes them.
void WriteDatabase(const std::filesystem::path& path, std::uint32_t seed, int records) {
  std::mt19937 random(seed);
  CHdrList header;
  header.SetVersion(700, 18);
  for (const Chain& c : kChains) {
    const std::vector<std::uint8_t> payload(static_cast<std::size_t>(std::max(4, HeaderRecordSize(c.headerId))), 0);
    header.AddRecord(c.headerId, static_cast<std::int32_t>(payload.size()), payload.data(), -1);
  }
  CKVEFile f;
  ASSERT_TRUE(f.Open(path, CKVEFile::modeCreate));
  f.WriteValue(std::int32_t{2});
  const std::uint64_t base = f.BeginBlock();
  std::int32_t first[std::size(kChains)], last[std::size(kChains)];
  std::fill(std::begin(first), std::end(first), -1);
  std::fill(std::begin(last), std::end(last), -1);
  int count[std::size(kChains)] = {};
  for (int i = 0; i < records; ++i) {
    // Heartbeats and positions are the most frequent records.
    const std::uint32_t pick = random() % 9;
    const std::size_t c = pick < 3 ? 0 : pick < 6 ? 1 : pick - 4;
    const auto r = MakeRecord(kChains[c].rawId, random, count[c]++, 100.0 + i * 0.01);
    f.AppendChainedRecord(r.data(), static_cast<std::uint32_t>(r.size()), first[c], last[c], base);
  }
  f.EndBlock(base, f.GetPosition() - base, 7);
  for (std::size_t c = 0; c < std::size(kChains); ++c)
    header.FindEntry(kChains[c].headerId, 1)->nLink = first[c];
  header.WriteBlock(f, false);
}

void AddRecord(Digest& d, const CDbIterator& it) {
  const auto& r = it.GetRecord();
  d.Add(r.size());
  d.Add(r.data(), r.size());
  d.Add(it.GetTime().Day());
  d.Add(it.GetTime().Seconds());
  d.Add(it.GetProgress());
}

void Walk(Digest& d, CDbIterator& it, bool readTail) {
  int n = 0;
  while (it.Next(readTail)) {
    AddRecord(d, it);
    ++n;
  }
  d.Add(n);
  d.Add(it.GetError());
  d.Add(it.GetProgress());
  d.Add(it.Reread(readTail));
  AddRecord(d, it);
  d.Add(it.GetFileName());
}

}  // namespace

TEST(DbIteratorDigest, EveryRecordOfEveryChainAsTheRecordByRecordReaderGaveIt) {
  TempDir dir;
  WriteDatabase(dir / "a.db", 1, 40000);
  WriteDatabase(dir / "b.db", 2, 9000);
  CKVEFile fa, fb;
  ASSERT_TRUE(fa.Open(dir / "a.db", CKVEFile::modeRead));
  ASSERT_TRUE(fb.Open(dir / "b.db", CKVEFile::modeRead));
  CHdrList ha, hb;
  ASSERT_TRUE(ha.ReadBlock(fa, 0, 0));
  ASSERT_TRUE(hb.ReadBlock(fb, 0, 0));
  Digest d;
  for (const Chain& c : kChains)
    for (bool readTail : {true, false}) {
      CDbIterator one(fa, ha, c.headerId, 1);
      Walk(d, one, readTail);
      CDbIterator two;
      ASSERT_EQ(two.AddFile(ha.FindEntry(c.headerId, 1), &fa, true, false), 1);
      ASSERT_EQ(two.AddFile(hb.FindEntry(c.headerId, 1), &fb, false, false), 1);
      ASSERT_EQ(two.Rewind(), 1);
      Walk(d, two, readTail);
      // Positioning by time and reading in place, without following the chain.
      ASSERT_EQ(two.Rewind(), 1);
      CDbIterator::sDbEntry entry = two.Entries()[0];
      d.Add(two.SkipTo(CKVETime::FromTimeRecord(TimeRecord{60000, 0, 130.0}), entry));
      d.Add(entry.position);
      d.Add(two.ReadRecord(readTail, entry));
      AddRecord(d, two);
    }
  EXPECT_EQ(d.Value(), 18008768624610694394u) << std::hex << d.Value();
}
