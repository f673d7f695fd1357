// A host evaluates a layout with every evaluated category from fixtures
// written with the project's own writers, composes the records as the
// export program does and writes an ASCII file and a KML track; outside
// tools check the files.

#include "EvaluationTestSupport.h"
#include "LayoutEvaluationFixture.h"

#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "geodesy/legacy_survey/SetupFromHeaderList.h"
#include "geodesy/legacy_survey/tests/HeaderListBuilder.h"
#include "layout/RynexDatumTrafo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace EvaluationTest;

namespace
{
// ED50 / UTM 31N with a seven-parameter set to WGS 84 (position vector),
// written into a survey database file and read back.
const legacy_survey_test::TransformationValues kSeven{-89.5, -93.8, -123.1, 0.8, -0.5, 1.2, 1.2};
const char* const kSourceCrs = "+proj=utm +zone=31 +ellps=intl +towgs84=-89.5,-93.8,-123.1,0.8,-0.5,1.2,1.2 "
                               "+units=m +no_defs +type=crs";
const char* const kHelmert = "+x=-89.5 +y=-93.8 +z=-123.1 +rx=0.8 +ry=-0.5 +rz=1.2 +s=1.2";

struct SurveyDatum
{
    CDatumTrafo trafo;
    std::unique_ptr<RynexDatumTrafo> datum;

    SurveyDatum()
    {
        legacy_survey_test::HeaderListBuilder b = legacy_survey_test::Ed50Utm31();
        b.Transformation(1, 2, 0, kSeven, 0, 0);
        CHdrList header = b.RoundTrip();
        LoadFromHeaderList(trafo, header, nullptr, 0, -2, 1);
        datum = std::make_unique<RynexDatumTrafo>(trafo);
    }
};
} // namespace

TEST(LayoutEvaluationEndToEnd, AsciiAndKmlOutputsPassTheOutsideChecks)
{
    SurveyDatum survey;
    ASSERT_EQ(survey.trafo.GetState(), 2);
    LayoutEvaluationFixture f;
    f.UseDatum(survey.datum.get());
    f.sourceCrs = kSourceCrs;

    // A fixed node held in geocentric coordinates, as hosts convert them.
    double point[3] = {LayoutEvaluationFixture::kE0 + 100, LayoutEvaluationFixture::kN0 + 50, 12.0};
    survey.trafo.TransformPoint(point, kGridKind, kGeocentricKind, 0, 0, false);
    sNodeDef fixed{};
    fixed.nNodeId = 9;
    fixed.nNodeType = 2;
    fixed.dOffsetX = point[0];
    fixed.dOffsetY = point[1];
    fixed.dOffsetZ = point[2];
    RynexNodeResult position;
    ASSERT_TRUE(survey.datum->GetNodePosition(fixed, position));
    EXPECT_NEAR(position.easting, LayoutEvaluationFixture::kE0 + 100, 1e-4);
    EXPECT_NEAR(position.northing, LayoutEvaluationFixture::kN0 + 50, 1e-4);
    f.fixedNode = {point[0], point[1], point[2], position.latitudeWgs84, position.longitudeWgs84};
    f.helmert = kHelmert;

    f.WriteOutputs();

    // Every record's CRC-32, grid value against the depths written and WGS 84
    // position against pyproj (1 mm), and the fixed node's position.
    const std::string checker = std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR + "/check_layout_outputs.py " +
                                f.asciiPath + " " + f.expectedPath;
    EXPECT_EQ(std::system(checker.c_str()), 0) << checker;

    // The KML document is well-formed and holds one LineString with one
    // point per record.
    EXPECT_EQ(std::system(("xmllint --noout " + f.kmlPath).c_str()), 0);
    const std::string ogr = f.folder / "ogrinfo.txt";
    ASSERT_EQ(std::system(("ogrinfo -al " + f.kmlPath + " > " + ogr + " 2>&1").c_str()), 0);
    std::ifstream in(ogr);
    std::string line, all;
    int lineStrings = 0;
    while (std::getline(in, line))
    {
        all += line + "\n";
        if (line.find("LINESTRING") != std::string::npos)
        {
            ++lineStrings;
            const auto open = line.find('(');
            int points = 1;
            for (std::size_t i = open; i < line.size(); ++i)
                points += line[i] == ',';
            EXPECT_EQ(points, f.recordCount) << line;
        }
    }
    EXPECT_EQ(lineStrings, 1) << all;
}

TEST(LayoutEvaluationEndToEnd, EveryCategoryGivesValues)
{
    LayoutEvaluationFixture f;
    f.EvaluateRecord(3);
    const auto value = [&](int id) { return f.Find(id).valueText; };
    EXPECT_EQ(value(417), "On the Line, Moving Forward");
    EXPECT_EQ(value(84), "Route A");
    EXPECT_EQ(std::stod(value(717)), f.DepthAt(3));
    EXPECT_EQ(value(505), "77");
    EXPECT_EQ(value(666), "Seabed watch");
    EXPECT_EQ(value(559), "A1");
    EXPECT_EQ(value(612), "0");                          // the pipe results are read from the second evaluation on
    f.EvaluateRecord(4);
    EXPECT_EQ(value(584), "OrcaFlex");
    EXPECT_EQ(value(612), "1");
    EXPECT_EQ(value(624), "USBL Layback");
}

TEST(LayoutEvaluationEndToEnd, UnavailableConversionLeavesLatitudesEmpty)
{
    // A shift kind whose shift cannot be built: WGS 84 is not available,
    // the survey datum still is.
    legacy_survey_test::HeaderListBuilder b = legacy_survey_test::Ed50Utm31();
    b.Transformation(1, 2, 13, {});
    CHdrList header = b.RoundTrip();
    CDatumTrafo trafo;
    LoadFromHeaderList(trafo, header, nullptr, 0, -2, 0);
    RynexDatumTrafo datum(trafo);
    LayoutEvaluationFixture f;
    f.UseDatum(&datum);
    auto group = MakeGroup(83, {92, 93});
    group->index = 0;
    Sub(*group, 93).property.flags |= CRynexProperty::FlagHeightWgs84;
    EvaluateLineItem(f.shared, *group, nullptr, f.time, f.result);
    EXPECT_TRUE(HasValue(Sub(*group, 92)));
    EXPECT_FALSE(HasValue(Sub(*group, 93)));
}
