// Record transformers: node position records filled from node definitions
// and position records against PROJ (cs2cs, proj -V), stored forms answered
// without the library, unusable records, dead-reckoned updates and the
// height relations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "geodesy/legacy_survey/CGeoTransformNode.h"
#include "geodesy/legacy_survey/HeightComponents.h"
#include "geodesy/legacy_survey/NodePositions.h"
#include "geodesy/legacy_datum/DatumDefinitionRecords.h"
#include "geodesy/legacy_survey/tests/HeaderListBuilder.h"
#include "geodesy/legacy_survey/tests/TransformTestSupport.h"
#include "surveydb/DefinitionRecords.h"

using Kve::geo2::vertex3d;

namespace
{
using transform_test::Ed50Utm31;
using transform_test::RunCommand;

// Gives the tests an object of the transformer with one hook overridden. The hook just counts its
// calls, so it has no influence on the transforms under test.
class TestNode : public CGeoTransformNode
{
public:
    void on_initialised() override { ++initialised; }
    int initialised = 0;
};

/// The number in brackets after `label` in proj -V's output.
double ProjValue(const std::string& text, const std::string& label)
{
    // A label that is absent, as in the empty output of a command that did not run, gives 0
    // instead of an exception; the comparison in the calling test then fails on the value.
    const std::size_t at = text.find(label);
    if (at == std::string::npos)
        return 0;
    // proj writes an angle in degrees, minutes and seconds with the decimal degrees in brackets
    // after it, while plain numbers follow the colon directly. The bracket is therefore preferred,
    // but one found further down belongs to another label, which is why its place is compared with
    // the end of the line.
    const std::size_t bracket = text.find('[', at);
    const std::size_t colon = text.find(':', at);
    const std::size_t line = text.find('\n', at);
    // If the label stands on a last line without a newline, `line` is npos, the largest value of
    // its type, and a bracket found still counts as lying before it. std::stod skips leading
    // blanks and stops at the first character that is no part of the number.
    if (bracket != std::string::npos && bracket < line)
        return std::stod(text.substr(bracket + 1));
    return std::stod(text.substr(colon + 1));
}

// Builds a definition that the transformer accepts: type 1, geographic, metres, on the survey
// datum. Latitude goes into the X offset and longitude into Y, the reverse of the transformed
// points, where x is the longitude or easting.
sNodeDef GeographicNode(std::int32_t id, double latitude, double longitude, double height)
{
    sNodeDef node{};
    node.nNodeId = id;
    node.nNodeType = 1;
    node.byAttr3 = 0; // geographic
    node.byAttr2 = 0; // metres
    node.nAuxRef = 0; // survey datum
    node.dOffsetX = latitude, node.dOffsetY = longitude, node.dOffsetZ = height;
    return node;
}

// A valid record whose numbers were chosen by hand, not computed, and whose five heights all
// differ (45, 44, 2, 1.5 and 46). A test can therefore tell from the height alone which stored
// field an answer was read from. Just element 0 of the array fields is set here.
sNodePosition StoredRecord()
{
    sNodePosition r;
    r.nodeId = 4, r.status = 0;
    r.latitude[0] = 51.5, r.longitude[0] = 3.25, r.ellipsoidalHeight = 45;
    r.easting[0] = 517000, r.northing[0] = 5706000, r.gridHeight[0] = 44;
    r.verticalHeight = 2, r.referenceHeight = 1.5;
    r.wgs84Latitude = 51.499, r.wgs84Longitude = 3.2488, r.wgs84Height = 46;
    return r;
}

// Fills a record from each of three geographic nodes and holds every form in it against PROJ run
// with the same ellipsoid and shift. Zone 31 has its central meridian at 3° E, so the nodes at
// 3.5° and 4.75° lie east of it and the one at 1.25° west. The convergence, roughly (longitude -
// 3) * sin(latitude), is then about +0.39° for the first node and -1.39° for the second, which
// tests its sign too.
TEST(CGeoTransformNode, FixedNodesMatchCs2csAndProjFactors)
{
    TestNode front;
    front.init(Ed50Utm31, false);
    ASSERT_NE(front.selected_manager(), nullptr);
    const double nodes[][3] = {{51.2, 3.5, 10}, {52.75, 1.25, -3}, {43.5, 4.75, 120}};
    for (const auto& n : nodes)
    {
        sNodePosition record;
        ASSERT_TRUE(front.FillNodePosition(record, GeographicNode(7, n[0], n[1], n[2])));
        EXPECT_EQ(record.status, 0u);
        EXPECT_EQ(record.nodeId, 7);
        EXPECT_EQ(record.size, 496);
        // 1e-9 degrees of latitude is about 0.1 mm on the ground. Latitude is read from element 1
        // and longitude from element 0, so both elements have to be filled.
        EXPECT_NEAR(record.latitude[1], n[0], 1e-9);
        EXPECT_NEAR(record.longitude[0], n[1], 1e-9);
        EXPECT_NEAR(record.ellipsoidalHeight, n[2], 1e-6);

        // PROJ reads longitude before latitude here, unlike the node definition. Seventeen
        // significant digits carry a double through text without loss.
        std::ostringstream point;
        point.precision(17);
        point << n[1] << ' ' << n[0] << ' ' << n[2];
        // The -f format makes cs2cs print decimal degrees; its default for geographic output is
        // degrees, minutes and seconds, which the stream extraction below could not read as one
        // number.
        std::istringstream wgs(RunCommand("echo '" + point.str() +
                                          "' | cs2cs -f %.12f +proj=longlat +ellps=intl "
                                          "+towgs84=-87,-98,-121 +to +proj=longlat +datum=WGS84"));
        double lon = 0, lat = 0;
        ASSERT_TRUE(wgs >> lon >> lat);
        EXPECT_NEAR(record.wgs84Longitude, lon, 1e-8);
        EXPECT_NEAR(record.wgs84Latitude, lat, 1e-8);

        const std::string v =
            RunCommand("echo '" + point.str() + "' | proj -V +proj=utm +zone=31 +ellps=intl");
        // The easting comes from element 0 and the northing from element 1, yet both are compared
        // with the single pair that proj prints. A fill that left one of the elements out would
        // fail here.
        EXPECT_NEAR(record.easting[0], ProjValue(v, "Easting (x)"), 0.005);
        EXPECT_NEAR(record.northing[1], ProjValue(v, "Northing (y)"), 0.005);
        EXPECT_NEAR(record.convergence, ProjValue(v, "Convergence"), 1e-6);
        EXPECT_NEAR(record.scale1, ProjValue(v, "Meridian scale (h)"), 5e-9);
        EXPECT_NEAR(record.scale2, ProjValue(v, "Parallel scale (k)"), 5e-9);
        // Heights off: the vertical height is the grid height.
        EXPECT_EQ(record.verticalHeight, record.gridHeight[0]);

        // The grid form read back gives the same geographic position.
        sNodePosition again = record;
        // Works on a copy, so `record` stays as the fill left it. The refresh takes the grid
        // position as its input and has to arrive back at the latitude and longitude the node
        // started from.
        ASSERT_TRUE(front.RefreshNodePosition(again));
        EXPECT_NEAR(again.latitude[0], n[0], 1e-9);
        EXPECT_NEAR(again.wgs84Longitude, lon, 1e-8);
    }
}

// The same point must come out whether the target datum is given as index 0 or by its current
// name. The test also covers the difference of two node definitions.
TEST(CGeoTransformNode, ByNameAgreesWithByIndex)
{
    TestNode front;
    front.init(Ed50Utm31, false);
    const sNodeDef node = GeographicNode(9, 52.1, 2.9, 15);
    const vertex3d byIndex = front.TransformRecord(node, 0, 0x802C);
    const vertex3d byName = front.TransformRecordByName(node, front.current_datum_name(), 0x802C);
    EXPECT_NEAR(byName.x, byIndex.x, 1e-6);
    EXPECT_NEAR(byName.y, byIndex.y, 1e-6);
    // Kind 0x802C yields grid coordinates: 2.9° E is 0.1° west of the central meridian, so the
    // easting is near 493 km. A result left in degrees would be 2.9 and fail.
    EXPECT_GT(byIndex.x, 400000);

    // A node position record on the survey datum by name: its stored form.
    const sNodePosition r = StoredRecord();
    // Kind 0x8222 asks for longitude, latitude and vertical height. The exact comparisons hold
    // because the values are read from the record: z is its vertical height 2, not the ellipsoidal
    // 45.
    const vertex3d stored = front.TransformRecordByName(r, front.current_datum_name(), 0x8222);
    EXPECT_EQ(stored.x, 3.25);
    EXPECT_EQ(stored.z, 2.0);

    // The difference is the first node minus the second: heights 15 and 5 give +10, and equal
    // positions give 0 in x.
    const vertex3d a = front.NodeDefinitionDifference(node, GeographicNode(10, 52.1, 2.9, 5));
    EXPECT_NEAR(a.x, 0, 1e-6);
    EXPECT_NEAR(a.z, 10, 1e-6);
    const vertex3d same = front.NodeDefinitionDifference(node, node);
    EXPECT_EQ(same.z, 0.0);
}

// Describes one position through several record types and requires the same result from each. The
// records other than the node definition are raw byte buffers, so the offsets written here are
// part of what is tested.
TEST(CGeoTransformNode, RecordSourcesAgreeOnOnePosition)
{
    TestNode front;
    front.init(Ed50Utm31, false);
    const double latitude = 52.25, longitude = 2.75, height = 12;
    sNodePosition fromNode;
    ASSERT_TRUE(front.FillNodePosition(fromNode, GeographicNode(3, latitude, longitude, height)));

    // The bytes must be zeroed first, since just the id, the two selector bytes and the three
    // coordinates are written. Latitude, longitude and height follow each other at 48, 56 and 64.
    std::uint8_t older[128] = {};
    const std::int32_t id = 3;
    std::memcpy(older, &id, 4);
    older[34] = 0, older[35] = 0; // metres, geographic
    std::memcpy(older + 48, &latitude, 8);
    std::memcpy(older + 56, &longitude, 8);
    std::memcpy(older + 64, &height, 8);
    sNodePosition fromOlder;
    // The wrapper refers to the buffer, whose bytes hold the same latitude, longitude and height
    // as the node above; the grid positions have to agree within a micrometre.
    ASSERT_TRUE(front.FillNodePosition(fromOlder, OlderNodeRecord{older}));
    EXPECT_NEAR(fromOlder.easting[0], fromNode.easting[0], 1e-6);
    EXPECT_NEAR(fromOlder.northing[0], fromNode.northing[0], 1e-6);

    // A grid system position record (kind 1) at the node's grid position.
    std::uint8_t system[688] = {};
    std::memcpy(system, &id, 4);
    system[24] = 1;
    // The northing comes first in this record, at 640, and the easting after it at 648, with the
    // height at 656. Exchanging the two would put the point far outside the zone and not fail at
    // compile time.
    std::memcpy(system + 648, &fromNode.easting[0], 8);
    std::memcpy(system + 640, &fromNode.northing[0], 8);
    std::memcpy(system + 656, &fromNode.gridHeight[0], 8);
    sNodePosition fromSystem;
    ASSERT_TRUE(front.FillNodePosition(fromSystem, SystemPositionRecord{system}));
    EXPECT_NEAR(fromSystem.latitude[0], latitude, 1e-9);
    EXPECT_NEAR(fromSystem.longitude[0], longitude, 1e-9);
    // Completing it writes the geographic form.
    EXPECT_TRUE(front.CompleteSystemPosition(SystemPositionRecord{system}));
    double point[3] = {};
    // Reads the buffer back as kind 0, so the point is latitude, longitude, height. This works
    // because CompleteSystemPosition writes into the caller's own bytes.
    SystemPositionToPoint(point, system, 0, false);
    EXPECT_NEAR(point[0], latitude, 1e-6);
    EXPECT_NEAR(point[1], longitude, 1e-6);
}

/// Record 204's height is its two height terms plus the vertical offset at
/// its position: a fixed offset of 2.5 m puts the vertical datum 2.5 m
/// above the ellipsoid, like a geoid height.
/// ED50 / UTM 31N from header records, with a vertical datum a fixed
/// offset away from the ellipsoid.
legacy_survey_test::HeaderListBuilder Ed50WithVerticalOffset(double offset)
{
    // Starts from the ED50 / UTM 31N list and appends one record 228. The offset goes into both
    // definitions that the record carries, so they cannot disagree about it.
    legacy_survey_test::HeaderListBuilder b = legacy_survey_test::Ed50Utm31();
    sVerticalDatumRecord vertical;
    InitVerticalDatumRecord(vertical, 0);
    vertical.setupDefinition.fixedVerticalOffset = vertical.definition.fixedVerticalOffset = offset;
    b.list.AddRecord(228, sizeof vertical, &vertical, -1);
    return b;
}

// Checks the height at offset 656 as the sum of the terms at 664 and 672 and the vertical offset,
// for each kind of position the call accepts, and then that a refused record is not written.
TEST(CGeoTransformNode, SystemPositionHeightFromTheVerticalOffset)
{
    legacy_survey_test::HeaderListBuilder b = Ed50WithVerticalOffset(2.5);
    TestNode front;
    front.init(b.list, true);
    // The target kind 0x8222 carries vertical heights and the source kind 0x8212 ellipsoidal ones.
    // This pair has to be set before the offset is asked for.
    ASSERT_TRUE(front.set_systems_by_index(0, 0x8212, 0, 0x8222));

    // Kind 0 takes latitude and longitude; kinds 1 and 9 take easting and northing, and the same
    // grid point is used for both.
    const struct
    {
        int kind;
        double first, second; // latitude, longitude or easting, northing
    } cases[] = {{0, 52.25, 2.75}, {1, 517000, 5706000}, {9, 517000, 5706000}};
    for (const auto& c : cases)
    {
        std::uint8_t system[688] = {};
        const std::int32_t id = 8;
        std::memcpy(system, &id, 4);
        system[24] = static_cast<std::uint8_t>(c.kind);
        const double point[3] = {c.first, c.second, 0.0};
        // The position is written first and the stale height afterwards, so that -7 is certain to
        // stand at 656 when the call under test begins. Leaving it there would be noticed, as the
        // expected height is another number.
        PointToSystemPosition(point, system, c.kind, false);
        const double termA = 10.0, termB = 1.25, stale = -7.0;
        std::memcpy(system + 664, &termA, 8);
        std::memcpy(system + 672, &termB, 8);
        std::memcpy(system + 656, &stale, 8);
        ASSERT_TRUE(front.SetVerticalHeightFromOffset(SystemPositionRecord{system})) << c.kind;
        double height = 0;
        std::memcpy(&height, system + 656, 8);
        // 10 + 1.25 + 2.5 = 13.75 for all three kinds, because the offset is the same everywhere.
        // `kind` is printed with a failure to tell the loop passes apart.
        EXPECT_NEAR(height, termA + termB + 2.5, 1e-9) << c.kind;
    }

    std::uint8_t geocentric[688] = {};
    const std::int32_t id = 9;
    std::memcpy(geocentric, &id, 4);
    geocentric[24] = 2;
    const double stale = -7.0;
    std::memcpy(geocentric + 656, &stale, 8);
    EXPECT_FALSE(front.SetVerticalHeightFromOffset(SystemPositionRecord{geocentric}));
    double height = 0;
    std::memcpy(&height, geocentric + 656, 8);
    EXPECT_EQ(height, stale) << "a record without a position keeps its height";
}

// A record that cannot be used is reported in several ways: the zero point, validity 0, a false
// return and status 2. The zero point alone is not enough for a caller, since a transform that
// fails on a usable record returns it too.
TEST(CGeoTransformNode, UnusableRecordsGiveTheZeroPoint)
{
    TestNode front;
    front.init(Ed50Utm31, false);
    sNodeDef typeThree = GeographicNode(3, 51, 3, 0);
    typeThree.nNodeType = 3;
    const vertex3d zero = front.TransformRecord(typeThree, 0, 0x802C);
    EXPECT_EQ(zero.x, 0.0);
    EXPECT_EQ(zero.y, 0.0);
    EXPECT_EQ(front.ReferenceOf(typeThree).validity, 0);
    // The fill must set status 2 itself when it refuses the record, so that later code that looks
    // just at the record does not take it for a computed position.
    sNodePosition record;
    EXPECT_FALSE(front.FillNodePosition(record, typeThree));
    EXPECT_EQ(record.status, 2u);

    std::uint8_t system[688] = {};
    const std::int32_t id = 5;
    std::memcpy(system, &id, 4);
    system[24] = 2; // geocentric: no position of a system record
    // Kind 2 is refused, and the reference reports datum -1 along with validity 0, so it cannot be
    // mistaken for index 0, the survey datum.
    const RecordReference unset = front.ReferenceOf(SystemPositionRecord{system});
    EXPECT_EQ(unset.validity, 0);
    EXPECT_EQ(unset.datum, -1);
}

// A position record already holds the common forms, and a request for one of them has to be
// answered from it even on a front that never had init called. Any attempt to transform would give
// zeros here.
TEST(CGeoTransformNode, StoredFormsAnswerWithoutTheLibrary)
{
    TestNode front; // no set-up at all
    const sNodePosition r = StoredRecord();
    struct Case
    {
        // 0 is the survey datum and -2 selects the record's WGS 84 position.
        std::int32_t datum;
        std::uint16_t kind;
        vertex3d expected;
    };
    // The kind decides both the plane and the height. 0x8222 and 0x802C return the vertical height
    // 2, 0x8212 the ellipsoidal height 45 and kind 12 the grid height 44. With datum -2 the same
    // 0x8212 gives the WGS 84 values instead.
    const Case cases[] = {
        {0, 0x8222, {3.25, 51.5, 2}},       {0, 0x8212, {3.25, 51.5, 45}},
        {0, 0x802C, {517000, 5706000, 2}},  {0, 12, {517000, 5706000, 44}},
        {-2, 0x8212, {3.2488, 51.499, 46}},
    };
    for (const Case& c : cases)
    {
        // The results are compared exactly, which suits values copied from fields; a computed
        // position would need a tolerance.
        const vertex3d out = front.TransformRecord(r, c.datum, c.kind);
        EXPECT_EQ(out.x, c.expected.x) << c.kind;
        EXPECT_EQ(out.y, c.expected.y) << c.kind;
        EXPECT_EQ(out.z, c.expected.z) << c.kind;
    }
}

// Moves one record through successive times. Each update starts from the time that the previous
// one left in the record, so the order of the steps matters.
TEST(CGeoTransformNode, UpdatesAtTheOwnTimeAndWithoutSpeed)
{
    TestNode front;
    front.init(Ed50Utm31, false);
    sNodePosition r = StoredRecord();
    // The record has no position time yet, so there is no interval to reckon over and the update
    // is refused.
    EXPECT_FALSE(front.UpdateNodePosition(r, CKVETime::FromDateTime(2026, 3, 4, 5, 6, 7)));
    r.time.wYear = 2026, r.time.wMonth = 3, r.time.wDay = 4, r.time.wHour = 5, r.time.wMinute = 6,
    r.time.wSecond = 7;
    const sNodePosition before = r;
    // An update to the record's own time succeeds without changing a byte. In particular the
    // hand-made geographic values are not recomputed from the grid position.
    EXPECT_TRUE(front.UpdateNodePosition(r, CKVETime::FromDateTime(2026, 3, 4, 5, 6, 7)));
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);

