// Fix definition, computation status texts and the settings blocks stored
// in archive form.
#include <gtest/gtest.h>

#include <cstring>

#include "core/CArchive.h"
#include "core/CKVERegistry.h"
#include "core/tests/SettingsTestFolder.h"
#include "platform/UnitLibrary.h"
#include "session/CMonitorResults.h"
#include "session/CMonitorSettings.h"
#include "session/SerializeToBytes.h"
#include "session/CTideSettingsContainer.h"
#include "session/MonitorCollections.h"
#include "session/TideStrategy.h"
#include "surveydb/CFixDef.h"
#include "surveydb/CKVEFile.h"
#include "surveydb/ComputationStatusTexts.h"
#include "surveydb/SerialisedSettingsBlocks.h"
#include "surveydb/tests/TestSupport.h"

using namespace surveydb_test;

// Every member is given a value that differs from a new CFixDef, so a member that is not stored or
// not read shows up as a difference.
TEST(FixDefinition, SettingsStoreRoundTripNormalisesFlags) {
  KveTest::ScopedSettingsFolder folder;
  Kve::CKVERegistry caller("Survey", 2, 1);
  CFixDef d;
  d.nMode = 4;
  d.nSolFix = 2000;
  d.nIncrement = -5;
  d.nPortNumber = 300;
  d.dInterval = 12.375;
  d.dPreloadTime = 0.25;
  d.dTriggerTimeout = 7.5;
  d.dwFlags = 0x1B;  // reset on record, reset unique, generate unique, beep
  d.WriteSettings(caller);

  CFixDef back;
  back.nMode = 0;
  ASSERT_TRUE(back.ReadSettings(caller));
  // The two lowest bits do not come back: 0x1B is 0x10 + 0x08 + 0x02 + 0x01, and 0x18 remains. The
  // block section below treats them the same way.
  EXPECT_EQ(back.dwFlags, 0x18u);
  // The flags are made equal by hand, so that IsDifferent judges the remaining members only.
  back.dwFlags = d.dwFlags;
  EXPECT_EQ(back.IsDifferent(d), 0) << "every other member survives the store";

  // Writing replaces the section as a whole; a missing section gives defaults.
  Kve::CKVERegistry other("Other", 2, 1);
  CFixDef fresh;
  // The mode is changed first; without that, a read that touched nothing would pass the comparison
  // with a default object too.
  fresh.nMode = 6;
  fresh.ReadSettings(other);
  EXPECT_EQ(fresh.IsDifferent(CFixDef()), 0);
}

TEST(FixDefinition, BlockSectionKeepsLowPortByteAndFiveSwitches) {
  TempDir dir;
  CFixDef d;
  d.nPortNumber = 300;
  d.dwFlags = 0x1F | 0x100;
  d.dInterval = 2.5;
  {
    CKVEFile f;
    ASSERT_TRUE(f.Open(dir / "fix.db", CKVEFile::modeCreate));
    d.WriteSection(f);
  }
  const auto bytes = ReadFileBytes(dir / "fix.db");
  // One leading byte and a record of 28 bytes make 29, which is why the offsets below are written
  // as 1 + n.
  ASSERT_EQ(bytes.size(), 29u);
  EXPECT_EQ(bytes[0], 1);
  // The port has one byte in the record: 300 - 256 = 44, and 44 is also what the reader gets back.
  // The flag 0x100 is lost in the same way, since byte 25 holds just the five lowest bits.
  EXPECT_EQ(bytes[1 + 24], 44);
  EXPECT_EQ(bytes[1 + 25], 0x1F);

  CKVEFile f;
  ASSERT_TRUE(f.Open(dir / "fix.db", CKVEFile::modeRead));
  CFixDef back;
  back.dwFlags = 0x200;  // bits above the five switches are not in the record
  ASSERT_TRUE(back.ReadSection(f, true));
  EXPECT_EQ(back.nPortNumber, 44);
  // The record's 0x1F arrives as 0x1C without the two lowest bits, and 0x200, set before the read,
  // is kept. Reading therefore merges into the flags and does not replace them.
  EXPECT_EQ(back.dwFlags, 0x200u | 0x1C | 0x10);
  EXPECT_DOUBLE_EQ(back.dInterval, 2.5);

  // A section cut short is a file error, not garbage.
  Bytes shortSection;
  // Only 10 of the 28 record bytes follow the leading byte.
  shortSection.put(std::uint8_t{1}).zeros(10);
  shortSection.writeTo(dir / "short.db");
  CKVEFile s;
  ASSERT_TRUE(s.Open(dir / "short.db", CKVEFile::modeRead));
  EXPECT_THROW(back.ReadSection(s, true), CKVEFileException);
}

