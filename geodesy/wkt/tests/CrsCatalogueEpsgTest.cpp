// The catalogue's WKT work against PROJ: texts projinfo writes identify as
// projinfo itself identifies them; geocentric and WKT2 texts normalise to
// the catalogue's WKT1 systems.

#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/crs_catalogue.h"
#include "geodesy/wkt/wkt_object.h"
#include "geodesy/wkt/wkt_text_utilities.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <unistd.h>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;
namespace fs = std::filesystem;

namespace
{

epsg_dataset& dataset()
{
    static epsg_dataset shared(KVE_EPSG_DATASET);
    return shared;
}

std::string run(const std::string& command)
{
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string all;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get()))
        all.append(buffer, n);
    while (!all.empty() && (all.back() == '\n' || all.back() == '\r'))
        all.pop_back();
    return all;
}

std::string shell_quoted(const std::string& text)
{
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

class CatalogueFolder
{
public:
    CatalogueFolder()
        : path(fs::temp_directory_path() / ("kve_catalogue_epsg_" + std::to_string(::getpid())))
    {
        fs::create_directories(path);
    }
    ~CatalogueFolder() { fs::remove_all(path); }
    /// A catalogue whose user file exists (so that the common list is seeded).
    std::unique_ptr<crs_catalogue> open() const
    {
        std::ofstream(path / "user.dat") << "<Plimo Coordinate System File Version - Version 1.000000>\n";
        auto catalogue = std::make_unique<crs_catalogue>(dataset(), "", (path / "user.dat").string(),
                                                         (path / "export.dat").string());
        catalogue->load_user_file();
        return catalogue;
    }
    fs::path path;
};

} // namespace

TEST(CrsCatalogueEpsg, ProjinfoTextsIdentifyAsProjinfoSays)
{
    if (run("command -v projinfo").empty())
        GTEST_SKIP() << "projinfo is not installed";
    const std::regex full_match(R"(EPSG:(\d+): 100 %)");
    std::int32_t compared = 0;
    for (const int code : {4326, 4258, 4230, 4277, 32631, 32760, 2154, 27700, 25832, 3035, 28992})
    {
        wkt_object tree(run("projinfo -q --single-line -o WKT1_GDAL EPSG:" + std::to_string(code)));
        ASSERT_FALSE(tree.children().empty()) << code;
        // Without its own code the text has to be recognised by its content.
        remove_epsg_authority(tree);
        const std::string text = tree.write(false);
        std::smatch match;
        const std::string identified =
            run("projinfo -o WKT1_GDAL --identify " + shell_quoted(text) + " 2>/dev/null");
        if (!std::regex_search(identified, match, full_match))
            continue;
        EXPECT_EQ(identified_code_of_text(dataset(), text), std::stoi(match[1])) << text;
        ++compared;
    }
    EXPECT_GE(compared, 8);
}

