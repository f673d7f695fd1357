#include "core/WindowsVersion.h"

#include <sys/utsname.h>

#include <utility>

namespace Kve
{
namespace
{

std::int32_t NtCode(const OsVersionInfo& info)
{
    const std::uint32_t major = info.majorVersion;
    const std::uint32_t minor = info.minorVersion;
    if (major <= 4)
        return 499;
    if (major == 5)
        return minor == 0 ? 500 : minor == 1 ? 510 : minor == 2 ? 521 : 0;
    const std::int32_t server = info.productType != 1 ? 1 : 0;
    return static_cast<std::int32_t>((major * 10 + minor) * 10) + server;
}

} // namespace

void GetOSVersionInfo(OsVersionInfo& info)
{
    info = OsVersionInfo{};
    info.size = 156;
    info.majorVersion = 10;
    info.minorVersion = 0;
    info.platformId = 2;
    info.productType = 1;
    utsname u{};
    if (::uname(&u) == 0)
        info.csdVersion = std::string(u.sysname) + " " + u.release;
}

std::int32_t GetWindowsVersionCode(const OsVersionInfo& info)
{
    switch (info.platformId)
    {
    case 0: return 310;
    case 1:
        if (info.majorVersion != 4)
            return 0;
        return info.minorVersion == 0 ? 400 : info.minorVersion == 10 ? 410 : info.minorVersion == 90 ? 490 : 0;
    case 2: return NtCode(info);
    default: return 0;
    }
}

std::string GetWindowsName(const OsVersionInfo& info)
{
    static const std::pair<std::int32_t, const char*> names[] = {
        {310, "Windows 3.1"},
        {400, "Windows 95"},
        {410, "Windows 98"},
        {490, "Windows Me"},
        {499, "Windows NT"},
        {500, "Windows 2000"},
        {510, "Windows XP"},
        {521, "Windows Server 2003"},
        {600, "Windows Vista"},
        {601, "Windows Server 2008"},
        {610, "Windows 7"},
        {611, "Windows Server 2008 R2"},
        {620, "Windows 8"},
        {621, "Windows Server 2012"},
        {630, "Windows 8.1"},
        {631, "Windows Server 2012 R2"},
        {1000, "Windows 10"},
        {1001, "Windows Server 2016"},
    };
    const std::int32_t code = GetWindowsVersionCode(info);
    for (const auto& [c, name] : names)
        if (c == code)
            return name;
    return "Unknown";
}

std::string GetWindowsVersionText(const OsVersionInfo& info)
{
    return std::to_string(info.majorVersion) + "." + std::to_string(info.minorVersion) + "." +
           std::to_string(info.buildNumber);
}

std::string GetWindowsNameByNumber(std::uint32_t major, std::uint32_t minor)
{
    const std::uint64_t v = std::uint64_t(major) * 10 + minor;
    if (v >= 100)
        return "Windows 10";
    switch (v)
    {
    case 50: return "Windows 2000";
    case 51: return "Windows XP";
    case 52: return "Windows XP 64-Bit";
    case 60: return "Windows Vista";
    case 61: return "Windows 7";
    case 62: return "Windows 8";
    case 63: return "Windows 8.1";
    default: return "Windows";
    }
}

std::uint32_t GetNTMajorVersion(const OsVersionInfo& info)
{
    return info.platformId == 2 ? info.majorVersion : 0;
}

std::int32_t GetInternetExplorerVersion() { return 0; }

} // namespace Kve
