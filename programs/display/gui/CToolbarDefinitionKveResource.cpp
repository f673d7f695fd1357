/*
 * Builds toolbars from stored command lists, with images made from the program's resources. A list
 * holds command ids, with -1 for a separator; BuildToolbar turns it into image lists and buttons,
 * and SetCommands and RefreshImages later change the buttons or only their icons. What links them
 * is order: images are made for the ids without the separators, so an icon's index is the
 * command's position among the non-separators.
 */
#include "programs/display/gui/CToolbarDefinitionKveResource.h"

#include "programs/display/engine/CCommandSetBase.h"
#include "ui/CKveResourceBitmaps.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace Kve::UI::Customizable
{

CToolbarDefinitionKveResource::CToolbarDefinitionKveResource(const CCommandSetBase* commands, std::string name)
    : CToolbarDefinitionBase(commands), name_(std::move(name))
{
}

// The resource call takes the size class before the two modes, unlike this method; all of them are
// integers, so a mix-up would compile.
CImageList* CToolbarDefinitionKveResource::CreateImageList(const std::vector<std::int32_t>& imageIds, int mode,
                                                           int paletteMode, int sizeClass)
{
    return CKveResourceBitmaps::CreateImageList(imageIds, sizeClass, mode, paletteMode, nullptr);
}

void CToolbarDefinitionKveResource::FreeImageList(CImageList* list)
{
    CKveResourceBitmaps::FreeImageList(list);
}

// Kinds 1, 3 and 5 make a button and any other value a separator. Kind 1 is a plain button, 3
// opens its menu on a click anywhere, and 5 has a separate arrow for the menu, so that the button
// itself still triggers the command.
bool CToolbarDefinitionKveResource::AddButton(CDynamicToolBar* toolbar, std::uint32_t command,
                                              const std::string& name, int imageIndex, int buttonKind)
{
    if (buttonKind != 1 && buttonKind != 3 && buttonKind != 5)
    {
        toolbar->addSeparator();
        return true;
    }
    QAction* action = toolbar->addAction(toolbar->IconAt(imageIndex), QString::fromStdString(name));
    // The command id travels with the action, which otherwise carries only an icon and a text.
    action->setData(command);
    const ToolbarSizes sizes = ToolbarSizesOfClass(SizeClassOfImageWidth(toolbar->GetImageWidth()));
    if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action)))
    {
        button->setFixedSize(sizes.buttonWidth, sizes.buttonHeight);
        if (buttonKind != 1)
        {
            // The menu starts out empty and belongs to the toolbar.
            action->setMenu(new QMenu(toolbar));
            button->setPopupMode(buttonKind == 5 ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
        }
    }
    return true;
}

// Returns null when no command list is found for the id. An existing toolbar is added to, not
// emptied, so the caller has to clear it first, as SetCommands does.
CDynamicToolBar* CToolbarDefinitionKveResource::BuildToolbar(QWidget* parent, std::uint32_t toolbarId, int sizeClass,
                                                             CDynamicToolBar* existing, int paletteMode)
{
    std::vector<std::int32_t> list;
    if (!GetCommands(toolbarId, list))
        return nullptr;
    std::vector<std::uint32_t> commandIds;
    for (const std::int32_t id : list)
        if (id != -1)
            commandIds.push_back(static_cast<std::uint32_t>(id));
    std::vector<std::int32_t> imageIds;
    Commands()->GetImageIds(commandIds, imageIds);
    // Modes 0, 1 and 2 give the normal, hot and disabled images, all three in the same order.
    CImageList* normal = CreateImageList(imageIds, 0, paletteMode, sizeClass);
    CImageList* hot = CreateImageList(imageIds, 1, paletteMode, sizeClass);
    CImageList* disabled = CreateImageList(imageIds, 2, paletteMode, sizeClass);
    CDynamicToolBar* toolbar = existing ? existing : new CDynamicToolBar(parent, toolbarId);
    const ToolbarSizes sizes = ToolbarSizesOfClass(sizeClass);
    toolbar->setIconSize(QSize(sizes.imageWidth, sizes.imageHeight));
    // Has to precede the loop below, because AddButton fetches its icons from the toolbar. The
    // lists are freed right afterwards, so the toolbar must not depend on them any longer.
    toolbar->SetImageLists(*normal, *hot, *disabled);
    FreeImageList(normal);
    FreeImageList(hot);
    FreeImageList(disabled);
    int imageIndex = 0;
    for (const std::int32_t id : list)
    {
        if (id == -1)
        {
            // Kind 4 is not a button kind, so this adds a separator. imageIndex stays put: for the
            // list 10, -1, 11 the two commands get images 0 and 1.
            AddButton(toolbar, 0, "Separator", 0, 4);
            continue;
        }
        std::string name;
        std::int32_t image = 0;
        // The default makes a plain button if the lookup leaves the kind untouched.
        std::int32_t kind = 1;
        Commands()->GetCommand(static_cast<std::uint32_t>(id), name, image, kind);
        AddButton(toolbar, static_cast<std::uint32_t>(id), name, imageIndex++, kind);
    }
    OnToolbarCreated(toolbarId, toolbar);
    return toolbar;
}

