// Node heights reduced to chart datum and node positions in the cells of
// geographic grids, through the survey's chart datum and datum set-up.

#include "EvaluationTestSupport.h"

#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "geodesy/legacy_datum/DatumDefinitionRecords.h"
#include "geodesy/legacy_geoid/tests/GeoidTestFolder.h"
#include "geodesy/legacy_survey/CChartDatum.h"
#include "geodesy/legacy_survey/NodePositions.h"
#include "geodesy/legacy_survey/SetupFromHeaderList.h"
#include "geodesy/legacy_survey/tests/HeaderListBuilder.h"
#include "grids/CKVEGrid.h"
#include "grids/GridCodec.h"
#include "layout/CRynexShared.h"
#include "layout/GridResultItems.h"
#include "layout/RynexDatumTrafo.h"
#include "surveydb/CNodeDefList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace EvaluationTest;

namespace
{
constexpr double kEasting = 512345.0;
constexpr double kNorthing = 5600000.0;
constexpr double kNodeHeight = 40.0;

/// An own-format model file over 40°..60° N, 0°..10° E at one degree,
/// every node `value`.
std::string ConstantModel(float value)
{
    std::string out;
    const float header[6] = {40 * 3600.0f, 60 * 3600.0f, 3600.0f, 0.0f, 10 * 3600.0f, 3600.0f};
    out.append(reinterpret_cast<const char*>(header), sizeof header);
    for (int i = 0; i < 21 * 11; ++i)
        out.append(reinterpret_cast<const char*>(&value), sizeof value);
    return out;
}

/// WGS 84 / UTM 31N whose chart datum lies on geoid model 5.
CHdrList SurveyWithGeoid()
{
    legacy_survey_test::HeaderListBuilder b;
    b.Datum(1, "WGS84", "WGS84", 6378137.0, 298.257223563);
    b.TransverseMercator(1, 3.0);
    b.Vertical(5, 0);
    return b.RoundTrip();
}

/// A fixed node at the test position, converted as hosts convert theirs.
sNodeDef FixedNode(CDatumTrafo& trafo)
{
    CNodeDefList nodes;
    sNodeDef defined{};
    std::strcpy(defined.szName, "Fixed");
    defined.nNodeId = 9;
    defined.nNodeType = 2;
    defined.byAttr3 = kGridKind;
    defined.dOffsetX = kEasting;
    defined.dOffsetY = kNorthing;
    defined.dOffsetZ = kNodeHeight;
    nodes.Append(defined);
    EXPECT_TRUE(ConvertNodeDefinitions(trafo, nodes, kGeocentricKind));
    return *nodes.FindNode(9);
}
} // namespace

TEST(ChartDatumItems, NodeHeightReducedToTheChartDatum)
{
    GeoidTestFolder folder;
    folder.Write("Geoid/geoid30.bin", ConstantModel(30.0f));
    folder.WriteModelList("<GeoidModel id=\"5\" status=\"enabled\"><GeoidName>M5</GeoidName>"
                          "<DatumName>Model 5</DatumName><CalcOption>bilinear</CalcOption>"
                          "<GeoidFile>geoid30.bin</GeoidFile><FileOption>lldlld</FileOption>"
                          "<FileType>binary</FileType><FileDatum>wgs84</FileDatum><StDev>0.05</StDev></GeoidModel>",
                          "");
    CHdrList header = SurveyWithGeoid();
    CChartDatum chart(header, nullptr, 0, 1, 0);
    ASSERT_EQ(chart.Status(), 0u);
    const sNodeDef node = FixedNode(chart);

    RynexNodeResult reduced;
    ASSERT_TRUE(RynexDatumTrafo(chart).GetNodePosition(node, reduced));
    EXPECT_NEAR(reduced.easting, kEasting, 1e-4);
    EXPECT_NEAR(reduced.heights[RynexNodeResult::HeightSurvey], kNodeHeight, 1e-4);
    EXPECT_NEAR(reduced.heights[RynexNodeResult::HeightChart], kNodeHeight - 30.0, 1e-4);
    CRynexProperty chartHeight;
    chartHeight.flags = CRynexProperty::FlagHeightChart;
    EXPECT_NEAR(CRynexShared::SelectHeightValue(chartHeight, reduced), kNodeHeight - 30.0, 1e-4);

    // The same datum seen only as a datum transformation has no chart datum.
    RynexNodeResult plain;
    ASSERT_TRUE(RynexDatumTrafo(static_cast<CDatumTrafo&>(chart)).GetNodePosition(node, plain));
    EXPECT_NEAR(plain.heights[RynexNodeResult::HeightChart], kNodeHeight, 1e-4);
}

