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

// Opened on first use and then shared by the tests of this program, so a setting changed on it in
// one test would still hold in the next.
epsg_dataset& dataset()
{
    static epsg_dataset shared(KVE_EPSG_DATASET);
    return shared;
}

// Returns what the command writes to standard output. The exit status is not looked at, so a
// program that is not installed gives an empty string, and that is what the callers test for.
std::string run(const std::string& command)
{
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string all;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get()))
        all.append(buffer, n);
    // Trailing line ends go, so that output of nothing but a line end also counts as empty.
    while (!all.empty() && (all.back() == '\n' || all.back() == '\r'))
        all.pop_back();
    return all;
}

// WKT is full of double quotes and brackets, which the shell would interpret. Inside single quotes
// just the single quote itself needs care: it closes the string, adds an escaped quote and opens
// the string again, so a'b becomes 'a'\''b'.
std::string shell_quoted(const std::string& text)
{
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Owns a temporary folder for the user and export files and deletes it at the end of its scope.
// The path depends on the process id alone, so two objects alive at once would share one folder,
// and the first to go would delete the files of the other. Declare it before the catalogue, so
// that it is destroyed after it.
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
        // The stream is a temporary and closes at the end of this statement, so the header is on
        // disk before the catalogue reads it. Any user file already in the folder is overwritten.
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
    // Captures the code of a match that projinfo rates at 100 %. regex_search stops at the first
    // one, so later candidates are ignored.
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
        // Without a full match from projinfo there is nothing to compare with. Such systems are
        // passed over, and the count at the end limits how many may be.
        if (!std::regex_search(identified, match, full_match))
            continue;
        // The expected code is the one projinfo names for the stripped text, not the code the text
        // was made from.
        EXPECT_EQ(identified_code_of_text(dataset(), text), std::stoi(match[1])) << text;
        ++compared;
    }
    // Eleven codes are tried, so at most three may go uncompared. Without this limit the test
    // would pass even if projinfo identified nothing.
    EXPECT_GE(compared, 8);
}

TEST(CrsCatalogueEpsg, GeocentricAndWkt2TextsNormalise)
{
    const CatalogueFolder folder;
    auto catalogue = folder.open();

    std::string out;
    // A text that is already geographic is refused, so false means that there was nothing to
    // convert.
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
    // The order is part of the result: UNIT comes last, after AUTHORITY and the axes. Two axes
    // stand in place of the three geocentric ones, and the unit changes from metre to degree.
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
        // An empty tree means that projinfo gave no text. GTEST_SKIP returns from the whole test,
        // so the name look-ups below are left out as well, while the geocentric checks above have
        // already run.
        if (wkt2.children().empty())
            GTEST_SKIP() << "projinfo is not installed";
        ASSERT_TRUE(catalogue->convert_from_wkt2(wkt2)) << given;
        // The tree is converted in place and must then match the catalogue's own text for the
        // code, character by character.
        EXPECT_EQ(wkt2.write(false), catalogue->wkt_by_code(expected)) << given;
    }
    // Without an ID the name finds the system.
    wkt_object named("PROJCRS[\"WGS 84 / UTM zone 31N\",BASEGEOGCRS[\"WGS 84\"]]");
    ASSERT_TRUE(catalogue->convert_from_wkt2(named));
    EXPECT_EQ(named.write(false), catalogue->wkt_by_code(32631));
    // Neither an unknown name without an ID nor a root that is WKT1 already can be converted, and
    // both give false.
    wkt_object unknown("PROJCRS[\"Nowhere grid\",BASEGEOGCRS[\"x\"]]");
    EXPECT_FALSE(catalogue->convert_from_wkt2(unknown));
    wkt_object wkt1("GEOGCS[\"x\"]");
    EXPECT_FALSE(catalogue->convert_from_wkt2(wkt1));
}

