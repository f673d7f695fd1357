#pragma once
// What the items page and the sub-items page share: the page host, the
// "filling" flag, and the pieces of their grids, menus and buttons that
// both build and answer alike.

#include "editor/EditorGrids.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CBtnDataBase;
class CGridCtrl;
class CRynexItem;
class IEditorPageHost;
class ItemPropertyGrid;
class QGroupBox;
class QHBoxLayout;
class QPushButton;
struct GridNotification;

class CItemPageBase : public QWidget
{
public:
    CItemPageBase(IEditorPageHost& host, QWidget* parent);

protected:
    /// What a properties grid's report came to: a button of a cell pressed,
    /// an edit ended, or neither (or one while a grid is filled). A change
    /// has marked the document modified already, a beep has been given.
    struct PropertyNote
    {
        enum Kind
        {
            Other,
            Button,
            Edit
        };
        Kind kind = Other;
        bool changed = false;
        bool reload = false;
    };

    /// The buttons under a page's list of items and the one to the layout
    /// page of its selected item ("New" starts hidden).
    struct ListButtons
    {
        QPushButton* select = nullptr;
        QPushButton* add = nullptr;
        QPushButton* remove = nullptr;
        QPushButton* up = nullptr;
        QPushButton* down = nullptr;
        QPushButton* layout = nullptr;
    };
    /// Makes them, all but the layout button in `listBox`, each click
    /// answered by the function of its place in the struct's order;
    /// `downText` is the down button's (the pages differ in its mnemonic).
    ListButtons MakeListButtons(QWidget* listBox, QWidget* layoutBox, const QString& downText,
                                const std::array<std::function<void()>, 6>& answers);
    /// The list's buttons but the layout button, in the struct's order.
    void EnableListButtons(const ListButtons& buttons, const std::array<bool, 5>& enabled);
    /// Each grid fits its columns to its width whenever its size changes.
    static void FitColumnsOfGrids(std::initializer_list<CGridCtrl*> grids);

    /// A properties box of the page, its grid and the grid's buttons.
    struct PropertyPanel
    {
        QGroupBox* box = nullptr;
        CGridCtrl* grid = nullptr;
        std::unique_ptr<CBtnDataBase> buttons;
    };
    PropertyPanel MakePropertyPanel();

    bool Tooltips() const;
    /// The buttons side by side, the rest of the row empty.
    static QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons);
    /// The grid of the catalogue's items ("AvailableGrid") in `box`.
    void MakeAvailableGrid(QWidget* box);
    /// The catalogue's items of the page: one read-only row each with its id
    /// as the row's data; several are picked at once. `colour` gives each
    /// the text colour of its item.
    void FillAvailableGrid(const std::vector<int>& ids, const std::function<std::string(int)>& text,
                           bool subItemHeaders, std::uint32_t alignment, bool colour);
    /// Sets up a list of `count` rows: the number column and its headers,
    /// each row's index as its data; the item column is the caller's.
    void StartNumberedList(CGridCtrl& grid, int count, bool subItemHeaders);
    /// The item's colours on one cell.
    void ColourItemCell(CGridCtrl& grid, const CRynexItem& item, int row, int column);
    /// The ids of the rows picked in the catalogue grid, whose selection is
    /// then cleared; none while the layout is locked.
    std::vector<int> TakePickedIds(bool locked);
    /// The selected rows of a list of `items` (indices into it) once the
    /// user agreed to `question` about them; none (after a beep) when none
    /// is selected, none when the user declined.
    std::vector<int> RowsToRemove(CGridCtrl& grid, const std::vector<CRynexItem*>& items,
                                  std::string (*question)(const std::vector<CRynexItem*>&));
    /// Hands each edited item cell of a list to `change` (its index and the
    /// id its text chose) and clears the edited marks; true when one changed.
    static bool ApplyItemChoices(CGridCtrl& grid, const EditorChoices& choices,
                                 const std::function<bool(int index, std::int32_t id)>& change);
    void ShowMenu(const std::vector<std::pair<QString, std::function<void()>>>& entries);
    /// The right-click menu of a list: unlocking a locked layout, else the
    /// list's own offer when it has one.
    void ShowListMenu(bool locked, const std::function<void()>& unlock, bool offer, const QString& offerText,
                      const std::function<void()>& offerAction);
    /// A list grid's report: an ended edit calls `edited`, a change of the
    /// selected row `update`, a right click `menu`, a click `click` when given.
    std::intptr_t AnswerListNote(const GridNotification& note, const std::function<void()>& update,
                                 const std::function<void()>& edited, const std::function<void()>& menu,
                                 const std::function<void()>& click = {});
    /// Shows `model` in a panel and `title` on its box.
    void ShowProperties(PropertyPanel& panel, ItemPropertyGrid& model, const std::string& title);
    /// Answers a panel's report about `item`.
    PropertyNote TakePropertyNote(PropertyPanel& panel, CRynexItem* item, const GridNotification& note);
    /// The catalogue grid's report: a click calls `update`, a double click
    /// on an item while the layout is not locked `pick` with its row.
    std::intptr_t AnswerAvailableNote(const GridNotification& note, bool locked, const std::function<void()>& update,
                                      const std::function<void(int row)>& pick);
    /// The layout page of `item`; a beep without one.
    void ShowItemLayout(CRynexItem* item);

    IEditorPageHost& m_host;
    CGridCtrl* m_available = nullptr;
    /// Set while a grid is filled: its selection reports are not answered.
    bool m_filling = false;
};
