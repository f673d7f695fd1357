/*
 * Fills the parallel name and value arrays behind the editor's choice lists. Names and values are
 * matched by index alone, so entries are added, sorted and cleared as pairs.
 */
#include "editor/EditorChoiceLists.h"

#include "layout/CRynex.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

void AddDistinctChoice(EditorChoices& choices, const std::string& name, std::int32_t value)
{
    const auto same = std::find(choices.names.begin(), choices.names.end(), name);
    if (same == choices.names.end())
    {
        choices.Add(name, value);
        return;
    }
    // The earlier entry is renamed before the new one is added, because adding may reallocate the
    // names and invalidate the iterator. "Depth" with 3 and then 7 ends as "Depth (3)" and "Depth
    // (7)".
    const auto index = static_cast<std::size_t>(same - choices.names.begin());
    *same = name + " (" + std::to_string(choices.values[index]) + ")";
    choices.Add(name + " (" + std::to_string(value) + ")", value);
}

void SortChoices(EditorChoices& choices)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < choices.names.size(); ++i)
        texts.push_back(choices.names[i] + "#" + std::to_string(choices.values[i]));
    // The value text takes part in the comparison, so equal names are ordered by its characters:
    // "A#10" comes before "A#9".
    std::stable_sort(texts.begin(), texts.end(),
                     [](const std::string& a, const std::string& b) { return ::strcasecmp(a.c_str(), b.c_str()) < 0; });
    choices.Clear();
    for (const std::string& text : texts)
    {
        // The value never contains "#", so a name may: "Run #2#5" splits into "Run #2" and 5.
        const auto hash = text.rfind('#');
        choices.Add(text.substr(0, hash), static_cast<std::int32_t>(std::stol(text.substr(hash + 1))));
    }
}

void FillMainlineChoices(EditorChoices& choices)
{
    choices.Clear();
    for (int line = 0; line < 10; ++line)
    {
        std::string insert;
        if (line == 1)
            insert = "2nd ";
        else if (line == 2)
            insert = "3rd ";
        else if (line >= 3)
            insert = std::to_string(line + 1) + "th ";
        choices.Add("[" + insert + "Mainline]", line);
    }
}

void AppendFontSizeChoices(EditorChoices& choices, std::int32_t currentSize)
{
    static constexpr std::int32_t sizes[] = {6,  7,  8,  9,  10, 11,  12,  14,  16,  18,  20,  22,  24,  26,  30,  34,  38,
                                             42, 48, 56, 64, 72, 80, 96, 112, 128, 144, 160, 180, 200, 220, 240, 260, 300};
    const bool listed = std::find(std::begin(sizes), std::end(sizes), currentSize) != std::end(sizes);
    // Starting as true suppresses the extra entry for a size already listed or outside 6 to 300,
    // which includes negative special values. Size 25 is added just before 26. The search relies
    // on the sizes being in ascending order.
    bool inserted = listed || currentSize < sizes[0] || currentSize > 300;
    for (const std::int32_t size : sizes)
    {
        if (!inserted && currentSize < size)
        {
            choices.Add(std::to_string(currentSize), currentSize);
            inserted = true;
        }
        choices.Add(std::to_string(size), size);
    }
}

namespace
{

void AddReferenceItem(const CRynexItem& item, std::int32_t askingUid, EditorChoices& choices)
{
    // Uid 0 is the value of "[ Manual ]", so an item carrying it could not be told apart; an item
    // is also not offered as its own reference.
    if (item.property.nrFormat && item.uid != 0 && item.uid != askingUid)
    {
        char number[16];
        // Padding to three places makes the text sort follow the number for ids 0 to 999: "  7"
        // comes before " 12".
        std::snprintf(number, sizeof number, "%3d", item.itemId);
        choices.Add(std::string(number) + " - " + item.GetName(), item.uid);
    }
}

} // namespace

void FillReferenceItemChoices(const CRynex& layout, std::int32_t askingUid, EditorChoices& choices)
{
    choices.Clear();
    // Items are sorted in a list of their own so that "[ Manual ]" stays first.
    EditorChoices items;
    for (int i = 0; i < layout.GetItemCount(); ++i)
    {
        const CRynexItem* item = layout.GetItem(i);
        AddReferenceItem(*item, askingUid, items);
        for (const auto& sub : item->subItems)
            AddReferenceItem(*sub, askingUid, items);
    }
    SortChoices(items);
    choices.Add("[ Manual ]", 0);
    for (std::size_t i = 0; i < items.names.size(); ++i)
        choices.Add(items.names[i], items.values[i]);
}
