// The bitmap menu's items and records: appending, inserting, changing,
// removing and finding them, and the ordinary menu calls over the QMenu.
#include "ui/CBitmapMenu.h"

#include "ui/SysColours.h"

#include <QAction>

#include <algorithm>
#include <map>

using namespace Kve;

namespace
{

// Maps each handle to its live menu, from the constructor to the destructor. The map is a
// function-local static, so it exists as soon as the first menu asks for it.
std::map<std::uint32_t, CBitmapMenu*>& Handles()
{
    static std::map<std::uint32_t, CBitmapMenu*> handles;
    return handles;
}

/// The handles of every popup any bitmap menu appended or inserted.
std::vector<std::uint32_t>& PopupRegister()
{
    static std::vector<std::uint32_t> popups;
    return popups;
}

// Drops every entry equal to the handle, as a popup attached twice is registered twice; an unknown
// handle changes nothing.
void Unregister(std::uint32_t handle)
{
    auto& popups = PopupRegister();
    popups.erase(std::remove(popups.begin(), popups.end(), handle), popups.end());
}

} // namespace

CBitmapMenu::CBitmapMenu() : m_menu(std::make_unique<QMenu>())
{
    // Handles count up from 0x10000: the first menu gets 65536, the next 65537. Popups pass their
    // handle where items pass a command, so commands up to 0xFFFF cannot be mistaken for one.
    static std::uint32_t next = 0x10000;
    m_handle = next++;
    Handles()[m_handle] = this;
    // The way back from a QMenu to its wrapper; ItemCommand and GetSubMenu read this property, so
    // the name must match there.
    m_menu->setProperty("kveBitmapMenu", QVariant::fromValue<void*>(this));
    m_menu->setStyle(MenuStyle());
}

CBitmapMenu::~CBitmapMenu()
{
    // Has to run while m_menu still exists, since it takes actions out of it.
    DestroyMenu();
    Handles().erase(m_handle);
}

// Gives null once the menu is destroyed, so a stored handle can be tested where a stored pointer
// could not.
CBitmapMenu* CBitmapMenu::FromHandle(std::uint32_t handle)
{
    const auto it = Handles().find(handle);
    return it == Handles().end() ? nullptr : it->second;
}

// True only for menus attached as popups through AddItem; a live menu that was never attached is
// not in the register.
bool CBitmapMenu::IsMenuHandle(std::uint32_t handle)
{
    const auto& popups = PopupRegister();
    return std::find(popups.begin(), popups.end(), handle) != popups.end();
}

bool CBitmapMenu::IsMenu(const CBitmapMenu* menu)
{
    return menu && IsMenuHandle(menu->m_handle);
}

// Empties the menu but leaves the object usable. The destructor calls it too, and a second call
// finds the lists empty and the check marks null.
void CBitmapMenu::DestroyMenu()
{
    Unregister(m_handle);
    // Sub-menus go first, last first, so their QMenus leave this one.
    while (!m_subMenus.empty())
    {
        // Taken off the list before the delete, so the list never refers to a destroyed menu.
        const SubMenu sub = m_subMenus.back();
        m_subMenus.pop_back();
        Unregister(sub.handle);
        // Looked up by handle, so a sub-menu that was destroyed elsewhere is skipped.
        if (CBitmapMenu* menu = FromHandle(sub.handle))
        {
            m_menu->removeAction(menu->m_menu->menuAction());
            if (sub.owned)
                delete menu;
        }
    }
    m_records.clear();
    // Sub-menus made by NewSubMenu borrow this list, so only the menu that does not share it
    // deletes it, and only after its own sub-menus are gone.
    if (!m_sharesCheckMarks)
        delete m_checkMarks;
    m_checkMarks = nullptr;
    m_sharesCheckMarks = false;
    for (QAction* action : m_menu->actions())
    {
        m_menu->removeAction(action);
        // A popup's action belongs to the sub-menu's QMenu, so only actions parented to this QMenu
        // are deleted here.
        if (action->parent() == m_menu.get())
            delete action;
    }
}