TEST(FixDefinition, ArchiveFormAndTexts) {
  CArchive out("fix.arc");
  CFixDef d;
  d.Serialize(out);
  Bytes want;
  // These are the default members in archive order behind a version number of 1: five 32-bit
  // integers, three doubles and the flags, 48 bytes together. Any change of order or width breaks
  // archives already stored.
  want.put(std::int32_t{1}).put(std::int32_t{1}).put(std::int32_t{100}).put(std::int32_t{1});
  want.put(std::int32_t{0}).put(10.0).put(0.0).put(5.0).put(std::uint32_t{0});
  EXPECT_EQ(out.GetBytes(), want.data());

  auto bad = want.data();
  // The lowest byte of the version comes first, so this turns version 1 into version 2.
  bad[0] = 2;
  CArchive in(bad, "bad.arc");
  CFixDef back;
  back.nMode = 5;
  // A try block is used in place of EXPECT_THROW because the cause inside the exception is checked
  // as well.
  try {
    back.Serialize(in);
    ADD_FAILURE() << "version 2 accepted";
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::badSchema);
  }
  // The mode was 5 before the failed load and is the default 1 after it, so a caller cannot count
  // on its old values once Serialize has thrown.
  EXPECT_EQ(back.nMode, 1);

  UnitLib::SetUnit(1);  // metres
  std::string text;
  d.nMode = 3;
  d.dInterval = 25;
  d.GetTriggerText(text);
  EXPECT_EQ(text, "Every 25.000 " + UnitLib::GetUnitAbbr());
  d.dwFlags = FIX_GENERATE_ON_RECORD;
  // A mode passed as argument takes precedence over nMode: the same 25 is a distance for mode 3
  // and seconds for mode 1. Mode 7 has no trigger text, but the recording suffix is still added.
  d.GetTriggerText(text, 1);
  EXPECT_EQ(text, "Every 25.000 seconds (When recording)");
  d.GetTriggerText(text, 7);
  EXPECT_EQ(text, " (When recording)");
  d.GetModeText(text, 7);
  EXPECT_EQ(text, "Unknown");
  d.nMode = 7;
  d.Dump(text, "Here");
  EXPECT_NE(text.find("Fix mode  :         Unknown\n"), std::string::npos);
  EXPECT_NE(text.find("Generate on record: Yes\nGenerate unique:    No\n"), std::string::npos);

  std::vector<std::string> names;
  std::vector<int> numbers;
  // The modes run from 0 to 6, which makes the 7 used above the first unknown one.
  EXPECT_EQ(FillFixModeArrays(names, numbers), 7);
  EXPECT_EQ(names[0], "Manual (F9)");
  EXPECT_EQ(names[6], "Distance Preload");
}

