#pragma once
// What a driver of the real program under an X server needs to find its
// controls: when the environment variable KVE_GUI_TEST_MAP names a file,
// the program keeps there a list of its visible windows, buttons, check
// boxes and grid cells with their screen rectangles and states. The GUI
// test scripts click through the X server and read the outcome here and
// from the files the program writes; without the variable nothing runs.
//
// One line per control, fields separated by tabs:
//   window  <title> <x> <y> <w> <h>
//   button  <title> <text> <x> <y> <w> <h> <enabled> <checked>
//   cell    <title> <grid> <row> <col> <x> <y> <w> <h> <selected> <text>
//           <checked: 1 or 0 for a check box cell, - otherwise>
//           <width the cell needs to show its text whole, 0 when empty>
//   grid    <title> <grid> <mouse mode> <focus row> <focus col> <has the
//           keyboard: 1 or 0> <x> <y> <w> <h> <width of all columns>
//           <width of the columns' view>
//           (a table of labelled rows, QTableWidget, is listed as a grid of
//           two columns: its row labels and its values)
//   widget  <title> <class> <x> <y> <w> <h>   (every shown child)
//   label   <title> <text> <x> <y> <w> <h> <width it needs, 0 when wrapping>
//           <width of its text on one line>
//   field   <title> <text> <x> <y> <w> <h> <cursor position> <text width>
//   group   <title> <group box title> <x> <y> <w> <h>
//   tooltip <text of the tip shown>
//   focus   <window title> <class of the widget with the keyboard> <x> <y> <w> <h>
//   grabber <class of the widget holding the mouse, or "none">
//   action  <menu title> <text> <x> <y> <w> <h> <enabled>   (entries of an open menu)
//   area    <title> <widget> <name> <x> <y> <w> <h> <text>
//           (parts a widget draws itself, e.g. a display's items: the widget
//           lists them in its property kGuiTestAreas, see there)

namespace Kve
{

/// Starts the map when KVE_GUI_TEST_MAP is set (call once the application
/// exists); otherwise does nothing.
void StartGuiTestMap();

/// True when the program keeps the map: widgets that draw their own parts
/// fill kGuiTestAreas only then.
bool GuiTestMapRuns();

/// A widget's property (QStringList) naming the parts it draws itself, one
/// "name<TAB>x<TAB>y<TAB>w<TAB>h<TAB>text" in the widget's coordinates each.
inline constexpr const char* kGuiTestAreas = "guiTestAreas";

} // namespace Kve
