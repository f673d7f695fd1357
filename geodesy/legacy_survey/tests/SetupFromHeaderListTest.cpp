// Set-ups built from survey database header lists, converting survey grid
// positions to WGS 84 and back, checked against PROJ's cct.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "core/Klog.h"
#include "geodesy/legacy_datum/CDatumShift.h"
#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "geodesy/legacy_datum/DatumDefinitionRecords.h"
#include "geodesy/legacy_geoid/tests/GeoidTestFolder.h"
#include "core/tests/ExternalTool.h"
#include "geodesy/legacy_survey/SetupFromHeaderList.h"
#include "geodesy/legacy_survey/tests/HeaderListBuilder.h"
#include "surveydb/CSysDefList.h"

using namespace legacy_survey_test;

namespace
{
struct GridPoint
{
    double e, n, h;
};
// Easting, northing and height on UTM zone 31. The first point lies on the central meridian, the
// others on both sides of it, and the heights include a negative one and zero.
const GridPoint Points[] = {
    {500000, 5700000, 10}, {320000, 6200000, 50}, {650000, 4800000, -20}, {420000, 6900000, 0}};

std::string Format(const char* format, double a, double b, double c)
{
    char buffer[256];
    // snprintf cuts a text that does not fit and still ends it with a zero, so the result has at
    // most 255 characters. The format must use no more than the three numbers passed.
    std::snprintf(buffer, sizeof buffer, format, a, b, c);
    return buffer;
}

/// cct pipeline from UTM 31 on International 1924 through `shift` (a
/// geocentric step, or a geographic one when `geographic`) to WGS 84 degrees.
std::string Pipeline(const std::string& shift, bool geographic)
{
    // The inverse UTM step leaves longitude and latitude in radians on International 1924, which a
    // geographic shift step takes as they are; a geocentric one needs the cart steps around it.
    std::string p = "cct -d 12 +proj=pipeline +step +inv +proj=utm +zone=31 +ellps=intl ";
    if (geographic)
        p += "+step " + shift + " ";
    else
        p += "+step +proj=cart +ellps=intl +step " + shift + " +step +inv +proj=cart +ellps=WGS84 ";
    // Both branches end in radians on WGS 84, so one conversion to degrees serves both. The output
    // has longitude before latitude.
    return p + "+step +proj=unitconvert +xy_in=rad +xy_out=deg";
}

/// Collects the set-up messages written to the program log.
struct LogCapture
{
    std::vector<std::string> lines;
    // The subscriber holds a pointer to this object, so it must not outlive it. Being declared
    // after lines, the connection is destroyed first, and no message can arrive once the vector is
    // gone.
    boost::signals2::scoped_connection connection;
    std::int32_t oldLevel, oldFlags;
    LogCapture()
    {
        // The setters return the previous values, which the destructor puts back so that one
        // test's log settings do not reach the next.
        oldLevel = Klog::SetLevel(5);
        oldFlags = Klog::SetFlags(8);
        connection = Klog::GetSubscribers().connect(
            [this](const CKVETime&, Klog::eSeverity, const std::string& text) { lines.push_back(text); });
    }
    ~LogCapture()
    {
        Klog::SetLevel(oldLevel);
        Klog::SetFlags(oldFlags);
    }
    int Count(int message) const
    {
        // Counts log lines that contain the message's text, not its number; a line holding the
        // text twice counts once.
        int n = 0;
        for (const auto& l : lines)
            n += l.find(GetSetupMessage(message)) != std::string::npos;
        return n;
    }
};

// One record set-up with the cct step it must agree with. The fields for the record and the text
// of cctStep describe the same shift and have to be changed together.
struct ShiftCase
{
    const char* name;
    int kind;
    int convention;
    int model;
    TransformationValues values;
    // The step runs from the survey datum to WGS 84 in every row. Rows with fromWgs84 set
    // therefore carry +inv, because their record runs the other way.
    std::string cctStep;
    bool geographicStep;
    double tolerance; // metres
    bool timeDependent = false;
    // The record runs from WGS 84 to the survey datum, so no reversal is
    // needed: the simple reversal of a linearised set is only good to a
    // millimetre or so.
    bool fromWgs84 = false;
};

std::vector<ShiftCase> ShiftCases()
{
    // The same seven values are written twice, for the record and for cct.
    const TransformationValues seven{-89.5, -93.8, -123.1, 0.8, -0.5, 1.2, 1.2};
    const std::string seven7 = "+x=-89.5 +y=-93.8 +z=-123.1 +rx=0.8 +ry=-0.5 +rz=1.2 +s=1.2";
    // In the time dependent row the rates act over 2020 - 2010 = 10 years, so dX becomes -89.5 +
    // 10 * 0.01 = -89.4 and the scale 1.2 + 10 * 0.01 = 1.3. In the Molodensky row da is 6378137 -
    // 6378388 = -251 and df is 1/298.257223563 - 1/297.
    return {
        {"three parameters", 0, 0, 0, {-87, -98, -121}, "+proj=helmert +x=-87 +y=-98 +z=-121", false, 1e-3},
        {"position vector exact", 0, 0, 0, seven,
         "+proj=helmert " + seven7 + " +convention=position_vector +exact", false, 1e-3},
        {"coordinate frame exact", 0, 1, 0, seven,
         "+proj=helmert " + seven7 + " +convention=coordinate_frame +exact", false, 1e-3},
        {"position vector linearised", 0, 0, 1, seven,
         "+proj=helmert +inv " + seven7 + " +convention=position_vector", false, 1e-3, false, true},
        {"coordinate frame linearised", 20, 1, 1, seven,
         "+proj=helmert +inv " + seven7 + " +convention=coordinate_frame", false, 1e-3, false, true},
        {"time dependent", 20, 1, 1, seven,
         "+proj=helmert +inv " + seven7 +
             " +dx=0.01 +dy=-0.02 +dz=0.03 +drx=0.001 +dry=0.002 +drz=-0.003 +ds=0.01"
             " +t_epoch=2010 +t_obs=2020 +convention=coordinate_frame",
         false, 1e-3, true, true},
        {"Molodensky", 11, 0, 0, {-87, -98, -121},
         "+proj=molodensky +ellps=intl +da=-251 +df=-0.000014192702"
         " +dx=-87 +dy=-98 +dz=-121 +abridged",
         true, 1e-2},
    };
}
} // namespace

