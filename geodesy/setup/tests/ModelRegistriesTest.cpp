/*
 * Checks how geoid and shift grid descriptions are parsed from WKT text, gathered into lists, and
 * searched through registries, along with the predefined definitions and vertical datums that
 * build on them. Most tests compose a description in memory or write one into a scratch folder,
 * read it into an info object, and compare the derived names, keys and codes. Lists take a loader
 * and run it on load; registries and environments work on lists they are given by pointer, so a
 * list must be loaded before a search finds its items. Several tests share one dataset, and some
 * change its naming mode or the global settings, which they put back at their end.
 */
#include "geodesy/setup/tests/EpsgTestSupport.h"
#include "geodesy/setup/process_object.h"
#include "geodesy/setup/legacy_geoid_models.h"
#include "geodesy/setup/process_registries.h"
#include "geodesy/operations/settings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

using namespace Kve::geo2;
namespace fs = std::filesystem;
using Kve::geo2::epsg_test::shared_dataset;
using Kve::geo2::epsg_test::Scratch;

namespace
{



// Base system of both description builders. Its own EPSG code, 4326, is what the tests expect back
// as the geographic or source code of a parsed model.
const char* const geographic = R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433],AUTHORITY["EPSG","4326"]])";

/// A geoid description of the model file, with optional extra model parameters.
std::string geoid_description(const std::string& transform, const std::string& file,
                              const std::string& extra, const std::string& key,
                              int vertical_code = 3855)
{
    // The extra text goes in directly after the file parameter, so it must bring its own leading
    // comma, as in ,PARAMETER[...]. With no key the KVE authority is left out altogether, which is
    // how models without a key are made. The vertical code ends up in the EPSG authority of
    // VERT_CS, so passing 5773 yields a model found under 5773.
    return "TRANSFORM[\"" + transform +
           "\",PARAM_MT[\"Geoid_Height_Model\",PARAMETER[\"geoid_model_file\",\"" + file + "\"]" +
           extra + ",UNIT[\"metre\",1,AUTHORITY[\"EPSG\",\"9001\"]]]," + geographic +
           ",VERT_CS[\"EGM2008 height\",VERT_DATUM[\"EGM2008 geoid\",2005],AUTHORITY[\"EPSG\",\"" +
           std::to_string(vertical_code) + "\"]]" +
           (key.empty() ? std::string() : ",AUTHORITY[\"KVE\",\"" + key + "\"]") + "]";
}

// Unlike the extra text of a geoid description, the grid text is placed after a comma that is
// already there, so it must not start with one. The direction is fixed: 4326 is the source and
// 4258 the target.
std::string shift_description(const std::string& key, const std::string& grid)
{
    return R"(TRANSFORM["NTv2 test",)" + std::string(geographic) +
           R"(,PARAM_MT["grid_shift",)" + grid +
           R"(,PARAMETER["transformation_accuracy",0.1]],GEOGCS["ETRS89",DATUM["ETRS89",SPHEROID["GRS 1980",6378137,298.257222101]],AUTHORITY["EPSG","4258"]],AUTHORITY["KVE",")" +
           key + R"("]])";
}

} // namespace

TEST(ModelKeys, ConversionsAndTexts)
{
    // Negative codes wrap round at 2 to the power 128, so -5 becomes the key five below that power
    // and -1 the key with every bit set. Comparing a key with a negative code relies on the same
    // mapping.
    EXPECT_EQ(model_key_from(-5), (model_key(1) << 128) - 5 + 0);
    EXPECT_TRUE(key_equals(~model_key(0), -1));
    EXPECT_FALSE(key_equals(model_key(1), -1));
    EXPECT_TRUE(is_local_model_key(model_key(900)));
    EXPECT_EQ(model_key_code(model_key(1900)), 1900);
    // A key too large for an int code is held at the greatest int, 2147483647, instead of being
    // cut to its low bits. The key made from -1 therefore does not turn back into -1 here.
    EXPECT_EQ(model_key_code(~model_key(0)), 2147483647);

    model_key key = 7;
    bool short_key = false;
    // The length of the text decides how it is read. Short texts are signed decimal numbers and
    // set the short flag; longer ones are hexadecimal.
    ASSERT_TRUE(read_model_key("-5", key, short_key));
    EXPECT_TRUE(short_key);
    EXPECT_EQ(key, model_key_from(-5));
    // A short text is read up to the first character that is no digit, so "12x" gives 12.
    ASSERT_TRUE(read_model_key("12x", key, short_key));
    EXPECT_EQ(key, 12);
    // The known value 7 shows that a refused short text leaves the caller's key untouched.
    key = 7;
    EXPECT_FALSE(read_model_key("abc", key, short_key));
    EXPECT_EQ(key, 7);
    ASSERT_TRUE(read_model_key("0123456789abcdef0123456789ABCDEF", key, short_key));
    EXPECT_FALSE(short_key);
    EXPECT_EQ(key, model_key("0x0123456789abcdef0123456789ABCDEF"));
    // Nine digits already count as long, so the text is taken as hexadecimal: 0x123456789, which
    // is 4886718345 and not 123456789.
    ASSERT_TRUE(read_model_key("123456789", key, short_key));
    EXPECT_EQ(key, 0x123456789);
    // A bad long key throws, whereas a bad short one returns false. Callers that read untrusted
    // descriptions have to handle both outcomes.
    EXPECT_THROW(read_model_key("not-a-hexadecimal-key", key, short_key), std::invalid_argument);
}

