/*
 * Checks the names and parameter codes an epsg_dataset produces, and how it runs SQL scripts to
 * build a dataset file. The naming tests switch modes on a reader without a file, while projection
 * names and parameter codes are asked from the shared dataset. The script tests write small
 * scripts into a Scratch folder, run them, and read the tables back over a separate SQLite
 * connection. The last test builds a whole file and checks that a failed build leaves the earlier
 * one in place.
 */
#include "geodesy/setup/tests/EpsgTestSupport.h"
#include "geodesy/setup/epsg_dataset.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

using namespace Kve::geo2;
namespace fs = std::filesystem;
using Kve::geo2::epsg_test::shared_dataset;
using Kve::geo2::epsg_test::Scratch;

namespace
{



// Lets a unique_ptr own a SQLite handle, so it is closed at the end of its scope even when an
// ASSERT leaves the test early.
struct connection_closer
{
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using connection = std::unique_ptr<sqlite3, connection_closer>;

connection writable(const fs::path& path)
{
    sqlite3* db = nullptr;
    // Creates the file if it does not exist. SQLite normally hands out a handle even when opening
    // fails, and that handle must be closed too, so it goes into the owner without a check.
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    return connection(db);
}

/// Every row of a one-column query, joined by "|".
std::string rows(sqlite3* db, const std::string& query)
{
    std::string out;
    // A lambda without captures can serve as SQLite's C callback, so the output string travels
    // through the void pointer. Returning 0 asks for the next row. If the query fails, for example
    // because the table does not exist, the result is an empty string.
    sqlite3_exec(
        db, query.c_str(),
        [](void* text, int, char** values, char**) {
            auto& joined = *static_cast<std::string*>(text);
            // The bar is added only once something has been collected: "a" and then "b" give
            // "a|b". A null column is written as the word NULL, since building a string from a
            // null pointer is not allowed.
            joined += (joined.empty() ? "" : "|") + std::string(values[0] ? values[0] : "NULL");
            return 0;
        },
        &out, nullptr);
    return out;
}

} // namespace

TEST(EpsgNamingModes, PrefixesAndStyleOfEachMode)
{
    epsg_dataset reader("");
    using prefixes = std::array<std::string, 5>;
    EXPECT_EQ(reader.naming_mode(), 0);
    EXPECT_EQ(reader.name_prefixes(), prefixes({"", "", "", "", ""}));
    // Mode 1 changes the prefixes but keeps style 0; mode 2 below changes both.
    reader.set_naming_mode(1);
    EXPECT_EQ(reader.name_prefixes(), prefixes({"PG_", "PP_", "PV_", "PC_", "PD_"}));
    EXPECT_EQ(reader.name_style(), 0);
    reader.set_naming_mode(2);
    EXPECT_EQ(reader.name_prefixes(), prefixes({"GCS_", "", "", "", "D_"}));
    EXPECT_EQ(reader.name_style(), 4);
    // Prefix and style work together: the blanks and the opening bracket become single underscores
    // and the closing bracket leaves none, so "WGS 84 (3D)" becomes "GCS_WGS_84_3D".
    EXPECT_EQ(epsg_dataset::normalized_name(reader.name_prefixes()[0], "WGS 84 (3D)",
                                            reader.name_style()),
              "GCS_WGS_84_3D");
    // An unknown mode is recorded and changes nothing else.
    reader.set_naming_mode(3);
    EXPECT_EQ(reader.naming_mode(), 3);
    EXPECT_EQ(reader.name_prefixes(), prefixes({"GCS_", "", "", "", "D_"}));
    EXPECT_EQ(reader.name_style(), 4);
    reader.set_naming_mode(0);
    EXPECT_EQ(reader.name_prefixes(), prefixes({"", "", "", "", ""}));
    EXPECT_EQ(reader.name_style(), 0);
}

TEST(EpsgNamingModes, ProjectionNames)
{
    const epsg_dataset& reader = shared_dataset();
    struct row
    {
        epsg_code method;
        const char* underscored;
        const char* spaced;
    };
    // The three polar stereographic methods share one underscored name but have different spaced
    // ones, so the underscored form cannot be turned back into a single method. For 1027 the
    // bracketed part of the dataset's name is dropped. Unknown methods and 0 give empty names.
    const row table[] = {
        {9807, "Transverse_Mercator", "Transverse Mercator"},
        {9824, "Transverse_Mercator", "Transverse Mercator"},
        {9810, "Polar_Stereographic", "Polar Stereographic Variant A"},
        {9829, "Polar_Stereographic", "Polar Stereographic Variant B"},
        {9830, "Polar_Stereographic", "Polar Stereographic Variant C"},
        {9826, "Lambert_Conformal_Conic_1SP_West", "Lambert Conformal Conic 1SP WEST"},
        {1024, "Popular_Visualisation_Pseudo_Mercator", "Popular Visualisation Pseudo Mercator"},
        // 1044 has a fixed word only in the spaced table; the generated
        // dataset does not list the method, so no underscored name.
        {1044, "", "Mercator Variant C"},
        // Not in the table: the dataset's name, "Lambert Azimuthal Equal Area (Spherical)".
        {1027, "Lambert_Azimuthal_Equal_Area", "Lambert Azimuthal Equal Area"},
        {9602, "Geographic_Geocentric_Conversions", "Geographic Geocentric Conversions"},
        {0, "", ""},
        {123456, "", ""},
    };
    for (const row& r : table)
    {
        EXPECT_EQ(reader.projection_name_underscored(r.method), r.underscored) << r.method;
        EXPECT_EQ(reader.projection_name_spaced(r.method), r.spaced) << r.method;
    }
}

TEST(EpsgParameterCodes, ByMethodGroup)
{
    const epsg_dataset& reader = shared_dataset();
    struct row
    {
        epsg_code method;
        const char* name;
        epsg_code code;
    };
    // The same name has different codes by method: false_easting is 8806 for 9807, 8826 for 9802
    // and 8816 for 9815. Method 0 stands for no particular method and gives a general code. Letter
    // case, blanks and hyphens make no difference, and an unknown or empty name gives 0.
    const row table[] = {
        {9807, "latitude_of_origin", 8801},   {9807, "scale_factor", 8805},
        {9807, "false_easting", 8806},        {9802, "latitude_of_origin", 8821},
        {9802, "central_meridian", 8822},     {9802, "standard_parallel_1", 8823},
        {9802, "false_easting", 8826},        {9812, "latitude_of_center", 8811},
        {9812, "longitude_of_center", 8812},  {9812, "azimuth", 8813},
        {9812, "rectified_grid_angle", 8814}, {9812, "scale_factor", 8815},
        {9812, "false_easting", 8806},        {9815, "false_easting", 8816},
        {9815, "false_northing", 8817},       {9819, "latitude_of_center", 8811},
        {9819, "longitude_of_center", 8833},  {9819, "scale_factor", 8819},
        {9819, "standard_parallel_1", 8818},  {1051, "scale_factor", 1038},
        {1044, "central_meridian", 8802},     {9829, "latitude_of_origin", 8832},
        {9829, "false_northing", 8827},       {9821, "latitude_of_origin", 8828},
        {9821, "central_meridian", 8829},     {9805, "standard_parallel_1", 8823},
        {9805, "false_northing", 8807},       {9822, "standard_parallel_2", 8824},
        {0, "azimuth", 8813},                 {0, "zone_width", 8831},
        {0, "initial_longitude", 8830},       {0, "pseudo_standard_parallel_1", 8818},
        {0, "latitude_of_origin", 8801},      {0, "central_meridian", 8802},
        {9807, "SCALE_FACTOR", 8805},         {9807, "Scale Factor", 8805},
        {9807, "scale-factor", 8805},         {9807, "Latitude of origin", 8801},
        {9807, "height", 0},                  {9807, "", 0},
    };
    for (const row& r : table)
        EXPECT_EQ(reader.parameter_code(r.method, r.name), r.code) << r.method << " " << r.name;
}

TEST(EpsgSqlScript, StatementsAcrossLinesTabsAndTheAreaName)
{
    Scratch scratch;
    // The script mixes a statement over several lines, a Windows line end, blank lines inside and
    // between statements, and two statements on one line. The last INSERT has no semicolon, so it
    // is not run, yet the result is still 0.
    const fs::path script = scratch.file(
        "tables.sql",
        "CREATE TABLE area (code INTEGER,\n"
        "\tname\tTEXT);\r\n"
        "\n"
        "INSERT INTO area VALUES (1, 'Colombia region');   \n"
        "  INSERT INTO area VALUES (2, 'two\tparts'); INSERT INTO area VALUES (3, 'a  b');\n"
        "INSERT INTO area VALUES\n"
        "\n"
        "(4, 'x');\n"
        "INSERT INTO area VALUES (5, 'never')");
    const connection db = writable(scratch.path() / "out.db");
    // The reader has no file of its own; run_sql_script works on the connection it is given.
    epsg_dataset reader("");
    EXPECT_EQ(reader.run_sql_script(db.get(), script.string()), 0);
    // The tab inside 'two parts' became a blank even though it is within a quoted value, while the
    // double blank in 'a  b' is kept.
    EXPECT_EQ(rows(db.get(), "SELECT name FROM area ORDER BY code"),
              "Colombia - region|two parts|a  b|x");
    // Only the column type changed: the tab became a blank.
    EXPECT_EQ(rows(db.get(), "SELECT sql FROM sqlite_master WHERE name='area'"),
              "CREATE TABLE area (code INTEGER, name TEXT)");
    EXPECT_EQ(reader.last_error(), "");
}

TEST(EpsgSqlScript, DamagedScriptsStopAtTheFailingStatement)
{
    Scratch scratch;
    struct row
    {
        const char* name;
        const char* bytes;
        int result;
        const char* kept;
        const char* error_start;
    };
    // Without a transaction in the script, rows inserted before the failing statement stay and
    // later ones are never tried: the misspelt script keeps "a|b" and never reaches "d". A script
    // that yields no complete statement returns 1, unlike the cut one, which ran two.
    const row table[] = {
        {"misspelt", "CREATE TABLE t (v TEXT);\nINSERT INTO t VALUES ('a');\n"
                     "INSERT INTO t VALUES ('b');\nINSRT INTO t VALUES ('c');\n"
                     "INSERT INTO t VALUES ('d');\n",
         SQLITE_ERROR, "a|b", "SQLITE_ERROR : near \"INSRT\": syntax error"},
        // Cut inside a statement: the text after the last ";" never runs.
        {"cut", "CREATE TABLE t (v TEXT);\nINSERT INTO t VALUES ('a');\nINSERT INTO t VAL",
         SQLITE_OK, "a", ""},
        // A row that breaks a constraint ends the run with SQLite's code.
        {"constraint", "CREATE TABLE t (v TEXT UNIQUE);\nINSERT INTO t VALUES ('a');\n"
                       "INSERT INTO t VALUES ('a');\nINSERT INTO t VALUES ('b');\n",
         SQLITE_CONSTRAINT, "a", "SQLITE_CONSTRAINT : UNIQUE constraint failed"},
        {"empty", "", 1, "", ""},
        {"no_statement", "CREATE TABLE t (v TEXT)\n\n", 1, "", ""},
    };
    for (const row& r : table)
    {
        SCOPED_TRACE(r.name);
        const fs::path script = scratch.file(std::string(r.name) + ".sql", r.bytes);
        // A new database for each case, because the scripts create the same table t.
        const connection db = writable(scratch.path() / (std::string(r.name) + ".db"));
        epsg_dataset reader("");
        EXPECT_EQ(reader.run_sql_script(db.get(), script.string()), r.result);
        // In the last two cases table t was never created, so the query fails and gives the
        // expected empty string.
        EXPECT_EQ(rows(db.get(), "SELECT v FROM t"), r.kept);
        // Tests only how the message begins. An empty error_start matches any message, so those
        // cases check nothing about the text.
        EXPECT_EQ(reader.last_error().rfind(r.error_start, 0), 0u) << reader.last_error();
    }
    epsg_dataset reader("");
    const connection db = writable(scratch.path() / "missing.db");
    EXPECT_EQ(reader.run_sql_script(db.get(), (scratch.path() / "none.sql").string()), 1);
    EXPECT_EQ(reader.last_error(), "FILE_ERROR");
}

TEST(EpsgSqlScript, RebuildReplacesTheDatasetOnlyWhenBothScriptsRan)
{
    Scratch scratch;
    const fs::path dataset = scratch.path() / "EPSGGeodeticDataset.db";
    const fs::path tables = scratch.file(
        "tables.sql", "CREATE TABLE epsg_unitofmeasure (uom_code INTEGER, unit_of_meas_name "
                      "TEXT, unit_of_meas_type TEXT, factor_b REAL, factor_c REAL);\n");
    const fs::path good_rows = scratch.file(
        "rows.sql", "INSERT INTO epsg_unitofmeasure VALUES (9001, 'metre', 'length', 1, 1);\n");
    // The first row is valid and the second statement fails. If a half-filled file took the place
    // of the good one, "foot" would show up in the queries below.
    const fs::path bad_rows = scratch.file(
        "bad.sql", "INSERT INTO epsg_unitofmeasure VALUES (9002, 'foot', 'length', 0.3048, 1);\n"
                   "INSERT INTO nowhere VALUES (1);\n");

    // The dataset file does not exist yet, so the first build has to create it.
    epsg_dataset reader(dataset.string());
    ASSERT_TRUE(reader.build_from_scripts(tables.string(), good_rows.string()));
    {
        // Kept in its own block so that the connection is closed before the next build works on
        // the same path.
        const connection db = writable(dataset);
        EXPECT_EQ(rows(db.get(), "SELECT unit_of_meas_name FROM epsg_unitofmeasure"), "metre");
    }
    EXPECT_FALSE(reader.build_from_scripts(tables.string(), bad_rows.string()));
    EXPECT_EQ(reader.last_error().rfind("SQLITE_ERROR : no such table: nowhere", 0), 0u)
        << reader.last_error();
    EXPECT_FALSE(reader.build_from_scripts((scratch.path() / "none.sql").string(),
                                           good_rows.string()));
    // The good file stays, and nothing is left beside it.
    const connection db = writable(dataset);
    EXPECT_EQ(rows(db.get(), "SELECT unit_of_meas_name FROM epsg_unitofmeasure"), "metre");
    // The four entries are the three scripts and the dataset. A temporary file left behind by one
    // of the failed builds would make it five.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()), 4);

    // A reader without a dataset file has nothing to rebuild.
    epsg_dataset without_file("");
    EXPECT_FALSE(without_file.rebuild(tables.string(), good_rows.string()));
    EXPECT_EQ(without_file.last_error().rfind("FILE_ERROR", 0), 0u) << without_file.last_error();
}
