#pragma once
// The choice lists of the settings grids: texts and the 32-bit values the
// setting stores, in step; and the small enumeration texts only these lists
// and the editor's item lists use.

#include <cstdint>
#include <string>
#include <vector>

using ChoiceTexts = std::vector<std::string>;
using ChoiceValues = std::vector<std::uint32_t>;

// Output settings.
void GetBaseTriggerKindChoices(ChoiceTexts& texts, ChoiceValues& values);
void GetTriggerKindChoices(ChoiceTexts& texts, ChoiceValues& values);
void GetEventTriggerKindChoices(ChoiceTexts& texts, ChoiceValues& values);
/// "Disabled" and ten intervals worded by the trigger kind; the values are
/// multiples of the base interval.
void GetUpdateIntervalList(double base, std::int32_t triggerKind, ChoiceTexts& texts, ChoiceValues& values);
/// The list above adjusted by the trigger kind ("[User Defined]", "[MP Interval]").
void GetUpdateIntervalChoices(double base, std::int32_t triggerKind, ChoiceTexts& texts, ChoiceValues& values);
void GetWriteModeChoices(ChoiceTexts& texts, ChoiceValues& values);
void GetHeaderModeChoices(bool reserved, ChoiceTexts& texts, ChoiceValues& values);
void GetOutputTypeChoices(ChoiceTexts& texts, ChoiceValues& values);
void GetChecksumChoices(ChoiceTexts& texts, ChoiceValues& values);
void GetLineTerminatorChoices(ChoiceTexts& texts, ChoiceValues& values);
/// Appends (without emptying the arrays) the three transfer modes.
void GetTransferModeChoices(ChoiceTexts& texts, ChoiceValues& values);
void GetNumberRangeChoices(ChoiceTexts& texts, ChoiceValues& values, int first, int last, int step);

// Item properties.
void GetBackgroundKindChoices(ChoiceTexts& texts, ChoiceValues& values);
void GetGridLineStyleChoices(ChoiceTexts& texts, ChoiceValues& values);
void GetViewTypeChoices(ChoiceTexts& texts, ChoiceValues& values);
void GetGridStatisticChoices(int itemId, ChoiceTexts& texts, ChoiceValues& values);
/// `datumNames`: survey, second and chart datum names.
void GetHeightReferenceChoices(ChoiceTexts& texts, ChoiceValues& values, std::uint32_t itemTypeFlags,
                               bool noWaterLevels, const std::vector<std::string>& datumNames);
void GetOrientationChoices(ChoiceTexts& texts, ChoiceValues& values);
void GetRangeKindChoices(ChoiceTexts& texts, ChoiceValues& values);
void GetReferenceChoices(ChoiceTexts& texts, ChoiceValues& values, int itemId);
void GetRotationConventionChoices(ChoiceTexts& texts, ChoiceValues& values);
void GetGridSourceChoices(int itemId, ChoiceTexts& texts, ChoiceValues& values, bool online);
void GetStaleValueChoices(ChoiceTexts& texts, ChoiceValues& values);
void GetUnitChoices(std::uint32_t itemTypeFlags, ChoiceTexts& texts, ChoiceValues& values);
void GetYesNoChoices(ChoiceTexts& texts, ChoiceValues& values);

// Enumeration texts.
std::string GetBackgroundKindName(std::int32_t kind);
std::string GetGridLineStyleName(std::int32_t style);
/// Windows-1252 abbreviations of unit types 1 to 29; type 0 the current
/// survey unit's; empty for others.
std::string GetUnitAbbreviation(std::int32_t unitType);
/// The palette index (0 to 23) nearest to an RGB colour (red in the low byte).
std::int32_t FindNearestPaletteColor(std::uint32_t rgb);
/// The name of a palette index; empty outside 0 to 23.
std::string GetPaletteColorName(std::int32_t index);
