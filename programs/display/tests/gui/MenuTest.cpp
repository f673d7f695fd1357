// The main window's menus, keys and commands: the bitmap menus in the
// user's language with the commands' pictures, their states following the
// document, the accelerator tables, Save As, the display node, printing
// through the print request and the layout editor called through a
// stand-in library.
#include "GoldenImage.h"
#include "../TestFolder.h"
#include "programs/display/engine/CCommandSetBase.h"
#include "programs/display/gui/CDiaDisplayNode.h"
#include "programs/display/gui/CDynamicToolBar.h"
#include "programs/display/gui/CMainFrame.h"
#include "programs/display/gui/COrduneView.h"
#include "programs/display/gui/DisplayDialogs.h"
#include "surveydb/DefinitionRecords.h"
#include "ui/CBitmapMenu.h"
#include "ui/CKVEFileDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QStatusBar>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace Kve;

namespace
{

namespace Id = DisplayCommandId;

// Gives each test its own folder and a configuration home inside it, so frames neither read nor
// change the user's settings. Warnings that would open a message box are collected instead, as a
// modal box would stop an unattended test.
class MenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("KVE_CONFIG_HOME", (std::filesystem::path(folder_.Path()) / "config").c_str(), 1);
        displayFolder_ = folder_ / "Settings/Display/";
        // DisplayDialogWarning() returns a reference to the handler itself. The handler in place
        // is kept so that TearDown can put it back.
        previousWarning_ = DisplayDialogWarning();
        // The handler captures this fixture, so it must not stay installed after the test object
        // is gone.
        DisplayDialogWarning() = [this](QWidget*, const QString& text) { warnings_.push_back(text.toStdString()); };
    }
    // Runs even when an ASSERT ends a test early, so the environment variables that only some
    // tests set are cleared here and not in those tests.
    void TearDown() override
    {
        DisplayDialogWarning() = previousWarning_;
        ::unsetenv("KVE_CONFIG_HOME");
        ::unsetenv("KVE_STUB_EDITOR_RESULT");
        ::unsetenv("KVE_STUB_EDITOR_LOG");
    }

    // Writes a layout file of the given kind into the test folder and returns its path. The name
    // becomes both the file name and the header name, which lets the tests tell by header.name
    // which layout is loaded.
    std::string SaveLayout(const std::string& name, std::int32_t kind)
    {
        CRynexXml layout;
        layout.header.kind = kind;
        layout.header.name = name;
        layout.header.output.outputFlags = CQOutput::FlagEnabled;
        const std::string path = folder_ / (name + ".xml");
        // A failed save is reported but does not end the test, because a function that returns a
        // value cannot use ASSERT.
        EXPECT_TRUE(layout.Save(path));
        return path;
    }

    test::TestFolder folder_;
    std::string displayFolder_;
    // In the order shown and not cleared during a test, so expected counts add up over the steps
    // of a test.
    std::vector<std::string> warnings_;
    DialogWarning previousWarning_;
};

/// The item of `command` and the menu holding it.
QAction* ActionOf(CBitmapMenu& menu, std::uint32_t command, CBitmapMenu** holder = nullptr)
{
    // FindCommand returns the popup that holds the command, possibly a nested one, and sets
    // position to the item's place in it.
    int position = -1;
    CBitmapMenu* in = menu.FindCommand(command, position);
    if (holder)
        *holder = in;
    // Null when no popup holds the command; value() also gives null, not an out-of-range access,
    // for a position the action list does not have.
    return in ? in->Menu()->actions().value(position) : nullptr;
}

/// The popup's items as "text" (the part before the tab, trimmed; "-" for
/// a separator, ">" before a popup's title).
std::vector<std::string> ItemTexts(CBitmapMenu& popup)
{
    std::vector<std::string> texts;
    for (int i = 0; i < popup.GetMenuItemCount(); ++i)
    {
        // The record is used only for items that are not separators.
        const CBitmapMenuData* record = popup.Record(i);
        if (popup.GetMenuState(static_cast<std::uint32_t>(i), MF_BYPOSITION) == MF_SEPARATOR)
            texts.emplace_back("-");
        else
            texts.push_back((popup.GetSubMenu(i) ? ">" : "") +
                            record->Text().section(QLatin1Char('\t'), 0, 0).trimmed().toStdString());
    }
    return texts;
}

/// Opens each popup once, as the user does before choosing.
void OpenPopups(CBitmapMenu& menu)
{
    for (int i = 0; i < menu.GetMenuItemCount(); ++i)
        if (CBitmapMenu* popup = menu.GetSubMenu(i))
        {
            // The signal is what brings the items up to date, so no popup has to appear on screen.
            // The parent is handled before its own popups.
            emit popup->Menu()->aboutToShow();
            OpenPopups(*popup);
        }
}

