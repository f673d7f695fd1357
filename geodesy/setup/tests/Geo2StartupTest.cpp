// Start-up and shut-down of the geodesy library with its folders moved by
// the KVE_* variables: the built-in folders without a settings file, the
// file's folders with the macros replaced, and the counted start-ups.

#include "geodesy/setup/geo2_startup.h"

#include "core/CKVERegistry.h"
#include "geodesy/operations/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;
using namespace Kve::geo2;

// Gives each test its own folder tree, moved KVE_* variables and hooks that only count their
// calls. TearDown puts the process-wide state back, since the variables, hooks and settings would
// otherwise leak into the next test.
class Geo2StartupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        root_ = fs::temp_directory_path() / ("kve-geo2-startup-" + std::to_string(getpid()));
        fs::create_directories(root_);
        for (const char* name : {"KVE_COMMON_HOME", "KVE_DATA_HOME", "KVE_CONFIG_HOME"})
        {
            const char* old = std::getenv(name);
            // The value is copied into a string because a later setenv may invalidate the pointer
            // from getenv. An empty optional marks a variable that was not set, so TearDown can
            // unset it instead of leaving it as an empty string.
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        }
        setenv("KVE_COMMON_HOME", (root_ / "common").c_str(), 1);
        setenv("KVE_DATA_HOME", (root_ / "data").c_str(), 1);
        setenv("KVE_CONFIG_HOME", (root_ / "config").c_str(), 1);
        // A Windows path on purpose: the project folder is expected as "C:/Projects/P1/", with the
        // file name cut off and the backslashes turned.
        Kve::CKVERegistry(0, 0).WriteString("ProjectSettingsFile 9",
                                            "C:\\Projects\\P1\\P1.settings");
        Kve::CKVERegistry(0, 0).WriteString("ProjectSupportFolder 9", (root_ / "support").string());

        geo2_registry_hooks hooks;
        // The three load hooks share one counter and so do the three clear hooks, so one full load
        // adds 3. The hooks hold this fixture's pointer and must not stay installed after it is
        // gone.
        hooks.load_geoid_models = [this] { ++loads_; };
        hooks.load_shift_models = [this] { ++loads_; };
        hooks.load_predefined_definitions = [this] { ++loads_; };
        hooks.clear_geoid_models = [this] { ++clears_; };
        hooks.clear_shift_models = [this] { ++clears_; };
        hooks.clear_predefined_definitions = [this] { ++clears_; };
        hooks.release_geoid_grid_cache = [this] { ++cache_releases_; };
        set_geo2_registry_hooks(hooks);
    }

    void TearDown() override
    {
        // Tests may end with the library still running. The stops come before the default hooks
        // return, so they still reach this fixture's counters while it exists.
        while (geo2_startup_count() > 0)
            geo2_shutdown();
        set_geo2_registry_hooks(default_geo2_registry_hooks());
        settings::clear();
        for (const auto& [name, value] : saved_)
        {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
        fs::remove_all(root_);
    }

    // Folders are expected with a slash at the end, which fs::path does not add by itself.
    std::string folder(const fs::path& p) { return p.string() + "/"; }
    fs::path settings_folder() { return root_ / "common" / "Common Files" / "KVE" / "Geo"; }

    fs::path root_;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
    int loads_ = 0;
    int clears_ = 0;
    int cache_releases_ = 0;
};

