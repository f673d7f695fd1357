/*
 * Checks what epsg_dataset builds from its rows: WKT text, projection parameters, area overlaps,
 * lookups of systems by their parts and vertical offsets. Most tests use the one reader from
 * shared_dataset(), so a setting changed on it must be put back before the next test. Where the
 * dataset lacks suitable rows, a test copies the file to a temporary folder, inserts its own with
 * plain SQLite, closes that handle and opens a separate reader on the copy.
 */
#include "geodesy/setup/tests/EpsgTestSupport.h"
#include "geodesy/setup/epsg_dataset.h"

#include "geodesy/wkt/wkt_object.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <unistd.h>

using namespace Kve::geo2;
using Kve::geo2::wkt::wkt_object;
namespace fs = std::filesystem;
using Kve::geo2::epsg_test::shared_dataset;

namespace
{


} // namespace

// The third argument of crs_to_wkt() picks the name form: 0 keeps the stored name of a 2D system
// and 1 writes underscores. Unknown codes give empty text without a message.
TEST(EpsgCrsTexts, NameFormsKindsAndUnknownCodes)
{
    epsg_dataset& reader = shared_dataset();
    std::string messages;
    const std::string wgs84 = reader.crs_to_wkt(4326, 0, 0, messages);
    // rfind() with position 0 tests for a prefix. The comparison stops at the opening of UNIT, so
    // the digits of the degree factor are left out.
    EXPECT_EQ(wgs84.rfind("GEOGCS[\"WGS 84\",DATUM[\"World_Geodetic_System_1984_ensemble\",SPHEROID["
                          "\"WGS 84\",6378137,298.257223563,AUTHORITY[\"EPSG\",\"7030\"]],"
                          "AUTHORITY[\"EPSG\",\"6326\"]],PRIMEM[\"Greenwich\",0,AUTHORITY["
                          "\"EPSG\",\"8901\"]],UNIT[",
                          0),
              0u)
        << wgs84;
    EXPECT_EQ(wgs84.find("AXIS"), std::string::npos);
    // The last 26 characters are exactly this text. Its final bracket closes GEOGCS, which proves
    // that the authority is the last entry of the system and not of an inner node.
    EXPECT_EQ(wgs84.substr(wgs84.size() - 26), ",AUTHORITY[\"EPSG\",\"4326\"]]");
    EXPECT_EQ(reader.crs_to_wkt(4326, 0, 1, messages).rfind("GEOGCS[\"WGS_84\",", 0), 0u);
    EXPECT_EQ(reader.crs_to_wkt(999999, 0, 0, messages), "");
    EXPECT_EQ(messages, "");

    // Geographic 3D: a normalised name, the axes the coordinate system lists, degrees.
    const std::string three_d = reader.crs_to_wkt(4979, 0, 0, messages);
    EXPECT_NE(three_d.find("GEOGCS[\"WGS_84\","), std::string::npos) << three_d;
    // Only the first word of an axis name is written, so "ellipsoidal height" appears as
    // "ellipsoidal".
    EXPECT_NE(three_d.find("AXIS[\"latitude\",NORTH],AXIS[\"longitude\",EAST],AXIS["
                           "\"ellipsoidal\",UP],UNIT[\"degree\""),
              std::string::npos)
        << three_d;

    // Vertical: the two words of the axis name pair with the one orientation.
    const std::string vertical = reader.crs_to_wkt(5714, 0, 0, messages);
    EXPECT_NE(vertical.find("VERT_DATUM[\"Mean_Sea_Level\",2005,AUTHORITY[\"EPSG\",\"5100\"]],"
                            "AXIS[\"gravity-related\",UP],UNIT[\"meter\",1,"),
              std::string::npos)
        << vertical;

    // Projected, with the projection word of each name form.
    const std::string utm = reader.crs_to_wkt(32631, 0, 0, messages);
    // Parameters come out in alphabetical order, and this check depends on it. The central
    // meridian of zone 31 is 31 * 6 - 183 = 3 degrees.
    EXPECT_NE(utm.find("PROJECTION[\"Transverse Mercator\",AUTHORITY[\"EPSG\",\"9807\"]],"
                       "PARAMETER[\"central_meridian\",3],PARAMETER[\"false_easting\",500000],"
                       "PARAMETER[\"false_northing\",0],PARAMETER[\"latitude_of_origin\",0],"
                       "PARAMETER[\"scale_factor\",0.9996],UNIT[\"meter\",1"),
              std::string::npos)
        << utm;
    EXPECT_NE(reader.crs_to_wkt(32631, 0, 1, messages).find("PROJECTION[\"Transverse_Mercator\""),
              std::string::npos);
    EXPECT_EQ(messages, "");

    // Naming mode 1 prefixes every kind of name.
    reader.set_naming_mode(1);
    const std::string prefixed = reader.crs_to_wkt(32631, 0, 1, messages);
    // Set back right after the one call and before the checks, because the reader is shared and a
    // leftover mode would prefix names in later tests.
    reader.set_naming_mode(0);
    EXPECT_EQ(prefixed.rfind("PROJCS[\"PP_WGS_84_UTM_zone_31N\",GEOGCS[\"PG_WGS_84\",DATUM["
                             "\"PD_World_Geodetic_System_1984_ensemble\"",
                             0),
              0u)
        << prefixed;
}

