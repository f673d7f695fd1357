// Node definitions, position header records and node position records
// through a datum transformation definition.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/DmsValue.h"
#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "geodesy/legacy_datum/NodePositionRecords.h"
#include "geodesy/legacy_datum/tests/SetupBuilding.h"
#include "geodesy/legacy_survey/NodePositions.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/DefinitionRecords.h"

using legacy_datum_test::SetDatum;
using legacy_datum_test::SetUtmProjection;

namespace
{
// Checks the conversion of node definitions, system position records and node position records
// between geographic, grid and geocentric form through a CDatumTrafo. The set-ups and the 688-byte
// position record are built in memory, so the tests need no survey file. Expected values come from
// the transformation itself, from round trips, or from points with a known answer such as the
// central meridian. In the calls below, form 0 is latitude and longitude in degrees, 1 is the grid
// and 2 is geocentric.
constexpr double Deg = 57.29577951308232;

// Gives a survey either on WGS84 itself, with no shift, or on International 1924 with a
// three-parameter shift. The shift names its datums by the numbers passed to SetDatum (2 to 1),
// whereas wgs84DatumIndex is a position in the array, so the same WGS84 entry is 2 in one and 1 in
// the other. The central meridian is given in radians.
sDatumTrafoSetup TestSetup(bool wgs84Survey)
{
    sDatumTrafoSetup s{};
    if (wgs84Survey)
    {
        SetDatum(s.datums[0], 1, "WGS84", 6378137, 298.257223563);
        s.wgs84DatumIndex = 0;
    }
    else
    {
        SetDatum(s.datums[0], 1, "International 1924", 6378388, 297);
        SetDatum(s.datums[1], 2, "WGS84", 6378137, 298.257223563);
        s.wgs84DatumIndex = 1;
        sTransformationRecord& t = s.transformations[0];
        t.fromDatum = 2, t.toDatum = 1, t.dX = 87, t.dY = 98, t.dZ = 121;
    }
    SetUtmProjection(s, 1, 3 / Deg);
    return s;
}

// Builds a record holding both a geographic and a grid position; `kind` says which one is the
// source (0 geographic, 1 grid). The name is copied without its terminator, which the zero-filled
// buffer supplies. The northing at 640 comes before the easting at 648.
std::vector<std::uint8_t> Record204(int kind, int datum)
{
    std::vector<std::uint8_t> r(688, 0);
    const std::int32_t id = 7;
    std::memcpy(r.data(), &id, 4);
    std::memcpy(r.data() + 4, "Base", 4);
    r[24] = static_cast<std::uint8_t>(kind);
    std::memcpy(r.data() + 32, &datum, 4);
    DmsValue lat, lon;
    DegreesToDms(52.25, true, lat, 59.999996f);
    DegreesToDms(3.5, false, lon, 59.999996f);
    std::memcpy(r.data() + 608, &lat, 16);
    std::memcpy(r.data() + 624, &lon, 16);
    const double e = 534000, n = 5790000, h = 12.5;
    std::memcpy(r.data() + 648, &e, 8);
    std::memcpy(r.data() + 640, &n, 8);
    std::memcpy(r.data() + 656, &h, 8);
    return r;
}
} // namespace

TEST(NodePositions, SystemPositionRecordsAreCompleted)
{
    const sDatumTrafoSetup s = TestSetup(false);
    CDatumTrafo t(&s, 0, -2);
    auto geographic = Record204(0, 0);
    CompleteSystemPositionRecord(t, geographic.data());
    // TransformPoint works in place: latitude and longitude go in, easting and northing come out
    // in the same two elements. The record's own 534000 and 5790000 must have been overwritten by
    // these.
    double grid[3] = {52.25, 3.5, 12.5};
    t.TransformPoint(grid, 0, 1, 0, 0, false);
    double e, n, h;
    std::memcpy(&e, geographic.data() + 648, 8);
    std::memcpy(&n, geographic.data() + 640, 8);
    std::memcpy(&h, geographic.data() + 656, 8);
    EXPECT_NEAR(e, grid[0], 1e-6);
    EXPECT_NEAR(n, grid[1], 1e-6);
    EXPECT_EQ(h, 12.5);

    auto otherDatum = Record204(0, 1);
    CompleteSystemPositionRecord(t, otherDatum.data());
    std::memcpy(&e, otherDatum.data() + 648, 8);
    // With datum 1 in the record the grid part is not computed: the easting is set to 0 and the
    // 534000 given does not stay.
    EXPECT_EQ(e, 0);

    auto fromGrid = Record204(1, 0);
    CompleteSystemPositionRecord(t, fromGrid.data());
    double p[3];
    ASSERT_EQ(SystemPositionToPoint(p, fromGrid.data(), -1, false), 0);
    EXPECT_EQ(p[0], 534000); // kind 1: the grid part as given
    ASSERT_EQ(SystemPositionToPoint(p, fromGrid.data(), 0, false), 0);
    double back[3] = {p[0], p[1], 12.5};
    // Taking the completed geographic part back to the grid shows that it was derived from the
    // grid part. A second of latitude is about 31 m, so 1e-4 of it is some 3 mm, within the 0.01
    // allowed.
    t.TransformPoint(back, 0, 1, 0, 0, false);
    EXPECT_NEAR(back[0], 534000, 0.01); // DMS seconds hold 1e-4″ or so
    EXPECT_NEAR(back[1], 5790000, 0.01);
}