// Sends the key straight to the view, so the window needs neither focus nor to be shown. The
// result is true only when the press was handled and left accepted, which tells a key of the
// tables from an unknown one.
bool Key(CMainFrame& frame, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    return QApplication::sendEvent(frame.View(), &press) && press.isAccepted();
}

TEST_F(MenuTest, EnglishMenuBarWithPicturesAndTheFrameItemsAfterTheStatusBar)
{
    CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), displayFolder_);
    ASSERT_EQ(frame.Language(), MenuLanguage::English);
    // The menu is dereferenced from here on, so a missing one must end the test.
    ASSERT_NE(frame.Menu(), nullptr);
    QStringList titles;
    for (QAction* action : frame.menuBar()->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&View", "&Edit", "&Help"}));
    CBitmapMenu& menu = *frame.Menu();
    EXPECT_EQ(ItemTexts(*menu.GetSubMenu(0)),
              (std::vector<std::string>{"&New", "&Open...", "-", "Unlocked", "Locked", "-", "Recent File", "-",
                                        "E&xit"}));
    EXPECT_EQ(ItemTexts(*menu.GetSubMenu(1)),
              (std::vector<std::string>{">&Toolbars", "&Status Bar", "-", "&Always on Top", "&Menu and Title",
                                        "&Refresh Rate...", "Transparenc&y...", "&Print Display", "&Log Display", "-",
                                        ">Text Si&ze", "&Allow Mousewheel", "Show Tip Window", "Show &Grid",
                                        "Freeze Display", "-", "XML in &Browser..."}));
    // The pictures of the toolbar commands, at the toolbar's picture size.
    EXPECT_EQ(menu.ImageWidth(), 16);
    EXPECT_EQ(menu.ImageHeight(), 15);
    for (const std::uint32_t command : {Id::Open, Id::New, Id::Undo, Id::Grid, Id::DisplayProperties, Id::About})
    {
        const CBitmapMenuData* record = menu.FindItemData(command);
        ASSERT_NE(record, nullptr) << command;
        EXPECT_TRUE(record->images && record->images->GetImageCount() >= 1) << command << " has a picture";
    }
    for (const std::uint32_t command : {Id::Exit, Id::StatusBar, Id::AlwaysOnTop})
        EXPECT_FALSE(menu.FindItemData(command)->images) << command << " has none";

    // The item under the mouse shows its prompt; closing the menu brings
    // the idle text back.
    CBitmapMenu* file = menu.GetSubMenu(0);
    // Emitting the popup's own signal stands for moving the mouse over the item; the frame answers
    // with the command's prompt.
    emit file->Menu()->hovered(ActionOf(menu, Id::Open));
    EXPECT_EQ(frame.statusBar()->currentMessage(), QStringLiteral("Open an existing generic display layout"));
    emit file->Menu()->aboutToHide();
    EXPECT_TRUE(frame.statusBar()->currentMessage().isEmpty());
    // The idle text is in a label of its own, not in the temporary message, so the message is
    // empty while the label shows Ready.
    EXPECT_EQ(frame.statusBar()->findChild<QLabel*>()->text(), QStringLiteral("Ready"));

    // The window with its menus, as the user sees it.
    frame.resize(520, 320);
    frame.show();
    QImage window = frame.grab().toImage();
    EXPECT_TRUE(test::MatchesGolden(window, QStringLiteral("main_frame_menus"), 40, 0.03));
    CBitmapMenu& view = *menu.GetSubMenu(1);
    // The items are updated first, because their texts and states decide the size that adjustSize
    // gives the popup.
    emit view.Menu()->aboutToShow();
    view.Menu()->adjustSize();
    EXPECT_TRUE(test::MatchesGolden(view.Menu()->grab().toImage(), QStringLiteral("menu_view"), 40, 0.03));
}

