// The program's help: what a pop-up shows, where the program puts it, and
// context help with and without a help file.
#include <gtest/gtest.h>

#include <fstream>

#include "programs/export/engine/CTarnikApp.h"
#include "programs/export/engine/HelpPopup.h"
#include "programs/export/tests/TestSupport.h"

using namespace export_test;

namespace {

// Plays the desktop for the program's help: it keeps the requests it gets in popups and opened,
// and its two switches decide what it answers. The tests then read what was asked for, and in what
// order, without a screen.
struct FakeHelpDesktop : IHelpDesktop {
  bool hasWindow = true;
  ScreenRect window{100, 200, 800, 400};
  std::vector<HelpPopup> popups;
  std::vector<std::pair<std::string, std::uint32_t>> opened;
  bool topicsOpen = true;  // false: only the default topic opens

  // The rectangle is filled in even when hasWindow is false, so the return value alone tells the
  // caller whether it counts.
  bool MainWindowRect(ScreenRect& rect) override {
    rect = window;
    return hasWindow;
  }
  void ShowHelpPopup(const HelpPopup& popup) override { popups.push_back(popup); }
  bool OpenHelp(const std::string& file, std::uint32_t context) override {
    // Recorded before the answer is worked out, so a failed attempt is in the list too.
    opened.emplace_back(file, context);
    return context == 0 || topicsOpen;
  }
};

}  // namespace

TEST(HelpPopup, ShowsTheTextOrTheProgramTextWithIt) {
  // An id of 0 or below leaves the text to stand alone. A known id gives the program's own text
  // with the given one put in, as 42752 with "/p/a.db" does.
  struct Case {
    int textId;
    const char* text;
    const char* shown;  // null: nothing is shown
  } cases[] = {
      {0, "plain", "plain"},
      {0, "", nullptr},
      {1100, "", "Generic Layout XML File Export"},
      {42752, "/p/a.db", "Unable to read from database /p/a.db"},
      {-5, "negative id: the text", "negative id: the text"},
      {999999, "", nullptr},  // no such text
  };
  for (const Case& c : cases) {
    const auto popup = MakeHelpPopup(10, 20, c.textId, c.text);
    ASSERT_EQ(popup.has_value(), c.shown != nullptr) << c.textId << " " << c.text;
    if (!popup) continue;
    EXPECT_EQ(popup->text, c.shown);
    EXPECT_EQ(std::make_pair(popup->x, popup->y), std::make_pair(10, 20));
    EXPECT_EQ(popup->foreground, -1);
    EXPECT_EQ(popup->background, 0xD0FFDAu);
    // A margin of -1 leaves the width to the window, which puts its default margin there; 0 at the
    // top is a real zero. The foreground of -1 likewise leaves the desktop's text colour.
    EXPECT_EQ((std::vector<int>{popup->marginLeft, popup->marginTop, popup->marginRight, popup->marginBottom}),
              (std::vector<int>{-1, 0, -1, -1}));
  }
}

TEST(HelpPopup, KnownIssuesNoticeLines) {
  const std::string notice = KnownIssuesNotice();
  ASSERT_FALSE(notice.empty());
  EXPECT_EQ(notice.back(), '\r');
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = notice.find('\r', from)) != std::string::npos; from = at + 1)
    lines.push_back(notice.substr(from, at - from));
  ASSERT_EQ(lines.size(), 23u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], " PLEASE NOTICE SOME OF THE FOLLOWING OUTSTANDING AND KNOWN ISSUES:");
  EXPECT_EQ(lines[3], "\xC2\xBB Header layout selection (User-defined Column Description Layout");
  EXPECT_EQ(lines[10], "   Notice that current version supports \"Td Height + Depth\"");
  EXPECT_EQ(lines[21], "\xC2\xBB MBE data recorded with Tovra version of 2005 and earlier can not be exported");
  EXPECT_EQ(lines[22], "");
  int marks = 0;
  for (const std::string& line : lines) marks += line.rfind("\xC2\xBB ", 0) == 0;
  EXPECT_EQ(marks, 7);
}

TEST(TarnikHelp, KnownIssuesStandOverTheMainWindow) {
  CTarnikApp app;
  EXPECT_FALSE(app.ShowKnownIssues());  // no desktop
  FakeHelpDesktop desktop;
  app.SetHelpDesktop(&desktop);
  ASSERT_TRUE(app.ShowKnownIssues());
  // The fake window {100, 200, 800, 400} gives x = 100 + 800 / 2 = 500 and y = 200 + 400 / 4 =
  // 300.
  ASSERT_EQ(desktop.popups.size(), 1u);
  // Horizontal centre, a quarter of the height below the top edge.
  EXPECT_EQ(std::make_pair(desktop.popups[0].x, desktop.popups[0].y), std::make_pair(500, 300));
  EXPECT_EQ(desktop.popups[0].text, KnownIssuesNotice());
  desktop.hasWindow = false;
  EXPECT_FALSE(app.ShowKnownIssues());
  EXPECT_EQ(desktop.popups.size(), 1u);
  // A pop-up with its own point needs no main window, and a negative coordinate goes through
  // unchanged.
  EXPECT_TRUE(app.ShowHelpPopup(-3, 7, 0, "at a point"));
  EXPECT_EQ(std::make_pair(desktop.popups.back().x, desktop.popups.back().y), std::make_pair(-3, 7));
  EXPECT_FALSE(app.ShowHelpPopup(1, 1, 0, ""));
  EXPECT_EQ(desktop.popups.size(), 2u);
}

TEST(TarnikHelp, ContextHelpOpensTheHelpFileOrShowsTheTitle) {
  TempDir dir;
  const std::string file = (dir / "Tarnik-en.chm").string();
  // The unnamed stream is closed at the end of this statement, so the file is complete on disk
  // before the program looks for it.
  std::ofstream(file) << "help";
  struct Case {
    const char* name;
    bool fileExists;
    bool topicsOpen;
    std::vector<std::pair<std::string, std::uint32_t>> opened;
    bool titleShown;
  } cases[] = {
      {"the topic", true, true, {{file, 0x20068}}, false},
      {"the default topic when the topic fails", true, false, {{file, 0x20068}, {file, 0}}, false},
      {"no help file: the title", false, true, {}, true},
  };
  for (const Case& c : cases) {
    CTarnikApp app;
    FakeHelpDesktop desktop;
    desktop.topicsOpen = c.topicsOpen;
    app.SetHelpDesktop(&desktop);
    app.helpFile = c.fileExists ? file : (dir / "missing.chm").string();
    app.WinHelp(0x20068, 1);
    // The order counts: the topic is tried first and context 0 only after it fails. Without the
    // file the desktop is not asked at all.
    EXPECT_EQ(desktop.opened, c.opened) << c.name;
    ASSERT_EQ(desktop.popups.size(), c.titleShown ? 1u : 0u) << c.name;
    if (!c.titleShown) continue;
    EXPECT_EQ(desktop.popups[0].text, "Generic Layout XML File Export");
    EXPECT_EQ(std::make_pair(desktop.popups[0].x, desktop.popups[0].y), std::make_pair(500, 300));
  }
}