TEST(SetupFromHeaderList, GridToWgs84AgreesWithProj)
{
    for (const ShiftCase& c : ShiftCases())
    {
        HeaderListBuilder b = Ed50Utm31();
        if (c.fromWgs84)
            b.Transformation(2, 1, c.kind, c.values, c.convention, c.model);
        else
            b.Transformation(1, 2, c.kind, c.values, c.convention, c.model);
        if (c.timeDependent)
        {
            // Rates and epoch are stored for the pair 2 to 1, the direction of the transformation
            // of a row with fromWgs84. A time dependent row without that flag would have them on a
            // different pair from its transformation.
            b.Rates(2, 1, {0.01, -0.02, 0.03, 0.001, 0.002, -0.003, 0.01}, c.convention);
            b.Epoch(2, 1, 1, 2010, 2020);
        }
        CHdrList header = b.RoundTrip();
        CDatumTrafo trafo;
        LoadFromHeaderList(trafo, header, nullptr, 0, -2, 1);
        // The points below mean nothing without a complete set-up, so the test stops here when the
        // state is not 2.
        ASSERT_EQ(trafo.GetState(), 2) << c.name;

        std::vector<std::string> input;
        // The fourth column is the observation time, the same 2020 as in the time dependent row.
        for (const GridPoint& p : Points)
            input.push_back(Format("%.4f %.4f %.4f 2020", p.e, p.n, p.h));
        const auto lines = RunTool(Pipeline(c.cctStep, c.geographicStep), input);
        // Checked before the loop, which pairs each output line with the point of the same index.
        ASSERT_EQ(lines.size(), std::size(Points)) << c.name;
        for (std::size_t i = 0; i < lines.size(); ++i)
        {
            const std::vector<double> expected = Numbers(lines[i]);
            ASSERT_GE(expected.size(), 3u);
            double point[3] = {Points[i].e, Points[i].n, Points[i].h};
            // The point is converted in place: easting, northing and height go in, and latitude,
            // longitude in degrees and height come out. cct gives longitude first, hence the
            // swapped indices in the next check.
            const double change = trafo.TransformPoint(point, 1, 0, 0, -2, false);
            EXPECT_LT(GroundDistance(point[0], point[1], expected[1], expected[0]), c.tolerance)
                << c.name << " point " << i;
            EXPECT_NEAR(point[2], expected[2], c.tolerance) << c.name << " point " << i;
            // The return value is the change in height, compared with the point's own heights and
            // not with cct.
            EXPECT_NEAR(change, point[2] - Points[i].h, 1e-9) << c.name;

            // And back to the survey grid.
            trafo.TransformPoint(point, 0, 1, -2, 0, false);
            // The way back started from this class's own result, not from cct's, so these checks
            // test that the two directions undo each other.
            EXPECT_NEAR(point[0], Points[i].e, c.tolerance) << c.name << " back " << i;
            EXPECT_NEAR(point[1], Points[i].n, c.tolerance) << c.name << " back " << i;
            EXPECT_NEAR(point[2], Points[i].h, c.tolerance) << c.name << " back " << i;
        }
    }
}

