// Extents, fixes, history and coverage records.

#include "core/ByteVectorArchive.h"
#include "core/IArchive.h"
#include "pointdata/tests/PyBytes.h"
#include "pointdata/tests/StoredForms.h"
#include "pointdata/ywd2/CFixData.h"
#include "pointdata/ywd2/CHistory.h"
#include "pointdata/ywd2/CYWDCoverageContainer.h"
#include "pointdata/ywd2/SystemExtents.h"

#include <gtest/gtest.h>

using namespace Kve::YWD2;
using namespace PointDataTest;

TEST(Extents, StoredFormsUnionsAndRectangles)
{
    SystemExtentsContainer c;
    SystemExtents a(1, 2);
    // A box lists its three minimums and then its three maximums, in the order x, y, z.
    a.rawBox = {0, 0, 0, 10, 10, 5};
    a.validatedCount = 3;
    a.validatedBox = {1, 1, 0, 2, 2, 0};
    a.thirdBox = {-100, -100, 0, 100, 100, 0};
    SystemExtents b(1, 3);
    b.rawBox = {5, -5, 1, 20, 0, 2};
    // The version belongs to each entry and selects its stored form. Form 1 has one box and one
    // count fewer than form 2: 48 + 4 bytes, hence 113 instead of 165.
    b.version = 1;
    SystemExtents line(2, 1);
    line.rawBox = {50, -50, 0, 50, 60, 0}; // minX == maxX: left out
    c.extents = {a, b, line};
    const auto bytes = Store(c);
    EXPECT_EQ(bytes.size(), 1 + 4 + 165 + 113 + 165u);
    // Skips the container's head, a version byte and a 4-byte count. The three counts follow the
    // boxes in another order: the validated count 3 comes last, although its box is the second.
    EXPECT_EQ(std::vector<char>(bytes.begin() + 5, bytes.begin() + 5 + 165),
              PyBytes("struct.pack('<Bii18dIII', 2, 1, 2, 0,0,0,10,10,5, 1,1,0,2,2,0, "
                      "-100,-100,0,100,100,0, 0, 0, 3)"));
    SystemExtentsContainer back;
    Load(back, bytes);
    EXPECT_EQ(back.extents[1].version, 1);
    EXPECT_EQ(Store(back), bytes);
    // Taken over a and b only: minimum y is min(0, -5) = -5 and maximum x is max(10, 20) = 20. Had
    // line been included, x would reach 50 and y would run from -50 to 60.
    EXPECT_EQ(back.RawUnion(), (ExtentBox{0, -5, 0, 20, 10, 5}));
    const CRealRectPosUp r = back.RawRect();
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 20);
    // Positive is up, so top is the largest y and bottom the smallest.
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.bottom, -5);
    EXPECT_EQ(back.CombinedUnion(), (ExtentBox{1, 1, 0, 2, 2, 0})); // thirdCount 0
    EXPECT_EQ(back.extents[1].CombinedBox(), ExtentBox{}); // validatedCount 0: the third box
    EXPECT_EQ(SystemExtentsContainer{}.RawUnion(), ExtentBox{});
    // The result points into the container's own vector, so it must not be kept across a later
    // Load into the same container.
    EXPECT_EQ(back.FindBySystemAndTransducer(1, 3), &back.extents[1]);
    for (char bad : {0, 3})
    {
        auto refused = bytes;
        refused[0] = bad;
        try
        {
            Load(back, refused);
            // FAIL() reports and returns without throwing, so a load that is wrongly accepted does
            // not end up in the handler below.
            FAIL();
        }
        catch (const Kve::IArchiveException& e)
        {
            EXPECT_NE(std::string(e.what()).find("System EXTENTS CONTAINER"), std::string::npos);
        }
    }
}