TEST(ModelDescriptions, GeoidNamesYearsAndParts)
{
    geoid_model_info info;
    // The raw strings use the delimiter x because the text itself contains a parenthesis followed
    // by a quote, which would end a plain raw string early.
    ASSERT_TRUE(info.read_wkt(geoid_description(
        "EGM2008 to MSL (global)", "egm08_25.gtx",
        R"x(,PARAMETER["geoid_model_name","EGM2008 (World)"],PARAMETER["file_format","GTX"],PARAMETER["transformation_accuracy",0.05],PARAMETER["data_mask",-88.8888])x",
        "1234")));
    EXPECT_EQ(info.name, "EGM2008 (World)");
    // The area is the part in parentheses of the model name. The display name puts it first, then
    // the model name and the transform name with their parentheses removed: "World", "EGM2008" and
    // "EGM2008 to MSL".
    EXPECT_EQ(info.area_name, "World");
    EXPECT_EQ(info.display_name, "World - EGM2008 - EGM2008 to MSL");
    // The year comes from the last digits of the file name, not from the model name: egm08_25.gtx
    // ends in 25, read as 1925, although the name says EGM2008.
    EXPECT_EQ(info.reference_year, 1925);
    EXPECT_EQ(info.key, 1234);
    EXPECT_TRUE(info.short_key);
    EXPECT_EQ(info.vertical_crs_code, 3855);
    EXPECT_EQ(info.geographic_crs_code, 4326);
    EXPECT_EQ(info.file_format, "GTX");
    EXPECT_TRUE(info.has_accuracy);
    EXPECT_DOUBLE_EQ(info.accuracy, 0.05);
    EXPECT_TRUE(info.has_data_mask);
    EXPECT_EQ(info.ellipsoid().semi_major_axis(), 6378137.0);
    // The parsed nodes must still be reachable through a copy, not only through the object that
    // read the text.
    const geoid_model_info copy = info;
    EXPECT_EQ(copy.nodes().model->name(), "Geoid_Height_Model");
    const grid_model_parameters parameters = copy.to_grid_model_parameters();
    EXPECT_EQ(parameters.get_code(), 1234);
    EXPECT_EQ(parameters.file_name(), "egm08_25.gtx");
    EXPECT_EQ(parameters.area().name(), "World");
    EXPECT_EQ(parameters.target_crs_name(), "EGM2008 height");
    EXPECT_EQ(geoid_model_info().to_grid_model_parameters().get_code(), 0);

    // Four digits are the year itself. Two digits get a century: 09 becomes 2009, while 99 and 25
    // become 1999 and 1925. A name without digits gives -1, the mark for no year found.
    const std::vector<std::pair<std::string, int>> years = {
        {"EGM2008.gtx", 2008}, {"geoid09.bin", 2009}, {"g99.bin", 1999},
        {"egm08_25.gtx", 1925}, {"model.bin", -1}};
    for (const auto& [file, year] : years)
        EXPECT_EQ(reference_year_of_file(file), year) << file;

    // Without a model name the interim name and the file name serve.
    ASSERT_TRUE(info.read_wkt(geoid_description("T", "geoid09.bin", "", "")));
    EXPECT_EQ(info.name, "geoid09.bin");
    EXPECT_EQ(info.area_name, "");
    EXPECT_EQ(info.reference_year, 2009);
    // Three refusals that return false without throwing: a transform without its parts, a text
    // with another root keyword, and a short key that holds no number.
    EXPECT_FALSE(info.read_wkt("TRANSFORM[\"no parts\"]"));
    EXPECT_FALSE(info.read_wkt("GEOGCS[\"WGS 84\"]"));
    EXPECT_FALSE(info.read_wkt(geoid_description("T", "f.gtx", "", "abc")));
}