TEST(ComputationStatus, SolutionAndNodeTexts) {
  // Both bits of 0x30 have a text, one using the node number and the other the limit; they are
  // joined by the separator passed last.
  EXPECT_EQ(FormatSolutionStatus(0x30, 12, 0.001f, " "),
            "LSA singular at node 12 No convergence below 0.001");
  // A bit without a text gives an empty string, not "OK"; "OK" is kept for a status of 0.
  EXPECT_EQ(FormatSolutionStatus(0x200, 1, 0, " "), "");
  EXPECT_EQ(FormatSolutionStatus(0, 1, 0, " "), "OK");
  EXPECT_EQ(FormatSolutionStatus(0x181, 0, 0, ", "), "No degrees of freedom, F-test failure, Large shift");

  struct Case { std::uint32_t status; const char* longText; const char* shortText; };
  // The short text covers the bracketed states and "OK" only. Bad data, old data and a bit without
  // a text all come out empty, so an empty short text must not be read as a good status.
  const Case cases[] = {
      {0x30000000u, "[Predicted]", "Predicted"},
      {0x80000001u, "[Reset] No check", "Reset"},
      {0x01000000u, "", ""},
      {0x100u, "Bad data", ""},
      {0x50000000u, "[Predicted]", "Predicted"},
      {0x00180002u, "Old data No data Disconnected", ""},
      {0u, "OK", "OK"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatStatusFlags(c.status, " "), c.longText) << std::hex << c.status;
    EXPECT_EQ(ShortStatusText(c.status), c.shortText) << std::hex << c.status;
  }

  struct Accept { int level; std::uint32_t status; bool ok; };
  // Level 0 takes everything. At level 1 a status of 2 is refused, but accepted together with
  // 0x10000000. Level 2 takes 0x200000, which level 1 refuses, yet not 0x200001, although level 1
  // accepts a plain 1.
  const Accept accepts[] = {{0, 0xFFFFFFFFu, true}, {1, 2, false},        {1, 0x10000002u, true},
                            {1, 0x200000u, false},  {2, 0x200000u, true}, {2, 0x200001u, false},
                            {1, 1, true}};
  for (const Accept& a : accepts)
    EXPECT_EQ(IsResultStatusAcceptable(a.level, a.status), a.ok) << a.level << " " << a.status;

  EXPECT_EQ(DopName(0), "GDOP");
  EXPECT_EQ(DopName(6), "RTCM");
  EXPECT_EQ(DopName(7), "N/A");
  EXPECT_EQ(DopName(-1), "N/A");

  std::uint8_t record[96] = {};
  // The node number and the limit share the four bytes at offset 84, so only one condition can be
  // stored. With both bits given, 0x10 and the node win; 0x20 alone stores the limit as a float.
  SetSolutionStatus(record, 0x30, 12, 0.5f);
  std::uint32_t status, parameter;
  std::memcpy(&status, record + 80, 4);
  std::memcpy(&parameter, record + 84, 4);
  EXPECT_EQ(status, 0x10u);
  EXPECT_EQ(parameter, 12u);
  SetSolutionStatus(record, 0x20, 12, 0.5f);
  float limit;
  std::memcpy(&limit, record + 84, 4);
  EXPECT_FLOAT_EQ(limit, 0.5f);
  // A null record must be ignored; reaching the end of the test is the check.
  SetSolutionStatus(nullptr, 1, 0, 0);
}

namespace {

struct SettingsFile {
  // path is initialised from dir, so dir has to stay declared before it.
  TempDir dir;
  std::filesystem::path path = dir / "settings.db";
};

}  // namespace

