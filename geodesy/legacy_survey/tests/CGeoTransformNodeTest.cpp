// Record transformers: node position records filled from node definitions
// and position records against PROJ (cs2cs, proj -V), stored forms answered
// without the library, unusable records, dead-reckoned updates and the
// height relations.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "geodesy/legacy_survey/CGeoTransformNode.h"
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

class TestNode : public CGeoTransformNode
{
public:
    void on_initialised() override { ++initialised; }
    int initialised = 0;
};

/// The number in brackets after `label` in proj -V's output.
double ProjValue(const std::string& text, const std::string& label)
{
    const std::size_t at = text.find(label);
    if (at == std::string::npos)
        return 0;
    const std::size_t bracket = text.find('[', at);
    const std::size_t colon = text.find(':', at);
    const std::size_t line = text.find('\n', at);
    if (bracket != std::string::npos && bracket < line)
        return std::stod(text.substr(bracket + 1));
    return std::stod(text.substr(colon + 1));
}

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
        EXPECT_NEAR(record.latitude[1], n[0], 1e-9);
        EXPECT_NEAR(record.longitude[0], n[1], 1e-9);
        EXPECT_NEAR(record.ellipsoidalHeight, n[2], 1e-6);

        std::ostringstream point;
        point.precision(17);
        point << n[1] << ' ' << n[0] << ' ' << n[2];
        std::istringstream wgs(RunCommand("echo '" + point.str() +
                                          "' | cs2cs -f %.12f +proj=longlat +ellps=intl "
                                          "+towgs84=-87,-98,-121 +to +proj=longlat +datum=WGS84"));
        double lon = 0, lat = 0;
        ASSERT_TRUE(wgs >> lon >> lat);
        EXPECT_NEAR(record.wgs84Longitude, lon, 1e-8);
        EXPECT_NEAR(record.wgs84Latitude, lat, 1e-8);

        const std::string v =
            RunCommand("echo '" + point.str() + "' | proj -V +proj=utm +zone=31 +ellps=intl");
        EXPECT_NEAR(record.easting[0], ProjValue(v, "Easting (x)"), 0.005);
        EXPECT_NEAR(record.northing[1], ProjValue(v, "Northing (y)"), 0.005);
        EXPECT_NEAR(record.convergence, ProjValue(v, "Convergence"), 1e-6);
        EXPECT_NEAR(record.scale1, ProjValue(v, "Meridian scale (h)"), 5e-9);
        EXPECT_NEAR(record.scale2, ProjValue(v, "Parallel scale (k)"), 5e-9);
        // Heights off: the vertical height is the grid height.
        EXPECT_EQ(record.verticalHeight, record.gridHeight[0]);

        // The grid form read back gives the same geographic position.
        sNodePosition again = record;
        ASSERT_TRUE(front.RefreshNodePosition(again));
        EXPECT_NEAR(again.latitude[0], n[0], 1e-9);
        EXPECT_NEAR(again.wgs84Longitude, lon, 1e-8);
    }
}

TEST(CGeoTransformNode, ByNameAgreesWithByIndex)
{
    TestNode front;
    front.init(Ed50Utm31, false);
    const sNodeDef node = GeographicNode(9, 52.1, 2.9, 15);
    const vertex3d byIndex = front.TransformRecord(node, 0, 0x802C);
    const vertex3d byName = front.TransformRecordByName(node, front.current_datum_name(), 0x802C);
    EXPECT_NEAR(byName.x, byIndex.x, 1e-6);
    EXPECT_NEAR(byName.y, byIndex.y, 1e-6);
    EXPECT_GT(byIndex.x, 400000);

    // A node position record on the survey datum by name: its stored form.
    const sNodePosition r = StoredRecord();
    const vertex3d stored = front.TransformRecordByName(r, front.current_datum_name(), 0x8222);
    EXPECT_EQ(stored.x, 3.25);
    EXPECT_EQ(stored.z, 2.0);

    const vertex3d a = front.NodeDefinitionDifference(node, GeographicNode(10, 52.1, 2.9, 5));
    EXPECT_NEAR(a.x, 0, 1e-6);
    EXPECT_NEAR(a.z, 10, 1e-6);
    const vertex3d same = front.NodeDefinitionDifference(node, node);
    EXPECT_EQ(same.z, 0.0);
}

TEST(CGeoTransformNode, RecordSourcesAgreeOnOnePosition)
{
    TestNode front;
    front.init(Ed50Utm31, false);
    const double latitude = 52.25, longitude = 2.75, height = 12;
    sNodePosition fromNode;
    ASSERT_TRUE(front.FillNodePosition(fromNode, GeographicNode(3, latitude, longitude, height)));

    std::uint8_t older[128] = {};
    const std::int32_t id = 3;
    std::memcpy(older, &id, 4);
    older[34] = 0, older[35] = 0; // metres, geographic
    std::memcpy(older + 48, &latitude, 8);
    std::memcpy(older + 56, &longitude, 8);
    std::memcpy(older + 64, &height, 8);
    sNodePosition fromOlder;
    ASSERT_TRUE(front.FillNodePosition(fromOlder, OlderNodeRecord{older}));
    EXPECT_NEAR(fromOlder.easting[0], fromNode.easting[0], 1e-6);
    EXPECT_NEAR(fromOlder.northing[0], fromNode.northing[0], 1e-6);

    // A grid system position record (kind 1) at the node's grid position.
    std::uint8_t system[688] = {};
    std::memcpy(system, &id, 4);
    system[24] = 1;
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
    SystemPositionToPoint(point, system, 0, false);
    EXPECT_NEAR(point[0], latitude, 1e-6);
    EXPECT_NEAR(point[1], longitude, 1e-6);
}

