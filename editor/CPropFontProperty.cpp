#include "editor/CPropFontProperty.h"

#include "editor/CSheetFormatSpecifier.h"
#include "layout/ChoiceLists.h"
#include "session/CProjectSettings.h"
#include "ui/CLabel.h"
#include "ui/DialogControlHelpers.h"
#include "ui/SysColours.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

constexpr std::int32_t kFontLabelBackground = 0xE6FFE6; // RGB(230,255,230)
constexpr std::int32_t kStyleLabelBackground = 0xC8FFC8; // RGB(200,255,200)

std::vector<std::string> InstalledFontNames()
{
    std::vector<std::string> names;
    for (const QString& family : QFontDatabase::families())
        names.push_back(family.toLocal8Bit().toStdString());
    return names;
}

} // namespace

CPropFontProperty::CPropFontProperty(CSheetFormatSpecifier& sheet) : CFormatPage(sheet) {}

CPropFontProperty::~CPropFontProperty() = default;

int CPropFontProperty::ColourScheme() const
{
    return Sheet().projectSettings ? Sheet().projectSettings->GetColourScheme() : 0;
}

void CPropFontProperty::InitDialog()
{
    m_model = std::make_unique<FontPropertyModel>(view, context, parentView, display ? *display : m_defaultDisplay,
                                                  InstalledFontNames());
    auto* layout = new QVBoxLayout(this);
    auto* properties = new QGroupBox(QStringLiteral("Font Properties"), this);
    SetDlgItemId(properties, 1024);
    m_grid = new QTableWidget(FontPropertyModel::RowCount, 1, properties);
    SetDlgItemId(m_grid, 1023);
    m_grid->horizontalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < FontPropertyModel::RowCount; ++row)
    {
        auto* label = new QTableWidgetItem(QString::fromLatin1(FontPropertyModel::Label(row)));
        const std::int32_t shade = row < FontPropertyModel::BoldRow ? kFontLabelBackground : kStyleLabelBackground;
        label->setBackground(ToQColor(GetColourTableEntry(FindNearestPaletteColor(shade), ColourScheme())));
        m_grid->setVerticalHeaderItem(row, label);
        m_grid->setRowHidden(row, !m_model->RowVisible(row));
    }
    (new QVBoxLayout(properties))->addWidget(m_grid);
    layout->addWidget(properties, 1);
    auto* sampleGroup = new QGroupBox(QStringLiteral("Sample"), this);
    m_sample = new CLabel(QStringLiteral("The Quick Brown Fox..."), sampleGroup, 1052);
    m_sample->setMinimumHeight(48);
    (new QVBoxLayout(sampleGroup))->addWidget(m_sample);
    layout->addWidget(sampleGroup);
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_filling)
            EditRow(item->row(), item->text().toLocal8Bit().toStdString());
    });
    Fill();
}

void CPropFontProperty::Fill()
{
    m_filling = true;
    for (int row = 0; row < FontPropertyModel::RowCount; ++row)
    {
        const GridCellView cell = m_model->Cell(row);
        m_grid->setItem(row, 0, new QTableWidgetItem(QString::fromLocal8Bit(cell.text.c_str())));
        if (cell.choices.empty())
            continue;
        auto* combo = new QComboBox(m_grid);
        for (const std::string& choice : cell.choices)
            combo->addItem(QString::fromLocal8Bit(choice.c_str()));
        combo->setCurrentIndex(combo->findText(QString::fromLocal8Bit(cell.text.c_str())));
        connect(combo, &QComboBox::textActivated, this, [this, row](const QString& text) {
            EditRow(row, text.toLocal8Bit().toStdString());
        });
        m_grid->setCellWidget(row, 0, combo);
    }
    m_filling = false;
}

void CPropFontProperty::EditRow(int row, const std::string& text)
{
    if (!m_model->ReadBack(row, text))
        return;
    Fill();
    ShowSample();
}

void CPropFontProperty::ShowSample()
{
    if (!m_model)
        return;
    const FontSample sample = m_model->Sample(ColourScheme());
    m_sample->SetFaceName(QString::fromLocal8Bit(sample.fontName.c_str()))
        .SetPointSize(sample.points)
        .SetBold(sample.bold)
        .SetItalic(sample.italic)
        .SetUnderlined(sample.underline)
        .SetStrikeThrough(sample.strikeThrough)
        .SetBackground(sample.background)
        .SetForeColor(sample.text);
}
