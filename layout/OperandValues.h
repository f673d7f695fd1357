#pragma once
// Number-format operators that take their operand from another item: the
// export loop carries those items' values from one record to the next.

#include <cstdint>
#include <map>

class CRynex;
class CRynexItem;

/// Adds every uid that an operator of the layout names as its operand item
/// (value 0) to the map; keys already there keep their values.
void CollectOperandKeys(const CRynex& layout, std::map<std::int32_t, double>& operands);

/// Adds the uids that the operators of one item (not its sub-items) name.
void CollectOperandKeys(const CRynexItem& item, std::map<std::int32_t, double>& operands);

/// Stores the value of every item whose uid is a key of the map, then sets
/// the operand of each operator that names an item of the map.
void UpdateOperandValues(CRynex& layout, std::map<std::int32_t, double>& operands);
