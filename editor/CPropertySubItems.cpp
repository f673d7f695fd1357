/*
 * Edits a group whose parent items hold sub-items, using grids for the parents, the available
 * items, the sub-items and two sets of properties. Updates run as a chain: FillParents selects a
 * parent, UpdateParentStates sets its buttons and calls FillSubItems, and that ends in
 * UpdateSubStates, which renews the property panels, the availability colours and the title. A
 * handler enters the chain at the point its change affects. m_selectParent and m_selectSub carry
 * the items to select through the fills, and data rows stand one below their model index because
 * grid row 0 is the header.
 */
#include "editor/CPropertySubItems.h"

#include "editor/EditorGrids.h"
#include "editor/EditorSettings.h"
#include "editor/IEditorPageHost.h"
#include "editor/ItemsPageModel.h"
#include "editor/ItemPropertyView.h"
#include "layout/CRynexXml.h"
#include "layout/ItemCatalogue.h"
#include "ui/BtnDataBase.h"
#include "ui/GridCellBase.h"
#include "ui/GridCtrl.h"
#include "ui/GridSetup.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace
{

// Turns each byte into one character, so only Latin-1 text comes out as written.
QString Latin1(const std::string& text)
{
    return QString::fromLatin1(text.c_str());
}

} // namespace

CPropertySubItems::CPropertySubItems(IEditorPageHost& host, int groupStart, CRynexItem* select, QWidget* parent)
    : CItemPageBase(host, parent), m_model(host.Document(), groupStart),
      m_buttons(std::make_unique<CBtnDataBase>())
{
    m_parentBox = new QGroupBox(Latin1(GetItemName(groupStart) + " Parent Items"), this);
    m_subBox = new QGroupBox(this);
    m_parents = new CGridCtrl(0, 2, 1, 1, m_parentBox);
    MakeAvailableGrid(m_subBox);
    m_subItems = new CGridCtrl(0, 2, 1, 1, m_subBox);
    // Both panels have to exist before MakeListButtons, which places a button in the sub-item
    // panel's box.
    m_parentPanel = MakePropertyPanel();
    m_subPanel = MakePropertyPanel();
    m_parents->setObjectName(QStringLiteral("ParentsGrid"));
    m_subItems->setObjectName(QStringLiteral("SubItemsGrid"));
    m_parentPanel.grid->setObjectName(QStringLiteral("ParentPropertiesGrid"));
    m_subPanel.grid->setObjectName(QStringLiteral("SubPropertiesGrid"));
    m_addParent = new QPushButton(QStringLiteral("A&dd"), m_parentBox);
    m_removeParent = new QPushButton(QStringLiteral("R&emove"), m_parentBox);
    m_parentUp = new QPushButton(QStringLiteral("U&p"), m_parentBox);
    m_parentDown = new QPushButton(QStringLiteral("Do&wn"), m_parentBox);
    // The callbacks are matched by position: select, add, remove, up, down and layout.
    m_list = MakeListButtons(m_subBox, m_subPanel.box, QStringLiteral("D&own"),
                             {[this] { OnSelect(); }, [this] { OnNew(); }, [this] { OnRemoveSubItems(); },
                              [this] { OnSubUp(); }, [this] { OnSubDown(); }, [this] { OnLayout(); }});

    auto* parentLayout = new QVBoxLayout(m_parentBox);
    parentLayout->addWidget(m_parents, 1);
    parentLayout->addLayout(ButtonRow({m_addParent, m_removeParent, m_parentUp, m_parentDown}));
    auto* subLayout = new QVBoxLayout(m_subBox);
    subLayout->addWidget(m_available, 1);
    subLayout->addWidget(m_subItems, 1);
    subLayout->addLayout(ButtonRow({m_list.select, m_list.add, m_list.remove, m_list.up, m_list.down}));
    (new QVBoxLayout(m_parentPanel.box))->addWidget(m_parentPanel.grid);
    auto* subProperties = new QVBoxLayout(m_subPanel.box);
    subProperties->addWidget(m_subPanel.grid, 1);
    subProperties->addWidget(m_list.layout, 0, Qt::AlignRight);
    auto* all = new QGridLayout(this);
    all->addWidget(m_parentBox, 0, 0);
    all->addWidget(m_subBox, 0, 1);
    all->addWidget(m_parentPanel.box, 1, 0);
    all->addWidget(m_subPanel.box, 1, 1);
    all->setRowStretch(0, 1);
    all->setRowStretch(1, 1);

    connect(m_addParent, &QPushButton::clicked, this, &CPropertySubItems::OnAddParent);
    connect(m_removeParent, &QPushButton::clicked, this, &CPropertySubItems::OnRemoveParents);
    connect(m_parentUp, &QPushButton::clicked, this, &CPropertySubItems::OnParentUp);
    connect(m_parentDown, &QPushButton::clicked, this, &CPropertySubItems::OnParentDown);
    FitColumnsOfGrids({m_parents, m_available, m_subItems, m_parentPanel.grid, m_subPanel.grid});
    m_parents->SetNotifyHandler([this](const GridNotification& note) { return OnParentsNotify(note); });
    m_subItems->SetNotifyHandler([this](const GridNotification& note) { return OnSubItemsNotify(note); });
    m_available->SetNotifyHandler([this](const GridNotification& note) { return OnAvailableNotify(note); });
    // The item is looked up on each notification and not captured, because the selection and the
    // list of parents change during the life of the page.
    m_parentPanel.grid->SetNotifyHandler([this](const GridNotification& note) {
        const int parent = SelectedParent();
        CRynexItem* item = parent >= 0 ? m_model.Parents()[static_cast<std::size_t>(parent)] : nullptr;
        return OnPropertiesNotify(m_parentPanel, item, note);
    });
    m_subPanel.grid->SetNotifyHandler([this](const GridNotification& note) {
        return OnPropertiesNotify(m_subPanel, SelectedSubItem(), note);
    });

    // An item with a parent index is a sub-item, so its parent is selected first and the item
    // itself within that parent's list. Otherwise the item is taken as a parent, and null leaves
    // the choice to the row argument.
    if (select && select->parentIndex >= 0)
    {
        m_selectParent = m_host.Document().layout->GetItem(select->parentIndex);
        m_selectSub = select;
    }
    else
        m_selectParent = select;
    // The order matters: UpdateParentStates reads the selection made by FillParents, and at the
    // end of its chain it colours the rows that FillAvailable has created.
    FillParents(0);
    FillAvailable();
    UpdateParentStates();
}

