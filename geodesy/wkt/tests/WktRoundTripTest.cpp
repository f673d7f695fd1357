// Texts of common CRSs as PROJ's projinfo writes them (WKT1 in the GDAL and
// the ESRI dialects, tests/data/roundtrip_wkt1.txt) read into a coordinate
// manager and written back: the text written after a second read equals the
// first one written. The TOWGS84 read moves points as PROJ's cs2cs does.

#include "core/tests/MutationSupport.h"
#include "geodesy/definitions/transformation_matrix.h"
#include "geodesy/definitions/vertical_datum.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/projections/map_projection.h"
#include "geodesy/wkt/wkt_builder.h"
#include "geodesy/wkt/wkt_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;

namespace
{

struct Sample
{
    std::string code;
    std::string dialect;
    std::string text;
};

std::vector<Sample> Samples()
{
    std::ifstream in(std::string(KVE_TEST_DATA_DIR) + "/roundtrip_wkt1.txt");
    std::vector<Sample> out;
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        Sample s;
        fields >> s.code >> s.dialect;
        std::getline(fields >> std::ws, s.text);
        if (!s.text.empty())
            out.push_back(std::move(s));
    }
    return out;
}

/// The survey CRS of the manager as the writer writes it: the projected CRS
/// when there is a projection, else the compound CRS when there is a
/// vertical datum, else the geographic CRS; with the survey datum's
/// transformation to WGS 84 as TOWGS84.
std::string WriteSurveyCrs(coordinate_manager& m)
{
    const wkt_writer writer;
    geodetic_datum* datum = m.get_survey_datum();
    if (datum == nullptr)
        return {};
    // The definition the TOWGS84 gave: the one from the survey datum.
    const transformation* to_wgs84 = nullptr;
    for (std::int32_t i = 0; i < m.definition_count() && to_wgs84 == nullptr; ++i)
        if (m.get_transformation_definition(i)->source_end().name() == datum->name())
            to_wgs84 = m.get_transformation_definition(i)->get_transformation();
    wkt_object tree;
    if (m.get_map_projection() != nullptr)
        writer.write_projected_crs(&m, m.get_projection(), *datum, to_wgs84, tree, true);
    else if (const vertical_datum* vertical = m.survey_vertical_datum())
        writer.write_geographic_compound_crs(&m, *vertical, *datum, tree);
    else
        writer.write_geographic_crs(*datum, tree, true, to_wgs84);
    return tree.children().empty() ? std::string() : tree.children().front().write(false);
}

bool ReadAndWrite(const std::string& text, std::string& written, std::string& message)
{
    coordinate_manager m;
    wkt_builder builder;
    const bool ok = builder.read_string(text, m, false);
    message = builder.message;
    written = WriteSurveyCrs(m);
    return ok;
}

} // namespace

/// projinfo's confidence that the text is EPSG:code, 0 when it does not say.
int IdentifiedPercent(const std::string& text, const std::string& code)
{
    const std::string path =
        ::testing::TempDir() + "identify_" + std::to_string(::getpid()) + ".wkt";
    std::ofstream(path) << text;
    const std::string command = "projinfo --identify @" + path + " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    int percent = 0;
    char line[4096];
    const std::string wanted = "EPSG:" + code + ": ";
    while (pipe && std::fgets(line, sizeof line, pipe.get()))
        if (std::string(line).rfind(wanted, 0) == 0)
        {
            percent = std::atoi(line + wanted.size());
            break;
        }
    pipe.reset();
    std::remove(path.c_str());
    return percent;
}