// The caller must attach the result or delete it. It starts with this menu's check mark settings
// and borrows the check mark list instead of copying it.
CBitmapMenu* CBitmapMenu::NewSubMenu()
{
    auto* sub = new CBitmapMenu;
    // AddItem copies this mark into the sub-menu entry, which later decides whether the parent
    // deletes the menu.
    sub->m_ownedByParent = true;
    sub->m_selectedCheckId = m_selectedCheckId;
    sub->m_unselectedCheckId = m_unselectedCheckId;
    sub->m_checkMarks = m_checkMarks;
    sub->m_sharesCheckMarks = true;
    return sub;
}

// Positions count separators and popups as well; anything out of range gives null, which callers
// use as their range check.
QAction* CBitmapMenu::ActionAt(int position) const
{
    const QList<QAction*> actions = m_menu->actions();
    return position >= 0 && position < actions.size() ? actions[position] : nullptr;
}

// Records run parallel to the QMenu's actions, so one position serves both lists. The pointer is
// only good until the record is removed or the records are rebuilt.
CBitmapMenuData* CBitmapMenu::Record(int index) const
{
    return index >= 0 && index < RecordCount() ? m_records[std::size_t(index)].get() : nullptr;
}

// A popup answers with its sub-menu's handle; separators and missing positions both answer 0, so a
// search for command 0 finds separators.
std::uint32_t CBitmapMenu::ItemCommand(int position) const
{
    const QAction* action = ActionAt(position);
    if (!action || action->isSeparator())
        return 0;
    if (action->menu())
    {
        const auto* sub = static_cast<CBitmapMenu*>(action->menu()->property("kveBitmapMenu").value<void*>());
        return sub ? sub->m_handle : 0;
    }
    return action->data().toUInt();
}

// Until a background is set, the button face colour is asked for on each call and so follows a
// change of system colours.
COLORREF CBitmapMenu::MaskColour() const
{
    return m_bitmapBackgroundSet ? m_bitmapBackground : GetSysColor(COLOR_BTNFACE);
}

// A negative bitmapId asks for no picture. If the bitmap cannot be loaded, the record is still
// returned, with no list and both numbers at -1, so the item is added without a picture.
std::unique_ptr<CBitmapMenuData> CBitmapMenu::MakeRecord(const QString& text, std::uint32_t command,
                                                         int bitmapId) const
{
    auto record = std::make_unique<CBitmapMenuData>();
    record->text = text;
    if (bitmapId >= 0)
    {
        record->imageIndex = FindToolbarImageIndex(bitmapId, command);
        record->bitmapId = bitmapId;
        record->images = std::make_unique<CImageList>(m_imageWidth, m_imageHeight);
        if (!LoadBitmapIntoList(*record->images, bitmapId))
        {
            record->images.reset();
            record->imageIndex = record->bitmapId = -1;
        }
    }
    return record;
}

// The record gets a list of its own holding one picture, hence index 0; when no copy could be
// made, both numbers are -1.
void CBitmapMenu::SetPicture(CBitmapMenuData& record, const CImageList* list, int index) const
{
    record.images = CopyListImage(list, index);
    record.bitmapId = record.images ? 0 : -1;
    record.imageIndex = record.images ? 0 : -1;
}

