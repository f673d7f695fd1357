#pragma once
// The export loop's items that take a node's position at the trigger
// (node results, lines, sound velocity, grid results) and the items the
// layout engine's evaluators fill from the shared data alone.
#include <cstddef>

class CQTrigger;
class CRynexExportList;
class CRynexItem;

// True when the item id is one of these categories (the item is then
// evaluated); false leaves the item to the caller.
bool EvaluateNodeOrSharedItem(CRynexExportList& list, const CQTrigger& trigger, CRynexItem& item,
                              std::size_t itemIndex);
