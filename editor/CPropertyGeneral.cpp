#include "editor/CPropertyGeneral.h"

#include "core/MessageNotifier.h"
#include "core/StoredPathOnDisk.h"
#include "core/TypedNumber.h"
#include "editor/CPropDelimiter.h"
#include "editor/CSheetFormatSpecifier.h"
#include "editor/ColourCells.h"
#include "editor/EditorGrids.h"
#include "editor/EditorSettings.h"
#include "editor/IEditorPageHost.h"
#include "layout/CRynexXml.h"
#include "ui/BtnDataBase.h"
#include "ui/GridCellComboColor.h"
#include "ui/GridCtrl.h"
#include "ui/GridSetup.h"
#include "ui/SysColours.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <filesystem>

namespace
{

QColor FromColorRef(std::int32_t colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

std::uint32_t ModeCellFlags(int row)
{
    switch (row)
    {
    case 0: return GCK_READONLY_TEXT;
    case 1:
    case 5:
    case 9:
    case 28: return GCK_READONLY_TEXT | GCK_BROWSE | GCK_INFO;
    case 7:
    case 33:
    case 15:
    case 18:
    case 22: return GCK_TEXT;
    default: return GCK_COMBO;
    }
}

} // namespace

CPropertyGeneral::CPropertyGeneral(IEditorPageHost& host, QWidget* parent)
    : QWidget(parent), m_host(host), m_infoButtons(std::make_unique<CBtnDataBase>()),
      m_modeButtons(std::make_unique<CBtnDataBase>())
{
    m_model = std::make_unique<GeneralPageModel>(host.Document(), host.RequestKind(), host.TemplateDatabasePath(),
                                                 host.ProjectDatabaseFolder());
    auto* infoBox = new QGroupBox(QStringLiteral("General Layout Information"), this);
    m_modeBox = new QGroupBox(QStringLiteral("Mode"), this);
    m_info = new CGridCtrl(0, 2, 0, 1, infoBox);
    m_mode = new CGridCtrl(0, 2, 0, 1, m_modeBox);
    m_info->setObjectName(QStringLiteral("InfoGrid"));
    m_mode->setObjectName(QStringLiteral("ModeGrid"));
    m_sample = new QLabel(QStringLiteral("Display Defaults Font and Color Example"), this);
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setAutoFillBackground(true);
    m_sample->setMinimumHeight(40);
    (new QVBoxLayout(infoBox))->addWidget(m_info);
    (new QVBoxLayout(m_modeBox))->addWidget(m_mode);
    infoBox->setMinimumHeight(190);
    auto* all = new QVBoxLayout(this);
    all->addWidget(infoBox);
    all->addWidget(m_modeBox, 1);
    all->addWidget(m_sample);
    FitColumnsOnResize(*m_info, [g = m_info] { FitGridColumns(*g); });
    FitColumnsOnResize(*m_mode, [g = m_mode] { FitGridColumns(*g); });
    m_info->SetNotifyHandler([this](const GridNotification& note) { return OnInfoNotify(note); });
    m_mode->SetNotifyHandler([this](const GridNotification& note) { return OnModeNotify(note); });
    BuildInfoGrid();
    ShowInfo();
    BuildModeGrid();
    ShowMode();
    ShowDisplaySample();
}

CPropertyGeneral::~CPropertyGeneral() = default;

void CPropertyGeneral::BuildInfoGrid()
{
    InitGridControl(*m_info, 2, InfoRowCount, nullptr, nullptr, 0, 1, true);
    PrepareGrid(*m_info, 1);
    for (int row = 0; row < InfoRowCount; ++row)
    {
        SetGridCellKind(*m_info, nullptr, row, 0, GCK_READONLY_TEXT, m_model->InfoLabel(row), DT_LEFT, 0, -1,
                        nullptr, nullptr, false);
        EditorChoices choices;
        m_model->InfoChoices(row, choices);
        const std::uint32_t flags = row == 0 || row == 2 ? GCK_COMBO
                                    : row == 6           ? GCK_READONLY_TEXT | GCK_BROWSE | GCK_INFO
                                                         : GCK_TEXT;
        SetChoiceCell(*m_info, m_infoButtons.get(), row, 1, flags, "", &choices, DT_LEFT);
    }
}

void CPropertyGeneral::ShowInfo()
{
    for (int row = 0; row < InfoRowCount; ++row)
    {
        m_info->SetRowHeight(row, m_model->InfoVisible(row) ? GetVScrollWidth() + 1 : 0);
        m_info->SetItemText(row, 1, m_model->InfoText(row));
        m_info->SetReadOnly(m_model->InfoReadOnly(row), row, 1);
        m_info->SetItemFgColour(row, 1, m_model->InfoRed(row) ? RGB(255, 0, 0) : GetSysColor(COLOR_WINDOWTEXT));
    }
    m_info->SetRedrawEnabled(true);
    FitGridColumns(*m_info);
    m_info->SetModified(false);
}

void CPropertyGeneral::BuildModeGrid()
{
    const int rows = m_model->ModeRowCount();
    InitGridControl(*m_mode, 2, rows, nullptr, nullptr, 0, 1, true);
    PrepareGrid(*m_mode, 2);
    m_modeBox->setTitle(QString::fromLatin1(m_model->ModeCaption().c_str()));
    for (int row = 0; row < rows; ++row)
    {
        SetGridCellKind(*m_mode, nullptr, row, 0, GCK_READONLY_TEXT, m_model->ModeLabel(row), DT_LEFT, 0, -1, nullptr,
                        nullptr, false);
        EditorChoices choices;
        m_model->ModeChoices(row, choices);
        SetChoiceCell(*m_mode, m_modeButtons.get(), row, 1, ModeCellFlags(row >= ModeBaseRowCount ? 31 : row), "",
                      &choices, DT_LEFT);
        SetColourCell(*m_mode, row, 1, m_model->ModeColourCell(row));
    }
}

void CPropertyGeneral::ShowMode()
{
    for (int row = 0; row < m_mode->GetRowCount(); ++row)
    {
        m_mode->SetRowHeight(row, m_model->ModeVisible(row) ? GetVScrollWidth() + 1 : 0);
        m_mode->SetItemText(row, 0, m_model->ModeLabel(row));
        m_mode->SetItemText(row, 1, m_model->ModeText(row));
        if (auto* colour = dynamic_cast<CGridCellComboColor*>(m_mode->GetCell(row, 1)))
            colour->SetColourValue(m_model->ModeColourCell(row).value);
        m_mode->SetReadOnly(m_model->ModeReadOnly(row), row, 1);
        const COLORREF colour = m_model->ModeRed(row)    ? RGB(255, 0, 0)
                                : m_model->ModeGrey(row) ? (row >= ModeBaseRowCount ? RGB(192, 192, 192) : RGB(128, 128, 128))
                                                         : GetSysColor(COLOR_WINDOWTEXT);
        m_mode->SetItemFgColour(row, 1, colour);
    }
    m_mode->SetRedrawEnabled(true);
    FitGridColumns(*m_mode);
    m_mode->SetModified(false);
}

void CPropertyGeneral::ShowDisplaySample()
{
    const CRynexHeader& header = m_host.Document().layout->header;
    m_sample->setVisible(header.kind == LayoutKindDisplay);
    if (header.kind != LayoutKindDisplay)
        return;
    const CQDisplay& display = header.display;
    QFont font(QString::fromLatin1(display.fontName.c_str()));
    font.setPointSizeF(std::max(1.0, display.fontSize * 0.75));
    font.setBold(display.fontProperty & 0x1);
    font.setItalic(display.fontProperty & 0x2);
    font.setUnderline(display.fontProperty & 0x4);
    font.setStrikeOut(display.fontProperty & 0x8);
    m_sample->setFont(font);
    const bool rgb = display.flags & CQDisplay::FlagRgb;
    const CGridCellComboColorS52 palette;
    const QColor fore = FromColorRef(rgb ? display.fontRgb : static_cast<std::int32_t>(palette.GetColour(display.fontS52)));
    const QColor back = FromColorRef(rgb ? display.backRgb : static_cast<std::int32_t>(palette.GetColour(display.backS52)));
    QPalette colours = m_sample->palette();
    colours.setColor(QPalette::WindowText, fore);
    colours.setColor(QPalette::Window, back);
    m_sample->setPalette(colours);
}

std::intptr_t CPropertyGeneral::OnInfoNotify(const GridNotification& note)
{
    if (note.code == LVN_ENDLABELEDIT)
    {
        bool changed = false;
        bool purposeChanged = false;
        for (int row = 0; row < InfoRowCount; ++row)
            if (m_info->GetModified(row, 1))
            {
                bool purpose = false;
                changed |= m_model->ReadInfo(row, m_info->GetItemText(row, 1), purpose);
                purposeChanged |= purpose;
            }
        if (purposeChanged)
        {
            m_host.TakePurpose(m_host.Document().Kind());
            BuildModeGrid();
        }
        if (changed)
            m_host.UpdateTitle();
        ShowInfo();
        ShowMode();
        ShowDisplaySample();
    }
    else if ((note.code == NM_CLICK || note.code == NM_DBLCLK) && note.row == 6 && note.column == 1)
    {
        if (!(m_host.Document().layout->header.readonlyFlags & CRynexHeader::ReadonlyData) &&
            m_host.ChooseTemplateDatabase())
        {
            m_model = std::make_unique<GeneralPageModel>(m_host.Document(), m_host.RequestKind(),
                                                         m_host.TemplateDatabasePath(), m_host.ProjectDatabaseFolder());
            ShowInfo();
        }
        ShowDisplaySample();
    }
    return 0;
}

std::intptr_t CPropertyGeneral::OnModeNotify(const GridNotification& note)
{
    if (note.code == LVN_ENDLABELEDIT)
    {
        bool changed = false;
        bool rebuild = false;
        bool refused = false;
        for (int row = 0; row < m_mode->GetRowCount(); ++row)
            if (m_mode->GetModified(row, 1))
            {
                std::int32_t colour = 0;
                const auto result = GetColourCellValue(*m_mode, row, 1, colour)
                                        ? m_model->ReadModeColour(row, colour)
                                        : m_model->ReadMode(row, m_mode->GetItemText(row, 1));
                changed |= result.changed;
                rebuild |= result.rebuild;
                refused |= result.refused;
            }
        if (changed)
            m_host.UpdateTitle();
        if (refused)
            Kve::ShowMessage(std::string(Kve::TypedNumberRefusal()), "Mosvane", Kve::kMbOk | Kve::kMbIconWarning);
        if (rebuild)
            BuildModeGrid();
        ShowMode();
        ShowDisplaySample();
    }
    else if (note.code == NM_DBLCLK && note.column == 1)
        ModeButton(note.row);
    else if (note.code == GVN_TYPEDCHAR && note.column == 1)
        return ModeTyped(note.row, note.typed) ? 1 : 0;
    else if (note.code == NM_CLICK && note.column == 1 && note.row != 0)
        ModeButton(note.row);
    return 0;
}

void CPropertyGeneral::ModeButton(int row)
{
    switch (row)
    {
    case 0:
    case 1: EditWithSheet(CSheetFormatSpecifier::FileNameKind); break;
    case 9: EditWithSheet(4); break;
    case 28: EditWithSheet(CSheetFormatSpecifier::EventKind); break;
    case 5:
    {
        CQOutput& output = m_host.Document().layout->header.output;
        std::error_code error;
        const std::string current = Kve::StoredPathOnDisk(output.transferFolder);
        const std::string start = std::filesystem::is_directory(current, error)
                                      ? current
                                      : m_host.Document().layout->Project().GetFolder(0);
        const QString chosen = QFileDialog::getExistingDirectory(
            this, QStringLiteral("Select folder for your transfer destination"), QString::fromStdString(start));
        std::string stored;
        if (!chosen.isEmpty() && !Kve::DiskPathToStored(chosen.toStdString(), stored))
            Kve::ShowMessage(Kve::StoredPathRefusal(chosen.toStdString()), "Mosvane", Kve::kMbOk | Kve::kMbIconWarning);
        else if (!chosen.isEmpty())
        {
            output.transferFolder = stored;
            m_host.Document().MarkModified();
            ShowMode();
        }
        break;
    }
    default: break;
    }
}

// A character typed on a mode cell whose value a sheet or a dialog gives:
// the file-name sheet opens with it typed into its pattern; the others
// choose from lists or folders, so the character is refused with a word
// on how they open. False for rows without a sheet (the grid refuses).
bool CPropertyGeneral::ModeTyped(int row, char typed)
{
    switch (row)
    {
    case 0:
    case 1:
        if (!m_model->SheetAllowed(7))
            return false;
        EditWithSheet(CSheetFormatSpecifier::FileNameKind, typed);
        return true;
    case 5:
    case 9:
    case 28:
        m_mode->RefuseTypingAtFocusCell(
            QStringLiteral("This value is chosen, not typed: Return, F2 or Space opens the choice."));
        return true;
    default: return false;
    }
}

bool CPropertyGeneral::EditWithSheet(int sheetKind, char typed)
{
    if (!m_model->SheetAllowed(sheetKind == CSheetFormatSpecifier::FileNameKind ? 7 : sheetKind))
        return false;
    CRynexXml& layout = *m_host.Document().layout;
    CQOutput& output = layout.header.output;
    CSheetFormatSpecifier sheet(sheetKind, 0, this);
    sheet.projectSettings = layout.Project().Settings();
    bool changed = false;
    if (sheetKind == 4)
    {
        auto* page = sheet.GetPage<CPropDelimiter>();
        if (!page)
            return false;
        page->codesText = output.GetDelimiterCodes();
        const EditorSettings* settings = m_host.Document().settings;
        page->extendedList = settings && settings->showAllDelimiters != 0;
        if (m_host.RunSheet(sheet) != QDialog::Accepted)
            return false;
        changed = page->codesText != output.GetDelimiterCodes();
        if (changed)
            output.SetDelimiterCodes(page->codesText);
    }
    else if (sheetKind == CSheetFormatSpecifier::FileNameKind)
    {
        sheet.fullFileText = output.folder + "\\" + output.fileNamePattern;
        sheet.layoutPath = layout.GetFileName();
        if (layout.header.kind == LayoutKindLogFile)
            sheet.defaultFolder = layout.Project().GetFolder(LayoutProject::kLogFilesFolder);
        else if (layout.header.kind == LayoutKindExport)
            sheet.defaultFolder = layout.Project().GetFolder(LayoutProject::kExportFolder);
        sheet.utcTime = output.outputFlags & CQOutput::FlagUtcFileTime;
        sheet.staticTime = output.outputFlags & CQOutput::FlagStaticFileName;
        sheet.typedFirst = typed;
        if (m_host.RunSheet(sheet) != QDialog::Accepted)
            return false;
        const std::string& path = sheet.fullFileText;
        const auto cut = path.find_last_of("\\/");
        const std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut);
        const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
        std::int32_t flags = output.outputFlags & ~(CQOutput::FlagUtcFileTime | CQOutput::FlagStaticFileName);
        flags |= (sheet.utcTime ? CQOutput::FlagUtcFileTime : 0) | (sheet.staticTime ? CQOutput::FlagStaticFileName : 0);
        changed = folder != output.folder || name != output.fileNamePattern || flags != output.outputFlags;
        output.folder = folder;
        output.fileNamePattern = name;
        output.outputFlags = flags;
    }
    else if (sheetKind == CSheetFormatSpecifier::EventKind)
    {
        sheet.eventMask = output.event;
        if (m_host.RunSheet(sheet) != QDialog::Accepted)
            return false;
        changed = sheet.eventMask != output.event;
        output.event = sheet.eventMask;
    }
    if (changed)
        m_host.Document().MarkModified();
    ShowMode();
    ShowDisplaySample();
    return changed;
}

