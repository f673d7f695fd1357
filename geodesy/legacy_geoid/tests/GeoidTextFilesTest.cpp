/*
 * Imports small hand-written grids, mostly text, and checks the resulting nodes, the messages
 * shown on the way and the files written beside the data. The values are chosen so that each
 * expected height can be worked out by hand. The first two tests go through Import, which captures
 * the messages and answers them, so one helper covers both the accepted and the cancelled path.
 * The others call ImportData directly and look only at the results.
 */
#include "geodesy/legacy_geoid/CGeoidModel.h"

#include "GeoidTestFolder.h"

#include "core/Klog.h"
#include "core/MessageNotifier.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The definition always states lldlld for the model file and text for the data, whatever the
// option. A positive field adds a DataField element; otherwise the element is left out.
std::string Model(const std::string& data, const std::string& option, int field = -1)
{
    return "<GeoidModel id=\"5\" status=\"enabled\"><CalcOption>bilinear</CalcOption>"
           "<GeoidFile>out.bin</GeoidFile><FileOption>lldlld</FileOption><GeoidData>" + data +
           "</GeoidData><DataOption>" + option + "</DataOption>" +
           (field > 0 ? "<DataField>" + std::to_string(field) + "</DataField>" : "") +
           "<DataUnit>degrees</DataUnit><DataType>text</DataType></GeoidModel>";
}

/// Imports the data file of model 5 with the report flag set; the summary
/// and questions are answered by `answer` (1 OK, 2 Cancel).
bool Import(CGeoidModel& m, std::vector<std::string>& shown, int answer = 1)
{
    // Message boxes and the handler are global state. Both are put back before returning, whatever
    // the import result, because the lambda refers to the caller's vector and must not outlive
    // this call.
    Klog::EnableMessageBoxes(true);
    Kve::MessageHandler previous = Kve::SetMessageHandler(
        [&shown, answer](const std::string& text, const std::string&, int) {
            shown.push_back(text);
            return answer;
        });
    m.Init(5, 0, -1, nullptr, 0.0, 0.0, false);
    m.reportFlag = true;
    const bool ok = m.ImportData(-1, -1, nullptr, 0.0, 0.0, nullptr);
    Kve::SetMessageHandler(previous);
    Klog::EnableMessageBoxes(false);
    return ok;
}
} // namespace

// The same 5 by 3 grid is stored in two row orders. Each value is 10 * row + column, counted from
// the south-west, so a flipped or transposed import gives a recognisably wrong height.
TEST(GeoidTextFiles, PointPerLineScansBothDirections)
{
    GeoidTestFolder folder;
    std::string southToNorth, northToSouth;
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 2; ++j)
        {
            // This file separates its fields by commas and the other one by blanks; both must be
            // read.
            const std::string line = std::to_string(5.25 + 0.1 * i) + ", " +
                                     std::to_string(10.0 + 0.5 * j) + ", " +
                                     std::to_string(i * 10 + j) + "\n";
            southToNorth += line;
        }
    // Only the row order is reversed; within a row the points still run west to east.
    for (int i = 4; i >= 0; --i)
        for (int j = 0; j <= 2; ++j)
            northToSouth += std::to_string(5.25 + 0.1 * i) + " " + std::to_string(10.0 + 0.5 * j) +
                            " " + std::to_string(i * 10 + j) + "\n";
    folder.Write("Geoid/sn.llh", southToNorth);
    folder.Write("Geoid/ns.llh", northToSouth);
    for (const char* file : {"sn.llh", "ns.llh"})
    {
        folder.WriteModelList(Model(file, "llh"), "");
        CGeoidModel m;
        std::vector<std::string> shown;
        ASSERT_TRUE(Import(m, shown)) << file;
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].find(file[0] == 's' ? "[south-west to north-east]  \n"
                                               : "[north-west to south-east]  \n"),
                  std::string::npos)
            << shown[0];
        EXPECT_NE(shown[0].find("Number of values  :           15"), std::string::npos);
        EXPECT_EQ(m.Grid()->nodes1, 5);
        EXPECT_EQ(m.Grid()->nodes2, 3);
        // Row 2, column 1 gives 21. The next point lies on row 1 halfway between columns 0 and 1,
        // so it is the mean of 10 and 11.
        EXPECT_NEAR(m.GetHeight(5.45, 10.5, 0.0), 21.0, 1e-5);
        EXPECT_NEAR(m.GetHeight(5.35, 10.25, 0.0), 10.5, 1e-5);
    }
    // Cancel of the summary fails the read.
    CGeoidModel cancelled;
    // The model list still names ns.llh from the last pass, a file that imported without trouble,
    // so the answer 2 alone makes this read fail.
    std::vector<std::string> shown;
    EXPECT_FALSE(Import(cancelled, shown, 2));
}