TEST_F(MenuTest, GermanMenusForAGermanUser)
{
    const char* saved = std::getenv("LC_ALL");
    // Copied into a string, because the pointer from getenv may no longer be valid once setenv has
    // replaced the value.
    const std::string keep = saved ? saved : "";
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    // The language is chosen while the frame is built, so the locale is changed only around this
    // line. Afterwards a variable that was unset is removed again, not set to an empty text.
    CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), displayFolder_);
    if (saved)
        ::setenv("LC_ALL", keep.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
    ASSERT_EQ(frame.Language(), MenuLanguage::German);
    CBitmapMenu& menu = *frame.Menu();
    // The texts are UTF-8 bytes. The literal is split after the escape because a following f is a
    // hexadecimal digit and would be read as part of it.
    EXPECT_EQ(ItemTexts(*menu.GetSubMenu(0)),
              (std::vector<std::string>{"&Neu", "&\xC3\x96" "ffnen...", "&Log Display", "-", "nicht gesperrt",
                                        "gesperrt", "-", "&Drucker einrichten...", "-", "Letzte Datei", "-",
                                        "&Beenden"}));
    const std::vector<std::string> view = ItemTexts(*menu.GetSubMenu(1));
    // The range below ends at begin() + 8, so fewer than eight items must stop the test before the
    // iterators leave the vector.
    ASSERT_GE(view.size(), 8U);
    EXPECT_EQ(std::vector<std::string>(view.begin() + 1, view.begin() + 8),
              (std::vector<std::string>{"&Statuszeile", "-", "Fenster immer &oben", "&Men\xC3\xBC und Titel",
                                        "&Aktualisierungsrate", "&Transparenz...", "Anzeige &drucken"}));
    CBitmapMenu& file = *menu.GetSubMenu(0);
    emit file.Menu()->aboutToShow();
    file.Menu()->adjustSize();
    EXPECT_TRUE(test::MatchesGolden(file.Menu()->grab().toImage(), QStringLiteral("menu_file_german"), 40, 0.03));
    QString text;
    // The item text includes the accelerator after a tab, the part that ItemTexts cuts off.
    ASSERT_TRUE(menu.GetItemText(Id::Undo, text, 0));
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("&R\xC3\xBC" "ckg\xC3\xA4" "ngig"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\tCtrl+Z")));
    const QLabel* idle = frame.statusBar()->findChild<QLabel*>();
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->text(), QStringLiteral("Bereit"));
    // The context menu is an outer menu whose first popup holds the items; the caller owns it.
    const auto popup = frame.BuildContextMenu();
    ASSERT_TRUE(popup && popup->GetSubMenu(0));
    EXPECT_EQ(ItemTexts(*popup->GetSubMenu(0))[3], "Einfrieren Anzeige");
    EXPECT_EQ(popup->GetSubMenu(0)->ImageWidth(), 24) << "pictures at the medium button size";
}

