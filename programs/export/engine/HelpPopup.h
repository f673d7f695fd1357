#pragma once
// What the program's help shows: a text pop-up at a screen point (the
// "known issues" notice, or the program's title when there is no help
// file), and the desktop that shows it and opens the help file.
#include <cstdint>
#include <optional>
#include <string>

struct ScreenRect {
  int left = 0, top = 0, width = 0, height = 0;
};

struct HelpPopup {
  // The top centre of the pop-up on the screen.
  int x = 0, y = 0;
  std::string text;  // UTF-8; lines end with "\r"
  std::int32_t foreground = -1;          // COLORREF; -1 the desktop's text colour
  std::uint32_t background = 0xD0FFDA;   // COLORREF (red in the low byte): a pale green
  // Pixels between the frame and the text; -1 the default margin.
  int marginLeft = -1, marginTop = 0, marginRight = -1, marginBottom = -1;
};

// The pop-up of `text`, or of the program text `textId` (when above 0)
// with `text` as its argument; none when there is nothing to show.
std::optional<HelpPopup> MakeHelpPopup(int x, int y, int textId, const std::string& text);

// Where the program's pop-ups stand: the window's horizontal centre, a
// quarter of its height below its top edge.
void HelpPopupPoint(const ScreenRect& window, int& x, int& y);

// The notice of the outstanding and known issues, one "\r" after each line.
std::string KnownIssuesNotice();

// The desktop of the program's help. Tarnik's Qt half gives one; without
// it the help shows nothing.
class IHelpDesktop {
 public:
  virtual ~IHelpDesktop() = default;
  // The main window's frame on the screen; false when there is none.
  virtual bool MainWindowRect(ScreenRect& rect) = 0;
  virtual void ShowHelpPopup(const HelpPopup& popup) = 0;
  // Opens the help file at the topic `context` (0: its default topic);
  // false when the desktop cannot.
  virtual bool OpenHelp(const std::string& helpFile, std::uint32_t context) = 0;
};
