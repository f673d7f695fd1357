#pragma once
// The editor's right-hand pane: hosts the one page that belongs to the
// entry picked in the shortcut bar (general, final layout, items,
// sub-items or blank page).

#include "ui/CPropertyCtrl.h"

class CRynexItem;
class IEditorPageHost;

class CGenericProperty : public CPropertyCtrl
{
    Q_OBJECT
public:
    CGenericProperty(IEditorPageHost& host, QWidget* parent);

    /// Shows the page of a group and entry (-1: the group itself) for the
    /// item (may be null). Nothing happens for the current page unless
    /// forced; a group outside the table leaves the pane empty.
    void ShowPage(int group, int entry, bool force, CRynexItem* item);
    int CurrentGroup() const { return m_group; }
    int CurrentEntry() const { return m_entry; }

    /// The page that the table gives a group and entry: 'g' general, 'l'
    /// final layout, 'i' items, 's' sub-items, 'b' blank, 0 none; for the
    /// item pages `groupStart` is the category's first id.
    static char PageOf(int group, int entry, int& groupStart);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    IEditorPageHost& m_host;
    int m_group = -1;
    int m_entry = -1;
};
