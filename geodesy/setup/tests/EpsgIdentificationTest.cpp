/*
 * Checks how an epsg_dataset turns WKT, names and codes into EPSG codes, and how it writes a
 * catalogue of itself or is rebuilt from SQL scripts. Identification and name tests query the
 * dataset behind shared_dataset(), so their expected codes are real EPSG entries. Tests that need
 * a known link structure or nearly empty tables write a small SQLite file into a Scratch folder
 * and open their own epsg_dataset on it. The rebuild test runs the sqlite3 program to dump tables,
 * feeds the dumps to rebuild() and compares the result with the source. A dataset made with an
 * empty path stands for one that has no file.
 */
#include "geodesy/setup/tests/EpsgTestSupport.h"
#include "geodesy/setup/crs_identification.h"

#include "geodesy/wkt/wkt_object.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace Kve::geo2;
using Kve::geo2::wkt::wkt_object;
namespace fs = std::filesystem;
using Kve::geo2::epsg_test::shared_dataset;
using Kve::geo2::epsg_test::Scratch;

namespace
{


/// "<code>\t<text>" lines from GDAL's and PROJ's WKT1 output, authorities stripped.
std::vector<std::pair<epsg_code, std::string>> identify_texts()
{
    // If the file cannot be opened the loop never runs and the list stays empty; the size check in
    // the test that calls this turns that into a failure.
    std::vector<std::pair<epsg_code, std::string>> texts;
    std::ifstream in(KVE_TEST_DATA_DIR "/identify_wkt1.txt");
    std::string line;
    while (std::getline(in, line))
    {
        // For a line starting "4326" and a tab, tab is 4: characters 0 to 3 become the code and
        // the text starts at 5. std::stoll throws when a line does not begin with a number, so the
        // data file can hold no headings or blank lines.
        const std::size_t tab = line.find('\t');
        texts.emplace_back(std::stoll(line.substr(0, tab)), line.substr(tab + 1));
    }
    return texts;
}


/// A dataset file made of the statements.
void make_dataset(const fs::path& path, const std::string& statements)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // sqlite3_exec leaves this null on success. On failure it points to a message that SQLite
    // allocated, which the caller has to release with sqlite3_free; passing null there does
    // nothing.
    char* error = nullptr;
    sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &error);
    // A non-fatal check, so the message is still freed and the connection still closed when a
    // statement fails.
    EXPECT_EQ(error, nullptr) << error;
    sqlite3_free(error);
    sqlite3_close(db);
}

// The tests insert rows without naming columns, so each VALUES list must give these eleven values
// in this order. Adding or moving a column here means changing those lists too.
const char* const crs_table_sql =
    "CREATE TABLE epsg_coordinatereferencesystem (coord_ref_sys_code INTEGER PRIMARY KEY, "
    "coord_ref_sys_name TEXT, area_of_use_code INTEGER, coord_ref_sys_kind TEXT, "
    "coord_sys_code INTEGER, datum_code INTEGER, source_geogcrs_code INTEGER, "
    "projection_conv_code INTEGER, cmpd_horizcrs_code INTEGER, cmpd_vertcrs_code INTEGER, "
    "deprecated SMALLINT);";

// Reads in binary mode so that comparisons see the exact bytes. A file that cannot be opened gives
// an empty string, not an error.
std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(EpsgCrsIdentification, WktFromGdalAndProjWithoutAuthorities)
{
    epsg_dataset& dataset = shared_dataset();
    ASSERT_TRUE(dataset.is_open());
    const auto texts = identify_texts();
    // Without this a missing or shortened data file would let the loop below pass after checking
    // little or nothing.
    ASSERT_GE(texts.size(), 40u);
    for (const auto& [code, text] : texts)
    {
        // Declared inside the loop so that no code found for one text can be mistaken for a result
        // of the next.
        crs_identification found;
        EXPECT_TRUE(dataset.identify_crs(text, found)) << code << ": " << text;
        EXPECT_EQ(found.best_code(), code) << text;
        epsg_code identified = 0;
        const bool identified_any = dataset.identify_wkt(text, identified);
        // The return value and the output code have to agree: true goes with a nonzero code, false
        // with an output still 0.
        EXPECT_EQ(identified_any, identified != 0);
        EXPECT_EQ(identified, code);
    }
}