// Axes and unit are read out of the coordinate system's descriptive name, so its wording is
// effectively an input format.
TEST(EpsgCrsTexts, AxesUnitsAndQuoting)
{
    const epsg_dataset& reader = shared_dataset();
    struct row
    {
        const char* name;
        const char* axes;
        epsg_code unit;
    };
    // Axis names pair with orientations by position. Without an "Orientations" part no axes are
    // written, yet the unit is still found. Unit spellings such as "m", "metre" and "ftUS" are
    // understood, but the mixed list "degree, degree, metre" is no single unit and gives 0.
    const row table[] = {
        {"Ellipsoidal 2D CS. Axes: latitude, longitude. Orientations: north, east. UoM: degree.",
         "AXIS[\"latitude\",NORTH],AXIS[\"longitude\",EAST],", 9102},
        {"Vertical CS. Axis: gravity-related height (H). Orientation: up. UoM: m.",
         "AXIS[\"gravity-related\",UP],", 9001},
        {"Vertical CS. Axis: depth (D). Orientation: down. UoM: metre.", "AXIS[\"depth\",DOWN],",
         9001},
        {"Cartesian 2D CS. Axes: easting, northing (E,N). Orientations: east, north. UoM: ftUS.",
         "AXIS[\"easting\",EAST],AXIS[\"northing\",NORTH],", 9003},
        {"Cartesian 2D CS. Axes: easting, northing (X,Y). UoM: US survey foot.", "", 9003},
        {"Ellipsoidal 3D CS. Axes: latitude, longitude, ellipsoidal height. Orientations: "
         "north, east, up. UoM: degree, degree, metre.",
         "AXIS[\"latitude\",NORTH],AXIS[\"longitude\",EAST],AXIS[\"ellipsoidal\",UP],", 0},
        {"", "", 0},
    };
    for (const row& r : table)
    {
        std::string messages;
        // Starts at a value no row expects, so a 0 in the result shows that the function wrote it.
        epsg_code unit = -1;
        EXPECT_EQ(reader.axes_to_wkt(r.name, unit, messages), r.axes) << r.name;
        EXPECT_EQ(unit, r.unit) << r.name;
    }
    std::string messages;
    EXPECT_EQ(reader.uom_to_wkt(123, messages), "");
    // The message ends in a blank, which lets several of them be strung together in one text.
    EXPECT_EQ(messages, "Could not find units code. ");
    EXPECT_EQ(epsg_dataset::quote("a b"), "\"a b\"");
    EXPECT_EQ(epsg_dataset::quote_format("x"), "\"x\"");
    EXPECT_EQ(epsg_dataset::authority_text(4326), "AUTHORITY[\"EPSG\",\"4326\"]");
}

