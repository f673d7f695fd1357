/*
 * Checks how a platform id and version map to a class number, along with a few fixed texts and a
 * table size.
 */
#include "core/LibraryConstants.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>

using namespace Kve;

TEST(LibraryConstants, PlatformVersionClasses)
{
    struct Case
    {
        std::uint32_t platform, major, minor;
        std::int32_t expected;
    } cases[] = {
        {2, 10, 0, 8}, {2, 6, 1, 8}, {2, 5, 0, 6}, {2, 5, 1, 7}, {2, 5, 2, 1}, {2, 4, 0, 5}, {2, 3, 51, 1},
        {1, 4, 10, 3}, {1, 4, 90, 4}, {1, 4, 0, 2}, {1, 3, 0, 0}, {0, 3, 10, 0},
    };
    for (const Case& c : cases)
    {
        OsVersionInfo info;
        info.platformId = c.platform;
        info.majorVersion = c.major;
        info.minorVersion = c.minor;
        EXPECT_EQ(Constants::PlatformVersionClass(info), c.expected) << c.platform << " " << c.major << "." << c.minor;
    }
    // Without an argument no version is passed in, and the result must be the class that 6.1 and
    // 10.0 get above.
    EXPECT_EQ(Constants::PlatformVersionClass(), 8);
}

TEST(LibraryConstants, Texts)
{
    EXPECT_STREQ(Constants::kSectionClosureDef, "ClsDef");
    EXPECT_EQ(std::size(Constants::kCadModelGroups), 8u);
    char text[256];
    // The constant serves as a printf format, so its placeholders must stay a string followed by
    // an integer.
    std::snprintf(text, sizeof text, Constants::kMsgCannotWriteDxf, "a.dxf", 3);
    EXPECT_STREQ(text, "Could not write DXF file a.dxf\n(Status 3)");
}
