/*
 * Checks the length, speed and angle factors of the unit library against the GNU units program and
 * against exact definitions. The conversions work on a current unit that outlives a single call,
 * so tests that change it hold a guard that puts metres back. Looking up a factor by constant
 * leaves that current unit out of play.
 */
#include "platform/UnitLibrary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace UnitLib;

namespace {

// Asks GNU units how many metres (or metres per second) one `unit` is.
double UnitsOracle(const std::string& unit, const std::string& target) {
  // The terse option makes the program print the bare number, which std::stod can parse; 15 digits
  // keep the output finer than the tolerance of the comparison. Single quotes pass the number and
  // unit to the shell as one argument.
  const std::string cmd = "units -t -d 15 '1 " + unit + "' " + target + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1.0;
  char buf[128] = {};
  // No output at all means the program is missing or failed; the caller sees -1 and stops at its
  // check for a positive factor.
  const bool ok = std::fgets(buf, sizeof buf, p) != nullptr;
  pclose(p);
  return ok ? std::stod(buf) : -1.0;
}

// A destructor does the reset so that it also happens when a failed ASSERT leaves the test early.
struct RestoreMetres {
  ~RestoreMetres() { SetUnit(kMeters); SetAngUnit(1); }
};

}  // namespace

TEST(UnitLibrary, FactorsAgreeWithGnuUnits) {
  struct Case { int constant; const char* oracleName; const char* target; };
  const Case cases[] = {
      {1, "m", "m"},        {2, "ft", "m"},       {3, "surveyfoot", "m"},
      {4, "km", "m"},       {5, "cm", "m"},       {6, "mm", "m"},
      {7, "inch", "m"},     {8, "yard", "m"},     {9, "mile", "m"},
      {10, "nmi", "m"},     {11, "mph", "m/s"},   {12, "km/hr", "m/s"},
      {13, "knot", "m/s"},
  };
  for (const auto& c : cases) {
    const double expected = UnitsOracle(c.oracleName, c.target);
    ASSERT_GT(expected, 0.0) << "GNU units (package 'units') is needed for " << c.oracleName;
    // The tolerance scales with the factor: about 1.6e-9 for the mile, 1e-15 for the millimetre.
    EXPECT_NEAR(GetConvToMeters(c.constant), expected, expected * 1e-12) << c.oracleName;
  }
}

TEST(UnitLibrary, ExactDefinitions) {
  EXPECT_EQ(GetConvToMeters(kFeet), 0.3048);
  EXPECT_EQ(GetConvToMeters(kUsSurveyFeet), 1200.0 / 3937.0);
  EXPECT_EQ(GetConvToMeters(10), 1852.0);
  // An unknown constant gives factor 0 and an empty name.
  EXPECT_EQ(GetConvToMeters(99), 0.0);
  EXPECT_EQ(GetUnitName(99), "");
}

TEST(UnitLibrary, CurrentUnitDrivesConversions) {
  RestoreMetres restore;
  SetUnit(kFeet);
  EXPECT_EQ(GetUnitConstant(), kFeet);
  EXPECT_EQ(GetUnitAbbr(), "ft");
  EXPECT_DOUBLE_EQ(MetersToUnits(0.3048), 1.0);
  EXPECT_DOUBLE_EQ(UnitsToMeters(10.0), 3.048);
  EXPECT_DOUBLE_EQ(FeetToUnits(7.0), 7.0);
  // One knot is 1852 m in 3600 s, or 0.5144 m/s, which is about 1.688 feet per second.
  EXPECT_DOUBLE_EQ(KnotsToUnits(1.0), 1852.0 / 3600.0 / 0.3048);
  EXPECT_DOUBLE_EQ(UnitsToKnots(KnotsToUnits(3.5)), 3.5);
  for (double x : {1e-4, 1.0, 100.0, 6378137.0})
    EXPECT_NEAR(MetersToUnits(x) * GetConvToMeters(), x, x * 1e-15);
}

TEST(UnitLibrary, UnitByNameAndFactor) {
  RestoreMetres restore;
  // A database's record names its own unit; a factor matching a known unit
  // still reports that unit's constant.
  SetUnit("US Feet", 1200.0 / 3937.0, 1);
  EXPECT_EQ(GetUnitName(), "US Feet");
  EXPECT_EQ(GetUnitConstant(), kUsSurveyFeet);
  // The two feet differ by only about 2 parts in a million, so the comparison has to be tighter
  // than that to keep them apart.
  EXPECT_FALSE(CompareConvToMeters(0.3048, 1200.0 / 3937.0));

  SetUnit("Fathom", 1.8288, 1);
  // 1.8288 m is six feet and matches no built-in unit, so the constant falls back to the
  // user-defined one.
  EXPECT_EQ(GetUnitConstant(), kUserDefinedUnit);
  EXPECT_DOUBLE_EQ(MetersToUnits(1.8288), 1.0);

  // A damaged factor must not make every later conversion divide by zero.
  SetUnit("Broken", 0.0, 1);
  EXPECT_EQ(GetConvToMeters(), 1.0);
}

TEST(UnitLibrary, AngularCodes) {
  struct Case { int code; double degrees; };
  // Each value is the size of one unit in degrees: with 0.9 for code 2, half a turn is 180 / 0.9 =
  // 200 units, as checked below.
  const Case cases[] = {{1, 1.0}, {2, 0.9}, {4, 57.29577951308232},
                        {5, 1.0 / 60}, {6, 1.0 / 3600}, {7, 360.0}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(AngUnitsToDegrees(1.0, c.code), c.degrees) << c.code;
    EXPECT_DOUBLE_EQ(DegreesToAngUnits(c.degrees, c.code), 1.0) << c.code;
  }
  EXPECT_DOUBLE_EQ(AngUnitsToRadians(180.0, 1), 3.141592653589793);
  EXPECT_DOUBLE_EQ(RadiansToAngUnits(3.141592653589793, 2), 200.0);
  // Compared exactly: code 4 already is the radian, so no rounding may creep in by way of degrees.
  EXPECT_EQ(AngUnitsToRadians(1.0, 4), 1.0);
}
