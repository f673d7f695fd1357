#pragma once
// The label part of a layout item's text: the label, a colon and tabs that
// bring the values to a common column at the default tab stops: three
// tabs for a label of at most 15 characters, two for 16 to 23, one beyond.

#include <string>

namespace Kve
{

std::string ItemLabelPart(const std::string& label);

} // namespace Kve
