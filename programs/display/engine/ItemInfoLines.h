#pragma once
// The information lines of a layout item that the tip window shows: its
// name, statistic, parameter, unit, reference, time reference, rotation,
// node deskewing, datum, correction state and operators, or for a picture
// item what it is and how the mouse wheel resizes it.

#include <string>
#include <vector>

class CRynexItem;

namespace Kve
{

/// Appends the lines of `item` to `lines`; a picture item replaces them.
void GetItemInfoLines(const CRynexItem& item, std::vector<std::string>& lines);

} // namespace Kve
