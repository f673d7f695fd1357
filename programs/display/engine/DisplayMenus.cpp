/*
 * Builds the menu tables, accelerator tables and status-bar texts from constant data. Each menu
 * function holds one bilingual list of Line entries and passes it to Pick, which drops the lines
 * of the other language and chooses the text. Nesting is given only by depth and order: a popup is
 * followed at once by its items, one level deeper. Menu lines, accelerators and prompts meet only
 * in the command id, so a new command needs an entry in each table where it should appear. The
 * static lists are built at the first call and stay constant afterwards.
 */
#include "programs/display/engine/DisplayMenus.h"

#include "core/ProgramInfo.h"

#include <map>

namespace Kve
{

namespace
{

namespace Id = DisplayCommandId;

// The low ten bits of a Windows language id are the primary language, the upper six the
// sub-language.
constexpr std::uint16_t kPrimaryLanguageMask = 0x3FF;
constexpr std::uint16_t kGerman = 0x07;

/// A line in both languages; German null: the English text.
struct Line
{
    // 0 for a menu's top popup, 1 for its items, 2 for the items of a popup inside it.
    int depth;
    bool popup;
    // 0 for popups and separators, which carry no command; `popup` tells the two apart.
    std::uint32_t id;
    const char* english;
    const char* german;
    /// Only in one language's table (none: both).
    enum Only
    {
        Both,
        EnglishOnly,
        GermanOnly
    } only = Both;
};

std::vector<MenuLine> Pick(const std::vector<Line>& lines, MenuLanguage language)
{
    std::vector<MenuLine> table;
    for (const Line& line : lines)
    {
        // Lines marked Both pass both tests; a GermanOnly line such as the printer set-up is
        // skipped for English, so its empty English text never shows.
        if ((line.only == Line::EnglishOnly && language != MenuLanguage::English) ||
            (line.only == Line::GermanOnly && language != MenuLanguage::German))
            continue;
        const char* text = language == MenuLanguage::German && line.german ? line.german : line.english;
        // A separator has null in both languages, and a std::string must not be built from a null
        // pointer, hence the empty text.
        table.push_back({line.depth, line.popup, line.id, text ? text : ""});
    }
    return table;
}

Line Separator(int depth)
{
    return {depth, false, 0, nullptr, nullptr};
}

} // namespace

MenuLanguage MenuLanguageOf(std::uint16_t languageId)
{
    // 0x0407 and 0x0807 both mask to 0x07 and give German; 0x0409 masks to 0x09 and gives English.
    return (languageId & kPrimaryLanguageMask) == kGerman ? MenuLanguage::German : MenuLanguage::English;
}

MenuLanguage UserMenuLanguage()
{
    return MenuLanguageOf(GetUserUILanguage());
}

// The texts are UTF-8 written as byte escapes. Some literals are split after an escape, as in
// "\xC3\x96" "ffnen", because a hex escape takes in every hex digit that follows and would swallow
// the "ff". Keys after a tab are only text here; the accelerator tables pair keys with commands,
// so a changed shortcut has to be changed in both.
std::vector<MenuLine> MainMenuTable(MenuLanguage language)
{
    // The German table keeps "&Log Display" in the file menu and adds the
    // printer set-up; the English one shows it after the status bar.
    static const std::vector<Line> kLines = {
        {0, true, 0, "&File", "&Datei"},
        {1, false, Id::New, "&New\tCtrl+N", "&Neu\tCtrl+N"},
        {1, false, Id::Open, "&Open...\tCtrl+O", "&\xC3\x96" "ffnen...\tCtrl+O"},
        {1, false, Id::LogDisplay, "&Log Display", "&Log Display", Line::GermanOnly},
        Separator(1),
        {1, false, Id::Unlocked, "Unlocked", "nicht gesperrt"},
        {1, false, Id::Locked, "Locked", "gesperrt"},
        Separator(1),
        {1, false, Id::PrintSetup, "", "&Drucker einrichten...", Line::GermanOnly},
        {1, false, 0, nullptr, nullptr, Line::GermanOnly},
        {1, false, Id::RecentFile, "Recent File", "Letzte Datei"},
        Separator(1),
        {1, false, Id::Exit, "E&xit", "&Beenden"},
        {0, true, 0, "&View", "&Ansicht"},
        {1, true, 0, "&Toolbars", "&Symbolleisten"},
        {2, false, Id::Toolbar, "M&ain\tCtrl+T", "M&ain\tCtrl+T"},
        Separator(2),
        {2, false, Id::ButtonSmall, "&Small", "&Small"},
        {2, false, Id::ButtonSmall + 1, "&Medium", "&Medium"},
        {2, false, Id::ButtonSmall + 2, "&Large", "&Large"},
        {2, false, Id::ButtonExtraLarge, "E&xtra Large", "E&xtra Large"},
        {1, false, Id::StatusBar, "&Status Bar\tCtrl+S", "&Statuszeile\tCtrl+S"},
        {1, false, Id::LogDisplay, "&Log Display", "&Log Display", Line::EnglishOnly},
        Separator(1),
        {1, true, 0, "Text Si&ze", "Schrift&gr\xC3\xB6\xC3\x9F" "e"},
        {2, false, Id::Increase, "&Increase\tCtrl++", "Ver&gr\xC3\xB6\xC3\x9F" "ern\tCtrl++"},
        {2, false, Id::Decrease, "&Decrease\tCtrl+-", "Verkleinern\tCtrl+-"},
        {2, false, Id::NormalSize, "&Normal\tCtrl+0", "&Normal\tCtrl+0"},
        {1, false, Id::MouseWheel, "&Allow Mousewheel", "&Allow Mousewheel"},
        {1, false, Id::TipWindow, "Show Tip Window", "Tip Window anzeigen"},
        {1, false, Id::Grid, "Show &Grid\tCtrl+G", "&Gitter anzeigen\tCtrl+G"},
        {1, false, Id::Freeze, "Freeze Display", "Einfrieren Anzeige"},
        Separator(1),
        {1, false, Id::XmlInBrowser, "XML in &Browser...", "XML in &Browser..."},
        {0, true, 0, "&Edit", "&Bearbeiten"},
        {1, false, Id::Undo, "&Undo\tCtrl+Z", "&R\xC3\xBC" "ckg\xC3\xA4" "ngig\tCtrl+Z"},
        {1, false, Id::Redo, "&Redo\tCtrl+Y", "&Wiederherstellen\tCtrl+Y"},
        Separator(1),
        {1, false, Id::ResetLayout, "Reset Layout", "Layout wiederherstellen"},
        Separator(1),
        {1, false, Id::EditLayout, "&Layout...", "&Layout..."},
        {1, false, Id::DisplayNode, "Display &Node...", "Anzeige&knoten..."},
        {1, false, Id::DisplayProperties, "Display &Properties...", "Anzeige&standards..."},
        {0, true, 0, "&Help", "&Hilfe"},
        {1, false, Id::HelpTopics, "&Help Topics", "&Help Topics"},
        Separator(1),
        {1, false, Id::About, "&About Ordune...", "&\xC3\x9C" "ber Ordune..."},
    };
    return Pick(kLines, language);
}

// Apart from CopyValue the ids are those of the main menu, so a command is the same whichever of
// the two menus it comes from.
std::vector<MenuLine> ContextMenuTable(MenuLanguage language)
{
    static const std::vector<Line> kLines = {
        {0, true, 0, "Display", "Anzeige"},
        {1, false, Id::CopyValue, "&Copy Value to Clipboard", "&Copy Value to Clipboard"},
        {1, false, Id::EditLayout, "&Layout...", "&Layout..."},
        {1, false, Id::ResetLayout, "Reset Layout", "Layout wiederherstellen"},
        {1, false, Id::Freeze, "Freeze Display", "Einfrieren Anzeige"},
        {1, false, Id::DisplayProperties, "Display &Properties...", "Anzeige&standards..."},
    };
    return Pick(kLines, language);
}

std::vector<MenuLine> FrameMenuTable(MenuLanguage language)
{
    static const std::vector<Line> kLines = {
        {0, true, 0, "&Window", "&Fenster"},
        Separator(1),
        {1, false, Id::AlwaysOnTop, "&Always on Top\tCtrl+A", "Fenster immer &oben\tCtrl+A"},
        {1, false, Id::MenuAndTitle, "&Menu and Title\tCtrl+M", "&Men\xC3\xBC und Titel\tCtrl+M"},
        {1, false, Id::RefreshRate, "&Refresh Rate...", "&Aktualisierungsrate"},
        {1, false, Id::Transparency, "Transparenc&y...", "&Transparenz..."},
        {1, false, Id::PrintDisplay, "&Print Display", "Anzeige &drucken"},
    };
    return Pick(kLines, language);
}

// Several keys may share a command: Ctrl+X and Shift+Del both give Cut. The table is a
// function-local static, so callers may keep the reference after the call.
const std::vector<AcceleratorEntry>& MainAccelerators()
{
    static const std::vector<AcceleratorEntry> kTable = {
        {"Ctrl+C", Id::CopyValue},     {"Ctrl+Ins", Id::CopyValue},   {"Shift+Del", Id::Cut},
        {"Ctrl+X", Id::Cut},           {"Ctrl+V", Id::Paste},         {"Shift+Ins", Id::Paste},
        {"Ctrl+Y", Id::Redo},          {"Alt+Backspace", Id::Undo},   {"Ctrl+Z", Id::Undo},
        {"Ctrl+N", Id::New},           {"Ctrl+O", Id::Open},          {"Ctrl+P", Id::Print},
        {"Ctrl+G", Id::Grid},          {"F6", Id::NextPane},          {"Shift+F6", Id::PreviousPane},
        {"Ctrl+Num+-", Id::Decrease},  {"Ctrl+Num++", Id::Increase},  {"Ctrl+0", Id::NormalSize},
        {"Ctrl+S", Id::StatusBar},     {"Ctrl+T", Id::Toolbar},
    };
    return kTable;
}

// Ctrl+Y stands here with 49005 and in MainAccelerators with Redo, so which command the key gives
// depends on the table tried first.
const std::vector<AcceleratorEntry>& FrameAccelerators()
{
    static const std::vector<AcceleratorEntry> kTable = {
        {"Ctrl+A", Id::AlwaysOnTop},
        {"Ctrl+M", Id::MenuAndTitle},
        {"Ctrl+Y", 49005},
    };
    return kTable;
}

// Looks the command up and cuts its text at the first line break. For RefreshRate it returns
// "Specify the refresh rate of the display" and sets `tip` to "Refresh Rate".
std::string CommandPrompt(std::uint32_t command, MenuLanguage language, std::string* tip)
{
    // The display's own prompts; the others are the usual ones of a
    // document program, kept in English in both languages.
    static const std::map<std::uint32_t, const char*> kPrompts = {
        {Id::New, "Unload current generic display layout\nUnload Current Layout"},
        {Id::Open, "Open an existing generic display layout\nOpen Generic Layout"},
        {Id::LogDisplay, "Enable to log the contents every update to file on disk in the project's LogFiles folder"},
        {Id::ResetLayout, "Re-order layout of all items (Row and column numbers will be resetted)\nReset Layout"},
        {Id::Locked, "Lock layout settings, so all item properties can not be changed\nLock Layout"},
        {Id::Unlocked, "Unlock layout settings\nUnlock Layout"},
        {Id::Freeze, "Temporarily set the display on hold. All values will be frozen\nFreeze"},
        {Id::RefreshRate, "Specify the refresh rate of the display\nRefresh Rate"},
        {Id::PrintDisplay, "Print display to default printer\nPrint"},
        {Id::Exit, "Quit the application; prompts to save documents\nExit"},
        {Id::Undo, "Undo the last action\nUndo"},
        {Id::Redo, "Redo the previously undone action\nRedo"},
        {Id::Toolbar, "Show or hide the toolbar\nToggle ToolBar"},
        {Id::StatusBar, "Show or hide the status bar\nToggle Status Bar"},
        {Id::About, "Display program information, version number and copyright\nAbout"},
        {Id::HelpTopics, "List Help topics\nHelp Topics"},
        {Id::PrintSetup, "Change the printer and printing options\nPrint Setup"},
    };
    (void)language;
    const auto it = kPrompts.find(command);
    // A command without an entry, such as Grid, gives an empty prompt and leaves `tip` as the
    // caller had it.
    if (it == kPrompts.end())
        return {};
    const std::string text = it->second;
    const std::size_t lineBreak = text.find('\n');
    // LogDisplay's text has no line break, so its tip is cleared here and no earlier text stays in
    // the caller's string.
    if (tip)
        *tip = lineBreak == std::string::npos ? std::string() : text.substr(lineBreak + 1);
    // Without a line break the length is npos and substr returns the whole text.
    return text.substr(0, lineBreak);
}

// Unlike the command prompts, this text does follow the language.
std::string IdlePrompt(MenuLanguage language)
{
    return language == MenuLanguage::German ? "Bereit" : "Ready";
}

} // namespace Kve
