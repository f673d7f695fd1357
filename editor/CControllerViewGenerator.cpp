/*
 * Turns a style number into a layout held in the generator itself. Generate empties the layout,
 * writes the header and then adds one item for each id in the style's fixed table. SetHeader and
 * AddItems can also be called alone, but neither clears what is already there.
 */
#include "editor/CControllerViewGenerator.h"

#include "layout/CRynexItem.h"

#include <memory>
#include <vector>

namespace
{

constexpr int kUserComment = 21;

const char* const kInformation[] = {"Normal Layout", "Compact Layout", "Condensed Layout",
                                    "Extended Layout", "User Defined Layout"};

// Styles 0 and 4 both reach the default branch and share the normal table. The tables are static,
// so the returned reference outlives the call. An id may repeat, as 20 does, and each occurrence
// becomes an item of its own.
const std::vector<int>& StyleItems(int style)
{
    static const std::vector<int> normal = {1,  2,  3,  20, 5,  6,  7,  20, 8, 9,
                                            10, 20, 11, 12, 14, 15, 16, 17, 19};
    static const std::vector<int> compact = {1, 20, 3, 20, 6, 20, 14, 16, 17, 19};
    static const std::vector<int> condensed = {1, 3, 6, 8, 11, 14, 16, 17, 19};
    static const std::vector<int> extended = {21, 20, 1,  2,  3,  20, 4,  20, 5,  6,  7,  20, 8,
                                              9,  10, 20, 12, 16, 20, 14, 11, 15, 20, 13, 17, 19};
    switch (style)
    {
    case 1:
        return compact;
    case 2:
        return condensed;
    case 3:
        return extended;
    default:
        return normal;
    }
}

// The comment line shows the project name and the job number, in its own
// font and colour.
void PrepareUserComment(CRynexItem& item)
{
    item.SetValueText("#P - #J");
    // An existing view property is kept, but the assignments below replace its flags and font.
    if (!item.property.viewProperty)
        item.property.viewProperty = std::make_unique<CRynexViewProperty>();
    item.property.viewProperty->viewFlags = CRynexViewProperty::kOwnFontViewFlags;
    item.property.viewProperty->fontS52 = 5;
}

} // namespace

CControllerViewGenerator::CControllerViewGenerator(int style)
{
    Clear();
    Generate(style);
}

void CControllerViewGenerator::Generate(int style)
{
    Clear();
    SetHeader(style);
    AddItems(style);
}

void CControllerViewGenerator::SetHeader(int style)
{
    SetLayoutVersion("now");
    header.controller.style = style;
    header.kind = LayoutKindController;
    header.name = "ControllerView";
    // The range check protects the array index. Style 7 would still be stored in the header,
    // without a text.
    if (style >= 0 && style <= 4)
        SetInformation(kInformation[style]);
}

void CControllerViewGenerator::AddItems(int style)
{
    // Must come before the lookup, since StyleItems would answer style 7 with the normal table.
    if (style < 0 || style > 4)
        return;
    for (int id : StyleItems(style))
    {
        auto item = std::make_unique<CRynexItem>(id);
        // Only the extended table holds this id. The item is prepared before the move below gives
        // it away.
        if (id == kUserComment)
            PrepareUserComment(*item);
        AddItem(std::move(item));
    }
}
