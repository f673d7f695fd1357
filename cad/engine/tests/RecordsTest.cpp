// Attributes, record links, points, blocks, images, record operations and
// layer lists.
#include "ProjectTestSupport.h"

#include "core/ISetupCombo.h"
#include "core/LittleEndian.h"

#include <gtest/gtest.h>

using namespace EngineTest;

namespace
{

// Each test gets its own fixture, and so a new project in a new folder. The order of the members
// matters: the project is built from the folder's path, and being declared last it is destroyed
// first, before the folder is removed.
class Records : public ::testing::Test
{
protected:
    TempDir dir;
    CTMProjectFile p{dir.File("r.pro").c_str(), 1, 0, 1};
};

// Stands in for a real combo box: it keeps the texts with their data for comparison and counts how
// often redrawing is switched off. Selecting an item does nothing.
struct FakeCombo : ISetupCombo
{
    std::vector<std::pair<std::string, std::intptr_t>> items;
    int redrawOff = 0;
    void ResetContent() override { items.clear(); }
    void SetRedraw(bool on) override { redrawOff += on ? 0 : 1; }
    int AddString(const std::string& text, std::intptr_t data) override
    {
        items.emplace_back(text, data);
        return static_cast<int>(items.size()) - 1;
    }
    void SetCurSel(int) override {}
    int GetCount() const override { return static_cast<int>(items.size()); }
};

} // namespace

TEST_F(Records, LinksAreWrittenAndClearedOnlyWhereCarried)
{
    const int set = AddLine(p, {{0, 0}, {1, 0}}, "S");
    TMRecordLinks links = {};
    // Reading succeeds on a record without links and gives empty texts, so success does not mean
    // the attribute is there. HasAttribute is what tells the two apart.
    ASSERT_TRUE(p.ReadRecordLinks(set, links));
    EXPECT_FALSE(p.HasAttribute(p.m_nHyperlinkDef, set));
    std::snprintf(links.hyperlink, sizeof links.hyperlink, "https://example.org/line");
    ASSERT_TRUE(p.WriteRecordLinks(set, links));
    EXPECT_TRUE(p.HasAttribute(p.m_nHyperlinkDef, set));
    EXPECT_FALSE(p.HasAttribute(p.m_nCommentsDef, set)); // an empty comment is not written
    TMRecordInfo info = {};
    ASSERT_TRUE(p.GetRecordInfo(set, &info));
    EXPECT_STREQ(info.hyperlink, "https://example.org/line");
    EXPECT_STREQ(info.comment, "");
    std::snprintf(info.comment, sizeof info.comment, "checked");
    // An empty text is handled in two ways: where the record has no such attribute nothing is
    // written, as with the comment above, but where it has one the empty text must overwrite it,
    // or the old link would come back.
    info.hyperlink[0] = '\0';
    ASSERT_TRUE(p.SetRecordInfo(set, &info));
    TMRecordLinks back = {};
    ASSERT_TRUE(p.ReadRecordLinks(set, back));
    EXPECT_STREQ(back.hyperlink, ""); // cleared, as it was carried
    EXPECT_STREQ(back.comment1, "checked");
}

TEST_F(Records, OlderPointBlockIsReadAndRewrittenUnderTheNamedDefinition)
{
    // The coordinates alternate as x, y, so these four numbers are two points.
    const double xy[] = {0, 0, 1, 1};
    const int rec = p.AddPolylinePoints(xy, 2, "Old", -1);
    // The older block is laid out by hand in little-endian order: kp at 0, radius1 at 8, setrec as
    // four bytes at 24 and attr2 at 40, which ends exactly at 48. The bytes between stay zero.
    unsigned char raw[48] = {};
    Kve::PutLE<double>(raw, 0, 1.25);
    Kve::PutLE<double>(raw, 8, -30.0);
    Kve::PutLE<std::int32_t>(raw, 24, 17);
    Kve::PutLE<double>(raw, 40, 9.5);
    ASSERT_EQ(p.Engine().TM_PutAttribBuffer(p.m_nPointDef, rec, 1, 48, raw), 0);
    TMPointAttr block = {};
    // The record has no block under the named definition yet, so the read has to fall back to the
    // older one.
    ASSERT_TRUE(p.ReadPointAttr(rec, block));
    EXPECT_EQ(block.kp, 1.25);
    EXPECT_EQ(block.radius1, -30.0);
    EXPECT_EQ(block.setrec, 17);
    EXPECT_EQ(block.attr2, 9.5);
    block.kp = 2.5;
    ASSERT_TRUE(p.WritePointAttr(rec, block));
    EXPECT_TRUE(p.HasAttribute(p.m_nPointTmlDef, rec));
    TMPointAttr again = {};
    ASSERT_TRUE(p.ReadPointAttr(rec, again));
    // Getting 2.5 and not 1.25 shows that the named definition is now the one read. attr2, which
    // was not touched, must survive the move.
    EXPECT_EQ(again.kp, 2.5);
    EXPECT_EQ(again.attr2, 9.5);
}