TEST(EpsgProjectionParameters, ConversionTablesAndAdjustments)
{
    epsg_dataset& reader = shared_dataset();
    // UNIT travels in the same map as the parameters, but its value is a unit code and not a
    // measure.
    EXPECT_EQ(reader.conversion_parameters(16031),
              (parameter_map{{"UNIT", 9001},
                             {"central_meridian", 3},
                             {"false_easting", 500000},
                             {"false_northing", 0},
                             {"latitude_of_origin", 0},
                             {"scale_factor", 0.9996}}));
    // Belgian Lambert 2008 keeps its angles in sexagesimal DMS (9110).
    const parameter_map belgium = reader.conversion_parameters(3811);
    // The packed form puts minutes and seconds into the decimals: 50.4752134 means 50 degrees 47
    // minutes 52.134 seconds, or about 50.797815 degrees. Likewise 49.50 means 49 degrees 50
    // minutes and not 49.5 degrees.
    EXPECT_NEAR(belgium.at("latitude_of_origin"), 50 + 47 / 60.0 + 52.134 / 3600, 1e-12);
    EXPECT_NEAR(belgium.at("standard_parallel_1"), 49 + 50 / 60.0, 1e-12);
    EXPECT_NEAR(belgium.at("standard_parallel_2"), 51 + 10 / 60.0, 1e-12);

    struct row
    {
        std::vector<epsg_code> methods;
        parameter_map in;
        parameter_map out;
    };
    // For 9802 the parallels are put in rising order. For 9804 a lone zero parallel is dropped and
    // four zero parameters are filled in, whereas a map that already has a false easting stays as
    // it is. For 9820 the origin names become centre names. An azimuth is copied to
    // rectified_grid_angle when that is absent, and a given angle of 40 is kept.
    const row table[] = {
        {{9802},
         {{"standard_parallel_1", 60}, {"standard_parallel_2", 30}},
         {{"standard_parallel_1", 30}, {"standard_parallel_2", 60}}},
        {{9804},
         {{"standard_parallel_1", 0}, {"UNIT", 9001}},
         {{"UNIT", 9001},
          {"central_meridian", 0},
          {"false_easting", 0},
          {"false_northing", 0},
          {"latitude_of_origin", 0}}},
        {{9804},
         {{"false_easting", 500000}, {"UNIT", 9001}},
         {{"false_easting", 500000}, {"UNIT", 9001}}},
        {{9820},
         {{"central_meridian", 10}, {"latitude_of_origin", 52}},
         {{"latitude_of_center", 52}, {"longitude_of_center", 10}}},
        {{}, {{"azimuth", 45}}, {{"azimuth", 45}, {"rectified_grid_angle", 45}}},
        {{9812},
         {{"azimuth", 45}, {"rectified_grid_angle", 40}},
         {{"azimuth", 45}, {"rectified_grid_angle", 40}}},
    };
    for (const row& r : table)
    {
        // The adjustment works in place, so the row's input is copied first.
        parameter_map table_copy = r.in;
        epsg_dataset::adjust_projection_parameters(r.methods, table_copy);
        EXPECT_EQ(table_copy, r.out);
    }
    std::string name = "xy_plane_rotation";
    rename_rotation_parameter(name);
    EXPECT_EQ(name, "rectified_grid_angle");

    wkt_object node;
    // Without a node to write to the call is refused. With a node and a UNIT it adds PARAMETER
    // children, which the search below confirms.
    EXPECT_FALSE(reader.projcs_from_parameters({{"false_easting", 1}}, nullptr));
    EXPECT_TRUE(reader.projcs_from_parameters({{"false_easting", 1}, {"UNIT", 9001}}, &node));
    EXPECT_NE(node.find_with_name("PARAMETER", "false_easting"), nullptr) << node.write(false);
}

TEST(EpsgProjectionParameters, NamesAndMethodKeywords)
{
    // Several codes can share one WKT name. Codes without a name give an empty string, and a
    // negative code is not taken as its positive twin.
    const std::pair<epsg_code, const char*> names[] = {
        {8801, "latitude_of_origin"}, {8832, "standard_parallel_1"}, {1038, "scale_factor"},
        {8829, "longitude_of_origin"}, {8831, "zone_width"},         {8834, ""},
        {1037, ""},                   {-8801, ""}};
    for (const auto& [code, name] : names)
        EXPECT_EQ(wkt_parameter_name(code), name) << code;
    // The keyword depends on the method code alone; a method without one, such as 9601, gives an
    // empty string.
    const std::pair<epsg_code, const char*> methods[] = {
        {9606, "position_vector"}, {1032, "coordinate_frame"}, {9615, "ntv2"},
        {1063, "molodensky_badekas_position_vector"},          {9601, ""},
        {9660, "geographic_offset_3d"}};
    for (const auto& [code, name] : methods)
        EXPECT_EQ(transformation_method_keyword(code), name) << code;
}

