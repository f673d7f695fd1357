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
//   grid    <title> <grid> <mouse mode> <focus row> <focus col>
//   menuitem <title> <text> <x> <y> <w> <h> <enabled> <checked>  (of a popup)
//   grabber <class of the widget holding the mouse, or "none">
// A drawn view adds lines of its own (a Q_INVOKABLE QStringList
// GuiTestMapLines() const giving "<kind>\t<fields>"; the title is put
// after the kind), e.g. the display's items:
//   item    <title> <index> <row> <col> <x> <y> <cell w> <cell h> <hovered> <name>

namespace Kve
{

/// Starts the map when KVE_GUI_TEST_MAP is set (call once the application
/// exists); otherwise does nothing.
void StartGuiTestMap();

} // namespace Kve
