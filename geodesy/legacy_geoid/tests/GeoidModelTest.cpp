/*
 * Checks imported, written and directly loaded geoid grids against heights computed by the GDAL
 * and PROJ command-line tools, and then the ways a model can fail. Each test first builds a
 * GeoidTestFolder, because it changes the current folder and the model list source that later
 * lookups depend on. The usual path is to put a grid under Geoid, write a model list describing
 * it, build a CGeoidModel by id, call ImportData and compare GetHeight. GetHeight subtracts its
 * third argument from the geoid height, and -999 is its answer for a missing height.
 */
#include "geodesy/legacy_geoid/CGeoidModel.h"

#include "GeoidTestFolder.h"

#include "core/Klog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <vector>

namespace
{
// Here data is the grid that ImportData reads and dataOption picks its reader, while file is the
// model file that WriteFile produces. The two sides use different units: the model file header is
// in seconds, the source grid in degrees.
std::string Egm96Model(const std::string& data, const std::string& dataOption,
                       const std::string& file = "egm96.bin", const std::string& method = "bilinear")
{
    return "<GeoidModel id=\"5\" status=\"enabled\"><GeoidName>EGM96</GeoidName>"
           "<DatumName>EGM96 Geoid</DatumName><ShortName>EGM96</ShortName>"
           "<CalcOption>" + method + "</CalcOption><GeoidFile>" + file + "</GeoidFile>"
           "<FileOption>lldlld</FileOption><FileUnit>seconds</FileUnit><FileType>binary</FileType>"
           "<FileDatum>wgs84</FileDatum><GeoidData>" + data + "</GeoidData><DataOption>" +
           dataOption + "</DataOption><DataUnit>degrees</DataUnit><DataType>binary</DataType>"
           "<Mask>-999</Mask><Factor>1</Factor><Offset>0</Offset><StDev>0.5</StDev></GeoidModel>";
}

struct Point
{
    // Degrees, latitude first. The command-line tools take longitude first, so the order is
    // swapped when a command is built.
    double lat, lon;
};

/// Heights of egm96_15 at the points: gdallocationinfo at nodes, the
/// negated vgridshift of cct between them.
std::vector<double> OracleHeights(const std::vector<Point>& points, bool nodes)
{
    std::vector<double> out;
    for (const Point& p : points)
    {
        std::ostringstream cmd;
        // The stream's default of six significant digits could round a coordinate and move the
        // reference point.
        cmd.precision(12);
        // gdallocationinfo picks the value of one cell without interpolating, so it is a reference
        // at nodes only. cct interpolates in the grid, and an input height of 0 makes its output
        // the bare shift.
        if (nodes)
            cmd << "gdallocationinfo -valonly -geoloc " << kEgm96 << " " << p.lon << " " << p.lat;
        else
            cmd << "echo '" << p.lon << " " << p.lat
                << " 0' | cct -d 8 +proj=vgridshift +grids=egm96_15.gtx";
        std::istringstream in(GeoidTestFolder::Run(cmd.str()));
        // If the tool is missing, the output is empty and z stays 0, so the problem shows up as
        // height mismatches in the calling test.
        double a = 0, b = 0, z = 0;
        if (nodes)
            in >> z;
        else
            in >> a >> b >> z, z = -z;
        out.push_back(z);
    }
    return out;
}

// Multiples of the 0.25 degree spacing, so no interpolation is involved. They include rows close
// to both poles and a column next to the 180 degree meridian.
const std::vector<Point> kNodes = {{50.0, 10.0}, {-33.75, 151.25}, {0.0, -179.75},
                                   {89.75, 0.0}, {-89.5, 45.5},    {12.25, -75.0}};
const std::vector<Point> kBetween = {{50.1, 10.07},  {-33.8, 151.2}, {0.13, -120.11},
                                     {60.49, 5.33},  {-45.01, 170.9}, {12.3, -75.12}};
} // namespace

