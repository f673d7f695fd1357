#pragma once
// Toolbars built from the command lists with pictures of the program-wide
// picture set (kveresource): one image per command, at the size class's
// size, in normal, hot and disabled variants.

#include "programs/display/engine/CToolbarLists.h"
#include "programs/display/gui/CDynamicToolBar.h"
#include "ui/ImageList.h"

#include <string>
#include <vector>

class CBitmapMenu;

namespace Kve::UI::Customizable
{

class CToolbarDefinitionKveResource : public CToolbarDefinitionBase
{
public:
    CToolbarDefinitionKveResource(const CCommandSetBase* commands, std::string name);

    /// Fills `existing` (or a new toolbar of `parent`) with the toolbar's
    /// buttons; null for an unknown toolbar.
    CDynamicToolBar* BuildToolbar(QWidget* parent, std::uint32_t toolbarId, int sizeClass, CDynamicToolBar* existing,
                                  int paletteMode);
    bool BuildAllToolbars(QWidget* parent, int sizeClass, std::vector<CDynamicToolBar*>& toolbars, int paletteMode);
    /// Replaces the list and rebuilds `toolbar` at its own size class.
    bool SetCommands(std::uint32_t toolbarId, const std::vector<std::int32_t>& commands, CDynamicToolBar* toolbar);
    bool RefreshImages(CDynamicToolBar* toolbar, int paletteMode);
    /// The images of the commands of the toolbars (ids ending with 0) at size class 0.
    CImageList* CreateImageListFor(std::initializer_list<std::uint32_t> toolbarIds, std::vector<std::uint32_t>& commands);
    virtual CImageList* CreateImageList(const std::vector<std::int32_t>& imageIds, int mode, int paletteMode,
                                        int sizeClass);
    virtual void FreeImageList(CImageList* list);

protected:
    virtual void OnBeforeRebuild(CDynamicToolBar*) {}
    virtual void OnToolbarCreated(std::uint32_t, CDynamicToolBar*) {}
    /// Kind 1 a button, 3 a drop-down button, 5 one with an arrow; any other a separator.
    virtual bool AddButton(CDynamicToolBar* toolbar, std::uint32_t command, const std::string& name, int imageIndex,
                           int buttonKind);

private:
    std::string name_;
};

} // namespace Kve::UI::Customizable
