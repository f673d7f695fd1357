/*
 * Keeps the state that both wizard pages share: the private output, the layout list, the folder
 * watch and the side animation. The constructor finds the layout folder and builds the pages;
 * OnInitDialog then starts the wizard from the members the caller has set. Each page change stops
 * the folder watch before the new page is activated, because a running watch keeps its first
 * target. The remaining methods serve the pages with choice lists, drawing, widening and warnings.
 */
#include "Drivers/Output/DrvKelbrin/gui/CSheetMessageWizard.h"

#include "layout/CRynexItem.h"

#include <algorithm>

#include "Drivers/Output/DrvKelbrin/gui/CMatrixCtrl.h"
#include "Drivers/Output/DrvKelbrin/gui/CPropPage1.h"
#include "Drivers/Output/DrvKelbrin/gui/CPropPage2.h"
#include "core/AnsiText.h"
#include "core/MessageNotifier.h"
#include "core/ProgramInfo.h"
#include "layout/CRynexXml.h"
#include "layout/LayoutFolders.h"
#include "layout/LayoutProject.h"
#include "session/CProjectSettings.h"
#include "ui/SysColours.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>

#include <filesystem>
#include <stdexcept>

namespace Kve::Udp
{

// Multiplies before dividing and drops the fraction: a height of 138 units gives 138 * 13 / 8 =
// 224 pixels, a width of 72 gives 108.
QRect DialogRect(int x, int y, int w, int h)
{
    // "MS Sans Serif" 8: a dialog unit is 1.5 pixels across, 1.625 down.
    return QRect(x * 3 / 2, y * 13 / 8, w * 3 / 2, h * 13 / 8);
}

QString SaveFailedText(const std::string& path)
{
    return QStringLiteral("Could not save to %1\n\nMake sure that the path and filename are correct and that the "
                          "file is not write-protected")
        .arg(QString::fromStdString(path));
}

QRect SideStripRect() { return DialogRect(0, 0, 72, 138); }

CSheetMessageWizard::CSheetMessageWizard(QWidget* parent, const std::string& mosvanePath)
    : QWizard(parent), mosvane(mosvanePath)
{
    setWindowTitle(QStringLiteral("Output Message Wizard"));
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage, false);
    {
        const LayoutProject project;
        layoutFolder = GetLayoutFolder(LayoutKindDriver, project);
    }
    // The page constructors receive a sheet whose page1 and page2 are not both set yet, so they
    // must not reach for each other through it.
    page1 = new CPropPage1(*this);
    page2 = new CPropPage2(*this);
    setPage(Page1, page1);
    setPage(Page2, page2);
    // The id is -1 while the wizard has no current page; then the watch is stopped and no page is
    // activated.
    connect(this, &QWizard::currentIdChanged, this, [this](int id) {
        KillFileChangeThread();
        if (id == Page1) page1->OnSetActive();
        if (id == Page2) page2->OnSetActive();
    });
}

// The body runs before the base class destroys the pages, so the watch can no longer post to them
// and the animation goes before its page.
CSheetMessageWizard::~CSheetMessageWizard()
{
    KillFileChangeThread();
    delete animation;
    layouts.RemoveAll();
}

void CSheetMessageWizard::OnInitDialog()
{
    const LayoutProject project;
    templateDatabase = project.Settings() ? project.Settings()->GetDatabasePath() : std::string();
    // Decided before page 1 is initialised, and used again at the end to choose the start page.
    editing = !output.Layout.header.filePath.empty();
    page1->OnInitDialog();
    // Entering the start page emits currentIdChanged, which runs page 1's OnSetActive at the old
    // width; hence the second call after a widening.
    restart();
    // A title wrapped onto a second line crowds the page below it: the
    // pages widen until their titles read on one line.
    if (WidenPages(TitleWidthLacking()) > 0 && currentPage() == page1)
        page1->OnSetActive();
    if (editing) page1->JumpToProperties();
}

// Accepting and rejecting both end here, so the watch stops whichever way the wizard closes.
void CSheetMessageWizard::done(int result)
{
    KillFileChangeThread();
    QWizard::done(result);
}

// Does nothing while a watch runs: a call for Page2 during page 1's watch would leave the notices
// going to page 1. Call KillFileChangeThread first. The slot is found by its name at run time, so
// renaming OnFolderChanged in a page still compiles but loses the notices.
void CSheetMessageWizard::CreateFileChangeThread(int page)
{
    QWidget* target = page == Page1 ? static_cast<QWidget*>(page1) : page == Page2 ? page2 : nullptr;
    if (!target) throw std::invalid_argument("no wizard page " + std::to_string(page));
    if (watch_.IsRunning()) return;
    // The watch thread only posts: the page handles the change on the GUI
    // thread, and the watch is stopped before the page goes.
    watch_.Start(layoutFolder,
                 [target]() { QMetaObject::invokeMethod(target, "OnFolderChanged", Qt::QueuedConnection); });
}

void CSheetMessageWizard::KillFileChangeThread() { watch_.Stop(); }