TEST(EpsgCrsIdentification, PartsFlagsAndRefusals)
{
    epsg_dataset& dataset = shared_dataset();
    // One result object is reused for all the calls below, so each call also has to replace what
    // the previous text left in it.
    crs_identification found;
    // An authority is taken as it stands; the units and area follow.
    ASSERT_TRUE(dataset.identify_crs(
        R"(PROJCS["x",GEOGCS["y",DATUM["z",SPHEROID["s",6378137,298.257223563]],UNIT["degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],UNIT["metre",1],AUTHORITY["EPSG","32631"]])",
        found));
    // The names x, y, z and s identify nothing, so 32631 can come only from the AUTHORITY node.
    EXPECT_EQ(found.projected_crs, 32631);
    EXPECT_EQ(found.geographic_crs, 4326);
    EXPECT_EQ(found.projection_method, 9807);
    EXPECT_EQ(found.linear_unit, 9001);
    // The expected area is asked from the dataset instead of being written as a number, so the
    // test holds whichever area code the dataset gives 32631.
    EXPECT_EQ(found.area_code, dataset.crs_area_code(32631));
    EXPECT_EQ(found.horizontal_code(), 32631);

    // A datum known only by its ESRI short name is expanded and found.
    ASSERT_TRUE(dataset.identify_crs(
        R"(GEOGCS["Nowhere",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137,298.257223563]],PRIMEM["Greenwich",0],UNIT["Degree",0.0174532925199433]])",
        found));
    // The CRS name "Nowhere" is no help, so the path runs through the datum: "D_WGS_1984" is
    // expanded, found as 6326, and leads to 4326.
    EXPECT_EQ(found.geographic_crs, 4326);
    EXPECT_EQ(found.geodetic_datum_code, 6326);

    // A lone VERT_CS is not complete; its datum and the down axis choose the depth CRS.
    EXPECT_FALSE(dataset.identify_crs(
        R"(VERT_CS["my depth",VERT_DATUM["North American Vertical Datum 1988",2005],UNIT["metre",1],AXIS["Depth",down]])",
        found));
    // The call returned false, yet the fields it could work out are filled. Callers can use a
    // partial result, but must not take false to mean that nothing was found.
    EXPECT_EQ(found.vertical_datum_code, 5103);
    EXPECT_EQ(found.vertical_crs, dataset.vertical_crs_for_datum(5103, "DOWN", 9001));
    // Needed beside the comparison above, which would also hold if both lookups had failed with 0.
    EXPECT_NE(found.vertical_crs, 0);
    EXPECT_TRUE(found.vertical_identified);

    // A compound known by name gives its members; complete needs the VERT_CS of the text.
    ASSERT_TRUE(dataset.identify_crs(
        R"(COMPD_CS["Amersfoort / RD New + NAP height",PROJCS["x",GEOGCS["Amersfoort"]],VERT_CS["y"]])",
        found));
    // Only the outer name is known; the members are called "x" and "y". So 28992 and 5709 are read
    // from the dataset's entry for 7415, not from the nested nodes.
    EXPECT_EQ(found.compound_crs, 7415);
    EXPECT_EQ(found.projected_crs, 28992);
    EXPECT_EQ(found.vertical_crs, 5709);
    EXPECT_FALSE(dataset.identify_crs(
        R"(COMPD_CS["Amersfoort / RD New + NAP height",PROJCS["x",GEOGCS["Amersfoort"]]])",
        found));
    // Same compound name, but with no VERT_CS in the text the vertical part does not count as
    // identified, and that makes the whole call answer false.
    EXPECT_FALSE(found.vertical_identified);

    EXPECT_FALSE(dataset.identify_crs(
        R"(FITTED_CS["f",PARAM_MT["Affine"],GEOGCS["WGS 84",AUTHORITY["EPSG","4326"]]])", found));
    // A fitted system is never reported as identified here, but the flag is set and the base
    // system inside it is still read.
    EXPECT_TRUE(found.fitted);
    EXPECT_EQ(found.geographic_crs, 4326);
    EXPECT_FALSE(dataset.identify_crs("not wkt", found));
    // The previous text had set geographic_crs to 4326; text that is not WKT must leave no such
    // code behind.
    EXPECT_EQ(found.best_code(), 0);
    EXPECT_FALSE(dataset.identify_crs("GEOGCS[\"open", found));
}

