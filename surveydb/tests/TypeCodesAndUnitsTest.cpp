/*
 * Pins the text, default and unit lookups to literal values, including their fallbacks for codes
 * outside the tables. The TypeCodes tests work on plain codes and zero-initialised records. The
 * UnitKinds tests depend on the survey unit, which UnitLib holds for the whole process, so each of
 * them that changes it also keeps a guard that puts metres back for the tests that follow.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/ResourceText.h"
#include "platform/UnitLibrary.h"
#include "surveydb/TypeCodes.h"
#include "surveydb/UnitKinds.h"

namespace {
// Sets metres when the scope ends, also on an early return or exception. It doesn't remember the
// earlier unit, so metres is what later tests find.
struct RestoreMetres {
  ~RestoreMetres() { UnitLib::SetUnit(UnitLib::kMeters); }
};
}  // namespace

TEST(TypeCodes, Names) {
  EXPECT_EQ(ObservationTypeName(14, false, 0), "Undefined");
  EXPECT_EQ(ObservationTypeName(24, true, 0), "Undefined");
  // For type 52 the third argument decides the name: 36 and 35 give different texts.
  EXPECT_EQ(ObservationTypeName(52, false, 36), "Hopper Level");
  EXPECT_EQ(ObservationTypeName(52, false, 35), "ROV Altitude");
  EXPECT_EQ(ObservationTypeName(31, true, 0), "Position");
  EXPECT_EQ(ObservationTypeName(31, false, 0), "Longitude");
  EXPECT_EQ(ObservationTypeName(113, false, 0), "ADCP Speed");
  // The number in the text is the code plus one: 5 gives Datum6 and -4 gives Datum-3.
  EXPECT_EQ(DatumName(5, false), "Datum6");
  EXPECT_EQ(DatumName(-4, false), "Datum-3");
  EXPECT_EQ(DatumName(-1, true), "AUTO");
  EXPECT_EQ(HeightName(3, false), "Height3");
  EXPECT_EQ(CoordinateKindShortName(3, false), "???");
  EXPECT_EQ(CoordinateKindName(1, true), "LOCAL GRID");
  EXPECT_EQ(SystemTypeName(0), "Undefined");
  EXPECT_EQ(SystemTypeName(46), "Computed Height");
  EXPECT_EQ(SystemTypeName(1), "Singlebeam Echosounder");
  sObjDef o{};
  o.nObjectId = 7;
  std::strcpy(o.szName, "Ship");
  // The record's name counts only if its id matches the one asked for; with id 3 against 7 the
  // text is built from the number instead.
  EXPECT_EQ(ObjectReferenceText(7, &o), "Ship");
  o.nObjectId = 3;
  EXPECT_EQ(ObjectReferenceText(7, &o), "Vessel Object 7");
  EXPECT_EQ(ObjectReferenceText(-1, nullptr), "???");
  // A 36-character name has no terminator and must not run on.
  std::memset(o.szName, 'x', sizeof o.szName);
  EXPECT_EQ(ObjectDefinitionName(&o).size(), 36u);
}

TEST(TypeCodes, DefaultsPerObservationType) {
  struct Case { std::int32_t type; float timeout; float sd; std::int32_t unit; };
  const Case cases[] = {
      {-1, 10, 999, -1}, {-2, 10, 1, -1}, {200, 10, 1, -1}, {0, 0, 0, -1},  {59, 60, 0.1f, 0},
      {14, 10, 1, -1},   {1, 5, 0.1f, 0}, {46, 1, 0.05f, 3}, {82, 0, 0.02f, 13}, {60, 10, 2, 0},
  };
  for (const auto& c : cases) {
    // These float comparisons are exact, so the table needs its f suffixes. The streamed type
    // tells which row failed.
    EXPECT_EQ(DefaultObservationTimeout(c.type), c.timeout) << c.type;
    EXPECT_EQ(DefaultObservationStdDev(c.type), c.sd) << c.type;
    EXPECT_EQ(ObservationUnitKind(c.type), c.unit) << c.type;
  }
  // Type 1 starts from 0.1: unit 8 divides it by 1485 (about 0.0000673), and unit 9 gives a
  // thousand times that. Type 8 already stays at 0.1 in unit 8.
  EXPECT_FLOAT_EQ(DefaultObservationStdDevInUnit(1, 8, 0), 0.1f / 1485.0f);
  EXPECT_FLOAT_EQ(DefaultObservationStdDevInUnit(1, 9, 0), 0.1f / 1485.0f * 1000.0f);
  EXPECT_FLOAT_EQ(DefaultObservationStdDevInUnit(8, 8, 0), 0.1f);
  EXPECT_FLOAT_EQ(DefaultObservationStdDevInUnit(1, 1, 0), 0.1f / 0.3048f);
}

TEST(TypeCodes, Predicates) {
  sObsDef d{};
  d.nObsType = 11;
  // Type 11 is a heading while the to-node is -1, and a node-to-node bearing once it names a node
  // such as 12.
  d.nToNodeId = -1;
  EXPECT_TRUE(IsHeadingObservation(d));
  EXPECT_FALSE(IsNodeToNodeBearing(d));
  d.nToNodeId = 12;
  EXPECT_FALSE(IsHeadingObservation(d));
  EXPECT_TRUE(IsNodeToNodeBearing(d));
  EXPECT_TRUE(IsPositioningObservation(d));
  sSysDef s{};
  s.nSystemType = 38;
  EXPECT_TRUE(IsBundleSystem(&s));
  EXPECT_FALSE(IsBundleSystem(nullptr));
}

TEST(TypeCodes, TideTextsComeFromTheResourceTexts) {
  EXPECT_EQ(TideSourceTypeText(-9), WKJS_GetString(20115));
  EXPECT_EQ(TideResultStatusText(5), WKJS_GetString(20469));
  EXPECT_EQ(TideResultStatusText(99), WKJS_GetString(20154));
  // An unknown text number yields an empty string, so the equality above could hold between two
  // empty texts; this rules that out.
  EXPECT_FALSE(TideResultStatusText(99).empty());
  EXPECT_EQ(WKJS_GetString(1), "");
}

TEST(UnitKinds, ConversionsFollowTheSurveyUnit) {
  RestoreMetres restore;
  EXPECT_DOUBLE_EQ(AngleToRadians(1000000, 32), 1.0);
  EXPECT_DOUBLE_EQ(AngleToRadians(180, 3), M_PI);
  EXPECT_DOUBLE_EQ(ConvertUnitKind(10, 3, 5), 10 / 57.29577951308232);
  // An unknown kind leaves the value unchanged here, whereas UnitKindRatio reports it as 0.
  EXPECT_DOUBLE_EQ(ConvertUnitKind(10, 99, 3), 10.0);
  EXPECT_EQ(UnitKindRatio(3, 3), 1.0);
  EXPECT_EQ(UnitKindRatio(3, 99), 0.0);
  // A prefix is found for 0.001, but 0.002 gives 0.
  EXPECT_EQ(PrefixOfFactor(0.001), 3);
  EXPECT_EQ(PrefixOfFactor(0.002), 0);
  UnitLib::SetUnit(UnitLib::kFeet);
  // Kind 0 follows the survey unit, so a metre becomes about 3.2808 feet, while kind 1 is now the
  // survey unit itself and has factor 1.
  EXPECT_DOUBLE_EQ(UnitKindFactor(0), 1.0 / 0.3048);
  EXPECT_DOUBLE_EQ(UnitKindFactor(1), 1.0);
  // A knot is 1852 / 3600 = 0.5144 m/s, or about 1.688 feet per second.
  EXPECT_DOUBLE_EQ(UnitKindFactor(24), 1852.0 / 3600.0 / 0.3048);
  EXPECT_DOUBLE_EQ(LengthToSurveyUnits(0.3048, 0), 1.0);
  EXPECT_DOUBLE_EQ(SurveyUnitsToSpeed(SpeedToSurveyUnits(7.0, 22), 22), 7.0);
}

TEST(UnitKinds, Texts) {
  RestoreMetres restore;
  EXPECT_EQ(UnitKindCaption(12), "RPM");
  EXPECT_EQ(UnitKindCaption(36), "???");
  EXPECT_EQ(UnitKindShortText(36), "?");
  EXPECT_EQ(UnitKindShortText(10), " ");
  EXPECT_EQ(UnitKindShortText(3), "\xb0");   // one Windows-1252 byte
  EXPECT_EQ(UnitKindShortText(15), "m\xb3");
  EXPECT_EQ(UnitKindName(26, false), "   ");
  EXPECT_EQ(UnitKindName(-1, false), "Survey Unit");
  UnitLib::SetUnit("Yard Stick", 0.9144, 1);
  // With true, kind -1 takes the name given to SetUnit; with false it keeps its fixed caption.
  EXPECT_EQ(UnitKindName(-1, true), "Yard Stick");
  EXPECT_EQ(UnitKindRateName(20, false), "Meters / Second");
  EXPECT_EQ(UnitKindRateName(0, false), "Meters / Second");
  EXPECT_EQ(PrefixedUnitName(9, 0, true), "kilometers");
  EXPECT_EQ(PrefixedUnitShortName(4, 0, false), "\xb5m");
}
