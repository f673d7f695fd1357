// Unit catalogues and the survey unit holder.
#include <gtest/gtest.h>

#include "geometry/CSurveyUnits.h"
#include "geometry/UnitCatalogue.h"

TEST(UnitCatalogue, LookupByFactorAndIndex)
{
    EXPECT_EQ(LinearUnitIndexOf(0.3048), 2);
    EXPECT_EQ(LinearUnitIndexOf(0.3048006), 14);
    EXPECT_EQ(LinearUnitIndexOf(1852.0000000001), 13);
    EXPECT_EQ(LinearUnitIndexOf(0.304800609601219), 4);
    EXPECT_EQ(AngularUnitIndexOf(0.9), 2);
    EXPECT_EQ(AngularUnitIndexOf(2.0), 8);
    EXPECT_EQ(LinearUnitName(0), "??");
    EXPECT_EQ(LinearUnitFactor(14), 1.0);
    EXPECT_EQ(AngularUnitAbbreviation(1), "\xC2\xB0");
    EXPECT_EQ(AngularUnitName(9), "??");
    EXPECT_DOUBLE_EQ(AngularUnitsToDegrees(1600, 3), 90);
    EXPECT_DOUBLE_EQ(RadiansToAngularUnits(3.141592653589793, 2), 200);
    double* none = nullptr;
    DegToRad(none);
    EXPECT_DOUBLE_EQ(DegPerSecToRpm(360), 60);
}

TEST(CSurveyUnits, IndexesFactorsAndLabels)
{
    CSurveyUnits u;
    u.SetLinearUnit(13);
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

    CSurveyUnits half(0.5);
    EXPECT_EQ(half.GetLinearIndex(), 14);
    EXPECT_EQ(half.GetLinearName(), "User Defined");
    EXPECT_EQ(half.GetLinearFactor(), 0.5);
    EXPECT_EQ(half.UnitsToMeters(3), 1.5);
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
    EXPECT_DOUBLE_EQ(metres.ToChainageValue(1500, true), 1.5);
    double x = 1;
    feet.MetersToUnits(&x);
    EXPECT_DOUBLE_EQ(x, 1 / 0.3048);
}
