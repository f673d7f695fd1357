/*
 * Resolves a model file's name to a path and applies one process-wide policy when it is missing.
 * set_file goes through resolve_and_check, which records the miss and calls fail; that either
 * throws or lets the unresolved path be stored.
 */
#include "geodesy/shifts/loader.h"

#include "geodesy/operations/settings.h"

#include <atomic>
#include <filesystem>
#include <system_error>

namespace Kve::geo2
{
namespace
{

// One value for the whole process: the last loader constructed sets it.
std::atomic<bool> g_quiet_fail{true};

} // namespace

loader::loader()
{
    // Replaces a policy set earlier through set_quiet_fail; copying a loader leaves it alone.
    set_quiet_fail(settings::get_value("loader_quiet_fail", std::int32_t{1}) != 0);
}

void loader::reset()
{
    file_path.clear();
    loaded = false;
    file_found = true;
    byte_order = 0;
}

bool loader::quiet_fail() { return g_quiet_fail.load(); }

void loader::set_quiet_fail(bool quiet) { g_quiet_fail.store(quiet); }

void loader::fail(const std::string& path)
{
    if (!quiet_fail())
        throw file_not_found(path);
}

std::string loader::resolve_name(const std::string& name)
{
    if (name.empty())
        return name;
    std::error_code error;
    // A name that exists as given wins over the data folders.
    if (std::filesystem::exists(name, error))
        return name;
    const std::string found = settings::find_file_any_case(name);
    return found.empty() ? name : found;
}

std::string loader::resolve_and_check(const std::string& name)
{
    const std::string path = resolve_name(name);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        // Set before fail, which may throw, so the flag holds either way.
        file_found = false;
        fail(path);
    }
    return path;
}

void loader::set_file(const std::string& name)
{
    const std::string path = resolve_and_check(name);
    if (path != file_path)
        file_path = path;
}

} // namespace Kve::geo2