TEST(EpsgCrsLookups, CodesByNameZoneKindAndDatum)
{
    epsg_dataset& dataset = shared_dataset();
    EXPECT_EQ(dataset.find_crs_code("WGS 84"), 4326);
    EXPECT_EQ(dataset.find_crs_code("WGS 84 / UTM zone 31N"), 32631);
    EXPECT_EQ(dataset.find_crs_code("no such system"), 0);
    // The arguments are the zone, the geographic CRS code, the projection's short name and a unit.
    // Zone and projection match in either letter case, as the next call shows.
    EXPECT_EQ(dataset.find_zoned_projected_crs("31n", 4326, "utm", ""), 32631);
    // 32631 is in metres (9001), so a unit that does not fit does not prevent the match when the
    // zone and base CRS do.
    EXPECT_EQ(dataset.find_zoned_projected_crs("31N", 4326, "UTM", "us-ft"), 32631);
    EXPECT_EQ(dataset.find_zoned_projected_crs("31n", 999999, "utm", ""), 0);
    EXPECT_EQ(dataset.find_named_projected_crs("UTM zone 31N", 4326, "", ""), 32631);
    EXPECT_TRUE(dataset.is_geographic_crs(4326));
    EXPECT_FALSE(dataset.is_geographic_crs(32631));
    EXPECT_TRUE(dataset.is_projected_crs(32631));
    EXPECT_EQ(dataset.crs_kind(32631), "projected");
    // An unknown code gives an empty kind, and code 0 gives area 0; neither lookup raises an
    // error.
    EXPECT_EQ(dataset.crs_kind(1), "");
    EXPECT_EQ(dataset.crs_area_code(0), 0);
    EXPECT_NE(dataset.crs_area_code(4326), 0);
    EXPECT_EQ(dataset.crs_datum_code(4326), 6326);
    // A projected CRS answers with the datum of its base, so 32631 gives the same 6326 as 4326.
    // The compound 7405 answers with its horizontal datum, 6277, not its vertical one.
    EXPECT_EQ(dataset.crs_datum_code(32631), 6326);
    EXPECT_EQ(dataset.crs_datum_code(7405), 6277);
    EXPECT_EQ(dataset.geographic_crs_of_datum(6258), 4258);
    EXPECT_EQ(dataset.find_vertical_crs(5103, 9001, 0, true), 5703);
    const wkt_object axes(R"(VERT_CS["v",AXIS["Depth",down]])");
    // The direction comes back in capitals whatever the case in the text: "down" becomes "DOWN".
    // This is the form vertical_crs_for_datum is given above. A null node gives an empty string.
    EXPECT_EQ(epsg_dataset::axis_orientation(&axes), "DOWN");
    EXPECT_EQ(epsg_dataset::axis_orientation(nullptr), "");
}

