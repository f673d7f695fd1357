#pragma once
// The display's menus, accelerators and status-bar prompts as data: the
// main menu (128), the view's popup (133) and the frame's own items (49003)
// in English and German, chosen by the user's interface language. The
// window builds its bitmap menus from these tables; the tests read them.

#include <cstdint>
#include <string>
#include <vector>

namespace Kve
{

/// Command ids of the display's menus, toolbar and accelerators.
namespace DisplayCommandId
{
constexpr std::uint32_t New = 57600;
constexpr std::uint32_t Open = 57601;
constexpr std::uint32_t Save = 57603;
constexpr std::uint32_t SaveAs = 57604;
constexpr std::uint32_t PrintSetup = 57606;
constexpr std::uint32_t Print = 57607;
constexpr std::uint32_t RecentFile = 57616; ///< the first of four recent-file entries
constexpr std::uint32_t Cut = 57635;
constexpr std::uint32_t Paste = 57637;
constexpr std::uint32_t Undo = 57643;
constexpr std::uint32_t Redo = 57644;
constexpr std::uint32_t About = 57664;
constexpr std::uint32_t Exit = 57665;
constexpr std::uint32_t HelpTopics = 57667;
constexpr std::uint32_t NextPane = 57680;
constexpr std::uint32_t PreviousPane = 57681;
constexpr std::uint32_t Toolbar = 59392;
constexpr std::uint32_t StatusBar = 59393;
constexpr std::uint32_t LogDisplay = 32829;
constexpr std::uint32_t Unlocked = 32815;
constexpr std::uint32_t Locked = 32814;
constexpr std::uint32_t ButtonSmall = 32819; ///< 32819 to 32822: button sizes 0 to 3
constexpr std::uint32_t ButtonExtraLarge = 32822;
constexpr std::uint32_t Increase = 32792;
constexpr std::uint32_t Decrease = 32793;
constexpr std::uint32_t NormalSize = 32794;
constexpr std::uint32_t MouseWheel = 32824;
constexpr std::uint32_t TipWindow = 32826;
constexpr std::uint32_t Grid = 32774;
constexpr std::uint32_t Freeze = 32817;
constexpr std::uint32_t XmlInBrowser = 32790;
constexpr std::uint32_t ResetLayout = 32803;
constexpr std::uint32_t EditLayout = 32772;
constexpr std::uint32_t DisplayNode = 32777;
constexpr std::uint32_t DisplayProperties = 32780;
constexpr std::uint32_t CopyValue = 32828;
constexpr std::uint32_t AlwaysOnTop = 49015;
constexpr std::uint32_t MenuAndTitle = 49016;
constexpr std::uint32_t RefreshRate = 49017;
constexpr std::uint32_t PrintDisplay = 49018;
constexpr std::uint32_t Transparency = 49019;
} // namespace DisplayCommandId

/// Resource ids of the three menus and the two accelerator tables.
constexpr int kMainMenuId = 128;
constexpr int kContextMenuId = 133;
constexpr int kFrameMenuId = 49003;

enum class MenuLanguage
{
    English,
    German
};

/// German for a German language id (any sub-language), else English: the
/// frame menu's French and Russian tables carry no texts of their own here.
MenuLanguage MenuLanguageOf(std::uint16_t languageId);
/// The user's interface language as a menu language.
MenuLanguage UserMenuLanguage();

/// One line of a menu table: a popup (its items follow one level deeper),
/// an item or a separator (id 0, no text). Texts are UTF-8; a tab parts the
/// text from the keys shown.
struct MenuLine
{
    int depth = 0;
    bool popup = false;
    std::uint32_t id = 0;
    std::string text;
};

std::vector<MenuLine> MainMenuTable(MenuLanguage language);
std::vector<MenuLine> ContextMenuTable(MenuLanguage language);
std::vector<MenuLine> FrameMenuTable(MenuLanguage language);

/// A key of an accelerator table in Qt's portable key text ("Ctrl+C",
/// "Shift+Del", "Ctrl+Num+-") and its command.
struct AcceleratorEntry
{
    const char* keys;
    std::uint32_t command;
};

const std::vector<AcceleratorEntry>& MainAccelerators();
/// The frame's own table, tried before the main one.
const std::vector<AcceleratorEntry>& FrameAccelerators();

/// The status-bar prompt of a command (the part before a line break), or
/// empty; `tip` gets the part after it (the tool tip) when there is one.
std::string CommandPrompt(std::uint32_t command, MenuLanguage language, std::string* tip = nullptr);
/// The status bar's idle text.
std::string IdlePrompt(MenuLanguage language);

} // namespace Kve