// Every append and insert ends here, which keeps actions, records and sub-menu entries together. A
// position outside 0 to count appends. It fails only for a popup whose handle is unknown or is
// this menu's own, and then before anything has changed.
bool CBitmapMenu::AddItem(int position, const QString& text, std::uint32_t flags, std::uint32_t command,
                          std::unique_ptr<CBitmapMenuData> record)
{
    const int count = GetMenuItemCount();
    if (position < 0 || position > count)
        position = count;
    QAction* action = nullptr;
    if (flags & MF_SEPARATOR)
    {
        action = new QAction(m_menu.get());
        action->setSeparator(true);
    }
    else if (flags & MF_POPUP)
    {
        CBitmapMenu* sub = FromHandle(command);
        if (!sub || sub == this)
            return false;
        PopupRegister().push_back(command);
        // The item position is cut to the size of the sub-menu list: position 5 with two sub-menus
        // so far gives slot 2.
        const int at = std::clamp(position, 0, int(m_subMenus.size()));
        m_subMenus.insert(m_subMenus.begin() + at, {command, sub, sub->m_ownedByParent});
        action = sub->m_menu->menuAction();
        action->setText(text);
    }
    else
    {
        action = new QAction(text, m_menu.get());
        action->setData(command);
    }
    // When position equals the count, ActionAt gives null, and insertAction then appends.
    m_menu->insertAction(ActionAt(position), action);
    record->flags = flags;
    record->command = command;
    // The limit matters when the QMenu holds more actions than there are records; inserting past
    // the end would be invalid.
    m_records.insert(m_records.begin() + std::min(position, RecordCount()), std::move(record));
    ApplyRecord(position);
    return true;
}

// Carries the record's flags over to the action; separators have no such state.
void CBitmapMenu::ApplyRecord(int position)
{
    QAction* action = ActionAt(position);
    const CBitmapMenuData* record = Record(position);
    if (!action || !record || action->isSeparator())
        return;
    action->setEnabled(!(record->flags & (MF_GRAYED | MF_DISABLED)));
    // Checkable is set first because a check only shows on a checkable action. An item without
    // MF_CHECKED becomes uncheckable.
    action->setCheckable(record->flags & MF_CHECKED);
    action->setChecked(record->flags & MF_CHECKED);
}

bool CBitmapMenu::AppendItem(const QString& text, std::uint32_t flags, std::uint32_t command, int bitmapId)
{
    // Command 0 always makes a separator, and of the caller's flags only MF_BYPOSITION survives:
    // MF_CHECKED with command 0 still gives a plain separator.
    const std::uint32_t itemFlags = command == 0 ? MF_SEPARATOR | MF_OWNERDRAW | (flags & MF_BYPOSITION)
                                                 : flags | MF_OWNERDRAW;
    const bool done = AddItem(-1, text, itemFlags, command, MakeRecord(text, command, bitmapId));
    if (done && m_menuBar)
        RestoreMenuBarTexts();
    return done;
}

bool CBitmapMenu::AppendItemWithImage(const QString& text, std::uint32_t flags, std::uint32_t command,
                                      const CImageList* list, int index)
{
    auto record = std::make_unique<CBitmapMenuData>();
    record->text = text;
    SetPicture(*record, list, index);
    const std::uint32_t itemFlags = command == 0 ? MF_SEPARATOR | MF_OWNERDRAW | (flags & MF_BYPOSITION)
                                                 : flags | MF_OWNERDRAW;
    return AddItem(-1, text, itemFlags, command, std::move(record));
}

// Cuts the top left corner to the image size instead of scaling, so a 32 by 32 bitmap in a menu
// with 16 by 16 images shows only its first quarter.
CImageList CBitmapMenu::OnePicture(const QImage& bitmap) const
{
    CImageList one(m_imageWidth, m_imageHeight);
    one.Add(QPixmap::fromImage(MaskedPicture(bitmap.copy(0, 0, m_imageWidth, m_imageHeight), MaskColour())));
    return one;
}

bool CBitmapMenu::AppendItemWithBitmap(const QString& text, std::uint32_t flags, std::uint32_t command,
                                       const QImage& bitmap)
{
    // The list may be local because the record keeps its own copy of the picture.
    const CImageList one = OnePicture(bitmap);
    return AppendItemWithImage(text, flags, command, &one, 0);
}

bool CBitmapMenu::InsertItemWithBitmap(int position, const QString& text, std::uint32_t flags,
                                       std::uint32_t command, const QImage& bitmap)
{
    const CImageList one = OnePicture(bitmap);
    return InsertItemWithImage(position, text, flags, command, &one, 0);
}

bool CBitmapMenu::ModifyItemWithBitmap(const QString* text, std::uint32_t command, const QImage& bitmap)
{
    const CImageList one = OnePicture(bitmap);
    return ModifyItemWithImage(text, command, &one, 0);
}