// Defined here, where CBtnDataBase is complete, as the unique_ptr member requires.
CPropertySubItems::~CPropertySubItems() = default;

// Returns a zero-based model index. The header, no single selection and a row beyond the current
// parents all give -1, so callers need only test the sign before indexing.
int CPropertySubItems::SelectedParent() const
{
    const int row = GetSingleSelectedRow(*m_parents) - 1;
    return row >= 0 && row < static_cast<int>(m_model.Parents().size()) ? row : -1;
}

// The list is fetched anew on each call, and the bounds check gives null if it is shorter than the
// selected row.
CRynexItem* CPropertySubItems::SelectedSubItem() const
{
    const auto subs = m_model.SubItems(SelectedParent());
    const int row = GetSingleSelectedRow(*m_subItems) - 1;
    return row >= 0 && row < static_cast<int>(subs.size()) ? subs[static_cast<std::size_t>(row)] : nullptr;
}

// Selects the given model row, or none if it is negative. It does not touch the sub-items; callers
// that may change the selected parent run UpdateParentStates afterwards.
void CPropertySubItems::FillParents(int row)
{
    FillingGuard filling(m_filling);
    // Must come before the reference to the parents is taken, so that the loop runs over the
    // current list.
    m_model.Refresh();
    const auto& parents = m_model.Parents();
    const int count = static_cast<int>(parents.size());
    StartNumberedList(*m_parents, count, false);
    for (int i = 0; i < count; ++i)
    {
        SetGridCellKind(*m_parents, nullptr, i + 1, 1, GCK_READONLY_TEXT, m_model.ParentText(i), DT_LEFT, 0, -1,
                        nullptr, nullptr, false);
        ColourItemCell(*m_parents, *parents[static_cast<std::size_t>(i)], i + 1, 1);
        // A match replaces the requested row and is then forgotten, so later fills follow their
        // argument again.
        if (parents[static_cast<std::size_t>(i)] == m_selectParent)
        {
            row = i;
            m_selectParent = nullptr;
        }
    }
    FinishGrid(*m_parents);
    m_parents->SetModified(false);
    // Limits the row to the list: with 3 parents, row 4 becomes min(4, 2) + 1, grid row 3. An
    // empty list selects nothing.
    if (row >= 0 && count > 0)
        SelectGridRow(*m_parents, std::min(row, count - 1) + 1);
}

