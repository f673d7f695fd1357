/*
 * Holds the groups and items of a navigation bar and changes its open group, selection and display
 * flags, reporting openings and selections through a callback. Groups are addressed by their index
 * in m_groups, and ValidGroup turns an index into a pointer or null. SelectItem goes through
 * OpenGroup first, so the owner hears SBN_GROUPOPENED before SBN_ITEMSELECTED. Saved state is
 * keyed by a group's data number instead of its index. Groups therefore have to be added and given
 * their data before RestoreState, which fills in existing groups and creates none.
 */
#include "ui/CShortcutBarCtrl.h"

#include "ui/SysColours.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTimer>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace
{

constexpr const char* kVersionName = "SC:Version";
constexpr const char* kGroupDataName = "SC:Group Data";
constexpr std::uint32_t kStateVersion = 2;

// Data 7 and "Flag" give "SC:Group 7 Flag"; groups with equal data share one entry, and the one
// saved last wins.
std::string GroupValueName(int data, const char* what)
{
    return "SC:Group " + std::to_string(data) + " " + what;
}

} // namespace

CShortcutBarCtrl::CShortcutBarCtrl(QWidget* parent) : QWidget(parent), m_scrollTimer(new QTimer(this))
{
    LoadColours();
    m_headerHeight = GetMenuHeight();
    // Without tracking, move events come only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    // Qt then leaves the background unerased, so painting has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // (in the dialog's Tab chain: its items are reached by the keyboard too)
    setFocusPolicy(Qt::StrongFocus);
    m_scrollTimer->setInterval(kScrollTimerMs);
    connect(m_scrollTimer, &QTimer::timeout, this, &CShortcutBarCtrl::ScrollTimerTick);
}

CShortcutBarCtrl::~CShortcutBarCtrl() = default;

bool CShortcutBarCtrl::Create(QWidget* parent, const QRect& rect, int controlId)
{
    setParent(parent);
    setGeometry(rect);
    m_controlId = controlId;
    show();
    return true;
}

void CShortcutBarCtrl::LoadColours()
{
    m_background = GetSysColor(COLOR_BTNFACE);
    m_text = GetSysColor(COLOR_BTNTEXT);
    m_headerFace = GetSysColor(COLOR_BTNFACE);
    m_light = GetSysColor(COLOR_3DLIGHT);
    m_highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    m_shadow = GetSysColor(COLOR_BTNSHADOW);
    m_darkShadow = GetSysColor(COLOR_3DDKSHADOW);
}

void CShortcutBarCtrl::Notify(int message, std::initializer_list<std::int32_t> values)
{
    // The span refers to the caller's temporary list, so a notifier must copy values it wants to
    // keep after returning.
    if (m_notifier)
        m_notifier(message, std::span<const std::int32_t>(values.begin(), values.size()));
}

const CBarGroup* CShortcutBarCtrl::ValidGroup(int group) const
{
    return group >= 0 && group < GetGroupCount() ? &m_groups[std::size_t(group)] : nullptr;
}

const CBarGroup& CShortcutBarCtrl::OpenGroupRef() const
{
    // With no groups the default index 0 is outside as well, so an empty bar throws.
    if (!ValidGroup(m_openGroup))
        throw std::out_of_range("shortcut bar: the open group is outside the groups");
    return m_groups[std::size_t(m_openGroup)];
}

int CShortcutBarCtrl::ResolveGroup(int group) const
{
    // Too large an index falls back like a negative one; in an empty bar the result is still
    // invalid, which is why GetItemCount checks it again.
    return group < 0 || group >= GetGroupCount() ? m_openGroup : group;
}

int CShortcutBarCtrl::AddGroup(const QString& name, CImageList* smallImages, CImageList* largeImages,
                               std::uint32_t flags)
{
    CBarGroup group;
    group.owner = this;
    group.name = name;
    group.smallImages = smallImages;
    group.largeImages = largeImages;
    // Without large images the small icon flag is forced on, whatever the caller passed.
    group.flags = largeImages ? flags : flags | BGF_SMALLICONS;
    m_groups.push_back(std::move(group));
    return GetGroupCount() - 1;
}

void CShortcutBarCtrl::RemoveAllGroups()
{
    // m_openGroup keeps its index, and ValidGroup rejects it until enough groups exist again.
    m_groups.clear();
}

CBarGroup* CShortcutBarCtrl::GetGroup(int group)
{
    // The pointer refers into the vector: AddGroup may move the groups and RemoveAllGroups
    // destroys them, so don't keep it across either.
    return group >= 0 && group < GetGroupCount() ? &m_groups[std::size_t(group)] : nullptr;
}

int CShortcutBarCtrl::FindGroupByName(const QString& name) const
{
    for (int g = 0; g < GetGroupCount(); ++g)
        if (m_groups[std::size_t(g)].name == name)
            return g;
    return -1;
}