// The popup's handle takes the place of the command. The result belongs to this menu once
// attached; if attaching fails nothing has taken it over, so it is deleted here.
CBitmapMenu* CBitmapMenu::AppendPopup(const QString& text)
{
    CBitmapMenu* sub = NewSubMenu();
    if (!AppendItem(text, MF_POPUP, sub->m_handle, -1))
    {
        delete sub;
        return nullptr;
    }
    return sub;
}

// With MF_BYPOSITION, position is a place in this menu. Without it, position is a command, and the
// new item goes in front of that command's first occurrence, which may lie in a sub-menu.
bool CBitmapMenu::InsertItem(int position, const QString& text, std::uint32_t flags, std::uint32_t command,
                             int bitmapId)
{
    CBitmapMenu* target = this;
    if (!(flags & MF_BYPOSITION))
    {
        // Overwrites position with the place inside target, so from here on both must be used
        // together.
        target = FindCommand(std::uint32_t(position), position);
        if (!target)
            return false;
    }
    if ((flags & MF_POPUP) && position < 0)
        return false; // a popup needs a place among the sub-menus
    // The place is known by now, so MF_BYPOSITION is set however the caller addressed the item.
    const std::uint32_t itemFlags = command == 0 ? MF_SEPARATOR | MF_BYPOSITION | MF_OWNERDRAW
                                                 : flags | MF_BYPOSITION | MF_OWNERDRAW;
    // The target makes the record, so its own image size applies rather than this menu's.
    const bool done = target->AddItem(position, text, itemFlags, command, target->MakeRecord(text, command, bitmapId));
    if (done && target->m_menuBar)
        target->RestoreMenuBarTexts();
    return done;
}

bool CBitmapMenu::InsertItemWithImage(int position, const QString& text, std::uint32_t flags,
                                      std::uint32_t command, const CImageList* list, int index)
{
    CBitmapMenu* target = this;
    if (!(flags & MF_BYPOSITION))
    {
        // As in InsertItem, a command is turned into a menu and a place within it.
        target = FindCommand(std::uint32_t(position), position);
        if (!target)
            return false;
    }
    if ((flags & MF_POPUP) && position < 0)
        return false;
    auto record = std::make_unique<CBitmapMenuData>();
    record->text = text;
    SetPicture(*record, list, index);
    const std::uint32_t itemFlags = command == 0 ? MF_SEPARATOR | MF_BYPOSITION | MF_OWNERDRAW
                                                 : flags | MF_BYPOSITION | MF_OWNERDRAW;
    return target->AddItem(position, text, itemFlags, command, std::move(record));
}

// Walks the tree depth first and notes each match as menu and position. A popup is tested by its
// own handle before its contents are searched, so matches come out in display order.
void CBitmapMenu::CollectCommand(std::uint32_t command, std::vector<std::pair<CBitmapMenu*, int>>& out)
{
    for (int i = 0; i < GetMenuItemCount(); ++i)
    {
        if (ItemCommand(i) == command)
            out.emplace_back(this, i);
        if (CBitmapMenu* sub = GetSubMenu(i))
            sub->CollectCommand(command, out);
    }
}

// Picks the first match in CollectCommand's order; with none it returns null and sets position to
// -1.
CBitmapMenu* CBitmapMenu::FindCommand(std::uint32_t command, int& position)
{
    std::vector<std::pair<CBitmapMenu*, int>> found;
    CollectCommand(command, found);
    if (found.empty())
    {
        position = -1;
        return nullptr;
    }
    position = found.front().second;
    return found.front().first;
}