TEST(SetupFromHeaderList, TransformationFromDatumOneIsStoredReversed)
{
    HeaderListBuilder b = Ed50Utm31();
    // A third datum gives the list a transformation, 2 to 3, that does not touch the survey datum.
    b.Datum(3, "Other", "Bessel 1841", 6377397.155, 299.1528128);
    b.Transformation(1, 2, 0, {-87, -98, -121});
    b.Transformation(2, 3, 0, {1, 2, 3});
    CHdrList header = b.RoundTrip();
    sDatumTrafoSetup setup{};
    ASSERT_TRUE(BuildSetupRecord(&setup, &header, nullptr, 0));
    EXPECT_EQ(setup.transformations[0].fromDatum, 2);
    EXPECT_EQ(setup.transformations[0].toDatum, 1);
    // The record 1 to 2 with dX = -87 is held as 2 to 1, so the shift changes its sign.
    EXPECT_DOUBLE_EQ(setup.transformations[0].dX, 87);
    EXPECT_EQ(setup.transformations[1].fromDatum, 0); // not towards datum 1
    // The index counts from zero: datum 2 of the header list is index 1.
    EXPECT_EQ(setup.wgs84DatumIndex, 1);
    EXPECT_EQ(CountDatums(setup), 3);
    EXPECT_EQ(setup.projectionType, 1);
    // The central meridian was given as 3 degrees and is stored in radians, about 0.05236.
    EXPECT_NEAR(setup.projectionParameters[1], 3.0 * M_PI / 180, 1e-12);
    EXPECT_DOUBLE_EQ(setup.projectionParameters[2], 500000);
    EXPECT_DOUBLE_EQ(setup.projectionParameters[4], 0.9996);
    EXPECT_FLOAT_EQ(setup.record139Value, 18.0f);
    EXPECT_DOUBLE_EQ(setup.metresPerSurveyUnit, 1.0);
}

TEST(SetupFromHeaderList, FailedChecksReportTheirMessage)
{
    // Each row builds a list that breaks one requirement and names the message that has to be
    // logged for it.
    struct Case
    {
        const char* name;
        int message;
        std::function<void(HeaderListBuilder&)> build;
        bool gnss = false;
    };
    const Case cases[] = {
        {"no survey datum", 43020,
         [](HeaderListBuilder& b) { b.Datum(2, "WGS84", "WGS84", 6378137.0, 298.257223563); }},
        {"axis of 1 m", 43021, [](HeaderListBuilder& b) { b.Datum(1, "X", "Y", 1.0, 297); }},
        {"no flattening", 43021, [](HeaderListBuilder& b) { b.Datum(1, "X", "Y", 6378388, 0); }},
        {"no projection", 43022,
         [](HeaderListBuilder& b) { b.Datum(1, "ED50", "International 1924", 6378388, 297); }},
        {"geographical grid", 43022,
         [](HeaderListBuilder& b) {
             // The datum is valid in this row, so the projection type is what the check has to
             // reject; the row with type 24 works in the same way.
             b.Datum(1, "ED50", "International 1924", 6378388, 297);
             b.Projection(1000);
         }},
        {"type 24", 43022,
         [](HeaderListBuilder& b) {
             b.Datum(1, "ED50", "International 1924", 6378388, 297);
             b.Projection(24);
         }},
        {"GNSS without transformation", 43028,
         [](HeaderListBuilder& b) {
             // The survey datum is ED50 and WGS 84 is there as datum 3, but no transformation
             // joins them, which a GNSS system needs.
             b.Datum(1, "ED50", "International 1924", 6378388, 297);
             b.Datum(2, "X", "Y", 6378137, 297);
             b.Datum(3, "WGS84", "WGS84", 6378137.0, 298.257223563);
             b.TransverseMercator(1, 3);
         },
         true},
    };
    for (const Case& c : cases)
    {
        HeaderListBuilder b;
        c.build(b);
        CSysDefList systems;
        if (c.gnss)
        {
            // The system list is handed over just for the rows with gnss set; the others pass a
            // null pointer.
            sSysDef gnss{};
            gnss.nSystemType = 11;
            gnss.nSystemId = 1;
            systems.Append(gnss);
        }
        LogCapture log;
        sDatumTrafoSetup setup{};
        EXPECT_FALSE(BuildSetupRecord(&setup, &b.list, c.gnss ? &systems : nullptr, 1)) << c.name;
        // Counted before the second load below, so messages from that load cannot change the
        // number.
        EXPECT_EQ(log.Count(c.message), 1) << c.name;
        CDatumTrafo trafo;
        // The same list through the public entry point: the failed set-up has to leave the object
        // in state 0.
        LoadFromHeaderList(trafo, b.list, c.gnss ? &systems : nullptr, 0, -2, 0);
        EXPECT_EQ(trafo.GetState(), 0) << c.name;
    }
}

