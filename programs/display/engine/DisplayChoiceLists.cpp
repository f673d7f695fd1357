/*
 * Builds the entry lists for the display dialogs' combo boxes from definitions and font names
 * handed in by the caller. Each function appends entries in source order and sets the selected
 * index just before adding the matching entry, so the index is the entry's own position even where
 * items were skipped.
 */
#include "programs/display/engine/DisplayChoiceLists.h"

#include "core/TextFields.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/FixedText.h"

namespace Kve
{
namespace
{

constexpr std::int32_t kDisplayNodeType = 4;
// Must stay ascending and above 0: FontSizeChoices compares neighbours to find the gap for an odd
// size.
constexpr std::int32_t kFontSizes[] = {6,  7,  8,  9,  10, 11, 12,  14,  16,  18,  20,  22,  24,  26,  30,  34,  38,
                                       42, 48, 56, 64, 72, 80, 96, 112, 128, 144, 160, 180, 200, 220, 240, 260, 300};

} // namespace

DisplayChoiceList NodeChoices(const CNodeDefList& nodes, const CObjDefList& objects, std::int32_t selectedId)
{
    DisplayChoiceList list;
    for (const auto& node : nodes)
    {
        if (node->nNodeType != kDisplayNodeType) continue;
        std::string text = FixedText(node->szName);
        if (const sObjDef* object = objects.FindObject(node->nObjectId))
            text = FixedText(object->szName) + " - " + text;
        // If two nodes carry the selected id, the later one ends up selected.
        if (node->nNodeId == selectedId) list.selected = static_cast<int>(list.entries.size());
        list.entries.push_back({text, node->nNodeId});
    }
    return list;
}

DisplayChoiceList FontChoices(const std::vector<std::string>& installed, const std::string& current)
{
    DisplayChoiceList list;
    for (std::size_t i = 0; i < installed.size(); ++i)
    {
        const std::string& name = installed[i];
        if (!name.empty() && name.front() == '@') continue;
        // The first match wins. The data is the position in the installed list, so it runs ahead
        // of the entry index once an "@" font was skipped.
        if (list.selected < 0 && CompareNoCase(name, current) == 0)
            list.selected = static_cast<int>(list.entries.size());
        list.entries.push_back({name, static_cast<std::int32_t>(i)});
    }
    return list;
}

DisplayChoiceList FontSizeChoices(std::int32_t current)
{
    DisplayChoiceList list;
    std::int32_t previous = 0;
    for (std::int32_t size : kFontSizes)
    {
        // With 13, the gap is found at size 14 with 12 before it, and 13 becomes entry 7,
        // selected. A size below 6 or above 300 is not inserted and leaves nothing selected.
        if (current > previous && current < size && previous != 0)
        {
            list.selected = static_cast<int>(list.entries.size());
            list.entries.push_back({std::to_string(current), current});
        }
        if (size == current) list.selected = static_cast<int>(list.entries.size());
        list.entries.push_back({std::to_string(size), size});
        previous = size;
    }
    return list;
}

} // namespace Kve
