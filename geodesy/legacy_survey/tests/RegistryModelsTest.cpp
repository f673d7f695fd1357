// Geoid, level and shift models found through the geodesy library's model
// registries, the model source every program runs with: described by .wkt
// files in the Geoid and Shift folders of the current directory, checked
// against PROJ's cct on the same grid files.
#include "geodesy/legacy_datum/CShiftList.h"
#include "geodesy/legacy_datum/DatumShiftFactory.h"
#include "geodesy/legacy_geoid/CGeoidInfo.h"
#include "geodesy/legacy_geoid/CGeoidList.h"
#include "geodesy/legacy_geoid/tests/GeoidTestFolder.h"
#include "geodesy/legacy_projections/GeoPoints.h"
#include "geodesy/legacy_projections/sEllipsoid.h"
#include "geodesy/legacy_survey/CChartDatum.h"
#include "geodesy/legacy_survey/Geo2StartCount.h"
#include "geodesy/legacy_survey/tests/HeaderListBuilder.h"
#include "geodesy/operations/settings.h"
#include "geodesy/setup/geo2_startup.h"
#include "core/LittleEndian.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

using namespace legacy_survey_test;
namespace fs = std::filesystem;

namespace
{
const char* const kWgs84 =
    R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433],AUTHORITY["EPSG","4326"]])";

// The key becomes the number in the closing AUTHORITY node: Egm96Description(5) ends in
// AUTHORITY["KVE","5"]], and 5 is the id under which CGeoidInfo and CGeoidList are then expected
// to find the model.
std::string Egm96Description(int key)
{
    // The raw string needs the delimiter x because the model name "EGM96 (World)" contains a
    // closing bracket followed by a quote, which would end a plain raw string there.
    return R"x(TRANSFORM["EGM96 to MSL",PARAM_MT["Geoid_Height_Model",PARAMETER["geoid_model_name","EGM96 (World)"],PARAMETER["geoid_model_file","egm96_15.gtx"],PARAMETER["file_format","GTX"],PARAMETER["interpolation_method","bilinear"],PARAMETER["transformation_accuracy",0.5],UNIT["metre",1,AUTHORITY["EPSG","9001"]]],)x" +
           std::string(kWgs84) +
           R"(,VERT_CS["EGM96 height",VERT_DATUM["EGM96 geoid",2005],AUTHORITY["EPSG","5773"]],AUTHORITY["KVE",")" +
           std::to_string(key) + R"("]])";
}

// The key is placed as in Egm96Description. The accuracy of 1 and the two spheroids in this text
// come back in the shift test as the model's value and its spheroid ids, so a change here must be
// made there too.
std::string NtfDescription(int key)
{
    return R"x(TRANSFORM["NTF to RGF93",GEOGCS["NTF",DATUM["Nouvelle_Triangulation_Francaise",SPHEROID["Clarke 1880 (IGN)",6378249.2,293.466021293627,AUTHORITY["EPSG","7011"]]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433],AUTHORITY["EPSG","4275"]],PARAM_MT["grid_shift",PARAMETER["latitude_difference_file","ntf_r93.gsb"],PARAMETER["transformation_accuracy",1],AUTHORITY["EPSG","9615"]],GEOGCS["RGF93",DATUM["Reseau_Geodesique_Francais_1993",SPHEROID["GRS 1980",6378137,298.257222101]],AUTHORITY["EPSG","4171"]],AUTHORITY["KVE",")x" +
           std::to_string(key) + R"("]])";
}

