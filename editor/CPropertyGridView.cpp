#include "editor/CPropertyGridView.h"

#include "ui/GridDraw.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>

CPropertyGridView::CPropertyGridView(PropertyGridModel& model, QWidget* parent)
    : QTableWidget(model.RowCount(), 1, parent), m_model(model)
{
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < model.RowCount(); ++row)
        setVerticalHeaderItem(row, new QTableWidgetItem(AnsiToQString(model.Label(row))));
    connect(this, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item)
            {
                if (m_filling)
                    return;
                if (item->flags() & Qt::ItemIsUserCheckable)
                    EditRow(item->row(), item->checkState() == Qt::Checked ? "1" : "0");
                else
                    EditRow(item->row(), QStringToAnsi(item->text()));
            });
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { EditMask(row); });
}

void CPropertyGridView::FitHeightToRows()
{
    m_fitHeight = true;
    const int header = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->sizeHint().height();
    setMinimumHeight(verticalHeader()->length() + header + 2 * frameWidth());
}

void CPropertyGridView::Fill()
{
    m_filling = true;
    for (int row = 0; row < m_model.RowCount(); ++row)
    {
        const bool visible = m_model.RowVisible(row);
        setRowHidden(row, !visible);
        // The old widget goes later; until then it must not show.
        if (QWidget* old = cellWidget(row, 0))
            old->hide();
        removeCellWidget(row, 0);
        const GridCellView cell = m_model.Cell(row);
        auto* item = new QTableWidgetItem(AnsiToQString(cell.text));
        const Qt::Alignment horizontal = m_alignment == 1
                                             ? Qt::AlignHCenter
                                             : (m_alignment == 2 ? Qt::AlignRight : Qt::AlignLeft);
        item->setTextAlignment(horizontal | Qt::AlignVCenter);
        if (cell.readOnly)
        {
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            item->setBackground(palette().color(QPalette::ToolTipBase));
        }
        if (cell.check >= 0)
        {
            item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
            item->setCheckState(cell.check ? Qt::Checked : Qt::Unchecked);
        }
        // A stored id that its list no longer offers shows in red.
        const bool unknown = cell.text == "[unknown]";
        if (unknown)
            item->setForeground(QColor(255, 0, 0));
        setItem(row, 0, item);
        // A hidden row's widget would still be drawn over its neighbour.
        if (!visible)
            continue;
        if (m_model.MaskKind(row) >= 0)
        {
            auto* holder = new QWidget(this);
            auto* line = new QHBoxLayout(holder);
            line->setContentsMargins(4, 0, 0, 0);
            line->addWidget(new QLabel(AnsiToQString(cell.text), holder), 1);
            auto* dots = new QToolButton(holder);
            dots->setText(QStringLiteral("..."));
            connect(dots, &QToolButton::clicked, this, [this, row] { EditMask(row); });
            line->addWidget(dots);
            setCellWidget(row, 0, holder);
        }
        else if (!cell.choices.empty())
        {
            auto* combo = new QComboBox(this);
            for (const std::string& choice : cell.choices)
                combo->addItem(AnsiToQString(choice));
            combo->setCurrentIndex(combo->findText(AnsiToQString(cell.text)));
            combo->setPlaceholderText(AnsiToQString(cell.text)); // a value no entry offers
            if (unknown)
            {
                QPalette red = combo->palette();
                red.setColor(QPalette::PlaceholderText, QColor(255, 0, 0));
                red.setColor(QPalette::ButtonText, QColor(255, 0, 0));
                red.setColor(QPalette::Text, QColor(255, 0, 0));
                combo->setPalette(red);
            }
            connect(combo, &QComboBox::textActivated, this,
                    [this, row](const QString& text)
                    { EditRow(row, QStringToAnsi(text)); });
            setCellWidget(row, 0, combo);
        }
    }
    m_filling = false;
    // Rows shown or hidden move the remaining widgets at once.
    updateGeometries();
    doItemsLayout();
    if (m_fitHeight)
        FitHeightToRows();
}

void CPropertyGridView::ShowTips(bool shown)
{
    for (int row = 0; row < m_model.RowCount(); ++row)
        if (QTableWidgetItem* label = verticalHeaderItem(row))
            label->setToolTip(shown ? AnsiToQString(m_model.Tip(row)) : QString());
}

void CPropertyGridView::EditRow(int row, const std::string& text)
{
    if (!m_model.ReadBack(row, text))
        return;
    Fill();
    emit Changed();
}

void CPropertyGridView::EditMask(int row)
{
    const int kind = m_model.MaskKind(row);
    if (kind < 0 || !m_maskEditor)
        return;
    std::string text = m_model.Cell(row).text;
    if (m_maskEditor(kind, text))
        EditRow(row, text);
}
