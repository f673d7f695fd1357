// Computation set-ups: entry rules, validation, priorities, the block-34
// section in its current and older layouts, the shared-memory block pairs
// and the lookup of live results.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "platform/tests/IpcCleanup.h"
#include "surveydb/CAdjDefList.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/CKVEFile.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/DefinitionList.h"
#include "surveydb/tests/TestSupport.h"

using namespace surveydb_test;

namespace {

std::string UniqueName(const char* what) {
  return KveTest::UniqueIpcNameRemovedAtExit(std::string("KVE_TEST_") + what);
}

sObsDef Obs(std::int32_t id, std::int32_t system, std::int32_t type, std::int32_t from = 0,
            std::int32_t to = 0) {
  sObsDef o{};
  o.nObsId = id;
  o.nSystemId = system;
  o.nObsType = type;
  o.nFromNodeId = from;
  o.nToNodeId = to;
  o.fStdDev = 0.5f;
  o.fTimeout = 4.0f;
  return o;
}

// Object 7 carries computed node 30001; system 2 measures a latitude,
// a longitude and a GPS observation there.
struct Survey {
  CObsDefList observations;
  CNodeDefList nodes;
  CObjDefList objects;
  Survey() {
    observations.Append(Obs(30000021, 2, 30, 30001));
    observations.Append(Obs(31000021, 2, 31, 30001));
    observations.Append(Obs(20000021, 2, 20, 30001));
    // The only observation of system 3. MakeSetup takes system 2 alone, so each set-up it builds
    // has three entries.
    observations.Append(Obs(40000031, 3, 40, 30001));
    sNodeDef n{};
    n.nNodeId = 30001;
    n.nNodeType = 3;
    n.nObjectId = 7;
    nodes.Append(n);
    sObjDef o{};
    o.nObjectId = 7;
    o.nOrderIndex = 0;
    o.nSetting252 = 30001;
    objects.Append(o);
  }
};

// Builds a set-up whose state already agrees with its priority, as ValidateAdjSetup would leave
// it: 0 for a priority from 0 up, 1 for a negative one. The entries point at records inside `s`,
// so the survey must outlive the set-up.
std::unique_ptr<CAdjustDef> MakeSetup(const Survey& s, std::int32_t id, std::int32_t priority) {
  auto a = std::make_unique<CAdjustDef>(id, "Setup " + std::to_string(id));
  a->Setup().nPriority = priority;
  a->Setup().nState = priority >= 0 ? 0 : 1;
  for (const auto& o : s.observations)
    if (o->nSystemId == 2) {
      a->CreateEntry(o.get(), nullptr);
      sAdjObs* e = a->FindEntry(o->nObsId);
      e->nState = 0;
      e->pFromNode = s.nodes.FindNode(o->nFromNodeId);
    }
  a->UpdateObsFlags();
  return a;
}

}  // namespace

TEST(ComputationSetup, EntryUsageAndTimeoutRules) {
  Survey s;
  CAdjustDef a(1, "A");
  struct Case {
    std::int32_t obs;
    std::uint32_t usage;
    float stdDev;
    std::uint32_t want;
  };
  // The high digit holds the class, a single bit of it, and the low digit the variant. 0x35 has
  // both class bits 0x10 and 0x20 and variant 5; it comes back as class 0x20 with variant 1. The
  // other three already obey the rules and must pass through unchanged.
  const Case cases[] = {
      {30000021, 0x35, 0.5f, 0x21},  // not one class, bad variant; latitude needs variant 1
      {31000021, 0x82, 0.5f, 0x82},
      {40000031, 0x20, 0.5f, 0x20},  // height aiding with a deviation keeps variant 0
      {20000021, 0x14, 0.5f, 0x14},
  };
  for (const Case& c : cases) {
    auto e = std::make_unique<sAdjObs>();
    e->pObs = s.observations.FindObservation(c.obs);
    e->dwUsage = c.usage;
    e->fStdDev = c.stdDev;
    ASSERT_TRUE(a.AddObservation(e)) << c.obs;
    EXPECT_EQ(a.FindEntry(c.obs)->dwUsage, c.want) << c.obs;
  }
  // Same usage 0x20 as the third case, but with no deviation: the variant then becomes 1.
  // NormaliseAdjUsage is called directly because the set-up already has an entry for 40000031 and
  // would refuse a second.
  sAdjObs aiding;
  aiding.dwUsage = 0x20;
  aiding.fStdDev = 0.0f;
  NormaliseAdjUsage(aiding, s.observations.FindObservation(40000031));
  EXPECT_EQ(aiding.dwUsage, 0x21u);

  auto twice = std::make_unique<sAdjObs>();
  twice->pObs = s.observations.FindObservation(30000021);
  EXPECT_FALSE(a.AddObservation(twice));
  EXPECT_NE(twice, nullptr) << "a refused entry stays with the caller";

  CAdjustDef b(2, "B");
  // The minimum lifts only a timeout that is set: 5 becomes 10, while a timeout of 0 stays 0, in
  // the second field as in the first.
  b.Setup().fMinTimeout = 10.0f;
  auto low = std::make_unique<sAdjObs>();
  low->pObs = s.observations.FindObservation(30000021);
  low->fTimeout = 5.0f;
  ASSERT_TRUE(b.AddObservation(low));
  EXPECT_FLOAT_EQ(b.FindEntry(30000021)->fTimeout, 10.0f);
  EXPECT_FLOAT_EQ(b.FindEntry(30000021)->fTimeout2, 0.0f);
  auto none = std::make_unique<sAdjObs>();
  none->pObs = s.observations.FindObservation(31000021);
  ASSERT_TRUE(b.AddObservation(none));
  EXPECT_FLOAT_EQ(b.FindEntry(31000021)->fTimeout, 0.0f);
}

