/*
 * Supplies EPSG tests with reference data from SQL on one dataset object per process and from
 * Python scripts run as child processes. Codes flow from query_codes into pyproj_by_code, which
 * returns the script's lines as a map keyed by code. The remaining functions choose a query or a
 * script, or prepare an altered copy of the dataset.
 */
#include "EpsgTestSupport.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace Kve::geo2::epsg_test
{

std::filesystem::path dataset_copy_with(const std::filesystem::path& folder, const char* sql)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path copy = folder / "EPSGGeodeticDataset.db";
    // Overwriting replaces a copy left in the folder, so `sql` starts from the unaltered tables.
    if (!std::filesystem::copy_file(KVE_EPSG_DATASET, copy, std::filesystem::copy_options::overwrite_existing, error))
        return {};
    sqlite3* db = nullptr;
    const bool applied = sqlite3_open(copy.c_str(), &db) == SQLITE_OK &&
                         sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    // sqlite3_open can leave a handle even when it fails, so the close runs on both outcomes;
    // closing null does nothing.
    sqlite3_close(db);
    return applied ? copy : std::filesystem::path();
}

epsg_dataset& shared_dataset()
{
    static epsg_dataset dataset(KVE_EPSG_DATASET);
    return dataset;
}

std::vector<epsg_code> query_codes(const std::string& text)
{
    std::vector<epsg_code> codes;
    sqlite3_stmt* s = nullptr;
    // Text that does not compile leaves `s` null; the loop then ends at once and the list is
    // empty.
    sqlite3_prepare_v2(shared_dataset().connection(), text.c_str(), -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        codes.push_back(sqlite3_column_int64(s, 0));
    sqlite3_finalize(s);
    return codes;
}

std::vector<epsg_code> crs_codes_of_kinds(const std::string& kinds)
{
    return query_codes("SELECT coord_ref_sys_code FROM epsg_coordinatereferencesystem "
                       "WHERE coord_ref_sys_kind IN (" + kinds + ") ORDER BY 1");
}

std::map<epsg_code, std::string> pyproj_by_code(const std::string& script,
                                                const std::vector<epsg_code>& codes)
{
    namespace fs = std::filesystem;
    const fs::path list =
        fs::temp_directory_path() / ("kve_epsg_codes_" + std::to_string(::getpid()) + ".txt");
    {
        // The inner scope closes and flushes the list before the shell opens it as the script's
        // input.
        std::ofstream out(list);
        for (const epsg_code code : codes)
            out << code << '\n';
    }
    const std::string command = "/usr/bin/python3 " KVE_TEST_DATA_DIR "/" + script + " < " +
                                list.string();
    std::map<epsg_code, std::string> texts;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string all;
    char buffer[65536];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get()))
        all.append(buffer, n);
    fs::remove(list);
    std::istringstream lines(all);
    // "4326\tWGS 84" becomes texts[4326] = "WGS 84"; a line without a tab is skipped, and nothing
    // after the tab gives an empty text.
    for (std::string line; std::getline(lines, line);)
        if (const std::size_t tab = line.find('\t'); tab != std::string::npos)
            texts[std::stoll(line.substr(0, tab))] = line.substr(tab + 1);
    return texts;
}

std::map<epsg_code, std::string> pyproj_wkt1(const std::vector<epsg_code>& codes)
{
    return pyproj_by_code("pyproj_wkt1.py", codes);
}

std::map<epsg_code, std::string> pyproj_names(const std::vector<epsg_code>& codes)
{
    return pyproj_by_code("pyproj_names.py", codes);
}

} // namespace Kve::geo2::epsg_test
