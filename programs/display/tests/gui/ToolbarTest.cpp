#include "GoldenImage.h"
#include "programs/display/engine/CCommandSetBase.h"
#include "programs/display/gui/CToolbarDefinitionKveResource.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QToolButton>

namespace Kve::UI::Customizable
{
namespace
{

TEST(Toolbar, MainToolbarAtSizeClassZero)
{
    QMainWindow frame;
    CCommandSet commands;
    CToolbarDefinitionKveResource definition(&commands, "Display 1");
    commands.AddDefaultToolbars(definition);
    CDynamicToolBar* toolbar = definition.BuildToolbar(&frame, 128, 0, nullptr, 0);
    ASSERT_NE(toolbar, nullptr);
    const auto actions = toolbar->actions();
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
    toolbar->adjustSize();
    EXPECT_TRUE(test::MatchesGolden(toolbar->grab().toImage(), QStringLiteral("toolbar_128"), 40, 0.03));
}

TEST(Toolbar, ChangesRebuildAtTheToolbarsOwnClass)
{
    QMainWindow frame;
    CCommandSet commands;
    commands.UpdateCommand(57643, "Undo", 2007, 2, 0);
    CToolbarDefinitionKveResource definition(&commands, "Display 1");
    commands.AddDefaultToolbars(definition);
    CDynamicToolBar* toolbar = definition.BuildToolbar(&frame, 133, 1, nullptr, 0);
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->GetImageWidth(), 24);
    ASSERT_TRUE(definition.SetCommands(133, {57643, 57644, -1, 57664}, toolbar));
    EXPECT_EQ(toolbar->iconSize(), QSize(24, 24)) << "rebuilt at size class 1";
    const auto actions = toolbar->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_TRUE(actions[0]->isSeparator()) << "button kind 2 is a separator";
    EXPECT_FALSE(definition.SetCommands(5, {}, nullptr));
    std::vector<CDynamicToolBar*> all;
    EXPECT_TRUE(definition.BuildAllToolbars(&frame, 0, all, 0));
    EXPECT_EQ(all.size(), 2U);
    EXPECT_TRUE(definition.RefreshImages(all.front(), 0));
    EXPECT_FALSE(definition.RefreshImages(nullptr, 0));
}

} // namespace
} // namespace Kve::UI::Customizable