TEST_F(Records, PointsByArrayByNameAndCircles)
{
    std::vector<double> xs(25), ys(25), zs(25);
    for (int i = 0; i < 25; ++i)
        xs[static_cast<std::size_t>(i)] = i;
    // Ten entries are enough for 25 points because the points go in blocks of ten and each block
    // reuses these arrays. The blocks hold 10, 10 and 5 points, so records[4] ends up as the 25th
    // point, with x = 24.
    int numbers[10] = {};
    int records[10] = {};
    EXPECT_EQ(p.AddPointArray(xs.data(), ys.data(), zs.data(), 25, numbers, records, -1), 25);
    TMPointData last = {};
    ASSERT_TRUE(p.GetPointXyz(records[4], &last)); // the last block's fifth point
    EXPECT_EQ(last.x, 24.0);
    EXPECT_EQ(p.CreateSet(xs.data(), ys.data(), zs.data(), 25, "Ten", -1), 1);
    const int ten = p.FindLineByName("Ten", nullptr);
    // The set exists, as the count below shows, but its 25 points make 24 segments, and the search
    // by name reports a line of one segment only.
    EXPECT_EQ(ten, -1); // more than one segment
    EXPECT_EQ(p.CountPolylines(nullptr, false), 1);

    TMRecordInfo info = {};
    // Layer -1 stands for the current layer: the second search names that layer outright and finds
    // the same point.
    info.layer = -1;
    std::snprintf(info.name, sizeof info.name, "Buoy");
    TMPointData point = {};
    point.x = 5;
    const int made = p.FindOrCreatePoint(info, point, true);
    ASSERT_GT(made, 0);
    TMRecordInfo again = {};
    again.layer = p.m_nCurrentLayer;
    std::snprintf(again.name, sizeof again.name, "BUOY");
    TMPointData moved = {};
    moved.x = 6;
    // The name matches without regard to case, so no second point is made. The point found takes
    // the new position, x = 6.
    EXPECT_EQ(p.FindOrCreatePoint(again, moved, true), made);
    TMPointData back = {};
    ASSERT_TRUE(p.GetPointXyz(made, &back));
    EXPECT_EQ(back.x, 6.0);

    const int before = p.GetObjectCount();
    // A circle without a radius is refused before anything is stored, so the object count stays
    // the same.
    EXPECT_FALSE(p.AddCircle(0, 0, 0.0, -1));
    EXPECT_EQ(p.GetObjectCount(), before);
    EXPECT_TRUE(p.AddPoint(1, 1, 1, "C", 5.0, true, -1));
    // A point with a radius gives two records, the point first and its circle after it. That is
    // why before + 1 has a point number.
    EXPECT_EQ(p.GetObjectCount(), before + 2);
    int number = 0;
    ASSERT_EQ(p.Engine().TM_PtRec2PtNum(before + 1, &number), 0);
    EXPECT_EQ(p.PutPointLabel(number), 0);
}

TEST_F(Records, AppendSetPointsAddsToAnExistingSet)
{
    const int set = AddLine(p, {{0, 0}, {1, 0}}, "S");
    const double xs[] = {2, 3, 4};
    const double ys[] = {0, 0, 0};
    const double zs[] = {0, 0, 0};
    EXPECT_EQ(p.AppendSetPoints(set, xs, ys, zs, 3), set);
    EXPECT_EQ(p.GetVertexCount(set), 5);
    // The appended vertices must refer back to their set; index 4 is the last of the 2 + 3 points.
    EXPECT_EQ(Vertices(p, set)[4].setrec, set);
    // Record number 0 means there is no set to extend, so a new one is made and its number
    // returned.
    const int fresh = p.AppendSetPoints(0, xs, ys, zs, 3);
    EXPECT_GT(fresh, set);
}