TEST(NodePositions, GeocentricNodesAndConversionBack)
{
    const sDatumTrafoSetup s = TestSetup(false);
    CDatumTrafo t(&s, 0, -2);
    auto r = Record204(0, 0);
    sNodeDef node{};
    ASSERT_TRUE(GeocentricNodeFromSystemPosition(t, r.data(), node));
    EXPECT_EQ(node.nNodeType, 2);
    EXPECT_EQ(node.byAttr3, 2);
    EXPECT_EQ(node.byAttr2, 25);
    EXPECT_EQ(node.nNodeNumber, 7);
    EXPECT_STREQ(node.szName, "Base");
    CNodeDefList nodes;
    nodes.Append(node);
    // The geocentric node goes back to form 0 and must return the latitude, longitude and height
    // the record was built with.
    ASSERT_TRUE(ConvertNodeDefinitions(t, nodes, 0));
    const sNodeDef& converted = *nodes.GetAt(0);
    EXPECT_EQ(converted.byAttr3, 0);
    EXPECT_NEAR(converted.dOffsetX, 52.25, 1e-9);
    EXPECT_NEAR(converted.dOffsetY, 3.5, 1e-9);
    EXPECT_NEAR(converted.dOffsetZ, 12.5, 1e-6);

    sNodePosition record;
    ASSERT_TRUE(FillNodePositionFromNode(t, node, record, 0));
    EXPECT_NEAR(record.latitude[0], 52.25, 1e-9);
    EXPECT_EQ(record.latitude[0], record.latitude[1]);
    // The WGS 84 longitude has to differ from the survey's, or the datum shift was not applied;
    // 1e-5 degrees is about 0.7 m at this latitude.
    EXPECT_GT(std::fabs(record.wgs84Longitude - 3.5), 1e-5);
    const double at[3] = {record.latitude[0], record.longitude[0], record.ellipsoidalHeight};
    EXPECT_NEAR(record.convergence, t.GetConvergenceAt(at, 0, 0, false), 1e-5);
    EXPECT_NEAR(NodeConvergence(t, node, 0, false), record.convergence, 1e-5);
}

TEST(NodePositions, Wgs84SurveyDatumCopiesTheSurveyPosition)
{
    const sDatumTrafoSetup s = TestSetup(true);
    CDatumTrafo t(&s, 0, 0);
    sNodeDef node{};
    node.nNodeType = 1;
    node.byAttr3 = 0;
    node.dOffsetX = 52.25, node.dOffsetY = 3.5, node.dOffsetZ = 4;
    // Made geocentric first, so that filling the record has to compute the geographic position and
    // cannot just copy the node's numbers.
    ASSERT_TRUE(ConvertNodeDefinition(t, node, 2));
    sNodePosition record;
    FillNodePositionFromNode(t, node, record, 0);
    EXPECT_NEAR(record.wgs84Latitude, record.latitude[0], 1e-12);
    EXPECT_NEAR(record.wgs84Longitude, record.longitude[0], 1e-12);
    // The two checks above would also pass if both positions had stayed 0; this one ties them to
    // the real longitude.
    EXPECT_NEAR(record.wgs84Longitude, 3.5, 1e-9);
}