    // Ten seconds later but without speed: the time moves on and the position stays.
    EXPECT_TRUE(front.UpdateNodePosition(r, CKVETime::FromDateTime(2026, 3, 4, 5, 6, 17)));
    EXPECT_EQ(r.time.wSecond, 17);
    EXPECT_EQ(r.easting[0], before.easting[0]);
    EXPECT_EQ(r.latitude[0], before.latitude[0]);

    // Moving east at 2 units per second for 10 s.
    r.speed = 2, r.heading = 90;
    // The record now stands at second 17, so the interval is 10 s and not 20 s: 2 * 10 = 20 is
    // added to the easting, 517000 to 517020. Heading 90 changes the easting and leaves the
    // northing.
    EXPECT_TRUE(front.UpdateNodePosition(r, CKVETime::FromDateTime(2026, 3, 4, 5, 6, 27)));
    EXPECT_NEAR(r.easting[0], before.easting[0] + 20, 1e-6);
    EXPECT_NEAR(r.northing[0], before.northing[0], 1e-6);
    EXPECT_EQ(r.time.wSecond, 27);
    EXPECT_GT(r.longitude[0], 3.2); // recomputed from the grid position
}

// These calls use the heights in the record and no datum, so the front needs no init.
TEST(CGeoTransformNode, HeightRelationsAndClearing)
{
    TestNode front;
    sNodePosition r = StoredRecord();
    // Ellipsoidal minus vertical height, 45 - 2 = 43, and ellipsoidal minus WGS 84 height, 45 - 46
    // = -1.
    EXPECT_DOUBLE_EQ(front.GeoidSeparation(r), 43);
    EXPECT_DOUBLE_EQ(front.WgsHeightDifference(r), -1);
    sNodePosition other = StoredRecord();
    other.ellipsoidalHeight = 50;
    // The first argument is changed and the second is the model. With the separation 43 an
    // ellipsoidal height of 50 gives 50 - 43 = 7, and the step of 0.5 between vertical and
    // reference height gives 7 - 0.5 = 6.5.
    front.CopyVerticalRelation(other, r);
    EXPECT_DOUBLE_EQ(other.verticalHeight, 7);
    EXPECT_DOUBLE_EQ(other.referenceHeight, 6.5);

    // A default-constructed record is not valid, and its separation is reported as 0. A caller
    // that must tell this from a true separation of 0 has to test the validity.
    sNodePosition invalid;
    EXPECT_EQ(front.GeoidSeparation(invalid), 0);
    EXPECT_FALSE(CGeoTransformNode::IsNodePositionValid(invalid));

    // With true the grid part is cleared while the geographic position and the validity stay. The
    // scale factor returns to 1, the neutral value, because 0 would wipe out a distance multiplied
    // by it. With false the record becomes invalid as a whole.
    CGeoTransformNode::ClearNodePosition(r, true);
    EXPECT_EQ(r.easting[0], 0);
    EXPECT_EQ(r.scale1, 1.0);
    EXPECT_EQ(r.latitude[0], 51.5);
    EXPECT_TRUE(CGeoTransformNode::IsNodePositionValid(r));
    CGeoTransformNode::ClearNodePosition(r, false);
    EXPECT_FALSE(CGeoTransformNode::IsNodePositionValid(r));
}

