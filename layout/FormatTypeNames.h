#pragma once
// The long and short names of a format's types, in a table indexed by the
// type. Layout files name a type by its short name in any case.

#include <cstdint>
#include <span>
#include <string>

struct FormatTypeName
{
    const char* longName;
    const char* shortName;
};

/// Long or short name of the type; empty for a type outside the table.
std::string FormatTypeNameOf(std::span<const FormatTypeName> names, std::int32_t type,
                             bool shortName);

/// The type whose short name matches `text` in any case; `unknown` where none does.
std::int32_t FormatTypeByShortName(std::span<const FormatTypeName> names, const std::string& text,
                                   std::int32_t unknown);