// area_overlap(a, b) gives the part of a that b covers, so swapping the arguments changes the
// result.
TEST(EpsgAreas, OverlapAcrossTheAntimeridianAndAtEdges)
{
    const fs::path folder =
        fs::temp_directory_path() / ("kve_epsg_areas_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path copy = folder / "EPSGGeodeticDataset.db";
    // The rows below must not reach the real dataset, which other tests read, so they go into a
    // copy. Overwriting replaces a copy left by an earlier run.
    fs::copy_file(KVE_EPSG_DATASET, copy, fs::copy_options::overwrite_existing);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
        // Simple rectangles with easy numbers; the high codes keep clear of rows already in the
        // table.
        const char* rows =
            "INSERT INTO epsg_area (area_code,area_name,area_south_bound_lat,"
            "area_north_bound_lat,area_west_bound_lon,area_east_bound_lon) VALUES "
            "(900001,'west of the antimeridian',0,10,-175,-165),"
            "(900002,'across the antimeridian',0,10,170,-160),"
            "(900003,'left',0,10,0,10),(900004,'right',0,10,10,20),"
            "(900005,'wide',0,10,0,20);";
        ASSERT_EQ(sqlite3_exec(db, rows, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    {
        epsg_dataset reader(copy.string());
        // With 360 added, the first area spans 185 to 195 and the second 170 to 200. The first
        // lies wholly inside, giving 1, while the other way round 10 of 30 degrees are covered,
        // giving 1/3.
        EXPECT_DOUBLE_EQ(reader.area_overlap(900001, 900002), 1.0);
        EXPECT_DOUBLE_EQ(reader.area_overlap(900002, 900001), 1.0 / 3);
        // Areas that only touch at longitude 10 share no surface.
        EXPECT_DOUBLE_EQ(reader.area_overlap(900003, 900004), 0.0);
        EXPECT_DOUBLE_EQ(reader.area_overlap(900005, 900003), 0.5);
        // Code 0 stands for no restriction and counts as full cover on either side. An unknown
        // code counts as no cover at all.
        EXPECT_DOUBLE_EQ(reader.area_overlap(0, 900003), 1.0);
        EXPECT_DOUBLE_EQ(reader.area_overlap(900003, 0), 1.0);
        EXPECT_DOUBLE_EQ(reader.area_overlap(900003, 12345678), 0.0);
        double longitude = 0;
        double latitude = 0;
        ASSERT_TRUE(reader.area_centre(900002, longitude, latitude));
        // The centre of 170 to 200 is 185, which is returned in the usual range as -175.
        EXPECT_DOUBLE_EQ(longitude, -175.0);
        EXPECT_DOUBLE_EQ(latitude, 5.0);
        EXPECT_FALSE(reader.area_centre(12345678, longitude, latitude));
        reader.set_user_area(170, -170, 0, 10);
        // The user area runs from 170 to 190 after the shift, so it covers 185 to 190, half of the
        // 10 degrees of the first area.
        EXPECT_DOUBLE_EQ(reader.area_overlap(900001, epsg_dataset::user_area_code), 0.5);
        area_of_use<double> user;
        ASSERT_TRUE(reader.get_area(epsg_dataset::user_area_code, user));
        EXPECT_EQ(user.name(), "USER-DEFINED");
        EXPECT_DOUBLE_EQ(user.east(), 190.0);
        // A second call replaces the user area; with the old bounds the overlap with 0 to 10 would
        // be 0.
        reader.set_user_area(0, 10, 0, 10);
        EXPECT_DOUBLE_EQ(reader.area_overlap(900003, epsg_dataset::user_area_code), 1.0);
    }
    fs::remove_all(folder);
}

TEST(EpsgCrsLookups, CompoundProjectedAndVerticalByParts)
{
    epsg_dataset& reader = shared_dataset();
    // Finds the compound system whose horizontal and vertical parts are these two codes. Zeros
    // match nothing and give 0.
    EXPECT_EQ(reader.compound_crs_for(2393, 5717), 3901);
    EXPECT_EQ(reader.compound_crs_for(0, 0), 0);

    using pairs = std::vector<std::pair<epsg_code, epsg_code>>;
    // Each pair holds a projected system and the conversion it uses.
    EXPECT_EQ(reader.projected_crs_for_geographic(4277, {9807}), (pairs{{27700, 19916}}));
    // The methods are handled one by one and results are not merged, so a method listed twice
    // doubles the answer. Callers should pass each method once.
    EXPECT_EQ(reader.projected_crs_for_geographic(4277, {9807, 9807}),
              (pairs{{27700, 19916}, {27700, 19916}}));
    EXPECT_EQ(reader.projected_crs_for_geographic(4277, {}), pairs{});
    EXPECT_EQ(reader.projected_crs_for_geographic(4277, {9802}), pairs{});
    // 2036 is deprecated; WGS 84's UTM zones lie beyond 32767.
    for (const auto& [crs, conversion] : reader.projected_crs_for_geographic(4140, {9809}))
        EXPECT_NE(crs, 2036);
    for (const auto& [crs, conversion] : reader.projected_crs_for_geographic(4326, {9807}))
        EXPECT_LT(crs, 32767);

    struct row
    {
        const char* direction;
        epsg_code unit;
        epsg_code crs;
    };
    // Direction and unit must both fit. The direction is matched exactly, so "up" finds nothing,
    // and a unit that no system on this datum uses also gives 0.
    const row table[] = {{"UP", 9001, 5714}, {"DOWN", 9001, 5715}, {"UP", 9002, 8050},
                         {"DOWN", 9003, 8053}, {"up", 9001, 0},    {"UP", 9030, 0}};
    for (const row& r : table)
        EXPECT_EQ(reader.vertical_crs_for_datum(5100, r.direction, r.unit), r.crs)
            << r.direction << " " << r.unit;
}

TEST(EpsgFixtureRows, VerticalOffsetsAndHydrographicDatums)
{
    // The generated dataset has neither offset values nor datum scopes: a
    // copy gets a few rows of each.
    const fs::path folder =
        fs::temp_directory_path() / ("kve_epsg_offsets_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path copy = folder / "EPSGGeodeticDataset.db";
    fs::copy_file(KVE_EPSG_DATASET, copy, fs::copy_options::overwrite_existing);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
        // sqlite3_exec() runs the statements in order and stops at the first error, so the column
        // is added before the updates that fill it. Datums not updated have a null scope.
        const char* rows =
            "INSERT INTO epsg_coordoperation (coord_op_code,coord_op_name,coord_op_type,"
            "source_crs_code,target_crs_code,coord_op_accuracy,coord_op_method_code) VALUES "
            "(99101,'reverse','transformation',900102,900101,0.01,9616),"
            "(99102,'forward','transformation',900101,900102,0.5,9616),"
            "(99103,'feet','transformation',900103,900104,0,9616);"
            "INSERT INTO epsg_coordoperationparamvalue (coord_op_code,coord_op_method_code,"
            "parameter_code,parameter_value,uom_code) VALUES (99101,9616,8603,1.5,9001),"
            "(99102,9616,8603,7.0,9001),(99103,9616,8603,10.0,9002);"
            "ALTER TABLE epsg_datum ADD COLUMN datum_scope TEXT;"
            "UPDATE epsg_datum SET datum_scope='Hydrography. Charting.' WHERE datum_code=5100;"
            "UPDATE epsg_datum SET datum_scope='Hydrographic survey.' WHERE datum_code=5101;";
        ASSERT_EQ(sqlite3_exec(db, rows, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    {
        epsg_dataset reader(copy.string());
        epsg_code code = 0;
        double offset = 0;
        // The reverse row is the more accurate one: its code and value come negated.
        ASSERT_TRUE(reader.find_vertical_offset(900101, 900102, code, offset));
        EXPECT_EQ(code, -99101);
        EXPECT_DOUBLE_EQ(offset, -1.5);
        // The value is converted to metres by its unit: 10 feet times 0.3048 is 3.048.
        ASSERT_TRUE(reader.find_vertical_offset(900103, 900104, code, offset));
        EXPECT_EQ(code, 99103);
        EXPECT_DOUBLE_EQ(offset, 3.048);
        EXPECT_FALSE(reader.find_vertical_offset(900105, 900106, code, offset));
        // A failed search resets the code, which still held 99103 from the call before.
        EXPECT_EQ(code, 0);

        // The scope decides the datum type number: one containing "Hydrography" gives 2006.
        // "Hydrographic survey." does not match and keeps 2005, as does the null scope of 5102.
        EXPECT_NE(reader.vertical_datum_to_wkt(5100).find(",2006,"), std::string::npos)
            << reader.vertical_datum_to_wkt(5100);
        EXPECT_NE(reader.vertical_datum_to_wkt(5101).find(",2005,"), std::string::npos);
        EXPECT_NE(reader.vertical_datum_to_wkt(5102).find(",2005,"), std::string::npos);
        EXPECT_EQ(reader.vertical_datum_to_wkt(99999999), "");
    }
    // The inner block has closed the reader by now, so the copy is no longer open when its folder
    // is removed.
    fs::remove_all(folder);
}