TEST(GeoidModel, Egm96ImportsWritesReloadsAndAgreesWithGdalAndProj)
{
    GeoidTestFolder folder;
    std::filesystem::copy_file(kEgm96, folder.path / "Geoid/egm96_15.gtx");
    folder.WriteModelList(Egm96Model("egm96_15.gtx", "gtx"), "");

    // Method -1 and factor 0 defer to the model list, where bilinear becomes method 10. With false
    // as the last argument no model file is loaded, so the model stays invalid and answers -999
    // until ImportData has run.
    CGeoidModel imported(5, 1, -1, nullptr, 0.0, 0.0, false);
    EXPECT_EQ(imported.Kind(), 0); // an id below 999 is a geoid model
    EXPECT_EQ(imported.Method(), 10);
    EXPECT_FALSE(imported.IsValid());
    EXPECT_EQ(imported.GetHeight(50, 10, 0), -999.0);
    ASSERT_TRUE(imported.ImportData(-1, -1, nullptr, 0.0, 0.0, nullptr));
    ASSERT_TRUE(imported.IsValid());
    // Rows include both poles, 180 / 0.25 + 1 = 721. Columns go once round without repeating the
    // first meridian, 360 / 0.25 = 1440.
    EXPECT_EQ(imported.Grid()->nodes1, 721);
    EXPECT_EQ(imported.Grid()->nodes2, 1440);

    const std::vector<double> atNodes = OracleHeights(kNodes, true);
    const std::vector<double> between = OracleHeights(kBetween, false);
    for (std::size_t i = 0; i < kNodes.size(); ++i)
        EXPECT_NEAR(imported.GetHeight(kNodes[i].lat, kNodes[i].lon, 0.0), atNodes[i], 1e-4) << i;
    // The tolerance is ten times wider than at the nodes, because two separate interpolations are
    // compared here instead of one stored value.
    for (std::size_t i = 0; i < kBetween.size(); ++i)
        EXPECT_NEAR(imported.GetHeight(kBetween[i].lat, kBetween[i].lon, 0.0), between[i], 1e-3)
            << i;

    // The own model file, read back on demand.
    EXPECT_EQ(imported.WriteFile(nullptr, nullptr, -1, nullptr), 24 + 4 * 721 * 1440);
    // The size just checked is a header of six 4-byte floats plus one float per node, 24 + 4152960
    // = 4152984 bytes. Passing true opens that file at once, so this model is ready without
    // ImportData.
    CGeoidModel loaded(5, 0, -1, nullptr, 0.0, 0.0, true);
    ASSERT_TRUE(loaded.IsReady());
    // The values stay in the file and GetHeight fetches the nodes it needs. The open file is
    // therefore part of the model's working state, which is why heights are gone after Close
    // further down.
    EXPECT_FALSE(loaded.Grid()->HasValues());
    for (std::size_t i = 0; i < kNodes.size(); ++i)
        EXPECT_NEAR(loaded.GetHeight(kNodes[i].lat, kNodes[i].lon, 0.0), atNodes[i], 1e-4) << i;
    // A point height of 2.0 lowers each result by exactly 2.0 against the reference.
    for (std::size_t i = 0; i < kBetween.size(); ++i)
        EXPECT_NEAR(loaded.GetHeight(kBetween[i].lat, kBetween[i].lon, 2.0), between[i] - 2.0, 1e-3);
    // Longitudes beyond 180 wrap into the grid; far outside fails the limits.
    EXPECT_NEAR(loaded.GetHeight(50.0, 370.0, 0.0), atNodes[0], 1e-4);
    EXPECT_EQ(loaded.GetHeight(95.0, 10.0, 0.0), -999.0);

    // The GTX file itself as the model file.
    CGeoidModel direct;
    direct.Init(5, 0, -1, nullptr, 0.0, 0.0, false);
    // The two -1 arguments keep the id and method set by Init, and factor 0 again defers to the
    // definition. Code 28 selects GTX and overrides the lldlld file option of the model list.
    ASSERT_TRUE(direct.LoadFile(-1, -1, (folder.path / "Geoid/egm96_15.gtx").c_str(), 0, 0, 28));
    // -1 marks a file stored in big-endian order; a little-endian one gives 0, as the wide grid
    // test shows.
    EXPECT_EQ(direct.Grid()->byteOrder, -1);
    EXPECT_NEAR(direct.GetHeight(kBetween[3].lat, kBetween[3].lon, 0), between[3], 1e-3);

    // Closing leaves the model valid but unable to answer.
    loaded.Close(false);
    EXPECT_TRUE(loaded.IsValid());
    EXPECT_EQ(loaded.GetHeight(50, 10, 0), -999.0);
}

