#pragma once
// An owner-drawn menu over a QMenu: a column of pictures at the left taken
// from toolbar or bitmap resources, accelerator texts aligned on the right,
// check marks and radio bullets drawn by hand, disabled pictures embossed.
// Every item has a record (CBitmapMenuData) in item order; popups are bitmap
// menus of their own, known by a handle in a process-wide popup register.

#include "ui/CBitmapMenuData.h"
#include "ui/GridTypes.h"
#include "ui/MenuResources.h"

#include <QMenu>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CBitmapMenuToolBar;
class QPainter;
class QStyle;

class CBitmapMenu
{
public:
    // Owner-draw states.
    static constexpr std::uint32_t ODS_SELECTED = 1;
    static constexpr std::uint32_t ODS_GRAYED = 2;
    static constexpr std::uint32_t ODS_CHECKED = 8;
    /// GetMenuState's answer for an item that is not there.
    static constexpr std::uint32_t kNoItem = 0xFFFFFFFF;

    CBitmapMenu();
    virtual ~CBitmapMenu();
    CBitmapMenu(const CBitmapMenu&) = delete;
    CBitmapMenu& operator=(const CBitmapMenu&) = delete;

    // Loading.
    virtual bool LoadMenuById(int id);
    virtual bool LoadMenu(const std::string& name);
    virtual void DestroyMenu();
    bool AddToolbarImages(const std::vector<int>& toolbarIds);
    bool AddToolbarImage(int toolbarId);
    void AddImagesFromToolBar(const CBitmapMenuToolBar& toolbar, int bitmapId);
    void SetCheckMarkBitmaps(int unselectedId, int selectedId);

    // Items.
    bool AppendItem(const QString& text, std::uint32_t flags, std::uint32_t command, int bitmapId = -1);
    bool AppendItemWithImage(const QString& text, std::uint32_t flags, std::uint32_t command,
                             const CImageList* list, int index);
    bool AppendItemWithBitmap(const QString& text, std::uint32_t flags, std::uint32_t command, const QImage& bitmap);
    CBitmapMenu* AppendPopup(const QString& text);
    bool InsertItem(int position, const QString& text, std::uint32_t flags, std::uint32_t command,
                    int bitmapId = -1);
    bool InsertItemWithImage(int position, const QString& text, std::uint32_t flags, std::uint32_t command,
                             const CImageList* list, int index);
    bool InsertItemWithBitmap(int position, const QString& text, std::uint32_t flags, std::uint32_t command,
                              const QImage& bitmap);
    bool ModifyItem(const QString* text, std::uint32_t command, int bitmapId);
    bool ModifyItemWithBitmap(const QString* text, std::uint32_t command, const QImage& bitmap);
    bool ModifyItemWithImage(const QString* text, std::uint32_t command, const CImageList* list, int index);
    bool ModifyItemWithSwatch(const QString* text, std::uint32_t command, COLORREF fill, COLORREF frame,
                              int hatch = -1, QSize swatch = {});
    bool ModifyItemByText(const QString* newText, const QString& oldText, int bitmapId);
    bool RemoveMenu(std::uint32_t item, std::uint32_t flags);
    bool DeleteMenu(std::uint32_t item, std::uint32_t flags);
    int RemovePopupByText(const QString& text, int separatorKind);
    int DeletePopupByText(const QString& text, int separatorKind);
    bool GetItemText(std::uint32_t item, QString& text, std::uint32_t flags) const;
    bool SetItemText(std::uint32_t item, const QString& text, std::uint32_t flags);
    int GetItemPositionByText(const QString& text) const;
    /// The menu holding the first item of `command` (depth first) and its
    /// position; null and -1 when there is none.
    CBitmapMenu* FindCommand(std::uint32_t command, int& position);
    CBitmapMenuData* FindItemData(std::uint32_t command);
    CBitmapMenuData* FindItemDataByText(const QString& text);

    // Look.
    void SetImageSize(int width, int height);
    int ImageWidth() const { return m_imageWidth; }
    int ImageHeight() const { return m_imageHeight; }
    void SetBitmapBackground(COLORREF colour);
    void ClearBitmapBackground() { m_bitmapBackgroundSet = false; }
    void SetDibEmboss() { m_dibEmboss = true; }
    void ClearDibEmboss() { m_dibEmboss = false; }
    bool GetDibEmboss() const { return m_dibEmboss; }
    const CImageList* CheckMarks() const { return m_checkMarks; }
    bool IsMenuBar() const { return m_menuBar; }

    // The ordinary menu calls.
    QMenu* Menu() { return m_menu.get(); }
    std::uint32_t Handle() const { return m_handle; }
    int GetMenuItemCount() const;
    std::uint32_t GetMenuState(std::uint32_t item, std::uint32_t flags) const;
    QString GetMenuString(int position) const;
    CBitmapMenu* GetSubMenu(int position) const;
    bool EnableMenuItem(std::uint32_t item, std::uint32_t flags);
    bool CheckMenuItem(std::uint32_t item, std::uint32_t flags);
    /// Runs the menu at `point`; the chosen command, 0 for none.
    std::uint32_t TrackPopupMenu(const QPoint& point);
    int RecordCount() const { return int(m_records.size()); }
    CBitmapMenuData* Record(int index) const;