TEST_F(MenuTest, ItemStatesFollowTheDocumentAndTheWindow)
{
    CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), displayFolder_);
    CBitmapMenu& menu = *frame.Menu();
    // Gives {enabled, checked} as the item stands now, without updating it. A command that no
    // popup holds reads as {false, false}.
    const auto state = [&menu](std::uint32_t command) {
        QAction* action = ActionOf(menu, command);
        return std::make_pair(action && action->isEnabled(), action && action->isChecked());
    };
    // States are refreshed when a popup opens, so this must come before the first reading and
    // again after each change that is to be seen.
    OpenPopups(menu);
    using S = std::pair<bool, bool>;
    EXPECT_EQ(state(Id::New), S(false, false)) << "nothing to unload";
    EXPECT_EQ(state(Id::Freeze), S(false, false));
    EXPECT_EQ(state(Id::StatusBar), S(true, true));
    EXPECT_EQ(state(Id::Toolbar), S(true, true));
    EXPECT_EQ(state(Id::ButtonSmall + 1), S(true, true)) << "medium buttons";
    EXPECT_EQ(state(Id::TipWindow), S(true, true));
    EXPECT_EQ(state(Id::Undo), S(false, false));

    auto running = std::make_unique<CRynexXml>();
    running->header.output.outputFlags = CQOutput::FlagEnabled;
    frame.Document().SetLayout(std::move(running));
    // A layout is loaded now, but the popup has not been opened since, so the item keeps its old
    // disabled state and triggering it has no effect.
    ActionOf(menu, Id::Freeze)->trigger();
    EXPECT_FALSE(frame.Document().IsFrozen()) << "the item is still disabled";
    OpenPopups(menu);
    // Chosen from the menu: the items run their commands.
    ActionOf(menu, Id::Freeze)->trigger();
    ActionOf(menu, Id::StatusBar)->trigger();
    ActionOf(menu, Id::Toolbar)->trigger();
    // Comes after the toolbar was hidden, because a new button size rebuilds the toolbar and the
    // rebuilt one must take over the hidden state.
    ActionOf(menu, Id::ButtonExtraLarge)->trigger();
    ActionOf(menu, Id::ResetLayout)->trigger();
    EXPECT_TRUE(frame.Document().IsFrozen());
    EXPECT_TRUE(frame.windowTitle().endsWith(QStringLiteral(" [ON HOLD]")));
    EXPECT_TRUE(frame.statusBar()->isHidden());
    EXPECT_TRUE(frame.MainToolbar()->isHidden()) << "a hidden toolbar stays hidden when it is rebuilt";
    EXPECT_EQ(frame.MainToolbar()->GetImageWidth(), 48);
    OpenPopups(menu);
    EXPECT_EQ(state(Id::New), S(true, false));
    EXPECT_EQ(state(Id::Freeze), S(true, true));
    EXPECT_EQ(state(Id::StatusBar), S(true, false));
    EXPECT_EQ(state(Id::Toolbar), S(true, false));
    // The button sizes exclude each other: choosing extra large takes the check mark from medium.
    EXPECT_EQ(state(Id::ButtonSmall + 1), S(true, false));
    EXPECT_EQ(state(Id::ButtonExtraLarge), S(true, true));
    // Resetting the layout left a step to undo, which enables the item.
    EXPECT_EQ(state(Id::Undo), S(true, false));

    // The toolbar's buttons follow too, and run their commands.
    QAction* gridButton = nullptr;
    for (QAction* action : frame.MainToolbar()->actions())
        if (action->data().toUInt() == Id::Grid)
            gridButton = action;
    ASSERT_NE(gridButton, nullptr);
    gridButton->trigger();
    EXPECT_TRUE(frame.Document().ShowGrid());
    // The button is already checked without any popup having been opened in between.
    EXPECT_TRUE(gridButton->isChecked());
    for (QAction* action : frame.MainToolbar()->actions())
        if (action->data().toUInt() == Id::Freeze)
        {
            EXPECT_EQ(action->toolTip(), QStringLiteral("Freeze"));
            EXPECT_EQ(action->statusTip(), QStringLiteral("Temporarily set the display on hold. All values will be frozen"));
        }

    // Recent files take the place of "Recent File".
    const std::string a = SaveLayout("a", LayoutKindDisplay), b = SaveLayout("b", LayoutKindDisplay);
    frame.OpenRecentLayout(a);
    frame.OpenRecentLayout(b);
    OpenPopups(menu);
    const std::vector<std::string> file = ItemTexts(*menu.GetSubMenu(0));
    // Numbered entries start with "&1 ", "&2 " and so on; exactly one may carry the first number,
    // and the placeholder must be gone.
    EXPECT_EQ(std::count_if(file.begin(), file.end(), [](const std::string& t) { return t.rfind("&1 ", 0) == 0; }), 1);
    EXPECT_EQ(std::find(file.begin(), file.end(), "Recent File"), file.end());
    // The newest file comes first: b was opened last and takes RecentFile, so a is at RecentFile +
    // 1.
    ActionOf(menu, Id::RecentFile + 1)->trigger();
    EXPECT_EQ(frame.Doc().Layout()->header.name, "a");

    // Hiding menu and title removes the menu; showing builds it again.
    frame.OnCommand(Id::MenuAndTitle);
    // From here on the menu is reached through frame.Menu(), not through the reference taken at
    // the start of the test, because hiding removes the menu and showing builds another.
    EXPECT_EQ(frame.Menu(), nullptr);
    EXPECT_TRUE(frame.menuBar()->actions().isEmpty());
    frame.OnCommand(Id::MenuAndTitle);
    ASSERT_NE(frame.Menu(), nullptr);
    EXPECT_EQ(frame.menuBar()->actions().size(), 4);
}

