#pragma once
// What several EPSG reader tests share: the generated dataset opened once,
// code lists by query, PROJ's WKT1_GDAL texts of CRS codes, and a scratch
// folder of the running test.

#include "geodesy/setup/epsg_dataset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace Kve::geo2::epsg_test
{

/// The generated dataset, shared by the tests that need its tables.
epsg_dataset& shared_dataset();
/// The first column of every row of the query on the shared dataset.
std::vector<epsg_code> query_codes(const std::string& text);
/// The CRS codes of the kinds (a quoted SQL list), in code order.
std::vector<epsg_code> crs_codes_of_kinds(const std::string& kinds);
/// WKT1_GDAL of every code from pyproj, in one process; codes PROJ cannot
/// write as WKT1 have an empty text.
std::map<epsg_code, std::string> pyproj_wkt1(const std::vector<epsg_code>& codes);
/// The CRS name of every code from pyproj; empty for codes PROJ does not know.
std::map<epsg_code, std::string> pyproj_names(const std::vector<epsg_code>& codes);
/// The output lines "<code>\t<text>" of the test data script fed the codes.
std::map<epsg_code, std::string> pyproj_by_code(const std::string& script,
                                                const std::vector<epsg_code>& codes);

/// A copy of the generated dataset in `folder` with the statements `sql`
/// applied (rows the generated tables lack); empty when either fails.
std::filesystem::path dataset_copy_with(const std::filesystem::path& folder, const char* sql);

/// An empty folder of the running test (process id and test name, so
/// parallel runs never meet), removed with its contents at the end.
class Scratch
{
public:
    Scratch()
        : path_(std::filesystem::temp_directory_path() /
                ("kve_geodesy_setup_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~Scratch() { std::filesystem::remove_all(path_); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    /// Writes `bytes` to `name` below the folder (making its folders).
    std::filesystem::path file(const std::string& name, const std::string& bytes) const
    {
        const std::filesystem::path path = path_ / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace Kve::geo2::epsg_test
