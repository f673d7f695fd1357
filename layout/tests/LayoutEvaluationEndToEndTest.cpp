// A host evaluates a layout with every evaluated category from fixtures
// written with the project's own writers, composes the records as the
// export program does and writes an ASCII file and a KML track; outside
// tools check the files.

#include "EvaluationTestSupport.h"
#include "LayoutEvaluationFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace EvaluationTest;

TEST(LayoutEvaluationEndToEnd, AsciiAndKmlOutputsPassTheOutsideChecks)
{
    LayoutEvaluationFixture f;
    f.WriteOutputs();

    // Every record's CRC-32 and every grid value against the depths written.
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