TEST(EpsgProjectionMethods, MethodsOfNamesAndParameters)
{
    // The vectors are compared element by element, so the order of the codes is part of the
    // expectation: "Mercator" must list 9805 before 9804 and 1044. A longer name must not be cut
    // to a shorter one, so the Belgian Lambert gives 9803 and not 9802, and an unknown Lambert
    // name gives no codes.
    const std::vector<std::pair<std::string, std::vector<epsg_code>>> cases = {
        {"Transverse_Mercator", {9807, 9824}},
        {"Transverse Mercator (South Orientated)", {9808}},
        {"Gauss_Kruger", {9807, 9824}},
        {"Mercator_1SP", {9804, 1024}},
        {"Mercator_2SP", {9805}},
        {"Mercator", {9805, 9804, 1044}},
        {"Popular Visualisation Pseudo Mercator", {1024, 1026}},
        {"Hotine_Oblique_Mercator", {9812, 9813, 9814, 9815}},
        {"Lambert_Conformal_Conic_2SP_Belgium", {9803}},
        {"Lambert_Conformal_Conic_2SP", {9802}},
        {"Lambert_Azimuthal_Equal_Area", {9820, 1027}},
        {"Lambert_Something", {}},
        {"Polar_Stereographic", {9810, 9829, 9830}},
        {"Oblique_Stereographic", {9809}},
        {"New_Zealand_Map_Grid", {9811}},
        {"Cassini_Soldner", {9806}},
        {"Albers_Conic_Equal_Area", {9822}},
        {"Cylindrical_Equal_Area", {1028, 9842}},
    };
    epsg_dataset& dataset = shared_dataset();
    for (const auto& [name, codes] : cases)
        EXPECT_EQ(dataset.projection_method_codes(name), codes) << name;

    // "whatever" is no projection name, so the method has to come from the AUTHORITY node, 9807.
    const wkt_object projcs(
        R"(PROJCS["p",PROJECTION["whatever",AUTHORITY["EPSG","9807"]],PARAMETER["latitude_of_origin",0],PARAMETER["central_meridian",3],PARAMETER["scale_factor",0.9996],PARAMETER["false_easting",500000],PARAMETER["false_northing",0]])");
    epsg_code method = 0;
    std::map<epsg_code, double> values;
    ASSERT_TRUE(dataset.projection_parameters(&projcs, method, values));
    EXPECT_EQ(method, 9807);
    // Each WKT name is turned into the parameter code for that method: latitude_of_origin 0
    // becomes 8801, central_meridian 3 becomes 8802, scale_factor 0.9996 becomes 8805, and the
    // false easting and northing become 8806 and 8807.
    EXPECT_EQ(values, (std::map<epsg_code, double>{
                          {8801, 0}, {8802, 3}, {8805, 0.9996}, {8806, 500000}, {8807, 0}}));
    // An empty report means that every parameter is present and within its range.
    EXPECT_EQ(dataset.check_parameter_ranges(9807, values, 1), "");
    // Three changes at once: the scale factor 2.0 is too large, the false easting 8806 is missing,
    // and the central meridian becomes 200. The first two must appear in one report, while a
    // meridian of 200 is still accepted.
    values[8805] = 2.0;
    values[8802] = 200.0;
    values.erase(8806);
    const std::string report = dataset.check_parameter_ranges(9807, values, 1);
    EXPECT_NE(report.find("scale_factor is above the maximum normals. "), std::string::npos)
        << report;
    EXPECT_NE(report.find(" parameter is missing. "), std::string::npos) << report;
    EXPECT_EQ(report.find("central_meridian"), std::string::npos) << report;

    // The projection name is known here but its parameter is not, and that alone makes
    // projection_parameters answer false.
    const wkt_object unknown(
        R"(PROJCS["p",PROJECTION["Transverse_Mercator"],PARAMETER["no_such_parameter",1]])");
    EXPECT_FALSE(dataset.projection_parameters(&unknown, method, values));
    std::vector<epsg_code> codes;
    EXPECT_TRUE(dataset.method_parameter_codes(9807, codes));
    // The same five parameters that the PROJCS above supplied.
    EXPECT_EQ(codes.size(), 5u);
    EXPECT_EQ(epsg_dataset::node_epsg_code(nullptr), 0);
}

