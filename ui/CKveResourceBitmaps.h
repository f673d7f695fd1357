#pragma once
// Image lists and icons made from the program-wide picture set: one picture
// per given id, in the given order, at the size of the size class. The
// caller owns what it gets until it hands it back.

#include "ui/ImageList.h"
#include "ui/KveResource.h"

#include <QIcon>

#include <array>
#include <vector>

class CKveResourceBitmaps
{
public:
    /// The pictures of the layout editor's navigation bar, image index =
    /// position.
    static const std::array<Kve::RegisteredIcons, 40> kEditorShortcutIcons;

    /// One image per id, in order, sized for `sizeClass`. `error`, when
    /// given, receives 0.
    static CImageList* CreateImageList(const std::vector<Kve::RegisteredIcons>& ids, int sizeClass,
                                       int mode = Kve::kImageNormal, int paletteMode = Kve::kPaletteTrueColour,
                                       unsigned long* error = nullptr);
    static void FreeImageList(CImageList* list);
    /// A window icon of the id, with the pictures of size classes 0 and 2.
    static QIcon* CreateIcon(Kve::RegisteredIcons id);
    static void DeleteIcon(QIcon* icon);
};