TEST(GeoidTextFiles, DataErrorsAndIgnHeader)
{
    GeoidTestFolder folder;
    // A 2 by 2 grid with a blank line after the first point. The reader reports the last good
    // point, and answering OK lets it continue with all four values intact.
    folder.Write("Geoid/gap.enh", "1000 2000 1.5\n\n1010 2000 2.5\n1000 2010 3\n1010 2010 4\n");
    folder.WriteModelList(Model("gap.enh", "enh"), "");
    CGeoidModel m;
    std::vector<std::string> shown;
    ASSERT_TRUE(Import(m, shown));
    ASSERT_EQ(shown.size(), 2u); // the data error once, then the summary
    // Written in the own projected format and read back on demand.
    ASSERT_GT(m.WriteFile(nullptr, nullptr, 20, nullptr), 24);
    CGeoidModel loaded;
    loaded.Init(5, 0, -1, nullptr, 0.0, 0.0, false);
    // File type 20 has to be passed again, because the definition says lldlld and the type used
    // for writing is not taken from it. Coordinates are in file order, easting first.
    ASSERT_TRUE(loaded.LoadFile(-1, -1, nullptr, 0.0, 0.0, 20));
    EXPECT_NEAR(loaded.GetHeight(1010, 2000, 0), 2.5, 1e-6);
    EXPECT_NEAR(loaded.GetHeight(1000, 2010, 0), 3.0, 1e-6);
    EXPECT_EQ(shown[0], "Geoid height data error at\n( 1000.000000 ; 2000.000000 ).\n"
                        "Please fix the geoid data file.");
    EXPECT_EQ(m.Grid()->count, 4);
    EXPECT_NEAR(m.GetHeight(1010, 2010, 0), 4.0, 1e-6);
    // Cancel of the question fails the read.
    CGeoidModel cancelled;
    // The first message is now the data error question, so Cancel ends the read there, before any
    // summary.
    shown.clear();
    EXPECT_FALSE(Import(cancelled, shown, 2));

    folder.Write("Geoid/ign.txt", "2 3 44 45 1 1 2 0 2 1 0.5\n1.0 0.1 2.0 0.1\n");
    folder.WriteModelList(Model("ign.txt", "ign"), "");
    CGeoidModel ign;
    shown.clear();
    EXPECT_FALSE(Import(ign, shown));
    EXPECT_EQ(shown.size(), 1u); // the summary was shown, then the header check failed
}

TEST(GeoidTextFiles, OstnSideFilesBesideTheData)
{
    GeoidTestFolder folder;
    // Two heading lines come before the points and must be skipped.
    std::string data = "header line\nsecond header\n";
    int n = 1;
    // Northing runs fastest, unlike the other point files here. Each line holds a number, easting,
    // northing, the east and north shifts, the geoid height and a flag.
    for (int e = 0; e <= 1; ++e)
        for (int north = 0; north <= 1; ++north)
            data += std::to_string(n++) + "," + std::to_string(1000 * e) + "," +
                    std::to_string(1000 * north) + ",1.5,-2.5,45.0,1\n";
    folder.Write("data/ostn.csv", data);
    folder.WriteModelList(
        "<GeoidModel id=\"5\" status=\"enabled\"><CalcOption>bilinear</CalcOption>"
        "<GeoidFile>out.bin</GeoidFile><FileOption>eednnd</FileOption><GeoidData>" +
            (folder.path / "data/ostn.csv").string() +
            "</GeoidData><DataOption>OSTN02</DataOption><DataUnit>meters</DataUnit>"
            "<DataType>text</DataType></GeoidModel>",
        "");
    CGeoidModel m(5, 0, -1, nullptr, 0.0, 0.0, false);
    ASSERT_TRUE(m.ImportData(-1, -1, (folder.path / "data/ostn.csv").c_str(), 0, 0, nullptr));
    // The centre of the single cell, whose four corners all hold 45.
    EXPECT_NEAR(m.GetHeight(500, 500, 0), 45.0, 1e-5);
    // The import also writes the shifts as grids next to the data file, one for east and one for
    // north. Each is a 24-byte header plus four floats, 40 bytes, and the first float after the
    // header is the first shift.
    const std::string east = folder.Read("data/OSTNyyE.BIN");
    ASSERT_EQ(east.size(), 24u + 16u);
    float v;
    std::memcpy(&v, east.data() + 24, 4);
    EXPECT_FLOAT_EQ(v, 1.5f);
    EXPECT_EQ(folder.Read("data/OSTNyyN.BIN").size(), 40u);
}

TEST(GeoidTextFiles, BynScaleAndSixNumberHeader)
{
    GeoidTestFolder folder;
    std::string byn(80, '\0');
    // One degree each way with a spacing of one degree, which gives 2 by 2 nodes.
    const std::int32_t edges[4] = {0, 3600, 0, 3600};
    std::memcpy(byn.data(), edges, 16);
    const std::uint16_t spacing[2] = {3600, 3600};
    std::memcpy(byn.data() + 16, spacing, 4);
    const double scale = 1000;
    std::memcpy(byn.data() + 24, &scale, 8);
    byn[32] = 4;
    for (std::int32_t v : {12345, 12345, 12345, 12345})
        byn.append(reinterpret_cast<const char*>(&v), 4);
    folder.Write("Geoid/s.byn", byn);
    // The definition declares text data, yet the nrcan option reads the binary file.
    folder.WriteModelList(Model("s.byn", "nrcan"), "");
    CGeoidModel m(5, 0, -1, nullptr, 0.0, 0.0, false);
    ASSERT_TRUE(m.ImportData(-1, -1, nullptr, 0, 0, nullptr));
    // Stored integers are divided by the header's scale: 12345 / 1000 = 12.345.
    EXPECT_NEAR(m.Grid()->ValueAt(0), 12.345, 1e-5);

    // Six numbers, then three more on the same line that are not values.
    folder.Write("Geoid/six.txt", "0 1 1 0 1 1 7 7 7\n1 2\n3 4\n");
    folder.WriteModelList(Model("six.txt", "lldlld"), "");
    CGeoidModel six(5, 0, -1, nullptr, 0.0, 0.0, false);
    ASSERT_TRUE(six.ImportData(-1, -1, nullptr, 0, 0, nullptr));
    // Reading must resume on the next line. If the rest of the header line counted, the first
    // value would be 7.
    EXPECT_FLOAT_EQ(six.Grid()->Values()[0], 1.0f);
    EXPECT_FLOAT_EQ(six.Grid()->Values()[3], 4.0f);
}