TEST(EpsgCrsNavigation, LinksBetweenKindsAndConversions)
{
    Scratch scratch;
    const fs::path path = scratch.path() / "links.db";
    // 4326 on 4979 on 4978, as the published dataset links them.
    make_dataset(path, std::string(crs_table_sql) +
                           "INSERT INTO epsg_coordinatereferencesystem VALUES "
                           "(4978,'WGS 84',1262,'geocentric',6500,6326,NULL,NULL,NULL,NULL,0),"
                           "(4979,'WGS 84',1262,'geographic 3D',6423,NULL,4978,NULL,NULL,NULL,0),"
                           "(4326,'WGS 84',1262,'geographic 2D',6422,NULL,4979,NULL,NULL,NULL,0),"
                           "(32631,'WGS 84 / UTM zone 31N',2060,'projected',4400,NULL,4326,"
                           "16031,NULL,NULL,0);");
    // Opened only after make_dataset has closed its own connection, so the rows are already in the
    // file.
    epsg_dataset dataset(path.string());
    std::vector<epsg_dataset::crs_link> links;
    EXPECT_EQ(dataset.geocentric_crs_code(4326, "geographic 2D", links), 4978);
    // The walk goes from 4326 to 4979 to 4978, yet it is recorded as one link from start to end,
    // not as two steps.
    EXPECT_EQ(links, (std::vector<epsg_dataset::crs_link>{{4326, 4978}}));
    links.clear();
    EXPECT_EQ(dataset.geocentric_crs_code(4979, "geographic 3D", links), 4978);
    // 4979 is one step from 4978 and that step adds no link. The list was cleared first because
    // the earlier pair would otherwise still be in it.
    EXPECT_TRUE(links.empty());
    EXPECT_EQ(dataset.geocentric_crs_code(32631, "projected", links), 4978);
    // The projected CRS is first replaced by its base 4326, so the link begins there and not at
    // 32631.
    EXPECT_EQ(links, (std::vector<epsg_dataset::crs_link>{{4326, 4978}}));
    // The kind passed in decides, not the row's own kind: 4326 led to 4978 as "geographic 2D", but
    // a system declared geocentric has nothing to be converted to and gives 0.
    EXPECT_EQ(dataset.geocentric_crs_code(4326, "Geocentric", links), 0);
    links.clear();
    // This goes against the direction of the stored links: 4979 names 4978 as its source, so it
    // has to be found by searching for the row that refers to 4978.
    EXPECT_EQ(dataset.geographic_3d_crs_code(4978, "geocentric", links), 4979);
    EXPECT_EQ(dataset.geographic_3d_crs_code(4326, "geographic 2D", links), 4979);
    EXPECT_EQ(links, (std::vector<epsg_dataset::crs_link>{{4326, 4979}}));
    // Two steps against the stored direction, 4978 to 4979 to 4326; the next call needs just the
    // second.
    EXPECT_EQ(dataset.geographic_2d_crs_code(4978, "geocentric"), 4326);
    EXPECT_EQ(dataset.geographic_2d_crs_code(4979, "geographic 3D"), 4326);
    EXPECT_TRUE(dataset.geocentric_transformation_chain(4326, 32631, 0, links).empty());
    // links still held the pair 4326 and 4979 before the call, so this also shows that
    // geocentric_transformation_chain empties the list it is given.
    EXPECT_TRUE(links.empty());

    epsg_dataset& full = shared_dataset();
    EXPECT_EQ(full.projection_conversion_code(32631), 16031);
    // A geographic CRS has no map projection, so 0 is the normal answer here.
    EXPECT_EQ(full.projection_conversion_code(4326), 0);
}

TEST(EpsgNameRecognition, VerticalNames)
{
    epsg_dataset& dataset = shared_dataset();
    // Words after the main name matter: "NAVD88 height" is 5703 but "NAVD88 depth (ftUS)" is 6358.
    // An empty name gives 0.
    const std::vector<std::pair<std::string, epsg_code>> crs_cases = {
        {"EGM2008 height", 3855},
        {"EGM96 geoid height", 5773},
        {"ODN Orkney height", 5740},
        {"ODN (Offshore)", 7707},
        {"Ordnance Datum Newlyn", 5701},
        {"NAVD88 depth (ftUS)", 6358},
        {"NAVD88 height", 5703},
        {"RH2000 height", 5613},
        {"NAP height", 5709},
        {"Nivellement General de la France - Lallemand", 5719},
        {"DHHN92 height", 5783},
        {"", 0},
    };
    for (const auto& [name, code] : crs_cases)
        EXPECT_EQ(dataset.vertical_crs_code_from_name(name), code) << name;
    // The order of the words counts, so the swapped form of "NAP height" must not give the same
    // CRS.
    EXPECT_NE(dataset.vertical_crs_code_from_name("height nap"), 5709);

    // These are datum codes, a separate number space: 1027 is a datum here and a projection method
    // in the method tests, and the Lallemand name gives datum 5118 but CRS 5719. In the French
    // name the literals are split after each escape because a following "f" or "a" would be read
    // as another hexadecimal digit.
    const std::vector<std::pair<std::string, epsg_code>> datum_cases = {
        {"EGM96 geoid", 5171},
        {"EGM2008 geoid", 1027},
        {"NZVD2016 height", 1169},
        {"Lough Foyle", 5131},
        {"Dansk Normal Nul", 5132},
        {"DVR90", 5206},
        {"N60 height", 5116},
        {"Nivellement General de la France - Lallemand", 5118},
        {"Normaal Amsterdams Peil", 5109},
        // The accented letters of a name read in another code page.
        {"R\xEF\xBF\xBD" "f\xEF\xBF\xBD" "rence des altitudes fran\xEF\xBF\xBD" "aises", 5119},
        {"", 0},
    };
    for (const auto& [name, code] : datum_cases)
        EXPECT_EQ(dataset.vertical_datum_code_from_name(name), code) << name;
}

