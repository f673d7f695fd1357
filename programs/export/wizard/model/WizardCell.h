#pragma once
// What a wizard table shows in one cell, independent of the widget that
// draws it: the page models fill these, the Qt pages copy them into their
// grids, and tests read them without a display.
#include <cstdint>
#include <string>
#include <vector>

namespace Kve::Wizard {

// 32-bit RGB words with red in the low byte, as the grid control takes them.
using Colour = std::uint32_t;
constexpr Colour Rgb(int r, int g, int b) {
  return Colour(r & 0xFF) | (Colour(g & 0xFF) << 8) | (Colour(b & 0xFF) << 16);
}
constexpr Colour kDefaultColour = 0xFF000000u;
constexpr Colour kRed = Rgb(255, 0, 0);
constexpr Colour kDarkRed = Rgb(128, 0, 0);
constexpr Colour kGreen = Rgb(0, 128, 0);
constexpr Colour kBlue = Rgb(0, 0, 255);
constexpr Colour kBlack = Rgb(0, 0, 0);
constexpr Colour kWhite = Rgb(255, 255, 255);
constexpr Colour kNavy = Rgb(0, 0, 128);
constexpr Colour kOlive = Rgb(128, 128, 0);
constexpr Colour kSilver = Rgb(192, 192, 192);
// System colours of the classic scheme the pages were drawn with.
constexpr Colour kButtonShadow = Rgb(160, 160, 160);
constexpr Colour kGreyText = Rgb(109, 109, 109);
constexpr Colour kWindowText = Rgb(0, 0, 0);
constexpr Colour kInfoBackground = Rgb(255, 255, 225);
constexpr Colour kActiveCaption = Rgb(153, 180, 209);
constexpr Colour kHighlight = Rgb(0, 120, 215);
constexpr Colour kHighlightText = Rgb(255, 255, 255);

enum class Align { Left, Centre, Right };

struct Cell {
  std::string text;
  // The text is a name as the disk holds it (UTF-8), shown as it is; other
  // texts are 8-bit, as the grid's cells hold them.
  bool diskName = false;
  Colour fg = kDefaultColour;
  Colour bg = kDefaultColour;
  std::string tip;
  // Tips of the batch table open a little left of and above the cell;
  // a flush tip keeps the cell's left edge.
  enum class TipPlace { Cell, LeftAbove, Above };
  TipPlace tipPlace = TipPlace::Cell;
  Align align = Align::Left;
  std::int64_t itemData = -1;
};

using Row = std::vector<Cell>;

}  // namespace Kve::Wizard
