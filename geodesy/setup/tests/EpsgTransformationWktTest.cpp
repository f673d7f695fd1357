/*
 * Checks the WKT that epsg_dataset writes for transformations, mostly by prefixes, fragments and
 * the order of CRS codes in the text. One altered copy of the dataset is built for the suite and
 * reached through a static pointer. A negative operation code asks for the reversed direction, and
 * the form argument selects TRANSFORM (0), GEOGTRAN (1) or the text without its keyword (2).
 * Messages are appended to the caller's string, so a test must clear it or expect the earlier
 * messages in front.
 */
#include "geodesy/setup/epsg_dataset.h"

#include <gtest/gtest.h>

#include "EpsgTestSupport.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

using namespace Kve::geo2;
namespace fs = std::filesystem;

namespace
{

// Tells that the part occurs, not where or how often; tests that care about order or count compare
// find and rfind positions instead.
bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

bool listed(const std::vector<epsg_code>& list, epsg_code code)
{
    return std::find(list.begin(), list.end(), code) != list.end();
}

/// A copy of the generated dataset with transformation rows it lacks:
/// sexagesimal values, grid files the parameter table does not name.
class EpsgTransformationTexts : public ::testing::Test
{
protected:
    // Runs once before the tests of the suite, so they share one copy. The process id in the
    // folder name keeps two test processes from overwriting each other's database.
    static void SetUpTestSuite()
    {
        folder = fs::temp_directory_path() / ("kve_epsg_tfm_" + std::to_string(::getpid()));
        // The 992xx and 993xx operations exist in the copy alone, and the tests below depend on
        // their exact values. Parameters 99999 and 99998 deliberately get no row in the parameter
        // table, which leads to the "Parameter not found" message. OR IGNORE keeps a parameter
        // name that is already there. The UPDATE ties 4326 to 4979, the pair the geoid test needs
        // when it asks for a 2D source.
        const char* rows =
            "INSERT OR IGNORE INTO epsg_coordoperationparam VALUES (8601,'Latitude offset'),"
            "(8602,'Longitude offset');"
            "INSERT INTO epsg_coordoperation (coord_op_code,coord_op_name,coord_op_type,"
            "source_crs_code,target_crs_code,coord_op_accuracy,coord_op_method_code) VALUES "
            "(99201,'offsets in dms','transformation',4230,4326,NULL,9619),"
            "(99202,'grid by extension','transformation',4267,4269,1.5,9615);"
            "INSERT INTO epsg_coordoperationparamvalue (coord_op_code,coord_op_method_code,"
            "parameter_code,parameter_value,param_value_file_ref,uom_code) VALUES "
            "(99201,9619,8601,12.3030,NULL,9110),(99201,9619,8602,-0.0030,NULL,9110),"
            "(99202,9615,99999,NULL,'conus.gsb',NULL),(99202,9615,99998,NULL,'ALASKA.GSB',NULL);"
            // Heights and a time-dependent Helmert transformation.
            "INSERT OR IGNORE INTO epsg_coordoperationparam VALUES (8603,'Vertical Offset');"
            "UPDATE epsg_coordinatereferencesystem SET source_geogcrs_code=4979 "
            "WHERE coord_ref_sys_code=4326;"
            "INSERT INTO epsg_coordoperation (coord_op_code,coord_op_name,coord_op_type,"
            "source_crs_code,target_crs_code,coord_op_accuracy,coord_op_method_code) VALUES "
            "(99301,'geoid model','transformation',4979,5703,1,9665),"
            "(99302,'offset in feet','transformation',5703,5714,0.1,9616),"
            "(99303,'drifting','transformation',4936,4978,0.01,1053);"
            "INSERT INTO epsg_coordoperationparamvalue (coord_op_code,coord_op_method_code,"
            "parameter_code,parameter_value,param_value_file_ref,uom_code) VALUES "
            "(99301,9665,8666,NULL,'egm08.gtx',NULL),"
            "(99302,9616,8603,10,NULL,9002),"
            "(99303,1053,8605,0.5,NULL,9001),(99303,1053,1047,2000.0,NULL,1029),"
            "(99303,1053,1040,1.0,NULL,1027);";
        const fs::path copy = epsg_test::dataset_copy_with(folder, rows);
        ASSERT_FALSE(copy.empty());
        dataset = new epsg_dataset(copy.string());
    }
    static void TearDownTestSuite()
    {
        // The object built on the copy goes before the folder that holds the copy.
        delete dataset;
        dataset = nullptr;
        fs::remove_all(folder);
    }
    static inline fs::path folder;
    static inline epsg_dataset* dataset = nullptr;
};

} // namespace

