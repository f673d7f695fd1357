/*
 * Shows the sheet's event mask as a checkable list and writes each toggle straight back to the
 * mask. A click travels from itemChanged to SetRowChecked, and FillChecks then redraws the boxes
 * from the mask. The m_filling flag separates those redraws from the user's clicks.
 */
#include "editor/CPropEvent.h"

#include "editor/CSheetFormatSpecifier.h"
#include "editor/EventMaskRows.h"
#include "ui/DialogControlHelpers.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

CPropEvent::CPropEvent(CSheetFormatSpecifier& sheet)
    : CFormatPage(sheet), m_list(new QListWidget(this))
{
    SetDlgItemId(m_list, 1023);
    auto* layout = new QVBoxLayout(this);
    auto* triggers = new QGroupBox(QStringLiteral("Event based Triggers"), this);
    SetDlgItemId(triggers, 1024);
    (new QVBoxLayout(triggers))->addWidget(m_list);
    layout->addWidget(triggers, 1);
    auto* explanation = new QGroupBox(QStringLiteral("Explanation"), this);
    auto* text = new QPlainTextEdit(QStringLiteral("The output will be triggered once, whenever "
                                                   "each of the above enabled events do occur"),
                                    explanation);
    text->setReadOnly(true);
    text->setMaximumHeight(60);
    SetDlgItemId(text, 1009);
    (new QVBoxLayout(explanation))->addWidget(text);
    layout->addWidget(explanation);
    connect(m_list, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item)
            {
                if (!m_filling)
                    SetRowChecked(m_list->row(item), item->checkState() == Qt::Checked);
            });
}

void CPropEvent::InitDialog()
{
    // Must be set before the rows are added: setFlags on an item already in the list raises
    // itemChanged, and the still unchecked row would be taken as a request to clear its event.
    // FillChecks resets the flag.
    m_filling = true;
    for (const EventRow& row : kEventRows)
    {
        auto* item = new QListWidgetItem(QString::fromLatin1(row.text), m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    }
    FillChecks();
    // The sheet opens showing every event's text whole (with its check box).
    FitViewToColumns(m_list, 900);
}

void CPropEvent::FillChecks()
{
    m_filling = true;
    for (int row = 0; row < m_list->count(); ++row)
        m_list->item(row)->setCheckState(IsEventRowSet(Sheet().eventMask, row) ? Qt::Checked
                                                                               : Qt::Unchecked);
    m_filling = false;
}

// An unchanged mask ends the call early. Otherwise the mask is stored first, because FillChecks
// reads every row's state from it.
void CPropEvent::SetRowChecked(int row, bool checked)
{
    const std::int32_t mask = SetEventRow(Sheet().eventMask, row, checked);
    if (mask == Sheet().eventMask)
        return;
    Sheet().eventMask = mask;
    FillChecks();
}
