/*
 * Builds and runs the about boxes. Each ShowAboutBox function packs its arguments into
 * AboutBoxSettings and passes them to Show, which creates the dialog and hands it to the current
 * modal runner. The dialog's constructor has MakeAboutBoxTexts work out the strings from the
 * program file's version information, then lays out the rows its kind calls for. The runner is
 * shared by the whole process, and SetModalRunner exchanges it.
 */
#include "ui/AboutBoxDlg.h"

#include "core/CFileVersion.h"
#include "core/FileSystemUtilities.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>

#include <filesystem>

namespace
{

// Credits of the outside libraries (flags 1, 2, 4): the library, then its
// copyright.
constexpr const char* kCredits[3][2] = {
    {"TIFF library", "Copyright (c) 1988-1997 Sam Leffler, Copyright (c) 1991-1997 Silicon Graphics, Inc."},
    {"3-D model file library", "Copyright (c) the library's authors"},
    {"Plot graphics library", "Copyright (c) the library's authors"},
};

constexpr const char* kSupportLink = "<a href=\"https://www.example.com/support\">www.example.com/support</a>";
constexpr const char* kRegions[3] = {"Europe:", "Americas:", "Asia Pacific:"};
constexpr const char* kPhones[3] = {"+44 0000 000000", "+1 000 000 0000", "+61 0 0000 0000"};

// Returned by reference so that SetModalRunner can replace the stored runner. Being a local
// static, it is set up on first use, whatever the order in which other globals are initialised.
ModalRunner& Runner()
{
    static ModalRunner runner = [](QDialog& dialog) { return dialog.exec(); };
    return runner;
}

// Column 0 belongs to the icon, so by default a text spans columns 1 and 2.
QLabel* AddLabel(QGridLayout* grid, const std::string& text, int row, int column = 1, int span = 2)
{
    auto* label = new QLabel(QString::fromStdString(text));
    grid->addWidget(label, row, column, 1, span);
    return label;
}

// The dialog lives on the stack, so a runner must not keep the reference after it returns.
int Show(AboutBoxSettings settings)
{
    CAboutBoxDlg dialog(std::move(settings));
    return Runner()(dialog);
}

} // namespace

AboutBoxTexts MakeAboutBoxTexts(const AboutBoxSettings& s)
{
    AboutBoxTexts texts;
    texts.caption = "About " + s.programName;
    texts.programLine = s.programName;
    Kve::CFileVersion version(s.programFile, "040904B0", "040904E4");
    const std::string product = (s.kind == AboutBoxKind::kExtended || s.versionText.empty())
                                    ? version.GetProductVersion()
                                    : s.versionText;
    texts.productLine = "Version " + product + " (Build " + version.GetFileVersion() + ")";
    if (const std::string special = version.GetSpecialBuild(); !special.empty())
        texts.productLine += " (" + special + ")";
    if (s.kind != AboutBoxKind::kExtended)
        texts.copyright = version.GetLegalCopyright();
    else
    {
        texts.credits = version.GetLegalCopyright() + "\r\n\r\n";
        // Bit i selects credit i: flags 5 (1 + 4) give the first and third entries and skip the
        // second.
        for (int i = 0; i < 3; ++i)
            if (s.creditFlags & (1 << i))
                texts.credits += std::string(kCredits[i][0]) + "\r\n" + kCredits[i][1] + "\r\n";
        if ((s.creditFlags & 8) && !s.extraText.empty())
            texts.credits += s.extraText + "\r\n";
    }
    return texts;
}