    // Static services.
    static bool IsMenuHandle(std::uint32_t handle);
    static bool IsMenu(const CBitmapMenu* menu);
    static CBitmapMenu* FromHandle(std::uint32_t handle);
    /// Matches the records to the items again after items were added or
    /// removed on the QMenu directly.
    static void SynchronizeMenu(CBitmapMenu* menu);
    static std::uint32_t FindMnemonic(QChar character, std::uint32_t flags, const CBitmapMenu* menu);
    static CBitmapMenu* FindPopupByText(const CBitmapMenu* menu, const QString& text);

    // Measuring and drawing.
    static bool IsThemed();
    static bool IsClassicTheme();
    static COLORREF LightenColor(COLORREF colour, double fraction);
    static COLORREF DarkenColor(COLORREF colour, double fraction);
    virtual QSize MeasureItem(const CBitmapMenuData& record) const;
    virtual void DrawItem(QPainter& painter, const QRect& rect, std::uint32_t state,
                          const CBitmapMenuData& record) const;
    void DrawThemedCheckBox(QPainter& painter, const QRect& rect, COLORREF highlight, bool radio) const;

    // Picture copies.
    bool LoadBitmapIntoList(CImageList& list, int bitmapId, bool withCopies = true) const;
    static std::unique_ptr<CImageList> CopyListImage(const CImageList* source, int index);
    QImage RenderListImage(const CImageList& list, int index) const;
    static QImage MakeWashedOut(const QImage& picture);
    static QImage MakeShadow(const QImage& picture);
    QImage MakeSwatchBitmap(COLORREF fill, COLORREF frame, int hatch, QSize swatch) const;
    void DrawDisabledImage(QPainter& painter, const QPoint& point, const QImage& picture, COLORREF background) const;
    void DrawDisabledImageDib(QPainter& painter, const QPoint& point, const QImage& picture,
                              COLORREF background) const;
    static void DrawCheckMark(QPainter& painter, int x, int y, COLORREF colour);
    static void DrawRadioBullet(QPainter& painter, int x, int y, COLORREF colour);
    static QImage LoadSysColorBitmap(int bitmapId);
    /// The picture with every pixel of `mask` made transparent.
    static QImage MaskedPicture(const QImage& picture, COLORREF mask);
    static int GetBitmapColorCount(int bitsPerPixel, int colorsUsed);

private:
    struct SubMenu
    {
        std::uint32_t handle;
        CBitmapMenu* menu;
        bool owned;
    };

    CBitmapMenu* NewSubMenu();
    bool AddItem(int position, const QString& text, std::uint32_t flags, std::uint32_t command,
                 std::unique_ptr<CBitmapMenuData> record);
    std::unique_ptr<CBitmapMenuData> MakeRecord(const QString& text, std::uint32_t command, int bitmapId) const;
    void SetPicture(CBitmapMenuData& record, const CImageList* list, int index) const;
    bool RemoveOrDelete(std::uint32_t item, std::uint32_t flags, bool deleting);
    void RemoveByPosition(int position, bool deleting);
    int PopupByText(const QString& text, int separatorKind, bool deleting);
    void ApplyRecord(int position);
    void AlignAcceleratorTexts();
    void SetItemStrings(bool topLevel);
    int GetMenuBarOffset() const;
    void RestoreMenuBarTexts();
    int FindToolbarImageIndex(int toolbarId, std::uint32_t command) const;
    bool ModifyOccurrences(const QString* text, std::uint32_t command,
                           const std::function<void(CBitmapMenu&, CBitmapMenuData&)>& picture);
    void SynchronizeItems();
    /// A one-picture list of the menu's image size, masked like bitmaps.
    CImageList OnePicture(const QImage& bitmap) const;
    bool ParseTemplate(const std::vector<std::uint8_t>& bytes);
    QAction* ActionAt(int position) const;
    COLORREF MaskColour() const;
    std::uint32_t ItemCommand(int position) const;
    /// Every (menu, position) holding `command`, depth first.
    void CollectCommand(std::uint32_t command, std::vector<std::pair<CBitmapMenu*, int>>& out);
    static QStyle* MenuStyle();

    std::unique_ptr<QMenu> m_menu;
    std::uint32_t m_handle = 0;
    std::vector<std::unique_ptr<CBitmapMenuData>> m_records;
    std::vector<SubMenu> m_subMenus;
    int m_imageWidth = 16;
    int m_imageHeight = 15;
    COLORREF m_bitmapBackground = 0xC0C0C0;
    bool m_bitmapBackgroundSet = false;
    bool m_dibEmboss = false;
    CImageList* m_checkMarks = nullptr;
    bool m_sharesCheckMarks = false;
    int m_selectedCheckId = -1;
    int m_unselectedCheckId = -1;
    bool m_menuBar = false;
    bool m_ownedByParent = false; ///< made by its parent menu, which deletes it
};

/// A toolbar used only to read toolbar resources: button commands, picture
/// size and bitmap.
class CBitmapMenuToolBar
{
public:
    struct Button
    {
        std::uint32_t command; ///< 0: separator
        int image;             ///< picture index; -1 for a separator
    };

    virtual ~CBitmapMenuToolBar() = default;
    bool LoadToolBarResource(int id);
    bool LoadToolBarBitmap(int id);

    int ImageWidth() const { return m_imageWidth; }
    int ImageHeight() const { return m_imageHeight; }
    QSize ButtonSize() const { return m_buttonSize; }
    const std::vector<Button>& Buttons() const { return m_buttons; }
    const QImage& Bitmap() const { return m_bitmap; }

private:
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    QSize m_buttonSize;
    std::vector<Button> m_buttons;
    QImage m_bitmap;
};