TEST(SetupFromHeaderList, HeightModelsNeedTheWgs84Link)
{
    GeoidTestFolder folder; // no model files: only the model ids matter here
    struct Case
    {
        const char* name;
        int chartGeoid, meanWaterGeoid;
        bool linked;
        int level;
        bool built;
        int chartMessages, meanWaterMessages;
    };
    // A chart datum model without a link to WGS 84 refuses the set-up at either level, and the
    // level decides just whether it is logged. A mean water level model does not refuse it and
    // gives a warning at level 2 but not at level 1.
    const Case cases[] = {
        {"chart datum model, no transformation", 5, 0, false, 1, false, 1, 0},
        {"chart datum model, silent", 5, 0, false, 0, false, 0, 0},
        {"chart datum model, transformation to WGS 84", 5, 0, true, 1, true, 0, 0},
        {"no model", 0, 0, false, 2, true, 0, 0},
        {"mean water level model warns", 0, 5, false, 2, true, 0, 1},
        {"mean water level model below level 2", 0, 5, false, 1, true, 0, 0},
    };
    for (const Case& c : cases)
    {
        HeaderListBuilder b = Ed50Utm31();
        if (c.linked)
            b.Transformation(1, 2, 0, {-87, -98, -121});
        sVerticalDatumRecord record;
        // The record is a plain local variable, so it is initialised before single fields are set;
        // its bytes are then stored as they are.
        InitVerticalDatumRecord(record, 0);
        // setupDefinition carries the chart datum's model and definition the mean water level's,
        // which is how the two columns of the table reach the two checks.
        record.setupDefinition.geoidModelId = c.chartGeoid;
        record.definition.geoidModelId = c.meanWaterGeoid;
        b.list.AddRecord(228, sizeof record, reinterpret_cast<const std::uint8_t*>(&record), -1);
        CHdrList header = b.RoundTrip();
        LogCapture log;
        sDatumTrafoSetup setup{};
        EXPECT_EQ(BuildSetupRecord(&setup, &header, nullptr, c.level), c.built) << c.name;
        EXPECT_EQ(log.Count(43026), c.chartMessages) << c.name;
        EXPECT_EQ(log.Count(43027), c.meanWaterMessages) << c.name;
        if (c.built)
        {
            EXPECT_EQ(setup.modelStatus & 0xFu, 0u) << c.name;
        }
        // Checked for the refused rows too: the vertical definition is already copied when the
        // set-up fails.
        EXPECT_EQ(setup.verticalDefinitions[0].geoidModelId, c.chartGeoid) << c.name;
    }
}

TEST(SetupFromHeaderList, GnssWithWgs84AsSurveyDatumPasses)
{
    HeaderListBuilder b;
    b.Datum(1, "WGS84", "WGS84", 6378137.0, 298.257223563);
    b.TransverseMercator(1, 3);
    CSysDefList systems;
    sSysDef gnss{};
    gnss.nSystemType = 11;
    gnss.nSystemId = 1;
    systems.Append(gnss);
    sDatumTrafoSetup setup{};
    ASSERT_TRUE(BuildSetupRecord(&setup, &b.list, &systems, 0));
    EXPECT_EQ(setup.gnssFlags & 1u, 1u);
    // Index 0 is datum 1, the survey datum itself. No transformation is needed then, unlike the
    // GNSS row of the failed checks, where WGS 84 is a separate datum.
    EXPECT_EQ(setup.wgs84DatumIndex, 0);
}

