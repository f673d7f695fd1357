/*
 * Checks the property rows, predicates and UTM zone that are read from a loaded datum
 * transformation. A header list is built, passed through a database file and loaded into a
 * CDatumTrafo; the queries then run on that one object, so they depend on the load having reached
 * state 2.
 */
#include "geodesy/legacy_survey/DatumTrafoProperties.h"

#include "geodesy/legacy_survey/SetupFromHeaderList.h"
#include "geodesy/legacy_survey/tests/HeaderListBuilder.h"

#include <gtest/gtest.h>

using namespace legacy_survey_test;

TEST(DatumTrafoProperties, RowsPredicatesAndZone)
{
    HeaderListBuilder b = Ed50Utm31();
    b.Transformation(1, 2, 0, {-87, -98, -121, 0.1, 0.2, 0.3, 1.5}, 1);
    CHdrList header = b.RoundTrip();
    CDatumTrafo trafo;
    LoadFromHeaderList(trafo, header, nullptr, 0, 1, 0);
    ASSERT_EQ(trafo.GetState(), 2);

    std::string label, value;
    EXPECT_EQ(DatumPropertyCount(trafo), 6);
    EXPECT_EQ(GetDatumProperty(trafo, 0, 0, label, value), 12);
    EXPECT_EQ(value, "Survey Datum");
    GetDatumProperty(trafo, 0, 4, label, value);
    EXPECT_EQ(label, "Semi-minor axis (b)");
    // Derived from the axis and inverse flattening: 6378388 - 6378388 / 297 = 6356911.946.
    EXPECT_EQ(value, "6356911.946");
    EXPECT_EQ(GetDatumProperty(trafo, 2, 0, label, value), 0);
    GetDatumProperty(trafo, 0, 7, label, value);
    EXPECT_EQ(label, "Datum option");

    EXPECT_EQ(ShiftPropertyCount(trafo), 9);
    GetSevenParameterProperty(trafo, 1, 1, label, value);
    EXPECT_EQ(value, "WGS84 to ED50"); // the set-up stores it towards datum 1
    GetSevenParameterProperty(trafo, 1, 2, label, value);
    EXPECT_EQ(label, "X shift (dX)");
    // The record holds dX = -87 from datum 1 to 2. Shown in the opposite direction the sign flips,
    // and rotations and scale move the result slightly off 87.
    EXPECT_EQ(value.substr(0, 7), "+86.999");
    GetSevenParameterProperty(trafo, 1, 9, label, value);
    EXPECT_EQ(value, "Coordinate frame rotation");
    GetSevenParameterProperty(trafo, 1, 11, label, value);
    EXPECT_EQ(value, "Not Defined");
    EXPECT_EQ(GetSevenParameterProperty(trafo, 4, 0, label, value), 0);
    EXPECT_EQ(label, "Undefined");

    EXPECT_TRUE(IsSevenParameterTransformation(trafo, 0, 0));
    EXPECT_FALSE(IsTenParameterTransformation(trafo, 0, 0));
    EXPECT_FALSE(IsSevenParameterTransformation(trafo, 4, 0)); // neither side
    EXPECT_TRUE(Wgs84LevelOnSide(trafo, 1, 2));
    EXPECT_FALSE(Wgs84LevelOnSide(trafo, 0, 1));
    EXPECT_FALSE(HasHarnOnSide(trafo, 0));
    EXPECT_EQ(GetShiftOptionKindName(trafo, 0, -1), "None");
    int zone = 0;
    EXPECT_TRUE(GetUtmZone(trafo, zone));
    // A central meridian of 3 degrees gives (3 + 183) / 6 = 31.
    EXPECT_EQ(zone, 31);
}
