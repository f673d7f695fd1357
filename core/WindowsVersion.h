#pragma once
// The version record of the original platform, its version codes and
// names. Programs ask for them to choose behaviour by platform age and to
// write the platform into reports. This build reports itself as the
// current line of that platform (NT 10.0, a workstation), with the
// kernel's own name and release in the service-pack text, so every test of
// the kind "at least version x" passes.

#include <cstdint>
#include <string>

namespace Kve
{

/// The fields of the extended version record that are read here.
struct OsVersionInfo
{
    std::uint32_t size = 0; // 156 for the extended record, 148 for the plain one
    std::uint32_t majorVersion = 0;
    std::uint32_t minorVersion = 0;
    std::uint32_t buildNumber = 0;
    std::uint32_t platformId = 0; // 0 Win32s, 1 the 9x line, 2 the NT line
    std::string csdVersion;
    std::uint8_t productType = 0; // 1 workstation, 2 domain controller, 3 server
};

void GetOSVersionInfo(OsVersionInfo& info);
/// 310, 400/410/490, 499, 500/510/521 or (major x 10 + minor) x 10 + 1 for
/// a server; 0 for what the table does not know.
std::int32_t GetWindowsVersionCode(const OsVersionInfo& info);
/// The name of the code; "Unknown" for a code without one.
std::string GetWindowsName(const OsVersionInfo& info);
/// "major.minor.build".
std::string GetWindowsVersionText(const OsVersionInfo& info);
std::string GetWindowsNameByNumber(std::uint32_t major, std::uint32_t minor);
/// The major version on the NT line, else 0.
std::uint32_t GetNTMajorVersion(const OsVersionInfo& info);
/// The browser version code of the platform: 0, as no such browser is
/// registered here.
std::int32_t GetInternetExplorerVersion();

} // namespace Kve
