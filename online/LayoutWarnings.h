#pragma once
// What the layout reader read in a live program's layouts but could not
// use reaches the user of that program: its log and standard error (where
// the controller collects its programs' diagnostics), once per load, and
// the program's window shows the same texts.
#include <string>
#include <vector>

namespace Kve::Online
{

/// Writes "<program>: <warning>" for each warning to the log and to stderr.
void TellLayoutWarnings(const std::vector<std::string>& warnings);

/// The warnings as one text for a window, one a line; empty for none.
std::string LayoutWarningsText(const std::vector<std::string>& warnings);

} // namespace Kve::Online