TEST(ModelDescriptions, ShiftKeysStemsAndProjectedGrids)
{
    shift_model_info info;
    ASSERT_TRUE(info.read_wkt(
        shift_description("-5", R"(PARAMETER["latitude_difference_file","grids/BETA2007.gsb"])")));
    EXPECT_EQ(info.key, model_key_from(-5));
    EXPECT_TRUE(info.short_key);
    // The stem drops both the folder and the extension. It is also what the grid parameters below
    // report as their file name, in place of the path in the description.
    EXPECT_EQ(info.grid_file_stem, "BETA2007");
    EXPECT_EQ(info.source_crs_code, 4326);
    EXPECT_EQ(info.target_crs_code, 4258);
    EXPECT_TRUE(info.has_accuracy);
    EXPECT_EQ(info.wkt_text.substr(0, 9), "TRANSFORM");
    const grid_model_parameters parameters = info.to_grid_model_parameters();
    EXPECT_EQ(parameters.file_name(), "BETA2007");
    EXPECT_EQ(parameters.source_crs_name(), "WGS 84");
    EXPECT_EQ(parameters.target_crs_name(), "ETRS89");
    EXPECT_NEAR(parameters.target_ellipsoid().inverse_flattening(), 298.257222101, 1e-9);
    // The same split as in reading a key: "abc" is short and makes the reading return false, while
    // the twelve characters of the next key are long and throw.
    EXPECT_FALSE(shift_model_info().read_wkt(shift_description("abc", "")));
    EXPECT_THROW(shift_model_info().read_wkt(shift_description("0xZZZZZZZZZZ", "")),
                 std::invalid_argument);

    bool last = false;
    // Easting and northing grids are separate files of one model, so the part that tells them
    // apart is removed. GRID_E.gri loses only its E and keeps the underscore; MODELX2C.gsb and
    // MODELY2C.gsb both lose their ending and meet in the stem MODEL.
    EXPECT_EQ(grid_file_stem_of("easting_difference_file", "grids/GRID_E.gri", last), "GRID_");
    EXPECT_TRUE(last);
    EXPECT_EQ(grid_file_stem_of("easting_difference_file", "MODELX2C.gsb", last), "MODEL");
    EXPECT_EQ(grid_file_stem_of("northing_difference_file", "n/MODELY2C.gsb", last), "MODEL");
    // A parameter that names no known difference file keeps its file name whole, extension
    // included, and the flag, true after the first call, has to be false again.
    EXPECT_EQ(grid_file_stem_of("other_file", "x.gsb", last), "x.gsb");
    EXPECT_FALSE(last);

    // A projected grid keeps a PROJCS text named after both, ending with the
    // grid and the key, without the EPSG authority.
    info = shift_model_info();
    ASSERT_TRUE(info.read_wkt(
        R"(TRANSFORM["Grid",PROJCS["Local",GEOGCS["WGS 84"],AUTHORITY["EPSG","32631"]],PARAM_MT["grid_shift",PARAMETER["easting_difference_file","a_E.gri"]],AUTHORITY["KVE","77"]])"));
    EXPECT_EQ(info.projected_crs_code, 32631);
    EXPECT_EQ(info.wkt_text.rfind("PROJCS[\"Local - Grid\"", 0), 0u) << info.wkt_text;
    EXPECT_EQ(info.wkt_text.find("EPSG"), std::string::npos);
    EXPECT_NE(info.wkt_text.find("AUTHORITY[\"KVE\",\"77\"]]"), std::string::npos);
    // For a projected grid the output is the rewritten PROJCS text, not the TRANSFORM text that
    // was read.
    EXPECT_EQ(info.output_wkt(), info.wkt_text);
}

TEST(ModelDescriptions, FolderTreeSkipsBadFilesAndFolders)
{
    Scratch scratch;
    const std::string good = geoid_description("EGM2008 to MSL (global)", "egm08_25.gtx",
                                               R"x(,PARAMETER["geoid_model_name","EGM2008 (World)"])x",
                                               "11");
    // Only a.wkt of this folder may be loaded. The cut text is refused and the bad key throws
    // inside the reading, yet neither may stop the files after it. The extension is matched
    // exactly, so .WKT and .wkt.bak are passed over.
    scratch.file("geoid/a.wkt", good);
    scratch.file("geoid/cut.wkt", good.substr(0, good.size() / 2));
    scratch.file("geoid/badkey.wkt", geoid_description("x", "y.gtx", "", "0xNOTHEXADECIMAL"));
    scratch.file("geoid/other.WKT", good);
    scratch.file("geoid/other.wkt.bak", good);
    scratch.file("geoid2/b.wkt", geoid_description("Second", "geoid09.bin", "", "12"));
    // The folder in the middle does not exist; the one after it must still be read.
    const std::vector<std::string> folders = {(scratch.path() / "geoid").string(),
                                              (scratch.path() / "missing").string(),
                                              (scratch.path() / "geoid2").string()};
    const auto infos = read_geoid_model_infos(folders);
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0]->display_name, "World - EGM2008 - EGM2008 to MSL");
    EXPECT_EQ(infos[0]->file_path, (scratch.path() / "geoid" / "a.wkt").string());
    EXPECT_EQ(infos[1]->key, 12);

    scratch.file("shift/s.wkt",
                 shift_description("1", R"(PARAMETER["latitude_difference_file","s.gsb"])"));
    scratch.file("nadcon/n.wkt",
                 shift_description("2", R"(PARAMETER["latitude_difference_file","n.las"])"));
    scratch.file("shift/bad.wkt", shift_description("0xNOTHEXADECIMAL", ""));
    const auto shifts = read_shift_model_infos(
        {(scratch.path() / "shift").string(), (scratch.path() / "nadcon").string()});
    // Items follow the order of the folders given, so "s" comes first although nadcon sorts before
    // shift.
    ASSERT_EQ(shifts.size(), 2u);
    EXPECT_EQ(shifts[0]->grid_file_stem, "s");
    EXPECT_EQ(shifts[1]->grid_file_stem, "n");
}

