// Bitmap menus: loading templates into menu trees, accelerator alignment,
// menu characters, item operations, toolbar pictures and their copies, and
// the item drawing checked by pixel, with a menu grabbed offscreen.
#include "ui/CBitmapMenu.h"
#include "ui/SysColours.h"
#include "GuiTestApp.h"

#include <QAction>
#include <QFontMetrics>
#include <QPainter>
#include <gtest/gtest.h>

#include <filesystem>

using namespace Kve;

namespace
{

constexpr int kMenuId = 131;
constexpr int kToolbarId = 500;

/// File { &Open\tCtrl+O (100), -, &Recent { One (110), Open again (100) }, E&xit\tAlt+F4 (101) }
void RegisterResources()
{
    MenuTemplateBuilder t;
    t.Popup(MF_END, "&File")
        .Item(0, 100, "&Open\tCtrl+O")
        .Item(0, 0, "")
        .Popup(0, "&Recent")
        .Item(0, 110, "One")
        .Item(MF_END, 100, "Open again")
        .Item(MF_END, 101, "E&xit\tAlt+F4");
    RegisterMenuResource(kMenuId, t.Bytes());
    // A damaged copy: cut inside the last item.
    std::vector<std::uint8_t> cut(t.Bytes().begin(), t.Bytes().end() - 7);
    RegisterMenuResource(kMenuId + 1, cut);
    ToolbarResource toolbar;
    toolbar.width = 16;
    toolbar.height = 16;
    toolbar.commands = {100, 0, 101, 999};
    RegisterToolbarResource(kToolbarId, toolbar.Bytes());
    // Three 16 x 16 pictures: red, green, blue squares on the button face.
    QImage strip(48, 16, QImage::Format_ARGB32);
    strip.fill(ToQColor(GetSysColor(COLOR_BTNFACE)));
    QPainter painter(&strip);
    painter.fillRect(2, 2, 12, 12, QColor(255, 0, 0));
    painter.fillRect(18, 2, 12, 12, QColor(0, 160, 0));
    painter.fillRect(34, 2, 12, 12, QColor(0, 0, 255));
    RegisterBitmapResource(kToolbarId, strip);
}

QImage Draw(const CBitmapMenu& menu, const CBitmapMenuData& record, std::uint32_t state, QSize size = {200, 22})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    menu.DrawItem(painter, QRect(QPoint(0, 0), size), state, record);
    return image;
}

QColor C(COLORREF c) { return ToQColor(c); }

} // namespace

TEST(CBitmapMenu, TemplateLoadsIntoATreeWithAlignedAccelerators)
{
    GuiTestApp();
    RegisterResources();
    CBitmapMenu menu;
    ASSERT_TRUE(menu.LoadMenuById(kMenuId));
    EXPECT_TRUE(menu.IsMenuBar());
    ASSERT_EQ(menu.GetMenuItemCount(), 1);
    EXPECT_EQ(menu.Record(0)->flags, MF_BYPOSITION | MF_POPUP);
    CBitmapMenu* file = menu.GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(CBitmapMenu::IsMenu(file));
    ASSERT_EQ(file->GetMenuItemCount(), 4);
    CBitmapMenu* recent = file->GetSubMenu(2);
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent->GetMenuItemCount(), 2);
    EXPECT_EQ(file->GetMenuState(1, MF_BYPOSITION), MF_SEPARATOR);
    EXPECT_EQ(file->GetMenuState(2, MF_BYPOSITION), MF_POPUP | (2u << 8));
    EXPECT_EQ(menu.GetMenuString(0), "&File"); // a plain string at the top

    // The parts before the tab end in one column.
    const QFontMetrics metrics(QApplication::font("QMenu"));
    const QString open = file->Record(0)->Text(), exit = file->Record(3)->Text();
    const int a = metrics.horizontalAdvance(open.section('\t', 0, 0));
    const int b = metrics.horizontalAdvance(exit.section('\t', 0, 0));
    EXPECT_LT(std::abs(a - b), metrics.horizontalAdvance(' '));
    EXPECT_GE(std::min(a, b), metrics.horizontalAdvance("E&xit "));
    EXPECT_TRUE(open.endsWith("\tCtrl+O"));

    // Menu characters.
    EXPECT_EQ(CBitmapMenu::FindMnemonic('f', MF_POPUP, &menu), 0x20000u);
    EXPECT_EQ(CBitmapMenu::FindMnemonic('X', MF_POPUP, file), 0x20003u);
    EXPECT_EQ(CBitmapMenu::FindMnemonic('q', MF_POPUP, file), 0u);
    EXPECT_EQ(CBitmapMenu::FindMnemonic('f', 0, &menu), 0u);
    EXPECT_EQ(CBitmapMenu::FindPopupByText(file, "&Recent"), recent);

    // Finding commands depth first: the sub-menu before the items after it.
    int position = -1;
    EXPECT_EQ(menu.FindCommand(100, position), file);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(menu.FindCommand(110, position), recent);
    EXPECT_EQ(menu.FindCommand(4242, position), nullptr);
    EXPECT_EQ(position, -1);
    QString text;
    ASSERT_TRUE(menu.GetItemText(110, text, 0));
    EXPECT_EQ(text, "One");
    EXPECT_TRUE(menu.SetItemText(110, "Uno", 0));
    EXPECT_EQ(menu.FindItemDataByText("Uno"), recent->Record(0));

    // Missing and damaged resources: false, nothing else.
    EXPECT_FALSE(menu.LoadMenuById(9999));
    CBitmapMenu damaged;
    EXPECT_FALSE(damaged.LoadMenuById(kMenuId + 1));

    // Loading again starts from an empty menu.
    ASSERT_TRUE(menu.LoadMenuById(kMenuId));
    EXPECT_EQ(menu.GetMenuItemCount(), 1);
    EXPECT_FALSE(CBitmapMenu::IsMenuHandle(0));
}

