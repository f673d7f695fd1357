/*
 * Offers font properties in a grid and draws a sample text with the result. The grid edits through
 * the model, and each Changed signal makes ShowSample ask the model for a new sample. The
 * project's colour scheme affects both the row label shades and the sample.
 */
#include "editor/CPropFontProperty.h"

#include "editor/CPropertyGridView.h"
#include "editor/CSheetFormatSpecifier.h"
#include "layout/ChoiceLists.h"
#include "session/CProjectSettings.h"
#include "ui/CLabel.h"
#include "ui/DialogControlHelpers.h"
#include "ui/SysColours.h"

#include <QFontDatabase>
#include <QGroupBox>
#include <QVBoxLayout>

namespace
{

// Red and blue are equal in both shades, so the values read the same in RGB and BGR byte order.
constexpr std::int32_t kFontLabelBackground = 0xE6FFE6;  // RGB(230,255,230)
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

// Falls back to scheme 0 when the sheet has no project settings.
int CPropFontProperty::ColourScheme() const
{
    return Sheet().projectSettings ? Sheet().projectSettings->GetColourScheme() : 0;
}

void CPropFontProperty::InitDialog()
{
    // When no display is set, the page's own m_defaultDisplay is used instead.
    m_model = std::make_unique<FontPropertyModel>(
        view, context, parentView, display ? *display : m_defaultDisplay, InstalledFontNames());
    auto* layout = new QVBoxLayout(this);
    auto* properties = new QGroupBox(QStringLiteral("Font Properties"), this);
    SetDlgItemId(properties, 1024);
    m_grid = new CPropertyGridView(*m_model, properties);
    SetDlgItemId(m_grid, 1023);
    for (int row = 0; row < m_model->RowCount(); ++row)
    {
        // Rows before BoldRow get the lighter shade and the rest the stronger one. Each shade is
        // matched to its nearest palette entry and then looked up in the current scheme, so the
        // colour drawn can differ from the constant.
        const std::int32_t shade =
            row < FontPropertyModel::BoldRow ? kFontLabelBackground : kStyleLabelBackground;
        m_grid->verticalHeaderItem(row)->setBackground(
            ToQColor(GetColourTableEntry(FindNearestPaletteColor(shade), ColourScheme())));
    }
    (new QVBoxLayout(properties))->addWidget(m_grid);
    layout->addWidget(properties, 1);
    auto* sampleGroup = new QGroupBox(QStringLiteral("Sample"), this);
    m_sample = new CLabel(QStringLiteral("The Quick Brown Fox..."), sampleGroup, 1052);
    m_sample->setMinimumHeight(48);
    (new QVBoxLayout(sampleGroup))->addWidget(m_sample);
    layout->addWidget(sampleGroup);
    // Connected only after m_sample exists, because ShowSample checks m_model but not the label.
    // Connecting before Fill also means that a change signalled while filling reaches the sample.
    connect(m_grid, &CPropertyGridView::Changed, this, [this] { ShowSample(); });
    m_grid->Fill();
    // The sheet opens showing every property row.
    m_grid->FitHeightToRows();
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
