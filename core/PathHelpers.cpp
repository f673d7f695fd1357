#include "core/PathHelpers.h"

#include "core/AnsiText.h"
#include "core/WildcardMatch.h"

#include <boost/filesystem.hpp>

#include <set>

namespace fs = boost::filesystem;

namespace Kve
{
namespace
{

fs::path ToPath(const std::string& ansi) { return fs::path(AnsiToUtf8(ansi)); }

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Whether `path` from `at` on is one or more "." segments: each "." is
// followed by separators or the end, each run of separators by a "." or
// the end.
bool OnlyDotSegments(const std::string& path, std::size_t at)
{
    if (at >= path.size() || path[at] != '.')
        return false;
    for (std::size_t i = at; i < path.size(); ++i)
    {
        if (path[i] == '.' && i + 1 < path.size() && !IsSeparator(path[i + 1]))
            return false;
        if (IsSeparator(path[i]) && i + 1 < path.size() && !IsSeparator(path[i + 1]) && path[i + 1] != '.')
            return false;
        if (path[i] != '.' && !IsSeparator(path[i]))
            return false;
    }
    return true;
}

std::string FromPath(const fs::path& path) { return Utf8ToAnsi(path.string()); }

// The path's elements after lexical normalisation, without the "." or
// empty element that marks a trailing separator.
std::vector<std::string> Elements(const std::string& path)
{
    std::vector<std::string> elements;
    for (const fs::path& element : ToPath(normalize_path(path)).lexically_normal())
        if (element != "." && !element.empty())
            elements.push_back(element.string());
    return elements;
}

// `visited` holds the folders already listed, so a link back to a parent
// folder cannot make the listing run forever.
bool FindFiles(std::vector<std::string>& out, const fs::path& folder, const std::string& pattern,
               bool recursive, bool full_path, std::set<fs::path>& visited)
{
    const std::size_t before = out.size();
    boost::system::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (status.type() == fs::status_error || status.type() == fs::file_not_found)
        return false;
    const fs::path canonical = fs::canonical(folder, ec);
    if (ec || !visited.insert(canonical).second)
        return false;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    {
        const fs::path& entry = it->path();
        if (recursive && fs::is_directory(entry, ec))
        {
            FindFiles(out, entry, pattern, recursive, full_path, visited);
            continue;
        }
        if (fs::is_regular_file(entry, ec) && WildcardMatch(entry.string(), pattern))
            out.push_back(FromPath(full_path ? entry : entry.filename()));
    }
    return out.size() > before;
}

} // namespace

bool path_exists(const std::string& path)
{
    boost::system::error_code ec;
    const fs::file_status status = fs::status(ToPath(path), ec);
    return status.type() != fs::status_error && status.type() != fs::file_not_found;
}

bool path_is_directory(const std::string& path)
{
    boost::system::error_code ec;
    return fs::is_directory(ToPath(path), ec);
}

std::string path_filename(const std::string& path) { return FromPath(ToPath(path).filename()); }

std::string path_parent(const std::string& path) { return FromPath(ToPath(path).parent_path()); }

std::string path_remove_extension(const std::string& path)
{
    return FromPath(ToPath(path).replace_extension());
}

std::string path_current()
{
    boost::system::error_code ec;
    const fs::path current = fs::current_path(ec);
    return ec ? std::string() : FromPath(current);
}

bool path_create_directories(const std::string& path)
{
    boost::system::error_code ec;
    return fs::create_directories(ToPath(path), ec) && !ec;
}

bool path_is_inside(const std::string& path, const std::string& folder)
{
    const std::vector<std::string> p = Elements(path);
    const std::vector<std::string> f = Elements(folder);
    if (p.size() <= f.size())
        return false;
    for (std::size_t i = 0; i < f.size(); ++i)
        if (p[i] != f[i])
            return false;
    return true;
}

std::string path_make_relative(const std::string& path, const std::string& base, bool allow_parent)
{
    boost::system::error_code ec;
    const fs::path relative = fs::relative(ToPath(path), ToPath(base), ec);
    if (ec)
        return path;
    const std::string r = FromPath(relative);
    if (!r.empty() && (r.size() < 3 || allow_parent || r.compare(0, 2, "..") != 0))
        return r;
    return path;
}

std::string normalize_path(const std::string& path)
{
    // Leading "./" segments go, with every separator after each.
    std::size_t from = 0;
    while (from + 1 < path.size() && path[from] == '.' && IsSeparator(path[from + 1]))
    {
        ++from;
        while (from < path.size() && IsSeparator(path[from]))
            ++from;
    }
    std::string out = path.substr(from);
    // A trailing "." counts only as a whole segment, so "x/.." and "name."
    // keep their dots: the first place (the start, or just after a
    // separator) from which only "." segments are left is the end.
    for (std::size_t at = 0; at <= out.size(); ++at)
    {
        if (at == 0 && OnlyDotSegments(out, 0))
            return {};
        if (at < out.size() && IsSeparator(out[at]) && OnlyDotSegments(out, at + 1))
            return out.substr(0, at + 1);
    }
    return out;
}

bool find_files(std::vector<std::string>& out, const std::string& folder, const std::string& pattern,
                bool recursive, bool full_path)
{
    std::set<fs::path> visited;
    return FindFiles(out, ToPath(folder), pattern, recursive, full_path, visited);
}

bool find_files_in_folders(std::vector<std::string>& out, const std::vector<std::string>& folders,
                           const std::string& pattern, bool recursive, bool full_path,
                           bool stop_at_first)
{
    const std::size_t before = out.size();
    for (const std::string& folder : folders)
        if (find_files(out, folder, pattern, recursive, full_path) && stop_at_first)
            break;
    return out.size() > before;
}

bool copy_from_first_folder(const std::string& name, const std::string& destination,
                            const std::vector<std::string>& folders)
{
    for (const std::string& folder : folders)
    {
        const fs::path source = ToPath(folder) / ToPath(name);
        boost::system::error_code ec;
        if (!fs::is_regular_file(source, ec))
            continue;
        fs::copy_file(source, ToPath(destination) / ToPath(name), fs::copy_options::none, ec);
        return !ec;
    }
    return false;
}

} // namespace Kve
