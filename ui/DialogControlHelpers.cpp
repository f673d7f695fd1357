/*
 * Fills, searches, sizes and sorts the standard controls of Qt dialogs. Combo and list boxes share
 * one fill routine, which stores each entry's value in Qt::UserRole, where the searches by value
 * read it back. Dialog items carry their identifier as a dynamic property, so a control must be
 * marked before the helpers that take an identifier can reach it. Texts are read as UTF-8, except
 * where strings are sorted with their values: those are converted from ANSI and back.
 */
#include "ui/DialogControlHelpers.h"

#include "core/AnsiText.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace
{

constexpr const char* kIdProperty = "kveDlgItemId";
constexpr const char* kSortedProperty = "kveSorted";

// The process-wide remembered mask; 0 until a masked field is seen.
bool g_rememberedMask = false;

QString ToQt(const std::string& text)
{
    return QString::fromStdString(text);
}

// Returns the row used, since a sorted combo box may not append. Passing over equal texts keeps
// them in order of arrival: with "Blue" and "Red" present, "Green" goes to 1 and "red" to 2. This
// relies on the entries already being in order.
int ComboInsert(QComboBox* combo, const QString& text)
{
    int at = combo->count();
    if (combo->property(kSortedProperty).toBool())
    {
        at = 0;
        while (at < combo->count() && combo->itemText(at).compare(text, Qt::CaseInsensitive) <= 0)
            ++at;
    }
    combo->insertItem(at, text);
    return at;
}

int ListInsert(QListWidget* list, const QString& text)
{
    auto* item = new QListWidgetItem(text);
    list->addItem(item); // a sorting list places it in text order
    return list->row(item);
}

// The insert and find steps are passed in, so one routine serves both control types and both ways
// of choosing the selection.
template <typename Control, typename Insert, typename Finder>
void Fill(Control* control, const std::vector<std::string>& texts, const std::int32_t* values, bool disableWhenSingle,
          Insert insert, Finder find)
{
    control->clear();
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        // The value goes to the row the insertion reports, not to row i. In a sorted control,
        // "Red" with 1 and then "Blue" with 2 puts Blue at row 0, and 2 must be stored there.
        const int at = insert(control, ToQt(texts[i]));
        if (values)
            control->model()->setData(control->model()->index(at, 0), values[i], Qt::UserRole);
    }
    // The search waits until all entries are in, because a sorted insertion can still shift rows
    // found earlier.
    const int found = find();
    if (control->model()->rowCount() > 0)
    {
        // The two classes name their setter differently; the compile-time test keeps the call that
        // does not exist for a type from being compiled.
        if constexpr (std::is_same_v<Control, QComboBox>)
            control->setCurrentIndex(found < 0 ? 0 : found);
        else
            control->setCurrentRow(found < 0 ? 0 : found);
    }
    // An empty control is left as it was. Nothing here enables a control again, so one disabled by
    // an earlier fill stays so until its owner enables it.
    if (disableWhenSingle && control->model()->rowCount() == 1)
        control->setEnabled(false);
}

// Runs through to the end so that the last match wins: looking for "a" in "A", "b", "a" gives 2. A
// null `select` gives -1, which Fill turns into row 0.
int LastTextMatch(int count, const std::function<QString(int)>& text, const char* select)
{
    if (!select)
        return -1;
    int found = -1;
    for (int i = 0; i < count; ++i)
        if (text(i).compare(QString::fromUtf8(select), Qt::CaseInsensitive) == 0)
            found = i;
    return found;
}

QTreeWidgetItem* FindIn(QTreeWidgetItem* item, std::int32_t value)
{
    // Without the validity test an item that carries no value would match 0, because an empty
    // QVariant converts to 0.
    if (item->data(0, Qt::UserRole).isValid() && item->data(0, Qt::UserRole).toInt() == value)
        return item;
    for (int i = 0; i < item->childCount(); ++i)
        if (QTreeWidgetItem* found = FindIn(item->child(i), value))
            return found;
    return nullptr;
}

} // namespace

void SetDlgItemId(QWidget* control, int id)
{
    control->setProperty(kIdProperty, id);
}