// Changes each occurrence of the command in the whole tree. A null text keeps the old one, and the
// callback sets the picture before the flags are applied to the action. The result tells whether
// the command was found.
bool CBitmapMenu::ModifyOccurrences(const QString* text, std::uint32_t command,
                                    const std::function<void(CBitmapMenu&, CBitmapMenuData&)>& picture)
{
    std::vector<std::pair<CBitmapMenu*, int>> found;
    CollectCommand(command, found);
    for (auto& [menu, position] : found)
    {
        CBitmapMenuData* record = menu->Record(position);
        if (!record)
            continue;
        if (text)
            record->text = *text;
        picture(*menu, *record);
        record->flags = (record->flags & ~MF_BYPOSITION) | MF_OWNERDRAW;
        record->command = command;
        menu->ApplyRecord(position);
    }
    return !found.empty();
}

// Each occurrence gets a newly made list, since a record owns its pictures. After a failed load
// the remaining occurrences keep the pictures they have.
bool CBitmapMenu::ModifyItem(const QString* text, std::uint32_t command, int bitmapId)
{
    bool failed = false;
    return ModifyOccurrences(text, command, [&](CBitmapMenu&, CBitmapMenuData& record) {
        if (failed)
            return;
        auto made = MakeRecord(QString(), command, bitmapId);
        failed = bitmapId >= 0 && !made->images;
        record.images = std::move(made->images);
        record.imageIndex = made->imageIndex;
        record.bitmapId = made->bitmapId;
    });
}

bool CBitmapMenu::ModifyItemWithImage(const QString* text, std::uint32_t command, const CImageList* list, int index)
{
    return ModifyOccurrences(text, command, [&](CBitmapMenu& holder, CBitmapMenuData& record) {
        SetPicture(record, list, index);
        // Gives the menu holding the item, and the sub-menus below it, this menu's image size.
        holder.SetImageSize(m_imageWidth, m_imageHeight);
    });
}

// An invalid size, such as a default QSize, stands for the menu's image size.
bool CBitmapMenu::ModifyItemWithSwatch(const QString* text, std::uint32_t command, COLORREF fill, COLORREF frame,
                                       int hatch, QSize swatch)
{
    return ModifyItemWithBitmap(
        text, command, MakeSwatchBitmap(fill, frame, hatch, swatch.isValid() ? swatch : QSize(m_imageWidth, m_imageHeight)));
}

// Changes only the first match, depth first, testing a popup's own text before its contents.
// Record index i also serves as item position for GetSubMenu, so records and items must be in
// step.
bool CBitmapMenu::ModifyItemByText(const QString* newText, const QString& oldText, int bitmapId)
{
    for (int i = 0; i < RecordCount(); ++i)
    {
        CBitmapMenuData& record = *m_records[std::size_t(i)];
        if (record.text && *record.text == oldText)
        {
            if (newText)
                record.text = *newText;
            auto made = MakeRecord(QString(), record.command, bitmapId);
            record.images = std::move(made->images);
            record.imageIndex = made->imageIndex;
            record.bitmapId = made->bitmapId;
            return true;
        }
        if (CBitmapMenu* sub = GetSubMenu(i); sub && sub->ModifyItemByText(newText, oldText, bitmapId))
            return true;
    }
    return false;
}

// Removes one item with its record. A popup's contents are removed as well, even when the sub-menu
// is not owned and therefore lives on.
void CBitmapMenu::RemoveByPosition(int position, bool deleting)
{
    QAction* action = ActionAt(position);
    if (!action)
        return;
    CBitmapMenu* sub = GetSubMenu(position);
    if (sub)
    {
        Unregister(sub->m_handle);
        const auto it = std::find_if(m_subMenus.begin(), m_subMenus.end(),
                                     [&](const SubMenu& s) { return s.handle == sub->m_handle; });
        // Read before the erase, which invalidates the iterator.
        const bool owned = it != m_subMenus.end() && it->owned;
        if (it != m_subMenus.end())
            m_subMenus.erase(it);
        // Runs backwards so that the positions still to come do not shift.
        for (int i = sub->GetMenuItemCount() - 1; i >= 0; --i)
            sub->RemoveByPosition(i, deleting);
        m_menu->removeAction(action);
        if (owned)
            delete sub;
    }
    else
    {
        m_menu->removeAction(action);
        if (action->parent() == m_menu.get())
            delete action;
    }
    // The record of the item goes with it, so records and items stay in
    // step whatever the item's kind or text.
    if (position < RecordCount())
        m_records.erase(m_records.begin() + position);
}

