/*
 * Exercises the process-wide settings against real files in a temporary folder made for each test.
 * init names the file and drops the values held so far, load reads it and reports trouble by
 * returning false or throwing, and the getters read it themselves when it has not been loaded,
 * answering with the caller's default if that fails. Roots (paths) and the directories below them
 * are kept apart and joined when a folder or file is asked for, with macros filled in as they
 * become known. Since this state outlives a test, the fixture resets it before and after each one.
 */
#include "geodesy/operations/settings.h"

#include "geodesy/operations/geo_error.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <thread>

namespace Kve::geo2
{
namespace
{

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id and test name together keep test processes running at the same time out of
        // each other's folders.
        folder_ = fs::temp_directory_path() /
                  ("kve-settings-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        file_ = (folder_ / "settings.xml").string();
        settings::set_directories({});
    }
    void TearDown() override
    {
        settings::clear();
        settings::set_directories({});
        fs::remove_all(folder_);
    }

    void write(const std::string& text, const std::string& path = {}) const
    {
        // Binary mode puts the bytes on disk exactly as given, which the cut and invalid texts
        // need. The stream closes on return, so the file is complete before it is read.
        std::ofstream out(path.empty() ? file_ : path, std::ios::binary);
        out << text;
    }
    // Ends in a slash, as the folders that settings returns do, so expected paths can be glued
    // together.
    std::string root() const { return folder_.string() + "/"; }

    fs::path folder_;
    std::string file_;
};

// Holds one example of each awkward input: a repeated key, a number followed by text, a word where
// a number is wanted, padded and empty values, a macro that is never defined, and two path names
// that settings does not know.
const char* const full_file = R"(<?xml version="1.0"?>
<geo_settings version="1.2" date="2020-01-01">
  <grid_mask_value>-9999</grid_mask_value>
  <grid_mask_value>5</grid_mask_value>
  <grid_dynamic_cell_edge>32 words</grid_dynamic_cell_edge>
  <geoid_max_size_mb>lots</geoid_max_size_mb>
  <geoid_layer_name> LAYER A </geoid_layer_name>
  <area_layer_name></area_layer_name>
  <paths>
    <!-- roots -->
    <public>$PUBLIC_PATH$</public>
    <program>$PROGRAM_PATH$Sub</program>
    <support>$UNDEFINED$</support>
    <project> C:\Data\Proj </project>
    <mystery>one</mystery>
    <other>two</other>
  </paths>
  <directories><geoid>Geoid</geoid><shift>Shift</shift></directories>
</geo_settings>
)";

TEST_F(SettingsTest, MissingFileGivesDefaults)
{
    // This form of init joins folder and name and throws at once if the file is missing. The
    // settings stay usable afterwards: load returns false and getters give their defaults.
    try {
        settings::init(root(), "settings.xml");
        FAIL();
    } catch (const geo_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "settings::init - Cannot find geodetic settings file: '" + file_ + "'");
    }
    EXPECT_FALSE(settings::load());
    EXPECT_EQ(settings::get_value("loader_quiet_fail", 1), 1);
    EXPECT_EQ(settings::get_value("grid_mask_value", -999.0), -999.0);
    EXPECT_EQ(settings::get_value("geoid_layer_name", "GEOIDPOINTS"), "GEOIDPOINTS");
    EXPECT_EQ(settings::get_value("anything"), "");
}

TEST_F(SettingsTest, ValuesFirstOccurrenceAndConversions)
{
    write(full_file);
    ASSERT_TRUE(settings::init(file_));
    settings::set_value("set_before", "x");
    ASSERT_TRUE(settings::load());
    EXPECT_EQ(settings::version(), "1.2");
    EXPECT_EQ(settings::date(), "2020-01-01");
    // The first of the two values, -9999, wins over the later 5.
    EXPECT_EQ(settings::get_value("grid_mask_value", -999.0), -9999.0);
    // Leading digits are enough: "32 words" gives 32, while "lots" below has none and gives the
    // default 10.
    EXPECT_EQ(settings::get_value("grid_dynamic_cell_edge", 16), 32);
    EXPECT_EQ(settings::get_value("geoid_max_size_mb", 10), 10);
    // Text keeps its surrounding spaces, unlike paths, which are trimmed. An empty element counts
    // as missing and gives the default.
    EXPECT_EQ(settings::get_value("geoid_layer_name", "GEOIDPOINTS"), " LAYER A ");
    EXPECT_EQ(settings::get_value("area_layer_name", "GEOIDAREA"), "GEOIDAREA");
    EXPECT_EQ(settings::get_value("set_before"), ""); // discarded by the load
    settings::set_value("set_after", "y");
    EXPECT_EQ(settings::get_value("set_after"), "y");
    settings::init(file_);
    EXPECT_EQ(settings::get_value("set_after"), "");
}

