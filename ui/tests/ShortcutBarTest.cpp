// The shortcut bar: its model and notifications, the geometry of headers,
// items and drop markers, clicks, drags, scrolling, the state kept in a
// temporary settings store, and the bar painted offscreen.
#include "core/CKVERegistry.h"
#include "ui/CKveResourceBitmaps.h"
#include "ui/CShortcutBarCtrl.h"
#include "ui/SysColours.h"
#include "ui/WinRect.h"
#include "GuiTestApp.h"

#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace
{

namespace fs = std::filesystem;

// One notification as the bar sent it. The tests below show four codes: 1025 {group, item} for a
// chosen item, 1029 {group} for an opened group, 1028 {group, from, to} for a dragged item and
// 1030 for a right click.
struct Message
{
    int message;
    std::vector<std::int32_t> values;
    // Lets EXPECT_EQ compare whole message lists, so a wrong order or an extra message fails as
    // well as a wrong value.
    bool operator==(const Message&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Message. A failure then prints as 1025 {0,1,} instead of raw bytes.
void PrintTo(const Message& m, std::ostream* os)
{
    *os << m.message << " {";
    for (int v : m.values)
        *os << v << ",";
    *os << "}";
}

/// A bar of 3 groups ("Pages", "Items", "Tools") with editor pictures.
struct Bar
{
    // Members are initialised in declaration order, so this has to stay first. The comma
    // expression turns the call into an initialiser.
    bool app = (GuiTestApp(), true); // before the first picture
    // The groups get raw pointers to both lists. They are declared before the bar and so are
    // destroyed after it.
    std::unique_ptr<CImageList> small{CKveResourceBitmaps::CreateImageList(
        {CKveResourceBitmaps::kEditorShortcutIcons.begin(), CKveResourceBitmaps::kEditorShortcutIcons.end()}, 0)};
    std::unique_ptr<CImageList> large{CKveResourceBitmaps::CreateImageList(
        {CKveResourceBitmaps::kEditorShortcutIcons.begin(), CKveResourceBitmaps::kEditorShortcutIcons.end()}, 2)};
    CShortcutBarCtrl bar;
    std::vector<Message> messages;

    // Group g gets data 10, 20 or 30. Item data 100 + i and parameters 200 + i repeat in the three
    // groups, so a lookup has to name its group.
    explicit Bar(std::uint32_t flags = BGF_SELECTABLE | BGF_DRAGITEMS | BGF_SMALLICONS, int items = 3)
    {
        bar.resize(160, 320);
        int index = 0;
        for (const char* name : {"Pages", "Items", "Tools"})
        {
            const int g = bar.AddGroup(name, small.get(), large.get(), flags);
            bar.SetGroupData(g, 10 * (g + 1));
            // Position -1 appends. The picture index runs on across groups, so with 3 items group
            // 1 starts at picture 3; with 20 items the 60 indices wrap after 39.
            for (int i = 0; i < items; ++i)
                bar.GetGroup(g)->InsertItem(-1, QString("Item %1").arg(i), index++ % 40, 100 + i, 200 + i);
        }
        // Installed after the groups are filled, so the recorded list starts empty. The values are
        // copied because a span does not own what it points to. The lambda keeps this, so the
        // object must stay where it was built.
        bar.SetNotifier([this](int message, std::span<const std::int32_t> values) {
            messages.push_back({message, {values.begin(), values.end()}});
        });
    }

    // Delivers the event synchronously to the bar, which need not be shown. A move reports the
    // button as held even if no press came before it, so a plain hover looks the same as a drag
    // step here.
    void Send(QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        // Qt leaves the released button out of the held buttons of a release event.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, p, bar.mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(&bar, &event);
    }
    void Click(QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        Send(QEvent::MouseButtonPress, p, button);
        Send(QEvent::MouseButtonRelease, p, button);
    }
    // Asks for the rectangle in the group open at the moment of the call, so the same index means
    // another item after OpenGroup.
    QRect ItemRect(int item)
    {
        QRect r;
        bar.GetItemRect(bar.GetOpenGroup(), item, r);
        return r;
    }
    // Renders the bar without a visible window. The fixed pixel format lets colours be compared
    // directly. Tests that ask for the scroll buttons grab first.
    QImage Grab() { return bar.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

} // namespace

TEST(CShortcutBarCtrl, GroupsItemsAndFinders)
{
    Bar b;
    CShortcutBarCtrl& bar = b.bar;
    // Groups 0 to 2 exist already, so the new one gets index 3.
    EXPECT_EQ(bar.AddGroup("No large", b.small.get(), nullptr, 0), 3);
    EXPECT_TRUE(bar.HasSmallIcons(3)); // forced without a large list
    // A position past the end appends just as -1 does, and the return value is the index the item
    // really got: 0 in the empty group, not 7.
    EXPECT_EQ(bar.GetGroup(3)->InsertItem(7, "appended"), 0);
    EXPECT_EQ(bar.GetGroup(3)->InsertItem(-1, "again"), 1);
    EXPECT_EQ(bar.GetGroup(3)->InsertItem(0, "first"), 0);
    EXPECT_EQ(bar.GetGroup(3)->items[0].text, "first");
    EXPECT_EQ(bar.GetGroup(4), nullptr);
    EXPECT_EQ(bar.FindGroupByName("Items"), 1);
    // Names are compared with case.
    EXPECT_EQ(bar.FindGroupByName("items"), -1);
    EXPECT_EQ(bar.FindGroupByData(30), 2);
    EXPECT_EQ(bar.GetItemCount(-1), 3); // the open group 0
    EXPECT_EQ(bar.GetItemCount(99), 3);
    EXPECT_EQ(bar.FindItemByData(1, 102), 2);
    EXPECT_EQ(bar.FindItemByParam(1, 201), 1);
    // An unknown group gives -1 here, while GetItemCount above still answers 3 for group 99.
    EXPECT_EQ(bar.FindItemByParam(9, 201), -1);
    bar.SetItemData(1, 0, 55);
    EXPECT_EQ(bar.GetItemData(1, 0), 55);
    bar.SetItemParam(1, 9, 55); // invalid item: nothing
    EXPECT_EQ(bar.GetItemParam(1, 9), 0);
    EXPECT_TRUE(bar.HasSmallIcons(42));       // invalid index answers TRUE
    EXPECT_TRUE(bar.IsBackgroundShown(42));
    // Here -1 addresses the groups together, unlike in GetItemCount, where it stands for the open
    // one.
    bar.SetSmallIcons(false, -1); // every group
    EXPECT_FALSE(bar.HasSmallIcons(0));
    EXPECT_FALSE(bar.HasSmallIcons(2));
    bar.GetGroup(0)->SetBackgroundImage("x.bmp", true);
    EXPECT_TRUE(bar.IsBackgroundShown(0));
    EXPECT_FALSE(bar.IsBackgroundShown(1));
    EXPECT_EQ(bar.GetGroupWindow(-1), nullptr);
    // With four groups, 4 is one past the end and throws, whereas -1 gives null. Once the groups
    // are removed, index 0 gives null too instead of throwing.
    EXPECT_THROW(bar.GetGroupWindow(4), std::out_of_range);
    bar.RemoveAllGroups();
    EXPECT_EQ(bar.GetGroupWindow(0), nullptr);
    EXPECT_EQ(bar.GetSelectedItem(), -1);
}

TEST(CShortcutBarCtrl, SelectItemClampsOpensAndReports)
{
    Bar b;
    // Group 99 is clamped to the last one, 2. The opening is reported before the selection, so a
    // listener already knows the new group when the item arrives.
    b.bar.SelectItem(99, 1);
    EXPECT_EQ(b.bar.GetOpenGroup(), 2);
    EXPECT_EQ(b.messages, (std::vector<Message>{{1029, {2}}, {1025, {2, 1}}}));
    b.messages.clear();
    b.bar.SelectItem(-3, -1); // remembered selection -1: stores 0, reports it
    EXPECT_EQ(b.bar.GetOpenGroup(), 0);
    EXPECT_EQ(b.bar.GetSelectedItem(), 0);
    EXPECT_EQ(b.messages, (std::vector<Message>{{1029, {0}}, {1025, {0, 0}}}));

    // Without a selection flag the call still opens the group and reports it, but stores no
    // selection and sends no 1025.
    Bar plain(BGF_SMALLICONS); // neither selectable nor framed
    plain.bar.SelectItem(1, 2);
    EXPECT_EQ(plain.messages, (std::vector<Message>{{1029, {1}}}));
    EXPECT_EQ(plain.bar.GetSelectedItem(), -1);
}

// Headers up to the open group stack from the top, those after it from the bottom, and the items
// get the space between. The first header starts at -1. With H = 20 and group 1 open, the headers
// span -1 to 19, 19 to 39 and 300 to 320, and the item area 39 to 300.
TEST(CShortcutBarCtrl, HeadersStackAroundTheOpenGroup)
{
    Bar b;
    CShortcutBarCtrl& bar = b.bar;
    const int H = bar.HeaderHeight();
    bar.OpenGroup(1);
    QRect r[3];
    for (int g = 0; g < 3; ++g)
        ASSERT_TRUE(bar.GetGroupHeaderRect(g, r[g]));
    EXPECT_EQ(r[0], WinRect(0, -1, 160, H - 1));
    EXPECT_EQ(r[1], WinRect(0, H - 1, 160, 2 * H - 1));
    EXPECT_EQ(r[2], WinRect(0, 320 - H, 160, 320));
    EXPECT_EQ(bar.GetItemAreaRect(), WinRect(0, 2 * H - 1, 160, 320 - H));
    // With the last group open no header is left at the bottom, so the item area reaches the lower
    // edge.
    bar.OpenGroup(2);
    ASSERT_TRUE(bar.GetGroupHeaderRect(2, r[2]));
    EXPECT_EQ(r[2], WinRect(0, 2 * H - 1, 160, 3 * H - 1));
    EXPECT_EQ(bar.GetItemAreaRect(), WinRect(0, 3 * H - 1, 160, 320));

    // A first group without headers: the item area is the whole bar.
    Bar nh(BGF_NOHEADERS | BGF_SMALLICONS);
    EXPECT_EQ(nh.bar.GetItemAreaRect(), nh.bar.rect());
    EXPECT_FALSE(nh.bar.GetGroupHeaderRect(0, r[0]));
}

TEST(CShortcutBarCtrl, ItemCellLabelAndDropMarkerRectangles)
{
    Bar b;
    CShortcutBarCtrl& bar = b.bar;
    bar.OpenGroup(1);
    const QRect A = bar.GetItemAreaRect();
    const QFontMetrics fm(bar.font());
    const int ht = fm.height();
    // A row is as tall as the picture or the text, whichever is greater, and rows are h + 10
    // apart. With a font height of 18, item 1 spans 33 to 51 below the area's top.
    const int h = std::max(15, ht);
    // Small mode: icon 16 x 15, label one line.
    for (int i = 0; i < 3; ++i)
    {
        const int w = 4 + fm.horizontalAdvance(QString("Item %1").arg(i)) + 16;
        const int y = A.top() + i * (h + 10);
        EXPECT_EQ(b.ItemRect(i), WinRect(A.left() + 5, y + 5, A.left() + w, y + h + 5)) << i;
        QRect cell;
        bar.GetItemCellRect(1, i, cell);
        // The cell is 20 high whatever the font, and it spans the area's width less 5 on both
        // sides, while the item rectangle ends with its text.
        EXPECT_EQ(cell, WinRect(A.left() + 5, y + 3, WinRight(A) - 5, y + 3 + 15 + 5)) << i;
    }
    QRect mark;
    // The return value is the kind of marker: 0 before the first item, 1 between two items, 2
    // after the last.
    EXPECT_EQ(bar.GetInsertMarkRect(0, mark), 0);
    EXPECT_EQ(mark, WinRect(A.left() + 2, b.ItemRect(0).top() - 2, WinRight(A) - 2, b.ItemRect(0).top() + 3));
    EXPECT_EQ(bar.GetInsertMarkRect(1, mark), 1);
    // Small mode shifts the marker down by 8. With item 1 starting at 33, y1 is 37 and the marker
    // spans 28 to 37, 9 high; the end markers are 5 high.
    const int y1 = b.ItemRect(1).top() - 4 + 8;
    EXPECT_EQ(mark, WinRect(A.left() + 2, y1 - 9, WinRight(A) - 2, y1));
    EXPECT_EQ(bar.GetInsertMarkRect(3, mark), 2);
    const int y3 = WinBottom(b.ItemRect(2)) + 6;
    EXPECT_EQ(mark, WinRect(A.left() + 2, y3, WinRight(A) - 2, y3 + 5));

    // Large mode: 32 x 32 icon above a centred label.
    bar.SetSmallIcons(false, 1);
    const QSize label = bar.GetItemExtent(1, 0, CShortcutBarCtrl::kPartLabel);
    EXPECT_EQ(bar.GetItemExtent(1, 0, CShortcutBarCtrl::kPartImage), QSize(32, 32));
    // With a label 18 high, hl is 61. Items are hl + 8 apart, so item 1 spans 74 to 135 below the
    // area's top.
    const int hl = 8 + 3 + label.height() + 32;
    EXPECT_EQ(bar.GetItemExtent(1, 0, CShortcutBarCtrl::kPartCell), QSize(std::max(32, label.width()), hl));
    // A part number outside the known ones gives an empty size.
    EXPECT_EQ(bar.GetItemExtent(1, 0, 4), QSize(0, 0));
    EXPECT_EQ(b.ItemRect(1), WinRect(A.left(), A.top() + hl + 8 + 5, WinRight(A), A.top() + hl + 8 + hl + 5));
    QRect labelRect;
    bar.GetItemLabelRect(1, 0, labelRect);
    EXPECT_EQ(WinBottom(labelRect), WinBottom(b.ItemRect(0)) - 7);
    EXPECT_EQ(labelRect.height(), label.height());
    EXPECT_EQ(bar.GetInsertMarkRect(1, mark), 1);
    EXPECT_EQ(mark.top(), b.ItemRect(1).top() - 4 - 9); // not moved down in large mode

    int index = -1;
    // The index returned depends on the kind of hit: an item index for kHitItem, a group index for
    // kHitHeader.
    EXPECT_EQ(bar.HitTest(b.ItemRect(1).center(), index), CShortcutBarCtrl::kHitItem);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(bar.HitTest(QPoint(5, 5), index), CShortcutBarCtrl::kHitHeader);
    EXPECT_EQ(index, 0);
    // This point lies 20 pixels above the last header, in the space below the items.
    EXPECT_EQ(bar.HitTest(QPoint(80, 300 - bar.HeaderHeight()), index), CShortcutBarCtrl::kHitNothing);
}

TEST(CShortcutBarCtrl, ClicksSelectOpenAndRightClick)
{
    Bar b;
    CShortcutBarCtrl& bar = b.bar;
    b.Click(b.ItemRect(1).center());
    EXPECT_EQ(b.messages, (std::vector<Message>{{1025, {0, 1}}}));
    EXPECT_EQ(bar.GetSelectedItem(), 1);
    // Pressed on item 2, released over item 0: nothing selected.
    b.messages.clear();
    // A click counts when press and release meet the same item, so sliding off cancels it.
    b.Send(QEvent::MouseButtonPress, b.ItemRect(2).center());
    b.Send(QEvent::MouseMove, b.ItemRect(0).center());
    b.Send(QEvent::MouseButtonRelease, b.ItemRect(0).center());
    EXPECT_TRUE(b.messages.empty());
    // A header pressed and released over another header opens the other.
    QRect h1, h2;
    bar.GetGroupHeaderRect(1, h1);
    bar.GetGroupHeaderRect(2, h2);
    // For headers the release decides: group 2 opens although the press was on group 1.
    b.Send(QEvent::MouseButtonPress, h1.center());
    b.Send(QEvent::MouseMove, h2.center());
    b.Send(QEvent::MouseButtonRelease, h2.center());
    EXPECT_EQ(b.messages, (std::vector<Message>{{1029, {2}}}));
    EXPECT_EQ(bar.GetGroup(1)->selectedItem, 0); // pressing set the group's first item
    // Right clicks: on an item and on empty space.
    b.messages.clear();
    // The message tells just whether an item was hit, 1 or -1. Which item it was has to be read
    // from GetRightClickedItem.
    b.Click(b.ItemRect(2).center(), Qt::RightButton);
    EXPECT_EQ(bar.GetRightClickedItem(), 2);
    b.Click(QPoint(150, bar.GetItemAreaRect().bottom() - 2), Qt::RightButton);
    EXPECT_EQ(bar.GetRightClickedItem(), -1);
    EXPECT_EQ(b.messages, (std::vector<Message>{{1030, {1}}, {1030, {-1}}}));
}

// By the keyboard: Tab reaches the bar; the arrows move the focus frame
// over the open group's items (from the chosen one), Space and Return choose
// as a click does, Page Down and Page Up open the next and the previous
// group; Tab leaves the bar.
TEST(CShortcutBarCtrl, KeysMoveTheFrameChooseAndOpenGroups)
{
    Bar b;
    CShortcutBarCtrl& bar = b.bar;
    EXPECT_TRUE(bar.focusPolicy() & Qt::TabFocus);
    // Makes item 1 the chosen one, so the frame can be seen to start there and not at 0. The
    // messages of this set-up are then dropped.
    bar.SelectItem(0, 1);
    b.messages.clear();
    // The focus event is sent by hand, since the bar is not shown and gets no real focus.
    QFocusEvent tab(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&bar, &tab);
    EXPECT_EQ(bar.KeyItem(), 1);
    QTest::keyClick(&bar, Qt::Key_Down);
    EXPECT_EQ(bar.KeyItem(), 2);
    QTest::keyClick(&bar, Qt::Key_Down); // the last item stays framed
    EXPECT_EQ(bar.KeyItem(), 2);
    EXPECT_TRUE(b.messages.empty()) << "moving the frame chooses nothing";
    QTest::keyClick(&bar, Qt::Key_Space);
    EXPECT_EQ(b.messages, (std::vector<Message>{{1025, {0, 2}}}));
    EXPECT_EQ(bar.GetSelectedItem(), 2);
    QTest::keyClick(&bar, Qt::Key_Home);
    QTest::keyClick(&bar, Qt::Key_Return);
    EXPECT_EQ(b.messages.back(), (Message{1025, {0, 0}}));
    b.messages.clear();
    QTest::keyClick(&bar, Qt::Key_PageDown);
    EXPECT_EQ(bar.GetOpenGroup(), 1);
    EXPECT_EQ(b.messages, (std::vector<Message>{{1029, {1}}}));
    // The frame stays on the first item in the newly opened group; moving up from there does not
    // wrap to the last.
    QTest::keyClick(&bar, Qt::Key_Up);
    EXPECT_EQ(bar.KeyItem(), 0);
    QTest::keyClick(&bar, Qt::Key_PageUp);
    QTest::keyClick(&bar, Qt::Key_PageUp); // the first group stays open
    EXPECT_EQ(bar.GetOpenGroup(), 0);
}

TEST(CShortcutBarCtrl, DraggingItemsReportsTheMove)
{
    Bar b;
    CShortcutBarCtrl& bar = b.bar;
    // Reads the items' data in their present order, which shows whether a drop really moved
    // something.
    const auto order = [&] {
        std::vector<int> data;
        for (const CBarItem& item : bar.GetGroup(0)->items)
            data.push_back(item.data);
        return data;
    };
    // Small items end with their text, so a point near the right edge is beside item 0 but still
    // inside the item area.
    const QPoint aside(bar.GetItemAreaRect().right() - 3, b.ItemRect(0).center().y());
    struct Case
    {
        int from;
        // A function rather than a point, because the rectangles have to be measured while the
        // case runs, after earlier drops have changed the order.
        std::function<QPoint()> to;
        std::vector<Message> expected;
        std::vector<int> order;
    };
    // The cases share one bar, so each starts from the order the one before it left. The reported
    // target is the index after the item has been taken out: item 0 dropped past the last one has
    // marker position 3 but arrives at 2. Moving upwards needs no such step, so item 2 dropped on
    // item 0 reports 0.
    const Case cases[] = {
        // Onto the next item: order kept, a move {g, i, i} reported.
        {0, [&] { return b.ItemRect(1).center(); }, {{1028, {0, 0, 0}}}, {100, 101, 102}},
        // Back onto itself: nothing.
        {1, [&] { return b.ItemRect(1).center(); }, {}, {100, 101, 102}},
        // Into the band below the last item: to the end.
        {0, [&] { return QPoint(20, WinBottom(b.ItemRect(2)) + 10); }, {{1028, {0, 0, 2}}}, {101, 102, 100}},
        // Item 2 onto item 0.
        {2, [&] { return b.ItemRect(0).center(); }, {{1028, {0, 2, 0}}}, {100, 101, 102}},
    };
    for (const Case& c : cases)
    {
        b.messages.clear();
        b.Send(QEvent::MouseButtonPress, b.ItemRect(c.from).center());
        b.Send(QEvent::MouseMove, aside); // off the items: the drag starts
        const QPoint target = c.to();
        b.Send(QEvent::MouseMove, target);
        // A drag shows a marker even over the dragged item itself, where the drop then changes
        // nothing. The release takes it away again.
        EXPECT_GE(bar.InsertMarkPosition(), 0);
        b.Send(QEvent::MouseButtonRelease, target);
        EXPECT_EQ(b.messages, c.expected) << c.from;
        EXPECT_EQ(order(), c.order) << c.from;
        EXPECT_EQ(bar.InsertMarkPosition(), -1);
    }
}

TEST(CShortcutBarCtrl, ScrollButtonsAndWheelStepOneItem)
{
    Bar b(BGF_SELECTABLE | BGF_SMALLICONS, 20);
    CShortcutBarCtrl& bar = b.bar;
    // Painted before the buttons are queried, as again after later scrolling.
    b.Grab();
    EXPECT_FALSE(bar.ScrollUpShown());
    ASSERT_TRUE(bar.ScrollDownShown());
    // Three notches in one event still scroll by one item: the direction counts, not the distance.
    QWheelEvent down(QPointF(50, 100), bar.mapToGlobal(QPointF(50, 100)), {}, QPoint(0, -360), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&bar, &down);
    EXPECT_EQ(bar.GetFirstVisibleItem(), 1);
    b.Grab();
    ASSERT_TRUE(bar.ScrollUpShown());
    b.Click(bar.ScrollDownRect().center());
    EXPECT_EQ(bar.GetFirstVisibleItem(), 2);
    b.Grab();
    b.Click(bar.ScrollUpRect().center());
    EXPECT_EQ(bar.GetFirstVisibleItem(), 1);
    QWheelEvent up(QPointF(50, 100), bar.mapToGlobal(QPointF(50, 100)), {}, QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&bar, &up);
    EXPECT_EQ(bar.GetFirstVisibleItem(), 0);
    QApplication::sendEvent(&bar, &up); // at the top already
    EXPECT_EQ(bar.GetFirstVisibleItem(), 0);
    // Scrolling down stops once the last item fits.
    int steps = 0;
    // ScrollStep returns false once nothing more can be scrolled, which ends the loop. The count
    // starts at the top, so it equals the first visible index.
    while (bar.ScrollStep(true))
        ++steps;
    int first = 0, last = 0;
    bar.GetVisibleRange(0, first, last);
    EXPECT_EQ(last, 19);
    EXPECT_EQ(first, steps);
    b.Grab();
    EXPECT_FALSE(bar.ScrollDownShown());
    // Opening a group scrolls back to the top.
    bar.OpenGroup(0);
    // This holds even though group 0 was open already.
    EXPECT_EQ(bar.GetFirstVisibleItem(), 0);
}

TEST(CShortcutBarCtrl, StateIsKeptByGroupData)
{
    GuiTestApp();
    // The process id keeps parallel runs out of each other's settings.
    const fs::path home = fs::temp_directory_path() / ("kve_sbar_" + std::to_string(::getpid()));
    fs::create_directories(home);
    // Has to be set before the first store is created, so that the real settings stay untouched.
    setenv("KVE_CONFIG_HOME", home.c_str(), 1);
    {
        // The scope ends the first bar and store before the next ones open, so the values must
        // come back from what was stored.
        Bar saved;
        saved.bar.GetGroup(0)->flags |= BGF_BACKGROUND;
        saved.bar.GetGroup(2)->selectedItem = 2;
        saved.bar.OpenGroup(2);
        Kve::CKVERegistry store("ShortcutTest", "Bar", 1, 2);
        saved.bar.SaveState(&store);
        saved.bar.SaveState(nullptr); // nothing
    }
    {
        // Groups added in another order still get their own values back.
        CShortcutBarCtrl bar;
        // Indices 0, 1 and 2 now carry data 30, 10 and 20. The groups start without flags, so
        // those found later come from the store.
        for (int data : {30, 10, 20})
            bar.SetGroupData(bar.AddGroup(QString::number(data), nullptr, nullptr, 0), data);
        Kve::CKVERegistry store("ShortcutTest", "Bar", 1, 2);
        ASSERT_TRUE(bar.RestoreState(&store));
        EXPECT_EQ(bar.GetOpenGroup(), 0); // data 30
        EXPECT_EQ(bar.GetGroup(0)->selectedItem, 2);
        // The stored flags replace those the group was added with, and include the background flag
        // set before saving.
        EXPECT_EQ(bar.GetGroup(1)->flags, BGF_SELECTABLE | BGF_DRAGITEMS | BGF_SMALLICONS | BGF_BACKGROUND);
        EXPECT_EQ(bar.GetGroup(2)->selectedItem, -1);
        EXPECT_FALSE(bar.RestoreState(nullptr));

        // Another version: the whole key path goes, other values with it.
        store.WriteDword("Owner Setting", 7);
        // Restoring accepts version 2, as the last block shows, so 1 counts as foreign.
        store.WriteDword("SC:Version", 1);
        EXPECT_FALSE(bar.RestoreState(&store));
        // Opened anew because the failed restore removed the key under the first store.
        Kve::CKVERegistry reopened("ShortcutTest", "Bar", 1, 2);
        std::uint32_t value = 0;
        EXPECT_FALSE(reopened.ReadDword("Owner Setting", value));
        EXPECT_FALSE(reopened.ReadDword("SC:Version", value));
        EXPECT_FALSE(bar.RestoreState(&reopened)); // missing version
    }
    {
        // A stored open group that matches no group opens group 0.
        Kve::CKVERegistry store("ShortcutTest", "Bar", 1, 2);
        store.WriteDword("SC:Version", 2);
        const std::int32_t data = 77;
        // The last argument is the size in bytes, one 32-bit value. No group below has data 77.
        store.WriteBinary("SC:Group Data", &data, 4);
        CShortcutBarCtrl bar;
        bar.AddGroup("a", nullptr, nullptr, 0);
        bar.AddGroup("b", nullptr, nullptr, 0);
        // Moves away from group 0 first, so that ending there proves the fallback and not the
        // starting state.
        bar.OpenGroup(1);
        ASSERT_TRUE(bar.RestoreState(&store));
        EXPECT_EQ(bar.GetOpenGroup(), 0);
    }
    unsetenv("KVE_CONFIG_HOME");
    fs::remove_all(home);
}

TEST(CShortcutBarCtrl, PaintsHeadersItemsFramesAndTheDropMarker)
{
    Bar b(BGF_SELECTIONFRAME | BGF_DRAGITEMS);
    CShortcutBarCtrl& bar = b.bar;
    // Gives item 1 a label of two lines. The text and the selection are written straight to the
    // group, which sends no message.
    bar.GetGroup(1)->items[1].text = "Two\r\nlines";
    bar.OpenGroup(1);
    bar.GetGroup(1)->selectedItem = 0;
    b.Send(QEvent::MouseMove, b.ItemRect(1).center()); // hover on item 1
    EXPECT_EQ(bar.HotItem(), 1);
    const QImage image = b.Grab();
    const auto dir = fs::temp_directory_path() / "kve_ui_png";
    fs::create_directories(dir);
    image.save(QString::fromStdString((dir / "shortcut_bar.png").string()));
    // The colours are asked from the bar, so the checks hold under other system colours.
    const QColor face = ToQColor(bar.HeaderFaceColour());
    const QColor dark = ToQColor(bar.DarkShadowColour());
    const QColor light = ToQColor(bar.HighlightColour());
    // Headers: a shadow line on top, then the raised frame's highlight.
    QRect h0, h2;
    bar.GetGroupHeaderRect(0, h0);
    bar.GetGroupHeaderRect(2, h2);
    EXPECT_EQ(image.pixelColor(3, h2.top()), ToQColor(bar.ShadowColour()));
    EXPECT_EQ(image.pixelColor(3, h2.top() + 1), light);
    EXPECT_EQ(image.pixelColor(3, h2.top() + 3), face);
    // The selected item 0 sits in a sunken frame, the hovered item 1 in a
    // raised one.
    QRect c0, c1;
    bar.GetItemCellRect(1, 0, c0);
    bar.GetItemCellRect(1, 1, c1);
    // The frames lie one pixel outside the cell. The bottom of a QRect is its last row inside, so
    // + 1 is the first row below.
    EXPECT_EQ(image.pixelColor(c0.left() + 4, c0.top() - 1), dark);
    EXPECT_EQ(image.pixelColor(c0.left() + 4, c0.bottom() + 1), light);
    EXPECT_EQ(image.pixelColor(c1.left() + 4, c1.top() - 1), light);
    EXPECT_EQ(image.pixelColor(c1.left() + 4, c1.bottom() + 1), dark);
    // Large mode: each icon is centred above its label.
    const QRect r0 = b.ItemRect(0);
    // Group 0 used pictures 0 to 2, so the first item of group 1 has picture 3.
    const QImage icon = b.large->Image(3).toImage().convertToFormat(QImage::Format_RGB32);
    const int ix = r0.left() + (r0.width() - 32) / 2;
    EXPECT_EQ(image.pixel(ix + 16, r0.top() + 16), icon.pixel(16, 16));

    // The drop marker between items 1 and 2: a black line with triangles.
    b.Send(QEvent::MouseMove, QPoint(200, 200));
    b.Send(QEvent::MouseButtonPress, b.ItemRect(0).center());
    // A large item's rectangle spans the full width, leaving no room beside it. Its top left
    // corner is away from picture and label, and going there starts the drag.
    b.Send(QEvent::MouseMove, QPoint(bar.GetItemAreaRect().left() + 1, b.ItemRect(0).top() + 1));
    b.Send(QEvent::MouseMove, b.ItemRect(2).center());
    ASSERT_EQ(bar.InsertMarkPosition(), 2);
    EXPECT_EQ(bar.InsertMarkKind(), 1);
    const QImage marked = b.Grab();
    marked.save(QString::fromStdString((dir / "shortcut_bar_drop.png").string()));
    QRect mark;
    bar.GetInsertMarkRect(2, mark);
    EXPECT_EQ(marked.pixelColor(mark.left() + 20, mark.top()), QColor(0, 0, 0));
    EXPECT_EQ(marked.pixelColor(mark.left() + 6, mark.top() + 1), QColor(0, 0, 0));  // 7 long below
    // In the row below the line the left triangle covers offsets 0 to 6, so offset 7 shows the
    // background again.
    EXPECT_EQ(marked.pixelColor(mark.left() + 7, mark.top() + 1), ToQColor(bar.BackgroundColour()));
    EXPECT_EQ(marked.pixelColor(mark.left(), mark.top() - 4), QColor(0, 0, 0)); // 1 long above
    EXPECT_EQ(marked.pixelColor(WinRight(mark) - 6, mark.top() + 1), QColor(0, 0, 0));
    b.Send(QEvent::MouseButtonRelease, b.ItemRect(2).center());
    // Marker position 2 becomes index 1, since the dragged item 0 leaves its place first.
    EXPECT_EQ(b.messages.back(), (Message{1028, {1, 0, 1}}));
}

TEST(CShortcutBarCtrl, HeldScrollButtonRepeatsUntilTheLastItemFits)
{
    Bar b(BGF_SELECTABLE | BGF_SMALLICONS, 9);
    CShortcutBarCtrl& bar = b.bar;
    // Nine items in the lower bar do not fit, so the scroll button appears.
    bar.resize(160, 240);
    b.Grab();
    ASSERT_TRUE(bar.ScrollDownShown());
    // A single press without release, so further steps come from the repetition alone.
    b.Send(QEvent::MouseButtonPress, bar.ScrollDownRect().center());
    // Every 300 ms one item, until the list ends; then the press is over.
    QElapsedTimer clock;
    clock.start();
    int last = 0, first = 0;
    while (clock.elapsed() < 15000) // generous for a loaded machine
    {
        // Runs the event loop, without which no timer of the bar would fire.
        QTest::qWait(50);
        bar.GetVisibleRange(0, first, last);
        if (last == 8)
            break;
    }
    EXPECT_EQ(last, 8);
    // At least two steps are needed to tell a repetition from the press itself.
    EXPECT_GE(bar.GetFirstVisibleItem(), 2);
    const int reached = bar.GetFirstVisibleItem();
    // Longer than one interval, so a repetition still running would show. The release afterwards
    // must not add a step either.
    QTest::qWait(400);
    EXPECT_EQ(bar.GetFirstVisibleItem(), reached);
    b.Send(QEvent::MouseButtonRelease, bar.ScrollDownRect().center());
    EXPECT_EQ(bar.GetFirstVisibleItem(), reached);
}

TEST(CShortcutBarCtrl, BackgroundPictureBelowTheItems)
{
    Bar b(BGF_SMALLICONS, 2);
    CShortcutBarCtrl& bar = b.bar;
    const fs::path file = fs::temp_directory_path() / ("kve_sbar_bg_" + std::to_string(::getpid()) + ".bmp");
    QImage picture(8, 8, QImage::Format_RGB888);
    picture.fill(QColor(0, 0, 255));
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string()), "BMP"));
    bar.GetGroup(0)->SetBackgroundImage(QString::fromStdString(file.string()), true);
    const QRect A = bar.GetItemAreaRect();
    const int h0 = bar.GetItemExtent(0, 0, CShortcutBarCtrl::kPartCell).height();
    // The first row below the two items, which are the cell height plus 10 apart. With cells 20
    // high that is 60 below the area's top.
    const int top = A.top() + (10 + h0) * 2;
    const QImage image = b.Grab();
    EXPECT_EQ(image.pixelColor(80, top + 5), QColor(0, 0, 255));
    // Just above that row the picture must not show yet, so it starts below the items and not
    // behind them.
    EXPECT_NE(image.pixelColor(80, top - 5), QColor(0, 0, 255));
    // A path naming no file draws nothing and says nothing.
    bar.GetGroup(0)->SetBackgroundImage("/nonexistent/picture.bmp", true);
    // The new path also has to drop the picture loaded before, or the blue would still be there.
    EXPECT_NE(b.Grab().pixelColor(80, top + 5), QColor(0, 0, 255));
    fs::remove(file);
}
