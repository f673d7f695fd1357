#pragma once
// The folders of the user and the machine in place of the known folders of
// the original platform. Every root can be moved by an environment variable
// so tests never touch the user's real folders:
//   KVE_CONFIG_HOME  the settings folder itself (default $XDG_CONFIG_HOME/KVE, ~/.config/KVE)
//   KVE_DATA_HOME    the local application-data folder (default $XDG_DATA_HOME, ~/.local/share)
//   KVE_COMMON_HOME  the machine-wide folder of shared documents and common
//                    program files (default /var/lib/kve)

#include <filesystem>
#include <optional>
#include <string>

namespace Kve::Platform
{

/// Known-folder numbers of the original platform that the system asks for.
enum KnownFolder : int
{
    kFolderPersonal = 0x05,           ///< the user's documents
    kFolderAppData = 0x1A,            ///< roaming application data
    kFolderLocalAppData = 0x1C,       ///< local application data
    kFolderProgramFilesCommon = 0x2B, ///< common program files
    kFolderProgramFilesCommonX86 = 0x2C,
    kFolderCommonDocuments = 0x2E,
};

/// The settings folder of the system (see above).
std::filesystem::path KveConfigFolder();

/// The folder of a known-folder number; nothing for a number not listed.
std::optional<std::filesystem::path> KnownFolderPath(int folder);

/// The temporary folder ($TMPDIR, else /tmp).
std::filesystem::path TempFolder();

/// The value of an environment variable; empty when unset.
std::string EnvironmentValue(const char* name);

} // namespace Kve::Platform