TEST(ComputationSetup, ValidationOfStoredSettings) {
  struct Case {
    float minTimeout;
    float wantMin;
  };
  // Both ends of the range 5 to 60 are allowed. A value outside goes to 0, not to the nearer end:
  // 4.9 does not become 5.
  for (const Case& c : {Case{5.0f, 5.0f}, Case{60.0f, 60.0f}, Case{4.9f, 0.0f}, Case{60.5f, 0.0f}}) {
    sAdjSetup r = DefaultAdjSetup();
    r.fMinTimeout = c.minTimeout;
    ValidateAdjSetup(r);
    EXPECT_FLOAT_EQ(r.fMinTimeout, c.wantMin) << c.minTimeout;
    EXPECT_EQ(r.nParamE, 10000);
    EXPECT_EQ(r.nParamI, -2);
    EXPECT_EQ(r.byRefValid, 1);
  }
  // The reference code depends on the reference position: the default one gives 25, and changing X
  // alone to 6378137 gives 0.
  sAdjSetup surface = DefaultAdjSetup();
  surface.dRefX = 6378137.0;
  ValidateAdjSetup(surface);
  EXPECT_EQ(surface.byRefCode, 0);
  sAdjSetup centre = DefaultAdjSetup();
  ValidateAdjSetup(centre);
  EXPECT_EQ(centre.byRefCode, 25);

  // The priority decides and the state follows: priority 3 turns state 2 into 0, while the default
  // priority turns state 0 into 1.
  sAdjSetup active = DefaultAdjSetup();
  active.nPriority = 3;
  active.nState = 2;
  ValidateAdjSetup(active);
  EXPECT_EQ(active.nState, 0);
  sAdjSetup inactive = DefaultAdjSetup();
  inactive.nState = 0;
  ValidateAdjSetup(inactive);
  EXPECT_EQ(inactive.nState, 1);
}

TEST(ComputationSetup, PrioritiesAndMainComputation) {
  Survey s;
  CAdjDefList list;
  for (int i = 1; i <= 3; ++i) list.Append(std::make_unique<CAdjustDef>(i, "x"));
  // No set-up is active, so normalising has to choose a default: the first in the list gets
  // priority 0 and state 0, and the others count down from there, -1 and -2.
  for (const auto& a : list.Setups()) a->Setup().nState = 1;
  EXPECT_EQ(list.NormalisePriorities(), 2);
  EXPECT_EQ(list.GetAt(0)->Setup().nPriority, 0);
  EXPECT_EQ(list.GetAt(0)->Setup().nState, 0);
  EXPECT_EQ(list.GetAt(1)->Setup().nPriority, -1);
  EXPECT_EQ(list.GetAt(2)->Setup().nPriority, -2);
  EXPECT_GE(list.byVersion, 5);
  EXPECT_EQ(list.FindIdByPriority(0, 0), 1);

  CAdjDefList ranked;
  ranked.Append(MakeSetup(s, 1, 5));
  ranked.Append(MakeSetup(s, 2, 2));
  ranked.Append(MakeSetup(s, 3, 3));
  std::int32_t setupId, nodeId;
  ASSERT_TRUE(ranked.FindMainComputation(&s.objects, &s.nodes, setupId, nodeId));
  EXPECT_EQ(setupId, 2);
  EXPECT_EQ(nodeId, 30001);

  std::vector<CAdjustDef*> order;
  // With three set-ups only priority 2 is a usable rank, so set-up 2 leads and those with 5 and 3
  // follow as they stand in the list. The call also rewrites priorities, set-up 3 going from 3 to
  // 2, so the search for the main computation comes before it.
  EXPECT_EQ(ranked.OrderByPriority(order), 2);
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0]->GetId(), 2);
  // Ranks beyond the list's size go to the end in list order.
  EXPECT_EQ(order[1]->GetId(), 1);
  EXPECT_EQ(order[2]->GetId(), 3);
  EXPECT_EQ(order[2]->Setup().nPriority, 2);
  EXPECT_EQ(ranked.NextFreeId(), 4);
  EXPECT_EQ(ranked.GetAt(0)->Setup().dwObsFlags & 1u, 1u) << "GPS observation in use";
}