TEST(CrsCatalogueEpsg, UnitsAndLinearUnitCopy)
{
    EXPECT_NE(wkt_of_unit(dataset(), 9001).find("UNIT["), std::string::npos);
    // A code that is no unit gives an empty string, not an error.
    EXPECT_EQ(wkt_of_unit(dataset(), 1), "");
    std::string target = "PROJCS[\"p\",GEOGCS[\"g\",UNIT[\"degree\",0.0174532925199433]],"
                         "UNIT[\"metre\",1,AUTHORITY[\"EPSG\",\"9001\"]]]";
    // The target holds two units, and the degree of its GEOGCS comes first in the text. The one to
    // be replaced is the linear unit directly below PROJCS, which is also the one
    // horizontal_unit_text returns.
    copy_linear_unit(target, "PROJCS[\"q\",UNIT[\"US survey foot\",0.304800609601219,"
                             "AUTHORITY[\"EPSG\",\"9003\"]]]");
    const wkt_object unit(horizontal_unit_text(target));
    ASSERT_FALSE(unit.children().empty()) << target;
    EXPECT_EQ(unit.first_child()->name(), "US survey foot");
    EXPECT_NEAR(unit.first_child()->attribute_as_double(1), 0.304800609601219, 1e-12);
    EXPECT_EQ(epsg_authority_code(*unit.first_child()), 9003);
    // The node is replaced as a whole: the new unit has no AUTHORITY, so code 9003 from the copy
    // before must not stay behind.
    copy_linear_unit(target, "PROJCS[\"q\",UNIT[\"metre\",1]]");
    EXPECT_EQ(horizontal_unit_text(target), "UNIT[\"metre\",1]");
}

TEST(CrsCatalogueEpsg, MatchingGeographicSystem)
{
    std::string notes;
    const std::string wgs84 = dataset().crs_to_wkt(4326, 0, 0, notes);
    const std::string utm = dataset().crs_to_wkt(32631, 0, 0, notes);
    const std::string ed50 = dataset().crs_to_wkt(23031, 0, 0, notes);
    // The candidates are joined into one text with commas. The first lies on another datum, so the
    // match has to come from the second, whose base system carries code 4326.
    const std::string found = find_matching_geogcs(dataset(), wgs84, ed50 + "," + utm);
    EXPECT_EQ(epsg_authority_code(*wkt_object(found).first_child()), 4326) << found;
    // Without its authority the system is identified by its content.
    wkt_object bare(wgs84);
    remove_authorities(bare);
    EXPECT_FALSE(find_matching_geogcs(dataset(), bare.write(false), utm).empty());
    // With just the ED50 system on offer nothing matches. The first argument must be a geographic
    // system: a projected one gives an empty result even when the same text is searched, and so
    // does an empty one.
    EXPECT_EQ(find_matching_geogcs(dataset(), wgs84, ed50), "");
    EXPECT_EQ(find_matching_geogcs(dataset(), utm, utm), "");
    EXPECT_EQ(find_matching_geogcs(dataset(), "", utm), "");
}