TEST(GeoidModel, PublishedFormatTwinsAgree)
{
    GeoidTestFolder folder;
    // A window of egm96 (40°..60°, 0°..20°) in Surfer 6 (written by GDAL),
    // in BYN (integers in millimetres, scale 1000) and in a little-endian GTX.
    const std::string grd = (folder.path / "Geoid/win.grd").string();
    // The window is given as west, north, east, south. The existence check that follows stops the
    // test early if the tool did not deliver the file.
    GeoidTestFolder::Run(std::string("gdal_translate -q -of GSBG -projwin 0 60 20 40 ") + kEgm96 +
                         " " + grd);
    ASSERT_TRUE(std::filesystem::exists(grd));
    std::vector<float> window; // row 0 = 40°N, south to north
    {
        std::ifstream in(kEgm96, std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(in)), {});
        // The source starts at 90°S, 180°W with 0.25 degree steps, so row 520 is -90 + 130 = 40°N
        // and row 600 is 60°N. Columns 720 to 800 run from 0° to 20°E, which gives 81 by 81 nodes.
        for (int r = 520; r <= 600; ++r)
            for (int c = 720; c <= 800; ++c)
            {
                // Values follow a 40-byte header and are big-endian, so index 3 - i reverses the
                // four bytes for a little-endian host. The first value, r = 520 and c = 720,
                // starts at byte 40 + 4 * 749520 = 2998120.
                unsigned char b[4];
                for (int i = 0; i < 4; ++i)
                    b[i] = static_cast<unsigned char>(all[40 + 4 * (std::size_t(r) * 1440 + c) + 3 - i]);
                float v;
                std::memcpy(&v, b, 4);
                window.push_back(v);
            }
    }
    {
        // The GTX header is four doubles (south latitude, west longitude, latitude and longitude
        // spacing) and two 32-bit counts, rows before columns. Copying host values gives the
        // little-endian variant, and the values can be appended unchanged because GTX rows also
        // run south to north.
        std::string gtx(40, '\0');
        const double header[4] = {40.0, 0.0, 0.25, 0.25};
        std::memcpy(gtx.data(), header, 32);
        const std::int32_t counts[2] = {81, 81};
        std::memcpy(gtx.data() + 32, counts, 8);
        gtx.append(reinterpret_cast<const char*>(window.data()), 4 * window.size());
        folder.Write("Geoid/win_le.gtx", gtx);

        std::string byn(80, '\0');
        // Edges are whole seconds in the order south, north, west, east; 40° becomes 144000. The
        // spacing of 900 seconds is the same 0.25 degree step.
        const std::int32_t edges[4] = {40 * 3600, 60 * 3600, 0, 20 * 3600};
        std::memcpy(byn.data(), edges, 16);
        const std::uint16_t spacing[2] = {900, 900};
        std::memcpy(byn.data() + 16, spacing, 4);
        const double scale = 1000.0;
        std::memcpy(byn.data() + 24, &scale, 8);
        // The size of one stored value in bytes; it must match the 32-bit integers appended below.
        const std::uint16_t size = 4;
        std::memcpy(byn.data() + 32, &size, 2);
        // Starting at r = 80 puts 60°N first. Writing the rows in window order would mirror the
        // grid in latitude.
        for (int r = 80; r >= 0; --r) // north to south
            for (int c = 0; c <= 80; ++c)
            {
                // Rounding to whole millimetres can shift a value by up to 0.5 mm, and the BYN
                // case has a wider tolerance than the other two.
                const std::int32_t mm = std::int32_t(std::lround(window[std::size_t(r) * 81 + c] * 1000.0));
                byn.append(reinterpret_cast<const char*>(&mm), 4);
            }
        folder.Write("Geoid/win.byn", byn);
    }

    // All three lie inside the window. The second falls on a node, and the third is in the
    // northernmost row of cells, next to the edge.
    const std::vector<Point> points = {{50.1, 10.07}, {45.5, 3.25}, {59.9, 19.1}};
    const std::vector<double> expected = OracleHeights(points, false);
    struct Case
    {
        const char* file;
        const char* option;
        double tolerance;
    } cases[] = {{"win.byn", "nrcan", 2e-3}, {"win.grd", "dsbb", 1e-3}, {"win_le.gtx", "gtx", 1e-3}};
    for (const Case& c : cases)
    {
        // x.bin is never written in this test, so the heights can come only from the import or
        // from the file handed to LoadFile.
        folder.WriteModelList(Egm96Model(c.file, c.option, "x.bin"), "");
        CGeoidModel m(5, 0, -1, nullptr, 0.0, 0.0, false);
        ASSERT_TRUE(m.ImportData(-1, -1, nullptr, 0, 0, nullptr)) << c.file;
        for (std::size_t i = 0; i < points.size(); ++i)
            EXPECT_NEAR(m.GetHeight(points[i].lat, points[i].lon, 0), expected[i], c.tolerance)
                << c.file << " " << i;
        // The same file used directly as the model file.
        const int code = c.option[0] == 'n' ? 17 : c.option[0] == 'd' ? 19 : 28;
        // The option names the reader for ImportData, while LoadFile takes a number for the same
        // format: 17 for nrcan, 19 for dsbb, 28 for gtx.
        CGeoidModel direct(5, 0, -1, nullptr, 0.0, 0.0, false);
        ASSERT_TRUE(direct.LoadFile(-1, -1, (folder.path / "Geoid" / c.file).c_str(), 0, 0, code));
        for (std::size_t i = 0; i < points.size(); ++i)
            EXPECT_NEAR(direct.GetHeight(points[i].lat, points[i].lon, 0), expected[i], c.tolerance)
                << c.file << " direct " << i;
    }
}