// The layout makes `content` a child of the group box, which then owns it. The identifier belongs
// to the box, so showing or enabling that item affects the content as well.
QGroupBox* MakeItemGroup(const QString& title, int id, QWidget* content, QWidget* parent)
{
    auto* group = new QGroupBox(title, parent);
    SetDlgItemId(group, id);
    (new QVBoxLayout(group))->addWidget(content);
    return group;
}

QWidget* GetDlgItem(QWidget* parent, int id)
{
    if (!parent)
        return nullptr;
    // The search covers all descendants, so items inside group boxes are found too; with a
    // repeated identifier the first one met is returned. The validity test keeps unmarked widgets
    // from answering to 0.
    for (QWidget* child : parent->findChildren<QWidget*>())
        if (child->property(kIdProperty).isValid() && child->property(kIdProperty).toInt() == id)
            return child;
    return nullptr;
}

void SetComboSorted(QComboBox* combo, bool sorted)
{
    // Sets the flag for later insertions and does not move entries already present, so call it
    // before filling.
    combo->setProperty(kSortedProperty, sorted);
}

int FindComboItemByData(const QComboBox* combo, std::int32_t value)
{
    // Entries filled without values hold no data and are skipped, even when looking for 0.
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i).isValid() && combo->itemData(i).toInt() == value)
            return i;
    return -1;
}

int FindComboItemByText(const QComboBox* combo, const std::string& text)
{
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) == ToQt(text))
            return i;
    return -1;
}

int FindListBoxItemByData(const QListWidget* list, std::int32_t value)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).isValid() && list->item(i)->data(Qt::UserRole).toInt() == value)
            return i;
    return -1;
}

int FindListCtrlItemByData(const QTreeWidget* list, std::int32_t value)
{
    // Children of the top-level items are not searched; FindTreeItemByData goes down into them.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
    {
        const QVariant data = list->topLevelItem(i)->data(0, Qt::UserRole);
        if (data.isValid() && data.toInt() == value)
            return i;
    }
    return -1;
}

QTreeWidgetItem* FindTreeItemByData(const QTreeWidget* tree, std::int32_t value)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* found = FindIn(tree->topLevelItem(i), value))
            return found;
    return nullptr;
}

void FillComboBox(QComboBox* combo, const std::vector<std::string>& texts, const std::int32_t* values,
                  bool disableWhenSingle, std::int32_t select)
{
    // A `select` of -1 means that no entry is asked for: row 0 is chosen even if some entry
    // carries -1.
    Fill(combo, texts, values, disableWhenSingle, &ComboInsert,
         [&] { return select == -1 ? -1 : FindComboItemByData(combo, select); });
}

void FillComboBoxSelectText(QComboBox* combo, const std::vector<std::string>& texts, const std::int32_t* values,
                            bool disableWhenSingle, const char* select)
{
    Fill(combo, texts, values, disableWhenSingle, &ComboInsert, [&] {
        return LastTextMatch(std::min<int>(combo->count(), static_cast<int>(texts.size())),
                             [&](int i) { return combo->itemText(i); }, select);
    });
}

void FillListBox(QListWidget* list, const std::vector<std::string>& texts, const std::int32_t* values,
                 bool disableWhenSingle, std::int32_t select)
{
    Fill(list, texts, values, disableWhenSingle, &ListInsert,
         [&] { return select == -1 ? -1 : FindListBoxItemByData(list, select); });
}

void FillListBoxSelectText(QListWidget* list, const std::vector<std::string>& texts, const std::int32_t* values,
                           bool disableWhenSingle, const char* select)
{
    Fill(list, texts, values, disableWhenSingle, &ListInsert, [&] {
        return LastTextMatch(std::min<int>(list->count(), static_cast<int>(texts.size())),
                             [&](int i) { return list->item(i)->text(); }, select);
    });
}

void SelectEditText(QLineEdit* edit)
{
    if (!edit)
        return;
    edit->setFocus();
    edit->selectAll();
}

void SetFieldText(QLineEdit* edit, const QString& text)
{
    if (!edit)
        return;
    edit->setText(text);
    edit->setCursorPosition(0);
}