TEST(ModelDescriptions, EveryCutOfADescriptionIsRefusedOrRead)
{
    const std::string geoid = geoid_description(
        "EGM2008 to MSL (global)", "egm08_25.gtx",
        R"x(,PARAMETER["geoid_model_name","EGM2008 (World)"])x", "0123456789abcdef0123");
    const std::string shift =
        shift_description("0123456789", R"(PARAMETER["latitude_difference_file","s.gsb"])");
    // Cuts at every length pass through the middle of keywords, quotes and the key. The
    // twenty-digit key makes late cuts cover both its short and its long reading. A text that is
    // accepted in spite of the cut must at least have its transform name.
    for (std::size_t length = 0; length < geoid.size(); ++length)
    {
        geoid_model_info info;
        try
        {
            if (info.read_wkt(geoid.substr(0, length)))
            {
                EXPECT_FALSE(info.transform_name.empty());
            }
        }
        catch (const std::invalid_argument&)
        {
            // A key cut short is no hexadecimal number.
        }
    }
    for (std::size_t length = 0; length < shift.size(); ++length)
    {
        shift_model_info info;
        try
        {
            // The result is not looked at: a cut may be refused or read, but no exception other
            // than invalid_argument may escape.
            info.read_wkt(shift.substr(0, length));
        }
        catch (const std::invalid_argument&)
        {
        }
    }
}

TEST(ModelRegistries, SearchesPointsAndLocalModels)
{
    // Makes a model without a key whose year is given outright by the reference_year parameter, so
    // the file name plays no part in it.
    auto make = [](const std::string& transform, const std::string& file, int year, int code) {
        auto info = std::make_shared<geoid_model_info>();
        info->read_wkt(geoid_description(
            transform, file, R"(,PARAMETER["reference_year",)" + std::to_string(year) + "]", "",
            code));
        return info;
    };
    // Counts the runs of the table's loader, to show below that repeated searches and listing all
    // models load it just once.
    int table_loads = 0;
    geoid_model_list models([&] {
        return geoid_model_list::item_list{make("A", "a.gtx", 2008, 3855),
                                           make("B", "b.gtx", 2008, 3855),
                                           make("C", "c.gtx", 2012, 5773)};
    });
    geoid_model_list table([&] {
        ++table_loads;
        return geoid_model_list::item_list{make("D", "d.gtx", -1, 3855)};
    });
    geoid_model_registry registry(&models, &table);
    registry.load();
    EXPECT_FALSE(registry.empty());
    epsg_dataset& dataset = shared_dataset();
    // Greatest year, compared unsigned: -1 (none found) wins; of equal years the first.
    EXPECT_EQ(registry.find_for_point(dataset, 3855, -999, 0)->transform_name, "D");
    // C is the only model on 5773. A vertical code that no model has gives a null pointer, as the
    // next search shows.
    EXPECT_EQ(registry.find_for_point(dataset, 5773, -999, -999)->transform_name, "C");
    EXPECT_EQ(registry.find_for_point(dataset, 1, -999, 0), nullptr);
    EXPECT_EQ(table_loads, 1);
    EXPECT_EQ(registry.find_by_file("c.gtx")->transform_name, "C");
    // Three models from the list and one from the table.
    EXPECT_EQ(registry.all().size(), 4u);
    EXPECT_EQ(table_loads, 1);

    EXPECT_EQ(registry.find_by_key(model_key(900)), nullptr);
    int getter_calls = 0;
    const auto getter = [&] {
        ++getter_calls;
        return &dataset;
    };
    // Key 900 is a local key, so a model is made for the file even though no list holds it. Its
    // name uses the part after the last backslash, whichever platform runs the test, and the
    // dataset is fetched through the getter only at this point.
    const auto local = registry.find_or_make(model_key(900), "C:\\models\\site.bfz", getter);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->transform_name, "Local Geoid Height Model - site.bfz");
    EXPECT_EQ(local->model_file, "site.bfz");
    EXPECT_EQ(local->key, 900);
    EXPECT_EQ(local->vertical_crs_code, 5714);
    EXPECT_EQ(getter_calls, 1);
    // Key 5 does not lead to a local model being made, so the getter is not called and its count
    // stays at 1.
    registry.find_or_make(model_key(5), "x", getter);
    EXPECT_EQ(getter_calls, 1);
    EXPECT_NE(local_model_param_mt("f.bfz", 1900).find(R"(["geoid_model_file","f.bfz"])"),
              std::string::npos);
    EXPECT_EQ(local_model_param_mt("f.bfz", 7), "");
    // Clearing the registry also unloads the caller's lists, as the table's state shows.
    registry.clear();
    EXPECT_FALSE(table.is_loaded());

    shift_model_list shifts([] {
        auto first = std::make_shared<shift_model_info>(
            shift_description("1", R"(PARAMETER["latitude_difference_file","s.gsb"])"));
        return shift_model_list::item_list{first};
    });
    shift_model_registry shift_registry(&shifts);
    // A search does not load the list by itself: the same stem is unknown until load has run.
    EXPECT_EQ(shift_registry.find_by_file_stem("s"), nullptr);
    shift_registry.load();
    EXPECT_EQ(shift_registry.file_stem_of(model_key(1)), "s");
    // The model is written from 4326 to 4258 and is found here with the ends swapped, so the pair
    // matches in either direction. Two equal ends match nothing.
    EXPECT_NE(shift_registry.find_for_crs_pair(dataset, 4258, 4326, -999, -999), nullptr);
    EXPECT_EQ(shift_registry.find_for_crs_pair(dataset, 4258, 4258, -999, -999), nullptr);
}