// Without MF_BYPOSITION the item is a command, looked up through all sub-menus, and only its first
// occurrence goes.
bool CBitmapMenu::RemoveOrDelete(std::uint32_t item, std::uint32_t flags, bool deleting)
{
    int position = int(item);
    CBitmapMenu* holder = this;
    if (!(flags & MF_BYPOSITION))
        holder = FindCommand(item, position);
    if (!holder || !holder->ActionAt(position))
        return false;
    holder->RemoveByPosition(position, deleting);
    return true;
}

bool CBitmapMenu::RemoveMenu(std::uint32_t item, std::uint32_t flags)
{
    return RemoveOrDelete(item, flags, false);
}

bool CBitmapMenu::DeleteMenu(std::uint32_t item, std::uint32_t flags)
{
    return RemoveOrDelete(item, flags, true);
}

// Returns the position the item had, or -1 if the text is not found. Neighbours are taken by
// position, and an item at position 0 loses none.
int CBitmapMenu::PopupByText(const QString& text, int separatorKind, bool deleting)
{
    const int p = GetItemPositionByText(text);
    if (p == -1)
        return p;
    RemoveByPosition(p, deleting);
    const int extra = separatorKind == 1 || separatorKind == 2 ? 1 : separatorKind == 3 ? 2 : 0;
    // Kind 3 at p = 4: item 4 goes, then item 3, and the old item 5 has by then moved down to 3
    // and goes next. Kinds 1 and 2 stop after the item in front.
    for (int k = 0; k < extra && p - 1 >= 0; ++k)
        RemoveByPosition(p - 1, deleting);
    return p;
}

int CBitmapMenu::RemovePopupByText(const QString& text, int separatorKind)
{
    return PopupByText(text, separatorKind, false);
}

int CBitmapMenu::DeletePopupByText(const QString& text, int separatorKind)
{
    return PopupByText(text, separatorKind, true);
}

// Leaves text untouched when it returns false.
bool CBitmapMenu::GetItemText(std::uint32_t item, QString& text, std::uint32_t flags) const
{
    int position = int(item);
    const CBitmapMenu* holder = this;
    if (!(flags & MF_BYPOSITION))
        holder = const_cast<CBitmapMenu*>(this)->FindCommand(item, position);
    const CBitmapMenuData* record = holder ? holder->Record(position) : nullptr;
    if (!record)
        return false;
    text = record->Text();
    return true;
}

bool CBitmapMenu::SetItemText(std::uint32_t item, const QString& text, std::uint32_t flags)
{
    int position = int(item);
    CBitmapMenu* holder = this;
    if (!(flags & MF_BYPOSITION))
        holder = FindCommand(item, position);
    CBitmapMenuData* record = holder ? holder->Record(position) : nullptr;
    if (!record)
        return false;
    record->text = text;
    return true;
}

// Searches this level only and compares the whole text, including any & sign. A menu that holds
// nothing but popups, or nothing at all, gives -1 without looking.
int CBitmapMenu::GetItemPositionByText(const QString& text) const
{
    bool plainItem = false;
    for (int i = 0; i < GetMenuItemCount() && !plainItem; ++i)
        plainItem = !GetSubMenu(i);
    if (!plainItem)
        return -1;
    for (int i = 0; i < RecordCount(); ++i)
        if (m_records[std::size_t(i)]->text && *m_records[std::size_t(i)]->text == text)
            return i;
    return -1;
}

// This menu's own records come first, by their stored command; only then is the tree searched
// through its actions. The record stays owned by its menu.
CBitmapMenuData* CBitmapMenu::FindItemData(std::uint32_t command)
{
    for (auto& record : m_records)
        if (record->command == command)
            return record.get();
    int position = -1;
    CBitmapMenu* holder = FindCommand(command, position);
    return holder ? holder->Record(position) : nullptr;
}