TEST_F(MenuTest, KeysGoThroughTheFrameTableThenTheMainTable)
{
    CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), displayFolder_);
    // The text size and undo commands below work on a layout, so an empty one is set first.
    frame.Document().SetLayout(std::make_unique<CRynexXml>());
    frame.Document().Layout()->header.name = "before";
    const struct
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        // Tells whether the command had its effect, so a key that is accepted but runs the wrong
        // command is noticed.
        std::function<bool()> done;
    } keys[] = {
        {Qt::Key_G, Qt::ControlModifier, [&] { return frame.Document().ShowGrid(); }},
        {Qt::Key_T, Qt::ControlModifier, [&] { return frame.MainToolbar()->isHidden(); }},
        {Qt::Key_S, Qt::ControlModifier, [&] { return frame.statusBar()->isHidden(); }},
        {Qt::Key_A, Qt::ControlModifier, [&] { return frame.State().frame.alwaysOnTop != 0; }},
        {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, [&] { return frame.Document().TextSizeDelta() == -1; }},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, [&] { return frame.Document().TextSizeDelta() == 0; }},
    };
    // The rows run in order on one frame and build on each other: keypad minus takes the text size
    // delta to -1, and plus brings it back to 0.
    for (const auto& k : keys)
    {
        EXPECT_TRUE(Key(frame, k.key, k.modifiers)) << k.key;
        EXPECT_TRUE(k.done()) << k.key;
    }
    // The main row's minus is not the keypad's.
    EXPECT_FALSE(Key(frame, Qt::Key_Minus, Qt::ControlModifier));
    EXPECT_EQ(frame.Document().TextSizeDelta(), 0);
    EXPECT_FALSE(Key(frame, Qt::Key_Q, Qt::ControlModifier));

    // Undo and redo by key; the frame's own Ctrl+Y leaves redo to the main table.
    frame.Document().ResetLayout();
    // ResetLayout keeps the state before it for undo. The new name is given afterwards, so
    // "before" and "after" mark the two sides of that step.
    frame.Document().Layout()->header.name = "after";
    EXPECT_TRUE(Key(frame, Qt::Key_Z, Qt::ControlModifier));
    EXPECT_EQ(frame.Document().Layout()->header.name, "before");
    EXPECT_TRUE(Key(frame, Qt::Key_Y, Qt::ControlModifier));
    EXPECT_EQ(frame.Document().Layout()->header.name, "after");
    // A disabled command does not run: nothing left to redo, then no layout.
    EXPECT_TRUE(Key(frame, Qt::Key_Y, Qt::ControlModifier));
    // The press is accepted although redo is disabled: belonging to a table decides whether the
    // key is taken, the command's state whether it runs.
    EXPECT_EQ(frame.Document().Layout()->header.name, "after");
    EXPECT_TRUE(Key(frame, Qt::Key_N, Qt::ControlModifier));
    EXPECT_EQ(frame.Document().Layout(), nullptr);
    EXPECT_TRUE(Key(frame, Qt::Key_N, Qt::ControlModifier)) << "still a key of the table";
}

TEST_F(MenuTest, SaveAsWritesTheLayoutUnderTheChosenName)
{
    CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), displayFolder_);
    ASSERT_EQ(frame.Doc().OnOpenDocument(SaveLayout("first", LayoutKindDisplay)), COrduneDoc::LoadResult::Loaded);
    // Locked before saving, so that the written file shows whether the lock is part of the layout.
    frame.Document().Lock();
    const std::string target = folder_ / "second.xml";
    QString title;
    // The runner replaces the dialog's modal loop: it picks the target and answers Accepted
    // without a user. It captures locals by reference, so the previous runner is put back right
    // after the command.
    const auto previous = CKVEFileDialog::SetRunner([&](CKVEFileDialog& dialog) {
        title = dialog.windowTitle();
        dialog.selectFile(QString::fromStdString(target));
        return static_cast<int>(QDialog::Accepted);
    });
    frame.OnCommand(Id::SaveAs);
    CKVEFileDialog::SetRunner(previous);
    EXPECT_EQ(title, QStringLiteral("Save Display Layout As"));
    CRynexXml back;
    ASSERT_TRUE(back.Load(target, LayoutKindDisplay));
    // Only the file gets the new name; the layout's own name in the header stays.
    EXPECT_EQ(back.header.name, "first");
    EXPECT_NE(back.header.readonlyFlags & CRynexHeader::ReadonlyLayout, 0) << "the lock was saved too";
    // The document now belongs to the new file: it has its path, counts as unmodified and heads
    // the recent list.
    EXPECT_EQ(frame.Doc().Layout()->header.filePath, target);
    EXPECT_EQ(frame.Doc().Layout()->header.modified, 0);
    EXPECT_EQ(frame.Doc().RecentFiles().front(), target);
}

TEST_F(MenuTest, DisplayNodeTakesTheChosenNode)
{
    CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), displayFolder_);
    // Zeroed first, so the fields not set here have defined values.
    sNodeDef node{};
    node.nNodeId = 40007;
    node.nNodeType = 4;
    std::snprintf(node.szName, sizeof node.szName, "%s", "Antenna");
    frame.Doc().Definitions().nodes.Append(node);
    // Stays -1 if the dialog step never runs, which differs from an empty list with 0 entries.
    int entries = -1;
    // Queued before the command, because OnCommand does not return until the modal dialog closes.
    // The timer fires inside the dialog's event loop and finds it as the active modal widget.
    QTimer::singleShot(0, [&entries] {
        auto* dialog = qobject_cast<CDiaDisplayNode*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        entries = dialog->NodeList()->count();
        dialog->NodeList()->setCurrentIndex(0);
        dialog->TryAccept();
    });
    frame.OnCommand(Id::DisplayNode);
    EXPECT_EQ(entries, 1);
    // The node's id is stored, not its index in the list, which is 0 here.
    EXPECT_EQ(frame.Doc().displayNodeId, 40007);
    EXPECT_EQ(frame.Document().Options().displayNodeId, 40007) << "stored with the options";
}