TEST(EpsgNameRecognition, DatumNameExpansion)
{
    // The comparison is exact, so the double blank in "System  1984" and the blanks at the end of
    // two names are part of the result. A name with no expansion, such as "NAD27 Michigan", stays
    // unchanged.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ED50", "European Datum 1950"},
        {"D_WGS_1984", "World Geodetic System  1984"},
        {"NAD83", "North American Datum 1983"},
        {"NAD83_CSRS", "NAD83 Canadian Spatial Reference System "},
        {"NAD_1983_HARN", "NAD83 High Accuracy Reference Network "},
        {"NAD27 Michigan", "NAD27 Michigan"},
        {"ETRS89", "European Terrestrial Reference System 1989"},
        {"", ""},
    };
    // No dataset file is needed: the expansion works from the name alone.
    epsg_dataset offline("");
    // The pair is copied, not bound by reference, because expand_datum_name rewrites its argument
    // in place and the cases are const. The input is kept aside for the failure message.
    for (auto [name, expanded] : cases)
    {
        const std::string original = name;
        offline.expand_datum_name(name);
        EXPECT_EQ(name, expanded) << original;
    }
}

TEST(EpsgCatalogueExport, GroupsSectionsVersionAndUnwritablePaths)
{
    // The group is normally the country, cut before " - " or " (". Texas keeps its state but loses
    // what follows, while "USA - lower 48" falls back to "USA".
    const std::vector<std::pair<std::string, std::string>> groups = {
        {"USA - Texas", "USA - Texas"},
        {"USA - Texas - SPCS - central", "USA - Texas"},
        {"USA - lower 48", "USA"},
        {"Australia - Queensland", "Australia"},
        {"Germany (Bavaria)", "Germany"},
        {"World", "World"},
    };
    for (const auto& [area, group] : groups)
        EXPECT_EQ(catalogue_group_name(area), group) << area;

    Scratch scratch;
    epsg_dataset& dataset = shared_dataset();
    const fs::path catalogue = scratch.path() / "catalogue.txt";
    ASSERT_TRUE(dataset.export_crs_catalogue(catalogue.string()));
    const std::string text = read_file(catalogue);
    // rfind with position 0 can match only at the start, so this tests that the text begins with
    // the header and the first section.
    EXPECT_EQ(text.rfind("<Plimo Coordinate System File Version - Version 2.0>\n"
                         "<dir=\"Geographic Coordinate Systems\">\n",
                         0),
              0u);
    EXPECT_NE(text.find("\t<dir=\"USA - Texas\">\n"), std::string::npos);
    // Nesting is shown by tabs, one for a group and two for an entry. In the name "WGS 84 / UTM
    // zone 31N" the blanks and the slash between them shrink to a single underscore.
    EXPECT_NE(text.find("\t\tPROJCS[\"WGS_84_UTM_zone_31N\",AUTHORITY[\"EPSG\",\"32631\"]]\n"),
              std::string::npos);
    EXPECT_NE(text.find("<dir=\"Geographic 3D Coordinate Systems\">\n"), std::string::npos);
    // The closing tag and its newline are 7 characters, so this checks that the last section was
    // closed and nothing was written after it.
    EXPECT_EQ(text.substr(text.size() - 7), "</dir>\n");

    // An unwritable path keeps the good file and answers false.
    const fs::path blocked = scratch.path() / "no-folder" / "catalogue.txt";
    EXPECT_FALSE(dataset.export_crs_catalogue(blocked.string()));
    EXPECT_EQ(dataset.last_error(), "FILE_ERROR");
    EXPECT_FALSE(fs::exists(blocked));

    // A marker value, so that the closed dataset further down can be seen to leave the description
    // alone and report version 0.0.
    std::string description = "untouched";
    const double version = dataset.dataset_version(description);
    EXPECT_GT(version, 0.0);
    EXPECT_EQ(description.rfind("EPSG Geodetic Database v", 0), 0u) << description;
    EXPECT_NE(description.find(", Release Date: "), std::string::npos);

    epsg_dataset closed("");
    description = "untouched";
    EXPECT_EQ(closed.dataset_version(description), 0.0);
    EXPECT_EQ(description, "untouched");
    EXPECT_FALSE(closed.export_crs_catalogue(catalogue.string()));
}

