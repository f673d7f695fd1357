/*
 * These tests build toolbars from a command set through a toolbar definition, or construct one
 * directly, and check the result in a real Qt main window. Most tests fill the definition with
 * default toolbars first, since BuildToolbar looks an id up there and gives null for an unknown
 * one. The built toolbar is then examined through its actions, image lists, signals or grabbed
 * pixels. Events are sent straight to the widget, so no window system input is needed. The main
 * window is the first local of each test, so it is destroyed after the objects declared below it.
 */
#include "GoldenImage.h"
#include "programs/display/engine/CCommandSetBase.h"
#include "programs/display/gui/CToolbarDefinitionKveResource.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCloseEvent>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QMainWindow>
#include <QToolButton>

using namespace Kve;
using namespace Kve::UI;
using namespace Kve::UI::Customizable;

namespace
{

TEST(Toolbar, MainToolbarAtSizeClassZero)
{
    QMainWindow frame;
    // The definition is given this object's address, so the command set is declared first and
    // outlives it.
    CCommandSet commands;
    CToolbarDefinitionKveResource definition(&commands, "Display 1");
    commands.AddDefaultToolbars(definition);
    CDynamicToolBar* toolbar = definition.BuildToolbar(&frame, 128, 0, nullptr, 0);
    ASSERT_NE(toolbar, nullptr);
    const auto actions = toolbar->actions();
    // Seven commands and five separators make the twelve actions. Separators take no place in the
    // image list or in the id list, so both of those hold seven entries.
    ASSERT_EQ(actions.size(), 12);
    EXPECT_TRUE(actions.back()->isSeparator());
    EXPECT_EQ(std::count_if(actions.begin(), actions.end(), [](QAction* a) { return a->isSeparator(); }), 5);
    EXPECT_EQ(toolbar->iconSize(), QSize(16, 15));
    ASSERT_NE(toolbar->NormalImages(), nullptr);
    EXPECT_EQ(toolbar->NormalImages()->GetImageCount(), 7) << "image i belongs to the i-th command";
    EXPECT_EQ(toolbar->GetImageWidth(), 16);
    auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(actions.front()));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->size(), QSize(23, 22));
    std::vector<std::uint32_t> ids;
    toolbar->GetCommandIds(ids);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{32772, 57601, 32780, 32792, 32793, 32774, 32817}));
    EXPECT_EQ(definition.BuildToolbar(&frame, 999, 0, nullptr, 0), nullptr);
    frame.addToolBar(toolbar);
    // The grab below takes the widget at its current size, so the toolbar is first put in the
    // frame and brought to its preferred size.
    toolbar->adjustSize();
    EXPECT_TRUE(test::MatchesGolden(toolbar->grab().toImage(), QStringLiteral("toolbar_128"), 40, 0.03));
}

TEST(Toolbar, ChangesRebuildAtTheToolbarsOwnClass)
{
    QMainWindow frame;
    CCommandSet commands;
    // The button kind, 2, is set before the toolbar is built and makes this command show as a
    // separator, although its id stays an ordinary entry in the list given to SetCommands.
    commands.UpdateCommand(57643, "Undo", 2007, 2, 0);
    CToolbarDefinitionKveResource definition(&commands, "Display 1");
    commands.AddDefaultToolbars(definition);
    CDynamicToolBar* toolbar = definition.BuildToolbar(&frame, 133, 1, nullptr, 0);
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->GetImageWidth(), 24);
    // Passing the toolbar rebuilds it in place. The four entries give four actions, and no size
    // class is passed, so the toolbar has to keep the one it was built with.
    ASSERT_TRUE(definition.SetCommands(133, {57643, 57644, -1, 57664}, toolbar));
    EXPECT_EQ(toolbar->iconSize(), QSize(24, 24)) << "rebuilt at size class 1";
    const auto actions = toolbar->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_TRUE(actions[0]->isSeparator()) << "button kind 2 is a separator";
    // A toolbar id the definition does not hold is refused.
    EXPECT_FALSE(definition.SetCommands(5, {}, nullptr));
    std::vector<CDynamicToolBar*> all;
    EXPECT_TRUE(definition.BuildAllToolbars(&frame, 0, all, 0));
    EXPECT_EQ(all.size(), 2U);
    EXPECT_TRUE(definition.RefreshImages(all.front(), 0));
    EXPECT_FALSE(definition.RefreshImages(nullptr, 0));
}

