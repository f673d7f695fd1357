#pragma once
// The output message wizard: page 1 picks a driver layout of the layout
// folder (or opens the layout editor on it), page 2 edits the output part of
// the chosen layout's header. The wizard works on its own copy of one
// output; the caller copies it back only after Finish. While a page is
// shown, the layout folder is watched and the page re-reads its lists.
#include "Drivers/Output/DrvKelbrin/gui/MosvaneLibrary.h"
#include "layout/CRynexHeader.h"
#include "layout/ChoiceLists.h"
#include "online/CRynexEncode.h"
#include "platform/FolderWatch.h"

#include <QWizard>

#include <functional>
#include <memory>

class CGridCtrl;

namespace Kve::Udp
{

class CMatrixCtrl;
class CPropPage1;
class CPropPage2;

class CSheetMessageWizard : public QWizard
{
    Q_OBJECT

public:
    enum PageId : int { Page1 = 0, Page2 = 1 };

    /// `mosvanePath` empty: the editor library of the program's folder.
    explicit CSheetMessageWizard(QWidget* parent = nullptr, const std::string& mosvanePath = std::string());
    ~CSheetMessageWizard() override;

    /// Picks the start page (page 2 when the output names a layout file).
    /// Call after the caller's members are set and before showing.
    void OnInitDialog();

    void CreateFileChangeThread(int page);
    void KillFileChangeThread();
    bool WatchRunning() const { return watch_.IsRunning(); }
    void GetSystemChoices(ChoiceTexts& names, ChoiceValues& values) const;
    /// Paints the left strip of a page: the bitmap of the program's Bitmaps
    /// folder stretched over `rect`, or the product text when it is missing.
    void DrawSideBitmap(QPainter& painter, const QRect& rect, const std::string& fileName, bool stretch) const;
    /// Replaces the animation over `strip` of `page` (when animation is allowed).
    void RestartAnimation(QWidget* page, const QRect& strip, const QString& text);
    /// Re-reads the layout list of the layout folder.
    void ReadLayouts();
    /// A warning box; tests replace it.
    void Warn(const QString& text) const;
    /// Both pages grow to the right by up to `extra` pixels, as far as the
    /// screen allows (the controls right of the side strip take the room);
    /// returns the pixels added.
    int WidenPages(int extra);
    /// How many pixels the pages lack to show the widest page title on one
    /// line (0 or less when none).
    int TitleWidthLacking() const;

    bool editing = false;
    std::vector<std::pair<std::string, std::int32_t>> systems; ///< name and id of the driver's systems
    double updateInterval = 1.0;
    bool settingsLocked = false;
    bool tooltipsAllowed = false;
    bool animationAllowed = false;
    std::string templateDatabase;
    std::string layoutFolder; ///< the driver-layout folder, watched
    CRynexHeaderList layouts;
    CRynexEncode output;
    std::function<void(const QString&)> warningBox;
    std::function<void(const QString&)> informationBox;
    MosvaneLibrary mosvane;
    CMatrixCtrl* animation = nullptr;
    std::uint32_t animationSeed = 0; ///< 0: seeded by time

    CPropPage1* page1;
    CPropPage2* page2;

protected:
    void done(int result) override;

private:
    Kve::Platform::FolderWatch watch_;
};

/// The warning when a layout header cannot be written into its file.
QString SaveFailedText(const std::string& path);
/// The left strip's rectangle on a page (template 339 x 158 dialog units).
QRect SideStripRect();
/// Dialog units to pixels, as the pages' templates use them.
QRect DialogRect(int x, int y, int w, int h);

} // namespace Kve::Udp