TEST(GeoidModel, WideLittleEndianGtxAndDamagedFiles)
{
    GeoidTestFolder folder;
    // 2 rows of 70000 columns: the upper 16 bits of the column count are
    // set although the file is little-endian.
    {
        std::string out(40, '\0');
        const double header[4] = {10.0, 0.0, 1.0, 0.001};
        std::memcpy(out.data(), header, 32);
        // 70000 is 0x00011170, so its upper half is 1 and not 0. Read in the wrong byte order it
        // would be 0x70110100, about 1.88 billion columns, so the upper half alone cannot decide
        // the byte order.
        const std::int32_t rows = 2, cols = 70000;
        std::memcpy(out.data() + 32, &rows, 4);
        std::memcpy(out.data() + 36, &cols, 4);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
            {
                // The value encodes its position as 100 * (latitude - 10) + longitude. That is
                // linear, so bilinear interpolation must reproduce it: 11.0, 12.345 gives 112.345.
                // A wrong row length or byte order would show at once.
                const float v = float(r * 100 + c * 0.001);
                out.append(reinterpret_cast<const char*>(&v), 4);
            }
        folder.Write("Geoid/wide.gtx", out);
    }
    folder.WriteModelList(Egm96Model("wide.gtx", "gtx", "wide.bin"), "");
    CGeoidModel m(5, 0, -1, nullptr, 0.0, 0.0, false);
    ASSERT_TRUE(m.ImportData(-1, -1, nullptr, 0, 0, nullptr));
    EXPECT_EQ(m.Grid()->byteOrder, 0);
    EXPECT_NEAR(m.GetHeight(11.0, 12.345, 0.0), 100 + 12.345, 1e-3);
    CGeoidModel direct(5, 0, -1, nullptr, 0.0, 0.0, false);
    ASSERT_TRUE(direct.LoadFile(-1, -1, (folder.path / "Geoid/wide.gtx").c_str(), 0, 0, 28));
    EXPECT_NEAR(direct.GetHeight(10.0, 50.0, 0.0), 50.0, 1e-3);

    // Damaged files fail with a message naming the file, and never crash.
    std::vector<std::string> logged;
    Klog::Configure(4, 8, 0, nullptr, false, 0, false, false);
    // The lambda holds a reference to logged. The scoped connection is declared after the vector
    // and so is destroyed before it, even when an ASSERT leaves the test early.
    boost::signals2::scoped_connection connection = Klog::GetSubscribers().connect(
        [&logged](const CKVETime&, Klog::eSeverity, const std::string& text) { logged.push_back(text); });
    struct Damaged
    {
        const char* name;
        const char* option;
        std::string bytes;
    };
    std::string hugeGtx(40, '\0');
    {
        const double header[4] = {0.0, 0.0, 1.0, 1.0};
        std::memcpy(hugeGtx.data(), header, 32);
        // The header promises 10^10 nodes, or 40 GB of floats, and no values follow. A 32-bit
        // product would wrap to 1410065408, so the count has to be checked in a wider type before
        // memory is requested.
        const std::int32_t rows = 100000, cols = 100000;
        std::memcpy(hugeGtx.data() + 32, &rows, 4);
        std::memcpy(hugeGtx.data() + 36, &cols, 4);
    }
    std::string badByn(80, '\0');
    badByn[32] = 2; // value size 2
    std::string badSurfer = "DSBB" + std::string(52, '\0');
    // A single column has no interval from which a column spacing could be derived.
    badSurfer[4] = 1; // one column
    std::string badNgs(44, '\0');
    badNgs[40] = 7;
    std::string badNga(4, '\0');
    badNga[0] = 64; // records of 16 values
    const Damaged damaged[] = {{"huge.gtx", "gtx", hugeGtx},
                               {"bad.nga", "nga", badNga},
                               {"short.ife", "ife", std::string(30, '\0')},
                               {"short.gtx", "gtx", std::string(12, '\1')},
                               {"bad.byn", "nrcan", badByn},
                               {"bad.grd", "dsbb", badSurfer},
                               {"bad.ngs", "ngs", badNgs},
                               {"empty.txt", "lldlld", ""}};
    for (const Damaged& d : damaged)
    {
        folder.Write(std::string("Geoid/") + d.name, d.bytes);
        folder.WriteModelList(Egm96Model(d.name, d.option, d.name), "");
        CGeoidModel bad(5, 0, -1, nullptr, 0.0, 0.0, false);
        // Failures are to be reported; the subscriber above collects the messages.
        bad.reportFlag = true;
        // Clearing here ensures that logged.back() below belongs to this file and not to the one
        // before.
        logged.clear();
        EXPECT_FALSE(bad.ImportData(-1, -1, nullptr, 0, 0, nullptr)) << d.name;
        // For the empty text file only the failed import and the missing height are required, not
        // a message.
        if (std::string(d.name) != "empty.txt")
        {
            ASSERT_FALSE(logged.empty()) << d.name;
            EXPECT_NE(logged.back().find(d.name), std::string::npos) << logged.back();
        }
        EXPECT_EQ(bad.GetHeight(1, 1, 0), -999.0);
    }
    // A damaged model list: no record, the log names the file.
    folder.Write("Geoid/GEOIDMODELS.xml", "<GEOIDMODELS version=\"1\"><GeoidModel id=\"5\">");
    logged.clear();
    // The list breaks off inside the element, so the lookup yields Id 0, which stands for no
    // record.
    EXPECT_EQ(CGeoidInfo(5).Id, 0);
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged.back().find("GEOIDMODELS.xml"), std::string::npos);
    // The subscriber goes before the log is stopped, so nothing can reach the vector after this
    // point.
    connection.disconnect();
    Klog::Stop();
}