/// A transform that cannot be made shows as zeros; the record still counts
/// as computed.
TEST(CGeoTransformNode, FailedTransformsFillZerosAndStillCountAsComputed)
{
    // Status 0 therefore says that the source record was usable, not that the position is real.
    // This differs from a record of unusable type, which gives status 2 and a false return.
    TestNode front; // no set-up: every transform fails
    sNodePosition record;
    ASSERT_TRUE(front.FillNodePosition(record, GeographicNode(6, 52.25, 2.75, 12)));
    EXPECT_EQ(record.status, 0u);
    EXPECT_EQ(record.nodeId, 6);
    // The list takes different elements of the arrays on purpose of coverage: 0, 1 and 2 all have
    // to be zero, not just the first.
    for (double value : {record.easting[0], record.northing[1], record.latitude[0],
                         record.longitude[1], record.ellipsoidalHeight, record.wgs84Latitude,
                         record.wgs84Longitude, record.gridHeight[2], record.verticalHeight})
        EXPECT_EQ(value, 0.0);
    EXPECT_EQ(record.convergence, 0.0f);
    EXPECT_EQ(record.scale1, 1.0);
    EXPECT_EQ(record.scale2, 1.0);
    const vertex3d zero = front.TransformRecord(GeographicNode(6, 52.25, 2.75, 12), 0, 0x802C);
    EXPECT_EQ(zero.x, 0.0);
    EXPECT_EQ(zero.y, 0.0);
    EXPECT_EQ(zero.z, 0.0);
}