CBitmapMenuData* CBitmapMenu::FindItemDataByText(const QString& text)
{
    for (int i = 0; i < RecordCount(); ++i)
    {
        if (m_records[std::size_t(i)]->text == text)
            return m_records[std::size_t(i)].get();
        if (CBitmapMenu* sub = GetSubMenu(i))
            if (CBitmapMenuData* found = sub->FindItemDataByText(text))
                return found;
    }
    return nullptr;
}

// Sets the size for pictures made later, here and in all attached sub-menus; pictures already in
// records are left as they are.
void CBitmapMenu::SetImageSize(int width, int height)
{
    m_imageWidth = width;
    m_imageHeight = height;
    for (const SubMenu& sub : m_subMenus)
        if (CBitmapMenu* menu = FromHandle(sub.handle))
            menu->SetImageSize(width, height);
}

void CBitmapMenu::SetBitmapBackground(COLORREF colour)
{
    m_bitmapBackground = colour;
    m_bitmapBackgroundSet = true;
}

// Counts the QMenu's actions, not the records; the two differ when actions were added to or taken
// from the QMenu directly.
int CBitmapMenu::GetMenuItemCount() const
{
    return int(m_menu->actions().size());
}

std::uint32_t CBitmapMenu::GetMenuState(std::uint32_t item, std::uint32_t flags) const
{
    int position = int(item);
    const CBitmapMenu* holder = this;
    if (!(flags & MF_BYPOSITION))
        holder = const_cast<CBitmapMenu*>(this)->FindCommand(item, position);
    const QAction* action = holder ? holder->ActionAt(position) : nullptr;
    if (!action)
        return kNoItem;
    std::uint32_t state = 0;
    if (action->isSeparator())
        return MF_SEPARATOR;
    if (!action->isEnabled())
        state |= MF_GRAYED;
    if (action->isChecked())
        state |= MF_CHECKED;
    // The number of sub-menu items sits above the low byte: a popup with 3 items adds 0x300.
    // Callers after the flags alone must mask it off.
    if (const CBitmapMenu* sub = holder->GetSubMenu(position))
        state |= MF_POPUP | (std::uint32_t(sub->GetMenuItemCount()) << 8);
    return state;
}

QString CBitmapMenu::GetMenuString(int position) const
{
    const QAction* action = ActionAt(position);
    return action && !action->isSeparator() ? action->text() : QString();
}

// Null for a plain item, and also for a QMenu that carries no wrapper property.
CBitmapMenu* CBitmapMenu::GetSubMenu(int position) const
{
    const QAction* action = ActionAt(position);
    if (!action || !action->menu())
        return nullptr;
    return static_cast<CBitmapMenu*>(action->menu()->property("kveBitmapMenu").value<void*>());
}

// Sets the action only. The record's flags follow when SynchronizeItems next reads the state back.
bool CBitmapMenu::EnableMenuItem(std::uint32_t item, std::uint32_t flags)
{
    int position = int(item);
    CBitmapMenu* holder = this;
    if (!(flags & MF_BYPOSITION))
        holder = FindCommand(item, position);
    QAction* action = holder ? holder->ActionAt(position) : nullptr;
    if (!action)
        return false;
    action->setEnabled(!(flags & (MF_GRAYED | MF_DISABLED)));
    return true;
}

bool CBitmapMenu::CheckMenuItem(std::uint32_t item, std::uint32_t flags)
{
    int position = int(item);
    CBitmapMenu* holder = this;
    if (!(flags & MF_BYPOSITION))
        holder = FindCommand(item, position);
    QAction* action = holder ? holder->ActionAt(position) : nullptr;
    if (!action)
        return false;
    // The item stays checkable after being unchecked, unlike in ApplyRecord.
    action->setCheckable(true);
    action->setChecked(flags & MF_CHECKED);
    return true;
}

// Blocks until the menu closes; 0 means it was dismissed or the chosen item carries no command.
std::uint32_t CBitmapMenu::TrackPopupMenu(const QPoint& point)
{
    const QAction* chosen = m_menu->exec(point);
    return chosen ? chosen->data().toUInt() : 0;
}

