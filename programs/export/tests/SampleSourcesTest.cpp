// Raw-observation sources of the sample survey: their definitions and
// header-record copies, and the kept record fetched without reading.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "programs/export/engine/CRynexExport.h"
#include "programs/export/tests/TestSupport.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CHisList.h"
#include "surveydb/CKVEDatabase.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/DefinitionRecords.h"

using namespace export_test;

// The database is made afresh by running the sample recorder, and its exit status is asserted
// first, since every later step reads the file it writes. The definition lists are bound to the
// export list by address; declared before it, they are destroyed after it.
TEST(SampleSources, DefinitionsHeaderCopiesAndTheKeptRecord) {
  TempDir dir;
  const std::string command = std::string(TARNIK_SAMPLE_PATH) + " " + KVE_SOURCE_DIR +
                              "/layout/samples/SampleExport.xml " + (dir / "project").string() + " >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string path = (dir.path() / "project" / "Database" / "Sample.db").string();
  CHdrList header;
  CHisList history;
  CSysDefList systems;
  CObjDefList objects;
  CObsDefList observations;
  CNodeDefList nodes;
  CKVEDatabase database;
  ASSERT_TRUE(database.ReadMain(path, false, 0, &header, &history, &systems, &objects, &observations, &nodes, 0));
  CRynexExportList list;
  list.BindDatabase({&header, &systems, &observations, &nodes, &objects}, path);
  CRawObsDbMap& map = list.RawObsMap();

  // GetSource takes the same five values as MakeKey: the third is the system, the fourth an
  // observation id, 0 where none is named.
  const CRawObsDb* sounder = map.GetSource(0, 0, 2, 0, 0);
  ASSERT_NE(sounder, nullptr);
  EXPECT_EQ(sounder->headerRecordId, 219);
  EXPECT_EQ(sounder->headerRecord.size(), 352u);
  const CRawObsDb* gyro = map.GetSource(0, 1, 3, 10000001, 0);
  ASSERT_NE(gyro, nullptr);
  ASSERT_EQ(gyro->systemObservations.size(), 1u);
  EXPECT_EQ(gyro->systemObservations[0]->nObsId, 10000001);
  // Unlike the sounder, which carries a copy of its 352-byte header record 219, the gyro is found
  // through its one observation and has no header record, shown as 0.
  EXPECT_EQ(gyro->headerRecordId, 0);

  const RawSourceKey key = CRawObsDbMap::MakeKey(0, 1, 3, 10000001, 0);
  // Looking a source up with GetSource does not read a record, so the fetch must still give null
  // here.
  EXPECT_EQ(map.FetchCurrent(key), nullptr);  // nothing read yet
  const CKVETime trigger = CKVETime::FromTimeRecord(TimeRecord{61391, 0, 36005.0});
  const CRawObsDb* read = map.ReadNearest(key, trigger, 1.0, 1.0);
  ASSERT_NE(read, nullptr);
  const CRawObsDb* fetched = map.FetchCurrent(key);
  // The same pointer is expected, not just equal content: the fetch hands back the record that
  // ReadNearest kept.
  ASSERT_EQ(fetched, read);
  // No record lies exactly at the trigger; the one kept is 0.3 away from it.
  EXPECT_NEAR(CKVETime::Difference(fetched->keptTime, trigger), 0.3, 1e-6);
  // Starting at 1 shows that the call itself sets the size to 0 when there is no auxiliary data.
  std::size_t size = 1;
  EXPECT_EQ(CRawObsDbMap::GetAuxiliaryData(*fetched, size), nullptr);
  EXPECT_EQ(size, 0u);
}

