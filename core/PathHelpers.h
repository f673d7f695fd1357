#pragma once
// Paths as plain 8-bit strings without exceptions: a thin layer over
// boost.filesystem for the logger, the product folders and the driver
// definitions. Every filesystem error becomes an empty string or false
// (`path_make_relative` gives its input back).
//
// The strings are "ANSI" (Windows-1252) like the rest of the system's
// texts; they are converted to UTF-8 file names here and back. A name on
// disk with a character Windows-1252 lacks comes back with '?' there.

#include <string>
#include <vector>

namespace Kve
{

/// True when the path's status is known and it exists.
bool path_exists(const std::string& path);
bool path_is_directory(const std::string& path);
std::string path_filename(const std::string& path);
std::string path_parent(const std::string& path);
std::string path_remove_extension(const std::string& path);
std::string path_current();
/// Creates the folder and missing parents; true only when something was
/// created (false when it existed already or on error).
bool path_create_directories(const std::string& path);

/// True when `path` lies strictly inside `folder`, comparing whole path
/// elements, case-sensitively, after resolving "." and "folder/.."
/// lexically (the disk is not consulted). "A/B/.." is not inside "A".
bool path_is_inside(const std::string& path, const std::string& folder);

/// `path` relative to `base` (both resolved as far as they exist). The
/// input comes back unchanged on error, when the result is empty, or when
/// it would climb out of `base` with ".." (unless `allow_parent`; results
/// shorter than 3 characters are always taken).
std::string path_make_relative(const std::string& path, const std::string& base, bool allow_parent);

/// Removes a leading run of "./" segments and a trailing "." segment
/// ("folder/." gives "folder/"); "/" and "\" both count as separators.
/// ".." segments and inner "." segments stay.
std::string normalize_path(const std::string& path);

/// Appends the regular files of `folder` (and, when recursive, of its
/// sub-folders) whose whole path matches the wildcard `pattern`, ignoring
/// case; a pattern without a leading "*" must spell out the whole path.
/// Appends full paths or file names. True when anything was appended.
bool find_files(std::vector<std::string>& out, const std::string& folder, const std::string& pattern,
                bool recursive, bool full_path);
/// `find_files` for each folder in order; with `stop_at_first`, stops after
/// the first folder that yielded a file. True when `out` grew.
bool find_files_in_folders(std::vector<std::string>& out, const std::vector<std::string>& folders,
                           const std::string& pattern, bool recursive, bool full_path,
                           bool stop_at_first);
/// Copies the first regular file `name` found in `folders` (in order) into
/// `destination` under the same name, never overwriting; true when copied.
bool copy_from_first_folder(const std::string& name, const std::string& destination,
                            const std::vector<std::string>& folders);

} // namespace Kve
