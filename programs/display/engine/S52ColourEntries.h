#pragma once
// The 24 named chart (S-52) colours the display's colour selector offers,
// in the order it lists them: string id, English text, colour index.

#include <array>
#include <cstdint>
#include <string_view>

namespace Kve
{

struct S52ColourEntry
{
    std::int32_t stringId;
    const char* text;
    std::int32_t colourIndex;
};

extern const std::array<S52ColourEntry, 24> kS52ColourEntries;

/// The list position (from 0) of the first entry with the colour index; -1 when none has it.
int FindS52EntryByIndex(std::int32_t colourIndex);
/// The list position of the first entry with the text, ignoring case; -1 when none has it.
int FindS52EntryByText(std::string_view text);

} // namespace Kve