TEST(ComputationSetup, Block34SectionRoundTrip) {
  Survey s;
  CAdjDefList list;
  list.Append(MakeSetup(s, 1, 0));
  list.Append(MakeSetup(s, 4, -1));
  list.GetAt(1)->FindEntry(31000021)->fLengthB = 2.5f;
  for (const auto& a : list.Setups()) ValidateAdjSetup(a->Setup());  // as every read does
  TempDir dir;
  {
    CKVEFile f;
    ASSERT_TRUE(f.Open(dir / "adj.db", CKVEFile::modeCreate));
    list.WriteBlock(f);
  }
  CKVEFile f;
  ASSERT_TRUE(f.Open(dir / "adj.db", CKVEFile::modeRead));
  CAdjDefList back;
  ASSERT_TRUE(back.ReadBlock(f, &s.nodes, &s.observations, true, f.GetLength()));
  EXPECT_EQ(back.byVersion, 6);
  // The section takes exactly the bytes it was written with; a reader that stopped short or ran on
  // would misplace whatever follows it.
  EXPECT_EQ(f.GetPosition(), f.GetLength());
  EXPECT_EQ(back.Compare(list), 0);
  // One float in one entry must be enough to make the lists differ, which shows that the equality
  // above covered the entries too.
  back.GetAt(1)->FindEntry(31000021)->fLengthB = 3.0f;
  EXPECT_NE(back.Compare(list), 0);

  // Without the observations the entries drop.
  f.Seek(0);
  CAdjDefList bare;
  ASSERT_TRUE(bare.ReadBlock(f, nullptr, nullptr, true, f.GetLength()));
  EXPECT_EQ(bare.GetAt(0)->GetEntryCount(), 0u);
}

TEST(ComputationSetup, OlderLayoutsAndDamagedCounts) {
  Survey s;
  // Version 0: 168-byte settings, 148 bytes to skip, 48-byte entries.
  sAdjSetup settings = DefaultAdjSetup();
  settings.nAdjId = 9;
  std::strcpy(settings.szName, "Old");
  Bytes v0;
  v0.put(std::uint8_t{0}).put(std::int32_t{1});
  // Writes only the first 168 bytes of the current settings record; version 6 stores 176, as the
  // damaged block below does. The 2 is the entry count.
  v0.raw(&settings, 168).zeros(148).put(std::int32_t{2});
  // The observation id is at offset 36, after nine 4-byte fields, and 8 zero bytes bring the entry
  // to 48. This layout keeps the timeout as the integer 12, which has to come back as 12.0.
  Bytes entry;
  entry.put(std::int32_t{0}).put(std::int32_t{1}).put(2.0f).put(std::int32_t{0});
  entry.put(6.0f).put(std::int32_t{1}).put(std::uint32_t{12}).zeros(4).put(0.75f);
  entry.put(std::int32_t{30000021}).zeros(8);
  ASSERT_EQ(entry.size(), 48u);
  v0.raw(entry);
  Bytes unknown;
  unknown.zeros(36).put(std::int32_t{123}).zeros(8);
  v0.raw(unknown);
  TempDir dir;
  v0.writeTo(dir / "v0.db");
  CKVEFile f;
  ASSERT_TRUE(f.Open(dir / "v0.db", CKVEFile::modeRead));
  CAdjDefList list;
  ASSERT_TRUE(list.ReadBlock(f, &s.nodes, &s.observations, true, f.GetLength()));
  ASSERT_EQ(list.GetCount(), 1u);
  const CAdjustDef* a = list.FindAdjustment(9);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetEntryCount(), 1u) << "the entry of an unknown observation drops";
  const sAdjObs* e = a->FindEntry(30000021);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->dwFlags, 0x3u);
  EXPECT_FLOAT_EQ(e->fTimeout, 12.0f);
  EXPECT_FLOAT_EQ(e->fStdDev, 0.75f);
  EXPECT_EQ(a->Setup().nState, 0) << "the only set-up becomes the default";

  // Counts that the block cannot hold are refused before anything is allocated.
  Bytes damaged;
  // After 1 + 4 + 176 bytes comes an entry count of 2147483647 and then nothing, so the file ends
  // 185 bytes in. ReadBlock throws here instead of returning false, so callers need to catch
  // CKVEFileException.
  damaged.put(std::uint8_t{6}).put(std::int32_t{1}).raw(&settings, 176).put(std::int32_t{0x7FFFFFFF});
  damaged.writeTo(dir / "bad.db");
  CKVEFile g;
  ASSERT_TRUE(g.Open(dir / "bad.db", CKVEFile::modeRead));
  CAdjDefList none;
  EXPECT_THROW(none.ReadBlock(g, &s.nodes, &s.observations, true, g.GetLength()), CKVEFileException);
}

