/*
 * Turns a list of output items into one line of JSON text. GetOutputJson looks up an item's group
 * path, walks or creates the nested objects for it, and stores the value there under the item's
 * underscored name. TypedValue picks the JSON type from the item's value kind and falls back to
 * text when a number does not parse. The id ranges supply another member name where a group and
 * its item would share one.
 */
#include "online/OutputJson.h"

#include "core/FileText.h"
#include "geometry/Rounding.h"
#include "layout/CRynexItem.h"
#include "layout/ItemCatalogue.h"

#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <memory>
#include <sstream>

namespace
{

// Items with this flag stay out of the JSON document.
constexpr std::uint32_t kNoJsonFlag = 0x4;

struct CategoryRange
{
    int first;
    int last;
    const char* name;
};

// Both ends are inclusive and no two ranges overlap, so their order is free: 75 sits alone between
// 67-74 and 76-80. Ids in the gaps, such as 22 or 33, have no category.
constexpr CategoryRange kCategories[] = {
    {0, 8, "Controller"},      {10, 21, "Controller"},   {9, 9, "Storage"},
    {23, 32, "General"},       {67, 74, "General"},      {76, 80, "General"},
    {34, 47, "Geodetic"},      {49, 55, "Vessel"},       {57, 65, "Fixed Node"},
    {75, 75, "Tovra"},         {83, 101, "Mainline"},    {103, 112, "Fix Info"},
    {114, 124, "Fix Info"},    {126, 137, "System Info"}, {139, 147, "Fixing"},
    {149, 152, "Dredging"},    {154, 164, "Profile"},    {166, 177, "Obs"},
    {179, 186, "SBE"},         {191, 201, "SBE"},        {203, 239, "MBE"},
    {241, 264, "Position"},    {266, 280, "MRU"},        {282, 295, "USBL"},
    {297, 305, "Layback"},     {307, 330, "ADCP"},       {332, 341, "Computation"},
    {343, 404, "Node Result"}, {406, 439, "Line"},       {441, 465, "Height Result"},
    {467, 488, "Tide Result"}, {490, 498, "Tide Source"}, {500, 520, "ADCP Result"},
    {522, 555, "Dredge Result"}, {557, 581, "Anchor"},   {583, 609, "Catenary"},
    {611, 635, "Bargetrack"},  {636, 637, "Touchdown"},  {639, 661, "Event"},
    {663, 681, "Monitor"},     {683, 687, "Miscellaneous"}, {689, 706, "PPS"},
    {708, 718, "Grid Result"}, {720, 772, "YWD"},
};

std::string BlanksToUnderscores(std::string text)
{
    std::replace(text.begin(), text.end(), ' ', '_');
    return text;
}

template <typename T>
bool ParseWhole(const std::string& text, T& value)
{
    // The number must use up the whole text: "12a", "12 " and "+5" fail, and so does a value too
    // large for T.
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && !text.empty();
}

bool ParseReal(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    std::istringstream in(text);
    // The classic locale fixes the dot as decimal sign, whatever the program's global locale is.
    in.imbue(std::locale::classic());
    in >> value;
    // fail() has to be asked before peek(), since peeking at the end of the stream sets the fail
    // bit itself.
    return !in.fail() && in.peek() == std::char_traits<char>::eof();
}

// The value text typed by the item's value kind; a number that does not
// parse stays a string.
Json::Value TypedValue(const CRynexItem& item)
{
    const std::string& text = item.valueText;
    switch (item.property.valueKind)
    {
    case 0:
        if (std::int32_t v = 0; ParseWhole(text, v))
            return Json::Value(v);
        break;
    case 1:
        if (double v = 0.0; ParseReal(text, v))
        {
            // The decimals are counted in the text: "12.30" has its dot at 2 and a length of 5, so
            // it is rounded to 2.
            const std::size_t dot = text.find('.');
            const int decimals = dot == std::string::npos ? 0 : static_cast<int>(text.size() - dot - 1);
            return Json::Value(RoundToDecimals(v, decimals));
        }
        break;
    case 2:
        if (std::int64_t v = 0; ParseWhole(text, v))
            return Json::Value(static_cast<Json::Int64>(v));
        break;
    case 3:
        if (std::uint32_t v = 0; ParseWhole(text, v))
            return Json::Value(v);
        break;
    case 5: {
        // Only "true" in any letter case gives true; other text, even empty, gives false and not a
        // string.
        std::string lower = text;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return Json::Value(lower == "true");
    }
    default:
        break;
    }
    // (JSON is UTF-8; the value is the layout's 8-bit text, but for a path
    // as the disk names it)
    std::string shown = text;
    if (!(item.flags & CRynexItem::FlagDiskText))
        Kve::ToFileText(shown);
    return Json::Value(shown);
}

} // namespace

std::string GetItemCategory(int itemId)
{
    for (const CategoryRange& range : kCategories)
        if (itemId >= range.first && itemId <= range.last)
            return range.name;
    return {};
}

std::string GetOutputJson(const std::vector<CRynexItem*>& items, const JsonGroupMap& groups)
{
    Json::Value root(Json::objectValue);
    for (const CRynexItem* item : items)
    {
        if (item->flags & kNoJsonFlag)
            continue;
        // The lookup goes by the item's address, so the map must be keyed with the same objects
        // that are in the list.
        const auto found = groups.find(item);
        std::string group = found == groups.end() ? std::string() : found->second;
        if (group.empty())
            group = "Misc";
        Kve::ToFileText(group); // (system names in it are 8-bit text too)
        const std::string key = BlanksToUnderscores(GetItemName(item->itemId, true));
        if (key.empty())
            continue;
        Json::Value* target = &root;
        if (group.find('.') == std::string::npos)
        {
            std::string member = BlanksToUnderscores(group);
            // A group "Depth" holding an item "Depth" would nest the name in itself, so the item's
            // category takes the group's place.
            if (member == key)
                member = GetItemCategory(item->itemId);
            target = &root[member];
        }
        else
        {
            std::size_t from = 0;
            while (from <= group.size())
            {
                // For "A.B" the first round takes "A" and moves to 2; the second finds no dot,
                // takes "B" up to the size 3 and ends the loop with 4.
                const std::size_t dot = std::min(group.find('.', from), group.size());
                target = &(*target)[group.substr(from, dot - from)];
                from = dot + 1;
            }
        }
        (*target)[key] = TypedValue(*item);
    }
    Json::StreamWriterBuilder builder;
    builder["commentStyle"] = "None";
    builder["indentation"] = "";
    // Fifteen significant digits: a value keeps the digits its text had
    // ("12.30" gives 12.3), not the binary tail of the double.
    builder["precision"] = 15;
    builder["precisionType"] = "significant";
    return Json::writeString(builder, root);
}