int CShortcutBarCtrl::FindGroupByData(int data) const
{
    // With duplicate data the lowest index wins, which also decides the group RestoreState opens.
    for (int g = 0; g < GetGroupCount(); ++g)
        if (m_groups[std::size_t(g)].data == data)
            return g;
    return -1;
}

void CShortcutBarCtrl::SetGroupData(int group, int data)
{
    if (CBarGroup* g = GetGroup(group))
        g->data = data;
}

int CShortcutBarCtrl::GetGroupData(int group) const
{
    const CBarGroup* g = ValidGroup(group);
    // 0 also stands for a missing group, so it can't be told from stored data of 0.
    return g ? g->data : 0;
}

int CShortcutBarCtrl::GetItemCount(int group) const
{
    const CBarGroup* g = ValidGroup(ResolveGroup(group));
    return g ? int(g->items.size()) : 0;
}

int CShortcutBarCtrl::FindItemByData(int group, int data) const
{
    // A negative index means no group here, unlike in GetItemCount, where it means the open one.
    if (const CBarGroup* g = ValidGroup(group))
        for (int i = 0; i < int(g->items.size()); ++i)
            if (g->items[std::size_t(i)].data == data)
                return i;
    return -1;
}

int CShortcutBarCtrl::FindItemByParam(int group, int param) const
{
    if (const CBarGroup* g = ValidGroup(group))
        for (int i = 0; i < int(g->items.size()); ++i)
            if (g->items[std::size_t(i)].param == param)
                return i;
    return -1;
}

void CShortcutBarCtrl::SetItemData(int group, int item, int data)
{
    if (CBarGroup* g = GetGroup(group); g && g->IsItemValid(item))
        g->items[std::size_t(item)].data = data;
}

int CShortcutBarCtrl::GetItemData(int group, int item) const
{
    const CBarGroup* g = ValidGroup(group);
    return g && g->IsItemValid(item) ? g->items[std::size_t(item)].data : 0;
}

void CShortcutBarCtrl::SetItemParam(int group, int item, int param)
{
    if (CBarGroup* g = GetGroup(group); g && g->IsItemValid(item))
        g->items[std::size_t(item)].param = param;
}

int CShortcutBarCtrl::GetItemParam(int group, int item) const
{
    const CBarGroup* g = ValidGroup(group);
    return g && g->IsItemValid(item) ? g->items[std::size_t(item)].param : 0;
}

void CShortcutBarCtrl::SetSmallIcons(bool on, int group)
{
    // An index outside the groups means all of them: with three groups, 1 changes only the second,
    // while -1 or 5 changes all three.
    for (int g = 0; g < GetGroupCount(); ++g)
        if (g == group || !ValidGroup(group))
        {
            std::uint32_t& flags = m_groups[std::size_t(g)].flags;
            flags = on ? flags | BGF_SMALLICONS : flags & ~BGF_SMALLICONS;
        }
    update();
}

bool CShortcutBarCtrl::HasSmallIcons(int group) const
{
    // Only a negative index means the open group; one too large finds no group and so answers
    // true.
    const CBarGroup* g = ValidGroup(group < 0 ? m_openGroup : group);
    return !g || (g->flags & BGF_SMALLICONS);
}

void CShortcutBarCtrl::ShowBackground(bool on, int group)
{
    for (int g = 0; g < GetGroupCount(); ++g)
        if (g == group || !ValidGroup(group))
        {
            std::uint32_t& flags = m_groups[std::size_t(g)].flags;
            flags = on ? flags | BGF_BACKGROUND : flags & ~BGF_BACKGROUND;
        }
    update();
}

bool CShortcutBarCtrl::IsBackgroundShown(int group) const
{
    const CBarGroup* g = ValidGroup(group < 0 ? m_openGroup : group);
    return !g || (g->flags & BGF_BACKGROUND);
}

void CShortcutBarCtrl::OpenGroup(int group)
{
    if (!ValidGroup(group))
        return;
    m_openGroup = group;
    // Also reset when the group was open already, so SelectItem scrolls back to the first item
    // each time.
    m_firstVisible = 0;
    if (QWidget* hosted = m_groups[std::size_t(group)].hostedWindow)
    {
        // Hidden while it is moved, so it appears at its final place.
        hosted->hide();
        hosted->setGeometry(GetItemAreaRect());
        hosted->show();
    }
    Notify(SBN_GROUPOPENED, {group});
    update();
}