TEST(ComputationSetup, SharedMemoryPairsAndLiveResults) {
  Survey s;
  CAdjDefList list;
  list.Append(MakeSetup(s, 1, 0));
  list.Append(MakeSetup(s, 2, 1));
  const std::string name = UniqueName("ADJ");
  CIpcBlockBuffer settings(name, 1);
  // One lock spans the save and all three loads, so no other holder can change the blocks between
  // them.
  settings.Lock();
  ASSERT_TRUE(list.SaveToIpc(settings));
  EXPECT_EQ(settings.Buffer().GetBlockCount(), 4);
  CAdjDefList back;
  ASSERT_TRUE(back.LoadFromIpc(settings, 1, &s.observations, &s.nodes));
  // Against a list that lacks the observations: the display keeps those
  // entries without an observation, every other reader drops them.
  const CObsDefList noObservations;
  CAdjDefList dropped, kept;
  ASSERT_TRUE(dropped.LoadFromIpc(settings, 1, &noObservations, &s.nodes));
  ASSERT_TRUE(kept.LoadFromIpc(settings, 1, &noObservations, &s.nodes, true));
  settings.Unlock();
  EXPECT_EQ(back.Compare(list), 0);
  ASSERT_EQ(kept.GetCount(), 2u);
  ASSERT_GT(list.GetAt(0)->GetEntryCount(), 0u);
  EXPECT_EQ(dropped.GetAt(0)->GetEntryCount(), 0u);
  EXPECT_EQ(kept.GetAt(0)->GetEntryCount(), list.GetAt(0)->GetEntryCount());
  for (const auto& e : kept.GetAt(0)->Entries()) {
    EXPECT_EQ(e->pObs, nullptr);
    EXPECT_FLOAT_EQ(e->fStdDev, list.GetAt(0)->Entries().front()->fStdDev) << "the entry's own values stay";
  }

  // Results: set-up 1 has node 30001 only with "no rotation"; set-up 2 has it OK.
  CIpcBlockBuffer results(UniqueName("RES"), 1);
  results.Lock();
  // Appends the two blocks of one computation: a 40-byte header with the set-up id at offset 32,
  // and a 496-byte node record with the node id at offset 8 and the status at 12.
  auto addPair = [&](std::int32_t setupId, std::uint32_t status) {
    const std::int32_t ids[] = {1, 2};
    const std::uint32_t sizes[] = {40, 496};
    const std::uint32_t items[] = {40, 496};
    // Blocks count from 1, and the number must be taken before AddBlocks raises the count: the
    // first pair gets blocks 1 and 2, the second 3 and 4.
    const int first = results.Buffer().GetBlockCount() + 1;
    results.AddBlocks(2, ids, sizes, items);
    std::uint8_t header[40] = {};
    std::memcpy(header + 32, &setupId, 4);
    IpcWriteItem(results, first, 1, header, sizeof header);
    IpcSetItemCount(results, first, 1);
    std::uint8_t node[496];
    // Fills the record with its starting values, so it has to come before the id and the status
    // are written into it.
    InitNodeResult(node);
    const std::int32_t nodeId = 30001;
    std::memcpy(node + 8, &nodeId, 4);
    std::memcpy(node + 12, &status, 4);
    IpcWriteItem(results, first + 1, 1, node, sizeof node);
    IpcSetItemCount(results, first + 1, 1);
  };
  addPair(1, 0x200000);
  addPair(2, 0);
  std::uint8_t header[40], node[496];
  // Level 1 passes over set-up 1 because of its status 0x200000 and finds set-up 2; level 2
  // accepts that status, so set-up 1 is found first. With 0 in place of -1 only set-up 1 is
  // considered, and at level 1 nothing is left. Node 30002 has no result even at level 0.
  EXPECT_EQ(list.FindComputationWithResult(&results, -1, 30001, header, node, 1), list.GetAt(1));
  EXPECT_EQ(list.FindComputationWithResult(&results, -1, 30001, header, node, 2), list.GetAt(0));
  EXPECT_EQ(list.FindComputationWithResult(&results, 0, 30001, header, node, 1), nullptr);
  EXPECT_EQ(list.FindComputationWithResult(&results, 2, 30002, header, node, 0), nullptr);
  EXPECT_TRUE(list.LookupNodeResult(&results, 30001, node, 0));
  std::int32_t setupOfHeader;
  std::memcpy(&setupOfHeader, header + 32, 4);
  EXPECT_EQ(setupOfHeader, 1) << "level 0 takes the default set-up's result";
  EXPECT_EQ(list.FindInOrder(&results, {2, 1}, 30001, header, node, 1), list.GetAt(1));
  EXPECT_FALSE(ReadComputationResult(nullptr, 1, 30001, header, node, 0));
  results.Unlock();
}

