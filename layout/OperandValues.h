#pragma once
// Number-format operators that take their operand from another item: the
// export loop carries those items' values from one record to the next.

#include <cstdint>
#include <map>

class CRynex;

/// Stores the value of every item whose uid is a key of the map, then sets
/// the operand of each operator that names an item of the map.
void UpdateOperandValues(CRynex& layout, std::map<std::int32_t, double>& operands);
