/*
 * Tests results files and the velocity profile records kept in a header list. Lists filled in
 * memory are written to a file and read back by our reader and by a separate Python script, which
 * also writes a file for our reader. Old, newer and damaged files are built byte by byte to show
 * what makes a read fail and what only sets status bits. The profile tests need no file: they save
 * a profile into header records, check fields at their offsets, load it and save it again.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

#include "core/CKVETime.h"
#include "core/LittleEndian.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CHisList.h"
#include "surveydb/CKVEResultsFile.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/ResultContainers.h"
#include "surveydb/VelocityProfileRecords.h"
#include "surveydb/tests/ResultsFileLists.h"
#include "surveydb/tests/TestSupport.h"

using namespace surveydb_test;

TEST(ResultsFile, WrittenFileReadsInAnIndependentReader) {
  TempDir dir;
  const std::string path = (dir / "line.res").string();
  ResultsFileLists l;
  sNodeDef node{};
  node.nNodeId = 10001;
  node.nNodeNumber = 1;
  std::strcpy(node.szName, "Antenna");
  l.nodes.Append(node);
  l.fix.Create();
  l.fix.Get()->nFirst = 0;
  l.fix.Get()->nLast = 48;
  auto* adj = l.adjustments.FindOrAdd(3);
  std::strcpy(adj->szName, "Main");
  adj->nFirst = 0;
  adj->nLast = 56;
  auto* obs = l.obsResults.FindOrAdd(5, 7);
  // A new entry starts with nFirst at -1, which means no data yet. It stays so here, and
  // HasValidItem(7) is therefore false after reading back.
  EXPECT_EQ(obs->nFirst, -1);
  EXPECT_EQ(obs->value.size(), 60u);
  // The pair of numbers is the key: asking for it again returns the entry already there instead of
  // adding a second.
  EXPECT_EQ(l.obsResults.FindOrAdd(5, 7), obs);
  EXPECT_EQ(l.obsResults.GetCount(), 1u);
  // Setting nFirst to 0 is what makes this entry valid; the one in secondNodes keeps its initial
  // value.
  l.nodeResults.FindOrAdd(3, 10001)->nFirst = 0;
  l.secondNodes.FindOrAdd(3, 10002);
  ASSERT_TRUE(l.Write(path));

  // The script parses the file without our reader, so an error made alike in our writing and
  // reading would still be found.
  const Json::Value v = RunOracle("results_file_oracle.py", "read " + path);
  EXPECT_EQ(v["count"].asInt(), 15);  // ten blocks written plus the five event blocks
  ASSERT_EQ(v["ids"].size(), 10u);
  // Code 12 appears twice, first for nodeResults and then for secondNodes. Only their order tells
  // the two blocks apart.
  const int ids[] = {40, 38, 43, 5, 9, 10, 11, 12, 12, 26};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(v["ids"][i].asInt(), ids[i]);
  EXPECT_EQ(v["version"].asInt(), 70001);
  EXPECT_EQ(v["fix"][1].asInt(), 48);
  EXPECT_EQ(v["adj"][0][1].asString(), "Main");
  EXPECT_EQ(v["adj"][0][3].asInt(), 56);
  EXPECT_EQ(v["adj"][0][4].asInt(), 0);
  EXPECT_EQ(v["obs"][0][0].asInt(), 5);
  EXPECT_EQ(v["obs"][0][1].asInt(), 7);
  EXPECT_EQ(v["obs"][0][2].asInt(), -1);
  EXPECT_EQ(v["node_blocks"][1][0][1].asInt(), 10002);

  // Our own reader takes it back whole.
  ResultsFileLists back;
  CKVEResultsFile f;
  ASSERT_TRUE(back.Read(f, path, 0));
  // Both node blocks were read, each into its own list, as secondNodes was passed along.
  EXPECT_EQ(f.GetNodeListsRead(), 2);
  EXPECT_TRUE(f.IsClosed());
  ASSERT_EQ(back.nodes.GetCount(), 1u);
  EXPECT_STREQ(back.nodes.GetAt(0)->szName, "Antenna");
  EXPECT_EQ(back.fix.Get()->nLast, 48);
  EXPECT_TRUE(back.adjustments.HasValidEntry(3));
  EXPECT_FALSE(back.obsResults.HasValidItem(7));
  EXPECT_TRUE(back.nodeResults.HasValidEntry(3, 10001));
  EXPECT_EQ(back.secondNodes.GetAt(0)->nItem, 10002);
  EXPECT_EQ(back.nodeResults.GetAt(0)->value.size(), 176u);

  // With only a first node list, the second block replaces the first.
  ResultsFileLists one;
  CKVEResultsFile g;
  // The block written second wins, so item 10002 is left and 10001 is gone.
  ASSERT_TRUE(one.Read(g, path, 0, false));
  ASSERT_EQ(one.nodeResults.GetCount(), 1u);
  EXPECT_EQ(one.nodeResults.GetAt(0)->nItem, 10002);
}

TEST(ResultsFile, IndependentlyWrittenFileReadsWithTimeRanges) {
  TempDir dir;
  const std::string path = (dir / "py.res").string();
  RunCommand("/usr/bin/python3 " + std::string(KVE_TEST_DATA_DIR) +
             "/results_file_oracle.py write " + path);
  ResultsFileLists l;
  CKVEResultsFile f;
  // With flags 1 the times run from second 5 to second 7. The same file read with flags 8 below
  // gives 30.25 to 31, so the flags choose where the times are taken from.
  ASSERT_TRUE(l.Read(f, path, 1));
  EXPECT_EQ(f.GetStatus(), 0);
  EXPECT_EQ(f.GetVersion(), 70001);
  EXPECT_EQ(f.GetFirstFix(), 100);
  EXPECT_EQ(f.GetLastFix(), 102);
  EXPECT_EQ(f.GetFirstTime().wSecond, 5);
  EXPECT_EQ(f.GetLastTime().wSecond, 7);
  EXPECT_EQ(l.obsResults.GetCount(), 2u);
  EXPECT_TRUE(l.obsResults.HasValidItem(17));
  // Two results were read but only item 17 is valid: being in the list is not enough.
  EXPECT_FALSE(l.obsResults.HasValidItem(18));
  EXPECT_STREQ(l.adjustments.GetAt(0)->szName, "Main");

  CKVEResultsFile n;
  ASSERT_TRUE(l.Read(n, path, 8));
  EXPECT_EQ(n.GetFirstTime().wSecond, 30);
  EXPECT_EQ(n.GetFirstTime().wMilliseconds, 250);
  EXPECT_EQ(n.GetLastTime().wSecond, 31);

  SYSTEMTIME first{}, last{};
  std::int32_t firstFix = 0, lastFix = 0, count = 0, version = 0;
  CKVEResultsFile info;
  // The summary comes back through the pointers alone; no lists are needed for it.
  ASSERT_TRUE(info.OpenAndReadInfo(path, false, false, &first, &last, &firstFix, &lastFix, &count,
                                   &version, nullptr, 0));
  EXPECT_EQ(firstFix, 100);
  EXPECT_EQ(lastFix, 102);
  EXPECT_EQ(count, 15);
  EXPECT_EQ(version, 70001);
}

TEST(ResultsFile, VersionsDamageAndRefusals) {
  TempDir dir;
  // Version 65000: index read, definitions left alone.
  Bytes old;
  // The leading number is the count of blocks and must match what follows: 40, 9, 10, 11, 12 and
  // 26 make six.
  old.put(std::int32_t{6}).block(40, Bytes().zeros(0)).block(9, Bytes().zeros(0));
  old.block(10, Bytes().zeros(0)).block(11, Bytes().zeros(0));
  old.block(12, Bytes().put(std::int32_t{1}).put(std::int32_t{2}).put(std::int32_t{0})
                    .put(std::int32_t{-1}).put(std::int32_t{0}));
  old.block(26, Bytes().put(std::int32_t{65000}));
  const auto oldPath = (dir / "old.res").string();
  old.writeTo(oldPath);
  ResultsFileLists l;
  CKVEResultsFile f;
  ASSERT_TRUE(l.Read(f, oldPath, 0));
  EXPECT_EQ(f.CheckVersion(false), 0x800);
  // The file has a single block 12, so one list is read although a second one was offered.
  EXPECT_EQ(f.GetNodeListsRead(), 1);
  EXPECT_EQ(l.fix.Get(), nullptr);  // empty block 9: no fix record
  EXPECT_EQ(l.nodeResults.GetCount(), 1u);

  // A newer file is refused.
  Bytes newer;
  // One above 70001, the version our own writer puts in, is already too new.
  newer.put(std::int32_t{1}).block(26, Bytes().put(std::int32_t{70002}));
  const auto newerPath = (dir / "newer.res").string();
  newer.writeTo(newerPath);
  CKVEResultsFile g;
  EXPECT_FALSE(l.Read(g, newerPath, 0));
  EXPECT_TRUE(g.GetStatus() & CKVEResultsFile::kNewerVersion);

  // An index block whose size runs past the end of the file.
  Bytes damaged;
  damaged.put(std::int32_t{3}).block(26, Bytes().put(std::int32_t{60000}));
  damaged.block(9, Bytes().put(std::int32_t{-1}).put(std::int32_t{-1}).put(std::int32_t{0}));
  // This block header is written by hand, because the size must disagree with the data: it claims
  // 0x7FFFFFF0 bytes and 68 follow.
  damaged.put(std::int32_t{10}).put(std::uint32_t{0x7FFFFFF0}).zeros(68);
  const auto damagedPath = (dir / "damaged.res").string();
  damaged.writeTo(damagedPath);
  CKVEResultsFile h;
  // The read still succeeds when a result block is unusable. Callers have to look at the status to
  // learn that results are missing.
  EXPECT_TRUE(l.Read(h, damagedPath, 0));
  EXPECT_TRUE(h.GetStatus() & CKVEResultsFile::kResultsMissing);
  EXPECT_EQ(l.adjustments.GetCount(), 0u);

  // Missing, read-only, and lists not attached.
  CKVEResultsFile m;
  EXPECT_FALSE(m.Open((dir / "none.res").string(), true, false, false));
  EXPECT_FALSE(m.Open("", true, false, false));
  const auto ro = (dir / "ro.res").string();
  Bytes().put(std::int32_t{0}).writeTo(ro);
  chmod(ro.c_str(), 0444);
  // Root may write to a file whatever its mode, so the refusal can only be checked for other
  // users.
  if (geteuid() != 0) {
    EXPECT_FALSE(m.Open(ro, false, false, false));
  }
  CKVEResultsFile w;
  // Opening for writing works without any lists; it is Write that needs the definitions and fails
  // without them.
  ASSERT_TRUE(w.Open((dir / "w.res").string(), false, false, false));
  EXPECT_FALSE(w.Write(false));
  EXPECT_TRUE(w.GetStatus() & CKVEResultsFile::kDefinitionsMissing);
}

namespace {

// Samples get flags 3 here. The test below lowers one to 1, and that sample is not saved.
Kve::Svp::CVelocityProfileItem Item(double depth, double velocity, double t, double s) {
  Kve::Svp::CVelocityProfileItem i;
  i.flags = 3;
  i.depth = depth;
  i.velocity = velocity;
  i.temperature = t;
  i.salinity = s;
  return i;
}

}  // namespace

TEST(VelocityProfileRecords, RoundTripThroughHeaderRecords) {
  Kve::Svp::CVelocityProfile p;
  p.profileId = 4;
  p.name = "A profile with a name longer than 27";
  // In degrees, minutes and seconds this is 33 59 59.99999964. Rounding the seconds gives 60,
  // which must carry through the minutes into the degrees to make 34 0 0.
  p.latitude = -33.9999999999;
  p.longitude = 52.9999999999;
  p.integer1 = 7;
  p.integer2 = 8;
  p.real1 = 1.5;
  p.real2 = 2.5;
  // The fraction .789 is lost on saving: the record holds 56.0 seconds, and the loaded time equals
  // the original rounded down.
  p.SetTime(CKVETime::FromDateTime(1999, 6, 30, 12, 34, 56.789).ToUnixSeconds());
  // Temperature values that cancel out: the column is present all the same.
  p.Samples() = {Item(2, 1500, 3, 0), Item(1, 1490, -3, 0), Item(2, 1500, 3, 0),
                 Item(3, 1510, 0, 0)};
  Kve::Svp::CVelocityProfileItem unset = Item(9, 1, 1, 0);
  unset.flags = 1;
  p.Samples().push_back(unset);
  CHdrList header;
  header.AddRecord(194, 32, nullptr, -1);  // replaced
  SaveVelocityProfile(header, p);
  ASSERT_EQ(header.CountRecords(193), 1);
  EXPECT_EQ(header.CountRecords(194), 3);  // sorted; the repeated point once; the unset one never
  const std::uint8_t* r = header.GetRecord(193, 1);
  EXPECT_EQ(Kve::GetLE<std::int32_t>(r, 4), 1999);
  EXPECT_EQ(Kve::GetLE<std::int32_t>(r, 16), 12);
  EXPECT_EQ(Kve::GetLE<double>(r, 24), 56.0);
  EXPECT_EQ(Kve::GetLE<std::int32_t>(r, 32), 34);  // -33.9999999999 -> 34 0 0 S
  EXPECT_EQ(Kve::GetLE<std::int32_t>(r, 36), 0);
  EXPECT_EQ(r[44], 'S');
  EXPECT_EQ(Kve::GetLE<std::int32_t>(r, 48), 53);
  EXPECT_EQ(r[60], 'E');
  EXPECT_EQ(Kve::GetLE<std::int32_t>(r, 72), 0);   // temperature present
  EXPECT_EQ(Kve::GetLE<std::int32_t>(r, 76), -1);  // salinity absent
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + 100)).size(), 27u);
  // Points are stored by depth, so record 1 is the one at depth 1 with temperature -3, although it
  // was given second.
  EXPECT_EQ(Kve::GetLE<float>(header.GetRecord(194, 1), 12), -3.0f);

  Kve::Svp::CVelocityProfile back;
  ASSERT_TRUE(LoadVelocityProfile(back, header, true));
  EXPECT_EQ(back.profileId, 4);
  EXPECT_EQ(back.integer1, 7);
  EXPECT_EQ(back.real2, 2.5);
  EXPECT_NEAR(back.latitude, -34.0, 1e-9);
  EXPECT_DOUBLE_EQ(back.GetTime(), std::floor(p.GetTime()));
  ASSERT_EQ(back.Samples().size(), 3u);
  EXPECT_EQ(back.Samples()[0].depth, 1.0);
  EXPECT_EQ(back.Samples()[0].temperature, -3.0);

  // Saved again, the records are the same bytes.
  CHdrList again;
  // What saving loses, such as the end of the name, the fraction of a second and the repeated
  // point, is lost the first time. A loaded profile must therefore give identical records.
  SaveVelocityProfile(again, back);
  // Equal counts are required first, since the loop uses the same index for both lists.
  ASSERT_EQ(again.GetCount(), header.GetCount());
  for (std::size_t i = 0; i < header.GetCount(); ++i)
    EXPECT_EQ(again.Entries()[i]->data, header.Entries()[i]->data) << i;
}

TEST(VelocityProfileRecords, ForeignPointsAndMissingProfile) {
  CHdrList header;
  std::uint8_t point[32] = {};
  // The number at offset 0 says which profile the point belongs to, here 9.
  Kve::PutLE<std::int32_t>(point, 0, 9);
  header.AddRecord(194, 32, point, -1);
  Kve::Svp::CVelocityProfile p;
  // Points alone make no profile: loading fails and the id stays -1.
  EXPECT_FALSE(LoadVelocityProfile(p, header, false));
  EXPECT_EQ(p.profileId, -1);
  std::uint8_t rec[136] = {};
  Kve::PutLE<std::int32_t>(rec, 0, 1);
  header.AddRecord(193, 136, rec, -1);
  // The buffer is used again for the second record. The first keeps its id 1, since the header
  // holds its own copy of the bytes.
  Kve::PutLE<std::int32_t>(rec, 0, 9);
  header.AddRecord(193, 136, rec, -1);  // a second profile record is ignored
  ASSERT_TRUE(LoadVelocityProfile(p, header, false));
  EXPECT_EQ(p.profileId, 1);
  // The only point belongs to profile 9, so profile 1 loads without samples rather than taking a
  // foreign one.
  EXPECT_TRUE(p.Samples().empty());
  // A record whose date fields are all zero gives time 0 and does not make the load fail.
  EXPECT_EQ(p.GetTime(), 0.0);
}

TEST(ResultsFile, DefinitionsWithObjectsReadBackEqual) {
  TempDir dir;
  const std::string path = (dir / "objects.res").string();
  ResultsFileLists l;
  for (std::int32_t id : {3, 8}) {
    sObjDef o{};
    // Defaults go in first so that they cannot overwrite the fields set below. The type rule runs
    // after nObjectType is set, because the record is all it gets to work from.
    CObjDefList::SetDefaults(o);
    o.nObjectId = id;
    o.nObjectType = id == 3 ? 0 : 10;
    CObjDefList::ApplyObjectTypeRule(o);
    std::snprintf(o.szName, sizeof o.szName, "Object %d", id);
    o.nRefNodeId = 10000 + id;
    l.objects.Append(o);
  }
  sNodeDef node{};
  // The numbers tie the lists together: node 10003 belongs to object 3, the observation starts at
  // that node, and the results below use the same node and observation ids.
  node.nNodeId = 10003;
  node.nNodeNumber = 3;
  node.nObjectId = 3;
  std::strcpy(node.szName, "Antenna");
  CNodeDefList::ApplyAttributeDefaults(node);
  l.nodes.Append(node);
  sObsDef obs{};
  obs.nObsId = 11000001;
  obs.nObsType = 11;
  obs.nFromNodeId = 10003;
  std::strcpy(obs.szName, "Gyro");
  l.observations.Append(obs);
  sSysDef sys{};
  sys.nSystemId = 4;
  sys.nSystemType = 16;
  sys.nKey1 = 3;
  std::strcpy(sys.szName, "Offsets");
  l.systems.Append(sys);
  l.fix.Create();
  l.fix.Get()->nLast = 24;
  l.adjustments.FindOrAdd(2)->nFirst = 0;
  l.obsResults.FindOrAdd(2, 11000001)->nFirst = 0;
  l.nodeResults.FindOrAdd(2, 10003)->nFirst = 0;
  l.secondNodes.FindOrAdd(2, 10003);
  ASSERT_TRUE(l.Write(path));

  ResultsFileLists back;
  CKVEResultsFile f;
  ASSERT_TRUE(back.Read(f, path, 0));
  // A status of 0 is a stronger check than the successful read, which can also come with status
  // bits set.
  EXPECT_EQ(f.GetStatus(), 0);
  // Compare returns 0 for equal lists, so these four lines check the definitions as a whole
  // instead of field by field.
  EXPECT_EQ(back.objects.Compare(l.objects), 0);
  EXPECT_EQ(back.nodes.Compare(l.nodes), 0);
  EXPECT_EQ(back.observations.Compare(l.observations), 0);
  EXPECT_EQ(back.systems.Compare(l.systems), 0);
  // The fix record can be null after a read, as with an empty block 9, so this must stop the test
  // before the pointer is used.
  ASSERT_NE(back.fix.Get(), nullptr);
  EXPECT_EQ(back.fix.Get()->nLast, 24);
  EXPECT_TRUE(back.adjustments.Contains(2));
  EXPECT_EQ(back.obsResults.GetCount(), 1u);
  EXPECT_TRUE(back.nodeResults.HasValidEntry(2, 10003));
  ASSERT_EQ(back.secondNodes.GetCount(), 1u);
  EXPECT_EQ(back.secondNodes.GetAt(0)->nItem, 10003);
}
