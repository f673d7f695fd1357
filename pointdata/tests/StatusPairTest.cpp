// The update rule of footprint status pairs and the preset operations.

#include "pointdata/ywd2/StatusPair.h"

#include <gtest/gtest.h>

using namespace Kve::YWD2;

TEST(StatusPair, UpdateRule)
{
    struct Case
    {
        StatusPair before;
        std::uint32_t s, x;
        StatusPair after;
        bool changed;
    };
    const Case cases[] = {
        {{0, 0}, 0, 0, {0x40000, 0}, true},                     // first set: valid, no mark
        {{0, 0}, 1, 0, {0x30001, 0}, true},                     // error rejects
        {{0, 0}, 1, 0x1000, {0x40001, 0x1000}, true},           // override
        {{0, 0}, 0x80000000, 0x100, {0x80000000, 0x100}, true}, // held: no rejection, no validity
        {{0, 0}, 0, 0x100, {0x30000, 0x100}, true},             // forced
        {{0x40000, 0}, 0x30000, 0, {0x30000, 0x400}, true},     // valid bit changed: marked
        {{0x40000, 0}, 0x40000, 0, {0x40000, 0}, false},        // nothing changed
        {{0x40001, 0x1000}, 0x40000, 0x1000, {0x40000, 0x1000}, true}, // unwatched change: no mark
        {{0x40000, 0}, 0x20040000, 0, {0x20040000, 0x400}, true},      // watched status bit
        {{0x40000, 0}, 0x40000, 1, {0x40000, 0x401}, true},            // watched ex bit
    };
    for (const Case& c : cases)
    {
        StatusPair p = c.before;
        EXPECT_EQ(SetStatusPair(p, c.s, c.x), c.changed) << std::hex << c.s << ' ' << c.x;
        EXPECT_EQ(p, c.after) << std::hex << c.s << ' ' << c.x << " -> " << p.status << ' '
                              << p.statusEx;
    }
}

TEST(StatusPair, PresetsHonourTheHoldBit)
{
    StatusPair p;
    SetStatusPair(p, 0, 0);
    EXPECT_TRUE(HoldRejected(p));
    EXPECT_EQ(p.status & 0x80070000, 0x80030000u);
    const StatusPair held = p;
    EXPECT_FALSE(AcceptStatus(p, true));
    EXPECT_EQ(p, held);
    EXPECT_TRUE(AcceptStatus(p, false));
    EXPECT_EQ(p.status & 0x80070000, 0x40000u);

    // Accepting a footprint with errors sets the override and ends valid.
    StatusPair e;
    SetStatusPair(e, 0x5, 0);
    EXPECT_EQ(e.status & 0x70000, 0x30000u);
    AcceptStatus(e, false);
    EXPECT_EQ(e.status & 0x70000, 0x40000u);
    EXPECT_TRUE(e.statusEx & 0x1000);
    // Rejecting it again clears the override.
    RejectStatus(e, false);
    EXPECT_EQ(e.status & 0x70000, 0x30000u);
    EXPECT_FALSE(e.statusEx & 0x1000);
    // Forced rejection of an unheld pair.
    StatusPair f;
    SetStatusPair(f, 0, 0);
    ForceRejectStatus(f, false);
    EXPECT_EQ(f.status & 0x70000, 0x30000u);
    EXPECT_TRUE(f.statusEx & 0x100);
    // Held accepted survives RejectStatusErrors with keepHeld.
    StatusPair h;
    SetStatusPair(h, 0x1, 0x1000);
    HoldAccepted(h);
    RejectStatusErrors(h, true);
    EXPECT_EQ(h.status & 0x80070000, 0x80040000u);
    RejectStatusErrors(h, false);
    EXPECT_EQ(h.status & 0x80070000, 0x30000u);
    AcceptStatusErrors(h, false);
    EXPECT_EQ(h.status & 0x70000, 0x40000u);
}