// The fill comes first because the states are derived from the selection it makes.
void CPropertySubItems::ParentsChanged(int row)
{
    FillParents(row);
    UpdateParentStates();
    m_host.UpdateItemCounts(m_model.GroupStart());
}

// Called from the constructor only. After that the rows stay, and ApplyAvailability changes just
// their colours and tips.
void CPropertySubItems::FillAvailable()
{
    FillAvailableGrid(m_model.AvailableIds(), [this](int row) { return m_model.AvailableText(row); },
                      true, DT_LEFT, false);
}

// Availability is judged against the selected parent, so this runs again whenever the parent or
// its sub-items change, by way of UpdateSubStates.
void CPropertySubItems::ApplyAvailability()
{
    const int parent = SelectedParent();
    for (int row = 0; row < static_cast<int>(m_model.AvailableIds().size()); ++row)
    {
        const auto availability = m_model.GetAvailability(parent, row);
        COLORREF fore, back;
        // GetItemColours takes an item and the catalogue row has only an id, so a temporary item
        // is made from it.
        const CRynexItem probe(m_model.AvailableIds()[static_cast<std::size_t>(row)]);
        GetItemColours(m_host.Document().settings, probe, fore, back);
        // Grey for an unavailable row takes the place of the item's own colour.
        m_available->SetItemFgColour(row + 1, 0, availability.grey ? RGB(128, 128, 128) : fore);
        if (CGridCellBase* cell = m_available->GetCell(row + 1, 0))
        {
            // With tooltips off the text is emptied as well, so no earlier tip stays in the cell.
            cell->SetTipText(Tooltips() ? availability.tooltip : std::string());
            cell->SetShowTip(Tooltips() && !availability.tooltip.empty());
        }
    }
}

// Also refills the sub-items, since they belong to the selected parent.
void CPropertySubItems::UpdateParentStates()
{
    const bool editable = !m_model.IsLocked();
    const int single = SelectedParent();
    const int count = static_cast<int>(m_model.Parents().size());
    m_addParent->setEnabled(editable);
    m_removeParent->setEnabled(editable && !GetSelectedRows(*m_parents).empty());
    // With 3 parents and index 2 selected, up is enabled because 2 >= 1, and down is not because 2
    // > 1. An index of -1 disables both.
    m_parentUp->setEnabled(editable && single >= 1 && single <= count - 1);
    m_parentDown->setEnabled(editable && single >= 0 && single <= count - 2);
    // Only the sub-item to select is selected here.
    FillSubItems(-1);
}