TEST(SerialisedSettingsBlocks, RoundTripAndEmptyCollectionForm) {
  SettingsFile s;
  Kve::Monitor::CMonitorSettingsCollection monitors;
  Kve::Tides::CTideSettingsContainer tides;
  auto strategy = Kve::Tides::CreateTideStrategy(1);
  strategy->SetName("Gauge");
  // The container takes ownership, and strategy is empty after the move.
  tides.GetStrategies().AddNumbered(std::move(strategy));
  Kve::Adcp::AdcpSettingsMap adcp;
  Kve::Adcp::AdcpSettingsRecord entry{};
  entry.bytes[20] = 9;
  adcp[9] = entry;
  {
    CKVEFile f;
    ASSERT_TRUE(f.Open(s.path, CKVEFile::modeCreate));
    // The count of 3 stands for the three blocks written next and has to be changed along with
    // them.
    f.WriteValue(std::int32_t{3});
    ASSERT_TRUE(WriteAdcpSettingsBlock(f, adcp));
    ASSERT_TRUE(WriteMonitorSettingsBlock(f, monitors));
    ASSERT_TRUE(WriteTideSettingsBlock(f, tides));
  }
  CKVEFile f;
  ASSERT_TRUE(f.Open(s.path, CKVEFile::modeRead));
  ASSERT_TRUE(f.SeekBlock(kMonitorSettingsBlock));
  KveBlockHeader h;
  ASSERT_TRUE(f.ReadBlockHeader(h));
  EXPECT_EQ(h.size, 8u) << "version and a count of 0";

  Kve::Adcp::AdcpSettingsMap adcpBack;
  Kve::Monitor::CMonitorSettingsCollection monitorsBack;
  Kve::Tides::CTideSettingsContainer tidesBack;
  // The position is now behind the header of the monitor block, and the ADCP block lies before it.
  // The reads pass only if each one looks up its own block.
  EXPECT_TRUE(ReadAdcpSettingsBlock(f, adcpBack));
  EXPECT_TRUE(ReadMonitorSettingsBlock(f, monitorsBack));
  EXPECT_TRUE(ReadTideSettingsBlock(f, tidesBack));
  EXPECT_EQ(adcpBack, adcp);
  EXPECT_EQ(monitorsBack.GetCount(), 0u);
  ASSERT_EQ(tidesBack.GetStrategies().Count(), 1u);
  EXPECT_EQ(tidesBack.GetStrategies().GetAt(0)->GetName(), "Gauge");
  // Numbers without a settings class give null, so the result has to be checked before use.
  EXPECT_EQ(Kve::Monitor::CreateMonitorSettings(5), nullptr);
  EXPECT_EQ(Kve::Monitor::CreateMonitorSettings(8), nullptr);
}

TEST(SerialisedSettingsBlocks, DamagedOrMissingBlocksLeaveSettingsAlone) {
  SettingsFile s;
  Bytes file;
  // Block 41 claims 4000 bytes but the file ends after 12.
  file.put(std::int32_t{1}).put(std::int32_t{41}).put(std::uint32_t{4000}).zeros(12);
  file.writeTo(s.path);
  CKVEFile f;
  ASSERT_TRUE(f.Open(s.path, CKVEFile::modeRead));
  Kve::Adcp::AdcpSettingsMap adcp;
  // One entry is put in beforehand, to show that a failed read does not empty the map.
  adcp[1] = Kve::Adcp::AdcpSettingsRecord{};
  EXPECT_FALSE(ReadAdcpSettingsBlock(f, adcp));
  EXPECT_EQ(adcp.size(), 1u);
  Kve::Tides::CTideSettingsContainer tides;
  // This block is not in the file at all, which is reported the same way as a damaged one.
  EXPECT_FALSE(ReadTideSettingsBlock(f, tides));

  CKVEFile closed;
  // Writing to a file that was never opened returns false and throws nothing.
  EXPECT_FALSE(WriteTideSettingsBlock(closed, tides));
}

// The safe area of a moon pool result comes with a point count from shared
// memory; a count beyond the bytes there must fail the read, not size the
// area to it.
TEST(SerialisedSettingsBlocks, MonitorResultCountBeyondItsBytesFails) {
  Kve::Monitor::CMonitorResultsCollection results;
  results.Add(Kve::Monitor::CreateMonitorResults(6));
  std::vector<char> bytes;
  ASSERT_TRUE(Kve::serialize_to_bytes(results, bytes));
  ASSERT_GE(bytes.size(), 4u);
  const std::uint32_t huge = 0xFFFFFFFFu;
  // With no points in the area its count is the last thing written, so the final four bytes are
  // the count. They are set to the largest value, 4294967295, with no bytes behind it.
  std::memcpy(bytes.data() + bytes.size() - 4, &huge, 4);
  Kve::Monitor::CMonitorResultsCollection back;
  EXPECT_FALSE(Kve::deserialize_from_bytes(bytes, back));
}
