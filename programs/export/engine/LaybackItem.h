#pragma once
// "System Layback": the recorded range and bearing of a layback system
// and the positions of its two nodes at a trigger.
#include <cstddef>

class CQTrigger;
class CRynexExportList;
class CRynexItem;

void EvaluateLaybackItem(CRynexExportList& list, const CQTrigger& trigger, CRynexItem& item, std::size_t itemIndex);
