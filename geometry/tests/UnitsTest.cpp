// Unit catalogues and the survey unit holder.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/CSurveyUnits.h"
#include "geometry/UnitCatalogue.h"

// Pins down the free unit functions, which turn an index into names, abbreviations and factors and
// a factor back into an index, and the CSurveyUnits holder built around a current linear and
// angular unit. Linear factors are metres per unit and angular factors degrees per unit, so
// converting to the base multiplies and converting from it divides. Catalogue values are mostly
// compared exactly, while computed results mostly use EXPECT_DOUBLE_EQ, which allows a few units
// of rounding. Each test builds its own objects, so the order of the tests does not matter.
TEST(UnitCatalogue, LookupByFactorAndIndex)
{
    EXPECT_EQ(LinearUnitIndexOf(0.3048), 2);
    // This value lies only about 1e-8 below the US survey foot, yet must not match it. The next
    // line is 1e-10 off the nautical mile and must match, so the tolerance is bounded from both
    // sides.
    EXPECT_EQ(LinearUnitIndexOf(0.3048006), 14);
    EXPECT_EQ(LinearUnitIndexOf(1852.0000000001), 13);
    EXPECT_EQ(LinearUnitIndexOf(0.304800609601219), 4);
    EXPECT_EQ(AngularUnitIndexOf(0.9), 2);
    EXPECT_EQ(AngularUnitIndexOf(2.0), 8);
    // Index 0 names no unit. It yields a placeholder text, and as a factor 1.0, so a conversion
    // through it leaves the value unchanged.
    EXPECT_EQ(LinearUnitName(0), "??");
    EXPECT_EQ(LinearUnitFactor(14), 1.0);
    EXPECT_EQ(AngularUnitAbbreviation(1), "\xC2\xB0");
    EXPECT_EQ(AngularUnitName(9), "??");
    // 1600 mils at 0.05625 degrees each make 90 degrees.
    EXPECT_DOUBLE_EQ(AngularUnitsToDegrees(1600, 3), 90);
    EXPECT_DOUBLE_EQ(RadiansToAngularUnits(3.141592653589793, 2), 200);
    double* none = nullptr;
    // The in-place overloads must accept a null pointer and do nothing; a dereference would crash
    // the test, so no expectation follows.
    DegToRad(none);
    EXPECT_DOUBLE_EQ(DegPerSecToRpm(360), 60);
}

TEST(CSurveyUnits, IndexesFactorsAndLabels)
{
    CSurveyUnits u;
    u.SetLinearUnit(13);
    // Choosing the user entry changes the index and name but keeps the factor already in force,
    // here the 1852 set by index 13.
    u.SetLinearUnit(14);
    EXPECT_EQ(u.GetLinearFactor(), 1852);
    EXPECT_EQ(u.GetLinearName(), "User Defined");
    u.SetAngularUnit(4);
    u.SetAngularUnit(8);
    EXPECT_EQ(u.GetAngularFactor(), 1.0);
    u.SetLinearUnit(0);
    EXPECT_EQ(u.GetLinearName(), "??");
    EXPECT_EQ(u.GetLinearFactor(), 1.0);
    EXPECT_EQ(u.GetLinearIndex(), 0);

    // A floating-point argument is taken as a factor, an integer one as an index. No catalogue
    // entry has 0.5, so the holder becomes user defined with that factor.
    CSurveyUnits half(0.5);
    EXPECT_EQ(half.GetLinearIndex(), 14);
    EXPECT_EQ(half.GetLinearName(), "User Defined");
    EXPECT_EQ(half.GetLinearFactor(), 0.5);
    EXPECT_EQ(half.UnitsToMeters(3), 1.5);
    // Index 14 answers with the holder's own factor here, whereas the free LinearUnitFactor(14)
    // gives 1.0.
    EXPECT_EQ(half.GetLinearFactorOf(14), 0.5);
    EXPECT_EQ(half.GetAngularIndex(), 1);

    CSurveyUnits feet(0.3048, 0.9);
    EXPECT_EQ(feet.GetLinearIndex(), 2);
    EXPECT_EQ(feet.GetAngularName(), "Grads");
    EXPECT_EQ(feet.GetChainageLabel(true), "ft");

    CSurveyUnits metres;
    EXPECT_EQ(metres.GetChainageLabel(false), "MP");
    EXPECT_EQ(metres.GetChainageLabel(true), "KP");
    EXPECT_EQ(CSurveyUnits(3).GetChainageLabel(false), "UP");
    EXPECT_DOUBLE_EQ(metres.KnotsToUnits(1), 0.5144444444444445);
    // With the flag set, metres are divided by 1000 for the chainage; feet pass through unchanged.
    EXPECT_DOUBLE_EQ(metres.ToChainageValue(1500, true), 1.5);
    double x = 1;
    feet.MetersToUnits(&x);
    EXPECT_DOUBLE_EQ(x, 1 / 0.3048);
}