TEST(NodePositions, PositionRecordsMoveAndConvert)
{
    const sDatumTrafoSetup s = TestSetup(false);
    CDatumTrafo t(&s, 0, -2);
    sNodePosition r;
    // An easting of 500000 lies on the central meridian, so the longitude must be 3 and the scale
    // the 0.9996 of UTM.
    r.easting[0] = 500000, r.northing[0] = 5700000, r.gridHeight[0] = 3;
    EXPECT_NEAR(GridToGeographicPosition(t, r, nullptr, 0), 0, 1e-9);
    EXPECT_NEAR(r.longitude[0], 3, 1e-9);
    EXPECT_NEAR(r.scale1, 0.9996, 1e-6);
    const double change = SetWgs84Position(t, r, 1, 0);
    EXPECT_DOUBLE_EQ(change, r.wgs84Height - 3);
    const sNodePosition before = r;
    AdvancePositionRecord(t, r, 10);
    EXPECT_EQ(r.easting[0], before.easting[0]); // speed 0
    // Heading 90 at speed 10 for 10 s adds 100 to the easting, not 99.96: the distance counts as
    // grid length, without the scale factor. Both geographic positions must follow the move.
    r.speed = 10, r.heading = 90;
    AdvancePositionRecord(t, r, 10);
    EXPECT_NEAR(r.easting[0], 500100, 1e-6);
    EXPECT_GT(r.longitude[0], 3);
    EXPECT_NE(r.wgs84Longitude, before.wgs84Longitude);

    // Geocentric source with an isotropic covariance stays isotropic.
    sGeocentricPosition g;
    g.count = 3;
    double xyz[3] = {52, 3, 0};
    t.TransformPoint(xyz, 0, 2, 0, 0, false);
    g.x = xyz[0], g.y = xyz[1], g.z = xyz[2];
    // The lower triangle packed row by row, with the diagonal at 0, 2, 5 and 9. Turning 4 times
    // the identity into grid axes leaves it unchanged, so 4 must come out; applying the grid scale
    // would give about 3.997 and fail.
    const double iso[10] = {4, 0, 4, 0, 0, 4, 0, 0, 0, 1};
    std::memcpy(g.covariance, iso, sizeof iso);
    sNodePosition filled;
    ASSERT_TRUE(FillNodePositionFromGeocentric(t, g, filled, 0));
    EXPECT_NEAR(filled.latitude[0], 52, 1e-9);
    for (int i : {0, 2, 5})
        EXPECT_NEAR(filled.gridCovariance[i], 4, 1e-9);
    EXPECT_NEAR(filled.gridCovariance[1], 0, 1e-9);
    // A count of 3 was accepted above; with 2 the same position is refused.
    g.count = 2;
    EXPECT_FALSE(FillNodePositionFromGeocentric(t, g, filled, 0));
}

TEST(NodePositions, GeographicGridTakesRadiansFromTheGridPart)
{
    sDatumTrafoSetup s = TestSetup(false);
    s.projectionType = 1000;
    CDatumTrafo t(&s, 0, 0);
    sNodePosition r;
    // With projection type 1000 the easting field holds the latitude and the northing field the
    // longitude, both in radians: 0.9 becomes about 51.57 degrees and 0.05 about 2.86.
    r.easting[0] = 0.9, r.northing[0] = 0.05;
    GridToGeographicPosition(t, r, nullptr, 0);
    EXPECT_NEAR(r.latitude[0], 0.9 * Deg, 1e-9);
    EXPECT_NEAR(r.longitude[0], 0.05 * Deg, 1e-9);
    GeographicToGridPosition(t, r, nullptr, 0);
    EXPECT_NEAR(r.easting[0], 0.9, 1e-12);
}

TEST(NodePositions, NodesThatCannotBeConvertedKeepTheirDefinition)
{
    // Grid shift kinds whose files are missing: the transformation cannot run.
    for (const int shiftKind : {12, 13, 14, 15, 16, 17})
    {
        SCOPED_TRACE(shiftKind);
        sDatumTrafoSetup s = TestSetup(false);
        sTransformationRecord& shift = s.transformations[0];
        shift.shiftId = 4711;
        shift.shiftKind = shiftKind;
        CDatumTrafo t(&s, 0, -2);
        sNodeDef node{};
        node.nNodeType = 1;
        node.byAttr3 = 0;
        // Non-zero marks, so that a conversion which resets these fields before failing is
        // noticed.
        node.byAttr2 = 7;
        node.nAuxRef = 1;
        node.dOffsetX = 52.25, node.dOffsetY = 3.5, node.dOffsetZ = 4;
        double probe[3] = {52.25, 3.5, 4};
        // -999 is the transformation's failure result. Unless it fails here, the checks below
        // would say nothing about a failed conversion.
        ASSERT_EQ(t.TransformPoint(probe, 0, 2, 1, 0, false), -999.0);
        EXPECT_FALSE(ConvertNodeDefinition(t, node, 2));
        // The form must stay 0 along with the coordinates; a node marked geocentric but still
        // holding degrees would be misread later.
        EXPECT_EQ(node.byAttr3, 0);
        EXPECT_EQ(node.byAttr2, 7);
        EXPECT_EQ(node.nAuxRef, 1);
        EXPECT_EQ(node.dOffsetX, 52.25);
        EXPECT_EQ(node.dOffsetY, 3.5);
        EXPECT_EQ(node.dOffsetZ, 4);
    }
}