TEST(ChartDatumItems, GeographicGridCellsFromTheSurveyDatum)
{
    CHdrList header = legacy_survey_test::Ed50Utm31().RoundTrip();
    CDatumTrafo trafo;
    LoadFromHeaderList(trafo, header, nullptr, 0, -2, 1);
    ASSERT_NE(trafo.GetState(), 0);
    RynexDatumTrafo datum(trafo);
    double latitude = 0, longitude = 0;
    ASSERT_TRUE(datum.GridToGeographic(kEasting, kNorthing, IRynexDatum::TargetSurvey, latitude, longitude));

    // A geographic grid whose cells count from the 2° E meridian: the
    // node's cell is found from its ED50 longitude less the origin.
    TempFolder folder("kve_geographic_grid");
    const std::string path = folder / "geographic.grd";
    constexpr double kBin = 1.0 / 1024;
    constexpr double kOriginLongitude = 2.0;
    constexpr double kOriginLatitude = 50.0;
    {
        CKVEGrid grid;
        ASSERT_TRUE(grid.Create(path, kBin, 1));
        ASSERT_TRUE(grid.AddLayer("Depth", {0, 1, 2, 3, 4, 5}));
        ASSERT_TRUE(grid.SetOrigin(kOriginLongitude, kOriginLatitude));
        const int cx = static_cast<int>(std::floor((longitude - kOriginLongitude) / kBin));
        const int cy = static_cast<int>(std::floor((latitude - kOriginLatitude) / kBin));
        const int lon = static_cast<int>(std::floor(longitude / kBin)); // where the origin is forgotten
        const std::pair<int, double> cells[] = {{cx, 12.5}, {lon, 99.0}};
        for (auto [column, depth] : cells)
        {
            std::vector<unsigned char> record(grid.GetRecordLength(0), 0);
            grid.GetLayerCodec(0).SetValue(record.data(), GridValue::Mean, depth);
            ASSERT_TRUE(grid.SetBinRecord(0, 0, 32768 + column / 32, 32768 + cy / 32, column % 32, cy % 32,
                                          record.data()));
        }
        grid.FlushCache();
        grid.Close();
    }

    CRynexShared shared;
    sNodeDef node{};
    RynexNodeResult result;
    result.easting = kEasting;
    result.northing = kNorthing;
    result.qualityState = 0;
    const CKVETime time = CKVETime::FromUnixSeconds(1.7e9);
    auto group = MakeGroup(708, {710, 717});
    group->property.source = 2;
    group->property.fileName = path;
    group->property.layer = 0;
    Sub(*group, 710).property.translator.reset();
    const auto status = [&] { return std::atoi(Sub(*group, 710).valueText.c_str()); };

    // Without a datum the node cannot be placed in the grid.
    EvaluateGridResultItem(shared, *group, time, &node, time, result);
    EXPECT_EQ(status(), GridResultStatus::NoValue);

    shared.datum = &datum;
    EvaluateGridResultItem(shared, *group, time, &node, time, result);
    EXPECT_EQ(status(), GridResultStatus::Found);
    EXPECT_EQ(std::stod(Sub(*group, 717).valueText), 12.5);
}

TEST(ChartDatumItems, PositionsOfAReceiverDatumReachTheSurveyGrid)
{
    legacy_survey_test::HeaderListBuilder b = legacy_survey_test::Ed50Utm31();
    b.Transformation(1, 2, 0, {-87, -98, -121});
    CHdrList header = b.RoundTrip();
    CDatumTrafo trafo;
    LoadFromHeaderList(trafo, header, nullptr, 0, -2, 1);
    ASSERT_EQ(trafo.GetState(), 2);
    RynexDatumTrafo datum(trafo);
    double latitude = 0, longitude = 0;
    ASSERT_TRUE(datum.GridToGeographic(kEasting, kNorthing, IRynexDatum::TargetWgs84, latitude, longitude));

    // A WGS 84 receiver's position lands on the grid point it came from;
    // read as survey-datum coordinates it would be off by the datum shift.
    double easting = 0, northing = 0;
    ASSERT_TRUE(datum.DatumToGrid(IRynexDatum::TargetWgs84, latitude, longitude, 0.0, easting, northing));
    // (Within a centimetre: the grid point's height is 0 on the survey
    // datum, not on WGS 84.)
    EXPECT_NEAR(easting, kEasting, 0.01);
    EXPECT_NEAR(northing, kNorthing, 0.01);
    double surveyEasting = 0, surveyNorthing = 0;
    ASSERT_TRUE(datum.DatumToGrid(IRynexDatum::TargetSurvey, latitude, longitude, 0.0, surveyEasting, surveyNorthing));
    EXPECT_GT(std::hypot(surveyEasting - kEasting, surveyNorthing - kNorthing), 10.0);
}