TEST_F(EpsgTransformationTexts, HelmertForwardAndReversed)
{
    std::string messages;
    const std::string forward = dataset->transformation_to_wkt(1311, 0, messages, 0);
    // rfind with position 0 can match at index 0 alone, so this is a test for a prefix.
    ASSERT_EQ(forward.rfind("TRANSFORM[\"", 0), 0u) << forward;
    EXPECT_TRUE(contains(forward, "PARAM_MT[\"position_vector\","));
    EXPECT_TRUE(contains(forward, "PARAMETER[\"transformation_accuracy\",1],"
                                  "AUTHORITY[\"EPSG\",\"9606\"]],AUTHORITY[\"EPSG\",\"1311\"]]"))
        << forward;
    // Source (ED50, 4230) before target (WGS 84, 4326), and the other way round reversed.
    EXPECT_LT(forward.find("\"4230\""), forward.find("\"4326\""));
    const std::string reversed = dataset->transformation_to_wkt(-1311, 0, messages, 0);
    // The ends swap places in the text, while the authority code checked next stays positive.
    EXPECT_GT(reversed.find("\"4230\""), reversed.find("\"4326\""));
    EXPECT_TRUE(contains(reversed, "AUTHORITY[\"EPSG\",\"1311\"]]"));
    // The comma and bracket enclose the whole number: ",89.5]" cannot be satisfied by ",-89.5]". A
    // translation, the scale and a rotation are sampled here and below, so a reversal that skipped
    // one of these groups would show.
    EXPECT_TRUE(contains(forward, ",-89.5]") && contains(reversed, ",89.5]")) << reversed;
    EXPECT_TRUE(contains(forward, ",1.2]") && contains(reversed, ",-1.2]"));
    EXPECT_TRUE(contains(forward, ",-0.156]") && contains(reversed, ",0.156]"));
    // Reversing this method is done without a note, unlike the geoid model below, which reports
    // that it kept its order.
    EXPECT_EQ(messages, "");

    const std::string geogtran = dataset->transformation_to_wkt(1311, 1, messages, 0);
    EXPECT_EQ(geogtran.rfind("GEOGTRAN[", 0), 0u);
    EXPECT_TRUE(contains(geogtran, "METHOD[\"position_vector\"],"));
    // Form 1 names the method under METHOD and leaves the accuracy out.
    EXPECT_FALSE(contains(geogtran, "transformation_accuracy"));
    const std::string bare = dataset->transformation_to_wkt(1311, 2, messages, 0);
    // Form 2 starts directly at the bracket, so a caller can put its own keyword in front.
    EXPECT_EQ(bare.rfind("[\"", 0), 0u);
    EXPECT_FALSE(contains(bare, "PARAM_MT") || contains(bare, "METHOD"));
    EXPECT_TRUE(contains(bare, "AUTHORITY[\"EPSG\",\"1311\"]]"));
}

