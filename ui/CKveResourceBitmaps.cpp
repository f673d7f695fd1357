/*
 * Turns picture ids into image lists and icons by drawing each id at a size class and converting
 * it to a pixmap. The create functions return objects made with new, which the matching free
 * functions delete.
 */
#include "ui/CKveResourceBitmaps.h"

#include <QPixmap>

const std::array<Kve::RegisteredIcons, 40> CKveResourceBitmaps::kEditorShortcutIcons{
    7138, 7095, 7135, 7020, 7139, 7153, 10128, 8951, 1501, 7154, 7157, 10103, 7125, 7149,
    7158, 7155, 7000, 7073, 1002, 7133, 1012, 7027, 7114, 1006, 1004, 10101, 7144, 10126,
    7140, 7050, 10123, 1502, 7058, 7061, 8202, 8316, 7106, 1500, 7156, 10129,
};

CImageList* CKveResourceBitmaps::CreateImageList(const std::vector<Kve::RegisteredIcons>& ids, int sizeClass,
                                                 int mode, int paletteMode, unsigned long* error)
{
    const QSize size = Kve::ResourceImageSize(sizeClass);
    auto* list = new CImageList(size.width(), size.height());
    // Follows the order of the ids, duplicates included, so that an id's position can serve as its
    // image index.
    for (Kve::RegisteredIcons id : ids)
        list->Add(QPixmap::fromImage(Kve::DrawResourceImage(id, sizeClass, mode, paletteMode)));
    if (error)
        *error = 0;
    return list;
}

void CKveResourceBitmaps::FreeImageList(CImageList* list)
{
    delete list;
}

QIcon* CKveResourceBitmaps::CreateIcon(Kve::RegisteredIcons id)
{
    auto* icon = new QIcon;
    // With both sizes in the icon, Qt can pick the better fit wherever it is shown.
    for (int sizeClass : {Kve::kButtonSize16, Kve::kButtonSize32})
        icon->addPixmap(QPixmap::fromImage(Kve::DrawResourceImage(id, sizeClass)));
    return icon;
}

void CKveResourceBitmaps::DeleteIcon(QIcon* icon)
{
    delete icon;
}