TEST_F(Geo2StartupTest, WithoutSettingsFileTheBuiltInFolders)
{
    const geo2_paths paths;
    EXPECT_EQ(paths.public_folder,
              folder(root_ / "common" / "Documents" / "KVE" / "Shared" / "Geo"));
    EXPECT_EQ(paths.settings_folder, folder(settings_folder()));
    EXPECT_EQ(paths.appdata_folder, folder(root_ / "data" / "KVE"));
    EXPECT_EQ(paths.project_folder, "C:/Projects/P1/");
    EXPECT_EQ(paths.support_folder, folder(root_ / "support"));
    // The test program's own folder, wherever the process stands.
    const fs::path here = fs::current_path();
    // The working directory is process-wide, so it is put back before anything is checked and
    // before TearDown removes the folder.
    fs::current_path(root_);
    const geo2_paths elsewhere;
    fs::current_path(here);
    EXPECT_EQ(elsewhere.program_folder, folder(fs::canonical("/proc/self/exe").parent_path()));
    EXPECT_EQ(paths.program_folder, elsewhere.program_folder);

    geo2_startup();
    EXPECT_TRUE(geo2_is_running());
    EXPECT_EQ(settings::path(path_kinds::public_folder), paths.public_folder);
    EXPECT_EQ(settings::path(path_kinds::settings_folder), paths.settings_folder);
    EXPECT_EQ(settings::path(path_kinds::app_data), paths.appdata_folder);
    EXPECT_EQ(settings::path(path_kinds::project), "C:/Projects/P1/");
    EXPECT_EQ(settings::path(path_kinds::support), paths.support_folder);
    EXPECT_EQ(settings::directory(directory_kinds::setup), "Setup/");
    EXPECT_EQ(settings::directory(directory_kinds::geoid), "Geoid/");
    EXPECT_EQ(settings::directory(directory_kinds::shift), "Shift/");
    EXPECT_EQ(settings::directory(directory_kinds::nadcon), "NadCon/");
    // One start calls each of the three load hooks once.
    EXPECT_EQ(loads_, 3);
}

TEST_F(Geo2StartupTest, SettingsFileFoldersWithTheMacrosReplaced)
{
    // An ofstream does not create missing folders. The stream below is a temporary, so the file is
    // written and closed at the end of its statement, before the start reads it.
    fs::create_directories(settings_folder());
    std::ofstream(settings_folder() / "settings.xml")
        << "<?xml version=\"1.0\"?>\n<geo_settings version=\"1\" date=\"2024-01-01\">"
           "<paths><support>$SUPPORT_PATH$Models</support><public>$PUBLIC_PATH$</public></paths>"
           "<directories><geoid>Heights</geoid></directories></geo_settings>";
    geo2_startup();
    const geo2_paths paths;
    // The macro's value already ends in a slash, so "$SUPPORT_PATH$Models" becomes
    // ".../support/Models" and then gets its own closing slash.
    EXPECT_EQ(settings::path(path_kinds::support), folder(root_ / "support" / "Models"));
    EXPECT_EQ(settings::path(path_kinds::public_folder), paths.public_folder);
    // A folder that the file does not mention keeps its built-in value, whereas a sub-folder it
    // does not mention is empty.
    EXPECT_EQ(settings::path(path_kinds::app_data), paths.appdata_folder);
    EXPECT_EQ(settings::directory(directory_kinds::geoid), "Heights/");
    EXPECT_EQ(settings::directory(directory_kinds::nadcon), "") << "only the file's sub-folders";
}

TEST_F(Geo2StartupTest, StartUpsAreCounted)
{
    geo2_startup();
    geo2_startup();
    geo2_shutdown();
    EXPECT_TRUE(geo2_is_running()) << "two starts and one stop leave the registries loaded";
    EXPECT_EQ(clears_, 0);
    geo2_shutdown();
    EXPECT_FALSE(geo2_is_running());
    // Only the stop that brings the count to zero clears, one call for each of the three clear
    // hooks.
    EXPECT_EQ(clears_, 3);
    EXPECT_EQ(cache_releases_, 1);

    geo2_shutdown(); // nothing started: only the caches
    EXPECT_EQ(clears_, 3);
    EXPECT_EQ(cache_releases_, 2);

    reload_model_registries();
    // The reload runs two of the three clear hooks, 3 + 2 = 5, and does so although nothing is
    // running.
    EXPECT_EQ(clears_, 5);
    // Both starts loaded, 2 * 3 = 6, so loading is not limited to the first one as clearing is to
    // the last; the reload adds two more.
    EXPECT_EQ(loads_, 6 + 2);
}

} // namespace