TEST(WktRoundTrip, WrittenTextsAreIdentifiedAsTheirCode)
{
    if (std::system("command -v projinfo >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "projinfo not installed";
    // Not fully identified from projinfo's own text either: ESRI has no
    // compound CRS and no south-orientated TM of that code, calls UPS North
    // 5041, and a few GDAL texts give 25 %. GDAL's plain "Polar_Stereographic"
    // off the pole is variant B, written back under that method's name and
    // parameter, which projinfo identifies at 25 %.
    const std::set<std::string> partly = {"2046 ESRI", "5498 ESRI", "32661 ESRI", "2193 GDAL",
                                          "3068 GDAL", "3388 GDAL", "31467 GDAL", "3413 GDAL"};
    for (const Sample& s : Samples())
    {
        const std::string label = s.code + " " + s.dialect;
        if (s.code == "0" || partly.count(label) != 0)
            continue;
        std::string first;
        std::string message;
        ASSERT_TRUE(ReadAndWrite(s.text, first, message)) << label << ": " << message;
        EXPECT_EQ(IdentifiedPercent(first, s.code), 100) << label << "\n" << first;
    }
}

// The skew orthomorphic grid angle keeps the name of the text's dialect:
// ESRI readers know it only as "XY_Plane_Rotation".
TEST(WktRoundTrip, SkewOrthomorphicGridAngleKeepsItsDialectsName)
{
    const std::vector<Sample> samples = Samples();
    for (const auto& [label, name] : {std::pair<std::string, std::string>{"29873 ESRI", "XY_Plane_Rotation"},
                                      {"29873 GDAL", "rectified_grid_angle"}})
    {
        const auto sample = std::find_if(samples.begin(), samples.end(), [&](const Sample& s)
                                         { return s.code + " " + s.dialect == label; });
        ASSERT_NE(sample, samples.end()) << label;
        std::string written;
        std::string message;
        ASSERT_TRUE(ReadAndWrite(sample->text, written, message)) << label << ": " << message;
        EXPECT_NE(written.find("PARAMETER[\"" + name + "\",53.1301"), std::string::npos)
            << label << "\n" << written;
    }
}

TEST(WktRoundTrip, ProjinfoTextsReadWriteReadWriteToTheSameText)
{
    const std::vector<Sample> samples = Samples();
    ASSERT_GE(samples.size(), 30u);
    for (const Sample& s : samples)
    {
        const std::string label = s.code + " " + s.dialect;
        std::string first;
        std::string second;
        std::string message;
        ASSERT_TRUE(ReadAndWrite(s.text, first, message)) << label << ": " << message;
        ASSERT_FALSE(first.empty()) << label;
        EXPECT_EQ(first.substr(0, 6), s.text.substr(0, 6)) << label << ": the same kind of CRS";
        EXPECT_EQ(first.find("TOWGS84[") != std::string::npos,
                  s.text.find("TOWGS84[") != std::string::npos)
            << label << ": the TOWGS84 kept";
        ASSERT_TRUE(ReadAndWrite(first, second, message)) << label << ": " << message << "\n"
                                                          << first;
        EXPECT_EQ(second, first) << label;
    }
}

/// GDAL's World Mercator and Web Mercator share their method name and
/// values (only the PROJ.4 extension tells them apart), ESRI names the
/// Hotine centre form "Rectified_Skew_Orthomorphic_Center": read, and read
/// again from the text written, each projects a point where cct does.
TEST(WktRoundTrip, MercatorsAndSkewOrthomorphicProjectLikeProj)
{
    constexpr double deg = 0.017453292519943295;
    const struct
    {
        const char* label;
        double lon, lat, x, y; // cct's projection of the point
    } cases[] = {
        {"3395 GDAL", 10, 60, 1113194.9079, 8362698.5485},
        {"3857 GDAL", 10, 60, 1113194.9079, 8399737.8898},
        {"3857 ESRI", 10, 60, 1113194.9079, 8399737.8898},
        {"29873 GDAL", 116, 5, 700991.4446, 553843.3451},
        {"29873 ESRI", 116, 5, 700991.4446, 553843.3451},
    };
    const std::vector<Sample> samples = Samples();
    for (const auto& c : cases)
    {
        const auto sample = std::find_if(samples.begin(), samples.end(), [&](const Sample& s)
                                         { return s.code + " " + s.dialect == c.label; });
        ASSERT_NE(sample, samples.end()) << c.label;
        std::string text = sample->text;
        for (int pass = 0; pass < 2; ++pass)
        {
            coordinate_manager m;
            wkt_builder builder;
            ASSERT_TRUE(builder.read_string(text, m, false)) << c.label << ": " << builder.message;
            ASSERT_NE(m.get_map_projection(), nullptr) << c.label;
            const vertex3d r = m.get_map_projection()->apply({c.lon * deg, c.lat * deg, 0.0});
            EXPECT_NEAR(r.x, c.x, 1e-3) << c.label << " pass " << pass << "\n" << text;
            EXPECT_NEAR(r.y, c.y, 1e-3) << c.label << " pass " << pass << "\n" << text;
            text = WriteSurveyCrs(m);
        }
    }
}

namespace
{

const std::string kBessel = "SPHEROID[\"Bessel 1841\",6377397.155,299.1528128]";
const std::string kTowgs84 = "565.2369,50.0087,465.658,-0.406857,0.350733,-1.87035,4.0812";

/// 1,000 random points near the Netherlands from the manager's datum
/// "Amersfoort" to "WGS 84", against cct with the Helmert step given.
void ExpectPointsLikeCct(coordinate_manager& m, const std::string& helmert)
{
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> lon(2.0, 8.0), lat(50.0, 54.0), h(-50.0, 500.0);
    std::vector<xyz> points(1000);
    const std::string input =
        ::testing::TempDir() + "helmert_" + std::to_string(::getpid()) + ".txt";
    {
        std::ofstream out(input);
        out.precision(12);
        for (xyz& p : points)
        {
            p = {lon(random), lat(random), h(random)};
            out << p.x << ' ' << p.y << ' ' << p.z << '\n';
        }
    }
    const std::string command =
        "cct -d 10 +proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=cart "
        "+ellps=bessel "
        "+step +proj=helmert " +
        helmert +
        " +step +inv +proj=cart +ellps=WGS84 +step +proj=unitconvert +xy_in=rad +xy_out=deg " +
        input;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    ASSERT_NE(pipe, nullptr);
    const double metres_per_degree = 111320.0;
    std::size_t compared = 0;
    for (const xyz& p : points)
    {
        double x = 0, y = 0, z = 0, t = 0;
        if (std::fscanf(pipe.get(), "%lf %lf %lf %lf", &x, &y, &z, &t) != 4)
            break;
        m.set_source(p, "Amersfoort", 0x0212);
        std::uint16_t status = 0;
        const xyz q = m.get_target("WGS 84", 0x0212, status);
        EXPECT_NEAR(q.x, x, 0.001 / metres_per_degree / std::cos(p.y * M_PI / 180.0))
            << p.x << ' ' << p.y;
        EXPECT_NEAR(q.y, y, 0.001 / metres_per_degree) << p.x << ' ' << p.y;
        EXPECT_NEAR(q.z, z, 0.001) << p.x << ' ' << p.y;
        ++compared;
    }
    std::remove(input.c_str());
    EXPECT_EQ(compared, points.size());
}

bool HaveCct()
{
    return std::system("command -v cct >/dev/null 2>&1") == 0;
}

} // namespace

// cct with the same Helmert between the two ellipsoids (cs2cs keeps the
// height of its 2-D systems, cct moves it like the library does).
TEST(WktRoundTrip, ReadTowgs84MovesPointsLikeProj)
{
    if (!HaveCct())
        GTEST_SKIP() << "cct not installed";
    coordinate_manager m;
    wkt_builder builder;
    ASSERT_TRUE(builder.read_string(
        "GEOGCS[\"Amersfoort\",DATUM[\"Amersfoort\"," + kBessel + ",TOWGS84[" + kTowgs84 +
            "]],PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]",
        m, true))
        << builder.message;
    ExpectPointsLikeCct(
        m, "+x=565.2369 +y=50.0087 +z=465.658 +rx=-0.406857 +ry=0.350733 +rz=-1.87035 +s=4.0812 "
           "+convention=position_vector");
}

TEST(WktRoundTrip, ReadCoordinateFrameTransformMovesPointsLikeProj)
{
    if (!HaveCct())
        GTEST_SKIP() << "cct not installed";
    coordinate_manager m;
    wkt_builder builder;
    ASSERT_TRUE(builder.read_string(
        "GEOGCS[\"Amersfoort\",DATUM[\"Amersfoort\"," + kBessel +
            "]],GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563]]],"
            "TRANSFORM[\"Amersfoort to WGS 84\",GEOGCS[\"Amersfoort\"],GEOGCS[\"WGS 84\"],"
            "PARAM_MT[\"Coordinate Frame\",PARAMETER[\"dx\",565.2369],PARAMETER[\"dy\",50.0087],"
            "PARAMETER[\"dz\",465.658],PARAMETER[\"ex\",0.406857],PARAMETER[\"ey\",-0.350733],"
            "PARAMETER[\"ez\",1.87035],PARAMETER[\"ppm\",4.0812],AUTHORITY[\"EPSG\",\"9607\"]]]",
        m, true))
        << builder.message;
    ExpectPointsLikeCct(
        m, "+x=565.2369 +y=50.0087 +z=465.658 +rx=0.406857 +ry=-0.350733 +rz=1.87035 +s=4.0812 "
           "+convention=coordinate_frame");
}

TEST(WktRoundTrip, DamagedTextsNeverCrashNorAllocateWithoutBound)
{
    std::vector<std::string> texts;
    for (const Sample& s : Samples())
        texts.push_back(s.text);
    // The library's own extensions, which projinfo never writes.
    const std::string geog = "GEOGCS[\"G\",DATUM[\"D\",SPHEROID[\"S\",6378137,298.257223563]]]";
    texts.push_back(geog + ",TRANSFORM[\"T\"," + geog +
                    ",GEOGCS[\"W\"],PARAM_MT[\"polynomial_transformation\","
                    "PARAMETER[\"dim\",3],PARAMETER[\"Au1v2\",1],PARAMETER[\"Bu0v1\",2],AREA[\"A\","
                    "BBOX[1,2,3,4]]]]");
    texts.push_back(
        geog + ",TRANSFORM[\"H\",GEOGCS[\"G\"],VERT_CS[\"MSL\",VERT_DATUM[\"M\",2005]],PARAM_MT["
               "\"Vertical_Offset\",PARAMETER[\"vertical_offset\",1.5],UNIT[\"foot\",0.3048]]]");
    texts.push_back("FITTED_CS[\"L\"," + geog +
                    ",PARAM_MT[\"engineering\",PARAMETER[\"x_local\",1],PARAMETER["
                    "\"y_local\",2],PARAMETER[\"x_global\",3],PARAMETER[\"y_global\",4],PARAMETER["
                    "\"local_rotation\","
                    "10],PARAMETER[\"x_scale\",1],PARAMETER[\"y_scale\",1]],DATUM[\"LD\"]],"
                    "METADATA[\"M\",PARAMETER["
                    "\"t\",2020],AREA[\"A\",BBOX[1,2,3,4]]]");
    texts.push_back(geog + ",TRANSFORM[\"T\"," + geog +
                    ",GEOGCS[\"W\"],PARAM_MT[\"time_dependent_position_vector\","
                    "PARAMETER[\"dx\",1],PARAMETER[\"rate_dx\",0.1],PARAMETER[\"t_0\",2010]]]");

    KveTest::Mutator mutator(35,
                             {"[", "]", ",", "\"", "PARAMETER[\"dim\",", "1e308", "-5", "TOWGS84[",
                              "GEOGCS[", "PROJCS[", "TRANSFORM[", "VERT_CS[", "CONCAT_MT[",
                              "UNIT[\"x\",0]", "SPHEROID[\"s\",0,0]", "PARAM_MT[\"ntv2\","});
    const int rounds = 10000;
    for (int i = 0; i < rounds; ++i)
    {
        const std::string& good = texts[static_cast<std::size_t>(i) % texts.size()];
        const std::string text = mutator.Mutate(good);
        KveTest::AllocationGuard guard;
        coordinate_manager m;
        wkt_builder builder;
        builder.read_string(text, m, i % 2 == 0);
        EXPECT_LE(guard.Largest(), KveTest::AllocationLimit(text.size()))
            << "round " << i << ": " << text;
    }
}
