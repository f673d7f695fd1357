#pragma once
// The fixed vocabulary of a generic layout: every item names one catalogue
// entry by id (0 to 772). The catalogue is pure data; every function here is
// safe to call from any thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ItemFlag
{
constexpr std::uint32_t Single = 0x1;
constexpr std::uint32_t Group = 0x2;
constexpr std::uint32_t SubItem = 0x4;
constexpr std::uint32_t Text = 0x8;
constexpr std::uint32_t Number = 0x10;
constexpr std::uint32_t Integer = 0x20;
constexpr std::uint32_t Time = 0x40;
constexpr std::uint32_t Duration = 0x80;
constexpr std::uint32_t Geographic = 0x100;
constexpr std::uint32_t Comment = 0x200;
constexpr std::uint32_t FileName = 0x400;
constexpr std::uint32_t Deskew = 0x800;
constexpr std::uint32_t Datum = 0x1000;
constexpr std::uint32_t Reference = 0x2000;
constexpr std::uint32_t ApplyCmO = 0x4000;
constexpr std::uint32_t Rotation = 0x8000;
constexpr std::uint32_t Orientation = 0x10000;
constexpr std::uint32_t Range = 0x20000;
constexpr std::uint32_t Aged = 0x40000;
constexpr std::uint32_t LengthUnit = 0x80000;
constexpr std::uint32_t SpeedUnit = 0x100000;
constexpr std::uint32_t AngleUnit = 0x200000;
constexpr std::uint32_t RateUnit = 0x400000;
constexpr std::uint32_t ObservationValue = 0x800000;
constexpr std::uint32_t ProductionUnit = 0x1000000;
constexpr std::uint32_t Parameter = 0x2000000;
constexpr std::uint32_t GridLayer = 0x4000000;
constexpr std::uint32_t Background = 0x8000000;
constexpr std::uint32_t StaleExempt = 0x10000000;
} // namespace ItemFlag

/// Largest catalogue id plus one; 773 is the end of the last category.
constexpr int kItemCatalogueEnd = 773;

/// Full name (prefix and name) of an id, or with `nameOnly` the name alone.
/// -1 gives the empty text; ids outside 0..772 and separators give "Unknown".
std::string GetItemName(int itemId, bool nameOnly = false);

/// The flag word of an id (ItemFlag bits); 0 for -1, unknown ids, headings
/// and separators.
std::uint32_t GetItemTypeFlags(int itemId);

/// Name of one parameter value of an item; empty for combinations that have
/// none. `shortForm` matters only for item 343.
std::string GetItemParameterName(int itemId, int value, bool shortForm = false);

/// The parameter values an item offers, names and values in step; both
/// arrays are emptied first and stay empty for an item that offers none.
void GetItemParameterChoices(int itemId, std::vector<std::string>& names,
                             std::vector<int>& values, bool shortForm = false);

/// True for the items whose values are kilometre posts; item 422 (MP) only
/// when `includeMp` is set.
bool IsKpItem(int itemId, bool includeMp = false);

/// End id of the item group that starts at `startId`: the separator that
/// closes its category (773 for the last one); -1 for every other id.
int GetItemGroupEnd(int startId);

/// End id of the catalogue category that starts at `startId`, as the layout
/// counts and collects its items: for a heading the separator that closes
/// its category, for a group item the group id itself (its items are the
/// layout's group items of that id), -1 for every other id.
int GetItemCategoryEnd(int startId);

/// Result of resolving a stored item name.
struct ResolvedItemName
{
    int itemId = -1;
    bool slant = false; ///< an older "... Slant Range" name
};

/// Resolves a name read from a layout file: the rename table of older names
/// first (case-sensitive), then the catalogue without regard to case.
ResolvedItemName ResolveItemName(std::string_view storedName);