// A multi-transducer system's transducer nodes by beam number, from the
// header records 171 of that system only.
TEST(SampleSources, BeamNumbersOfAMultiTransducerSystem) {
  CHdrList header;
  header.SetVersion(700, 18);
  std::vector<std::uint8_t> system221(336, 0);
  const std::int32_t variant = 1, systemId = 5;
  std::memcpy(system221.data(), &variant, 4);
  std::memcpy(system221.data() + 4, &systemId, 4);
  header.AddRecord(221, 336, system221.data(), -1);
  header.FindEntry(221, 1)->nLink = 0;
  // Only the first two rows may count. The third belongs to system 6, the fourth names node 99,
  // which has no definition below, and the fifth has a beam that is not a number; it must not
  // disturb node 12's entry for beam 2.
  const struct {
    std::int32_t system, node;
    const char* beam;
  } transducers[] = {{5, 11, "1"}, {5, 12, "2"}, {6, 11, "3"}, {5, 99, "4"}, {5, 12, "x"}};
  for (const auto& t : transducers) {
    // The record holds the system at byte 0, the node number at 4 and the beam as text from 8. The
    // text is copied without its terminator, which the zero fill supplies.
    std::vector<std::uint8_t> r(32, 0);
    std::memcpy(r.data(), &t.system, 4);
    std::memcpy(r.data() + 4, &t.node, 4);
    std::memcpy(r.data() + 8, t.beam, std::strlen(t.beam));
    header.AddRecord(171, 32, r.data(), -1);
  }
  CSysDefList systems;
  sSysDef mbe{};
  mbe.nSystemId = systemId;
  mbe.nSystemType = 26;
  systems.Append(mbe);
  CNodeDefList nodes;
  for (std::int32_t number : {11, 12}) {
    sNodeDef node{};
    // Id and number differ on purpose: number 11 gets id 111, so a lookup that mixed up the two
    // would show in the checks below.
    node.nNodeId = 100 + number;
    node.nNodeNumber = number;
    nodes.Append(node);
  }
  CObsDefList observations;
  CObjDefList objects;
  CRynexExportList list;
  // The path names no real database: the source has to be built from the bound lists alone.
  list.BindDatabase({&header, &systems, &observations, &nodes, &objects}, "/nonexistent.db");
  const CRawObsDb* source = list.RawObsMap().GetSource(0, 0, systemId, 0, 0);
  ASSERT_NE(source, nullptr);
  ASSERT_EQ(source->beamNodes.size(), 2u);
  // The map is keyed by beam number, counted from 1, and not by position.
  EXPECT_EQ(source->beamNodes.at(1)->nNodeId, 111);
  EXPECT_EQ(source->beamNodes.at(2)->nNodeId, 112);
  EXPECT_EQ(source->headerRecordId, 221);
}

// The sample's geoid grid is the project's own copy of the system's, never
// a link into the system's package (what writes the project's grid would
// write through it); a link an earlier run left is replaced by a copy.
TEST(SampleSources, TheRegisteredGeoidGridIsACopyNotALink) {
  // The settings folders are set in this process's environment, which the recorder started below
  // inherits, so the grid it registers lands under the temporary folder.
  TempDir home;
  ::setenv("KVE_COMMON_HOME", (home / "common").c_str(), 1);
  ::setenv("KVE_CONFIG_HOME", (home / "config").c_str(), 1);
  ::setenv("KVE_DATA_HOME", (home / "data").c_str(), 1);
  const std::filesystem::path system = "/usr/share/proj/egm96_15.gtx";
  const std::string system_bytes = ReadFile(system);
  ASSERT_FALSE(system_bytes.empty()) << system << " is missing: run ./kve setup";
  const std::string sample = std::string(TARNIK_SAMPLE_PATH) + " --register-geoid " + KVE_SOURCE_DIR +
                             "/layout/samples/SampleExport.xml " + (home / "project").string() + " >/dev/null";
  // Searches by file name, as the test does not fix where the grid is put; a link of that name is
  // found too, and an empty path means none.
  const auto registered_grid = [&] {
    std::filesystem::path found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path()))
      if (entry.path().filename() == system.filename()) found = entry.path();
    return found;
  };
  ASSERT_EQ(std::system(sample.c_str()), 0);
  const std::filesystem::path grid = registered_grid();
  ASSERT_FALSE(grid.empty());
  // Reading follows a link, so equal bytes alone could not tell a copy from a link.
  EXPECT_FALSE(std::filesystem::is_symlink(grid)) << grid << " links into the system's files";
  EXPECT_EQ(ReadFile(grid), system_bytes);

  // An earlier run's link (here to a stand-in, so nothing of the system's
  // is at stake) gives way to a copy; its target stays as it was.
  const std::filesystem::path stand_in = home / "stand-in.gtx";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // recorder runs.
  std::ofstream(stand_in, std::ios::binary) << "stand-in";
  // create_symlink fails on an existing name, so the copy has to go first.
  std::filesystem::remove(grid);
  std::filesystem::create_symlink(stand_in, grid);
  const std::string again = std::string(TARNIK_SAMPLE_PATH) + " --overwrite --register-geoid " + KVE_SOURCE_DIR +
                            "/layout/samples/SampleExport.xml " + (home / "project").string() + " >/dev/null";
  ASSERT_EQ(std::system(again.c_str()), 0);
  EXPECT_FALSE(std::filesystem::is_symlink(grid));
  EXPECT_EQ(ReadFile(grid), system_bytes);
  EXPECT_EQ(ReadFile(stand_in), "stand-in");
}