/// Geocentric coordinates on the International 1924 ellipsoid.
vertex3d Ed50Geocentric(double latitude, double longitude, double height)
{
    // `e2` is the squared eccentricity, about 0.00672, and `n` the radius of curvature in the
    // prime vertical. Z uses n * (1 - e2) because the ellipsoid's normal does not pass through its
    // centre; without that factor the height and latitude would not come back. Angles arrive in
    // degrees and are turned into radians first.
    const double a = 6378388.0, f = 1 / 297.0, e2 = f * (2 - f);
    const double phi = latitude * M_PI / 180, lambda = longitude * M_PI / 180;
    const double n = a / std::sqrt(1 - e2 * std::sin(phi) * std::sin(phi));
    return {(n + height) * std::cos(phi) * std::cos(lambda),
            (n + height) * std::cos(phi) * std::sin(lambda),
            (n * (1 - e2) + height) * std::sin(phi)};
}

// Feeds the position of an ordinary node through a geocentric record and a position header record,
// with the node's own record as the reference. The geocentric part also follows the uncertainty
// into the local and grid systems.
TEST(CGeoTransformNode, GeocentricAndPositionHeaderSources)
{
    TestNode front;
    front.init(Ed50Utm31, false);
    const double latitude = 52.25, longitude = 2.75, height = 12;
    sNodePosition fromNode;
    ASSERT_TRUE(front.FillNodePosition(fromNode, GeographicNode(3, latitude, longitude, height)));

    // A geocentric position whose only uncertainty is along the Z axis.
    sGeocentricPosition geocentric;
    // Three values are needed for a position. Side 0 puts the coordinates on the survey datum,
    // which matches the ellipsoid used by Ed50Geocentric.
    geocentric.nodeId = 3, geocentric.count = 3, geocentric.datumSide = 0;
    const vertex3d xyz = Ed50Geocentric(latitude, longitude, height);
    geocentric.x = xyz.x, geocentric.y = xyz.y, geocentric.z = xyz.z;
    const double variance = 4;
    // The six numbers are one triangle of a symmetric 3 by 3 matrix with the diagonal at 0, 2 and
    // 5. All others stay 0, so what appears later in the local matrix comes from this one
    // variance.
    geocentric.covariance[5] = variance; // Z, Z
    geocentric.source[0] = 11, geocentric.source[2] = 13;
    geocentric.sourceValues[1] = 0.5;
    for (int i = 0; i < 4; ++i)
        geocentric.quality[i] = 1.5 + i;
    sNodePosition fromGeocentric;
    ASSERT_TRUE(front.FillNodePosition(fromGeocentric, geocentric));
    EXPECT_EQ(fromGeocentric.status, 0u);
    EXPECT_NEAR(fromGeocentric.latitude[0], latitude, 1e-9);
    EXPECT_NEAR(fromGeocentric.longitude[0], longitude, 1e-9);
    EXPECT_NEAR(fromGeocentric.ellipsoidalHeight, height, 1e-4);
    EXPECT_NEAR(fromGeocentric.easting[0], fromNode.easting[0], 1e-4);
    EXPECT_NEAR(fromGeocentric.northing[0], fromNode.northing[0], 1e-4);
    // Sources, source values and quality are no coordinates and must pass through the conversion
    // unchanged.
    EXPECT_EQ(fromGeocentric.source[0], 11);
    EXPECT_EQ(fromGeocentric.source[2], 13);
    EXPECT_EQ(fromGeocentric.sourceValues[1], 0.5);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(fromGeocentric.quality[i], 1.5 + i);

    // Z's variance splits into north and up by the latitude; east gets none.
    const double phi = latitude * M_PI / 180;
    const double* local = fromGeocentric.localCovariance; // north, east, up packed
    // At 52.25° the variance 4 gives about 1.50 to north (cos² is 0.375) and 2.50 to up (sin² is
    // 0.625). The sum stays 4, since a rotation keeps the total variance.
    EXPECT_NEAR(local[0], variance * std::cos(phi) * std::cos(phi), 1e-9);
    EXPECT_NEAR(local[2], 0, 1e-9);
    EXPECT_NEAR(local[5], variance * std::sin(phi) * std::sin(phi), 1e-9);
    // Element 3 couples north and up, with a size of about 1.94. Its sign is left open by taking
    // the absolute value.
    EXPECT_NEAR(std::fabs(local[3]), variance * std::sin(phi) * std::cos(phi), 1e-9);
    // On the grid the horizontal part turns by the convergence.
    const double* grid = fromGeocentric.gridCovariance; // easting, northing, up packed
    const double gamma = fromGeocentric.convergence * M_PI / 180;
    // The local east variance is zero, so the easting receives just the north variance times sin²
    // of the convergence. The squares make the check independent of the direction of the turn. The
    // up variance is not touched.
    EXPECT_NEAR(grid[0], local[0] * std::sin(gamma) * std::sin(gamma), 1e-9);
    EXPECT_NEAR(grid[2], local[0] * std::cos(gamma) * std::cos(gamma), 1e-9);
    EXPECT_NEAR(grid[5], local[5], 1e-9);

    geocentric.count = 2; // too few values for a position
    // The target still has status 0 from the successful fill, so this also checks that a refusal
    // overwrites the status of a reused record.
    EXPECT_FALSE(front.FillNodePosition(fromGeocentric, geocentric));
    EXPECT_EQ(fromGeocentric.status, 2u);

    // A position header record (record 200) on datum number 1, the survey datum.
    std::uint8_t header[112] = {};
    const std::int32_t id = 3, datumNumber = 1;
    // In this record the id stands at offset 4, not at 0 as in the other raw records, and the
    // datum number at 20. The buffer is written before PointToPositionRecord stores the
    // coordinates as kind 0.
    std::memcpy(header + 4, &id, 4);
    std::memcpy(header + 20, &datumNumber, 4);
    const double point[3] = {latitude, longitude, height};
    PointToPositionRecord(point, header, 0, false);
    sNodePosition fromHeader;
    ASSERT_TRUE(front.FillNodePosition(fromHeader, PositionHeaderRecord{header}));
    EXPECT_EQ(fromHeader.nodeId, 3);
    EXPECT_NEAR(fromHeader.easting[0], fromNode.easting[0], 1e-3);
    EXPECT_NEAR(fromHeader.northing[0], fromNode.northing[0], 1e-3);
    EXPECT_NEAR(fromHeader.ellipsoidalHeight, height, 1e-6);
    // Id 0 marks a header without a node, and the reference built from it is not valid although
    // its coordinates are still there.
    const std::int32_t noId = 0;
    std::memcpy(header + 4, &noId, 4);
    EXPECT_EQ(front.ReferenceOf(PositionHeaderRecord{header}).validity, 0);
}