TEST_F(SettingsTest, PathsMacrosAndComments)
{
    write(full_file);
    settings::init(file_);
    settings::set_macro("$PUBLIC_PATH$", root() + "public");
    settings::set_macro("NOT_A_MACRO", "/x");
    ASSERT_TRUE(settings::load());
    EXPECT_EQ(settings::path(path_kinds::public_folder), root() + "public/");
    EXPECT_EQ(settings::path(path_kinds::program), "$PROGRAM_PATH$Sub/"); // waits for its macro
    EXPECT_EQ(settings::path(path_kinds::project), "C:/Data/Proj/");
    EXPECT_EQ(settings::path(path_kinds::unnamed), ""); // kind 0 is never answered
    // Setting a macro after the load still takes effect. The backslash becomes the separator, so
    // "program\" followed by "Sub" reads program/Sub/.
    settings::set_macro("$PROGRAM_PATH$", root() + "program\\");
    EXPECT_EQ(settings::path(path_kinds::program), root() + "program/Sub/");

    const settings::path_list listed = settings::paths();
    const settings::path_list expected = {{0, "two/"},
                                          {path_kinds::project, "C:/Data/Proj/"},
                                          {path_kinds::public_folder, root() + "public/"},
                                          {path_kinds::program, root() + "program/Sub/"}};
    EXPECT_EQ(listed, expected); // the undefined macro is left out, the last unknown name wins
    EXPECT_EQ(settings::directory(directory_kinds::geoid), "Geoid/");
    // Directory 0 means the root itself. A directory that has no name set gives an empty string
    // instead of falling back to the root.
    EXPECT_EQ(settings::folder(path_kinds::public_folder, 0), root() + "public/");
    EXPECT_EQ(settings::folder(path_kinds::public_folder, directory_kinds::geoid), root() + "public/Geoid/");
    EXPECT_EQ(settings::folder(path_kinds::public_folder, directory_kinds::nadcon), "");
    // Only joins the names: a.bin exists nowhere on disk.
    EXPECT_EQ(settings::file_path("a.bin", path_kinds::public_folder, directory_kinds::shift),
              root() + "public/Shift/a.bin");
    settings::remove_unresolved_paths();
    EXPECT_EQ(settings::path(path_kinds::support), "");
}

TEST_F(SettingsTest, FileResolutionOrder)
{
    for (const char* sub : {"public/Geoid", "program/Geoid", "program/Shift", "alone"})
        fs::create_directories(folder_ / sub);
    write("g", root() + "public/Geoid/model.gtx");
    write("g", root() + "program/Geoid/model.gtx");
    write("s", root() + "program/Shift/both.gsb");
    write("s", root() + "program/Geoid/both.gsb");
    write("a", root() + "alone/absolute.bin");
    // Program is listed before public, yet public is searched first below, so the order of this
    // list does not decide. The padded path must be trimmed, and the root with an undefined macro
    // is left out of the search.
    settings::set_paths({{path_kinds::program, " " + root() + "program "},
                         {path_kinds::public_folder, root() + "public"},
                         {path_kinds::support, "$NEVER_DEFINED$"}});
    settings::set_directories({{directory_kinds::shift, "Shift"}, {directory_kinds::geoid, "Geoid"}});

    EXPECT_EQ(settings::find_file("model.gtx", directory_kinds::geoid), root() + "public/Geoid/model.gtx");
    // find_file gives the whole path, resolve_file just the folder, and both give an empty string
    // when nothing is found.
    EXPECT_EQ(settings::resolve_file("model.gtx", directory_kinds::geoid), root() + "public/Geoid/");
    EXPECT_EQ(settings::resolve_file("model.gtx", directory_kinds::shift), "");
    EXPECT_EQ(settings::resolve_file_any("both.gsb"), root() + "program/Geoid/"); // geoid first
    const std::string absolute = root() + "alone/absolute.bin";
    // An absolute path is answered as it stands, although its folder is not among the configured
    // ones.
    EXPECT_EQ(settings::find_file(absolute, directory_kinds::geoid), absolute);
    EXPECT_EQ(settings::find_file("nowhere.bin", directory_kinds::geoid), "");

    const std::vector<std::string> expected = {root() + "public/Geoid/", root() + "program/Geoid/"};
    EXPECT_EQ(settings::search_folders(directory_kinds::geoid), expected);
    EXPECT_TRUE(settings::search_folders(directory_kinds::nadcon).empty());
    EXPECT_EQ(settings::path_kind_from_name("app_data"), 6);
    // Names are matched with their case, so "Public" is unknown and gives 0.
    EXPECT_EQ(settings::path_kind_from_name("Public"), 0);
    EXPECT_EQ(settings::directory_kind_from_name("setup"), 4);
}