TEST_F(EpsgTransformationTexts, SexagesimalValuesGridFilesAndFailures)
{
    std::string messages;
    const std::string offsets = dataset->transformation_to_wkt(99201, 0, messages, 0);
    // Unit 9110 packs degrees, minutes and seconds into the digits: 12.3030 is 12° 30' 30", so 12
    // + 30/60 + 30/3600 = 12.5083333. Read as a plain decimal it would stay 12.303.
    EXPECT_TRUE(contains(offsets, ",12.5083333")) << offsets;
    // The row's accuracy is NULL, which is written as 0.
    EXPECT_TRUE(contains(offsets, "PARAMETER[\"transformation_accuracy\",0],")) << offsets;
    const std::string reversed = dataset->transformation_to_wkt(-99201, 0, messages, 0);
    EXPECT_TRUE(contains(reversed, ",-12.5083333")) << reversed;
    // The stored -0.0030 is minus 30 seconds, or -0.0083333 degrees, and reversing makes it
    // positive. With zero whole degrees the sign has to survive the unpacking by itself.
    EXPECT_TRUE(contains(reversed, ",0.0083333")) << reversed;
    EXPECT_EQ(messages, "");

    const std::string grid = dataset->transformation_to_wkt(99202, 0, messages, 0);
    EXPECT_TRUE(contains(
        grid, "PARAMETER[\"latitude_and_longitude_difference_file\",\"conus.gsb\"],"))
        << grid;
    // Form 0 carries one grid file under a fixed parameter name; the second file of the operation
    // is left out. Form 1, below, lists both, with the file name itself as the parameter name.
    EXPECT_FALSE(contains(grid, "ALASKA.GSB"));
    EXPECT_EQ(messages, "Parameter not found. ");
    // Without this the message from form 0 would still be in the string for later checks.
    messages.clear();
    const std::string geogtran = dataset->transformation_to_wkt(99202, 1, messages, 0);
    EXPECT_TRUE(contains(geogtran, "PARAMETER[\"conus.gsb\",0]")) << geogtran;
    EXPECT_TRUE(contains(geogtran, "PARAMETER[\"ALASKA.GSB\",0]"));

    // A conversion, an unknown code and code 0: nothing, and the message.
    messages.clear();
    EXPECT_EQ(dataset->transformation_to_wkt(16031, 0, messages, 0), "");
    EXPECT_EQ(dataset->transformation_to_wkt(0, 0, messages, 0), "");
    // Two failed calls leave the message twice, which shows that a call appends and does not
    // overwrite.
    EXPECT_EQ(messages, "No transform found. No transform found. ");
}

TEST_F(EpsgTransformationTexts, ListsDescriptionsAndNullTransformations)
{
    // The same pair is asked for in both orders: an operation stored as 4230 to 4326 is listed as
    // 1311 one way and as -1311 the other.
    const std::vector<epsg_code> forward = dataset->transformations_between(4230, 4326);
    const std::vector<epsg_code> backward = dataset->transformations_between(4326, 4230);
    EXPECT_TRUE(listed(forward, 1311));
    EXPECT_TRUE(listed(backward, -1311));
    // A grid is listed as stored, never negated.
    EXPECT_TRUE(listed(dataset->transformations_between(4267, 4269), 1313));
    EXPECT_FALSE(listed(dataset->transformations_between(4269, 4267), -1313));

    // The 7 is a marker. Its absence afterwards shows that the call replaces the contents of the
    // list and does not add to them.
    std::vector<epsg_code> others{7};
    std::vector<epsg_code> vertical{7};
    ASSERT_TRUE(dataset->transformation_codes_by_domain(others, vertical));
    EXPECT_TRUE(listed(others, 1311));
    EXPECT_FALSE(listed(others, 7));

    std::vector<epsg_code> integers;
    ASSERT_TRUE(dataset->select_integers("SELECT 3 UNION ALL SELECT 5;", integers));
    EXPECT_EQ(integers, (std::vector<epsg_code>{3, 5}));
    // The misspelt keyword makes SQLite reject the statement, and the call must report that by
    // returning false.
    EXPECT_FALSE(dataset->select_integers("SELEC 3;", integers));

    std::string title, accuracy, area, text, messages;
    epsg_code method = 0;
    ASSERT_TRUE(
        dataset->describe_transformation(-1311, title, accuracy, area, text, messages, method));
    // The title shows the code without its sign even though -1311 was asked for; the direction is
    // visible in the text, which must equal the one written for -1311.
    EXPECT_EQ(title.rfind("EPSG Code 1311 : ED50 to WGS 84 (18) : ", 0), 0u) << title;
    EXPECT_EQ(method, 9606);
    EXPECT_EQ(accuracy, "1");
    EXPECT_FALSE(area.empty());
    EXPECT_EQ(text, dataset->transformation_to_wkt(-1311, 0, messages, 0));
    EXPECT_FALSE(
        dataset->describe_transformation(99999999, title, accuracy, area, text, messages, method));

    // Equal ends need no transformation, so the text is empty.
    EXPECT_EQ(dataset->null_transformation_to_wkt(0, 4326, 4326, messages), "");
    // No stored operation is involved: the name is joined from the two CRS names, and the shifts
    // are zeros under method 9603.
    const std::string null = dataset->null_transformation_to_wkt(0, 4269, 4326, messages);
    EXPECT_EQ(null.rfind("TRANSFORM[\"NAD83_TO_WGS_84\",GEOGCS[", 0), 0u) << null;
    EXPECT_TRUE(contains(null, "PARAM_MT[geocentric_translation,PARAMETER[\"dx\",0],"
                               "PARAMETER[\"dy\",0],PARAMETER[\"dz\",0],PARAMETER["
                               "\"transformation_accuracy\",0],AUTHORITY[\"EPSG\",\"9603\"]]]"))
        << null;
    const std::string geogtran = dataset->null_transformation_to_wkt(1, 4269, 4326, messages);
    EXPECT_EQ(geogtran.rfind("GEOGTRAN[", 0), 0u);
    // The two closing brackets directly after the last zero show that form 1 adds neither an
    // accuracy nor an authority here.
    EXPECT_TRUE(contains(geogtran, "METHOD[\"Geocentric_Translation\"],PARAMETER["
                                   "\"X_Axis_Translation\",0],PARAMETER[\"Y_Axis_Translation\","
                                   "0],PARAMETER[\"Z_Axis_Translation\",0]]"));
    EXPECT_EQ(dataset->null_transformation_to_wkt(2, 4269, 4326, messages).rfind("[", 0), 0u);

    // The pair 4269 to 4326 is given apart from the empty list and comes out as a null
    // transformation, after a comma behind the leading GEOGCS.
    const std::string path =
        dataset->transformation_path_to_wkt(4230, 4326, {}, {{4269, 4326}}, messages);
    EXPECT_EQ(path.rfind("GEOGCS[", 0), 0u);
    EXPECT_TRUE(contains(path, ",TRANSFORM[\"NAD83_TO_WGS_84\""));
}

