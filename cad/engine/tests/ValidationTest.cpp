// The repair of SETs and points at opening and before writing, and survey
// lines from a CSV fixture written and read back.
#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

using namespace EngineTest;

namespace
{

class Validation : public ::testing::Test
{
protected:
    TempDir dir;
    CTMProjectFile p{dir.File("v.pro").c_str(), 1, 0, 1};

    int PointRecordOf(int set, int n)
    {
        int rec = 0;
        p.Engine().TM_PtNum2PtRec(std::abs(p.GetSetPointNumber(set, n)), &rec);
        return rec;
    }
};

} // namespace

TEST_F(Validation, CorruptedSetIsReportedAndRemoved)
{
    const int set = AddLine(p, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, "Broken");
    const int keep = AddLine(p, {{0, 5}, {1, 5}}, "Good");
    ASSERT_TRUE(p.DeleteRecord(PointRecordOf(set, 3)));
    MessageCatcher messages;
    p.ValidateSets();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0], "Corrupted SET record (" + std::to_string(set) +
                                        ") on layer SURVEYLINES detected\nCan not find POINT (Cp 3/4)\nSET will be "
                                        "removed");
    EXPECT_FALSE(p.IsValidRecord(set));
    EXPECT_TRUE(p.IsValidRecord(keep));
    // Its remaining points still name it; they go at the next run, when
    // their SET is no longer there.
    int points = 0;
    p.Engine().TM_SelectByType(1, 0, 3, 0);
    p.Engine().TM_SelectFlagCount(0, 0, &points);
    EXPECT_EQ(points, 5);
    p.ValidateSets();
    p.Engine().TM_SelectByType(1, 0, 3, 0);
    p.Engine().TM_SelectFlagCount(0, 0, &points);
    EXPECT_EQ(points, 2);
}

TEST_F(Validation, OrphanPointsGoPointsWithoutASetStay)
{
    const double xy[] = {0, 0, 1, 1};
    const int pline = p.AddPolylinePoints(xy, 2, "P", -1);
    TMRecordInfo info = {};
    TMPointData orphan = {};
    orphan.setrec = pline; // a record that is no SET
    const int gone = p.CreatePoint(info, orphan);
    TMRecordInfo info2 = {};
    TMPointData loose = {};
    const int stays = p.CreatePoint(info2, loose);
    p.ValidateSets();
    EXPECT_FALSE(p.IsValidRecord(gone));
    EXPECT_TRUE(p.IsValidRecord(stays));
    const int set = AddLine(p, {{0, 0}, {1, 0}}, "S");
    EXPECT_EQ(p.GetPointOwner(p.GetSetPointNumber(set, 1)), set);
    EXPECT_EQ(p.GetPointOwner(p.Engine().TM_PtRec2PtNum(stays, &info2.rec) == 0 ? info2.rec : -1), -1);
}

TEST_F(Validation, NoDataElevationBecomesZeroWithTheAttributesKept)
{
    TMRecordInfo info = {};
    TMPointData point = {};
    point.z = Kve::TM::kNoElevation;
    point.attr1 = 4.25;
    point.kp = 7.5;
    const int rec = p.CreatePoint(info, point);
    p.ValidateSets();
    TMPointData back = {};
    ASSERT_TRUE(p.GetPointXyz(rec, &back));
    EXPECT_EQ(back.z, 0.0);
    EXPECT_EQ(back.attr1, 4.25);
    EXPECT_EQ(back.kp, 7.5);
}

TEST_F(Validation, ClosedSetGetsItsOwnEndPoint)
{
    const int set = AddLine(p, {{0, 0}, {100, 0}, {100, 100}}, "Ring");
    ASSERT_EQ(p.Engine().TM_CloseRec(set), 0);
    ASSERT_EQ(p.GetVertexCount(set), 4);
    ASSERT_EQ(p.GetSetPointNumber(set, 1), p.GetSetPointNumber(set, 4));
    p.ValidateSets();
    ASSERT_EQ(p.GetVertexCount(set), 4);
    EXPECT_NE(p.GetSetPointNumber(set, 1), p.GetSetPointNumber(set, 4));
    const std::vector<TMPointData> v = Vertices(p, set);
    EXPECT_EQ(v[3].x, 0.0);
    EXPECT_EQ(v[3].y, 0.0);
    EXPECT_EQ(v[3].setrec, set);
    EXPECT_TRUE(p.IsClosed(set, false));
    EXPECT_FALSE(p.IsClosed(set, true));
}

TEST_F(Validation, ChainageFromZeroOrFromTheBeginStation)
{
    const int zero = AddLine(p, {{0, 0}, {100, 0}}, "Zero");
    const int begun = AddLine(p, {{0, 0}, {100, 0}}, "Begun");
    TMLineAttr line = {};
    line.kpscalefactor = 1.0;
    ASSERT_TRUE(p.WriteLineAttr(begun, line));
    ASSERT_EQ(p.Engine().TM_SetBegStation(begun, 2500.0), 0);
    p.ValidateSets();
    EXPECT_NEAR(Vertices(p, zero)[1].kp, 0.1, 1e-12);
    EXPECT_NEAR(Vertices(p, begun)[0].kp, 2.5, 1e-12);
    EXPECT_NEAR(Vertices(p, begun)[1].kp, 2.6, 1e-12);
}

