#pragma once
// The folders where the programs find their data files, each named by a
// folder kind: a root (a known folder of the machine or the current
// directory) and a fixed sub-path; and the searches for driver catalogues
// and definition files over ordered lists of kinds.
//
// Roots: 0 common documents/KVE/TOVRa, 1 the current directory, 2 common
// program files/KVE, 3 common documents/KVE/Shared, 4 the 32-bit common
// program files/KVE (the same folder here). Paths use "/" throughout; a
// caller's sub-path written with "\" is turned round too.

#include <string>
#include <vector>

namespace Kve
{

/// The patterns and folder kinds of a search kind.
struct FileSearchDefinition
{
    std::vector<std::string> patterns;
    std::vector<int> folderKinds;
};

/// The folder of `kind` followed by `sub` (when not empty). With `create` a
/// missing folder is made with its parents (a failure is ignored); with
/// `trailingSeparator` a "/" is appended. True when the folder exists;
/// false with `out` unchanged for an unknown kind or an unresolved root.
bool GetProductFolderPath(int kind, const std::string& sub, std::string& out, bool create,
                          bool trailingSeparator);
bool GetProductFolder(int kind, std::string& out, bool create, bool trailingSeparator);
/// The text of root `root`; empty for a number above 4. False with `out`
/// unchanged when a known folder cannot be resolved.
bool GetProductRootFolder(int root, std::string& out);
/// The fixed kinds 4, 7, 13, 16, 17, 18, 19, 26, 29.
std::vector<int> GetDataFolderKinds();
/// Throws std::invalid_argument for a search kind outside 0 to 4.
FileSearchDefinition GetFileSearchDefinition(int search);
/// Appends the existing folders of the search, with trailing separators;
/// an unknown search leaves the list as it is.
void GetSearchFolders(int search, std::vector<std::string>& out);
/// The files of the search's folders (not their sub-folders) matching its
/// patterns, as full paths. Without `unique` they replace `out`, folder by
/// folder and pattern by pattern; with `unique` one path per file name is
/// appended, in byte order of the names, a later folder overriding an
/// earlier one.
void FindSearchFiles(int search, std::vector<std::string>& out, bool unique);
/// The first file `name` in the first folder of `kinds` that holds one.
bool FindFileInFolderKinds(std::string& out, const std::vector<int>& kinds, const std::string& name);
/// The folders of `kinds`, in order, where the suite looks for a data file
/// it installs: a kind whose root is the current directory (root 1) is
/// taken in the program folder instead, the folder of the running
/// program's own file, where the suite installs its data (on the original
/// platform the two were one; here the working directory is wherever the
/// user stands). Each with a trailing "/", whether it exists or not.
std::vector<std::string> ProgramDataFolders(const std::vector<int>& kinds);
/// The first file `name` in ProgramDataFolders(kinds); when there is none,
/// false, and the file is reported missing with the folders looked in
/// (core/MissingDataFile.h).
bool FindProgramDataFile(std::string& out, const std::vector<int>& kinds, const std::string& name);
/// FindFileInFolderKinds over the kinds 2, 1 and 8.
bool FindDriverSettingsFile(std::string& out, const std::string& name);

} // namespace Kve