/// A current directory with the library's folders and the EPSG dataset, the
/// per-user settings moved into it, and the counted library installed; the
/// model sources stay at the shipped setting.
class RegistryModels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kve_registry_XXXXXX";
        // mkdtemp fills in the six X characters in place, so the pattern has to be a writable
        // array and not a pointer to a literal.
        root = mkdtemp(pattern);
        for (const char* name : {"KVE_COMMON_HOME", "KVE_DATA_HOME", "KVE_CONFIG_HOME"})
        {
            const char* old = std::getenv(name);
            // The old value is copied before setenv can invalidate the pointer from getenv. An
            // empty optional records that the variable was not set, which is different from being
            // set to an empty text.
            saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            setenv(name, (root / name).c_str(), 1);
        }
        fs::create_directories(root / "Geoid");
        fs::create_directories(root / "Shift");
        fs::create_directories(root / "Setup");
        fs::create_symlink(KVE_EPSG_DATASET, root / "Setup" / "EPSGGeodeticDataset.db");
        // The folder is the machine's geodesy folder (Common Files/KVE/Geo
        // of KVE_COMMON_HOME), where a user installs models (the working
        // directory is no program folder), and the working directory, where
        // the older layer reads its lists (SPHEROID.DAT).
        fs::create_directories(root / "KVE_COMMON_HOME" / "Common Files" / "KVE");
        // The link points back at root itself, so Geo/Geoid and Geo/Shift below it are the same
        // folders as those in the working directory, and one written file is found on both routes.
        fs::create_directory_symlink(root, root / "KVE_COMMON_HOME" / "Common Files" / "KVE" / "Geo");
        fs::current_path(root);
        InstallGeo2StartCount();
    }
    void TearDown() override
    {
        SetGeo2Library(nullptr);
        // A test may end with several start-ups still open, so the shutdown is repeated until the
        // count is zero and the next test begins with a stopped library.
        while (Kve::geo2::geo2_startup_count() > 0)
            Kve::geo2::geo2_shutdown();
        Kve::geo2::settings::clear();
        // Variables that had a value get it back, and those that had none are removed again
        // instead of being left empty.
        for (const auto& [name, value] : saved)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        // The process has to leave the temporary folder before the folder is deleted.
        fs::current_path(old);
        // remove_all deletes symbolic links without following them, so the EPSG dataset and the
        // grid files stay, and the link from Geo back to root causes no endless descent.
        fs::remove_all(root);
    }
    void Write(const std::string& relative, const std::string& text) const
    {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the library reads it. The stream creates no folders: the target folder must be
        // one that SetUp has made.
        std::ofstream(root / relative, std::ios::binary) << text;
    }

    fs::path root;
    // Initialised when the fixture is constructed, which is before SetUp changes the current
    // directory.
    fs::path old = fs::current_path();
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

/// cct's answers for "lon lat" lines, one row of numbers per line.
std::vector<std::vector<double>> Cct(const std::string& arguments, const std::string& input)
{
    // The input carries a backslash and an n as two characters for each line end; the shell's
    // printf turns them into the line breaks cct reads.
    const std::string out = GeoidTestFolder::Run("printf '" + input + "' | cct -d 13 " + arguments);
    std::vector<std::vector<double>> rows;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream values(line);
        std::vector<double> row;
        // Reading stops at the first word that is not a number. A line that begins with such a
        // word gives no row, so callers compare the number of rows with the number of points
        // before they index.
        for (double v; values >> v;)
            row.push_back(v);
        if (!row.empty())
            rows.push_back(row);
    }
    return rows;
}

// Datum 1 is itself WGS 84, so the header gets no transformation record and the model's heights
// apply to the survey datum directly.
CHdrList VerticalHeader(int geoid)
{
    HeaderListBuilder b;
    b.Datum(1, "WGS84", "WGS84", 6378137.0, 298.257223563);
    b.TransverseMercator(1, 3.0);
    b.Vertical(geoid, 1000);
    return b.RoundTrip();
}