TEST_F(Validation, PointsMoveToTheLayerOfTheirSet)
{
    const int set = AddLine(p, {{0, 0}, {100, 0}}, "S");
    const int other = p.FindOrCreateLayer("OTHER");
    ASSERT_EQ(p.Engine().TM_SetRecInfo(set, 1024, other), 0);
    p.ValidateSets();
    TMRecordInfo info = {};
    ASSERT_TRUE(p.GetRecordInfo(PointRecordOf(set, 2), &info));
    EXPECT_EQ(info.layer, other);
}

TEST_F(Validation, ConvertPlineToSet)
{
    const double xy[] = {0, 0, 100, 0, 100, 100};
    const int pline = p.AddPolylinePoints(xy, 3, "Plan", -1);
    int set = 0;
    ASSERT_TRUE(p.ConvertToSet(pline, 0, true, &set));
    ASSERT_GT(set, 0);
    TMRecordInfo info = {};
    ASSERT_TRUE(p.GetRecordInfo(set, &info));
    EXPECT_EQ(info.type, 5);
    EXPECT_STREQ(info.name, "Plan");
    EXPECT_EQ(p.GetLayerName(info.layer), "CONVERTED PLINES");
    EXPECT_EQ(info.count, 3);
}

namespace
{

std::string Dump(CTMProjectFile& p)
{
    std::ostringstream out;
    out.precision(17);
    p.Engine().TM_SelectByType(5, 0, 3, 0);
    std::vector<int> sets;
    int rec = 0;
    for (int start = 1; p.Engine().TM_Search4SelectRec(0, 0, start, 1, &rec) == 0; start = rec + 1)
        sets.push_back(rec);
    for (int set : sets)
    {
        TMRecordInfo info = {};
        p.GetRecordInfo(set, &info);
        out << "SET " << set << " '" << info.name << "' layer " << info.layer << " colour " << info.colour
            << " scale " << p.GetChainageScale(set) << " radiuspoints " << p.GetRadiusPointCount(set) << "\n";
        for (const TMPointData& v : Vertices(p, set))
            out << "  " << v.rec << " " << v.x << " " << v.y << " " << v.z << " kp " << v.kp << " r " << v.radius1
                << " set " << v.setrec << " rp " << v.isRadiusPoint << "\n";
        std::vector<TMSegment> segments;
        p.GetPolylineSegments(set, segments);
        for (const TMSegment& s : segments)
            out << "  segment " << s.index << " " << s.kp1 << " " << s.kp2 << " " << s.radius << "\n";
    }
    return out.str();
}

} // namespace

TEST(SurveyLines, FromCsvWrittenAndReopenedDumpAlike)
{
    TempDir dir;
    std::ifstream in(std::string(KVE_TEST_DATA_DIR) + "/survey_lines.csv");
    ASSERT_TRUE(in);
    std::map<std::string, std::vector<std::array<double, 4>>> lines;
    std::vector<std::string> order;
    std::string row;
    while (std::getline(in, row))
    {
        if (row.empty() || row[0] == '#')
            continue;
        std::istringstream fields(row);
        std::string name, cell;
        std::getline(fields, name, ',');
        std::array<double, 4> v = {};
        for (double& value : v)
        {
            std::getline(fields, cell, ',');
            value = std::stod(cell);
        }
        if (!lines.count(name))
            order.push_back(name);
        lines[name].push_back(v);
    }
    const std::string path = dir.File("survey.pro");
    std::string before;
    {
        CTMProjectFile p(path.c_str(), 1, 0, 1);
        for (const std::string& name : order)
        {
            std::vector<double> xs, ys, zs;
            for (const auto& v : lines[name])
            {
                xs.push_back(v[0]);
                ys.push_back(v[1]);
                zs.push_back(v[2]);
            }
            const int set = p.AddSet(xs.data(), ys.data(), zs.data(), static_cast<int>(xs.size()), name, -1, -1);
            ASSERT_GT(set, 0);
            for (std::size_t i = 0; i < xs.size(); ++i)
                if (lines[name][i][3] != 0.0)
                {
                    TMPointData v = {};
                    p.GetPolylineVertex(set, &v, static_cast<int>(i) + 1);
                    v.radius1 = lines[name][i][3];
                    p.SetPolylineVertex(set, &v, static_cast<int>(i) + 1);
                }
            p.RecomputeRadiusPoints(set);
            p.ComputeChainage(set, 0.0, -1, -1, false);
        }
        ASSERT_TRUE(p.Write(nullptr, 1, 0));
        before = Dump(p);
    }
    CTMProjectFile q(path.c_str(), 1, 0, 1);
    ASSERT_EQ(q.m_nLastError, 0);
    EXPECT_EQ(Dump(q), before);
    EXPECT_NE(before.find("radiuspoints 2"), std::string::npos);
    EXPECT_NE(before.find("'Single C'"), std::string::npos);
}
