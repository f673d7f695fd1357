/*
 * Menu tables become registered templates, and menus loaded by id then get pictures or extra
 * items. RegisterDisplayMenus has to come first, because the loading functions look their
 * templates up by id. Pictures are matched to commands purely by position, so the command list and
 * the image list must keep the same order from LoadDisplayMenu through to SetMenuImages.
 */
#include "programs/display/gui/DisplayBitmapMenus.h"

#include "programs/display/engine/CCommandSetBase.h"
#include "programs/display/gui/CToolbarDefinitionKveResource.h"
#include "ui/CBitmapMenu.h"
#include "ui/MenuResources.h"

#include <QAction>

#include <memory>

namespace Kve
{

namespace
{

constexpr std::uint32_t kFirstToolbar = 128;
constexpr std::uint32_t kSecondToolbar = 133;

/// The table as a menu template: the last line of each list carries MF_END.
std::vector<std::uint8_t> TemplateOf(const std::vector<MenuLine>& table)
{
    MenuTemplateBuilder builder;
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        const MenuLine& line = table[i];
        // A line is the last of its list when no line of equal depth follows before the depth
        // drops below its own; deeper lines in between are passed over. With depths 0, 1, 1, 0 the
        // first line finds the fourth and is not last, the second finds the third, the third stops
        // at the fourth and is last, and so is the fourth.
        bool last = true;
        for (std::size_t j = i + 1; j < table.size() && table[j].depth >= line.depth; ++j)
            if (table[j].depth == line.depth)
            {
                last = false;
                break;
            }
        const auto flags = static_cast<std::uint16_t>(last ? MF_END : 0);
        const QString text = QString::fromStdString(line.text);
        if (line.popup)
            builder.Popup(flags, text);
        else
            builder.Item(flags, static_cast<std::uint16_t>(line.id), text);
    }
    return builder.Bytes();
}

} // namespace

void RegisterDisplayMenus(MenuLanguage language)
{
    RegisterMenuResource(kMainMenuId, TemplateOf(MainMenuTable(language)));
    RegisterMenuResource(kContextMenuId, TemplateOf(ContextMenuTable(language)));
    RegisterMenuResource(kFrameMenuId, TemplateOf(FrameMenuTable(language)));
}

bool SetMenuImages(CBitmapMenu& menu, const std::vector<std::uint32_t>& commands, const CImageList& images)
{
    // The first image sets the size for the whole menu; an empty list leaves the menu's size as it
    // was.
    if (images.GetImageCount() > 0)
        menu.SetImageSize(images.Image(0).width(), images.Image(0).height());
    for (std::size_t i = 0; i < commands.size(); ++i)
    {
        int position = -1;
        // A command without a picture, or one this menu does not hold, is passed over without
        // making the result false.
        if (images.HasImage(static_cast<int>(i)) && menu.FindCommand(commands[i], position))
            menu.ModifyItemWithImage(nullptr, commands[i], &images, static_cast<int>(i));
    }
    return true;
}

void ExtendFrameMenu(CBitmapMenu& menu)
{
    CBitmapMenu frame;
    if (!frame.LoadMenuById(kFrameMenuId) || !frame.GetSubMenu(0))
        return;
    const CBitmapMenu& items = *frame.GetSubMenu(0);
    for (int top = 0; top < menu.GetMenuItemCount(); ++top)
    {
        CBitmapMenu* popup = menu.GetSubMenu(top);
        if (!popup)
            continue;
        // Stays -1 until the status-bar item is found, which also ends the search at the first
        // match. Popups without it are left unchanged.
        int at = -1;
        for (int i = 0; i < popup->GetMenuItemCount() && at < 0; ++i)
            if (popup->GetMenuState(static_cast<std::uint32_t>(i), MF_BYPOSITION) != MF_SEPARATOR &&
                !popup->GetSubMenu(i) && popup->Record(i) && popup->Record(i)->command == DisplayCommandId::StatusBar)
                at = i;
        if (at < 0)
            continue;
        // The place moves on only when an item went in.
        for (int i = 0; i < items.GetMenuItemCount(); ++i)
        {
            // An item without a record goes in with an empty text and command 0.
            const CBitmapMenuData* record = items.Record(i);
            const std::uint32_t command = record ? record->command : 0;
            // With the status bar at 4, three items land at 5, 6 and 7. Inserting each at a fixed
            // place would reverse them.
            if (popup->InsertItem(at + 1, record ? record->Text() : QString(), MF_BYPOSITION, command))
                ++at;
        }
    }
}

bool LoadDisplayMenu(CBitmapMenu& menu, int id, const std::string& displayName, int colourVariant, int sizeClass)
{
    if (!menu.LoadMenuById(id))
        return false;
    UI::Customizable::CCommandSet commands;
    UI::Customizable::CToolbarDefinitionKveResource definition(&commands, displayName);
    // The definition has no command lists to read until the default toolbars are added.
    commands.AddDefaultToolbars(definition);
    std::vector<std::uint32_t> ids;
    for (const std::uint32_t toolbar : {kFirstToolbar, kSecondToolbar})
    {
        std::vector<std::int32_t> list;
        definition.GetCommands(toolbar, list);
        // Entries of -1 name no command and are dropped before the image ids are looked up, so
        // that image i can be paired with `ids[i]`.
        for (const std::int32_t command : list)
            if (command != -1)
                ids.push_back(static_cast<std::uint32_t>(command));
    }
    std::vector<std::int32_t> imageIds;
    commands.GetImageIds(ids, imageIds);
    CImageList* images = definition.CreateImageList(imageIds, 0, colourVariant, sizeClass);
    // Without an image list the menu stays loaded, only without pictures, and the result is still
    // true.
    if (images)
    {
        SetMenuImages(menu, ids, *images);
        definition.FreeImageList(images);
    }
    return true;
}

void ForEachCommandItem(CBitmapMenu& menu, const std::function<void(QAction*, std::uint32_t)>& visit)
{
    // Separators keep their index here, since the same index asks the menu for its sub-menu.
    const QList<QAction*> actions = menu.Menu()->actions();
    for (int i = 0; i < actions.size(); ++i)
    {
        // A popup's own action is not visited, only what lies inside it.
        if (CBitmapMenu* sub = menu.GetSubMenu(i))
            ForEachCommandItem(*sub, visit);
        else if (!actions[i]->isSeparator())
            visit(actions[i], actions[i]->data().toUInt());
    }
}

} // namespace Kve