TEST(FixAndHistory, StoredFormsAndLookups)
{
    CFixData f(12, 5000.5);
    f.x = 1;
    f.y = 2;
    f.z = 3;
    EXPECT_EQ(Store(f), PyBytes("struct.pack('<Bid3d', 2, 12, 5000.5, 1, 2, 3)"));
    CFixData old;
    // Form 1 ends after the time, 13 bytes in all, and leaves the position at 0. Storing the
    // loaded fix writes form 2: 1 + 4 + 8 + 3 * 8 = 37 bytes.
    Load(old, PyBytes("struct.pack('<Bid', 1, 7, 10.0)"));
    EXPECT_EQ(old.number, 7);
    EXPECT_EQ(old.x, 0.0);
    EXPECT_EQ(Store(old).size(), 37u);

    CKVETime start, end;
    start.SetFromTotalSeconds(86400 * 60000.0);
    end.SetFromTotalSeconds(86400 * 60000.0 + 60);
    // The user name is longer than the stored form keeps: 200 characters go in and 128 come back.
    CHistoryItem item(5, start, end, std::string(200, 'u'), "ok");
    const auto v3 = Store(item);
    EXPECT_EQ(v3.size(), 298u);
    CHistoryItem back;
    Load(back, v3);
    EXPECT_EQ(back.user, std::string(128, 'u'));
    EXPECT_EQ(back.comment, "ok");
    // Exactly 128 characters, so neither form shortens the name and the two loaded items can be
    // compared.
    item.user = std::string(128, 'w');
    Load(back, Store(item, 2));
    CHistoryItem back3;
    Load(back3, Store(item));
    // Equality ignores the version: back was loaded from form 2 and back3 from the default form.
    EXPECT_TRUE(back == back3);
    EXPECT_EQ(back.version, 2);
    std::vector<char> none;
    Kve::ByteVectorArchive ar(none);
    EXPECT_THROW(item.serialize_to(ar, 1), Kve::IArchiveException);
    EXPECT_EQ(CHistoryItem(11, start, end).GetActionName(), "YWD Recording Format");
    EXPECT_EQ(CHistoryItem(12, start, end).GetActionName(), "");

    CHistory h;
    h.SetItem(CHistoryItem(5, start, start));
    h.SetItem(CHistoryItem(7, start, start));
    // Pushed directly because SetItem would replace the item with action 5 that is already there.
    h.items.push_back(CHistoryItem(5, end, end));
    // Replaces the last item with action 5, the one at index 2, and leaves the first alone, so the
    // count stays at 2.
    h.SetItem(CHistoryItem(5, end, start, "x"));
    EXPECT_EQ(h.CountItems(5), 2);
    EXPECT_EQ(h.items[2].user, "x");
    // The second argument counts matches from 1. There are only two, so asking for the fifth gives
    // the last one.
    EXPECT_EQ(h.FindItem(5, 5), &h.items[2]);
    EXPECT_EQ(h.FindItem(5, 1), &h.items[0]);
    EXPECT_EQ(h.FindItem(9, 1), nullptr);
    EXPECT_FALSE(h.GetItemTime(9, 1, 1).IsValid());
    CHistory v1;
    Load(v1, Store(h, 1));
    EXPECT_EQ(v1.version, 1);
    // A history stored in form 1 holds its items in their form 2. Comparing equal to h again shows
    // that versions are not part of equality.
    EXPECT_EQ(v1.items[0].version, 2);
    EXPECT_TRUE(v1 == h);
}

TEST(Coverage, BothLayouts)
{
    CYWDCoverageContainer c;
    EXPECT_EQ(Store(c), PyBytes("struct.pack('<iI', 2, 0)"));
    c.outlines[1][2] = {{0, 0}, {1, 0}, {1, 1}};
    // More vertices than a 16-bit count can hold, which forces the wide count in the old layout.
    c.outlines[3][1] = Outline(70000, OutlinePoint{5, 6});
    CYWDCoverageContainer back;
    Load(back, Store(c));
    EXPECT_TRUE(back == c);
    const auto v1 = Store(c, 1);
    // 70,000 vertices: count 0xFFFF and the 32-bit count.
    const std::size_t second = 8 + 12 + 2 + 3 * 24 + 12;
    EXPECT_EQ(static_cast<unsigned char>(v1[second]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(v1[second + 1]), 0xFF);
    Load(back, v1);
    EXPECT_TRUE(back == c);
    // One changed coordinate must break equality, so the comparisons above do look at the
    // vertices.
    back.outlines[1][2][1].x = 1.5;
    EXPECT_FALSE(back == c);
    // A marker other than 1 reads the same.
    CYWDCoverageContainer odd;
    // In order: version 1, one outline, keys 4 and 5, marker 9, one vertex. The vertex has three
    // doubles, and the third, 99.0, is dropped on loading.
    Load(odd, PyBytes("struct.pack('<iiiiiH3d', 1, 1, 4, 5, 9, 1, 7.0, 8.0, 99.0)"));
    EXPECT_EQ(odd.outlines[4][5], (Outline{{7.0, 8.0}}));
}
