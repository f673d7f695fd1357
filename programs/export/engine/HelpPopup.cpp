/*
 * Prepares the help pop-ups as plain values, their text and the point they stand at, and leaves
 * showing them to an IHelpDesktop.
 */
#include "programs/export/engine/HelpPopup.h"

#include "programs/export/engine/TarnikStrings.h"

std::optional<HelpPopup> MakeHelpPopup(int x, int y, int textId, const std::string& text) {
  HelpPopup popup;
  popup.x = x;
  popup.y = y;
  popup.text = textId > 0 ? FormatTarnikString(textId, text) : text;
  // Tested after the formatting, so a program text that comes out empty gives no pop-up either;
  // with a textId of 0 or below `text` is taken as it stands.
  if (popup.text.empty()) return std::nullopt;
  return popup;
}

void HelpPopupPoint(const ScreenRect& window, int& x, int& y) {
  // Whole-number division drops the fraction: a window at left 100, top 50, 801 wide and 600 high
  // gives x 500 and y 200.
  x = window.left + window.width / 2;
  y = window.top + window.height / 4;
}

std::string KnownIssuesNotice() {
  // "\xC2\xBB" is the "»" that marks each issue.
  static const char* const lines[] = {
      "",
      " PLEASE NOTICE SOME OF THE FOLLOWING OUTSTANDING AND KNOWN ISSUES:",
      "",
      "\xC2\xBB Header layout selection (User-defined Column Description Layout",
      "   (Currently only two simple header layouts can be selected)",
      "",
      "\xC2\xBB Add timespan selection for each raw db on the first wizard page",
      "   (Currently all data will be exported)",
      "",
      "\xC2\xBB Export of DTM Results (footprints, etc)",
      "   Notice that current version supports \"Td Height + Depth\"",
      "",
      "\xC2\xBB Interpolation of data",
      "   (Currently the closest data to the trigger timestamp is exported)",
      "",
      "\xC2\xBB Support for [Steered] Node selection",
      "   (Currently the user must select a Node Name)",
      "",
      "\xC2\xBB Support for more items to be exported",
      "   (Currently not exported: Height Aiding, Tide, Dredging, Anchors and Bargetrack Results)",
      "",
      "\xC2\xBB MBE data recorded with Tovra version of 2005 and earlier can not be exported",
      "",
  };
  std::string notice;
  // The inner += gives back `notice`, so the "\r" lands there as well; an empty line becomes a
  // lone "\r".
  for (const char* line : lines) (notice += line) += '\r';
  return notice;
}
