// Keeps every test of this program away from the user's real settings and
// shared folders: every layout opens the current project's settings.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace
{
class IsolatedFolders : public ::testing::Environment
{
public:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() / ("kve_layout_env_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        for (const char* name : {"KVE_CONFIG_HOME", "XDG_CONFIG_HOME", "KVE_DATA_HOME", "KVE_COMMON_HOME"})
            ::setenv(name, (folder_ / name).c_str(), 1);
    }
    void TearDown() override
    {
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }

private:
    std::filesystem::path folder_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new IsolatedFolders);
} // namespace
