/*
 * Maps a platform id and version to a small class number, from given values or once for the
 * running system.
 */
#include "core/LibraryConstants.h"

namespace Kve::Constants
{

std::int32_t PlatformVersionClass(const OsVersionInfo& info)
{
    const std::uint32_t major = info.majorVersion;
    const std::uint32_t minor = info.minorVersion;
    if (info.platformId == 2)
    {
        if (major == 4)
            return 5;
        if (major == 5)
            return minor == 0 ? 6 : minor == 1 ? 7 : 1;
        return major >= 6 ? 8 : 1;
    }
    if (info.platformId == 1 && major > 3)
    {
        if (major == 4 && minor == 10)
            return 3;
        if (major == 4 && minor == 90)
            return 4;
        // 4.0 ends here, while major 3 falls through to 0.
        return 2;
    }
    return 0;
}

std::int32_t PlatformVersionClass()
{
    // The static initialiser runs once, even when several threads call first.
    static const std::int32_t value = [] {
        OsVersionInfo info;
        GetOSVersionInfo(info);
        return PlatformVersionClass(info);
    }();
    return value;
}

} // namespace Kve::Constants