// Compares pixels, not formats: both images are brought to ARGB32 first, because QImage counts
// images of different formats as unequal even when they look the same.
bool SameImage(const QPixmap& a, const QPixmap& b)
{
    return a.toImage().convertToFormat(QImage::Format_ARGB32) == b.toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(Toolbar, ReplaceImageChangesOneButtonsPictureInAllThreeLists)
{
    QMainWindow frame;
    CCommandSet commands;
    CToolbarDefinitionKveResource definition(&commands, "Display 1");
    commands.AddDefaultToolbars(definition);
    CDynamicToolBar* toolbar = definition.BuildToolbar(&frame, 128, 0, nullptr, 0);
    ASSERT_NE(toolbar, nullptr);
    // Sources whose image 2 is the picture of another command (About).
    const std::vector<std::int32_t> ids{8950, 1005, 7027, 3023, 3024, 7015, 8003};
    std::unique_ptr<CImageList> sources[3];
    // Modes 0, 1 and 2 give the normal, hot and disabled lists, the order in which ReplaceImage
    // takes them. Each list is copied before it is handed back to the definition, so the copies
    // stay usable afterwards.
    for (int mode = 0; mode < 3; ++mode)
    {
        CImageList* made = definition.CreateImageList(ids, mode, 0, 0);
        sources[mode] = std::make_unique<CImageList>(*made);
        definition.FreeImageList(made);
    }
    // Without this difference the comparisons after the replacement would pass even if nothing had
    // been replaced.
    ASSERT_FALSE(SameImage(toolbar->NormalImages()->Image(2), sources[0]->Image(2))) << "a different picture";
    const QPixmap before1 = toolbar->NormalImages()->Image(1);
    toolbar->ReplaceImage(*sources[0], *sources[1], *sources[2], 2);
    EXPECT_TRUE(SameImage(toolbar->NormalImages()->Image(2), sources[0]->Image(2)));
    EXPECT_TRUE(SameImage(toolbar->HotImages()->Image(2), sources[1]->Image(2)));
    EXPECT_TRUE(SameImage(toolbar->DisabledImages()->Image(2), sources[2]->Image(2)));
    EXPECT_TRUE(SameImage(toolbar->NormalImages()->Image(1), before1)) << "the others stay";
    // The third button (after a separator: Display Properties) shows it.
    QAction* third = toolbar->actions()[3];
    ASSERT_EQ(third->data().toUInt(), 32780U);
    EXPECT_TRUE(SameImage(third->icon().pixmap(QSize(16, 15)), sources[0]->Image(2)));

    CDynamicToolBar bare(&frame, 7);
    bare.ReplaceImage(*sources[0], *sources[1], *sources[2], 0);
    EXPECT_EQ(bare.NormalImages(), nullptr) << "nothing without own lists";
}

TEST(Toolbar, DockingCanBeFixedAndGivenBackAndTheCloseBoxDoesNothing)
{
    QMainWindow frame;
    CDynamicToolBar* toolbar = new CDynamicToolBar(&frame, 128);
    frame.addToolBar(Qt::TopToolBarArea, toolbar);
    // The first argument fixes the docking when true and gives it back when false. The call
    // returns false when there is no frame or when the toolbar is already in the state asked for.
    EXPECT_FALSE(toolbar->EnableDockingChange(true, nullptr));
    EXPECT_FALSE(toolbar->EnableDockingChange(false, &frame)) << "nothing to give back";
    ASSERT_TRUE(toolbar->EnableDockingChange(true, &frame));
    EXPECT_FALSE(toolbar->isMovable());
    EXPECT_EQ(frame.toolBarArea(toolbar), Qt::TopToolBarArea);
    EXPECT_FALSE(toolbar->EnableDockingChange(true, &frame)) << "already fixed";
    ASSERT_TRUE(toolbar->EnableDockingChange(false, &frame));
    EXPECT_TRUE(toolbar->isMovable());
    EXPECT_EQ(toolbar->allowedAreas(), Qt::AllToolBarAreas);

    // A new close event starts out accepted, so finding it not accepted shows that the toolbar
    // itself refused it.
    QCloseEvent close;
    QCoreApplication::sendEvent(toolbar, &close);
    EXPECT_FALSE(close.isAccepted());
    // Only a floating toolbar that disappears tells its owner.
    toolbar->SetHideMessage(0x8001);
    int hidden = 0;
    QObject::connect(toolbar, &CDynamicToolBar::HideRequested, [&hidden] { ++hidden; });
    frame.show();
    toolbar->hide();
    EXPECT_EQ(hidden, 0);
    std::uint32_t hiddenId = 0;
    // The first connection stays in place, so a single hide both raises the counter and records
    // the id.
    QObject::connect(toolbar, &CDynamicToolBar::HideRequested, [&hiddenId](int, std::uint32_t id) { hiddenId = id; });
    // As a tool window the toolbar counts as floating. It is hidden at this point, so it must be
    // shown again before hiding it can signal anything.
    toolbar->setWindowFlags(Qt::Tool);
    toolbar->show();
    ASSERT_TRUE(toolbar->isFloating());
    toolbar->hide();
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(hiddenId, 128U);

    // Fixing the docking docks a floating toolbar first.
    toolbar->show();
    ASSERT_TRUE(toolbar->EnableDockingChange(true, &frame));
    EXPECT_FALSE(toolbar->isFloating());
    EXPECT_EQ(frame.toolBarArea(toolbar), Qt::TopToolBarArea);
    EXPECT_TRUE(toolbar->isVisible());
}

TEST(Toolbar, ARightClickOffersCustomisingOnlyWithACustomiseMessage)
{
    QMainWindow frame;
    auto* toolbar = new CDynamicToolBar(&frame, 128);
    frame.addToolBar(toolbar);
    frame.show();
    const auto rightClick = [toolbar] {
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), toolbar->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(toolbar, &click);
    };
    rightClick();
    EXPECT_FALSE(toolbar->CustomizeMenuShown()) << "customise message 0: no menu";

    toolbar->SetCustomizeMessage(0x8002);
    std::vector<std::pair<int, std::uint32_t>> requests;
    QObject::connect(toolbar, &CDynamicToolBar::CustomizeRequested,
                     [&requests](int message, std::uint32_t id) { requests.emplace_back(message, id); });
    QStringList items;
    // The menu runs inside rightClick, which does not return until it closes. The timer is
    // therefore queued beforehand and fires while the menu is open, reading its entries and
    // choosing the first with the Return key.
    QTimer::singleShot(0, [&items] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (const QAction* action : menu->actions())
            items << action->text();
        menu->setActiveAction(menu->actions().value(0));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &enter);
    });
    // Whatever happens, the menu does not stay open.
    QTimer::singleShot(3000, [] {
        // Closing the popup lets a blocked rightClick return, so the test fails on its checks and
        // does not hang. The lambda captures nothing, so it can also fire after this test's locals
        // are gone.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    rightClick();
    EXPECT_TRUE(toolbar->CustomizeMenuShown());
    EXPECT_EQ(items, QStringList{QStringLiteral("Customize this toolbar")});
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests.front(), std::make_pair(0x8002, std::uint32_t{128}));
}