/// Model 5 as the older layer reads it from the registry, EGM96 in its GTX
/// file, and the chart datum of a WGS 84 survey on it equal to cct's.
void ExpectEgm96AsModelFive(const fs::path& root)
{
    // Both geoid tests run these checks, one with a .wkt description and one with the model list,
    // so the two sources have to give the same record.
    const CGeoidInfo info(5);
    EXPECT_EQ(info.Id, 5);
    EXPECT_EQ(info.Status, 1);
    EXPECT_EQ(info.CalcOption, 10);
    EXPECT_EQ(info.FileOption, 28);
    EXPECT_EQ(info.FileType, 0x8000);
    EXPECT_EQ(info.FileDatum, -2);
    EXPECT_EQ(info.GeoidName, "EGM96 (World)");
    // The datum name is expected to repeat the model name, although both sources also hold the
    // text "EGM96 geoid".
    EXPECT_EQ(info.DatumName, "EGM96 (World)");
    // The short name is that of the grid file without its extension, even where the model list
    // gives the short name EGM96.
    EXPECT_EQ(info.ShortName, "egm96_15");
    // Compared as files and not as texts, because the path may lead through the working directory
    // or through the linked Geo folder.
    EXPECT_TRUE(fs::equivalent(fs::path(info.GeoidFile), root / "Geoid" / "egm96_15.gtx")) << info.GeoidFile;
    EXPECT_DOUBLE_EQ(info.StDev, 0.5);
    EXPECT_NEAR(info.MinLat, -90.0, 1e-9);
    EXPECT_NEAR(info.MaxLat, 90.0, 1e-9);
    EXPECT_NEAR(info.LatStep, 0.25, 1e-12);
    EXPECT_NEAR(info.LonStep, 0.25, 1e-12);
    // From -90 to 90 degrees in steps of 0.25 there are 180 / 0.25 = 720 intervals, and so 721
    // rows with both poles counted.
    EXPECT_EQ(info.Rows, 721);

    CHdrList header = VerticalHeader(5);
    CChartDatum datum(header, nullptr, 0, 1, 0);
    ASSERT_EQ(datum.GetState(), 1);
    // Latitude comes first here, while cct takes longitude first, so the loop below swaps them:
    // the second point is sent as "3.070000 50.100000 0".
    const std::vector<std::array<double, 2>> points = {{52.0, 3.0}, {50.1, 3.07}, {43.3, 5.4}};
    std::string input;
    for (const auto& p : points)
        input += std::to_string(p[1]) + " " + std::to_string(p[0]) + " 0\\n";
    const auto cct = Cct("+proj=vgridshift +grids=egm96_15.gtx", input);
    ASSERT_EQ(cct.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        // A raw node record with just the flag, the position and the ellipsoidal height filled in.
        // The height of 100 m does not appear in the expected value: the reduction has to be the
        // model's offset alone.
        std::uint8_t node[496] = {};
        Kve::PutLE<std::uint16_t>(node, NodePositionField::Flag, 1);
        Kve::PutLE(node, NodePositionField::Latitude, points[i][0]);
        Kve::PutLE(node, NodePositionField::Longitude, points[i][1]);
        Kve::PutLE(node, NodePositionField::Ellipsoidal, 100.0);
        // The height sent to cct is 0, so its third number is the whole vertical change, and the
        // offset is that number with its sign reversed. The tolerance is one millimetre.
        EXPECT_NEAR(datum.ReduceToChartDatum(node, 2), -cct[i].at(2), 1e-3) << i;
        EXPECT_EQ(datum.Status() & 0xF000u, 0u) << i;

        double lat = points[i][0], lon = points[i][1], height = 0.0;
        // The same offset by the second route, which takes the position from variables instead of
        // a node record, has to agree with the same cct answer.
        EXPECT_NEAR(datum.ComputeChartDatumOffset(&lat, &lon, &height, 0, 0, 0, 0, false, 0), -cct[i].at(2), 1e-3)
            << i;
        EXPECT_EQ(datum.Status() & 0xF000u, 0u) << i;
    }
}
} // namespace

TEST_F(RegistryModels, GeoidModelRecordListAndChartDatumFromTheRegistry)
{
    // The fixture leaves the model source alone, so this confirms that the test really runs on the
    // registry before anything is installed.
    ASSERT_EQ(GeoidModelSource(), 1);
    fs::create_symlink(kEgm96, root / "Geoid" / "egm96_15.gtx");
    Write("Geoid/egm96.wkt", Egm96Description(5));

    ExpectEgm96AsModelFive(root);
    EXPECT_EQ(CGeoidInfo(6).Id, 0) << "an id the registry does not hold";

    EXPECT_TRUE(CGeoidList::IsSourceAvailable());
    CGeoidList list(2, 0, -1, true);
    std::vector<int> ids;
    // Id 0 is a valid entry of this list, so the loop asks IsValidId for the end and cannot stop
    // at zero.
    for (int id = list.GetFirstId(); CGeoidList::IsValidId(id); id = list.GetNextId())
        ids.push_back(id);
    // Model 5 is the one installed above; the other four ids are in the list without any
    // description in the Geoid folder.
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 5, 900, 1900}));
}

// A model the registry knows only from the older model list, written there
// as the older layer writes its list (keywords, the file with its folder).
TEST_F(RegistryModels, GeoidModelOnlyInTheModelListReadsItsFileAsDescribed)
{
    ASSERT_EQ(GeoidModelSource(), 1);
    fs::create_symlink(kEgm96, root / "Geoid" / "egm96_15.gtx");
    // No .wkt file is written in this test. The keywords bilinear, gtx, binary and WGS84 have to
    // come out as the 10, 28, 0x8000 and -2 that the shared checks expect.
    Write("Geoid/GEOIDMODELS.xml", "<?xml version=\"1.0\"?>\n<GEOIDMODELS>\n"
          "\t<GeoidModel id=\"5\" status=\"enabled\">\n"
          "\t\t<GeoidName>EGM96 (World)</GeoidName>\n\t\t<DatumName>EGM96 geoid</DatumName>\n"
          "\t\t<ShortName>EGM96</ShortName>\n\t\t<CalcOption>bilinear</CalcOption>\n"
          "\t\t<GeoidFile>" + (root / "Geoid" / "egm96_15.gtx").string() + "</GeoidFile>\n"
          "\t\t<FileOption>gtx</FileOption>\n\t\t<FileUnit>degrees</FileUnit>\n"
          "\t\t<FileType>binary</FileType>\n\t\t<FileDatum>WGS84</FileDatum>\n"
          "\t\t<Mask>-999.000000</Mask>\n\t\t<StDev>0.500000</StDev>\n"
          "\t</GeoidModel>\n</GEOIDMODELS>\n");

    ExpectEgm96AsModelFive(root);
}