/// A record filled with heights on a vertical datum 2.5 m from the
/// ellipsoid, with a position time.
sNodePosition FilledWithHeights(TestNode& front, std::int32_t id, double latitude,
                                double longitude)
{
    // The ellipsoidal height is 20 in each record. The date is added after the fill because
    // AdvanceNodePosition refuses a record without a time.
    sNodePosition r;
    EXPECT_TRUE(front.FillNodePosition(r, GeographicNode(id, latitude, longitude, 20)));
    r.time.wYear = 2026, r.time.wMonth = 5, r.time.wDay = 1;
    return r;
}

// Each part starts from a fresh copy of `filled`, changes some fields and checks which heights are
// recomputed and which differences between heights survive.
TEST(CGeoTransformNode, RefreshesKeepTheHeightRelations)
{
    legacy_survey_test::HeaderListBuilder b = Ed50WithVerticalOffset(2.5);
    TestNode front;
    front.init(b.list, true);
    // The height services work for the target system of the forward pair.
    ASSERT_TRUE(front.set_systems_by_index(0, 0x8212, 0, 0x8222));
    const sNodePosition filled = FilledWithHeights(front, 5, 52.25, 2.75);
    const double separation = front.GeoidSeparation(filled);
    ASSERT_NEAR(std::fabs(separation), 2.5, 1e-9);
    EXPECT_EQ(filled.referenceHeight, filled.verticalHeight);

    // The vertical height comes back; the reference height keeps its step.
    sNodePosition r = filled;
    // After the fill both heights are equal, so adding 4 and 3 makes a step of 1 between them. The
    // call restores the vertical height from the datum and sets the reference height 1 below it,
    // rather than restoring that as well.
    r.verticalHeight += 4, r.referenceHeight += 3;
    front.SetNodeVerticalHeight(r);
    EXPECT_NEAR(r.verticalHeight, filled.verticalHeight, 1e-9);
    EXPECT_NEAR(r.verticalHeight - r.referenceHeight, 1.0, 1e-9);

    r = filled;
    r.wgs84Latitude = r.wgs84Longitude = r.wgs84Height = 0;
    EXPECT_TRUE(front.RefreshWgsPosition(r));
    EXPECT_NEAR(r.wgs84Latitude, filled.wgs84Latitude, 1e-9);
    EXPECT_NEAR(r.wgs84Longitude, filled.wgs84Longitude, 1e-9);
    EXPECT_NEAR(r.wgs84Height, filled.wgs84Height, 1e-6);
    sNodePosition invalid = filled;
    invalid.status = 2;
    EXPECT_FALSE(front.RefreshWgsPosition(invalid));
    // The copy had a real latitude before, so 0 shows that the refused refresh clears the WGS 84
    // position instead of leaving an old one behind.
    EXPECT_EQ(invalid.wgs84Latitude, 0.0);

    // 100 m north in 50 s: the geographic forms follow, the height relation stays.
    r = filled;
    r.speed = 2, r.heading = 0;
    // Vertical minus reference height is now -1. Advancing recomputes the vertical height, so the
    // separation is again that of the datum, and the reference height follows to stay 1 above it.
    r.verticalHeight -= 1; // a reference height one metre off
    EXPECT_TRUE(front.AdvanceNodePosition(r, 50));
    EXPECT_NEAR(r.northing[0], filled.northing[0] + 100, 1e-6);
    EXPECT_EQ(r.northing[1], r.northing[0]);
    EXPECT_NEAR(r.easting[0], filled.easting[0], 1e-6);
    // 100 m north is about 0.0009 degrees of latitude, just above the limit of 0.0008.
    EXPECT_GT(r.latitude[0], filled.latitude[0] + 0.0008);
    EXPECT_NEAR(front.GeoidSeparation(r), separation, 1e-6);
    EXPECT_NEAR(r.verticalHeight - r.referenceHeight, -1, 1e-9);
    sNodePosition untimed = filled;
    untimed.speed = 2;
    untimed.time = {};
    // A refused advance must leave the northing where it was, although the record has a speed.
    EXPECT_FALSE(front.AdvanceNodePosition(untimed, 50));
    EXPECT_EQ(untimed.northing[0], filled.northing[0]);

    // A neighbour moved on the grid takes the reference's height relation,
    // convergence and scale factors.
    sNodePosition reference = filled;
    // The relation is set to 7 and 0.5, unlike the 2.5 and 0 of the vertical datum. The neighbour
    // can show these numbers afterwards only by taking them from the reference.
    reference.verticalHeight = reference.ellipsoidalHeight - 7;
    reference.referenceHeight = reference.verticalHeight - 0.5;
    sNodePosition neighbour = filled;
    neighbour.nodeId = 6;
    // At this latitude 250 m east is about 0.0037 degrees of longitude. The factors are reset to
    // neutral values next, so that equality with the reference proves they were copied.
    neighbour.easting[0] += 250;
    neighbour.convergence = 0, neighbour.scale1 = neighbour.scale2 = 1;
    EXPECT_TRUE(front.RefreshFromReference(neighbour, reference));
    EXPECT_GT(neighbour.longitude[0], filled.longitude[0] + 0.003);
    EXPECT_NEAR(neighbour.ellipsoidalHeight - neighbour.verticalHeight, 7, 1e-9);
    EXPECT_NEAR(neighbour.verticalHeight - neighbour.referenceHeight, 0.5, 1e-9);
    EXPECT_EQ(neighbour.convergence, reference.convergence);
    EXPECT_EQ(neighbour.scale1, reference.scale1);
    EXPECT_EQ(neighbour.scale2, reference.scale2);
    EXPECT_FALSE(front.RefreshFromReference(neighbour, invalid));
}

