// Line models through the geoid model: a line data file imported, written
// as a model project and loaded again.
#include "geodesy/legacy_geoid/CGeoidModel.h"

#include "CrossLinesText.h"
#include "GeoidTestFolder.h"

#include "core/Klog.h"

#include <boost/signals2/connection.hpp>
#include <gtest/gtest.h>

namespace
{

std::string LineModel(const char* data, const char* dataOption)
{
    return std::string("<GeoidModel id=\"7\" status=\"enabled\"><GeoidName>Lines</GeoidName>"
                       "<DatumName>River</DatumName><ShortName>RIV</ShortName>"
                       "<CalcOption>line</CalcOption><GeoidFile>lines.pro</GeoidFile>"
                       "<FileOption>pro</FileOption><FileUnit>meters</FileUnit><FileType>binary</FileType>"
                       "<FileDatum>local</FileDatum><GeoidData>") +
           data + "</GeoidData><DataOption>" + dataOption +
           "</DataOption><DataUnit>meters</DataUnit><DataType>text</DataType>"
           "<Mask>-999</Mask><Factor>1</Factor><Offset>0</Offset><StDev>0.5</StDev></GeoidModel>";
}

} // namespace

TEST(GeoidLineModel, CrossLinesImportWriteAndLoadAsATerrain)
{
    GeoidTestFolder folder;
    folder.WriteModelList(LineModel("lines.sz", "line"), "");
    const std::string data = folder.Write("Geoid/lines.sz", CrossLines());
    const std::string model = (folder.path / "Geoid/lines.pro").string();

    CGeoidModel m(7, 0, -1, nullptr, 0.0, 0.0, false);
    ASSERT_EQ(m.Method(), 30);
    ASSERT_TRUE(m.ImportData(-1, -1, data.c_str(), 0.0, 0.0, nullptr));
    ASSERT_NE(m.LineSource(), nullptr);
    EXPECT_EQ(m.LineSource()->Format(), 34); // from the extension
    EXPECT_EQ(m.LineSource()->LineCount(), 3);
    EXPECT_EQ(m.LineSource()->Line(1)->GetSectionCount(), 2u); // the centre line built between
    EXPECT_GT(m.WriteFile(model.c_str(), nullptr, -1, nullptr), 0);
    EXPECT_EQ(m.LineSource(), nullptr); // written and closed
    EXPECT_EQ(m.GetHeight(10, 10, 0), -999.0);
    // Nothing of the working project is left behind in the working folder.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path))
        EXPECT_NE(entry.path().extension(), ".pro") << entry.path();

    CGeoidModel loaded(7, 0, 31, nullptr, 0.0, 0.0, false);
    ASSERT_TRUE(loaded.LoadFile(-1, 31, model.c_str(), 1.0, 0.5, -1));
    ASSERT_TRUE(loaded.IsReady());
    EXPECT_EQ(loaded.LineSource()->LineCount(), 3);
    const double h = loaded.GetHeight(10.0, 10.0, 0.25);
    EXPECT_GE(h, 1.0 + 0.5 - 0.25);
    EXPECT_LE(h, 1.2 + 0.5 - 0.25);
    EXPECT_EQ(loaded.GetHeight(500.0, 500.0, 0.0), -999.0);

    // An import of the project reads its lines but counts no points.
    CGeoidModel project(7, 0, 31, nullptr, 0.0, 0.0, false);
    EXPECT_FALSE(project.ImportData(-1, 31, model.c_str(), 0.0, 0.0, nullptr));
    ASSERT_NE(project.LineSource(), nullptr);
    EXPECT_EQ(project.LineSource()->LineCount(), 3);
}