// Fills two parallel lists. With the one system "Gyro" of id 3 and the source ids 3 and 7, the
// names are "[not selected]", "Gyro", "[unknown] (7)" and the values 0, 3, 7.
void CSheetMessageWizard::GetSystemChoices(ChoiceTexts& names, ChoiceValues& values) const
{
    names = {"[not selected]"};
    values = {0};
    // Only the systems the layout's items take as their trigger source.
    for (const std::int32_t id : output.Layout.CollectSourceIds(CRynexItem::SlotSystem1))
    {
        const auto known = std::find_if(systems.begin(), systems.end(),
                                        [id](const auto& system) { return system.second == id; });
        names.push_back(known != systems.end() ? known->first : "[unknown] (" + std::to_string(id) + ")");
        values.push_back(static_cast<std::uint32_t>(id));
    }
}

// Unreadable files do not end the listing; their reasons are gathered into a single message box.
void CSheetMessageWizard::ReadLayouts()
{
    layouts.RemoveAll();
    CRynexXml lister;
    lister.ListLayouts(LayoutKindDriver, layouts);
    if (layouts.unreadable.empty())
        return;
    std::string text = "These layout files could not be read and are not listed:\n";
    for (const std::string& reason : layouts.unreadable)
        text += "\n" + reason;
    // (the reasons name the files as the disk does)
    Kve::ShowMessage(Kve::Utf8ToAnsi(text), "", Kve::kMbOk | Kve::kMbIconWarning);
}

void CSheetMessageWizard::DrawSideBitmap(QPainter& painter, const QRect& rect, const std::string& fileName,
                                         bool stretch) const
{
    // Saved and restored so that the clip and the pen set here do not reach the caller's later
    // painting.
    painter.save();
    painter.setClipRect(rect);
    std::string folder = Kve::GetModulePath(true);
    if (!folder.empty() && folder.back() != '/') folder += '/';
    const QImage bitmap(QString::fromStdString(folder + "Bitmaps/" + fileName));
    if (!bitmap.isNull())
    {
        if (stretch)
            painter.drawImage(rect, bitmap);
        else
            painter.drawImage(rect.topLeft(), bitmap);
    }
    else
    {
        painter.fillRect(rect, QColor(0, 128, 128)); // the desktop's background
        painter.setPen(ToQColor(GetSysColor(COLOR_INACTIVECAPTIONTEXT)));
        painter.drawText(rect, Qt::AlignCenter | Qt::TextWordWrap,
                         QStringLiteral("\nGeneric Layout\nXML Version 1.0"));
    }
    painter.restore();
}

void CSheetMessageWizard::RestartAnimation(QWidget* page, const QRect& strip, const QString& text)
{
    // When animation is not allowed, an animation that already exists is left as it is.
    if (!animationAllowed) return;
    delete animation;
    animation = new CMatrixCtrl(page, animationSeed);
    animation->setGeometry(strip);
    animation->SetPhrases(text);
    animation->show();
    animation->Start();
}

int CSheetMessageWizard::TitleWidthLacking() const
{
    // The label that shows the current page's title has the titles' font.
    const QString current = currentPage() ? currentPage()->title() : QString();
    QFont font = this->font();
    for (const QLabel* label : findChildren<QLabel*>())
        if (!current.isEmpty() && label->text() == current)
            font = label->font();
    const QFontMetrics metrics(font);
    int widest = 0;
    // Page 1's width stands for both pages, as WidenPages adds the same amount to each. A widest
    // title of 400 pixels on a page of 380 lacks 400 + 24 - 380 = 44.
    for (const QWizardPage* page : {static_cast<QWizardPage*>(page1), static_cast<QWizardPage*>(page2)})
        widest = std::max(widest, metrics.horizontalAdvance(page->title()));
    // (the label stands a little inside the page and wraps a few pixels early)
    return widest + 24 - page1->width();
}

// With 1024 pixels available, a wizard of 900 and a frame of 8, at most 1024 - 900 - 8 - 16 = 100
// are added. Without room nothing changes and 0 is returned.
int CSheetMessageWizard::WidenPages(int extra)
{
    // (before it first shows the wizard has the size it will take)
    const QSize before = isVisible() ? size() : sizeHint();
    const QScreen* shown = screen();
    if (shown)
        extra = std::min(extra, shown->availableGeometry().width() - before.width() -
                                    (frameGeometry().width() - width()) - 16);
    if (extra <= 0)
        return 0;
    // QRect::right() is the last pixel inside, here 107, so a control at x = 108 already counts as
    // right of the strip.
    const int stripRight = SideStripRect().right();
    for (QWizardPage* page : {static_cast<QWizardPage*>(page1), static_cast<QWizardPage*>(page2)})
    {
        page->setFixedWidth(page->width() + extra);
        for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->x() > stripRight)
                child->resize(child->width() + extra, child->height());
    }
    // Uses the size taken at the start, because widening the pages changes the size hint.
    resize(before.width() + extra, before.height());
    return extra;
}

void CSheetMessageWizard::Warn(const QString& text) const
{
    if (warningBox)
        warningBox(text);
    else
        QMessageBox::warning(const_cast<CSheetMessageWizard*>(this), windowTitle(), text);
}

} // namespace Kve::Udp
