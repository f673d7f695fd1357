// Building bitmap menus from resources: menu templates, toolbar pictures,
// check-mark bitmaps, accelerator alignment and menu-bar texts.
#include "ui/CBitmapMenu.h"

#include "ui/SysColours.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>

#include <utility>

using namespace Kve;

namespace
{

/// Reads little-endian words and zero-ended UTF-16 texts; false past the end.
class TemplateReader
{
public:
    // Keeps a reference, so the bytes must outlive the reader.
    explicit TemplateReader(const std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}
    bool Word(std::uint16_t& value)
    {
        // A failed read leaves the position where it was. Otherwise the low byte comes first:
        // 0x34, 0x12 read as 0x1234.
        if (m_at + 2 > m_bytes.size())
            return false;
        value = std::uint16_t(m_bytes[m_at] | (m_bytes[m_at + 1] << 8));
        m_at += 2;
        return true;
    }
    // Consumes the closing zero. On false, text holds the characters read before the data ran out.
    bool Text(QString& text)
    {
        text.clear();
        for (std::uint16_t c = 0;;)
        {
            if (!Word(c))
                return false;
            if (c == 0)
                return true;
            text.append(QChar(c));
        }
    }
    // Takes any position; one past the end makes the next Word fail.
    void Seek(std::size_t at) { m_at = at; }

private:
    const std::vector<std::uint8_t>& m_bytes;
    std::size_t m_at = 0;
};

} // namespace

bool CBitmapMenu::LoadMenuById(int id)
{
    return LoadMenu(ResourceName(id));
}

bool CBitmapMenu::LoadMenu(const std::string& name)
{
    const std::vector<std::uint8_t>* bytes = FindMenuResource(name);
    if (!bytes)
        return false;
    // The old items go only once the resource is found, so an unknown name leaves the menu
    // untouched. A damaged template fails later, with the old items gone and perhaps some new ones
    // added.
    DestroyMenu();
    return ParseTemplate(*bytes);
}

// Reads the nested item lists with a stack instead of recursion. Each entry holds an open menu and
// whether its last item has been read.
bool CBitmapMenu::ParseTemplate(const std::vector<std::uint8_t>& bytes)
{
    TemplateReader reader(bytes);
    std::uint16_t version = 0, offset = 0;
    if (!reader.Word(version) || !reader.Word(offset))
        return false;
    // The offset counts from the end of the two header words, so 0 means byte 4.
    reader.Seek(4 + std::size_t(offset));
    std::vector<std::pair<CBitmapMenu*, bool>> stack{{this, false}};
    while (!stack.empty())
    {
        std::uint16_t flags = 0, command = 0;
        QString text;
        if (!reader.Word(flags))
            return false; // the template ends inside a list: damaged
        const bool end = flags & MF_END;
        // MF_END only marks the last item of a list in the template; it must not reach the item's
        // flags.
        flags &= std::uint16_t(~MF_END);
        // A popup entry has no command word: its text follows the flags directly, and then come
        // its own items.
        if (flags & MF_POPUP)
        {
            if (!reader.Text(text))
                return false;
            // The parent is marked finished before the popup's items are read, but stays on the
            // stack until they are done.
            if (end)
                stack.back().second = true;
            CBitmapMenu* sub = stack.back().first->NewSubMenu();
            if (!stack.back().first->AppendItem(text, flags, sub->m_handle, -1))
            {
                delete sub;
                return false;
            }
            stack.emplace_back(sub, false);
            continue;
        }
        if (!reader.Word(command) || !reader.Text(text))
            return false;
        stack.back().first->AppendItem(text, flags, command, -1);
        if (end)
            stack.back().second = true;
        // One last item can close several levels. If it ends a popup that was itself the last item
        // of its parent, both are popped here.
        while (!stack.empty() && stack.back().second)
        {
            // Alignment needs the widest label, so it waits until the menu has all its items.
            stack.back().first->AlignAcceleratorTexts();
            stack.pop_back();
        }
    }
    for (int i = 0; i < RecordCount(); ++i)
        m_records[std::size_t(i)]->flags = GetSubMenu(i) ? MF_BYPOSITION | MF_POPUP : MF_BYPOSITION;
    // Has to follow the alignment, which changes only the records; this copies the padded texts to
    // the actions.
    SetItemStrings(true);
    m_menuBar = true;
    return true;
}

