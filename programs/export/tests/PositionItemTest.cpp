// "System Position": the recorded GNSS position with its quality, the
// deviations and the error ellipse in the survey unit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/TimeRecord.h"
#include "core/TimeTexts.h"
#include "geodesy/legacy_survey/tests/HeaderListBuilder.h"
#include "programs/export/engine/CQTrigger.h"
#include "programs/export/engine/CRynexExport.h"
#include "programs/export/engine/EvaluateTrigger.h"
#include "programs/export/tests/TestSupport.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/DefinitionRecords.h"
#include "surveydb/HeaderRecordSize.h"
#include "surveydb/RawRecordConverters.h"
#include "layout/CRynexGeoFormat.h"
#include "layout/CRynexProperty.h"

using namespace export_test;

namespace {

// Writes one recorded position into a temporary database, links it to a system record in a survey
// header, and compares the texts that the sub-items print at a trigger. The first test varies the
// form of the record, the second the datum and the survey unit. The file is closed before
// BindDatabase gets its path, and ValidateItemSystems and PrepareItems run before EvaluateTrigger.
// The keys 7, 2 and 1 stand in both the header record and the system definition and must agree.
template <typename T>
void Put(std::uint8_t* p, std::size_t at, T v) {
  std::memcpy(p + at, &v, sizeof v);
}

}  // namespace

// Both recorded forms: the older one (165) rebuilt into the value record,
// the newer one (259) carrying the value record whole; 205: the older form
// under the older position-system header record, which binding converts.
class PositionItem : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(PositionItem, QualityDeviationsAndEllipse) {
  const std::int32_t form = GetParam();
  TempDir dir;
  CKVEFile file;
  file.Open(dir / "gnss.db", CKVEFile::modeCreate);
  file.WriteValue(std::int32_t{1});
  const std::uint64_t base = file.BeginBlock();
  // An empty chain starts at -1; AppendChainedRecord updates both offsets, and first later becomes
  // the link of the header entry.
  std::int32_t first = -1, last = -1;
  std::uint8_t value[kGnssValueSize] = {};
  const SYSTEMTIME st = SystemTimeFromKveTime(At(10.2));
  std::memcpy(value, &st, sizeof st);
  Put(value, 40, 52.0);
  Put(value, 56, 3.0);
  Put(value, 72, 45.0);
  Put(value, 172, 0.5f);
  Put(value, 176, 0.25f);
  Put(value, 180, 1.5f);
  // Codes and values pair by position: code 4 is in the third slot and so has the value 2.0. The
  // slots with -1 are unused.
  const std::int32_t codes[6] = {1, 2, 4, -1, -1, -1};
  const float dops[6] = {2.5f, 1.25f, 2.0f, 0, 0, 0};
  std::memcpy(value + 184, codes, sizeof codes);
  std::memcpy(value + 208, dops, sizeof dops);
  // The entries at 84 to 108 get 3 to 9. The older form leaves offset 252 at zero, so its printed
  // count of 7 has to come from these entries.
  for (int i = 0; i < 7; ++i) Put<std::int32_t>(value, 84 + 4 * i, i + 3);  // seven satellites used
  Put<std::int32_t>(value, 168, 4);  // solution mode
  Put(value, 248, 3.5f);             // differential age
  if (form == 165 || form == 205) {
    std::uint8_t raw[160] = {};
    GnssValueToRaw165(value, raw);
    file.AppendChainedRecord(raw, sizeof raw, first, last, base);
  } else {
    // The newer form keeps what the receiver gave, the 3-D deviation too.
    Put(value, 244, std::sqrt(0.5f * 0.5f + 0.25f * 0.25f + 1.5f * 1.5f));
    Put<std::int32_t>(value, 252, 7);
    std::uint8_t raw[288] = {};
    const TimeRecord tr = TimeRecordFromSystemTime(st);
    std::memcpy(raw + 8, &tr, sizeof tr);
    // The value starts at offset 32 of the raw record, so its field at 252 lies at 284. The time
    // is also stored separately at offset 8.
    std::memcpy(raw + 32, value, sizeof value);
    file.AppendChainedRecord(raw, sizeof raw, first, last, base);
  }
  // The block length is measured from base, so all records must be appended before this call.
  file.EndBlock(base, file.GetPosition() - base, 7);
  file.Close();