namespace
{

/// A transverse Mercator system on WGS 84 that the dataset does not know.
std::string unknown_projected_text(const std::string& name)
{
    // The base system and the units carry EPSG codes, but the PROJCS itself has none, so it can be
    // recognised by its content alone. The unusual central meridian, scale and false easting keep
    // it from matching a known system. The name goes in unescaped and must not contain a double
    // quote.
    return "PROJCS[\"" + name +
           "\",GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563,"
           "AUTHORITY[\"EPSG\",\"7030\"]],AUTHORITY[\"EPSG\",\"6326\"]],PRIMEM[\"Greenwich\",0,"
           "AUTHORITY[\"EPSG\",\"8901\"]],UNIT[\"degree\",0.0174532925199433,AUTHORITY[\"EPSG\",\"9122\"]],"
           "AUTHORITY[\"EPSG\",\"4326\"]],PROJECTION[\"Transverse_Mercator\"],"
           "PARAMETER[\"latitude_of_origin\",0],PARAMETER[\"central_meridian\",4.123],"
           "PARAMETER[\"scale_factor\",0.9997],PARAMETER[\"false_easting\",123456],"
           "PARAMETER[\"false_northing\",0],UNIT[\"metre\",1,AUTHORITY[\"EPSG\",\"9001\"]],"
           "AXIS[\"Easting\",EAST],AXIS[\"Northing\",NORTH]]";
}

std::string file_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(CrsCatalogueEpsg, AddFromWktFindsKnownSystems)
{
    const CatalogueFolder folder;
    auto catalogue = folder.open();
    // Taken before the first add and compared at the end, to show that none of the texts below was
    // filed as a user system.
    const std::int32_t users = catalogue->user_system_count();
    std::string notes;
    const std::string utm = dataset().crs_to_wkt(32631, 0, 0, notes);
    ASSERT_FALSE(utm.empty());
    const std::string indented = indented_wkt(utm);

    // Known systems come back as the catalogue's own text, the layout of the
    // given text does not matter, and nothing is added.
    EXPECT_EQ(catalogue->add_from_wkt(indented, true, false), catalogue->wkt_by_code(32631));
    EXPECT_EQ(catalogue->add_from_wkt(utm, true, false), catalogue->wkt_by_code(32631));
    // The verbatim flag makes no difference for a known system: the catalogue's text still wins
    // over the given one.
    EXPECT_EQ(catalogue->add_from_wkt(utm, true, true), catalogue->wkt_by_code(32631));
    // A result given back is taken as it stands.
    EXPECT_EQ(catalogue->add_from_wkt(catalogue->wkt_by_code(32631), true, false),
              catalogue->wkt_by_code(32631));

    // A geocentric system files as its geographic one.
    const std::string geocentric =
        "GEOCCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563]],"
        "PRIMEM[\"Greenwich\",0],UNIT[\"metre\",1],AXIS[\"Geocentric X\",OTHER],"
        "AXIS[\"Geocentric Y\",OTHER],AXIS[\"Geocentric Z\",NORTH]]";
    // This text has no AUTHORITY, so code 4326 has to be found from the datum and ellipsoid.
    EXPECT_EQ(catalogue->add_from_wkt(geocentric, true, false), catalogue->wkt_by_code(4326));

    // WKT2 roots file as the catalogue's WKT1 system.
    const std::string wkt2 = run("projinfo -q --single-line -o WKT2_2015 EPSG:32631");
    // Without projinfo this step is left out and the rest of the test still counts.
    if (!wkt2.empty())
    {
        EXPECT_EQ(catalogue->add_from_wkt(wkt2, true, false), catalogue->wkt_by_code(32631));
    }
    EXPECT_EQ(catalogue->user_system_count(), users);
}

TEST(CrsCatalogueEpsg, AddFromWktFilesNewSystemsOnce)
{
    // Declared outside the inner block, so that the user file outlives the first catalogue and can
    // be read by the second.
    const CatalogueFolder folder;
    const std::string text = unknown_projected_text("Harbour grid");
    std::string filed;
    {
        auto catalogue = folder.open();
        const std::int32_t users = catalogue->user_system_count();
        filed = catalogue->add_from_wkt(text, true, false);
        ASSERT_FALSE(filed.empty()) << catalogue->last_message();
        EXPECT_EQ(catalogue->user_system_count(), users + 1);
        EXPECT_EQ(crs_catalogue::top_name_of_text(filed), "Harbour grid");
        // add_from_wkt writes the user file itself; no save is called before this check.
        EXPECT_NE(file_text(folder.path / "user.dat").find("Harbour grid"), std::string::npos);
        // Again, also written in another layout: the same text, no second entry.
        EXPECT_EQ(catalogue->add_from_wkt(text, true, false), filed);
        EXPECT_EQ(catalogue->add_from_wkt(indented_wkt(text), true, false), filed);
        EXPECT_EQ(catalogue->user_system_count(), users + 1);

        // Another system under a name in use gets a unique name.
        std::string other = unknown_projected_text("Harbour grid");
        // Changes just the false easting, from 123456 to 654321. The name stays the same, so the
        // two systems differ in content alone.
        other.replace(other.find("123456"), 6, "654321");
        const std::string renamed = catalogue->add_from_wkt(other, true, false);
        ASSERT_FALSE(renamed.empty()) << catalogue->last_message();
        EXPECT_NE(crs_catalogue::top_name_of_text(renamed), "Harbour grid");
        EXPECT_EQ(catalogue->user_system_count(), users + 2);
    }
    // A fresh catalogue reads the user file and finds the system there.
    auto catalogue = std::make_unique<crs_catalogue>(dataset(), "", (folder.path / "user.dat").string(),
                                                     (folder.path / "export.dat").string());
    ASSERT_EQ(catalogue->load_user_file(), 0);
    const std::int32_t users = catalogue->user_system_count();
    // The text read back from the file must equal the one returned when it was filed, or the
    // system would be added a second time.
    EXPECT_EQ(catalogue->add_from_wkt(text, true, false), filed);
    EXPECT_EQ(catalogue->user_system_count(), users);
}

TEST(CrsCatalogueEpsg, AddFromWktRefusesBadTexts)
{
    const CatalogueFolder folder;
    auto catalogue = folder.open();
    const std::int32_t users = catalogue->user_system_count();
    EXPECT_EQ(catalogue->add_from_wkt("", true, false), "");
    EXPECT_EQ(catalogue->add_from_wkt("  \n ", true, false), "");
    for (const bool verbatim : {false, true})
    {
        // The brackets balance, so the text parses; it is refused for what it lacks, as it has
        // neither a base system nor a projection.
        EXPECT_EQ(catalogue->add_from_wkt("PROJCS[\"broken\",UNIT[\"metre\",1]]", true, verbatim), "");
        // rfind from position 0 tests for a prefix: the result is 0 if the message starts with
        // this sentence, whatever details follow.
        EXPECT_EQ(catalogue->last_message().rfind("Could not add Coordinate Reference System. It may be "
                                                  "an invalid WKT string. ",
                                                  0),
                  0u)
            << catalogue->last_message();
    }
    EXPECT_EQ(catalogue->user_system_count(), users);

    // Verbatim files the text unchanged; a trivial name takes the normal way.
    const std::string text = unknown_projected_text("Dock grid");
    const std::string filed = catalogue->add_from_wkt(text, false, true);
    EXPECT_EQ(crs_catalogue::top_name_of_text(filed), "Dock grid");
    EXPECT_EQ(catalogue->user_system_count(), users + 1);
    // Mercator is a trivial name, which does not stop the system from being filed even when
    // verbatim is asked for.
    const std::string trivial = catalogue->add_from_wkt(unknown_projected_text("Mercator"), false, true);
    EXPECT_FALSE(trivial.empty()) << catalogue->last_message();
    EXPECT_EQ(catalogue->user_system_count(), users + 2);
}

TEST(CrsCatalogueEpsg, TransformationQuestions)
{
    std::string notes;
    const auto text = [&](epsg_code code) { return dataset().crs_to_wkt(code, 0, 0, notes); };
    const auto compound = [&](epsg_code horizontal, epsg_code vertical) {
        // The compound gets no AUTHORITY of its own, so its parts have to be judged by themselves.
        return "COMPD_CS[\"c\"," + text(horizontal) + "," + text(vertical) + "]";
    };
    const std::string broken = "PROJCS[\"broken\"";
    struct question
    {
        std::string source, target;
        bool use_horizontal_codes;
        bool needs;
        double ratio;
    };
    // The fourth pair uses the same UTM zone on two datums and still needs a transformation. A
    // text with an open bracket on either side asks for none and leaves the ratio at 1.
    const question questions[] = {
        {text(4326), text(4326), false, false, 1.0},
        {text(32631), text(32631), false, false, 1.0},
        {text(4326), text(32631), false, true, 1.0},
        {text(23031), text(32631), false, true, 1.0},
        {broken, text(4326), false, false, 1.0},
        {text(4326), broken, true, false, 1.0},
    };
    for (const question& q : questions)
    {
        EXPECT_EQ(needs_transformation(dataset(), nullptr, q.source, q.target, q.use_horizontal_codes),
                  q.needs)
            << q.source << " -> " << q.target;
        EXPECT_NEAR(vertical_unit_ratio(dataset(), nullptr, q.source, q.target), q.ratio, 1e-12)
            << q.source << " -> " << q.target;
    }
    // Metres to US survey feet on one vertical datum.
    EXPECT_NEAR(vertical_unit_ratio(dataset(), nullptr, compound(4269, 5703), compound(4269, 6360)),
                0.3048006096012192, 1e-12);
    EXPECT_NEAR(vertical_unit_ratio(dataset(), nullptr, compound(4269, 6360), compound(4269, 5703)),
                1 / 0.3048006096012192, 1e-12);
}