// Pads each label before its tab with spaces until it is at least as wide as the widest label plus
// one space. With a widest label of 50 and a space of 4 the goal is 54, so a label of 40 gets four
// spaces and ends at 56. Items without a tab count for the width but stay unchanged.
void CBitmapMenu::AlignAcceleratorTexts()
{
    const QFontMetrics metrics(QApplication::font("QMenu"));
    int widest = 0;
    for (const auto& record : m_records)
        widest = std::max(widest, metrics.horizontalAdvance(record->Text().section('\t', 0, 0) + ' '));
    for (auto& record : m_records)
    {
        const QString text = record->Text();
        const int tab = text.indexOf('\t');
        if (tab < 0)
            continue;
        QString head = text.left(tab);
        while (metrics.horizontalAdvance(head) < widest)
            head += ' ';
        record->text = head + text.mid(tab);
    }
}

void CBitmapMenu::SetItemStrings(bool topLevel)
{
    for (int i = 0; i < GetMenuItemCount(); ++i)
    {
        QAction* action = ActionAt(i);
        CBitmapMenuData* record = Record(i);
        if (!action || !record || action->isSeparator())
            continue;
        // A top-level item with neither text nor popup keeps what its action already shows.
        if (topLevel && record->Text().isEmpty() && !GetSubMenu(i))
            continue;
        action->setText(record->Text());
        // Top-level items of a menu bar are plain strings, drawn by the bar.
        action->setProperty("kvePlain", topLevel);
        // Below the top level kvePlain becomes false, which hands those items to DrawItem.
        if (CBitmapMenu* sub = GetSubMenu(i))
            sub->SetItemStrings(false);
    }
}

// How many items stand in the menu before the first record's item. The first item whose text
// equals a record's decides: "File" as record 0 at position 1 gives 1. Without a match, or if this
// is no menu bar, the answer is 0.
int CBitmapMenu::GetMenuBarOffset() const
{
    if (!m_menuBar)
        return 0;
    for (int position = 0; position < GetMenuItemCount(); ++position)
    {
        const QString text = GetMenuString(position);
        if (text.isEmpty())
            continue;
        for (int r = 0; r < RecordCount(); ++r)
            if (m_records[std::size_t(r)]->Text() == text)
                return std::max(0, position - r);
    }
    return 0;
}

void CBitmapMenu::RestoreMenuBarTexts()
{
    const int offset = GetMenuBarOffset();
    // Items and records are walked in step from the offset, ending with the shorter of the two;
    // items that are not popups are passed over.
    for (int position = offset, r = 0; position < GetMenuItemCount() && r < RecordCount(); ++position, ++r)
        if (GetSubMenu(position))
        {
            m_records[std::size_t(r)]->flags = MF_BYPOSITION | MF_POPUP;
            ActionAt(position)->setText(m_records[std::size_t(r)]->Text());
            ActionAt(position)->setProperty("kvePlain", true);
        }
}

// An answer of 0 may mean the first picture, an unknown command or a toolbar that failed to load;
// callers cannot tell these apart.
int CBitmapMenu::FindToolbarImageIndex(int toolbarId, std::uint32_t command) const
{
    CBitmapMenuToolBar toolbar;
    if (!toolbar.LoadToolBarResource(toolbarId))
        return 0;
    for (const CBitmapMenuToolBar::Button& button : toolbar.Buttons())
        if (button.command == command && button.image > 0)
            return button.image;
    return 0;
}

bool CBitmapMenu::AddToolbarImage(int toolbarId)
{
    CBitmapMenuToolBar toolbar;
    if (!toolbar.LoadToolBarResource(toolbarId))
        return false;
    // The size only grows: 16 by 15 with a toolbar of 24 by 24 becomes 24 by 24. It must be
    // settled before the list below is made with it.
    SetImageSize(std::max(m_imageWidth, toolbar.ImageWidth()), std::max(m_imageHeight, toolbar.ImageHeight()));
    CImageList pictures(m_imageWidth, m_imageHeight);
    if (!LoadBitmapIntoList(pictures, toolbarId))
        return false;
    const auto& buttons = toolbar.Buttons();
    for (int position = 0; position < int(buttons.size()); ++position)
    {
        const CBitmapMenuToolBar::Button& button = buttons[std::size_t(position)];
        // Separators and commands that the menu lacks are skipped, so a toolbar may hold more
        // buttons than the menu has items.
        if (button.command == 0 || GetMenuState(button.command, 0) == kNoItem)
            continue;
        ModifyItemWithImage(nullptr, button.command, &pictures, button.image > 0 ? button.image : position);
    }
    return true;
}