  legacy_survey_test::HeaderListBuilder b;
  b.Datum(1, "WGS84", "WGS84", 6378137.0, 298.257223563);
  b.TransverseMercator(1, 3.0);
  CHdrList header = b.RoundTrip();
  if (form == 205) {
    // The system's keys lead the older record.
    std::vector<std::uint8_t> older(static_cast<std::size_t>(HeaderRecordSize(205)), 0);
    // These are the keys of the system definition below. Here they start at offset 0, in the 258
    // record at offset 8, behind two other fields.
    Put<std::int32_t>(older.data(), 0, 7);
    Put<std::int32_t>(older.data(), 4, 2);
    Put<std::int32_t>(older.data(), 8, 1);
    header.AddRecord(205, static_cast<std::int32_t>(older.size()), older.data(), -1);
    header.FindEntry(205, 1)->nLink = first;
  } else {
    std::vector<std::uint8_t> position(712, 0);
    // The value must fit the records in the chain: 1 for 259, 0 for 165.
    Put<std::int32_t>(position.data(), 0, form == 259 ? 1 : 0);  // the raw form
    Put<std::int32_t>(position.data(), 4, 12);
    Put<std::int32_t>(position.data(), 8, 7);
    Put<std::int32_t>(position.data(), 12, 2);
    Put<std::int32_t>(position.data(), 16, 1);
    header.AddRecord(258, 712, position.data(), -1);
    // The record was added with -1 as its link; only this assignment connects the system to its
    // chain.
    header.FindEntry(258, 1)->nLink = first;
  }
  CSysDefList systems;
  sSysDef gnss{};
  // The id is what the item's SlotSystem1 refers to; the type and the three keys lead on to the
  // header record.
  gnss.nSystemId = 1;
  gnss.nSystemType = 12;
  gnss.nKey1 = 7;
  gnss.nKey2 = 2;
  gnss.nKey3 = 1;
  systems.Append(gnss);
  CObsDefList observations;
  CNodeDefList nodes;
  CObjDefList objects;

