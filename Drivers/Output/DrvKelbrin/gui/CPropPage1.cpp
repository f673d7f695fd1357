/*
 * Lists the headers of sheet_.layouts, one grid row for each, and loads the chosen layout into
 * sheet_.output. OnInitDialog reads the list, OnSetActive fills the grid, and validatePage does
 * the loading when the wizard moves on. The cells carry their header's index as item data;
 * RowSelection turns the grid's selection back into that index, and selected_ keeps it, with -1
 * for no choice. OnSetActive starts the sheet's file change thread, and validatePage or
 * cleanupPage ends it.
 */
#include "Drivers/Output/DrvKelbrin/gui/CPropPage1.h"

#include "ui/DialogControlHelpers.h"
#include "layout/LegacyOutputLayouts.h"

#include <QMessageBox>

#include "Drivers/Output/DrvKelbrin/gui/CSheetMessageWizard.h"
#include "editor/EditorRequest.h"
#include "layout/CRynexXml.h"
#include "layout/LayoutText.h"
#include "ui/GridCellBase.h"
#include "ui/GridCellDiskName.h"
#include "ui/GridDraw.h"
#include "ui/GridCtrl.h"
#include "ui/GridSetup.h"
#include "ui/SysColours.h"

#include <QApplication>
#include <QPainter>

#include <filesystem>

