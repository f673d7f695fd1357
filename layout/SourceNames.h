#pragma once
// The display names of the sources of a layout's items (printed in file
// headers and shown by the editor), the editor's source texts, and the
// carrying of operand values between records.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CRynex;
class CRynexShared;
class CSysDefList;
class CObsDefList;
class CNodeDefList;
namespace Kve::Tides
{
class CTideSettingsContainer;
}

/// Sets the source-name text of every top-level group item with sub-items
/// and of its sub-items.
void AssignSourceNames(CRynexShared& shared, CRynex& layout);

/// "[Mainline]", "[2nd Mainline]", "[3rd Mainline]", "[4th Mainline]" ...
std::string GetMainlineName(int index);

/// "File - <node name>" for a file source, "<system> - <observation>" for an
/// observation source, empty otherwise.
std::string GetTideSourceText(std::uint32_t sourceId, const Kve::Tides::CTideSettingsContainer& tideSettings,
                              const CNodeDefList* nodes, const CObsDefList* observations,
                              const CSysDefList* systems);

/// Whether a system of this type can be the source of the category.
bool SystemTypeFitsCategory(int categoryId, std::int32_t systemType);

/// The geographic format types in the editor's order with their numbers.
void FillGeoFormatTypeChoices(std::vector<std::string>& names, std::vector<std::uint32_t>& values);

/// Stores the value of every item whose uid is a key of the map, then sets
/// the operand of each operator that names an item of the map.
void UpdateOperandValues(CRynex& layout, std::map<std::int32_t, double>& operands);
