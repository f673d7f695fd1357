/*
 * Lets the user pick twelve colours, held as six foreground and background pairs. InitDialog()
 * creates one combo per entry of the sheet's colour array, and SelectColours() loads the array
 * into them. Apply() copies the selections back by the same index, while Reset() writes the
 * defaults straight into the array and loads it again.
 */
#include "editor/CPropGenSetColors.h"

#include "core/MessageNotifier.h"
#include "editor/EditorSettings.h"
#include "ui/CCmbColorSelector.h"
#include "ui/DialogControlHelpers.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
constexpr int kYesNo = 0x4;
} // namespace

CPropGenSetColors::CPropGenSetColors(CSheetGeneralSettings& sheet) : CGeneralSettingsPage(sheet) {}

void CPropGenSetColors::InitDialog()
{
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Grid Cell Combobox Colors"), this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Foreground:"), group), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Background:"), group), 0, 2);
    const char* rows[] = {"Text:", "Numbers:", "Time/Date:", "Geo co-ordinates:"};
    // Even indices are foregrounds and odd ones backgrounds, with i / 2 as the pair. For example,
    // i = 5 gives row 2, the background of "Time/Date:", placed in grid row 3, column 2. Indices 8
    // to 11 have no caption and stay hidden.
    for (int i = 0; i < 12; ++i)
    {
        m_combos[i] = new CCmbColorSelector(group);
        SetDlgItemId(m_combos[i], 1206 + i);
        const int row = i / 2;
        if (row < 4)
        {
            if (i % 2 == 0)
                grid->addWidget(new QLabel(QString::fromLatin1(rows[row]), group), row + 1, 0);
            grid->addWidget(m_combos[i], row + 1, 1 + i % 2);
        }
        else
            m_combos[i]->hide(); // spare pairs
    }
    layout->addWidget(group);
    m_reset = new QPushButton(QStringLiteral("Reset..."), this);
    m_reset->setToolTip(QStringLiteral("Reset all colors back to default values..."));
    SetDlgItemId(m_reset, 1187);
    connect(m_reset, &QPushButton::clicked, this, [this] { Reset(); });
    layout->addWidget(m_reset, 0, Qt::AlignLeft);
    layout->addStretch();
    SelectColours();
}

void CPropGenSetColors::SelectColours()
{
    for (int i = 0; i < 12; ++i)
    {
        // A colour the list does not hold leaves no selection.
        m_combos[i]->setCurrentIndex(-1);
        m_combos[i]->SelectColor(
            static_cast<std::uint32_t>(Sheet().settings.colors[static_cast<std::size_t>(i)]));
    }
}

// Any answer but Yes changes nothing. After Yes the sheet's settings hold the defaults at once,
// without waiting for Apply().
void CPropGenSetColors::Reset()
{
    if (Kve::ShowMessage("Are you sure to change all to default colors", "Mosvane",
                         kYesNo | Kve::kMbIconQuestion) != Kve::kIdYes)
        return;
    EditorSettings::Colours colours{};
    EditorSettings::ResetColors(colours);
    for (int i = 0; i < 12; ++i)
        Sheet().settings.colors[static_cast<std::size_t>(i)] = colours[static_cast<std::size_t>(i)];
    SelectColours();
}

// The hidden combos are read back too, so they must be loaded by SelectColours() like the visible
// ones.
void CPropGenSetColors::Apply()
{
    for (int i = 0; i < 12; ++i)
        Sheet().settings.colors[static_cast<std::size_t>(i)] =
            static_cast<std::int32_t>(m_combos[i]->GetSelectedColor());
}