namespace Kve::Udp
{

CPropPage1::CPropPage1(CSheetMessageWizard& sheet) : sheet_(sheet)
{
    setTitle(QStringLiteral("Output Message Wizard - Choose pre-defined generic layout to output"));
    setFixedSize(DialogRect(0, 0, 339, 158).size());
    grid = new CGridCtrl(0, 4, 1, 1, this);
    grid->setGeometry(DialogRect(78, 0, 258, 138));
    grid->SetNotifyHandler([this](const GridNotification& note) { return OnGridNotify(note); });
    editButton = new QPushButton(QStringLiteral("Edit Layout..."), this);
    editButton->setGeometry(DialogRect(0, 143, 72, 14));
    connect(editButton, &QPushButton::clicked, this, &CPropPage1::OnEditLayout);
    information = new QLineEdit(this);
    information->setReadOnly(true);
    information->setGeometry(DialogRect(78, 145, 258, 13));
}

// A count of 0 or less shows nothing. sheet_.informationBox, when set, takes the text in place of
// the modal box.
void CPropPage1::AnnounceMovedLayouts(int moved)
{
    if (moved <= 0) return;
    const QString text =
        moved == 1 ? QStringLiteral("Please notice that because of the latest Tovra version upgrade one existing generic "
                                    "output layout has been moved from the old location (Tovra installation folder) to "
                                    "the new available Tovra Public Files folder.")
                   : QStringLiteral("Please notice that because of the latest Tovra version upgrade %1 existing generic "
                                    "output layouts have been moved from the old location (Tovra installation folder) to "
                                    "the new available Tovra Public Files folder.")
                         .arg(moved);
    if (sheet_.informationBox) sheet_.informationBox(text);
    else QMessageBox::information(this, QStringLiteral("Kelbrin Driver"), text);
}

void CPropPage1::OnInitDialog()
{
    prompt = sheet_.output.Layout.header.filePath.empty()
                 ? QStringLiteral("What kind of pre-defined generic layout do you want to output:")
                 : QStringLiteral("Edit selected generic layout sentence:");
    // The move comes before the read, so that the list is taken from the folders as the move
    // leaves them.
    AnnounceMovedLayouts(MoveLegacyOutputLayouts());
    sheet_.ReadLayouts();
}

void CPropPage1::OnSetActive()
{
    // The fill selects the row of the output's layout, and UpdateSelection then reads that row
    // back from the grid to set the text, the button and the animation, so the order matters.
    FillLayoutGrid();
    UpdateSelection();
    sheet_.CreateFileChangeThread(CSheetMessageWizard::Page1);
}

void CPropPage1::FillLayoutGrid()
{
    const auto& headers = sheet_.layouts.headers;
    const int count = static_cast<int>(headers.size());
    InitGridControl(*grid, 4, count + 1, nullptr, nullptr, 1, 1, true);
    grid->SetListMode(true);
    grid->SetSingleRowSelection(true);
    if (count > 0) grid->SetBkColor(GetSysColor(COLOR_BTNSHADOW));
    selected_ = -1;
    for (int i = 0; i < count; ++i)
    {
        const CRynexHeader& header = *headers[static_cast<std::size_t>(i)];
        char number[16];
        std::snprintf(number, sizeof number, "%2d", i + 1);
        // (the file name is the disk's, which 8-bit text cannot always hold:
        // its cell shows it as it is)
        const std::string fileName = std::filesystem::path(header.filePath).filename().string();
        const std::string texts[] = {number, header.name, std::string(), header.information};
        for (int c = 0; c < 4; ++c)
        {
            grid->SetItemData(i + 1, c, i);
            SetGridCellKind(*grid, nullptr, i + 1, c, c == 0 ? GCK_FIXED_INFO : GCK_READONLY_TEXT, texts[c],
                            DT_LEFT | DT_VCENTER | DT_SINGLELINE, 0, -1, nullptr, nullptr, false);
            if (c == 2) SetGridCellDiskName(*grid, i + 1, c, fileName);
            // Set again after the cell's kind and text, so that the index is in place whatever
            // those calls leave behind. Header i sits in row i + 1 because row 0 holds the titles.
            grid->SetItemData(i + 1, c, i);
        }
        // Paths are compared without case. If no header matches the output's layout, selected_
        // stays -1 and no row is selected below.
        if (EqualsNoCase(header.filePath, sheet_.output.Layout.header.filePath)) selected_ = i;
        if (sheet_.tooltipsAllowed)
            if (CGridCellBase* cell = grid->GetCell(i + 1, 1))
            {
                cell->SetTipText(header.information);
                cell->SetShowTip(!header.information.empty());
            }
    }
    grid->SetRedrawEnabled(true);
    const char* titles[] = {"", "Layout Name", "XML Filename", "Information"};
    for (int c = 0; c < 4; ++c)
    {
        grid->SetItemText(0, c, titles[c]);
        grid->SetItemFormat(0, c, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    if (count == 0)
        grid->FitColumnsToWindow();
    else
    {
        grid->AutoSizeColumns();
        grid->SetColumnWidth(3, 0); // the information is shown below the grid
        int width = 0;
        for (int c = 0; c < 4; ++c) width += grid->GetColumnWidth(c);
        // (the grid's own width: its view is laid out only once it shows)
        int room = grid->width() - 2 * grid->frameWidth() - (count > 8 ? GetVScrollWidth() : 0);
        // Names and file names are read whole: the wizard grows for them.
        if (width > room) room += sheet_.WidenPages(width - room);
        // What the pages gained counts as room. With columns of 500 and room for 420, WidenPages
        // is asked for 80, and a gain of 80 leaves nothing to spread. With columns of 300, the
        // file name column takes 420 - 300 - 5 = 115 more.
        if (width < room) grid->SetColumnWidth(2, grid->GetColumnWidth(2) + room - width - 5);
    }
    if (selected_ >= 0 && count > 0)
    {
        const int row = std::clamp(selected_, 0, count - 1) + 1;
        grid->SetFocusCell(row, 1);
        grid->SetSelectedRange(row, 1, row, 3, true);
    }
    grid->viewport()->update();
}

int CPropPage1::RowSelection() const
{
    const CCellRange range = grid->GetSelectedCellRange();
    // No usable choice: an invalid range, one over several rows, or the title row.
    if (!grid->IsValid(range) || range.minRow != range.maxRow || range.minRow < 1) return -1;
    return static_cast<int>(grid->GetItemData(range.minRow, 0));
}

void CPropPage1::UpdateSelection()
{
    selected_ = RowSelection();
    const auto& headers = sheet_.layouts.headers;
    const bool chosen = selected_ >= 0 && selected_ < static_cast<int>(headers.size());
    if (chosen) SetFieldText(information, AnsiToQString(headers[static_cast<std::size_t>(selected_)]->information));
    editButton->setEnabled(!sheet_.settingsLocked && sheet_.mosvane.IsLoaded());
    editButton->setToolTip(sheet_.mosvane.IsLoaded() ? QString() : sheet_.mosvane.Reason());
    editButton->setText(chosen ? QStringLiteral("Edit Layout...") : QStringLiteral("New layout..."));
    QString phrases = QStringLiteral("Generic,Output,Message Wizard,Pre-defined,Generic Layout,XML Version 1.0,Generic");
    if (chosen)
    {
        const CRynexHeader& header = *headers[static_cast<std::size_t>(selected_)];
        // (the file name is the disk's UTF-8, the layout's texts are 8-bit)
        phrases = QString::fromStdString(std::filesystem::path(header.filePath).filename().string()) +
                  QLatin1Char(',') + AnsiToQString(header.information) + QLatin1Char(',') +
                  AnsiToQString(header.name);
        // Commas separate the phrases in CMatrixCtrl::SetPhrases, so this makes each word a phrase
        // of its own: "a.xml,Fleet data,Base" becomes "a.xml,Fleet,data,Base".
        phrases.replace(QLatin1Char(' '), QLatin1Char(','));
    }
    sheet_.RestartAnimation(this, SideStripRect(), phrases);
}

void CPropPage1::OnEditLayout()
{
    EditorRequest request = MakeEditorRequest();
    const auto& headers = sheet_.layouts.headers;
    // Without a valid selection ResultPath stays as MakeEditorRequest left it, which is the "New
    // layout..." case.
    if (selected_ >= 0 && selected_ < static_cast<int>(headers.size()))
        WriteFixedText(request.ResultPath, headers[static_cast<std::size_t>(selected_)]->filePath);
    WriteFixedText(request.TemplateDatabase, sheet_.templateDatabase);
    request.Kind = LayoutKindDriver;
    QWidget* main = QApplication::activeWindow();
    sheet_.mosvane.InvokeMosvane(request, main);
    UpdateSelection();
}

// A double-click on a layout row acts as Next. The call is queued so that the grid finishes this
// notification before the page changes. Row 0, the titles, is left out.
std::intptr_t CPropPage1::OnGridNotify(const GridNotification& note)
{
    if (note.code == NM_CLICK)
        UpdateSelection();
    else if (note.code == NM_DBLCLK && note.row >= 1 && note.column >= 0 && note.column < 4)
        QMetaObject::invokeMethod(&sheet_, "next", Qt::QueuedConnection);
    return 0;
}

void CPropPage1::OnFolderChanged()
{
    if (sheet_.currentPage() != this) return;
    sheet_.ReadLayouts();
    // The rows are built anew because the indexes stored in the cells refer to the list as it was
    // before the read.
    FillLayoutGrid();
}

bool CPropPage1::validatePage()
{
    // JumpToProperties keeps the layout the output already has, so neither a selection nor a load
    // is wanted.
    if (jumping_) return true;
    // Read afresh, as the grid's selection can have moved since the last click, the one
    // notification that updates selected_.
    selected_ = RowSelection();
    const auto& headers = sheet_.layouts.headers;
    if (selected_ < 0 || selected_ >= static_cast<int>(headers.size()))
    {
        sheet_.Warn(QStringLiteral("Please select a predefined layout to output"));
        return false;
    }
    CRynexXml layout;
    if (layout.Load(headers[static_cast<std::size_t>(selected_)]->filePath, -1)) sheet_.output.AssignLayout(layout);
    sheet_.KillFileChangeThread();
    return true;
}

// QWizard calls this on Back, where validatePage does not run, so the thread has to be ended here
// too.
void CPropPage1::cleanupPage() { sheet_.KillFileChangeThread(); }

// next() runs validatePage before it returns, so the flag has to cover just this call. Left set,
// it would let later Next clicks pass without a chosen layout.
void CPropPage1::JumpToProperties()
{
    jumping_ = true;
    sheet_.next();
    jumping_ = false;
}

void CPropPage1::paintEvent(QPaintEvent* event)
{
    // The base page paints first, so that the bitmap ends up on top.
    QWizardPage::paintEvent(event);
    QPainter painter(this);
    sheet_.DrawSideBitmap(painter, SideStripRect(), "Rynex_Logo.bmp", true);
}

} // namespace Kve::Udp
