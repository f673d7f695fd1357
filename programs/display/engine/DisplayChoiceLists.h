#pragma once
// The choice lists of the display node and display properties dialogs:
// the display nodes with their objects, the installed fonts and the font
// sizes. The dialogs fill their combo boxes from these.

#include <cstdint>
#include <string>
#include <vector>

class CNodeDefList;
class CObjDefList;

namespace Kve
{

struct DisplayChoice
{
    std::string text;
    std::int32_t data = 0;
};

struct DisplayChoiceList
{
    std::vector<DisplayChoice> entries;
    int selected = -1; ///< -1: nothing selected
};

/// Nodes of type 4 in list order as "<object> - <node>" (or the node name
/// alone when its object is not defined), the node id as data.
DisplayChoiceList NodeChoices(const CNodeDefList& nodes, const CObjDefList& objects, std::int32_t selectedId);
/// Installed fonts except the vertical ones ("@..."), their position as
/// data; the current name is selected without regard to case.
DisplayChoiceList FontChoices(const std::vector<std::string>& installed, const std::string& current);
/// The standard sizes 6 to 300; a current size between two of them is
/// inserted in its place.
DisplayChoiceList FontSizeChoices(std::int32_t current);

} // namespace Kve
