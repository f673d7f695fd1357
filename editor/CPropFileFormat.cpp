/*
 * Edits an output path as a folder and a file name pattern, and previews the name they give at the
 * current time. InitDialog splits the sheet's full path, and Apply joins the two parts again and
 * stores them with the time flags. The folder box holds the on-disk spelling, so the folder is
 * converted when it is loaded and again when it is applied. Nothing reaches the sheet's path or
 * flags before Apply succeeds.
 */
#include "editor/CPropFileFormat.h"

#include "core/FileSystemUtilities.h"
#include "core/MessageNotifier.h"
#include "core/StoredPathOnDisk.h"
#include "core/TimeTexts.h"
#include "editor/CSheetFormatSpecifier.h"
#include "session/CProjectSettings.h"
#include "ui/CKVEFileDialog.h"
#include "ui/DialogControlHelpers.h"
#include "ui/GridDraw.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace
{

constexpr const char* kExplanation =
    "The following placeholders may be used:\r\n\r\n#P\tcurrent project name\r\n#S\tstorage "
    "database file name\r\n"
    "#L\tcurrent mainline name\r\n#Q\tcurrent sequence number\r\n#X\tXML layout file "
    "name\r\n#T\ttriggering system\r\n"
    "#J\tjob number\r\n\r\nDate and time codes:\r\n\r\n%j\tday of year (001-366)\r\n%d\tday of "
    "month (01-31)\r\n"
    "%m\tmonth (01-12)\r\n%y\tyear without century (00-99)\r\n%Y\tyear with "
    "century\r\n%a\tabbreviated weekday name\r\n"
    "%A\tfull weekday name\r\n%b\tabbreviated month name\r\n%B\tfull month name\r\n%x\tdate "
    "representation\r\n"
    "%H\thour in 24-hour format (00-23)\r\n%I\thour in 12-hour format (01-12)\r\n%M\tminute "
    "(00-59)\r\n"
    "%p\tAM / PM indicator\r\n%U\tweek of year, Sunday first (00-53)\r\n%w\tweekday (0-6; Sunday "
    "is 0)\r\n"
    "%W\tweek of year, Monday first (00-53)\r\n\r\nWith UTC unchecked the local time is used; with "
    "Static unchecked "
    "a new file is started on every change of the time text.";

constexpr CMaskFormatPage::Shape kShape = {"File name specifier", 1, false, kExplanation, nullptr};

QString FromLocal(const std::string& text)
{
    return QString::fromLocal8Bit(text.c_str());
}

} // namespace

CPropFileFormat::CPropFileFormat(CSheetFormatSpecifier& sheet)
    : CMaskFormatPage(sheet, kShape), m_folder(new QLineEdit(this)),
      m_browse(new QPushButton(QStringLiteral("Browse..."), this)),
      m_utc(new QCheckBox(QStringLiteral("UTC Time (when using time format specifier)"), this)),
      m_static(
          new QCheckBox(QStringLiteral("Static Time (when using time format specifier)"), this))
{
    m_folder->setReadOnly(true);
    SetDlgItemId(m_folder, 1006);
    SetDlgItemId(m_browse, 1015);
    SetDlgItemId(m_utc, 1051);
    SetDlgItemId(m_static, 1052);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel(QStringLiteral("Folder:"), this));
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(m_browse);
    // The base page's layout is a vertical box, which the cast relies on. The insertions at 2, 3
    // and 4 run in ascending order, so the folder row and the two check boxes end up directly
    // below one another.
    auto* pageLayout = static_cast<QVBoxLayout*>(layout());
    pageLayout->insertLayout(2, folderRow);
    pageLayout->insertWidget(3, m_utc);
    pageLayout->insertWidget(4, m_static);
    // clicked is not raised by setChecked, so loading the flags in InitDialog starts no preview.
    for (QCheckBox* box : {m_utc, m_static})
        connect(box, &QCheckBox::clicked, this, [this] { PreviewWithFocus(); });
    connect(m_browse, &QPushButton::clicked, this, [this] { Browse(); });
    // The default folder picker, which SetFolderBrowser can replace. It changes the string in
    // place and returns false on cancel.
    m_browser = [this](std::string& folder)
    { return BrowseForFolder(folder, "Select folder for storing the ASCII files", this, true); };
}

void CPropFileFormat::InitDialog()
{
    std::string folder;
    std::string pattern;
    // The separator found here is kept for Apply, so that the path is joined again with the one it
    // came with.
    m_separator = SplitOutputPath(Sheet().fullFileText, folder, pattern);
    SetMask(pattern);
    // (shown and browsed as the disk names it, stored in the layout's own
    // character set)
    SetFieldText(m_folder, QString::fromStdString(Kve::StoredPathOnDisk(folder)));
    m_utc->setChecked(Sheet().utcTime);
    m_static->setChecked(Sheet().staticTime);
    SetResult(0, "", "");
}

// The exchange clears typedFirst as it reads it, so returning to this page later does not insert
// the character a second time.
void CPropFileFormat::SetActive()
{
    PreviewWithFocus();
    // The character typed on the cell that opened the sheet replaces the
    // pattern as a first typed character does in a field that selects all.
    if (const char typed = std::exchange(Sheet().typedFirst, '\0'))
        MaskEdit()->insert(AnsiToQString(std::string(1, typed)));
}

void CPropFileFormat::Preview()
{
    FileNameContext context;
    context.layoutPath = Sheet().layoutPath;
    // Without project settings the context keeps its default project folder and job number, and
    // the preview still runs.
    if (const CProjectSettings* project = Sheet().projectSettings)
    {
        context.projectFolder = project->GetProjectFolder();
        context.jobNumber = project->GetJobNumber();
    }
    std::string pattern = Mask();
    // Only the UTC box affects the sampled time; the static flag is merely stored by Apply. For
    // example, at 23:30 UTC on the 4th, a machine two hours ahead shows %d as 04 with the box
    // checked and 05 without.
    const CKVETime now = m_utc->isChecked() ? CKVETime::FromSystemClockUtc() : LocalTimeNow();
    // (the folder box and the sample are the disk's names, in UTF-8)
    const std::string name = m_sampler.Sample(pattern, m_folder->text().toStdString(), context, now);
    // The sampler may alter the pattern it is given. The mask is written back only when it
    // differs, which leaves the edit field alone in the usual case.
    if (pattern != Mask())
        SetMask(pattern);
    SetResultUtf8(0, name);
}

bool CPropFileFormat::Apply()
{
    if (!PreviewAccepted())
        return false;
    std::string folder;
    // A folder that cannot be expressed in the stored character set is refused with a warning.
    // This check comes before the three assignments, so a refusal leaves the sheet's path and
    // flags as they were.
    if (!Kve::DiskPathToStored(m_folder->text().toStdString(), folder))
    {
        Kve::ShowMessage(Kve::StoredPathRefusal(m_folder->text().toStdString()), "Mosvane",
                         Kve::kMbOk | Kve::kMbIconWarning);
        return false;
    }
    Sheet().fullFileText = JoinOutputPath(folder, Mask(), m_separator);
    Sheet().utcTime = m_utc->isChecked();
    Sheet().staticTime = m_static->isChecked();
    return true;
}

void CPropFileFormat::Browse()
{
    std::string folder = m_folder->text().toLocal8Bit().toStdString();
    // An empty or nonexistent folder is replaced by the sheet's default as the starting point. The
    // folder box itself changes only when the browser returns true.
    if (folder.empty() || !Kve::IsDirectory(folder))
        folder = Sheet().defaultFolder;
    if (m_browser && m_browser(folder))
        SetFieldText(m_folder, FromLocal(folder));
}
