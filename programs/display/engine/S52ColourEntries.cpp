/*
 * Holds the colour table and two linear searches that translate a colour index or a name into a
 * list position. The position is the array index, so reordering the table changes what both
 * searches return.
 */
#include "programs/display/engine/S52ColourEntries.h"

#include <strings.h>

#include <string>

namespace Kve
{

// The colour indices 0 to 23 occur once each but not in order: index 6 is "Blue" at position 1.
const std::array<S52ColourEntry, 24> kS52ColourEntries = {{
    {50260, "Black", 0},        {50266, "Blue", 6},          {50264, "Green", 4},          {50268, "Cyan", 8},
    {50262, "Red", 2},          {50274, "Magenta", 14},      {50284, "Purple", 23},        {50273, "Brown", 13},
    {50272, "Khaki", 12},       {50276, "Beige", 16},        {50270, "Dark Yellow", 10},   {50278, "Light Gray", 18},
    {50277, "Gray", 17},        {50279, "Steel Blue", 19},   {50267, "Light Blue", 7},     {50280, "Bright Green", 20},
    {50265, "Light Green", 5},  {50269, "Light Cyan", 9},    {50263, "Light Red", 3},      {50281, "Orange", 22},
    {50275, "Light Magenta", 15}, {50271, "Yellow", 11},     {50282, "Dark Brown", 21},    {50261, "White", 1},
}};

int FindS52EntryByIndex(std::int32_t colourIndex)
{
    for (std::size_t i = 0; i < kS52ColourEntries.size(); ++i)
        if (kS52ColourEntries[i].colourIndex == colourIndex)
            return static_cast<int>(i);
    return -1;
}

int FindS52EntryByText(std::string_view text)
{
    // A string_view need not end in a null character, which strcasecmp relies on, hence the copy.
    const std::string wanted(text);
    for (std::size_t i = 0; i < kS52ColourEntries.size(); ++i)
        if (::strcasecmp(kS52ColourEntries[i].text, wanted.c_str()) == 0)
            return static_cast<int>(i);
    return -1;
}

} // namespace Kve
