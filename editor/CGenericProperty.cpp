/*
 * Maps a group and entry to a page kind and swaps the pane's single content widget accordingly.
 * PageOf makes the choice without touching the pane, and ShowPage destroys the old page before
 * creating the new one. The current group and entry are remembered so that a repeated request can
 * be ignored.
 */
#include "editor/CGenericProperty.h"

#include "editor/CPropertyBlank.h"
#include "editor/CPropertyGeneral.h"
#include "editor/CPropertyItems.h"
#include "editor/CPropertyLayout.h"
#include "editor/CPropertySubItems.h"
#include "editor/ItemGroups.h"

CGenericProperty::CGenericProperty(IEditorPageHost& host, QWidget* parent) : CPropertyCtrl(parent), m_host(host)
{
    setObjectName(QStringLiteral("PropertyWindow"));
}

char CGenericProperty::PageOf(int group, int entry, int& groupStart)
{
    groupStart = -1;
    static const int groups[] = {0, 8, 13, 19, 28, 44, 47, 51};
    if (std::find(std::begin(groups), std::end(groups), group) == std::end(groups))
        return 0;
    if (group == 0)
    {
        if (entry == 1 || entry == -1)
            return 'g';
        if (entry == 2)
            return 'l';
        if (entry == 7)
        {
            groupStart = 0;
            return 'i';
        }
        return 'b';
    }
    if (group == 44)
        return 'b';
    // A group itself shows its first entry's page.
    const int page = entry == -1 ? group + 1 : entry;
    const ItemGroup* itemGroup = FindItemGroupByPage(page);
    // An entry that belongs to a different group is treated like an unknown one and gets the blank
    // page.
    if (!itemGroup || itemGroup->groupPage != group)
        return 'b';
    groupStart = itemGroup->start;
    return itemGroup->subItems ? 's' : 'i';
}

void CGenericProperty::ShowPage(int group, int entry, bool force, CRynexItem* item)
{
    // The item is not compared, so showing another item under the same group and entry needs
    // force.
    if (group == m_group && entry == m_entry && !force)
        return;
    DestroyContent();
    m_group = group;
    m_entry = entry;
    int groupStart = -1;
    QWidget* page = nullptr;
    switch (PageOf(group, entry, groupStart))
    {
    case 'g': page = new CPropertyGeneral(m_host, this); break;
    case 'l': page = new CPropertyLayout(m_host, item, this); break;
    case 'i': page = new CPropertyItems(m_host, groupStart, item, this); break;
    case 's': page = new CPropertySubItems(m_host, groupStart, item, this); break;
    case 'b': page = new CPropertyBlank(this); break;
    default: return;
    }
    SetContent(page);
    // A new page has seen no resize event of the pane, so it is laid out at once.
    RecalcLayout();
}

void CGenericProperty::resizeEvent(QResizeEvent* event)
{
    CPropertyCtrl::resizeEvent(event);
    RecalcLayout();
}