// The disk may spell a grid's name otherwise than its dataset; a grid
// installed or removed after a first look-up is seen at the next one, in a
// folder read long ago as in one read just now.
TEST_F(SettingsTest, FileOfAnyCaseInstalledOrRemovedLater)
{
    const fs::path shift = folder_ / "Shift";
    // A folder changed just now and one unchanged for an hour: a listing remembered by the
    // folder's time could go stale in either case.
    for (const auto age : {std::chrono::seconds(0), std::chrono::seconds(3600)})
    {
        SCOPED_TRACE(age.count());
        fs::remove_all(shift);
        fs::create_directories(shift);
        fs::last_write_time(shift, fs::file_time_type::clock::now() - age);
        settings::set_paths({{path_kinds::program, root()}});
        settings::set_directories({{directory_kinds::shift, "Shift"}});
        // Looks while the folder is still empty, so that a remembered listing would hide the file
        // written next.
        EXPECT_EQ(settings::find_file_any_case("CHENyx06_ETRS.gsb"), "");

        write("g", (shift / "CHENYX06_etrs.gsb").string());
        // The answer carries the spelling found on disk, not the one asked for.
        EXPECT_EQ(settings::find_file_any_case("CHENyx06_ETRS.gsb"), root() + "Shift/CHENYX06_etrs.gsb");
        EXPECT_EQ(settings::find_file_any_case("chenyx06_etrs.GSB"), root() + "Shift/CHENYX06_etrs.gsb");

        fs::remove(shift / "CHENYX06_etrs.gsb");
        fs::create_directories(shift / "chenyx06_ETRS.gsb"); // a folder is no grid
        EXPECT_EQ(settings::find_file_any_case("CHENyx06_ETRS.gsb"), "");
    }
}

TEST_F(SettingsTest, RootWithoutDateIsIgnored)
{
    write(R"(<geo_settings version="1"><grid_mask_value>1</grid_mask_value>
             <paths><public>/p</public></paths></geo_settings>)");
    // The root has a version but no date, and that is enough to ignore everything in it; load
    // returns false without throwing.
    settings::init(file_);
    EXPECT_FALSE(settings::load());
    EXPECT_EQ(settings::get_value("grid_mask_value", -999.0), -999.0);
    EXPECT_TRUE(settings::paths().empty());
}

TEST_F(SettingsTest, DamagedFilesGiveDefaultsAndLoadNamesTheFile)
{
    const std::string good = full_file;
    for (std::size_t cut = 0; cut < good.rfind('>'); ++cut) { // every cut before the end tag closes
        write(good.substr(0, cut));
        settings::init(file_);
        // Many cuts fall after the complete value 32, yet the answer must stay 16: a file counts
        // as a whole or not at all.
        EXPECT_EQ(settings::get_value("grid_dynamic_cell_edge", 16), 16) << cut;
        try {
            EXPECT_FALSE(settings::load()) << cut;
        } catch (const geo_error& e) {
            EXPECT_NE(std::string(e.what()).find(file_), std::string::npos) << cut;
        }
    }
    // A reader that called itself for each nested element could exhaust the stack at this depth;
    // it has to end in an ordinary error.
    std::string deep = "<geo_settings version=\"1\" date=\"2\"><a>";
    for (int i = 0; i < 100000; ++i)
        deep += "<n>";
    write(deep);
    settings::init(file_);
    EXPECT_EQ(settings::get_value("grid_dynamic_cell_edge", 16), 16);
    EXPECT_THROW(settings::load(), geo_error);

    // These two bytes cannot occur in UTF-8 text, so the whole file is refused.
    write("<geo_settings version=\"1\" date=\"2\"><k>\xff\xfe</k></geo_settings>");
    settings::init(file_);
    EXPECT_EQ(settings::get_value("k", "none"), "none");
    EXPECT_THROW(settings::load(), geo_error);

    fs::remove(file_);
    // Opening a pipe for reading normally waits for a writer, and none comes here. A reader that
    // simply opened it would hang the test.
    ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
    settings::init(file_);
    EXPECT_EQ(settings::get_value("k", "none"), "none");
    try {
        settings::load();
        FAIL();
    } catch (const geo_error& e) {
        EXPECT_NE(std::string(e.what()).find(file_), std::string::npos);
    }
    fs::remove(file_);
}

TEST_F(SettingsTest, ConcurrentGettersWhileTheFileAppears)
{
    // The file exists while init names it and is then removed, so the readers start with a known
    // name and nothing behind it.
    write("");
    settings::init(file_);
    fs::remove(file_);
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 8; ++t)
        readers.emplace_back([&] {
            while (!stop) {
                const std::int32_t value = settings::get_value("grid_dynamic_cell_edge", 16);
                // Only the default or the complete file's value may be seen. Threads count
                // mismatches, and the check follows once they have joined.
                if (value != 16 && value != 32)
                    ++wrong;
            }
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string aside = file_ + ".tmp";
    write(full_file, aside);
    // A rename within one folder is atomic on POSIX systems, so no reader can meet a half-written
    // file.
    fs::rename(aside, file_); // appears whole
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop = true;
    for (std::thread& t : readers)
        t.join();
    EXPECT_EQ(wrong, 0);
    // load is not called in this test: the getters themselves must notice that the file has
    // appeared.
    EXPECT_EQ(settings::get_value("grid_dynamic_cell_edge", 16), 32);
}

} // namespace
} // namespace Kve::geo2
