#pragma once
// The about boxes every program shows: the program's icon and name, a
// version line from the program file's version information and a copyright
// line; the extended box adds library credits, the information box support
// contacts with a web link. The texts are worked out by AboutBoxTexts, the
// dialog only shows them.

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

enum class AboutBoxKind
{
    kPlain,
    kExtended,
    kInfo,
};

/// What an about box shows.
struct AboutBoxTexts
{
    std::string caption;
    std::string programLine;
    std::string productLine;
    std::string copyright; // plain and information box
    std::string credits;   // extended box
};

/// The about box's settings as the caller gives them.
struct AboutBoxSettings
{
    AboutBoxKind kind = AboutBoxKind::kPlain;
    std::string programName;
    std::string programFile;
    std::int32_t iconIndex = 0;
    std::string versionText;    // plain and information box: replaces the file's product version
    std::int32_t creditFlags = 0; // extended box: 1, 2, 4 a library credit each, 8 the extra text
    std::string extraText;
};

AboutBoxTexts MakeAboutBoxTexts(const AboutBoxSettings& settings);

class CAboutBoxDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CAboutBoxDlg(AboutBoxSettings settings, QWidget* parent = nullptr);
    const AboutBoxSettings& Settings() const { return m_settings; }
    const AboutBoxTexts& Texts() const { return m_texts; }

private:
    AboutBoxSettings m_settings;
    AboutBoxTexts m_texts;
};

/// Runs a dialog modally; tests replace it. The default is exec().
using ModalRunner = std::function<int(QDialog&)>;
ModalRunner SetModalRunner(ModalRunner runner);

int ShowAboutBox(const std::string& programName, const std::string& moduleFile);
int ShowAboutBoxWithIcon(const std::string& programName, const std::string& moduleFile, std::int32_t icon);
int ShowAboutBoxInfo(const std::string& programName, const std::string& moduleFile);
int ShowAboutBoxInfoWithIcon(const std::string& programName, const std::string& moduleFile, std::int32_t icon);
int ShowAboutBoxInfoVersion(const std::string& programName, const std::string& moduleFile,
                            const std::string& version);
int ShowAboutBoxInfoVersionWithIcon(const std::string& programName, const std::string& moduleFile,
                                    const std::string& version, std::int32_t icon);
int ShowAboutBoxEx(const std::string& programName, const std::string& moduleFile, std::int32_t flags);
int ShowAboutBoxExText(const std::string& programName, const std::string& moduleFile, const std::string& text);
/// The running program's file name (the only module a Linux program names).
std::string GetModuleFileNameString();