// Takes the index of the sub-item to select, or -1 for none. m_selectSub overrides it while that
// item is in the list.
void CPropertySubItems::FillSubItems(int row)
{
    FillingGuard filling(m_filling);
    const int parent = SelectedParent();
    std::string caption = GetItemName(m_model.GroupStart());
    // The number shown counts from one, so parent index 0 gives the caption's 1.
    if (parent >= 0)
        caption += " " + std::to_string(parent + 1);
    m_subBox->setTitle(Latin1(caption + " Sub Items"));
    const auto subs = m_model.SubItems(parent);
    const int count = static_cast<int>(subs.size());
    StartNumberedList(*m_subItems, count, true);
    for (int i = 0; i < count; ++i)
    {
        const CRynexItem& sub = *subs[static_cast<std::size_t>(i)];
        SetChoiceCell(*m_subItems, m_buttons.get(), i + 1, 1, GCK_COMBO, m_model.SubItemText(sub),
                      &m_model.SubItemChoices(), DT_LEFT);
        // The lock is written into the cells during the fill, so a change of the lock shows in
        // them only after another fill.
        m_subItems->SetReadOnly(m_model.IsLocked(), i + 1, 1);
        ColourItemCell(*m_subItems, sub, i + 1, 1);
        // Unlike m_selectParent this is not cleared on a match, so it keeps overriding the row in
        // later fills until a handler such as MoveSub resets it.
        if (&sub == m_selectSub)
            row = i;
    }
    FinishGrid(*m_subItems);
    m_subItems->SetModified(false);
    if (row >= 0 && count > 0)
    {
        SelectGridRow(*m_subItems, std::min(row, count - 1) + 1);
    }
    // Runs for an empty list too, since the buttons and panels must then drop what they showed for
    // the previous parent.
    UpdateSubStates();
}

// The end of the update chain, also called directly when only the selection has changed. It
// changes no rows in either list.
void CPropertySubItems::UpdateSubStates()
{
    const bool editable = !m_model.IsLocked();
    const int parent = SelectedParent();
    const int single = GetSingleSelectedRow(*m_subItems) - 1;
    const int count = static_cast<int>(m_model.SubItems(parent).size());
    // The flags are matched by position to select, add, remove, up and down. Add needs a parent,
    // while select does not, because OnSelect copes with the model choosing another parent row.
    EnableListButtons(m_list, {editable && !GetSelectedRows(*m_available).empty(), editable && parent >= 0,
                               editable && !GetSelectedRows(*m_subItems).empty(),
                               editable && single >= 1 && single <= count - 1,
                               editable && single >= 0 && single <= count - 2});
    CRynexItem* parentItem = parent >= 0 ? m_model.Parents()[static_cast<std::size_t>(parent)] : nullptr;
    ItemPropertyGrid parentGrid(m_host.Document(), parentItem);
    ShowProperties(m_parentPanel, parentGrid, parentGrid.Title());
    ApplyAvailability();
    CRynexItem* sub = SelectedSubItem();
    // The null test must stay first, as the type lookup reads the item's id.
    m_list.layout->setEnabled(sub && (GetItemTypeFlags(sub->itemId) & ItemFlag::SubItem));
    // A sub-item flagged as a group is replaced by null here, while the title below still comes
    // from the item itself. That is why a second property grid is made for the title.
    ItemPropertyGrid subGrid(m_host.Document(),
                             sub && !(GetItemTypeFlags(sub->itemId) & ItemFlag::Group) ? sub : nullptr);
    ShowProperties(m_subPanel, subGrid, ItemPropertyGrid(m_host.Document(), sub).Title());
    m_host.UpdateTitle();
}

void CPropertySubItems::OnAddParent()
{
    const int row = m_model.AddParent();
    // A negative row means that nothing was added, so the page is left untouched.
    if (row < 0)
        return;
    ParentsChanged(row);
}

void CPropertySubItems::OnRemoveParents()
{
    // An empty result ends the action with no change. The items are handed over so the question
    // can be asked about them.
    const std::vector<int> rows = RowsToRemove(*m_parents, m_model.Parents(), RemoveParentsQuestion);
    if (rows.empty())
        return;
    // RemoveParents returns the row to select, so the model has already changed when the refill
    // starts.
    ParentsChanged(m_model.RemoveParents(rows));
}

// The row is passed on even if it is -1; the model decides and a refusal beeps. A move leaves the
// number of items the same, so the counts are not updated as they are in ParentsChanged.
void CPropertySubItems::OnParentUp()
{
    const int row = SelectedParent();
    if (!m_model.MoveParent(row, -1))
        return m_host.Beep();
    FillParents(row - 1);
    UpdateParentStates();
}

