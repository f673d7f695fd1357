#pragma once
// Keeps every test of a program away from the user's real settings and
// shared folders, and from the console event that the user's other programs
// watch: every layout opens the current project's settings with a watcher.

#include "platform/IpcName.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

class IsolatedFolders : public ::testing::Environment
{
public:
    /// `name` tells the folders and the event of one test program apart.
    explicit IsolatedFolders(std::string name) : name_(std::move(name)) {}

    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() / ("kve_" + name_ + "_env_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        for (const char* variable : {"KVE_CONFIG_HOME", "XDG_CONFIG_HOME", "KVE_DATA_HOME", "KVE_COMMON_HOME", "KVE_DOCUMENTS_HOME"})
            ::setenv(variable, (folder_ / variable).c_str(), 1);
        eventName_ = "Console_Global_Settings." + name_ + "-test." + std::to_string(getpid());
        ::setenv("KVE_CONSOLE_EVENT_NAME", eventName_.c_str(), 1);
    }
    void TearDown() override
    {
        Kve::Platform::RemoveIpcObject(eventName_);
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }

private:
    std::string name_;
    std::filesystem::path folder_;
    std::string eventName_;
};