void CShortcutBarCtrl::SelectItem(int group, int item)
{
    if (m_groups.empty())
        return;
    // Clamped instead of refused as in OpenGroup: with three groups, 7 opens group 2.
    group = std::clamp(group, 0, GetGroupCount() - 1);
    OpenGroup(group);
    CBarGroup& g = m_groups[std::size_t(group)];
    if (item == -1)
        item = g.selectedItem;
    if (g.IsItemValid(item))
    {
        // A group with neither flag is opened, but its selection stays and SBN_ITEMSELECTED is not
        // sent.
        if (!(g.flags & (BGF_SELECTABLE | BGF_SELECTIONFRAME)))
            return;
        g.selectedItem = item;
        Notify(SBN_ITEMSELECTED, {group, item});
        return;
    }
    // An invalid item falls back to 0 and is reported whatever the flags, even for an empty group,
    // so the owner can't take it for granted that item 0 exists.
    g.selectedItem = 0;
    Notify(SBN_ITEMSELECTED, {group, 0});
}

int CShortcutBarCtrl::GetSelectedItem() const
{
    const CBarGroup* g = ValidGroup(m_openGroup);
    return g ? g->selectedItem : -1;
}

int CShortcutBarCtrl::GetRightClickedItem() const
{
    const CBarGroup* g = ValidGroup(m_openGroup);
    return g ? g->rightClickedItem : -1;
}

QWidget* CShortcutBarCtrl::GetGroupWindow(int group) const
{
    // An empty bar gives null before the range check, so even index 0 does not throw there.
    if (m_groups.empty())
        return nullptr;
    const int index = group < 0 ? m_openGroup : group;
    if (!ValidGroup(index))
        throw std::out_of_range("shortcut bar: no group " + std::to_string(index));
    return m_groups[std::size_t(index)].hostedWindow;
}

bool CShortcutBarCtrl::IsItemIndexValid(int item) const
{
    const CBarGroup* g = ValidGroup(m_openGroup);
    return g && g->IsItemValid(item);
}

void CShortcutBarCtrl::GetVisibleRange(int group, int& first, int& last) const
{
    const CBarGroup* g = ValidGroup(group);
    // For an unknown group first and last stay as the caller set them, so initialise them
    // beforehand.
    if (!g)
        return;
    first = m_firstVisible;
    last = LastVisibleItem(*g, GetItemAreaRect());
}

void CShortcutBarCtrl::SaveState(Kve::ISettingsProvider* settings) const
{
    if (!settings)
        return;
    settings->WriteDword(kVersionName, kStateVersion);
    if (const CBarGroup* open = ValidGroup(m_openGroup))
    {
        // Stored by data and not by index, so the group is found again after the order changes.
        const std::int32_t data = open->data;
        settings->WriteBinary(kGroupDataName, &data, sizeof data);
    }
    for (const CBarGroup& g : m_groups)
    {
        const std::uint32_t flags = g.flags;
        settings->WriteBinary(GroupValueName(g.data, "Flag"), &flags, sizeof flags);
        // A selection of -1 is written as 4294967295, and the signed cast in RestoreState turns it
        // back.
        settings->WriteDword(GroupValueName(g.data, "Item"), static_cast<std::uint32_t>(g.selectedItem));
    }
}

bool CShortcutBarCtrl::RestoreState(Kve::ISettingsProvider* settings)
{
    if (!settings)
        return false;
    std::uint32_t version = 0;
    if (!settings->ReadDword(kVersionName, version) || version != kStateVersion)
    {
        // A state of another layout: everything under the key goes, so the
        // next save starts clean.
        settings->DeleteKeyTree(settings->GetKeyPath());
        return false;
    }
    m_openGroup = -1;
    std::int32_t openData = 0;
    if (settings->ReadBinary(kGroupDataName, &openData, sizeof openData))
        m_openGroup = FindGroupByData(openData);
    // No stored group, or data that no group carries, leads to group 0. The index is set directly,
    // without OpenGroup's notification or its placing of the hosted window.
    if (m_openGroup < 0)
        m_openGroup = 0;
    for (CBarGroup& g : m_groups)
    {
        std::uint32_t flags = 0, item = 0;
        // Both values must be read before either is applied, so a group with only one of them
        // keeps its present state.
        if (settings->ReadBinary(GroupValueName(g.data, "Flag"), &flags, sizeof flags) &&
            settings->ReadDword(GroupValueName(g.data, "Item"), item))
        {
            g.flags = flags;
            // Taken as stored; a later SelectItem with item -1 tests it and selects 0 if
            // IsItemValid refuses it.
            g.selectedItem = static_cast<std::int32_t>(item);
        }
    }
    return true;
}

void CShortcutBarCtrl::PlaceHostedWindows()
{
    const QRect area = GetItemAreaRect();
    for (CBarGroup& g : m_groups)
        if (g.hostedWindow)
            g.hostedWindow->setGeometry(area);
}

void CShortcutBarCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The button rectangles belong to the old size, so neither button counts as shown any more.
    m_scrollUpShown = m_scrollDownShown = false;
    PlaceHostedWindows();
}

void CShortcutBarCtrl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
    {
        // The colours are copies, so a palette change has to load them again before the repaint.
        LoadColours();
        update();
    }
    QWidget::changeEvent(event);
}