TEST_F(MenuTest, PrintDisplayPrintsAfterTheViewsCompleteRedraw)
{
    CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), displayFolder_);
    const std::string pdf = folder_ / "display.pdf";
    // Printing into a PDF file needs no printer and leaves a result that can be checked.
    frame.Printer().setOutputFormat(QPrinter::PdfFormat);
    frame.Printer().setOutputFileName(QString::fromStdString(pdf));
    frame.resize(300, 200);
    frame.show();
    frame.OnWorkerMessage(1);
    frame.OnCommand(Id::PrintDisplay);
    // The command only leaves a request in the document; the printing follows from the view's
    // drawing, which needs the event loop.
    EXPECT_EQ(frame.Doc().printRequest, COrduneDoc::PrintRequest::Requested);
    EXPECT_EQ(frame.Prints(), 0) << "not before the view has drawn";
    QElapsedTimer waited;
    waited.start();
    // Leaves as soon as something was printed and gives up after five seconds, so a missing print
    // fails the next check instead of hanging the test.
    while (frame.Prints() == 0 && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(frame.Prints(), 1);
    EXPECT_EQ(frame.Doc().printRequest, COrduneDoc::PrintRequest::None);
    EXPECT_FALSE(frame.IsPrinting());
    // A PDF file starts with these bytes; position 0 rules out a file that merely contains them.
    EXPECT_EQ(test::ReadFileText(pdf).rfind("%PDF", 0), 0U);
    // Nothing more is printed on later paints.
    frame.View()->repaint();
    QApplication::processEvents();
    EXPECT_EQ(frame.Prints(), 1);

    // Ctrl+P asks for the printer first and prints at once.
    std::filesystem::remove(pdf);
    // Cancelled first: the count stays at 1. Accepted then: it rises to 2 before Key returns,
    // without waiting for a paint. The file was removed beforehand, so finding it at the end
    // proves that the second print wrote it.
    for (const bool accept : {false, true})
    {
        QTimer::singleShot(0, [accept] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            accept ? dialog->accept() : dialog->reject();
        });
        EXPECT_TRUE(Key(frame, Qt::Key_P, Qt::ControlModifier));
        EXPECT_EQ(frame.Prints(), accept ? 2 : 1);
    }
    EXPECT_TRUE(std::filesystem::exists(pdf));
}

TEST_F(MenuTest, APaletteIsRealisedOnceUntilItChanges)
{
    CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), displayFolder_);
    EXPECT_FALSE(frame.RealizePalette()) << "no palette";
    frame.Doc().palette = std::make_unique<std::vector<std::uint32_t>>(std::vector<std::uint32_t>{0x0000FF, 0x00FF00});
    EXPECT_TRUE(frame.RealizePalette());
    EXPECT_FALSE(frame.RealizePalette()) << "the same colours";
    // The palette object stays the same and only its contents grow, so the change has to be
    // noticed from the colours, not from the pointer.
    frame.Doc().palette->push_back(0xFF0000);
    EXPECT_TRUE(frame.RealizePalette());
}

