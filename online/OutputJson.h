#pragma once
// An online output's fields as one JSON document: each field is a member
// named by its catalogue name, inside the nested objects of its group path.

#include <map>
#include <string>
#include <vector>

class CRynexItem;

/// The group path of each field (the dotted path of the JSON object it is
/// written into); held apart from the layout, which never stores it.
using JsonGroupMap = std::map<const CRynexItem*, std::string>;

/// The JSON text of the fields (no indentation, no comments); fields without
/// a group path go under "Misc".
std::string GetOutputJson(const std::vector<CRynexItem*>& items, const JsonGroupMap& groups);

/// The category of an item id ("Controller", "Geodetic" ...); empty for ids
/// outside the catalogue's groups.
std::string GetItemCategory(int itemId);