TEST(SetupFromHeaderList, ShiftKindWithoutShiftGivesNotAvailable)
{
    HeaderListBuilder b = Ed50Utm31();
    b.Transformation(1, 2, 13, {});
    CHdrList header = b.RoundTrip();
    LogCapture log;
    CDatumTrafo trafo;
    LoadFromHeaderList(trafo, header, nullptr, 0, -2, 0);
    // A shift that cannot be made does not fail the load: the set-up is complete and the missing
    // shift shows when a point has to cross between the datums.
    ASSERT_EQ(trafo.GetState(), 2);
    EXPECT_EQ(log.Count(43024), 1);
    double point[3] = {500000, 5700000, 10};
    // The answer -999 stands for no result, and the three checks after it make sure that the point
    // was left as it was.
    EXPECT_EQ(trafo.TransformPoint(point, 1, 0, 0, -2, false), -999.0);
    EXPECT_EQ(point[0], 500000);
    EXPECT_EQ(point[1], 5700000);
    EXPECT_EQ(point[2], 10);
    // On one side the conversion still works.
    EXPECT_EQ(trafo.TransformPoint(point, 1, 0, 0, 0, false), 0.0);
    // An easting of 500000 is the false easting, so the point lies on the central meridian and its
    // longitude is 3 degrees.
    EXPECT_NEAR(point[1], 3.0, 1e-9);
    // Still one message, from the load: neither conversion logged it again.
    EXPECT_EQ(log.Count(43024), 1);
}

TEST(SetupFromHeaderList, NationalShiftKindsThroughTheHeaderList)
{
    struct Case
    {
        const char* name;
        // The transformation gets empty values, so kind and shiftId alone select the shift.
        int kind, shiftId;
        const char* datum1;
        const char* spheroid1;
        double a1, invF1;
        const char* spheroid2;
        double a2, invF2;
        double centralMeridian, latitude, longitude;
    };
    const Case cases[] = {
        {"North Sea", 1, 1, "ED50", "International 1924", 6378388, 297, "WGS 84", 6378137,
         298.257223563, 3, 56.0, 2.5},
        {"OSi/OSNI", 7, 54, "Ireland 1965", "Airy Modified 1849", 6377340.189, 299.3249646,
         "GRS 1980", 6378137, 298.257222101, -8, 53.2, -7.4},
    };
    for (const Case& c : cases)
    {
        HeaderListBuilder b;
        b.Datum(1, c.datum1, c.spheroid1, c.a1, c.invF1);
        b.Datum(2, "Other", c.spheroid2, c.a2, c.invF2);
        b.TransverseMercator(3, c.centralMeridian);
        b.Transformation(2, 1, c.kind, {}, 0, 0, c.shiftId);
        CHdrList header = b.RoundTrip();
        CDatumTrafo trafo;
        LoadFromHeaderList(trafo, header, nullptr, 0, -2, 0);
        ASSERT_EQ(trafo.GetState(), 2) << c.name;
        // The pointer is tested first, so a missing shift fails the check instead of being
        // dereferenced.
        ASSERT_TRUE(trafo.DatumShift() && trafo.DatumShift()->IsUsable()) << c.name;
        double p[3] = {c.latitude, c.longitude, 15};
        trafo.TransformPoint(p, 0, 1, -2, 0, false);
        // Easting and northing are kept here because the next call overwrites the point with
        // latitude and longitude.
        const double e = p[0], n = p[1];
        trafo.TransformPoint(p, 1, 0, 0, -2, false);
        // 1e-7 degrees is about one centimetre on the ground.
        EXPECT_NEAR(p[0], c.latitude, 1e-7) << c.name;
        EXPECT_NEAR(p[1], c.longitude, 1e-7) << c.name;
        // The shift moved the position: the grid is not the plain projection
        // of the WGS 84 side's coordinates on the survey ellipsoid.
        double plain[3] = {c.latitude, c.longitude, 15};
        trafo.TransformPoint(plain, 0, 1, 0, 0, false);
        // The round trip above would also succeed with no shift at all, so a difference of more
        // than a metre has to show that one was applied.
        EXPECT_GT(std::hypot(plain[0] - e, plain[1] - n), 1.0) << c.name;
    }
}
