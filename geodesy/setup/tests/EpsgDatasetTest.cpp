/*
 * Holds epsg_dataset to a real EPSG SQLite file at KVE_EPSG_DATASET, comparing what it reads with
 * the sqlite3 and projinfo command line tools, with predefined items and with fixed expected
 * codes. Tests on the EpsgDataset fixture share one reader for the whole suite, so its loaded
 * tables and last error text carry over from one test to the next. Tests that close a reader, race
 * it or open damaged files build their own instead. The damaged-file test also takes over the
 * global log settings and hands them back at its end.
 */
#include "geodesy/setup/epsg_dataset.h"

#include "core/Klog.h"
#include "geodesy/wkt/const_wkt_object.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <thread>

using namespace Kve::geo2;
namespace fs = std::filesystem;

namespace
{

// Runs the command through the shell and returns its standard output. The exit status is dropped,
// so a missing tool or a failed command simply gives little or no text; callers have to notice
// that themselves, as the unit test does with its row count and the ellipsoid test with its child
// count.
std::string command_output(const std::string& command)
{
    std::string out;
    // The deleter is pclose, not fclose, because a popen stream must also wait for its child
    // process. A null pointer is not passed to the deleter, so the early return below is fine.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return out;
    std::array<char, 4096> buffer{};
    // fread may return less than a full buffer, so exactly n bytes are appended and no terminator
    // is needed. An output of 5000 bytes arrives as 4096, then 904, and the following 0 ends the
    // loop.
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get()))
        out.append(buffer.data(), n);
    return out;
}

// Binary mode keeps the bytes as they are on disk, which the before-and-after comparison depends
// on. A file that cannot be opened gives an empty string, so callers check size or existence
// first.
std::string file_bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

/// The dataset the setup script builds; every test of the reader shares one.
class EpsgDataset : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. If the file is missing, the fatal assertion
    // returns before the reader is created and the pointer stays null.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(fs::exists(KVE_EPSG_DATASET))
            << KVE_EPSG_DATASET << " is missing: run ./kve setup";
        dataset = new epsg_dataset(KVE_EPSG_DATASET);
    }
    static void TearDownTestSuite()
    {
        delete dataset;
        // Clearing the pointer leaves the state the suite started from, so a repeated run in the
        // same process can set it up again.
        dataset = nullptr;
    }
    // Static because the framework builds a new fixture object for each test; a plain member would
    // reopen the file and reload the tables every time. Owned by the two suite functions above.
    static epsg_dataset* dataset;
};

epsg_dataset* EpsgDataset::dataset = nullptr;

