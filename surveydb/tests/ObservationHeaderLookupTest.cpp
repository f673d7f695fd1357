/*
 * Checks how an observation is traced to its header record and from there to its raw data. Header
 * lists are built in memory from a few words at chosen byte offsets, and the lookup has to match
 * them through system keys, node numbers or satellite numbers. Another test adds pulse systems to
 * time-synchronised ones and counts the header records this creates. The last writes a small
 * database file and lets the iterator walk the record chain that the header entry links to.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/LittleEndian.h"
#include "session/CDriversIO.h"
#include "surveydb/CDbIterator.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CKVEFile.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/ObservationHeaderLookup.h"
#include "surveydb/RawRecordCodes.h"
#include "surveydb/tests/TestSupport.h"

using namespace surveydb_test;

namespace {

// Appends a zeroed record with the given words and returns its entry, so that tests can compare
// lookup results by pointer. Words that do not fit are skipped, which leaves a 2-byte record all
// zero. The link of -1 means that no raw data hangs on the record.
sHdrEntry* Add(CHdrList& h, std::int32_t id, std::initializer_list<std::pair<std::size_t, std::int32_t>> words,
               std::int32_t size = 64) {
  std::vector<std::uint8_t> p(static_cast<std::size_t>(size), 0);
  for (const auto& [off, v] : words)
    if (off + 4 <= p.size()) Kve::PutLE(p.data(), off, v);
  h.AddRecord(id, size, p.data(), -1);
  return h.Entries().back().get();
}

sObsDef Obs(std::int32_t type, std::int32_t number, std::int32_t system, std::int32_t from = 0,
            std::int32_t to = 0) {
  sObsDef o{};
  o.nObsType = type;
  o.nObsNumber = number;
  o.nSystemId = system;
  o.nFromNodeId = from;
  o.nToNodeId = to;
  return o;
}

sSysDef System(std::int32_t id, std::int32_t type, std::int32_t driver = 0,
               std::array<std::int32_t, 3> keys = {0, 0, 0}) {
  sSysDef s{};
  s.nSystemId = id;
  s.nSystemType = type;
  s.nDriverCode = driver;
  s.nKey1 = keys[0];
  s.nKey2 = keys[1];
  s.nKey3 = keys[2];
  return s;
}

}  // namespace

TEST(ObservationHeaderLookup, RulesPerObservationType) {
  CHdrList h;
  CSysDefList systems;
  CNodeDefList nodes;
  sNodeDef antenna{};
  antenna.nNodeId = 10001;
  antenna.nNodeNumber = 7;
  antenna.nNodeType = 1;
  nodes.Append(antenna);
  sNodeDef sat{};
  sat.nNodeId = 50012;
  sat.nPrn = 12;
  sat.nNodeType = 5;
  nodes.Append(sat);
  systems.Append(System(3, 12, 0, {1, 2, 3}));

  sHdrEntry* obs65 = Add(h, 65, {{0, 5}, {4, 17}});
  // The observation names its satellite by node id 50012; the lookup has to go through that node
  // to its PRN 12 to match the second word.
  sHdrEntry* prn = Add(h, 129, {{0, 4}, {4, 12}});
  // Position records name their system by keys 1 2 3; the node number is a
  // key word itself (205: H[4], 258: H[12]), so node 2 matches both.
  sHdrEntry* r205 = Add(h, 205, {{0, 1}, {4, 2}, {8, 3}});
  sHdrEntry* r258 = Add(h, 258, {{8, 1}, {12, 2}, {16, 3}});
  sHdrEntry* r173 = Add(h, 173, {{0, 3}});
  Add(h, 147, {{0, 3}}, 2);  // too short to hold its system word

  const CObsDefList* none = nullptr;
  EXPECT_EQ(FindObservationHeaderEntry(Obs(5, 17, 0), h, systems, none, nodes), obs65);
  EXPECT_EQ(FindObservationHeaderEntry(Obs(0, 17, 0), h, systems, none, nodes), nullptr);
  EXPECT_EQ(FindObservationHeaderEntry(Obs(5, -1, 0), h, systems, none, nodes), nullptr);
  EXPECT_EQ(FindObservationHeaderEntry(Obs(20, 4, 0, 0, 50012), h, systems, none, nodes), prn);
  // For type 74 the observation number is itself the header record id: 172 is not in the list, 173
  // is.
  EXPECT_EQ(FindObservationHeaderEntry(Obs(74, 172, 3), h, systems, none, nodes), nullptr);
  EXPECT_EQ(FindObservationHeaderEntry(Obs(74, 173, 3), h, systems, none, nodes), r173);
  // Node 99999 is not in the node list, so there is no number to match and the lookup ends with
  // null.
  EXPECT_EQ(FindObservationHeaderEntry(Obs(33, 1, 3, 99999, 50012), h, systems, none, nodes), nullptr);
  EXPECT_EQ(FindObservationHeaderEntry(Obs(55, 1, 3), h, systems, none, nodes), nullptr);
  EXPECT_EQ(FindObservationHeaderEntry(Obs(30, 1, 3, 10001), h, systems, none, nodes), nullptr);
  // Node 10001 had number 7, which no position record carries. With number 2 both 205 and 258 fit,
  // and the one earlier in the list is returned.
  nodes.FindNode(10001)->nNodeNumber = 2;
  EXPECT_EQ(FindObservationHeaderEntry(Obs(30, 1, 3, 10001), h, systems, none, nodes), r205);
  // Whichever of the pair comes first in the list.
  CHdrList reversed;
  sHdrEntry* first258 = Add(reversed, 258, {{8, 1}, {12, 2}, {16, 3}});
  Add(reversed, 205, {{0, 1}, {4, 2}, {8, 3}});
  EXPECT_EQ(FindObservationHeaderEntry(Obs(68, 1, 3, 10001), reversed, systems, none, nodes), first258);
  EXPECT_NE(r258, nullptr);
}

TEST(ObservationHeaderLookup, PpsPulseSystems) {
  CHdrList h;
  CSysDefList systems;
  systems.Append(System(4, 18, 180001));  // PPS kind 2, replaced by 180000
  systems.Append(System(9, 18, 180014));  // no PPS
  systems.Append(System(11, 18, 180002));  // PPS kind 1
  systems.Append(System(12, 18, 180003));  // already set up
  // The word at 4 names the system a 249 record belongs to, so system 12 already has its record
  // and gets no new one.
  Add(h, 249, {{4, 12}}, 80);
  // This record holds the last system id given out. New systems therefore start at 21, not at 13,
  // and the word ends at 22 after two additions.
  Add(h, 159, {{12, 20}});
  Add(h, 241, {{4, 9}}, 72);
  const CDriversIO catalogue;
  // Without a catalogue the call fails and must add nothing, since the counts below allow for one
  // successful run only.
  EXPECT_FALSE(AddPpsPulseSystems(h, systems, nullptr));
  ASSERT_TRUE(AddPpsPulseSystems(h, systems, &catalogue));
  // Four systems plus one pulse system each for 4 and 11; system 9 has no PPS and system 12 is
  // already set up.
  ASSERT_EQ(systems.GetCount(), 6u);
  EXPECT_EQ(systems.FindById(21)->nSystemType, 43);
  EXPECT_EQ(systems.FindById(21)->nPort, 2);
  EXPECT_STREQ(systems.FindById(21)->szName, "PPS Pulse System");
  EXPECT_EQ(systems.FindById(22)->nDriverCode, 430001);
  EXPECT_EQ(systems.FindById(4)->nDriverCode, 180000);
  EXPECT_EQ(Kve::GetLE<std::int32_t>(h.GetRecord(159, 1), 12), 22);
  EXPECT_EQ(h.CountRecords(251), 2);
  // Systems 4, 9 and 11 each get a 249 record, so even a driver without PPS is given one.
  EXPECT_EQ(h.CountRecords(249), 4);  // one kept, three new
  EXPECT_EQ(h.CountRecords(241), 3);  // system 9 reused its own
  const std::uint8_t* r241 = h.GetRecord(241, 1);
  EXPECT_EQ(Kve::GetLE<std::int32_t>(r241, 4), 9);
  EXPECT_EQ(Kve::GetLE<std::int32_t>(r241, 8), 0);  // no pulse system for a driver without PPS
  EXPECT_EQ(h.FindEntry(249, 2)->nLink, -1);
  EXPECT_EQ(CDriversIO::GetTimeSyncPulseKind(180014), 0);
  EXPECT_EQ(CDriversIO::GetTimeSyncReplacementId(180017), 0);
  EXPECT_EQ(CDriversIO::GetTimeSyncReplacementId(180006), 180002);
}

TEST(ObservationHeaderLookup, IteratorWalksTheChainOfAnObservation) {
  TempDir dir;
  const auto path = dir / "obs.db";
  CHdrList header;
  header.SetVersion(700, 18);
  Add(header, 65, {{0, 5}, {4, 17}});
  CKVEFile f;
  ASSERT_TRUE(f.Open(path, CKVEFile::modeCreate));
  // A leading word keeps the block away from file position 0, so offsets within the block and
  // positions in the file differ.
  f.WriteValue(std::int32_t{2});
  const std::uint64_t base = f.BeginBlock();
  // An empty chain has -1 at both ends; each append below updates the two.
  std::int32_t first = -1, last = -1;
  for (int i = 0; i < 4; ++i) {
    std::uint8_t r[40] = {};
    // The first word of a raw record is its link to the next, -1 while nothing follows.
    Kve::PutLE<std::int32_t>(r, 0, -1);
    Kve::PutLE<double>(r, 8, 1.5 * i);
    SetRawRecordTime(94, r, CKVETime::FromTimeRecord(TimeRecord{60000, 0, 100.0 + i}));
    f.AppendChainedRecord(r, sizeof r, first, last, base);
  }
  f.EndBlock(base, f.GetPosition() - base, 7);
  // The chain start is known only after the appends, and it has to be in the entry before the
  // header block is written.
  header.FindEntry(65, 1)->nLink = first;
  header.WriteBlock(f, false);
  CSysDefList systems;
  CNodeDefList nodes;
  CDbIterator it(f, Obs(5, 17, 0), header, systems, nullptr, nodes);
  EXPECT_EQ(it.GetRawRecordId(), 94);
  int n = 0;
  while (it.Next(true)) {
    // The values 0, 1.5, 3 and 4.5 must come back in the order they were appended.
    EXPECT_EQ(Kve::GetLE<double>(it.GetRecord().data(), 8), 1.5 * n);
    ++n;
  }
  EXPECT_EQ(n, 4);
  CDbIterator none(f, Obs(5, 18, 0), header, systems, nullptr, nodes);
  // Number 18 has no header record. The iterator can still be constructed; the first Next returns
  // 0 and the error tells why.
  EXPECT_EQ(none.Next(true), 0);
  EXPECT_EQ(none.GetError(), CDbIterator::kNoRawData);
}
