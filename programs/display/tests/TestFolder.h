/*
 * The constructor builds the path from the process id and the running test's name, and the
 * destructor deletes the whole tree, so files placed there live as long as the object.
 */
#pragma once
// A fresh folder per test, removed afterwards; parallel runs never meet.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace Kve::test
{

class TestFolder
{
public:
    TestFolder()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path()
                / ("kve_display_" + std::to_string(::getpid()) + "_" + (info ? info->name() : "x"));
        // Clears leftovers first; a second object in the same test gets the same path and would
        // empty it.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TestFolder() { std::filesystem::remove_all(path_); }
    std::string Path() const { return path_.string(); }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline std::string ReadFileText(const std::string& path)
{
    // A file that can't be opened yields an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace Kve::test