void FitFieldToText(QLineEdit* edit, int most)
{
    if (!edit)
        return;
    // (the frame and the text's margins: what a field's own size hint adds)
    const int frame = edit->sizeHint().width() - edit->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 17;
    // A text 120 pixels wide in a field with a frame of 10 wants 130.
    const int wanted = edit->fontMetrics().horizontalAdvance(edit->text()) + std::max(frame, 8);
    // An earlier minimum is kept if larger, but `most` has the last word: wanting 130 with a
    // minimum of 100 gives 130 under a limit of 300, and 120 under a limit of 120.
    edit->setMinimumWidth(std::min(std::max(wanted, edit->minimumWidth()), most));
}

void FitViewToColumns(QAbstractItemView* view, int most)
{
    if (!view || !view->model())
        return;
    int columns = 0;
    // Null for lists and trees, whose columns are then measured by their size hints alone. A table
    // column takes the largest of its hint, its present width and its visible header: 60, 80 and
    // 70 give 80.
    const auto* table = qobject_cast<QTableView*>(view);
    for (int column = 0; column < view->model()->columnCount(); ++column)
    {
        int width = view->sizeHintForColumn(column);
        // (a table's columns as its owner sized them, cell widgets included)
        if (table)
            width = std::max(width, table->columnWidth(column));
        if (table && !table->horizontalHeader()->isHidden())
            width = std::max(width, table->horizontalHeader()->sectionSizeHint(column));
        columns += width;
    }
    if (table && !table->verticalHeader()->isHidden())
        columns += table->verticalHeader()->sizeHint().width();
    // (the frame, and room for a vertical scroll bar should the rows grow)
    const int wanted = columns + 2 * view->frameWidth() +
                       view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    view->setMinimumWidth(std::min(std::max(wanted, view->minimumWidth()), most));
}

void SelectDlgItemText(int id, QWidget* parent)
{
    // A missing item, or one that is not a line edit, becomes null here, and SelectEditText
    // ignores null.
    SelectEditText(qobject_cast<QLineEdit*>(GetDlgItem(parent, id)));
}

std::string GetComboSelText(const QComboBox* combo)
{
    // The index decides, so an editable combo box with typed text but no selected entry gives an
    // empty string.
    return combo->currentIndex() < 0 ? std::string() : combo->currentText().toStdString();
}

int GetListColumnCount(const QTreeWidget* list)
{
    return list->header()->count();
}

void AutoSizeListColumns(QTreeWidget* list, int column)
{
    QHeaderView* header = list->header();
    // Holds back repainting of the header while the columns change one after another.
    header->setUpdatesEnabled(false);
    const int first = column < 0 ? 0 : column;
    const int last = column < 0 ? header->count() - 1 : column;
    for (int c = first; c <= last; ++c)
    {
        list->resizeColumnToContents(c);
        const int contents = list->columnWidth(c);
        const int withHeader = std::max(contents, header->sectionSizeHint(c));
        list->setColumnWidth(c, std::max({contents, withHeader, 10}));
    }
    header->setUpdatesEnabled(true);
}

void SetActiveTabText(QTabWidget* sheet, const std::string& text)
{
    if (sheet && sheet->currentIndex() >= 0)
        sheet->setTabText(sheet->currentIndex(), ToQt(text));
}

// The result tells whether the item was found, not its earlier state; ShowDlgItem answers in the
// same way.
bool EnableDlgItem(QWidget* parent, int id, bool enable)
{
    QWidget* item = GetDlgItem(parent, id);
    if (!item)
        return false;
    item->setEnabled(enable);
    return true;
}

bool ShowDlgItem(QWidget* parent, int id, bool show)
{
    QWidget* item = GetDlgItem(parent, id);
    if (!item)
        return false;
    item->setVisible(show);
    return true;
}

bool SetPasswordMode(QWidget* parent, int id, bool hide)
{
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(parent, id));
    // False also when the item exists but is not a line edit.
    if (!edit)
        return false;
    if (!g_rememberedMask && edit->echoMode() != QLineEdit::Normal)
        g_rememberedMask = true;
    edit->setEchoMode(hide ? QLineEdit::Password : QLineEdit::Normal);
    edit->repaint();
    return true;
}