TEST(ComputationSetup, LoadFromLaterBlocksTakesWholePairs) {
  const std::string name = UniqueName("PAIRS");
  CIpcBlockBuffer buffer(name, 1);
  buffer.Lock();
  std::vector<std::int32_t> ids(40, 16);
  std::vector<std::uint32_t> sizes(40, 176), items(40, 176);
  buffer.AddBlocks(40, ids.data(), sizes.data(), items.data());
  CAdjDefList list;
  // Blocks 37 to 40 make two pairs, hence two set-ups.
  ASSERT_TRUE(list.LoadFromIpc(buffer, 37, nullptr, nullptr));
  EXPECT_EQ(list.GetCount(), 2u);
  CAdjDefList none;
  // Leaves 36 blocks, so a load from 37 starts past the end; that gives an empty list and still
  // counts as a success.
  buffer.RemoveBlocksFrom(37);
  ASSERT_TRUE(none.LoadFromIpc(buffer, 37, nullptr, nullptr));
  EXPECT_EQ(none.GetCount(), 0u);
  buffer.Unlock();
}

TEST(ComputationSetup, EntriesFollowReplacedLists) {
  Survey s;
  CAdjDefList list;
  list.Append(MakeSetup(s, 1, 0));
  ASSERT_EQ(list.GetAt(0)->GetEntryCount(), 3u);

  // Detached, the entries keep only ids; the new lists lack one observation.
  list.DetachEntries(&s.nodes, &s.observations);
  EXPECT_EQ(list.GetAt(0)->Entries()[0]->pObs, nullptr);
  CObsDefList observations;
  for (const auto& o : s.observations)
    if (o->nObsId != 31000021) observations.Append(*o);
  CNodeDefList nodes(s.nodes);
  // Looks up each entry by its kept id and drops the ones it cannot find: of three entries,
  // 31000021 goes.
  list.AttachEntriesById(&nodes, &observations);
  ASSERT_EQ(list.GetAt(0)->GetEntryCount(), 2u);
  EXPECT_EQ(list.GetAt(0)->FindEntry(30000021)->pObs, observations.FindObservation(30000021));
  EXPECT_EQ(list.GetAt(0)->FindEntry(30000021)->pFromNode, nodes.FindNode(30001));

  // Reattached while the old records still exist.
  CObsDefList again(observations);
  // No DetachEntries comes first here: the entries still point at records in `observations`, which
  // must therefore stay alive until this call is done.
  list.ReattachEntries(&nodes, &again);
  EXPECT_EQ(list.GetAt(0)->FindEntry(20000021)->pObs, again.FindObservation(20000021));
}