TEST(ModelRegistries, TheModelTableCountsAsModels)
{
    const auto one = [] {
        auto info = std::make_shared<geoid_model_info>();
        info->read_wkt(geoid_description("T", "t.gtx", "", "12"));
        return geoid_model_list::item_list{info};
    };
    const auto none = [] { return geoid_model_list::item_list{}; };
    struct Case
    {
        bool described, tabled, empty;
    };
    // A registry is empty only if both its lists are; models that come from the table alone are
    // enough. The emptiness test and the list of all models must agree in each case.
    for (const Case c : {Case{false, false, true}, Case{false, true, false}, Case{true, false, false}})
    {
        geoid_model_list models(c.described ? geoid_model_list::loader_type(one) : none);
        geoid_model_list table(c.tabled ? geoid_model_list::loader_type(one) : none);
        geoid_model_registry registry(&models, &table);
        registry.load();
        EXPECT_EQ(registry.empty(), c.empty) << c.described << c.tabled;
        EXPECT_EQ(registry.all().empty(), c.empty);
    }
}

TEST(ModelRegistries, ThrowingLoaderStaysLoadedUntilCleared)
{
    int calls = 0;
    geoid_model_list list([&]() -> geoid_model_list::item_list {
        ++calls;
        throw std::runtime_error("damaged");
    });
    // The list counts as loaded even though its loader threw, so the second load does nothing and
    // the count stays at 1. Only clear makes the loader run again, which brings the count to 2.
    EXPECT_THROW(list.load(), std::runtime_error);
    EXPECT_NO_THROW(list.load());
    EXPECT_EQ(calls, 1);
    list.clear();
    EXPECT_THROW(list.load(), std::runtime_error);
    EXPECT_EQ(calls, 2);
}

TEST(ProcessObjects, MadeOnceAcrossThreadsAndRetriedAfterAThrow)
{
    process_object<int> holder;
    std::atomic<int> made{0};
    std::vector<std::thread> threads;
    // Sized before the threads start, so each one writes its own element without a lock and
    // without the vector moving.
    std::vector<int*> seen(8);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            seen[i] = holder.get([&] {
                ++made;
                // The pause keeps the first maker busy long enough for the other threads to arrive
                // while the object is still being made.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return std::make_unique<int>(42);
            });
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(made, 1);
    for (int* pointer : seen)
        EXPECT_EQ(pointer, seen[0]);

    // A maker that throws leaves the holder empty, so the next call makes the object after all.
    // This differs from a model list, which stays loaded after a throw.
    process_object<int> failing;
    EXPECT_THROW(failing.get([]() -> std::unique_ptr<int> { throw std::bad_alloc(); }),
                 std::bad_alloc);
    EXPECT_FALSE(failing.holds());
    EXPECT_EQ(*failing.get([] { return std::make_unique<int>(7); }), 7);
}

TEST(ProcessObjects, RegistriesOfTheProcess)
{
    geo2_environment* environment = get_geo2_environment();
    EXPECT_EQ(get_geo2_environment(), environment);
    EXPECT_EQ(environment->dataset(), get_epsg_dataset());
    EXPECT_EQ(environment->shift_registry(), get_shift_model_registry());
    geoid_model_registry* first = get_geoid_model_registry();
    EXPECT_EQ(environment->geoid_registry(), first);
    // Fetching the registries and the environment must not read any model files. These checks hold
    // only while nothing earlier in the same process has loaded the shared lists.
    EXPECT_FALSE(get_geoid_model_list()->is_loaded());
    EXPECT_FALSE(get_geoid_table_list()->is_loaded());
    EXPECT_FALSE(get_shift_model_list()->is_loaded());
    EXPECT_FALSE(get_predefined_info_list()->is_loaded());
    EXPECT_EQ(get_vertical_datum_catalogue()->find("MSL")->code, 5100);
    // Backslashes become slashes and doubled separators become single ones, in one pass: of the
    // three slashes in a///b the first two merge, and two remain.
    EXPECT_EQ(epsg_dataset_path(R"(C:\Data\\Setup\EPSGGeodeticDataset.db)"),
              "C:/Data/Setup/EPSGGeodeticDataset.db");
    EXPECT_EQ(epsg_dataset_path("a///b"), "a//b");
}

