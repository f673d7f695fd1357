#pragma once
// The process-wide settings store of the geodesy library: named values read
// from "settings.xml", the data folder roots (path kinds) and sub-folders
// (directory kinds) with their folder macros, and the file resolution the
// loaders use to find their data.
//
// The start-up writes (init, set_macro, load, set_path …) on one thread
// before readers start. A getter while nothing is loaded retries the load;
// that retry and every table access run under one mutex, so getters may be
// called from several threads at any time.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Kve::geo2
{

using path_kind = std::int32_t;
using directory_kind = std::int32_t;

namespace path_kinds
{
inline constexpr path_kind unnamed = 0;
inline constexpr path_kind project = 1;
inline constexpr path_kind support = 2;
inline constexpr path_kind public_folder = 3;
inline constexpr path_kind settings_folder = 4;
inline constexpr path_kind program = 5;
inline constexpr path_kind app_data = 6;
} // namespace path_kinds

namespace directory_kinds
{
inline constexpr directory_kind unnamed = 0;
inline constexpr directory_kind geoid = 1;
inline constexpr directory_kind shift = 2;
inline constexpr directory_kind nadcon = 3;
inline constexpr directory_kind setup = 4;
} // namespace directory_kinds

class settings
{
public:
    using path_list = std::vector<std::pair<path_kind, std::string>>;
    using directory_list = std::vector<std::pair<directory_kind, std::string>>;

    /// Points the store at the file and empties it; throws geo_error when
    /// no such entry exists (the path is kept all the same).
    static bool init(const std::string& file_path);
    static bool init(const std::string& folder, const std::string& file_name);
    /// Reads the file once. False when it is missing or its root is not a
    /// versioned, dated "geo_settings"; throws geo_error naming the file when
    /// it cannot be read as XML past the root or is not a regular file.
    static bool load();
    static void clear();
    static bool is_loaded();
    static std::string version();
    static std::string date();

    /// Getters load first; a failing load leaves them with their defaults.
    static std::string get_value(const std::string& key);
    static std::string get_value(const std::string& key, const std::string& fallback);
    static std::string get_value(const std::string& key, const char* fallback);
    static std::int32_t get_value(const std::string& key, std::int32_t fallback);
    static double get_value(const std::string& key, double fallback);
    static void set_value(const std::string& key, const std::string& value);

    static bool is_macro(const std::string& text);
    static void set_macro(const std::string& name, const std::string& folder);

    static std::string path(path_kind kind);
    static void set_path(path_kind kind, const std::string& folder);
    static void set_paths(const path_list& list);
    static path_list paths();
    static std::string directory(directory_kind kind);
    static void set_directory(directory_kind kind, const std::string& folder);
    static void set_directories(const directory_list& list);
    static directory_list directories();
    static void remove_unresolved_paths();
    static void remove_unresolved_directories();

    static std::string folder(path_kind path, directory_kind directory);
    static std::string file_path(const std::string& file_name, path_kind path, directory_kind directory);
    static std::vector<std::string> search_folders(directory_kind kind);
    /// The folder (ending in "/") in which the file exists; empty when none.
    static std::string resolve_file(const std::string& file_name, directory_kind kind);
    static std::string find_file(const std::string& file_name, directory_kind kind);
    static std::string resolve_file_any(const std::string& file_name);
    /// The file's path in the first folder of any kind that holds it, its
    /// name compared without regard to case; empty when none.
    static std::string find_file_any_case(const std::string& file_name);

    static path_kind path_kind_from_name(const std::string& name);
    static directory_kind directory_kind_from_name(const std::string& name);
    /// Folder text in normal form: trimmed, "/" separators, ending in "/".
    static std::string normal_folder(const std::string& folder);
};

} // namespace Kve::geo2