TEST_F(EpsgTransformationTexts, MethodTemplates)
{
    std::string messages;
    // The brackets in the name are structural characters in WKT; inside the quotes they must come
    // through unchanged.
    const std::string helmert =
        dataset->method_template_to_wkt("my [own] template", 0, 9606, 4230, 4326, messages);
    EXPECT_EQ(helmert.rfind("TRANSFORM[\"my [own] template\",GEOGCS[", 0), 0u) << helmert;
    EXPECT_TRUE(contains(helmert, "PARAM_MT[\"position_vector\","));
    // The comma at the end of the pattern requires something to follow each zero, so the seven
    // parameters must all stand before the accuracy.
    for (const char* parameter : {"dx", "dy", "dz", "ex", "ey", "ez", "ppm"})
        EXPECT_TRUE(contains(helmert, "PARAMETER[\"" + std::string(parameter) + "\",0],"))
            << parameter << " in " << helmert;
    EXPECT_TRUE(contains(helmert, "PARAMETER[\"transformation_accuracy\",0],"
                                  "AUTHORITY[\"EPSG\",\"9606\"]]]"));
    // First and last position agree, so the method's authority is written once; the check above
    // has already shown that it is present.
    EXPECT_EQ(helmert.find("AUTHORITY[\"EPSG\",\"9606\"]"),
              helmert.rfind("AUTHORITY[\"EPSG\",\"9606\"]"));
    const std::string geogtran =
        dataset->method_template_to_wkt("t", 1, 9606, 4230, 4326, messages);
    EXPECT_TRUE(contains(geogtran, "METHOD[\"position_vector\"],"));
    EXPECT_TRUE(contains(geogtran, "PARAMETER[\"X_Axis_Translation\",0]"));
    // The text ends with the last parameter's zero and two brackets, so no authority follows in
    // form 1.
    EXPECT_EQ(geogtran.substr(geogtran.size() - 3), "0]]") << geogtran;
    EXPECT_EQ(messages, "");
    // Method 9601 has no template: the result is empty and the message is the same as for an
    // unknown operation.
    EXPECT_EQ(dataset->method_template_to_wkt("t", 0, 9601, 4230, 4326, messages), "");
    EXPECT_EQ(messages, "No transform found. ");
}