/// A scratch folder of the test's own.
class ScratchFolder
{
public:
    // Process id plus test name keep parallel runs and different tests apart. It must be
    // constructed inside a running test, since current_test_info() is null elsewhere.
    ScratchFolder()
        : path_(fs::temp_directory_path() /
                ("kve_epsg_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        // A killed run may have left a folder under the same name once process ids repeat;
        // starting empty keeps its files out of this test.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    // Cleans up on early exits too: a failed ASSERT returns from the test body, which still runs
    // this destructor.
    ~ScratchFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

} // namespace

// Pins the key rules that name lookups rest on. Blanks, slashes and brackets turn into
// underscores, runs shrink to one, and a trailing one is dropped while a leading one stays: "__A
// b__" in style 2 gives "_a_b". Style 0 keeps the case, 1 raises it, 2 lowers it, and 4
// capitalises words but leaves "WGS" alone and raises "lat" and "of" entirely. The two UTF-8 bytes
// of an accented letter end up as one underscore, and '+' survives.
TEST(EpsgNames, NormalizeNameKey)
{
    const struct
    {
        const char* name;
        int style;
        const char* expected;
    } cases[] = {
        {"WGS 84", 2, "wgs_84"},
        {"WGS 84", 4, "WGS_84"},
        {"Transverse Mercator (South Orientated)", 2, "transverse_mercator_south_orientated"},
        {"Transverse Mercator (South Orientated)", 4, "Transverse_Mercator_South_Orientated"},
        {"Paris RGS", 0, "Paris_RGS"},
        {"__A  b__", 2, "_a_b"},
        {"nad83 csrs", 4, "Nad83_Csrs"},
        {"lat of origin", 4, "LAT_OF_Origin"},
        {"R\xC3\xA9seau National Belge 1972", 2, "r_seau_national_belge_1972"},
        {"NAD83+NAVD88 height", 1, "NAD83+NAVD88_HEIGHT"},
        {"___", 2, ""},
    };
    for (const auto& c : cases)
    {
        // The function rewrites its argument in place, so each case works on its own copy.
        std::string name = c.name;
        // True means there was input to work on, not that anything is left: "___" also returns
        // true although its key is empty.
        EXPECT_TRUE(epsg_dataset::normalize_name_key("", name, c.style)) << c.name;
        EXPECT_EQ(name, c.expected) << c.name;
    }
    std::string empty;
    // Empty input is refused and left empty; the prefix is not added, so a bare "PG_" cannot come
    // out as a key.
    EXPECT_FALSE(epsg_dataset::normalize_name_key("PG_", empty, 2));
    EXPECT_EQ(empty, "");
    EXPECT_EQ(epsg_dataset::normalized_name("PG_", "WGS 84", 4), "PG_WGS_84");
}

TEST(EpsgNames, ResultNames)
{
    EXPECT_EQ(sqlite_result_name(0), "SQLITE_OK");
    EXPECT_EQ(sqlite_result_name(14), "SQLITE_CANTOPEN");
    EXPECT_EQ(sqlite_result_name(21), "SQLITE_MISUSE");
    EXPECT_EQ(sqlite_result_name(25), "SQLITE_RANGE");
    // SQLite defines 26 as "not a database", but this table stops at 25. The damaged-file test
    // below therefore expects UNKNOWN_ERROR for a plain text file.
    EXPECT_EQ(sqlite_result_name(26), "UNKNOWN_ERROR");
    EXPECT_EQ(sqlite_result_name(101), "SQLITE_DONE");
    // Not one of SQLite's own result codes; the function gives it a name of its own.
    EXPECT_EQ(sqlite_result_name(1000), "FILE_ERROR");
    EXPECT_EQ(sqlite_result_name(-1), "UNKNOWN_ERROR");
    EXPECT_TRUE(supported_transformation_methods().count(9615));
    EXPECT_TRUE(parametric_methods().count(1061));
    EXPECT_FALSE(parametric_methods().count(9613));
}

// Takes the factors straight from the table with the sqlite3 tool, so the expected values do not
// pass through the reader under test.
TEST_F(EpsgDataset, UnitsAgreeWithTheDatabase)
{
    ASSERT_TRUE(dataset->is_loaded()) << dataset->last_error();
    // The path is joined by literal concatenation, so KVE_EPSG_DATASET has to be a string literal.
    // Rows without factor_c have no plain multiplier to compare and are left out.
    const std::string rows = command_output(
        "sqlite3 '" KVE_EPSG_DATASET "' \"SELECT uom_code, factor_b/factor_c FROM "
        "epsg_unitofmeasure WHERE factor_c IS NOT NULL;\"");
    std::istringstream lines(rows);
    std::string line;
    int checked = 0;
    while (std::getline(lines, line))
    {
        // The tool separates columns with a bar: "9003|0.304800609601219" splits into code 9003
        // and its factor in metres.
        const auto bar = line.find('|');
        const epsg_code code = std::stoll(line.substr(0, bar));
        const double factor = std::stod(line.substr(bar + 1));
        unit_of_measure unit;
        ASSERT_TRUE(dataset->find_unit(code, unit)) << code;
        // Factors at or below the unit epsilon (rates per second) are never
        // stored: such a unit keeps the factor 1. The tool prints 15 digits.
        const double expected = std::fabs(factor) > unit_factor_epsilon ? factor : 1.0;
        // The tolerance is relative, so small and large factors are held to about the same number
        // of digits. A fixed one would be too loose for the former or too tight for the latter.
        EXPECT_NEAR(unit.factor(), expected, std::fabs(expected) * 1e-13) << code;
        EXPECT_EQ(unit.authority().name(), "EPSG");
        ++checked;
    }
    // Without this count an empty tool output would skip the loop and the test would pass having
    // compared nothing.
    EXPECT_GT(checked, 50);

    unit_of_measure unit(1.0, 2);
    ASSERT_TRUE(dataset->find_unit(9003, unit));
    EXPECT_EQ(unit.name(), "US survey foot");
    EXPECT_EQ(unit.type(), 2); // the dataset gives no type: the output keeps its own
    EXPECT_FALSE(dataset->find_unit(1, unit));
    // The failed lookup clears the output: unit still held 9003 from the call before.
    EXPECT_EQ(unit.code(), 0);

    std::vector<epsg_code> codes;
    EXPECT_TRUE(dataset->linear_unit_codes(codes));
    EXPECT_NE(std::find(codes.begin(), codes.end(), 9002), codes.end());
    // The same vector is passed again while it holds the linear codes. The absence of 9001, the
    // metre, therefore also shows that the call replaces the contents and does not append.
    EXPECT_TRUE(dataset->angular_unit_codes(codes));
    EXPECT_NE(std::find(codes.begin(), codes.end(), 9102), codes.end());
    EXPECT_EQ(std::find(codes.begin(), codes.end(), 9001), codes.end());
}

// Compares the reader with two independent sources: the WKT that projinfo prints and the
// predefined item of the same code.
TEST_F(EpsgDataset, EllipsoidsAgreeWithProjinfo)
{
    for (const epsg_code code : {7019, 7030, 7008, 7001, 7004, 7022, 7024})
    {
        const std::string text = command_output("projinfo -k ellipsoid EPSG:" +
                                                std::to_string(code) + " -o WKT1_GDAL -q");
        const wkt::const_wkt_object tree{std::string_view(text)};
        // Stops on empty or unparsable tool output before first_child() is used. The parsed tree
        // is a holder whose first child is the SPHEROID node.
        ASSERT_GT(tree.child_count(), 0) << text;
        const auto* spheroid = tree.first_child();
        datum_ellipsoid ellipsoid;
        ASSERT_TRUE(dataset->get_ellipsoid(code, "", ellipsoid)) << code;
        // SPHEROID lists its values as name, semi-major axis in metres and inverse flattening,
        // hence attributes 0, 1 and 2.
        EXPECT_EQ(ellipsoid.name(), spheroid->attribute_as_string(0));
        EXPECT_NEAR(ellipsoid.semi_major_axis(), spheroid->attribute_as_double(1), 1e-6);
        EXPECT_NEAR(ellipsoid.inverse_flattening(), spheroid->attribute_as_double(2), 1e-9);
        EXPECT_EQ(ellipsoid.code(), code);
        // The predefined item of the same code agrees.
        const datum_ellipsoid predefined = datum_ellipsoid::construct_from_code(code);
        EXPECT_TRUE(predefined.within_tolerance(ellipsoid, 1e-6)) << code;
    }
    datum_ellipsoid by_name;
    // Code 0 asks for a lookup by name, and letter case does not matter there. With a code given,
    // as in the loop, the name can stay empty.
    ASSERT_TRUE(dataset->get_ellipsoid(0, "grs 1980", by_name));
    EXPECT_EQ(by_name.code(), 7019);
    EXPECT_EQ(dataset->ellipsoid_code("Clarke 1880 (RGS)"), 7012);
    EXPECT_FALSE(dataset->get_ellipsoid(0, "no such ellipsoid", by_name));
    EXPECT_FALSE(dataset->get_ellipsoid(1234567, "", by_name));
}

// Goes through the whole predefined list, so a meridian added there must either exist in the
// dataset or be excepted here.
TEST_F(EpsgDataset, MeridiansAgreeWithThePredefinedOnes)
{
    for (const datum_meridian& predefined : datum_meridian::predefined())
    {
        datum_meridian read;
        const bool found = dataset->get_meridian(predefined.code(), "", read);
        if (predefined.code() == 8920) // the system's own Amsterdam is not in EPSG
        {
            EXPECT_FALSE(found);
            continue;
        }
        ASSERT_TRUE(found) << predefined.code();
        // Longitudes are in radians; 1e-11 of them is less than a tenth of a millimetre along the
        // equator.
        EXPECT_NEAR(read.longitude(), predefined.longitude(), 1e-11) << predefined.name();
    }
    datum_meridian paris_rgs;
    ASSERT_TRUE(dataset->get_meridian(0, "Paris RGS", paris_rgs));
    // Names come back in key form with their case kept, so the blank that was searched for returns
    // as an underscore.
    EXPECT_EQ(paris_rgs.name(), "Paris_RGS");
    EXPECT_EQ(paris_rgs.code(), 8914);
    datum_meridian ferro;
    ASSERT_TRUE(dataset->get_meridian(8909, "", ferro));
    // The factor turns radians into degrees: Ferro lies 17 degrees 40 minutes west, which is
    // -17.666... degrees.
    EXPECT_NEAR(ferro.longitude() * 57.29577951308232, -17.666666666666667, 1e-12);
}

// Order matters here: the first lookups run before load_areas() and the later ones after it, so
// both ways of answering are covered.
TEST_F(EpsgDataset, AreasAcrossTheAntimeridianAndByName)
{
    area_of_use<double> fiji;
    ASSERT_TRUE(dataset->get_area(1094, fiji)); // queried: the table is not loaded yet
    EXPECT_EQ(fiji.west(), 176.81);
    // An area across the antimeridian gets 360 added to its east bound. Here -178.15 becomes
    // 181.85, which keeps west below east and the width at 5.04 degrees.
    EXPECT_EQ(fiji.east(), -178.15 + 360);
    // The tested longitude is brought into the same range: -179 counts as 181 and lies between
    // 176.81 and 181.85, while -170 counts as 190 and falls outside.
    EXPECT_TRUE(dataset->area_contains("Fiji - onshore", fiji, -179.0, -17.0));
    EXPECT_TRUE(dataset->area_contains("Fiji - onshore", fiji, 181.0, -17.0));
    EXPECT_FALSE(dataset->area_contains("Fiji - onshore", fiji, -170.0, -17.0));
    EXPECT_FALSE(dataset->area_contains("No such area", fiji, 0, 0));

    dataset->load_areas();
    area_of_use<double> area;
    ASSERT_TRUE(dataset->get_area_by_name("USA", area));
    EXPECT_EQ(area.code(), 2374);
    ASSERT_TRUE(dataset->get_area_by_name("Texas", area));
    EXPECT_EQ(area.code(), 1412);
    ASSERT_TRUE(dataset->get_area_by_name("Quebec", area));
    EXPECT_EQ(area.code(), 1368);
    // A quote in a name is a value, not statement text.
    EXPECT_FALSE(dataset->get_area_by_name("x' OR '1'='1", area));
    // A failed area lookup leaves the output as it was, here still the Quebec row. This differs
    // from find_unit(), which clears it.
    EXPECT_EQ(area.code(), 1368);
}

TEST_F(EpsgDataset, QueryHelpers)
{
    // The arguments are key column, key value, result column, table and an extra condition that
    // may be empty.
    EXPECT_EQ(dataset->select_text("datum_code", 6326, "datum_name", "epsg_datum", ""),
              "World Geodetic System 1984 ensemble");
    EXPECT_EQ(dataset->select_text("datum_code", 5100, "datum_name", "epsg_datum",
                                   "datum_type='vertical'"),
              "Mean Sea Level");
    EXPECT_EQ(dataset->select_code("datum_code", 0, "ellipsoid_code", "epsg_datum", ""), 0);
    EXPECT_EQ(dataset->select_code("datum_code", 6326, "ellipsoid_code", "epsg_datum", ""), 7030);
    // Two rows give nothing.
    EXPECT_EQ(dataset->select_code("ellipsoid_code", 7030, "datum_code", "epsg_datum",
                                   "datum_code IN (6326,6030)"),
              0);
    EXPECT_EQ(dataset->select_codes("ellipsoid_code", 7030, "datum_code", "epsg_datum",
                                    "datum_code IN (6326,6030)")
                  .size(),
              2u);
    // A statement that fails to prepare gives the same 0 as a missing row; last_error() tells the
    // two apart.
    EXPECT_EQ(dataset->select_code("datum_code", 6326, "no_such_column", "epsg_datum", ""), 0);
    EXPECT_EQ(dataset->last_error(), "SQLITE_ERROR");
    dataset->report_error(1, nullptr, "context");
    EXPECT_EQ(dataset->last_error(), "SQLITE_ERROR : context");
    // The buffer comes from SQLite's allocator because report_error() takes messages of the kind
    // sqlite3_exec() hands out, which belong to sqlite3_free(). This test does not release it
    // after the call. "boom" and its terminator need 5 of the 8 bytes.
    char* message = static_cast<char*>(sqlite3_malloc(8));
    std::snprintf(message, 8, "boom");
    dataset->report_error(1, message, "ctx");
    // Result name, SQLite's message and context are joined in this order; a null message is left
    // out together with its separator, as in the check above.
    EXPECT_EQ(dataset->last_error(), "SQLITE_ERROR : boom : ctx");

    EXPECT_EQ(dataset->geodetic_datum_code("World Geodetic System 1984 ensemble"), 6326);
    EXPECT_EQ(dataset->geographic_crs_code("WGS 84"), 4326);
    EXPECT_EQ(dataset->projected_crs_code("WGS 84 / UTM zone 31N"), 32631);
    EXPECT_EQ(dataset->crs_name(4258), "ETRS89");
    EXPECT_EQ(dataset->crs_name(0), "");
}

TEST_F(EpsgDataset, UnitCodesOfWordsFactorsAndWkt)
{
    // Words are matched exactly, including case: "meter" is known and "Meter" is not. Unknown
    // words give 0.
    const std::pair<const char*, epsg_code> words[] = {
        {"meter", 9001}, {"metres", 9001}, {"foot", 9002},   {"feet", 9002},
        {"ftus", 9003},  {"us survey feet", 9003},           {"deg", 9102},
        {"grads", 9105}, {"Meter", 0},     {"furlong", 0}};
    for (const auto& [word, code] : words)
        EXPECT_EQ(epsg_dataset::uom_code_by_name(word), code) << word;
    EXPECT_EQ(dataset->uom_code_by_factor(0.3048006096012192, nullptr), 9003);
    // Factor 1 fits both the metre and the radian. Without a node the linear unit is chosen; the
    // GEOGCS node below leads to an angular one.
    EXPECT_EQ(dataset->uom_code_by_factor(1.0, nullptr), 9001);
    const wkt::const_wkt_object geogcs{std::string_view(
        R"(GEOGCS["x",DATUM["d",SPHEROID["s",1,2]],UNIT["whatever",0.0174532925199433]])")};
    EXPECT_EQ(dataset->uom_code_by_factor(0.0174532925199433, &geogcs), 9102);
    // The unit's name means nothing to the dataset, so its factor decides, and the node being a
    // GEOGCS makes that an angular unit.
    EXPECT_EQ(dataset->node_unit_code(&geogcs), 9102);
    const wkt::const_wkt_object with_authority{
        std::string_view(R"(UNIT["m",1,AUTHORITY["EPSG","9001"]])")};
    EXPECT_EQ(dataset->node_unit_code(&with_authority), 9001);
    // The stored name outranks the factor: 1 alone would mean the metre, yet the answer is 9005.
    // The apostrophe also checks that names reach the query unharmed.
    const wkt::const_wkt_object by_stored_name{std::string_view(R"(UNIT["Clarke's foot",1])")};
    EXPECT_EQ(dataset->node_unit_code(&by_stored_name), 9005);
    EXPECT_EQ(dataset->node_unit_code(nullptr), 0);
}

// Lookups must give right answers before, during and after the moment another thread fills the
// area table.
TEST_F(EpsgDataset, AreaLookupsWhileAnotherThreadLoads)
{
    // A reader of its own, since the shared one may have loaded its areas in an earlier test and
    // would then leave nothing to race with.
    epsg_dataset fresh(KVE_EPSG_DATASET);
    auto lookups = [&fresh] {
        // Many rounds make it likely that some lookups run while the load is under way.
        for (int i = 0; i < 200; ++i)
        {
            area_of_use<double> area;
            EXPECT_TRUE(fresh.get_area(1262, area));
            EXPECT_EQ(area.name(), "World");
            EXPECT_TRUE(fresh.get_area_by_name("Fiji - onshore", area));
        }
    };
    std::thread a(lookups);
    std::thread b(lookups);
    std::thread loader([&fresh] { fresh.load_areas(); });
    // All three threads hold a reference to the local reader, so they must end before it goes out
    // of scope and before the final check reads it.
    a.join();
    b.join();
    loader.join();
    area_of_use<double> area;
    EXPECT_TRUE(fresh.get_area_by_name("USA", area));
}

// Feeds the reader a missing file, plain text, a truncated database and a database without the
// expected tables. In each case it must record an error, log the path and leave the disk as it
// was.
TEST(EpsgDamagedDataset, NoCrashEmptyAnswersFileUnchanged)
{
    ScratchFolder folder;
    const fs::path cut = folder.path() / "cut.db";
    {
        // The cut copy needs the whole dataset (checked before the log is
        // taken over): without it there is nothing to cut.
        constexpr std::size_t cut_size = 300 * 1024;
        const std::string whole = file_bytes(KVE_EPSG_DATASET);
        ASSERT_GE(whole.size(), cut_size) << KVE_EPSG_DATASET << " is missing or short: run ./kve setup";
        std::ofstream(cut, std::ios::binary).write(whole.data(), cut_size);
    }
    std::vector<std::string> logged;
    // Level and flags are global to the process. The old values are kept here and put back at the
    // end, so later tests log as before.
    const auto old_level = Klog::SetLevel(5);
    const auto old_flags = Klog::SetFlags(8);
    // The handler writes to a local vector by reference, so it has to be disconnected before that
    // vector is destroyed.
    const auto connection = Klog::GetSubscribers().connect(
        [&logged](const CKVETime&, Klog::eSeverity, const std::string& text) {
            logged.push_back(text);
        });

    const fs::path missing = folder.path() / "missing.db";
    const fs::path not_sqlite = folder.path() / "text.db";
    std::ofstream(not_sqlite) << "this is not a database, just some words\n";
    const fs::path no_tables = folder.path() / "empty.db";
    {
        sqlite3* db = nullptr;
        sqlite3_open(no_tables.c_str(), &db);
        // A valid database with one unrelated table: it opens without trouble and the first query
        // fails instead.
        sqlite3_exec(db, "CREATE TABLE other(x);", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

    const struct
    {
        fs::path path;
        const char* error;
    } cases[] = {
        {missing, "SQLITE_CANTOPEN"},
        {not_sqlite, "UNKNOWN_ERROR"}, // SQLite's "not a database" (26)
        {cut, nullptr},                // whatever SQLite reports for the cut pages
        {no_tables, "SQLITE_ERROR"},
    };
    for (const auto& c : cases)
    {
        // Remembered because opening a missing path must not create the file, which SQLite does by
        // default.
        const bool existed = fs::exists(c.path);
        const std::string before = existed ? file_bytes(c.path) : "";
        // Drops the lines of the previous case so that they cannot satisfy the path check of this
        // one.
        logged.clear();
        {
            // The inner block destroys the reader before the file is compared, so changes made
            // while closing would be noticed too.
            epsg_dataset reader(c.path.string());
            datum_ellipsoid ellipsoid;
            area_of_use<double> area;
            unit_of_measure unit;
            reader.load_areas();
            // The cut copy is excepted because its first pages are intact and may still hold the
            // answer. The other three must find nothing.
            EXPECT_FALSE(reader.get_ellipsoid(0, "WGS 84", ellipsoid) &&
                         c.path != cut) << c.path;
            EXPECT_FALSE(reader.get_area_by_name("No such area", area)) << c.path;
            EXPECT_EQ(reader.crs_name(4326).empty() || c.path == cut, true) << c.path;
            EXPECT_FALSE(reader.last_error().empty()) << c.path;
            if (c.error)
            {
                EXPECT_EQ(reader.last_error(), c.error) << c.path;
            }
        }
        EXPECT_EQ(fs::exists(c.path), existed) << c.path;
        if (existed)
        {
            EXPECT_EQ(file_bytes(c.path), before) << c.path;
        }
        // One line naming the path is enough; the wording and number of messages are left open.
        bool named = false;
        for (const std::string& line : logged)
            named = named || line.find(c.path.string()) != std::string::npos;
        EXPECT_TRUE(named) << c.path;
    }
    connection.disconnect();
    Klog::SetFlags(old_flags);
    Klog::SetLevel(old_level);
}

TEST_F(EpsgDataset, NameAndCodeTables)
{
    // Lookups accept the prefixes other WKT writers put in front: "GCS_" and "PG_" for geographic
    // systems, "D_" for datums.
    EXPECT_EQ(dataset->code_by_name(dataset->geographic_crs_codes(), "GCS_WGS_84"), 4326);
    EXPECT_EQ(dataset->code_by_name(dataset->geographic_crs_codes(), "PG_ETRS89"), 4258);
    EXPECT_EQ(dataset->code_by_name(dataset->geodetic_datum_codes(),
                                    "D_European_Terrestrial_Reference_System_1989_ensemble"),
              6258);
    EXPECT_EQ(dataset->code_by_name(dataset->geographic_crs_codes(), ""), 0);
    // Table keys are stored in lower case, so code that uses the maps directly has to normalise a
    // name first.
    EXPECT_EQ(dataset->geocentric_crs_codes().count("itrf2008"), 1u);
    EXPECT_TRUE(dataset->geographic_crs_set().count(4979)); // geographic 3D: set only
    EXPECT_EQ(dataset->crs_name(4979), "WGS 84");
    EXPECT_TRUE(dataset->projected_crs_set().count(32631));
    EXPECT_TRUE(dataset->compound_crs_set().count(7405));
    EXPECT_TRUE(dataset->vertical_crs_set().count(5701));
    // The two rotation maps are inverses: 4802 leads to 4218 in one, and 4218 leads back to 4802
    // in the other.
    EXPECT_EQ(dataset->rotation_targets().at(4802), 4218); // Bogota 1975 (Bogota) → Bogota 1975
    EXPECT_EQ(dataset->rotation_sources().at(4218), 4802);
    EXPECT_EQ(dataset->conversion_methods().at(16031), 9807);
    EXPECT_EQ(dataset->method_names().at(9807), "Transverse Mercator");
    EXPECT_EQ(dataset->method_codes().at("transverse_mercator"), 9807);
    EXPECT_EQ(dataset->parameter_name(8805), "Scale factor at natural origin");
    // The key form keeps the dataset's wording in style 4, hence the raised "OF". The WKT name
    // below is a separate, shorter spelling, and is empty for an unknown code.
    EXPECT_EQ(dataset->parameter_key(8801), "Latitude_OF_Natural_Origin");
    EXPECT_EQ(dataset->parameter_wkt_name(8605), "dx");
    EXPECT_EQ(dataset->parameter_wkt_name(8806), "false_easting");
    EXPECT_EQ(dataset->parameter_wkt_name(1), "");
    EXPECT_EQ(dataset->aliased_name("x_axis_translation"), "x_axis_translation");
    // The exact size is pinned, so adding or removing a method needs a matching change here.
    EXPECT_EQ(dataset->transformation_methods().size(), 17u);

    // Adds blank-free spellings without replacing existing entries: "WGS 84" would yield "WGS84",
    // but that key is taken and keeps 1, while "ED 50" gains "ED50" with 4230.
    name_table compact = {{"WGS 84", 4326}, {"WGS84", 1}, {"ED 50", 4230}};
    epsg_dataset::add_compact_names(compact);
    EXPECT_EQ(compact.at("WGS84"), 1);
    EXPECT_EQ(compact.at("ED50"), 4230);
}

// Sizes are pinned together with sample entries, so a table edit that drops or doubles a line
// shows up even if no sample touches it.
TEST_F(EpsgDataset, DatumAliasTables)
{
    EXPECT_EQ(dataset->datum_aliases().size(), 78u);
    EXPECT_EQ(dataset->esri_datum_aliases().size(), 36u);
    EXPECT_EQ(dataset->aliased_datum_name("D_Bogota"), "Bogota 1975");
    EXPECT_EQ(dataset->aliased_datum_name("D_NAD_1983_2011"), "NAD83 (National Spatial Reference System 2011)");
    EXPECT_EQ(dataset->parameter_aliases().size(), 19u);
    EXPECT_EQ(dataset->skipped_projection_method_codes().size(), 14u);
    EXPECT_TRUE(dataset->skipped_projection_method_codes().count(9819));
    EXPECT_EQ(dataset->aliased_datum_name("Dutch Datum (RD)"), "Amersfoort");
    EXPECT_EQ(dataset->aliased_datum_name("D_North_American_1983"), "North American Datum 1983");
    EXPECT_EQ(dataset->aliased_datum_name("Amersfoort"), "Amersfoort");
    // A name without an alias comes back unchanged, so callers can pass any name through without
    // checking first.
    EXPECT_EQ(dataset->aliased_datum_name("os gb 1936"), "os gb 1936");
    EXPECT_EQ(dataset->aliased_datum_name("Hj\xC3\xB6rsey 1955"), "Hjorsey 1955");
    EXPECT_EQ(dataset->aliased_datum_name("Hjorsey 1955"), "Hjorsey 1955");
    EXPECT_EQ(dataset->parameter_aliases().at("Transformation_Reference_Epoch"), "t_trans");
    EXPECT_TRUE(text_contains("EGM2008 height", "2008"));
    // An empty search text is contained in everything, and the search respects case.
    EXPECT_TRUE(text_contains("x", ""));
    EXPECT_FALSE(text_contains("EGM2008", "egm"));
}

// Covers the reader's life around close(): queries after it fail quietly, and ensure_open() brings
// the same file back.
TEST(EpsgQueries, WithoutAConnection)
{
    EXPECT_EQ(epsg_dataset::format_number(0.5), "0.5");
    EXPECT_EQ(epsg_dataset::format_number(1e-7), "1e-07");
    epsg_dataset reader(KVE_EPSG_DATASET);
    ASSERT_TRUE(reader.is_open());
    reader.close();
    EXPECT_FALSE(reader.is_open());
    // No handle: the statement is refused and reported.
    EXPECT_EQ(reader.select_codes("datum_code", 6326, "datum_name", "epsg_datum", "").size(), 0u);
    // SQLite answers a statement on a null handle with code 21, whose name is recorded like any
    // other error.
    EXPECT_EQ(reader.last_error(), "SQLITE_MISUSE");
    area_of_use<double> area;
    // A lookup does not reopen the file on its own; the caller has to call ensure_open() first.
    EXPECT_FALSE(reader.get_area(1262, area));
    EXPECT_TRUE(reader.ensure_open());
    EXPECT_TRUE(reader.get_area(1262, area));
    EXPECT_FALSE(epsg_dataset("").ensure_open());
}