TEST(EpsgCatalogueExport, EmptyDatasetAndVersionNumbers)
{
    Scratch scratch;
    const fs::path path = scratch.path() / "empty.db";
    // The tables exist but hold no CRS rows, so the export has to succeed with nothing to list.
    make_dataset(path, std::string(crs_table_sql) +
                           "CREATE TABLE epsg_area (area_code INTEGER, area_name TEXT);"
                           "CREATE TABLE epsg_versionhistory (version_history_code INTEGER, "
                           "version_date TEXT, version_number TEXT);"
                           "INSERT INTO epsg_versionhistory VALUES (1,'2019-01-01','9.1'),"
                           "(2,'2020-03-14','9.8.6');");
    epsg_dataset dataset(path.string());
    const fs::path catalogue = scratch.path() / "catalogue.txt";
    ASSERT_TRUE(dataset.export_crs_catalogue(catalogue.string()));
    std::string expected = "<Plimo Coordinate System File Version - Version 2.0>\n";
    // Sections are written in this fixed order even when empty, each with its opening and closing
    // line.
    for (const char* title : {"Geographic", "Projected", "Compound", "Vertical", "Geographic 3D"})
        expected += std::string("<dir=\"") + title + " Coordinate Systems\">\n</dir>\n";
    EXPECT_EQ(read_file(catalogue), expected);
    std::string description;
    // The version comes from the later of the two history rows. As a number, "9.8.6" is read up to
    // its second dot and gives 9.8; the description keeps the full text.
    EXPECT_DOUBLE_EQ(dataset.dataset_version(description), 9.8);
    EXPECT_EQ(description, "EPSG Geodetic Database v9.8.6, Release Date: 2020-03-14");
}

namespace
{

/// The output of the sqlite3 program's command on the database.
std::string sqlite3_output(const fs::path& database, const std::string& command)
{
    // Both parts are put in single quotes for the shell, so neither the path nor the command may
    // contain a single quote.
    const std::string line = "sqlite3 '" + database.string() + "' '" + command + "'";
    // pclose is the deleter, so the process is waited for on return. If popen fails the pointer is
    // null, the loop does not run, and the result is empty.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(line.c_str(), "r"), pclose);
    std::string out;
    char buffer[65536];
    // fgets returns at most 65535 characters at a time; a longer line arrives in pieces that the
    // appends join again.
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()))
        out += buffer;
    return out;
}

} // namespace

