#pragma once
// The cell and beam selection of an item: its id-list text read as a
// selection code or as a list of numbers.

#include <cstdint>
#include <string>
#include <vector>

class CRynexItem;

namespace SourceSelection
{
constexpr std::int32_t None = 0;
constexpr std::int32_t All = -1;
constexpr std::int32_t Center = -2;
constexpr std::int32_t Nadir = -3;
constexpr std::int32_t List = -4;
constexpr std::int32_t Any = -5;
/// Numbers of a list above this are dropped.
constexpr std::int32_t MaxListNumber = 9999;
} // namespace SourceSelection

/// The selection code of an id-list text (upper-cased and trimmed): 0 for
/// empty or "NONE", -1 "ALL", -2 "CENTER", -3 "NADIR", -5 "ANY", -4 for a
/// list ("-", "," or "..", or one of the letters S, T, P, R), else its
/// leading number, at least 1.
std::int32_t ParseSourceSelection(const std::string& text);

/// The numbers of the item's id-list text: parts split at commas, ".."
/// read as "-", the position codes SL, TL, TP, TR, SR as 0 to 4, "a-b" as
/// every number from a to b; numbers outside 0..9999 are dropped. True when
/// any number was found.
bool ParseIdList(const CRynexItem& item, std::vector<std::int32_t>& numbers);
bool ParseIdListText(const std::string& text, std::vector<std::int32_t>& numbers);
