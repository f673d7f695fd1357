#include "geodesy/operations/folder_listing.h"

#include "core/StringUtilities.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

namespace Kve::geo2
{
namespace
{

namespace fs = std::filesystem;

struct listing
{
    fs::file_time_type modified;
    // A listing read within the file system's time step of the folder's last
    // change may miss a file added in the same step without a new time: it
    // is read again the next time.
    bool settled = false;
    std::vector<std::string> names;
};

constexpr auto time_step = std::chrono::seconds(2);

std::vector<std::string> regular_files(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator entry(folder, error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error))
        if (std::error_code kind; entry->is_regular_file(kind))
            names.push_back(entry->path().filename().string());
    return names;
}

} // namespace

std::string folder_listing::entry_ignoring_case(const std::string& folder, const std::string& name)
{
    static std::mutex mutex;
    static std::map<std::string, listing> listings;

    std::error_code error;
    const fs::file_time_type modified = fs::last_write_time(folder, error);
    const std::lock_guard guard(mutex);
    if (error)
    {
        listings.erase(folder);
        return {};
    }
    listing& known = listings[folder];
    if (!known.settled || known.modified != modified)
    {
        known.modified = modified;
        known.settled = fs::file_time_type::clock::now() - modified > time_step;
        known.names = regular_files(folder);
    }
    for (const std::string& found : known.names)
        if (Kve::string_equals(found, name, true))
            return folder + found;
    return {};
}

} // namespace Kve::geo2