TEST(CBitmapMenu, ItemsAreAppendedInsertedRemovedAndFound)
{
    GuiTestApp();
    CBitmapMenu menu;
    ASSERT_TRUE(menu.AppendItem("A", 0, 1));
    ASSERT_TRUE(menu.AppendItem("", 0, 0));
    CBitmapMenu* sub = menu.AppendPopup("Sub");
    ASSERT_NE(sub, nullptr);
    sub->AppendItem("Inner", 0, 7);
    const std::uint32_t subHandle = sub->Handle();
    ASSERT_TRUE(menu.AppendItem("", 0, 0));
    ASSERT_TRUE(menu.AppendItem("B", MF_GRAYED, 2));
    EXPECT_EQ(menu.Record(1)->flags, MF_SEPARATOR | MF_OWNERDRAW);
    EXPECT_EQ(menu.Record(4)->flags, MF_GRAYED | MF_OWNERDRAW);
    EXPECT_EQ(menu.GetMenuState(2, 0), MF_GRAYED);
    EXPECT_TRUE(CBitmapMenu::IsMenuHandle(subHandle));
    // Inserted before command 7, in the sub-menu that holds it.
    ASSERT_TRUE(menu.InsertItem(7, "Before inner", 0, 8));
    EXPECT_EQ(sub->Record(0)->Text(), "Before inner");
    EXPECT_FALSE(menu.InsertItem(4242, "nowhere", 0, 9));
    EXPECT_EQ(menu.GetItemPositionByText("B"), 4);

    // Kind 3 removes the neighbours before and after the popup.
    EXPECT_EQ(menu.RemovePopupByText("Sub", 3), 2);
    ASSERT_EQ(menu.GetMenuItemCount(), 2);
    EXPECT_EQ(menu.RecordCount(), 2);
    EXPECT_EQ(menu.Record(1)->Text(), "B");
    EXPECT_FALSE(CBitmapMenu::IsMenuHandle(subHandle));
    EXPECT_EQ(menu.RemovePopupByText("Nothing", 3), -1);

    // Kind 1 removes only the one before; by command and by position.
    CBitmapMenu other;
    other.AppendItem("A", 0, 1);
    other.AppendItem("", 0, 0);
    other.AppendPopup("Sub");
    other.AppendItem("", 0, 0);
    EXPECT_EQ(other.DeletePopupByText("Sub", 1), 2);
    EXPECT_EQ(other.GetMenuItemCount(), 2);
    EXPECT_TRUE(other.DeleteMenu(1, 0));
    EXPECT_FALSE(other.RemoveMenu(1, 0));
    EXPECT_TRUE(other.RemoveMenu(0, MF_BYPOSITION));
    EXPECT_EQ(other.GetMenuItemCount(), 0);
    EXPECT_EQ(other.RecordCount(), 0);
    EXPECT_EQ(other.GetItemPositionByText("A"), -1);

    // The bitmap-object forms take the picture through a one-image list.
    QImage green(16, 15, QImage::Format_ARGB32);
    green.fill(QColor(0, 200, 0));
    ASSERT_TRUE(menu.InsertItemWithBitmap(0, "Picture", MF_BYPOSITION, 5, green));
    EXPECT_EQ(menu.Record(0)->bitmapId, 0);
    ASSERT_EQ(menu.Record(0)->images->GetImageCount(), 3);
    EXPECT_EQ(menu.Record(0)->images->Image(0).toImage().pixelColor(3, 3), QColor(0, 200, 0));
    EXPECT_TRUE(menu.ModifyItemWithBitmap(nullptr, 5, green));
    EXPECT_FALSE(menu.ModifyItemWithBitmap(nullptr, 6, green));
    ASSERT_TRUE(menu.RemoveMenu(5, 0));

    // The record of a removed or deleted item goes with it, whatever its
    // kind, text or command, so the others keep theirs.
    CBitmapMenu records;
    records.AppendItem("X", 0, 5);
    records.AppendItem("Marked separator", 0, 0);
    records.AppendItem("Y", 0, 6);
    records.AppendItem("X again", 0, 5);
    ASSERT_TRUE(records.DeleteMenu(1, MF_BYPOSITION));
    ASSERT_TRUE(records.RemoveMenu(2, MF_BYPOSITION));
    ASSERT_EQ(records.RecordCount(), 2);
    EXPECT_EQ(records.Record(0)->Text(), "X");
    EXPECT_EQ(records.Record(1)->Text(), "Y");
    EXPECT_EQ(records.GetMenuItemCount(), 2);

    // The ordinary state calls.
    EXPECT_TRUE(menu.EnableMenuItem(2, 0));
    EXPECT_TRUE(menu.CheckMenuItem(1, MF_CHECKED));
    EXPECT_EQ(menu.GetMenuState(1, 0), MF_CHECKED);
    EXPECT_EQ(menu.GetMenuState(2, 0), 0u);
    EXPECT_EQ(menu.GetMenuState(99, 0), CBitmapMenu::kNoItem);
}

