/*
 * Shows the general options as check boxes and combos and stores them back in the sheet's settings
 * record. CheckField() and ComboField() map a control's index to its field, and InitDialog() and
 * Apply() both go through them, so loading and storing cannot drift apart. The enums in the
 * header, the text tables here and the field tables must keep the same order.
 */
#include "editor/CPropGenView.h"

#include "ui/DialogControlHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace
{

struct CheckText
{
    const char* text;
    int id;
    const char* tip;
};

// Indexed by the Check enum. Member functions must write ::kChecks for this table, since the plain
// name there finds the enumerator that counts the boxes.
constexpr CheckText kChecks[] = {
    {"Auto &retrieve last used xml layout at startup", 1025, nullptr},
    {"Always &load active template at startup", 1031, nullptr},
    {"&Save Icon acts as Save As...", 1029, nullptr},
    {"Show &tooltips, where applicable", 1028, nullptr},
    {"Show &PPS Results (re-start required)", 1056,
     "Show/hide category PPS in Group RESULT DATA\nChanging this setting will only be effective "
     "after a restart"},
    {"&Extend Delimiters List", 1051,
     "Enable to show more delimiters when setting the field delimiter"},
};

} // namespace

CPropGenView::CPropGenView(CSheetGeneralSettings& sheet) : CGeneralSettingsPage(sheet) {}

// Returns a pointer into the sheet's live record, so writing through it changes the setting
// directly. The index is not checked and must be below the enumerator kChecks.
std::int32_t* CPropGenView::CheckField(int check) const
{
    GeneralSettingsRecord& s = Sheet().settings;
    std::int32_t* fields[] = {&s.autoRetrieve, &s.autoUseTemplate, &s.saveAsSaveAs,
                              &s.showTooltips, &s.showPpsResults,  &s.showAllDelimiters};
    return fields[check];
}

std::int32_t* CPropGenView::ComboField(int combo) const
{
    GeneralSettingsRecord& s = Sheet().settings;
    std::int32_t* fields[] = {&s.fitColumnsInLayout, &s.itemAlignment, &s.propAlignment};
    return fields[combo];
}

void CPropGenView::InitDialog()
{
    auto* layout = new QVBoxLayout(this);
    QGroupBox* groups[] = {new QGroupBox(QStringLiteral("General"), this),
                           new QGroupBox(QStringLiteral("Layout Overview"), this),
                           new QGroupBox(QStringLiteral("Grid Cell Combobox Alignment"), this),
                           new QGroupBox(QStringLiteral("Advanced"), this)};
    auto* general = new QVBoxLayout(groups[0]);
    auto* advanced = new QVBoxLayout(groups[3]);
    // Boxes before PpsCheck, indices 0 to 3, go to the "General" group; the last two go to
    // "Advanced".
    for (int i = 0; i < kChecks; ++i)
    {
        m_checks[i] = new QCheckBox(QString::fromLatin1(::kChecks[i].text), this);
        SetDlgItemId(m_checks[i], ::kChecks[i].id);
        if (::kChecks[i].tip)
            m_checks[i]->setToolTip(QString::fromLatin1(::kChecks[i].tip));
        // Any nonzero value shows as checked, and Apply() stores it as 1: a stored 5 comes back as
        // 1 even if the user touches nothing.
        m_checks[i]->setChecked(*CheckField(i) != 0);
        (i < PpsCheck ? general : advanced)->addWidget(m_checks[i]);
    }
    const std::vector<std::string> columns = {"Auto Size Each Column", "Fit All Inside Window"};
    const std::vector<std::string> alignments = {"Left", "Center", "Right"};
    const std::int32_t values[] = {0, 1, 2};
    const int ids[] = {1030, 1026, 1027};
    const char* labels[] = {"&Columns:", "&Items and SubItems:", "&Formats and Properties:"};
    auto* overview = new QFormLayout(groups[1]);
    auto* alignment = new QFormLayout(groups[2]);
    // Each entry carries its position as data, because count() is read before the item is added: 0
    // for the first, then 1 and 2. The columns combo has just two entries, so it offers only 0 and
    // 1.
    for (int i = 0; i < kCombos; ++i)
    {
        m_combos[i] = new QComboBox(this);
        SetDlgItemId(m_combos[i], ids[i]);
        for (const std::string& text : i == ColumnsCombo ? columns : alignments)
            m_combos[i]->addItem(QString::fromStdString(text), values[m_combos[i]->count()]);
        // A stored value no entry carries leaves the combo without a selection.
        m_combos[i]->setCurrentIndex(FindComboItemByData(m_combos[i], *ComboField(i)));
        (i == ColumnsCombo ? overview : alignment)
            ->addRow(QString::fromLatin1(labels[i]), m_combos[i]);
    }
    for (QGroupBox* group : groups)
        layout->addWidget(group);
    layout->addStretch();
}

void CPropGenView::Apply()
{
    for (int i = 0; i < kChecks; ++i)
        *CheckField(i) = m_checks[i]->isChecked() ? 1 : 0;
    // No selection is stored as -1, so a value that matched no entry is replaced by -1 when the
    // page is applied.
    for (int i = 0; i < kCombos; ++i)
        *ComboField(i) = m_combos[i]->currentIndex() < 0 ? -1 : m_combos[i]->currentData().toInt();
}