// Appends to the caller's vector without clearing it. Toolbars that can't be built are skipped,
// and the result is true if at least one was added.
bool CToolbarDefinitionKveResource::BuildAllToolbars(QWidget* parent, int sizeClass,
                                                     std::vector<CDynamicToolBar*>& toolbars, int paletteMode)
{
    std::vector<std::uint32_t> ids;
    GetToolbarIds(ids);
    bool any = false;
    for (const std::uint32_t id : ids)
        if (CDynamicToolBar* toolbar = BuildToolbar(parent, id, sizeClass, nullptr, paletteMode))
        {
            toolbars.push_back(toolbar);
            any = true;
        }
    return any;
}

// The list is stored first; if that is refused, the toolbar on screen stays as it is. Without a
// toolbar only the stored list changes.
bool CToolbarDefinitionKveResource::SetCommands(std::uint32_t toolbarId, const std::vector<std::int32_t>& commands,
                                                CDynamicToolBar* toolbar)
{
    if (!SetCommandList(toolbarId, commands))
        return false;
    if (toolbar)
    {
        // The size class is read back from the toolbar's present image width, so a rebuild keeps
        // the size.
        const int sizeClass = SizeClassOfImageWidth(toolbar->GetImageWidth());
        // Runs while the old actions still exist; clear() then removes them.
        OnBeforeRebuild(toolbar);
        toolbar->clear();
        BuildToolbar(toolbar->parentWidget(), toolbarId, sizeClass, toolbar, 0);
    }
    return true;
}

// Replaces only the icons, so actions, their menus and their order stay. The ids come from the
// toolbar itself and not from the stored list.
bool CToolbarDefinitionKveResource::RefreshImages(CDynamicToolBar* toolbar, int paletteMode)
{
    if (!toolbar)
        return false;
    const int sizeClass = SizeClassOfImageWidth(toolbar->GetImageWidth());
    std::vector<std::uint32_t> commands;
    toolbar->GetCommandIds(commands);
    std::vector<std::int32_t> imageIds;
    Commands()->GetImageIds(commands, imageIds);
    CImageList* normal = CreateImageList(imageIds, 0, paletteMode, sizeClass);
    CImageList* hot = CreateImageList(imageIds, 1, paletteMode, sizeClass);
    CImageList* disabled = CreateImageList(imageIds, 2, paletteMode, sizeClass);
    toolbar->SetImageLists(*normal, *hot, *disabled);
    int index = 0;
    // Separators have no image and must not advance the index, or the icons after them would
    // shift.
    for (QAction* action : toolbar->actions())
        if (!action->isSeparator())
            action->setIcon(toolbar->IconAt(index++));
    toolbar->update();
    FreeImageList(normal);
    FreeImageList(hot);
    FreeImageList(disabled);
    return true;
}

// Makes one image list for several toolbars; an id of 0 ends the sequence early. Commands are
// appended in order, duplicates included, and the images are made for the whole vector, so a
// command's position in it is also its image index. The list is not freed here.
CImageList* CToolbarDefinitionKveResource::CreateImageListFor(std::initializer_list<std::uint32_t> toolbarIds,
                                                              std::vector<std::uint32_t>& commands)
{
    for (const std::uint32_t toolbarId : toolbarIds)
    {
        if (toolbarId == 0)
            break;
        std::vector<std::int32_t> list;
        GetCommands(toolbarId, list);
        for (const std::int32_t id : list)
            if (id != -1)
                commands.push_back(static_cast<std::uint32_t>(id));
    }
    std::vector<std::int32_t> imageIds;
    Commands()->GetImageIds(commands, imageIds);
    return CreateImageList(imageIds, 0, 0, 0);
}

} // namespace Kve::UI::Customizable
