/*
 * Looks up a format type's name by its index in the table, and the index by its short name.
 */
#include "layout/FormatTypeNames.h"

#include "layout/LayoutText.h"

std::string FormatTypeNameOf(std::span<const FormatTypeName> names, std::int32_t type,
                             bool shortName)
{
    // Tested while signed, so a negative type cannot become a huge index.
    if (type < 0 || type >= static_cast<std::int32_t>(names.size()))
        return {};
    const FormatTypeName& name = names[static_cast<std::size_t>(type)];
    return shortName ? name.shortName : name.longName;
}

std::int32_t FormatTypeByShortName(std::span<const FormatTypeName> names, const std::string& text,
                                   std::int32_t unknown)
{
    // The lowest type wins where short names repeat.
    for (std::size_t t = 0; t < names.size(); ++t)
        if (EqualsNoCase(text, names[t].shortName))
            return static_cast<std::int32_t>(t);
    return unknown;
}