void CPropertySubItems::OnParentDown()
{
    const int row = SelectedParent();
    if (!m_model.MoveParent(row, 1))
        return m_host.Beep();
    FillParents(row + 1);
    UpdateParentStates();
}

// Returns silently without a parent or when locked, and asks before copying. The row returned by
// the model becomes the selected parent.
void CPropertySubItems::OnCopyParent()
{
    const int row = SelectedParent();
    if (row < 0 || m_model.IsLocked())
        return;
    if (!m_host.AskYesNo(CopyParentQuestion(*m_model.Parents()[static_cast<std::size_t>(row)])))
        return;
    ParentsChanged(m_model.CopyParent(row));
}

// Adds the picked catalogue items to the selected parent. The model returns the parent row that
// received them, which may differ from the one selected, and then the parents are filled again as
// well.
void CPropertySubItems::OnSelect()
{
    const std::vector<int> ids = TakePickedIds(m_model.IsLocked());
    if (ids.empty())
        return;
    const int parent = SelectedParent();
    // Counted before adding, so it is the index just after the old sub-items: with 3 present, at 0
    // to 2, row 3 is selected afterwards.
    const int before = static_cast<int>(m_model.SubItems(parent).size());
    const int row = m_model.AddSubItems(parent, ids);
    // Otherwise the item remembered here would win over the row passed to the fill below.
    m_selectSub = nullptr;
    if (row != parent)
    {
        FillParents(row);
        UpdateParentStates();
    }
    // Needed even after UpdateParentStates, whose own fill asks for no selection. Under another
    // parent the first sub-item is selected.
    FillSubItems(parent == row ? before : 0);
    m_host.UpdateItemCounts(m_model.GroupStart());
}

void CPropertySubItems::OnNew()
{
    const int parent = SelectedParent();
    if (parent < 0)
        return m_host.Beep();
    const int before = static_cast<int>(m_model.SubItems(parent).size());
    // The new entry has the group start itself as its id; the list in its cell can then change it
    // to another one.
    m_model.AddSubItems(parent, {m_model.GroupStart()});
    FillSubItems(before);
}

void CPropertySubItems::OnAddAll()
{
    // The model is asked even without a selected parent, and a refusal beeps and skips the refill.
    if (!m_model.AddAllSubItems(SelectedParent()))
        return m_host.Beep();
    FillSubItems(0);
    m_host.UpdateItemCounts(m_model.GroupStart());
}

// Indices and items are collected from one copy of the list before the question, and rows beyond
// that list are skipped.
void CPropertySubItems::OnRemoveSubItems()
{
    const int parent = SelectedParent();
    const auto subs = m_model.SubItems(parent);
    std::vector<int> rows;
    std::vector<CRynexItem*> items;
    for (const int row : GetSelectedRows(*m_subItems))
        if (row - 1 < static_cast<int>(subs.size()))
        {
            rows.push_back(row - 1);
            items.push_back(subs[static_cast<std::size_t>(row - 1)]);
        }
    if (parent < 0 || rows.empty())
        return m_host.Beep();
    if (!m_host.AskYesNo(RemoveItemsQuestion(items)))
        return;
    m_selectSub = nullptr;
    m_model.RemoveSubItems(parent, rows);
    // Selects what moved into the first gap: removing 1 and 3 of five leaves three, with row 1 now
    // holding the former row 2. If the end was removed, the fill falls back to the last row. The
    // list of rows is not empty here, so the minimum exists.
    FillSubItems(*std::min_element(rows.begin(), rows.end()));
    m_host.UpdateItemCounts(m_model.GroupStart());
}

// The step is -1 for up and 1 for down, and it moves the selection along with the sub-item: row 2
// with step -1 is selected again at row 1.
void CPropertySubItems::MoveSub(int step)
{
    const int row = GetSingleSelectedRow(*m_subItems) - 1;
    if (!m_model.MoveSubItem(SelectedParent(), row, step))
        return m_host.Beep();
    // Cleared only after a successful move, so that the new row and not the remembered item
    // decides the selection.
    m_selectSub = nullptr;
    FillSubItems(row + step);
}