/// Record 204's height is its two height terms plus the vertical offset at
/// its position: a fixed offset of 2.5 m puts the vertical datum 2.5 m
/// above the ellipsoid, like a geoid height.
TEST(CGeoTransformNode, SystemPositionHeightFromTheVerticalOffset)
{
    legacy_survey_test::HeaderListBuilder b = legacy_survey_test::Ed50Utm31();
    sVerticalDatumRecord vertical;
    InitVerticalDatumRecord(vertical, 0);
    vertical.setupDefinition.fixedVerticalOffset = vertical.definition.fixedVerticalOffset = 2.5;
    b.list.AddRecord(228, sizeof vertical, &vertical, -1);
    TestNode front;
    front.init(b.list, true);
    ASSERT_TRUE(front.set_systems_by_index(0, 0x8212, 0, 0x8222));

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
        PointToSystemPosition(point, system, c.kind, false);
        const double termA = 10.0, termB = 1.25, stale = -7.0;
        std::memcpy(system + 664, &termA, 8);
        std::memcpy(system + 672, &termB, 8);
        std::memcpy(system + 656, &stale, 8);
        ASSERT_TRUE(front.SetVerticalHeightFromOffset(SystemPositionRecord{system})) << c.kind;
        double height = 0;
        std::memcpy(&height, system + 656, 8);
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
    sNodePosition record;
    EXPECT_FALSE(front.FillNodePosition(record, typeThree));
    EXPECT_EQ(record.status, 2u);

    std::uint8_t system[688] = {};
    const std::int32_t id = 5;
    std::memcpy(system, &id, 4);
    system[24] = 2; // geocentric: no position of a system record
    const RecordReference unset = front.ReferenceOf(SystemPositionRecord{system});
    EXPECT_EQ(unset.validity, 0);
    EXPECT_EQ(unset.datum, -1);
}

TEST(CGeoTransformNode, StoredFormsAnswerWithoutTheLibrary)
{
    TestNode front; // no set-up at all
    const sNodePosition r = StoredRecord();
    struct Case
    {
        std::int32_t datum;
        std::uint16_t kind;
        vertex3d expected;
    };
    const Case cases[] = {
        {0, 0x8222, {3.25, 51.5, 2}},       {0, 0x8212, {3.25, 51.5, 45}},
        {0, 0x802C, {517000, 5706000, 2}},  {0, 12, {517000, 5706000, 44}},
        {-2, 0x8212, {3.2488, 51.499, 46}},
    };
    for (const Case& c : cases)
    {
        const vertex3d out = front.TransformRecord(r, c.datum, c.kind);
        EXPECT_EQ(out.x, c.expected.x) << c.kind;
        EXPECT_EQ(out.y, c.expected.y) << c.kind;
        EXPECT_EQ(out.z, c.expected.z) << c.kind;
    }
}

TEST(CGeoTransformNode, UpdatesAtTheOwnTimeAndWithoutSpeed)
{
    TestNode front;
    front.init(Ed50Utm31, false);
    sNodePosition r = StoredRecord();
    EXPECT_FALSE(front.UpdateNodePosition(r, CKVETime::FromDateTime(2026, 3, 4, 5, 6, 7)));
    r.time.wYear = 2026, r.time.wMonth = 3, r.time.wDay = 4, r.time.wHour = 5, r.time.wMinute = 6,
    r.time.wSecond = 7;
    const sNodePosition before = r;
    EXPECT_TRUE(front.UpdateNodePosition(r, CKVETime::FromDateTime(2026, 3, 4, 5, 6, 7)));
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);

    EXPECT_TRUE(front.UpdateNodePosition(r, CKVETime::FromDateTime(2026, 3, 4, 5, 6, 17)));
    EXPECT_EQ(r.time.wSecond, 17);
    EXPECT_EQ(r.easting[0], before.easting[0]);
    EXPECT_EQ(r.latitude[0], before.latitude[0]);

    // Moving east at 2 units per second for 10 s.
    r.speed = 2, r.heading = 90;
    EXPECT_TRUE(front.UpdateNodePosition(r, CKVETime::FromDateTime(2026, 3, 4, 5, 6, 27)));
    EXPECT_NEAR(r.easting[0], before.easting[0] + 20, 1e-6);
    EXPECT_NEAR(r.northing[0], before.northing[0], 1e-6);
    EXPECT_EQ(r.time.wSecond, 27);
    EXPECT_GT(r.longitude[0], 3.2); // recomputed from the grid position
}

TEST(CGeoTransformNode, HeightRelationsAndClearing)
{
    TestNode front;
    sNodePosition r = StoredRecord();
    EXPECT_DOUBLE_EQ(front.GeoidSeparation(r), 43);
    EXPECT_DOUBLE_EQ(front.WgsHeightDifference(r), -1);
    sNodePosition other = StoredRecord();
    other.ellipsoidalHeight = 50;
    front.CopyVerticalRelation(other, r);
    EXPECT_DOUBLE_EQ(other.verticalHeight, 7);
    EXPECT_DOUBLE_EQ(other.referenceHeight, 6.5);

    sNodePosition invalid;
    EXPECT_EQ(front.GeoidSeparation(invalid), 0);
    EXPECT_FALSE(CGeoTransformNode::IsNodePositionValid(invalid));

    CGeoTransformNode::ClearNodePosition(r, true);
    EXPECT_EQ(r.easting[0], 0);
    EXPECT_EQ(r.scale1, 1.0);
    EXPECT_EQ(r.latitude[0], 51.5);
    EXPECT_TRUE(CGeoTransformNode::IsNodePositionValid(r));
    CGeoTransformNode::ClearNodePosition(r, false);
    EXPECT_FALSE(CGeoTransformNode::IsNodePositionValid(r));
}
} // namespace