// The loaders of the process-wide lists read the folders the settings name:
// shift folders before NadCon folders, whatever their names sort as.
TEST(ProcessObjects, ListsLoadFromTheSettingsFolders)
{
    Scratch scratch;
    // Both the folder and the file name sort before those of the shift model, so reading in sorted
    // order would put this model first and fail the test.
    scratch.file("NadCon/a.wkt",
                 shift_description("2", R"(PARAMETER["latitude_difference_file","n.las"])"));
    scratch.file("Shift/z.wkt",
                 shift_description("1", R"(PARAMETER["latitude_difference_file","s.gsb"])"));
    scratch.file("Geoid/g.wkt", geoid_description("G", "geoid09.bin", "", "12"));
    scratch.file("Setup/predefined_info.wkt", "# list\n\n7|4326|0|0|Seven|||\n");
    settings::set_path(path_kinds::program, scratch.path().string());
    settings::set_directory(directory_kinds::geoid, "Geoid");
    settings::set_directory(directory_kinds::shift, "Shift");
    settings::set_directory(directory_kinds::nadcon, "NadCon");
    settings::set_directory(directory_kinds::setup, "Setup");

    const auto shifts = make_shift_model_list();
    EXPECT_FALSE(shifts->is_loaded());
    shifts->load();
    ASSERT_EQ(shifts->items().size(), 2u);
    EXPECT_EQ(shifts->items()[0]->grid_file_stem, "s");
    EXPECT_EQ(shifts->items()[1]->grid_file_stem, "n");

    const auto geoids = make_geoid_model_list();
    geoids->load();
    ASSERT_EQ(geoids->items().size(), 1u);
    EXPECT_EQ(geoids->items()[0]->reference_year, 2009);

    const auto predefined = make_predefined_info_list();
    predefined->load();
    ASSERT_EQ(predefined->items().size(), 1u);
    EXPECT_EQ(predefined->items()[0]->name, "Seven");
    // The settings belong to no object and would otherwise still name the scratch folders in the
    // tests that follow.
    settings::clear();
}

TEST(PredefinedDefinitions, LinesAndIndexes)
{
    predefined_info info;
    // Eight fields split by bars: the code comes first, the base system second, the transformation
    // fourth, then name, literal text, shift model and geoid model. Spaces around the name are
    // removed.
    ASSERT_TRUE(info.parse("101|4326|0|1149|  My WGS 84  |GEOGCS[\"x\"]|5|7"));
    EXPECT_EQ(info.code, 101);
    EXPECT_EQ(info.crs_code, 4326);
    EXPECT_EQ(info.transformation_code, 1149);
    EXPECT_EQ(info.name, "My WGS 84");
    EXPECT_EQ(info.crs_text, "GEOGCS[\"x\"]");
    EXPECT_EQ(info.shift_model, 5);
    EXPECT_EQ(info.geoid_model, 7);
    // Seven fields are one too few. The line is refused before anything is stored, so the code of
    // the previous line remains.
    EXPECT_FALSE(info.parse("1|2|3|4|5|6|7"));
    EXPECT_EQ(info.code, 101);
    // Number fields that are blank, no number or too large for an int become 0, and the line is
    // still accepted. 99999999999 is not held at the greatest int, as a model key's code would be.
    ASSERT_TRUE(info.parse("102||x|99999999999|n||a|"));
    EXPECT_EQ(info.crs_code, 0);
    EXPECT_EQ(info.transformation_code, 0);

    Scratch scratch;
    const fs::path file = scratch.file("predefined_info.wkt",
                                       "# comment\n\n1|4326|0|0|First|||\n2|0|0|0|Second|"
                                       "GEOGCS[\"WGS 84\"]||\n1|4258|0|0|Again|||\nshort|line\n");
    predefined_info_list list([&] { return read_predefined_info(file.string()); });
    geo2_environment environment(&shared_dataset(), nullptr, nullptr, &list);
    environment.load_index();
    // The comment, the blank line and the short line are dropped, while both entries with code 1
    // are counted. Looking up code 1 gives the later of them, "Again".
    EXPECT_EQ(environment.count(), 3u);
    EXPECT_EQ(environment.find_by_code(1)->name, "Again");
    EXPECT_EQ(environment.find_by_name("Second")->code, 2);
    EXPECT_EQ(environment.find_by_name("Nothing"), nullptr);
    // Three entries take the indexes 0 to 2, so 3 is the first that throws.
    EXPECT_THROW(environment.at(3), std::out_of_range);
    EXPECT_EQ(environment.wkt_by_name("Second").rfind("GEOGCS[\"WGS 84\"],METADATA[\"Second\"", 0),
              0u);
    EXPECT_EQ(environment.wkt_by_code(99), "");
    environment.release();
    EXPECT_TRUE(environment.is_empty());
    EXPECT_EQ(environment.find_by_code(1), nullptr);
    EXPECT_TRUE(read_predefined_info("").empty());
}

