/*
 * Forwards the record-list calls to the Qt widget passed at construction, which is held by
 * reference and must outlive the adapter. Text goes through one byte-to-QString conversion, and
 * the caller's number travels with the row as a 64-bit value. New rows go to the end, so the add
 * methods return the new count minus one, which is the row's index as long as the widget does not
 * sort.
 */
#include "ui/RecordListWidgets.h"

#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QTreeWidget>

namespace
{

// Maps a byte to the code point of the same value, so byte 0xE9 becomes U+00E9; the explicit
// length keeps embedded zero bytes.
QString FromAnsi(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void ComboBoxList::ResetContent() { m_combo.clear(); }
void ComboBoxList::SetRedraw(bool on) { m_combo.setUpdatesEnabled(on); }
int ComboBoxList::AddString(const std::string& text, std::intptr_t data)
{
    m_combo.addItem(FromAnsi(text), QVariant::fromValue<qlonglong>(data));
    return m_combo.count() - 1;
}
void ComboBoxList::SetCurSel(int index) { m_combo.setCurrentIndex(index); }
int ComboBoxList::GetCount() const { return m_combo.count(); }
void ComboBoxList::EnableWindow(bool enable) { m_combo.setEnabled(enable); }

void ListWidgetList::ResetContent() { m_list.clear(); }
void ListWidgetList::SetRedraw(bool on) { m_list.setUpdatesEnabled(on); }
int ListWidgetList::AddString(const std::string& text, std::intptr_t data)
{
    // Constructing the item with the list as parent appends it and hands its ownership to the
    // list.
    auto* item = new QListWidgetItem(FromAnsi(text), &m_list);
    item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(data));
    return m_list.count() - 1;
}
void ListWidgetList::SetCurSel(int index) { m_list.setCurrentRow(index); }
int ListWidgetList::GetCount() const { return m_list.count(); }
void ListWidgetList::EnableWindow(bool enable) { m_list.setEnabled(enable); }

void TreeWidgetListCtrl::SetFullRowSelect()
{
    m_tree.setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree.setRootIsDecorated(false);
}
// Cuts the tree down to `column` columns: DeleteColumn(3) on five columns leaves 0 to 2, and a
// repeated DeleteColumn(0) finds nothing more to remove.
void TreeWidgetListCtrl::DeleteColumn(int column)
{
    if (column < m_tree.columnCount())
        m_tree.setColumnCount(column); // the columns from there on go
}
int TreeWidgetListCtrl::ClientWidth() const { return m_tree.viewport()->width(); }
void TreeWidgetListCtrl::InsertColumn(int column, const std::string& caption, int width)
{
    // The column must exist before its header and width are set; an index already present is
    // relabelled, not shifted right.
    if (m_tree.columnCount() <= column)
        m_tree.setColumnCount(column + 1);
    QTreeWidgetItem* header = m_tree.headerItem();
    header->setText(column, FromAnsi(caption));
    header->setTextAlignment(column, Qt::AlignLeft | Qt::AlignVCenter);
    m_tree.setColumnWidth(column, width);
}
void TreeWidgetListCtrl::DeleteAllItems() { m_tree.clear(); }
int TreeWidgetListCtrl::InsertItem(const std::string& text, std::intptr_t data)
{
    auto* item = new QTreeWidgetItem(&m_tree, QStringList{FromAnsi(text)});
    item->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(data));
    return m_tree.topLevelItemCount() - 1;
}
void TreeWidgetListCtrl::SetItemText(int item, int column, const std::string& text)
{
    // A row number out of range yields null and is ignored.
    if (QTreeWidgetItem* row = m_tree.topLevelItem(item))
        row->setText(column, FromAnsi(text));
}
int TreeWidgetListCtrl::GetItemCount() const { return m_tree.topLevelItemCount(); }
void TreeWidgetListCtrl::EnableWindow(bool enable) { m_tree.setEnabled(enable); }
