#include "core/ScreenPlacement.h"

#include <gtest/gtest.h>

using namespace Kve;

TEST(ScreenPlacement, RectanglesOffScreenComeBackWhole)
{
    // A primary screen of 1920 x 1080 and a second one to its right.
    const std::vector<WindowRect> monitors = {{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}};
    EXPECT_TRUE(IsPointOnScreen({3000, 10}, monitors));
    EXPECT_FALSE(IsPointOnScreen({3840, 10}, monitors));
    EXPECT_FALSE(IsPointOnScreen({10, -1}, monitors));

    const struct
    {
        WindowRect in, out;
    } cases[] = {
        {{100, 100, 500, 400}, {100, 100, 500, 400}},        // on the primary
        {{2000, 100, 2400, 400}, {2000, 100, 2400, 400}},    // on the second monitor
        {{-300, 50, 100, 350}, {0, 50, 400, 350}},           // left of every monitor
        {{5000, 2000, 5400, 2300}, {1520, 780, 1920, 1080}}, // right of and below every monitor
        {{-10, -20, 90, 80}, {0, 0, 100, 100}},
    };
    for (const auto& c : cases)
    {
        WindowRect r = c.in;
        KeepRectOnScreen(r, monitors);
        EXPECT_EQ(r.left, c.out.left) << c.in.left;
        EXPECT_EQ(r.top, c.out.top) << c.in.left;
        EXPECT_EQ(r.right, c.out.right) << c.in.left;
        EXPECT_EQ(r.bottom, c.out.bottom) << c.in.left;
    }
    WindowRect untouched{-5, -5, 5, 5};
    KeepRectOnScreen(untouched, {});
    EXPECT_EQ(untouched.left, -5);
}

TEST(ScreenPlacement, AWindowFitsInsideTheMonitorItStartsOn)
{
    // A 1024 x 768 primary and a 1920 x 1080 monitor to its right.
    const std::vector<WindowRect> monitors = {{0, 0, 1024, 768}, {1024, 0, 2944, 1080}};
    const struct
    {
        WindowRect in, out;
    } cases[] = {
        {{0, 0, 1100, 680}, {0, 0, 1024, 680}},            // wider than its screen: narrowed
        {{100, 50, 1200, 730}, {0, 50, 1024, 730}},        // narrowed, then shifted in
        {{300, 200, 900, 900}, {300, 68, 900, 768}},       // its bottom below: moved up
        {{100, 100, 500, 400}, {100, 100, 500, 400}},      // inside: left alone
        {{2000, 600, 3000, 1200}, {1944, 480, 2944, 1080}},// on the second monitor, kept there
        {{-50, -40, 900, 700}, {0, 0, 950, 740}},          // corner off screen: into the monitor it overlaps
        {{5000, 5000, 5400, 5300}, {624, 468, 1024, 768}}, // on no monitor: onto the primary
    };
    for (const auto& c : cases)
    {
        WindowRect r = c.in;
        FitRectInMonitor(r, monitors);
        EXPECT_EQ(r.left, c.out.left) << c.in.left << "," << c.in.top;
        EXPECT_EQ(r.top, c.out.top) << c.in.left << "," << c.in.top;
        EXPECT_EQ(r.right, c.out.right) << c.in.left << "," << c.in.top;
        EXPECT_EQ(r.bottom, c.out.bottom) << c.in.left << "," << c.in.top;
    }
}