void CBitmapMenu::SynchronizeMenu(CBitmapMenu* menu)
{
    if (menu)
        menu->SynchronizeItems();
}

// Rebuilds the records from the actions in the QMenu, one for each item in display order. Existing
// records are reused by command, which keeps their pictures; new items get fresh ones.
void CBitmapMenu::SynchronizeItems()
{
    for (auto& record : m_records)
        record->taken = 0;
    // Moves the first free match out and leaves a null in m_records, hence the null test. Until
    // the new list is in place, nothing in the loop below may read m_records by position. Items
    // sharing a command get their records in the old order.
    const auto take = [this](auto match) -> std::unique_ptr<CBitmapMenuData> {
        for (auto& record : m_records)
            if (record && !record->taken && match(*record))
            {
                record->taken = 1;
                return std::move(record);
            }
        return nullptr;
    };
    std::vector<std::unique_ptr<CBitmapMenuData>> matched;
    for (int position = 0; position < GetMenuItemCount(); ++position)
    {
        const QAction* action = ActionAt(position);
        const std::uint32_t command = ItemCommand(position);
        const QString text = GetMenuString(position).left(1024);
        // The mask drops the sub-menu count; the popup bit is also cleared and set again below
        // from what the item really is.
        const std::uint32_t state = GetMenuState(std::uint32_t(position), MF_BYPOSITION) & 0xFF & ~MF_POPUP;
        std::unique_ptr<CBitmapMenuData> record;
        if (action->isSeparator())
        {
            record = take([](const CBitmapMenuData& r) { return r.command == 0; });
            if (!record)
            {
                record = std::make_unique<CBitmapMenuData>();
                // MF_SEPARATOR lies outside the low byte kept in state, so it has to be added
                // again.
                record->flags = state | MF_SEPARATOR | MF_OWNERDRAW | MF_BYPOSITION;
                record->text = QString();
            }
        }
        else
        {
            const bool popup = GetSubMenu(position) != nullptr;
            record = take([command](const CBitmapMenuData& r) { return r.command == command; });
            if (!record)
            {
                record = std::make_unique<CBitmapMenuData>();
                record->text = text;
            }
            else if (!text.isEmpty())
                record->text = text;
            record->command = command;
            record->flags = state | MF_OWNERDRAW | MF_BYPOSITION | (popup ? MF_POPUP : 0);
        }
        record->taken = 1;
        matched.push_back(std::move(record));
    }
    // Records whose items are gone are dropped.
    m_records = std::move(matched);
}

// Looks for & followed by the character, ignoring case: F matches "&File", and a match at index 2
// returns 0x20002. Returns 0 without MF_POPUP in flags or without a match.
std::uint32_t CBitmapMenu::FindMnemonic(QChar character, std::uint32_t flags, const CBitmapMenu* menu)
{
    if (!menu || !(flags & MF_POPUP))
        return 0;
    // Only a difference in count triggers the rebuild; equal counts are taken to be in step.
    if (menu->GetMenuItemCount() != menu->RecordCount())
        const_cast<CBitmapMenu*>(menu)->SynchronizeItems();
    const QString pattern = QStringLiteral("&") + character.toLower();
    for (int i = 0; i < menu->RecordCount(); ++i)
        if (menu->m_records[std::size_t(i)]->Text().toLower().contains(pattern))
            return 0x20000u + std::uint32_t(i);
    return 0;
}

// Looks at direct sub-menus only. Titles are cut to 1024 characters, as in SynchronizeItems, so a
// longer search text never matches.
CBitmapMenu* CBitmapMenu::FindPopupByText(const CBitmapMenu* menu, const QString& text)
{
    if (!menu)
        return nullptr;
    for (int i = 0; i < menu->GetMenuItemCount(); ++i)
        if (CBitmapMenu* sub = menu->GetSubMenu(i); sub && menu->GetMenuString(i).left(1024) == text)
            return sub;
    return nullptr;
}
