#pragma once
// A group of the shortcut bar and its items: plain values the bar holds in
// display order.

#include "ui/ImageList.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class CShortcutBarCtrl;
class QPainter;

// Group flags.
constexpr std::uint32_t BGF_SMALLICONS = 0x001;
constexpr std::uint32_t BGF_DRAGITEMS = 0x040;
constexpr std::uint32_t BGF_SELECTIONFRAME = 0x100;
constexpr std::uint32_t BGF_NOHEADERS = 0x200;
constexpr std::uint32_t BGF_BACKGROUND = 0x400;
constexpr std::uint32_t BGF_SELECTABLE = 0x800;

struct CBarItem
{
    int image = 0; ///< index into the group's list for its mode; negative: none
    QString text;
    int data = 0;
    int param = 0;
    bool dimmed = false; ///< icon drawn blended at 50 %

    void Copy(const CBarItem& other) { *this = other; }
};

class CBarGroup
{
public:
    CShortcutBarCtrl* owner = nullptr;
    QString name;
    CImageList* largeImages = nullptr; ///< not owned
    CImageList* smallImages = nullptr; ///< not owned
    QString backgroundImage;
    QWidget* hostedWindow = nullptr; ///< not owned; takes the item area when set
    std::uint32_t flags = 0;
    int data = 0;
    std::vector<CBarItem> items;
    int selectedItem = -1;
    int rightClickedItem = -1;

    void Copy(const CBarGroup& other) { *this = other; }
    /// Inserts an item; a position below 0 or beyond the count appends.
    /// Returns the position used.
    int InsertItem(int position, const QString& text, int image = 0, int data = 0, int param = 0);
    void SetBackgroundImage(const QString& path, bool show);
    /// The small list in small mode, else the large one.
    CImageList* GetImageList() const;
    bool SmallMode() const { return flags & BGF_SMALLICONS; }
    bool IsItemValid(int item) const { return item >= 0 && item < int(items.size()); }
    /// Paints item `item` in `rect` (its item rectangle).
    void DrawItem(QPainter& painter, int item, const QRect& rect, bool labelHidden = false) const;
};