  auto item = std::make_unique<CRynexItem>(241);
  // The order of the ids fixes the index used in the checks: 246 is sub-item 0, 264 is sub-item
  // 11.
  for (int id : {246, 251, 252, 253, 254, 255, 256, 257, 263, 258, 259, 264}) item->AddSubItem(std::make_unique<CRynexItem>(id));
  item->sourceIds[CRynexItem::SlotSystem1] = 1;
  auto object = std::make_unique<CRynexExport>();
  object->layout.AddItem(std::move(item));
  CRynexExportList list;
  list.Add(std::move(object));
  list.BindDatabase({&header, &systems, &observations, &nodes, &objects}, (dir / "gnss.db").string());
  list.ValidateItemSystems();
  list.PrepareItems();
  CQTrigger trigger(At(10.0), 0);
  // The record at 10.2 s is 0.2 s after the trigger and so inside the window of 0.5 s.
  trigger.windowAfter = trigger.windowBefore = 0.5;
  ASSERT_TRUE(EvaluateTrigger(list, trigger, 0));
  const CRynexItem& got = *list.GetAt(0)->layout.items[0];
  // std::stod throws on an empty text, so a sub-item without a value ends the test here.
  const auto number = [&](std::size_t i) { return std::stod(got.subItems[i]->GetValueText()); };
  EXPECT_NEAR(number(0), 500000.0, 1e-3);  // on the central meridian
  // Trigger time minus record time: 10.0 - 10.2 = -0.2, negative when the record is later.
  EXPECT_NEAR(number(1), -0.2, 1e-6);
  EXPECT_NEAR(number(2), 0.5, 1e-6);
  EXPECT_NEAR(number(3), 0.25, 1e-6);
  EXPECT_NEAR(number(4), 1.5, 1e-6);
  EXPECT_NEAR(number(5), 2.0, 1e-6);   // VDOP: quality code 4
  EXPECT_NEAR(number(6), 1.25, 1e-6);  // HDOP: code 2
  EXPECT_NEAR(number(7), 2.5, 1e-6);   // PDOP: code 1
  EXPECT_EQ(got.subItems[8]->GetValueText(), "7");
  // 0.25 + 0.0625 + 2.25 = 2.5625, with a root of about 1.6008. The older form is written without
  // this value at offset 244, so it has to follow from the three deviations.
  EXPECT_NEAR(number(9), std::sqrt(0.5 * 0.5 + 0.25 * 0.25 + 1.5 * 1.5), 1e-3);  // RMS: the 3-D deviation
  EXPECT_EQ(got.subItems[10]->GetValueText(), "4");
  EXPECT_NEAR(number(11), 3.5, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Forms, PositionItem, ::testing::Values(165, 259, 205));

namespace {

// One row sets up a survey and lists its expected prints. A northing of 0 means that it is not
// compared.
struct DatumCase {
  const char* what;
  bool ed50Survey;        // else WGS 84
  std::int32_t datum;     // the system's datum index in its header record
  double metresPerUnit;   // the survey unit
  // Printed: latitude and longitude on the survey datum, on WGS 84, easting,
  // northing, height and its standard deviation.
  double latitude, longitude, latitudeWgs84, longitudeWgs84, easting, northing, height, sdHeight;
};

// The values cs2cs gives for the recorded 52 N 3 E (ED50 related to WGS 84
// by the shift -87, -98, -121 m).
const DatumCase kDatumCases[] = {
    {"receiver on WGS 84, survey on ED50", true, 1, 1.0, 52.000815266, 3.001358663, 52.0, 3.0, 500093.2758,
     5761248.6610, 45.0, 1.5},
    {"receiver on ED50, survey on ED50", true, 0, 1.0, 52.0, 3.0, 51.999184699, 2.998641339, 500000.0,
     5761157.9805, 45.0, 1.5},
    {"survey in feet", false, 0, 0.3048, 52.0, 3.0, 52.0, 3.0, 500000.0, 0.0, 45.0 / 0.3048, 1.5 / 0.3048},
};

}  // namespace

// The recorded position is on the receiver's datum (its header record):
// latitude and longitude go to the survey datum or to WGS 84, easting and
// northing onto the survey grid; lengths go into the survey unit.
TEST(PositionItemDatum, ConvertedFromTheSystemsDatum) {
  for (const DatumCase& c : kDatumCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    CKVEFile file;
    file.Open(dir / "gnss.db", CKVEFile::modeCreate);
    file.WriteValue(std::int32_t{1});
    const std::uint64_t base = file.BeginBlock();
    std::int32_t first = -1, last = -1;
    std::uint8_t value[kGnssValueSize] = {};
    const SYSTEMTIME st = SystemTimeFromKveTime(At(10.2));
    std::memcpy(value, &st, sizeof st);
    Put(value, 40, 52.0);
    Put(value, 56, 3.0);
    Put(value, 72, 45.0);
    Put(value, 180, 1.5f);
    std::uint8_t raw[160] = {};
    GnssValueToRaw165(value, raw);
    file.AppendChainedRecord(raw, sizeof raw, first, last, base);
    file.EndBlock(base, file.GetPosition() - base, 7);
    file.Close();

    legacy_survey_test::HeaderListBuilder b;
    if (c.ed50Survey) {
      b = legacy_survey_test::Ed50Utm31();
      // Only the three shifts are set; the last four parameters stay zero, which makes this a pure
      // translation.
      b.Transformation(1, 2, 0, {-87, -98, -121, 0, 0, 0, 0});
    } else {
      b.Datum(1, "WGS84", "WGS84", 6378137.0, 298.257223563);
      b.TransverseMercator(1, 3.0);
    }
    std::vector<std::uint8_t> unit(48, 0);
    std::memcpy(unit.data(), "Units", 5);
    Put(unit.data(), 40, c.metresPerUnit);
    // The unit must be in the list before RoundTrip, because the header used from there on is the
    // one it returns.
    b.list.AddRecord(153, 48, unit.data(), -1);
    CHdrList header = b.RoundTrip();
    std::vector<std::uint8_t> position(712, 0);
    Put<std::int32_t>(position.data(), 8, 7);
    Put<std::int32_t>(position.data(), 12, 2);
    Put<std::int32_t>(position.data(), 16, 1);
    // In the ED50 survey, 0 selects ED50 and 1 WGS 84: the recorded latitude 52.0 prints as 52.0
    // on the survey datum with 0, and as 52.000815266 with 1.
    Put<std::int32_t>(position.data(), 32, c.datum);
    header.AddRecord(258, 712, position.data(), -1);
    header.FindEntry(258, 1)->nLink = first;
    CSysDefList systems;
    sSysDef gnss{};
    gnss.nSystemId = 1;
    gnss.nSystemType = 12;
    gnss.nKey1 = 7;
    gnss.nKey2 = 2;
    gnss.nKey3 = 1;
    systems.Append(gnss);
    CObsDefList observations;
    CNodeDefList nodes;
    CObjDefList objects;

    auto item = std::make_unique<CRynexItem>(241);
    // Latitude and longitude appear twice: the first pair is for the survey datum, the second is
    // switched to WGS 84 by the flags set below.
    for (int id : {248, 249, 248, 249, 246, 247, 250, 254}) {
      auto sub = std::make_unique<CRynexItem>(id);
      if (id == 248 || id == 249) {
        sub->property.SetFormatTypeByShortName("DDD");
        // Without a hemisphere letter the text is a plain number that std::stod can read.
        if (sub->property.geoFormat) sub->property.geoFormat->flags |= CRynexGeoFormat::FlagNoHemisphere;
      } else {
        sub->property.SetFormatTypeByShortName("4");
      }
      item->AddSubItem(std::move(sub));
    }
    item->subItems[2]->property.flags |= CRynexProperty::FlagHeightWgs84;
    item->subItems[3]->property.flags |= CRynexProperty::FlagHeightWgs84;
    item->sourceIds[CRynexItem::SlotSystem1] = 1;
    auto object = std::make_unique<CRynexExport>();
    object->layout.AddItem(std::move(item));
    CRynexExportList list;
    list.Add(std::move(object));
    list.BindDatabase({&header, &systems, &observations, &nodes, &objects}, (dir / "gnss.db").string());
    list.ValidateItemSystems();
    list.PrepareItems();
    CQTrigger trigger(At(10.0), 0);
    trigger.windowAfter = trigger.windowBefore = 0.5;
    ASSERT_TRUE(EvaluateTrigger(list, trigger, 0));
    const CRynexItem& got = *list.GetAt(0)->layout.items[0];
    const auto number = [&](std::size_t i) {
      const std::string text = got.subItems[i]->GetValueText();
      // An empty text gives -1.0, which no case expects, so a missing value fails its comparison
      // and the other checks still run.
      return text.empty() ? -1.0 : std::stod(text);
    };
    // 2e-8 degrees of latitude is about 2 mm on the ground, in line with the 2e-3 tolerance for
    // easting and northing.
    EXPECT_NEAR(number(0), c.latitude, 2e-8) << got.subItems[0]->GetValueText();
    EXPECT_NEAR(number(1), c.longitude, 2e-8);
    EXPECT_NEAR(number(2), c.latitudeWgs84, 2e-8);
    EXPECT_NEAR(number(3), c.longitudeWgs84, 2e-8);
    EXPECT_NEAR(number(4), c.easting, 2e-3);
    if (c.northing > 0) {
      EXPECT_NEAR(number(5), c.northing, 2e-3);
    }
    // With 0.3048 m per unit the height 45 m prints as 147.638 and its deviation 1.5 m as 4.921,
    // while the easting stays at 500000.
    EXPECT_NEAR(number(6), c.height, 1e-4);
    EXPECT_NEAR(number(7), c.sdHeight, 1e-4);
  }
}