TEST(CBitmapMenu, ToolbarPicturesAndTheirCopies)
{
    GuiTestApp();
    RegisterResources();
    CBitmapMenu menu;
    ASSERT_TRUE(menu.LoadMenuById(kMenuId));
    EXPECT_FALSE(menu.AddToolbarImages({kToolbarId, 4242})); // the second is missing
    EXPECT_EQ(QSize(menu.ImageWidth(), menu.ImageHeight()), QSize(16, 16)); // raised from 16 x 15
    CBitmapMenu* file = menu.GetSubMenu(0);
    CBitmapMenu* recent = file->GetSubMenu(2);
    EXPECT_EQ(QSize(file->ImageWidth(), file->ImageHeight()), QSize(16, 16));
    // Command 100 gets its picture in both popups; 999 is not in the menu.
    for (const CBitmapMenuData* record : {file->Record(0), recent->Record(1)})
    {
        ASSERT_NE(record->images, nullptr);
        EXPECT_EQ(record->bitmapId, 0);
        EXPECT_EQ(record->imageIndex, 0);
        ASSERT_EQ(record->images->GetImageCount(), 3);
        const QImage picture = record->images->Image(0).toImage();
        EXPECT_EQ(picture.pixelColor(5, 5), QColor(255, 0, 0));
        EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0); // the button face is the mask
        EXPECT_EQ(record->images->Image(1).toImage().pixelColor(5, 5),
                  C(CBitmapMenu::LightenColor(RGB(255, 0, 0), 0.3)));
        EXPECT_EQ(record->images->Image(2).toImage().pixelColor(5, 5), C(GetSysColor(COLOR_BTNSHADOW)));
        EXPECT_EQ(record->images->Image(2).toImage().pixelColor(0, 0).alpha(), 0);
    }
    // The File menu shown with a selected, a grayed and a checked item.
    file->EnableMenuItem(101, MF_GRAYED);
    recent->CheckMenuItem(110, MF_CHECKED);
    file->Menu()->popup(QPoint(10, 10));
    file->Menu()->setActiveAction(file->Menu()->actions()[0]);
    const QImage shown = file->Menu()->grab().toImage();
    const auto dir = std::filesystem::temp_directory_path() / "kve_ui_png";
    std::filesystem::create_directories(dir);
    shown.save(QString::fromStdString((dir / "bitmap_menu_file.png").string()));
    const QRect open = file->Menu()->actionGeometry(file->Menu()->actions()[0]);
    EXPECT_GT(file->Menu()->actionGeometry(file->Menu()->actions()[1]).height(), 0); // the separator
    EXPECT_EQ(shown.pixelColor(open.right() - 3, open.top() + 3),
              C(CBitmapMenu::LightenColor(GetSysColor(COLOR_HIGHLIGHT), 0.25)));
    file->Menu()->hide();

    // Exit (101) is the third button, its picture the second of the strip.
    ASSERT_NE(file->Record(3)->images, nullptr);
    EXPECT_EQ(file->Record(3)->images->Image(0).toImage().pixelColor(5, 5), QColor(0, 160, 0));
    EXPECT_EQ(recent->Record(0)->images, nullptr);

    // A bitmap id that names no bitmap leaves the item without a picture.
    ASSERT_TRUE(menu.AppendItem("No picture", 0, 300, 4242));
    EXPECT_EQ(menu.FindItemData(300)->bitmapId, -1);
    EXPECT_EQ(menu.FindItemData(300)->images, nullptr);
    // An item with its picture from the toolbar's bitmap resource.
    ASSERT_TRUE(file->AppendItem("Exit again", 0, 101, kToolbarId));
    EXPECT_EQ(file->Record(4)->imageIndex, 1);
    EXPECT_EQ(file->Record(4)->images->GetImageCount(), 3 + 2);
}