// m_texts is built from m_settings because the parameter has already been moved from. This relies
// on m_settings being declared before m_texts in the class.
CAboutBoxDlg::CAboutBoxDlg(AboutBoxSettings settings, QWidget* parent)
    : QDialog(parent), m_settings(std::move(settings)), m_texts(MakeAboutBoxTexts(m_settings))
{
    setWindowTitle(QString::fromStdString(m_texts.caption));
    auto* grid = new QGridLayout(this);
    auto* icon = new QLabel;
    icon->setObjectName("icon");
    icon->setPixmap(qApp->windowIcon().pixmap(32, 32)); // empty without a program icon
    icon->setFixedSize(32, 32);
    grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    AddLabel(grid, m_texts.programLine, 0)->setObjectName("program");
    AddLabel(grid, m_texts.productLine, 1)->setObjectName("product");
    int row = 2;
    if (m_settings.kind == AboutBoxKind::kExtended)
    {
        auto* credits = new QPlainTextEdit(QString::fromStdString(m_texts.credits));
        credits->setObjectName("credits");
        credits->setReadOnly(true);
        grid->addWidget(credits, row++, 0, 1, 3);
    }
    if (m_settings.kind == AboutBoxKind::kInfo)
    {
        AddLabel(grid, "Support Information:", row++);
        auto* link = AddLabel(grid, kSupportLink, row++);
        link->setObjectName("link");
        link->setTextFormat(Qt::RichText);
        // QLabel does not open links by itself unless told to, so the signal is handled here.
        connect(link, &QLabel::linkActivated, [](const QString& url) {
            if (!url.isEmpty())
                Kve::OpenDocument(url.toStdString());
        });
        for (int i = 0; i < 3; ++i, ++row)
        {
            AddLabel(grid, kRegions[i], row, 1, 1);
            AddLabel(grid, kPhones[i], row, 2, 1);
        }
    }
    if (m_settings.kind != AboutBoxKind::kExtended)
        AddLabel(grid, m_texts.copyright, row++)->setObjectName("copyright");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    grid->addWidget(buttons, row, 0, 1, 3, Qt::AlignHCenter);
}

// An empty runner brings back exec(). The previous one is returned so that a test can put it back
// afterwards.
ModalRunner SetModalRunner(ModalRunner runner)
{
    ModalRunner previous = Runner();
    Runner() = runner ? std::move(runner) : ModalRunner([](QDialog& dialog) { return dialog.exec(); });
    return previous;
}

int ShowAboutBox(const std::string& programName, const std::string& moduleFile)
{
    return ShowAboutBoxWithIcon(programName, moduleFile, 0);
}

int ShowAboutBoxWithIcon(const std::string& programName, const std::string& moduleFile, std::int32_t icon)
{
    // The values are matched to the fields of AboutBoxSettings by position, so a change of field
    // order there has to be followed in each Show call.
    return Show({AboutBoxKind::kPlain, programName, moduleFile, icon, {}, 0, {}});
}

int ShowAboutBoxInfo(const std::string& programName, const std::string& moduleFile)
{
    // The empty version text makes the box fall back to the file's product version.
    return ShowAboutBoxInfoVersionWithIcon(programName, moduleFile, {}, 0);
}

int ShowAboutBoxInfoWithIcon(const std::string& programName, const std::string& moduleFile, std::int32_t icon)
{
    return ShowAboutBoxInfoVersionWithIcon(programName, moduleFile, {}, icon);
}

int ShowAboutBoxInfoVersion(const std::string& programName, const std::string& moduleFile,
                            const std::string& version)
{
    return ShowAboutBoxInfoVersionWithIcon(programName, moduleFile, version, 0);
}

int ShowAboutBoxInfoVersionWithIcon(const std::string& programName, const std::string& moduleFile,
                                    const std::string& version, std::int32_t icon)
{
    return Show({AboutBoxKind::kInfo, programName, moduleFile, icon, version, 0, {}});
}

int ShowAboutBoxEx(const std::string& programName, const std::string& moduleFile, std::int32_t flags)
{
    return Show({AboutBoxKind::kExtended, programName, moduleFile, 0, {}, flags, {}});
}

int ShowAboutBoxExText(const std::string& programName, const std::string& moduleFile, const std::string& text)
{
    // Flag 8 alone shows the extra text without any library credit.
    return Show({AboutBoxKind::kExtended, programName, moduleFile, 0, {}, 8, text});
}

std::string GetModuleFileNameString()
{
    // With the error code a failed read gives an empty string instead of an exception.
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}