TEST_F(RegistryModels, ShiftModelFromTheRegistryMatchesHgridshift)
{
    ASSERT_EQ(GetShiftListSource(), 1);
    const std::string grid = "/usr/share/proj/ntf_r93.gsb";
    // A symbolic link can be made to a file that does not exist, so without this check a missing
    // grid would show up later as a puzzling failure to load the shift.
    ASSERT_TRUE(fs::exists(grid)) << "proj-data is missing";
    fs::create_symlink(grid, root / "Shift" / "ntf_r93.gsb");
    Write("Shift/ntf_r93.wkt", NtfDescription(4321));
    // Written before the list is loaded, because the spheroid ids expected below, 31 and 24, are
    // the first numbers of these lines.
    Write("SPHEROID.DAT", "V1\n"
                          "23*WGS 84*6378137*298.257223563*7030\n"
                          "24*GRS 1980*6378137*298.257222101*7019\n"
                          "31*Clarke 1880 (IGN)*6378249.2*293.466021293627*7011\n");

    CShiftList list;
    ASSERT_TRUE(list.Load());
    const CShiftInfo* info = list.Find(4321);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->kind, 12);
    EXPECT_EQ(info->definitionType, 2);
    EXPECT_EQ(info->parameterCount, GetShiftKindParameterCount(12));
    EXPECT_EQ(info->fromSpheroid, 31);
    EXPECT_EQ(info->toSpheroid, 24);
    EXPECT_EQ(info->description, "NTF to RGF93");
    EXPECT_DOUBLE_EQ(info->value, 1.0);
    // Find hands out a pointer to an entry the list keeps, and a second search returns that same
    // entry instead of building another.
    EXPECT_EQ(list.Find(4321), info) << "made once";
    EXPECT_EQ(list.Find(4322), nullptr);

    // FromAxes is given the semi-minor axis here, not the inverse flattening. The two agree with
    // the description: 6378249.2 / (6378249.2 - 6356515.0) = 293.466.
    auto clarke = sEllipsoid::FromAxes("Clarke 1880 (IGN)", 6378249.2, 6356515.0, 1.0);
    auto grs = sEllipsoid::FromAxes("GRS 1980", 6378137.0, 6356752.314140356, 1.0);
    sRotationPointRecord pivot{};
    sDatumRecord plain{};
    const sTransformationRecord none{};
    // The transformation record is all zero, so the id 4321 and the kind 12 have to be enough to
    // find the grid. The ellipsoids are passed as plain pointers and stay owned by the two
    // variables above.
    auto shift = CreateDatumShift(4321, 12, none, pivot, plain, plain, clarke.get(), grs.get(), nullptr);
    ASSERT_TRUE(shift);
    ASSERT_TRUE(shift->IsUsable());

    // The fixed seed gives the same points on each run with the same standard library, so a
    // failure can be repeated.
    std::mt19937 random(59);
    std::uniform_real_distribution<double> lon(-4.5, 7.5), lat(42.5, 50.5);
    std::vector<std::array<double, 2>> points(1000);
    std::string input;
    for (auto& p : points)
    {
        // The braces guarantee that the longitude is drawn before the latitude.
        p = {lon(random), lat(random)};
        std::ostringstream line;
        // The default of six digits would leave about four decimals of a degree, several metres on
        // the ground, and hide the 1e-5 m compared below.
        line.precision(15);
        line << p[0] << " " << p[1] << " 0 0\\n";
        input += line.str();
    }
    const auto cct = Cct("+proj=hgridshift +grids=ntf_r93.gsb", input);
    ASSERT_EQ(cct.size(), points.size());
    constexpr double deg = M_PI / 180.0;
    int failed = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        sGeoPoint in(clarke.get());
        in.longitude = points[i][0] * deg;
        in.latitude = points[i][1] * deg;
        sGeoPoint out(nullptr);
        shift->ShiftGeographic(in, out);
        // 1e-5 m is about 1e-10 degrees.
        const double dLon = (out.longitude / deg - cct[i].at(0)) * 111320.0 * std::cos(in.latitude);
        const double dLat = (out.latitude / deg - cct[i].at(1)) * 111320.0;
        // Failures are counted, so a broken shift gives one message and not one for each of the
        // thousand points. The longitude difference was scaled by the cosine of the latitude, as
        // meridians draw together towards the poles.
        failed += std::abs(dLon) > 1e-5 || std::abs(dLat) > 1e-5;
    }
    EXPECT_EQ(failed, 0);
}