TEST(CBitmapMenu, ColoursSwatchesAndMarks)
{
    GuiTestApp();
    EXPECT_EQ(CBitmapMenu::LightenColor(0, 0.5), RGB(127, 127, 127));
    EXPECT_EQ(CBitmapMenu::LightenColor(RGB(100, 200, 50), 0.25), RGB(138, 213, 101));
    EXPECT_EQ(CBitmapMenu::LightenColor(RGB(1, 2, 3), 0.0), RGB(1, 2, 3));
    EXPECT_EQ(CBitmapMenu::LightenColor(RGB(1, 2, 3), 1.5), RGB(1, 2, 3));
    EXPECT_EQ(CBitmapMenu::LightenColor(RGB(1, 2, 3), 1.0), RGB(255, 255, 255));
    EXPECT_EQ(CBitmapMenu::DarkenColor(RGB(200, 100, 50), 0.5), RGB(100, 50, 25));
    EXPECT_EQ(CBitmapMenu::DarkenColor(RGB(200, 100, 50), -1), RGB(200, 100, 50));
    EXPECT_EQ(CBitmapMenu::GetBitmapColorCount(4, 0), 16);
    EXPECT_EQ(CBitmapMenu::GetBitmapColorCount(8, 12), 12);
    EXPECT_EQ(CBitmapMenu::GetBitmapColorCount(24, 0), 0);

    CBitmapMenu menu;
    const QImage swatch = menu.MakeSwatchBitmap(RGB(255, 0, 0), 0, -1, QSize(10, 8));
    EXPECT_EQ(swatch.size(), QSize(16, 15));
    EXPECT_EQ(swatch.pixelColor(0, 0), C(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(swatch.pixelColor(3, 3), QColor(0, 0, 0));   // the frame at ((16-10)/2, (15-8)/2)
    EXPECT_EQ(swatch.pixelColor(12, 10), QColor(0, 0, 0)); // its far corner
    EXPECT_EQ(swatch.pixelColor(6, 6), QColor(255, 0, 0));
    menu.AppendItem("Colour", 0, 40);
    ASSERT_TRUE(menu.ModifyItemWithSwatch(nullptr, 40, RGB(0, 0, 255), 0));
    EXPECT_EQ(menu.FindItemData(40)->images->GetImageCount(), 3);
    EXPECT_FALSE(menu.ModifyItemWithSwatch(nullptr, 41, RGB(0, 0, 255), 0));

    // The tick: seven columns of three pixels.
    QImage tick(10, 10, QImage::Format_RGB32);
    tick.fill(Qt::white);
    {
        QPainter painter(&tick);
        CBitmapMenu::DrawCheckMark(painter, 1, 1, 0);
    }
    const int tops[7] = {2, 3, 4, 3, 2, 1, 0};
    for (int k = 0; k < 7; ++k)
        for (int y = 0; y < 10; ++y)
            EXPECT_EQ(tick.pixelColor(1 + k, 1 + y) == QColor(0, 0, 0), y >= tops[k] && y < tops[k] + 3) << k << "," << y;
}

TEST(CBitmapMenu, ItemsDrawnByPixel)
{
    GuiTestApp();
    CBitmapMenu menu;
    CImageList source(16, 15);
    QImage red(16, 15, QImage::Format_ARGB32);
    red.fill(Qt::transparent);
    QPainter(&red).fillRect(2, 2, 12, 11, QColor(255, 0, 0));
    source.Add(QPixmap::fromImage(red));
    ASSERT_TRUE(menu.AppendItemWithImage("&Picture\tCtrl+P", 0, 10, &source, 0));
    menu.AppendItem("Checked", MF_CHECKED, 11);
    menu.AppendItem("", 0, 0);
    const CBitmapMenuData& picture = *menu.Record(0);
    const CBitmapMenuData& checked = *menu.Record(1);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const QColor face = C(GetSysColor(COLOR_BTNFACE));

    // The picture point: ((23 - 16 + 1) / 2, (22 - 15 + 1) / 2) = (4, 4).
    const QImage plain = Draw(menu, picture, 0);
    EXPECT_EQ(plain.pixelColor(4 + 5, 4 + 5), C(CBitmapMenu::LightenColor(RGB(255, 0, 0), 0.3))); // washed out
    EXPECT_EQ(plain.pixelColor(1, 1), face); // the margin
    EXPECT_EQ(plain.pixelColor(150, 1), C(GetSysColor(COLOR_WINDOW)));

    const QImage selected = Draw(menu, picture, CBitmapMenu::ODS_SELECTED);
    EXPECT_EQ(selected.pixelColor(150, 1), C(CBitmapMenu::LightenColor(highlight, 0.25)));
    EXPECT_EQ(selected.pixelColor(0, 0), C(highlight)); // the frame
    EXPECT_EQ(selected.pixelColor(3 + 2, 3 + 2), QColor(255, 0, 0));                   // picture at P - (1, 1)
    EXPECT_EQ(selected.pixelColor(5 + 12, 5 + 10), C(GetSysColor(COLOR_BTNSHADOW)));  // shadow at P + (1, 1)

    const QImage checkedPicture = Draw(menu, picture, CBitmapMenu::ODS_CHECKED);
    EXPECT_EQ(checkedPicture.pixelColor(1, 1), C(highlight)); // framed light box
    EXPECT_EQ(checkedPicture.pixelColor(2, 2), C(CBitmapMenu::LightenColor(highlight, 0.4)));
    EXPECT_EQ(checkedPicture.pixelColor(3 + 2, 3 + 2), QColor(255, 0, 0));

    // Grayed: never the selection colour; the picture embossed.
    const QImage grayed = Draw(menu, picture, CBitmapMenu::ODS_SELECTED | CBitmapMenu::ODS_GRAYED);
    EXPECT_EQ(grayed.pixelColor(150, 1), C(GetSysColor(COLOR_WINDOW)));
    EXPECT_EQ(grayed.pixelColor(4 + 2, 4 + 2), C(GetSysColor(COLOR_BTNSHADOW)));
    EXPECT_EQ(grayed.pixelColor(4 + 14, 4 + 13), C(GetSysColor(COLOR_BTNHIGHLIGHT)));

    // A checked item without picture: a 16 x 16 box with a tick.
    const QImage tick = Draw(menu, checked, CBitmapMenu::ODS_CHECKED);
    const int bx = (23 - 16 + 1) / 2, by = (22 - 16 + 1) / 2;
    EXPECT_EQ(tick.pixelColor(bx, by), C(highlight));
    EXPECT_EQ(tick.pixelColor(bx + 1, by + 1), C(CBitmapMenu::LightenColor(highlight, 0.3)));
    EXPECT_EQ(tick.pixelColor(bx + 5, by + 4 + 2), C(GetSysColor(COLOR_MENUTEXT)));

    // Measuring.
    const QFontMetrics metrics(QApplication::font("QMenu"));
    EXPECT_EQ(menu.MeasureItem(picture),
              QSize(16 + metrics.horizontalAdvance(picture.Text()) + 15, std::max(GetMenuHeight(), 22)));
    EXPECT_EQ(menu.MeasureItem(*menu.Record(2)), QSize(0, std::max(GetMenuHeight() / 2, 11)));

    // The whole menu through its QMenu, grabbed offscreen.
    menu.Menu()->adjustSize();
    const QImage grab = menu.Menu()->grab().toImage();
    ASSERT_FALSE(grab.isNull());
    const auto dir = std::filesystem::temp_directory_path() / "kve_ui_png";
    std::filesystem::create_directories(dir);
    grab.save(QString::fromStdString((dir / "bitmap_menu.png").string()));
    const QRect first = menu.Menu()->actionGeometry(menu.Menu()->actions()[0]);
    EXPECT_EQ(grab.pixelColor(first.left() + 4 + 5, first.top() + 4 + 5),
              C(CBitmapMenu::LightenColor(RGB(255, 0, 0), 0.3)));
}

TEST(CBitmapMenu, CheckMarkBitmapsBulletsAndSynchronisation)
{
    GuiTestApp();
    QImage off(16, 15, QImage::Format_ARGB32), on(16, 15, QImage::Format_ARGB32);
    off.fill(QColor(0, 0, 200));
    on.fill(QColor(0, 200, 0));
    RegisterBitmapResource(601, off);
    RegisterBitmapResource(602, on);
    CBitmapMenu menu;
    menu.SetCheckMarkBitmaps(0, 602); // ignored
    EXPECT_EQ(menu.CheckMarks(), nullptr);
    menu.SetCheckMarkBitmaps(601, 4242); // one missing: no list
    EXPECT_EQ(menu.CheckMarks(), nullptr);
    menu.SetCheckMarkBitmaps(601, 602);
    ASSERT_NE(menu.CheckMarks(), nullptr);
    EXPECT_EQ(menu.CheckMarks()->GetImageCount(), 2);
    CBitmapMenu* sub = menu.AppendPopup("Sub");
    EXPECT_EQ(sub->CheckMarks(), menu.CheckMarks()); // shared with the popup
    menu.AppendItem("Checked", MF_CHECKED, 12);
    const CBitmapMenuData& checked = *menu.Record(1);
    EXPECT_EQ(Draw(menu, checked, CBitmapMenu::ODS_CHECKED).pixelColor(4 + 3, 4 + 3), QColor(0, 0, 200));
    EXPECT_EQ(Draw(menu, checked, CBitmapMenu::ODS_CHECKED | CBitmapMenu::ODS_SELECTED).pixelColor(4 + 3, 4 + 3),
              QColor(0, 200, 0));

    // Without check-mark bitmaps a radio item shows a bullet in the box.
    CBitmapMenu plain;
    plain.AppendItem("Radio", MF_CHECKED | MFT_RADIOCHECK, 13);
    const QImage bullet = Draw(plain, *plain.Record(0), CBitmapMenu::ODS_CHECKED);
    const int bx = (23 - 16 + 1) / 2, by = (22 - 16 + 1) / 2;
    EXPECT_EQ(bullet.pixelColor(bx + 5 + 3, by + 4 + 3), C(GetSysColor(COLOR_MENUTEXT)));
    EXPECT_NE(bullet.pixelColor(bx + 5 + 3, by + 4 - 1), C(GetSysColor(COLOR_MENUTEXT)));

    // Items added and removed on the QMenu itself get their records back
    // in step before a menu character is looked for.
    auto* zoom = new QAction("&Zoom", plain.Menu());
    zoom->setData(77);
    plain.Menu()->addAction(zoom);
    EXPECT_EQ(CBitmapMenu::FindMnemonic('z', MF_POPUP, &plain), 0x20001u);
    ASSERT_EQ(plain.RecordCount(), 2);
    EXPECT_EQ(plain.Record(1)->command, 77u);
    EXPECT_EQ(plain.Record(0)->command, 13u);
    plain.Menu()->removeAction(plain.Menu()->actions()[0]);
    CBitmapMenu::SynchronizeMenu(&plain);
    ASSERT_EQ(plain.RecordCount(), 1);
    EXPECT_EQ(plain.Record(0)->Text(), "&Zoom");
}