void CPropertySubItems::OnSubUp()
{
    MoveSub(-1);
}

void CPropertySubItems::OnSubDown()
{
    MoveSub(1);
}

void CPropertySubItems::OnLayout()
{
    ShowItemLayout(SelectedSubItem());
}

void CPropertySubItems::OnUnlock()
{
    m_model.Unlock();
    m_host.UpdateTitle();
    FillSubItems(0);
}

std::intptr_t CPropertySubItems::OnParentsNotify(const GridNotification& note)
{
    const auto update = [this] { UpdateParentStates(); };
    // The same update serves both callbacks, since the cells of this list are read-only and leave
    // no edit to write back.
    return AnswerListNote(note, update, update, [this] {
        ShowListMenu(m_model.IsLocked(), [this] { OnUnlock(); }, SelectedParent() >= 0, QStringLiteral("Copy Item"),
                     [this] { OnCopyParent(); });
    });
}

std::intptr_t CPropertySubItems::OnSubItemsNotify(const GridNotification& note)
{
    const auto edited = [this] {
        const int parent = SelectedParent();
        // The parent is read once, so all changed rows are applied to the same parent's sub-items.
        ApplyItemChoices(*m_subItems, m_model.SubItemChoices(), [this, parent](int index, std::int32_t id) {
            return m_model.ChangeSubItemId(parent, index, id);
        });
        UpdateSubStates();
    };
    const auto menu = [this] {
        const int parent = SelectedParent();
        // Adding all items is offered only for a selected parent that has no sub-items yet; the
        // sign is tested before the list is requested.
        ShowListMenu(m_model.IsLocked(), [this] { OnUnlock(); }, parent >= 0 && m_model.SubItems(parent).empty(),
                     QStringLiteral("Add all items..."), [this] { OnAddAll(); });
    };
    // A click is the user's own choice, so the remembered sub-item is dropped and a later fill
    // cannot jump back to it.
    const auto click = [this] {
        m_selectSub = nullptr;
        UpdateSubStates();
    };
    return AnswerListNote(note, [this] { UpdateSubStates(); }, edited, menu, click);
}

std::intptr_t CPropertySubItems::OnAvailableNotify(const GridNotification& note)
{
    return AnswerAvailableNote(note, m_model.IsLocked(), [this] { UpdateSubStates(); }, [this](int row) {
        // The row arrives as a grid row and is used without conversion. It is made the selected
        // range first because OnSelect works from the grid's selection.
        m_available->SetSelectedRange(row, 0, row, 0);
        OnSelect();
    });
}

std::intptr_t CPropertySubItems::OnPropertiesNotify(PropertyPanel& panel, CRynexItem* item,
                                                    const GridNotification& note)
{
    // Without an item the panel has nothing to edit, so the note is not passed on.
    if (!item)
        return 0;
    const PropertyNote answer = TakePropertyNote(panel, item, note);
    if (answer.kind == PropertyNote::Button && answer.changed)
        m_host.UpdateTitle();
    // Only an edit goes on to the refill; a button needs at most the new title.
    if (answer.kind != PropertyNote::Edit)
        return 0;
    const int parent = SelectedParent();
    // The parent's index is passed in to keep it selected, because the fill starts the list anew.
    FillParents(parent);
    // The panel is recognised by its address, so callers must pass the member itself and not a
    // copy. The texts are rewritten in place, which leaves the sub-item grid's rows and selection
    // as they are.
    if (&panel == &m_subPanel && answer.reload)
        for (int row = 1; row < m_subItems->GetRowCount(); ++row)
            m_subItems->SetItemText(row, 1, m_model.SubItemText(*m_model.SubItems(parent)[static_cast<std::size_t>(row - 1)]));
    ApplyAvailability();
    m_host.UpdateTitle();
    return 0;
}