TEST_F(EpsgTransformationTexts, GeoidModelsAndVerticalOffsets)
{
    std::string messages;
    const std::string geoid = dataset->height_transformation_to_wkt(99301, 0, false, messages);
    // The prefix fixes the order of the parameters as well as their values. The stored name 'geoid
    // model' gets an underscore, and the .gtx file goes with the format GTX.
    EXPECT_EQ(geoid.rfind("TRANSFORM[\"geoid_model\",PARAM_MT[\"Geoid_Height_Model\","
                          "PARAMETER[\"geoid_model_file\",\"egm08.gtx\"],PARAMETER["
                          "\"file_format\",\"GTX\"],PARAMETER[\"interpolation_method\","
                          "\"spline\"],PARAMETER[\"transformation_accuracy\",1],"
                          "AUTHORITY[\"EPSG\",\"9665\"]],",
                          0),
              0u)
        << geoid;
    EXPECT_TRUE(contains(geoid, "AUTHORITY[\"EPSG\",\"99301\"]]"));
    EXPECT_EQ(messages, "");
    // A geoid model cannot be turned round: the negative code gives exactly the forward text, and
    // the message tells the caller so.
    EXPECT_EQ(dataset->height_transformation_to_wkt(-99301, 0, false, messages), geoid);
    EXPECT_EQ(messages, "Not Reversible. Original order used. ");
    messages.clear();
    const std::string flat = dataset->height_transformation_to_wkt(99301, 0, true, messages);
    // With the flag set, 4326 stands in for the 3D system 4979 as the source. This depends on the
    // fixture's UPDATE that links the two.
    EXPECT_LT(flat.find("\"4326\""), flat.find("\"5703\"")) << flat;
    EXPECT_FALSE(contains(flat, "\"4979\""));
    const std::string geogtran = dataset->height_transformation_to_wkt(99301, 1, false, messages);
    EXPECT_TRUE(contains(geogtran, "METHOD[\"Geoid_Height_Model\"],PARAMETER[\"egm08.gtx\",0],"))
        << geogtran;
    EXPECT_FALSE(contains(geogtran, "file_format"));
    EXPECT_EQ(messages, "");

    const std::string offset = dataset->height_transformation_to_wkt(99302, 0, false, messages);
    // The stored value is 10 in unit 9002, the foot, and is written in metres: 10 × 0.3048 =
    // 3.048.
    EXPECT_TRUE(contains(offset, "PARAM_MT[\"Fixed_Height_Offset\",PARAMETER["
                                 "\"vertical_offset\",3.048],"))
        << offset;
    const std::string back = dataset->height_transformation_to_wkt(-99302, 1, true, messages);
    // Reversing negates the offset and swaps 5703 and 5714, in contrast to the geoid model.
    EXPECT_TRUE(contains(back, "PARAMETER[\"vertical_offset\",-3.048]")) << back;
    EXPECT_LT(back.find("\"5714\""), back.find("\"5703\""));
    // Both ends are height systems, so the flag finds no 2D system to put in. The text is still
    // written and the message is a note. It being the whole string also shows that the forward
    // call above left none.
    EXPECT_EQ(messages, "No corresponding geographic 2d CRS was found. ");
}

TEST_F(EpsgTransformationTexts, TimeDependentHelmertAtAnEpoch)
{
    std::string messages;
    // 1979.9 gives an empty text without a message, while 1980.0 further down gives a text, so the
    // limit lies between them and 1980.0 itself is accepted.
    EXPECT_EQ(dataset->transformation_at_epoch_to_wkt(99303, 0, 1979.9, messages), "");
    EXPECT_EQ(messages, "");
    const std::string at_reference =
        dataset->transformation_at_epoch_to_wkt(99303, 0, 2000.0, messages);
    // At the reference epoch the rate adds nothing: 0.5 + 0.001 × (2000 - 2000) = 0.5. The epoch
    // is worked into the values and does not appear in the text.
    EXPECT_TRUE(contains(at_reference, "PARAMETER[\"dx\",0.5],")) << at_reference;
    EXPECT_TRUE(contains(at_reference, "PARAM_MT[\"Position_Vector\","));
    EXPECT_FALSE(contains(at_reference, "2000")) << at_reference;
    // One millimetre a year over ten years.
    const std::string later = dataset->transformation_at_epoch_to_wkt(-99303, 1, 2010.0, messages);
    // 0.5 + 0.001 × (2010 - 2000) = 0.51. It stays positive although the code is negative, so this
    // geocentric method is not negated.
    EXPECT_TRUE(contains(later, "PARAMETER[\"X_Axis_Translation\",0.51]")) << later;
    EXPECT_FALSE(dataset->transformation_at_epoch_to_wkt(99303, 0, 1980.0, messages).empty());
    EXPECT_EQ(messages, "");
}