TEST_F(MenuTest, TheLayoutEditorsAnswerIsLoadedOrRefused)
{
    const std::string log = folder_ / "editor.log";
    ::setenv("KVE_STUB_EDITOR_LOG", log.c_str(), 1);
    const std::string current = SaveLayout("current", LayoutKindDisplay);
    const std::string other = SaveLayout("other", LayoutKindDisplay);
    const std::string exported = SaveLayout("exported", LayoutKindExport);
    // Longer than the request's display name field, to show the cut: 33 of the 40 characters
    // arrive.
    const std::string longName(40, 'N');
    CMainFrame frame(DisplayCommandLine::Parse({"Ordune", longName}), displayFolder_);
    frame.SetEditorLibrary(STUB_EDITOR_PATH);
    ASSERT_EQ(frame.Doc().OnOpenDocument(current), COrduneDoc::LoadResult::Loaded);
    frame.Doc().sessionTexts[0] = "/db/templates.sqlite";
    frame.Doc().sessionTexts[5] = "/survey/storage.grd";

    struct Case
    {
        const char* answer; ///< null: the editor leaves the path alone
        std::string path;
        const char* shownAfter;
        // The total since the start of the test, not the number for this case: "other" raises no
        // warning and still expects the 1 from "export".
        std::size_t warnings;
    };
    // The path of the current layout with only its file name in capitals: .../current.xml becomes
    // .../CURRENT.XML. The answer must count as the same file despite the case, so no other layout
    // is loaded and no warning appears.
    std::string upper = current;
    for (std::size_t i = upper.rfind('/') + 1; i < upper.size(); ++i)
        upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[i])));
    const Case cases[] = {
        {nullptr, {}, "current", 0},
        {"same", upper, "current", 0},
        {"export", exported, "current", 1},
        {"other", other, "other", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer ? c.answer : "none");
        if (c.answer)
            ::setenv("KVE_STUB_EDITOR_RESULT", c.path.c_str(), 1);
        else
            ::unsetenv("KVE_STUB_EDITOR_RESULT");
        frame.OnCommand(Id::EditLayout);
        ASSERT_NE(frame.Doc().Layout(), nullptr);
        EXPECT_EQ(frame.Doc().Layout()->header.name, c.shownAfter);
        EXPECT_EQ(warnings_.size(), c.warnings);
    }
    EXPECT_EQ(warnings_.front(), "Selected layout is not a display layout");
    EXPECT_TRUE(frame.windowTitle().contains(QStringLiteral(" - other "))) << frame.windowTitle().toStdString();
    // The request: kind 2, the layout in the second path, the template
    // database of real time, the display name cut to its field, the
    // session's first storage name in the field after it.
    const std::string first = test::ReadFileText(log).substr(0, test::ReadFileText(log).find('\n'));
    // The first line of the log comes from the first case, when "current" was loaded, so its path
    // is the one expected here.
    EXPECT_EQ(first, "2||" + current + "|/db/templates.sqlite|" + longName.substr(0, 33) + "|-1|-1|0|/survey/storage.grd");

    // Without the library: the warning, nothing else.
    frame.SetEditorLibrary(folder_ / "missing/libmosvane.so");
    frame.OnCommand(Id::EditLayout);
    EXPECT_EQ(warnings_.back(), "The layout editor is not installed");
    // A failed call to the editor leaves the layout loaded by the last case in place.
    EXPECT_EQ(frame.Doc().Layout()->header.name, "other");
}

TEST_F(MenuTest, DisplayPropertiesKeptAreSavedAndUndoable)
{
    CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), displayFolder_);
    const std::string path = SaveLayout("props", LayoutKindDisplay);
    ASSERT_EQ(frame.Doc().OnOpenDocument(path), COrduneDoc::LoadResult::Loaded);
    // Settles changes still open from loading, so that the saving checked below comes from the
    // dialog alone.
    frame.Doc().SaveModifiedLayout();
    const std::int32_t size = frame.Doc().Layout()->header.display.fontSize;
    // The value set below must be a real change, or neither the save nor the undo would show
    // anything.
    ASSERT_NE(size, 31);
    // Cancelled first, while there is nothing to undo: that run must leave CanUndo false. The
    // accepted run then makes it true.
    for (const bool keep : {false, true})
    {
        QTimer::singleShot(0, [keep, &frame] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (keep)
            {
                // Changes the layout directly while the dialog is open, in place of working its
                // controls; accepting is what makes the frame keep the change.
                frame.Doc().Layout()->header.display.fontSize = 31;
                dialog->accept();
            }
            else
                dialog->reject();
        });
        frame.OnCommand(Id::DisplayProperties);
        EXPECT_EQ(frame.Document().CanUndo(), keep);
    }
    // Read back into a separate object, so the check sees the file and not the document in memory.
    CRynexXml saved;
    ASSERT_TRUE(saved.Load(path, LayoutKindDisplay));
    EXPECT_EQ(saved.header.display.fontSize, 31) << "saved at once";
    EXPECT_EQ(frame.Doc().Layout()->header.modified, 0);
    frame.OnCommand(Id::Undo);
    EXPECT_EQ(frame.Doc().Layout()->header.display.fontSize, size);
}

/// A frame a test can hand a drop to (there is no drag behind it).
struct DropTarget : CMainFrame
{
    using CMainFrame::CMainFrame;
    // dropEvent is protected in QWidget, so only a derived class can pass an event to it directly.
    void Drop(QDropEvent& event) { dropEvent(&event); }
};

