#pragma once
// The display's menus as bitmap menus: the menu tables registered as menu
// templates in the user's language, the pictures of the toolbar commands
// on their items, and the frame's own items added after the status bar.

#include "programs/display/engine/DisplayMenus.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CBitmapMenu;
class CImageList;
class QAction;

namespace Kve
{

/// Registers the main menu (128), the view's popup (133) and the frame's
/// items (49003) as menu templates in `language`.
void RegisterDisplayMenus(MenuLanguage language);

/// The menu's picture size becomes that of the list's images, and every
/// item of `commands[i]` gets image i of the list.
bool SetMenuImages(CBitmapMenu& menu, const std::vector<std::uint32_t>& commands, const CImageList& images);

/// Every top-level popup holding the status-bar item gets the items of the
/// frame menu's first popup right after it, in their order.
void ExtendFrameMenu(CBitmapMenu& menu);

/// Loads menu `id` and gives its items the pictures of the display's
/// toolbar commands (toolbars 128 and 133) in the colour variant at the
/// toolbar size class; false when the menu does not load.
bool LoadDisplayMenu(CBitmapMenu& menu, int id, const std::string& displayName, int colourVariant,
                     int sizeClass = 0);

/// Every command item of `menu` and its sub-menus, depth first.
void ForEachCommandItem(CBitmapMenu& menu, const std::function<void(QAction*, std::uint32_t)>& visit);

} // namespace Kve