TEST(GeoidModel, FailedWriteKeepsTheOldFile)
{
    GeoidTestFolder folder;
    std::filesystem::copy_file(kEgm96, folder.path / "Geoid/egm96_15.gtx");
    folder.WriteModelList(Egm96Model("egm96_15.gtx", "gtx"), "");
    CGeoidModel m(5, 0, -1, nullptr, 0.0, 0.0, false);
    ASSERT_TRUE(m.ImportData(-1, -1, nullptr, 0, 0, nullptr));
    // Placed where WriteFile puts the model file named by the definition, so any write that
    // touches it is visible in its content.
    const std::string old = folder.Write("egm96.bin", "precious model bytes");
    // A sub-area beyond the grid (latitudes 80..100).
    const double outside[6] = {80, 100, 0.25, 0, 10, 0.25};
    // 0 is the failure result. The latitude limit of 100 is beyond the grid, and the request is
    // refused without altering the existing file.
    EXPECT_EQ(m.WriteFile(nullptr, outside, -1, nullptr), 0);
    EXPECT_EQ(folder.Read("egm96.bin"), "precious model bytes");

    // A sub-area inside: 48..54 by 3..9, read back on demand.
    const double inside[6] = {48, 54, 0.25, 3, 9, 0.25};
    // The area uses the order of the file header: latitude limits and spacing, then longitude.
    // Each side has 6 / 0.25 + 1 = 25 nodes, so the file is 24 + 2500 = 2524 bytes.
    EXPECT_EQ(m.WriteFile(nullptr, inside, -1, nullptr), 24 + 4 * 25 * 25);
    CGeoidModel sub(5, 0, -1, nullptr, 0.0, 0.0, true);
    ASSERT_TRUE(sub.IsReady());
    // The header stores seconds as floats, and 48° is 172800, a whole number a float holds
    // exactly. That is why the limits can be compared without a tolerance.
    EXPECT_DOUBLE_EQ(sub.Grid()->min1, 48.0);
    EXPECT_DOUBLE_EQ(sub.Grid()->max2, 9.0);
    EXPECT_NEAR(sub.GetHeight(50.1, 5.07, 0), m.GetHeight(50.1, 5.07, 0), 1e-4);

    // The numbered text export of the sub-area model file.
    EXPECT_EQ(sub.ExportText(nullptr), 625);
    const std::string text = folder.Read("egm96.bin.txt");
    // One line for each of the 25 * 25 = 625 nodes plus six further lines. Line numbers are padded
    // to twelve digits.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 631);
    EXPECT_EQ(text.substr(0, 13), "000000000001 ");
}

