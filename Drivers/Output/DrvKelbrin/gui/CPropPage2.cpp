/*
 * Shows the output settings of the wizard's layout as a grid of labels and values, and saves
 * changes to the layout file. OnSetActive builds properties_ from the header in sheet_.output, and
 * the fills and edits need that to have happened. FillPropertyChoices lays out the cells and
 * FillPropertyValues puts the texts in; an edit goes from the grid through OnEndEdit or EditEvents
 * into properties_ and back to the grid. WriteHeader saves the header when the page is finished or
 * the layout editor is opened.
 */
#include "Drivers/Output/DrvKelbrin/gui/CPropPage2.h"

#include "Drivers/Output/DrvKelbrin/gui/CSheetMessageWizard.h"
#include "editor/EditorRequest.h"
#include "layout/CRynexXml.h"
#include "layout/LayoutText.h"
#include "ui/GridCellBase.h"
#include "ui/GridCtrl.h"
#include "ui/GridDraw.h"
#include "ui/GridSetup.h"
#include "ui/SysColours.h"

#include <QApplication>
#include <QPainter>

#include <cstdlib>

namespace Kve::Udp
{

namespace
{

// The value cell of each row: drop-down lists, the events' read-only cell
// with a button, and the typed prefix.
std::uint32_t RowFlags(int row)
{
    if (row == OutputProperties::RowEvents) return GCK_READONLY_TEXT | GCK_BROWSE | GCK_INFO;
    if (row == OutputProperties::RowPrefix) return GCK_TEXT;
    return GCK_COMBO;
}

// Tips are picked by position, so the table must keep the order of the OutputProperties rows, and
// row must lie within 0 to 7. Adjacent literals join into one string, so a lost comma would shift
// the later tips by one.
const char* RowTip(int row)
{
    static const char* kTips[] = {
        "Output on Time base, on Fix event, on System update event (one system may be selected that triggers the "
        "update), or on user-defined event",
        "System that triggers the output update",
        "You may decrease the output update rate ",
        "Set the events whenever the output update should be triggered",
        "Set the output to the preferred output type.",
        "Select the checksum method to be added after the last field",
        "Termination characters will end the output message.",
        "Prefix characters will proceed the first field (but not delimited by that field)\nSupported binary "
        "characters:\n'\\TAB' = tab-char (ASCII 09), '\\CR' = carriage return char (ASCII 13), '\\LF' = linefeed "
        "char (ASCII 10) \n'\\SOH' = soh-char (ASCII 1), '\\STX' = stx-char (ASCII 2), '\\ETX' = etx-char (ASCII "
        "3), '\\EOT' = eot-char (ASCII 4)"};
    return kTips[row];
}
} // namespace

CPropPage2::CPropPage2(CSheetMessageWizard& sheet) : sheet_(sheet)
{
    setTitle(QStringLiteral("Output Message Wizard - Generic Layout Output Properties"));
    setFinalPage(true);
    setFixedSize(DialogRect(0, 0, 339, 158).size());
    title = new QLabel(QStringLiteral("Generic Layout"), this);
    title->setGeometry(DialogRect(80, 0, 258, 8));
    grid = new CGridCtrl(0, 2, 0, 0, this);
    grid->setGeometry(DialogRect(78, 10, 258, 128));
    grid->SetNotifyHandler([this](const GridNotification& note) { return OnGridNotify(note); });
    editButton = new QPushButton(QStringLiteral("Edit Layout..."), this);
    editButton->setGeometry(DialogRect(0, 143, 72, 14));
    connect(editButton, &QPushButton::clicked, this, &CPropPage2::OnEditLayout);
    notice = new QLabel(this);
    notice->setGeometry(DialogRect(78, 146, 258, 12));
}

void CPropPage2::OnSetActive()
{
    ChoiceTexts names;
    ChoiceValues values;
    sheet_.GetSystemChoices(names, values);
    // Built anew at each activation, because the layout, the interval and the system choices may
    // differ from the last visit.
    properties_ = std::make_unique<OutputProperties>(sheet_.output.Layout.header, sheet_.updateInterval,
                                                     sheet_.settingsLocked, names, values);
    const CRynexHeader& header = sheet_.output.Layout.header;
    notice->setText(QString::fromStdString(properties_->Notice()));
    editButton->setEnabled(!sheet_.settingsLocked && sheet_.mosvane.IsLoaded());
    editButton->setToolTip(sheet_.mosvane.IsLoaded() ? QString() : sheet_.mosvane.Reason());
    QString name = AnsiToQString(header.name);
    if (!header.version.empty()) name += QStringLiteral("  -  Version ") + QString::fromStdString(header.version);
    title->setText(name);
    // The choices go first: they leave the value cells empty, and FillPropertyValues then writes
    // them.
    FillPropertyChoices();
    FillPropertyValues();
    // Makes the wizard ask isComplete again, whose answer depends on settingsLocked.
    emit completeChanged();
    sheet_.RestartAnimation(this, SideStripRect(),
                            QStringLiteral("Generic,Output,Message Wizard,Pre-defined,Generic Layout,XML Version "
                                           "1.0,Generic"));
    sheet_.CreateFileChangeThread(CSheetMessageWizard::Page2);
}

void CPropPage2::FillPropertyChoices()
{
    InitGridControl(*grid, 2, OutputProperties::kRowCount, nullptr, nullptr, 0, 0, false);
    for (int row = 0; row < OutputProperties::kRowCount; ++row)
    {
        SetGridCellKind(*grid, nullptr, row, 0, GCK_READONLY_TEXT | GCK_INFO, "", DT_LEFT, 0, -1, nullptr, nullptr,
                        false);
        const ChoiceTexts& texts = properties_->Choices(row);
        const bool list = RowFlags(row) == GCK_COMBO;
        std::vector<std::uint32_t> values(texts.size());
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::uint32_t>(i);
        SetGridCellKind(*grid, &buttons_, row, 1, RowFlags(row), "", DT_LEFT, 0, -1, list ? &texts : nullptr,
                        list ? &values : nullptr, false);
        if (sheet_.tooltipsAllowed)
            if (CGridCellBase* label = grid->GetCell(row, 0))
            {
                label->SetTipText(RowTip(row));
                label->SetShowTip(true);
            }
    }
    grid->SetRedrawEnabled(true);
    grid->FitColumnsToWindow();
    grid->SetModified(false);
}

void CPropPage2::FillPropertyValues()
{
    grid->SetRedrawEnabled(false);
    for (int row = 0; row < OutputProperties::kRowCount; ++row)
    {
        // A hidden property keeps its row at height 0 instead of losing it, since grid rows double
        // as property numbers in OnEndEdit and OnGridNotify.
        if (!properties_->IsVisible(row))
        {
            grid->SetRowHeight(row, 0);
            continue;
        }
        grid->SetRowHeight(row, GetHScrollHeight() + 1);
        grid->SetItemText(row, 0, OutputProperties::Label(row));
        const bool readOnly = properties_->IsReadOnly(row);
        std::uint32_t flags = RowFlags(row);
        // A read-only drop-down row loses GCK_COMBO and becomes text, so list is false below and
        // no choices are passed. The events row has neither of the removed flags and keeps its
        // GCK_BROWSE.
        if (readOnly) flags = (flags & ~(GCK_TEXT | GCK_COMBO)) | GCK_READONLY_TEXT | GCK_INFO;
        const ChoiceTexts& texts = properties_->Choices(row);
        const bool list = (flags & GCK_COMBO) != 0;
        std::vector<std::uint32_t> values(texts.size());
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::uint32_t>(i);
        const std::string text = properties_->ValueText(row);
        SetGridCellKind(*grid, &buttons_, row, 1, flags, text, DT_LEFT, 0, -1, list ? &texts : nullptr,
                        list ? &values : nullptr, false);
        grid->SetItemText(row, 1, text);
        grid->SetReadOnly(readOnly, row, 1);
    }
    grid->SetRedrawEnabled(true);
    grid->FitColumnsToWindow();
    // The cells were filled by code, which should not count as an edit.
    grid->SetModified(false);
}

void CPropPage2::OnEndEdit(int row, int col)
{
    if (col != 1 || row < 0 || row >= OutputProperties::kRowCount) return;
    const CQOutput& out = sheet_.output.Layout.header.output;
    // These are copies from before the edit, while out refers to the live header, so the
    // comparison below shows what Edit changed. A new trigger kind or output type rebuilds the
    // choices; after other edits refilling the values is enough.
    const std::int32_t kind = out.triggerKind, type = out.outputType;
    properties_->Edit(row, grid->GetItemText(row, 1));
    if (kind != out.triggerKind || type != out.outputType) FillPropertyChoices();
    FillPropertyValues();
}

// Returns 1 once a new event mask is accepted, and 0 if the settings are locked, the call does not
// give 1, the layout kind comes back changed or the mask is refused.
int CPropPage2::EditEvents(int kind)
{
    if (sheet_.settingsLocked) return 0;
    FormatSpecifierRequest request{};
    request.Kind = kind;
    request.LayoutKind = 1;
    // The mask travels as decimal text: 5 goes out as "5", and strtol reads the reply, giving 0
    // for text without digits.
    WriteFixedText(request.Text, std::to_string(properties_->EventMask()));
    if (sheet_.mosvane.InvokeFormatSpecifier(request) != 1 || request.LayoutKind != 1) return 0;
    const long mask = std::strtol(ReadFixedText(request.Text).c_str(), nullptr, 10);
    if (!properties_->SetEventMask(static_cast<std::int32_t>(mask))) return 0;
    FillPropertyValues();
    return 1;
}

bool CPropPage2::WriteHeader()
{
    const CRynexHeader& header = sheet_.output.Layout.header;
    // An unmodified header counts as saved without touching the file. On a failed save the user is
    // warned here, so callers need not do it.
    if (!header.modified) return true;
    CRynexXml file;
    if (file.SaveHeader(header)) return true;
    sheet_.Warn(SaveFailedText(header.filePath));
    return false;
}

void CPropPage2::OnEditLayout()
{
    // The editor is handed the file's path and not the header, so pending changes have to reach
    // the file first.
    WriteHeader();
    EditorRequest request = MakeEditorRequest();
    WriteFixedText(request.ResultPath, sheet_.output.Layout.header.filePath);
    WriteFixedText(request.TemplateDatabase, sheet_.templateDatabase);
    request.Kind = LayoutKindDriver;
    sheet_.mosvane.InvokeMosvane(request, QApplication::activeWindow());
    editButton->setEnabled(!sheet_.settingsLocked && sheet_.mosvane.IsLoaded());
}

// The end of a cell edit goes to OnEndEdit. The value cell of the events row is not typed into: a
// double-click or its button's command calls EditEvents.
std::intptr_t CPropPage2::OnGridNotify(const GridNotification& note)
{
    if (note.code == LVN_ENDLABELEDIT)
        OnEndEdit(note.row, note.column);
    else if ((note.code == NM_DBLCLK || note.code == GVN_COMMAND) && note.row == OutputProperties::RowEvents &&
             note.column == 1)
        EditEvents(9);
    return 0;
}

void CPropPage2::OnFolderChanged()
{
    // properties_ is null until the first activation, and the fills below would dereference it.
    if (sheet_.currentPage() != this || !properties_) return;
    sheet_.ReadLayouts();
    CRynexHeader& header = sheet_.output.Layout.header;
    for (const auto& listed : sheet_.layouts.headers)
        if (EqualsNoCase(listed->filePath, header.filePath))
        {
            const std::int32_t modified = listed->modified;
            header.CopyFrom(*listed);
            // The header ends up with the modified mark of the newly read entry, whatever CopyFrom
            // does with that field, and WriteHeader goes by this mark.
            header.modified = modified;
            break;
        }
    FillPropertyChoices();
    FillPropertyValues();
}

// With locked settings QWizard keeps Finish disabled.
bool CPropPage2::isComplete() const { return !sheet_.settingsLocked; }

bool CPropPage2::validatePage()
{
    // The save comes first: if it fails the page stays open, and the thread has to go on running
    // for it.
    if (!WriteHeader()) return false;
    sheet_.KillFileChangeThread();
    return true;
}

// Back does not save; changes made so far stay in the header in memory.
void CPropPage2::cleanupPage() { sheet_.KillFileChangeThread(); }

// The page is filled before it is first shown, while its grid's viewport
// has no size yet: the columns are fitted again once it has.
void CPropPage2::showEvent(QShowEvent* event)
{
    QWizardPage::showEvent(event);
    grid->FitColumnsToWindow();
}

void CPropPage2::paintEvent(QPaintEvent* event)
{
    // The base page paints first, so that the bitmap is drawn over it.
    QWizardPage::paintEvent(event);
    QPainter painter(this);
    sheet_.DrawSideBitmap(painter, SideStripRect(), "Rynex_Logo.bmp", true);
}

} // namespace Kve::Udp
