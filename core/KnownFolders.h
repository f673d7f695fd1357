#pragma once
// The user's and the machine's folders by the known-folder numbers of the
// original platform (see platform/UserFolders.h for where they lie here),
// the temporary folder and the current directory. 8-bit "ANSI" paths.

#include <string>

namespace Kve
{

/// `sub` joined to the known folder `number`; true when that is an
/// existing folder, or when `create` is set and it could be created with
/// its parents. False with `out` unchanged for an unknown number.
bool GetKnownFolderPath(int number, const std::string& sub, std::string& out, bool create);
/// The temporary folder with a trailing separator.
std::string GetTempFolderPath();
/// The current directory, with a trailing separator when asked; empty when
/// it cannot be had.
std::string GetCurrentFolder(bool trailingSeparator);
/// A null path does nothing.
void SetCurrentFolder(const char* path);
std::string GetCommonProgramFilesFolder();
std::string GetDocumentsFolder();
/// With `makerFolder`, "KVE" below it, created when missing.
std::string GetLocalAppDataFolder(bool makerFolder);

} // namespace Kve