TEST_F(Records, BlocksImagesCopiesAndReversal)
{
    const int ints[5] = {1, 0, 3, 4, 5};
    const double doubles[9] = {10, 20, 30, 1, 1, 1, 0, 0, 0};
    int block = 0;
    ASSERT_EQ(p.Engine().TM_NewBlockInsert(2, "Anchor", p.m_nCurrentLayer, 4, ints, doubles, &block), 0);
    TMRecordInfo info = {};
    TMPointData at = {};
    ASSERT_TRUE(p.GetBlockInfo(block, info, &at));
    EXPECT_STREQ(info.name, "Anchor");
    // The first three doubles are the position of the block, so y is the 20.
    EXPECT_EQ(at.y, 20.0);
    EXPECT_EQ(p.GetBlockName(info), "Anchor");
    // The name is longer than the record can hold: of 70 letters, 59 come back.
    std::snprintf(info.name, sizeof info.name, "%s", std::string(70, 'b').c_str());
    at.x = 11;
    ASSERT_TRUE(p.PutBlockInsert(info, true, &at));
    // A new record takes the next number at the end, so the object count is the number of the
    // copy.
    const int copy = p.GetObjectCount();
    TMRecordInfo copied = {};
    ASSERT_TRUE(p.GetBlockInfo(copy, copied, nullptr));
    EXPECT_EQ(std::string(copied.name), std::string(59, 'b'));
    TMRecordInfo plain = {};
    plain.type = 5;
    // A record type that is not a block insert is refused. The call above passes because its info
    // was filled by GetBlockInfo.
    EXPECT_FALSE(p.PutBlockInsert(plain, false, nullptr));

    ASSERT_TRUE(p.AddImage("/data/chart.tif", 1, 2, 3, 4));
    std::vector<std::string> names;
    EXPECT_EQ(p.GetImageNames(names), 1);
    EXPECT_EQ(names.at(0), "/data/chart.tif");

    const int set = AddLine(p, {{0, 0}, {1, 0}, {2, 0}}, "S");
    const int twin = p.CopyRecord(set);
    ASSERT_GT(twin, set);
    ASSERT_TRUE(p.ReverseLine(twin));
    // Reversing the copy must leave the original as it was, which shows that the copy has vertices
    // of its own.
    EXPECT_EQ(Vertices(p, twin)[0].x, 2.0);
    EXPECT_EQ(Vertices(p, set)[0].x, 0.0);
    ASSERT_TRUE(p.DeleteRecord(twin));
    EXPECT_FALSE(p.IsValidRecord(twin));
    EXPECT_EQ(p.CopyRecord(twin), -1);
    ASSERT_TRUE(p.Compress(1));
    EXPECT_EQ(p.GetObjectCount(), twin - 1); // the free number at the end is given back
}

TEST_F(Records, LayerListsAndDeletingLayers)
{
    // Also makes A the current layer: AddLine names no layer, and yet its line is found on A
    // below.
    const int a = p.FindOrCreateLayer("A");
    AddLine(p, {{0, 0}, {1, 0}}, "OnA");
    FakeCombo combo;
    EXPECT_EQ(p.FillLayerComboBox(combo, true), 2);
    // The data of an item is the index of its layer, not its place in the list. With true as the
    // second argument one of the three layers is left out, so the two can differ.
    EXPECT_EQ(combo.items[1], (std::pair<std::string, std::intptr_t>{"A", a}));
    EXPECT_EQ(p.FillLayerListBox(combo, false), 3);
    EXPECT_EQ(combo.redrawOff, 1);
    std::vector<std::string> names;
    std::vector<int> indexes;
    EXPECT_EQ(p.GetLayerList(names, indexes, false), 3);
    std::vector<int> records;
    EXPECT_EQ(p.GetLayerRecords("A", 3, records), 1);
    // Type 0 counts records of any type, type 3 sets alone. One line thus gives 2 here and 1
    // above.
    EXPECT_EQ(p.CountLayerRecords("A", 0), 2);
    {
        // Answers the question with 2, which cancels. DeleteLayer still returns true, so a caller
        // has to look at the layers to learn whether one was deleted.
        MessageCatcher cancel(2);
        EXPECT_TRUE(p.DeleteLayer(a, true));
        ASSERT_EQ(cancel.messages.size(), 1u);
        EXPECT_EQ(cancel.messages[0], "Layer A will be deleted, inclusive all objects");
        EXPECT_EQ(p.GetLayerCount(), 3);
    }
    // With false no question is asked and the layer goes at once. The name is matched without
    // regard to case.
    EXPECT_TRUE(p.DeleteLayerByName("a", false));
    EXPECT_EQ(p.GetLayerCount(), 2);
    EXPECT_FALSE(p.DeleteLayerByName("missing", false));
    EXPECT_FALSE(p.DeleteLayer(-1, false));
    // The default answer 1 agrees to the question. Layer 0 has a text of its own because it can be
    // emptied but not removed.
    MessageCatcher zero;
    p.DeleteLayer(0, true);
    EXPECT_EQ(zero.messages.at(0), "All objects on Layer 0 will be deleted\n(The layer itself can not be deleted)");
}