bool CBitmapMenu::AddToolbarImages(const std::vector<int>& toolbarIds)
{
    bool all = true;
    // The call stands before "&& all" so that the remaining toolbars are still loaded after one
    // fails.
    for (int id : toolbarIds)
        all = AddToolbarImage(id) && all;
    return all;
}

void CBitmapMenu::AddImagesFromToolBar(const CBitmapMenuToolBar& toolbar, int bitmapId)
{
    for (const CBitmapMenuToolBar::Button& button : toolbar.Buttons())
    {
        int position = -1;
        CBitmapMenu* holder = button.command ? FindCommand(button.command, position) : nullptr;
        CBitmapMenuData* record = holder ? holder->Record(position) : nullptr;
        if (!record)
            continue;
        record->flags |= MF_OWNERDRAW;
        record->bitmapId = bitmapId;
        record->imageIndex = button.image;
        // Each record gets its own list of the whole strip, and imageIndex picks the button's
        // picture from it.
        record->images = std::make_unique<CImageList>(m_imageWidth, m_imageHeight);
        if (!LoadBitmapIntoList(*record->images, bitmapId))
        {
            // Back to "no picture", so DrawItem does not take the item for one with a picture.
            record->images.reset();
            record->bitmapId = record->imageIndex = -1;
        }
    }
}

void CBitmapMenu::SetCheckMarkBitmaps(int unselectedId, int selectedId)
{
    if (unselectedId <= 0 || selectedId <= 0)
        return;
    m_unselectedCheckId = unselectedId;
    m_selectedCheckId = selectedId;
    // A shared list belongs to another menu and must not be deleted here; the new list is this
    // menu's own.
    if (!m_sharesCheckMarks)
        delete m_checkMarks;
    m_sharesCheckMarks = false;
    m_checkMarks = new CImageList(m_imageWidth, m_imageHeight);
    // Loaded without copies so that the selected mark becomes entry 1, where DrawItem looks for
    // it.
    if (!LoadBitmapIntoList(*m_checkMarks, unselectedId, false) ||
        !LoadBitmapIntoList(*m_checkMarks, selectedId, false))
    {
        delete m_checkMarks;
        m_checkMarks = nullptr;
    }
}

bool CBitmapMenuToolBar::LoadToolBarResource(int id)
{
    const std::vector<std::uint8_t>* bytes = FindToolbarResource(id);
    if (!bytes)
        return false;
    TemplateReader reader(*bytes);
    std::uint16_t version = 0, width = 0, height = 0, count = 0;
    if (!reader.Word(version) || !reader.Word(width) || !reader.Word(height) || !reader.Word(count) || width == 0 ||
        height == 0)
        return false;
    // Results are gathered in locals and stored only after the last step that can fail, so a false
    // return leaves the toolbar as it was.
    std::vector<Button> buttons;
    int image = 0;
    for (int i = 0; i < count; ++i)
    {
        std::uint16_t command = 0;
        if (!reader.Word(command))
            return false;
        // Separators use up no picture: commands 101, 0, 102 get the images 0, -1, 1.
        buttons.push_back({command, command ? image++ : -1});
    }
    if (!LoadToolBarBitmap(id))
        return false;
    m_buttons = std::move(buttons);
    m_imageWidth = width;
    m_imageHeight = height;
    m_buttonSize = QSize(width + 7, height + 7);
    return true;
}

bool CBitmapMenuToolBar::LoadToolBarBitmap(int id)
{
    const QImage bitmap = FindBitmapResource(id);
    if (bitmap.isNull())
        return false;
    // The version in system colours is preferred; the plain bitmap serves when there is none.
    m_bitmap = CBitmapMenu::LoadSysColorBitmap(id);
    if (m_bitmap.isNull())
        m_bitmap = bitmap;
    return true;
}