TEST_F(MenuTest, RebuildMessageAndDroppedFiles)
{
    DropTarget frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), displayFolder_);
    // Kept for comparison only; after the rebuild the old toolbar and menu must not be used
    // through these pointers.
    const auto* toolbar = frame.MainToolbar();
    const CBitmapMenu* menu = frame.Menu();
    frame.OnWorkerMessage(101);
    EXPECT_NE(frame.MainToolbar(), toolbar);
    EXPECT_NE(frame.Menu(), menu);
    // Still four titles: the old menu's entries were taken out and not left beside the new ones.
    EXPECT_EQ(frame.menuBar()->actions().size(), 4);

    const std::string path = SaveLayout("dropped", LayoutKindDisplay);
    // Must outlive the event, which keeps only a pointer to the data.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    frame.Drop(drop);
    ASSERT_NE(frame.Doc().Layout(), nullptr);
    EXPECT_EQ(frame.Doc().Layout()->header.name, "dropped");
}

} // namespace

#include "core/CKVERegistry.h"
#include "core/ColourTable.h"
#include "programs/display/gui/CCmbS52ColorSelector.h"
#include "programs/display/gui/CToolbarDefinitionKveResource.h"
#include "session/CProjectSettings.h"

namespace
{

/// The column the colour lists of the dialog that `command` opens show.
std::vector<int> DialogColourColumns(CMainFrame& frame, std::uint32_t command)
{
    // One entry for each colour list in the dialog, so the size of the result also tells how many
    // lists it has. The vector is complete on return, because OnCommand does not come back before
    // the dialog has closed.
    std::vector<int> columns;
    QTimer::singleShot(0, [&columns] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        for (const CCmbS52ColorSelector* list : dialog->findChildren<CCmbS52ColorSelector*>())
            columns.push_back(list->TableKind());
        // Rejected, so reading the columns changes no setting.
        dialog->reject();
    });
    frame.OnCommand(command);
    return columns;
}

TEST_F(MenuTest, DialogColourListsShowTheProjectsColourColumn)
{
    CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), displayFolder_);
    const std::string path = SaveLayout("colours", LayoutKindDisplay);
    ASSERT_EQ(frame.Doc().OnOpenDocument(path), COrduneDoc::LoadResult::Loaded);
    EXPECT_EQ(DialogColourColumns(frame, Id::Transparency), (std::vector<int>{1})) << "no project: the view's column";

    const std::string projectFile = folder_ / "Project.kvp";
    {
        CProjectSettings project(0, 0);
        // This option selects the colour column: the value 2 is what the dialogs report below.
        project.SetOption(8, 2);
        CArchive out(projectFile);
        project.SerializeFile(out, false);
        out.SaveToFile(projectFile);
    }
    CKVERegistry(0, 0).WriteString("ProjectSettingsFile 9", projectFile);
    // The same frame that showed column 1 now shows 2, so the setting is read when a dialog opens
    // and not once when the frame is built.
    EXPECT_EQ(DialogColourColumns(frame, Id::Transparency), (std::vector<int>{2}));
    EXPECT_EQ(DialogColourColumns(frame, Id::DisplayProperties), (std::vector<int>{2, 2}));
    frame.SetTransparency({2, 30, 17, 0});
    // The third value, 17, is the colour's entry in the table. The key is that entry in column 1,
    // although the dialogs now list column 2.
    EXPECT_EQ(frame.ColourKey(), ColourOfRef(GetColourTableEntry(17, 1)))
        << "the key stays in the column the view draws the background in";

    // Scheme 2 draws pictures in variant 1, except on the first toolbar.
    const auto firstPicture = [](int variant) {
        UI::Customizable::CCommandSet commands;
        UI::Customizable::CToolbarDefinitionKveResource definition(&commands, "Display 1");
        CImageList* list = definition.CreateImageList({8950}, 0, variant, 1);
        // Taken as an image of its own before the list is freed, and in the same format as shown()
        // uses, so that the comparison is about pixels alone.
        const QImage image = list->Image(0).toImage().convertToFormat(QImage::Format_ARGB32);
        definition.FreeImageList(list);
        return image;
    };
    // If both variants looked alike, the two checks below could not tell them apart.
    ASSERT_NE(firstPicture(0), firstPicture(1));
    CMainFrame fresh(DisplayCommandLine::Parse({"Ordune", "Display 2", "S"}), displayFolder_);
    // Asks the frame for its toolbar at each call, because changing the button size replaces the
    // toolbar.
    const auto shown = [&fresh] {
        return fresh.MainToolbar()->NormalImages()->Image(0).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    EXPECT_EQ(shown(), firstPicture(0)) << "the first creation: variant 0";
    // Setting the size builds the toolbar again. Size 1 is also what firstPicture asks for, so the
    // pictures have equal dimensions and can differ only by variant.
    fresh.SetButtonSize(1);
    EXPECT_EQ(shown(), firstPicture(1)) << "later creations: the scheme's variant";
}

} // namespace