TEST(GeoidModel, LimitRuleManualMethodAndSettings)
{
    GeoidTestFolder folder;
    // A text grid (lldlld) 10..11 by 20..21 at 0.1 spacing, all values 7.
    std::string text = "10 11 0.1 20 21 0.1 99 98 97\n";
    // 11 by 11 nodes. The 99 98 97 left on the header line must not be taken as heights, or values
    // other than 7 would enter the grid.
    for (int i = 0; i < 121; ++i)
        text += "7.0 ";
    folder.Write("Geoid/small.txt", text + "\n");
    folder.WriteModelList(
        "<GeoidModel id=\"6\" status=\"enabled\"><CalcOption>bilinear</CalcOption>"
        "<GeoidFile>small.bin</GeoidFile><FileOption>lldlld</FileOption>"
        "<GeoidData>small.txt</GeoidData><DataOption>lldlld</DataOption><DataUnit>degrees</DataUnit>"
        "<DataType>text</DataType><Factor>1</Factor><Offset>0.5</Offset></GeoidModel>",
        "<LevelModel id=\"1500\" status=\"disabled\"><CalcOption>manual</CalcOption></LevelModel>");
    CGeoidModel m(6, 0, -1, nullptr, 0.0, 0.0, false);
    EXPECT_DOUBLE_EQ(m.Offset(), 0.5); // factor 0 takes both from the definition
    ASSERT_TRUE(m.ImportData(-1, -1, nullptr, 0, 0, nullptr));
    EXPECT_EQ(m.Grid()->count, 121);
    // Stored 7 plus offset 0.5. The point is 0.005° south of the grid, a twentieth of a cell, and
    // is still answered; 0.02° outside, a fifth of a cell, is refused.
    EXPECT_NEAR(m.GetHeight(9.995, 20.5, 0), 7.5, 1e-6);
    EXPECT_EQ(m.GetHeight(9.98, 20.5, 0), -999.0);
    EXPECT_NEAR(m.GetHeight(10.0008, 20.5, 0), 7.5, 1e-6);
    const double point[2] = {10.5, 20.5};
    EXPECT_NEAR(m.GetHeightAt(point, 2), 7.5, 1e-6);

    // An id above 999 makes a level model. Method 0 needs no file: the height is the offset less
    // the point height, 1.2 - 0.5 = 0.7. The disabled status in the list does not prevent this.
    CGeoidModel level(1500, 0, 0, nullptr, 1.0, 1.2, false);
    EXPECT_EQ(level.Kind(), 1);
    EXPECT_TRUE(level.IsValid());
    EXPECT_NEAR(level.GetHeight(0, 0, 0.5), 0.7, 1e-12);

    // With method 12 the invalid model answers 0.0 instead of -999, so a caller has to ask IsValid
    // and cannot rely on the missing value alone.
    CGeoidModel coefficients(6, 0, 12, nullptr, 1.0, 0.0, false);
    EXPECT_FALSE(coefficients.IsValid());
    EXPECT_EQ(coefficients.GetHeight(1, 1, 0), 0.0);

    // Out-of-range settings are raised to their minimum, not rejected: 50 becomes 100 twice and -3
    // becomes 0, while 2 is kept.
    m.SetLineSettings(1, 50, 50, -3, 2);
    int f, a, d, s1, s2;
    m.GetLineSettings(f, a, d, s1, s2);
    EXPECT_EQ(a, 100);
    EXPECT_EQ(d, 100);
    EXPECT_EQ(s1, 0);
    EXPECT_EQ(s2, 2);
    // Folders between drive and file collapse to three dots. With no folder between them, only the
    // file name is left.
    EXPECT_EQ(CGeoidModel::ShortenPath("C:\\data\\geoid\\model.bin"), "C:\\...\\model.bin");
    EXPECT_EQ(CGeoidModel::ShortenPath("C:\\model.bin"), "model.bin");
    EXPECT_EQ(CGeoidModel::ShortenPath("model.bin"), "model.bin");
}

