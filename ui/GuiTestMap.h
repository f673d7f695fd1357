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
//   grabber <class of the widget holding the mouse, or "none">

namespace Kve
{

/// Starts the map when KVE_GUI_TEST_MAP is set (call once the application
/// exists); otherwise does nothing.
void StartGuiTestMap();

} // namespace Kve
