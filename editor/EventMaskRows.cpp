#include "editor/EventMaskRows.h"

std::int32_t SetEventRow(std::int32_t mask, int row, bool checked)
{
    if (row < 0 || row >= kEventRowCount)
        return mask;
    const std::int32_t bit = kEventRows[row].bit;
    return checked ? (mask | bit) : (mask & ~bit);
}

bool IsEventRowSet(std::int32_t mask, int row)
{
    return row >= 0 && row < kEventRowCount && (mask & kEventRows[row].bit) != 0;
}