TEST(GeoidLineModel, TextLinesAndMissingFiles)
{
    GeoidTestFolder folder;
    folder.WriteModelList(LineModel("line.xyz", "line"), "");
    // Another extension keeps the definition's format 30: one line, which
    // spans no surface, so the import is refused by name and nothing can be
    // written.
    const std::string data = folder.Write("Geoid/line.xyz", "0 0 1 0\n0 10 2 0.01\n0 20 3 0.02\n");
    std::vector<std::string> logged;
    const std::int32_t level = Klog::SetLevel(5), flags = Klog::SetFlags(8);
    {
        boost::signals2::scoped_connection listening = Klog::GetSubscribers().connect(
            [&logged](const CKVETime&, Klog::eSeverity, const std::string& text) { logged.push_back(text); });
        CGeoidModel m(7, 0, -1, nullptr, 0.0, 0.0, false);
        EXPECT_FALSE(m.ImportData(-1, -1, data.c_str(), 0.0, 0.0, nullptr));
        EXPECT_EQ(m.LineSource(), nullptr);
        EXPECT_EQ(m.WriteFile((folder.path / "Geoid/line.pro").c_str(), nullptr, -1, nullptr), 0);
        EXPECT_FALSE(std::filesystem::exists(folder.path / "Geoid/line.pro"));
        // The same through its text extension.
        const std::string dat = folder.Write("Geoid/line.dat", "0 0 1 0\n0 10 2 0.01\n0 20 3 0.02\n");
        CGeoidModel byName(7, 0, -1, nullptr, 0.0, 0.0, false);
        EXPECT_FALSE(byName.ImportData(-1, -1, dat.c_str(), 0.0, 0.0, nullptr));
    }
    Klog::SetLevel(level);
    Klog::SetFlags(flags);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("line.xyz"), std::string::npos) << logged[0];
    EXPECT_NE(logged[1].find("line.dat"), std::string::npos) << logged[1];

    CGeoidModel missing(7, 0, -1, nullptr, 0.0, 0.0, false);
    EXPECT_FALSE(missing.ImportData(-1, -1, (folder.path / "none.dat").c_str(), 0.0, 0.0, nullptr));
    EXPECT_EQ(missing.LineSource(), nullptr);
    EXPECT_FALSE(missing.LoadFile(-1, 31, (folder.path / "none.pro").c_str(), 0.0, 0.0, -1));
    EXPECT_FALSE(std::filesystem::exists(folder.path / "none.pro"));
    EXPECT_EQ(missing.WriteFile((folder.path / "out.pro").c_str(), nullptr, -1, nullptr), 0);
}

TEST(GeoidLineModel, CrossSectionFilesBuildTheirModelProject)
{
    GeoidTestFolder folder;
    folder.WriteModelList(LineModel("river.csv", "line"), "");
    const std::string data = folder.Write("Geoid/river.csv", "Name;StromKm;Rechtsw;Hochw;Hoehe;Typ\n"
                                                             "S1;1,0;0;0;5;2\nS1;1,0;50;0;6;4\n"
                                                             "S2;1,1;0;100;5;2\nS2;1,1;50;100;6;4\n");
    const std::string model = (folder.path / "Geoid/river.pro").string();
    CGeoidModel m(7, 0, -1, nullptr, 0.0, 0.0, false);
    ASSERT_TRUE(m.ImportData(-1, -1, data.c_str(), 0.0, 0.0, nullptr));
    ASSERT_EQ(m.LineSource()->Format(), 35);
    EXPECT_TRUE(m.LineSource()->IsOpen());
    EXPECT_GT(m.WriteFile(model.c_str(), nullptr, -1, nullptr), 0);

    CGeoidModel loaded(7, 0, 31, nullptr, 0.0, 0.0, false);
    ASSERT_TRUE(loaded.LoadFile(-1, 31, model.c_str(), 1.0, 0.0, -1));
    EXPECT_EQ(loaded.LineSource()->LineCount(), 3);
    const double h = loaded.GetHeight(25.0, 50.0, 0.0);
    EXPECT_GE(h, 5.0);
    EXPECT_LE(h, 6.0);
}