TEST(VerticalDatumCatalogue, EntriesNamesAndComposedSystems)
{
    vertical_datum_catalogue catalogue(&shared_dataset());
    // Abbreviation and full name lead to the very same entry; the comparison is of pointers. Names
    // are matched with their case, so "lat" finds nothing.
    EXPECT_EQ(catalogue.find("LAT"), catalogue.find("Lowest Astronomical Tide"));
    EXPECT_EQ(catalogue.find("LAT")->code, 1080);
    EXPECT_EQ(catalogue.find("lat"), nullptr);
    EXPECT_EQ(catalogue.names(1).size(), 16u);
    EXPECT_EQ(catalogue.names(1), catalogue.names(2));
    EXPECT_TRUE(catalogue.names(3).empty());
    EXPECT_EQ(catalogue.abbreviations(0).size(), 38u);
    // The indexes run from 0 to 37. One past the end gives a null pointer here, where the
    // environment of predefined definitions throws.
    EXPECT_EQ(catalogue.entry_at(38), nullptr);
    EXPECT_EQ(catalogue.find_by_code(5100)->name, "Mean Sea");

    // The first flag chooses between height with the axis UP and depth with the axis DOWN. This
    // datum carries a KVE authority instead of an EPSG one.
    const std::string alat = catalogue.vertical_crs_wkt("ALAT", 9001, true, false, "", 0, 0);
    EXPECT_EQ(alat.rfind("VERT_CS[\"Approximate Lowest Astronomical Tide height\","
                         "VERT_DATUM[\"Approximate Lowest Astronomical Tide\",2006,"
                         "AUTHORITY[\"KVE\",\"2\"]],",
                         0),
              0u)
        << alat;
    EXPECT_NE(alat.find("AXIS[\"height\",UP]"), std::string::npos);
    // Unit 9003 adds its abbreviation to the name; the metre, 9001, adds none.
    const std::string depth = catalogue.vertical_crs_wkt("ALAT", 9003, false, false, "", 0, 0);
    EXPECT_NE(depth.find(" depth (ftUS)\""), std::string::npos) << depth;
    EXPECT_NE(depth.find("AXIS[\"depth\",DOWN]"), std::string::npos);
    // The last two arguments are a first year and a number of years, with both end years counted:
    // 1983 + 19 - 1 = 2001. The period follows the place name without a space.
    EXPECT_EQ(catalogue.vertical_crs_name("Mean Sea", 9001, true, false, "Delft", 1983, 19),
              "Mean Sea height at Delft1983-2001");
    EXPECT_EQ(catalogue.vertical_crs_wkt("nothing", 9001, true, false, "", 0, 0), "");
    EXPECT_EQ(vertical_datum_catalogue::parse_code("12"), 12);
    EXPECT_EQ(vertical_datum_catalogue::parse_code("x"), 0);
}

TEST(PredefinedDefinitions, ComposedWkt)
{
    epsg_dataset& dataset = shared_dataset();
    // Set to something other than the default so that the check after composing can tell whether
    // the mode was left as the caller had it.
    dataset.set_naming_mode(2);
    predefined_info info;
    ASSERT_TRUE(info.parse("501|4230|0|1311|ED50 via Helmert|||7"));
    geoid_model_list models([] {
        auto geoid = std::make_shared<geoid_model_info>();
        // Key 7 matches the last field of the definition above; that is how the composed text
        // finds its geoid model.
        geoid->read_wkt(geoid_description("Geoid test", "g.gtx", "", "7"));
        return geoid_model_list::item_list{geoid};
    });
    geoid_model_list table([] { return geoid_model_list::item_list(); });
    geoid_model_registry geoids(&models, &table);
    geoids.load();

    const std::string text = info.wkt(dataset, &geoids, nullptr);
    EXPECT_EQ(dataset.naming_mode(), 2);
    const wkt::wkt_object tree(text);
    // The text is a plain sequence without a root of its own: base system, other end of the
    // transformation, the transformation, the geoid model and the metadata.
    ASSERT_EQ(tree.child_count(), 5) << text;
    EXPECT_EQ(tree.children()[0].keyword(), "GEOGCS");
    EXPECT_EQ(tree.children()[0].name(), "ED50");
    EXPECT_EQ(tree.children()[1].name(), "WGS 84");
    const wkt::wkt_object& transformation = tree.children()[2];
    EXPECT_EQ(transformation.keyword(), "TRANSFORM");
    ASSERT_GE(transformation.child_count(), 3);
    EXPECT_EQ(transformation.children()[0].keyword(), "GEOGCS");
    EXPECT_EQ(transformation.children()[1].keyword(), "GEOGCS");
    EXPECT_EQ(tree.children()[3].name(), "Geoid test");
    EXPECT_EQ(tree.children()[4].keyword(), "METADATA");
    EXPECT_EQ(tree.children()[4].name(), "ED50 via Helmert");
    EXPECT_NE(text.find(R"(PARAMETER["source","KVE"],PARAMETER["code",501])"), std::string::npos)
        << text;

    // When the transformation's target is the base, its source is the other end.
    ASSERT_TRUE(info.parse("502|4326|0|1311|WGS 84 from ED50|||"));
    const wkt::wkt_object reversed(info.wkt(dataset, nullptr, nullptr));
    // One part fewer than before, since this definition names no geoid model.
    ASSERT_EQ(reversed.child_count(), 4);
    EXPECT_EQ(reversed.children()[1].name(), "ED50");

    // A literal base text without a transformation of two GEOGCS.
    ASSERT_TRUE(info.parse("503|0|0|0|Literal|GEOGCS[\"My_Datum\"]|99|"));
    // The literal text is used as the base, with the underscore in its name turned into a space.
    // The metadata follows directly, with no second system or transformation between them.
    EXPECT_EQ(info.wkt(dataset, nullptr, nullptr).rfind("GEOGCS[\"My Datum\"],METADATA[", 0), 0u);
    info.code = 0;
    EXPECT_EQ(info.wkt(dataset, nullptr, nullptr), "");
    // The dataset is shared with other tests, which expect the default mode.
    dataset.set_naming_mode(0);
}