TEST(UnitCatalogue, NamesAndAngularConversions)
{
    // The lower column is not a plain lower-casing of the name, as "US feet" and "N Miles" show.
    // Row 15 lies just past the last entry and checks the fallback above the range.
    struct { int index; const char* name; const char* lower; const char* abbreviation; double factor; } linear[] = {
        {1, "Meters", "meters", "m", 1.0},
        {4, "US Survey Feet", "US feet", "ftUS", 0.304800609601219},
        {10, "Cables", "cables", "cbl", 219.456},
        {12, "US Survey Miles", "US miles", "miUS", 1609.347218694437},
        {13, "Nautical Miles", "N Miles", "NM", 1852.0},
        {14, "User Defined", "user", "user", 1.0},
        {15, "??", "??", "??", 1.0},
    };
    for (const auto& u : linear) {
        EXPECT_EQ(LinearUnitName(u.index), u.name);
        EXPECT_EQ(LinearUnitNameLower(u.index), u.lower);
        EXPECT_EQ(LinearUnitAbbreviation(u.index), u.abbreviation);
        EXPECT_EQ(LinearUnitFactor(u.index), u.factor) << u.index;
    }
    struct { int index; const char* lower; const char* abbreviation; double factor; } angular[] = {
        {2, "grads", "gon", 0.9}, {3, "mils", "mil", 0.05625}, {5, "arcmins", "'", 1.0 / 60},
        {6, "arcsecs", "\"", 1.0 / 3600}, {7, "rev", "r", 360.0}, {8, "user", "user", 1.0},
        {0, "??", "??", 1.0}};
    for (const auto& u : angular) {
        EXPECT_EQ(AngularUnitNameLower(u.index), u.lower);
        EXPECT_EQ(AngularUnitAbbreviation(u.index), u.abbreviation);
        EXPECT_DOUBLE_EQ(AngularUnitFactor(u.index), u.factor) << u.index;
    }
    EXPECT_EQ(DegreeSign(), "\xC2\xB0");
    EXPECT_EQ(MinuteSign(), "'");
    EXPECT_EQ(SecondSign(), "\"");
    EXPECT_DOUBLE_EQ(DegreesToAngularUnits(90, 3), 1600);
    EXPECT_DOUBLE_EQ(AngularUnitsToRadians(200, 2), M_PI);
    EXPECT_DOUBLE_EQ(AngularUnitsToDegrees(5, 99), 5);
    // Each step works on the result of the one before: 1 revolution, 360 degrees, 400 grads, 2 pi
    // radians and back. A failure early in the chain therefore shows in the later checks too.
    double v = 1;
    AngularUnitsToDegrees(&v, 7);
    EXPECT_EQ(v, 360);
    DegreesToAngularUnits(&v, 2);
    EXPECT_EQ(v, 400);
    AngularUnitsToRadians(&v, 2);
    EXPECT_DOUBLE_EQ(v, 2 * M_PI);
    RadiansToAngularUnits(&v, 1);
    EXPECT_DOUBLE_EQ(v, 360);
    DegToRad(&v);
    EXPECT_DOUBLE_EQ(v, 2 * M_PI);
    RadToDeg(&v);
    EXPECT_DOUBLE_EQ(v, 360);
    EXPECT_DOUBLE_EQ(DegToRad(180), M_PI);
    EXPECT_DOUBLE_EQ(RadToDeg(M_PI / 2), 90);
    EXPECT_DOUBLE_EQ(RpmToDegPerSec(1), 6);
    double* none = nullptr;
    AngularUnitsToDegrees(none, 1);
    RadToDeg(none);
}

