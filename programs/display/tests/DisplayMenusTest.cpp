// The display's menu tables in both languages, the language choice and
// the picture variant of the colour schemes.
#include "programs/display/engine/DisplayFrameRules.h"
#include "programs/display/engine/DisplayMenus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace Kve;

namespace
{

namespace Id = DisplayCommandId;

/// The popup a command stands in (the text of the top-level popup) and
/// the command before it in that popup (0: none or a separator).
std::pair<std::string, std::uint32_t> PlaceOf(const std::vector<MenuLine>& table, std::uint32_t id)
{
    std::string top;
    // A separator has id 0 and lands in this variable like any other line, so a command right
    // behind a separator reports 0 as its predecessor.
    std::uint32_t before = 0;
    for (const MenuLine& line : table)
    {
        if (line.depth == 0)
            top = line.text;
        if (!line.popup && line.id == id)
            return {top, before};
        if (!line.popup)
            before = line.id;
    }
    // An id that is not in the table gives an empty text and 0, which matches no place the tests
    // expect.
    return {};
}

// Popup lines are passed over, so only a command's own text can match. An unknown id gives an
// empty string, so a lost command fails the comparison with its text instead of crashing the test.
std::string TextOf(const std::vector<MenuLine>& table, std::uint32_t id)
{
    const auto it = std::find_if(table.begin(), table.end(), [id](const MenuLine& l) { return !l.popup && l.id == id; });
    return it == table.end() ? std::string() : it->text;
}

TEST(DisplayMenus, BothLanguagesCarryTheSameCommandsWithTheirOwnTexts)
{
    const auto english = MainMenuTable(MenuLanguage::English);
    const auto german = MainMenuTable(MenuLanguage::German);
    const auto ids = [](const std::vector<MenuLine>& table) {
        std::vector<std::uint32_t> out;
        for (const MenuLine& line : table)
            if (!line.popup && line.id != 0)
                out.push_back(line.id);
        // The two languages put some commands in different menus, so only the sorted ids can be
        // compared. Duplicates stay in the list and would show up as a difference.
        std::sort(out.begin(), out.end());
        return out;
    };
    std::vector<std::uint32_t> withoutPrintSetup = ids(german);
    std::erase(withoutPrintSetup, Id::PrintSetup);
    EXPECT_EQ(ids(english), withoutPrintSetup) << "the English table has no printer set-up";
    // The comparison above would still pass if a command vanished from both tables; the fixed
    // count catches that.
    EXPECT_EQ(ids(english).size(), 29U);

    struct Row
    {
        std::uint32_t id;
        const char* english;
        const char* german;
    };
    // The texts are UTF-8 written as byte escapes. A literal is split where the next letter is a
    // hex digit, as in "\x96" "ffnen", because a hex escape takes in as many hex digits as follow
    // it. The part after the tab is the shortcut, and it is the same in both languages.
    const Row rows[] = {
        {Id::Open, "&Open...\tCtrl+O", "&\xC3\x96" "ffnen...\tCtrl+O"},
        {Id::Exit, "E&xit", "&Beenden"},
        {Id::StatusBar, "&Status Bar\tCtrl+S", "&Statuszeile\tCtrl+S"},
        {Id::Increase, "&Increase\tCtrl++", "Ver&gr\xC3\xB6\xC3\x9F" "ern\tCtrl++"},
        {Id::Undo, "&Undo\tCtrl+Z", "&R\xC3\xBC" "ckg\xC3\xA4" "ngig\tCtrl+Z"},
        {Id::Unlocked, "Unlocked", "nicht gesperrt"},
        {Id::DisplayNode, "Display &Node...", "Anzeige&knoten..."},
        {Id::About, "&About Ordune...", "&\xC3\x9C" "ber Ordune..."},
        {Id::MouseWheel, "&Allow Mousewheel", "&Allow Mousewheel"},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(TextOf(english, row.id), row.english);
        EXPECT_EQ(TextOf(german, row.id), row.german);
    }
    EXPECT_EQ(TextOf(german, Id::PrintSetup), "&Drucker einrichten...");

    // "&Log Display": after "Open" in the German file menu, after the
    // status bar in the English view menu.
    EXPECT_EQ(PlaceOf(german, Id::LogDisplay), std::make_pair(std::string("&Datei"), Id::Open));
    EXPECT_EQ(PlaceOf(english, Id::LogDisplay), std::make_pair(std::string("&View"), Id::StatusBar));
}

TEST(DisplayMenus, FrameItemsAndPopupInBothLanguages)
{
    const auto english = FrameMenuTable(MenuLanguage::English);
    const auto german = FrameMenuTable(MenuLanguage::German);
    std::vector<std::uint32_t> order;
    for (const MenuLine& line : english)
        if (!line.popup && line.id)
            order.push_back(line.id);
    // The ids are compared unsorted here, so this fixes the order of the frame items as well as
    // their number.
    EXPECT_EQ(order, (std::vector<std::uint32_t>{Id::AlwaysOnTop, Id::MenuAndTitle, Id::RefreshRate,
                                                 Id::Transparency, Id::PrintDisplay}));
    EXPECT_EQ(TextOf(german, Id::AlwaysOnTop), "Fenster immer &oben\tCtrl+A");
    EXPECT_EQ(TextOf(german, Id::MenuAndTitle), "&Men\xC3\xBC und Titel\tCtrl+M");
    EXPECT_EQ(TextOf(german, Id::PrintDisplay), "Anzeige &drucken");
    EXPECT_EQ(TextOf(english, Id::Transparency), "Transparenc&y...");

    const auto popup = ContextMenuTable(MenuLanguage::German);
    ASSERT_FALSE(popup.empty());
    EXPECT_TRUE(popup.front().popup) << "the items stand in the first popup";
    EXPECT_EQ(TextOf(popup, Id::ResetLayout), "Layout wiederherstellen");
    EXPECT_EQ(TextOf(popup, Id::CopyValue), "&Copy Value to Clipboard");
}

TEST(DisplayMenus, LanguageAndPictureVariant)
{
    // The low ten bits of a Windows language id name the language and the bits above them the
    // region: 0x0407, 0x0807 and 0x0C07 all reduce to 0x07, German. The other ids listed, Dutch
    // 0x0413 among them, fall back to English.
    const std::pair<std::uint16_t, MenuLanguage> languages[] = {
        {0x0407, MenuLanguage::German},  {0x0807, MenuLanguage::German},  {0x0C07, MenuLanguage::German},
        {0x0409, MenuLanguage::English}, {0x040C, MenuLanguage::English}, {0x0419, MenuLanguage::English},
        {0x0413, MenuLanguage::English},
    };
    for (const auto& [id, language] : languages)
        EXPECT_EQ(MenuLanguageOf(id), language) << std::hex << id;
    const char* saved = std::getenv("LC_ALL");
    // The text is copied because setenv may invalidate the pointer getenv returned. Afterwards the
    // pointer only tells whether the variable was set at all.
    const std::string keep = saved ? saved : "";
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(UserMenuLanguage(), MenuLanguage::German);
    ::setenv("LC_ALL", "C", 1);
    // Two different answers within one process show that the language is worked out at each call
    // and not remembered from the first.
    EXPECT_EQ(UserMenuLanguage(), MenuLanguage::English);
    // The environment belongs to the whole test process, so it is put back for the tests that
    // follow. A variable that was not set is removed again, not left behind empty.
    if (saved)
        ::setenv("LC_ALL", keep.c_str(), 1);
    else
        ::unsetenv("LC_ALL");

    // Schemes outside 0 to 3, here 4 and -1, take variant 0, the same as scheme 1.
    const std::pair<int, int> variants[] = {{0, 2}, {1, 0}, {2, 1}, {3, 3}, {4, 0}, {-1, 0}};
    for (const auto& [scheme, variant] : variants)
        EXPECT_EQ(ColourVariantOfScheme(scheme), variant) << scheme;
}

TEST(DisplayMenus, PromptsAndToolTips)
{
    // One string serves several calls, so the empty tip expected below proves that a prompt
    // without a tip part clears the text of the call before.
    std::string tip;
    EXPECT_EQ(CommandPrompt(Id::New, MenuLanguage::English, &tip), "Unload current generic display layout");
    EXPECT_EQ(tip, "Unload Current Layout");
    EXPECT_EQ(CommandPrompt(Id::LogDisplay, MenuLanguage::English, &tip),
              "Enable to log the contents every update to file on disk in the project's LogFiles folder");
    EXPECT_EQ(tip, "") << "no tool tip part";
    // The tip argument may be left out. This prompt is English even when German is asked for,
    // while the idle prompt below is translated.
    EXPECT_EQ(CommandPrompt(Id::PrintDisplay, MenuLanguage::German), "Print display to default printer");
    EXPECT_EQ(CommandPrompt(4242, MenuLanguage::English), "");
    EXPECT_EQ(IdlePrompt(MenuLanguage::German), "Bereit");
}

} // namespace
