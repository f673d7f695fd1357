// Keeps every test of this program away from the user's real settings and
// shared folders, and from the console event that the user's other programs
// watch: every layout opens the current project's settings with a watcher.

#include "platform/IpcName.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
class IsolatedFolders : public ::testing::Environment
{
public:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() / ("kve_editor_env_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        for (const char* name : {"KVE_CONFIG_HOME", "XDG_CONFIG_HOME", "KVE_DATA_HOME", "KVE_COMMON_HOME", "KVE_DOCUMENTS_HOME"})
            ::setenv(name, (folder_ / name).c_str(), 1);
        eventName_ = "Console_Global_Settings.editor-test." + std::to_string(getpid());
        ::setenv("KVE_CONSOLE_EVENT_NAME", eventName_.c_str(), 1);
    }
    void TearDown() override
    {
        Kve::Platform::RemoveIpcObject(eventName_);
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }

private:
    std::filesystem::path folder_;
    std::string eventName_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new IsolatedFolders);
} // namespace
