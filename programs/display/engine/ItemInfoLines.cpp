#include "programs/display/engine/ItemInfoLines.h"

#include "core/PathHelpers.h"
#include "layout/ChoiceLists.h"
#include "layout/CRynexItem.h"
#include "layout/CRynexProperty.h"
#include "layout/ItemCatalogue.h"

#include <algorithm>
#include <cctype>

namespace Kve
{
namespace
{

// Catalogue flags of the item kinds the lines describe.
constexpr std::uint32_t kParameterItem = 0x2000000;
constexpr std::uint32_t kUnitItems = 0x1F80000;
constexpr std::uint32_t kDeskewedItem = 0x800;
constexpr std::uint32_t kCorrectedItem = 0x4000;
constexpr std::uint32_t kGraphicItem = 0x8000000;
// Property flags.
constexpr std::uint32_t kNodeDeskewed = 0x1;
constexpr std::uint32_t kCorrectionApplied = 0x8;

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

void GraphicLines(const CRynexItem& item, std::vector<std::string>& lines)
{
    lines.clear();
    const CRynexViewProperty* view = item.property.viewProperty.get();
    if (!view)
        return;
    if (view->graphicType == 0)
    {
        lines.push_back("IMAGE");
        if (!item.property.fileName.empty())
        {
            lines.push_back("[" + path_filename(item.property.fileName) + "]");
            if (view->percentage >= 1)
                lines.push_back("(Use Ctrl+Mousewheel to resize)");
        }
        return;
    }
    lines.push_back(Upper(GetGridLineStyleName(view->lineType) + " Line"));
    lines.push_back("(Use Ctrl+Mousewheel to Increase/Decrease Line Width)");
}

} // namespace

void GetItemInfoLines(const CRynexItem& item, std::vector<std::string>& lines)
{
    const std::uint32_t flags = GetItemTypeFlags(item.itemId);
    if (flags & kGraphicItem)
    {
        GraphicLines(item, lines);
        return;
    }
    lines.push_back(GetItemName(item.itemId));
    if (flags & kParameterItem)
        lines.push_back(GetItemParameterName(item.itemId, item.property.parameter));
    if (flags & kUnitItems)
        lines.push_back("Unit: " + GetUnitTypeName(item.property.unitType));
    if (flags & kDeskewedItem)
        lines.push_back(std::string("Node Deskewed: ") + ((item.property.flags & kNodeDeskewed) ? "Yes" : "No"));
    if (flags & kCorrectedItem)
        lines.push_back(std::string("C-O ") + ((item.property.flags & kCorrectionApplied) ? "" : "Not ") + "Applied");
}

} // namespace Kve