TEST(CrsCatalogueEpsg, GeocentricAndWkt2TextsNormalise)
{
    const CatalogueFolder folder;
    auto catalogue = folder.open();

    std::string out;
    EXPECT_FALSE(catalogue->geocentric_to_geographic("GEOGCS[\"x\"]", out));
    const std::string geocentric =
        "GEOCCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563]],"
        "PRIMEM[\"Greenwich\",0],UNIT[\"metre\",1],AXIS[\"Geocentric X\",OTHER],"
        "AXIS[\"Geocentric Y\",OTHER],AXIS[\"Geocentric Z\",NORTH],AUTHORITY[\"EPSG\",\"4978\"]]";
    ASSERT_TRUE(catalogue->geocentric_to_geographic(geocentric, out));
    const wkt_object tree(out);
    const wkt_object& geographic = tree.children().front();
    EXPECT_EQ(geographic.keyword(), "GEOGCS");
    std::vector<std::string> keywords;
    for (const wkt_object& child : geographic.children())
        keywords.push_back(child.keyword());
    EXPECT_EQ(keywords, (std::vector<std::string>{"DATUM", "PRIMEM", "AUTHORITY", "AXIS", "AXIS", "UNIT"}))
        << out;
    EXPECT_EQ(geographic.find_child("UNIT")->name(), "degree") << out;

    // WKT2 2015 writes geographic systems as GEODCRS (2019: GEOGCRS, not a root here).
    const std::tuple<const char*, int, int> wkt2_cases[] = {{"WKT2_2019", 32631, 32631},
                                                            {"WKT2_2015", 4258, 4258}};
    for (const auto& [format, given, expected] : wkt2_cases)
    {
        wkt_object wkt2(run(std::string("projinfo -q --single-line -o ") + format + " EPSG:" +
                            std::to_string(given)));
        if (wkt2.children().empty())
            GTEST_SKIP() << "projinfo is not installed";
        ASSERT_TRUE(catalogue->convert_from_wkt2(wkt2)) << given;
        EXPECT_EQ(wkt2.write(false), catalogue->wkt_by_code(expected)) << given;
    }
    // Without an ID the name finds the system.
    wkt_object named("PROJCRS[\"WGS 84 / UTM zone 31N\",BASEGEOGCRS[\"WGS 84\"]]");
    ASSERT_TRUE(catalogue->convert_from_wkt2(named));
    EXPECT_EQ(named.write(false), catalogue->wkt_by_code(32631));
    wkt_object unknown("PROJCRS[\"Nowhere grid\",BASEGEOGCRS[\"x\"]]");
    EXPECT_FALSE(catalogue->convert_from_wkt2(unknown));
    wkt_object wkt1("GEOGCS[\"x\"]");
    EXPECT_FALSE(catalogue->convert_from_wkt2(wkt1));
}

TEST(CrsCatalogueEpsg, UnitsAndLinearUnitCopy)
{
    EXPECT_NE(wkt_of_unit(dataset(), 9001).find("UNIT["), std::string::npos);
    EXPECT_EQ(wkt_of_unit(dataset(), 1), "");
    std::string target = "PROJCS[\"p\",GEOGCS[\"g\",UNIT[\"degree\",0.0174532925199433]],"
                         "UNIT[\"metre\",1,AUTHORITY[\"EPSG\",\"9001\"]]]";
    copy_linear_unit(target, "PROJCS[\"q\",UNIT[\"US survey foot\",0.304800609601219,"
                             "AUTHORITY[\"EPSG\",\"9003\"]]]");
    const wkt_object unit(horizontal_unit_text(target));
    ASSERT_FALSE(unit.children().empty()) << target;
    EXPECT_EQ(unit.first_child()->name(), "US survey foot");
    EXPECT_NEAR(unit.first_child()->attribute_as_double(1), 0.304800609601219, 1e-12);
    EXPECT_EQ(epsg_authority_code(*unit.first_child()), 9003);
    copy_linear_unit(target, "PROJCS[\"q\",UNIT[\"metre\",1]]");
    EXPECT_EQ(horizontal_unit_text(target), "UNIT[\"metre\",1]");
}

TEST(CrsCatalogueEpsg, MatchingGeographicSystem)
{
    std::string notes;
    const std::string wgs84 = dataset().crs_to_wkt(4326, 0, 0, notes);
    const std::string utm = dataset().crs_to_wkt(32631, 0, 0, notes);
    const std::string ed50 = dataset().crs_to_wkt(23031, 0, 0, notes);
    const std::string found = find_matching_geogcs(dataset(), wgs84, ed50 + "," + utm);
    EXPECT_EQ(epsg_authority_code(*wkt_object(found).first_child()), 4326) << found;
    // Without its authority the system is identified by its content.
    wkt_object bare(wgs84);
    remove_authorities(bare);
    EXPECT_FALSE(find_matching_geogcs(dataset(), bare.write(false), utm).empty());
    EXPECT_EQ(find_matching_geogcs(dataset(), wgs84, ed50), "");
    EXPECT_EQ(find_matching_geogcs(dataset(), utm, utm), "");
    EXPECT_EQ(find_matching_geogcs(dataset(), "", utm), "");
}