TEST(LegacyGeoidModels, ListEntriesAsDescriptions)
{
    // Frame names match whatever their case, and plain "itrf" means the same as ITRF2008. A frame
    // that is not known, such as ITRF2014, falls back to 4326.
    const std::vector<std::pair<std::string, epsg_code>> frames = {
        {"nad83", 4269}, {"Nzgd2000", 4167}, {"itrf", 7911},  {"ITRF2008", 7911},
        {"ITRF2005", 7910}, {"ITRF2000", 7909}, {"etrs89", 4258}, {"ITRF2014", 4326}, {"", 4326}};
    for (const auto& [frame, code] : frames)
        EXPECT_EQ(geographic_crs_code_for(frame), code) << frame;

    Scratch scratch;
    const fs::path list = scratch.file("GEOIDMODELS.xml", R"(<?xml version="1.0"?>
<GEOIDMODELS>
  <GeoidModel id="998" method="bilinear"><GeoidName>EGM96 (World)</GeoidName>
    <GeoidFile>egm96_15.gtx</GeoidFile><FileUnit>m</FileUnit><FileDatum>NAD83</FileDatum>
    <Mask>-88.8888</Mask><StDev>0.5</StDev></GeoidModel>
  <LevelModel id="1001"><GeoidName>Harbour level</GeoidName><GeoidFile>harbour.bfz</GeoidFile></LevelModel>
</GEOIDMODELS>)");
    epsg_dataset& dataset = shared_dataset();
    const auto texts = legacy_geoid_model_wkts(dataset, list.string(), nullptr);
    ASSERT_EQ(texts.size(), 2u);
    geoid_model_info geoid;
    ASSERT_TRUE(geoid.read_wkt(texts[0])) << texts[0];
    // The entry's id becomes the key, its FileDatum NAD83 the geographic code 4269 and its StDev
    // the accuracy. The entry names no vertical system, so 5714 is filled in.
    EXPECT_EQ(geoid.key, 998);
    EXPECT_EQ(geoid.name, "EGM96 (World)");
    EXPECT_EQ(geoid.area_name, "World");
    EXPECT_EQ(geoid.model_file, "egm96_15.gtx");
    EXPECT_EQ(geoid.geographic_crs_code, 4269);
    EXPECT_EQ(geoid.vertical_crs_code, 5714);
    EXPECT_EQ(geoid.method_name, "Geoid_Height_Model");
    EXPECT_TRUE(geoid.has_data_mask);
    EXPECT_DOUBLE_EQ(geoid.accuracy, 0.5);
    EXPECT_EQ(texts[0].find("Local Height Level"), std::string::npos);

    geoid_model_info level;
    ASSERT_TRUE(level.read_wkt(texts[1])) << texts[1];
    // A LevelModel entry becomes a correction between heights, so it also gets a source vertical
    // system, which the geoid entry lacks. Without a FileDatum its geographic system is 4326.
    EXPECT_EQ(level.method_name, "Height_Correction_Model");
    EXPECT_EQ(level.nodes().source_vertical->name(), "Local Height Level");
    EXPECT_EQ(level.geographic_crs_code, 4326);

    // The predicate names the ids to leave out: true for all of them leaves no text, and true for
    // 998 alone leaves the level model. A null predicate leaves out none.
    EXPECT_TRUE(legacy_geoid_model_wkts(dataset, list.string(), [](std::int32_t) { return true; })
                    .empty());
    EXPECT_EQ(legacy_geoid_model_wkts(dataset, list.string(),
                                      [](std::int32_t number) { return number == 998; })
                  .size(),
              1u);
    EXPECT_TRUE(legacy_geoid_model_wkts(dataset, "", nullptr).empty());
}