// The members give the same result as the free functions for valid records and return 0 without a
// write for invalid ones.
TEST(CGeoTransformNode, ComponentHeightsOnlyForValidRecords)
{
    TestNode front;
    HeightComponents h;
    h.flags = HeightAdjustment1Set, h.T = 8, h.L = 3, h.S = 2, h.M = 1;
    sNodePosition valid = StoredRecord();
    sNodePosition expected = valid;
    // Two equal records go through the member and the free function. Both calls change their
    // record, so neither could serve for the comparison twice.
    EXPECT_DOUBLE_EQ(front.AdjustNodeHeights(valid, h, true), AdjustNodeHeights(expected, h, true));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(valid.derivedHeight[i], expected.derivedHeight[i]);
    EXPECT_NE(valid.derivedHeight[2], 0.0);

    sNodePosition invalid = StoredRecord();
    invalid.status = 2;
    // The whole record is kept to prove that neither refused call writes to it.
    const sNodePosition before = invalid;
    EXPECT_EQ(front.AdjustNodeHeights(invalid, h, false), 0.0);
    EXPECT_EQ(front.ShiftNodeDerivedHeights(invalid, valid), 0.0);
    EXPECT_EQ(std::memcmp(&invalid, &before, sizeof invalid), 0);
    sNodePosition shifted = StoredRecord();
    shifted.verticalHeight += 2;
    EXPECT_EQ(front.ShiftNodeDerivedHeights(shifted, invalid), 0.0) << "from an invalid record";
    // The shift is the difference of the vertical heights, 4 - 2 = 2, and it is added to the
    // derived heights of `valid`. Those must have been filled by AdjustNodeHeights before, as
    // above.
    EXPECT_DOUBLE_EQ(front.ShiftNodeDerivedHeights(shifted, valid), 2);
    EXPECT_DOUBLE_EQ(shifted.derivedHeight[0], valid.derivedHeight[0] + 2);
}
} // namespace