TEST(CSurveyUnits, LengthAndSpeedConversions)
{
    CSurveyUnits feet(2, 2);
    EXPECT_EQ(feet.GetLinearAbbreviation(), "ft");
    EXPECT_EQ(feet.GetAngularAbbreviation(), "gon");
    EXPECT_DOUBLE_EQ(feet.FeetToUnits(3), 3);
    EXPECT_DOUBLE_EQ(feet.UnitsToFeet(3), 3);
    EXPECT_DOUBLE_EQ(feet.FeetUSToUnits(1), 0.304800609601219 / 0.3048);
    EXPECT_DOUBLE_EQ(feet.UnitsToFeetUS(1), 0.3048 / 0.304800609601219);
    EXPECT_DOUBLE_EQ(feet.NauticalMilesToUnits(1), 1852 / 0.3048);
    EXPECT_DOUBLE_EQ(feet.UnitsToMeters(10), 3.048);
    EXPECT_DOUBLE_EQ(feet.UnitsToKnots(feet.KnotsToUnits(7)), 7);
    EXPECT_DOUBLE_EQ(feet.UnitsToMph(feet.MphToUnits(7)), 7);
    EXPECT_DOUBLE_EQ(feet.UnitsToKph(feet.KphToUnits(7)), 7);
    CSurveyUnits metres;
    EXPECT_DOUBLE_EQ(metres.UnitsToKnots(1852.0 / 3600), 1);
    EXPECT_DOUBLE_EQ(metres.MphToUnits(1), 1609.344 / 3600);
    EXPECT_DOUBLE_EQ(metres.KphToUnits(3.6), 1);
    EXPECT_DOUBLE_EQ(metres.UnitsToKph(1), 3.6);
    EXPECT_EQ(metres.ToChainageValue(1500, false), 1500);
    EXPECT_EQ(feet.ToChainageValue(1500, true), 1500);
    EXPECT_EQ(CSurveyUnits(4).GetChainageLabel(true), "ftUS");
    // 2 ft become 0.6096, which then counts as feet in a holder set to feet, so the foot steps
    // change nothing and the US foot pair cancels out.
    double x = 2;
    feet.UnitsToMeters(&x);
    EXPECT_DOUBLE_EQ(x, 0.6096);
    feet.FeetToUnits(&x);
    EXPECT_DOUBLE_EQ(x, 0.6096);
    feet.UnitsToFeet(&x);
    feet.FeetUSToUnits(&x);
    feet.UnitsToFeetUS(&x);
    feet.NauticalMilesToUnits(&x);
    EXPECT_DOUBLE_EQ(x, 0.6096 * 1852 / 0.3048);
    double* none = nullptr;
    feet.MetersToUnits(none);
    feet.NauticalMilesToUnits(none);

    CSurveyUnits named;
    // The factor picks index 8 from the catalogue, but the given name replaces the catalogue's
    // own.
    named.SetLinearUnitNamed("Survey chains", 20.1168);
    EXPECT_EQ(named.GetLinearIndex(), 8);
    EXPECT_EQ(named.GetLinearName(), "Survey chains");
    // 90 degrees matches no entry, so the index becomes 8 and the abbreviation stays the generic
    // one.
    named.SetAngularUnitNamed("Quadrants", 90);
    EXPECT_EQ(named.GetAngularIndex(), 8);
    EXPECT_EQ(named.GetAngularFactor(), 90);
    EXPECT_EQ(named.GetAngularAbbreviation(), "user");
    CSurveyUnits custom(2.5, 3.0);
    EXPECT_EQ(custom.GetAngularIndex(), 8);
    EXPECT_EQ(custom.GetAngularFactor(), 3);
    EXPECT_EQ(custom.GetAngularName(), "User Defined");
    EXPECT_EQ(custom.GetLinearFactorOf(2), 0.3048);
    EXPECT_EQ(custom.GetLinearFactorOf(0), 1);
}