TEST(GeoidModel, UserLibraryOnlyFromAFoundPath)
{
    GeoidTestFolder folder;
    folder.WriteModelList(
        "<GeoidModel id=\"7\" status=\"enabled\"><CalcOption>dll</CalcOption>"
        "<CalcFunction>geoid_height</CalcFunction><MinMaxFunction>geoid_extents</MinMaxFunction>"
        "<GeoidFile>libnotthere.so</GeoidFile><FileOption>geodll</FileOption></GeoidModel>",
        "");
    CGeoidModel m(7, 0, -1, nullptr, 0.0, 0.0, false);
    m.reportFlag = true;
    std::vector<std::string> logged;
    Klog::Configure(4, 8, 0, nullptr, false, 0, false, false);
    boost::signals2::scoped_connection connection = Klog::GetSubscribers().connect(
        [&logged](const CKVETime&, Klog::eSeverity, const std::string& text) { logged.push_back(text); });
    // The bare name would reach the system's library search (libc is
    // there); it is refused.
    EXPECT_FALSE(m.LoadFile(-1, -1, "libc.so.6", 0, 0, -1));
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back(), "Unable to open DLL: libc.so.6");
    connection.disconnect();
    Klog::Stop();
    // A file source is emptied only under its lock.
    const std::string held = folder.Write("held.bin", "keep");
    // Constructing the objects does not lock the file. The reader's Load does, and until its Close
    // the writer's Create must fail before it empties anything.
    CGeoidFile reader(held.c_str()), writer(held.c_str());
    ASSERT_TRUE(reader.Load(kBinaryFileType));
    EXPECT_FALSE(writer.Create(kBinaryFileType));
    EXPECT_EQ(folder.Read("held.bin"), "keep");
    reader.Close();
    EXPECT_TRUE(writer.Create(kBinaryFileType));
    EXPECT_EQ(folder.Read("held.bin"), "");
    CGeoidFile unnamed("");
    EXPECT_FALSE(unnamed.Open(kBinaryFileType));
    CGeoidDLL source("/nonexistent/lib.so", "f");
    EXPECT_FALSE(source.Open(0));
    EXPECT_FALSE(source.IsOpen());
}

// Model files whose bounds hold more nodes than any grid can (or bounds that
// are not numbers): the grid has no node near any point, so every height is
// missing, and no node index is ever computed from the point.
TEST(GeoidModel, BoundsBeyondAnyNodeCountGiveNoHeight)
{
    GeoidTestFolder folder;
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        // In the first case 6e30 / 3600 is about 1.7e27 rows, more than a 64-bit integer holds.
        // The longitude part is ordinary, 2° to 3.25° in 0.25° steps, so only the latitude bounds
        // can cause the missing height.
        float header[6]; // own format: latitude min, max, spacing, longitude min, max, spacing (seconds)
        double at[2];    // latitude, longitude (degrees): between longitude nodes
    } cases[] = {{"huge.bin", {-3.0e30f, 3.0e30f, 3600.0f, 7200.0f, 11700.0f, 900.0f}, {0.0, 2.6}},
                 {"infinite.bin", {-inf, 184500.0f, 900.0f, 7200.0f, 11700.0f, 900.0f}, {50.0, 2.6}}};
    for (const Case& c : cases)
    {
        std::string bytes(reinterpret_cast<const char*>(c.header), sizeof c.header);
        // Room for sixteen zero values, so the file holds more than a header.
        bytes.append(64, '\0');
        const std::string path = folder.Write(c.name, bytes);
        CGeoidModel model;
        // Id, method, factor and file type are all given, as this test writes no model list.
        // Loading succeeds despite the bounds, so GetHeight is what must refuse.
        ASSERT_TRUE(model.LoadFile(5, 10, path.c_str(), 1.0, 0.0, 10)) << c.name;
        EXPECT_EQ(model.GetHeight(c.at[0], c.at[1], 0.0), -999.0) << c.name;
    }
}