void SortStringsWithData(std::vector<std::string>& texts, std::vector<std::uint32_t>& values, bool keepFirst)
{
    // Besides keeping texts and values paired, this ensures that there is a first pair to step
    // over when `keepFirst` is set.
    if (texts.size() != values.size() || texts.size() <= 1)
        return;
    std::vector<std::pair<std::string, std::uint32_t>> pairs;
    for (std::size_t i = 0; i < texts.size(); ++i)
        pairs.emplace_back(Kve::AnsiToUtf8(texts[i]), values[i]);
    // Byte order puts "B" before "a", and equal texts keep their order. With `keepFirst`, "Zed",
    // "b", "a" carrying 1, 2, 3 become "Zed", "a", "b" carrying 1, 3, 2.
    std::stable_sort(pairs.begin() + (keepFirst ? 1 : 0), pairs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    texts.clear();
    values.clear();
    for (const auto& [text, value] : pairs)
    {
        texts.push_back(Kve::Utf8ToAnsi(text));
        values.push_back(value);
    }
}

void FitToParent(QWidget* window)
{
    QWidget* parent = window ? window->parentWidget() : nullptr;
    if (!parent)
        return;
    QRect area = parent->rect();
    // A page of a tab widget lives in its stack: cover the page area.
    if (auto* sheet = qobject_cast<QTabWidget*>(parent->parentWidget()))
        area = sheet->currentWidget() ? sheet->currentWidget()->rect() : area;
    // rect() starts at 0,0, which as a child's geometry is the parent's top left corner.
    window->setGeometry(area);
    window->update();
}

// Takes row numbers of top-level items as they stand in the list now. Equal texts give 0 in both
// directions, so a stable sort keeps their order when descending too.
int CompareListItems(int first, int second, const ListSortRecord& record)
{
    const QString a = record.list->topLevelItem(first)->text(record.column);
    const QString b = record.list->topLevelItem(second)->text(record.column);
    const int order = a.compare(b, record.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    const int sign = order < 0 ? -1 : order > 0 ? 1 : 0;
    return record.ascending ? sign : -sign;
}

bool SortListCtrl(QTreeWidget* list, int column, bool ascending, bool caseSensitive)
{
    if (!list || column < 0 || column >= list->columnCount())
        return false;
    const ListSortRecord record{caseSensitive, ascending, column, list};
    std::vector<int> order(static_cast<std::size_t>(list->topLevelItemCount()));
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    // Row numbers are sorted rather than items, because the comparison reads the list by row; the
    // list must not change until this is done. "c", "a", "b" ascending gives 1, 2, 0.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return CompareListItems(a, b, record) < 0; });
    std::vector<QTreeWidgetItem*> items;
    // The pointers are gathered before any item is removed, since each removal renumbers the rows
    // behind it.
    for (int index : order)
        items.push_back(list->topLevelItem(index));
    // Taking an item releases it without deleting it or its children; adding it below gives it
    // back to the list.
    while (list->topLevelItemCount() > 0)
        list->takeTopLevelItem(0);
    for (QTreeWidgetItem* item : items)
        list->addTopLevelItem(item);
    return true;
}

bool SetMessageFont(QWidget* window, QFont& font)
{
    if (!window)
        return false;
    font = QApplication::font("QMessageBox");
    window->setFont(font);
    // Set on each descendant as well, because a child with a font of its own would not follow the
    // window's.
    for (QWidget* child : window->findChildren<QWidget*>())
        child->setFont(font);
    return true;
}

void DDX_CBItemData(bool saving, QComboBox* combo, std::int32_t& value)
{
    if (saving)
    {
        const int at = combo->currentIndex();
        // An entry without data also gives 0, so 0 alone does not tell whether something was
        // selected.
        value = at < 0 ? 0 : combo->itemData(at).toInt();
        return;
    }
    // A value that no entry carries gives -1, which clears the selection; saving from that state
    // writes 0.
    combo->setCurrentIndex(FindComboItemByData(combo, value));
}