TEST_F(EpsgTransformationTexts, CatalogueEntries)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // Columns a to d just fill the places between the name and the base. The repeated names are
    // the point of the rows: they exercise the suffixes that keep entry names distinct.
    const char* rows =
        "CREATE TABLE crs (code INTEGER, name TEXT, a, b, c, d, base INTEGER, conversion "
        "INTEGER, kind TEXT);"
        "INSERT INTO crs VALUES (2001,'Example / zone 1',0,0,0,0,0,16031,'projected'),"
        "(2002,'Example / zone 1',0,0,0,0,0,16031,'projected'),"
        "(2003,'Example / zone 1',0,0,0,0,0,16031,'projected'),"
        "(2004,'Skipped',0,0,0,0,0,5218,'projected'),(2005,'Skipped',0,0,0,0,0,16031,'projected'),"
        "(4258,'ETRS89',0,0,0,0,0,0,'geographic 2D'),"
        "(4937,'ETRS89',0,0,0,0,4258,0,'geographic 3D'),"
        // Without a 2D base: no entry, but the name counts.
        "(4999,'Lonely 3D',0,0,0,0,0,0,'geographic 3D'),"
        "(5000,'Lonely 3D',0,0,0,0,0,0,'geographic 2D');";
    ASSERT_EQ(sqlite3_exec(db, rows, nullptr, nullptr, nullptr), SQLITE_OK);
    std::vector<std::string> entries;
    // Carries the names met so far from one call to the next; a fresh set per call would lose
    // repeats between kinds.
    std::multiset<std::string> used;
    // The order matters: 2D systems come before 3D ones, so ETRS89 is already taken when 4937
    // arrives. Code 5000 is held back so that 4999 is counted first.
    for (const char* kind : {"projected", "geographic 2D", "geographic 3D"})
    {
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db,
                                     ("SELECT * FROM crs WHERE kind='" + std::string(kind) +
                                      "' AND code<>5000 ORDER BY code;")
                                         .c_str(),
                                     -1, &statement, nullptr),
                  SQLITE_OK);
        dataset->catalogue_entries(entries, statement, kind, used);
        // The caller prepared the statement and also finalizes it; catalogue_entries just reads
        // its rows.
        sqlite3_finalize(statement);
    }
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT * FROM crs WHERE code=5000;", -1, &statement,
                                 nullptr),
              SQLITE_OK);
    // The same 2D kind again, now with 'Lonely 3D' in `used` from 4999, which gave no entry of its
    // own.
    dataset->catalogue_entries(entries, statement, "geographic 2D", used);
    sqlite3_finalize(statement);
    // Comes after the statements are finalized, because sqlite3_close refuses a connection that
    // still has open ones.
    sqlite3_close(db);
    // " / " collapses to a single underscore. The first use of a name stays plain and a repeat
    // gets its code, as in Example_zone_1_2002. The 3D system 4937 takes the suffix _3D instead
    // and carries the code of its 2D base, 4258.
    EXPECT_EQ(entries,
              (std::vector<std::string>{
                  "PROJCS[\"Example_zone_1\",AUTHORITY[\"EPSG\",\"2001\"]]",
                  "PROJCS[\"Example_zone_1_2002\",AUTHORITY[\"EPSG\",\"2002\"]]",
                  "PROJCS[\"Example_zone_1_2003\",AUTHORITY[\"EPSG\",\"2003\"]]",
                  // 2004's conversion (method 1041) is left out and its name not counted.
                  "PROJCS[\"Skipped\",AUTHORITY[\"EPSG\",\"2005\"]]",
                  "GEOGCS[\"ETRS89\",AUTHORITY[\"EPSG\",\"4258\"]]",
                  "GEOGCS[\"ETRS89_3D\",AUTHORITY[\"EPSG\",\"4258\"]]",
                  "GEOGCS[\"Lonely_3D_5000\",AUTHORITY[\"EPSG\",\"5000\"]]"}));
}