TEST(Toolbar, FrameLighterThanTheButtonsWithGripperAndShadowLines)
{
    QMainWindow frame;
    CCommandSet commands;
    CToolbarDefinitionKveResource definition(&commands, "Display 1");
    commands.AddDefaultToolbars(definition);
    CDynamicToolBar* toolbar = definition.BuildToolbar(&frame, 128, 0, nullptr, 0);
    frame.addToolBar(toolbar);
    toolbar->adjustSize();
    const QImage image = toolbar->grab().toImage();
    const QColor face = toolbar->palette().color(QPalette::Button);
    const QRgb shadow = toolbar->palette().color(QPalette::Dark).rgb();
    // The frame colour is the button face raised by a tenth per channel in whole numbers and
    // capped at 255: 200 becomes 220, while 240 would give 264 and stays at 255.
    const QRgb border = qRgb(std::min(255, face.red() * 11 / 10), std::min(255, face.green() * 11 / 10),
                             std::min(255, face.blue() * 11 / 10));
    EXPECT_EQ(image.pixel(image.width() / 2, 0), shadow) << "the top line";
    EXPECT_EQ(image.pixel(image.width() / 2, image.height() - 2), shadow) << "the line above the bottom";
    // Rows 6 and 7 in the same column differ, which shows that the gripper is drawn as separate
    // lines with the frame colour between them, not as a solid block.
    EXPECT_EQ(image.pixel(4, 6), shadow) << "a gripper line";
    EXPECT_EQ(image.pixel(4, 7), border) << "between two gripper lines";
    EXPECT_EQ(image.pixel(1, image.height() / 2), border) << "left of the gripper";
}

} // namespace
