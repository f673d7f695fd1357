#pragma once
// A fixture for tests that write layout files: a folder of the test's own,
// removed afterwards, and the messages shown while the test runs.

#include "core/MessageNotifier.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

class LayoutFileFixture : public ::testing::Test
{
protected:
    /// `prefix` starts the folder's name, which goes on with the process
    /// and the test, so parallel runs keep apart.
    explicit LayoutFileFixture(std::string prefix) : prefix_(std::move(prefix)) {}

    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() /
               (prefix_ + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        previous_ = Kve::SetMessageHandler([this](const std::string& m, const std::string&, int) {
            messages_.push_back(m);
            return 1;
        });
    }
    void TearDown() override
    {
        Kve::SetMessageHandler(previous_);
        std::filesystem::remove_all(dir_);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void Write(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    std::filesystem::path dir_;
    std::vector<std::string> messages_;
    Kve::MessageHandler previous_;

private:
    std::string prefix_;
};
