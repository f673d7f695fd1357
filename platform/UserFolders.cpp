/*
 * Works out the settings, data, shared and temporary folders from environment variables with fixed
 * fallbacks; paths are only composed, neither created nor checked for existence.
 */
#include "platform/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace Kve::Platform
{
namespace
{

std::filesystem::path HomeFolder()
{
    const std::string home = EnvironmentValue("HOME");
    if (!home.empty())
        return home;
    // Without HOME, the password entry of the real user id supplies the folder; /tmp is the last
    // resort.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/tmp";
}

// An empty variable counts as unset. The fallback is an argument, so it is worked out even when
// the variable wins.
std::filesystem::path FromEnvironment(const char* variable, const std::filesystem::path& fallback)
{
    const std::string value = EnvironmentValue(variable);
    return value.empty() ? fallback : std::filesystem::path(value);
}

std::filesystem::path DataHome()
{
    return FromEnvironment("KVE_DATA_HOME", FromEnvironment("XDG_DATA_HOME", HomeFolder() / ".local/share"));
}

std::filesystem::path CommonHome()
{
    return FromEnvironment("KVE_COMMON_HOME", "/var/lib/kve");
}

} // namespace

std::string EnvironmentValue(const char* name)
{
    const char* v = std::getenv(name);
    // A null result cannot construct a string, and the copy outlives later changes to the
    // environment.
    return v ? std::string(v) : std::string();
}

std::filesystem::path KveConfigFolder()
{
    // "KVE" is appended only to the inner result: XDG_CONFIG_HOME=/x gives /x/KVE, but
    // KVE_CONFIG_HOME=/t gives /t.
    return FromEnvironment("KVE_CONFIG_HOME",
                           FromEnvironment("XDG_CONFIG_HOME", HomeFolder() / ".config") / "KVE");
}

std::optional<std::filesystem::path> KnownFolderPath(int folder)
{
    switch (folder)
    {
    case kFolderPersonal:
        return FromEnvironment("KVE_DOCUMENTS_HOME", HomeFolder() / "Documents");
    case kFolderAppData:
    case kFolderLocalAppData:
        return DataHome();
    case kFolderProgramFilesCommon:
    case kFolderProgramFilesCommonX86:
        return CommonHome() / "Common Files";
    case kFolderCommonDocuments:
        return CommonHome() / "Documents";
    default:
        return std::nullopt;
    }
}

std::filesystem::path TempFolder()
{
    return FromEnvironment("TMPDIR", "/tmp");
}

} // namespace Kve::Platform