TEST(EpsgCatalogueExport, RebuildFromScriptsGivesTheSameDataset)
{
    // The generated dataset's tables but the three largest, whose rows
    // would only make the run longer.
    Scratch scratch;
    const std::string tables_kept =
        "epsg_area epsg_datum epsg_coordinatesystem epsg_ellipsoid epsg_primemeridian "
        "epsg_coordoperationmethod epsg_unitofmeasure epsg_coordoperationparam "
        "epsg_versionhistory epsg_coordoperationparamusage";
    const fs::path generated = scratch.path() / "generated.db";
    const std::string copy = "sqlite3 '" + std::string(KVE_EPSG_DATASET) + "' '.dump " +
                             tables_kept + "' | sqlite3 '" + generated.string() + "'";
    // The shell reports the status of the last program in the pipe, which is the sqlite3 that
    // writes generated.db.
    ASSERT_EQ(std::system(copy.c_str()), 0);
    const fs::path tables = scratch.path() / "tables.sql";
    const fs::path rows = scratch.path() / "rows.sql";
    // The temporary streams close at the end of their statements, so both scripts are completely
    // written before rebuild() reads them.
    std::ofstream(tables) << sqlite3_output(generated, ".schema");
    // A data-only dump has no transaction of its own. With this one SQLite commits once instead of
    // after each row.
    std::ofstream(rows) << "BEGIN TRANSACTION;\n"
                        << sqlite3_output(generated, ".dump --data-only") << "COMMIT;\n";
    const fs::path rebuilt = scratch.path() / "EPSGGeodeticDataset.db";
    {
        // The target already exists and is no database, so rebuild() has to replace it rather than
        // open and extend it.
        std::ofstream(rebuilt) << "old";
    }
    epsg_dataset dataset(rebuilt.string());
    ASSERT_TRUE(dataset.rebuild(tables.string(), rows.string())) << dataset.last_error();
    // A successful rebuild leaves the object closed, so the new file has to be opened again before
    // it is queried.
    EXPECT_FALSE(dataset.is_open());
    // The script runner restores the dash of one area name the EPSG scripts lack.
    std::string rows_dump = sqlite3_output(generated, ".dump --data-only");
    // Guards the comparison: two empty dumps would also be equal.
    ASSERT_GT(rows_dump.size(), 100000u);
    // "Colombia region" is 15 characters long. The replacement does not contain the searched text,
    // so continuing from the same position cannot find it again and the loop ends.
    for (std::size_t at = rows_dump.find("Colombia region"); at != std::string::npos;
         at = rows_dump.find("Colombia region", at))
        rows_dump.replace(at, 15, "Colombia - region");
    const std::string rebuilt_dump = sqlite3_output(rebuilt, ".dump --data-only");
    // Both ends are passed, so dumps of different length are compared without running past the
    // shorter one. The iterators mark the first difference, and the message prints at most 200
    // characters from each side.
    const auto difference =
        std::mismatch(rows_dump.begin(), rows_dump.end(), rebuilt_dump.begin(), rebuilt_dump.end());
    EXPECT_TRUE(rebuilt_dump == rows_dump)
        << "first difference: "
        << std::string(difference.first, rows_dump.end()).substr(0, 200) << " / "
        << std::string(difference.second, rebuilt_dump.end()).substr(0, 200);
    // The script runner joins a statement's lines with blanks.
    const auto collapsed = [](std::string text) {
        // Newlines become blanks first and runs of blanks are then reduced to one, so "a,"
        // followed by a newline and two blanks before "b" becomes "a, b". Both schemas go through
        // this, leaving only real differences.
        for (char& c : text)
            if (c == '\n')
                c = ' ';
        std::string out;
        for (const char c : text)
            if (!(c == ' ' && !out.empty() && out.back() == ' '))
                out += c;
        return out;
    };
    EXPECT_EQ(collapsed(sqlite3_output(rebuilt, ".schema")),
              collapsed(sqlite3_output(generated, ".schema")));

    // A failing row script leaves the rebuilt file as it was.
    const std::string before = read_file(rebuilt);
    // Appended after the COMMIT, so the good rows have already been committed when this statement
    // fails. A rollback alone could not keep the old file's bytes unchanged.
    std::ofstream(rows, std::ios::app) << "INSERT INTO no_such_table VALUES (1);\n";
    EXPECT_FALSE(dataset.rebuild(tables.string(), rows.string()));
    EXPECT_EQ(read_file(rebuilt), before);
}
